/*
 * Builds the tuning panel: the frequency display with RF and MPX bars, a frequency entry with SET,
 * the preset buttons and list, and six command buttons. Clicks either call TDeviceCore directly
 * (SET, presets, preset list, Freeze) or are re-emitted as signals for the owner (Listen, Print,
 * Settings, View Map). Each Show method and ApplyConfig copies the core's current state into the
 * widgets on every call. ShowControls also runs ShowPresets, because the preset buttons depend on
 * ControlsEnabled.
 */
#include "gui/devicewin/control_panel.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "client/translation.h"
#include "devicewin/window_config.h"
#include "gui/devicewin/glyphs.h"
#include "gui/widgets/led_matrix.h"
#include "gui/widgets/multi_display.h"
#include "measure/normalize_frequency.h"

namespace qv {

namespace {

// A horizontal bar of 41 cells over 0 to 90 with no scale; both bars get the same fixed size, and
// their zone colours come later from ApplyConfig.
TLedMatrix* LevelBar(QWidget* parent, const QString& name) {
  auto* bar = new TLedMatrix(parent);
  bar->SetVertical(false);
  bar->SetNumCells(41);
  bar->SetRange(0, 90);
  bar->SetShowScale(false);
  bar->SetCellHeight(8);
  bar->SetGridColor(0);
  bar->setFixedSize(182, 8);
  bar->setAccessibleName(name);
  return bar;
}

}  // namespace

// The caption doubles as the accessible name; all command buttons share a minimum width of 104
// pixels.
QPushButton* TControlPanel::Command(const QString& caption, const QIcon& icon) {
  auto* button = new QPushButton(icon, caption, this);
  button->setAccessibleName(caption);
  button->setMinimumWidth(104);
  return button;
}

TControlPanel::TControlPanel(TDeviceCore& core, QWidget* parent) : QWidget(parent), core_(core) {
  display_ = new TMultiDisplay(this);
  display_->setAccessibleName(Translate("Frequency"));
  display_->setFixedSize(display_->sizeHint());
  rf_ = LevelBar(this, Translate("RF Level:"));
  mpx_ = LevelBar(this, Translate("MPX Level:"));
  auto* rfLabel = new QLabel(Translate("RF Level:"), this);
  auto* mpxLabel = new QLabel(Translate("MPX Level:"), this);

  freq_ = new QDoubleSpinBox(this);
  freq_->setRange(kBandLowKHz / 1000.0, kBandHighKHz / 1000.0);
  freq_->setDecimals(2);
  freq_->setSingleStep(0.05);
  freq_->setValue(kBandLowKHz / 1000.0);
  freq_->setAccessibleName(Translate("Frequency [MHz]"));
  freq_->setSuffix(QStringLiteral(" MHz"));
  // Filtered so that Enter in the entry can act as SET (see eventFilter).
  freq_->installEventFilter(this);
  set_ = new QPushButton(Translate("SET"), this);
  set_->setAccessibleName(Translate("SET"));
  connect(set_, &QPushButton::clicked, this, [this] { core_.PressSet(freq_->value()); });

  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::TypeWriter);
  auto* presetGrid = new QGridLayout;
  presetGrid->setSpacing(2);
  for (int i = 0; i < kPresetButtonCount; ++i) {
    auto* button = new QPushButton(this);
    button->setFont(courier);
    button->setObjectName(QString::fromLatin1(kPresetButtonNames[size_t(i)]));
    presets_[size_t(i)] = button;
    // Filling order: left column top to bottom, then the right column.
    presetGrid->addWidget(button, i % 3, i / 3);
    connect(button, &QPushButton::clicked, this, [this, i] { core_.PressPreset(i); });
  }
  presetList_ = new QComboBox(this);
  presetList_->setFont(courier);
  presetList_->setAccessibleName(Translate("Select Preset"));
  // The list sits in the same grid, in the third row of the second column.
  presetGrid->addWidget(presetList_, 2, 1);
  // activated fires only on a user's choice, so refilling the list in ShowPresets does not call
  // SelectPresetItem.
  connect(presetList_, &QComboBox::activated, this,
          [this](int index) { core_.SelectPresetItem(index); });

  freeze_ = Command(Translate("Freeze"), Glyph(TGlyph::Freeze));
  listen_ = Command(Translate("Listen"), Glyph(TGlyph::Listen));
  print_ = Command(Translate("Print"), Glyph(TGlyph::Print));
  settings_ = Command(Translate("Settings"), Glyph(TGlyph::Settings));
  viewMap_ = Command(Translate("View Map"), Glyph(TGlyph::ViewMap));
  connect_ = Command(Translate("Connect"), Glyph(TGlyph::Connect));
  connect(freeze_, &QPushButton::clicked, this, [this] { core_.ClickFreeze(); });
  connect(listen_, &QPushButton::clicked, this, &TControlPanel::ListenClicked);
  connect(print_, &QPushButton::clicked, this, &TControlPanel::PrintClicked);
  connect(settings_, &QPushButton::clicked, this, &TControlPanel::SettingsClicked);
  connect(viewMap_, &QPushButton::clicked, this, &TControlPanel::ViewMapClicked);

