// The settings dialog: its frame, the controls bound to the record, the defaults of each page,
// the round trip through the settings file, the control rules, the inactivity close and the
// restart notice, and German texts that fit.
#include "gui/settings/settings_form.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "client/translation.h"
#include "gui/charts/chart.h"
#include "gui/common/color_swatch.h"
#include "paint/colors.h"
#include "settings/config_store.h"
#include "tests/settings/dialog_records.h"
#include "tests/support/texts_fit.h"

namespace qv {
namespace {

TConfigData Edited() { return qvtest::EditedRecord(); }

// What the button-face background shows on this desktop.
int32_t ButtonFace(const QWidget& w) {
  // Converts the active palette's button colour with FromQColor into the int32_t form that
  // Visuals[viBackground].Color is assigned from, so tests can build the expected background for
  // the desktop they run on.
  return int32_t(FromQColor(w.palette().color(QPalette::Active, QPalette::Button)));
}

// Fixture that opens one form per test and routes every timed message box into boxes_, so no real
// box appears and each test can check how many notices came and what they said.
class SettingsFormTest : public ::testing::Test {
 protected:
  // Assigning form_ destroys any earlier form, so a test may call Open twice. The timer is stopped
  // so that only explicit InactivityTick calls advance the countdown, which makes the 120 and 121
  // tick counts below exact. The replacement box records the message and answers with boxAnswer_.
  void Open(const TConfigData& config) {
    form_ = std::make_unique<TSettingsForm>(config);
    form_->InactivityTimer().stop();  // the tests tick it themselves
    form_->SetTimedBox([this](QWidget*, const TTimedMessage& m) {
      boxes_.push_back(m);
      return boxAnswer_;
    });
  }
  // Looks a control up by object name. EXPECT is used because ASSERT_* works only in void
  // functions; on a miss the name is printed and a null pointer is returned.
  template <class W>
  W* Control(const char* name) {
    W* w = form_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Presses OK in code, checks that the dialog ended as accepted, and returns the record the form
  // hands back after accepting.
  TConfigData Accepted() {
    form_->accept();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    return form_->Config();
  }

  std::unique_ptr<TSettingsForm> form_;
  // Every message handed to the replaced box, in the order shown.
  std::vector<TTimedMessage> boxes_;
  // The answer the recorded box gives; true by default, and a test sets it false to choose Cancel
  // in the warning.
  bool boxAnswer_ = true;
};

// Checks fixed pixel positions. The buttons sit in one row at y 373 with 8-pixel gaps: OK ends at
// 357+75=432, Default spans 440 to 525, and Cancel spans 533 to 608, which leaves 8 pixels to the
// width of 616. The inactivity label is empty before the first tick.
TEST_F(SettingsFormTest, FrameGeometry) {
  Open(DefaultConfig());
  EXPECT_EQ(form_->size(), QSize(616, 406));
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Settings"));
  EXPECT_EQ(form_->Tree()->geometry(), QRect(0, 0, 150, 406));
  EXPECT_EQ(form_->Pages()->geometry(), QRect(156, 4, 454, 362));
  EXPECT_EQ(form_->OkButton()->geometry(), QRect(357, 373, 75, 25));
  EXPECT_EQ(form_->DefaultButton()->geometry(), QRect(440, 373, 85, 25));
  EXPECT_EQ(form_->CancelButton()->geometry(), QRect(533, 373, 75, 25));
  EXPECT_TRUE(form_->OkButton()->isDefault());
  EXPECT_TRUE(form_->InactivityLabel()->text().isEmpty());
}

// The tree and the page stack follow each other both ways. Caption lookup ignores case ("fm
// SPECTRUM"), and removing "map" leaves 7 of the 8 nodes.
TEST_F(SettingsFormTest, TreeAndPagesFollowEachOther) {
  Open(DefaultConfig());
  QStringList nodes;
  for (int i = 0; i < form_->Tree()->topLevelItemCount(); ++i)
    nodes << form_->Tree()->topLevelItem(i)->text(0);
  EXPECT_EQ(nodes, (QStringList{"Common Visuals", "Band Analyzer", "FM Spectrum", "Audio Manager",
                                "Map", "Alarms", "History", "Language"}));
  EXPECT_EQ(form_->ActivePageTag(), spCommonVisuals);
  form_->Tree()->setCurrentItem(form_->Tree()->topLevelItem(3));
  EXPECT_EQ(form_->ActivePageTag(), spAudioManager);
  form_->Pages()->setCurrentIndex(1);
  EXPECT_EQ(form_->Tree()->currentItem()->text(0), QStringLiteral("Band Analyzer"));
  form_->SelectPageByCaption(QStringLiteral("fm SPECTRUM"));
  EXPECT_EQ(form_->ActivePageTag(), spFmSpectrum);
  form_->SelectPageByTag(spLanguage);
  EXPECT_EQ(form_->ActivePageTag(), spLanguage);
  form_->RemovePageByCaption(QStringLiteral("map"));
  EXPECT_EQ(form_->Tree()->topLevelItemCount(), 7);
}

// The window must be active before keys reach it. From Common Visuals, Ctrl+PageDown goes to Band
// Analyzer; two Ctrl+PageUp go back to the first page and then wrap to the last one, Language.
TEST_F(SettingsFormTest, ControlKeysMoveBetweenPages) {
  Open(DefaultConfig());
  form_->show();
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  QTest::keyClick(form_.get(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(form_->ActivePageTag(), spBandAnalyzer);
  QTest::keyClick(form_.get(), Qt::Key_PageUp, Qt::ControlModifier);
  QTest::keyClick(form_.get(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(form_->ActivePageTag(), spLanguage);
}

// Every page's controls and the preview chart show the edited record. The step slider shows index
// 3 while the label shows "15 kHz", and the To box carries a " MHz" suffix in its text.
TEST_F(SettingsFormTest, ControlsShowTheRecord) {
  Open(Edited());
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edFrom")->value(), 88.10);
  EXPECT_EQ(Control<QDoubleSpinBox>("edTo")->text(), QStringLiteral("99.95 MHz"));
  EXPECT_EQ(Control<QSlider>("tbStep")->value(), 3);
  EXPECT_EQ(Control<QLabel>("lbStep")->text(), QStringLiteral("15 kHz"));
  EXPECT_EQ(Control<QComboBox>("cboxZoom")->currentText(), QStringLiteral("From Marker"));
  EXPECT_EQ(Control<QComboBox>("cbLedTheme")->currentText(), QStringLiteral("Semi-Clear"));
  EXPECT_EQ(Control<TColorSwatch>("sbRF")->Colour(), RgbColor(70, 165, 77));
  EXPECT_TRUE(Control<QCheckBox>("cbMPXPos")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>("cbMPX")->isChecked());
  EXPECT_EQ(Control<QSpinBox>("edLineWidth")->value(), 4);
  EXPECT_TRUE(Control<QRadioButton>("rbMapBottom")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>("rbMapRight")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("rbSelPlayer")->isChecked());
  EXPECT_EQ(Control<QLineEdit>("edPlayer")->text(), QStringLiteral("/usr/bin/mpv"));
  EXPECT_EQ(Control<QSpinBox>("edStreamPort")->value(), 8000);
  EXPECT_EQ(Control<QComboBox>("cbLanguages")->currentData().toString(), QStringLiteral("de"));
  EXPECT_EQ(form_->PreviewChart()->graph(0)->pen().width(), 4);
  EXPECT_EQ(form_->PreviewChart()->CursorColor(), QColor(190, 105, 77));
  EXPECT_EQ(form_->PreviewChart()->AxisColor(), QColor(200, 100, 77));
  EXPECT_EQ(form_->PreviewChart()->toPixmap(200, 150).toImage().pixelColor(1, 1),
            QColor(170, 115, 77));
}

// The default record is not returned as it is: the background swatch shows the desktop's button
// colour, so OK writes that colour into the record, and the expected record is patched to match.
TEST_F(SettingsFormTest, OkWithoutChangesStoresTheShownBackground) {
  Open(DefaultConfig());
  TConfigData expected = DefaultConfig();
  expected.Visuals[viBackground].Color = ButtonFace(*form_);
  EXPECT_EQ(Accepted(), expected);
}

// A record with every page edited comes back through OK unchanged.
TEST_F(SettingsFormTest, OkKeepsEveryEditedValue) {
  Open(Edited());
  EXPECT_EQ(Accepted(), Edited());
}

// Default is pressed on one page before Cancel. The rejected dialog's Config still equals the
// opened record, so that reset never reaches it.
TEST_F(SettingsFormTest, CancelHandsNothingBack) {
  Open(Edited());
  form_->SelectPageByTag(spBandAnalyzer);
  QTest::mouseClick(form_->DefaultButton(), Qt::LeftButton);
  QTest::mouseClick(form_->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(form_->result(), QDialog::Rejected);
  EXPECT_EQ(form_->Config(), Edited());
}

// Runs the same test once for each page tag, which is given as the parameter.
class PageDefaultsTest : public SettingsFormTest, public ::testing::WithParamInterface<int> {};

// Only the active page goes back to its defaults. qvtest::ResetPage builds the expected record for
// that one tag, and every other page keeps its edited values.
TEST_P(PageDefaultsTest, DefaultResetsOnlyTheActivePage) {
  Open(Edited());
  form_->SelectPageByTag(GetParam());
  QTest::mouseClick(form_->DefaultButton(), Qt::LeftButton);
  TConfigData expected = Edited();
  qvtest::ResetPage(expected, GetParam());
  // The swatch shows the system colour of the background; its on-screen colour comes back.
  if (GetParam() == spCommonVisuals) expected.Visuals[viBackground].Color = ButtonFace(*form_);
  EXPECT_EQ(Accepted(), expected);
}

// One instance for each of the eight pages, in tree order.
INSTANTIATE_TEST_SUITE_P(Pages, PageDefaultsTest,
                         ::testing::Values(spCommonVisuals, spBandAnalyzer, spFmSpectrum,
                                           spAudioManager, spMap, spAlarms, spHistory, spLanguage));

// Edits spread over several pages, then a round trip through an ini file in a temporary folder.
// The test requires SaveConfig to return false before it loads the file. The loaded record must
// equal the accepted one, and reopening the form with it must show the same controls and accept to
// the same record again.
TEST_F(SettingsFormTest, ChangesSurviveTheSettingsFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("qv7300cl.ini"));
  Open(DefaultConfig());
  Control<TColorSwatch>("sbMPX")->SetColour(RgbColor(1, 2, 3));
  Control<QCheckBox>("cbLEFT")->setChecked(false);
  Control<QDoubleSpinBox>("edFrom")->setValue(88.5);
  Control<QSlider>("tbStep")->setValue(2);
  Control<QComboBox>("cboxZoom")->setCurrentIndex(1);
  Control<QRadioButton>("rbMapBottom")->setChecked(true);
  Control<QRadioButton>("rbSelPlayer")->setChecked(true);
  Control<QLineEdit>("edPlayer")->setText(QStringLiteral("/usr/bin/vlc"));
  Control<QSpinBox>("edStreamPort")->setValue(4000);
  const TConfigData edited = Accepted();
  ASSERT_FALSE(SaveConfig(edited, path));

  TConfigData loaded;
  LoadConfig(loaded, path);
  EXPECT_EQ(loaded, edited);
  Open(loaded);
  EXPECT_EQ(Control<TColorSwatch>("sbMPX")->Colour(), RgbColor(1, 2, 3));
  EXPECT_FALSE(Control<QCheckBox>("cbLEFT")->isChecked());
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edFrom")->value(), 88.5);
  // The slider was set to index 2, which shows as "10 kHz".
  EXPECT_EQ(Control<QLabel>("lbStep")->text(), QStringLiteral("10 kHz"));
  EXPECT_EQ(Control<QComboBox>("cboxZoom")->currentIndex(), 1);
  EXPECT_TRUE(Control<QRadioButton>("rbMapBottom")->isChecked());
  EXPECT_EQ(Control<QLineEdit>("edPlayer")->text(), QStringLiteral("/usr/bin/vlc"));
  EXPECT_EQ(Control<QSpinBox>("edStreamPort")->value(), 4000);
  EXPECT_EQ(Accepted(), edited);
}

// First the defaults and the ranges of the alarm and history boxes are checked, along with the
// absence of edPiOn and edLinkTimeOn. Then the units shown on the Alarms page, and finally how
// edited values are stored.
TEST_F(SettingsFormTest, AlarmsAndHistoryPagesShowAndStoreTheirSettings) {
  Open(DefaultConfig());
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edCarrierOn")->value(), 30.0);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edCarrierOff")->value(), 35.0);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edRdsOff")->value(), 1.5);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edOvermodulationTimeOff")->value(), 30.0);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edPsTimeOn")->value(), 30.0);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edSilenceOn")->minimum(), -100.0);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edSilenceOn")->maximum(), 20.0);
  EXPECT_DOUBLE_EQ(Control<QDoubleSpinBox>("edMultipathTimeOn")->maximum(), 3600.0);
  EXPECT_TRUE(Control<QCheckBox>("cbNotifications")->isChecked());
  EXPECT_EQ(Control<QSpinBox>("edRows1minDays")->value(), 90);
  EXPECT_EQ(Control<QSpinBox>("edRows15minDays")->value(), 3653);
  EXPECT_EQ(form_->findChild<QWidget*>(QStringLiteral("edPiOn")), nullptr);
  EXPECT_EQ(form_->findChild<QWidget*>(QStringLiteral("edLinkTimeOn")), nullptr);
  QStringList texts;  // the units and the header of the times
  form_->SelectPageByTag(spAlarms);
  for (const QLabel* label : form_->Pages()->currentWidget()->findChildren<QLabel*>())
    texts << label->text();
  for (const char* unit : {"dB\u00B5V", "%", "kHz", "dB", "Time (s)"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(unit))) << unit;

