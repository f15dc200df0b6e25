/*
 * Supplies the pictures for buttons and commands. Glyph first asks the desktop icon theme for the
 * name ThemeName gives, then falls back to a 16 x 16 picture painted by Drawn. Glyphs with no
 * theme name (the min/max, full-range, balloon, smooth and grey/colour map ones) always use the
 * painted picture. Each call builds a new icon; nothing is cached.
 */
#include "gui/devicewin/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qv {

namespace {

// Maps a glyph to an icon-theme name, or null when the theme is not asked at all.
const char* ThemeName(TGlyph glyph) {
  switch (glyph) {
    case TGlyph::Freeze:
      return "media-playback-pause";
    case TGlyph::UnFreeze:
      return "media-playback-start";
    case TGlyph::Listen:
      return "audio-speakers";
    case TGlyph::Print:
      return "document-print";
    case TGlyph::Settings:
      return "preferences-system";
    case TGlyph::ViewMap:
      return "find-location";
    case TGlyph::Connect:
      return "network-connect";
    case TGlyph::Disconnect:
      return "network-disconnect";
    case TGlyph::ZoomIn:
      return "zoom-in";
    case TGlyph::ZoomOut:
      return "zoom-out";
    case TGlyph::Zoom100:
      return "zoom-original";
    case TGlyph::View:
      return "window-new";
    case TGlyph::Exit:
      return "application-exit";
    default:
      return nullptr;
  }
}

// A 16 x 16 picture of our own for every glyph, used where the theme has none.
QPixmap Drawn(TGlyph glyph) {
  // A transparent start lets only the painted strokes show on the button's background.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 40);
  p.setPen(QPen(ink, 1.5));
  switch (glyph) {
    case TGlyph::Freeze:
      // Two vertical bars, the usual pause sign.
      p.fillRect(QRectF(4, 3, 3, 10), ink);
      p.fillRect(QRectF(9, 3, 3, 10), ink);
      break;
    case TGlyph::UnFreeze: {
      QPainterPath path;
      path.moveTo(4, 3);
      path.lineTo(13, 8);
      path.lineTo(4, 13);
      path.closeSubpath();
      // A green triangle pointing right, the usual play sign.
      p.fillPath(path, QColor(0, 128, 0));
      break;
    }
    case TGlyph::Listen: {
      QPainterPath path;
      path.moveTo(2, 6);
      path.lineTo(5, 6);
      path.lineTo(9, 2);
      path.lineTo(9, 14);
      path.lineTo(5, 10);
      path.lineTo(2, 10);
      path.closeSubpath();
      p.fillPath(path, ink);
      // Qt arc angles are in sixteenths of a degree: the arc starts at -60 degrees and sweeps 120,
      // a sound wave on the right of the speaker.
      p.drawArc(QRectF(8, 4, 6, 8), -60 * 16, 120 * 16);
      break;
    }
    case TGlyph::Print:
      p.drawRect(QRectF(2.5, 6.5, 11, 6));
      p.drawRect(QRectF(4.5, 2.5, 7, 4));
      // The sheet is filled white before its outline is drawn, so it covers the printer body's
      // lower edge.
      p.fillRect(QRectF(4.5, 10.5, 7, 4), Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      break;
    case TGlyph::Settings:
      p.drawEllipse(QPointF(8, 8), 5, 5);
      p.drawEllipse(QPointF(8, 8), 2, 2);
      break;
    case TGlyph::ViewMap: {
      QPainterPath pin;
      pin.addEllipse(QPointF(8, 6), 4, 4);
      p.drawPath(pin);
      p.drawLine(QPointF(8, 10), QPointF(8, 15));
      break;
    }
    case TGlyph::Connect:
      // Connect is a green right-pointing arrow; Disconnect below is a red cross.
      p.setPen(QPen(QColor(0, 128, 0), 2));
      p.drawLine(QPointF(2, 8), QPointF(14, 8));
      p.drawLine(QPointF(10, 4), QPointF(14, 8));
      p.drawLine(QPointF(10, 12), QPointF(14, 8));
      break;
    case TGlyph::Disconnect:
      p.setPen(QPen(QColor(192, 0, 0), 2));
      p.drawLine(QPointF(3, 3), QPointF(13, 13));
      p.drawLine(QPointF(13, 3), QPointF(3, 13));
      break;
    case TGlyph::ShowMinMax:
      // Show and hide min/max are a downward and an upward chevron over the same span.
      p.drawLine(QPointF(3, 6), QPointF(8, 11));
      p.drawLine(QPointF(8, 11), QPointF(13, 6));
      break;
    case TGlyph::HideMinMax:
      p.drawLine(QPointF(3, 10), QPointF(8, 5));
      p.drawLine(QPointF(8, 5), QPointF(13, 10));
      break;
    case TGlyph::FullRange:
      // A horizontal line between two end stops, one per side of the 16-pixel width.
      p.drawLine(QPointF(1, 8), QPointF(15, 8));
      p.drawLine(QPointF(1, 4), QPointF(1, 12));
      p.drawLine(QPointF(15, 4), QPointF(15, 12));
      break;
    case TGlyph::Balloons:
      p.drawRoundedRect(QRectF(2, 2, 12, 8), 2, 2);
      p.drawLine(QPointF(5, 10), QPointF(4, 14));
      break;
    case TGlyph::Smooth: {
      QPainterPath wave;
      wave.moveTo(1, 12);
      wave.cubicTo(5, 0, 11, 0, 15, 12);
      p.drawPath(wave);
      break;
    }
    case TGlyph::ZoomIn:
    case TGlyph::ZoomOut:
    case TGlyph::Zoom100:
      // All three zoom glyphs share the lens and the minus bar. ZoomIn adds the upright bar to
      // make a plus, so the painted Zoom100 looks the same as ZoomOut.
      p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
      p.drawLine(QPointF(10, 10), QPointF(14, 14));
      p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
      if (glyph == TGlyph::ZoomIn) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
      break;
    case TGlyph::View:
      p.drawRect(QRectF(2.5, 3.5, 11, 9));
      // A blue band across the top of the frame as a title bar.
      p.fillRect(QRectF(2.5, 3.5, 11, 2.5), QColor(0, 84, 166));
      break;
    case TGlyph::GrayMap:
    case TGlyph::ColorMap: {
      const bool colour = glyph == TGlyph::ColorMap;
      // No pen, so the four 6 x 6 squares touch without outlines; ColorMap uses four hues, GrayMap
      // four grey shades.
      p.setPen(Qt::NoPen);
      p.fillRect(QRectF(2, 2, 6, 6), colour ? QColor(220, 40, 40) : QColor(70, 70, 70));
      p.fillRect(QRectF(8, 2, 6, 6), colour ? QColor(40, 170, 40) : QColor(130, 130, 130));
      p.fillRect(QRectF(2, 8, 6, 6), colour ? QColor(40, 80, 220) : QColor(170, 170, 170));
      p.fillRect(QRectF(8, 8, 6, 6), colour ? QColor(230, 200, 40) : QColor(210, 210, 210));
      break;
    }
    case TGlyph::Exit:
      p.drawRect(QRectF(2.5, 2.5, 7, 11));
      p.drawLine(QPointF(7, 8), QPointF(14, 8));
      p.drawLine(QPointF(11, 5), QPointF(14, 8));
      p.drawLine(QPointF(11, 11), QPointF(14, 8));
      break;
  }
  return pixmap;
}

}  // namespace

QIcon Glyph(TGlyph glyph) {
  if (const char* name = ThemeName(glyph)) {
    // fromTheme gives a null icon when the theme has nothing under that name, and then the painted
    // picture is used.
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
    if (!themed.isNull()) return themed;
  }
  return QIcon(Drawn(glyph));
}

}  // namespace qv
