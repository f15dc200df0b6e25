// The history window over a generated month of one site's frequency, offscreen: the month's
// chart with its band and event marks, zoom and drag re-reading the time axis, the CSV export
// of the range shown, failures shown as text, and the keyboard.
#include "gui/history/history_form.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "tests/support/wait.h"
#include "tools/shots/history_sample.h"

namespace qvtest {
namespace {

using qv::THistoryForm;
using qv::THistoryResolution;

// This is one day in milliseconds, as a 64-bit value so that multiples such as 20 * 366 days do
// not overflow.
constexpr int64_t kDayMs = 24 * 3600'000LL;
constexpr int kSite = 3;
constexpr int kKHz = 98'100;

// The helper builds one event row for site "Hill", defaulting to the test's site. Pass NAN for the
// value and threshold of an event that has neither.
qv::THistoryEvent Event(int64_t t, int kHz, const char* kind, const char* state, double value,
                        double threshold, int site = kSite) {
  return {t,
          site,
          QStringLiteral("Hill"),
          kHz,
          QString::fromLatin1(kind),
          QString::fromLatin1(state),
          value,
          threshold};
}

class HistoryFormTest : public ::testing::Test {
 protected:
  // One database holding 31 days up to now is written once and shared by every test in the suite.
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    month_.SiteId = kSite;
    month_.SiteName = QStringLiteral("Hill");
    month_.FrequencyKHz = kKHz;
    month_.FromMs = now - 31 * kDayMs;
    month_.ToMs = now;
    const int64_t t = now - 10 * kDayMs;
    // Two events are on the site's frequency and one is on frequency 0. The last two are on
    // another frequency and on another site, which lets the tests check what the window filters
    // out.
    month_.Events = {Event(t, kKHz, "carrier", "raised", 21.5, 30),
                     Event(t + 600'000, kKHz, "carrier", "cleared", 36.25, 35),
                     Event(t + 900'000, 0, "link", "busy", NAN, NAN),
                     Event(t + 1'200'000, 99'000, "pilot", "raised", 2, 4),
                     Event(t + 1'500'000, kKHz, "silence", "raised", -40, -30, kSite + 1)};
    ASSERT_TRUE(qvshots::WriteGeneratedHistory(Path(), month_).Ok());
  }
  // Deleting the temporary directory also removes the database and the exported files.
  static void TearDownTestSuite() { delete dir_; }
  static QString Path() { return dir_->filePath(QStringLiteral("history.sqlite")); }

  // A window on the generated site, shown, with its first chart (the last day) read.
  std::unique_ptr<THistoryForm> Open(const QString& file = Path(), int kHz = kKHz) {
    // The spy exists before show(), so the first chartShown cannot be missed. EXPECT is used
    // rather than ASSERT because the function returns a value.
    auto form = std::make_unique<THistoryForm>(file, kSite, QStringLiteral("Hill"), kHz);
    QSignalSpy shown(form.get(), &THistoryForm::chartShown);
    form->resize(1000, 700);
    form->show();
    EXPECT_TRUE(WaitUntil([&] { return shown.count() > 0; }, 20000));
    return form;
  }
  // The spy is attached before the action runs. The wait needs both a chartShown and an idle
  // loader, so the form is read only after the last pending read has finished.
  static bool Shows(THistoryForm& form, const std::function<void()>& act) {
    QSignalSpy shown(&form, &THistoryForm::chartShown);
    act();
    return WaitUntil([&] { return shown.count() > 0 && !form.Loader().LoadingChart(); }, 20000);
  }

  // These inline statics live for the whole suite, between SetUpTestSuite and TearDownTestSuite.
  static inline QTemporaryDir* dir_ = nullptr;
  static inline qvshots::GeneratedHistory month_;
};

TEST_F(HistoryFormTest, ChartsTheMonthWithTheBandBehindTheMeanAndTheEvents) {
  auto form = Open();
  // The month button shows 30 days, not the 31 stored, and reads one-minute rows.
  ASSERT_TRUE(Shows(*form, [&] { form->SpanButton(THistoryForm::spMonth)->click(); }));
  EXPECT_EQ(form->Resolution(), THistoryResolution::hr1min);
  const double from = double(form->ShownFromMs()) / 1000, to = double(form->ShownToMs()) / 1000;
  EXPECT_NEAR(to - from, 30.0 * 24 * 3600, 1);
  const QCPGraphDataContainer& mean = *form->Plot().Mean()->data();
  const QCPGraphDataContainer& low = *form->Plot().Min()->data();
  const QCPGraphDataContainer& high = *form->Plot().Max()->data();
  // Mean, min and max have one point per column, and there are more than 400 of them at this
  // width.
  ASSERT_GT(mean.size(), 400);
  ASSERT_EQ(low.size(), mean.size());
  ASSERT_EQ(high.size(), mean.size());
  // The points span the month: the first and last columns are within 1 % of its ends.
  EXPECT_LT(mean.constBegin()->key - from, (to - from) / 100);
  EXPECT_LT(to - (mean.constEnd() - 1)->key, (to - from) / 100);
  int spikes = 0;
  for (int i = 0; i < mean.size(); ++i) {
    const double m = mean.at(i)->value, lo = low.at(i)->value, hi = high.at(i)->value;
    ASSERT_LE(lo, m) << i;
    ASSERT_LE(m, hi) << i;
    EXPECT_GE(m, 39) << i;
    EXPECT_LE(m, 61) << i;
    // Elsewhere the generated maximum is the mean plus 1 and a spike is the mean plus 20, so a gap
    // above 15 counts exactly the spikes.
    if (hi - m > 15) ++spikes;
  }
  // Every spike of one 10 s row survives the thinning to pixel columns.
  int64_t expected = 0;
  // Counting starts on the 10 s boundary at or before the range start. The t >= check skips that
  // boundary when it lies before the range, for example a start of 1'000'003'000 begins at
  // 1'000'000'000 and skips it.
  for (int64_t t = form->ShownFromMs() - form->ShownFromMs() % 10'000; t < form->ShownToMs();
       t += 10'000) {
    if (qvshots::GeneratedSpike(t) && t >= form->ShownFromMs()) ++expected;
  }
  EXPECT_EQ(spikes, expected);
  // The band is the max graph filled down to another graph with a visible brush.
  EXPECT_NE(form->Plot().Max()->channelFillGraph(), nullptr);
  EXPECT_NE(form->Plot().Max()->brush().style(), Qt::NoBrush);

  // The site's own events and those of the frequency, not another frequency's or site's.
  const qv::THistoryEventModel& events = *form->EventModel();
  // Three rows remain: the two carrier events and the frequency-0 link event. The 99 000 kHz event
  // and the other site's event are excluded.
  ASSERT_EQ(events.rowCount(), 3);
  EXPECT_EQ(events.index(0, qv::THistoryEventModel::colKind).data().toString(), "Carrier");
  EXPECT_EQ(events.index(0, qv::THistoryEventModel::colState).data().toString(), "Raised");
  // Values are shown with one decimal and the dBµV unit, and the busy event's NaN value shows as
  // empty text.
  EXPECT_EQ(events.index(0, qv::THistoryEventModel::colValue).data().toString(),
            QString::fromUtf8("21.5 dBµV"));
  EXPECT_EQ(events.index(1, qv::THistoryEventModel::colThreshold).data().toString(),
            QString::fromUtf8("35.0 dBµV"));
  EXPECT_EQ(events.index(2, qv::THistoryEventModel::colState).data().toString(), "Busy");
  EXPECT_EQ(events.index(2, qv::THistoryEventModel::colValue).data().toString(), "");
  const qv::THistoryMarks& marks = form->EventMarks();
  ASSERT_EQ(marks.Events().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // The marks follow the first three generated events, in order.
    EXPECT_EQ(marks.Events()[i].TimeMs, month_.Events[i].TimeMs) << i;
    EXPECT_EQ(marks.Events()[i].State, month_.Events[i].State) << i;
  }
  // Raised and cleared marks differ in colour, and a cleared mark is drawn dashed.
  EXPECT_NE(marks.MarkPen(marks.Events()[0]).color(), marks.MarkPen(marks.Events()[1]).color());
  EXPECT_EQ(marks.MarkPen(marks.Events()[1]).style(), Qt::DashLine);
  EXPECT_TRUE(marks.visible());
}

TEST_F(HistoryFormTest, WheelZoomAndDragMoveOnlyTheTimeAxisAndReReadFinerRows) {
  auto form = Open();
  ASSERT_TRUE(Shows(*form, [&] { form->SpanButton(THistoryForm::spMonth)->click(); }));
  ASSERT_EQ(form->Resolution(), THistoryResolution::hr1min);
  // The value axis range is kept so the test can show that only time zooms.
  const QCPRange values = form->Chart()->yAxis->range();
  const QPointF middle = form->Chart()->axisRect()->rect().center();
  // Eight notches of the wheel: the range shrinks to about a quarter, around the mouse.
  QWheelEvent wheel(middle, form->Chart()->mapToGlobal(middle), QPoint(), QPoint(0, 8 * 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // The wheel carries 8 notches of 120 each, at the centre of the axis rect.
  ASSERT_TRUE(Shows(*form, [&] {
    QApplication::sendEvent(form->Chart(), &wheel);
    // Only the time axis zooms.
    EXPECT_EQ(form->Chart()->yAxis->range(), values);
  }));
  const int64_t span = form->ShownToMs() - form->ShownFromMs();
  // The 30 days shrink to between 6 and 10, and the finer span switches to 10 s rows.
  EXPECT_LT(span, 10 * kDayMs);
  EXPECT_GT(span, 6 * kDayMs);
  EXPECT_EQ(form->Resolution(), THistoryResolution::hr10s);
  const QCPGraphDataContainer& mean = *form->Plot().Mean()->data();
  ASSERT_GT(mean.size(), 400);
  EXPECT_GE(mean.constBegin()->key, double(form->ShownFromMs()) / 1000);

  // Dragging to the left shows later times, over the same span, and reads them.
  const int64_t from = form->ShownFromMs();
  const QCPRange valuesBeforeDrag = form->Chart()->yAxis->range();
  const QPoint start = form->Chart()->axisRect()->rect().center();
  // The drag moves left by a quarter of the plot width and also 40 px up; the vertical part must
  // not change the value axis.
  const QPoint end = start - QPoint(form->Chart()->axisRect()->width() / 4, 40);
  ASSERT_TRUE(Shows(*form, [&] {
    QTest::mousePress(form->Chart(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(form->Chart(), end);
    QTest::mouseRelease(form->Chart(), Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_EQ(form->Chart()->yAxis->range(), valuesBeforeDrag);
  }));
  // The start moves later by about a quarter of the span, within 2 %, while the span itself stays
  // within 0.1 %.
  EXPECT_NEAR(double(form->ShownFromMs() - from), span / 4.0, span / 50.0);
  EXPECT_NEAR(double(form->ShownToMs() - form->ShownFromMs()), double(span), span / 1000.0);
  EXPECT_GE(form->Plot().Mean()->data()->constBegin()->key, double(form->ShownFromMs()) / 1000);

  // Zooming far out stops at twenty years, a range the reader still charts.
  QWheelEvent out(middle, form->Chart()->mapToGlobal(middle), QPoint(), QPoint(0, -80 * 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  // Eighty notches out hit the cap of 20 * 366 days, which is read at 15 min resolution.
  ASSERT_TRUE(Shows(*form, [&] { QApplication::sendEvent(form->Chart(), &out); }));
  EXPECT_EQ(form->ShownToMs() - form->ShownFromMs(), 20 * 366 * kDayMs);
  EXPECT_EQ(form->Resolution(), THistoryResolution::hr15min);
  EXPECT_GT(form->Plot().Mean()->data()->size(), 0);
}

TEST_F(HistoryFormTest, CsvExportWritesTheRowsOfTheRangeShown) {
  auto form = Open();
  // ToMs minus its remainder is a multiple of 10 s, and so is three days, so every row time is
  // from + k * 10 s.
  const int64_t from = month_.ToMs - 3 * kDayMs - (month_.ToMs % 10'000);
  // One hour at 10 s resolution gives the 360 rows checked below.
  ASSERT_TRUE(Shows(*form, [&] { form->ShowRange(from, from + 3600'000); }));
  ASSERT_EQ(form->Resolution(), THistoryResolution::hr10s);
  const QString file = dir_->filePath(QStringLiteral("export.csv"));
  QSignalSpy exported(form.get(), &THistoryForm::csvExported);
  form->ExportCsv(file);
  ASSERT_TRUE(WaitUntil([&] { return exported.count() > 0; }, 20000));
  EXPECT_TRUE(exported.at(0).at(0).value<qv::THistoryResult>().Ok());
  QFile csv(file);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = csv.readAll().split('\n');
  ASSERT_EQ(lines.size(), 1 + 360 + 1);  // header, an hour of 10 s rows, the final newline
  EXPECT_EQ(lines[0], "time,min,mean,max");
  EXPECT_TRUE(lines.back().isEmpty());
  for (int i = 1; i <= 360; ++i) {
    const int64_t t = from + (i - 1) * 10'000;
    // Rows hold the mean rounded to two decimals, the min is the mean minus 1, and the max adds 20
    // on a spike and 1 otherwise. Times are written in UTC to the second, with a Z.
    const double mean = std::round(qvshots::GeneratedMean(t) * 100) / 100;
    const QByteArray expected =
        QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString("yyyy-MM-ddTHH:mm:ssZ").toLatin1() +
        "," + QByteArray::number(mean - 1, 'f', 2) + "," + QByteArray::number(mean, 'f', 2) + "," +
        QByteArray::number(mean + (qvshots::GeneratedSpike(t) ? 20 : 1), 'f', 2);
    ASSERT_EQ(lines[i], expected) << i;
  }
  // The status label reports the number of rows written.
  EXPECT_TRUE(form->StatusLabel()->text().contains("360"))
      << form->StatusLabel()->text().toStdString();
  // A file that cannot be written is told, not a crash.
  const QString nowhere = dir_->filePath(QStringLiteral("missing/folder/export.csv"));
  // The folder does not exist, so the export fails. The failure reaches the spy and the status
  // label, which names the path, and no file is created.
  form->ExportCsv(nowhere);
  ASSERT_TRUE(WaitUntil([&] { return exported.count() > 1; }, 20000));
  EXPECT_FALSE(exported.at(1).at(0).value<qv::THistoryResult>().Ok());
  EXPECT_TRUE(form->StatusLabel()->text().contains(nowhere))
      << form->StatusLabel()->text().toStdString();
  EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(HistoryFormTest, AFileThatCannotBeReadIsShownAsText) {
  // One file is missing, and one holds 8192 bytes of 'x', which SQLite cannot open as a database.
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("none.sqlite"));
  const QString damaged = dir.filePath(QStringLiteral("damaged.sqlite"));
  QFile bad(damaged);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray(8192, 'x'));
  bad.close();
  const struct {
    QString File;
    const char* Text;
  } cases[] = {{missing, "does not exist"}, {damaged, "damaged"}};
  for (const auto& c : cases) {
    // Each bad file is tried with a frequency and with 0, the case where the form first lists
    // frequencies. Both must show the problem and the path in text, leave the chart empty and keep
    // the window open.
    for (int kHz : {kKHz, 0}) {
      auto form = Open(c.File, kHz);
      const QString text = form->StatusLabel()->text();
      EXPECT_TRUE(text.contains(c.Text)) << text.toStdString();
      EXPECT_TRUE(text.contains(c.File)) << text.toStdString();
      EXPECT_EQ(form->Plot().Mean()->data()->size(), 0);
      EXPECT_FALSE(form->isHidden());
    }
  }
  // Opening a missing file must not create it.
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(HistoryFormTest, WithoutAFrequencyTheUserPicksOneOfTheSites) {
  // With frequency 0, the box lists the site's frequencies and picks the only one, kKHz. Its chart
  // is read and the title shows 98100 kHz as "98.10 MHz".
  auto form = Open(Path(), 0);
  ASSERT_EQ(form->FrequencyBox()->count(), 1);
  EXPECT_EQ(form->FrequencyBox()->itemData(0).toInt(), kKHz);
  EXPECT_EQ(form->FrequencyKHz(), kKHz);
  EXPECT_FALSE(form->FrequencyBox()->isHidden());
  EXPECT_GT(form->Plot().Mean()->data()->size(), 100);
  EXPECT_TRUE(form->windowTitle().contains("98.10 MHz")) << form->windowTitle().toStdString();
}

TEST_F(HistoryFormTest, KeyboardAndScreenReaderReachEveryControlAndEscapeCloses) {
  auto form = Open();
  // The walk follows the focus chain from the hour button, skipping widgets without tab focus,
  // until it returns; the cap of 40 ends a chain that never comes back.
  QWidget* first = form->SpanButton(THistoryForm::spHour);
  QWidget* w = first;
  std::vector<QWidget*> visited;
  do {
    // A date-time edit takes the focus in its line edit; the edit itself is what a screen
    // reader names.
    QWidget* named = qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ? w->parentWidget() : w;
    visited.push_back(named);
    EXPECT_FALSE(named->accessibleName().isEmpty()) << named->metaObject()->className();
    w = w->nextInFocusChain();
    while (w != first && (w->focusPolicy() & Qt::TabFocus) == 0) w = w->nextInFocusChain();
  } while (w != first && visited.size() < 40);
  // These four controls must be reachable by Tab.
  for (QWidget* expected :
       {static_cast<QWidget*>(form->FromEdit()), static_cast<QWidget*>(form->QuantityBox()),
        static_cast<QWidget*>(form->Chart()), static_cast<QWidget*>(form->EventList())}) {
    EXPECT_NE(std::find(visited.begin(), visited.end(), expected), visited.end())
        << expected->accessibleName().toStdString();
  }
  // +/- and the arrows zoom and pan the chart.
  const int64_t span = form->ShownToMs() - form->ShownFromMs();
  form->Chart()->setFocus();
  ASSERT_TRUE(Shows(*form, [&] {
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(form->Chart(), &plus);
  }));
  // "+" halves the time span shown.
  EXPECT_EQ(form->ShownToMs() - form->ShownFromMs(), span / 2);
  // The window must be active for Escape from the event list to close it; closing also stops the
  // loader thread.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form->EventList(), Qt::Key_Escape);
  EXPECT_TRUE(WaitUntil([&] { return form->isHidden(); }));
  EXPECT_FALSE(form->Loader().Running());
}

}  // namespace
}  // namespace qvtest
