// The main window on the offscreen platform: list and map over the directory file (and its
// changes), the splitter arrangements, the minimum size, the balloon's links, the settings
// dialog's record, the window's state kept through a restart, and German texts.
#include "gui/main/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QPointer>
#include <QSaveFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "client/translation.h"
#include "fleet/map/map_items.h"
#include "gui/charts/chart.h"
#include "gui/charts/chart_logo.h"
#include "gui/devicewin/alarm_strip.h"
#include "gui/devicewin/device_form.h"
#include "gui/devicewin/spectrum_tab.h"
#include "gui/fleet/map_widget.h"
#include "gui/history/history_form.h"
#include "gui/main/site_list_model.h"
#include "gui/widgets/balloon.h"
#include "settings/config_store.h"
#include "tests/support/directory_json.h"
#include "tests/support/texts_fit.h"
#include "tests/support/wait.h"

namespace qv {
namespace {

// Sites named `names` in a row on the map, each with a device "Rx N".
QByteArray Directory(const QStringList& names) {
  // Sites sit 50 units apart at the same height, so three names lie at x 100, 150 and 200 with y
  // 120. Devices are numbered from 1.
  std::vector<qvtest::SiteJson> sites;
  for (int i = 0; i < names.size(); ++i)
    sites.push_back(
        {names[i].toUtf8(), 100 + 50 * i, 120, 9, 9, "Rx " + QByteArray::number(i + 1)});
  return qvtest::DirectoryJson(sites);
}

// Each test has its own temporary folder holding the directory file and the settings file, with
// the form built over that folder. The form is destroyed in TearDown, before the fixture itself
// goes.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // One lower-case name among capitalised ones shows whether the list's order ignores case.
    WriteDirectory(Directory({"North", "east", "South"}));
  }
  void TearDown() override { form_.reset(); }

  void WriteDirectory(const QByteArray& bytes) {
    // QSaveFile writes a temporary file and renames it on commit, so the form never reads half a
    // directory file.
    QSaveFile file(dir_.filePath(QStringLiteral("directory.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
  }
  void WriteSettings(const TConfigData& config) {
    ASSERT_FALSE(SaveConfig(config, dir_.filePath(QStringLiteral("qv7300cl.ini"))));
  }
  // Build, show and ApplySettings run in this order. The wait then makes sure the window is
  // exposed before a test measures any widget.
  void Start() {
    form_ = std::make_unique<TMainForm>(dir_.path());
    form_->Build();
    form_->show();
    form_->ApplySettings();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  QStringList ShownNames() const {
    QStringList names;
    const TSiteListModel* model = form_->ListModel();
    for (int row = 0; row < model->rowCount(); ++row)
      names << model->data(model->index(row, 0), Qt::DisplayRole).toString();
    return names;
  }
  QStringList MarkerNames() const {
    QStringList names;
    // Markers come in the map's own order, so their names are sorted case-insensitively to match
    // the list's first order.
    TMapItemIterator* markers = form_->Core().Map().ItemSource();
    for (int i = 0; i < markers->Count(); ++i)
      names << dynamic_cast<TNamedMapItem*>(markers->GetItem(i))->Name();
    names.sort(Qt::CaseInsensitive);
    return names;
  }

  QTemporaryDir dir_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormTest, ListAndMapFollowTheDirectoryFileAndKeepTheFleetOnABadFile) {
  Start();
  // At start the list is sorted by name ignoring case, with "east" first. Each device's status
  // reads Unknown before any connection.
  EXPECT_EQ(ShownNames(), QStringList({"east", "North", "South"}));
  EXPECT_EQ(MarkerNames(), ShownNames());
  EXPECT_EQ(form_->ListModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole), "Status");
  EXPECT_EQ(form_->ListModel()->data(form_->ListModel()->index(0, 1), Qt::DisplayRole), "Unknown");

  // Header clicks: "Group" first sorts descending.
  QTest::mouseClick(form_->List()->header()->viewport(), Qt::LeftButton, {},
                    QPoint(form_->List()->header()->sectionViewportPosition(0) + 5, 5));
  EXPECT_EQ(ShownNames(), QStringList({"South", "North", "east"}));
  EXPECT_EQ(form_->List()->header()->sortIndicatorOrder(), Qt::DescendingOrder);

  // Two sites, one new and one kept, replace the three. The form reloads on its own, so the wait
  // polls for up to 5 s until the list has two rows.
  WriteDirectory(Directory({"West", "North"}));
  ASSERT_TRUE(qvtest::WaitUntil([&] { return form_->ListModel()->rowCount() == 2; }, 5000));
  // The descending order chosen by the header click survives the reload, so West comes before
  // North.
  EXPECT_EQ(ShownNames(), QStringList({"West", "North"}));
  // Markers follow the new file too; MarkerNames sorts them, hence the other order.
  EXPECT_EQ(MarkerNames(), QStringList({"North", "West"}));

  // Truncated JSON fails to load. The status line says so, and the fleet already in use stays in
  // the list.
  WriteDirectory("{\"devices\": [");
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return form_->StatusText().startsWith("Device directory not loaded"); }, 5000));
  EXPECT_EQ(ShownNames(), QStringList({"West", "North"})) << "the fleet in use stays";
}

