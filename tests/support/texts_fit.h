// Checks that translated captions fit their controls: every label, button, check box, radio
// button and group box title below a window is at least as wide as its text needs. Header only,
// for GUI tests.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

namespace qvtest {

inline QString WithoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  return text.replace(u'\x01', u'&');
}

// The visible controls under `window` whose text is cut off, each as "<object name or text>:
// needs N, has M".
inline QStringList ClippedTexts(const QWidget& window) {
  QStringList clipped;
  const auto check = [&](const QWidget* w, const QString& text, int needed) {
    if (w->width() < needed)
      clipped << QStringLiteral("%1 \"%2\": needs %3, has %4")
                     .arg(w->objectName(), text)
                     .arg(needed)
                     .arg(w->width());
  };
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      if (!label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull())
        check(w, label->text(), label->sizeHint().width());
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
      check(w, static_cast<const QAbstractButton*>(w)->text(), w->sizeHint().width());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
      // Room for the frame on both sides.
      check(w, button->text(),
            button->fontMetrics().horizontalAdvance(WithoutMnemonic(button->text())) + icon + 8);
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
      check(w, group->title(),
            group->fontMetrics().horizontalAdvance(WithoutMnemonic(group->title())) + 16);
    }
  }
  return clipped;
}

}  // namespace qvtest
