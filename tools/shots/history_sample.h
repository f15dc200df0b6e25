// A generated history file for the history window's and the report's tests and pictures: 10 s rows
// of one site's frequency over a range (made-up measurements with a daily swing and a spike every
// six hours), rolled up into 1-minute and 15-minute rows by the store as recording does, and the
// given alarm events. Written through THistoryStore directly, which is much faster than feeding
// a recorder frame by frame.
#pragma once

#include <QString>
#include <vector>

#include "history/history_result.h"
#include "history/history_types.h"

namespace qvshots {

struct GeneratedHistory {
  int SiteId = 1;
  QString SiteName = QStringLiteral("Site 1");
  int FrequencyKHz = 98'100;
  int64_t FromMs = 0;  // rounded down to a whole 15 minutes
  int64_t ToMs = 0;
  std::vector<qv::THistoryEvent> Events;
};

// Every quantity's mean at `t` (ms), in its unit; minimum and maximum lie 1 below and 1 above
// it, except in the spike rows, whose maximum is 20 above.
double GeneratedMean(int64_t t);
// The 10 s row starting at `t` holds a spike.
bool GeneratedSpike(int64_t t);

// Writes `history` into a new file at `path`.
qv::THistoryResult WriteGeneratedHistory(const QString& path, const GeneratedHistory& history);

}  // namespace qvshots
