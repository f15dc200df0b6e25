/*
 * The fleet's main window: a site list above or beside a map in a splitter, plus a status bar,
 * menus, a toolbar and a tray icon. TMainCore holds the logic. User actions call into the core,
 * and the core's signals drive selection, layout, status text, dialogs, alarm notifications and
 * the device windows. The constructor only builds widgets and wiring. Build then loads the map and
 * creates the balloon and audio manager. ApplySettings shows the tray, restores the geometry and
 * starts watching the directory. Teardown saves the geometry once. Device windows are kept per
 * session in windows_ and retired when the core releases its sessions.
 */
#include "gui/main/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWindowStateChangeEvent>
#include <cmath>

#include "client/translation.h"
#include "fleet/map/map_item.h"
#include "gui/audio/audio_manager_form.h"
#include "gui/charts/chart.h"
#include "gui/charts/chart_logo.h"
#include "gui/devicewin/device_form.h"
#include "gui/devicewin/glyphs.h"
#include "gui/fleet/map_widget.h"
#include "gui/history/history_form.h"
#include "gui/main/show_in_front.h"
#include "gui/main/site_list_model.h"
#include "gui/main/tray_pictures.h"
#include "gui/settings/settings_form.h"
#include "gui/widgets/balloon.h"
#include "gui/widgets/splash.h"
#include "notify/alarm_notification.h"
#include "notify/desktop_notifier.h"

namespace qv {

namespace {

QString Link(const QString& target, const QString& text) {
  // The target goes in as is and the text is HTML-escaped, so a caption holding < or & shows
  // literally.
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(target, text.toHtmlEscaped());
}

std::optional<TConfigData> RunSettingsForm(QWidget* owner, const TConfigData& config) {
  TSettingsForm form(config, owner);
  // A cancelled dialog gives nullopt, and the caller then keeps its config.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.Config();
}

}  // namespace

TMainForm::TMainForm(const QString& confFolder, QWidget* parent)
    : QMainWindow(parent),
      core_(confFolder),
      confFolder_(confFolder),
      settingsDialog_(RunSettingsForm) {
  setObjectName(QStringLiteral("MainForm"));
  const QString caption = QStringLiteral("QV7300 Client - Zentrel Ltd.");
  setWindowTitle(caption);
  QApplication::setApplicationDisplayName(QString());
  setWindowIcon(QApplication::windowIcon());
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);

