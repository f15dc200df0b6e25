/*
 * Shows a map's back buffer and passes mouse positions and arrow-key panning to it, as the view
 * the map drives through IMapView. The map calls ShowBuffer after drawing and SetCursorShape as
 * needed, and the widget asks for Redraw on resize. A factory installed once per process gives
 * each instance an accessible interface whose Value text is the zoom and the selected item's name.
 * ShowBuffer announces that text to assistive technology when it changes.
 */
#include "gui/fleet/map_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "client/translation.h"
#include "fleet/map/map_item.h"

namespace qv {
namespace {

class TMapAccessible : public QAccessibleWidget {
 public:
  explicit TMapAccessible(TMapWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return static_cast<TMapWidget*>(widget())->AccessibleValue();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* MapAccessibleFactory(const QString& className, QObject* object) {
  // The class name includes the namespace, as Q_OBJECT reports it.
  if (className == QLatin1String("qv::TMapWidget") && object && object->isWidgetType())
    return new TMapAccessible(static_cast<TMapWidget*>(object));
  return nullptr;
}

}  // namespace

TMapWidget::TMapWidget(QWidget* parent) : QWidget(parent) {
  // A static local's initialiser runs once per process, so the factory is installed only once
  // however many widgets are created.
  static const bool installed = [] {
    QAccessible::installFactory(MapAccessibleFactory);
    return true;
  }();
  (void)installed;
  // Tells Qt not to erase the background before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, MouseMove would reach the map only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(40, 40);
  setAccessibleName(Translate("Map"));
}

TMapWidget::~TMapWidget() {
  // Detaches from the map so it stops calling into a destroyed view.
  if (map_) map_->SetPaintBox(nullptr);
}

void TMapWidget::AttachMap(TMap* map) {
  map_ = map;
  update();
}

QString TMapWidget::AccessibleValue() const {
  if (!map_) return QString();
  // For example, zoom 150 gives "150%".
  QString value = QString::asprintf("%d%s", map_->Zoom(), "%");
  if (const auto* named = dynamic_cast<const TNamedMapItem*>(map_->SelectedItem()))
    value += QStringLiteral(", ") + named->Name();
  return value;
}

void TMapWidget::ShowBuffer(const QImage&) {
  update();
  const QString value = AccessibleValue();
  // Redraws that leave the zoom and the selection unchanged are not announced.
  if (value != spokenValue_) {
    spokenValue_ = value;
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
  }
}

void TMapWidget::SetCursorShape(TMapCursor cursor) {
  switch (cursor) {
    case TMapCursor::SizeAll:
      setCursor(Qt::SizeAllCursor);
      break;
    case TMapCursor::Drag:
      setCursor(Qt::ClosedHandCursor);
      break;
    case TMapCursor::Default:
      unsetCursor();
      break;
  }
}

void TMapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (map_ && !map_->BackBuffer().isNull()) {
    painter.drawImage(0, 0, map_->BackBuffer());
  } else {
    painter.fillRect(rect(), Qt::white);
  }
}

void TMapWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (map_) map_->Redraw();
}

void TMapWidget::mousePressEvent(QMouseEvent* event) {
  if (map_) map_->MouseDown(event->position().toPoint());
}

void TMapWidget::mouseMoveEvent(QMouseEvent* event) {
  if (map_) map_->MouseMove(event->position().toPoint());
}

void TMapWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (map_) map_->MouseUp(event->position().toPoint());
}

void TMapWidget::keyPressEvent(QKeyEvent* event) {
  if (!map_) return QWidget::keyPressEvent(event);
  // Converts the view step into map offset units; for example, at zoom 200 the step is
  // RoundEven(20 × 100 / 200) = 10, so each press moves about 20 view pixels at any zoom.
  const int step = RoundEven(kKeyStep * 100.0 / map_->Zoom());
  switch (event->key()) {
    case Qt::Key_Left:
      // Left and Up stop at 0; Right and Down are not limited here.
      map_->SetOffsetX(std::max(0, map_->OffsetX() - step));
      break;
    case Qt::Key_Right:
      map_->SetOffsetX(map_->OffsetX() + step);
      break;
    case Qt::Key_Up:
      map_->SetOffsetY(std::max(0, map_->OffsetY() - step));
      break;
    case Qt::Key_Down:
      map_->SetOffsetY(map_->OffsetY() + step);
      break;
    case Qt::Key_Home:
      map_->SetOffsetX(0);
      map_->SetOffsetY(0);
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace qv