TEST_F(MainFormTest, SplitterArrangementsAndMinimumSize) {
  struct Case {
    int Placement;
    Qt::Orientation Orientation;
    int ListHeight;
    int ListWidth;
  };
  // Placement 0 splits side by side and takes the list width from the settings, 1 splits top and
  // bottom and takes the list height, and 2 keeps the designed sizes. A -1 means that size is not
  // checked.
  const Case cases[] = {
      {0, Qt::Horizontal, -1, 230},
      {1, Qt::Vertical, 180, -1},
      {2, Qt::Vertical, -1, -1},  // the designed arrangement stays
  };
  for (const Case& c : cases) {
    // Each case writes its own settings file and starts a new form, which reads the file just
    // written.
    TConfigData config = DefaultConfig();
    config.MapPlacement = c.Placement;
    config.ListHeight = 180;
    config.ListWidth = 230;
    config.DeviceColumn0Width = 140;
    config.WindowWidth = 800;
    config.WindowHeight = 600;
    WriteSettings(config);
    Start();
    // Pending events run first, so the splitter's sizes have been applied when they are read.
    QApplication::processEvents();
    EXPECT_EQ(form_->Splitter()->orientation(), c.Orientation) << c.Placement;
    EXPECT_EQ(form_->Splitter()->widget(0), form_->List());
    if (c.ListHeight > 0) {
      EXPECT_EQ(form_->List()->height(), c.ListHeight) << c.Placement;
    }
    if (c.ListWidth > 0) {
      EXPECT_EQ(form_->List()->width(), c.ListWidth) << c.Placement;
    }
    EXPECT_EQ(form_->List()->header()->sectionSize(0), 140);
    EXPECT_EQ(form_->size(), QSize(800, 600));
    // A resize to 200 by 100 is held at no less than kMinClientWidth by kMinClientHeight.
    form_->resize(200, 100);
    EXPECT_GE(form_->width(), TMainForm::kMinClientWidth);
    EXPECT_GE(form_->height(), TMainForm::kMinClientHeight);
    form_.reset();
  }
}

// Removing the settings file makes this a first start with default column widths. In each language
// both columns must fit the viewport from its left edge.
TEST_F(MainFormTest, OnFirstStartTheListShowsItsColumnsWhole) {
  for (const char* code : {"en", "de"}) {
    SCOPED_TRACE(code);
    UseLanguage(QString::fromLatin1(code), LocaleFolder());
    QFile::remove(dir_.filePath(QStringLiteral("qv7300cl.ini")));
    Start();
    QApplication::processEvents();
    const QTreeView* list = form_->List();
    const QHeaderView* header = list->header();
    EXPECT_EQ(header->sectionViewportPosition(0), 0);
    EXPECT_LE(header->sectionViewportPosition(1) + header->sectionSize(1),
              list->viewport()->width());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "nothing to scroll";
    form_.reset();
  }
  // The language is process-wide, so English is set back for the tests that follow.
  UseLanguage(QStringLiteral("en"), LocaleFolder());
}

