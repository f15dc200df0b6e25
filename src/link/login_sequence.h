// The exchange that opens every connection to a device: identity request on stConnected, a login
// on every identity, the login result, the device information request on the first information
// trigger, the control request on the device information and the RF threshold request when
// control is granted. Logic only: the device window (or a command-line tool) shows what it
// reports. Owner thread only.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

#include "link/conn_status.h"
#include "link/messages.h"

namespace qv {

class TDev;

// State of the login: 0 not logged in, 1 logged in, 2/4/5/6/7 refused with that reason.
enum DisconnectReason : int {
  kNotLoggedIn = 0,
  kLoggedIn = 1,
  kWrongPassword = 2,
  kGsmSession = 4,
  kSnmpSession = 5,
  kUnknownReason = 6,
  kBadAuthSequence = 7,
};

// The untranslated text of a refusal reason ("Wrong Password", ...); empty for 0, 1 and others.
const char* RefusalText(int reason);

// True when firmware `version` (dotted numbers; a number counts only when a dot follows it, a
// missing one counts as 0) has a first number at most 2 and a second at most 4: such firmware
// reports no RDS group detector.
bool VersionHidesGroupDetector(QByteArrayView version);

class TLoginSequence {
 public:
  struct Events {
    std::function<void()> Connected;            // identity request just sent
    std::function<void(int code)> LoginResult;  // every login result, codes 0..255
    std::function<void()> LoggedIn;             // code 2
    std::function<void(int reason)> Refused;    // codes 3..7; the device is disconnected
    std::function<void(const msg::DeviceInfo&, bool hideGroupDetector)> DeviceInfo;
    std::function<void()> ControlGranted;
    std::function<void(int dbuv)> RfThreshold;     // only when the device gives one
    std::function<void(int reason)> Disconnected;  // reason in force when the link went down
  };

  // `dev` sends and disconnects; it must outlive the sequence.
  explicit TLoginSequence(TDev* dev) : dev_(dev) {}

  void SetPassword(const QString& password) { password_ = password; }
  Events& events() { return events_; }

  void OnStatus(TConnStatus status);
  // Handles one received message. Returns true when the message is for the measurement
  // processing: the login succeeded and the message is not part of this exchange.
  bool OnMessage(QByteArrayView payload);

  int Reason() const { return reason_; }
  bool LoggedIn() const { return reason_ == kLoggedIn; }
  bool DeviceInfoReceived() const { return deviceInfoReceived_; }
  const msg::DeviceInfo& LastDeviceInfo() const { return deviceInfo_; }

 private:
  void Send(const QByteArray& payload);

  TDev* dev_;
  QString password_;
  Events events_;
  int reason_ = kNotLoggedIn;
  bool deviceInfoReceived_ = false;
  msg::DeviceInfo deviceInfo_;
};

}  // namespace qv
