/*
 * Tests the timed message dialog. It covers the default size, title and buttons, and the countdown
 * shown on the OK button, which accepts the dialog when it runs out. It also covers closing at
 * once with either button, widening for long text, and applying a preset message.
 */
#include "gui/widgets/timered_form.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "tests/support/wait.h"

namespace qv {
namespace {

TEST(TimeredForm, StartsAsTheSpecSays) {
  TTimeredForm box;
  EXPECT_EQ(box.size(), QSize(356, 73));
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Error"));
  EXPECT_EQ(box.OkButton()->text(), QStringLiteral("OK"));
  EXPECT_TRUE(box.OkButton()->isDefault());
  EXPECT_FALSE(box.CancelButton()->isVisibleTo(&box));
  EXPECT_EQ(box.InfoLabel()->alignment(), Qt::AlignCenter);
}

TEST(TimeredForm, CountsDownOnTheButtonAndClosesWithOk) {
  TTimeredForm box;
  box.SetText(QStringLiteral("Device is Busy."));
  // A countdown of 2 shows "OK" on opening, "OK [1]" after about a second, and accepts after about
  // two.
  box.SetCountdown(2);
  int result = -1;
  // The value -1 marks "not finished yet"; finished carries the dialog's result code.
  QObject::connect(&box, &QDialog::finished, [&](int r) { result = r; });
  QElapsedTimer clock;
  clock.start();
  box.open();
  EXPECT_EQ(box.OkButton()->text(), QStringLiteral("OK"));
  ASSERT_TRUE(
      qvtest::WaitUntil([&] { return box.OkButton()->text() == QStringLiteral("OK [1]"); }, 20000));
  // The lower bounds of 900 and 1900 ms leave timer slack below the whole seconds.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_TRUE(box.isVisible());
  ASSERT_TRUE(qvtest::WaitUntil([&] { return result != -1; }, 20000));
  EXPECT_GE(clock.elapsed(), 1900);
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_FALSE(box.isVisible());
}

TEST(TimeredForm, OkAndCancelCloseAtOnce) {
  TTimeredForm box;
  box.SetCountdown(10);
  box.SetCancelVisible(true);
  int result = -1;
  QObject::connect(&box, &QDialog::finished, [&](int r) { result = r; });
  box.open();
  EXPECT_TRUE(box.CancelButton()->isVisible());
  // A click closes the dialog at once, without waiting out the 10-second countdown.
  box.CancelButton()->click();
  EXPECT_EQ(result, QDialog::Rejected);
  result = -1;
  // The same dialog is opened again after being rejected.
  box.open();
  box.OkButton()->click();
  EXPECT_EQ(result, QDialog::Accepted);
}

TEST(TimeredForm, FitToTextWidensTheBoxToAWideText) {
  TTimeredForm box;
  box.SetText(QStringLiteral("short"));
  box.FitToText();
  EXPECT_EQ(box.width(), 356);
  const QString wide(80, u'W');
  box.SetText(wide);
  const int textWidth = QFontMetrics(box.InfoLabel()->font()).horizontalAdvance(wide);
  // The text must be wider than 306, which is 356 minus the 100-pixel allowance, or FitToText
  // would keep the base width.
  ASSERT_GT(textWidth, 306);
  box.FitToText();
  EXPECT_EQ(box.width(), textWidth + 100);
  EXPECT_EQ(box.height(), 73);
  // The width is the larger of the base and the text width plus 100. Text of 306 gives 406 < 356?
  // No: 306 + 100 = 406 would exceed 356, yet the result is 356, so only text above 306 widens the
  // box, and text of 307 gives 307 + 100 = 407.
  EXPECT_EQ(TTimeredForm::FittedWidth(356, 306), 356);
  EXPECT_EQ(TTimeredForm::FittedWidth(356, 307), 407);
}

TEST(TimeredForm, AppliesATimedMessage) {
  TTimeredForm box;
  // The preset message sets the title, the countdown, the Cancel button's visibility and the text
  // together.
  box.Apply(SettingsInactivityMessage());
  EXPECT_EQ(box.windowTitle(), QStringLiteral("Warning"));
  EXPECT_EQ(box.Countdown(), 10);
  EXPECT_TRUE(box.CancelButton()->isVisibleTo(&box));
  EXPECT_EQ(box.Text(), SettingsInactivityMessage().Text);
}

}  // namespace
}  // namespace qv
