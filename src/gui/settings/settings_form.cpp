/*
 * Builds the settings dialog on the settings frame. Page builders create named controls, and the
 * SettingsFields table ties each control's object name and kind to the values that ControlValues
 * gives and StoreControlValues takes. Loading walks that table to fill the controls and reading
 * walks it back, so config_ changes only on accept. The preview chart and the Default button work
 * on a scratch copy built from the shown controls. A one-second timer counts down while the
 * application-wide event filter sees no input inside the dialog; at the end a timed message
 * decides between accept and reject.
 */
#include "gui/settings/settings_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "client/translation.h"
#include "desktop/file_association.h"
#include "gui/charts/chart.h"
#include "gui/common/color_swatch.h"
#include "gui/common/mnemonics.h"
#include "gui/widgets/led_matrix.h"
#include "gui/widgets/timered_form.h"
#include "settings/retention_days.h"

namespace qv {
namespace {

// Wire, LoadFromConfig and ReadControls find controls by object name with findChild, so the name
// given here must equal the one in the fields table, or the lookup yields null.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The buddy lets the label's mnemonic move focus to the control.
QLabel* BuddyLabel(const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  return label;
}

// Without a caption the swatch shows only its colour, and callers give it an accessible name
// instead.
TColorSwatch* Swatch(const char* name, const QString& caption = QString()) {
  return Named(new TColorSwatch(caption), name);
}

QCheckBox* Check(const char* name, const QString& caption) {
  return Named(new QCheckBox(caption), name);
}

// The glyph of "Set Max Range": a span with an arrowhead at each end.
QIcon FullRangeIcon(const QColor& colour) {
  // Drawn in the button text colour so it follows the palette: end bars at x 1.5 and 14.5, a line
  // at y 8, and a filled arrowhead pointing at each bar.
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(1.5, 2), QPointF(1.5, 14));
  p.drawLine(QPointF(14.5, 2), QPointF(14.5, 14));
  p.drawLine(QPointF(3, 8), QPointF(13, 8));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(6.5, 5), QPointF(6.5, 11)}));
  p.drawPolygon(QPolygonF({QPointF(13, 8), QPointF(9.5, 5), QPointF(9.5, 11)}));
  return QIcon(glyph);
}

// A picture of the main window with the list and the map placed as the radio button says.
QPixmap PlacementPicture(bool mapBelow) {
  QPixmap picture(120, 86);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.setBrush(QColor(245, 245, 245));
  p.drawRect(QRectF(0.5, 0.5, 119, 85));
  p.fillRect(QRectF(1, 1, 118, 9), QColor(70, 110, 170));
  const QRectF client(4, 13, 112, 70);
  // With the map below, the list is a 22 px strip across the full width. The map takes the rest
  // below a 3 px gap: client bottom 83 minus list bottom 35 minus 3 gives 45 px. Otherwise the
  // list is 40 px wide at the left and the map is 116 - 44 - 3 = 69 px wide beside it.
  const QRectF list = mapBelow ? QRectF(client.left(), client.top(), client.width(), 22)
                               : QRectF(client.left(), client.top(), 40, client.height());
  const QRectF map = mapBelow ? QRectF(client.left(), list.bottom() + 3, client.width(),
                                       client.bottom() - list.bottom() - 3)
                              : QRectF(list.right() + 3, client.top(),
                                       client.right() - list.right() - 3, client.height());
  p.fillRect(list, Qt::white);
  p.setPen(QColor(150, 150, 150));
  // Grey lines every 5 px stand for the list's rows.
  for (double y = list.top() + 4; y < list.bottom() - 2; y += 5)
    p.drawLine(QPointF(list.left() + 3, y), QPointF(list.right() - 3, y));
  p.fillRect(map, QColor(205, 228, 190));
  p.setPen(QPen(QColor(120, 170, 210), 3));
  // A blue stroke crosses the map from 14 px left of its top right to 30 px left of its bottom
  // right.
  p.drawLine(map.topRight() + QPointF(-14, 0), map.bottomRight() + QPointF(-30, 0));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(0, 255, 255));
  // Three 6 x 6 squares sit at fixed fractions of the map's size, so both layouts show them in
  // matching places.
  for (QPointF at : {QPointF(0.3, 0.4), QPointF(0.55, 0.7), QPointF(0.7, 0.3)})
    p.drawRect(
        QRectF(map.left() + at.x() * map.width() - 3, map.top() + at.y() * map.height() - 3, 6, 6));
  return picture;
}

// The column headers of the "Alarms" page, translated.
struct TAlarmHeaders {
  QString Threshold;
  QString Time;
  QString Raising;
  QString Clearing;
};

