#include "tests/drills/device_drill.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include "tests/support/wait.h"

namespace qvtest {

void DeviceDrill::Start(const QStringList& extra, int receiveTimeoutMs) {
  ASSERT_TRUE(dir_.isValid());
  receiveTimeoutMs_ = receiveTimeoutMs;
  const QString file = dir_.filePath(QStringLiteral("directory.json"));
  // A base port chosen at random (data, status and audio ports follow it), so that a restarted
  // simulator listens where the directory says; another one when it is taken.
  bool started = false;
  for (int attempt = 0; attempt < 10 && !started; ++attempt) {
    const int base = 20000 + 3 * int(QRandomGenerator::global()->bounded(10000));
    simArgs_ = QStringList{"--port", QString::number(base), "--write-directory", file} + extra;
    started = sim_.Start(simArgs_);
  }
  ASSERT_TRUE(started) << sim_.error().toStdString();
  const qv::TDirectoryLoadResult loaded = qv::LoadDirectoryFile(file);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error().Text().toStdString();
  directory_ = loaded.Directory();

  session_ = std::make_unique<qv::TDeviceSession>(directory_->GetDisplayGroup(0));
  dev_ = &session_->Device();
  core_ = &session_->Core();
  core_->SetScannerTimings(100, 2000);
  // The session's connections, with quick retries and the drill's receive time-out.
  core_->ConnectionHooks.Make = [this, make = core_->ConnectionHooks.Make] {
    qv::TAConnTCP* conn = make();
    conn->SetRetryInterval(100);
    conn->SetIdleInterval(100);
    conn->SetReceiveTimeout(receiveTimeoutMs_);
    conn_ = conn;
    return conn;
  };
  QObject::connect(core_, &qv::TDeviceCore::Changed, core_, [this](uint32_t changes) {
    if ((changes & qv::ccStatus) &&
        (shown_.isEmpty() || shown_.back() != core_->StatusStrip().Text))
      shown_ << core_->StatusStrip().Text;
  });
  QObject::connect(core_, &qv::TDeviceCore::BusyShown, core_,
                   [this](const QString& caption, const QString&, int) { busy_ = caption; });
  QObject::connect(core_, &qv::TDeviceCore::LoginRefused, core_, [this](int) { ++refused_; });
}

void DeviceDrill::StopDevice() { sim_.Stop(); }

void DeviceDrill::RestartDevice() {
  ASSERT_TRUE(sim_.Start(simArgs_)) << sim_.error().toStdString();
}

void DeviceDrill::TearDown() {
  if (!session_) return;
  bool ended = false;
  session_->End([&ended] { ended = true; });
  EXPECT_TRUE(WaitUntil([&] { return ended; }, 20000));
  // The session releases its connections, stopping and joining their worker threads at once,
  // whatever state their links are in.
  QElapsedTimer clock;
  clock.start();
  session_.reset();
  EXPECT_LT(clock.elapsed(), 2000);
}

bool DeviceDrill::ConnectAndWaitForControl(int timeoutMs) {
  session_->Connect();
  return WaitUntil([&] { return core_->ControlsEnabled(); }, timeoutMs);
}

bool DeviceDrill::Shown(const QString& tail) const {
  for (const QString& text : shown_)
    if (text.endsWith(tail)) return true;
  return false;
}

bool DeviceDrill::Idle() const {
  return !dev_->IsConnected() && !core_->ControlsEnabled() && core_->ConnectButton().ShowsConnect &&
         core_->ConnectButton().Enabled && !core_->Display().Lit;
}

}  // namespace qvtest
