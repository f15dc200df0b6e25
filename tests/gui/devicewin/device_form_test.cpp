// The device window over its session: the window's reactions to connection states, the min/max
// toggle, presets, meters and display, applied settings, and a whole session against the
// simulator.
#include "gui/devicewin/device_form.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "client/translation.h"
#include "devicewin/main_tab_layout.h"
#include "fleet/directory_loader.h"
#include "fleet/group_device.h"
#include "gui/devicewin/band_tab.h"
#include "gui/devicewin/control_panel.h"
#include "gui/devicewin/deviation_tab.h"
#include "gui/devicewin/main_tab.h"
#include "gui/devicewin/rds_tab.h"
#include "gui/devicewin/spectrum_tab.h"
#include "gui/widgets/led_matrix.h"
#include "gui/widgets/multi_display.h"
#include "gui/widgets/status_strip_view.h"
#include "link/messages.h"
#include "paint/colors.h"
#include "tests/devicewin/measurement_values.h"
#include "tests/support/sim_process.h"
#include "tests/support/texts_fit.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// A window on a group without a link: states and message batches go straight to the device
// object, as its connection would deliver them.
class DeviceFormTest : public ::testing::Test {
 protected:
  // Preset tags are in 10 kHz units, so 10450 is 104.50 MHz, and the third preset has no name. The
  // window is shown and exposed before each test, so visibility and geometry checks see real
  // values.
  void SetUp() override {
    group_.Id = 10;
    group_.Name = QStringLiteral("Hill Site");
    group_.Presets = {
        {10450, QStringLiteral("RADIO1")}, {9680, QStringLiteral("TOPHITS")}, {8830, QString()}};
    session_ = std::make_unique<TDeviceSession>(&group_);
    form_ = std::make_unique<TDeviceForm>(*session_);
    form_->ApplyConfig(DefaultConfig());
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }

  // The connection argument is null, since no link exists.
  void State(TConnStatus s) { session_->Device().OnConnStatus(nullptr, s); }
  void Batch(const std::vector<QByteArray>& messages) {
    TChangeArray batch;
    // Each message is stamped with the current wall clock and steady time, and the whole batch
    // goes in as one packet.
    for (const QByteArray& m : messages) batch.push_back({Now(), m, 0, SteadyNow()});
    session_->Device().OnPacket(batch, int(batch.size()));
  }
  // Connected, identity, login result and control grant; after this sequence the tests treat the
  // device as logged in with control.
  void LogIn() {
    State(stConnected);
    Batch({msg::EncodeIdentity({"SN000001"})});
    Batch({msg::EncodeLoginResult(2)});
    Batch({msg::EncodeControlGranted()});
  }

  TControlPanel* Controls() const { return form_->Controls(); }

  TGroupDevice group_;
  std::unique_ptr<TDeviceSession> session_;
  std::unique_ptr<TDeviceForm> form_;
};

// Before any state arrives the strip reads "Idle." on cyan, and only Connect is usable. The main
// tab shows, maintenance is hidden, and the window is at least 776x585.
TEST_F(DeviceFormTest, StartsIdleDisabledWithTheMainTabAndHiddenMaintenance) {
  EXPECT_EQ(form_->windowTitle(), "Hill Site");
  EXPECT_EQ(form_->StatusStrip()->Status().Text, "Idle.");
  EXPECT_EQ(form_->StatusStrip()->FillColor(), QColor(0, 255, 255));
  EXPECT_FALSE(form_->Pages()->isEnabled());
  EXPECT_FALSE(Controls()->SetButton()->isEnabled());
  EXPECT_FALSE(Controls()->ListenButton()->isEnabled());
  EXPECT_TRUE(Controls()->ConnectButton()->isEnabled());
  EXPECT_EQ(Controls()->ConnectButton()->text(), "Connect");
  EXPECT_EQ(form_->Pages()->currentWidget(), form_->MainTab());
  EXPECT_FALSE(form_->Pages()->isTabVisible(form_->Pages()->indexOf(form_->MaintenanceTab())));
  EXPECT_GE(form_->minimumWidth(), 776);
  EXPECT_GE(form_->minimumHeight(), 585);
}

