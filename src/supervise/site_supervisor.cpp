/*
 * Connects one device session to its alarm engine and its history recorder. Measured frames mark
 * the login, switch the station when the frequency changes, feed the engine a sample, persist what
 * the engine learned and add a history row. Link statuses, login refusals and the no-free-member
 * signal become busy or link-failure events, and a one-second timer advances the engine. Every
 * batch of engine events passes through Take, which keeps the newest, records them and emits
 * AlarmEvent. The flags loggedIn_ and attemptEnded_ carry state between the frame, status and
 * refusal handlers.
 */
#include "supervise/site_supervisor.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>

#include "fleet/group_device.h"
#include "link/login_sequence.h"
#include "supervise/alarm_sample_of.h"
#include "supervise/history_event_of.h"
#include "supervise/learned_lookup.h"

namespace qv {
namespace {

// The wall time stamps events and rows; the monotonic steady_clock time is unaffected by changes
// to the system clock.
TAlarmTime SystemNow() {
  using namespace std::chrono;
  return {QDateTime::currentMSecsSinceEpoch(),
          duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()};
}

// Site id 0 stands for a device without a group; the engine gets this id once at construction,
// while SiteId() reads the group again on each call.
int GroupId(TDeviceSession& session) {
  const TGroupDevice* group = session.Device().Group();
  return group ? group->Id : 0;
}

// Refusals that mean someone else uses the device (login results 4 and 5), and those that mean
// it cannot be used (results 3, 6 and 7).
bool BusyRefusal(int reason) { return reason == kGsmSession || reason == kSnmpSession; }
bool FailedRefusal(int reason) {
  return reason == kWrongPassword || reason == kUnknownReason || reason == kBadAuthSequence;
}

}  // namespace

// Parenting to the session means the supervisor is deleted with it. engine_ is built after
// session_, because its site id comes from the session.
TSiteSupervisor::TSiteSupervisor(TDeviceSession& session, const TAlarmConfig& config,
                                 THistoryRecorder* recorder, QString historyPath, TClock clock)
    : QObject(&session),
      session_(session),
      recorder_(recorder),
      historyPath_(std::move(historyPath)),
      clock_(std::move(clock)),
      engine_(GroupId(session), config) {
  TDeviceCore& core = session_.Core();
  connect(&core, &TDeviceCore::Measured, this, &TSiteSupervisor::OnFrame);
  connect(&session_, &TDeviceSession::StatusSeen, this, &TSiteSupervisor::OnStatus);
  connect(&core, &TDeviceCore::LoginRefused, this, &TSiteSupervisor::OnLoginRefused);
  // A new attempt re-arms the link-down handling that a busy or refused result switched off.
  connect(&core, &TDeviceCore::ConnectStarted, this, [this] { attemptEnded_ = false; });
  // If any member answered, the site is busy; if none did, it is a no-answer failure.
  // attemptEnded_ keeps the link-down status that follows from reporting a second failure.
  connect(&core, &TDeviceCore::NoMemberFree, this, [this](bool anyAnswered) {
    attemptEnded_ = true;
    Take(anyAnswered ? engine_.OnBusy(Now())
                     : engine_.OnLinkFailure(TLinkFailure::NoAnswer, Now()));
  });
  // The threshold the device reports replaces the configured carrier threshold.
  connect(&core, &TDeviceCore::RfThresholdReported, this,
          [this](int dbuv) { engine_.SetDeviceRfThreshold(double(dbuv)); });
  // Once a second the engine is advanced to now, and whatever it returns is taken, whether or not
  // frames arrive.
  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, [this] { Take(engine_.Advance(Now())); });
  tick_.start();
}

bool TSiteSupervisor::AnyRaised() const { return !Raised().empty(); }

// Scans every kind and asks the engine for its status, so the result follows kAllAlarmKinds order.
std::vector<TAlarmKind> TSiteSupervisor::Raised() const {
  std::vector<TAlarmKind> raised;
  for (const TAlarmKind kind : kAllAlarmKinds) {
    if (engine_.Status(kind).Raised) raised.push_back(kind);
  }
  return raised;
}

void TSiteSupervisor::Acknowledge(TAlarmKind kind) {
  // The engine returns no event when the kind is not raised or is already acknowledged, so nothing
  // is recorded or emitted then.
  if (const auto event = engine_.Acknowledge(kind, Now())) Take({*event});
}

int TSiteSupervisor::SiteId() const { return GroupId(session_); }

QString TSiteSupervisor::SiteName() const {
  const TGroupDevice* group = session_.Device().Group();
  return group ? group->Name : QString();
}

// An injected clock makes the times predictable; an empty one falls back to the system clocks.
TAlarmTime TSiteSupervisor::Now() const { return clock_ ? clock_() : SystemNow(); }

