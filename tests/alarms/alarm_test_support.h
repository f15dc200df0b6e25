// Made-up times, samples and configs for the alarm engine's tests.
#pragma once

#include <functional>
#include <vector>

#include "alarms/alarm_engine.h"

namespace qvtest {

// Wall clock of the monotonic time 0.
inline constexpr int64_t kWallAtZero = 1'700'000'000'000;

inline qv::TAlarmTime At(int64_t monoMs) { return {kWallAtZero + monoMs, monoMs}; }

// A station in good health: every rule would clear on it.
inline qv::TAlarmSample GoodSample(int64_t monoMs) {
  qv::TAlarmSample s;
  s.Time = At(monoMs);
  s.RfDbuv = 60;
  s.MpxKhz = 60;
  s.PilotKhz = 7;
  s.RdsKhz = 3;
  s.RdsPresent = true;
  s.Stereo = true;
  s.LeftDb = -10;
  s.RightDb = -12;
  s.MultipathPercent = 5;
  s.Pi = 0xD3C2;
  s.Ps = QStringLiteral("RADIO1  ");
  return s;
}

// Default thresholds with short, different times per kind: time on 300 ms + 100 ms per kind
// index, time off 200 ms + 100 ms per kind index (carrier 300/200 ... multipath 1000/900); link
// 0/0.
inline qv::TAlarmConfig ShortTimes() {
  qv::TAlarmConfig config;
  for (qv::TAlarmKind kind : qv::kAllAlarmKinds) {
    if (kind == qv::TAlarmKind::Link) continue;
    const int index = qv::AlarmKindIndex(kind);
    config.Rule(kind).TimeOnMs = 300 + 100 * index;
    config.Rule(kind).TimeOffMs = 200 + 100 * index;
  }
  return config;
}

using TSampleChange = std::function<void(qv::TAlarmSample&)>;

// Feeds a good sample changed by `change` every `stepMs` from `fromMs` up to before `toMs`;
// returns every event produced.
inline qv::TAlarmEngine::TEvents FeedSamples(qv::TAlarmEngine& engine, int64_t fromMs, int64_t toMs,
                                             const TSampleChange& change = {},
                                             int64_t stepMs = 100) {
  qv::TAlarmEngine::TEvents events;
  for (int64_t ms = fromMs; ms < toMs; ms += stepMs) {
    qv::TAlarmSample sample = GoodSample(ms);
    if (change) change(sample);
    const qv::TAlarmEngine::TEvents produced = engine.OnSample(sample);
    events.insert(events.end(), produced.begin(), produced.end());
  }
  return events;
}

}  // namespace qvtest