// Grey is first set directly, then the menu action toggles it twice. The state that ends up saved
// has passed through the action and is grey.
TEST_F(MainFormTest, WindowAndMapStateSurviveARestart) {
  Start();
  form_->resize(720, 560);
  form_->Core().Map().SetGray(true);
  form_->Action("_ac_GrayscaleMap")->trigger();  // back to colour
  form_->Action("_ac_GrayscaleMap")->trigger();  // and grey again
  form_->List()->header()->resizeSection(1, 123);
  form_->close();
  form_.reset();

  // The settings file is read back after the form is closed and destroyed, then a second form is
  // started over it.
  TConfigData saved = DefaultConfig();
  LoadConfig(saved, dir_.filePath(QStringLiteral("qv7300cl.ini")));
  EXPECT_EQ(saved.WindowWidth, 720);
  EXPECT_EQ(saved.WindowHeight, 560);
  EXPECT_TRUE(saved.MapGrayscale);
  EXPECT_EQ(saved.DeviceColumn1Width, 123);
  Start();
  EXPECT_EQ(form_->size(), QSize(720, 560));
  EXPECT_TRUE(form_->Core().Map().Gray());
  // With the map grey, the action offers the way back, so its text reads Color Map.
  EXPECT_EQ(form_->Action("_ac_GrayscaleMap")->text(), "Color Map");
}

TEST_F(MainFormTest, SettingsDialogRecordIsAppliedAndSaved) {
  Start();
  // The settings dialog is replaced by a function: an edited copy stands for OK, and an empty
  // optional stands for Cancel.
  form_->SetSettingsDialog([](QWidget*, const TConfigData& config) {
    TConfigData edited = config;
    edited.MapPlacement = 1;
    edited.ListHeight = 150;
    edited.Visuals[0].Color = RgbColor(12, 34, 56);
    return std::optional<TConfigData>(edited);
  });
  form_->Action("_ac_Settings")->trigger();
  QApplication::processEvents();
  // Placement and list height take effect at once. The file is written on another thread, hence
  // the polling load below.
  EXPECT_EQ(form_->Splitter()->orientation(), Qt::Vertical);
  EXPECT_EQ(form_->List()->height(), 150);
  // Saved on the settings writer's thread.
  EXPECT_TRUE(qvtest::WaitUntil([&] {
    TConfigData saved = DefaultConfig();
    LoadConfig(saved, dir_.filePath(QStringLiteral("qv7300cl.ini")));
    return saved.Visuals[0].Color == RgbColor(12, 34, 56);
  }));

  form_->SetSettingsDialog(
      [](QWidget*, const TConfigData&) { return std::optional<TConfigData>(); });
  form_->Action("_ac_Settings")->trigger();
  // A cancelled dialog leaves the configuration in use as it was, keeping the colour from the
  // first edit.
  EXPECT_EQ(form_->Core().Config().Visuals[0].Color, RgbColor(12, 34, 56)) << "cancel keeps";
}

TEST_F(MainFormTest, BalloonLinksOpenTheSitesWindow) {
  Start();
  TMap& map = form_->Core().Map();
  TMapItem* marker = map.ItemSource()->GetItem(0);
  TDev* dev = form_->Core().DevOfMarker(marker);
  ASSERT_NE(dev, nullptr);
  // The mouse entering the marker at 300, 200 shows the balloon, with the site's name as both
  // label and title.
  map.OnItemEnter(&map, marker, 300, 200);
  EXPECT_TRUE(form_->Balloon()->isVisible());
  EXPECT_EQ(form_->BalloonName()->text(), dev->Group()->Name);
  EXPECT_EQ(form_->Balloon()->Title(), dev->Group()->Name);
  EXPECT_TRUE(form_->BalloonConnect()->text().contains(">Connect<"));

  // Emitting the signal with the target "view" stands for a click on the link. It hides the
  // balloon and opens the site's device window.
  Q_EMIT form_->BalloonView()->linkActivated(QStringLiteral("view"));
  EXPECT_FALSE(form_->Balloon()->isVisible());
  TDeviceForm* window = form_->DeviceWindow(dev);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());

  // A marker click selects its row; View Map on the selection selects the marker again.
  map.SelectItem(nullptr);
  // The map's selection is cleared first, so the click really selects the marker. The list's
  // current row must then be the device's row.
  map.OnItemClick(&map, marker, 0, 0);
  EXPECT_EQ(form_->List()->currentIndex().row(), form_->Core().RowOf(dev));
  EXPECT_TRUE(form_->Action("_ac_ViewDevice")->isEnabled());
  form_->Action("_ac_LocateDevice")->trigger();
  EXPECT_EQ(map.SelectedItem(), marker);
}

