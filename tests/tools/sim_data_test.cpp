// The simulator's data port, checked byte by byte from a raw socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <set>

#include "tests/support/sim_process.h"
#include "tests/support/wait.h"
#include "tests/tools/sim_client.h"

namespace qvtest {
namespace {

// Frames carry the tuning at offset 57 in 10 kHz units, which is why the band scan multiplies by
// 10 to get kHz.
constexpr uint16_t kDefaultTuning = 10450;  // 104.5 MHz, a stereo station with RDS

class SimData : public ::testing::Test {
 protected:
  // The fixed seed is appended to every start, so the simulated values repeat between runs; the
  // raw client then connects to the data port.
  void StartSim(QStringList args) {
    args << QStringLiteral("--seed") << QStringLiteral("7");
    ASSERT_TRUE(sim_.Start(args)) << sim_.error().toStdString();
    ASSERT_TRUE(client_.Connect(sim_.device().DataPort));
  }
  // Code 2 is the grant; each other code in these tests is a refusal.
  void LogIn() { ASSERT_EQ(client_.Login("qv7300"), 2); }
  // Each of the `count` id-14 frames must arrive within WaitFor's default time-out, otherwise
  // fewer are returned.
  std::vector<QByteArray> Frames(size_t count) { return client_.WaitForMany(14, count); }

  SimProcess sim_;
  SimClient client_;
};

TEST_F(SimData, IdentityRequestIsAnsweredWithTheSerial) {
  StartSim({QStringLiteral("--serial"), QStringLiteral("QV123456")});
  // A one-byte request with id 12 is answered by an id-1 message holding the serial text.
  client_.Send(QByteArray(1, char(12)));
  const auto identity = client_.WaitFor(1);
  ASSERT_TRUE(identity);
  EXPECT_EQ(*identity, QByteArray("\x01QV123456"));
}

TEST_F(SimData, NoFramesBeforeTheLogin) {
  StartSim({QStringLiteral("--rate"), QStringLiteral("500")});
  client_.Send(QByteArray(1, char(12)));
  ASSERT_TRUE(client_.WaitFor(1));
  // Spin gives frames at rate 500 time to appear; with no login, the identity reply must remain
  // the only message.
  Spin(300);
  ASSERT_EQ(client_.messages().size(), 1u);
  // A time-out of 0 makes this a check of what has already arrived rather than a wait.
  EXPECT_FALSE(client_.WaitFor(14, 0));
  LogIn();
  EXPECT_TRUE(client_.WaitFor(14));
}

struct LoginCase {
  const char* Name;
  QStringList Args;
  QByteArray Password;
  int Code;
};
// Makes gtest print the case name instead of raw bytes for each parameter.
void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.Name; }

class SimLogin : public SimData, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(SimLogin, AnswersTheLoginAndStreamsOnlyWhenGranted) {
  const LoginCase& c = GetParam();
  StartSim(c.Args + QStringList{QStringLiteral("--rate"), QStringLiteral("500")});
  EXPECT_EQ(client_.Login(c.Password), c.Code);
  const bool granted = c.Code == 2;
  // A granted login waits up to 3 seconds for a frame. A refused one only needs to show that none
  // arrives in 300 ms.
  EXPECT_EQ(client_.WaitFor(14, granted ? 3000 : 300).has_value(), granted);
  const QByteArray out = sim_.output();
  EXPECT_TRUE(out.contains(granted ? "{\"event\":\"login\",\"index\":0,\"ok\":true}"
                                   : "{\"event\":\"login\",\"index\":0,\"ok\":false}"))
      << out.toStdString();
  // The password never appears on the simulator's output, neither as text nor as hex.
  if (!c.Password.trimmed().isEmpty()) {
    // Both the password text and its hex form are searched, since the simulator's log writes
    // received messages as hex.
    EXPECT_FALSE(out.contains(c.Password.trimmed()));
    EXPECT_FALSE(out.contains(c.Password.trimmed().toHex()));
  }
}

// The simulator compares the 20 padded bytes, so "qv7300x" fails. In the long case, both sides cut
// to "abcdefghijklmnopqrst" and the extra "ZZZ" is dropped. A forced login code replaces the
// comparison, so code 2 grants even a wrong password.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimLogin,
    ::testing::Values(
        LoginCase{"RightPassword", {}, "qv7300", 2}, LoginCase{"WrongPassword", {}, "qv7301", 3},
        LoginCase{"PasswordWithTrailingGarbage", {}, "qv7300x", 3},
        LoginCase{"ConfiguredPassword",
                  {QStringLiteral("--password"), QStringLiteral("Hill-Top!")},
                  "Hill-Top!",
                  2},
        // Only the first 20 characters of a longer password are compared.
        LoginCase{"LongPasswordIsCutTo20",
                  {QStringLiteral("--password"), QStringLiteral("abcdefghijklmnopqrstuvwxyz")},
                  "abcdefghijklmnopqrstZZZ",
                  2},
        LoginCase{
            "ForcedBusyCode", {QStringLiteral("--login-code"), QStringLiteral("4")}, "qv7300", 4},
        LoginCase{"ForcedGrantWithWrongPassword",
                  {QStringLiteral("--login-code"), QStringLiteral("2")},
                  "nonsense",
                  2}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SimData, PasswordComesFromThePasswordFile) {
  // The process id in the name keeps concurrent test processes from sharing a file.
  const QString path =
      QDir::tempPath() + QStringLiteral("/qvsim-pw-%1").arg(QCoreApplication::applicationPid());
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("from-file\n");
  }
  StartSim({QStringLiteral("--password-file"), path});
  // The file is removed before logging in, so the later grant shows the simulator read it at
  // start-up; the trailing newline is not part of the password.
  QFile::remove(path);
  EXPECT_EQ(client_.Login("qv7300"), 3);
  EXPECT_EQ(client_.Login("from-file"), 2);
}

