// The main window's logic without widgets: rows and markers over the directory, sorting, state
// texts and marker colours, the sessions it owns and the one-connected rule against the simulator,
// the windows' requests, commands and the settings record's trip through the file.
#include "client/main_core.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "client/translation.h"
#include "devicewin/device_session.h"
#include "fleet/directory_loader.h"
#include "fleet/map/map_item.h"
#include "fleet/map/map_items.h"
#include "fleet/pack/item_packager.h"
#include "settings/config_store.h"
#include "tests/fleet/map/map_fixture.h"
#include "tests/support/directory_json.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// What the core asked of the device windows, per session: shown or hidden, how often dismissed.
struct ViewRecorder {
  // Both connections use the core as their context object, so they end when the core is destroyed.
  explicit ViewRecorder(TMainCore& core) {
    QObject::connect(&core, &TMainCore::ViewWanted, &core,
                     [this](TDeviceSession* session) { Shown[session] = true; });
    QObject::connect(&core, &TMainCore::ViewDismissed, &core, [this](TDeviceSession* session) {
      Shown[session] = false;
      ++Dismissed[session];
    });
  }
  // Keyed by session pointer; reading a session that never signalled inserts false or 0 through
  // operator[].
  std::map<const TDeviceSession*, bool> Shown;
  std::map<const TDeviceSession*, int> Dismissed;
};

// Sites named `names`; the device of site i listens on ports 7300 + 3i (data) and 7301 + 3i and
// takes the simulator's default password.
std::vector<qvtest::SiteJson> Sites(const QStringList& names) {
  std::vector<qvtest::SiteJson> sites;
  for (int i = 0; i < names.size(); ++i)
    sites.push_back({names[i].toUtf8(), 200 + 40 * i, 150 + 20 * i, 7300 + 3 * i, 7301 + 3 * i,
                     {}, "qv7300"});
  return sites;
}

QByteArray FleetJson(const QStringList& names) { return qvtest::DirectoryJson(Sites(names)); }

