// The history window's and the report pages' texts: readable, translated captions of the stored
// alarm kinds and states, event values with their units (as the alarm lamps show them), the
// resolutions, and the reason a history cannot be shown. Call after the translation is set up;
// any thread.
#pragma once

#include <QString>

#include "history/history_result.h"
#include "history/history_types.h"

namespace qv {

// "Carrier", "Overmodulation", ... for a stored kind name; an unknown name as stored.
QString HistoryKindCaption(const QString& kind);
// "Raised", "Cleared", "Acknowledged", "Busy"; an unknown name as stored.
QString HistoryStateCaption(const QString& state);
// `value` with the kind's unit as the alarm lamps show it ("28.5 dBµV"); empty for NaN.
QString HistoryEventValue(const QString& kind, double value);
// "10 s", "1 min", "15 min".
QString HistoryResolutionCaption(THistoryResolution resolution);
// What the user reads when the history file at `path` cannot be shown.
QString HistoryFailureText(const THistoryResult& result, const QString& path);

}  // namespace qv
