/*
 * Names link failures for event details and parses the names back.
 */
#include "alarms/link_failure.h"

#include "alarms/enum_names.h"

namespace qv {

namespace {

// Order must follow TLinkFailure; the enum value is the index.
constexpr std::array<const char*, 6> kNames = {
    "no-answer", "refused", "unreachable", "silent", "login-refused", "lost",
};

}  // namespace

QString LinkFailureName(TLinkFailure failure) { return EnumName(kNames, failure); }

std::optional<TLinkFailure> LinkFailureFromName(QStringView name) {
  return EnumFromName<TLinkFailure>(kNames, name);
}

}  // namespace qv