class MainCoreTest : public ::testing::Test {
 protected:
  // Build returns a problem, and none is expected here. The recorder is connected before any test
  // can ask for a view.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    core_ = std::make_unique<TMainCore>(dir_.path());
    ASSERT_FALSE(core_->Build());
    views_ = std::make_unique<ViewRecorder>(*core_);
    // With the blink timer stopped, marker colours stay steady while the tests read them.
    core_->Map().BlinkTimer().stop();
    core_->Map().SetPaintBox(&view_);
    ASSERT_TRUE(core_->Map().LoadImage(qvtest::PlainBitmap(640, 480, Qt::darkGreen)));
  }

  // Writes the JSON to a file and loads it with the real directory loader. Returns null if the
  // load fails, and RebuildDevices treats null as an empty fleet.
  std::shared_ptr<const TDeviceDirectory> Directory(const QByteArray& json) {
    const QString path = dir_.filePath(QStringLiteral("directory.json"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    file.close();
    const TDirectoryLoadResult loaded = LoadDirectoryFile(path);
    EXPECT_TRUE(loaded.Ok());
    return loaded.Ok() ? loaded.Directory() : nullptr;
  }
  QStringList Names() const {
    QStringList names;
    for (const TSiteRow& row : core_->Rows()) names << row.Name;
    return names;
  }
  // Returns the first row with that name, or null if none has it.
  TDev* DevNamed(const QString& name) const {
    for (const TSiteRow& row : core_->Rows()) {
      if (row.Name == name) return row.Dev;
    }
    return nullptr;
  }
  // The fleet of sites `names`, site i on the simulator's device i.
  void RebuildOn(const qvtest::SimProcess& sim, const QStringList& names) {
    // The simulator picks its own ports, so the directory takes the ports of the simulator's
    // device i in place of the fixed ones.
    std::vector<qvtest::SiteJson> sites = Sites(names);
    for (size_t i = 0; i < sites.size(); ++i) {
      sites[i].DataPort = sim.device(i).DataPort;
      sites[i].StatusPort = sim.device(i).StatusPort;
    }
    core_->RebuildDevices(Directory(qvtest::DirectoryJson(sites)));
  }
  // Looking up a session that does not exist gives a null key, which reads as not shown and never
  // dismissed.
  bool Shown(TDev* dev) { return views_->Shown[core_->FindSession(dev)]; }
  int Dismissed(TDev* dev) { return views_->Dismissed[core_->FindSession(dev)]; }
  TColor MarkerColourOf(TDev* dev) {
    return dynamic_cast<TNamedMapItem*>(core_->MarkerOf(dev))->Colour();
  }

  QTemporaryDir dir_;
  qvtest::FakeMapView view_{QSize(640, 480)};
  std::unique_ptr<TMainCore> core_;
  std::unique_ptr<ViewRecorder> views_;
};

// Sorting ignores case: "Bravo" comes before "charlie".
TEST_F(MainCoreTest, RowsAndMarkersFollowTheDirectorySortedByNameWithoutCase) {
  core_->RebuildDevices(Directory(FleetJson({"delta", "Alpha", "charlie", "Bravo"})));
  EXPECT_EQ(Names(), QStringList({"Alpha", "Bravo", "charlie", "delta"}));
  ASSERT_EQ(core_->Registry().Count(), 4);
  auto* markers = core_->Map().ItemSource();
  ASSERT_EQ(markers->Count(), 4);
  for (const TSiteRow& row : core_->Rows()) {
    auto* marker = dynamic_cast<TNamedMapItem*>(core_->MarkerOf(row.Dev));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Name(), row.Name);
    EXPECT_EQ(marker->X(), row.Dev->Group()->X);
    EXPECT_EQ(core_->DevOfMarker(marker), row.Dev);
    EXPECT_EQ(row.Status, QStringLiteral("Unknown"));
    // Cyan is the colour before any status arrives, matching the "Unknown" text.
    EXPECT_EQ(marker->Colour(), RgbColor(0, 255, 255));
  }

  // A new delivery replaces everything; the views let go of the old sessions first.
  TDev* alpha = DevNamed("Alpha");
  core_->SelectRow(alpha);
  // View on the selected row creates that site's session, so the rebuild below has a session to
  // release.
  core_->View();
  ASSERT_NE(core_->FindSession(alpha), nullptr);
  QSignalSpy reset(core_.get(), &TMainCore::RowsReset);
  QSignalSpy releasing(core_.get(), &TMainCore::SessionsReleasing);
  core_->RebuildDevices(Directory(FleetJson({"Zulu", "echo"})));
  // The release is signalled once, before the old devices go, so windows can drop their sessions
  // first.
  EXPECT_EQ(releasing.count(), 1);
  EXPECT_EQ(Names(), QStringList({"echo", "Zulu"}));
  EXPECT_EQ(markers->Count(), 2);
  EXPECT_EQ(core_->Selected(), nullptr);
  EXPECT_EQ(core_->Map().SelectedItem(), nullptr);
  EXPECT_EQ(reset.count(), 1) << "one reset for the whole rebuild";
  // A null directory empties the rows and the markers.
  core_->RebuildDevices(nullptr);
  EXPECT_TRUE(core_->Rows().empty());
  EXPECT_EQ(markers->Count(), 0);
}

TEST_F(MainCoreTest, ColumnClicksFlipOnlyTheColumnClickedLast) {
  core_->RebuildDevices(Directory(FleetJson({"b", "A", "c"})));
  struct Case {
    int Column;
    QStringList Expected;
  };
  // "Group" counts as clicked last at the start; every column sorts by name.
  const Case cases[] = {
      {0, {"c", "b", "A"}}, {0, {"A", "b", "c"}}, {1, {"A", "b", "c"}},
      {1, {"c", "b", "A"}}, {0, {"A", "b", "c"}}, {0, {"c", "b", "A"}},
  };
  for (const Case& c : cases) {
    // A click on a column other than the last one sorts ascending, and a repeated click flips the
    // order. So the first click on 0 is taken as a repeat of "Group" and gives descending.
    core_->ColumnClicked(c.Column);
    EXPECT_EQ(Names(), c.Expected) << "column " << c.Column;
  }
  // Rows added later keep the order.
  AddDeviceObject(core_->Registry(), core_->Rows()[0].Dev->Group());
  EXPECT_EQ(Names(), QStringList({"c", "c", "b", "A"}));
}

