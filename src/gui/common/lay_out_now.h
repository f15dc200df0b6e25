// Laying out widgets that were never shown (a page captured for a report). UI thread only.
#pragma once

#include <QWidget>

namespace qv {

// Lays out `root` and everything in it at once, parents before children, so each layout works on
// its widget's current size.
void LayOutNow(QWidget& root);

}  // namespace qv
