// The start-up sequence of qv7300cl after the options are read: translation, the single-instance
// guard, the splash, the main window's Build, show and ApplySettings, then the splash hides two
// seconds later. UI thread only; the QApplication exists.
#pragma once

#include <QString>
#include <memory>

#include "app/program_options.h"
#include "client/single_instance.h"
#include "gui/main/main_form.h"
#include "gui/widgets/splash.h"

namespace qv {

struct TStartedProgram {
  std::unique_ptr<TSingleInstance> Guard;
  std::unique_ptr<TSplash> Splash;
  std::unique_ptr<TMainForm> Window;
};

// The single-instance name of a configuration folder: one running program per user and folder.
QString InstanceNameFor(const QString& confFolder);

// Runs the sequence for `options` with the settings in `confFolder` (which exists). Nothing when
// another instance runs (it was brought to the front) or, with `failed`, when the guard could not
// listen; `message` then says which, or names a --connect site the directory lacks.
std::optional<TStartedProgram> StartProgram(const TProgramOptions& options,
                                            const QString& confFolder, QString& message,
                                            bool& failed);

}  // namespace qv