  list_ = new QTreeView;
  list_->setObjectName(QStringLiteral("lvDevices"));
  list_->setAccessibleName(Translate("Sites"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setMinimumSize(TMainCore::kMinListSize, TMainCore::kMinListSize);
  list_->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The model reads its rows from core_ and, as a child of the list, is deleted with it.
  model_ = new TSiteListModel(core_, list_);
  list_->setModel(model_);
  list_->header()->setSectionsClickable(true);
  list_->header()->setSortIndicatorShown(true);
  // The indicator starts on column 0 ascending; after that, clicks set it from core_'s sort state.
  list_->header()->setSortIndicator(0, Qt::AscendingOrder);
  list_->header()->setStretchLastSection(false);

  map_ = new TMapWidget;
  map_->setObjectName(QStringLiteral("pbMap"));
  map_->setAccessibleName(Translate("Map"));

  splitter_ = new QSplitter(Qt::Vertical);
  splitter_->setHandleWidth(3);
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(list_);
  splitter_->addWidget(map_);
  // Stretch factor 1 goes to the map, so the map takes any extra room when the window grows.
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);

  // Each status panel is created here; resizeEvent sets their widths.
  for (QLabel*& panel : panels_) {
    panel = new QLabel;
    statusBar()->addWidget(panel);
  }
  setMinimumSize(kMinClientWidth, kMinClientHeight);

  // The order matters: CreateMenus and CreateTray look up actions by name, so CreateActions must
  // run first.
  CreateActions();
  CreateMenus();
  CreateTray();

  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    core_.ColumnClicked(column);
    // The indicator is set after the core has handled the click, so it mirrors core_.Descending().
    list_->header()->setSortIndicator(
        column, core_.Descending() ? Qt::DescendingOrder : Qt::AscendingOrder);
  });
  connect(list_, &QTreeView::clicked, this, &TMainForm::OnListClicked);
  // A double click or Enter opens and connects; a single click only selects, whatever the
  // desktop's activation setting.
  connect(list_, &QTreeView::doubleClicked, this,
          [this](const QModelIndex& index) { core_.RowActivated(model_->DevAt(index.row())); });
  // The filter catches Return and Enter on the list; see eventFilter.
  list_->installEventFilter(this);
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { core_.SelectRow(model_->DevAt(current.row())); });
  connect(&core_, &TMainCore::SelectionChanged, this, &TMainForm::OnSelectionChanged);
  connect(&core_, &TMainCore::RowsReset, this,
          [this] { OnSelectionChanged(core_.RowOf(core_.Selected())); });
  connect(&core_, &TMainCore::LayoutChanged, this, &TMainForm::ApplyLayout);
  connect(&core_, &TMainCore::BringToFront, this, &TMainForm::Restore);
  // Queued, so the settings dialog opens from the event loop after the core's emitting call has
  // returned, not inside it.
  connect(&core_, &TMainCore::OpenSettings, this, &TMainForm::RunSettings, Qt::QueuedConnection);
  connect(&core_, &TMainCore::ListenStarted, this, [this] { ShowInFront(audio_.get()); });
  connect(&core_, &TMainCore::SaveFailed, this, [this](const QString& message) {
    QMessageBox::warning(this, Translate("Settings"), message);
  });
  connect(&core_, &TMainCore::HistoryNotice, this, [this](const QString& message) {
    // The box opens with open() and deletes itself on close, so the core's emit does not wait on
    // it as it would with exec().
    auto* box =
        new QMessageBox(QMessageBox::Warning, Translate("History"), message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  connect(&core_, &TMainCore::AlarmEvent, this, &TMainForm::NotifyAlarm);
  connect(&core_, &TMainCore::SessionsReleasing, this, [this] {
    // The balloon forgets its device and hides, along with the device windows, when the core
    // releases its sessions.
    balloonDev_ = nullptr;
    if (balloon_) balloon_->hide();
    RetireDeviceWindows();
  });
  connect(&core_, &TMainCore::ViewWanted, this, &TMainForm::ShowDeviceWindow);
  connect(&core_, &TMainCore::ViewDismissed, this, [this](TDeviceSession* session) {
    // A dismissed view is only hidden; its window stays in windows_ and is shown again on the next
    // ViewWanted.
    if (const auto found = windows_.find(session); found != windows_.end()) found->second->hide();
  });
  connect(&core_, &TMainCore::CommandsChanged, this, &TMainForm::UpdateActions);
  connect(&core_, &TMainCore::DirectoryApplied, this, [this] {
    ShowStatus(
        TranslatePlural("%1 site", "%1 sites", int(core_.Rows().size())).arg(core_.Rows().size()));
  });
  connect(&core_, &TMainCore::DirectoryFailed, this, &TMainForm::OnDirectoryFailed);
}

TMainForm::~TMainForm() {
  // Teardown saves the geometry while the widgets still have their sizes; it does nothing if
  // closeEvent already ran it.
  Teardown();
  // Hidden while the logic its views read is still here: a window destroyed while shown would
  // otherwise be hidden by the base class, after the members, and its list would ask a model
  // whose logic is gone.
  hide();
  // Device windows are deleted explicitly before the core they were made from goes.
  for (const auto& [session, window] : windows_) delete window;
  windows_.clear();
  audio_.reset();
  // The map is unhooked from its paint box, which as a child widget is destroyed only after this
  // destructor.
  core_.Map().SetPaintBox(nullptr);
}

void TMainForm::CreateActions() {
  // Each row gives the object name, the caption and hint marked for translation, the glyph and the
  // core command to run.
  struct Item {
    const char* Name;
    const char* Caption;
    const char* Hint;
    TGlyph Glyph;
    void (TMainCore::*Run)();
  };
  const Item items[] = {
      {"_ac_ConnectDevice", TranslatableText("Connect"), TranslatableText("Connect Device"),
       TGlyph::Connect, &TMainCore::Connect},
      {"_ac_ViewDevice", TranslatableText("View"), TranslatableText("View Device"), TGlyph::View,
       &TMainCore::View},
      {"_ac_LocateDevice", TranslatableText("View Map"), TranslatableText("Locate Device On Map"),
       TGlyph::ViewMap, &TMainCore::Locate},
      {"_ac_ZoomIn", TranslatableText("Zoom In"), TranslatableText("Zoom In"), TGlyph::ZoomIn,
       &TMainCore::ZoomIn},
      {"_ac_ZoomOut", TranslatableText("Zoom Out"), TranslatableText("Zoom Out"), TGlyph::ZoomOut,
       &TMainCore::ZoomOut},
      {"_ac_Zoom100", "100%", "100%", TGlyph::Zoom100, &TMainCore::Zoom100},
      {"_ac_GrayscaleMap", TranslatableText("Grayscale Map"), TranslatableText("Grayscale Map"),
       TGlyph::GrayMap, &TMainCore::ToggleGray},
  };
  for (const Item& item : items) {
    QAction* action = AddAction(item.Name, Glyph(item.Glyph), Translate(item.Caption));
    action->setToolTip(Translate(item.Hint));
    action->setStatusTip(Translate(item.Hint));
    // The member-function pointer is captured by value. Each action runs its core command and then
    // refreshes every action's enabled state, since the command can change what is possible.
    const auto run = item.Run;
    connect(action, &QAction::triggered, this, [this, run] {
      (core_.*run)();
      UpdateActions();
    });
  }
  QAction* history = AddAction("_ac_SiteHistory", QIcon(), Translate("History..."));
  history->setStatusTip(Translate("The selected site's history"));
  // From the main window the history opens with frequency 0; device windows pass the tuned
  // frequency.
  connect(history, &QAction::triggered, this, [this] { OpenHistory(core_.Selected(), 0); });
  QAction* settings = AddAction("_ac_Settings", Glyph(TGlyph::Settings), Translate("Settings"));
  settings->setStatusTip(Translate("Settings"));
  connect(settings, &QAction::triggered, this, &TMainForm::RunSettings);
  QAction* audio = AddAction("_ac_AudioManager", Glyph(TGlyph::Listen), Translate("Audio Manager"));
  audio->setStatusTip(Translate("Audio Manager"));
  // Hidden until Build creates the audio manager form.
  audio->setVisible(false);
  connect(audio, &QAction::triggered, this, [this] { ShowInFront(audio_.get()); });
  QAction* exit = AddAction("_ac_Exit", Glyph(TGlyph::Exit), Translate("Exit"));
  exit->setStatusTip(Translate("Exit"));
  exit->setShortcut(QKeySequence::Quit);
  // QuitRole lets Qt move the item to the platform's application menu where there is one.
  exit->setMenuRole(QAction::QuitRole);
  connect(exit, &QAction::triggered, this, &TMainForm::close);

  Action(QStringLiteral("_ac_ZoomIn"))->setShortcut(QKeySequence::ZoomIn);
  Action(QStringLiteral("_ac_ZoomOut"))->setShortcut(QKeySequence::ZoomOut);
  Action(QStringLiteral("_ac_ViewDevice"))->setShortcut(QKeySequence(Qt::Key_F3));
  Action(QStringLiteral("_ac_ConnectDevice"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  settings->setShortcut(QKeySequence::Preferences);
}

QAction* TMainForm::AddAction(const char* name, const QIcon& icon, const QString& text) {
  auto* action = new QAction(icon, text, this);
  action->setObjectName(QString::fromLatin1(name));
  // actions_ maps object names to actions; Action() looks names up there, and value() gives null
  // for an unknown name.
  actions_.insert(action->objectName(), action);
  return action;
}

QAction* TMainForm::Action(const QString& name) const { return actions_.value(name); }

void TMainForm::CreateMenus() {
  QMenu* device = menuBar()->addMenu(Translate("&Device"));
  device->setObjectName(QStringLiteral("menuDevice"));
  QMenu* map = menuBar()->addMenu(Translate("&Map"));
  map->setObjectName(QStringLiteral("menuMap"));
  for (const char* name :
       {"_ac_ConnectDevice", "_ac_ViewDevice", "_ac_LocateDevice", "_ac_SiteHistory"}) {
    device->addAction(Action(QString::fromLatin1(name)));
    // Also added to the list, whose ActionsContextMenu policy shows these actions as its context
    // menu.
    list_->addAction(Action(QString::fromLatin1(name)));
  }
  for (const char* name : {"_ac_ZoomIn", "_ac_ZoomOut", "_ac_Zoom100", "_ac_GrayscaleMap"}) {
    map->addAction(Action(QString::fromLatin1(name)));
  }
  // Commands straight on the menu bar show their captions only.
  for (const char* name : {"_ac_Settings", "_ac_AudioManager", "_ac_Exit"}) {
    QAction* command = Action(QString::fromLatin1(name));
    // A text-only copy is made for the menu bar. Triggering it triggers the command, and the
    // command's changed signal keeps the copy's visibility and enabled state in step.
    QAction* item = menuBar()->addAction(command->text());
    item->setObjectName(command->objectName() + QStringLiteral("_menu"));
    item->setStatusTip(command->statusTip());
    item->setVisible(command->isVisible());
    connect(item, &QAction::triggered, command, &QAction::trigger);
    connect(command, &QAction::changed, item, [item, command] {
      item->setVisible(command->isVisible());
      item->setEnabled(command->isEnabled());
    });
  }

  QToolBar* bar = addToolBar(Translate("Commands"));
  bar->setObjectName(QStringLiteral("atb1"));
  bar->setMovable(false);
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Null entries become separators.
  const char* tools[] = {
      "_ac_ConnectDevice", "_ac_ViewDevice", "_ac_LocateDevice", nullptr, "_ac_GrayscaleMap",
      "_ac_ZoomIn",        "_ac_Zoom100",    "_ac_ZoomOut",      nullptr, "_ac_Settings",
      "_ac_AudioManager",  nullptr,          "_ac_Exit"};
  for (const char* name : tools) {
    if (name) {
      bar->addAction(Action(QString::fromLatin1(name)));
    } else {
      bar->addSeparator();
    }
  }
}

void TMainForm::CreateTray() {
  // Two icons, one for each blink phase, 0 and 1.
  trayIcons_[0] = QIcon(TrayPicture(0));
  trayIcons_[1] = QIcon(TrayPicture(1));
  tray_ = new QSystemTrayIcon(trayIcons_[0], this);
  tray_->setToolTip(windowTitle());
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("popTray"));
  QAction* restore = menu->addAction(Translate("Restore"));
  connect(restore, &QAction::triggered, this, &TMainForm::Restore);
  menu->addSeparator();
  menu->addAction(Action(QStringLiteral("_ac_Settings")));
  menu->addAction(Action(QStringLiteral("_ac_AudioManager")));
  menu->addSeparator();
  menu->addAction(Action(QStringLiteral("_ac_Exit")));
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    // A click or double click restores the window; the context click shows the menu instead.
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) Restore();
  });
  trayBlink_.setInterval(kTrayBlinkMs);
  connect(&trayBlink_, &QTimer::timeout, this, [this] {
    // The phase alternates 0, 1, 0, ... on each tick, swapping the icon.
    trayPhase_ = 1 - trayPhase_;
    tray_->setIcon(trayIcons_[trayPhase_]);
  });
}

