#include "link/login_sequence.h"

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
    if (events_.connected) events_.connected();
  } else if (status == stDisconnected) {
    const int reason = reason_;
    if (events_.disconnected) events_.disconnected(reason);
    reason_ = kNotLoggedIn;
    device_info_received_ = false;
  }
}

bool TLoginSequence::OnMessage(QByteArrayView payload) {
  if (payload.isEmpty()) return false;
  const uint8_t id = uint8_t(payload[0]);
  if (id == msg::kIdentity) {
    if (msg::DecodeIdentity(payload)) Send(msg::EncodeLogin(password_.toLatin1()));
    return false;
  }
  if (id == msg::kLoginResult) {
    const std::optional<msg::LoginResult> r = msg::DecodeLoginResult(payload);
    if (!r) return false;
    if (events_.loginResult) events_.loginResult(r->code);
    if (r->code == 2) {
      reason_ = kLoggedIn;
      if (events_.loggedIn) events_.loggedIn();
    } else if (r->code >= 3 && r->code <= 7) {
      reason_ = r->code == 3 ? kWrongPassword : int(r->code);
      if (events_.refused) events_.refused(reason_);
      dev_->Disconnect();
    }
    return false;
  }
  if (reason_ != kLoggedIn) return false;
  switch (id) {
    case msg::kInformationTrigger:
      if (!device_info_received_) Send(msg::EncodeDeviceInfoRequest());
      return false;
    case msg::kDeviceInfo: {
      const std::optional<msg::DeviceInfo> info = msg::DecodeDeviceInfo(payload);
      if (!info) return false;
      device_info_received_ = true;
      device_info_ = *info;
      if (events_.deviceInfo) events_.deviceInfo(*info, VersionHidesGroupDetector(info->version));
      Send(msg::EncodeControlRequest());
      return false;
    }
    case msg::kControl:
      if (events_.controlGranted) events_.controlGranted();
      Send(msg::EncodeRfThresholdRequest());
      return false;
    case msg::kRfThreshold: {
      const std::optional<msg::RfThreshold> t = msg::DecodeRfThreshold(payload);
      if (t && t->given && events_.rfThreshold) events_.rfThreshold(t->dbuv);
      return false;
    }
    default:
      return true;
  }
}

}  // namespace qv