TEST_F(MainCoreTest, StateTextsAndMarkerColours) {
  core_->RebuildDevices(Directory(FleetJson({"One"})));
  TDev* dev = DevNamed("One");
  QSignalSpy changed(core_.get(), &TMainCore::RowChanged);
  struct Case {
    TConnStatus Status;
    const char* Text;
    TColor Colour;
  };
  const TColor red = RgbColor(255, 0, 0), cyan = RgbColor(0, 255, 255);
  const Case cases[] = {
      {stConnecting, "Connecting", cyan},
      {stConnected, "Connected", RgbColor(0, 255, 0)},
      {stDisconnected, "Disconnected", red},
      {stNotConnected, "Not Connected", cyan},
      {stSocketError, "Socket Error", red},
      {stConnectTimeout, "Connection Timeout", red},
      {stConnectionRefused, "Connection Refused", red},
      {stDisconnectedFromDevice, "Disconnected from Device", red},
      {stUnableToConnect, "Unable to Connect", red},
      {stInvalidConnectionParams, "Invalid Connection Params", cyan},
  };
  for (const Case& c : cases) {
    // The status arrives with a null sender; each status sets the row text and the marker colour.
    dev->OnConnStatus(nullptr, c.Status);
    EXPECT_EQ(core_->Rows()[0].Status, QString::fromLatin1(c.Text));
    EXPECT_EQ(MarkerColourOf(dev), c.Colour) << c.Text;
  }
  // Each status change emits RowChanged once.
  EXPECT_EQ(changed.count(), int(std::size(cases)));
}

TEST_F(MainCoreTest, CommandsFollowSelectionZoomAndGrey) {
  core_->RebuildDevices(Directory(FleetJson({"One", "Two"})));
  EXPECT_FALSE(core_->ConnectFace().Enabled);
  EXPECT_FALSE(core_->CanView());
  core_->SelectRow(DevNamed("Two"));
  EXPECT_EQ(core_->Map().SelectedItem(), core_->MarkerOf(DevNamed("Two")));
  const TCommandFace connect = core_->ConnectFace();
  EXPECT_TRUE(connect.Enabled);
  EXPECT_FALSE(connect.Alternate);
  EXPECT_EQ(connect.Caption, "Connect Device");
  EXPECT_TRUE(core_->CanView());

  // Thirty steps are more than enough to reach the limits of 300 and, below, 20.
  for (int i = 0; i < 30; ++i) core_->ZoomIn();
  EXPECT_EQ(core_->Map().Zoom(), 300);
  EXPECT_FALSE(core_->CanZoomIn());
  EXPECT_TRUE(core_->CanZoomOut());
  for (int i = 0; i < 30; ++i) core_->ZoomOut();
  EXPECT_EQ(core_->Map().Zoom(), 20);
  EXPECT_FALSE(core_->CanZoomOut());
  core_->Zoom100();
  EXPECT_EQ(core_->Map().Zoom(), 100);

  EXPECT_EQ(core_->GrayFace().Caption, "Grayscale Map");
  core_->ToggleGray();
  EXPECT_TRUE(core_->Map().Gray());
  EXPECT_TRUE(core_->GrayFace().Alternate);
  EXPECT_EQ(core_->GrayFace().Caption, "Color Map");

  // View Map centres on the marker and selects it.
  core_->Map().SetZoom(300);
  // Locate centres the view on the selected marker; the 640 by 480 view has its centre at (320,
  // 240).
  core_->Locate();
  const QPoint centre = core_->Map().MarkerCentre(*core_->MarkerOf(DevNamed("Two")));
  EXPECT_NEAR(centre.x(), 320, 1);
  EXPECT_NEAR(centre.y(), 240, 1);
}

