/*
 * Turns RDS messages and measurement frames into the translated texts and group lamps of the RDS
 * tab. OnMessage dispatches on the payload's first byte to one decoder per message kind, and each
 * handler overwrites only its own fields of texts_. OnMeasurement drives the group lamps through
 * UpdateLamps and refreshes the quality and bit error rate texts. ClearTexts empties the fields
 * but carries over the PI label and the quality read-out.
 */
#include "devicewin/rds_decoder.h"

#include <algorithm>
#include <cmath>

#include "client/translation.h"
#include "link/ansi_text.h"
#include "measure/rds_clock_time.h"
#include "measure/rds_names.h"

namespace qv {

// AF codes count tenths of a MHz above 87.5: code 1 gives (1 + 875) / 10 = 87.6, shown "87.6";
// code 205 gives "108.0".
QString AfFrequencyText(int code) { return QString::asprintf("%3.1f", (code + 875) / 10.0); }

QString RdsCharacters(const QByteArray& bytes) {
  // Characters after the first NUL are dropped; without a NUL the whole array is converted.
  const qsizetype nul = bytes.indexOf('\0');
  return FromAnsi(nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul));
}

TRdsDecoder::TRdsDecoder() {
  // The label is set before ClearTexts because ClearTexts carries the label over from the current
  // texts.
  texts_.PiLabel = Translate("PI");
  ClearTexts();
}

bool TRdsDecoder::OnMessage(QByteArrayView payload) {
  if (payload.isEmpty()) return false;
  // The copy taken before dispatch makes the result report real changes only: a repeated message
  // with the same content returns false, and so does one that fails to decode.
  const TRdsTexts before = texts_;
  switch (uint8_t(payload[0])) {
    case msg::kRdsPi:
      if (const auto m = msg::DecodeRdsPi(payload)) OnPi(*m);
      break;
    case msg::kRdsPs:
      if (const auto m = msg::DecodeRdsPs(payload)) OnPs(*m);
      break;
    case msg::kRdsRadioText:
      if (const auto m = msg::DecodeRdsRadioText(payload)) OnRadioText(*m);
      break;
    case msg::kRdsClockTime:
      if (const auto m = msg::DecodeRdsClockTime(payload)) OnClockTime(*m);
      break;
    case msg::kRdsAf:
      if (const auto m = msg::DecodeRdsAf(payload)) OnAf(*m);
      break;
    default:
      return false;
  }
  return !(before == texts_);
}

void TRdsDecoder::OnPi(const msg::RdsPi& m) {
  texts_.PiLabel = Translate("PI");
  // "%4X" pads with spaces to four hex digits, so PI 0x12A shows " 12A".
  texts_.Pi = QString::asprintf("%4X", unsigned(m.Pi));
  texts_.Pty = Translate(PtyName(m.Pty));
  texts_.Tp = Translate(FlagText(m.Tp ? 1 : 0));
}

void TRdsDecoder::OnPs(const msg::RdsPs& m) {
  texts_.Ps = RdsCharacters(m.Ps);
  texts_.Ta = Translate(FlagText(m.Ta ? 1 : 0));
  texts_.Ms = Translate(MusicSpeechText(m.Music ? 1 : 0));
  texts_.Di = QString::number(m.Di);
  // The line reads d0, d1, d2, d3; the naming table's selectors run from d3 down to d0.
  QStringList parts;
  for (int selector = 3; selector >= 0; --selector) parts << Translate(DiText(m.Di, selector));
  texts_.DiAll = parts.join(QStringLiteral(", "));
}

// Version B radio text and version A radio text have separate fields, and each message replaces
// only its own.
void TRdsDecoder::OnRadioText(const msg::RdsRadioText& m) {
  (m.IsB ? texts_.RadioTextB : texts_.RadioTextA) = RdsCharacters(m.Text);
}

