// Every message encodes to its documented bytes and decodes back; short payloads never decode.
#include "link/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/support/bytes.h"

namespace qv::msg {
namespace {

using qvtest::Bytes;

// Reads an IEEE single stored least significant byte first, independently of the decoder.
float LeFloat(const QByteArray& p, int at) {
  // Builds the word from byte at+3 down to byte at, so p[at] ends up as the lowest byte. memcpy
  // then reuses those 32 bits as a float.
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | uint8_t(p[at + i]);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

TEST(Messages, ClientRequestsHaveTheirExactBytes) {
  EXPECT_EQ(EncodeIdentityRequest(), Bytes({12}));
  EXPECT_EQ(EncodeDeviceInfoRequest(), Bytes({31}));
  EXPECT_EQ(EncodeControlRequest(), Bytes({36}));
  EXPECT_EQ(EncodeRfThresholdRequest(), Bytes({42}));
  // 10450 is 0x28D2, written high byte first.
  EXPECT_EQ(EncodeTune(10450), Bytes({3, 0x28, 0xD2}));
  // One step byte (10), then 8700 = 0x21FC and 10800 = 0x2A30 high byte first, then a trailing
  // zero byte.
  EXPECT_EQ(EncodeBandScanStart({10, 8700, 10800}), Bytes({9, 10, 0x21, 0xFC, 0x2A, 0x30, 0}));
}

TEST(Messages, LoginPadsWithSpacesAndCutsAtTwentyCharacters) {
  const QByteArray shortLogin = EncodeLogin("abc");
  // 21 bytes: the id plus twenty password bytes.
  ASSERT_EQ(shortLogin.size(), 21);
  EXPECT_EQ(shortLogin, Bytes({2, 'a', 'b', 'c'}) + QByteArray(17, ' '));
  const QByteArray longLogin = EncodeLogin("0123456789abcdefghijKLMN");
  // A 24-character password is cut to its first twenty characters.
  EXPECT_EQ(longLogin, QByteArray(1, 2) + QByteArrayLiteral("0123456789abcdefghij"));
  ASSERT_TRUE(DecodeLogin(shortLogin));
  // The decoded password keeps its padding spaces.
  EXPECT_EQ(DecodeLogin(shortLogin)->Password, QByteArrayLiteral("abc") + QByteArray(17, ' '));
}

TEST(Messages, MeasurementFrameFieldsSitAtTheirOffsets) {
  Measurement m;
  m.Time10ms = 0x01020304;
  m.Mpx = 70.5f;
  m.PosPeakHalf = 37.25f;
  m.NegPeakHalf = 36.0f;
  m.MpxMean = 55.0f;
  m.MpxMin = 12.5f;
  m.Left = -6.0f;
  m.Right = -7.5f;
  m.Rf = 62.25f;
  m.Pilot = 6.75f;
  m.Rds = 3.5f;
  m.Multipath = 4.0f;
  m.RdsQuality = 98.5f;
  m.Ber = 0.0125f;
  m.Frequency10kHz = 10450;
  m.Flags = 0x05;
  m.HasGroups = true;
  m.GroupsA = 0x8015;
  m.GroupsB = 0x0002;
  const QByteArray p = EncodeMeasurement(m);
  // 64 bytes: id, a 4-byte time, 13 floats from offset 5 to 53 in steps of 4, then 7 bytes from
  // offset 57.
  ASSERT_EQ(p.size(), 64);
  // The time is written high byte first, unlike the floats, which LeFloat reads low byte first.
  EXPECT_EQ(p.left(5), Bytes({14, 1, 2, 3, 4}));
  const std::pair<int, float> reals[] = {
      {5, 70.5f},   {9, 37.25f}, {13, 36.0f}, {17, 55.0f}, {21, 12.5f}, {25, -6.0f},  {29, -7.5f},
      {33, 62.25f}, {37, 6.75f}, {41, 3.5f},  {45, 4.0f},  {49, 98.5f}, {53, 0.0125f}};
  for (auto [at, value] : reals) EXPECT_EQ(LeFloat(p, at), value) << "offset " << at;
  // Frequency 0x28D2, flags 0x05, then GroupsA 0x8015 and GroupsB 0x0002, each high byte first.
  EXPECT_EQ(p.mid(57), Bytes({0x28, 0xD2, 0x05, 0x80, 0x15, 0x00, 0x02}));
}

TEST(Messages, StereoNeedsStereoCodeOne) {
  Measurement m;
  // Stereo holds for 1 and 0xFD but not for 3, so the low two bits must equal exactly 1. RDS
  // follows bit 2 (0x04), which 4 and 0xFD have set.
  for (auto [flags, stereo, rds] :
       {std::tuple{0, false, false}, std::tuple{1, true, false}, std::tuple{3, false, false},
        std::tuple{4, false, true}, std::tuple{0xFD, true, true}}) {
    m.Flags = uint8_t(flags);
    EXPECT_EQ(m.Stereo(), stereo) << flags;
    EXPECT_EQ(m.RdsPresent(), rds) << flags;
  }
}

TEST(Messages, RdsPayloadsDecodeTheirBitFields) {
  // The third byte 0x2A is 0x20 | 10: 0x20 sets TP, and PTY 10 is read from the lower bits.
  const auto pi = DecodeRdsPi(Bytes({15, 0xD3, 0xC2, 0x20 | 10}));
  ASSERT_TRUE(pi);
  EXPECT_EQ(pi->Pi, 0xD3C2);
  EXPECT_EQ(pi->Pty, 10);
  EXPECT_TRUE(pi->Tp);

  // Eight PS characters, then 0x29 = 0x20 | 9: DI 9, TA set, music clear.
  const auto ps = DecodeRdsPs(QByteArray(1, 16) + QByteArrayLiteral("RADIO 1 ") + Bytes({0x29}));
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->Ps, QByteArrayLiteral("RADIO 1 "));
  EXPECT_EQ(ps->Di, 9);
  EXPECT_FALSE(ps->Music);
  EXPECT_TRUE(ps->Ta);

  // Id, 64 text bytes, then the flag at index 65: 1 reads as B and 0 as A.
  QByteArray rt = QByteArray(1, 17) + QByteArray(64, 'r') + Bytes({1});
  ASSERT_TRUE(DecodeRdsRadioText(rt));
  EXPECT_TRUE(DecodeRdsRadioText(rt)->IsB);
  rt[65] = 0;
  EXPECT_FALSE(DecodeRdsRadioText(rt)->IsB);

  // MJD 58849 with 12:30 UTC, offset +2 h (four half hours).
  const uint32_t timeWord = (12u << 12) | (30u << 6) | 4u;
  const QByteArray ct = EncodeRdsClockTime({58849, timeWord});
  // 58849 >> 15 = 1 fills the first byte. The low 15 bits, shifted left by one, fill the next two
  // bytes, and the lowest bit takes bit 16 of the time word. The time word's two low bytes follow.
  EXPECT_EQ(ct, Bytes({18, (58849 >> 15) & 3, ((58849 & 0x7FFF) << 1) >> 8 & 0xFF,
                       (((58849 & 0x7FFF) << 1) | (timeWord >> 16)) & 0xFF, (timeWord >> 8) & 0xFF,
                       timeWord & 0xFF}));
  const auto ctd = DecodeRdsClockTime(ct);
  ASSERT_TRUE(ctd);
  EXPECT_EQ(ctd->Mjd, 58849u);
  EXPECT_EQ(ctd->TimeWord, timeWord);
  const uint32_t lateWord = (23u << 12) | (59u << 6) | 0x25;  // hour bit 4 set
  // 23 << 12 exceeds 16 bits, so the round trip checks the bit carried in the date byte.
  EXPECT_EQ(DecodeRdsClockTime(EncodeRdsClockTime({1, lateWord}))->TimeWord, lateWord);
}

TEST(Messages, AlternativeFrequencyListsOfBothMethods) {
  // Method 1: id, method, count 3, then three codes. A count of 0 decodes, but a missing code
  // fails.
  const auto a = DecodeRdsAf(Bytes({19, 1, 3, 1, 50, 204}));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Codes, (std::vector<uint8_t>{1, 50, 204}));
  EXPECT_TRUE(DecodeRdsAf(Bytes({19, 1, 0})));
  EXPECT_FALSE(DecodeRdsAf(Bytes({19, 1, 3, 1, 50})));

