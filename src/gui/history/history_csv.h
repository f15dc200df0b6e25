// The CSV export of a history chart's rows: a header line "time,min,mean,max", then one line per
// row with its start as ISO 8601 in UTC ("2026-12-01T08:15:00Z") and its values with a decimal
// point. Pure formatting plus an atomic write; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "history/history_decimator.h"
#include "history/history_result.h"

namespace qv {

QByteArray HistoryCsv(const std::vector<THistoryPoint>& rows);

// Replaces `file` with the CSV of `rows` (a temporary file renamed over it), WriteFailed with the
// reason when it cannot be written.
THistoryResult WriteHistoryCsv(const QString& file, const std::vector<THistoryPoint>& rows);

}  // namespace qv
