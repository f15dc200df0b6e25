/*
 * Forwards every setting to TLedMatrixModel and redraws through one path. Each setter passes the
 * model's "changed" result to Changed, which re-renders when asked and reports a new value to
 * accessibility. Render marks the cache stale and, for a visible widget, rebuilds the picture at
 * once. Paint events then only copy the cached image, rebuilding it only if a resize, hiding or a
 * DPR change left it stale. The peak timer calls the model's PeakTick and redraws when the held
 * peak moves.
 */
#include "gui/widgets/led_matrix.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include "gui/widgets/widget_accessibility.h"
#include "paint/colors.h"

namespace qv {

TLedMatrix::TLedMatrix(QWidget* parent) : QWidget(parent) {
  InstallWidgetAccessibility();
  resize(14, 100);
  connect(&peakTimer_, &QTimer::timeout, this, &TLedMatrix::PeakTick);
  // The timer starts with the model's default hold time. It runs from construction even before any
  // value is set.
  peakTimer_.setInterval(model_.PeakHoldTime());
  peakTimer_.start();
}

QSize TLedMatrix::sizeHint() const { return QSize(14, 100); }

void TLedMatrix::Changed(bool redraw) {
  if (redraw) Render();
  // Only a value different from the last one reported is announced, so setters that leave the
  // value alone send no event. The first report compares against 0.
  if (model_.Value() != reportedValue_) {
    reportedValue_ = model_.Value();
    NotifyValueChanged(this, reportedValue_);
  }
}

void TLedMatrix::SetValue(double value) {
  const bool moved = model_.SetValue(value);
  // Moving the value restarts a stopped peak timer. It stays stopped only while the hold time is
  // 0.
  if (moved) EnsurePeakTimer();
  Changed(moved);
}

void TLedMatrix::SetPosition(int cell) {
  const bool moved = model_.SetPosition(cell);
  if (moved) EnsurePeakTimer();
  Changed(moved);
}

void TLedMatrix::SetMin(double min) { Changed(model_.SetMin(min)); }
void TLedMatrix::SetMax(double max) { Changed(model_.SetMax(max)); }
void TLedMatrix::SetRange(double min, double max) { Changed(model_.SetRange(min, max)); }
void TLedMatrix::SetNumCells(int cells) { Changed(model_.SetNumCells(cells)); }
void TLedMatrix::SetUnits(const QString& units) { Changed(model_.SetUnits(units)); }
void TLedMatrix::SetGridColor(TColor color) { Changed(model_.SetGridColor(color)); }
void TLedMatrix::SetGutter(int pixels) { Changed(model_.SetGutter(pixels)); }
void TLedMatrix::SetExactSize(bool exact) { Changed(model_.SetExactSize(exact)); }
void TLedMatrix::SetShowScale(bool show) { Changed(model_.SetShowScale(show)); }
void TLedMatrix::SetShowMiddle(bool show) { Changed(model_.SetShowMiddle(show)); }
void TLedMatrix::SetShowMiddleUnits(bool show) { Changed(model_.SetShowMiddleUnits(show)); }
void TLedMatrix::SetCellHeight(int pixels) { Changed(model_.SetCellHeight(pixels)); }
void TLedMatrix::SetCellWidth(int pixels) { Changed(model_.SetCellWidth(pixels)); }
void TLedMatrix::SetVertical(bool vertical) { Changed(model_.SetVertical(vertical)); }
void TLedMatrix::SetColorFader(bool fader) { Changed(model_.SetColorFader(fader)); }

void TLedMatrix::SetPeakHoldTime(int ms) {
  if (!model_.SetPeakHoldTime(ms)) return;
  // A zero interval would fire on every pass of the event loop; a timer of period 0 never fires.
  if (model_.PeakHoldTime() == 0) {
    // After a stop, the timer restarts only through EnsurePeakTimer, once the hold time is
    // positive again and the value moves.
    peakTimer_.stop();
  } else {
    peakTimer_.setInterval(model_.PeakHoldTime());
  }
}

void TLedMatrix::SetColorsAt(const std::vector<double>& thresholds,
                             const std::vector<TColor>& colors) {
  model_.SetColorsAt(thresholds, colors);
  Changed(true);
}

void TLedMatrix::SetColorAt(TColor color, double threshold) {
  model_.SetColorAt(color, threshold);
  Changed(true);
}

void TLedMatrix::SetScalesAt(double value) {
  model_.SetScalesAt(value);
  Changed(true);
}

void TLedMatrix::Clear() {
  model_.Clear();
  Changed(true);
}

void TLedMatrix::ApplyLedTheme(int theme) {
  const TLedTheme t = LedThemeOf(theme);
  // Both results are kept in separate variables so that both setters always run; writing a || b
  // inside one call would skip the fader when the gutter changed.
  const bool a = model_.SetGutter(t.Gutter);
  const bool b = model_.SetColorFader(t.ColorFader);
  Changed(a || b);
}

void TLedMatrix::SetScaleMarks(int step) {
  // Marks are derived from the current Min and Max, so set the range first. The model's change
  // results are ignored here, and the single Changed(true) redraws once for all marks.
  const TScaleMarks marks = ScaleMarksOf(model_.Min(), model_.Max(), step);
  model_.SetMax(marks.Max);
  for (double v : marks.Marks) model_.SetScalesAt(v);
  Changed(true);
}

void TLedMatrix::EnsurePeakTimer() {
  if (model_.PeakHoldTime() > 0 && !peakTimer_.isActive()) peakTimer_.start(model_.PeakHoldTime());
}

void TLedMatrix::PeakTick() {
  if (model_.PeakTick()) Render();
}

void TLedMatrix::Render() {
  // A hidden meter is drawn when it is painted next.
  upToDate_ = false;
  // A hidden widget only marks the cache stale; the next paint event rebuilds the picture through
  // Picture.
  if (!isVisible()) return;
  Picture();
  update();
}

QImage TLedMatrix::Picture() {
  const qreal dpr = devicePixelRatioF();
  // The cache is reused only if nothing changed and the screen's pixel ratio is the one it was
  // drawn at.
  if (upToDate_ && picture_.devicePixelRatio() == dpr) return picture_;
  const QSize logical = size();
  // The image is in device pixels. For example, 14 x 100 at ratio 2 gives a 28 x 200 image drawn
  // at logical size 14 x 100.
  QImage image(logical * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  if (!logical.isEmpty()) {
    QPainter p(&image);
    // Scale text without antialiasing: its edge pixels would otherwise be near-white halos
    // once white turns transparent.
    QFont f = font();
    f.setStyleStrategy(QFont::NoAntialias);
    p.setFont(f);
    const QFontMetrics fm(f);
    const TLedPicture picture = model_.Layout(logical, [&fm](const QString& text) {
      return QSize(fm.horizontalAdvance(text), fm.height());
    });
    const QPalette& pal = palette();
    // The drawing order is cells, ticks, labels, then grid strips last, so the grid lines cover
    // the cells' edges.
    for (const TLedFill& cell : picture.Cells) p.fillRect(cell.Rect, ToQColor(cell.Color, pal));
    p.setPen(QPen(Qt::black, 0));
    for (const QLine& tick : picture.Ticks) p.drawLine(tick);
    // Labels use the active WindowText colour, so a FontChange or PaletteChange must re-render.
    p.setPen(pal.color(QPalette::Active, QPalette::WindowText));
    for (const TLedLabel& label : picture.Labels)
      p.drawText(QRect(label.TopLeft, label.Size), Qt::AlignLeft | Qt::AlignTop, label.Text);
    for (const TLedFill& strip : picture.Grid) p.fillRect(strip.Rect, ToQColor(strip.Color, pal));
  }
  // White is the transparent colour of the picture.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == 0xFFFFFFFFu) line[x] = 0;
  }
  picture_ = image;
  upToDate_ = true;
  return picture_;
}

void TLedMatrix::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), Picture());
}

void TLedMatrix::resizeEvent(QResizeEvent* event) {
  // Qt sends a hidden widget resize events without a change of size (grab() does so each time).
  if (picture_.deviceIndependentSize().toSize() != event->size()) upToDate_ = false;
}

void TLedMatrix::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
      // The model learns the new enabled state, which greys the cells and blocks SetValue. The
      // redraw happens only if the model reports a change.
      Changed(model_.SetEnabled(isEnabled()));
      NotifyEnabledChanged(this);
      break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
      Render();
      break;
    default:
      break;
  }
  // The event goes on to QWidget after handling, so the base class's own handling still runs.
  QWidget::changeEvent(event);
}

}  // namespace qv
