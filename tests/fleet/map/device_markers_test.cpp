// Markers over the device registry: one per device object at its site, in registry order, and
// coloured by the device object's connection state.
#include "fleet/map/device_markers.h"

#include <gtest/gtest.h>

#include "fleet/group_device.h"
#include "fleet/map/map_items.h"
#include "fleet/map/map_view.h"
#include "link/dev_manager.h"
#include "tests/fleet/map/map_fixture.h"

namespace qv {
namespace {

// SetUp stops the blink timer so blinking happens only through StepBlink. It installs an adaptor
// that builds markers from the registry, with a factory that counts each marker made, and routes
// every device state change to the recolouring handler.
class DeviceMarkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.BlinkTimer().stop();
    map_.SetPaintBox(&view_);
    ASSERT_TRUE(map_.LoadImage(qvtest::PlainBitmap(640, 480, Qt::darkGreen)));
    auto adaptor = std::make_unique<TDeviceManagerAdaptor>(registry_, [this](TDev* dev) {
      ++made_;
      return MakeDeviceMarker(dev);
    });
    markers_ = adaptor.get();
    map_.SetItemSource(std::move(adaptor));
    registry_.SetDefaultStatusHandler(this, &DeviceMarkersTest::OnStatus);
  }
  // Clears the registry while the map and its adaptor still exist.
  void TearDown() override { registry_.Clear(); }

  // What the main window's state handler does with the map.
  void OnStatus(TDev* dev, TConnStatus) { ColourDeviceMarker(*markers_, registry_, *dev); }

  // Each site is its own group giving the marker's name and position. The registry takes the raw
  // device pointer, and the group stays in groups_.
  TDev* AddSite(const QString& name, int x, int y) {
    auto group = std::make_unique<TGroupDevice>();
    group->Name = name;
    group->X = x;
    group->Y = y;
    auto dev = std::make_unique<TDev>();
    dev->SetConfig(group.get());
    groups_.push_back(std::move(group));
    TDev* raw = dev.release();
    registry_.Add(raw);
    return raw;
  }
  // Returns null if the item at that index is not a named marker.
  TNamedMapItem* MarkerOf(int index) {
    return dynamic_cast<TNamedMapItem*>(markers_->GetItem(index));
  }

  std::vector<std::unique_ptr<TGroupDevice>> groups_;  // outlive the registry's device objects
  TDevManager registry_;
  qvtest::FakeMapView view_{QSize(640, 480)};
  TMap map_;
  TDeviceManagerAdaptor* markers_ = nullptr;
  int made_ = 0;
};

TEST_F(DeviceMarkersTest, OneLabelledMarkerPerSiteInRegistryOrder) {
  AddSite(QStringLiteral("Hill Site"), 120, 80);
  AddSite(QStringLiteral("Harbour Tower"), 410, 150);
  AddSite(QStringLiteral("Low Corner"), 5, 3);
  ASSERT_EQ(markers_->Count(), 3);
  EXPECT_EQ(made_, 3);  // appended one by one, not rebuilt on every addition
  EXPECT_EQ(MarkerOf(0)->Name(), QStringLiteral("Hill Site"));
  EXPECT_EQ(MarkerOf(1)->X(), 410);
  EXPECT_EQ(MarkerOf(1)->Y(), 150);
  EXPECT_EQ(MarkerOf(2)->X(), 20);  // below 20 on the map: shown at 20
  EXPECT_EQ(MarkerOf(2)->Y(), 20);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(MarkerOf(i)->ShowLabel());
    // Before any state change, every marker is cyan.
    EXPECT_EQ(MarkerOf(i)->Colour(), RgbColor(0, 255, 255));
    // Marker positions match the device positions in the registry.
    EXPECT_EQ(markers_->IndexOf(MarkerOf(i)), registry_.IndexOf(registry_.Items(i)));
  }
}