void TMainForm::CreateBalloon() {
  balloon_ = new TBalloon(this);
  balloon_->SetAnchorControl(nullptr);
  balloon_->SetVertAlign(0);
  balloon_->SetHorzAlign(1);
  balloon_->SetTailPosition(3);
  balloon_->SetTitle(QString());
  balloon_->SetIcon(QStringLiteral("INFO"));
  balloonName_ = new QLabel;
  balloonName_->setObjectName(QStringLiteral("lbDeviceName"));
  balloonView_ = new QLabel(Link(QStringLiteral("view"), Translate("View")));
  balloonView_->setObjectName(QStringLiteral("lbDeviceView"));
  balloonConnect_ = new QLabel(Link(QStringLiteral("connect"), Translate("Connect")));
  balloonConnect_->setObjectName(QStringLiteral("lbDeviceConnect"));
  for (QLabel* link : {balloonView_, balloonConnect_}) {
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QLabel::linkActivated, this, &TMainForm::OnBalloonLink);
  }
  for (QLabel* label : {balloonName_, balloonView_, balloonConnect_}) balloon_->AddControl(label);
  balloon_->SetHideDelay(5000);
}

void TMainForm::Build(TSplash* splash) {
  // built_ makes Build run once; Teardown also checks it, so a form that was never built saves
  // nothing.
  if (built_) return;
  built_ = true;
  if (splash) splash->SetStatusText(Translate("Prepare Device Manager"));
  if (splash) splash->SetStatusText(Translate("Load Map"));
  if (const std::optional<QString> problem = core_.Build()) {
    // A map pack problem only shows in the status bar; Build carries on.
    ShowStatus(Translate("Map pack: %1").arg(*problem));
  }
  TMap& map = core_.Map();
  map.SetFont(font());
  map.SetPaintBox(map_);
  map.OnItemEnter = [this](TMap*, TMapItem* item, int x, int y) { OnItemEnter(item, x, y); };
  map.OnItemLeave = nullptr;
  map.OnItemClick = [this](TMap*, TMapItem* item, int, int) { OnItemClick(item); };
  CreateBalloon();

  audio_ = std::make_unique<TAudioManagerForm>(core_.AudioManager());
  audio_->setObjectName(QStringLiteral("AudioManagerForm"));
  // Shown now that audio_ exists; the menu bar copy follows through the changed signal.
  Action(QStringLiteral("_ac_AudioManager"))->setVisible(true);
  UpdateActions();
}

