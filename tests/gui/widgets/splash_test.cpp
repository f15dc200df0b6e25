/*
 * Tests the splash widget. It takes its size from the picture and draws the status text in white
 * from the given top. It paints at once, and only when the text changes. It hides immediately or
 * after a delay, and its version label ends 10 pixels above the bottom.
 */
#include "gui/widgets/splash.h"

#include <gtest/gtest.h>

#include <QEvent>

#include "tests/gui/widgets/widget_test_support.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
 public:
  // This is the number of paint events seen since the filter was installed.
  int Count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Count;
    // Returning false lets each paint event still reach the widget.
    return false;
  }
};

TEST(Splash, TakesThePictureSizeAndDrawsTheStatusLine) {
  TSplash splash;
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::darkBlue);
  splash.SetPicture(picture);
  EXPECT_EQ(splash.size(), QSize(300, 200));
  splash.SetStatusTop(150);
  splash.SetStatusText(QStringLiteral("Starting"));
  const QImage shot = qvtest::Render(splash);
  // The status line takes 16 pixels from y 150. The area above y 140 has no white because the
  // picture is dark blue.
  EXPECT_GT(qvtest::CountColor(shot, QRect(0, 150, 300, 16), Qt::white), 10);
  EXPECT_EQ(qvtest::CountColor(shot, QRect(0, 0, 300, 140), Qt::white), 0);
}

TEST(Splash, TheSameStatusTextDoesNotRepaint) {
  TSplash splash;
  splash.SetPicture(MakeSplashPicture());
  // The splash is shown, so paints really happen. The counter is installed afterwards, so the
  // paints caused by showing are not counted.
  splash.ShowSplash();
  TPaintCounter counter;
  splash.installEventFilter(&counter);
  splash.SetStatusText(QStringLiteral("Load Map"));
  EXPECT_EQ(counter.Count, 1);  // painted at once, not deferred
  splash.SetStatusText(QStringLiteral("Load Map"));
  // The same text again causes no paint at all, not even a deferred one.
  EXPECT_EQ(counter.Count, 1);
}

TEST(Splash, HideAfterZeroHidesAtOnceAndADelayHidesLater) {
  TSplash splash;
  splash.ShowSplash();
  splash.HideAfter(0);
  EXPECT_FALSE(splash.isVisible());
  splash.ShowSplash();
  splash.HideAfter(150);
  EXPECT_TRUE(splash.isVisible());
  // The 20-second limit only bounds the wait; the hide is expected after about 150 ms.
  EXPECT_TRUE(qvtest::WaitUntil([&] { return !splash.isVisible(); }, 20000));
}

TEST(Splash, VersionLineSitsAtTheBottom) {
  TSplash splash;
  splash.SetPicture(MakeSplashPicture());
  splash.SetVersionText(QStringLiteral("Software Version: 0.1.0.0 [ML]"));
  EXPECT_TRUE(splash.VersionLabel()->isVisibleTo(&splash));
  // QRect::bottom() is inclusive, so adding 1 gives the first row below the label.
  EXPECT_EQ(splash.VersionLabel()->geometry().bottom() + 1, splash.height() - 10);
}

}  // namespace
}  // namespace qv
