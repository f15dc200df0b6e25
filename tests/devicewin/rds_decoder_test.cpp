// The "RDS" tab texts made from RDS messages and the RDS part of measurement frames.
#include "devicewin/rds_decoder.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

// Pads with spaces, or cuts, to exactly length bytes, as the fixed-size RDS text fields need.
QByteArray Fixed(const char* text, int length) {
  QByteArray b(text);
  b.resize(length, ' ');
  return b;
}

TEST(RdsDecoder, StartsClearedWithAfPlaceholders) {
  TRdsDecoder d;
  EXPECT_EQ(d.Texts().AfCount, "not transmitted");
  EXPECT_EQ(d.Texts().AfMethod, "unknown");
  EXPECT_TRUE(d.Texts().Pi.isEmpty());
  EXPECT_TRUE(d.GroupDetectorVisible());
}

struct PiCase {
  uint16_t Pi;
  uint8_t Pty;
  bool Tp;
  const char* PiText;
  const char* PtyText;
  const char* TpText;
};

class RdsPiTest : public ::testing::TestWithParam<PiCase> {};

// PI is shown as four upper-case hex digits with leading zeros replaced by spaces: 0x0123 → "
// 123", 0 → "   0".
TEST_P(RdsPiTest, ShowsPiSpacePaddedUpperCaseAndNames) {
  const PiCase& c = GetParam();
  TRdsDecoder d;
  EXPECT_TRUE(d.OnMessage(msg::EncodeRdsPi({c.Pi, c.Pty, c.Tp})));
  EXPECT_EQ(d.Texts().PiLabel, "PI");
  EXPECT_EQ(d.Texts().Pi, c.PiText);
  EXPECT_EQ(d.Texts().Pty, c.PtyText);
  EXPECT_EQ(d.Texts().Tp, c.TpText);
}

INSTANTIATE_TEST_SUITE_P(Codes, RdsPiTest,
                         ::testing::Values(PiCase{0xD3C2, 1, true, "D3C2", "News", "ON"},
                                           PiCase{0x0123, 10, false, " 123", "Pop Music", "OFF"},
                                           PiCase{0x0A12, 31, false, " A12", "Alarm", "OFF"},
                                           PiCase{0x0000, 0, true, "   0", "None", "ON"}));

// The PS message carries the text, the decoder identification bits, the music flag and the TA
// flag, in that order. 0 gives SPEECH and TA ON, the DI bits 0 give the line with no flag set, 15
// sets all four, and 1 | 4 sets just STEREO and Compressed.
TEST(RdsDecoder, PsWithFlagsAndTheDecoderIdentificationLine) {
  TRdsDecoder d;
  d.OnMessage(msg::EncodeRdsPs({Fixed("RADIO 1", 8), 0, false, true}));
  EXPECT_EQ(d.Texts().Ps, "RADIO 1 ");
  EXPECT_EQ(d.Texts().Ta, "ON");
  EXPECT_EQ(d.Texts().Ms, "SPEECH");
  EXPECT_EQ(d.Texts().Di, "0");
  EXPECT_EQ(d.Texts().DiAll, "MONO, Not AH, Not Compressed, Static");
  d.OnMessage(msg::EncodeRdsPs({Fixed("ABC", 8), 15, true, false}));
  EXPECT_EQ(d.Texts().Ms, "MUSIC");
  EXPECT_EQ(d.Texts().Ta, "OFF");
  EXPECT_EQ(d.Texts().Di, "15");
  EXPECT_EQ(d.Texts().DiAll, "STEREO, AH, Compressed, Dynamic");
  d.OnMessage(msg::EncodeRdsPs({Fixed("ABC", 8), 1 | 4, true, false}));
  EXPECT_EQ(d.Texts().DiAll, "STEREO, Not AH, Compressed, Static");
}

// A and B radio texts are kept apart, so receiving B leaves A as it was, at its full 64
// characters.
TEST(RdsDecoder, RadioTextAAndBKeepEachOther) {
  TRdsDecoder d;
  d.OnMessage(msg::EncodeRdsRadioText({Fixed("first A", 64), false}));
  d.OnMessage(msg::EncodeRdsRadioText({Fixed("then B", 64), true}));
  EXPECT_EQ(d.Texts().RadioTextA, QString::fromLatin1(Fixed("first A", 64)));
  EXPECT_EQ(d.Texts().RadioTextB, QString::fromLatin1(Fixed("then B", 64)));
  EXPECT_EQ(d.Texts().RadioTextA.size(), 64);
}

