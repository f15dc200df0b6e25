// The [History] section of the settings file: how many days the history keeps its rows of each
// resolution, "Rows10sDays", "Rows1minDays" and "Rows15minDays" (whole days, see
// settings/retention_days.h). Used by the settings store only.
#pragma once

#include <SimpleIni.h>

#include "history/history_types.h"

namespace qv {

inline constexpr char kHistorySection[] = "History";

// Fills retention from the section: a missing key or one that does not parse keeps its value;
// the result is clamped (ClampHistoryRetention).
void LoadHistorySection(const CSimpleIniA& ini, THistoryRetention& retention);

// Writes every key of the clamped retention when the file has the section or the retention
// differs from the defaults, so a file that never had one gets no section. False when a value
// could not be set.
bool SaveHistorySection(CSimpleIniA& ini, const THistoryRetention& retention);

}  // namespace qv
