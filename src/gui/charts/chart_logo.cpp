/*
 * Draws the chart logo in two forms from one piece of artwork. The raster form is painted once
 * into a cached image and copied onto the chart at its fixed size on screen. The vector form is
 * painted straight into the chart's painter while the chart is captured for a report. PaintLogo
 * works in the artwork's 140 x 50 units and maps them onto any target. ChartLogoRect places either
 * form at the top right of the bounds. DrawChartLogo picks the form by the chart's Printing flag
 * and passes colours through the chart's Shown only for the vector form.
 */
#include "gui/charts/chart_logo.h"

#include <QImage>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <numbers>

#include "gui/charts/chart.h"

namespace qv {

namespace {

// The artwork's own coordinates: a 140 x 50 plate.
constexpr QSizeF kArtwork(140, 50);

// A navy plate with a carrier wave and the product name, scaled into `target`; `shown` gives
// each colour as the chart shows it (grey on a monochrome chart).
void PaintLogo(QPainter& painter, const QRectF& target,
               const std::function<QColor(const QColor&)>& shown) {
  // Saving here and restoring at the end keeps every transform and pen change of the artwork from
  // leaking into the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(target.topLeft());
  // The scale may differ per axis. For the 100 x 36 raster it is 100/140 ≈ 0.714 across and 36/50
  // = 0.72 down.
  painter.scale(target.width() / kArtwork.width(), target.height() / kArtwork.height());
  painter.setPen(Qt::NoPen);
  painter.setBrush(shown(QColor(28, 61, 110)));
  painter.drawRoundedRect(QRectF(QPointF(0, 0), kArtwork), 9, 9);

  QPainterPath wave;
  // The 41 samples run from x 10 to 42 and cover two sine periods. The amplitude is 11 at the
  // middle (i = 20) and tapers linearly towards the ends. For example, at i = 5 the sine is 1 and
  // the taper is 1 - 15/26 ≈ 0.42, so y ≈ 25 - 4.65 ≈ 20.3.
  for (int i = 0; i <= 40; ++i) {
    const double x = 10 + i * 0.8;
    const double y = 25 - 11 * std::sin(i * std::numbers::pi / 10) * (1 - std::abs(i - 20) / 26.0);
    if (i == 0) {
      wave.moveTo(x, y);
    } else {
      wave.lineTo(x, y);
    }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(
      QPen(shown(QColor(255, 170, 40)), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(wave);

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(26);
  QPainterPath name;
  name.addText(0, 0, font, QStringLiteral("QV7300"));
  const QRectF box = name.boundingRect();
  const QRectF slot(48, 8, 84, 34);
  // The smaller ratio fits the text into the slot without distorting it.
  const double scale = std::min(slot.width() / box.width(), slot.height() / box.height());
  painter.translate(slot.center());
  painter.scale(scale, scale);
  // This order (move to the slot's centre, scale, move back by the text's centre) centres the
  // scaled text in the slot.
  painter.translate(-box.center());
  painter.setPen(Qt::NoPen);
  painter.setBrush(shown(Qt::white));
  painter.drawPath(name);
  painter.restore();
}

const QImage& RasterLogo() {
  // A function-local static is painted once, on the first call, with its colours passed through
  // unchanged.
  static const QImage image = [] {
    QImage raster(kRasterLogoSize, QImage::Format_ARGB32_Premultiplied);
    raster.fill(Qt::transparent);
    QPainter painter(&raster);
    PaintLogo(painter, QRectF(QPointF(0, 0), QSizeF(kRasterLogoSize)),
              [](const QColor& color) { return color; });
    return raster;
  }();
  return image;
}

}  // namespace

QRect ChartLogoRect(const QRect& bounds, bool printing) {
  if (!printing) {
    // For bounds 800 pixels wide (right = 799), x = 799 + 1 - 10 - 100 = 690. The logo then covers
    // 690 to 789 and leaves 10 pixels to the edge.
    return QRect(QPoint(bounds.right() + 1 - 10 - kRasterLogoSize.width(), bounds.top() + 10),
                 kRasterLogoSize);
  }
  // The height keeps the artwork's aspect: 70 * 50 / 140 = 25 pixels.
  const int height = int(std::lround(kVectorLogoWidth * kArtwork.height() / kArtwork.width()));
  return QRect(QPoint(bounds.right() + 1 - 5 - kVectorLogoWidth, bounds.top() + 5),
               QSize(kVectorLogoWidth, height));
}

void DrawChartLogo(QPainter& painter, const TChart& chart) {
  const QRect rect = ChartLogoRect(chart.viewport(), chart.Printing());
  if (chart.Printing()) {
    PaintLogo(painter, rect, [&chart](const QColor& color) { return chart.Shown(color); });
  } else {
    painter.drawImage(rect.topLeft(), RasterLogo());
  }
}

}  // namespace qv
