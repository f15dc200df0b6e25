// Asks the history file what a station was learned to carry, off the user-interface thread.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "alarms/station_expectations.h"

namespace qv {

// Reads the expectation of `siteId` on `frequencyKHz` from the history file at `path` on a thread
// of the global pool and calls `found` on the application's thread, unless `context` (an object
// of that thread) is gone by then. Nothing is called when the file has none or cannot be read.
void LookUpLearned(const QString& path, int siteId, int frequencyKHz, QObject* context,
                   std::function<void(const TLearnedExpectations&)> found);

}  // namespace qv