  // Method 2: count 5 covers the tuned byte 10 plus two pairs, (10, 50) and (60, 10).
  const auto b = DecodeRdsAf(Bytes({19, 2, 5, 10, 10, 50, 60, 10}));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Tuned, 10);
  ASSERT_EQ(b->Pairs.size(), 2u);
  EXPECT_EQ(b->Pairs[1], (std::pair<uint8_t, uint8_t>{60, 10}));
  // The length is 3 header bytes plus the count. Method 2 needs at least one byte for the tuned
  // frequency, so count 0 still gives 4.
  EXPECT_EQ(RdsAfLength(2, 0), 4);
  EXPECT_EQ(RdsAfLength(2, 5), 8);
  EXPECT_EQ(RdsAfLength(1, 7), 10);
  EXPECT_FALSE(DecodeRdsAf(Bytes({19, 2, 5, 10, 10, 50, 60})));
  EXPECT_EQ(EncodeRdsAf(*b), Bytes({19, 2, 5, 10, 10, 50, 60, 10}));
  EXPECT_EQ(EncodeRdsAf(*a), Bytes({19, 1, 3, 1, 50, 204}));
}

TEST(Messages, BandScanPointsCarryTheirFirstFrequencyAndLevels) {
  // 87000 is 0x0153D8 in three bytes, then count 3, then 1500, 2000 and 6543 as 0x05DC, 0x07D0 and
  // 0x198F.
  BandScanPoints m{87000, {1500, 2000, 6543}};
  const QByteArray p = EncodeBandScanPoints(m);
  EXPECT_EQ(p, Bytes({10, 3, 0x01, 0x53, 0xD8, 0x05, 0xDC, 0x07, 0xD0, 0x19, 0x8F}));
  const auto d = DecodeBandScanPoints(p);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->FirstKHz, 87000u);
  EXPECT_EQ(d->Levels, m.Levels);
  EXPECT_FALSE(DecodeBandScanPoints(p.left(p.size() - 1)));
  // 200 levels are cut to 125: 5 header bytes plus 250.
  EXPECT_EQ(EncodeBandScanPoints({0, std::vector<uint16_t>(200, 1)}).size(), 5 + 2 * 125);
}

