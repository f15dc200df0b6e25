// The simulator's timeline: values forced from their second on, per device, and refused files.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "tests/support/files.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"
#include "tests/tools/sim_client.h"

namespace qvtest {
namespace {

// Byte offsets of a measurement frame's fields (id 14 at 0).
constexpr int kCounter = 1, kTotal = 5, kPositiveHalf = 9, kNegativeHalf = 13, kMean = 17,
              kMinimum = 21, kLeft = 25, kRight = 29, kRf = 33, kPilot = 37, kRds = 41,
              kMultipath = 45, kFlags = 59, kGroupsA = 60;

// Checks the simulator's timeline files, lines of a time in seconds, a quantity and a value that
// force a measurement from that second on. The SimTimeline fixture writes each file into a
// temporary directory, starts the simulator with it, and reads both the measurement frames and the
// JSON timeline events printed on the simulator's output. StartAndLogIn starts one device and logs
// in to it; the frame fields are read at the byte offsets declared above. The refusal cases run
// the binary from QV_SIM directly and expect exit code 2, with the file and line named on stderr.
class SimTimeline : public ::testing::Test {
 protected:
  // Fails the test before any file is written if the temporary directory could not be made.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString WriteFile(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    WriteDirect(path, text);
    return path;
  }
  // The simulator's "timeline" events so far.
  std::vector<QJsonObject> TimelineEvents() {
    std::vector<QJsonObject> events;
    // Each output line is parsed on its own; a line that is not JSON gives an empty object and is
    // skipped.
    for (const QByteArray& line : sim_.output().split('\n')) {
      const QJsonObject o = QJsonDocument::fromJson(line).object();
      if (o.value(QStringLiteral("event")).toString() == QStringLiteral("timeline"))
        events.push_back(o);
    }
    return events;
  }
  // Starts the simulator with a timeline of `text` and logs in to its device.
  void StartAndLogIn(const QByteArray& text) {
    const QString timeline = WriteFile(QStringLiteral("timeline.txt"), text);
    ASSERT_TRUE(sim_.Start({QStringLiteral("--timeline"), timeline})) << sim_.error().toStdString();
    ASSERT_TRUE(client_.Connect(sim_.device().DataPort));
    ASSERT_EQ(client_.Login("qv7300"), 2);
  }

