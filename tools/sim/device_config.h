// Everything that sets one simulated device apart: identity, access, radio settings and the
// faults it plays. Ports: 0 asks for an ephemeral port.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <optional>
#include <vector>

#include "tools/sim/audio/audio_stream_server.h"
#include "tools/sim/timeline.h"

namespace qvsim {

struct Faults {
  bool Refuse = false;            // the data port does not listen
  bool StatusRefuse = false;      // the status port does not listen
  bool StatusSilent = false;      // status connections accepted, never answered
  bool StatusClose = false;       // status connections closed on the request, without an answer
  bool Silent = false;            // data connections read but never answered
  double SilentAfterSec = 0;      // > 0: a data session goes quiet after this many seconds
  bool CloseMidFrame = false;     // after the login result: half a frame, then close
  bool Garbage = false;           // after the login: random bytes between frames
  bool FrameAroundLogin = false;  // one frame before and one after the login result, one write
};

// Sets the fault named `name` (the command-line option without its dashes, e.g. "status-close").
// False for an unknown name.
bool SetFault(Faults& faults, const QString& name);

struct DeviceConfig {
  QString Name;
  QString Site;
  QByteArray Serial;    // 8 characters
  QByteArray Password;  // never printed
  quint16 DataPort = 0;
  quint16 StatusPort = 0;
  quint16 AudioPort = 0;
  double RateHz = 50;
  int FrameSize = 64;  // 60 or 64
  QByteArray Firmware = "2.5.0";
  QByteArray SecondText = "HW 1.2";
  uint16_t Frequency10kHz = 10450;
  uint8_t RfThresholdDbuv = 25;       // 0: none configured
  std::optional<uint8_t> LoginCode;   // answer every login with this code
  std::optional<uint8_t> StatusMode;  // fixed status port mode
  int StatusDelayMs = 0;              // the status port answers this much later
  quint32 Seed = 0;
  qvsim::Faults Faults;
  AudioStreamOptions Audio;             // the audio port's stream and its faults
  QString TimelineFile;                 // empty: none
  std::vector<TimelineEntry> Timeline;  // read from TimelineFile at start-up
};

// A site of the simulated fleet: name, map position and tuning presets as given in the fleet file.
struct SiteConfig {
  QString Name;
  double X = 0;
  double Y = 0;
  QJsonArray Presets;
};

}  // namespace qvsim