TEST_F(MainCoreTest, WindowsRequestsReachTheProgram) {
  core_->RebuildDevices(Directory(FleetJson({"One", "Two"})));
  TDev* one = DevNamed("One");
  TDev* two = DevNamed("Two");
  core_->SelectRow(one);
  core_->View();
  core_->SelectRow(two);
  core_->View();
  TDeviceSession* oneSession = core_->FindSession(one);
  TDeviceSession* twoSession = core_->FindSession(two);
  ASSERT_TRUE(oneSession && twoSession);
  EXPECT_TRUE(Shown(one) && Shown(two));
  // Session returns the existing session for a site and does not make a second one.
  EXPECT_EQ(core_->Session(one), oneSession) << "one session per site";
  TConfigData base = core_->Config();
  base.ScanFrom = 88000;
  // TakeSettings passes the program's settings on to each open session's window copy.
  core_->TakeSettings(base);
  EXPECT_EQ(oneSession->Core().WindowConfig().ScanFrom, 88000) << "settings reach every session";

  QSignalSpy front(core_.get(), &TMainCore::BringToFront);
  core_->ShowOnMap(one);
  EXPECT_EQ(core_->Map().SelectedItem(), core_->MarkerOf(one));
  EXPECT_EQ(front.count(), 1);
  core_->ShowOnMap(nullptr);
  // ShowOnMap with no site neither selects nor brings the window to the front.
  EXPECT_EQ(front.count(), 1) << "nothing without a site";

  // A window's change of its settings copy becomes the program's, is saved and reaches every
  // session.
  QSignalSpy layout(core_.get(), &TMainCore::LayoutChanged);
  // One window's change comes back as LayoutChanged, updates the program's Config and reaches the
  // other session.
  twoSession->Core().SetSeriesVisible(3, false);
  EXPECT_EQ(layout.count(), 1);
  EXPECT_FALSE(core_->Config().Visuals[3].Visible);
  EXPECT_FALSE(oneSession->Core().WindowConfig().Visuals[3].Visible);
  // Saved on the settings writer's thread.
  EXPECT_TRUE(qvtest::WaitUntil([&] {
    TConfigData saved = DefaultConfig();
    LoadConfig(saved, core_->SettingsPath());
    return !saved.Visuals[3].Visible && saved.ScanFrom == 88000;
  }));

  QSignalSpy listen(core_.get(), &TMainCore::ListenStarted);
  QSignalSpy settings(core_.get(), &TMainCore::OpenSettings);
  core_->Listen(two);
  ASSERT_EQ(listen.count(), 1);
  EXPECT_EQ(listen[0][0].value<TDev*>(), two);
  // Listening on a site moves the audio relay to that device.
  EXPECT_EQ(core_->AudioManager().CurrentDevice(), two) << "the relay follows the site";
  core_->AudioManager().OpenSettings();
  EXPECT_EQ(settings.count(), 1);
}

TEST_F(MainCoreTest, ListLayoutByPlacement) {
  struct Case {
    int Placement;
    bool Changed;
    bool Above;
    int Height;
    int Width;
  };
  // With ListHeight 170 and ListWidth 210 configured: placement 0 keeps the width and forces the
  // height to kMinListSize; placement 1 puts the list above and forces the width to the minimum;
  // placement 2 reports no change and keeps both values.
  const Case cases[] = {
      {0, true, false, TMainCore::kMinListSize, 210},
      {1, true, true, 170, TMainCore::kMinListSize},
      {2, false, true, 170, 210},
  };
  for (const Case& c : cases) {
    core_->Config().MapPlacement = c.Placement;
    core_->Config().ListHeight = 170;
    core_->Config().ListWidth = 210;
    const TListLayout layout = core_->ListLayout();
    EXPECT_EQ(layout.Changed, c.Changed) << c.Placement;
    // ListAbove is checked only when a change is reported.
    if (c.Changed) {
      EXPECT_EQ(layout.ListAbove, c.Above) << c.Placement;
    }
    EXPECT_EQ(layout.ListHeight, c.Height) << c.Placement;
    EXPECT_EQ(layout.ListWidth, c.Width) << c.Placement;
  }
}

TEST_F(MainCoreTest, SettingsAndMapStateSurviveTeardownAndApplySettings) {
  core_->Map().SetZoom(150);
  core_->Map().SetOffsetX(40);
  core_->Map().SetOffsetY(30);
  core_->Map().SetGray(true);
  TWindowGeometry geometry;
  geometry.Left = 12;
  geometry.Top = 34;
  geometry.Width = 700;
  geometry.Height = 520;
  geometry.ListHeight = 180;
  geometry.ListWidth = 260;
  geometry.Column0 = 222;
  geometry.Column1 = 111;
  // Teardown saves the map state and the geometry to the settings file in the shared folder, and a
  // second core reads that file back.
  ASSERT_FALSE(core_->Teardown(geometry));
  // A maximised window keeps the size it had before.
  geometry.Maximized = true;
  // The width of 1 belongs to the maximised window, so the saved width stays at 700.
  geometry.Width = 1;
  TMainCore other(dir_.path());
  ASSERT_FALSE(other.Build());
  ASSERT_TRUE(other.Map().LoadImage(qvtest::PlainBitmap(640, 480, Qt::darkGreen)));
  other.ApplySettings();
  EXPECT_EQ(other.Map().Zoom(), 150);
  EXPECT_EQ(other.Map().OffsetX(), 40);
  EXPECT_EQ(other.Map().OffsetY(), 30);
  EXPECT_TRUE(other.Map().Gray());
  const TConfigData& c = other.Config();
  EXPECT_EQ(QList<int>({c.WindowLeft, c.WindowTop, c.WindowWidth, c.WindowHeight, c.ListHeight,
                        c.ListWidth, c.DeviceColumn0Width, c.DeviceColumn1Width}),
            QList<int>({12, 34, 700, 520, 180, 260, 222, 111}));
  ASSERT_FALSE(other.Teardown(geometry));
  TConfigData saved = DefaultConfig();
  LoadConfig(saved, other.SettingsPath());
  EXPECT_TRUE(saved.WindowMaximized);
  EXPECT_EQ(saved.WindowWidth, 700);
}

