/*
 * Holds what one device's sessions share: the listening servers, the tuned frequency, the
 * logged-in data sessions and the timeline clock. New connections become data or status sessions
 * or go to the audio stream server, and CurrentOverrides also advances the timeline as a side
 * effect.
 */
#include "tools/sim/simulated_device.h"

#include <QTcpSocket>

#include "tools/sim/data_session.h"
#include "tools/sim/event_log.h"
#include "tools/sim/status_session.h"

namespace qvsim {

SimulatedDevice::SimulatedDevice(int index, DeviceConfig config, QObject* parent)
    : QObject(parent),
      index_(index),
      config_(std::move(config)),
      rnd_(config_.Seed),
      timeBase_(rnd_.Next() % 1000000),
      frequency10kHz_(config_.Frequency10kHz),
      audioStream_(config_.Audio) {
  uptime_.start();
  connect(&data_, &QTcpServer::newConnection, this, &SimulatedDevice::OnDataConnection);
  connect(&status_, &QTcpServer::newConnection, this, &SimulatedDevice::OnStatusConnection);
  connect(&audio_, &QTcpServer::newConnection, this, &SimulatedDevice::OnAudioConnection);
}

QString SimulatedDevice::Open(QTcpServer& server, quint16 port, bool refuse, quint16& actual) {
  // A refused port with a fixed number is only reported, never opened; with 0 the server listens
  // once to obtain a free number and then closes.
  if (refuse && port != 0) {
    actual = port;
    return {};
  }
  if (!server.listen(QHostAddress::LocalHost, port))
    return QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server.errorString());
  actual = server.serverPort();
  // A port that was just free and is closed again refuses connections.
  if (refuse) server.close();
  return {};
}

QString SimulatedDevice::Listen() {
  QString err = Open(data_, config_.DataPort, config_.Faults.Refuse, dataPort_);
  // Stops at the first error; servers already listening stay open, and the audio port never
  // refuses.
  if (err.isEmpty())
    err = Open(status_, config_.StatusPort, config_.Faults.StatusRefuse, statusPort_);
  if (err.isEmpty()) err = Open(audio_, config_.AudioPort, false, audioPort_);
  return err;
}

uint32_t SimulatedDevice::TimeCounter() const {
  // Milliseconds to 10 ms units, e.g. 2,345 ms adds 234; the unsigned sum wraps at 2^32.
  return timeBase_ + uint32_t(uptime_.elapsed() / 10);
}

bool SimulatedDevice::AnotherLoggedIn(const DataSession* s) const {
  for (const DataSession* other : loggedIn_)
    if (other != s) return true;
  return false;
}

void SimulatedDevice::SetLoggedIn(const DataSession* s, bool in) {
  if (in) {
    loggedIn_.insert(s);
    // The clock starts only at the first login and is never restarted, so logouts do not rewind
    // the timeline.
    if (!sinceFirstLogin_.isValid()) sinceFirstLogin_.start();
  } else {
    loggedIn_.remove(s);
  }
}

const Overrides& SimulatedDevice::CurrentOverrides() {
  if (!sinceFirstLogin_.isValid()) return overrides_;
  const qint64 nowMs = sinceFirstLogin_.elapsed();
  const std::vector<TimelineEntry>& timeline = config_.Timeline;
  // Applies, in list order, every entry whose time has passed, e.g. AtSec 2.5 once 2500 ms have
  // elapsed; nextEntry_ only moves forward, so each entry is applied and reported once.
  for (; nextEntry_ < timeline.size() && timeline[nextEntry_].AtSec * 1000 <= double(nowMs);
       ++nextEntry_) {
    const TimelineEntry& e = timeline[nextEntry_];
    overrides_.Apply(e);
    EmitEvent({{"event", QStringLiteral("timeline")},
               {"index", index_},
               {"at", e.AtSec},
               {"quantity", QuantityName(e.What)},
               {"value", TimelineValueText(e)},
               {"counter", qint64(TimeCounter())}});
  }
  return overrides_;
}

uint8_t SimulatedDevice::StatusMode() const {
  if (config_.StatusMode) return *config_.StatusMode;
  return loggedIn_.isEmpty() ? 0 : 2;
}

void SimulatedDevice::OnDataConnection() {
  while (QTcpSocket* socket = data_.nextPendingConnection()) new DataSession(*this, socket);
}

void SimulatedDevice::OnStatusConnection() {
  while (QTcpSocket* socket = status_.nextPendingConnection()) new StatusSession(*this, socket);
}

void SimulatedDevice::OnAudioConnection() {
  while (QTcpSocket* socket = audio_.nextPendingConnection()) audioStream_.Serve(socket);
}

}  // namespace qvsim