void TMainForm::ApplySettings(TSplash* splash) {
  if (splash) splash->SetStatusText(Translate("Apply Settings"));
  // The tray is shown and blinks only where a system tray exists; changeEvent hides the window to
  // the tray on minimise only if the tray is visible.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_->show();
    trayBlink_.start();
  }
  core_.ApplySettings();
  const TConfigData& config = core_.Config();
  if (config.WindowMaximized) {
    showMaximized();
  } else {
    // The saved size is raised to at least the minimum size.
    resize(std::max(config.WindowWidth, minimumWidth()),
           std::max(config.WindowHeight, minimumHeight()));
    move(config.WindowLeft, config.WindowTop);
  }
  core_.WatchDirectory();
  UpdateActions();
}

void TMainForm::ApplyLayout() {
  const TListLayout layout = core_.ListLayout();
  list_->header()->resizeSection(0, layout.Column0);
  list_->header()->resizeSection(1, layout.Column1);
  // Column widths are always applied; orientation and pane sizes change only when the core reports
  // Changed.
  if (layout.Changed) {
    splitter_->setOrientation(layout.ListAbove ? Qt::Vertical : Qt::Horizontal);
    const int total = layout.ListAbove ? splitter_->height() : splitter_->width();
    const int first = layout.ListAbove    ? layout.ListHeight
                      : layout.FitColumns ? ColumnsWidth()
                                          : layout.ListWidth;
    // The second pane gets the rest minus the handle, and at least 1; e.g. total 800, first 300
    // and handle 3 give 497.
    splitter_->setSizes({first, std::max(total - first - splitter_->handleWidth(), 1)});
  }
}

