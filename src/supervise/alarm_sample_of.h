// The alarm engine's sample of a measurement frame and the RDS texts received so far.
#pragma once

#include "alarms/alarm_sample.h"
#include "devicewin/device_quantities.h"
#include "devicewin/rds_decoder.h"

namespace qv {

// Values the frame did not carry stay NaN; the PI (hex text) and PS are taken when known.
TAlarmSample AlarmSampleOf(const TMeasuredFrame& frame, const TRdsTexts& rds, TAlarmTime time);

}  // namespace qv