// The states are fed in order; the text, colours and blinking describe the strip afterwards.
struct StateCase {
  std::vector<TConnStatus> States;
  const char* Text;
  QColor Back;
  QColor Fore;
  bool Blinks;
};

class DeviceFormStateTest : public DeviceFormTest,
                            public ::testing::WithParamInterface<StateCase> {};

TEST_P(DeviceFormStateTest, TheStatusStripShowsEveryStateInItsColours) {
  const StateCase& c = GetParam();
  for (const TConnStatus s : c.States) State(s);
  const TStatusImage* strip = form_->StatusStrip();
  EXPECT_EQ(strip->Status().Text, QString::fromUtf8(c.Text));
  EXPECT_EQ(ToQColor(strip->Status().Back), c.Back);
  EXPECT_EQ(ToQColor(strip->Status().Fore), c.Fore);
  EXPECT_EQ(strip->Blinking(), c.Blinks);
  // A screen reader reads the strip's text.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_->StatusStrip());
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.Text));
}

const QColor kRedC(255, 0, 0), kYellowC(255, 255, 0), kWhiteC(255, 255, 255), kGreenC(0, 128, 0);

// Connecting blinks yellow on red, and connected is white on green. Each failure case here ends
// white on red without blinking, and a timeout followed by a disconnect shows both texts.
INSTANTIATE_TEST_SUITE_P(
    States, DeviceFormStateTest,
    ::testing::Values(
        StateCase{{stConnecting}, "Connecting to Hill Site...", kRedC, kYellowC, true},
        StateCase{{stConnected}, "Connected to Hill Site.", kGreenC, kWhiteC, false},
        StateCase{
            {stConnected, stDisconnected}, "Disconnected from Hill Site.", kRedC, kWhiteC, false},
        StateCase{{stConnecting, stConnectTimeout, stDisconnected},
                  "Disconnected from Hill Site. Connection Timeout.",
                  kRedC,
                  kWhiteC,
                  false},
        StateCase{{stConnecting, stConnectionRefused},
                  "Connection Refused from Hill Site.",
                  kRedC,
                  kWhiteC,
                  false},
        StateCase{{stConnected, stDisconnectedFromDevice},
                  "Device Hill Site caused Disconnect.",
                  kRedC,
                  kWhiteC,
                  false},
        StateCase{{stConnecting, stUnableToConnect},
                  "Unable to Connect to Hill Site.",
                  kRedC,
                  kWhiteC,
                  false}));

TEST_F(DeviceFormTest, LoginEnablesPagesAndControlsAndADisconnectTakesThemAway) {
  LogIn();
  EXPECT_TRUE(form_->Pages()->isEnabled());
  EXPECT_TRUE(Controls()->SetButton()->isEnabled());
  EXPECT_TRUE(Controls()->FreezeButton()->isEnabled());
  EXPECT_TRUE(Controls()->Display()->isEnabled());
  EXPECT_TRUE(Controls()->PresetButton(0)->isEnabled());
  // The fourth preset button has no preset behind it.
  EXPECT_FALSE(Controls()->PresetButton(3)->isEnabled()) << "an empty preset button stays off";
  EXPECT_TRUE(form_->MainTab()->Meter(2)->isEnabled());
  State(stDisconnected);
  EXPECT_FALSE(form_->Pages()->isEnabled());
  EXPECT_FALSE(Controls()->SetButton()->isEnabled());
  EXPECT_FALSE(Controls()->Display()->isEnabled());
  EXPECT_FALSE(form_->MainTab()->Meter(2)->isEnabled()) << "meters grey while disconnected";
}

TEST_F(DeviceFormTest, PresetsFillTheButtonsNamedFirst) {
  // The frequency is right-aligned in six characters and the name padded to eight, so 10450 gives
  // "104.50 RADIO1  " and 9680 gives " 96.80 TOPHITS ". A preset without a name is padded with
  // spaces, and a button past the list reads N/A.
  EXPECT_EQ(Controls()->PresetButton(0)->text(), "104.50 RADIO1  ");
  EXPECT_EQ(Controls()->PresetButton(1)->text(), " 96.80 TOPHITS ");
  EXPECT_EQ(Controls()->PresetButton(2)->text(), " 88.30         ");
  EXPECT_EQ(Controls()->PresetButton(3)->text(), "N/A");
  EXPECT_FALSE(Controls()->PresetList()->isVisible());
}

