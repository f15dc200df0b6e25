// Turns SIGINT and SIGTERM into a clean quit of the Qt event loop of the main thread.
#pragma once

#include <functional>

namespace qvctl {

// Installs the handlers; `onInterrupt` runs on the main thread when a signal arrives.
void OnInterrupt(std::function<void()> onInterrupt);

}  // namespace qvctl
