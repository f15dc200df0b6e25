/*
 * Lays out the band chart above a row of scan controls that are all wired to TDeviceCore. Start
 * passes the From and To fields in MHz and the step slider's position; the tool buttons call the
 * core's range, balloon, smoothing and zoom commands. The widgets do not set their own enabled
 * states; ShowScan and ApplyConfig pull these, and the configured values, from the core.
 */
#include "gui/devicewin/band_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/translation.h"
#include "gui/devicewin/glyphs.h"
#include "measure/normalize_frequency.h"

namespace qv {

namespace {

// The band limits are in kHz and shown in MHz; with two decimals and a step of 0.05, each arrow
// press moves the value by 50 kHz.
QDoubleSpinBox* MhzField(QWidget* parent, const QString& name) {
  auto* field = new QDoubleSpinBox(parent);
  field->setRange(kBandLowKHz / 1000.0, kBandHighKHz / 1000.0);
  field->setDecimals(2);
  field->setSingleStep(0.05);
  field->setSuffix(QStringLiteral(" MHz"));
  field->setAccessibleName(name);
  return field;
}

}  // namespace

// A non-empty text replaces the icon, so each button shows either a glyph or a caption (zoom 1:1
// uses text), and the hint serves as both tool tip and accessible name.
QToolButton* TBandTab::Tool(const QString& hint, const QIcon& icon, const QString& text) {
  auto* button = new QToolButton(this);
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  if (text.isEmpty()) {
    button->setIcon(icon);
  } else {
    button->setText(text);
  }
  button->setAutoRaise(false);
  return button;
}

TBandTab::TBandTab(TDeviceCore& core, QWidget* parent)
    : QWidget(parent), core_(core), chart_(new TBandChart(core.BandAnalyzer(), this)) {
  setAccessibleName(Translate("Band Analyzer"));
  start_ = new QPushButton(Translate("Start Scan"), this);
  from_ = MhzField(this, Translate("From"));
  to_ = MhzField(this, Translate("To"));
  from_->setValue(kBandLowKHz / 1000.0);
  to_->setValue(kBandHighKHz / 1000.0);
  step_ = new QSlider(Qt::Horizontal, this);
  step_->setRange(TBandScan::kMinStepPosition, TBandScan::kMaxStepPosition);
  step_->setPageStep(1);
  step_->setTickPosition(QSlider::TicksBelow);
  step_->setFixedWidth(80);
  step_->setAccessibleName(Translate("Scan Step"));
  stepText_ = new QLabel(this);
  fullRange_ = Tool(Translate("Set Max Range"), Glyph(TGlyph::FullRange));
  balloons_ = Tool(Translate("Show / Hide Balloons"), Glyph(TGlyph::Balloons));
  smooth_ = Tool(Translate("Smooth / Rough"), Glyph(TGlyph::Smooth));
  balloons_->setCheckable(true);
  smooth_->setCheckable(true);
  zoom100_ = Tool(Translate("Zoom 1:1"), QIcon(), QStringLiteral("1:1"));
  zoomIn_ = Tool(Translate("Zoom In"), Glyph(TGlyph::ZoomIn));
  zoomOut_ = Tool(Translate("Zoom Out"), Glyph(TGlyph::ZoomOut));

  connect(start_, &QPushButton::clicked, this,
          [this] { core_.StartScan(from_->value(), to_->value(), step_->value()); });
  connect(step_, &QSlider::valueChanged, this, [this](int position) {
    // Only positions that differ from the configured step go to the core, so setting the slider to
    // the stored value sends nothing back.
    if (position != core_.WindowConfig().ScanStep) core_.SetScanStepPosition(position);
  });
  connect(fullRange_, &QToolButton::clicked, this, [this] { core_.SetFullRange(); });
  // A pressed button means the option is off.
  connect(balloons_, &QToolButton::clicked, this,
          [this](bool pressed) { core_.SetBalloonsShown(!pressed); });
  connect(smooth_, &QToolButton::clicked, this,
          [this](bool pressed) { core_.SetSmoothing(!pressed); });
  connect(zoom100_, &QToolButton::clicked, this, [this] { core_.Zoom100(); });
  connect(zoomIn_, &QToolButton::clicked, this, [this] { core_.ZoomIn(); });
  connect(zoomOut_, &QToolButton::clicked, this, [this] { core_.ZoomOut(); });

  auto* controls = new QHBoxLayout;
  controls->addWidget(start_);
  auto* fromLabel = new QLabel(Translate("From"), this);
  fromLabel->setBuddy(from_);
  auto* toLabel = new QLabel(Translate("To"), this);
  toLabel->setBuddy(to_);
  controls->addWidget(fromLabel);
  controls->addWidget(from_);
  controls->addWidget(toLabel);
  controls->addWidget(to_);
  controls->addWidget(fullRange_);
  auto* stepLabel = new QLabel(Translate("Step"), this);
  stepLabel->setBuddy(step_);
  controls->addWidget(stepLabel);
  controls->addWidget(step_);
  controls->addWidget(stepText_);
  controls->addStretch(1);
  controls->addWidget(balloons_);
  controls->addWidget(smooth_);
  controls->addSpacing(8);
  controls->addWidget(zoom100_);
  controls->addWidget(zoomIn_);
  controls->addWidget(zoomOut_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(chart_, 1);
  column->addLayout(controls);
  // Sets the first enabled states; the configured values are applied by ApplyConfig.
  ShowScan();
}

void TBandTab::ShowScan() {
  const TBandScan& scan = core_.BandScan();
  // Start needs both the scan to allow it and the pages to be enabled.
  start_->setEnabled(scan.StartEnabled() && core_.PagesEnabled());
  for (QWidget* w : {static_cast<QWidget*>(from_), static_cast<QWidget*>(to_),
                     static_cast<QWidget*>(step_), static_cast<QWidget*>(fullRange_)}) {
    // From, To, Step and full range share one enabled state.
    w->setEnabled(scan.RangeEnabled());
  }
  stepText_->setText(core_.ScanStepText());
  zoomOut_->setEnabled(core_.ZoomOutEnabled());
}

void TBandTab::ApplyConfig() {
  const TConfigData& config = core_.WindowConfig();
  // Blocks the slider's valueChanged while it is set from the configuration, so loading settings
  // never calls SetScanStepPosition.
  const QSignalBlocker block(step_);
  step_->setValue(config.ScanStep);
  // ScanFrom and ScanTo are in kHz, so 87500 shows as 87.50 MHz; the spin boxes clamp values
  // outside their range.
  from_->setValue(config.ScanFrom / 1000.0);
  to_->setValue(config.ScanTo / 1000.0);
  // Inverted as in the click handlers: a checked button means the option is off.
  balloons_->setChecked(!config.ShowBalloons);
  smooth_->setChecked(!config.BandSmooth);
  chart_->ApplyColors(config.Visuals);
  ShowScan();
}

}  // namespace qv