  Control<QDoubleSpinBox>("edCarrierOn")->setValue(27.5);
  Control<QDoubleSpinBox>("edCarrierOff")->setValue(26.0);  // on the raising side of 27.5
  Control<QDoubleSpinBox>("edSilenceTimeOn")->setValue(45.5);
  Control<QDoubleSpinBox>("edMultipathOn")->setValue(250.0);  // beyond the range
  Control<QCheckBox>("cbNotifications")->setChecked(false);
  Control<QSpinBox>("edRows10sDays")->setValue(14);
  const TConfigData c = Accepted();
  // Starts from a default alarm record, so only the changed fields differ. Carrier Off ends equal
  // to On at 27.5, Multipath's 250 is clamped to the box maximum of 100, and 45.5 s is stored as
  // 45500 ms.
  TAlarmConfig expected;
  expected.Rule(TAlarmKind::Carrier).On = 27.5;
  expected.Rule(TAlarmKind::Carrier).Off = 27.5;
  expected.Rule(TAlarmKind::Silence).TimeOnMs = 45500;
  expected.Rule(TAlarmKind::Multipath).On = 100.0;
  expected.Notifications = false;
  EXPECT_EQ(c.Alarms, expected);
  // Days are stored as milliseconds: 14 days give 1,209,600,000 ms. The 1000LL makes the last
  // multiplication long long.
  EXPECT_EQ(c.History.Rows10sMs, 14 * 24 * 3600 * 1000LL);
  EXPECT_EQ(c.History.Rows1minMs, THistoryRetention().Rows1minMs);
}

// The boxes show a tenth; finer values from the file come back as they were unless edited.
TEST_F(SettingsFormTest, UneditedAlarmValuesKeepTheirPrecision) {
  // 28.55 is shown with one decimal as "28.6", but unedited it returns as 28.55. Off at 28.56 and
  // a silence off time of 2250 ms also come back unchanged.
  TConfigData fine = DefaultConfig();
  fine.Alarms.Rule(TAlarmKind::Carrier).On = 28.55;
  fine.Alarms.Rule(TAlarmKind::Carrier).Off = 28.56;
  fine.Alarms.Rule(TAlarmKind::Silence).TimeOffMs = 2250;
  Open(fine);
  EXPECT_EQ(Control<QDoubleSpinBox>("edCarrierOn")->text(), QStringLiteral("28.6"));
  EXPECT_EQ(Accepted().Alarms, fine.Alarms);

  // The second opening edits two boxes. Carrier On at 28.7 now lies above Off at 28.56, so Off is
  // moved onto 28.7, and 2.5 s becomes 2500 ms.
  Open(fine);
  Control<QDoubleSpinBox>("edCarrierOn")->setValue(28.7);
  Control<QDoubleSpinBox>("edSilenceTimeOff")->setValue(2.5);
  TAlarmConfig expected = fine.Alarms;
  expected.Rule(TAlarmKind::Carrier).On = 28.7;
  expected.Rule(TAlarmKind::Carrier).Off = 28.7;  // on the raising side now: moved onto it
  expected.Rule(TAlarmKind::Silence).TimeOffMs = 2500;
  EXPECT_EQ(Accepted().Alarms, expected);
}

// The picture is found as the Map page label that has a pixmap and the accessible name "Bottom".
// Clicking it checks the bottom radio button, and the record stores placement 1.
TEST_F(SettingsFormTest, ClickingAPlacementPictureChoosesIt) {
  Open(DefaultConfig());
  form_->show();
  form_->SelectPageByTag(spMap);
  QLabel* bottomPicture = nullptr;
  for (QLabel* l : form_->Pages()->currentWidget()->findChildren<QLabel*>())
    if (!l->pixmap().isNull() && l->accessibleName() == QStringLiteral("Bottom")) bottomPicture = l;
  ASSERT_NE(bottomPicture, nullptr);
  QTest::mouseClick(bottomPicture, Qt::LeftButton);
  EXPECT_TRUE(Control<QRadioButton>("rbMapBottom")->isChecked());
  EXPECT_EQ(Accepted().MapPlacement, 1);
}

// Clearing one band check disables the other, so both can never be cleared at once. The cleared
// box stays enabled so it can be checked again, and checking it again re-enables its partner.
TEST_F(SettingsFormTest, BandChecksCannotBothBeCleared) {
  Open(DefaultConfig());
  auto* border = Control<QCheckBox>("cbBandBorder");
  auto* fill = Control<QCheckBox>("cbBandFill");
  border->click();
  EXPECT_FALSE(border->isChecked());
  EXPECT_FALSE(fill->isEnabled());
  EXPECT_TRUE(border->isEnabled());
  border->click();
  EXPECT_TRUE(fill->isEnabled());
  fill->click();
  EXPECT_FALSE(border->isEnabled());
}

// The path field and its browse button are enabled only while rbSelPlayer is chosen. The path
// takes at most 255 characters.
TEST_F(SettingsFormTest, PlayerPathOnlyForTheSelectedPlayer) {
  Open(DefaultConfig());
  EXPECT_FALSE(Control<QLineEdit>("edPlayer")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>("btnBrowsePlayer")->isEnabled());
  Control<QRadioButton>("rbSelPlayer")->click();
  EXPECT_TRUE(Control<QLineEdit>("edPlayer")->isEnabled());
  EXPECT_TRUE(Control<QPushButton>("btnBrowsePlayer")->isEnabled());
  EXPECT_EQ(Control<QLineEdit>("edPlayer")->maxLength(), 255);
}

// The record stores the slider index (2), not the "10 kHz" label. Full range sets the scan to
// 87000 through 108000, whatever range was edited before.
TEST_F(SettingsFormTest, StepAndFullRange) {
  Open(Edited());
  Control<QSlider>("tbStep")->setValue(2);
  EXPECT_EQ(Control<QLabel>("lbStep")->text(), QStringLiteral("10 kHz"));
  Control<QToolButton>("btnFullRange")->click();
  const TConfigData c = Accepted();
  EXPECT_EQ(c.ScanFrom, 87000);
  EXPECT_EQ(c.ScanTo, 108000);
  EXPECT_EQ(c.ScanStep, 2);
}

// Ranges of the port, line width and step controls; a step maximum of 3 means four positions, 0
// through 3.
TEST_F(SettingsFormTest, LimitsOfTheNumberControls) {
  Open(DefaultConfig());
  EXPECT_EQ(Control<QSpinBox>("edStreamPort")->minimum(), 1024);
  EXPECT_EQ(Control<QSpinBox>("edStreamPort")->maximum(), 65000);
  EXPECT_EQ(Control<QSpinBox>("edLineWidth")->maximum(), 5);
  EXPECT_EQ(Control<QSlider>("tbStep")->maximum(), 3);
}

// The opened port is 5000 and the edit sets 6000, so the stored 6000 can only come from saving the
// edit. After 120 ticks the label reads 0 and no box has appeared yet. The 121st tick asks with a
// 10-second countdown and a Cancel button; the default answer of yes accepts and keeps the edit.
TEST_F(SettingsFormTest, AfterTwoIdleMinutesItAsksAndSaves) {
  TConfigData changed = DefaultConfig();
  changed.StreamPort = 5000;
  Open(changed);
  Control<QSpinBox>("edStreamPort")->setValue(6000);
  for (int tick = 1; tick <= 120; ++tick) form_->InactivityTick();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(form_->InactivityLabel()->text(), QStringLiteral("Auto Close After: 0"));
  form_->InactivityTick();  // the 121st
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Caption, QStringLiteral("Warning"));
  EXPECT_EQ(boxes_[0].Text, QStringLiteral("Settings will be closed! Save changes?"));
  EXPECT_EQ(boxes_[0].Countdown, 10);
  EXPECT_TRUE(boxes_[0].ShowCancel);
  EXPECT_EQ(form_->result(), QDialog::Accepted);
  EXPECT_EQ(form_->Config().StreamPort, 6000);
}

