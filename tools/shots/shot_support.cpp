/*
 * Helpers for the screenshot tools. `Wait` polls a condition while the event loop runs, `Save`
 * flushes pending painting before grabbing the widget, and `Suffix` names each language's files.
 */
#include "tools/shots/shot_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTextStream>

namespace qvshots {

bool Wait(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    // Each pass processes events for at most about 50 ms, so the wait overruns `timeoutMs` by
    // little.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

bool Save(QWidget& widget, const QString& path, const char* tool) {
  // Repaints and processes events first, so the grab shows the latest state and not a stale one.
  widget.repaint();
  QCoreApplication::processEvents();
  const bool ok = widget.grab().save(path, "PNG");
  if (!ok) QTextStream(stderr) << tool << ": cannot write " << path << "\n";
  return ok;
}

QString Suffix(const QString& lang) {
  return lang == QLatin1String("en") ? QString() : u'-' + lang;
}

}  // namespace qvshots
