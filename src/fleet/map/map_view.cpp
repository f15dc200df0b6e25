/*
 * Draws the map picture and its markers into a back buffer and hands it to the attached view.
 * Zoom, offset, grey and view changes redraw at once. Marker changes reported by the source share
 * one queued redraw. The blink timer flips the phase every second and redraws. Mouse input drives
 * panning, dragging, hover and click. pressed_, hovered_ and selected_ point into the current
 * source and are dropped whenever that source is replaced or cleared.
 */
#include "fleet/map/map_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "client/translation.h"
#include "fleet/map/grayscale.h"
#include "fleet/pack/bitmap_convert.h"

namespace qv {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Arrows at the left and top edge while more map lies that way.
const QPolygon kLeftArrow({{14, 8}, {20, 2}, {20, 6}, {26, 6}, {26, 10}, {20, 10}, {20, 14}});
const QPolygon kUpArrow({{8, 14}, {14, 20}, {10, 20}, {10, 26}, {6, 26}, {6, 20}, {2, 20}});

// Draws `text` with its top-left corner at (x, y).
void TextAt(QPainter& painter, int x, int y, const QString& text) {
  // drawText takes the baseline, so adding the ascent puts the text's top at y.
  painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

}  // namespace

// nearbyint rounds in the current rounding mode, which defaults to nearest-even: 2.5 gives 2 and
// 3.5 gives 4.
int RoundEven(double value) { return int(std::nearbyint(value)); }

TMap::TMap(QObject* parent) : QObject(parent) {
  font_.setPixelSize(11);
  blinkTimer_.setInterval(kBlinkMs);
  connect(&blinkTimer_, &QTimer::timeout, this, &TMap::StepBlink);
  blinkTimer_.start();
}

// Detaching the view and the source's handler keeps neither from calling into this map after it is
// gone.
TMap::~TMap() {
  blinkTimer_.stop();
  if (view_) view_->AttachMap(nullptr);
  if (source_) source_->OnChange = nullptr;
}

void TMap::SetPaintBox(IMapView* view) {
  if (view == view_) return;
  if (view_) view_->AttachMap(nullptr);
  view_ = view;
  if (view_) view_->AttachMap(this);
  Redraw();
}

TMapItemIterator* TMap::SetItemSource(std::unique_ptr<TMapItemIterator> source) {
  if (source.get() == source_.get()) return source_.get();
  // These point into the old source, which is destroyed when the new one is moved in.
  pressed_ = hovered_ = selected_ = nullptr;
  if (source_) source_->OnChange = nullptr;
  source_ = std::move(source);
  if (source_) source_->OnChange = [this](TMapItem* item) { ItemsChanged(item); };
  FitItems();
  Redraw();
  return source_.get();
}

bool TMap::LoadImage(const QByteArray& bitmap) {
  // Empty bytes drop both images without a redraw or OnImageLoaded.
  if (bitmap.isEmpty()) {
    colour_ = QImage();
    gray_ = QImage();
    return false;
  }
  // A conversion that fails leaves colour_ null, so false is returned, yet the redraw and
  // OnImageLoaded still run.
  TImageResult image = BitmapToImage(bitmap);
  colour_ = std::move(image.Image);
  gray_ = ToGrayscale(colour_);
  // FitItem does nothing without a picture, so markers are pulled up to their minimum only once
  // one is loaded.
  FitItems();
  Redraw();
  if (OnImageLoaded) OnImageLoaded(this);
  return HasImage();
}

void TMap::SetZoom(int percent) {
  if (!HasImage() || percent == zoom_ || percent < kMinZoom || percent > kMaxZoom) return;
  zoom_ = percent;
  Redraw();
}

void TMap::SetOffsetX(int x) {
  if (x == offsetX_ || x < 0) return;
  offsetX_ = x;
  // sourceWidth is the picture width the view spans. For a view 399 wide at 200 %, (399 + 1) / 2 =
  // 200. With a 1000-pixel picture, an offset of 900 is pulled back to 800.
  const int sourceWidth = RoundEven((ViewSize().width() + 1) / Scale());
  if (x + sourceWidth > colour_.width()) offsetX_ = std::max(0, colour_.width() - sourceWidth);
  Redraw();
}

void TMap::SetOffsetY(int y) {
  if (y == offsetY_ || y < 0) return;
  offsetY_ = y;
  const int sourceHeight = RoundEven((ViewSize().height() + 1) / Scale());
  if (y + sourceHeight > colour_.height()) offsetY_ = std::max(0, colour_.height() - sourceHeight);
  Redraw();
}

void TMap::SetGray(bool gray) {
  if (gray == grayOn_) return;
  grayOn_ = gray;
  Redraw();
}

void TMap::SelectItem(TMapItem* item) {
  if (item == selected_) return;
  // SetSelected fires the marker's OnChange, which reaches ItemsChanged and a queued redraw.
  if (selected_) selected_->SetSelected(false);
  selected_ = item;
  if (selected_) selected_->SetSelected(true);
}

void TMap::CenterOn(const TMapItem* item) {
  if (!item) return;
  const QSize view = ViewSize();
  // For a view 600 wide at 200 % and a marker at X 500: 500 - 300 / 2 = 350. SetOffsetX may still
  // pull this back at the right edge.
  SetOffsetX(std::max(0, item->X() - RoundEven((view.width() / 2) / Scale())));
  SetOffsetY(std::max(0, item->Y() - RoundEven((view.height() / 2) / Scale())));
}

QSize TMap::ViewSize() const { return view_ ? view_->ViewSize() : QSize(0, 0); }

QPoint TMap::MarkerTopLeft(const TMapItem& item) const {
  const double s = Scale();
  // Position and offset are rounded separately. At 150 % with X 101 and offset 10: 152 - 10 - 15 =
  // 127.
  return {RoundEven(item.X() * s) - kHalfMarker - RoundEven(offsetX_ * s),
          RoundEven(item.Y() * s) - kHalfMarker - RoundEven(offsetY_ * s)};
}

QPoint TMap::MarkerCentre(const TMapItem& item) const {
  const double s = Scale();
  // Here the difference is rounded once. With the same numbers, 1.5 * 91 = 136.5 gives 136, while
  // top-left plus 10 gives 137.
  return {RoundEven(s * (item.X() - offsetX_)), RoundEven(s * (item.Y() - offsetY_))};
}

TMapItem* TMap::HitTest(QPoint viewPoint) const {
  if (!source_) return nullptr;
  const int count = source_->Count();
  for (int i = 0; i < count; ++i) {
    TMapItem* item = source_->GetItem(i);
    if (!item) continue;
    // Source order is searched first to last while Render draws last to first, so the hit marker
    // is the one drawn on top.
    const QRect box(MarkerTopLeft(*item), QSize(2 * kHalfMarker, 2 * kHalfMarker));
    if (box.contains(viewPoint)) return item;
  }
  return nullptr;
}

void TMap::Redraw() {
  redrawPending_ = false;
  if (view_) {
    const QSize size = view_->ViewSize();
    // The buffer is reallocated only when the view size changes. Without a view the old buffer is
    // rendered and kept.
    if (buffer_.size() != size) buffer_ = QImage(size, QImage::Format_RGB32);
  }
  if (!buffer_.isNull()) Render(buffer_);
  if (view_) view_->ShowBuffer(buffer_);
}

void TMap::StepBlink() {
  blink_ = !blink_;
  Redraw();
}

void TMap::Render(QImage& target) const {
  if (target.isNull()) return;
  const int w = target.width();
  const int h = target.height();
  QPainter painter(&target);
  painter.fillRect(target.rect(), kWhite);
  QFont bold = font_;
  bold.setBold(true);
  if (!HasImage()) {
    painter.setFont(bold);
    painter.setPen(kRed);
    const QString text = Translate("No Map Image");
    const QFontMetrics metrics = painter.fontMetrics();
    TextAt(painter, (w - metrics.horizontalAdvance(text)) / 2, (h - metrics.height()) / 2, text);
  } else {
    const double s = Scale();
    // One extra view pixel is included before dividing by the scale. At 50 % a 400 x 300 view
    // takes round(401 / 0.5) = 802 by 602 picture pixels, and drawImage scales them to fill it.
    const QRectF source(offsetX_, offsetY_, RoundEven((w + 1) / s), RoundEven((h + 1) / s));
    painter.drawImage(QRectF(0, 0, w, h), grayOn_ ? gray_ : colour_, source);
    painter.setBrush(kBlue);
    painter.setPen(QPen(blink_ ? kRed : kWhite, 1));
    if (offsetX_ > 0) painter.drawPolygon(kLeftArrow);
    if (offsetY_ > 0) painter.drawPolygon(kUpArrow);
    painter.setFont(bold);
    const QString zoom = QString::asprintf("%d%s", zoom_, "%");
    const int left = w - painter.fontMetrics().horizontalAdvance(zoom);
    painter.setPen(kBlack);
    // Four black copies shifted one pixel each way, then white on top, outline the zoom text
    // against any map colour.
    TextAt(painter, left - 3, 4, zoom);
    TextAt(painter, left - 5, 4, zoom);
    TextAt(painter, left - 4, 3, zoom);
    TextAt(painter, left - 4, 5, zoom);
    painter.setPen(kWhite);
    TextAt(painter, left - 4, 4, zoom);
  }
  painter.setFont(font_);
  if (source_) {
    // Drawn in reverse so the first marker ends on top, matching HitTest.
    for (int i = source_->Count() - 1; i >= 0; --i) {
      const TMapItem* item = source_->GetItem(i);
      if (!item) continue;
      const QPoint at = MarkerTopLeft(*item);
      // Labels reach right and down only, so a marker starting beyond those edges is unseen.
      if (at.x() >= w || at.y() >= h) continue;
      RenderItem(painter, *item, at);
    }
  }
  // The 1-pixel black frame is drawn last, over markers and labels.
  painter.fillRect(0, 0, w, 1, kBlack);
  painter.fillRect(0, h - 1, w, 1, kBlack);
  painter.fillRect(0, 0, 1, h, kBlack);
  painter.fillRect(w - 1, 0, 1, h, kBlack);
}

void TMap::RenderItem(QPainter& painter, const TMapItem& item, QPoint at) const {
  item.Render(painter, at, blink_);
}

void TMap::MouseDown(QPoint at) {
  TMapItem* hit = HitTest(at);
  pressed_ = hit;
  // Empty space starts panning. A marker is still recorded as pressed when it cannot be dragged,
  // so MouseUp selects it.
  if (!hit) {
    panning_ = true;
    SetCursor(TMapCursor::SizeAll);
  } else if (ItemsMovable) {
    dragging_ = true;
    SetCursor(TMapCursor::Drag);
    // The hovered marker is reported as left when a drag starts; MouseMove then clears hovered_
    // while dragging.
    if (hovered_ && OnItemLeave) {
      const QPoint screen = view_ ? view_->ToScreen(MarkerCentre(*hovered_)) : QPoint();
      OnItemLeave(this, hovered_, screen.x(), screen.y());
    }
  }
  last_ = at;
}

void TMap::MouseMove(QPoint at) {
  const double s = Scale();
  if (panning_) {
    // A move of 10 view pixels to the right at 200 % lowers the offset by 5. A result below 0 is
    // ignored, leaving the offset unchanged.
    SetOffsetX(offsetX_ + RoundEven((last_.x() - at.x()) / s));
    SetOffsetY(offsetY_ + RoundEven((last_.y() - at.y()) / s));
    last_ = at;
    hovered_ = nullptr;
    if (OnPan) OnPan(this);
    return;
  }
  if (dragging_) {
    if (pressed_) {
      // View x / scale + offset turns the mouse into picture x, so the marker's centre follows the
      // mouse. SetX ignores values below 20 and fixed markers.
      pressed_->SetX(RoundEven(at.x() / s + offsetX_));
      pressed_->SetY(RoundEven(at.y() / s + offsetY_));
    }
    hovered_ = nullptr;
    return;
  }
  if (TMapItem* hit = HitTest(at)) {
    // Without a view, view coordinates are reported instead of screen ones.
    const QPoint screen = view_ ? view_->ToScreen(MarkerCentre(*hit)) : MarkerCentre(*hit);
    // Moving straight from one marker to another fires Enter for the new one, without a Leave for
    // the old one.
    if (hit != hovered_) {
      hovered_ = hit;
      if (OnItemEnter) OnItemEnter(this, hit, screen.x(), screen.y());
    }
  } else if (hovered_) {
    TMapItem* left = hovered_;
    hovered_ = nullptr;
    const QPoint screen = view_ ? view_->ToScreen(MarkerCentre(*left)) : MarkerCentre(*left);
    if (OnItemLeave) OnItemLeave(this, left, screen.x(), screen.y());
  }
}

void TMap::MouseUp(QPoint at) {
  if (pressed_) {
    // Selection happens on release, even after a drag. OnItemClick gets the release position in
    // view pixels.
    SelectItem(pressed_);
    pressed_ = nullptr;
    if (OnItemClick) OnItemClick(this, selected_, at.x(), at.y());
  }
  panning_ = false;
  dragging_ = false;
  SetCursor(TMapCursor::Default);
}

void TMap::SetFont(const QFont& font) {
  font_ = font;
  ScheduleRedraw();
}

void TMap::ItemsChanged(TMapItem* item) {
  if (item) {
    // FitItem's SetX or SetY can fire OnChange and re-enter here once; that second pass finds the
    // marker already at its minimum. nullptr means the list was cleared, so every tracked pointer
    // is dropped.
    FitItem(*item);
  } else {
    pressed_ = hovered_ = selected_ = nullptr;
    FitItems();
  }
  ScheduleRedraw();
}

// Markers left of or above the picture's first 20 pixels are shown at 20; markers beyond the
// picture's right or bottom edge stay where the directory puts them.
void TMap::FitItem(TMapItem& item) const {
  if (!HasImage()) return;
  if (item.X() < item.MinX()) item.SetX(item.MinX());
  if (item.Y() < item.MinY()) item.SetY(item.MinY());
}

void TMap::FitItems() const {
  if (!source_) return;
  for (int i = 0; i < source_->Count(); ++i)
    if (TMapItem* item = source_->GetItem(i)) FitItem(*item);
}

// Marker changes arrive one by one (thousands when a directory is built); they share one redraw
// in the next turn of the event loop.
void TMap::ScheduleRedraw() {
  if (redrawPending_) return;
  redrawPending_ = true;
  // With this map as context, the queued call runs on its thread and is not delivered if the map
  // is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A direct Redraw in between clears the flag, so this queued call then does nothing.
        if (redrawPending_) Redraw();
      },
      Qt::QueuedConnection);
}

void TMap::SetCursor(TMapCursor cursor) {
  // Without a view, cursor changes are dropped.
  if (view_) view_->SetCursorShape(cursor);
}

}  // namespace qv
