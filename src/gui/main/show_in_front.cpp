/*
 * Restores, shows, raises and activates a window; does nothing for null or while any modal dialog
 * is open.
 */
#include "gui/main/show_in_front.h"

#include <QApplication>

namespace qv {

void ShowInFront(QWidget* window) {
  if (!window || QApplication::activeModalWidget()) return;
  if (window->isMinimized()) window->showNormal();
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace qv
