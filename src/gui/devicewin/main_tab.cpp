/*
 * Builds the Main tab: one LED meter per entry of kMainQuantities, with a bold caption above it
 * and, while min/max is shown, labels for the current, minimum and maximum values, plus a legend
 * and a toggle button. Arrange places every widget by hand: Columns sizes each column from its
 * meter and caption, and MainMeterLayout gives meter top, height and cell count for the tab's
 * height. Arrange runs on construction, on resize and on each toggle. ShowReadouts and
 * ShowBalloons copy the core's values in, and ApplyConfig recolours the meters. Each label carries
 * a "qvTag" property with its index, which eventFilter uses to pop up that meter's balloon.
 */
#include "gui/devicewin/main_tab.h"

#include <QEvent>

#include "client/translation.h"
#include "devicewin/main_tab_layout.h"
#include "devicewin/window_config.h"
#include "gui/devicewin/glyphs.h"
#include "gui/widgets/led_matrix.h"
#include "gui/widgets/value_balloon_view.h"

namespace qv {

namespace {

// Text rows are 14 px tall. With a top of 4, the value, minimum and maximum rows start at 22, 36
// and 50 (see Arrange).
constexpr int kCaptionTop = 4;
constexpr int kRowHeight = 14;
constexpr int kLeft = 8;
constexpr int kLegendWidth = 60;

// Which zones of the settings colour a Main-tab meter (in tag order); none for the audio
// levels and multipath, which keep their single colour.
std::optional<TMeterZone> ZoneOf(int index) {
  switch (index) {
    case 0:
    case 1:
    case 2:
      return TMeterZone::Mpx;
    case 5:
      return TMeterZone::Pilot;
    case 6:
      return TMeterZone::Rds;
    case 8:
      return TMeterZone::Rf;
    default:
      return std::nullopt;
  }
}

}  // namespace

TMainTab::TMainTab(TDeviceCore& core, QWidget* parent) : QWidget(parent), core_(core) {
  setAccessibleName(Translate("Main"));
  for (int i = 0; i < kCount; ++i) {
    const TMainQuantity& q = kMainQuantities[size_t(i)];
    const TMainMeterScale& scale = kMainMeterScales[i];
    auto* meter = new TLedMatrix(this);
    meter->SetRange(scale.Min, scale.Max);
    meter->SetUnits(QString::fromUtf8(scale.Units));
    meter->SetGridColor(0);
    // The cells fill the meter whatever height the window gives it.
    meter->SetExactSize(true);
    // Only meters with a positive scale step show a scale; Columns gives those meters room for
    // their labels.
    meter->SetShowScale(scale.Step > 0);
    if (scale.Step > 0) meter->SetScaleMarks(scale.Step);
    meter->setAccessibleName(Translate(q.Caption));
    meters_[size_t(i)] = meter;

    // Every label gets the tag and this object's event filter, so hovering the caption or any
    // value label of a column pops up the same balloon. An invalid colour keeps the default text
    // colour.
    auto label = [this, i](const QString& text, const QColor& color) {
      auto* l = new QLabel(text, this);
      l->setAlignment(Qt::AlignCenter);
      if (color.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color);
        l->setPalette(p);
      }
      l->setProperty("qvTag", i);
      l->installEventFilter(this);
      return l;
    };
    captions_[size_t(i)] = label(Translate(q.Caption), QColor());
    QFont bold = captions_[size_t(i)]->font();
    bold.setBold(true);
    captions_[size_t(i)]->setFont(bold);
    values_[size_t(i)] = label(QString(), QColor());
    values_[size_t(i)]->setAccessibleName(Translate(q.Caption));
    mins_[size_t(i)] = label(QString(), Qt::red);
    mins_[size_t(i)]->setAccessibleName(Translate(q.Caption) + QStringLiteral(" ") +
                                        Translate("Min"));
    maxs_[size_t(i)] = label(QString(), Qt::blue);
    maxs_[size_t(i)]->setAccessibleName(Translate(q.Caption) + QStringLiteral(" ") +
                                        Translate("Max"));
    balloons_[size_t(i)] = new TValueBalloonView(Translate(q.Title), captions_[size_t(i)]);
  }
  const char* legend[3] = {TranslatableText(":Now"), TranslatableText(":Min"),
                           TranslatableText(":Max")};
  const QColor legendColors[3] = {QColor(), Qt::red, Qt::blue};
  for (int r = 0; r < 3; ++r) {
    auto* l = new QLabel(Translate(legend[r]), this);
    if (legendColors[r].isValid()) {
      QPalette p = l->palette();
      p.setColor(QPalette::WindowText, legendColors[r]);
      l->setPalette(p);
    }
    legend_[size_t(r)] = l;
  }
  minMax_ = new QToolButton(this);
  minMax_->setAccessibleName(Translate("Show Min/Max"));
  minMax_->setToolTip(Translate("Show Min/Max"));
  minMax_->setIcon(Glyph(TGlyph::ShowMinMax));
  // Fixed at 18 x 18; Arrange puts it 22 px in from the right edge, 4 px from the right.
  minMax_->setFixedSize(18, 18);
  connect(minMax_, &QToolButton::clicked, this, &TMainTab::ToggleMinMax);
  Arrange();
}

