// What the custom-drawn widgets of this library tell Qt's accessibility: one factory, installed
// once, gives each of them a QAccessibleInterface (meter: value, minimum, maximum; frequency
// display: "98.10 MHz, stereo, RDS"; status strip: its text; group indicator: on or off), and
// the widgets send change events through the Notify functions. UI thread only.
#pragma once

#include <QVariant>

class QAccessibleEvent;
class QObject;

namespace qv {

// Installs the factory with QAccessible::installFactory; later calls do nothing. Every widget
// of this library calls it when it is constructed.
void InstallWidgetAccessibility();

// Every event the Notify functions send is first shown to the tap, if one is set, then passed to
// QAccessible::updateAccessibility (which drops it unless an assistive technology is listening).
// For tests, which cannot switch the platform's accessibility on. Returns the previous tap.
using TAccessibleEventTap = void (*)(QAccessibleEvent* event);
TAccessibleEventTap SetAccessibleEventTap(TAccessibleEventTap tap);

// QAccessibleValueChangeEvent for `object`.
void NotifyValueChanged(QObject* object, const QVariant& value);
// QAccessible::NameChanged for `object` (its text changed).
void NotifyNameChanged(QObject* object);
// QAccessibleStateChangeEvent for `object`: its enabled state changed.
void NotifyEnabledChanged(QObject* object);
// QAccessibleStateChangeEvent for `object`: its checked (on/off) state changed.
void NotifyCheckedChanged(QObject* object);

}  // namespace qv