TEST_F(SimData, ShortLoginMessageIsAnIncorrectSequence) {
  StartSim({});
  // Id 2 followed by only 6 of the 20 password bytes is answered with code 7 rather than being
  // taken as a wrong password.
  client_.Send(QByteArray("\x02qv7300"));
  const auto result = client_.WaitFor(2);
  ASSERT_TRUE(result);
  EXPECT_EQ(uint8_t((*result)[1]), 7);
}

TEST_F(SimData, FramesSplitOverWritesAndZeroBytesBetweenThemAreRead) {
  StartSim({});
  const QByteArray login = Framed(LoginPayload("qv7300"));
  // Two stray zero bytes, then the first 7 of the login's 22 bytes: the length byte, the id and 5
  // password characters.
  client_.SendRaw(QByteArray(2, '\0') + login.left(7));
  client_.socket().flush();
  Spin(100);
  EXPECT_TRUE(client_.messages().empty()) << "half a login is not answered";
  // The rest of the login, three more zero bytes and an identity request arrive in one write; both
  // must be answered.
  client_.SendRaw(login.mid(7) + QByteArray(3, '\0') + Framed(QByteArray(1, char(12))));
  const auto result = client_.WaitFor(2);
  ASSERT_TRUE(result);
  EXPECT_EQ(uint8_t((*result)[1]), 2);
  EXPECT_TRUE(client_.WaitFor(1));
}

TEST_F(SimData, BandScanWithStepZeroIsIgnored) {
  StartSim({QStringLiteral("--rate"), QStringLiteral("200")});
  LogIn();
  // Band scan request with step 0, from 0x283C = 10300 and to 0x2968 = 10600; it must produce no
  // id-10 block, and frames must not pause.
  client_.Send(QByteArray("\x09\x00\x28\x3c\x29\x68\x00", 7));
  Spin(200);
  const size_t seen = client_.messages().size();
  // Frames go on after the ignored request.
  ASSERT_TRUE(WaitUntil([&] { return client_.messages().size() > seen + 10; }));
  size_t frames = 0;
  for (const QByteArray& m : client_.messages()) {
    EXPECT_NE(uint8_t(m[0]), 10);
    if (uint8_t(m[0]) == 14) ++frames;
  }
  EXPECT_GT(frames, 10u);
}

TEST_F(SimData, SecondClientIsRefusedWhileOneIsLoggedIn) {
  StartSim({});
  LogIn();
  SimClient second;
  ASSERT_TRUE(second.Connect(sim_.device().DataPort));
  // Code 6 is the refusal for a second session.
  EXPECT_EQ(second.Login("qv7300"), 6);
  client_.socket().disconnectFromHost();
  SimClient third;
  ASSERT_TRUE(third.Connect(sim_.device().DataPort));
  int code = -1;
  // Each Login attempt waits up to its own time-out and the loop repeats for up to 20 seconds,
  // because the simulator may take time to notice that the first client has gone.
  ASSERT_TRUE(WaitUntil([&] { return (code = third.Login("qv7300")) == 2; }, 20000)) << code;
}