int TMainForm::ColumnsWidth() const {
  // Room for a vertical scroll bar too: a longer fleet must not hide the status column.
  return list_->header()->length() + 2 * list_->frameWidth() +
         list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
}

void TMainForm::Teardown() {
  // tornDown_ keeps the save to once when both closeEvent and the destructor call it.
  if (tornDown_ || !built_) return;
  tornDown_ = true;
  TWindowGeometry geometry;
  geometry.Maximized = isMaximized();
  // When maximised, normalGeometry gives the restored size to save instead of the screen-filling
  // one.
  const QRect normal = isMaximized() ? normalGeometry() : QRect(pos(), size());
  geometry.Left = normal.x();
  geometry.Top = normal.y();
  geometry.Width = normal.width();
  geometry.Height = normal.height();
  geometry.ListHeight = list_->height();
  geometry.ListWidth = list_->width();
  geometry.Column0 = list_->header()->sectionSize(0);
  geometry.Column1 = list_->header()->sectionSize(1);
  // A failed save only warns; teardown goes on.
  if (const std::optional<TSaveError> error = core_.Teardown(geometry)) {
    QMessageBox::warning(this, Translate("Settings"), SaveErrorMessage(*error));
  }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Each panel is 30% of the window width; e.g. 1000 px gives 300.
  for (QLabel* panel : panels_) panel->setFixedWidth(int(std::lround(0.3 * width())));
}

