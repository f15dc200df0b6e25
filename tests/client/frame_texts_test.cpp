/*
 * Checks the frame texts and timed-message settings, in English by default and in German after
 * UseLanguage loads the built locale folder. Also covers the countdown step that drives a timed
 * box and the save-error message. The shared LocaleTest fixture supplies the language set-up.
 */
#include "client/frame_texts.h"

#include <gtest/gtest.h>

#include "client/program_version.h"
#include "client/translation.h"
#include "tests/client/locale_fixture.h"

namespace qv {
namespace {

using FrameTextsTest = LocaleTest;

TEST_F(FrameTextsTest, EnglishTexts) {
  EXPECT_EQ(SplashStartingText(), QStringLiteral("Starting"));
  // The version label is the translated prefix, the program version and a trailing " [ML]".
  EXPECT_EQ(SplashVersionLabel(), QStringLiteral("Software Version: ") + GetProgramVersion(true) +
                                      QStringLiteral(" [ML]"));
  EXPECT_EQ(TimedBoxDefaultCaption(), QStringLiteral("Error"));
  EXPECT_EQ(TimedBoxOkCaption(), QStringLiteral("OK"));
  EXPECT_EQ(TimedBoxCancelCaption(), QStringLiteral("Cancel"));

  const TTimedMessage busy = DeviceBusyMessage();
  EXPECT_EQ(busy.Caption, QStringLiteral("The Device is Busy"));
  EXPECT_EQ(busy.Text, QStringLiteral("Device is Busy. Try again after few minutes."));
  // The busy box counts down from 20, has no Cancel button and is sized to its text.
  EXPECT_EQ(busy.Countdown, 20);
  EXPECT_FALSE(busy.ShowCancel);
  EXPECT_TRUE(busy.FitToText);

  const TTimedMessage language = LanguageChangedMessage();
  EXPECT_EQ(language.Caption, QStringLiteral("Warning"));
  EXPECT_EQ(language.Text,
            QStringLiteral("New Language will take effect when program is restarted."));
  EXPECT_EQ(language.Countdown, 10);
  EXPECT_FALSE(language.ShowCancel);

  const TTimedMessage inactivity = SettingsInactivityMessage();
  EXPECT_EQ(inactivity.Caption, QStringLiteral("Warning"));
  EXPECT_EQ(inactivity.Text, QStringLiteral("Settings will be closed! Save changes?"));
  EXPECT_EQ(inactivity.Countdown, 10);
  EXPECT_TRUE(inactivity.ShowCancel);
}

TEST_F(FrameTextsTest, GermanTexts) {
  // Switches to German using the locale folder of this build.
  UseLanguage(QStringLiteral("de"), BuildLocaleFolder());
  EXPECT_EQ(SplashStartingText(), QStringLiteral("Startet"));
  EXPECT_TRUE(SplashVersionLabel().startsWith(QStringLiteral("Softwareversion: ")));
  // The umlaut is written as a Unicode escape so the comparison does not depend on the source
  // encoding.
  EXPECT_EQ(DeviceBusyMessage().Caption, QString::fromUtf8("Das Ger\u00E4t ist belegt"));
  EXPECT_EQ(SettingsInactivityMessage().Caption, QStringLiteral("Warnung"));
  EXPECT_EQ(TimedBoxCancelCaption(), QStringLiteral("Abbrechen"));
  // The countdown caption keeps "OK" in German and shows the decremented count.
  EXPECT_EQ(CountdownTick(3).OkCaption, QStringLiteral("OK [2]"));
  const TSaveError error{QStringLiteral("/opt/qv/conf/qv7300cl.ini"), 0};
  EXPECT_EQ(SaveErrorMessage(error),
            QString::fromUtf8("Schreiben nach /opt/qv/conf/qv7300cl.ini nicht m\u00F6glich"));
}

TEST_F(FrameTextsTest, CountdownTicks) {
  struct Case {
    int Before;
    int After;
    bool Close;
    const char* Caption;
  };
  // Each tick lowers the count by one and shows the new value in the caption. In these cases Close
  // is set exactly when the new count is 0 or less, including a box started at 0.
  const Case cases[] = {
      {20, 19, false, "OK [19]"}, {5, 4, false, "OK [4]"},  {2, 1, false, "OK [1]"},
      {1, 0, true, "OK [0]"},     {0, -1, true, "OK [-1]"},  // a box started without a countdown
                                                             // still closes
  };
  for (const Case& c : cases) {
    const TCountdownTick tick = CountdownTick(c.Before);
    EXPECT_EQ(tick.Countdown, c.After) << c.Before;
    EXPECT_EQ(tick.Close, c.Close) << c.Before;
    EXPECT_EQ(tick.OkCaption, QString::fromLatin1(c.Caption)) << c.Before;
  }
}

TEST_F(FrameTextsTest, SaveErrorMessageInEnglishMatchesTheStoreText) {
  // The English message must equal TSaveError::Text(); error code 13 does not appear in either.
  const TSaveError error{QStringLiteral("/tmp/x/qv7300cl.ini"), 13};
  EXPECT_EQ(SaveErrorMessage(error), error.Text());
  EXPECT_EQ(SaveErrorMessage(error), QStringLiteral("Unable to write to /tmp/x/qv7300cl.ini"));
}

}  // namespace
}  // namespace qv