void TSiteSupervisor::OnFrame(const TMeasuredFrame& frame) {
  const TAlarmTime now = Now();
  // The first frame after the link comes up is taken as the login, before any sample is judged.
  if (!loggedIn_) {
    loggedIn_ = true;
    Take(engine_.OnLoggedIn(now));
  }
  // A new frequency switches the station first, so this frame's sample is judged against the new
  // station's expectations.
  if (frame.FrequencyKHz != engine_.FrequencyKhz()) StartStation(frame.FrequencyKHz, now);
  Take(engine_.OnSample(AlarmSampleOf(frame, session_.Core().Rds().Texts(), now)));
  // This runs after the sample, so whatever the sample taught the engine is persisted at once.
  KeepLearned();
  Record(frame, now);
}

void TSiteSupervisor::OnStatus(TConnStatus status) {
  // loggedIn_ is cleared on any link-down status, even one that reports nothing, so the next frame
  // counts as a login again.
  if (!IsLinkDown(status)) return;
  const bool wasIn = std::exchange(loggedIn_, false);
  // A busy or refused result has already been reported for this attempt.
  if (attemptEnded_) return;
  std::optional<TLinkFailure> failure;
  switch (status) {
    case stConnectionRefused:
      failure = TLinkFailure::Refused;
      break;
    case stConnectTimeout:
      failure = TLinkFailure::Silent;
      break;
    case stUnableToConnect:
      failure = TLinkFailure::Unreachable;
      break;
    case stSocketError:
    case stDisconnectedFromDevice:
      // Down after a frame had arrived means the link was lost; down before any frame means the
      // site was never reached.
      failure = wasIn ? TLinkFailure::Lost : TLinkFailure::Unreachable;
      break;
    default:  // our own disconnect
      break;
  }
  if (failure) Take(engine_.OnLinkFailure(*failure, Now()));
}

// Refusal reasons in neither set produce no event and leave attemptEnded_ as it was.
void TSiteSupervisor::OnLoginRefused(int reason) {
  if (BusyRefusal(reason)) {
    attemptEnded_ = true;
    Take(engine_.OnBusy(Now()));
  } else if (FailedRefusal(reason)) {
    attemptEnded_ = true;
    Take(engine_.OnLinkFailure(TLinkFailure::LoginRefused, Now()));
  }
}

void TSiteSupervisor::StartStation(int frequencyKHz, TAlarmTime now) {
  TStationExpectations preset;
  if (const TGroupDevice* group = session_.Device().Group()) {
    for (const TGroupPreset& p : group->Presets) {
      // A preset matches when its frequency times ten equals the kHz value, e.g. 10450 for 104500.
      // If several presets match, the last one wins, and with no match the expectations stay
      // empty.
      if (p.Frequency * 10 == frequencyKHz) preset = p.Expectations;
    }
  }
  Take(engine_.SetStation(frequencyKHz, preset, {}, now));
  // Reset so the new station's first learned values differ from it and get recorded.
  recordedLearned_ = {};
  if (historyPath_.isEmpty()) return;
  // The answer arrives later on this thread; the lookup skips the callback once this object is
  // gone.
  LookUpLearned(historyPath_, SiteId(), frequencyKHz, this,
                [this, frequencyKHz](const TLearnedExpectations& kept) {
                  // A retune between the request and the answer makes the answer stale.
                  if (engine_.FrequencyKhz() != frequencyKHz) return;
                  engine_.RestoreLearned(kept);
                  // Marks the restored flags as already stored, so KeepLearned does not write them
                  // back unless the engine learns more.
                  recordedLearned_.Stereo |= kept.Stereo;
                  recordedLearned_.Rds |= kept.Rds;
                });
}

void TSiteSupervisor::KeepLearned() {
  const TLearnedExpectations learned = engine_.Learned();
  // Writes only on a change, not once per frame.
  if (learned == recordedLearned_) return;
  recordedLearned_ = learned;
  if (recorder_) {
    recorder_->RecordExpectation(SiteId(), engine_.FrequencyKhz(), {learned.Stereo, learned.Rds});
  }
}

// Rows carry the site's name as it is when each frame arrives.
void TSiteSupervisor::Record(const TMeasuredFrame& frame, TAlarmTime now) {
  if (!recorder_) return;
  THistorySample sample;
  sample.TimeMs = now.WallMs;
  sample.SiteId = SiteId();
  sample.SiteName = SiteName();
  sample.FrequencyKHz = frame.FrequencyKHz;
  std::copy(frame.Values.begin(), frame.Values.end(), sample.Values.begin());
  recorder_->Record(sample);
}

void TSiteSupervisor::Take(const TAlarmEngine::TEvents& events) {
  for (const TAlarmEvent& event : events) {
    recent_.push_back(event);
    // The 101st event pushes out the oldest, so at most kRecentEventCount remain.
    if (recent_.size() > kRecentEventCount) recent_.pop_front();
    // The event is recorded before it is emitted, so it is already in the history when listeners
    // react.
    if (recorder_) recorder_->RecordEvent(HistoryEventOf(event, SiteName()));
    Q_EMIT AlarmEvent(event);
  }
}

}  // namespace qv
