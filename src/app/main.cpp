// qv7300cl: the desktop client.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

#include "app/program_options.h"
#include "app/site_program.h"
#include "client/translation.h"
#include "desktop/program_folder.h"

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
  const QString conf = qv::ConfigFolder(parsed.Options->ConfFolder);
  if (const std::optional<QString> error = qv::MakeConfigFolder(conf)) {
    std::fprintf(stderr, "qv7300cl: %s\n", qPrintable(*error));
    return 1;
  }
  qv::SetUpTranslation(QDir(conf).filePath(QStringLiteral("qv7300cl.ini")), qv::LocaleFolder());

  qv::TSiteProgram program(conf);
  QObject::connect(&program, &qv::TSiteProgram::Finished, &app, &QApplication::quit);
  QObject::connect(&program, &qv::TSiteProgram::SaveFailed, &app, [](const QString& text) {
    QMessageBox::warning(nullptr, qv::Translate("Settings"), text);
  });
  const QString site = parsed.Options->ConnectSite;
  if (const std::optional<QString> error = program.Start(site, !site.isEmpty())) {
    std::fprintf(stderr, "qv7300cl: %s\n", qPrintable(*error));
    QMessageBox::critical(nullptr, QStringLiteral("QV7300 Client"), *error);
    return 1;
  }
  return app.exec();
}