// Two header rows: "Threshold" over the raise and clear thresholds (columns 1 and 2, the unit in
// 3), "Time (s)" over the raise and clear times (columns 4 and 5).
void AddAlarmHeaders(QGridLayout* grid, const TAlarmHeaders& h) {
  // Each header is a centred label one row high, spanning `span` columns.
  const auto header = [grid](const QString& text, int row, int column, int span) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, row, column, 1, span);
  };
  header(h.Threshold, 0, 1, 2);
  header(h.Time, 0, 4, 2);
  // Row 1 repeats "Raising" and "Clearing" under both groups, in columns 1, 2 and 4, 5.
  for (int column : {1, 4}) {
    header(h.Raising, 1, column, 1);
    header(h.Clearing, 1, column + 1, 1);
  }
}

// All alarm boxes share kAlarmDecimals; the range comes from the kind's threshold range or the
// longest time.
QDoubleSpinBox* AlarmEdit(const char* name, double minimum, double maximum,
                          const QString& accessibleName) {
  auto* spin = Named(new QDoubleSpinBox, name);
  spin->setDecimals(kAlarmDecimals);
  spin->setRange(minimum, maximum);
  spin->setAccessibleName(accessibleName);
  return spin;
}

// The box's value, or `loaded` while the box still shows it (rounded to its decimals).
double ShownOrLoaded(const QDoubleSpinBox* box, const QVariant& loaded) {
  // A box rounds what it shows, so a loaded value with more decimals would be lost on reading.
  // With 2 decimals the half step is 0.005: a loaded 1.234 shown as 1.23 differs by 0.004 and
  // reads back as 1.234, while an edit to 1.25 reads as 1.25. The 1e-9 factor absorbs
  // floating-point error at the boundary.
  const double halfStep = 0.5 * std::pow(10.0, -box->decimals());
  if (loaded.isValid() && std::abs(box->value() - loaded.toDouble()) <= halfStep * (1 + 1e-9))
    return loaded.toDouble();
  return box->value();
}

void SetRadio(QRadioButton* radio, bool checked) {
  // An exclusive radio button cannot be cleared directly; a record may leave both cleared.
  radio->setAutoExclusive(false);
  radio->setChecked(checked);
  radio->setAutoExclusive(true);
}

}  // namespace

// storedLanguage_ starts as the configured language, and LanguageToStore compares against it. An
// empty localeFolder means LocaleFolder().
TSettingsForm::TSettingsForm(const TConfigData& config, QWidget* parent,
                             const QString& localeFolder)
    : TCustomSettingsForm(parent),
      config_(config),
      storedLanguage_(config.Language),
      languages_(LanguageChoices(localeFolder.isEmpty() ? LocaleFolder() : localeFolder)) {
  setWindowTitle(Translate("Settings"));
  // Timed messages run as modal boxes, and the result is true when the box was accepted.
  timedBox_ = [](QWidget* owner, const TTimedMessage& message) {
    TTimeredForm box(owner);
    box.Apply(message);
    return box.exec() == QDialog::Accepted;
  };
  // Builders are in page order: entry i builds the page of SettingsPages()[i].
  const std::function<QWidget*()> builders[] = {
      [this] { return BuildCommonVisuals(); }, [this] { return BuildBandAnalyzer(); },
      [this] { return BuildFmSpectrum(); },    [this] { return BuildAudioManager(); },
      [this] { return BuildMap(); },           [this] { return BuildAlarms(); },
      [this] { return BuildHistory(); },       [this] { return BuildLanguage(); }};
  // One letter set serves the whole dialog and starts with the Default button's letter, so pages
  // do not reuse a mnemonic already taken.
  QSet<QChar> frameLetters;
  DefaultButton()->setText(WithMnemonic(DefaultButton()->text(), frameLetters));
  for (size_t i = 0; i < SettingsPages().size(); ++i) {
    QWidget* page = builders[i]();
    AssignMnemonics(page, frameLetters);
    AddPage(SettingsPages()[i].Tag, Translate(SettingsPages()[i].Caption), page);
  }
  // Wire and LoadFromConfig find controls by name, so they run only after every page has been
  // built.
  Wire();
  LoadFromConfig(config_);

  // Ticks once a second for the inactivity countdown.
  inactivityTimer_.setInterval(1000);
  connect(&inactivityTimer_, &QTimer::timeout, this, &TSettingsForm::InactivityTick);
  inactivityTimer_.start();
  // The filter sees events for every object in the application; eventFilter counts only those
  // aimed inside this dialog.
  qApp->installEventFilter(this);
}

