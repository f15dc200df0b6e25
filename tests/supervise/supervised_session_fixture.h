// A site's session on a connection without transport, with its supervisor recording into a
// history file in a temporary folder: the test plays the device's states and frames with a clock
// it moves.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <memory>

#include "fleet/group_device.h"
#include "link/pa_qv7300.h"
#include "supervise/site_supervisor.h"
#include "tests/devicewin/measurement_values.h"
#include "tests/support/wait.h"

namespace qv {

// Builds one site on a connection with no transport. The site has a group with id 7, the name Hill
// and one preset, a device bound to the connection, a session, a history recorder, and a
// TSiteSupervisor whose events are collected in events_. Tests drive it through State, Message,
// LogIn and Frames. nowMs_ is the only clock: packet timestamps, the recorder and the supervisor's
// alarm time all read it, and only Frames moves it.
constexpr int64_t kStartMs = 1'780'000'000'000;  // 2026
constexpr int kFrameMs = 100;

class SupervisedSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    group_.Id = 7;
    group_.Name = QStringLiteral("Hill");
    // The preset 9810 goes with the 98100 kHz that the events and history rows carry.
    group_.Presets.append(TGroupPreset(9810, QString(), {true, true, std::nullopt, QString()}));
    conn_ = registry_.AdoptConnection(std::make_unique<TConn>(false));
    conn_->SetRetryInterval(10);
    dev_ = AddDeviceObject(registry_, &group_);
    dev_->SetConnection(conn_);
    dev_->SetSilent(false);
    conn_->Connect();
    // The session is built only after the connection reports that it is connected.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return conn_->IsConnected(); }));
    session_ = std::make_unique<TDeviceSession>(registry_, *dev_);

    THistoryRecorderOptions history;
    history.Path = HistoryPath();
    history.ClockMs = [this] { return nowMs_.load(); };
    recorder_ = std::make_unique<THistoryRecorder>(history);
    supervisor_ =
        new TSiteSupervisor(*session_, TAlarmConfig{}, recorder_.get(), HistoryPath(), [this] {
          // Wall time is nowMs_, and monotonic time counts from kStartMs, so it starts at zero.
          const int64_t now = nowMs_;
          return TAlarmTime{now, now - kStartMs};
        });
    QObject::connect(supervisor_, &TSiteSupervisor::AlarmEvent,
                     [this](const TAlarmEvent& e) { events_.push_back(e); });
  }
  void TearDown() override {
    // The session is destroyed first and the recorder after it.
    session_.reset();
    recorder_.reset();
  }

  QString HistoryPath() const { return dir_.filePath(QStringLiteral("history.sqlite")); }

  void State(TConnStatus s) { dev_->OnConnStatus(conn_, s); }
  void Message(const QByteArray& payload) {
    // Each payload is sent as a batch of one change, stamped with the current fake time.
    TChangeArray batch{{Now(), payload, 0}};
    dev_->OnPacket(batch, 1);
  }
  void LogIn() {
    State(stConnected);
    Message(msg::EncodeIdentity({"SN000001"}));
    Message(msg::EncodeLoginResult(2));
  }
  // Frames every 100 ms for `seconds`, each made by `edit` from the usual values on 98.1 MHz.
  template <typename Edit>
  void Frames(double seconds, Edit edit) {
    // The loop sends seconds * 1000 / 100 frames, truncated: Frames(5, ...) sends 50 frames and
    // advances the clock by 5000 ms.
    for (int i = 0; i < int(seconds * 1000 / kFrameMs); ++i) {
      msg::Measurement m = qvtest::MeasurementValues(9810);
      edit(m);
      Message(msg::EncodeMeasurement(m));
      // The clock moves after each frame, so the first frame carries the time from before the
      // call.
      nowMs_ += kFrameMs;
    }
  }
  TDateTime Now() const { return TDateTime(std::chrono::milliseconds(nowMs_.load())); }

  std::vector<std::pair<TAlarmKind, TAlarmState>> Seen() const {
    std::vector<std::pair<TAlarmKind, TAlarmState>> seen;
    for (const TAlarmEvent& e : events_) seen.emplace_back(e.Kind, e.State);
    return seen;
  }

  QTemporaryDir dir_;
  TGroupDevice group_;
  TDevManager registry_;
  TConn* conn_ = nullptr;
  TDev* dev_ = nullptr;
  std::unique_ptr<THistoryRecorder> recorder_;
  std::unique_ptr<TDeviceSession> session_;
  TSiteSupervisor* supervisor_ = nullptr;
  std::vector<TAlarmEvent> events_;
  std::atomic<int64_t> nowMs_ = kStartMs;  // the recorder's writer thread reads it too
};

using KS = std::pair<TAlarmKind, TAlarmState>;

}  // namespace qv
