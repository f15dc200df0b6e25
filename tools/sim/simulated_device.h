// One simulated QV7300 receiver on 127.0.0.1: its data, status and audio ports, the tuned
// frequency shared by its sessions, and which sessions are logged in. Lives on the main thread;
// owns its servers and sessions (as Qt children).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTcpServer>

#include "tools/sim/audio/audio_stream_server.h"
#include "tools/sim/device_config.h"
#include "tools/sim/overrides.h"
#include "tools/sim/random_source.h"

namespace qvsim {

class DataSession;

class SimulatedDevice : public QObject {
  Q_OBJECT

 public:
  SimulatedDevice(int index, DeviceConfig config, QObject* parent = nullptr);

  // Opens the ports (or, for the refuse faults, finds a port number nobody listens on). An error
  // text when a port cannot be opened.
  QString Listen();

  int index() const { return index_; }
  const DeviceConfig& config() const { return config_; }
  quint16 dataPort() const { return dataPort_; }
  quint16 statusPort() const { return statusPort_; }
  quint16 audioPort() const { return audioPort_; }

  uint16_t frequency10kHz() const { return frequency10kHz_; }
  void SetFrequency(uint16_t frequency10kHz) { frequency10kHz_ = frequency10kHz; }

  // The device's time counter in 10 ms units.
  uint32_t TimeCounter() const;
  quint32 NextSeed() { return rnd_.Next(); }

  bool IsLoggedIn(const DataSession* s) const { return loggedIn_.contains(s); }
  bool AnotherLoggedIn(const DataSession* s) const;
  void SetLoggedIn(const DataSession* s, bool in);

  // The values the timeline forces now. Its time counts from the device's first granted login,
  // across later sessions; each entry is reported as a "timeline" event when it takes effect.
  const Overrides& CurrentOverrides();

  // The status port's mode: the configured one, else 2 (Monitor Mode) while a client is logged
  // in on the data port and 0 (Idle) otherwise.
  uint8_t StatusMode() const;

 private:
  void OnDataConnection();
  void OnStatusConnection();
  void OnAudioConnection();
  // Listens on `port` (0 = ephemeral); or, when `refuse`, reserves a number that refuses.
  QString Open(QTcpServer& server, quint16 port, bool refuse, quint16& actual);

  int index_;
  DeviceConfig config_;
  RandomSource rnd_;
  QElapsedTimer uptime_;
  uint32_t timeBase_;
  uint16_t frequency10kHz_;
  QSet<const DataSession*> loggedIn_;
  QElapsedTimer sinceFirstLogin_;
  size_t nextEntry_ = 0;  // the first entry of config_.Timeline not yet applied
  Overrides overrides_;
  QTcpServer data_;
  QTcpServer status_;
  QTcpServer audio_;
  AudioStreamServer audioStream_;
  quint16 dataPort_ = 0;
  quint16 statusPort_ = 0;
  quint16 audioPort_ = 0;
};

}  // namespace qvsim