// The application outlives the dialog, so the filter must be removed before this object is gone.
TSettingsForm::~TSettingsForm() { qApp->removeEventFilter(this); }

QWidget* TSettingsForm::BuildCommonVisuals() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* ledGroup = new QGroupBox(Translate("LEDs"));
  auto* ledLayout = new QVBoxLayout(ledGroup);
  // A fixed demonstration of the LED theme: 55 cells showing a set value that nothing updates. The
  // theme combo re-themes it.
  leds_ = Named(new TLedMatrix, "LedMatrix1");
  leds_->SetVertical(false);
  leds_->SetShowScale(false);
  leds_->SetNumCells(55);
  leds_->SetMax(40);
  leds_->SetCellHeight(20);
  leds_->SetPeakHoldTime(0);
  leds_->SetValue(20);
  leds_->setFixedHeight(20);
  leds_->setAccessibleName(Translate("LEDs"));
  ledLayout->addWidget(leds_);
  auto* theme = Named(new QComboBox, "cbLedTheme");
  theme->addItems(
      {Translate("Sharp"), Translate("Semi-Sharp"), Translate("Semi-Clear"), Translate("Clear")});
  theme->setAccessibleName(Translate("LEDs"));
  ledLayout->addWidget(theme, 0, Qt::AlignLeft);
  layout->addWidget(ledGroup);

  auto* graphs = new QGroupBox(Translate("Graphs Colors"));
  auto* graphsLayout = new QHBoxLayout(graphs);
  chart_ = Named(new TChart, "Chart1");
  chart_->setMinimumSize(200, 150);
  chart_->setAccessibleName(Translate("Graphs Colors"));
  // The sample curve y = 60 + 12 sin(i/5) + 5 sin(1.7 i) over x 0..60 stays within 43..77, inside
  // the y range 30..90.
  QCPGraph* series = chart_->addGraph();
  series->setObjectName(QStringLiteral("srMPX"));
  series->setPen(QPen(QColor(255, 0, 0)));
  QVector<double> x, y;
  for (int i = 0; i <= 60; ++i) {
    x.push_back(i);
    y.push_back(60 + 12 * std::sin(i / 5.0) + 5 * std::sin(i * 1.7));
  }
  series->setData(x, y);
  chart_->xAxis->setRange(0, 60);
  chart_->yAxis->setRange(30, 90);
  // A colour band and a vertical cursor, both in the cursor colour, as the charts show them.
  chart_->AddOverlay([chart = chart_](QPainter& painter) {
    const QRect area = chart->PlotArea();
    const int bandTop = int(chart->yAxis->coordToPixel(80));
    const int bandBottom = int(chart->yAxis->coordToPixel(75));
    QColor band = chart->Shown(chart->CursorColor());
    band.setAlpha(60);
    painter.fillRect(QRect(area.left(), bandTop, area.width(), bandBottom - bandTop), band);
    // The cursor stands at x 38 of the sample.
    const int x = int(chart->xAxis->coordToPixel(38));
    painter.setPen(QPen(chart->Shown(chart->CursorColor()), 1));
    painter.drawLine(x, area.top(), x, area.bottom());
  });
  graphsLayout->addWidget(chart_, 1);
  auto* colours = new QVBoxLayout;
  colours->addWidget(Swatch("sbBackground", Translate("Background")));
  colours->addWidget(Swatch("sbGrid", Translate("Grid")));
  colours->addWidget(Swatch("sbCursor", Translate("Cursor")));
  colours->addWidget(Swatch("sbAxis", Translate("Axis")));
  auto* width = Named(new QSpinBox, "edLineWidth");
  width->setRange(1, 5);
  colours->addWidget(BuddyLabel(Translate("Line Width"), width));
  colours->addWidget(width);
  colours->addStretch();
  graphsLayout->addLayout(colours);
  layout->addWidget(graphs, 1);
  return page;
}