TEST_F(MainCoreTest, WindowSettingsAreSavedInTheBackgroundAndTheExitSavesAtOnce) {
  TConfigData config = core_->Config();
  // A hundred quick adoptions are saved in the background; only the last value, 87099, must end up
  // in the file.
  for (int from = 87000; from < 87100; ++from) {
    config.ScanFrom = from;
    core_->AdoptSettings(config);
  }
  const auto savedFrom = [&] {
    TConfigData saved = DefaultConfig();
    LoadConfig(saved, core_->SettingsPath());
    return saved.ScanFrom;
  };
  EXPECT_TRUE(qvtest::WaitUntil([&] { return savedFrom() == 87099; }));
  core_->Map().SetZoom(170);
  // Teardown saves at once, so the zoom is read back without waiting.
  ASSERT_FALSE(core_->Teardown(TWindowGeometry()));
  TConfigData saved = DefaultConfig();
  LoadConfig(saved, core_->SettingsPath());
  EXPECT_EQ(saved.MapZoom, 170) << "the exit's save is complete when Teardown returns";
}

TEST_F(MainCoreTest, AFailedSaveIsShownWithItsReason) {
  QTemporaryDir other;
  // The settings file's name is taken by a folder: no save can replace it.
  ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("qv7300cl.ini")));
  TMainCore core(other.path());
  QSignalSpy failed(&core, &TMainCore::SaveFailed);
  TConfigData config = core.Config();
  for (int from = 87000; from < 87010; ++from) {
    config.ScanFrom = from;
    core.AdoptSettings(config);
  }
  ASSERT_TRUE(qvtest::WaitUntil([&] { return failed.count() > 0; }));
  // The failure's reason names the settings file's path.
  EXPECT_TRUE(failed.at(0).at(0).toString().contains(core.SettingsPath()));
  // The exit's save fails as well, and Teardown returns the problem.
  EXPECT_TRUE(core.Teardown(TWindowGeometry()));
}

TEST_F(MainCoreTest, BuildWritesAnEmptyPackWhenThereIsNone) {
  EXPECT_TRUE(QFile::exists(core_->PackPath()));
  TItemPackager pack;
  // With no pack present, Build writes an empty one that loads without error and holds no items.
  EXPECT_TRUE(pack.LoadFromFile(core_->PackPath()).ok());
  EXPECT_EQ(pack.Count(), 0);
}

// Two simulated sites: connecting the second disconnects the first and hides its window.
TEST_F(MainCoreTest, AtMostOneSiteIsConnected) {
  qvtest::SimProcess sim;
  // Port 0 lets the simulator choose its ports, which RebuildOn then copies into the directory.
  ASSERT_TRUE(sim.Start({"--devices", "2", "--port", "0"})) << sim.error().toStdString();
  RebuildOn(sim, {"First", "Second"});
  TDev* first = DevNamed("First");
  TDev* second = DevNamed("Second");

  core_->RowActivated(first);
  EXPECT_TRUE(Shown(first));
  // Connecting can take a while against the simulator, so the wait allows up to 15 seconds.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return first->LastStatus() == stConnected; }, 15000));
  EXPECT_EQ(MarkerColourOf(first), RgbColor(0, 255, 0));
  EXPECT_EQ(core_->Rows()[size_t(core_->RowOf(first))].Status, "Connected");
  EXPECT_TRUE(core_->ConnectFace().Alternate);
  EXPECT_EQ(core_->BalloonConnectText(first), "Disconnect");

  // Connecting the second site from its balloon disconnects the first and dismisses its window
  // exactly once.
  core_->BalloonConnect(second);
  EXPECT_FALSE(Shown(first));
  EXPECT_EQ(Dismissed(first), 1);
  EXPECT_TRUE(Shown(second));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return second->LastStatus() == stConnected; }, 15000))
      << core_->FindSession(second)->Core().StatusStrip().Text.toStdString();
  EXPECT_FALSE(first->IsConnected());
  EXPECT_EQ(MarkerColourOf(first), RgbColor(255, 0, 0)) << "disconnected";

  // The Connect command on the connected site disconnects it.
  core_->SelectRow(second);
  // Connect on a connected site disconnects it and leaves its window in place.
  core_->Connect();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !second->IsConnected(); }, 5000));
  EXPECT_EQ(Dismissed(second), 0) << "disconnecting leaves the window open";
  EXPECT_FALSE(core_->ConnectFace().Alternate);
}