// The device windows' charts carry the program's logo, drawn on the main window's answer.
TEST_F(MainFormTest, DeviceWindowChartsShowTheLogo) {
  // The spectrum page is made current so its chart is laid out and painted before the grab.
  Start();
  TDev* dev = form_->ListModel()->DevAt(0);
  form_->Core().SelectRow(dev);
  form_->Action("_ac_ViewDevice")->trigger();
  TDeviceForm* window = form_->DeviceWindow(dev);
  ASSERT_NE(window, nullptr);
  window->Pages()->setCurrentWidget(window->SpectrumTab());
  TChart* chart = window->SpectrumTab()->Chart();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QImage shown = chart->grab().toImage();
  // More than a quarter of the logo's pixels must be clearly blue, with blue above 80 and over red
  // by more than 40. A 40 by 20 logo would need more than 200 such pixels.
  const QRect logo = ChartLogoRect(QRect(QPoint(0, 0), shown.size()), false);
  int navy = 0;
  for (int y = logo.top(); y <= logo.bottom(); ++y)
    for (int x = logo.left(); x <= logo.right(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.blue() > c.red() + 40 && c.blue() > 80) ++navy;
    }
  EXPECT_GT(navy, logo.width() * logo.height() / 4) << "the logo's navy ground";
}

// A site's history opens from the Device menu and from its device window, each time a window of
// its own over the program's history file; without a history file the command is off.
TEST_F(MainFormTest, ASitesHistoryOpensFromTheMenuAndFromItsDeviceWindow) {
  Start();
  TDev* dev = form_->ListModel()->DevAt(0);
  form_->Core().SelectRow(dev);
  // Without a history file the command is off, even with a row selected.
  EXPECT_FALSE(form_->Action("_ac_SiteHistory")->isEnabled());
  form_->Core().StartHistory(dir_.filePath(QStringLiteral("history.sqlite")));
  // Selecting no row and then the row again makes the form recompute the command's state after
  // StartHistory.
  form_->Core().SelectRow(nullptr);
  form_->Core().SelectRow(dev);
  ASSERT_TRUE(form_->Action("_ac_SiteHistory")->isEnabled());
  form_->Action("_ac_SiteHistory")->trigger();
  form_->Action("_ac_ViewDevice")->trigger();
  TDeviceForm* window = form_->DeviceWindow(dev);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->AlarmStrip(), nullptr);
  window->AlarmStrip()->HistoryButton()->click();
  // The menu and the alarm strip's button each opened a window, so there are two history forms.
  const QList<THistoryForm*> opened = form_->findChildren<THistoryForm*>();
  ASSERT_EQ(opened.size(), 2);
  for (THistoryForm* history : opened) {
    EXPECT_TRUE(history->isVisible());
    EXPECT_TRUE(history->windowTitle().contains(dev->Group()->Name))
        << history->windowTitle().toStdString();
    history->close();
  }
  // Closed history windows must also be destroyed; the wait sees this as no history form left
  // among the children.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form_->findChildren<THistoryForm*>().isEmpty(); }));
}

