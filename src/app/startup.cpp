/*
 * Brings up the main program in a fixed order. It sets up translation from the settings file, then
 * runs a single-instance check keyed on the configuration folder. Next come the splash, the main
 * window's build, show and settings, and the history file, followed by the optional --connect.
 * Only a second instance or a guard that cannot listen stops the start; an unknown site is just
 * reported.
 */
#include "app/startup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "client/frame_texts.h"
#include "client/single_instance.h"
#include "client/translation.h"
#include "gui/main/main_form.h"
#include "gui/widgets/splash.h"
#include "history/history_path.h"

namespace qv {

QString InstanceNameFor(const QString& confFolder) {
  // The canonical path gives different spellings of the same folder one name. The first 12 hex
  // characters of its SHA-256 set the folders apart.
  const QString canonical = QFileInfo(confFolder).canonicalFilePath();
  const QByteArray hash =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
  return QString::fromLatin1(kInstanceName) + QLatin1Char('-') + QString::fromLatin1(hash);
}

std::optional<TStartedProgram> StartProgram(const TProgramOptions& options,
                                            const QString& confFolder, QString& message,
                                            bool& failed) {
  failed = false;
  SetUpTranslation(QDir(confFolder).filePath(QStringLiteral("qv7300cl.ini")), LocaleFolder());
  TStartedProgram program;
  program.Guard = std::make_unique<TSingleInstance>(InstanceNameFor(confFolder));
  if (!program.Guard->CheckSingleInstance()) {
    // A failed check means either the running instance was told to come forward (HandedOver), or
    // the socket could not be made. Only the latter counts as a failure.
    failed = !program.Guard->HandedOver();
    message = failed ? QStringLiteral("cannot make the single-instance socket %1")
                           .arg(program.Guard->SocketPath())
                     : QStringLiteral("qv7300cl already runs with %1; it was brought to the front")
                           .arg(confFolder);
    return std::nullopt;
  }

  program.Splash = std::make_unique<TSplash>();
  program.Splash->SetPicture(MakeSplashPicture());
  program.Splash->SetStatusText(SplashStartingText());
  program.Splash->SetStatusTop(240);
  program.Splash->SetVersionText(SplashVersionLabel());
  program.Splash->ShowSplash();

  program.Window = std::make_unique<TMainForm>(confFolder);
  TMainForm* window = program.Window.get();
  // A later instance's hand-over brings this window to the front.
  program.Guard->OnRestore = [window] { window->Restore(); };
  window->Build(program.Splash.get());
  window->show();
  window->repaint();
  window->ApplySettings(program.Splash.get());
  window->Core().StartHistory(DefaultHistoryFilePath(confFolder));
  program.Splash->HideAfter(2000);

  // An unknown site only sets the message; the program still starts and is returned.
  if (!options.ConnectSite.isEmpty() && !window->ConnectSite(options.ConnectSite)) {
    message = QStringLiteral("the device directory has no site \"%1\"").arg(options.ConnectSite);
  }
  return program;
}

}  // namespace qv