// A site whose status port answers late: connecting another site meanwhile cancels its status
// check, and the late answer neither connects it (an idle member) nor shows the busy box (only a
// busy member).
TEST_F(MainCoreTest, ConnectingASiteCancelsAnotherSitesPendingStatusCheck) {
  struct Case {
    const char* Name;
    int LateMode;  // what the late status port answers
  };
  // The two rows differ only in what the late status port answers, as their names say.
  for (const Case c : {Case{"late idle answer", 0}, Case{"late busy answer", 2}}) {
    SCOPED_TRACE(c.Name);
    const QString fleet = dir_.filePath(QStringLiteral("fleet.json"));
    QFile file(fleet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The Late device answers its status check only after 1500 ms; the later 3000 ms wait covers
    // that delay with room to spare.
    file.write(QStringLiteral(R"({"sites": [{"name": "Late"}, {"name": "Prompt"}],
                "devices": [{"site": "Late", "name": "Late", "statusMode": %1,
                             "statusDelayMs": 1500},
                            {"site": "Prompt", "name": "Prompt"}]})")
                   .arg(c.LateMode)
                   .toUtf8());
    file.close();
    qvtest::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--fleet", fleet, "--port", "0"})) << sim.error().toStdString();
    RebuildOn(sim, {"Late", "Prompt"});
    TDev* late = DevNamed("Late");
    TDev* prompt = DevNamed("Prompt");

    // ConnectSite on Late starts its status check, and the spies are attached while that check is
    // still waiting.
    core_->ConnectSite(late);
    TDeviceCore& lateCore = core_->FindSession(late)->Core();
    ASSERT_TRUE(lateCore.Choosing());
    QSignalSpy lateStates(core_->FindSession(late), &TDeviceSession::StatusSeen);
    QSignalSpy lateBusy(&lateCore, &TDeviceCore::BusyShown);
    // Connecting Prompt cancels Late's pending check at once, ends its choosing and hides its
    // window.
    core_->ConnectSite(prompt);
    EXPECT_FALSE(lateCore.Choosing());
    EXPECT_FALSE(Shown(late));
    const TDeviceCore& promptCore = core_->FindSession(prompt)->Core();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return promptCore.ControlsEnabled(); }, 15000))
        << promptCore.StatusStrip().Text.toStdString();
    // Well past the late answer: nothing of the cancelled attempt may happen.
    EXPECT_FALSE(qvtest::WaitUntil(
        [&] { return late->IsConnected() || lateStates.count() > 0 || lateBusy.count() > 0; },
        3000));
    // The cancelled site must be left ready for a new connect.
    EXPECT_TRUE(lateCore.ConnectButton().ShowsConnect && lateCore.ConnectButton().Enabled)
        << "the cancelled site can be connected again";
    EXPECT_NE(core_->Rows()[size_t(core_->RowOf(late))].Status, "Connected");
    // Disconnecting Prompt lets the next round start from a fleet with no connected site.
    core_->DisconnectSite(prompt);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return !prompt->IsConnected(); }, 5000));
  }
}

// The reason of an unusable pack file is given in the language in effect.
TEST(MainCorePack, UnusablePackIsReportedInTheLanguageInEffect) {
  // No fixture here, so the language is set by hand and put back to English afterwards.
  QTemporaryDir dir;
  QFile pack(QDir(dir.path()).filePath(QStringLiteral("main.pck")));
  ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
  pack.write("not a pack at all, only some bytes");
  pack.close();
  UseLanguage(QStringLiteral("de"), LocaleFolder());
  std::optional<QString> problem;
  {
    // The core lives only in this block, so it is gone before English is restored.
    TMainCore core(dir.path());
    problem = core.Build();
  }
  UseLanguage(QStringLiteral("en"), LocaleFolder());
  // Build's problem text comes out in German, the language in effect while it ran.
  EXPECT_EQ(problem, QStringLiteral("die Datei ist kein Paket"));
}

}  // namespace
}  // namespace qv
