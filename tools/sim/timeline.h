// A timeline of scripted faults: "at second T set quantity Q to V", one entry a line, read from a
// text file (docs/simulator.md describes the format). Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <string_view>
#include <vector>

namespace qvsim {

// What an entry changes. `All` only goes with reset.
enum class Quantity {
  Rf,          // dBuV
  Mpx,         // kHz, the MPX deviation level
  Pilot,       // kHz
  Rds,         // kHz, RDS injection
  RdsPresent,  // 0 or 1
  Stereo,      // 0 or 1
  Left,        // dB
  Right,       // dB
  Multipath,   // %
  Pi,          // 0..0xFFFF
  Ps,          // text
  All,
};

inline constexpr int kQuantityCount = 12;

// The names used in the file: "rf", "mpx", "pilot", "rds", "rdsPresent", "stereo", "left",
// "right", "multipath", "pi", "ps", "all".
inline constexpr std::array<std::string_view, kQuantityCount> kQuantityNames = {
    "rf",   "mpx",   "pilot",     "rds", "rdsPresent", "stereo",
    "left", "right", "multipath", "pi",  "ps",         "all"};

inline constexpr int kMaxPsLength = 8;
inline constexpr double kMaxTimelineSeconds = 1e6;

struct TimelineEntry {
  double AtSec = 0;  // 0..kMaxTimelineSeconds
  Quantity What = Quantity::Rf;
  bool Reset = false;  // back to the simulator's own values
  float Value = 0;     // numbers in the unit above (NaN allowed), flags 0 or 1, the PI
  QByteArray Ps;       // ps: 1..8 Latin-1 characters without spaces at either end
};

struct TimelineResult {
  std::vector<TimelineEntry> Entries;  // ordered by time; equal times keep the file's order
  QString Error;                       // "line N: why"; empty on success
};

// Reads the file's text (UTF-8). Blank lines and lines starting with '#' are skipped; any other
// line is "SECONDS QUANTITY VALUE" separated by spaces or tabs, VALUE being "reset" or, for ps,
// the rest of the line. The first bad line fails the whole timeline.
TimelineResult ParseTimeline(const QByteArray& text);

QString QuantityName(Quantity q);
// The entry's value as the file writes it ("reset", "12.5", "nan", "D3C2", the PS).
QString TimelineValueText(const TimelineEntry& entry);

}  // namespace qvsim