void TMainTab::ToggleMinMax() {
  // The layout depends on the flag, so the tab is arranged again as soon as the core's setting
  // flips.
  core_.SetShowMinMax(!core_.ShowMinMax());
  Arrange();
  update();
}

void TMainTab::resizeEvent(QResizeEvent*) { Arrange(); }

TMainTab::TColumns TMainTab::Columns() const {
  // A column holds a meter's cells, for a meter with a scale also the tick and its widest label,
  // and the texts above them.
  constexpr int kNarrowColumn = 50;
  // Meter 0's and caption 0's fonts are used to measure every column.
  const QFontMetrics metrics(meters_[0]->font());
  const QFontMetrics captionMetrics(captions_[0]->font());
  const TTextMeasure measure = [&metrics](const QString& text) {
    return QSize(metrics.horizontalAdvance(text), metrics.height());
  };
  TColumns c;
  for (size_t i = 0; i < size_t(kCount); ++i) {
    const TLedMatrixModel& model = meters_[i]->Model();
    const int cells = model.CellWidth();
    // A caption column is as wide as the wider of its caption and the sample "-88.8", plus 6 px of
    // margin.
    const int caption = std::max(captionMetrics.horizontalAdvance(captions_[i]->text()),
                                 metrics.horizontalAdvance(QStringLiteral("-88.8"))) +
                        6;
    c.MeterWidths[i] = cells;
    if (kMainMeterScales[i].Step > 0) {
      const int labels = std::max(metrics.horizontalAdvance(model.EndLabel(model.Max())),
                                  metrics.horizontalAdvance(model.EndLabel(model.Min())));
      // A meter with a scale is as wide as the distance to its scale labels plus the wider end
      // label, plus 2.
      c.MeterWidths[i] = model.ScaleLabelLeft(measure) + labels + 2;
    }
    // The offset centres the cells under the caption: a 70 px caption over 20 px of cells gives 35
    // - 10 = 25.
    c.Offsets[i] = std::max(0, caption / 2 - cells / 2);
    // Width is the largest of 50, the caption and the meter's right end plus 4: with the numbers
    // above and a 20 px meter, max(50, 70, 49) = 70.
    c.Widths[i] = std::max({kNarrowColumn, caption, c.Offsets[i] + c.MeterWidths[i] + 4});
    c.Total += c.Widths[i];
  }
  return c;
}

QSize TMainTab::sizeHint() const {
  // Width covers both margins, the legend and all columns; the heights come from the shared layout
  // constants.
  return QSize(2 * kLeft + kLegendWidth + Columns().Total, kMainTabDesignedHeight);
}

QSize TMainTab::minimumSizeHint() const {
  return QSize(sizeHint().width(), kMainTabSmallestHeight);
}

