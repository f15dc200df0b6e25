#include "alarms/link_failure.h"

#include <array>

namespace qv {

namespace {

constexpr std::array<const char*, 6> kNames = {
    "no-answer", "refused", "unreachable", "silent", "login-refused", "lost",
};

}  // namespace

QString LinkFailureName(TLinkFailure failure) {
  return QString::fromLatin1(kNames[static_cast<size_t>(failure)]);
}

std::optional<TLinkFailure> LinkFailureFromName(QStringView name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (name == QLatin1String(kNames[i])) return static_cast<TLinkFailure>(i);
  }
  return std::nullopt;
}

}  // namespace qv
