// qv_history_shots: the history window over a generated month with alarm events, for the
// documentation (run it under xvfb-run; scripts/screenshots does).
//   qv_history_shots OUTDIR
//   qv_history_shots --write-db FILE SITE_ID KHZ
// The language is chosen as the client chooses it without a settings file (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG); writes history-window[-<lang>].png. With --write-db it only writes the
// generated month of site SITE_ID on KHZ into FILE (for the report's history pages).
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

// A month of Hill Site on `kHz`: a carrier loss, a silence acknowledged by the user, a busy
// site, and multipath one night.
qvshots::GeneratedHistory Month(int64_t now, int siteId, int kHz) {
  qvshots::GeneratedHistory month;
  month.SiteId = siteId;
  month.SiteName = QStringLiteral("Hill Site");
  month.FrequencyKHz = kHz;
  month.FromMs = now - 31 * kDayMs;
  month.ToMs = now;
  const auto event = [&](int64_t t, bool site, const char* kind, const char* state, double value,
                         double threshold) {
    month.Events.push_back({t, siteId, month.SiteName, site ? 0 : kHz, QString::fromLatin1(kind),
                            QString::fromLatin1(state), value, threshold});
  };
  const int64_t a = now - 21 * kDayMs, b = now - 12 * kDayMs, c = now - 4 * kDayMs;
  event(a, false, "carrier", "raised", 21.5, 30);
  event(a + 3600'000, false, "carrier", "cleared", 41.2, 35);
  event(b, false, "silence", "raised", -48, -30);
  event(b + 600'000, false, "silence", "acknowledged", NAN, NAN);
  event(b + 2 * 3600'000, false, "silence", "cleared", -12, -25);
  event(b + 5 * kDayMs, true, "link", "busy", NAN, NAN);
  event(c, false, "multipath", "raised", 38, 30);
  event(c + 5 * 3600'000, false, "multipath", "cleared", 14, 20);
  return month;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream err(stderr);
  const QStringList args = app.arguments().mid(1);
  const bool dbOnly = args.size() == 4 && args[0] == QLatin1String("--write-db");
  if (args.size() != 1 && !dbOnly) {
    err << "usage: qv_history_shots OUTDIR | --write-db FILE SITE_ID KHZ\n";
    return 64;
  }
  qv::SetUpTranslation(QString(), qv::LocaleFolder());
  QTemporaryDir dir;
  const QString file = dbOnly ? args[1] : dir.filePath(QStringLiteral("history.sqlite"));
  const int64_t now = QDateTime::currentMSecsSinceEpoch();
  const qv::THistoryResult written = qvshots::WriteGeneratedHistory(
      file, dbOnly ? Month(now, args[2].toInt(), args[3].toInt()) : Month(now, 1, 98'100));
  if (dbOnly || !written.Ok()) {
    if (!written.Ok()) err << "qv_history_shots: " << written.Message << "\n";
    return written.Ok() ? 0 : 1;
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
