// The "RDS" tab of a device window as texts: every RDS message and the RDS part of each
// measurement frame turned into exactly what the tab's fields show. The texts are translated
// when they are made. Owner (user-interface) thread only; local times are passed in.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "link/messages.h"
#include "measure/clock_time.h"

namespace qv {

inline constexpr int kRdsGroupTypeCount = 16;
inline constexpr int64_t kRdsGroupHoldMs = 500;

struct TRdsTexts {
  QString PiLabel;                                          // lbPI
  QString Pi;                                               // edPI, "%4X" padded with spaces
  QString Pty;                                              // edPTY
  QString Tp;                                               // edTP
  QString Ps;                                               // edPS
  QString Ta;                                               // edTA
  QString Ms;                                               // edMS
  QString Di;                                               // edDI
  QString DiAll;                                            // lbDIall
  QString RadioTextA;                                       // edRTA
  QString RadioTextB;                                       // edRTB
  QString Day, Month, Year, Weekday, Hour, Minute, Offset;  // ctDAY .. ctOfs
  QStringList AfList;                                       // AFList
  QString AfCount;                                          // lbNumAF
  QString AfMethod;                                         // lbAFMethod
  QString Quality;                                          // lbRDSQuality
  double QualityMeter = 0;                                  // ledRDSQ, 0..100
  QString Ber;                                              // lbBer

  bool operator==(const TRdsTexts&) const = default;
};

// One group indicator per type: gnA at [0][n], gnB at [1][n].
using TRdsGroupLamps = std::array<std::array<bool, kRdsGroupTypeCount>, 2>;

class TRdsDecoder {
 public:
  TRdsDecoder();

  // Handles one RDS message (ids 15..19); others and damaged ones are ignored. Returns whether
  // a text changed.
  bool OnMessage(QByteArrayView payload);

  // The RDS part of a measurement frame. Group lamps and quality only while the RDS tab shows
  // (`rdsTabShown`); the bit error rate always. `monotonicMs` is when the frame was processed.
  void OnMeasurement(const msg::Measurement& m, bool rdsTabShown, int64_t monotonicMs);

  // Empties every text field; AF count "not transmitted", method "unknown".
  void ClearTexts();
  // Switches every group lamp off and forgets when the groups were seen.
  void ResetGroups();
  // Hides the group detector for the rest of the window's life when `hide` is set.
  void HideGroupDetector(bool hide) { groupDetectorHidden_ = groupDetectorHidden_ || hide; }

  const TRdsTexts& Texts() const { return texts_; }
  const TRdsGroupLamps& GroupLamps() const { return lamps_; }
  bool GroupDetectorVisible() const { return !groupDetectorHidden_; }

 private:
  void OnPi(const msg::RdsPi& m);
  void OnPs(const msg::RdsPs& m);
  void OnRadioText(const msg::RdsRadioText& m);
  void OnClockTime(const msg::RdsClockTime& m);
  void OnAf(const msg::RdsAf& m);
  void UpdateLamps(int type, uint16_t bits, int64_t monotonicMs);

  TRdsTexts texts_;
  TRdsGroupLamps lamps_{};
  std::array<std::array<int64_t, kRdsGroupTypeCount>, 2> lastSeen_{};  // monotonic ms
  bool groupDetectorHidden_ = false;
};

// Text of an AF frequency code: (code + 875) / 10 MHz with "%3.1f".
QString AfFrequencyText(int code);

// The 8-bit characters of an RDS text as the tab shows them (ANSI code page; ends at a NUL).
QString RdsCharacters(const QByteArray& bytes);

}  // namespace qv