// Answering no rejects the dialog, and the port stays at the default 3018.
TEST_F(SettingsFormTest, CancelInTheWarningDiscards) {
  Open(DefaultConfig());
  boxAnswer_ = false;
  Control<QSpinBox>("edStreamPort")->setValue(6000);
  for (int tick = 0; tick < 121; ++tick) form_->InactivityTick();
  EXPECT_EQ(form_->result(), QDialog::Rejected);
  EXPECT_EQ(form_->Config().StreamPort, 3018);
}

// Over 600 ticks the countdown never runs out, because every 30 ticks a key or a mouse move
// restarts it. Keys come at ticks 60, 120 and so on up to 600, which gives ten 'a' characters.
// Moves alternate the x position (tick 30 gives 230, tick 90 gives 240), so each move goes to a
// new point. The last key came one tick before the end, so at least 90 seconds remain.
TEST_F(SettingsFormTest, TypingKeepsTheDialogOpen) {
  Open(DefaultConfig());
  form_->show();
  form_->SelectPageByTag(spAudioManager);
  Control<QRadioButton>("rbSelPlayer")->click();
  auto* player = Control<QLineEdit>("edPlayer");
  player->setFocus();
  // Ten minutes of ticks with a key press or a mouse move every 30 seconds.
  for (int tick = 1; tick <= 600; ++tick) {
    if (tick % 30 == 0) {
      if (tick % 60 == 0) {
        QTest::keyClick(player, Qt::Key_A);
      } else {
        QTest::mouseMove(form_.get(), QPoint(200 + tick % 50, 100));
      }
    }
    form_->InactivityTick();
  }
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(player->text(), QString(10, u'a'));
  EXPECT_GE(form_->Countdown().SecondsLeft(), 90);
}

