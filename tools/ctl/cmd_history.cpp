// qv7300ctl history --db FILE (--site NAME | --site-id ID) [--freq MHZ] [--from TIME] [--to TIME]
// [--quantity NAME]... [--resolution 10s|1min|15min] [--events] [--json|--csv]: prints a site's
// rows (minimum, mean and maximum of each period) or its alarm events from a history file. The
// file is only read: a missing or damaged one is an error, never created or moved.
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "history/history_reader.h"
#include "tools/ctl/command.h"
#include "tools/ctl/history_printer.h"
#include "tools/ctl/terminal_text.h"
#include "tools/ctl/time_arg.h"

namespace qvctl {
namespace {

using namespace qv;

// One usage text serves both the error messages and the command registration.
constexpr const char* kUsage =
    "history --db FILE (--site NAME | --site-id ID) [--freq MHZ] [--from TIME] [--to TIME] "
    "[--quantity NAME]... [--resolution 10s|1min|15min] [--events] [--json|--csv]";

// When --from is missing, the range starts 86 400 000 ms (24 h) before the end.
constexpr int64_t kDefaultSpanMs = 24 * 3600 * 1000LL;

// ParseArgs fills this struct. After it succeeds, exactly one of Site and SiteId is set,
// Quantities is non-empty without repeats, and FromMs lies before ToMs.
struct Options {
  QString Db, Site;
  std::optional<int> SiteId;
  // FrequencyKHz is set from --freq in MHz. When it is empty, every frequency of the site is
  // printed.
  std::optional<int> FrequencyKHz;
  int64_t FromMs = 0, ToMs = 0;
  std::vector<int> Quantities;  // indexes into kHistoryQuantityNames
  // When Resolution is empty, the reader picks a resolution per series for the range.
  std::optional<THistoryResolution> Resolution;
  bool Events = false;
  HistoryFormat Format = HistoryFormat::Text;
};

// Prints the optional reason before the usage line and returns kExitUsage, so callers can return
// the call directly.
int Usage(const QString& why = {}) {
  if (!why.isEmpty()) std::fprintf(stderr, "qv7300ctl history: %s\n", qPrintable(why));
  std::fprintf(stderr, "usage: qv7300ctl %s\n", kUsage);
  return kExitUsage;
}

// The message passes through TerminalText because it can carry file and site names. The status is
// always kExitUnreachable.
int Fail(const QString& why) {
  std::fprintf(stderr, "error: %s\n", qPrintable(TerminalText(why)));
  return kExitUnreachable;
}

// Names are compared exactly against each index. An unknown name gives nullopt, and the caller
// then lists the valid names.
std::optional<int> QuantityFromName(const QString& name) {
  for (int q = 0; q < kHistoryQuantityCount; ++q)
    if (HistoryQuantityName(q) == name) return q;
  return std::nullopt;
}

std::optional<THistoryResolution> ResolutionFromName(const QString& name) {
  for (THistoryResolution r : kHistoryResolutions)
    if (HistoryResolutionName(r) == name) return r;
  return std::nullopt;
}

using SeriesRows = std::map<int64_t, HistoryRow>;  // by the period's start

// Both times are read against one "now", so "now" and "-24h" agree with each other. --to is read
// first because a missing --from defaults to 24 h before it. A relative --from still counts back
// from now, not from --to.
int ParseTimes(const QString& from, const QString& to, Options& o) {
  const int64_t nowMs = QDateTime::currentMSecsSinceEpoch();
  const QString forms = QStringLiteral(
      "ISO 8601 with Z or an offset (2026-12-01T00:00:00Z), a date, now, or -30m, -24h, -7d");
  const std::optional<int64_t> toMs = to.isEmpty() ? nowMs : ParseTimeArg(to, nowMs);
  if (!toMs) return Usage(QStringLiteral("--to %1 is not a time: %2").arg(to, forms));
  const std::optional<int64_t> fromMs =
      from.isEmpty() ? *toMs - kDefaultSpanMs : ParseTimeArg(from, nowMs);
  if (!fromMs) return Usage(QStringLiteral("--from %1 is not a time: %2").arg(from, forms));
  // Equal times are refused as well, so the range is never empty.
  if (*fromMs >= *toMs) return Usage(QStringLiteral("--from must lie before --to"));
  o.FromMs = *fromMs;
  o.ToMs = *toMs;
  return kExitOk;
}

// Reads the value of an option that takes one; kExitOk or the usage status.
int ParseValue(const QString& arg, const QString& value, Options& o) {
  bool ok = true;
  if (arg == QLatin1String("--db")) {
    o.Db = value;
  } else if (arg == QLatin1String("--site")) {
    o.Site = value;
  } else if (arg == QLatin1String("--site-id")) {
    // A repeated --site-id overwrites the first. A value such as "7x" fails toInt and gives the
    // usage status.
    o.SiteId = value.toInt(&ok);
    if (!ok) return Usage(QStringLiteral("--site-id needs a number"));
  } else if (arg == QLatin1String("--freq")) {
    const double mhz = value.toDouble(&ok);
    // The negated comparison also refuses NaN. Only values strictly between 0 and 1000 MHz pass.
    if (!ok || !(mhz > 0 && mhz < 1000)) return Usage(QStringLiteral("--freq needs MHz"));
    // The value is rounded to the nearest kHz: "98.1" gives 98100, and "98.1004" gives 98100 too.
    o.FrequencyKHz = int(std::lround(mhz * 1000));
  } else if (arg == QLatin1String("--quantity")) {
    const std::optional<int> q = QuantityFromName(value);
    QStringList names;
    for (int i = 0; i < kHistoryQuantityCount; ++i) names << HistoryQuantityName(i);
    // The message lists every valid quantity name, separated by spaces.
    if (!q) return Usage(QStringLiteral("no quantity %1 (%2)").arg(value, names.join(u' ')));
    // A quantity named twice is kept once, at its first position. This order becomes the column
    // order, because ReadRows fills Cells by index in Quantities.
    if (std::find(o.Quantities.begin(), o.Quantities.end(), *q) == o.Quantities.end())
      o.Quantities.push_back(*q);
  } else if (arg == QLatin1String("--resolution")) {
    // An unknown name leaves Resolution empty, which produces this message. A repeat overwrites
    // the earlier value.
    o.Resolution = ResolutionFromName(value);
    if (!o.Resolution) return Usage(QStringLiteral("--resolution is 10s, 1min or 15min"));
  } else {
    return Usage();
  }
  return kExitOk;
}

int ParseArgs(const QStringList& args, Options& o) {
  bool json = false, csv = false;
  QString from, to;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--json")) {
      json = true;
    } else if (arg == QLatin1String("--csv")) {
      csv = true;
    } else if (arg == QLatin1String("--events")) {
      o.Events = true;
    } else if (i + 1 >= args.size()) {
      return Usage();
    } else if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
      (arg == QLatin1String("--from") ? from : to) = args[++i];
    } else if (const int status = ParseValue(arg, args[++i], o); status != kExitOk) {
      return status;
    }
  }
  if (o.Db.isEmpty()) return Usage(QStringLiteral("--db FILE is needed"));
  // The condition is true when both --site and --site-id are given or when neither is, so exactly
  // one passes.
  if (!o.Site.isEmpty() == o.SiteId.has_value())
    return Usage(QStringLiteral("give --site NAME or --site-id ID"));
  if (json && csv) return Usage(QStringLiteral("--json and --csv exclude each other"));
  o.Format = json ? HistoryFormat::Json : csv ? HistoryFormat::Csv : HistoryFormat::Text;
  // Without --quantity, every quantity is included in index order.
  if (o.Quantities.empty())
    for (int q = 0; q < kHistoryQuantityCount; ++q) o.Quantities.push_back(q);
  // Times come last, so their status is the final result of ParseArgs.
  return ParseTimes(from, to, o);
}

