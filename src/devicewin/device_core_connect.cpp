// The connect procedure of the device core: choice of a member device through the status ports,
// then the TCP connection to the chosen member's data port.
#include <algorithm>

#include "client/translation.h"
#include "devicewin/device_core.h"
#include "fleet/group_device_choice.h"

namespace qv {

// Runs the connect procedure in two stages. Connect disables the button and starts
// ConnectProcedure, which drops any live link, sets choosing_ and hands the group to
// ChooseGroupDevice on a status-port scanner made on first use. Its Done callback reaches OnChosen
// only if attempt_ has not moved since. OnChosen either shows the busy case and restores the
// button, or points a TCP connection (reused, or made through ConnectionHooks) at the member's
// address and data port, connects it and sets Tag to 1. CancelConnect bumps attempt_ so late
// answers are dropped, then takes a connection down or restores the controls.
void TDeviceCore::SetScannerTimings(int cycleMs, int limitMs) {
  scannerCycleMs_ = cycleMs;
  scannerLimitMs_ = limitMs;
  // The timings are kept even with no scanner yet, so ConnectProcedure gives them to the one it
  // makes later.
  if (scanner_) scanner_->SetTimings(cycleMs, limitMs);
}

void TDeviceCore::Close() {
  visible_ = false;
  // Only the scanner is stopped here; choosing_ and attempt_ stay as they are.
  if (scanner_) scanner_->Stop();
  scan_.EndRunningScan();
}

void TDeviceCore::Connect() {
  if (!dev_ || connectButton_.Tag != 0 || choosing_ || dev_->IsConnected()) return;
  // While the attempt runs, the button reads "Disconnect" and is disabled; Tag stays 0 until
  // OnChosen asks for the connection.
  connectButton_ = {false, false, 0};
  Notify(ccControls);
  Q_EMIT ConnectStarted();
  ConnectProcedure();
}

void TDeviceCore::CancelConnect() {
  // Bumped first, so a Done callback of the running choice finds a different attempt_ and never
  // reaches OnChosen.
  ++attempt_;
  if (scanner_) CancelGroupDeviceChoice(*scanner_);
  const bool wasChoosing = choosing_;
  choosing_ = false;
  if (!dev_) return;
  TConn* conn = dev_->Connection();
  // Tag != 0 means OnChosen already asked for the connection, even if it has not come up yet.
  if (conn && (conn->IsConnected() || connectButton_.Tag != 0)) {
    dev_->Disconnect();
    // If the device's Disconnect left the connection up, it is forced down with stDisconnected.
    if (!conn->IsConnected()) conn->Disconnect(stDisconnected);
  } else if (wasChoosing) {
    // No connection was asked for: the controls come back at once.
    SetStatus(IdleStatus());
    connectButton_ = {true, true, 0};
    Notify(ccControls | ccCaption);
  }
}

QString TDeviceCore::GroupName() const {
  const TGroupDevice* group = dev_ ? dev_->Group() : nullptr;
  return group ? group->Name : groupName_;
}

QString TDeviceCore::Caption() const {
  QString caption = GroupName();
  const TGroupDevice* group = dev_ ? dev_->Group() : nullptr;
  // With a group "North" and a found chosen member "Tx2", the caption reads "North : Tx2";
  // otherwise only the group name.
  if (group && chosenDeviceId_ >= 1) {
    if (const TDevice* member = group->FindById(chosenDeviceId_)) {
      caption += QStringLiteral(" : ") + member->Name;
    }
  }
  return caption;
}

void TDeviceCore::ConnectProcedure() {
  if (!scanner_) {
    scanner_ = std::make_unique<TStatusPortScanner>();
    scanner_->SetTimings(scannerCycleMs_, scannerLimitMs_);
  }
  TConn* conn = dev_->Connection();
  if (conn && conn->IsConnected()) conn->Disconnect(stDisconnected);
  // The member is chosen asynchronously; the connection is asked once it is known (OnChosen).
  choosing_ = true;
  const uint32_t attempt = ++attempt_;
  // With no group the choice runs on an empty member list and so ends in the busy case.
  static const TGroupDevice kNoMembers;
  const TGroupDevice* group = dev_->Group();
  TChooseHandlers handlers;
  handlers.Progress = [this](const QString& text) { SetStatus(StatusCheckStatus(text)); };
  // The attempt number is captured by value so the callback can tell whether it is still current.
  handlers.Done = [this, attempt](int32_t id) {
    if (attempt == attempt_) OnChosen(id);
  };
  handlers.Translate = [](const char* text) { return Translate(text); };
  ChooseGroupDevice(*scanner_, group ? *group : kNoMembers, std::move(handlers));
}

void TDeviceCore::OnChosen(int32_t id) {
  choosing_ = false;
  if (!dev_) return;
  chosenDeviceId_ = id;
  dev_->SetSubPos(id);
  const TGroupDevice* group = dev_->Group();
  // kNoDeviceChosen, or an id not in the group, leaves member null and takes the busy path.
  const TDevice* member = group && id != kNoDeviceChosen ? group->FindById(id) : nullptr;
  if (!member) {
    const TTCPNodes& nodes = scanner_->Nodes();
    // anyAnswered is true when at least one node returned a non-empty response.
    Q_EMIT NoMemberFree(std::any_of(nodes.begin(), nodes.end(),
                                    [](const TTCPNode& n) { return !n.Response.isEmpty(); }));
    SetStatus(BusyStatus());
    Q_EMIT BusyShown(Translate("The Device is Busy"),
                     Translate("Device is Busy. Try again after few minutes."), 20);
    if (TConn* conn = dev_->Connection()) {
      conn->Disconnect(stDisconnected);
    } else {
      dev_->Disconnect();
    }
    // No connection attempt was made: the user may try again at once.
    connectButton_ = {true, true, 0};
    Notify(ccControls | ccCaption);
    return;
  }
  SetPassword(member->Password);
  chosenHasAudio_ = member->HasAudio();
  const QStringList params{member->Address, QString::number(member->DataPort)};
  TConn* current = dev_->Connection();
  // An existing TCP connection is reused; only its address and port change.
  if (auto* tcp = dynamic_cast<TAConnTCP*>(current)) {
    tcp->SetParams(params);
  } else {
    TAConnTCP* made = ConnectionHooks.Make ? ConnectionHooks.Make() : nullptr;
    if (!made) {
      SetStatus(*ConnectionStatus(stUnableToConnect, GroupName(), DisconnectReason()));
      connectButton_ = {true, true, 0};
      Notify(ccControls | ccCaption);
      return;
    }
    dev_->SetConnection(made);
    made->SetParams(params);
    dev_->SetSilent(false);
    // The new connection copies the device's silent flag after that flag was cleared.
    made->SetSilent(dev_->Silent());
    // The replaced connection is released only after the new one is installed on the device.
    if (current && ConnectionHooks.Release) ConnectionHooks.Release(current);
  }
  dev_->Connection()->Connect();
  // Tag 1 makes Connect ignore further presses and lets CancelConnect take this connection down.
  connectButton_.Tag = 1;
  Notify(ccControls | ccCaption);
}

}  // namespace qv
