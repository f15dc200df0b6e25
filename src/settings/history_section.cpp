/*
 * Maps the three retention fields of THistoryRetention, held in milliseconds, to day counts in one
 * ini section, converting with RetentionMs and RetentionDays and clamping with
 * ClampHistoryRetention on both load and save.
 */
#include "settings/history_section.h"

#include <array>
#include <string>

#include "settings/ini_values.h"
#include "settings/retention_days.h"

namespace qv {

namespace {

struct TRetentionKey {
  const char* Key;
  // A pointer to member, so that one loop serves all three keys in both load and save.
  int64_t THistoryRetention::*Field;
};

constexpr std::array<TRetentionKey, 3> kKeys = {{
    {"Rows10sDays", &THistoryRetention::Rows10sMs},
    {"Rows1minDays", &THistoryRetention::Rows1minMs},
    {"Rows15minDays", &THistoryRetention::Rows15minMs},
}};

}  // namespace

void LoadHistorySection(const CSimpleIniA& ini, THistoryRetention& retention) {
  for (const TRetentionKey& k : kKeys) {
    if (const char* raw = ini.GetValue(kHistorySection, k.Key, nullptr)) {
      if (const std::optional<int32_t> days = ParseIniInteger(raw))
        retention.*k.Field = RetentionMs(*days);
    }
  }
  retention = ClampHistoryRetention(retention);
}

bool SaveHistorySection(CSimpleIniA& ini, const THistoryRetention& retention) {
  const THistoryRetention stored = ClampHistoryRetention(retention);
  if (!ini.GetSection(kHistorySection) && stored == THistoryRetention()) return true;
  bool ok = true;
  for (const TRetentionKey& k : kKeys) {
    const std::string days = FormatIniInteger(RetentionDays(stored.*k.Field));
    // SetValue runs before && ok, so a failed key does not stop the later ones from being written.
    ok = ini.SetValue(kHistorySection, k.Key, days.c_str()) >= 0 && ok;
  }
  return ok;
}

}  // namespace qv