TEST_F(DeviceFormTest, TheMinMaxButtonMovesTheMetersAndShowsTheLabels) {
  LogIn();
  TMainTab* tab = form_->MainTab();
  // MainMeterLayout gives the meters' top and height for a tab of this height, with the min/max
  // labels hidden or shown.
  const TMainMeterLayout hidden = MainMeterLayout(false, tab->height());
  const TMainMeterLayout shown = MainMeterLayout(true, tab->height());
  EXPECT_EQ(tab->Meter(2)->y(), hidden.Top);
  EXPECT_EQ(tab->Meter(2)->height(), hidden.Height);
  EXPECT_EQ(tab->Meter(2)->NumCells(), 135);
  EXPECT_FALSE(tab->MinLabel(2)->isVisible());
  // Showing the labels moves every meter down to shown.Top, makes it 42 pixels shorter and drops
  // it from 135 to 120 cells; a second click restores meter 8.
  tab->MinMaxButton()->click();
  for (int i = 0; i < TMainTab::kCount; ++i) {
    EXPECT_EQ(tab->Meter(i)->y(), shown.Top) << i;
    EXPECT_EQ(tab->Meter(i)->height(), hidden.Height - 42) << i;
    EXPECT_EQ(tab->Meter(i)->NumCells(), 120) << i;
    EXPECT_TRUE(tab->MinLabel(i)->isVisible()) << i;
    EXPECT_TRUE(tab->MaxLabel(i)->isVisible()) << i;
    EXPECT_TRUE(tab->ValueLabel(i)->isVisible()) << i;
  }
  tab->MinMaxButton()->click();
  EXPECT_EQ(tab->Meter(8)->y(), hidden.Top);
  EXPECT_EQ(tab->Meter(8)->NumCells(), 135);
}

// The visible controls of `area` that reach beyond it, and the scale labels of its meters that
// reach beyond their meter.
QString CutOff(const QWidget& area) {
  // Each visible descendant is mapped into area's coordinates and listed when its rectangle is not
  // wholly inside area.
  QStringList cut;
  for (const QWidget* w : area.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&area)) continue;
    const QRect r(w->mapTo(&area, QPoint(0, 0)), w->size());
    if (!area.rect().contains(r))
      cut << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                 .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName())
                 .arg(r.x())
                 .arg(r.y())
                 .arg(r.width())
                 .arg(r.height());
  }
  for (const TLedMatrix* meter : area.findChildren<TLedMatrix*>()) {
    if (!meter->isVisibleTo(&area)) continue;
    const QFontMetrics fm(meter->font());
    // The meter's labels are laid out with its own font metrics, and any label outside the meter
    // is listed; an empty result means nothing is cut.
    const TLedPicture picture = meter->Model().Layout(meter->size(), [&fm](const QString& t) {
      return QSize(fm.horizontalAdvance(t), fm.height());
    });
    for (const TLedLabel& label : picture.Labels)
      if (!meter->rect().contains(QRect(label.TopLeft, label.Size)))
        cut << meter->accessibleName() + QStringLiteral(": ") + label.Text;
  }
  return cut.join(QStringLiteral("; "));
}