// PS stops at the NUL and keeps only "AB". Bytes are read as Windows-1252, so 0xF6 becomes ö.
TEST(RdsDecoder, TextsStopAtANulAndShowWindows1252) {
  QByteArray ps("AB\0CDEFG", 8);
  TRdsDecoder d;
  d.OnMessage(msg::EncodeRdsPs({ps, 0, false, false}));
  EXPECT_EQ(d.Texts().Ps, "AB");
  d.OnMessage(msg::EncodeRdsPs({QByteArray("K\xF6ln    "), 0, false, false}));
  EXPECT_EQ(d.Texts().Ps, QString::fromUtf8("Köln    "));
  // Bytes 0x80..0x9F are the code page's own characters, not C1 controls.
  d.OnMessage(msg::EncodeRdsPs({QByteArray("5\x80 \x84x\x93 "), 0, false, false}));
  EXPECT_EQ(d.Texts().Ps, QString::fromUtf8("5€ „x“  "));
  d.OnMessage(msg::EncodeRdsRadioText({QByteArray("Caf\xE9 \x96 Live\x99"), true}));
  EXPECT_EQ(d.Texts().RadioTextB.trimmed(), QString::fromUtf8("Café – Live™"));
}

// Time word: hour in bits 16-12, minute 11-6, offset sign bit 5, half hours 4-0.
uint32_t TimeWord(int hour, int minute, bool negative, int halfHours) {
  // The hour, minute, offset sign and half hours are packed with shifts of 12, 6 and 5, and the
  // half hours go in the low bits.
  return uint32_t(hour) << 12 | uint32_t(minute) << 6 | (negative ? 1u << 5 : 0u) |
         uint32_t(halfHours);
}

// Day number 58849 shows as Wed 01 Jan 2020, and 4 half hours gives "+ 2:0 ". Day number 0 is the
// not-transmitted case, which empties the date, weekday and offset.
TEST(RdsDecoder, ClockTimeFieldsAndTheNotTransmittedCase) {
  TRdsDecoder d;
  d.OnMessage(msg::EncodeRdsClockTime({58849, TimeWord(12, 30, false, 4)}));
  const TRdsTexts& t = d.Texts();
  EXPECT_EQ(t.Day, "01");
  EXPECT_EQ(t.Month, "Jan");
  EXPECT_EQ(t.Year, "2020");
  EXPECT_EQ(t.Weekday, "Wed");
  EXPECT_EQ(t.Hour, "12");
  EXPECT_EQ(t.Minute, "30");
  EXPECT_EQ(t.Offset, "+ 2:0 ");
  d.OnMessage(msg::EncodeRdsClockTime({0, TimeWord(12, 30, false, 4)}));
  EXPECT_TRUE(d.Texts().Day.isEmpty());
  EXPECT_TRUE(d.Texts().Offset.isEmpty());
  EXPECT_TRUE(d.Texts().Weekday.isEmpty());
}

// Method A shows each code as 87.5 + code × 0.1 MHz: 1 → 87.6, 204 → 107.9, 100 → 97.5.
TEST(RdsDecoder, AfMethodAListsEveryCode) {
  TRdsDecoder d;
  msg::RdsAf af;
  af.Method = 1;
  af.Count = 3;
  af.Codes = {1, 204, 100};
  d.OnMessage(msg::EncodeRdsAf(af));
  EXPECT_EQ(d.Texts().AfMethod, "A");
  EXPECT_EQ(d.Texts().AfCount, "3");
  EXPECT_EQ(d.Texts().AfList, (QStringList{"87.6", "107.9", "97.5"}));
  af.Count = 0;
  af.Codes.clear();
  d.OnMessage(msg::EncodeRdsAf(af));
  EXPECT_TRUE(d.Texts().AfList.isEmpty());
  EXPECT_EQ(d.Texts().AfCount, "0");
}

// Only pairs that contain the tuned code (10) are listed, by the other code: {10, 50} shows as
// same and {60, 10} as regional, while {30, 30} is left out. AfCount shows the number of pairs
// received, not the Count field, so 7 shows as "3".
TEST(RdsDecoder, AfMethodBMarksSameAndRegionalPairs) {
  TRdsDecoder d;
  msg::RdsAf af;
  af.Method = 2;
  af.Count = 7;
  af.Tuned = 10;
  af.Pairs = {{10, 50}, {60, 10}, {30, 30}};
  d.OnMessage(msg::EncodeRdsAf(af));
  EXPECT_EQ(d.Texts().AfMethod, "B");
  EXPECT_EQ(d.Texts().AfCount, "3");
  EXPECT_EQ(d.Texts().AfList, (QStringList{"92.5 (same)", "93.5 (reg.)"}));

  af.Count = 5;
  af.Pairs = {{10, 50}, {60, 10}};
  d.OnMessage(msg::EncodeRdsAf(af));
  EXPECT_EQ(d.Texts().AfCount, "2");
  EXPECT_EQ(d.Texts().AfList, (QStringList{"92.5 (same)", "93.5 (reg.)"}));

  af.Count = 0;
  af.Pairs.clear();
  d.OnMessage(msg::EncodeRdsAf(af));
  EXPECT_EQ(d.Texts().AfCount, "0");
  EXPECT_TRUE(d.Texts().AfList.isEmpty());
}