// Keys typed into another window do not restart the countdown, so 120 ticks with typing plus one
// more tick still give exactly one warning.
TEST_F(SettingsFormTest, ActivityElsewhereDoesNotCount) {
  Open(DefaultConfig());
  QWidget other;
  other.show();
  for (int tick = 0; tick < 120; ++tick) {
    QTest::keyClick(&other, Qt::Key_B);
    form_->InactivityTick();
  }
  form_->InactivityTick();
  EXPECT_EQ(boxes_.size(), 1u);
}

// The first entry is the default English. Choosing "de" stores it and shows a restart notice with
// a 10-second countdown.
TEST_F(SettingsFormTest, NewLanguageAsksForARestart) {
  Open(DefaultConfig());
  auto* languages = Control<QComboBox>("cbLanguages");
  ASSERT_GE(languages->count(), 2);
  EXPECT_EQ(languages->itemText(0), QStringLiteral("English (default)"));
  languages->setCurrentIndex(languages->findData(QStringLiteral("de")));
  EXPECT_EQ(Accepted().Language, QStringLiteral("de"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Caption, QStringLiteral("Warning"));
  EXPECT_EQ(boxes_[0].Text,
            QStringLiteral("New Language will take effect when program is restarted."));
  EXPECT_EQ(boxes_[0].Countdown, 10);
}

// With the language list untouched there is no notice.
TEST_F(SettingsFormTest, SameLanguageNeedsNoNotice) {
  Open(DefaultConfig());
  EXPECT_TRUE(Accepted().Language.isEmpty());  // none stored stays none stored
  EXPECT_TRUE(boxes_.empty());
}

// German from the environment and no language stored: the list shows German, and OK on the
// untouched list neither stores a language nor asks for a restart.
TEST_F(SettingsFormTest, ListShowsTheLanguageInEffect) {
  // Switches the process to German from an environment-style locale, with no language stored in
  // the record.
  UseLanguage(QStringLiteral("de_DE.UTF-8"), LocaleFolder());
  Open(DefaultConfig());
  EXPECT_EQ(Control<QComboBox>("cbLanguages")->currentData().toString(), QStringLiteral("de"));
  EXPECT_TRUE(Accepted().Language.isEmpty());
  EXPECT_TRUE(boxes_.empty());

  // A stored "en" differs from the German in effect, so the list shows it and OK stores it again.
  TConfigData english = DefaultConfig();
  english.Language = QStringLiteral("en");
  Open(english);
  EXPECT_EQ(Control<QComboBox>("cbLanguages")->currentData().toString(), QStringLiteral("en"));
  EXPECT_EQ(Accepted().Language, QStringLiteral("en"));
  EXPECT_EQ(boxes_.size(), 1u);  // English is stored but German still in effect
  // Restores English so later tests in the same process see English captions.
  UseLanguage(QStringLiteral("en"), LocaleFolder());
}

// Each page is made current on a shown form, so its children count as visible. Each visible,
// focusable and enabled widget must have a non-empty accessible name.
TEST_F(SettingsFormTest, EveryControlHasAnAccessibleName) {
  Open(DefaultConfig());
  form_->show();
  for (int i = 0; i < form_->Pages()->count(); ++i) {
    form_->Pages()->setCurrentIndex(i);
    for (QWidget* w : form_->Pages()->currentWidget()->findChildren<QWidget*>()) {
      if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) continue;
      if (qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;  // the box's own editor
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr);
      EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->objectName().toStdString();
    }
  }
}

