// Plain values of the history store: the eleven quantities, the three resolutions and their
// retention, and the sample a recorder is fed. Times are ms since the epoch (UTC), frequencies kHz,
// values in the quantities' own units (kHz, dB, dBµV, %).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

inline constexpr int kHistoryQuantityCount = 11;

// The quantities in the order of a measurement frame's collectors. Their names are the stems of
// the database's column names (`rf_min`, `rf_mean`, `rf_max`) and must not change.
inline constexpr std::array<std::string_view, kHistoryQuantityCount> kHistoryQuantityNames = {
    "mpx",   "mpxPos", "mpxNeg", "mpxMean", "mpxMin",   "left",
    "right", "rf",     "pilot",  "rds",     "multipath"};

// One value per quantity in the order above; NaN (or an infinity) where a value is missing.
using THistoryValues = std::array<double, kHistoryQuantityCount>;

enum class THistoryResolution : uint8_t { hr10s = 0, hr1min = 1, hr15min = 2 };
inline constexpr int kHistoryResolutionCount = 3;
inline constexpr std::array<THistoryResolution, kHistoryResolutionCount> kHistoryResolutions = {
    THistoryResolution::hr10s, THistoryResolution::hr1min, THistoryResolution::hr15min};

// The span one row covers; rows start at whole multiples of it since the epoch.
inline constexpr int64_t ResolutionPeriodMs(THistoryResolution r) {
  constexpr std::array<int64_t, kHistoryResolutionCount> periods = {10'000, 60'000, 900'000};
  return periods[static_cast<int>(r)];
}

// How long rows of each resolution are kept after their start, ms.
struct THistoryRetention {
  int64_t Rows10sMs = 7LL * 24 * 3600 * 1000;
  int64_t Rows1minMs = 90LL * 24 * 3600 * 1000;
  int64_t Rows15minMs = 3653LL * 24 * 3600 * 1000;

  int64_t For(THistoryResolution r) const {
    return r == THistoryResolution::hr10s    ? Rows10sMs
           : r == THistoryResolution::hr1min ? Rows1minMs
                                             : Rows15minMs;
  }
  bool operator==(const THistoryRetention&) const = default;
};

// The quantities of one frame of one site's frequency, at a wall time.
struct THistorySample {
  int64_t TimeMs = 0;
  int SiteId = 0;
  QString SiteName;  // for display; names are not unique
  int FrequencyKHz = 0;
  THistoryValues Values{};
};

// An alarm event. Kind is one of carrier, overmodulation, pilot, rds, pi, ps, silence, multipath,
// link; State one of raised, cleared, acknowledged, or busy (a site found busy, of kind link). NaN
// value or threshold is stored as NULL. FrequencyKHz 0 means the site as a whole.
struct THistoryEvent {
  int64_t TimeMs = 0;
  int SiteId = 0;
  QString SiteName;
  int FrequencyKHz = 0;
  QString Kind;
  QString State;
  double Value = 0;
  double Threshold = 0;

  bool operator==(const THistoryEvent&) const = default;
};

// What a station is expected to carry on a frequency (learned, or set by a preset).
struct THistoryExpectation {
  bool Stereo = false;
  bool Rds = false;

  bool operator==(const THistoryExpectation&) const = default;
};

}  // namespace qv
