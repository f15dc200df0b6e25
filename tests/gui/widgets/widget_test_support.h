// Helpers of the widget tests: pixels of rendered widgets and a recorder of accessibility
// events. UI thread only.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <vector>

namespace qvtest {

// The widget as it paints itself, in logical pixels (device pixel ratio 1 offscreen).
QImage Render(QWidget& widget);

// Colour of a pixel without alpha, as "#rrggbb" for readable failures.
QString Hex(const QImage& image, QPoint p);
inline QString Hex(const QColor& c) { return c.name(); }

// How many pixels of `area` have exactly `color` (alpha ignored).
int CountColor(const QImage& image, const QRect& area, const QColor& color);

// Records every accessibility event the widgets send while it lives (through their tap).
class TAccessibleEvents {
 public:
  TAccessibleEvents();
  ~TAccessibleEvents();

  struct TEvent {
    QObject* Object;
    QAccessible::Event Type;
    QVariant Value;  // for value changes
  };
  // The events of `object` of `type` so far.
  std::vector<TEvent> Of(QObject* object, QAccessible::Event type) const;
  void Clear() { events_.clear(); }

 private:
  static void Handler(QAccessibleEvent* event);
  static TAccessibleEvents* current_;
  void (*previous_)(QAccessibleEvent*);
  std::vector<TEvent> events_;
};

}  // namespace qvtest
