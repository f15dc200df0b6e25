// The audio manager window shows the relay's state and forwards its two buttons.
#include "gui/audio/audio_manager_form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "client/translation.h"
#include "tests/audio/relay_fixture.h"
#include "tests/support/texts_fit.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

using qvtest::WaitUntil;

class AudioManagerFormTest : public ::testing::Test {
 protected:
  // SetUp replaces every outside effect: the playlist goes into a temporary folder, the proxy
  // binds to loopback, and each device resolves to the fake device. Both process starters only
  // count launches, the file association names a fixed player, and the stream uses a free port.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    TAudioManager& m = form_.Manager();
    m.SetPlaylistPath(dir_.filePath(QStringLiteral("listen.m3u")));
    m.Proxy().SetBindAddress(QStringLiteral("127.0.0.1"));
    m.SetSourceLookup([this](const TDev&) -> std::optional<TListenSource> {
      return TListenSource{QStringLiteral("Harbour Tower"), QStringLiteral("127.0.0.1"),
                           device_.Port()};
    });
    m.SetProcessStarter([this](const QString&, const QStringList&) {
      ++launched_;
      return TLaunchResult{true, 0};
    });
    // The watched starter reports success through done at once, as a finished launch would.
    m.SetWatchedStarter([this](const QString&, const QStringList&, QObject*, TLaunchDone done) {
      ++launched_;
      done({true, 0});
    });
    m.SetAssociationQuery([](const QString&) {
      TFileAssociation a;
      a.Executable = QStringLiteral("/usr/bin/player");
      return a;
    });
    config_.StreamPort = qvtest::FreePort();
    m.ApplyConfig(config_);
  }
  // Relay switches to dev_ and waits until the fake device has the whole request header, ending in
  // a blank line. It then answers with an ICY 200 header and 1024 bytes of audio, and waits for
  // Open Player to be enabled as the sign that the relay is live.
  void Relay() {
    form_.Manager().SwitchDevice(&dev_);
    ASSERT_TRUE(WaitUntil([&] { return device_.Request().endsWith("\r\n\r\n"); }));
    device_.Send("ICY 200 OK\r\ncontent-type:audio/mpeg\r\n\r\n");
    device_.SendAudio(1024);
    ASSERT_TRUE(WaitUntil([&] { return form_.ListenButton()->isEnabled(); }));
  }

  QTemporaryDir dir_;
  qvtest::FakeDevice device_;
  TDev dev_;
  TConfigData config_;
  TAudioManager manager_;
  // manager_ is declared before form_, so it is built first and destroyed after the form that
  // refers to it.
  TAudioManagerForm form_{manager_};
  int launched_ = 0;
};

TEST_F(AudioManagerFormTest, IdleWindow) {
  // Size and geometry are checked to the pixel, so moving any control changes these values.
  EXPECT_EQ(form_.size(), QSize(385, 258));
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Audio Manager"));
  EXPECT_EQ(form_.StatusLabel()->text(), QStringLiteral("Status:"));
  EXPECT_EQ(form_.DeviceLabel()->text(), QStringLiteral("Current Device:"));
  EXPECT_FALSE(form_.ListenButton()->isEnabled());
  EXPECT_EQ(form_.ListenButton()->text(), QStringLiteral("&Open Player"));
  EXPECT_EQ(form_.SettingsButton()->accessibleName(), QStringLiteral("Settings"));
  EXPECT_EQ(form_.LinksMemo()->accessibleName(), QStringLiteral("External Links"));
  EXPECT_EQ(form_.InfoMemo()->accessibleName(), QStringLiteral("Info"));
  EXPECT_EQ(form_.ListenButton()->geometry(), QRect(277, 8, 100, 25));
  EXPECT_EQ(form_.InfoMemo()->geometry(), QRect(8, 151, 369, 98));
}

TEST_F(AudioManagerFormTest, ShowsTheRelay) {
  Relay();
  EXPECT_EQ(form_.StatusLabel()->text(), QStringLiteral("Status: Connected"));
  EXPECT_EQ(form_.DeviceLabel()->text(), QStringLiteral("Current Device: Harbour Tower"));
  EXPECT_EQ(form_.LinksMemo()->toPlainText(),
            QStringLiteral("http://127.0.0.1:%1/listen.m3u").arg(config_.StreamPort));
  ASSERT_TRUE(WaitUntil([&] { return launched_ == 1; }));  // the player starts by itself

  // A player that connects to the stream port and sends a User-Agent header makes exactly that
  // header line appear in the info memo.
  qvtest::Player player;
  ASSERT_TRUE(player.Connect(quint16(config_.StreamPort)));
  player.Send("GET / HTTP/1.0\r\nUser-Agent: TestPlayer/2.0\r\n\r\n");
  ASSERT_TRUE(WaitUntil([&] { return form_.InfoMemo()->toPlainText().contains("TestPlayer"); }));
  EXPECT_EQ(form_.InfoMemo()->toPlainText(), QStringLiteral("User-Agent: TestPlayer/2.0"));

  // A click on Open Player starts the player a second time.
  QTest::mouseClick(form_.ListenButton(), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return launched_ == 2; }));
}

TEST_F(AudioManagerFormTest, StoppedStreamDisablesOpenPlayer) {
  Relay();
  // Closing the device side ends the stream, which disables Open Player and shows the status
  // Stopped.
  device_.Close();
  ASSERT_TRUE(WaitUntil([&] { return !form_.ListenButton()->isEnabled(); }));
  EXPECT_EQ(form_.StatusLabel()->text(), QStringLiteral("Status: Stopped"));
}

TEST_F(AudioManagerFormTest, SwitchingClearsTheInformationLines) {
  Relay();
  // Switching to no device empties both memos and drops the device name from its label.
  form_.Manager().SwitchDevice(nullptr);
  EXPECT_TRUE(form_.InfoMemo()->toPlainText().isEmpty());
  EXPECT_TRUE(form_.LinksMemo()->toPlainText().isEmpty());
  EXPECT_EQ(form_.DeviceLabel()->text(), QStringLiteral("Current Device:"));
}

TEST_F(AudioManagerFormTest, SettingsButtonAsksForTheSettingsDialog) {
  QSignalSpy requested(&manager_, &TAudioManager::SettingsRequested);
  QTest::mouseClick(form_.SettingsButton(), Qt::LeftButton);
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(AudioManagerFormTest, UnwritablePlaylistIsShownAsAnError) {
  // The playlist's folder does not exist, so a message box names the path and the fake device
  // never gets a client.
  form_.Manager().SetPlaylistPath(dir_.filePath(QStringLiteral("missing/listen.m3u")));
  form_.Manager().SwitchDevice(&dev_);
  ASSERT_TRUE(WaitUntil([&] { return form_.findChild<QMessageBox*>() != nullptr; }));
  EXPECT_TRUE(form_.findChild<QMessageBox*>()->text().contains("missing/listen.m3u"));
  EXPECT_FALSE(device_.HasClient());
}

// The block destroys the German window before the language switches back to English for later
// tests. ClippedTexts lists each text that does not fit its control.
TEST(AudioManagerFormGerman, TextsFitTheWindow) {
  UseLanguage(QStringLiteral("de"), LocaleFolder());
  {
    TAudioManager manager;
    TAudioManagerForm form(manager);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Audio-Manager"));
    EXPECT_EQ(form.ListenButton()->text(), QStringLiteral("&Player öffnen"));
    const QStringList clipped = qvtest::ClippedTexts(form);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral("; ")).toStdString();
  }
  UseLanguage(QStringLiteral("en"), LocaleFolder());
}

}  // namespace
}  // namespace qv