struct LayoutCase {
  const char* Name;
  int FrameSize;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class SimFrameLayout : public SimData, public ::testing::WithParamInterface<LayoutCase> {};

// Checks each field at its offset in both frame sizes. Offset 1 holds a 4-byte big-endian counter
// and offset 57 the tuning. Byte 59 holds flags, and reals start at offset 5. Only 64-byte frames
// carry the group mask at offset 60.
TEST_P(SimFrameLayout, FramesCarryPlausibleValuesAtTheirOffsets) {
  const int size = GetParam().FrameSize;
  StartSim({QStringLiteral("--rate"), QStringLiteral("400"), QStringLiteral("--frame-size"),
            QString::number(size)});
  LogIn();
  const std::vector<QByteArray> frames = Frames(120);
  ASSERT_EQ(frames.size(), 120u);
  uint16_t groupsSeen = 0;
  for (const QByteArray& f : frames) {
    ASSERT_EQ(f.size(), size);
    EXPECT_EQ(BigEndianAt(f, 57, 2), kDefaultTuning);
    // Flag bit 0 is stereo and bit 2 is RDS, matching the tune cases: 1 is stereo only, 4 is RDS
    // only and 0 is neither.
    EXPECT_EQ(uint8_t(f[59]), 5) << "stereo code 1 and RDS present";
    const float total = RealAt(f, 5);
    EXPECT_GT(total, 35.f);
    EXPECT_LT(total, 90.f);
    // The peaks travel as half their value.
    EXPECT_GT(RealAt(f, 9), 15.f);
    EXPECT_LT(RealAt(f, 9), 45.f);
    EXPECT_GT(RealAt(f, 13), 15.f);
    EXPECT_LT(RealAt(f, 13), 45.f);
    EXPECT_LT(RealAt(f, 21), RealAt(f, 17)) << "minimum below mean";
    for (const int audio : {25, 29}) {
      EXPECT_GE(RealAt(f, audio), -20.f);
      EXPECT_LE(RealAt(f, audio), 0.f);
    }
    EXPECT_NEAR(RealAt(f, 33), 78.f, 5.f);
    EXPECT_NEAR(RealAt(f, 37), 6.8f, 0.5f);
    EXPECT_NEAR(RealAt(f, 41), 3.5f, 0.5f);
    EXPECT_GE(RealAt(f, 45), 0.f);
    EXPECT_LE(RealAt(f, 45), 100.f);
    EXPECT_GE(RealAt(f, 49), 50.f);
    EXPECT_LE(RealAt(f, 49), 100.f);
    EXPECT_GE(RealAt(f, 53), 0.f);
    EXPECT_LT(RealAt(f, 53), 0.1f);
    if (size == 64) {
      groupsSeen |= uint16_t(BigEndianAt(f, 60, 2));
      // The mask 0x0117 has bits 0, 1, 2, 4 and 8 set, one bit per group number; any other bit
      // fails.
      EXPECT_EQ(BigEndianAt(f, 60, 2) & ~0x0117u, 0u) << "only groups 0A, 1A, 2A, 4A, 8A";
    }
  }
  if (size == 64) {
    // 0x0005 is bits 0 and 2, so groups 0A and 2A must each appear in at least one of the 120
    // frames.
    EXPECT_EQ(groupsSeen & 0x0005, 0x0005) << "0A and 2A are received";
  }
  // The counter never goes backwards and must have grown between the first and last frame.
  for (size_t i = 1; i < frames.size(); ++i)
    EXPECT_GE(BigEndianAt(frames[i], 1, 4), BigEndianAt(frames[i - 1], 1, 4));
  EXPECT_GT(BigEndianAt(frames.back(), 1, 4), BigEndianAt(frames.front(), 1, 4));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SimFrameLayout,
                         ::testing::Values(LayoutCase{"Short", 60}, LayoutCase{"WithGroups", 64}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SimData, OvershootsAbove75kHzOccur) {
  StartSim({QStringLiteral("--rate"), QStringLiteral("1000")});
  LogIn();
  bool over = false;
  // At rate 1000, 600 frames give enough samples that at least one total deviation above 75 must
  // occur.
  for (const QByteArray& f : Frames(600)) over = over || RealAt(f, 5) > 75.f;
  EXPECT_TRUE(over);
}

struct InfoCase {
  const char* Name;
  QStringList Args;
  QByteArray Firmware;
  QByteArray Threshold;
};
void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.Name; }

class SimInformation : public SimData, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(SimInformation, AnswersInformationControlAndThresholdRequests) {
  const InfoCase& c = GetParam();
  StartSim(c.Args);
  LogIn();
  // Information (31), control (36) and threshold (42) requests are sent together, and each reply
  // is picked up by its own id.
  client_.Send(QByteArray(1, char(31)));
  client_.Send(QByteArray(1, char(36)));
  client_.Send(QByteArray(1, char(42)));
  const auto info = client_.WaitFor(31);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->size(), 63);
  // Firmware text sits at bytes 1 to 9, zero-padded; hardware text sits at bytes 32 to 40.
  EXPECT_EQ(info->mid(1, 9), c.Firmware);
  EXPECT_EQ(info->mid(32, 9), QByteArray("HW 1.2\0\0\0", 9));
  const auto control = client_.WaitFor(36);
  ASSERT_TRUE(control);
  EXPECT_EQ(*control, QByteArray(1, char(36)));
  const auto threshold = client_.WaitFor(42);
  ASSERT_TRUE(threshold);
  // The threshold reply is [42, enabled, value]. The default is 01 19 (25 dBuV, which probe also
  // reports), 40 gives 01 28, and 0 gives 00 00.
  EXPECT_EQ(*threshold, c.Threshold);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimInformation,
    ::testing::Values(
        InfoCase{"Defaults", {}, QByteArray("2.5.0\0\0\0\0", 9), QByteArray("\x2a\x01\x19")},
        InfoCase{"NoThreshold",
                 {QStringLiteral("--rf-threshold"), QStringLiteral("0"),
                  QStringLiteral("--firmware"), QStringLiteral("2.4.1")},
                 QByteArray("2.4.1\0\0\0\0", 9),
                 QByteArray("\x2a\x00\x00", 3)},
        InfoCase{"LongFirmwareIsCut",
                 {QStringLiteral("--firmware"), QStringLiteral("10.11.12.13"),
                  QStringLiteral("--rf-threshold"), QStringLiteral("40")},
                 QByteArray("10.11.12."),
                 QByteArray("\x2a\x01\x28")}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SimData, RequestsBeforeTheLoginAreNotAnswered) {
  StartSim({});
  client_.Send(QByteArray(1, char(31)));
  client_.Send(QByteArray(1, char(42)));
  client_.Send(QByteArray(1, char(12)));
  ASSERT_TRUE(client_.WaitFor(1));
  const QByteArray seen = "{\"event\":\"received\",\"index\":0,\"id\":31,\"hex\":\"1f\"}";
  // Waiting for the simulator's log to show request 31 proves it was received; the identity reply
  // only shows that the connection works.
  EXPECT_TRUE(WaitUntil([&] { return sim_.output().contains(seen); }, 20000))
      << sim_.output().toStdString();
  Spin(200);  // an answer to a request before the login would arrive by now
  EXPECT_EQ(client_.messages().size(), 1u);
}

struct TuneCase {
  const char* Name;
  uint16_t Frequency;
  uint8_t Flags;
  float RfLow;
  float RfHigh;
};
void PrintTo(const TuneCase& c, std::ostream* os) { *os << c.Name; }

class SimTune : public SimData, public ::testing::WithParamInterface<TuneCase> {};

TEST_P(SimTune, FramesFollowTheTunedFrequency) {
  const TuneCase& c = GetParam();
  StartSim({QStringLiteral("--rate"), QStringLiteral("400")});
  LogIn();
  // Tune request: id 3, then the frequency as two big-endian bytes in 10 kHz units.
  client_.Send(QByteArray("\x03", 1) + char(c.Frequency >> 8) + char(c.Frequency & 0xFF));
  std::optional<QByteArray> frame;
  // Frames already under way may still carry the old tuning, so frames are consumed until one
  // shows the new frequency.
  ASSERT_TRUE(WaitUntil([&] {
    frame = client_.WaitFor(14);
    return frame && BigEndianAt(*frame, 57, 2) == c.Frequency;
  }));
  for (const QByteArray& f : Frames(20)) {
    EXPECT_EQ(BigEndianAt(f, 57, 2), c.Frequency);
    EXPECT_EQ(uint8_t(f[59]), c.Flags);
    EXPECT_GE(RealAt(f, 33), c.RfLow);
    EXPECT_LE(RealAt(f, 33), c.RfHigh);
  }
  const QByteArray out = sim_.output();
  // The log writes the request as hex: 9910 = 0x26B6 appears as "0326b6", lower-case and padded to
  // four digits.
  EXPECT_TRUE(out.contains(QByteArray("\"id\":3,\"hex\":\"03") +
                           QByteArray::number(c.Frequency, 16).rightJustified(4, '0')));
}

INSTANTIATE_TEST_SUITE_P(Cases, SimTune,
                         ::testing::Values(TuneCase{"StereoWithoutRds", 9910, 1, 40, 50},
                                           TuneCase{"MonoWithRds", 9240, 4, 58, 70},
                                           TuneCase{"Empty", 9000, 0, 8, 17}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ScanCase {
  const char* Name;
  uint16_t From;
  uint16_t To;
  int Step;
};
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.Name; }

class SimBandScan : public SimData, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(SimBandScan, BlocksCoverTheRangeWithAPeakAtTheStation) {
  const ScanCase& c = GetParam();
  StartSim({QStringLiteral("--rate"), QStringLiteral("200")});
  LogIn();
  ASSERT_TRUE(client_.WaitFor(14));
  // Id 9, the step in kHz, then the start and end as big-endian 10 kHz units and a final zero
  // byte; an end below the start is accepted.
  QByteArray start("\x09", 1);
  start += char(c.Step);
  start += char(c.From >> 8);
  start += char(c.From & 0xFF);
  start += char(c.To >> 8);
  start += char(c.To & 0xFF);
  start += char(0);
  client_.Send(start);

  const int low = std::min(c.From, c.To) * 10;
  const int high = std::max(c.From, c.To) * 10;
  // For example, Step15 runs from 103100 to 107000 kHz, giving 3900 / 15 + 1 = 261 points;
  // Step5Swapped gives 2000 / 5 + 1 = 401.
  const int expectedPoints = (high - low) / c.Step + 1;
  int next = low;
  int points = 0;
  int peakKHz = 0;
  int peakLevel = 0;
  int quietLevel = 100000;
  while (points < expectedPoints) {
    const auto block = client_.WaitFor(10);
    ASSERT_TRUE(block) << "after " << points << " points";
    // A block has byte 1 as the point count n (1 to 125), bytes 2 to 4 as its first frequency in
    // kHz, then n 16-bit levels; its start must continue exactly where the previous block ended.
    const int n = uint8_t((*block)[1]);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 125);
    ASSERT_EQ(block->size(), 5 + 2 * n);
    ASSERT_EQ(int(BigEndianAt(*block, 2, 3)), next);
    for (int k = 0; k < n; ++k) {
      const int f = next + k * c.Step;
      const int level = int(BigEndianAt(*block, 5 + 2 * k, 2));
      if (level > peakLevel) {
        peakLevel = level;
        peakKHz = f;
      }
      if (f == low) quietLevel = level;
    }
    next += n * c.Step;
    points += n;
  }
  EXPECT_EQ(points, expectedPoints);
  // The station sits at 104500 kHz. With step 15 the nearest points are 104495 and 104510, both
  // within the tolerance of 30.
  EXPECT_NEAR(peakKHz, 104500, 30);
  EXPECT_NEAR(peakLevel, 7800, 400);
  EXPECT_LT(quietLevel, 1700) << "noise floor away from the stations";

  // No frames during the sweep; frames come back after its last block.
  const auto& all = client_.messages();
  size_t firstBlock = all.size(), lastBlock = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (uint8_t(all[i][0]) != 10) continue;
    firstBlock = std::min(firstBlock, i);
    lastBlock = i;
  }
  // Ids are compared only between the first and last block, so frames before and after the sweep
  // are allowed.
  for (size_t i = firstBlock; i < lastBlock; ++i) EXPECT_NE(uint8_t(all[i][0]), 14) << i;
  EXPECT_TRUE(client_.WaitFor(14));
  EXPECT_FALSE(client_.WaitFor(10, 200)) << "no points after the last block";
}

