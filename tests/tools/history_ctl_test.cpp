// qv7300ctl history against a small history file written with the store, run as a user would.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <limits>

#include "history/history_store.h"
#include "tests/support/ctl_run.h"
#include "tests/support/files.h"

namespace {

using qv::THistoryResolution;

// Every expected epoch in the cases below is kT0 plus an offset; 1796083210000, for example, is
// kT0 + 10'000, the second 10 s row.
constexpr int64_t kT0 = 1'796'083'200'000;  // 2026-12-01T00:00:00Z
// Marks values that were not measured; rows and events written with it must come out as JSON null
// or as empty CSV cells.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// kFrom and kTo replace the FROM and TO placeholders in the parameterised cases, and Range passes
// them to the other tests.
const QString kFrom = QStringLiteral("2026-12-01T00:00:00Z");
// The +01:00 offset checks that zoned times are converted before comparing: 01:01 at +01:00 is
// 00:01 UTC, so the range holds the three 10 s rows of 98.1 MHz.
const QString kTo = QStringLiteral("2026-12-01T01:01:00+01:00");  // kT0 + 1 min

// Each test gets its own temporary directory and a history file written straight through the store
// in one transaction, so every value the tool prints is known in advance; no roll-up runs, so only
// the rows written here exist.
class HistoryCtlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Db = dir_.filePath(QStringLiteral("history.sqlite"));
    qv::THistoryStore store;
    // Open gets default options; a failed ASSERT in SetUp stops it, and gtest then skips the test
    // body.
    ASSERT_TRUE(store.Open(Db, {}).Result.Ok());
    ASSERT_TRUE(store.Begin().Ok());
    // Site 3 "Hill" on 98.1 MHz: three 10 s rows (RF rising by 1 dB a row, the pilot only in the
    // first) and their minute; on 104.5 MHz one row. Site 7 is another "Hill".
    for (int i = 0; i < 3; ++i)
      WriteRow(store, THistoryResolution::hr10s, {3, 98100}, kT0 + i * 10'000, 500,
               {50.0 + i, 55.0 + i, 60.0 + i}, i == 0 ? 6.8 : kNan);
    // The minute row is written by hand to match its three 10 s rows: count 1500 is 3 × 500, min
    // 50 and max 62 are their extremes, and mean 56 is the average of 55, 56 and 57.
    WriteRow(store, THistoryResolution::hr1min, {3, 98100}, kT0, 1500, {50, 56, 62}, 6.8);
    WriteRow(store, THistoryResolution::hr10s, {3, 104500}, kT0, 400, {70, 71, 72}, 7);
    // Site 7 shares the name Hill, which makes --site Hill ambiguous in the cases below.
    WriteRow(store, THistoryResolution::hr10s, {7, 88300}, kT0, 400, {30, 31, 32}, 7);
    // Each series ends where its last 10 s row ends, e.g. kT0 + 30'000 after the three rows of
    // 98.1 MHz.
    ASSERT_TRUE(store.WriteSeries({3, 98100}, QStringLiteral("Hill"), kT0, kT0 + 30'000).Ok());
    ASSERT_TRUE(store.WriteSeries({3, 104500}, QStringLiteral("Hill"), kT0, kT0 + 10'000).Ok());
    ASSERT_TRUE(store.WriteSeries({7, 88300}, QStringLiteral("Hill"), kT0, kT0 + 10'000).Ok());
    // The events cover each filter: two on site 3 at 98.1 MHz inside the range, one on its other
    // frequency, one site-wide with frequency 0, one of site 7, one of site 5, which has no series
    // and a name needing CSV quoting, and one at kT0 + 120 s, past --to.
    const qv::THistoryEvent events[] = {
        {kT0 + 5'000, 3, QStringLiteral("Hill"), 98100, QStringLiteral("carrier"),
         QStringLiteral("raised"), 22.5, 30},
        {kT0 + 15'250, 3, QStringLiteral("Hill"), 98100, QStringLiteral("carrier"),
         QStringLiteral("cleared"), 36, 35},
        {kT0 + 16'000, 3, QStringLiteral("Hill"), 104500, QStringLiteral("pi"),
         QStringLiteral("raised"), kNan, kNan},
        {kT0 + 17'000, 3, QStringLiteral("Hill"), 0, QStringLiteral("link"), QStringLiteral("busy"),
         kNan, kNan},
        {kT0 + 18'000, 7, QStringLiteral("Hill"), 88300, QStringLiteral("silence"),
         QStringLiteral("raised"), -40, -30},
        {kT0 + 19'000, 5, QStringLiteral("Valley, \"North\""), 0, QStringLiteral("link"),
         QStringLiteral("raised"), kNan, kNan},
        {kT0 + 120'000, 3, QStringLiteral("Hill"), 98100, QStringLiteral("carrier"),
         QStringLiteral("raised"), 20, 30},  // after the range
    };
    for (const qv::THistoryEvent& e : events) ASSERT_TRUE(store.WriteEvent(e).Ok());
    ASSERT_TRUE(store.Commit().Ok());
  }

  // Sets only cell 7 (rf) and cell 8 (pilot), the pilot as one value for min, mean and max; the
  // other cells stay as THistoryRow leaves them, and the tests ask only for rf and pilot.
  static void WriteRow(qv::THistoryStore& store, THistoryResolution r, qv::THistorySeriesKey key,
                       int64_t t, int count, qv::THistoryCell rf, double pilot) {
    qv::THistoryRow row;
    row.TimeMs = t;
    row.Count = count;
    row.Cells[7] = rf;                     // rf
    row.Cells[8] = {pilot, pilot, pilot};  // pilot
    // A failed ASSERT in this helper only returns from it; the failure is still recorded for the
    // test.
    ASSERT_TRUE(store.WriteRow(r, key, row).Ok());
  }

  // Puts the history subcommand and this fixture's file before every argument list, with a 30 s
  // limit instead of RunCtl's default of 60 s.
  qvtest::CtlRun Run(const QStringList& args) const {
    return qvtest::RunCtl(QStringList{QStringLiteral("history"), QStringLiteral("--db"), Db} + args,
                          QProcessEnvironment::systemEnvironment(), 30000);
  }

  // Removed with all its files when the fixture is destroyed after each test.
  QTemporaryDir dir_;
  QString Db;
};

// The one-minute range from kT0 used by the non-parameterised tests.
QStringList Range() { return {QStringLiteral("--from"), kFrom, QStringLiteral("--to"), kTo}; }

TEST_F(HistoryCtlTest, RowsAsJsonLines) {
  const qvtest::CtlRun run = Run(
      Range() +
      QStringList{QStringLiteral("--site-id"), QStringLiteral("3"), QStringLiteral("--freq"),
                  QStringLiteral("98.1"), QStringLiteral("--quantity"), QStringLiteral("rf"),
                  QStringLiteral("--quantity"), QStringLiteral("pilot"), QStringLiteral("--json")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const auto rows = run.Named(QStringLiteral("history"));
  // Three 10 s rows fall in the range; without --resolution the tool reports 10s rows, so the
  // hand-written 1 min row is not among them.
  ASSERT_EQ(rows.size(), 3u) << run.Out.toStdString();
  // Equal sizes mean every JSON line is a row: no header, summary or other event is printed.
  EXPECT_EQ(rows.size(), run.Events.size());
  for (int i = 0; i < 3; ++i) {
    const QJsonObject& row = rows[size_t(i)];
    SCOPED_TRACE(i);
    // Row i lies i × 10 s after kT0 and its rf is 50 + i, 55 + i and 60 + i, as SetUp wrote.
    EXPECT_EQ(row.value(QStringLiteral("timeMs")).toInteger(), kT0 + i * 10'000);
    EXPECT_EQ(row.value(QStringLiteral("siteId")).toInt(), 3);
    EXPECT_EQ(row.value(QStringLiteral("freqKHz")).toInt(), 98100);
    EXPECT_EQ(row.value(QStringLiteral("resolution")).toString(), QStringLiteral("10s"));
    EXPECT_EQ(row.value(QStringLiteral("count")).toInt(), 500);
    const QJsonObject rf = row.value(QStringLiteral("rf")).toObject();
    EXPECT_DOUBLE_EQ(rf.value(QStringLiteral("min")).toDouble(), 50.0 + i);
    EXPECT_DOUBLE_EQ(rf.value(QStringLiteral("mean")).toDouble(), 55.0 + i);
    EXPECT_DOUBLE_EQ(rf.value(QStringLiteral("max")).toDouble(), 60.0 + i);
    // The NaN pilot of rows 1 and 2 must be an explicit JSON null; a missing key would be
    // undefined and fail isNull.
    EXPECT_EQ(row.value(QStringLiteral("pilot")).isNull(), i > 0);
    EXPECT_FALSE(row.contains(QStringLiteral("mpx"))) << "only the quantities asked for";
  }
  // Row 0's pilot 6.8 was written as one value, so its max equals it.
  EXPECT_DOUBLE_EQ(
      rows[0].value(QStringLiteral("pilot")).toObject().value(QStringLiteral("max")).toDouble(),
      6.8);
}

TEST_F(HistoryCtlTest, EventsAsJsonLinesOfTheSiteAndFrequency) {
  const qvtest::CtlRun run =
      Run(Range() + QStringList{QStringLiteral("--site-id"), QStringLiteral("3"),
                                QStringLiteral("--freq"), QStringLiteral("98.1"),
                                QStringLiteral("--events"), QStringLiteral("--json")});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const auto events = run.Named(QStringLiteral("alarm"));
  // The pi event is on the other frequency, site 7's is another site's, the last one is later.
  ASSERT_EQ(events.size(), 3u) << run.Out.toStdString();
  // Events come in time order, so the carrier raised at kT0 + 5 s is first and its clearing at kT0
  // + 15.25 s second.
  const QJsonObject& raised = events[0];
  EXPECT_EQ(raised.value(QStringLiteral("kind")).toString(), QStringLiteral("carrier"));
  EXPECT_EQ(raised.value(QStringLiteral("state")).toString(), QStringLiteral("raised"));
  EXPECT_EQ(raised.value(QStringLiteral("timeMs")).toInteger(), kT0 + 5'000);
  EXPECT_EQ(raised.value(QStringLiteral("siteId")).toInt(), 3);
  EXPECT_EQ(raised.value(QStringLiteral("site")).toString(), QStringLiteral("Hill"));
  EXPECT_EQ(raised.value(QStringLiteral("freqKHz")).toInt(), 98100);
  EXPECT_DOUBLE_EQ(raised.value(QStringLiteral("value")).toDouble(), 22.5);
  EXPECT_DOUBLE_EQ(raised.value(QStringLiteral("threshold")).toDouble(), 30);
  EXPECT_EQ(events[1].value(QStringLiteral("state")).toString(), QStringLiteral("cleared"));
  EXPECT_EQ(events[1].value(QStringLiteral("timeMs")).toInteger(), kT0 + 15'250);
  // A busy site is an event of the site as a whole.
  EXPECT_EQ(events[2].value(QStringLiteral("kind")).toString(), QStringLiteral("link"));
  EXPECT_EQ(events[2].value(QStringLiteral("state")).toString(), QStringLiteral("busy"));
  // A site-wide event carries frequency 0 and is still kept by --freq 98.1.
  EXPECT_EQ(events[2].value(QStringLiteral("freqKHz")).toInt(), 0);
  // Its NaN value and threshold come out as JSON null.
  EXPECT_TRUE(events[2].value(QStringLiteral("value")).isNull());
  EXPECT_TRUE(events[2].value(QStringLiteral("threshold")).isNull());
}

// One run of the tool in the parameterised test: arguments with FROM and TO placeholders, the
// expected exit code, and what standard output and standard error must hold.
struct OutputCase {
  const char* Name;
  QStringList Args;
  int ExitCode;
  QByteArray Out;                    // the whole standard output, or empty to check only ...
  std::vector<QByteArray> OutLines;  // ... that these lines are in it
  std::vector<QByteArray> ErrParts;  // texts on standard error
};
// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.Name; }

// Every case gets the fixture's history file from SetUp.
class HistoryCtlOutput : public HistoryCtlTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(HistoryCtlOutput, PrintsWhatTheCaseExpects) {
  const OutputCase& c = GetParam();
  QStringList args = c.Args;
  // Replacement works on substrings: FROM is done first, and no argument but the placeholders
  // holds FROM or TO, so only those change.
  args.replaceInStrings(QStringLiteral("FROM"), kFrom).replaceInStrings(QStringLiteral("TO"), kTo);
  const qvtest::CtlRun run = Run(args);
  EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
  // A null Out, as {} gives, skips the whole-output check; an empty but non-null value would
  // instead demand that nothing is printed.
  if (!c.Out.isNull()) {
    EXPECT_EQ(run.Out, c.Out);
  }
  // Splitting on newline gives whole lines without their newline, so each OutLines entry must
  // match one line exactly.
  const QList<QByteArray> lines = run.Out.split('\n');
  for (const QByteArray& line : c.OutLines)
    EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin\n" << run.Out.toStdString();
  for (const QByteArray& part : c.ErrParts)
    EXPECT_TRUE(run.Err.contains(part)) << part.toStdString() << "\nin\n" << run.Err.toStdString();
  // Exit 1 marks a site, frequency or file the history lacks and 64 a malformed command line; in
  // either case standard output must stay empty.
  if (c.ExitCode != 0) {
    EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
  }
}

// kSite selects by name, which can match several sites, and kSiteId by the stored numeric id.
const QString kSiteId = QStringLiteral("--site-id");
const QString kSite = QStringLiteral("--site");

// Cases are named by their Name field, which gtest requires to be unique and made of letters,
// digits and underscores. CSV prints two decimals and quotes a name holding a comma, doubling its
// inner quotes; text events drop zero milliseconds but show 15.250; the ambiguous case reports the
// event at kT0 + 120 s as site 3's last record, later than any of its rows, and site 7's event at
// kT0 + 18 s as its last.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryCtlOutput,
    ::testing::Values(
        OutputCase{"RowsAsCsv",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--freq"), QStringLiteral("98.1"),
                    QStringLiteral("--from"), QStringLiteral("FROM"), QStringLiteral("--to"),
                    QStringLiteral("TO"), QStringLiteral("--quantity"), QStringLiteral("rf"),
                    QStringLiteral("--csv")},
                   0,
                   "time,siteId,freqKHz,resolution,count,rf_min,rf_mean,rf_max\n"
                   "1796083200000,3,98100,10s,500,50.00,55.00,60.00\n"
                   "1796083210000,3,98100,10s,500,51.00,56.00,61.00\n"
                   "1796083220000,3,98100,10s,500,52.00,57.00,62.00\n",
                   {},
                   {}},
        OutputCase{"MissingValuesAreEmptyCsvCells",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--freq"), QStringLiteral("98.1"),
                    QStringLiteral("--from"), QStringLiteral("FROM"), QStringLiteral("--to"),
                    QStringLiteral("TO"), QStringLiteral("--quantity"), QStringLiteral("pilot"),
                    QStringLiteral("--quantity"), QStringLiteral("rf"), QStringLiteral("--csv")},
                   0,
                   {},
                   {"time,siteId,freqKHz,resolution,count,pilot_min,pilot_mean,pilot_max,rf_min,"
                    "rf_mean,rf_max",
                    "1796083200000,3,98100,10s,500,6.80,6.80,6.80,50.00,55.00,60.00",
                    "1796083210000,3,98100,10s,500,,,,51.00,56.00,61.00"},
                   {}},
        OutputCase{"EventsAsCsvWithAQuotedName",
                   {kSite, QStringLiteral("Valley, \"North\""), QStringLiteral("--events"),
                    QStringLiteral("--from"), QStringLiteral("FROM"), QStringLiteral("--to"),
                    QStringLiteral("TO"), QStringLiteral("--csv")},
                   0,
                   "time,siteId,site,freqKHz,kind,state,value,threshold\n"
                   "1796083219000,5,\"Valley, \"\"North\"\"\",0,link,raised,,\n",
                   {},
                   {}},
        OutputCase{"RowsAsText",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--from"), QStringLiteral("FROM"),
                    QStringLiteral("--to"), QStringLiteral("TO"), QStringLiteral("--resolution"),
                    QStringLiteral("1min"), QStringLiteral("--quantity"), QStringLiteral("rf")},
                   0,
                   {},
                   {"Hill (id 3) 98.10 MHz: 1 rows of 1min from 2026-12-01T00:00:00Z to "
                    "2026-12-01T00:01:00Z, min/mean/max",
                    "2026-12-01T00:00:00Z n=1500 rf 50.00/56.00/62.00",
                    "Hill (id 3) 104.50 MHz: 0 rows of 1min from 2026-12-01T00:00:00Z to "
                    "2026-12-01T00:01:00Z, min/mean/max"},
                   {}},
        OutputCase{
            "EventsAsText",
            {kSiteId, QStringLiteral("3"), QStringLiteral("--events"), QStringLiteral("--from"),
             QStringLiteral("FROM"), QStringLiteral("--to"), QStringLiteral("TO")},
            0,
            "2026-12-01T00:00:05Z 98.10 MHz carrier raised value 22.50 threshold 30.00\n"
            "2026-12-01T00:00:15.250Z 98.10 MHz carrier cleared value 36.00 threshold "
            "35.00\n"
            "2026-12-01T00:00:16Z 104.50 MHz pi raised\n"
            "2026-12-01T00:00:17Z site link busy\n",
            {},
            {}},
        OutputCase{"AmbiguousNameListsTheIds",
                   {kSite, QStringLiteral("Hill"), QStringLiteral("--json")},
                   1,
                   {},
                   {},
                   {"2 sites are named \"Hill\"; choose one with --site-id",
                    "--site-id 3: last recorded 2026-12-01T00:02:00Z, 98.10 MHz, 104.50 MHz",
                    "--site-id 7: last recorded 2026-12-01T00:00:18Z, 88.30 MHz"}},
        OutputCase{"SiteIdPicksOneOfTheSameName",
                   {kSiteId, QStringLiteral("7"), QStringLiteral("--from"), QStringLiteral("FROM"),
                    QStringLiteral("--to"), QStringLiteral("TO"), QStringLiteral("--quantity"),
                    QStringLiteral("rf"), QStringLiteral("--csv")},
                   0,
                   "time,siteId,freqKHz,resolution,count,rf_min,rf_mean,rf_max\n"
                   "1796083200000,7,88300,10s,400,30.00,31.00,32.00\n",
                   {},
                   {}},
        OutputCase{"NoSuchSiteName",
                   {kSite, QStringLiteral("Dale")},
                   1,
                   {},
                   {},
                   {"has no site named \"Dale\""}},
        OutputCase{
            "NoSuchSiteId", {kSiteId, QStringLiteral("4")}, 1, {}, {}, {"has no site with id 4"}},
        OutputCase{"NoRowsOnTheFrequency",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--freq"), QStringLiteral("99.1")},
                   1,
                   {},
                   {},
                   {"Hill (id 3) has no rows on 99.10 MHz"}},
        OutputCase{"TimeWithoutZone",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--from"),
                    QStringLiteral("2026-12-01T00:00:00")},
                   64,
                   {},
                   {},
                   {"--from 2026-12-01T00:00:00 is not a time"}},
        OutputCase{"TimeThatIsNoDate",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--to"),
                    QStringLiteral("2026-02-30T00:00:00Z")},
                   64,
                   {},
                   {},
                   {"--to 2026-02-30T00:00:00Z is not a time"}},
        OutputCase{"RelativeTimeWithoutUnit",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--from"), QStringLiteral("-24")},
                   64,
                   {},
                   {},
                   {"--from -24 is not a time"}},
        OutputCase{"FromAfterTo",
                   {kSiteId, QStringLiteral("3"), QStringLiteral("--from"), QStringLiteral("TO"),
                    QStringLiteral("--to"), QStringLiteral("FROM")},
                   64,
                   {},
                   {},
                   {"--from must lie before --to"}},
        OutputCase{"SiteAndSiteId",
                   {kSite, QStringLiteral("Hill"), kSiteId, QStringLiteral("3")},
                   64,
                   {},
                   {},
                   {"give --site NAME or --site-id ID"}},
        OutputCase{
            "UnknownQuantity",
            {kSiteId, QStringLiteral("3"), QStringLiteral("--quantity"), QStringLiteral("power")},
            64,
            {},
            {},
            {"no quantity power (mpx mpxPos"}},
        OutputCase{
            "JsonAndCsv",
            {kSiteId, QStringLiteral("3"), QStringLiteral("--json"), QStringLiteral("--csv")},
            64,
            {},
            {},
            {"--json and --csv exclude each other"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The tool is pointed at a file that does not exist, at 8192 bytes of 'x', and at the directory
// itself; each must fail with exit 1, print nothing on stdout and begin its error with the path as
// given.
TEST_F(HistoryCtlTest, MissingOrDamagedFileIsAnErrorAndStaysAsItWas) {
  const QString missing = dir_.filePath(QStringLiteral("none.sqlite"));
  const QString damaged = dir_.filePath(QStringLiteral("damaged.sqlite"));
  const QByteArray garbage = QByteArray(8192, 'x');
  qvtest::WriteDirect(damaged, garbage);
  // The listing is taken before any run, so a file the tool creates, renames or leaves beside the
  // damaged one shows as a difference afterwards.
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  for (const QString& file : {missing, damaged, dir_.path()}) {
    SCOPED_TRACE(file.toStdString());
    // RunCtl is called directly because Run would add this fixture's own history file.
    const qvtest::CtlRun run = qvtest::RunCtl(
        {QStringLiteral("history"), QStringLiteral("--db"), file, kSiteId, QStringLiteral("3")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.Err.startsWith("error: History " + file.toUtf8() + ": "))
        << run.Err.toStdString();
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before) << "no file made or moved";
  // Besides no new files, the damaged file must keep its exact bytes after the failed run.
  EXPECT_EQ(qvtest::ReadAll(damaged), garbage);
}

}  // namespace
