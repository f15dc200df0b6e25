/*
 * Keeps two dynamic properties per window: how many RunModal dialogs are open in it and whether it
 * was retired. Whichever of RunModal and RetireWindow finds the count at zero on a retired window
 * schedules its deletion.
 */
#include "gui/common/window_retire.h"

namespace qv {

namespace {

constexpr char kDepth[] = "qvModalDepth";
constexpr char kRetired[] = "qvRetired";

int Depth(const QWidget* window) { return window->property(kDepth).toInt(); }

}  // namespace

bool IsRetired(const QWidget* window) { return window && window->property(kRetired).toBool(); }

int RunModal(QWidget* from, QDialog& dialog) {
  QWidget* window = from ? from->window() : nullptr;
  if (!window) return dialog.exec();
  // Nested dialogs add up. With two open, the inner one returning leaves a depth of 1, so no
  // deletion happens yet.
  window->setProperty(kDepth, Depth(window) + 1);
  const int result = dialog.exec();
  window->setProperty(kDepth, Depth(window) - 1);
  if (!IsRetired(window)) return result;
  // deleteLater defers the deletion to the event loop, after this function has returned to the
  // caller.
  if (Depth(window) == 0) window->deleteLater();
  return QDialog::Rejected;
}

void RetireWindow(QWidget* window) {
  if (!window || IsRetired(window)) return;
  window->setProperty(kRetired, true);
  window->hide();
  for (QDialog* dialog : window->findChildren<QDialog*>()) dialog->reject();
  if (Depth(window) == 0) window->deleteLater();
}

}  // namespace qv
