/*
 * Implements the widget test helpers. One renders a widget to an ARGB32 image. Others read and
 * count pixel colours with alpha masked off. The recorder collects accessibility events through
 * the widgets' event tap, into the most recently constructed recorder.
 */
#include "tests/gui/widgets/widget_test_support.h"

#include "gui/widgets/widget_accessibility.h"

namespace qvtest {

// This is the recorder the static handler appends to; it is null while none is alive.
TAccessibleEvents* TAccessibleEvents::current_ = nullptr;

QImage Render(QWidget& widget) {
  // Converting the grab gives every rendered image the same format, so pixel() returns comparable
  // values.
  return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QString Hex(const QImage& image, QPoint p) { return QColor(image.pixel(p)).name(); }

int CountColor(const QImage& image, const QRect& area, const QColor& color) {
  int n = 0;
  // Clipping to the image lets callers pass areas that reach past the edges without reading
  // outside it.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF)) ++n;
  return n;
}

TAccessibleEvents::TAccessibleEvents() {
  current_ = this;
  // Qt passes updates on only while the platform's accessibility is active, which a test cannot
  // switch on; the widgets' tap sees every event they send.
  previous_ = qv::SetAccessibleEventTap(&TAccessibleEvents::Handler);
}

TAccessibleEvents::~TAccessibleEvents() {
  // The tap in place before this recorder is put back.
  qv::SetAccessibleEventTap(previous_);
  current_ = nullptr;
}

void TAccessibleEvents::Handler(QAccessibleEvent* event) {
  // Events that arrive while no recorder exists are dropped.
  if (!current_) return;
  QVariant value;
  // Only value-change events carry a value; the others are recorded with an empty QVariant.
  if (event->type() == QAccessible::ValueChanged)
    value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
  current_->events_.push_back({event->object(), event->type(), value});
}

std::vector<TAccessibleEvents::TEvent> TAccessibleEvents::Of(QObject* object,
                                                             QAccessible::Event type) const {
  std::vector<TEvent> out;
  for (const TEvent& e : events_)
    if (e.Object == object && e.Type == type) out.push_back(e);
  return out;
}

}  // namespace qvtest
