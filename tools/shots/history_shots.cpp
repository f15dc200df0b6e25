// qv_history_shots: the history window over a generated month with alarm events, for the
// documentation (run it under xvfb-run; scripts/screenshots does).
//   qv_history_shots OUTDIR
// The language is chosen as the client chooses it without a settings file (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG); writes history-window[-<lang>].png.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>

#include "client/translation.h"
#include "gui/history/history_form.h"
#include "tools/shots/history_sample.h"
#include "tools/shots/shot_support.h"

namespace {

constexpr int64_t kDayMs = 24 * 3600'000LL;

qv::THistoryEvent Event(int64_t t, int kHz, const char* kind, const char* state, double value,
                        double threshold) {
  return {t,    1,     QStringLiteral("Hill Site"), kHz, QString::fromLatin1(kind),
          QString::fromLatin1(state), value, threshold};
}

// A month of Hill Site on 98.1 MHz: a carrier loss, a silence acknowledged by the user, a busy
// site, and multipath one night.
qvshots::GeneratedHistory Month(int64_t now) {
  qvshots::GeneratedHistory month;
  month.SiteName = QStringLiteral("Hill Site");
  month.FromMs = now - 31 * kDayMs;
  month.ToMs = now;
  const int64_t a = now - 21 * kDayMs, b = now - 12 * kDayMs, c = now - 4 * kDayMs;
  month.Events = {Event(a, 98'100, "carrier", "raised", 21.5, 30),
                  Event(a + 3600'000, 98'100, "carrier", "cleared", 41.2, 35),
                  Event(b, 98'100, "silence", "raised", -48, -30),
                  Event(b + 600'000, 98'100, "silence", "acknowledged", NAN, NAN),
                  Event(b + 2 * 3600'000, 98'100, "silence", "cleared", -12, -25),
                  Event(b + 5 * kDayMs, 0, "link", "busy", NAN, NAN),
                  Event(c, 98'100, "multipath", "raised", 38, 30),
                  Event(c + 5 * 3600'000, 98'100, "multipath", "cleared", 14, 20)};
  return month;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream err(stderr);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 1) {
    err << "usage: qv_history_shots OUTDIR\n";
    return 64;
  }
  qv::SetUpTranslation(QString(), qv::LocaleFolder());
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("history.sqlite"));
  const qv::THistoryResult written =
      qvshots::WriteGeneratedHistory(file, Month(QDateTime::currentMSecsSinceEpoch()));
  if (!written.Ok()) {
    err << "qv_history_shots: " << written.Message << "\n";
    return 1;
  }
  qv::THistoryForm form(file, 1, QStringLiteral("Hill Site"), 98'100);
  form.resize(1000, 720);
  form.show();
  bool shown = false;
  QObject::connect(&form, &qv::THistoryForm::chartShown, [&] { shown = true; });
  qvshots::Wait([&] { return shown; }, 20000);
  shown = false;
  form.SpanButton(qv::THistoryForm::spMonth)->click();
  if (!qvshots::Wait([&] { return shown && !form.Loader().LoadingChart(); }, 20000)) {
    err << "qv_history_shots: the chart was not read\n";
    return 1;
  }
  QDir().mkpath(args[0]);
  const QString name =
      QStringLiteral("history-window%1.png").arg(qvshots::Suffix(qv::CurrentLanguage()));
  return qvshots::Save(form, QDir(args[0]).filePath(name), "qv_history_shots") ? 0 : 1;
}
