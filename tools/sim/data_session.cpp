/*
 * Runs one data-port connection with three Qt timers that share the device, the socket and the
 * random sources. OnReadyRead splits incoming bytes into messages through reader_, and Handle
 * dispatches each one. A granted login starts the periodic and frame timers; a band scan pauses
 * frames while the scan timer sends blocks; StopStreaming stops all three timers. Every write is
 * guarded by CanSend, which closes on disconnect, on quiet and under the silent fault. On
 * disconnect socket_ becomes null and the object deletes itself later, so handlers check socket_
 * after each step.
 */
#include "tools/sim/data_session.h"

#include <QDateTime>
#include <cmath>

#include "tools/sim/client_messages.h"
#include "tools/sim/device_messages.h"
#include "tools/sim/event_log.h"
#include "tools/sim/simulated_device.h"

namespace qvsim {

namespace {

constexpr int kPeriodicTickMs = 50;
constexpr int kScanBlockMs = 50;  // 20 blocks a second
constexpr qint64 kMaxFramesPerTick = 50;
// A client that stops reading makes the device drop frames instead of queueing them without end.
constexpr qint64 kMaxQueuedBytes = 1 << 20;

}  // namespace

DataSession::DataSession(SimulatedDevice& device, QTcpSocket* socket)
    : QObject(&device),
      device_(device),
      socket_(socket),
      rnd_(device.NextSeed()),
      signal_(device.NextSeed()) {
  socket_->setParent(this);
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  frameTimer_.setTimerType(Qt::PreciseTimer);
  // The interval is the frame period clamped to 1..20 ms, so the timer ticks at least every 20 ms:
  // 50 Hz gives 20 ms, 10 Hz also 20 ms, 1000 Hz gives 1 ms. OnFrameTimer works out how many
  // frames are due.
  frameTimer_.setInterval(std::clamp(int(1000.0 / device_.config().RateHz), 1, 20));
  periodicTimer_.setInterval(kPeriodicTickMs);
  scanTimer_.setInterval(kScanBlockMs);
  connect(&frameTimer_, &QTimer::timeout, this, &DataSession::OnFrameTimer);
  connect(&periodicTimer_, &QTimer::timeout, this, &DataSession::OnPeriodicTimer);
  connect(&scanTimer_, &QTimer::timeout, this, &DataSession::OnScanTimer);
  connect(socket_, &QTcpSocket::readyRead, this, &DataSession::OnReadyRead);
  connect(socket_, &QTcpSocket::disconnected, this, &DataSession::OnDisconnected);
  EmitEvent({{"event", QStringLiteral("connected")}, {"index", device_.index()}});
  const double silentAfter = device_.config().Faults.SilentAfterSec;
  // The single shot is given this object as context, so it does not fire after the session is
  // deleted.
  if (silentAfter > 0) QTimer::singleShot(int(silentAfter * 1000), this, &DataSession::GoQuiet);
  // A socket that is already closed would never emit disconnected to the handler connected above,
  // so cleanup runs here directly.
  if (socket_->state() != QAbstractSocket::ConnectedState) OnDisconnected();
}

void DataSession::OnDisconnected() {
  // Only the first call cleans up; a null socket_ marks the session as ended.
  if (!socket_) return;
  device_.SetLoggedIn(this, false);
  StopStreaming();
  EmitEvent({{"event", QStringLiteral("disconnected")}, {"index", device_.index()}});
  socket_ = nullptr;
  // deleteLater is used because this can run inside a signal from the socket this object owns.
  deleteLater();
}

bool DataSession::CanSend() const {
  return socket_ && !quiet_ && !device_.config().Faults.Silent &&
         socket_->state() == QAbstractSocket::ConnectedState;
}

void DataSession::Send(const QByteArray& payload) {
  if (CanSend()) socket_->write(Frame(payload));
}

void DataSession::GoQuiet() {
  quiet_ = true;
  StopStreaming();
  EmitEvent({{"event", QStringLiteral("quiet")}, {"index", device_.index()}});
}

void DataSession::OnReadyRead() {
  if (!socket_) return;
  // A handler can end the session and clear socket_, so the loop stops instead of handling the
  // remaining messages.
  for (const QByteArray& message : reader_.Feed(socket_->readAll())) {
    Handle(message);
    if (!socket_) return;
  }
}

void DataSession::Handle(const QByteArray& message) {
  const int id = uint8_t(message[0]);
  // The login is handled before the received event so its password bytes never reach stdout.
  if (id == 2) {
    HandleLogin(message);
    return;
  }
  EmitEvent({{"event", QStringLiteral("received")},
             {"index", device_.index()},
             {"id", id},
             {"hex", QString::fromLatin1(message.toHex())}});

  // The identity request is answered without a login; every case below requires one.
  if (id == 12) {
    Send(IdentityMessage(device_.config().Serial));
    return;
  }
  if (!loggedIn_) return;
  switch (id) {
    case 3:
      if (const auto f = ReadTune(message)) device_.SetFrequency(*f);
      break;
    case 9:
      HandleBandScan(message);
      break;
    case 31:
      Send(DeviceInformation(device_.config().Firmware, device_.config().SecondText));
      break;
    case 36:
      Send(ControlGranted());
      break;
    case 42:
      Send(RfThresholdMessage(device_.config().RfThresholdDbuv));
      break;
    default:
      break;
  }
}

void DataSession::HandleLogin(const QByteArray& message) {
  const DeviceConfig& config = device_.config();
  // 7 is the answer for a malformed login. A configured LoginCode replaces the whole password
  // check.
  uint8_t code = 7;
  if (config.LoginCode) {
    code = *config.LoginCode;
  } else {
    switch (CheckLogin(message, config.Password)) {
      case LoginCheck::Malformed:
        code = 7;
        break;
      case LoginCheck::WrongPassword:
        code = 3;
        break;
      case LoginCheck::Granted:
        // A correct password still gets 6 while another session of the device holds the login.
        code = device_.AnotherLoggedIn(this) ? 6 : 2;
        break;
    }
  }
  const bool granted = code == 2;
  EmitEvent({{"event", QStringLiteral("login")}, {"index", device_.index()}, {"ok", granted}});

  const bool wasLoggedIn = loggedIn_;
  loggedIn_ = granted;
  device_.SetLoggedIn(this, granted);
  if (!granted) StopStreaming();
  // When sending is closed (quiet, silent fault or socket gone), the login state still changes but
  // no answer is sent.
  if (!CanSend()) return;

  const QByteArray result = Frame(LoginResultMessage(code));
  // CloseMidFrame: the result and the first half of one frame go out in a single write, then the
  // connection closes, so the client sees a cut frame.
  if (granted && config.Faults.CloseMidFrame) {
    const QByteArray frame = Frame(NextFrame());
    socket_->write(result + frame.left(frame.size() / 2));
    socket_->disconnectFromHost();
    return;
  }
  // FrameAroundLogin puts a frame on each side of the result in one write, so all three arrive
  // together.
  if (config.Faults.FrameAroundLogin) {
    const QByteArray before = Frame(NextFrame());
    const QByteArray after = Frame(NextFrame());
    socket_->write(before + result + after);
  } else {
    socket_->write(result);
  }
  // Only a new login starts streaming; a repeated granted login does not reset periodic_ or the
  // timers.
  if (granted && !wasLoggedIn) StartStreaming();
}

void DataSession::StartStreaming() {
  // A fresh PeriodicMessages schedules from this login. Calling OnPeriodicTimer directly sends
  // what is due at time 0 without waiting for the first tick.
  periodic_ = PeriodicMessages();
  sinceLogin_.start();
  OnPeriodicTimer();
  periodicTimer_.start();
  ResumeFrames();
}

// Restarts the frame clock and count, so due frames are counted from now. Used at login, after a
// scan and after a queue overflow.
void DataSession::ResumeFrames() {
  sinceFramesStarted_.start();
  framesSent_ = 0;
  frameTimer_.start();
}

void DataSession::StopStreaming() {
  frameTimer_.stop();
  periodicTimer_.stop();
  scanTimer_.stop();
  scan_.reset();
}

QByteArray DataSession::NextFrame() {
  const DeviceConfig& config = device_.config();
  Measurement m = signal_.Next(device_.TimeCounter(), device_.frequency10kHz(), 1.0 / config.RateHz,
                               periodic_.TakeClockSent());
  device_.CurrentOverrides().ApplyTo(m);
  return MeasurementFrame(m, config.FrameSize);
}

void DataSession::OnFrameTimer() {
  if (!CanSend()) return;
  // With more than 1 MiB unsent, this tick sends nothing and the frame clock restarts, so the
  // frames skipped here are never made up.
  if (socket_->bytesToWrite() > kMaxQueuedBytes) {
    ResumeFrames();
    return;
  }
  // due = floor(elapsed × rate / 1000) + 1, where the +1 is the frame due at time 0. At 50 Hz
  // after 130 ms: floor(6.5) + 1 = 7.
  const qint64 due =
      qint64(std::floor(double(sinceFramesStarted_.elapsed()) * device_.config().RateHz / 1000.0)) +
      1;
  QByteArray out;
  for (qint64 n = 0; framesSent_ < due && n < kMaxFramesPerTick; ++n, ++framesSent_) {
    // Under the garbage fault, about one frame in twenty is preceded by a run of random bytes
    // drawn from rnd_.
    if (device_.config().Faults.Garbage && rnd_.Chance(0.05)) {
      const int count = rnd_.Range(1, 17);
      for (int i = 0; i < count; ++i) out.append(char(rnd_.Range(1, 256)));
    }
    out.append(Frame(NextFrame()));
  }
  // Frames the timer could not keep up with are dropped rather than sent in a burst.
  framesSent_ = std::max(framesSent_, due);
  if (!out.isEmpty()) socket_->write(out);
}

void DataSession::OnPeriodicTimer() {
  // Periodic messages also pause while a scan runs; they resume on the next tick after scan_ is
  // reset.
  if (!CanSend() || scan_) return;
  const QDateTime now = QDateTime::currentDateTime();
  // Converts 10 kHz units to kHz: 10450 becomes 104500.
  const int kHz = int(device_.frequency10kHz()) * 10;
  // The station at the tuned frequency, possibly replaced by the overrides. When there is no
  // station, Due gets a null pointer.
  const std::optional<Station> station = device_.CurrentOverrides().RdsStation(StationAt(kHz), kHz);
  for (const QByteArray& payload : periodic_.Due(
           sinceLogin_.elapsed(), station ? &*station : nullptr, now.toUTC(), now.offsetFromUtc()))
    Send(payload);
}

void DataSession::HandleBandScan(const QByteArray& message) {
  const auto request = ReadBandScanStart(message);
  if (!request) return;
  // Frames stop for the scan. A new scan request replaces any scan already running.
  frameTimer_.stop();
  scan_ = std::make_unique<BandScan>(*request, device_.NextSeed());
  scanTimer_.start();
  // The first block is sent at once instead of after 50 ms.
  OnScanTimer();
}

void DataSession::OnScanTimer() {
  if (!scan_) return;
  if (const auto block = scan_->NextBlock()) Send(*block);
  if (!scan_->Done()) return;
  scan_.reset();
  scanTimer_.stop();
  // Frames resume only if the session is still logged in and not quiet.
  if (loggedIn_ && !quiet_) ResumeFrames();
}

}  // namespace qvsim
