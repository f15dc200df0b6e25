// A device core on a device object with a transport-less connection, a clock the test moves,
// and builders for message batches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devicewin/device_core.h"
#include "link/pa_qv7300.h"
#include "tests/devicewin/measurement_values.h"
#include "tests/support/wait.h"

namespace qvtest {

// Frames the device object sends (payloads) and the repaints and changes the core reports.
struct CoreRecorder {
  std::vector<QByteArray> Sent;
  std::vector<qv::TDeviceChart> Repaints;
  std::vector<uint32_t> Changes;
  void OnSent(qv::TConn*, const QByteArray& data, int size, qv::TDateTime, uint32_t) {
    if (size > 1) Sent.push_back(data.mid(1, size - 1));
  }
  int Count(qv::TDeviceChart chart) const {
    int n = 0;
    for (const qv::TDeviceChart c : Repaints) n += c == chart ? 1 : 0;
    return n;
  }
  int Ticks() const {
    int n = 0;
    for (const uint32_t c : Changes) n += (c & qv::ccRefreshTick) ? 1 : 0;
    return n;
  }
  void Clear() {
    Sent.clear();
    Repaints.clear();
    Changes.clear();
  }
};

class CoreTest : public ::testing::Test {
 protected:
  static constexpr int64_t kStartMs = 1'700'000'000'000;

  CoreTest() : core_(qv::TCoreClock([this] { return now_; }, 0, [this] { return steady_; })) {}

  void SetUp() override {
    conn_ = std::make_unique<qv::TConn>(false);
    conn_->SetRetryInterval(10);
    conn_->ToggleSentHandler(&rec_, &CoreRecorder::OnSent);
    dev_.SetProtocol(std::make_unique<qv::TPAQV7300>());
    dev_.SetConnection(conn_.get());
    dev_.SetSilent(false);
    conn_->Connect();
    ASSERT_TRUE(WaitUntil([&] { return conn_->IsConnected(); }));
    core_.SetGroupName(QStringLiteral("Site A"));
    core_.SetPassword(QStringLiteral("secret"));
    core_.SetDevice(&dev_);
    QObject::connect(&core_, &qv::TDeviceCore::RepaintWanted,
                     [this](qv::TDeviceChart c) { rec_.Repaints.push_back(c); });
    QObject::connect(&core_, &qv::TDeviceCore::Changed,
                     [this](uint32_t c) { rec_.Changes.push_back(c); });
  }
  void TearDown() override { core_.SetDevice(nullptr); }

  // Both clocks move on.
  void Advance(int64_t ms) {
    now_ += std::chrono::milliseconds(ms);
    steady_ += std::chrono::milliseconds(ms);
  }
  // Only the wall clock moves, as when somebody sets it.
  void SetWallClock(int64_t deltaMs) { now_ += std::chrono::milliseconds(deltaMs); }
  int64_t NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_.time_since_epoch()).count();
  }

  void State(qv::TConnStatus s) { dev_.OnConnStatus(conn_.get(), s); }

  // A batch of messages, each completed `ageMs` before now.
  void Batch(const std::vector<QByteArray>& messages, int64_t ageMs = 0) {
    qv::TChangeArray batch;
    for (const QByteArray& m : messages) {
      const std::chrono::milliseconds age(ageMs);
      batch.push_back({now_ - age, m, 0, steady_ - age});
    }
    batch.push_back({now_, QByteArray("\x0e garbage beyond the count"), 0});
    dev_.OnPacket(batch, int(batch.size()) - 1);
  }

  // Connected, logged in and granted control; the buffering pause has passed.
  void LogIn(bool passBuffering = true) {
    State(qv::stConnected);
    Batch({qv::msg::EncodeIdentity({"SN000001"})});
    Batch({qv::msg::EncodeLoginResult(2)});
    Batch({qv::msg::EncodeInformationTrigger()});
    qv::msg::DeviceInfo info{QByteArray("3.1.0    "), QByteArray("         ")};
    Batch({qv::msg::EncodeDeviceInfo(info)});
    Batch({qv::msg::EncodeControlGranted()});
    if (passBuffering) Advance(qv::TDeviceCore::kBufferingMs);
    rec_.Clear();
  }

  static qv::msg::Measurement Values(uint16_t frequency10kHz = 8700) {
    return MeasurementValues(frequency10kHz);
  }
  static QByteArray Frame(const qv::msg::Measurement& m) { return qv::msg::EncodeMeasurement(m); }

  qv::TDateTime now_ = qv::TDateTime(std::chrono::milliseconds(kStartMs));
  qv::TSteadyTime steady_ = qv::TSteadyTime(std::chrono::hours(5));
  CoreRecorder rec_;
  std::unique_ptr<qv::TConn> conn_;  // outlives the device object
  qv::TDev dev_;
  qv::TDeviceCore core_;
};

}  // namespace qvtest