// Runs in English and German. The language is reset to English at the end, so later tests see
// English texts.
TEST(DeviceFormFirstOpen, ShowsTheWholeMainTabAndTheMetersFollowTheWindow) {
  for (const char* code : {"en", "de"}) {
    SCOPED_TRACE(code);
    UseLanguage(QString::fromLatin1(code), LocaleFolder());
    TGroupDevice group;
    group.Id = 10;
    group.Name = QStringLiteral("Hill Site");
    TDeviceSession session(&group);
    TDeviceForm form(session);
    form.ApplyConfig(DefaultConfig());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TMainTab* tab = form.MainTab();
    // The button is clicked at the end of each round, so the second round checks the other min/max
    // state, named by the trace.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(tab->MinLabel(0)->isVisibleTo(tab) ? "min/max shown" : "min/max hidden");
      EXPECT_EQ(CutOff(*tab), QString());
      EXPECT_EQ(CutOff(form), QString());
      EXPECT_EQ(qvtest::ClippedTexts(form).join(QStringLiteral("; ")), QString());
      tab->MinMaxButton()->click();
    }
    const int before = tab->Meter(2)->height();
    // The extra 100 pixels of window height must all go to the meter.
    form.resize(form.width(), form.height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(tab->Meter(2)->height(), before + 100);
    // The cells fill the taller meter: the top cell ends at the meter's top edge.
    const TLedMatrix* meter = tab->Meter(2);
    // After the meter grows, the top cell must start within 2 pixels of the meter's top edge.
    EXPECT_LE(meter->Model().CellRect(meter->NumCells() - 1, meter->size()).top(), 2);
    EXPECT_EQ(CutOff(*tab), QString());
    form.resize(form.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(CutOff(*tab), QString()) << "the smallest window";
  }
  UseLanguage(QStringLiteral("en"), LocaleFolder());
}

TEST_F(DeviceFormTest, FramesMoveTheMetersLabelsAndDisplay) {
  LogIn();
  form_->MainTab()->MinMaxButton()->click();
  // The frame at 104.50 MHz puts 70 on MPX and 60 on RF. The display shows 104500 kHz with stereo
  // and RDS, and the bars take the same values.
  Batch({msg::EncodeMeasurement(qvtest::MeasurementValues(10450))});
  TMainTab* tab = form_->MainTab();
  EXPECT_DOUBLE_EQ(tab->Meter(2)->Value(), 70.0);  // MPX
  EXPECT_DOUBLE_EQ(tab->Meter(1)->Value(), 75.0);  // MPXP, doubled
  EXPECT_DOUBLE_EQ(tab->Meter(8)->Value(), 60.0);  // RF
  EXPECT_EQ(tab->ValueLabel(2)->text(), "70.0");
  EXPECT_EQ(Controls()->Display()->Frequency(), 104500);
  EXPECT_TRUE(Controls()->Display()->IsStereo());
  EXPECT_TRUE(Controls()->Display()->IsRds());
  EXPECT_DOUBLE_EQ(Controls()->RfBar()->Value(), 60.0);
  EXPECT_DOUBLE_EQ(Controls()->MpxBar()->Value(), 70.0);
  EXPECT_TRUE(Controls()->Display()->Text().startsWith("104.50 MHz"));
}

TEST_F(DeviceFormTest, AppliedSettingsColourTheSeriesAndTheMeterZones) {
  TConfigData c = DefaultConfig();
  c.Visuals[viRfLevel].Color = int32_t(RgbColor(0x12, 0x34, 0x56));
  c.Visuals[viPilot].Visible = false;
  // The MPX thresholds become 0, 70 and 90, and theme 3 has no gutter and no colour fader.
  c.MpxMinThreshold = 70;
  c.MpxMaxThreshold = 90;
  c.LedTheme = 3;
  form_->ApplyConfig(c);
  TSpectrumTab* spectrum = form_->SpectrumTab();
  EXPECT_EQ(spectrum->Graph(viRfLevel)->pen().color(), QColor(0x12, 0x34, 0x56));
  EXPECT_FALSE(spectrum->Graph(viPilot)->visible());
  EXPECT_FALSE(spectrum->Check(viPilot)->isChecked());
  EXPECT_TRUE(spectrum->Check(viRfLevel)->isChecked());
  const TLedMatrixModel& mpx = form_->MainTab()->Meter(2)->Model();
  EXPECT_EQ(mpx.Thresholds(), (std::vector<double>{0, 70, 90}));
  EXPECT_EQ(mpx.Gutter(), 0) << "theme Clear";
  EXPECT_FALSE(mpx.ColorFader());
}

TEST_F(DeviceFormTest, ACheckBoxAsksTheOwnerToSaveTheChangedSettings) {
  LogIn();
  QSignalSpy changed(&form_->Core(), &TDeviceCore::SettingsChanged);
  // Unchecking RDS emits SettingsChanged once and stores the hidden state in the core's window
  // config.
  form_->SpectrumTab()->Check(viRds)->click();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(form_->Core().WindowConfig().Visuals[viRds].Visible);
  QSignalSpy viewMap(form_.get(), &TDeviceForm::ViewMapClicked);
  QSignalSpy settings(form_.get(), &TDeviceForm::SettingsClicked);
  QSignalSpy listen(form_.get(), &TDeviceForm::ListenClicked);
  // Both buttons are forwarded as form signals, and Listen, not clicked, stays at zero.
  Controls()->ViewMapButton()->click();
  Controls()->SettingsButton()->click();
  EXPECT_EQ(viewMap.count(), 1);
  EXPECT_EQ(settings.count(), 1);
  EXPECT_EQ(listen.count(), 0);
}

TEST_F(DeviceFormTest, ClosingHidesTheWindowAndKeepsTheSession) {
  QSignalSpy closed(form_.get(), &TDeviceForm::Closed);
  // Closing only hides the window and emits Closed once, and the session keeps its group.
  form_->close();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(session_->Device().Group(), &group_);
}

// The session goes on without a window: frames arriving with none attached are measured, and a
// window attached later shows the same values at once.
TEST_F(DeviceFormTest, ASessionRunsWithoutAWindowAndAWindowAttachedLaterShowsItsValues) {
  // With the window gone, the session has no view.
  form_.reset();
  EXPECT_EQ(session_->Views(), 0);
  LogIn();
  const TDeviceCore& core = session_->Core();
  EXPECT_TRUE(core.ControlsEnabled());
  msg::Measurement frame = qvtest::MeasurementValues(10450);
  Batch({msg::EncodeMeasurement(frame)});
  // The collectors take values once the buffering pause after a new frequency is over.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !core.Buffering(); }, 10000));
  frame.Rf = 61.5f;
  for (int i = 1; i <= 20; ++i) {
    // Time10ms counts in 10 ms units, so each frame is 100 ms after the one before.
    frame.Time10ms = 100 + 10 * uint32_t(i);
    Batch({msg::EncodeMeasurement(frame)});
  }
  ASSERT_GT(core.Collectors()[qtRf].ValueCount(), 0);
  EXPECT_EQ(core.Display().FrequencyKHz, 104500);

  TDeviceForm later(*session_);
  later.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
  EXPECT_EQ(session_->Views(), 1);
  EXPECT_EQ(later.Controls()->Display()->Frequency(), 104500);
  EXPECT_TRUE(later.Controls()->SetButton()->isEnabled());
  EXPECT_EQ(later.StatusStrip()->Status().Text, core.StatusStrip().Text);
  // The time chart holds what the collectors hold, without waiting for the next frame.
  EXPECT_EQ(later.SpectrumTab()->Graph(qtRf)->dataCount(), core.Collectors()[qtRf].ValueCount());
  ASSERT_GT(later.SpectrumTab()->Graph(qtRf)->dataCount(), 0);
  EXPECT_DOUBLE_EQ((later.SpectrumTab()->Graph(qtRf)->data()->constEnd() - 1)->value, 61.5);
}

// A whole session against the simulator, as a user clicks through it.
class DeviceFormSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString file = dir_.filePath(QStringLiteral("directory.json"));
    // Port 0 lets the simulator pick a free port, and the fixed seed makes its output repeat. The
    // directory file it writes names the device the session connects to; on failure the
    // simulator's error is printed.
    ASSERT_TRUE(sim_.Start(QStringList{"--port", "0", "--frequency", "104.5", "--seed", "7",
                                       "--write-directory", file}))
        << sim_.error().toStdString();
    const TDirectoryLoadResult loaded = LoadDirectoryFile(file);
    ASSERT_TRUE(loaded.Ok());
    directory_ = loaded.Directory();
    session_ = std::make_unique<TDeviceSession>(directory_->GetDisplayGroup(0));
    form_ = std::make_unique<TDeviceForm>(*session_);
    form_->ApplyConfig(DefaultConfig());
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  // The window goes before the session it refers to, and both go before the simulator process and
  // the folder are torn down with the members.
  void TearDown() override {
    form_.reset();
    session_.reset();
  }

  QTemporaryDir dir_;
  qvtest::SimProcess sim_;
  std::shared_ptr<const TDeviceDirectory> directory_;
  std::unique_ptr<TDeviceSession> session_;
  std::unique_ptr<TDeviceForm> form_;
};