  QTemporaryDir dir_;
  SimProcess sim_;
  SimClient client_;
};

// Loose bounds on the model's own values, used for frames outside a forced span; flags 5 is the
// RDS bit 4 plus the stereo bit 1.
void ExpectModelValues(const QByteArray& f) {
  EXPECT_NEAR(RealAt(f, kRf), 78.f, 5.f);
  EXPECT_NEAR(RealAt(f, kPilot), 6.8f, 0.5f);
  EXPECT_NEAR(RealAt(f, kRds), 3.5f, 0.5f);
  EXPECT_GE(RealAt(f, kLeft), -20.f);
  EXPECT_LE(RealAt(f, kMultipath), 20.f);
  EXPECT_EQ(uint8_t(f[kFlags]), 5) << "stereo and RDS";
}

TEST_F(SimTimeline, ForcedValuesAppearFromTheirSecondOnAndResetEndsThem) {
  // The file mixes a comment, a tab separator, a CRLF ending and a blank line, all of which must
  // parse: nine entries at second 1 and a reset at second 2.
  StartAndLogIn(
      "# carrier and audio faults\n"
      "1 rf 5\n"
      "1 mpx 90\n"
      "1\tpilot 0.5\n"
      "1 rds 0.25\n"
      "1 rdsPresent 0\r\n"
      "1 stereo 0\n"
      "1 left -40\n"
      "1 right -45.5\n"
      "1 multipath 60\n"
      "\n"
      "2 all reset\n");
  const std::vector<QByteArray> frames = client_.WaitForMany(14, 150);  // 3 s at 50 frames a second
  ASSERT_EQ(frames.size(), 150u);

  const std::vector<QJsonObject> events = TimelineEvents();
  // One event per entry, in file order: index 7 is right and index 9 is the reset.
  ASSERT_EQ(events.size(), 10u);
  EXPECT_EQ(events[7].value(QStringLiteral("quantity")).toString(), QStringLiteral("right"));
  EXPECT_EQ(events[7].value(QStringLiteral("value")).toString(), QStringLiteral("-45.5"));
  EXPECT_EQ(events[9].value(QStringLiteral("quantity")).toString(), QStringLiteral("all"));
  EXPECT_EQ(events[9].value(QStringLiteral("value")).toString(), QStringLiteral("reset"));
  const auto counter = [](const QJsonObject& e) {
    return uint32_t(e.value(QStringLiteral("counter")).toInteger());
  };
  // Each event carries the device counter at the moment the entry took effect.
  const uint32_t forced = counter(events[0]);
  const uint32_t reset = counter(events[9]);
  // The device counts 10 ms units; its first frame follows the login at once.
  EXPECT_GE(forced - BigEndianAt(frames.front(), kCounter, 4), 95u);
  EXPECT_GE(reset - forced, 95u);

  int before = 0, during = 0, after = 0;
  for (const QByteArray& f : frames) {
    const uint32_t at = BigEndianAt(f, kCounter, 4);
    // A frame made in the same 10 ms as an entry may come from either side of it.
    if (at == forced || at == reset) continue;
    SCOPED_TRACE(at);
    // Frames before the entries or after the reset must show the model's values again.
    if (at < forced || at > reset) {
      ++(at < forced ? before : after);
      ExpectModelValues(f);
      continue;
    }
    ++during;
    EXPECT_EQ(RealAt(f, kRf), 5.f);
    // mpx 90 sets the total and splits it into two halves of 45; mean 49.5 and minimum 13.5 are
    // what the simulator derives from it.
    EXPECT_EQ(RealAt(f, kTotal), 90.f);
    EXPECT_EQ(RealAt(f, kPositiveHalf), 45.f);
    EXPECT_EQ(RealAt(f, kNegativeHalf), 45.f);
    EXPECT_FLOAT_EQ(RealAt(f, kMean), 49.5f);
    EXPECT_FLOAT_EQ(RealAt(f, kMinimum), 13.5f);
    EXPECT_EQ(RealAt(f, kPilot), 0.5f);
    EXPECT_EQ(RealAt(f, kRds), 0.25f);
    EXPECT_EQ(RealAt(f, kLeft), -40.f);
    EXPECT_EQ(RealAt(f, kRight), -45.5f);
    EXPECT_EQ(RealAt(f, kMultipath), 60.f);
    // stereo 0 and rdsPresent 0 clear both flag bits, and no RDS groups are counted.
    EXPECT_EQ(uint8_t(f[kFlags]), 0) << "neither stereo nor RDS";
    EXPECT_EQ(BigEndianAt(f, kGroupsA, 4), 0u) << "no RDS groups";
  }
  // Each phase must hold enough frames that the checks above cannot pass with nothing in them.
  EXPECT_GT(before, 20);
  EXPECT_GT(during, 20);
  EXPECT_GT(after, 10);
}

TEST_F(SimTimeline, PiAndPsItemsFollowTheTimelineAndStopWithoutRds) {
  // "NEW ONE" with trailing spaces is accepted although LongPs refuses nine characters, and it
  // arrives padded to eight.
  StartAndLogIn(
      "1 pi d3c3\n"
      "1 ps NEW ONE  \n"
      "2.5 rdsPresent 0\n");
  std::optional<QByteArray> frame;
  // Reads frames until one has the RDS bit 4 clear, which follows the entry at 2.5 s.
  ASSERT_TRUE(WaitUntil(
      [&] {
        frame = client_.WaitFor(14, 100);
        return frame && (uint8_t((*frame)[kFlags]) & 4) == 0;
      },
      10000));
  // Messages before this index may carry RDS items; none may come after it.
  const size_t rdsEnded = client_.messages().size();
  client_.WaitForMany(14, 75);  // 1.5 s, in which PI and PS would come at least once each

  std::vector<QByteArray> pi, ps;
  for (size_t i = 0; i < client_.messages().size(); ++i) {
    const QByteArray& m = client_.messages()[i];
    const int id = uint8_t(m[0]);
    if (id != 15 && id != 16) continue;
    EXPECT_LT(i, rdsEnded) << "an RDS item after the RDS flag went off";
    (id == 15 ? pi : ps).push_back(m);
  }
  ASSERT_GE(pi.size(), 2u);
  ASSERT_GE(ps.size(), 2u);
  // Ids 15 and 16 carry PI and PS: the first ones show the station's own values from before second
  // 1, the last ones the timeline's.
  EXPECT_EQ(pi.front().mid(1, 2), QByteArray("\xD3\xC2")) << "the station's own PI first";
  EXPECT_EQ(ps.front().mid(1, 8), QByteArray("RADIO1  "));
  EXPECT_EQ(pi.back().mid(1, 2), QByteArray("\xD3\xC3"));
  EXPECT_EQ(ps.back().mid(1, 8), QByteArray("NEW ONE "));
}

TEST_F(SimTimeline, TimeCountsFromTheDevicesFirstLoginAcrossSessions) {
  StartAndLogIn("1 rf 5\n");
  // The first frame, sent right after login, comes before second 1, so RF is still the model's.
  ASSERT_NE(RealAt(*client_.WaitFor(14), kRf), 5.f);
  ASSERT_TRUE(WaitUntil([&] {
    const std::optional<QByteArray> f = client_.WaitFor(14, 100);
    return f && RealAt(*f, kRf) == 5.f;
  }));
  // A second session: time runs on from the device's first login, so rf 5 holds from its first
  // frame.
  client_.socket().disconnectFromHost();
  SimClient next;
  ASSERT_TRUE(next.Connect(sim_.device().DataPort));
  int code = -1;
  // Retries the login for up to 20 s until it is accepted, printing the last code on failure.
  ASSERT_TRUE(WaitUntil([&] { return (code = next.Login("qv7300")) == 2; }, 20000)) << code;
  // A clock of the session would give it a second of the model's values first.
  for (const QByteArray& f : next.WaitForMany(14, 10)) EXPECT_EQ(RealAt(f, kRf), 5.f);
}

TEST_F(SimTimeline, ADeviceOfTheFleetFileHasItsOwnTimeline) {
  // --timeline gives every device all.txt, while fleet device B names own.txt and follows it
  // instead.
  const QString everyDevice = WriteFile(QStringLiteral("all.txt"), "0 rf 11\n");
  WriteFile(QStringLiteral("own.txt"), "0 rf 22\n0 pi ABCD\n");
  const QString fleet =
      WriteFile(QStringLiteral("fleet.json"),
                R"({"devices": [{"name": "A"}, {"name": "B", "timeline": "own.txt"}]})");
  ASSERT_TRUE(sim_.Start({QStringLiteral("--fleet"), fleet, QStringLiteral("--port"),
                          QStringLiteral("0"), QStringLiteral("--timeline"), everyDevice}))
      << sim_.error().toStdString();
  // A follows the command-line timeline (rf 11), B its own (rf 22).
  const float expected[] = {11.f, 22.f};
  for (size_t i = 0; i < 2; ++i) {
    SimClient client;
    ASSERT_TRUE(client.Connect(sim_.device(i).DataPort));
    ASSERT_EQ(client.Login("qv7300"), 2);
    for (const QByteArray& f : client.WaitForMany(14, 10))
      EXPECT_EQ(RealAt(f, kRf), expected[i]) << i;
  }
}

// Text is the file's content; Error is a fragment the error message must contain.
struct BadTimelineCase {
  const char* Name;
  QByteArray Text;
  const char* Error;
};
void PrintTo(const BadTimelineCase& c, std::ostream* os) { *os << c.Name; }

// Derives from SimTimeline to reuse its temporary directory and WriteFile.
class SimBadTimeline : public SimTimeline, public ::testing::WithParamInterface<BadTimelineCase> {};

TEST_P(SimBadTimeline, IsRefusedAtStartWithTheLine) {
  const QString path = WriteFile(QStringLiteral("bad.txt"), GetParam().Text);
  QProcess p;
  p.start(qEnvironmentVariable("QV_SIM"),
          {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--timeline"), path});
  ASSERT_TRUE(p.waitForFinished(10000));
  // Exit code 2 and empty stdout mean the file was refused before anything listened.
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << "nothing listens";
  const QByteArray err = p.readAllStandardError();
  // stderr starts with the timeline path, followed by the line and the reason.
  EXPECT_TRUE(err.startsWith("timeline " + path.toUtf8() + ": ")) << err.toStdString();
  EXPECT_TRUE(err.contains(GetParam().Error)) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimBadTimeline,
    ::testing::Values(
        BadTimelineCase{"UnknownQuantity", "# ok\n1 rf 5\n\n2 power 3\n",
                        "line 4: unknown quantity \"power\""},
        BadTimelineCase{"NegativeTime", "-1 rf 5\n", "line 1: the time must be"},
        BadTimelineCase{"TimeNotANumber", "1 rf 5\nsoon rf 5\n", "line 2: the time must be"},
        BadTimelineCase{"MissingValue", "1 rf\n", "line 1: rf needs a value"},
        BadTimelineCase{"TwoValues", "1 rf 5 6\n", "line 1: rf takes one value"},
        BadTimelineCase{"NumberExpected", "1 multipath high\n", "line 1: multipath needs a number"},
        BadTimelineCase{"InfiniteNumber", "1 left -inf\n", "line 1: left needs a number"},
        BadTimelineCase{"FlagNotZeroOrOne", "1 stereo 2\n", "line 1: stereo needs 0, 1 or reset"},
        BadTimelineCase{"ShortPi", "1 pi D3C\n", "line 1: pi needs four hexadecimal digits"},
        BadTimelineCase{"PiNotHex", "1 pi D3G2\n", "line 1: pi needs four hexadecimal digits"},
        BadTimelineCase{"LongPs", "1 ps RADIO ONE\n", "line 1: ps needs 1 to 8"},
        BadTimelineCase{"AllWithAValue", "1 all 0\n", "line 1: all only takes reset"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SimTimeline, MissingTimelineFileIsRefused) {
  QProcess p;
  p.start(qEnvironmentVariable("QV_SIM"),
          {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--timeline"),
           dir_.filePath(QStringLiteral("missing.txt"))});
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 2);
  // An unreadable file also exits with 2, with its own message and no line number.
  EXPECT_TRUE(p.readAllStandardError().contains("cannot read the timeline file"));
}

}  // namespace
}  // namespace qvtest