void TRdsDecoder::OnClockTime(const msg::RdsClockTime& m) {
  const TRDSDateTime t = DecodeClockTime(m.Mjd, m.TimeWord);
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  texts_.Day = text(t.Day);
  // Month and weekday are translated only when the decoder produced a name; an empty one stays an
  // empty string.
  texts_.Month = t.Month.empty() ? QString() : Translate(t.Month.c_str());
  texts_.Year = text(t.Year);
  texts_.Weekday = t.Weekday.empty() ? QString() : Translate(t.Weekday.c_str());
  texts_.Hour = text(t.Hour);
  texts_.Minute = text(t.Minute);
  texts_.Offset = text(t.Offset);
}

void TRdsDecoder::OnAf(const msg::RdsAf& m) {
  // Method A lists every code as a frequency. Methods other than 1 and 2 leave all AF texts as
  // they were.
  if (m.Method == 1) {
    texts_.AfList.clear();
    texts_.AfMethod = Translate("A");
    texts_.AfCount = QString::number(m.Count);
    for (const uint8_t code : m.Codes) texts_.AfList << AfFrequencyText(code);
  } else if (m.Method == 2) {
    texts_.AfList.clear();
    texts_.AfMethod = Translate("B");
    // Method B counts pairs: a Count of 7 gives (7 - 1) / 2 = 3.
    texts_.AfCount = QString::number((int(m.Count) - 1) / 2);
    for (const auto& [f1, f2] : m.Pairs) {
      // A pair of equal codes is skipped. The other listed code is the one that is not the tuned
      // frequency, and f1 > f2 marks a regional variant.
      if (f1 == f2) continue;
      const int code = f1 == m.Tuned ? f2 : f1;
      const char* format =
          f1 > f2 ? TranslatableText("%3.1f (reg.)") : TranslatableText("%3.1f (same)");
      texts_.AfList << QString::asprintf(TranslateFormat(format).constData(), (code + 875) / 10.0);
    }
  }
}

void TRdsDecoder::UpdateLamps(int type, uint16_t bits, int64_t monotonicMs) {
  for (int n = 0; n < kRdsGroupTypeCount; ++n) {
    // Row `type` is 0 for A groups and 1 for B groups; bit n of `bits` is group type n.
    bool& lamp = lamps_[size_t(type)][size_t(n)];
    int64_t& seen = lastSeen_[size_t(type)][size_t(n)];
    if ((bits >> n) & 1U) {
      lamp = true;
      seen = monotonicMs;
    } else if (monotonicMs - seen > kRdsGroupHoldMs) {
      lamp = false;
    }
  }
}

void TRdsDecoder::OnMeasurement(const msg::Measurement& m, bool rdsTabShown, int64_t monotonicMs) {
  if (rdsTabShown) {
    if (m.HasGroups) {
      UpdateLamps(0, m.GroupsA, monotonicMs);
      UpdateLamps(1, m.GroupsB, monotonicMs);
    }
    // Values that are not numbers keep the last shown ones; the meter spans 0..100 %, so a
    // damaged frame's quality is held inside it.
    if (std::isfinite(m.RdsQuality)) {
      const double quality = std::clamp(double(m.RdsQuality), 0.0, 100.0);
      texts_.Quality =
          QString::asprintf(TranslateFormat("RDS Quality : %.1f%s").constData(), quality, "%");
      texts_.QualityMeter = quality;
    }
  }
  // The bit error rate is updated even while the RDS tab is hidden.
  if (std::isfinite(m.Ber)) texts_.Ber = QString::asprintf("%1.4f", double(m.Ber));
}

void TRdsDecoder::ClearTexts() {
  // These three fields survive a reset so that the PI label and the quality read-out stay shown.
  const QString piLabel = texts_.PiLabel;
  const QString quality = texts_.Quality;
  const double meter = texts_.QualityMeter;
  texts_ = TRdsTexts{};
  texts_.PiLabel = piLabel;
  texts_.Quality = quality;
  texts_.QualityMeter = meter;
  texts_.AfCount = Translate("not transmitted");
  texts_.AfMethod = Translate("unknown");
}

void TRdsDecoder::ResetGroups() {
  // Zeroing the times as well means a later clear bit switches any lamp off.
  lamps_ = {};
  lastSeen_ = {};
}

}  // namespace qv
