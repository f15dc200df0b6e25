/*
 * Prints stored history in one of three formats: CSV rows under a header, plain text lines, or one
 * JSON object per line. HistoryPrinter holds the format, the site and the chosen quantities. Cells
 * of each row are indexed in the same order as Quantities_, so RowsHeader, Row and RowJson must
 * all see the same list. RowsHeader and EventsHeader print only for CSV, and Series prints only
 * for text.
 */
#include "tools/ctl/history_printer.h"

#include <QStringList>
#include <cmath>
#include <limits>
#include <utility>

#include "tools/ctl/json_line.h"
#include "tools/ctl/terminal_text.h"
#include "tools/ctl/time_arg.h"

namespace qvctl {
namespace {

using namespace qv;

// NaN marks a missing cell, so ValueText turns it into an empty field.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
// Indexed by THistoryResolution; the array size ties it to the resolution count.
constexpr const char* kResolutionNames[kHistoryResolutionCount] = {"10s", "1min", "15min"};

// A CSV field: quoted (with doubled quotes) when it holds a separator, a quote or a line end.
QString CsvField(const QString& text) {
  // Example: the text a,"b becomes "a,""b", while a plain name passes through unquoted.
  if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r'))
    return text;
  return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// A value for CSV and text: two decimals (the file keeps hundredths); empty when missing.
QString ValueText(double v) { return std::isfinite(v) ? QString::number(v, 'f', 2) : QString(); }

// A site-wide event has FrequencyKHz 0 and prints "site" in place of a frequency. Value and
// threshold are appended only when finite.
QString EventText(const THistoryEvent& e) {
  QString text =
      QStringLiteral("%1 %2 %3 %4")
          .arg(UtcTimeText(e.TimeMs),
               e.FrequencyKHz ? MhzText(e.FrequencyKHz) : QStringLiteral("site"), e.Kind, e.State);
  if (std::isfinite(e.Value)) text += QStringLiteral(" value ") + ValueText(e.Value);
  if (std::isfinite(e.Threshold)) text += QStringLiteral(" threshold ") + ValueText(e.Threshold);
  return text;
}

}  // namespace

QString HistoryQuantityName(int quantity) {
  // The index is not range-checked, so quantity must index kHistoryQuantityNames. The size is
  // passed because a string_view need not end in a null character.
  const std::string_view name = kHistoryQuantityNames[size_t(quantity)];
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString HistoryResolutionName(THistoryResolution r) {
  return QString::fromLatin1(kResolutionNames[size_t(r)]);
}

// Example: 98500 kHz gives "98.50 MHz".
QString MhzText(int kHz) { return QStringLiteral("%1 MHz").arg(kHz / 1000.0, 0, 'f', 2); }

HistoryPrinter::HistoryPrinter(HistoryFormat format, const THistorySite& site,
                               std::vector<int> quantities)
    : Format_(format), Site_(site), Quantities_(std::move(quantities)) {}

void HistoryPrinter::RowsHeader() const {
  if (Format_ != HistoryFormat::Csv) return;
  // Five fixed columns, then three per quantity in Quantities_ order. This matches the CSV fields
  // that Row builds.
  QStringList header{QStringLiteral("time"), QStringLiteral("siteId"), QStringLiteral("freqKHz"),
                     QStringLiteral("resolution"), QStringLiteral("count")};
  for (const int q : Quantities_)
    for (const char* statistic : {"_min", "_mean", "_max"})
      header << HistoryQuantityName(q) + QLatin1String(statistic);
  PrintTextLine(header.join(u','));
}

void HistoryPrinter::Series(int kHz, THistoryResolution r, size_t rows, int64_t fromMs,
                            int64_t toMs) const {
  if (Format_ != HistoryFormat::Text) return;
  PrintTextLine(QStringLiteral("%1 (id %2) %3: %4 rows of %5 from %6 to %7, min/mean/max")
                    .arg(Site_.Name)
                    .arg(Site_.SiteId)
                    .arg(MhzText(kHz))
                    .arg(rows)
                    .arg(HistoryResolutionName(r), UtcTimeText(fromMs), UtcTimeText(toMs)));
}

void HistoryPrinter::RowJson(int kHz, THistoryResolution r, int64_t timeMs,
                             const HistoryRow& row) const {
  JsonLine line;
  line.Add("event", "history").Add("time", UtcTimeText(timeMs));
  line.Add("timeMs", static_cast<long long>(timeMs));
  line.Add("siteId", Site_.SiteId).Add("freqKHz", kHz).Add("resolution", HistoryResolutionName(r));
  line.Add("count", static_cast<long long>(row.Count));
  // Cell i belongs to Quantities_[i]. It becomes a nested min/mean/max object, or null when the
  // row has no value for that quantity.
  for (size_t i = 0; i < row.Cells.size(); ++i) {
    const QByteArray name = HistoryQuantityName(Quantities_[i]).toLatin1();
    const std::optional<THistoryPoint>& c = row.Cells[i];
    line.AddRaw(name.constData(),
                c ? JsonLine().Add("min", c->Min).Add("mean", c->Mean).Add("max", c->Max).Text()
                  : QByteArray("null"));
  }
  line.Print();
}

void HistoryPrinter::Row(int kHz, THistoryResolution r, int64_t timeMs,
                         const HistoryRow& row) const {
  if (Format_ == HistoryFormat::Json) return RowJson(kHz, r, timeMs, row);
  const bool csv = Format_ == HistoryFormat::Csv;
  QStringList fields =
      csv ? QStringList{QString::number(timeMs), QString::number(Site_.SiteId),
                        QString::number(kHz), HistoryResolutionName(r), QString::number(row.Count)}
          : QStringList{UtcTimeText(timeMs), QStringLiteral("n=%1").arg(row.Count)};
  for (size_t i = 0; i < row.Cells.size(); ++i) {
    const std::optional<THistoryPoint>& c = row.Cells[i];
    // CSV keeps three fields per quantity even when the cell is missing, as empty fields, so the
    // columns stay aligned with the header. Text leaves a missing quantity out entirely, giving
    // for example "n=3 q 1.00/2.00/3.00".
    const QStringList values{ValueText(c ? c->Min : kNoValue), ValueText(c ? c->Mean : kNoValue),
                             ValueText(c ? c->Max : kNoValue)};
    if (csv) {
      fields << values;
    } else if (c) {
      fields << HistoryQuantityName(Quantities_[i]) + u' ' + values.join(u'/');
    }
  }
  PrintTextLine(fields.join(csv ? u',' : u' '));
}

void HistoryPrinter::EventsHeader() const {
  if (Format_ == HistoryFormat::Csv)
    PrintTextLine(QStringLiteral("time,siteId,site,freqKHz,kind,state,value,threshold"));
}

// CSV quotes only the free-text fields (site, kind, state), since the numbers cannot hold a
// separator. Time is raw milliseconds in CSV and UTC text in the text format.
void HistoryPrinter::Event(const THistoryEvent& e) const {
  if (Format_ == HistoryFormat::Json) {
    JsonLine()
        .Add("event", "alarm")
        .Add("kind", e.Kind)
        .Add("state", e.State)
        .Add("time", UtcTimeText(e.TimeMs))
        .Add("timeMs", static_cast<long long>(e.TimeMs))
        .Add("siteId", e.SiteId)
        .Add("site", e.SiteName)
        .Add("freqKHz", e.FrequencyKHz)
        .Add("value", e.Value)
        .Add("threshold", e.Threshold)
        .Print();
  } else if (Format_ == HistoryFormat::Csv) {
    PrintTextLine(QStringList{QString::number(e.TimeMs), QString::number(e.SiteId),
                              CsvField(e.SiteName), QString::number(e.FrequencyKHz),
                              CsvField(e.Kind), CsvField(e.State), ValueText(e.Value),
                              ValueText(e.Threshold)}
                      .join(u','));
  } else {
    PrintTextLine(EventText(e));
  }
}

}  // namespace qvctl
