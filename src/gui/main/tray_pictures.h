// The program's pictures: the two 16 x 16 phases of the tray icon and the window icon (the
// desktop theme's "qv7300cl" icon when installed, else drawn). UI thread only.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace qv {

// Phase 0 or 1 of the tray icon; the icon alternates between them.
QPixmap TrayPicture(int phase);

QIcon ProgramIcon();

}  // namespace qv
