/*
 * Drives the login exchange of one connection: OnStatus sends the identity request when the link
 * comes up and reports and resets the state when it goes down, while OnMessage answers each device
 * step with the next request. reason_ is both the login state and the refusal reason.
 * deviceInfoReceived_ keeps the device information request going on each trigger only until an
 * answer arrives. Both fields are reset on disconnect, and other messages pass through only once
 * logged in.
 */
#include "link/login_sequence.h"

#include "link/ansi_text.h"
#include "link/dev.h"

namespace qv {

const char* RefusalText(int reason) {
  switch (reason) {
    case kWrongPassword:
      return "Wrong Password";
    case kGsmSession:
      return "GSM Session underway";
    case kSnmpSession:
      return "SNMP Session underway";
    case kUnknownReason:
      return "Unknown Reason";
    case kBadAuthSequence:
      return "Incorrect Authentication Sequence";
    default:
      return "";
  }
}

// Only numbers closed by a dot are stored, and at most two are read. So "2.4" gives 2 and 0
// (true), while "2.5.1" gives 2 and 5 (false). Each number is capped at 1000000 so long digit runs
// cannot overflow.
bool VersionHidesGroupDetector(QByteArrayView version) {
  int numbers[2] = {0, 0};
  int index = 0;
  int value = 0;
  for (qsizetype i = 0; i < version.size() && index < 2; ++i) {
    const char c = version[i];
    if (c == '\0') break;
    if (c == '.') {
      numbers[index++] = value;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 1000000);
    }
  }
  return numbers[0] <= 2 && numbers[1] <= 4;
}

void TLoginSequence::Send(const QByteArray& payload) { dev_->SendBytes(payload, true); }

void TLoginSequence::OnStatus(TConnStatus status) {
  if (status == stConnected) {
    Send(msg::EncodeIdentityRequest());
    if (events_.Connected) events_.Connected();
  } else if (status == stDisconnected) {
    // Read before the reset so the handler sees the reason in force when the link dropped.
    const int reason = reason_;
    if (events_.Disconnected) events_.Disconnected(reason);
    reason_ = kNotLoggedIn;
    deviceInfoReceived_ = false;
  }
}

bool TLoginSequence::OnMessage(QByteArrayView payload) {
  if (payload.isEmpty()) return false;
  const uint8_t id = uint8_t(payload[0]);
  if (id == msg::kIdentity) {
    if (msg::DecodeIdentity(payload)) Send(msg::EncodeLogin(ToAnsi(password_)));
    return false;
  }
  if (id == msg::kLoginResult) {
    const std::optional<msg::LoginResult> r = msg::DecodeLoginResult(payload);
    if (!r) return false;
    if (events_.LoginResult) events_.LoginResult(r->Code);
    if (r->Code == 2) {
      reason_ = kLoggedIn;
      if (events_.LoggedIn) events_.LoggedIn();
    } else if (r->Code >= 3 && r->Code <= 7) {
      // Device code 3 is stored as kWrongPassword (2), while codes 4 to 7 keep their value,
      // matching DisconnectReason.
      reason_ = r->Code == 3 ? kWrongPassword : int(r->Code);
      if (events_.Refused) events_.Refused(reason_);
      dev_->Disconnect();
    }
    return false;
  }
  if (reason_ != kLoggedIn) return false;
  switch (id) {
    case msg::kInformationTrigger:
      if (!deviceInfoReceived_) Send(msg::EncodeDeviceInfoRequest());
      return false;
    case msg::kDeviceInfo: {
      const std::optional<msg::DeviceInfo> info = msg::DecodeDeviceInfo(payload);
      if (!info) return false;
      deviceInfoReceived_ = true;
      deviceInfo_ = *info;
      if (events_.DeviceInfo) events_.DeviceInfo(*info, VersionHidesGroupDetector(info->Version));
      Send(msg::EncodeControlRequest());
      return false;
    }
    case msg::kControl:
      if (events_.ControlGranted) events_.ControlGranted();
      Send(msg::EncodeRfThresholdRequest());
      return false;
    case msg::kRfThreshold: {
      const std::optional<msg::RfThreshold> t = msg::DecodeRfThreshold(payload);
      if (t && t->Given && events_.RfThreshold) events_.RfThreshold(t->Dbuv);
      return false;
    }
    default:
      return true;
  }
}

}  // namespace qv