QWidget* TSettingsForm::BuildBandAnalyzer() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* scan = new QGroupBox(Translate("Scan"));
  auto* scanLayout = new QGridLayout(scan);
  // MHz boxes take 0 to 9999.99 with two decimals and step by 0.1.
  const auto megahertz = [](const char* name) {
    auto* edit = Named(new QDoubleSpinBox, name);
    edit->setDecimals(2);
    edit->setSingleStep(0.1);
    edit->setRange(0, 9999.99);
    edit->setSuffix(QStringLiteral(" ") + Translate("MHz"));
    return edit;
  };
  auto* from = megahertz("edFrom");
  auto* to = megahertz("edTo");
  // Spans the From and To rows. A click sets both limits to the full range (see Wire).
  auto* fullRange = Named(new QToolButton, "btnFullRange");
  fullRange->setIcon(FullRangeIcon(palette().color(QPalette::ButtonText)));
  fullRange->setToolTip(Translate("Set Max Range"));
  fullRange->setAccessibleName(Translate("Set Max Range"));
  // Three step positions, 1..3. The label beside the slider shows each position's text.
  auto* step = Named(new QSlider(Qt::Horizontal), "tbStep");
  step->setRange(1, 3);
  step->setPageStep(1);
  step->setTickPosition(QSlider::TicksBelow);
  step->setTickInterval(1);
  auto* stepText = Named(new QLabel, "lbStep");
  stepText->setMinimumWidth(48);
  scanLayout->addWidget(BuddyLabel(Translate("From"), from), 0, 0);
  scanLayout->addWidget(from, 0, 1);
  scanLayout->addWidget(fullRange, 0, 2, 2, 1);
  scanLayout->addWidget(BuddyLabel(Translate("To"), to), 1, 0);
  scanLayout->addWidget(to, 1, 1);
  scanLayout->addWidget(BuddyLabel(Translate("Scan Step"), step), 2, 0);
  scanLayout->addWidget(step, 2, 1);
  scanLayout->addWidget(stepText, 2, 2);
  layout->addWidget(scan, 0, 0);

  auto* appearance = new QGroupBox(Translate("Appearance"));
  auto* appearanceLayout = new QVBoxLayout(appearance);
  auto* zoom = Named(new QComboBox, "cboxZoom");
  zoom->addItems({Translate("From Center"), Translate("From Marker")});
  appearanceLayout->addWidget(BuddyLabel(Translate("Zoom"), zoom));
  appearanceLayout->addWidget(zoom);
  appearanceLayout->addStretch();
  layout->addWidget(appearance, 0, 1);

  auto* bandGroup = new QGroupBox(Translate("Band"));
  auto* bandLayout = new QGridLayout(bandGroup);
  auto* borderColour = Swatch("btnBandBorderColor");
  auto* border = Check("cbBandBorder", Translate("Border"));
  borderColour->setAccessibleName(Translate("Border"));
  auto* fillColour = Swatch("btnBandFillColor");
  auto* fill = Check("cbBandFill", Translate("Fill"));
  fillColour->setAccessibleName(Translate("Fill"));
  bandLayout->addWidget(borderColour, 0, 0);
  bandLayout->addWidget(border, 0, 1);
  bandLayout->addWidget(fillColour, 1, 0);
  bandLayout->addWidget(fill, 1, 1);
  bandLayout->addWidget(Check("cbSmooth", Translate("Smooth")), 2, 0, 1, 2);
  bandLayout->setColumnStretch(1, 1);
  layout->addWidget(bandGroup, 1, 0);

  auto* balloons = new QGroupBox(Translate("Balloons"));
  auto* balloonsLayout = new QGridLayout(balloons);
  balloonsLayout->addWidget(Swatch("btnBalloonBorder", Translate("Border")), 0, 0);
  balloonsLayout->addWidget(Swatch("btnBalloonText", Translate("Text")), 0, 1);
  balloonsLayout->addWidget(Swatch("btnBalloonInactive", Translate("Inactive")), 1, 0);
  balloonsLayout->addWidget(Swatch("btnBalloonActive", Translate("Active")), 1, 1);
  balloonsLayout->addWidget(Check("cbBalloons", Translate("Show Balloons")), 2, 0, 1, 2);
  layout->addWidget(balloons, 1, 1);

  // These two checks span both columns below the groups. The stretch row after them keeps
  // everything at the top, and the columns share the width 3:2.
  layout->addWidget(Check("cbValuesOnMarkers", Translate("Show Values on Cursors")), 2, 0, 1, 2);
  layout->addWidget(Check("cbShowDateTime", Translate("Show Date / Time")), 3, 0, 1, 2);
  layout->setRowStretch(4, 1);
  layout->setColumnStretch(0, 3);
  layout->setColumnStretch(1, 2);
  return page;
}

