/*
 * Forces every layout under a widget to recompute at once, visiting the root first and then its
 * descendants in findChildren's order.
 */
#include "gui/common/lay_out_now.h"

#include <QLayout>

namespace qv {

void LayOutNow(QWidget& root) {
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.prepend(&root);
  for (QWidget* widget : widgets) {
    if (!widget->layout()) continue;
    widget->layout()->invalidate();
    widget->layout()->activate();
  }
}

}  // namespace qv
