// Bringing a window of the program to the user. UI thread only.
#pragma once

#include <QWidget>

namespace qv {

// Shows `window` and brings it to the front, unless a modal dialog is open.
void ShowInFront(QWidget* window);

}  // namespace qv
