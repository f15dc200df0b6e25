// Each decoder on a payload written out byte by byte, with a different value in every field, and
// every field checked: a decoder that read a field from a neighbour's offset (left for right,
// pilot for RDS, the scan's end for its start) would fail here.
#include <gtest/gtest.h>

#include "link/messages.h"
#include "tests/support/bytes.h"

namespace qv::msg {
namespace {

using qvtest::Bytes;

// A measurement frame of 64 bytes: each real is written least significant byte first.
const QByteArray kMeasurement64 = Bytes({
    14,                      // id
    0x0A, 0x0B, 0x0C, 0x0D,  // device time counter 0x0A0B0C0D
    0x5C, 0x0F, 0x8F, 0x42,  // MPX total 71.53
    0x7B, 0x14, 0x19, 0x42,  // positive peak half 38.27
    0xD7, 0xA3, 0x11, 0x42,  // negative peak half 36.41
    0xD7, 0xA3, 0xB6, 0x41,  // MPX mean 22.83
    0x29, 0x5C, 0xAF, 0x3F,  // MPX minimum 1.37
    0x5C, 0x8F, 0x52, 0xC0,  // left -3.29
    0x29, 0x5C, 0x1B, 0xC1,  // right -9.71
    0x1F, 0x85, 0x5C, 0x42,  // RF 55.13
    0x5C, 0x8F, 0xDA, 0x40,  // pilot 6.83
    0xE1, 0x7A, 0x44, 0x40,  // RDS 3.07
    0x8F, 0xC2, 0x49, 0x41,  // multipath 12.61
    0x14, 0x2E, 0xAF, 0x42,  // RDS quality 87.59
    0xBB, 0xB8, 0x8D, 0x3C,  // bit error rate 0.0173
    0x28, 0xD2,              // tuned frequency 10450
    0x05,                    // stereo code 1, RDS present
    0x12, 0x34,              // groups A 0x1234
    0x80, 0x01,              // groups B 0x8001
});

TEST(DecoderBytes, MeasurementFrameGivesEveryField) {
  ASSERT_EQ(kMeasurement64.size(), 64);
  const auto m = DecodeMeasurement(kMeasurement64);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Time10ms, 0x0A0B0C0Du);
  EXPECT_EQ(m->Mpx, 71.53f);
  EXPECT_EQ(m->PosPeakHalf, 38.27f);
  EXPECT_EQ(m->NegPeakHalf, 36.41f);
  EXPECT_EQ(m->MpxMean, 22.83f);
  EXPECT_EQ(m->MpxMin, 1.37f);
  EXPECT_EQ(m->Left, -3.29f);
  EXPECT_EQ(m->Right, -9.71f);
  EXPECT_EQ(m->Rf, 55.13f);
  EXPECT_EQ(m->Pilot, 6.83f);
  EXPECT_EQ(m->Rds, 3.07f);
  EXPECT_EQ(m->Multipath, 12.61f);
  EXPECT_EQ(m->RdsQuality, 87.59f);
  EXPECT_EQ(m->Ber, 0.0173f);
  EXPECT_EQ(m->Frequency10kHz, 10450);
  EXPECT_EQ(m->Flags, 0x05);
  EXPECT_TRUE(m->Stereo());
  EXPECT_TRUE(m->RdsPresent());
  EXPECT_TRUE(m->HasGroups);
  EXPECT_EQ(m->GroupsA, 0x1234);
  EXPECT_EQ(m->GroupsB, 0x8001);
  EXPECT_EQ(m->Length, 64);
}

TEST(DecoderBytes, SixtyByteFrameHasNoGroupWords) {
  const auto m = DecodeMeasurement(kMeasurement64.first(60));
  ASSERT_TRUE(m);
  EXPECT_FALSE(m->HasGroups);
  EXPECT_EQ(m->GroupsA, 0);
  EXPECT_EQ(m->GroupsB, 0);
  EXPECT_EQ(m->Flags, 0x05);
  EXPECT_EQ(m->Frequency10kHz, 10450);
  EXPECT_EQ(m->Length, 60);
}

TEST(DecoderBytes, IdentityLoginAndLoginResult) {
  const auto identity = DecodeIdentity(Bytes({1, 'Q', 'V', '7', '3', '0', '0', '-', '9'}));
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->Serial, QByteArrayLiteral("QV7300-9"));

  const auto login = DecodeLogin(Bytes({2,   'p', 'a', 's', 's', ' ', 'w', 'o', 'r', 'd', '1',
                                        '2', '3', '4', '5', '6', '7', '8', '9', '0', 'X'}));
  ASSERT_TRUE(login);
  EXPECT_EQ(login->Password, QByteArrayLiteral("pass word1234567890X"));

  const auto result = DecodeLoginResult(Bytes({2, 5}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Code, 5);
}

TEST(DecoderBytes, TuneAndBandScanStart) {
  const auto tune = DecodeTune(Bytes({3, 0x22, 0x2E}));  // 8750 = 87.50 MHz
  ASSERT_TRUE(tune);
  EXPECT_EQ(tune->Frequency10kHz, 8750);

  // Step 10 kHz, from 8760 (0x2238), to 10790 (0x2A26).
  const auto scan = DecodeBandScanStart(Bytes({9, 10, 0x22, 0x38, 0x2A, 0x26, 0}));
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->StepKHz, 10);
  EXPECT_EQ(scan->From10kHz, 8760);
  EXPECT_EQ(scan->To10kHz, 10790);
}