TEST(Messages, DeviceInformationTextsAndOtherReplies) {
  const QByteArray info = EncodeDeviceInfo({"2.4.1", "HW 1.2"});
  // 63 bytes: the version text at offset 1 and the second text at offset 32.
  ASSERT_EQ(info.size(), 63);
  EXPECT_EQ(info.mid(1, 5), QByteArrayLiteral("2.4.1"));
  EXPECT_EQ(info.mid(32, 6), QByteArrayLiteral("HW 1.2"));
  const auto d = DecodeDeviceInfo(info);
  ASSERT_TRUE(d);
  // The version field decodes to 9 bytes, the text plus its padding.
  EXPECT_EQ(d->Version.size(), 9);
  EXPECT_TRUE(d->Version.startsWith("2.4.1"));
  EXPECT_TRUE(d->Second.startsWith("HW 1.2"));

  EXPECT_EQ(EncodeRfThreshold({true, 25}), Bytes({42, 1, 25}));
  EXPECT_EQ(DecodeRfThreshold(Bytes({42, 0, 99}))->Given, false);
  // The level is read from the third byte even when the flag byte is 7.
  EXPECT_EQ(DecodeRfThreshold(Bytes({42, 7, 30}))->Dbuv, 30);
  EXPECT_EQ(DecodeIdentity(EncodeIdentity({"SN000001"}))->Serial, QByteArrayLiteral("SN000001"));
  EXPECT_EQ(DecodeLoginResult(EncodeLoginResult(5))->Code, 5);
  EXPECT_EQ(DecodeTune(EncodeTune(8750))->Frequency10kHz, 8750);
  const auto scan = DecodeBandScanStart(EncodeBandScanStart({15, 8750, 9000}));
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->StepKHz, 15);
  EXPECT_EQ(scan->To10kHz, 9000);
}