  auto* displayColumn = new QVBoxLayout;
  displayColumn->setSpacing(2);
  displayColumn->addWidget(display_);
  displayColumn->addWidget(rfLabel);
  displayColumn->addWidget(rf_);
  displayColumn->addWidget(mpxLabel);
  displayColumn->addWidget(mpx_);
  displayColumn->addStretch(1);
  auto* tuneColumn = new QVBoxLayout;
  tuneColumn->addWidget(freq_);
  tuneColumn->addWidget(set_);
  tuneColumn->addStretch(1);
  auto* commands = new QGridLayout;
  commands->setSpacing(4);
  const std::array<QPushButton*, 6> buttons = {freeze_,   listen_,  print_,
                                               settings_, viewMap_, connect_};
  // The columns fill as the presets do: Freeze, Listen and Print in the first column, Settings,
  // View Map and Connect in the second.
  for (size_t i = 0; i < buttons.size(); ++i)
    commands->addWidget(buttons[i], int(i % 3), int(i / 3));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->addLayout(displayColumn);
  row->addSpacing(8);
  row->addLayout(tuneColumn);
  row->addSpacing(8);
  row->addLayout(presetGrid);
  row->addStretch(1);
  row->addLayout(commands);
  // ShowControls runs ShowPresets a second time; ShowDisplay and ApplyConfig are not run here.
  ShowPresets();
  ShowControls();
  ShowFreeze();
}

void TControlPanel::ShowDisplay() {
  const TDisplayState& d = core_.Display();
  // An unlit display is shown disabled but still gets the frequency and flags.
  display_->setEnabled(d.Lit);
  display_->SetFrequency(d.FrequencyKHz);
  display_->SetStereo(d.Stereo);
  display_->SetRds(d.Rds);
  rf_->SetValue(d.RfMeter);
  mpx_->SetValue(d.MpxMeter);
}

void TControlPanel::ShowControls() {
  const bool enabled = core_.ControlsEnabled();
  freq_->setEnabled(enabled);
  set_->setEnabled(enabled);
  rf_->setEnabled(enabled);
  mpx_->setEnabled(enabled);
  print_->setEnabled(enabled);
  freeze_->setEnabled(enabled);
  // Listen follows its own rule from the core, not ControlsEnabled.
  listen_->setEnabled(core_.ListenEnabled());
  const TConnectButton& c = core_.ConnectButton();
  // One button switches between Connect and Disconnect, with a matching caption, accessible name
  // and glyph.
  connect_->setText(c.ShowsConnect ? Translate("Connect") : Translate("Disconnect"));
  connect_->setAccessibleName(connect_->text());
  connect_->setIcon(Glyph(c.ShowsConnect ? TGlyph::Connect : TGlyph::Disconnect));
  connect_->setEnabled(c.Enabled);
  ShowPresets();
}

void TControlPanel::ShowPresets() {
  const TPresetBoard& board = core_.Presets();
  const bool enabled = core_.ControlsEnabled();
  for (int i = 0; i < kPresetButtonCount; ++i) {
    const TPresetButton& b = board.Buttons[size_t(i)];
    QPushButton* button = presets_[size_t(i)];
    button->setText(b.Caption);
    // simplified() collapses the caption's line breaks and spacing for the accessible name; a
    // button without a tag is read as "N/A".
    button->setAccessibleName(b.Tag ? b.Caption.simplified() : Translate("N/A"));
    button->setVisible(b.Visible);
    // ButtonEnabled combines the board's own rule for button i with the controls' state.
    button->setEnabled(board.ButtonEnabled(i, enabled));
  }
  presetList_->setVisible(board.ListVisible);
  presetList_->setEnabled(enabled);
  // The items are rebuilt only when their number differs from the board's list.
  if (presetList_->count() != int(board.List.size())) {
    presetList_->clear();
    for (const TPresetListItem& item : board.List) presetList_->addItem(item.Caption);
  }
  // The entry follows the core only when the core changed it (SET normalises what was typed).
  const QString entry = core_.FrequencyEntry();
  if (entry != shownEntry_) {
    shownEntry_ = entry;
    // A text that does not parse as a number gives 0, which the spin box clamps to its minimum.
    freq_->setValue(entry.toDouble());
  }
}

void TControlPanel::ShowFreeze() {
  freeze_->setText(core_.FreezeButtonCaption());
  freeze_->setAccessibleName(freeze_->text());
  // The unfreeze glyph appears as soon as a freeze is requested, before the core reports the
  // display frozen.
  freeze_->setIcon(
      Glyph(core_.Frozen() || core_.FreezeRequested() ? TGlyph::UnFreeze : TGlyph::Freeze));
}

void TControlPanel::ApplyConfig() {
  const TConfigData& config = core_.WindowConfig();
  const TZones rf = MeterZones(TMeterZone::Rf, config);
  // Each bar gets its zone thresholds and colours from the configuration.
  rf_->SetColorsAt(rf.Values, rf.Colors);
  const TZones mpx = MeterZones(TMeterZone::Mpx, config);
  mpx_->SetColorsAt(mpx.Values, mpx.Colors);
}

bool TControlPanel::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the frequency entry acts as "SET".
  if (watched == freq_ && event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main and the keypad Enter key count. The key acts only while SET is enabled and
    // reacts on release, which is then consumed.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && set_->isEnabled()) {
      core_.PressSet(freq_->value());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qv