TEST(DecoderBytes, BandScanPointsTakeTheFirstFrequencyAndEachLevel) {
  // Three points from 87650 kHz (0x01 0x56 0x62): 12.34, 56.78 and 0.05 dBuV.
  const auto points =
      DecodeBandScanPoints(Bytes({10, 3, 0x01, 0x56, 0x62, 0x04, 0xD2, 0x16, 0x2E, 0x00, 0x05}));
  ASSERT_TRUE(points);
  EXPECT_EQ(points->FirstKHz, 87650u);
  EXPECT_EQ(points->Levels, (std::vector<uint16_t>{1234, 5678, 5}));
}

TEST(DecoderBytes, DeviceInformationAndRfThreshold) {
  QByteArray info(63, '\0');
  info[0] = 31;
  info.replace(1, 9, "2.5.17-rc");
  info.replace(10, 22, QByteArray(22, 'x'));  // not read
  info.replace(32, 9, "HW 1.2 b7");
  info.replace(41, 22, QByteArray(22, 'y'));  // not read
  const auto d = DecodeDeviceInfo(info);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Version, QByteArrayLiteral("2.5.17-rc"));
  EXPECT_EQ(d->Second, QByteArrayLiteral("HW 1.2 b7"));

  const auto given = DecodeRfThreshold(Bytes({42, 1, 27}));
  ASSERT_TRUE(given);
  EXPECT_TRUE(given->Given);
  EXPECT_EQ(given->Dbuv, 27);
  const auto none = DecodeRfThreshold(Bytes({42, 0, 31}));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->Given);
  EXPECT_EQ(none->Dbuv, 31);
}

TEST(DecoderBytes, RdsProgrammeIdentificationAndServiceName) {
  // PI 0xD3C2; byte 3: unused bits set, TP (bit 5), PTY 11.
  const auto pi = DecodeRdsPi(Bytes({15, 0xD3, 0xC2, 0xC0 | 0x20 | 11}));
  ASSERT_TRUE(pi);
  EXPECT_EQ(pi->Pi, 0xD3C2);
  EXPECT_EQ(pi->Pty, 11);
  EXPECT_TRUE(pi->Tp);
  const auto noTp = DecodeRdsPi(Bytes({15, 0x0A, 0x12, 0x1F}));
  ASSERT_TRUE(noTp);
  EXPECT_EQ(noTp->Pi, 0x0A12);
  EXPECT_EQ(noTp->Pty, 31);
  EXPECT_FALSE(noTp->Tp);

  // Byte 9: unused bits set, TA (bit 5), speech (bit 4 clear), DI 0b1010.
  const auto ps =
      DecodeRdsPs(Bytes({16, 'K', 'L', 'A', 'S', 'S', 'I', 'K', '!', 0xC0 | 0x20 | 0x0A}));
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->Ps, QByteArrayLiteral("KLASSIK!"));
  EXPECT_EQ(ps->Di, 0x0A);
  EXPECT_FALSE(ps->Music);
  EXPECT_TRUE(ps->Ta);
  const auto music = DecodeRdsPs(Bytes({16, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x10 | 0x05}));
  ASSERT_TRUE(music);
  EXPECT_EQ(music->Di, 0x05);
  EXPECT_TRUE(music->Music);
  EXPECT_FALSE(music->Ta);
}

TEST(DecoderBytes, RdsRadioTextKeepsAllSixtyFourCharacters) {
  QByteArray rt(1, char(17));
  for (int i = 0; i < 64; ++i) rt.append(char('0' + i % 64));
  rt.append(char(7));
  const auto b = DecodeRdsRadioText(rt);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Text.size(), 64);
  EXPECT_EQ(b->Text.front(), '0');
  EXPECT_EQ(b->Text.back(), char('0' + 63));
  EXPECT_TRUE(b->IsB);
  rt[65] = 0;
  EXPECT_FALSE(DecodeRdsRadioText(rt)->IsB);
}

TEST(DecoderBytes, RdsClockTimeAssemblesDayAndTimeWord) {
  // MJD 0x1E5E1 (124385): bits 16-15 = 3 in byte 1 (unused bits set), bits 14-0 0x65E1 shifted
  // into bytes 2-3 above the hour's bit 4 (set: hour 21). Bytes 4-5: hour bits 3-0 = 5,
  // minute 47, negative offset, 9 half hours.
  const auto ct = DecodeRdsClockTime(Bytes({18, 0xFC | 0x03, 0xCB, 0xC3, 0x5B, 0xE9}));
  ASSERT_TRUE(ct);
  EXPECT_EQ(ct->Mjd, 0x1E5E1u);
  const uint32_t word = ct->TimeWord;
  EXPECT_EQ(word >> 12, 21u);
  EXPECT_EQ((word >> 6) & 0x3F, 47u);
  EXPECT_EQ((word >> 5) & 1, 1u);
  EXPECT_EQ(word & 0x1F, 9u);
}

TEST(DecoderBytes, RdsAlternativeFrequencies) {
  const auto a = DecodeRdsAf(Bytes({19, 1, 4, 1, 50, 99, 204}));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Method, 1);
  EXPECT_EQ(a->Count, 4);
  EXPECT_EQ(a->Codes, (std::vector<uint8_t>{1, 50, 99, 204}));
  EXPECT_TRUE(a->Pairs.empty());

  // Method B, N = 7: tuned code 33 and three pairs.
  const auto b = DecodeRdsAf(Bytes({19, 2, 7, 33, 33, 60, 70, 33, 80, 81}));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Method, 2);
  EXPECT_EQ(b->Count, 7);
  EXPECT_EQ(b->Tuned, 33);
  using Pair = std::pair<uint8_t, uint8_t>;
  EXPECT_EQ(b->Pairs, (std::vector<Pair>{{33, 60}, {70, 33}, {80, 81}}));
  EXPECT_TRUE(b->Codes.empty());
}

}  // namespace
}  // namespace qv::msg