// Byte 1 of the encoded AF message is the method and byte 2 the code count. An unknown method, a
// count larger than the codes present, a cut-off PS or radio text, or an empty message each return
// false and leave every text as it was.
TEST(RdsDecoder, UnknownAfMethodAndDamagedMessagesChangeNothing) {
  TRdsDecoder d;
  msg::RdsAf af;
  af.Method = 1;
  af.Count = 1;
  af.Codes = {5};
  d.OnMessage(msg::EncodeRdsAf(af));
  const TRdsTexts before = d.Texts();
  QByteArray unknown = msg::EncodeRdsAf(af);
  unknown[1] = 3;
  EXPECT_FALSE(d.OnMessage(unknown));
  QByteArray truncated = msg::EncodeRdsAf(af);
  truncated[2] = 40;  // promises 40 codes, carries one
  EXPECT_FALSE(d.OnMessage(truncated));
  EXPECT_FALSE(d.OnMessage(msg::EncodeRdsPs({Fixed("X", 8), 0, false, false}).left(9)));
  EXPECT_FALSE(d.OnMessage(msg::EncodeRdsRadioText({Fixed("X", 64), false}).left(40)));
  EXPECT_FALSE(d.OnMessage(QByteArray()));
  EXPECT_EQ(d.Texts(), before);
}

// Builds a frame with only the RDS fields set that the decoder reads; GroupsA and GroupsB are bit
// masks of group numbers.
msg::Measurement Frame(float quality, float ber, uint16_t a, uint16_t b, bool groups = true) {
  msg::Measurement m;
  m.RdsQuality = quality;
  m.Ber = ber;
  m.HasGroups = groups;
  m.GroupsA = a;
  m.GroupsB = b;
  return m;
}

// Quality is capped at 100 and only updated while the RDS tab shows; BER is updated on every
// frame, with four decimals.
TEST(RdsDecoder, QualityIsCappedAndShownOnlyOnTheRdsTabBerAlways) {
  TRdsDecoder d;
  d.OnMeasurement(Frame(87.5f, 0.0123f, 0, 0), true, 0);
  EXPECT_EQ(d.Texts().Quality, "RDS Quality : 87.5%");
  EXPECT_EQ(d.Texts().QualityMeter, 87.5);
  EXPECT_EQ(d.Texts().Ber, "0.0123");
  d.OnMeasurement(Frame(120.0f, 0.5f, 0, 0), true, 10);
  EXPECT_EQ(d.Texts().Quality, "RDS Quality : 100.0%");
  EXPECT_EQ(d.Texts().QualityMeter, 100.0);
  d.OnMeasurement(Frame(10.0f, 1.25f, 0, 0), false, 20);
  EXPECT_EQ(d.Texts().Quality, "RDS Quality : 100.0%");
  EXPECT_EQ(d.Texts().Ber, "1.2500");
}

// A quality below 0 % (a damaged frame) must not drive the meter below its range; one that is not
// a number leaves the last quality shown.
TEST(RdsDecoder, QualityOutsideItsRangeKeepsTheMeterInside) {
  struct Case {
    float Quality;
    const char* Text;
    double Meter;
  };
  const Case cases[] = {
      {-3.5f, "RDS Quality : 0.0%", 0.0},
      {-std::numeric_limits<float>::max(), "RDS Quality : 0.0%", 0.0},
      {250.0f, "RDS Quality : 100.0%", 100.0},
      {std::numeric_limits<float>::quiet_NaN(), "RDS Quality : 50.0%", 50.0},
      {-std::numeric_limits<float>::infinity(), "RDS Quality : 50.0%", 50.0},
      {std::numeric_limits<float>::infinity(), "RDS Quality : 50.0%", 50.0},
  };
  // A finite quality below 0 is clamped to 0, while NaN and the infinities keep the 50 % shown
  // from the frame before.
  for (const Case& c : cases) {
    TRdsDecoder d;
    d.OnMeasurement(Frame(50.0f, 0.0f, 0, 0), true, 0);
    d.OnMeasurement(Frame(c.Quality, 0.0f, 0, 0), true, 20);
    EXPECT_EQ(d.Texts().Quality, c.Text) << c.Quality;
    EXPECT_EQ(d.Texts().QualityMeter, c.Meter) << c.Quality;
  }
}