// Every decoder refuses every prefix shorter than its layout and a payload with another id.
TEST(Messages, ShortOrForeignPayloadsNeverDecode) {
  struct Case {
    const char* Name;
    QByteArray Full;
    std::function<bool(QByteArrayView)> Decodes;
  };
  // The AF case is given as raw bytes: method 1, count 2, codes 5 and 6.
  const Case cases[] = {
      {"identity", EncodeIdentity({"SN000001"}),
       [](QByteArrayView p) { return DecodeIdentity(p).has_value(); }},
      {"login", EncodeLogin("pw"), [](QByteArrayView p) { return DecodeLogin(p).has_value(); }},
      {"login result", EncodeLoginResult(2),
       [](QByteArrayView p) { return DecodeLoginResult(p).has_value(); }},
      {"tune", EncodeTune(9000), [](QByteArrayView p) { return DecodeTune(p).has_value(); }},
      {"scan start", EncodeBandScanStart({5, 1, 2}),
       [](QByteArrayView p) { return DecodeBandScanStart(p).has_value(); }},
      {"scan points", EncodeBandScanPoints({87000, {1, 2}}),
       [](QByteArrayView p) { return DecodeBandScanPoints(p).has_value(); }},
      {"measurement", EncodeMeasurement({}),
       [](QByteArrayView p) { return DecodeMeasurement(p).has_value(); }},
      {"pi", EncodeRdsPi({}), [](QByteArrayView p) { return DecodeRdsPi(p).has_value(); }},
      {"ps", EncodeRdsPs({}), [](QByteArrayView p) { return DecodeRdsPs(p).has_value(); }},
      {"radiotext", EncodeRdsRadioText({}),
       [](QByteArrayView p) { return DecodeRdsRadioText(p).has_value(); }},
      {"clock time", EncodeRdsClockTime({}),
       [](QByteArrayView p) { return DecodeRdsClockTime(p).has_value(); }},
      {"af", Bytes({19, 1, 2, 5, 6}), [](QByteArrayView p) { return DecodeRdsAf(p).has_value(); }},
      {"device info", EncodeDeviceInfo({}),
       [](QByteArrayView p) { return DecodeDeviceInfo(p).has_value(); }},
      {"rf threshold", EncodeRfThreshold({}),
       [](QByteArrayView p) { return DecodeRfThreshold(p).has_value(); }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.Decodes(c.Full)) << c.Name;
    for (qsizetype n = 0; n < c.Full.size(); ++n) {
      // A heap copy of exactly n bytes, so that AddressSanitizer sees any read past the end.
      std::unique_ptr<char[]> exact(new char[size_t(std::max<qsizetype>(n, 1))]);
      std::memcpy(exact.get(), c.Full.constData(), size_t(n));
      EXPECT_FALSE(c.Decodes(QByteArrayView(exact.get(), n))) << c.Name << " cut to " << n;
    }
    QByteArray foreign = c.Full;
    // Id 99 is none of the listed messages.
    foreign[0] = char(99);
    EXPECT_FALSE(c.Decodes(foreign)) << c.Name;
  }
}

}  // namespace
}  // namespace qv::msg
