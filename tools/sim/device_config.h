// Everything that sets one simulated device apart: identity, access, radio settings and the
// faults it plays. Ports: 0 asks for an ephemeral port.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <optional>

#include "tools/sim/audio/audio_stream_server.h"

namespace qvsim {

struct Faults {
  bool refuse = false;            // the data port does not listen
  bool statusRefuse = false;      // the status port does not listen
  bool statusSilent = false;      // status connections accepted, never answered
  bool statusClose = false;       // status connections closed on the request, without an answer
  bool silent = false;            // data connections read but never answered
  double silentAfterSec = 0;      // > 0: a data session goes quiet after this many seconds
  bool closeMidFrame = false;     // after the login result: half a frame, then close
  bool garbage = false;           // after the login: random bytes between frames
  bool frameAroundLogin = false;  // one frame before and one after the login result, one write
};

// Sets the fault named `name` (the command-line option without its dashes, e.g. "status-close").
// False for an unknown name.
bool SetFault(Faults& faults, const QString& name);

struct DeviceConfig {
  QString name;
  QString site;
  QByteArray serial;    // 8 characters
  QByteArray password;  // never printed
  quint16 dataPort = 0;
  quint16 statusPort = 0;
  quint16 audioPort = 0;
  double rateHz = 50;
  int frameSize = 64;  // 60 or 64
  QByteArray firmware = "2.5.0";
  QByteArray secondText = "HW 1.2";
  uint16_t frequency10kHz = 10450;
  uint8_t rfThresholdDbuv = 25;       // 0: none configured
  std::optional<uint8_t> loginCode;   // answer every login with this code
  std::optional<uint8_t> statusMode;  // fixed status port mode
  quint32 seed = 0;
  Faults faults;
  AudioStreamOptions audio;  // the audio port's stream and its faults
};

// A site of the simulated fleet: name, map position and tuning presets as given in the fleet file.
struct SiteConfig {
  QString name;
  double x = 0;
  double y = 0;
  QJsonArray presets;
};

}  // namespace qvsim
