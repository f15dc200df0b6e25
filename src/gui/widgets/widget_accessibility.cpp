/*
 * Registers one accessibility factory that matches four custom widget classes by their metaobject
 * class name. The meter gets a progress-bar interface with a value interface; the frequency
 * display and the status strip share a read-only text interface that takes a per-class text
 * function; the two-state indicator gets a checkable interface. The Notify functions build the
 * matching Qt event and pass it to Send, which shows it to the optional tap and then to
 * QAccessible::updateAccessibility. The tap is one global function pointer; SetAccessibleEventTap
 * swaps it and returns the old one so a caller can restore it.
 */
#include "gui/widgets/widget_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>

#include "client/translation.h"
#include "gui/widgets/dual_image.h"
#include "gui/widgets/led_matrix.h"
#include "gui/widgets/multi_display.h"
#include "gui/widgets/status_strip_view.h"

namespace qv {
namespace {

// The meter: a level indicator whose value, minimum and maximum are read through the value
// interface; its text value carries the unit ("65.0 kHz").
class TLedMatrixAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TLedMatrixAccessible(TLedMatrix* meter)
      : QAccessibleWidget(meter, QAccessible::ProgressBar) {}

  // Returning this object for the value interface lets clients read the current value, minimum and
  // maximum straight from the meter.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      const QString units = Meter()->Model().Units();
      // The value is formatted with one decimal in the current locale: 65 with units "kHz" gives
      // "65.0 kHz", and with empty units just "65.0".
      const QString number = QLocale().toString(Meter()->Value(), 'f', 1);
      return units.isEmpty() ? number : number + u' ' + units;
    }
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return Meter()->Value(); }
  void setCurrentValue(const QVariant&) override {}  // a meter shows, it is not set by hand
  QVariant maximumValue() const override { return Meter()->Max(); }
  QVariant minimumValue() const override { return Meter()->Min(); }
  QVariant minimumStepSize() const override {
    const TLedMatrixModel& m = Meter()->Model();
    // For example, a range of 0 to 100 over 20 cells gives a step of 5.
    return (m.Max() - m.Min()) / m.NumCells();
  }

 private:
  // The cast holds because Factory creates this interface only for TLedMatrix objects.
  TLedMatrix* Meter() const { return static_cast<TLedMatrix*>(widget()); }
};

// Read-only text widgets (frequency display, status strip): the name is the accessible name
// when one was set, else the text; the value is the text.
class TTextAccessible : public QAccessibleWidget {
 public:
  TTextAccessible(QWidget* widget, QAccessible::Role role, QString (*text)(QWidget*))
      : QAccessibleWidget(widget, role), text_(text) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return text_(widget());
    if (t == QAccessible::Name) {
      const QString name = QAccessibleWidget::text(t);
      // When the base name is empty, the widget's own text becomes the name, so a display with no
      // accessible name set is still announced by what it shows.
      return name.isEmpty() ? text_(widget()) : name;
    }
    return QAccessibleWidget::text(t);
  }

 private:
  QString (*text_)(QWidget*);
};

// The two-state group indicator: checkable, checked while on; value "on" or "off".
class TDualImageAccessible : public QAccessibleWidget {
 public:
  explicit TDualImageAccessible(TDualImage1* indicator)
      : QAccessibleWidget(indicator, QAccessible::Indicator) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Indicator()->IsOn();
    return s;
  }

  QString text(QAccessible::Text t) const override {
    // The word is translated on each query, so it follows the language in effect at that moment.
    if (t == QAccessible::Value) return Indicator()->IsOn() ? Translate("on") : Translate("off");
    return QAccessibleWidget::text(t);
  }

 private:
  TDualImage1* Indicator() const { return static_cast<TDualImage1*>(widget()); }
};

TAccessibleEventTap g_tap = nullptr;

void Send(QAccessibleEvent& event) {
  if (g_tap) g_tap(&event);
  // The tap sees the event before Qt does; updateAccessibility is called whether or not a tap is
  // set.
  QAccessible::updateAccessibility(&event);
}

// These casts hold because Factory pairs each function only with widgets of the matching class.
QString DisplayText(QWidget* w) { return static_cast<TMultiDisplay*>(w)->Text(); }
QString StatusText(QWidget* w) { return static_cast<TStatusImage*>(w)->Status().Text; }

QAccessibleInterface* Factory(const QString& key, QObject* object) {
  // Only exact class-name matches get an interface here; any other key returns null.
  if (!object || !object->isWidgetType()) return nullptr;
  if (key == QLatin1String(TLedMatrix::staticMetaObject.className()))
    return new TLedMatrixAccessible(static_cast<TLedMatrix*>(object));
  if (key == QLatin1String(TMultiDisplay::staticMetaObject.className()))
    return new TTextAccessible(static_cast<QWidget*>(object), QAccessible::StaticText,
                               &DisplayText);
  if (key == QLatin1String(TStatusImage::staticMetaObject.className()))
    return new TTextAccessible(static_cast<QWidget*>(object), QAccessible::StatusBar, &StatusText);
  if (key == QLatin1String(TDualImage1::staticMetaObject.className()))
    return new TDualImageAccessible(static_cast<TDualImage1*>(object));
  return nullptr;
}

}  // namespace

void InstallWidgetAccessibility() {
  // The initialiser of a function-local static runs once, so installFactory is called only on the
  // first call.
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

void NotifyValueChanged(QObject* object, const QVariant& value) {
  QAccessibleValueChangeEvent event(object, value);
  Send(event);
}

void NotifyNameChanged(QObject* object) {
  QAccessibleEvent event(object, QAccessible::NameChanged);
  Send(event);
}

void NotifyEnabledChanged(QObject* object) {
  QAccessible::State changed;
  // In a state-change event the flags mark which states changed, not their new values: disabled =
  // true says only that the enabled state changed.
  changed.disabled = true;
  QAccessibleStateChangeEvent event(object, changed);
  Send(event);
}

void NotifyCheckedChanged(QObject* object) {
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(object, changed);
  Send(event);
}

TAccessibleEventTap SetAccessibleEventTap(TAccessibleEventTap tap) {
  const TAccessibleEventTap previous = g_tap;
  g_tap = tap;
  return previous;
}

}  // namespace qv
