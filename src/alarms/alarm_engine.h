// The alarm engine of one site: judges measurement samples and link events against the alarm
// rules and returns the events each call produced. It holds no clock: every call carries its
// time, so tests drive it with made-up times. Not thread-safe; its owner calls it from one thread.
//
// Measurement alarms count observed time (see observed_clock.h): the fleet watch can keep one
// engine per site across short visits. While the measurements are not valid (RF below the
// carrier's raise threshold or multipath above 50 %), overmodulation, pilot, rds, pi, ps and
// silence hold their state and their counting; carrier and multipath go on judging. Link
// alarms count monotonic time from the event that changed the link's condition.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "alarms/alarm_config.h"
#include "alarms/alarm_event.h"
#include "alarms/alarm_sample.h"
#include "alarms/hysteresis.h"
#include "alarms/link_failure.h"
#include "alarms/observed_clock.h"
#include "alarms/overmodulation_window.h"
#include "alarms/station_expectations.h"

namespace qv {

// The state of one kind, for a lamp.
struct TAlarmStatus {
  bool Raised = false;
  bool Acknowledged = false;  // by the user, since it was raised
  TAlarmTime Since;           // last raised or cleared; zero before either
};

class TAlarmEngine {
 public:
  using TEvents = std::vector<TAlarmEvent>;

  explicit TAlarmEngine(int32_t siteId = 0, const TAlarmConfig& config = {});

  // Takes the config clamped (ClampAlarmConfig); alarm states and running counts stay.
  void SetConfig(const TAlarmConfig& config);
  const TAlarmConfig& Config() const { return config_; }

  // The device's own RF threshold (dBµV, message 42) replaces the carrier's raise threshold; the
  // clear threshold stays as far above it as the config's. Nothing, NaN or a value outside the
  // carrier's threshold range goes back to the config's thresholds.
  void SetDeviceRfThreshold(std::optional<double> dbuv);
  // The carrier's thresholds and times in use.
  TAlarmRule CarrierRule() const;

  // Starts watching the station on frequencyKhz: every raised alarm but link is cleared (Detail
  // "retuned", stamped with the previous frequency), all counting starts again, and the
  // expectations become the preset's where it sets them and the learned ones (kept by the
  // history for this site and frequency) elsewhere.
  TEvents SetStation(int32_t frequencyKhz, const TStationExpectations& preset,
                     const TLearnedExpectations& learned, TAlarmTime time);

  TEvents OnSample(const TAlarmSample& sample);

  // The site cannot be used. Link is raised once failures have gone on for its time on, counted
  // from the first failure after the site was usable or busy.
  TEvents OnLinkFailure(TLinkFailure failure, TAlarmTime time);
  // Connected and logged in: link clears once this has lasted its time off.
  TEvents OnLoggedIn(TAlarmTime time);
  // Members answered only busy, or the login answered busy: one busy event when the site turns
  // busy. Link neither raises nor clears while the site is busy.
  TEvents OnBusy(TAlarmTime time);
  // Lets the link's times pass without any other call (for a periodic timer of the owner).
  TEvents Advance(TAlarmTime time);

  // Acknowledges a raised alarm that is not acknowledged yet; nothing otherwise.
  std::optional<TAlarmEvent> Acknowledge(TAlarmKind kind, TAlarmTime time);

  TAlarmStatus Status(TAlarmKind kind) const { return status_[Index(kind)]; }
  // From the last busy report until the next login or link failure.
  bool Busy() const { return link_ == TLinkCondition::Busy; }
  int32_t FrequencyKhz() const { return frequencyKhz_; }

  // What the station has shown so far, for the history to keep: compare after a call to see
  // whether it grew. Learning only ever adds.
  TLearnedExpectations Learned() const { return learned_; }
  // Adds what the history kept for this station to what was learned since SetStation (for a
  // history that answers after the station started).
  void RestoreLearned(const TLearnedExpectations& kept);
  bool StereoExpected() const { return preset_.Stereo.value_or(learned_.Stereo); }
  bool RdsExpected() const { return preset_.Rds.value_or(learned_.Rds); }

 private:
  enum class TLinkCondition { Unknown, Usable, Failing, Busy };

  struct TJudgement {
    TVerdict Verdict = TVerdict::Hold;
    double Value = TAlarmSample::kUnknown;
    QString Detail;
  };

  static size_t Index(TAlarmKind kind) { return static_cast<size_t>(AlarmKindIndex(kind)); }

  TAlarmRule RuleInUse(TAlarmKind kind) const;
  void Learn(const TAlarmSample& sample);
  TJudgement Judge(TAlarmKind kind, const TAlarmSample& sample, bool valid) const;
  TJudgement JudgeStation(TAlarmKind kind, const TAlarmSample& sample) const;
  void Feed(TAlarmKind kind, const TJudgement& judgement, int64_t stepMs, TAlarmTime time,
            TEvents& events);
  TEvents SetLinkCondition(TLinkCondition condition, TAlarmTime time);
  TEvents EvaluateLink(TAlarmTime time);
  TAlarmEvent MakeEvent(TAlarmState state, TAlarmKind kind, TAlarmTime time) const;
  void SetRaised(TAlarmKind kind, bool raised, TAlarmTime time);

  int32_t siteId_ = 0;
  TAlarmConfig config_;
  std::optional<double> deviceRfDbuv_;

  int32_t frequencyKhz_ = 0;
  TStationExpectations preset_;
  TLearnedExpectations learned_;

  std::array<THysteresis, kAlarmKindCount> rules_{};  // every kind but link
  std::array<TAlarmStatus, kAlarmKindCount> status_{};
  TObservedClock clock_;
  TOvermodulationWindow overmodulation_;

  TLinkCondition link_ = TLinkCondition::Unknown;
  int64_t linkSinceMs_ = 0;  // monotonic time the link's condition last changed
  TLinkFailure linkFailure_ = TLinkFailure::NoAnswer;
};

}  // namespace qv
