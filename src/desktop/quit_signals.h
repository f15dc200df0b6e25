// Turns SIGINT and SIGTERM (Ctrl+C, kill, the end of the desktop session) into a clean quit on the
// main thread, so that a program ends as through its own Exit and keeps what it saves on ending.
#pragma once

#include <functional>

namespace qv {

// Installs the handlers once the application object exists; `onQuit` runs on the main thread
// when the first signal arrives (later ones are ignored).
void OnQuitSignal(std::function<void()> onQuit);

}  // namespace qv
