/*
 * Turns history rows into CSV text: a header, then per row an ISO UTC time and the minimum, mean
 * and maximum with two decimals each. The text is written through QSaveFile, so the target file is
 * replaced only on commit.
 */
#include "gui/history/history_csv.h"

#include <QDateTime>
#include <QSaveFile>

namespace qv {

QByteArray HistoryCsv(const std::vector<THistoryPoint>& rows) {
  QByteArray csv("time,min,mean,max\n");
  for (const THistoryPoint& row : rows) {
    // For example, TimeMs 0 becomes 1970-01-01T00:00:00Z.
    csv += QDateTime::fromMSecsSinceEpoch(row.TimeMs, Qt::UTC).toString(Qt::ISODate).toLatin1();
    for (double value : {row.Min, row.Mean, row.Max}) {
      csv += ',';
      csv += QByteArray::number(value, 'f', 2);
    }
    csv += '\n';
  }
  return csv;
}

THistoryResult WriteHistoryCsv(const QString& file, const std::vector<THistoryPoint>& rows) {
  QSaveFile out(file);
  // If opening, writing or committing fails, the existing file is left as it was and the error
  // text comes from QSaveFile.
  if (out.open(QIODevice::WriteOnly) && out.write(HistoryCsv(rows)) >= 0 && out.commit()) return {};
  return THistoryResult::Fail(THistoryStatus::WriteFailed,
                              QStringLiteral("Cannot write %1: %2").arg(file, out.errorString()));
}

}  // namespace qv