// GroupsA lights row 0 and GroupsB row 1. A lamp stays on until more than 500 ms have passed since
// its group was last seen, so it is still on at 1500 and off at 1501.
TEST(RdsDecoder, GroupLampsHoldForHalfASecond) {
  TRdsDecoder d;
  d.OnMeasurement(Frame(0, 0, 1u << 0 | 1u << 2, 1u << 15), true, 1000);
  EXPECT_TRUE(d.GroupLamps()[0][0]);
  EXPECT_TRUE(d.GroupLamps()[0][2]);
  EXPECT_TRUE(d.GroupLamps()[1][15]);
  EXPECT_FALSE(d.GroupLamps()[0][1]);
  d.OnMeasurement(Frame(0, 0, 1u << 2, 0), true, 1200);
  EXPECT_TRUE(d.GroupLamps()[0][0]) << "absent for 200 ms: stays on";
  d.OnMeasurement(Frame(0, 0, 0, 0), true, 1500);
  EXPECT_TRUE(d.GroupLamps()[0][0]) << "exactly 500 ms: stays on";
  d.OnMeasurement(Frame(0, 0, 0, 0), true, 1501);
  EXPECT_FALSE(d.GroupLamps()[0][0]);
  EXPECT_FALSE(d.GroupLamps()[1][15]);
  EXPECT_TRUE(d.GroupLamps()[0][2]) << "seen at 1200";
}

// Lamps light only while the RDS tab shows and the frame has groups; ResetGroups turns every lamp
// off.
TEST(RdsDecoder, GroupLampsNeedTheRdsTabAndALongFrame) {
  TRdsDecoder d;
  d.OnMeasurement(Frame(0, 0, 0xFFFF, 0xFFFF), false, 0);
  EXPECT_FALSE(d.GroupLamps()[0][3]);
  d.OnMeasurement(Frame(0, 0, 0xFFFF, 0xFFFF, false), true, 0);
  EXPECT_FALSE(d.GroupLamps()[0][3]);
  d.OnMeasurement(Frame(0, 0, 0xFFFF, 0), true, 0);
  EXPECT_TRUE(d.GroupLamps()[0][3]);
  d.ResetGroups();
  EXPECT_FALSE(d.GroupLamps()[0][3]);
}

TEST(RdsDecoder, ClearingEmptiesTheFieldsButKeepsTheQualityLine) {
  TRdsDecoder d;
  d.OnMessage(msg::EncodeRdsPi({0x1234, 1, true}));
  d.OnMessage(msg::EncodeRdsPs({Fixed("ABC", 8), 3, true, true}));
  d.OnMessage(msg::EncodeRdsRadioText({Fixed("RT", 64), true}));
  d.OnMessage(msg::EncodeRdsClockTime({58849, TimeWord(1, 2, true, 3)}));
  d.OnMeasurement(Frame(50, 0.1f, 0, 0), true, 0);
  // ClearTexts empties every field, restores the AF placeholders and leaves the quality line as it
  // was.
  d.ClearTexts();
  const TRdsTexts& t = d.Texts();
  for (const QString* s :
       {&t.Pi, &t.Pty, &t.Tp, &t.Ps, &t.Ta, &t.Ms, &t.Di, &t.DiAll, &t.RadioTextA, &t.RadioTextB,
        &t.Day, &t.Month, &t.Year, &t.Weekday, &t.Hour, &t.Minute, &t.Offset, &t.Ber}) {
    EXPECT_TRUE(s->isEmpty()) << s->toStdString();
  }
  EXPECT_EQ(t.AfCount, "not transmitted");
  EXPECT_EQ(t.AfMethod, "unknown");
  EXPECT_EQ(t.Quality, "RDS Quality : 50.0%");
}

TEST(RdsDecoder, OldFirmwareHidesTheGroupDetectorForGood) {
  TRdsDecoder d;
  // Hiding is one-way: once hidden, a later call with false does not show the detector again.
  d.HideGroupDetector(false);
  EXPECT_TRUE(d.GroupDetectorVisible());
  d.HideGroupDetector(true);
  d.HideGroupDetector(false);
  EXPECT_FALSE(d.GroupDetectorVisible());
}

}  // namespace
}  // namespace qv
