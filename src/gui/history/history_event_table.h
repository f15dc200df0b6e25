// The alarm events of the report's history pages as a table (time, kind, state, value,
// threshold) drawn into pictures, one per page, as many pages as the events need. UI thread only.
#pragma once

#include <QPicture>
#include <QSize>
#include <vector>

#include "history/history_types.h"

namespace qv {

// Rows of events that fit a picture of `size` under the column captions.
int HistoryEventRowsPerPage(QSize size);

// The pictures of the table at `size` pixels, in time order; one picture saying that there
// were none when `events` is empty. The states are coloured as the chart's marks unless
// `monochrome`.
std::vector<QPicture> DrawHistoryEventTable(const std::vector<THistoryEvent>& events, QSize size,
                                            bool monochrome);

}  // namespace qv
