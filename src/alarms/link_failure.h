// Why a site could not be used. The names appear in event details (files, JSON, history) and
// never change.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace qv {

enum class TLinkFailure {
  NoAnswer,      // no member answered its status port
  Refused,       // the data connection was refused
  Unreachable,   // the data connection could not reach the device
  Silent,        // the data connection stayed silent past its time-out
  LoginRefused,  // the login was refused for a reason other than busy
  Lost,          // an established connection was lost
};

// "no-answer", "refused", "unreachable", "silent", "login-refused", "lost".
QString LinkFailureName(TLinkFailure failure);
std::optional<TLinkFailure> LinkFailureFromName(QStringView name);

}  // namespace qv