INSTANTIATE_TEST_SUITE_P(Cases, SimBandScan,
                         ::testing::Values(ScanCase{"Step10", 10300, 10600, 10},
                                           ScanCase{"Step5Swapped", 10600, 10400, 5},
                                           ScanCase{"Step15", 10310, 10700, 15}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Modified Julian Day and UTC time from bytes 1..5 of a clock-time message (RDS group 4A).
QDateTime DecodeClock(const QByteArray& m) {
  // The Modified Julian Day takes 17 bits: the low 2 bits of byte 1, then the top 15 bits of bytes
  // 2 and 3. The hour is the next 5 bits and the minute the 6 after it.
  const uint32_t mjd = ((uint8_t(m[1]) & 3u) << 15) | (BigEndianAt(m, 2, 2) >> 1);
  const uint32_t hour = ((BigEndianAt(m, 2, 2) & 1u) << 4) | (BigEndianAt(m, 4, 2) >> 12);
  const uint32_t minute = (BigEndianAt(m, 4, 2) >> 6) & 0x3F;
  // Adding 2400001 turns the MJD into the Julian day number of the same civil date, because MJD 0
  // begins at JD 2400000.5.
  return QDateTime(QDate::fromJulianDay(mjd + 2400001), QTime(int(hour), int(minute)), Qt::UTC);
}

TEST_F(SimData, RdsItemsOfTheTunedStation) {
  StartSim({});
  LogIn();
  const auto clock = client_.WaitFor(18);
  ASSERT_TRUE(clock);
  ASSERT_EQ(clock->size(), 6);
  const qint64 skew = DecodeClock(*clock).secsTo(QDateTime::currentDateTimeUtc());
  EXPECT_GE(skew, 0);
  // The clock has only minute resolution, so the decoded time may lag the current time but must
  // not be ahead of it.
  EXPECT_LT(skew, 120);

  const auto pi = client_.WaitFor(15);
  ASSERT_TRUE(pi);
  EXPECT_EQ(*pi, QByteArray("\x0f\xd3\xc2\x2a")) << "PI D3C2, PTY 10, TP";
  const auto ps = client_.WaitFor(16);
  ASSERT_TRUE(ps);
  ASSERT_EQ(ps->size(), 10);
  EXPECT_EQ(ps->mid(1, 8), QByteArray("RADIO1  "));
  EXPECT_EQ(uint8_t((*ps)[9]), 0x11) << "DI stereo, music, no TA";
  const auto text = client_.WaitFor(17);
  ASSERT_TRUE(text);
  ASSERT_EQ(text->size(), 66);
  EXPECT_TRUE(text->mid(1, 64).startsWith("RADIO1"));
  const auto af = client_.WaitFor(19);
  ASSERT_TRUE(af);
  ASSERT_EQ(uint8_t((*af)[1]), 1) << "method A";
  const int n = uint8_t((*af)[2]);
  ASSERT_EQ(af->size(), 3 + n);
  // RDS alternative-frequency codes count 100 kHz steps from 87.5 MHz, so code 4 is 87.9 MHz.
  EXPECT_EQ(uint8_t((*af)[3]), 4) << "first alternative 87.9 MHz";
  ASSERT_TRUE(client_.WaitFor(20)) << "information trigger";
}

TEST_F(SimData, AfMethodBPairsTheTunedFrequency) {
  StartSim({QStringLiteral("--frequency"), QStringLiteral("96.8")});
  LogIn();
  const auto af = client_.WaitFor(19);
  ASSERT_TRUE(af);
  ASSERT_EQ(uint8_t((*af)[1]), 2);
  const int n = uint8_t((*af)[2]);
  // In method B, byte 3 is the tuned frequency and each later pair must contain it; n counts that
  // first code too, so n = 7 gives 3 pairs and 10 bytes.
  ASSERT_EQ(af->size(), 4 + 2 * ((n - 1) / 2));
  const uint8_t tuned = uint8_t((*af)[3]);
  EXPECT_EQ(tuned, 93) << "96.8 MHz";
  for (int i = 0; i < (n - 1) / 2; ++i) {
    const uint8_t f1 = uint8_t((*af)[4 + 2 * i]);
    const uint8_t f2 = uint8_t((*af)[5 + 2 * i]);
    EXPECT_TRUE(f1 == tuned || f2 == tuned);
    EXPECT_NE(f1, f2);
  }
}

TEST_F(SimData, NoRdsItemsWithoutAStation) {
  StartSim({QStringLiteral("--frequency"), QStringLiteral("90.0")});
  LogIn();
  // At 90.0 MHz there is no station, yet the id-20 trigger still comes; by then ids 15 to 19 must
  // not have appeared.
  ASSERT_TRUE(client_.WaitFor(20)) << "the information trigger comes anyway";
  for (const QByteArray& m : client_.messages()) {
    EXPECT_TRUE(uint8_t(m[0]) < 15 || uint8_t(m[0]) > 19) << int(uint8_t(m[0]));
  }
}

}  // namespace
}  // namespace qvtest