TEST_F(DeviceFormSimTest, ConnectWatchScanTuneFreezeAndDisconnect) {
  TControlPanel* controls = form_->Controls();
  TDeviceCore& core = form_->Core();
  // The button reads Disconnect as soon as it is clicked, before the connection exists.
  controls->ConnectButton()->click();
  EXPECT_EQ(controls->ConnectButton()->text(), "Disconnect");
  ASSERT_TRUE(qvtest::WaitUntil([&] { return controls->SetButton()->isEnabled(); }, 15000))
      << form_->StatusStrip()->Status().Text.toStdString();
  EXPECT_TRUE(form_->StatusStrip()->Status().Text.startsWith("Connected to "));
  EXPECT_TRUE(controls->ConnectButton()->isEnabled());

  // The buffering banner first, then values.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return controls->Display()->Frequency() == 104500; }, 5000));
  // When the tuned frequency first shows, buffering is still on.
  EXPECT_TRUE(core.Buffering());
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return !core.Buffering() && !form_->MainTab()->ValueLabel(2)->text().isEmpty(); },
      10000));
  EXPECT_GT(form_->MainTab()->Meter(8)->Value(), 30.0) << "RF of a strong station";

  // RDS texts while the RDS tab shows.
  form_->Pages()->setCurrentWidget(form_->RdsTab());
  ASSERT_TRUE(
      qvtest::WaitUntil([&] { return form_->RdsTab()->Ps()->text() == "RADIO1  "; }, 10000));

  // Freeze keeps the time chart still.
  form_->Pages()->setCurrentWidget(form_->SpectrumTab());
  controls->FreezeButton()->click();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return core.Frozen(); }, 5000));
  EXPECT_EQ(controls->FreezeButton()->text(), "UnFreeze");
  const int frozenPoints = form_->SpectrumTab()->Graph(0)->dataCount();
  // This wait only lets the collectors grow past 40 values, up to 5 s; its result is not checked.
  // The frozen chart must keep its point count meanwhile.
  qvtest::WaitUntil([&] { return core.Collectors()[qtMpx].ValueCount() > 40; }, 5000);
  EXPECT_EQ(form_->SpectrumTab()->Graph(0)->dataCount(), frozenPoints);
  controls->FreezeButton()->click();
  EXPECT_EQ(controls->FreezeButton()->text(), "Freeze");
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return form_->SpectrumTab()->Graph(0)->dataCount() > frozenPoints; }, 5000));

  // A band scan finds the stations; a double-click on one tunes to it.
  TBandTab* band = form_->BandTab();
  form_->Pages()->setCurrentWidget(band);
  // The scan covers 95 to 99 MHz, Start stays disabled while it runs, and it may take up to 30 s.
  band->From()->setValue(95.0);
  band->To()->setValue(99.0);
  band->StartButton()->click();
  EXPECT_FALSE(band->StartButton()->isEnabled());
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return core.BandAnalyzer().HasScan() && band->StartButton()->isEnabled(); }, 30000));
  const TBandAnalyzer& analyzer = core.BandAnalyzer();
  std::optional<TPeak> station;
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] {
        // A peak within 100 kHz of 96.80 MHz must be found.
        station = analyzer.NearestPeak(96800);
        return station.has_value();
      },
      5000));
  EXPECT_NEAR(station->Frequency, 96800, 100);
  QCustomPlot* chart = band->Chart();
  // The double-click lands at 96.85 MHz, at the vertical centre of the plot area, and the radio
  // tunes to the station at 96.80 MHz.
  const QPoint at(int(chart->xAxis->coordToPixel(96850)), chart->axisRect()->center().y());
  QTest::mouseDClick(chart, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return controls->Display()->Frequency() == 96800; }, 10000));

  // A preset tunes too.
  controls->PresetButton(0)->click();
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return controls->Display()->Frequency() == core.Presets().Buttons[0].Tag * 10; },
      10000));

  // Clicking the button again disconnects: the controls go grey, the button reads Connect and the
  // strip reports the disconnect.
  controls->ConnectButton()->click();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return !controls->SetButton()->isEnabled(); }, 10000));
  ASSERT_TRUE(
      qvtest::WaitUntil([&] { return controls->ConnectButton()->text() == "Connect"; }, 5000));
  EXPECT_TRUE(form_->StatusStrip()->Status().Text.startsWith("Disconnected from "));
}

}  // namespace
}  // namespace qv