// The site the options name; prints why there is none (an ambiguous name lists the ids).
std::optional<THistorySite> FindSite(THistoryReader& reader, const Options& o) {
  // With an id, all sites are fetched and filtered here. With a name, the reader selects the
  // matching sites.
  const THistoryAnswer<std::vector<THistorySite>> sites =
      o.SiteId ? reader.Sites() : reader.SitesNamed(o.Site);
  if (!sites.Ok()) {
    // Fail prints the message. Its status is dropped, because Run turns nullopt into
    // kExitUnreachable.
    Fail(sites.Result.Message);
    return std::nullopt;
  }
  if (o.SiteId) {
    for (const THistorySite& site : sites.Value)
      if (site.SiteId == *o.SiteId) return site;
    Fail(QStringLiteral("%1 has no site with id %2").arg(o.Db).arg(*o.SiteId));
    return std::nullopt;
  }
  // A unique name match is used directly. Several matches are listed on stderr, each with its id,
  // last recorded time and frequencies.
  if (sites.Value.size() == 1) return sites.Value.front();
  if (sites.Value.empty()) {
    Fail(QStringLiteral("%1 has no site named \"%2\"").arg(o.Db, o.Site));
    return std::nullopt;
  }
  Fail(QStringLiteral("%1 sites are named \"%2\"; choose one with --site-id:")
           .arg(sites.Value.size())
           .arg(o.Site));
  for (const THistorySite& site : sites.Value) {
    QStringList frequencies;
    for (const int kHz : site.FrequenciesKHz) frequencies << MhzText(kHz);
    PrintTextLine(QStringLiteral("  --site-id %1: last recorded %2%3")
                      .arg(site.SiteId)
                      .arg(UtcTimeText(site.LastMs))
                      .arg(frequencies.isEmpty()
                               ? QString()
                               : QStringLiteral(", ") + frequencies.join(QStringLiteral(", "))),
                  stderr);
  }
  return std::nullopt;
}