// A change of the directory file while a device window runs a modal dialog (the print preview,
// the colour dialog of a series) cancels the dialog and retires the window: it goes once its
// dialog has returned, its session after it, and the new fleet is shown.
TEST_F(MainFormTest, ADirectoryChangeWhileADeviceWindowsDialogRunsRetiresTheWindowSafely) {
  struct Case {
    const char* Name;
    std::function<void(TDeviceForm&)> RunDialog;  // returns when the dialog has closed
  };
  const Case cases[] = {
      {"print preview", [](TDeviceForm& window) { window.PrintReport(); }},
      {"series colour",
       [](TDeviceForm& window) {
         window.Pages()->setCurrentWidget(window.SpectrumTab());
         // The pages are disabled without a connection: the swatch's signal stands for a click.
         Q_EMIT window.SpectrumTab()->Swatch(qtRf)->clicked();
       }},
  };
  // Each case gets a new site name, so seeing it in the list proves that case's rebuild happened.
  int generation = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The three sites are written again, since the case before left only one.
    WriteDirectory(Directory({"North", "east", "South"}));
    Start();
    TDev* dev = form_->ListModel()->DevAt(0);
    form_->Core().OpenSite(dev);
    // QPointer turns null once the window is deleted, which is how the wait sees the window
    // retired.
    QPointer<TDeviceForm> window = form_->DeviceWindow(dev);
    ASSERT_TRUE(window);
    const QString newSite = QStringLiteral("West %1").arg(++generation);
    // Written once the dialog runs; a dialog still open much later is closed, failing the test.
    bool dialogSeen = false;
    // The dialog is running by the time this fires. The timer records that a modal widget is up,
    // then rewrites the directory.
    QTimer::singleShot(200, form_.get(), [&] {
      dialogSeen = QApplication::activeModalWidget() != nullptr;
      WriteDirectory(Directory({newSite}));
    });
    bool stuck = false;
    QTimer::singleShot(15000, form_.get(), [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        stuck = true;
        modal->close();
      }
    });
    // From the event loop, as the user's click would run it.
    bool returned = false;
    // The dialog runs inside this call in a nested event loop, so the 200 ms and 15 s timers fire
    // while it is open. Returned turns true only once RunDialog comes back.
    QTimer::singleShot(0, form_.get(), [&] {
      c.RunDialog(*window);
      returned = true;
    });
    // The wait, 20 s, outlasts the 15 s guard. Both conditions must hold: the dialog's call has
    // returned and the window is gone.
    ASSERT_TRUE(qvtest::WaitUntil([&] { return returned && window.isNull(); }, 20000));
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(stuck) << "the dialog was not closed by the rebuild";
    EXPECT_EQ(ShownNames(), QStringList({newSite}));
    form_.reset();
  }
}

TEST_F(MainFormTest, EnterOnARowOpensItsWindowAndASingleClickOnlySelects) {
  Start();
  QTreeView* list = form_->List();
  // Row 1 is the second row in name order.
  const QRect second = list->visualRect(form_->ListModel()->index(1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  TDev* dev = form_->ListModel()->DevAt(1);
  EXPECT_EQ(form_->Core().Selected(), dev);
  EXPECT_EQ(form_->DeviceWindow(dev), nullptr);
  // A single click only selected the device. Return on the list opens its window.
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_NE(form_->DeviceWindow(dev), nullptr);
  EXPECT_TRUE(form_->DeviceWindow(dev)->isVisible());
}

TEST_F(MainFormTest, GermanTextsInTheMainWindowAndTheDeviceWindow) {
  UseLanguage(QStringLiteral("de"), LocaleFolder());
  Start();
  // Each action's text must be neither empty nor its English text, which shows the German
  // translation is in use.
  const QStringList english = {"Connect", "View", "View Map", "Zoom In", "Settings", "Exit"};
  for (const char* name : {"_ac_ConnectDevice", "_ac_ViewDevice", "_ac_LocateDevice", "_ac_ZoomIn",
                           "_ac_Settings", "_ac_Exit"}) {
    const QString text = form_->Action(QString::fromLatin1(name))->text();
    EXPECT_FALSE(english.contains(text)) << name << " " << text.toStdString();
    EXPECT_FALSE(text.isEmpty());
  }
  EXPECT_EQ(form_->ListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            Translate("Group"));
  EXPECT_NE(Translate("Group"), "Group");
  TDev* dev = form_->ListModel()->DevAt(0);
  form_->Core().SelectRow(dev);
  form_->Action("_ac_ViewDevice")->trigger();
  TDeviceForm* window = form_->DeviceWindow(dev);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Pages()->tabText(0), Translate("Main"));
  EXPECT_NE(window->Pages()->tabText(0), "Main");
  // ClippedTexts lists texts cut off by their widgets; with the German texts none may be.
  EXPECT_EQ(qvtest::ClippedTexts(*form_), QStringList());

  // The reason of a directory failure is translated too.
  WriteDirectory("{\"devices\": 5}");
  ASSERT_TRUE(qvtest::WaitUntil(
      [&] { return form_->StatusText().endsWith(QStringLiteral(": devices ist keine Liste")); },
      5000))
      << form_->StatusText().toStdString();
  EXPECT_TRUE(
      form_->StatusText().startsWith(QString::fromUtf8("Ger\u00E4teverzeichnis nicht geladen: ")));
  // English is set back, as the language is process-wide.
  UseLanguage(QStringLiteral("en"), LocaleFolder());
}

}  // namespace
}  // namespace qv