void TMainTab::Arrange() {
  const bool shown = core_.ShowMinMax();
  const TMainMeterLayout layout = MainMeterLayout(shown, height());
  minMax_->setIcon(Glyph(shown ? TGlyph::HideMinMax : TGlyph::ShowMinMax));
  // The columns share what is left of the tab's width, with the legend and its button on the
  // right.
  const TColumns c = Columns();
  // Spare width is split evenly across the columns; the remainder of the division stays unused. A
  // window narrower than needed gives 0 extra, not a negative one.
  const int extra = std::max(0, (width() - 2 * kLeft - kLegendWidth - c.Total) / kCount);
  int x = kLeft;
  for (size_t i = 0; i < size_t(kCount); ++i) {
    TLedMatrix* m = meters_[i];
    m->SetNumCells(layout.Cells);
    const int cells = m->Model().CellWidth();
    // A narrow meter stands in the middle of its column; the texts stand centred over the cells.
    const int offset =
        kMainMeterScales[i].Step > 0 ? c.Offsets[i] + extra / 2 : (c.Widths[i] + extra - cells) / 2;
    m->setGeometry(x + offset, layout.Top, c.MeterWidths[i], layout.Height);
    // Twice the offset plus the cells makes the text box symmetric about the cells, so the texts
    // centre over them.
    const int textWidth = 2 * offset + cells;
    captions_[i]->setGeometry(x, kCaptionTop, textWidth, kRowHeight);
    values_[i]->setGeometry(x, kCaptionTop + kRowHeight + 4, textWidth, kRowHeight);
    mins_[i]->setGeometry(x, kCaptionTop + 2 * kRowHeight + 4, textWidth, kRowHeight);
    maxs_[i]->setGeometry(x, kCaptionTop + 3 * kRowHeight + 4, textWidth, kRowHeight);
    values_[i]->setVisible(shown);
    mins_[i]->setVisible(shown);
    maxs_[i]->setVisible(shown);
    x += c.Widths[i] + extra;
  }
  const int legendLeft = width() - kLegendWidth - 4;
  for (int r = 0; r < 3; ++r) {
    // Legend row r lines up with the current, minimum and maximum rows at 22, 36 and 50.
    legend_[size_t(r)]->setGeometry(legendLeft, kCaptionTop + (r + 1) * kRowHeight + 4,
                                    kLegendWidth - 24, kRowHeight);
    legend_[size_t(r)]->setVisible(shown);
  }
  minMax_->move(width() - 22, kCaptionTop);
}

void TMainTab::ShowReadouts() {
  const auto& readouts = core_.MainTab();
  for (int i = 0; i < kCount; ++i) {
    const TMainReadout& r = readouts[size_t(i)];
    meters_[size_t(i)]->SetValue(r.Meter);
    values_[size_t(i)]->setText(r.Value);
    mins_[size_t(i)]->setText(r.Min);
    maxs_[size_t(i)]->setText(r.Max);
  }
}

void TMainTab::ShowBalloons() {
  for (int i = 0; i < kCount; ++i) {
    // Only open balloons are refreshed; a hidden one gets fresh lines when Popup runs on the next
    // hover.
    if (balloons_[size_t(i)]->isVisible()) balloons_[size_t(i)]->SetLines(core_.Balloon(i));
  }
}

void TMainTab::ApplyConfig() {
  const TConfigData& config = core_.WindowConfig();
  for (int i = 0; i < kCount; ++i) {
    TLedMatrix* m = meters_[size_t(i)];
    // Every meter takes the LED theme; only meters with a zone take the coloured value bands.
    m->ApplyLedTheme(config.LedTheme);
    if (const std::optional<TMeterZone> zone = ZoneOf(i)) {
      const TZones zones = MeterZones(*zone, config);
      m->SetColorsAt(zones.Values, zones.Colors);
    }
  }
}

bool TMainTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    const QVariant tag = watched->property("qvTag");
    if (tag.isValid()) {
      const int i = tag.toInt();
      // The tag is the column index set in the constructor, so the balloon and core_.Balloon refer
      // to the same quantity.
      balloons_[size_t(i)]->Popup(core_.Balloon(i));
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qv