void TMainForm::UpdateActions() {
  const TCommandFace connect = core_.ConnectFace();
  QAction* connectAction = Action(QStringLiteral("_ac_ConnectDevice"));
  connectAction->setEnabled(connect.Enabled);
  // The "alternate" dynamic property records the face shown, so the icon and texts are replaced
  // only when the command's face flips.
  if (connectAction->property("alternate").toBool() != connect.Alternate) {
    connectAction->setProperty("alternate", connect.Alternate);
    connectAction->setIcon(Glyph(connect.Alternate ? TGlyph::Disconnect : TGlyph::Connect));
    connectAction->setText(connect.Caption);
    connectAction->setToolTip(connect.Hint);
    connectAction->setStatusTip(connect.Hint);
  }
  Action(QStringLiteral("_ac_ViewDevice"))->setEnabled(core_.CanView());
  Action(QStringLiteral("_ac_SiteHistory"))
      ->setEnabled(core_.CanView() && !core_.HistoryPath().isEmpty());
  Action(QStringLiteral("_ac_LocateDevice"))->setEnabled(core_.CanView());
  Action(QStringLiteral("_ac_ZoomIn"))->setEnabled(core_.CanZoomIn());
  Action(QStringLiteral("_ac_ZoomOut"))->setEnabled(core_.CanZoomOut());
  const TCommandFace gray = core_.GrayFace();
  QAction* grayAction = Action(QStringLiteral("_ac_GrayscaleMap"));
  if (grayAction->property("alternate").toBool() != gray.Alternate) {
    grayAction->setProperty("alternate", gray.Alternate);
    grayAction->setIcon(Glyph(gray.Alternate ? TGlyph::ColorMap : TGlyph::GrayMap));
    grayAction->setText(gray.Caption);
    grayAction->setToolTip(gray.Hint);
    grayAction->setStatusTip(gray.Hint);
  }
}

// The panel is a third of the window wide; its tooltip holds a text cut off there.
void TMainForm::ShowStatus(const QString& text) {
  panels_[0]->setText(text);
  panels_[0]->setToolTip(text);
}

QString TMainForm::StatusText() const { return panels_[0]->text(); }

void TMainForm::OnDirectoryFailed(const QString& reason) {
  ShowStatus(Translate("Device directory not loaded: %1").arg(reason));
}

void TMainForm::OnItemEnter(TMapItem* item, int x, int y) {
  TDev* dev = core_.DevOfMarker(item);
  if (!dev) return;
  balloonDev_ = dev;
  balloon_->SetAnchorX(x);
  balloon_->SetAnchorY(y);
  // A device without a group shows an empty name.
  balloonName_->setText(dev->Group() ? dev->Group()->Name : QString());
  balloonConnect_->setText(Link(QStringLiteral("connect"), core_.BalloonConnectText(dev)));
  if (auto* named = dynamic_cast<TNamedMapItem*>(item)) {
    balloon_->SetTitle(named->Name());
    named->SetShowLabel(true);
  }
  // Labels are resized to their new texts before the balloon is shown and arranged.
  for (QLabel* label : {balloonName_, balloonView_, balloonConnect_}) label->adjustSize();
  balloon_->hide();
  balloon_->show();
  balloon_->Arrange();
}

void TMainForm::OnBalloonLink(const QString& link) {
  TDev* dev = balloonDev_;
  balloon_->hide();
  // Any link other than "connect" is taken as view.
  if (link == QLatin1String("connect")) {
    core_.BalloonConnect(dev);
  } else {
    core_.BalloonView(dev);
  }
  UpdateActions();
}

void TMainForm::OnItemClick(TMapItem* item) {
  TDev* dev = core_.DevOfMarker(item);
  if (!dev) return;
  core_.SelectRow(dev);
}

void TMainForm::OnListClicked(const QModelIndex& index) {
  core_.SelectRow(model_->DevAt(index.row()));
}

void TMainForm::OnSelectionChanged(int row) {
  const QModelIndex current = list_->selectionModel()->currentIndex();
  if (row < 0) {
    // A row below 0 means no device is selected, and the selection is cleared.
    if (current.isValid()) list_->selectionModel()->clearSelection();
  } else if (current.row() != row || !list_->selectionModel()->isRowSelected(row)) {
    const QModelIndex index = model_->index(row, 0);
    list_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
  }
  UpdateActions();
}

