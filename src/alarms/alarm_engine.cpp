/*
 * Runs one site's alarms from samples and link events. OnSample first makes the sample plausible,
 * advances observed time and checks validity against the carrier raise threshold in use. Only
 * valid samples teach stereo and RDS and feed the overmodulation window. Then each kind but link
 * is judged and fed to its hysteresis, which decides when raised or cleared events are emitted.
 * Link is handled apart, from its condition and the monotonic time that condition last changed;
 * EvaluateLink checks it on every sample, link call and Advance. status_ holds what lamps show,
 * and each raise or clear resets its acknowledgement.
 */
#include "alarms/alarm_engine.h"

#include <algorithm>
#include <cmath>

#include "alarms/alarm_verdicts.h"

namespace qv {

namespace {

// Detail of the alarms SetStation clears because the station changed.
const QString kRetuned = QStringLiteral("retuned");

// Zero-padded, upper-case hex: PI 0x2f1 gives "02F1".
QString PiText(uint16_t pi) {
  return QStringLiteral("%1").arg(pi, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// The config is clamped here as in SetConfig, so every rule read later is within its range.
TAlarmEngine::TAlarmEngine(int32_t siteId, const TAlarmConfig& config)
    : siteId_(siteId), config_(ClampAlarmConfig(config)) {}

void TAlarmEngine::SetConfig(const TAlarmConfig& config) { config_ = ClampAlarmConfig(config); }

// A NaN fails both comparisons, so it falls back to the config's thresholds just as an empty value
// does.
void TAlarmEngine::SetDeviceRfThreshold(std::optional<double> dbuv) {
  const TAlarmThresholdRange range = AlarmThresholdRange(TAlarmKind::Carrier);
  const bool usable = dbuv && *dbuv >= range.Min && *dbuv <= range.Max;
  deviceRfDbuv_ = usable ? dbuv : std::nullopt;
}

// Off is computed before On is overwritten because it needs the config's gap: config On 30, Off 35
// and device 40 give On 40, Off 45.
TAlarmRule TAlarmEngine::CarrierRule() const {
  TAlarmRule rule = config_.Rule(TAlarmKind::Carrier);
  if (deviceRfDbuv_) {
    rule.Off = *deviceRfDbuv_ + (rule.Off - rule.On);
    rule.On = *deviceRfDbuv_;
  }
  return rule;
}

// Feed uses this so the times and reported thresholds match what Judge compared with; only the
// carrier differs from the config.
TAlarmRule TAlarmEngine::RuleInUse(TAlarmKind kind) const {
  return kind == TAlarmKind::Carrier ? CarrierRule() : config_.Rule(kind);
}

TAlarmEngine::TEvents TAlarmEngine::SetStation(int32_t frequencyKhz,
                                               const TStationExpectations& preset,
                                               const TLearnedExpectations& learned,
                                               TAlarmTime time) {
  // Events are made before frequencyKhz_ changes, so MakeEvent stamps them with the previous
  // station; link is skipped because it concerns the site, not the station.
  TEvents events;
  for (TAlarmKind kind : kAllAlarmKinds) {
    if (kind == TAlarmKind::Link || !status_[Index(kind)].Raised) continue;
    TAlarmEvent event = MakeEvent(TAlarmState::Cleared, kind, time);
    event.Detail = kRetuned;
    events.push_back(event);
    SetRaised(kind, false, time);
  }
  // Every count restarts and the overmodulation window forgets the previous station's deviation;
  // the observed clock keeps running.
  for (TAlarmKind kind : kAllAlarmKinds) rules_[Index(kind)].Reset();
  overmodulation_.Clear();
  frequencyKhz_ = frequencyKhz;
  preset_ = preset;
  learned_ = learned;
  return events;
}

TAlarmEngine::TEvents TAlarmEngine::OnSample(const TAlarmSample& raw) {
  const TAlarmSample sample = PlausibleSample(raw);
  // The step is taken for every sample, valid or not; kinds judged Hold ignore it and keep their
  // runs.
  const int64_t stepMs = clock_.Step(sample.Time.MonoMs);
  // Uses the carrier threshold in use, so a device RF threshold also moves the validity limit.
  const bool valid = IsValidMeasurement(sample, CarrierRule().On);
  if (valid) {
    Learn(sample);
    if (!std::isnan(sample.MpxKhz)) overmodulation_.Add(sample.MpxKhz, clock_.ObservedMs());
  }
  TEvents events;
  // Link is left out here; its events are appended last.
  for (TAlarmKind kind : kAllAlarmKinds) {
    if (kind != TAlarmKind::Link)
      Feed(kind, Judge(kind, sample, valid), stepMs, sample.Time, events);
  }
  const TEvents link = EvaluateLink(sample.Time);
  events.insert(events.end(), link.begin(), link.end());
  return events;
}

void TAlarmEngine::Learn(const TAlarmSample& sample) {
  // Learning needs the clear threshold, not the raise one. With pilot On 4 and Off 5, a stereo
  // flag with 4.5 kHz pilot teaches nothing.
  if (sample.Stereo && sample.PilotKhz >= config_.Rule(TAlarmKind::Pilot).Off) {
    learned_.Stereo = true;
  }
  if (sample.RdsPresent && sample.RdsKhz >= config_.Rule(TAlarmKind::Rds).Off) {
    learned_.Rds = true;
  }
}

// An or-merge, so nothing learned since SetStation is lost.
void TAlarmEngine::RestoreLearned(const TLearnedExpectations& kept) {
  learned_.Stereo = learned_.Stereo || kept.Stereo;
  learned_.Rds = learned_.Rds || kept.Rds;
}

TAlarmEngine::TJudgement TAlarmEngine::Judge(TAlarmKind kind, const TAlarmSample& sample,
                                             bool valid) const {
  // Carrier and multipath are judged even on invalid samples because they decide validity; every
  // other kind gets Hold, keeping its state and count.
  switch (kind) {
    case TAlarmKind::Carrier:
      return {JudgeBelow(sample.RfDbuv, CarrierRule()), sample.RfDbuv, {}};
    case TAlarmKind::Multipath:
      return {JudgeAbove(sample.MultipathPercent, config_.Rule(kind)), sample.MultipathPercent, {}};
    case TAlarmKind::Link:
      return {};
    default:
      return valid ? JudgeStation(kind, sample) : TJudgement{};
  }
}

// The rules that need valid measurements.
TAlarmEngine::TJudgement TAlarmEngine::JudgeStation(TAlarmKind kind,
                                                    const TAlarmSample& sample) const {
  const TAlarmRule& rule = config_.Rule(kind);
  switch (kind) {
    case TAlarmKind::Overmodulation: {
      // The share covers observed time; without one the event value is NaN.
      const std::optional<double> share = overmodulation_.SharePercent(clock_.ObservedMs());
      return {JudgeOvermodulation(share, rule), share.value_or(TAlarmSample::kUnknown), {}};
    }
    case TAlarmKind::Pilot:
      // With no stereo expected, pilot is Hold and never raises.
      if (!StereoExpected()) return {};
      return {JudgeBelow(sample.PilotKhz, rule), sample.PilotKhz, {}};
    case TAlarmKind::Rds:
      if (!RdsExpected()) return {};
      return {JudgeRds(sample.RdsPresent, sample.RdsKhz, rule), sample.RdsKhz, {}};
    case TAlarmKind::Pi:
      // Without a preset PI or PS the rule does not apply; the received text goes into the event's
      // detail.
      if (!preset_.Pi) return {};
      return {JudgePi(sample.Pi, *preset_.Pi), TAlarmSample::kUnknown,
              sample.Pi ? PiText(*sample.Pi) : QString()};
    case TAlarmKind::Ps:
      if (preset_.Ps.trimmed().isEmpty()) return {};
      return {JudgePs(sample.Ps, preset_.Ps), TAlarmSample::kUnknown,
              sample.Ps ? sample.Ps->trimmed() : QString()};
    case TAlarmKind::Silence:
      return {JudgeSilence(sample.LeftDb, sample.RightDb, rule),
              std::max(sample.LeftDb, sample.RightDb),
              {}};
    default:
      return {};
  }
}

void TAlarmEngine::Feed(TAlarmKind kind, const TJudgement& judgement, int64_t stepMs,
                        TAlarmTime time, TEvents& events) {
  const TAlarmRule rule = RuleInUse(kind);
  THysteresis& hysteresis = rules_[Index(kind)];
  // The hysteresis reports only flips, so an event is produced only when the state changes.
  if (!hysteresis.Feed(judgement.Verdict, stepMs, rule)) return;
  const bool raised = hysteresis.Raised();
  TAlarmEvent event = MakeEvent(raised ? TAlarmState::Raised : TAlarmState::Cleared, kind, time);
  event.Value = judgement.Value;
  // A raise reports the raise threshold and a clear the clear threshold; kinds without thresholds
  // keep NaN.
  if (AlarmKindHasThresholds(kind)) event.Threshold = raised ? rule.On : rule.Off;
  event.Detail = judgement.Detail;
  events.push_back(event);
  SetRaised(kind, raised, time);
}

TAlarmEngine::TEvents TAlarmEngine::OnLinkFailure(TLinkFailure failure, TAlarmTime time) {
  // The failure is kept only on entering Failing, so a raised link alarm names the first failure
  // of the run, not the latest.
  if (link_ != TLinkCondition::Failing) linkFailure_ = failure;
  return SetLinkCondition(TLinkCondition::Failing, time);
}

TAlarmEngine::TEvents TAlarmEngine::OnLoggedIn(TAlarmTime time) {
  return SetLinkCondition(TLinkCondition::Usable, time);
}

TAlarmEngine::TEvents TAlarmEngine::OnBusy(TAlarmTime time) {
  TEvents events;
  // Compared before SetLinkCondition changes link_, so only the turn to busy emits an event;
  // repeated busy reports add none.
  if (link_ != TLinkCondition::Busy)
    events.push_back(MakeEvent(TAlarmState::Busy, TAlarmKind::Link, time));
  const TEvents link = SetLinkCondition(TLinkCondition::Busy, time);
  events.insert(events.end(), link.begin(), link.end());
  return events;
}

TAlarmEngine::TEvents TAlarmEngine::Advance(TAlarmTime time) { return EvaluateLink(time); }

TAlarmEngine::TEvents TAlarmEngine::SetLinkCondition(TLinkCondition condition, TAlarmTime time) {
  // The start time moves only on a change of condition, so repeated failures count from the first
  // one.
  if (link_ != condition) {
    link_ = condition;
    linkSinceMs_ = time.MonoMs;
  }
  return EvaluateLink(time);
}

TAlarmEngine::TEvents TAlarmEngine::EvaluateLink(TAlarmTime time) {
  const TAlarmRule& rule = config_.Rule(TAlarmKind::Link);
  const bool raised = status_[Index(TAlarmKind::Link)].Raised;
  // Monotonic time, not observed time: the link runs whether or not samples arrive. With link
  // times of 0, the first failure raises and the first login clears at once.
  const int64_t lastedMs = time.MonoMs - linkSinceMs_;
  TEvents events;
  // Busy and Unknown match neither branch, so link holds its state in both.
  if (!raised && link_ == TLinkCondition::Failing && lastedMs >= rule.TimeOnMs) {
    TAlarmEvent event = MakeEvent(TAlarmState::Raised, TAlarmKind::Link, time);
    event.Detail = LinkFailureName(linkFailure_);
    events.push_back(event);
    SetRaised(TAlarmKind::Link, true, time);
  } else if (raised && link_ == TLinkCondition::Usable && lastedMs >= rule.TimeOffMs) {
    events.push_back(MakeEvent(TAlarmState::Cleared, TAlarmKind::Link, time));
    SetRaised(TAlarmKind::Link, false, time);
  }
  return events;
}

std::optional<TAlarmEvent> TAlarmEngine::Acknowledge(TAlarmKind kind, TAlarmTime time) {
  TAlarmStatus& status = status_[Index(kind)];
  // At most one acknowledgement per raise, because SetRaised clears the flag.
  if (!status.Raised || status.Acknowledged) return std::nullopt;
  status.Acknowledged = true;
  return MakeEvent(TAlarmState::Acknowledged, kind, time);
}

// Site and current frequency are stamped on each event; Value, Threshold and Detail stay at their
// defaults for the caller to fill.
TAlarmEvent TAlarmEngine::MakeEvent(TAlarmState state, TAlarmKind kind, TAlarmTime time) const {
  TAlarmEvent event;
  event.State = state;
  event.Kind = kind;
  event.Time = time;
  event.SiteId = siteId_;
  event.FrequencyKhz = frequencyKhz_;
  return event;
}

void TAlarmEngine::SetRaised(TAlarmKind kind, bool raised, TAlarmTime time) {
  // Each raise or clear resets the acknowledgement and sets Since.
  status_[Index(kind)] = TAlarmStatus{raised, false, time};
}

}  // namespace qv