QWidget* TSettingsForm::BuildFmSpectrum() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(Translate("Appearance"));
  auto* grid = new QGridLayout(group);
  struct TRow {
    const char* Swatch;
    const char* Check;
    const char* Caption;
  };
  // TranslatableText marks the captions for translation, and Translate runs when the page is
  // built.
  static constexpr TRow kRows[] = {{"sbMPX", "cbMPX", TranslatableText("MPX")},
                                   {"sbMPXPos", "cbMPXPos", TranslatableText("MPX Pos")},
                                   {"sbMPXNeg", "cbMPXNeg", TranslatableText("MPX Neg")},
                                   {"sbMPXMean", "cbMPXMean", TranslatableText("MPX Mean")},
                                   {"sbMPXMin", "cbMPXMin", TranslatableText("MPX Min")},
                                   {"sbLEFT", "cbLEFT", TranslatableText("LEFT")},
                                   {"sbRIGHT", "cbRIGHT", TranslatableText("RIGHT")},
                                   {"sbRF", "cbRF", TranslatableText("RF Level")},
                                   {"sbMULTIPATH", "cbMULTIPATH", TranslatableText("MULTIPATH")},
                                   {"sbPILOT", "cbPILOT", TranslatableText("PILOT")},
                                   {"sbRDS", "cbRDS", TranslatableText("RDS")}};
  int row = 0;
  for (const TRow& r : kRows) {
    const QString caption = Translate(r.Caption);
    auto* swatch = Swatch(r.Swatch);
    swatch->setAccessibleName(caption);
    // Eleven rows fill two column pairs of six rows. Row 7 (RIGHT) lands in grid row 1, with its
    // swatch in column 2 and its check in column 3; the second pair holds five rows.
    grid->addWidget(swatch, row % 6, (row / 6) * 2);
    grid->addWidget(Check(r.Check, caption), row % 6, (row / 6) * 2 + 1);
    ++row;
  }
  // Only the check columns stretch; the swatch columns stay narrow.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  layout->addWidget(group);
  layout->addStretch();
  return page;
}

QWidget* TSettingsForm::BuildAudioManager() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* port = Named(new QSpinBox, "edStreamPort");
  // The port may be 1024..65000.
  port->setRange(1024, 65000);
  layout->addWidget(BuddyLabel(Translate("Stream Port"), port), 0, 0);
  layout->addWidget(port, 0, 1, Qt::AlignLeft);
  // Both radios span three columns; SetRadio may load them with neither checked.
  layout->addWidget(Named(new QRadioButton(Translate("Use Default Player")), "rbDefPlayer"), 1, 0,
                    1, 3);
  layout->addWidget(Named(new QRadioButton(Translate("Use Selected Player")), "rbSelPlayer"), 2, 0,
                    1, 3);
  auto* player = Named(new QLineEdit, "edPlayer");
  // The player path is limited to kMaxTextLength characters.
  player->setMaxLength(kMaxTextLength);
  player->setAccessibleName(Translate("Use Selected Player"));
  layout->addWidget(player, 3, 0, 1, 2);
  layout->addWidget(Named(new QPushButton(Translate("Browse")), "btnBrowsePlayer"), 3, 2);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(4, 1);
  return page;
}

QWidget* TSettingsForm::BuildMap() {
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // Each placement is a picture above its radio. The picture keeps a pointer to its radio in
  // "qvRadio", which eventFilter uses to check the radio when the picture is clicked.
  const auto placement = [&](bool below, const char* name, const char* caption, int column) {
    auto* radio = Named(new QRadioButton(Translate(caption)), name);
    auto* picture = new QLabel;
    picture->setPixmap(PlacementPicture(below));
    picture->setAccessibleName(Translate(caption));
    picture->setProperty("qvRadio", QVariant::fromValue(static_cast<QObject*>(radio)));
    layout->addWidget(picture, 0, column, Qt::AlignCenter);
    layout->addWidget(radio, 1, column, Qt::AlignHCenter);
  };
  // "Bottom" draws the map below the list; "Right" draws it beside the list.
  placement(true, "rbMapBottom", TranslatableText("Bottom"), 0);
  placement(false, "rbMapRight", TranslatableText("Right"), 1);
  layout->setRowStretch(2, 1);
  return page;
}