// Opens the form in German, checks a few translated captions, then checks every page for clipped
// text. The form lives in its own scope so it is destroyed before English is restored.
TEST(SettingsFormGerman, TextsFitEveryPage) {
  UseLanguage(QStringLiteral("de"), LocaleFolder());
  {
    TSettingsForm form(DefaultConfig());
    form.InactivityTimer().stop();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Einstellungen"));
    // Texts from the tables are translated too.
    EXPECT_EQ(form.Tree()->topLevelItem(2)->text(0), QStringLiteral("UKW-Verlauf"));
    EXPECT_EQ(qvtest::WithoutMnemonic(form.findChild<QCheckBox*>("cbLEFT")->text()),
              QStringLiteral("LINKS"));
    EXPECT_EQ(qvtest::WithoutMnemonic(form.findChild<QRadioButton*>("rbMapBottom")->text()),
              QStringLiteral("Unten"));
    for (int i = 0; i < form.Pages()->count(); ++i) {
      form.Pages()->setCurrentIndex(i);
      // Lets the newly shown page lay itself out before its texts are measured.
      QCoreApplication::processEvents();
      const QStringList clipped = qvtest::ClippedTexts(form);
      EXPECT_TRUE(clipped.isEmpty())
          << "page " << i << ": " << clipped.join(QStringLiteral("; ")).toStdString();
    }
  }
  UseLanguage(QStringLiteral("en"), LocaleFolder());
}

}  // namespace
}  // namespace qv
