// qv7300cl: the desktop client.
#include <QApplication>
#include <cstdio>

#include "app/program_options.h"
#include "app/startup.h"
#include "desktop/program_folder.h"
#include "desktop/quit_signals.h"
#include "gui/main/main_form.h"
#include "gui/main/tray_pictures.h"

namespace {

// Without a display Qt would abort with a platform plugin error; say what to do instead.
bool HasDisplay() {
  return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
         qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCoreApplication::setApplicationName(QStringLiteral("qv7300cl"));
  const qv::TParsedOptions parsed = qv::ParseProgramOptions(arguments);
  if (!parsed.Options) {
    std::fputs(parsed.Message.toLocal8Bit().constData(), parsed.ExitStatus ? stderr : stdout);
    return parsed.ExitStatus;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "qv7300cl: no display (DISPLAY is not set); to run without one: xvfb-run -a %s\n",
                 argv[0]);
    return 1;
  }

  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  app.setDesktopFileName(QStringLiteral("qv7300cl"));
  app.setWindowIcon(qv::ProgramIcon());
  const QString conf = qv::ConfigFolder(parsed.Options->ConfFolder);
  if (const std::optional<QString> error = qv::MakeConfigFolder(conf)) {
    std::fprintf(stderr, "qv7300cl: %s\n", qPrintable(*error));
    return 1;
  }
  // Ending the program by a signal (the session ends, kill, Ctrl+C) saves as Exit does: the
  // window's teardown runs when the program object goes after the loop. A signal taken while
  // the program starts, before the loop runs, ends it as soon as it has started. The loop is
  // left unconditionally: quit() would first ask every window, and a device window refuses
  // (closing only hides it).
  bool quitBySignal = false;
  qv::OnQuitSignal([&quitBySignal] {
    quitBySignal = true;
    QCoreApplication::exit(0);
  });
  QString message;
  bool failed = false;
  std::optional<qv::TStartedProgram> program =
      qv::StartProgram(*parsed.Options, conf, message, failed);
  if (!message.isEmpty()) std::fprintf(stderr, "qv7300cl: %s\n", qPrintable(message));
  if (!program) return failed ? 1 : 0;
  QObject::connect(program->Window.get(), &qv::TMainForm::Closed, &app,
                   [] { QCoreApplication::exit(0); });
  return quitBySignal ? 0 : app.exec();
}