// The rows of one series over the range, merged across the quantities by their period.
THistoryAnswer<SeriesRows> ReadRows(THistoryReader& reader, const Options& o, THistorySeriesKey key,
                                    THistoryResolution r) {
  // Rows of all quantities are merged into one map keyed by period start, so each period becomes
  // one printed row.
  THistoryAnswer<SeriesRows> answer;
  for (size_t i = 0; i < o.Quantities.size(); ++i) {
    // There is one read per quantity. The first failure returns its result and discards the rows
    // merged so far.
    const auto rows = reader.Rows(key, o.Quantities[i], r, o.FromMs, o.ToMs);
    if (!rows.Ok()) return {{}, rows.Result};
    for (const THistoryPoint& p : rows.Value) {
      // operator[] creates a row for a period that only a later quantity has. Cells of quantities
      // without that period keep their default values.
      HistoryRow& row = answer.Value[p.TimeMs];
      // Count is overwritten by each quantity that has the period, so the last one wins.
      row.Count = p.Count;
      // The resize is a no-op after the first time. It makes index i valid for any quantity that
      // sees the period first.
      row.Cells.resize(o.Quantities.size());
      row.Cells[i] = p;
    }
  }
  return answer;
}

// With --freq, the site must have rows on that frequency, and only that series is printed.
// Otherwise every frequency of the site is printed in the site's order.
int PrintRows(THistoryReader& reader, const Options& o, const THistorySite& site) {
  std::vector<int> frequencies = site.FrequenciesKHz;
  if (o.FrequencyKHz) {
    if (std::find(frequencies.begin(), frequencies.end(), *o.FrequencyKHz) == frequencies.end())
      return Fail(QStringLiteral("%1 (id %2) has no rows on %3")
                      .arg(site.Name)
                      .arg(site.SiteId)
                      .arg(MhzText(*o.FrequencyKHz)));
    frequencies = {*o.FrequencyKHz};
  }
  const HistoryPrinter printer(o.Format, site, o.Quantities);
  printer.RowsHeader();
  for (const int kHz : frequencies) {
    const THistorySeriesKey key{site.SiteId, kHz};
    // --resolution applies to every series. Without it, each series asks for its own resolution
    // over the range, so two frequencies can print at different resolutions.
    const THistoryAnswer<THistoryResolution> r =
        o.Resolution ? THistoryAnswer<THistoryResolution>{*o.Resolution, {}}
                     : reader.ChartResolution(key, o.FromMs, o.ToMs);
    if (!r.Ok()) return Fail(r.Result.Message);
    const THistoryAnswer<SeriesRows> rows = ReadRows(reader, o, key, r.Value);
    if (!rows.Ok()) return Fail(rows.Result.Message);
    // The series header receives the row count before its rows are printed.
    printer.Series(kHz, r.Value, rows.Value.size(), o.FromMs, o.ToMs);
    // The map keeps rows in ascending order of period start.
    for (const auto& [t, row] : rows.Value) printer.Row(kHz, r.Value, t, row);
  }
  return kExitOk;
}

// The events of the whole site over the range are read once. The frequency filter is applied here.
int PrintEvents(THistoryReader& reader, const Options& o, const THistorySite& site) {
  const THistoryAnswer<std::vector<THistoryEvent>> events =
      reader.Events(site.SiteId, o.FromMs, o.ToMs);
  if (!events.Ok()) return Fail(events.Result.Message);
  const HistoryPrinter printer(o.Format, site, o.Quantities);
  printer.EventsHeader();
  for (const THistoryEvent& e : events.Value) {
    // Events of the site as a whole (link, busy) concern every frequency.
    if (!o.FrequencyKHz || e.FrequencyKHz == *o.FrequencyKHz || e.FrequencyKHz == 0)
      printer.Event(e);
  }
  return kExitOk;
}

int Run(const QStringList& args) {
  Options o;
  if (const int status = ParseArgs(args, o); status != kExitOk) return status;
  // The reader is only constructed with the path here. Opening problems show up in the answers of
  // its first calls.
  THistoryReader reader(o.Db);
  const std::optional<THistorySite> site = FindSite(reader, o);
  if (!site) return kExitUnreachable;
  // --events prints events instead of rows. --resolution has no effect then.
  return o.Events ? PrintEvents(reader, o, *site) : PrintRows(reader, o, *site);
}

}  // namespace

// Registers the command under the name "history".
QV_CTL_COMMAND(history, "history", kUsage, Run);

}  // namespace qvctl