QWidget* TSettingsForm::BuildAlarms() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(4);
  const TAlarmHeaders h = {Translate("Threshold"), Translate("Time (s)"), Translate("Raising"),
                           Translate("Clearing")};
  AddAlarmHeaders(grid, h);
  // Alarm times are kept in milliseconds but edited in seconds.
  const double maxSeconds = kMaxAlarmTimeMs / 1000.0;
  // Rows 0 and 1 hold the headers.
  int row = 2;
  for (const TAlarmRow& r : AlarmRows()) {
    const QString kind = Translate(AlarmKindCaption(r.Kind));
    // Accessible names join kind, group and column, for example "Kind: Threshold, Raising".
    const auto name = [&kind](const QString& group, const QString& what) {
      return kind + QStringLiteral(": ") + group + QStringLiteral(", ") + what;
    };
    grid->addWidget(new QLabel(kind), row, 0);
    // A kind without threshold controls gets only its two time boxes, and columns 1..3 stay empty.
    if (r.On) {
      const TAlarmThresholdRange range = AlarmThresholdRange(r.Kind);
      grid->addWidget(AlarmEdit(r.On, range.Min, range.Max, name(h.Threshold, h.Raising)), row, 1);
      grid->addWidget(AlarmEdit(r.Off, range.Min, range.Max, name(h.Threshold, h.Clearing)), row,
                      2);
      grid->addWidget(new QLabel(QString::fromUtf8(range.Unit)), row, 3);
    }
    grid->addWidget(AlarmEdit(r.TimeOn, 0, maxSeconds, name(h.Time, h.Raising)), row, 4);
    grid->addWidget(AlarmEdit(r.TimeOff, 0, maxSeconds, name(h.Time, h.Clearing)), row, 5);
    ++row;
  }
  // Spans all six columns below the last alarm row, and the row after it takes the spare height.
  grid->addWidget(Check("cbNotifications", Translate("Desktop notifications")), row, 0, 1, 6);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(row + 1, 1);
  return page;
}

QWidget* TSettingsForm::BuildHistory() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(Translate("Keep the history's rows for"));
  auto* grid = new QGridLayout(group);
  int row = 0;
  // One row per retention entry, named by its Control and limited to
  // kMinRetentionDays..kMaxRetentionDays.
  for (const TRetentionRow& r : RetentionRows()) {
    auto* days = Named(new QSpinBox, r.Control);
    days->setRange(kMinRetentionDays, kMaxRetentionDays);
    grid->addWidget(BuddyLabel(Translate(r.Caption), days), row, 0);
    grid->addWidget(days, row, 1);
    grid->addWidget(new QLabel(Translate("days")), row, 2);
    ++row;
  }
  grid->setColumnStretch(3, 1);
  layout->addWidget(group);
  layout->addStretch();
  return page;
}

QWidget* TSettingsForm::BuildLanguage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  languageBox_ = Named(new QComboBox, "cbLanguages");
  // Each item carries its language code as data. The shown index is chosen by ShownLanguageIndex
  // and read back through LanguageToStore.
  for (const TLanguageChoice& choice : languages_) languageBox_->addItem(choice.Name, choice.Code);
  layout->addWidget(BuddyLabel(Translate("Language"), languageBox_));
  layout->addWidget(languageBox_, 0, Qt::AlignLeft);
  layout->addStretch();
  return page;
}

// Every lookup is by object name, so this needs all pages built.
void TSettingsForm::Wire() {
  // Only the four chart colours and the line width replot the preview; other swatches leave it
  // alone.
  for (const char* name : {"sbBackground", "sbGrid", "sbCursor", "sbAxis"}) {
    connect(findChild<TColorSwatch*>(QString::fromLatin1(name)), &TColorSwatch::ColourChosen, this,
            &TSettingsForm::UpdatePreview);
  }
  connect(findChild<QSpinBox*>(QStringLiteral("edLineWidth")), &QSpinBox::valueChanged, this,
          &TSettingsForm::UpdatePreview);
  // Re-themes the LED demo whenever the theme choice changes.
  connect(findChild<QComboBox*>(QStringLiteral("cbLedTheme")), &QComboBox::currentIndexChanged,
          this, [this](int theme) { leds_->ApplyLedTheme(theme); });
  auto* stepText = findChild<QLabel*>(QStringLiteral("lbStep"));
  // The step label follows the slider.
  connect(findChild<QSlider*>(QStringLiteral("tbStep")), &QSlider::valueChanged, this,
          [stepText](int position) { stepText->setText(ScanStepText(position)); });
  connect(findChild<QToolButton*>(QStringLiteral("btnFullRange")), &QToolButton::clicked, this,
          [this] {
            findChild<QDoubleSpinBox*>(QStringLiteral("edFrom"))->setValue(kFullRangeFromMhz);
            findChild<QDoubleSpinBox*>(QStringLiteral("edTo"))->setValue(kFullRangeToMhz);
          });
  // A toggle of either border or fill decides again which of the two checks may be changed.
  for (const char* name : {"cbBandBorder", "cbBandFill"}) {
    connect(findChild<QCheckBox*>(QString::fromLatin1(name)), &QCheckBox::toggled, this,
            &TSettingsForm::UpdateBandChecks);
  }
  // Both radios are connected, since either one's toggle, on or off, can change which controls are
  // usable.
  for (const char* name : {"rbDefPlayer", "rbSelPlayer"}) {
    connect(findChild<QRadioButton*>(QString::fromLatin1(name)), &QRadioButton::toggled, this,
            &TSettingsForm::UpdatePlayerControls);
  }
  connect(findChild<QPushButton*>(QStringLiteral("btnBrowsePlayer")), &QPushButton::clicked, this,
          &TSettingsForm::BrowsePlayer);
}

