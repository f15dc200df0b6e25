// Sessions against the simulator: starting and ending one on its own registry and on a device
// object of a shared registry, and the registry's ownership of the connections made.
#include "devicewin/device_session.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "fleet/directory_loader.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

class DeviceSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString file = dir_.filePath(QStringLiteral("directory.json"));
    ASSERT_TRUE(sim_.Start(QStringList{"--port", "0", "--write-directory", file}))
        << sim_.error().toStdString();
    const TDirectoryLoadResult loaded = LoadDirectoryFile(file);
    ASSERT_TRUE(loaded.Ok());
    directory_ = loaded.Directory();
    group_ = directory_->GetDisplayGroup(0);
  }

  QTemporaryDir dir_;
  qvtest::SimProcess sim_;
  std::shared_ptr<const TDeviceDirectory> directory_;
  const TGroupDevice* group_ = nullptr;
};

TEST_F(DeviceSessionTest, OwnSessionConnectsAndEndsOnceTheLinkIsDown) {
  TDeviceSession session(group_);
  EXPECT_EQ(session.Device().Group(), group_);
  EXPECT_EQ(session.Device().GroupId, group_->Id);
  EXPECT_FALSE(session.Device().Silent());
  session.ToggleConnection();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return session.Core().ControlsEnabled(); }, 15000));
  EXPECT_TRUE(session.Connected());

  int ended = 0;
  session.End([&] { ++ended; }, 10000);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return ended == 1; }, 5000))
      << "the end waits for the link, not for the grace time";
  EXPECT_FALSE(session.Connected());
  EXPECT_FALSE(session.Core().ControlsEnabled());
  qvtest::Spin(50);
  EXPECT_EQ(ended, 1);
}

TEST_F(DeviceSessionTest, EndWithoutALinkEndsFromTheEventLoop) {
  TDeviceSession session(group_);
  int ended = 0;
  session.End([&] { ++ended; });
  EXPECT_EQ(ended, 0) << "never from inside End";
  ASSERT_TRUE(qvtest::WaitUntil([&] { return ended == 1; }, 1000));
}

TEST_F(DeviceSessionTest, SessionOnASharedRegistryLeavesTheConnectionToTheRegistry) {
  TDevManager registry;
  TDev* dev = AddDeviceObject(registry, group_);
  ASSERT_EQ(registry.Count(), 1);
  {
    TDeviceSession session(registry, *dev);
    session.Connect();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return session.Core().ControlsEnabled(); }, 15000));
  }
  // The window's session is gone; the device object and its link live on in the registry.
  ASSERT_NE(dev->Connection(), nullptr);
  EXPECT_TRUE(dev->IsConnected());
  EXPECT_EQ(dev->StatusHandlers().ActiveCount(), 0u);
  registry.Clear();  // terminates the connection's threads before releasing it
  EXPECT_EQ(registry.Count(), 0);
}

TEST(DeviceSessionGroup, PresetsComeFromTheGroupAndFollowANewGroup) {
  TGroupDevice first;
  first.Id = 7;
  first.Name = QStringLiteral("First");
  first.Presets = {{9000, QString()}, {10450, QStringLiteral("RADIO1")}};
  TGroupDevice second;
  second.Id = 8;
  second.Presets = {{9810, QStringLiteral("NEWS")}};

  TDeviceSession session(&first);
  // Named presets first (the board's rule), each button holding its frequency.
  EXPECT_EQ(session.Core().Presets().Buttons[0].Tag, 10450);
  EXPECT_EQ(session.Core().Presets().Buttons[1].Tag, 9000);
  session.SetGroup(&second);
  EXPECT_EQ(session.Device().Group(), &second);
  EXPECT_EQ(session.Device().GroupId, 8);
  EXPECT_EQ(session.Core().Presets().Buttons[0].Tag, 9810);
  EXPECT_EQ(session.Core().Presets().Buttons[1].Tag, 0);
}

}  // namespace
}  // namespace qv