TDeviceForm* TMainForm::MakeDeviceWindow(TDeviceSession* session) {
  // Made once per session; ShowDeviceWindow reuses it afterwards through windows_.
  auto* window = new TDeviceForm(*session);
  TDev* dev = &session->Device();
  // The alarms pane is shown only when the core has a supervisor for this device.
  if (TSiteSupervisor* supervisor = core_.Supervisor(dev)) window->ShowAlarms(*supervisor);
  connect(window, &TDeviceForm::HistoryClicked, this, [this, dev, session] {
    // A connected session passes its tuned frequency; otherwise 0.
    OpenHistory(dev, session->Connected() ? session->Core().Display().FrequencyKHz : 0);
  });
  connect(window, &TDeviceForm::ViewMapClicked, this, [this, dev] { core_.ShowOnMap(dev); });
  connect(window, &TDeviceForm::ListenClicked, this, [this, dev] { core_.Listen(dev); });
  // Queued, as for the core's OpenSettings.
  connect(window, &TDeviceForm::SettingsClicked, this, &TMainForm::RunSettings,
          Qt::QueuedConnection);
  connect(window, &TDeviceForm::ChartDrawing, this,
          [](const TChart* chart, QPainter* painter) { DrawChartLogo(*painter, *chart); });
  windows_.emplace(session, window);
  return window;
}

void TMainForm::ShowDeviceWindow(TDeviceSession* session) {
  const auto found = windows_.find(session);
  ShowInFront(found != windows_.end() ? found->second : MakeDeviceWindow(session));
}

void TMainForm::OpenHistory(TDev* dev, int frequencyKHz) {
  const TGroupDevice* group = dev ? dev->Group() : nullptr;
  // A device without a group opens no history.
  if (!group) return;
  auto* window = new THistoryForm(core_.HistoryPath(), group->Id, group->Name, frequencyKHz, this);
  // Each request makes a new history window, which is freed when it closes.
  window->setAttribute(Qt::WA_DeleteOnClose);
  ShowInFront(window);
}

void TMainForm::NotifyAlarm(TDev* dev, const TAlarmEvent& event) {
  // Nothing is shown while notifications are turned off in the settings.
  if (!core_.Config().Alarms.Notifications) return;
  const std::optional<TNotification> notice =
      AlarmNotification(event, dev->Group() ? dev->Group()->Name : QString());
  if (!notice) return;
  if (!notifier_) {
    // The notifier is created on the first alarm shown and is owned by this window.
    notifier_ = new TDesktopNotifier(this);
    connect(notifier_, &TDesktopNotifier::FallbackWanted, this,
            [this](const QString& title, const QString& body) {
              // The fallback is the tray's message when the tray is visible and supports messages;
              // otherwise it is the status bar for 60,000 ms.
              if (tray_ && tray_->isVisible() && QSystemTrayIcon::supportsMessages()) {
                tray_->showMessage(title, body, QSystemTrayIcon::Warning);
              } else {
                statusBar()->showMessage(title + QStringLiteral(": ") + body, 60'000);
              }
            });
  }
  notifier_->Notify(*notice);
}

void TMainForm::RetireDeviceWindows() {
  // Windows are retired rather than deleted; the emptied map makes the next ViewWanted build fresh
  // windows.
  for (const auto& [session, window] : windows_) window->Retire();
  windows_.clear();
}

TDeviceForm* TMainForm::DeviceWindow(const TDev* dev) const {
  const TDeviceSession* session = core_.FindSession(dev);
  // Gives null when the device has no window.
  const auto found = windows_.find(session);
  return found == windows_.end() ? nullptr : found->second;
}

void TMainForm::RunSettings() {
  // Does nothing while another modal dialog is open.
  if (QApplication::activeModalWidget()) return;
  if (const std::optional<TConfigData> edited = settingsDialog_(this, core_.Config())) {
    core_.TakeSettings(*edited);
  }
}

bool TMainForm::ConnectSite(const QString& name) {
  // Activates the first row whose name matches exactly; gives false when none matches.
  for (const TSiteRow& row : core_.Rows()) {
    if (row.Name == name) {
      core_.RowActivated(row.Dev);
      return true;
    }
  }
  return false;
}

void TMainForm::Restore() {
  // Un-minimises first, then brings the window forward.
  if (isMinimized()) showNormal();
  ShowInFront(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter activates the current row as a double click does; returning true consumes the key.
      core_.RowActivated(model_->DevAt(list_->currentIndex().row()));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_ && tray_->isVisible()) {
    // The hide is deferred by a zero-delay timer so that it runs after the state change completes,
    // leaving only the tray icon.
    QTimer::singleShot(0, this, &QWidget::hide);
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The geometry is saved before the close is accepted, then Closed is emitted.
  Teardown();
  event->accept();
  QMainWindow::closeEvent(event);
  Q_EMIT Closed();
}

}  // namespace qv