void TSettingsForm::LoadFromConfig(const TConfigData& config) {
  const QVariantMap values = ControlValues(config);
  // Kept so that ReadControls can return a loaded decimal that a box shows rounded.
  loaded_ = values;
  for (const TSettingsField& field : SettingsFields()) {
    const QString name = QString::fromLatin1(field.Control);
    const QVariant value = values.value(name);
    // Each field's control is found by name and cast to the widget type its kind stands for, so
    // kind and widget must agree in the fields table.
    QWidget* control = findChild<QWidget*>(name);
    switch (field.Kind) {
      case TControlKind::Swatch:
        static_cast<TColorSwatch*>(control)->SetColour(TColor(value.toUInt()));
        break;
      case TControlKind::Check:
        static_cast<QCheckBox*>(control)->setChecked(value.toBool());
        break;
      // Number covers both spin boxes and the step slider.
      case TControlKind::Number:
        if (auto* spin = qobject_cast<QSpinBox*>(control)) {
          spin->setValue(value.toInt());
        } else {
          static_cast<QSlider*>(control)->setValue(value.toInt());
        }
        break;
      case TControlKind::Megahertz:
      case TControlKind::Decimal:
        static_cast<QDoubleSpinBox*>(control)->setValue(value.toDouble());
        break;
      case TControlKind::Choice:
        static_cast<QComboBox*>(control)->setCurrentIndex(value.toInt());
        break;
      case TControlKind::Language:
        static_cast<QComboBox*>(control)->setCurrentIndex(
            ShownLanguageIndex(languages_, value.toString(), CurrentLanguage()));
        break;
      // A radio pair may load with neither button checked.
      case TControlKind::Radio:
        SetRadio(static_cast<QRadioButton*>(control), value.toBool());
        break;
      case TControlKind::Text:
        static_cast<QLineEdit*>(control)->setText(value.toString());
        break;
    }
  }
  // Applied directly, since setCurrentIndex to the index already shown emits no signal and would
  // leave the LEDs unthemed.
  leds_->ApplyLedTheme(config.LedTheme);
  // setValue with the slider's current value emits nothing, so the step text is set here as well.
  findChild<QLabel*>(QStringLiteral("lbStep"))->setText(ScanStepText(config.ScanStep));
  // The dependent enabled states and the preview follow the loaded values once all are set.
  UpdateBandChecks();
  UpdatePlayerControls();
  UpdatePreview();
}

// Reads every field back into a map keyed by control name, in the same shape ControlValues gives.
QVariantMap TSettingsForm::ReadControls() const {
  QVariantMap values;
  for (const TSettingsField& field : SettingsFields()) {
    const QString name = QString::fromLatin1(field.Control);
    const QWidget* control = findChild<QWidget*>(name);
    QVariant value;
    switch (field.Kind) {
      case TControlKind::Swatch:
        value = uint(static_cast<const TColorSwatch*>(control)->Colour());
        break;
      case TControlKind::Check:
        value = static_cast<const QCheckBox*>(control)->isChecked();
        break;
      case TControlKind::Number:
        if (auto* spin = qobject_cast<const QSpinBox*>(control)) {
          value = spin->value();
        } else {
          value = static_cast<const QSlider*>(control)->value();
        }
        break;
      // MHz values are read as shown. Decimal values keep a loaded value that the box still shows
      // rounded.
      case TControlKind::Megahertz:
        value = static_cast<const QDoubleSpinBox*>(control)->value();
        break;
      case TControlKind::Decimal:
        value = ShownOrLoaded(static_cast<const QDoubleSpinBox*>(control), loaded_.value(name));
        break;
      case TControlKind::Choice:
        value = static_cast<const QComboBox*>(control)->currentIndex();
        break;
      // The chosen index becomes the language to store, given the stored and the current language.
      case TControlKind::Language: {
        const int index = static_cast<const QComboBox*>(control)->currentIndex();
        value = LanguageToStore(languages_, index, storedLanguage_, CurrentLanguage());
        break;
      }
      case TControlKind::Radio:
        value = static_cast<const QRadioButton*>(control)->isChecked();
        break;
      case TControlKind::Text:
        value = static_cast<const QLineEdit*>(control)->text();
        break;
    }
    values.insert(name, value);
  }
  return values;
}

void TSettingsForm::StoreToConfig(TConfigData& config) const {
  StoreControlValues(ReadControls(), config);
}