TEST_F(DeviceMarkersTest, ClearingTheRegistryRemovesTheMarkers) {
  AddSite(QStringLiteral("A"), 100, 100);
  // Selecting the marker first checks that clearing the registry also clears the map's selection.
  map_.SelectItem(MarkerOf(0));
  registry_.Clear();
  EXPECT_EQ(markers_->Count(), 0);
  EXPECT_EQ(map_.SelectedItem(), nullptr);
  AddSite(QStringLiteral("B"), 200, 200);
  ASSERT_EQ(markers_->Count(), 1);
  EXPECT_EQ(MarkerOf(0)->Name(), QStringLiteral("B"));
}

// The adaptor chains to the handler that was already in OnChange. After the adaptor is destroyed,
// Clear counts a second call, so the original handler is back in place.
TEST_F(DeviceMarkersTest, AdaptorGivesTheRegistryBackItsHandler) {
  int calls = 0;
  TDevManager registry;
  registry.OnChange = [&](TDevManager*) { ++calls; };
  {
    TDeviceManagerAdaptor adaptor(registry, MakeDeviceMarker);
    registry.Add(new TDev);
    EXPECT_EQ(calls, 1);  // the previous handler still runs
    EXPECT_EQ(adaptor.Count(), 1);
  }
  registry.Clear();
  EXPECT_EQ(calls, 2);
}

struct StateCase {
  TConnStatus State;
  TColor Colour;
};

class MarkerStateTest : public DeviceMarkersTest,
                        public ::testing::WithParamInterface<StateCase> {};

TEST_P(MarkerStateTest, ColourFollowsTheConnectionState) {
  AddSite(QStringLiteral("Other"), 300, 300);
  TDev* dev = AddSite(QStringLiteral("Hill Site"), 120, 80);
  // A state change recolours only this device's marker, and the other site stays cyan.
  dev->OnConnStatus(nullptr, GetParam().State);
  EXPECT_EQ(MarkerOf(1)->Colour(), GetParam().Colour);
  EXPECT_EQ(MarkerOf(0)->Colour(), RgbColor(0, 255, 255));
  // After a redraw the marker colour is painted at the site pixel, and one blink step turns it
  // white.
  map_.Redraw();
  const TColor c = GetParam().Colour;
  EXPECT_EQ(map_.BackBuffer().pixelColor(120, 80), QColor(RedOf(c), GreenOf(c), BlueOf(c)));
  map_.StepBlink();
  EXPECT_EQ(map_.BackBuffer().pixelColor(120, 80), QColor(Qt::white));
}

const TColor kGreen = RgbColor(0, 255, 0);
const TColor kRed = RgbColor(255, 0, 0);
const TColor kCyan = RgbColor(0, 255, 255);

// Connected gives green; failure and loss states give red; all other states give cyan.
INSTANTIATE_TEST_SUITE_P(
    States, MarkerStateTest,
    ::testing::Values(StateCase{stConnected, kGreen}, StateCase{stDisconnected, kRed},
                      StateCase{stSocketError, kRed}, StateCase{stConnectTimeout, kRed},
                      StateCase{stConnectionRefused, kRed},
                      StateCase{stDisconnectedFromDevice, kRed}, StateCase{stUnableToConnect, kRed},
                      StateCase{stNotConnected, kCyan}, StateCase{stInvalidConnectionParams, kCyan},
                      StateCase{stConnecting, kCyan}, StateCase{stAlreadyConnected, kCyan},
                      StateCase{stDisconnecting, kCyan}, StateCase{stUnknown, kCyan}));

// The colour always follows the latest state, so a later "not connected" turns a red marker back
// to cyan.
TEST_F(DeviceMarkersTest, ConnectedThenLostThenNotConnected) {
  TDev* dev = AddSite(QStringLiteral("Hill Site"), 120, 80);
  dev->OnConnStatus(nullptr, stConnected);
  EXPECT_EQ(MarkerOf(0)->Colour(), kGreen);
  dev->OnConnStatus(nullptr, stConnectTimeout);
  EXPECT_EQ(MarkerOf(0)->Colour(), kRed);
  dev->OnConnStatus(nullptr, stNotConnected);
  EXPECT_EQ(MarkerOf(0)->Colour(), kCyan);
}

}  // namespace
}  // namespace qv