// Only the shown page returns to its defaults. The scratch copy first takes every control's value,
// so unsaved edits on other pages survive the reload. storedLanguage_ follows a restored language
// so that later reading compares against it, and LoadFromConfig resets loaded_ to the restored
// values.
void TSettingsForm::RestorePageDefaults(int tag) {
  TConfigData shown = config_;
  StoreToConfig(shown);
  qv::RestorePageDefaults(shown, tag);
  if (tag == spLanguage) storedLanguage_ = shown.Language;
  LoadFromConfig(shown);
}

// The preview takes its visuals from the controls, while config_ keeps its values until accept.
void TSettingsForm::UpdatePreview() {
  TConfigData shown = config_;
  StoreToConfig(shown);
  chart_->ApplyVisuals(shown.Visuals);
  chart_->replot();
}

// Whether each check may be changed depends on both states together, as BandCheckStates decides.
void TSettingsForm::UpdateBandChecks() {
  const TBandChecks states =
      BandCheckStates(findChild<QCheckBox*>(QStringLiteral("cbBandBorder"))->isChecked(),
                      findChild<QCheckBox*>(QStringLiteral("cbBandFill"))->isChecked());
  findChild<QCheckBox*>(QStringLiteral("cbBandBorder"))->setEnabled(states.BorderEnabled);
  findChild<QCheckBox*>(QStringLiteral("cbBandFill"))->setEnabled(states.FillEnabled);
}

// The path edit and Browse are usable only while "Use Selected Player" is checked.
void TSettingsForm::UpdatePlayerControls() {
  const bool selected = findChild<QRadioButton*>(QStringLiteral("rbSelPlayer"))->isChecked();
  findChild<QLineEdit*>(QStringLiteral("edPlayer"))->setEnabled(selected);
  findChild<QPushButton*>(QStringLiteral("btnBrowsePlayer"))->setEnabled(selected);
}

void TSettingsForm::BrowsePlayer() {
  QFileDialog dialog(this, Translate("Use Selected Player"), ProgramFilesFolder());
  // Qt's own dialog is used, whose file list follows the QDir filter set below.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Any program will do: the list shows folders and the files this user may run.
  dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString chosen = dialog.selectedFiles().constFirst();
  // A typed name can still name a file that cannot run. Such a choice is dropped and the path is
  // left unchanged.
  if (!QFileInfo(chosen).isExecutable()) return;
  findChild<QLineEdit*>(QStringLiteral("edPlayer"))->setText(chosen);
}

void TSettingsForm::InactivityTick() {
  // Time spent in a dialog opened from here (colour, file) is not idle time.
  const QWidget* modal = QApplication::activeModalWidget();
  // Any modal dialog other than this one counts as activity on every tick.
  if (modal && modal != this) countdown_.Activity();
  // While Tick reports false, the label shows the countdown's text.
  if (!countdown_.Tick()) {
    InactivityLabel()->setText(countdown_.Text());
    return;
  }
  // The timer is stopped before the box opens, since the box's event loop would otherwise keep
  // delivering ticks.
  inactivityTimer_.stop();
  // Accepting the box stores the settings and closes like OK; any other answer closes like Cancel.
  if (timedBox_(this, SettingsInactivityMessage())) {
    accept();
  } else {
    reject();
  }
}

void TSettingsForm::accept() {
  // A second call returns at once, so the settings are stored and the language message is shown
  // only once.
  if (closing_) return;
  closing_ = true;
  // Stops the countdown so it cannot fire while the language message is open.
  inactivityTimer_.stop();
  StoreToConfig(config_);
  // The message appears only when the stored language needs a restart to apply, and its answer is
  // ignored.
  if (LanguageChangeNeedsRestart(config_.Language, CurrentLanguage()))
    timedBox_(this, LanguageChangedMessage());
  TCustomSettingsForm::accept();
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
      // Activity counts only for widgets inside this dialog, found by walking up their parents.
      // Events of other windows are ignored, and a non-widget yields null, which ends the walk at
      // once.
      const auto* widget = qobject_cast<const QWidget*>(watched);
      for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == this) {
          countdown_.Activity();
          break;
        }
      }
      // A press on a placement picture checks the radio stored in its "qvRadio" property.
      if (event->type() == QEvent::MouseButtonPress && watched->property("qvRadio").isValid()) {
        if (auto* radio =
                qobject_cast<QRadioButton*>(watched->property("qvRadio").value<QObject*>()))
          radio->setChecked(true);
      }
      break;
    }
    default:
      break;
  }
  // The event always goes on to the base class, so tracking activity consumes nothing.
  return TCustomSettingsForm::eventFilter(watched, event);
}

}  // namespace qv
