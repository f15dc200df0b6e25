// The alarms and the history of one site's session: every measurement frame and every event of
// the link goes to the site's alarm engine, the frames and the engine's events go to the history
// recorder, and what the station was learned to carry is kept there too. Runs the same with or
// without a window; a window reads Status() and RecentEvents() and acknowledges through it.
// A child of its session. User-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

#include "alarms/alarm_engine.h"
#include "devicewin/device_session.h"
#include "history/history_recorder.h"

namespace qv {

class TSiteSupervisor : public QObject {
  Q_OBJECT

 public:
  // The wall and monotonic time of now; the system's clocks when empty.
  using TClock = std::function<TAlarmTime()>;
  static constexpr size_t kRecentEventCount = 100;

  // Watches `session` (which owns it). `recorder` (may be null, may go away first) and the
  // history file at `historyPath` (empty: none) keep the rows, the events and what was learned.
  TSiteSupervisor(TDeviceSession& session, const TAlarmConfig& config, THistoryRecorder* recorder,
                  QString historyPath, TClock clock = {});

  void SetConfig(const TAlarmConfig& config) { engine_.SetConfig(config); }
  const TAlarmEngine& Engine() const { return engine_; }
  TAlarmStatus Status(TAlarmKind kind) const { return engine_.Status(kind); }
  bool AnyRaised() const;
  // The kinds raised now, in kAllAlarmKinds order.
  std::vector<TAlarmKind> Raised() const;
  // Newest last, at most kRecentEventCount.
  const std::deque<TAlarmEvent>& RecentEvents() const { return recent_; }
  void Acknowledge(TAlarmKind kind);
  // The site's id and name as the directory gives them.
  int SiteId() const;
  QString SiteName() const;

 Q_SIGNALS:
  // An alarm was raised, cleared or acknowledged, or the site was found busy.
  void AlarmEvent(const qv::TAlarmEvent& event);

 private:
  void OnFrame(const TMeasuredFrame& frame);
  void OnStatus(TConnStatus status);
  void OnLoginRefused(int reason);
  void StartStation(int frequencyKHz, TAlarmTime now);
  void Restore(int frequencyKHz, const TLearnedExpectations& kept);
  void Take(const TAlarmEngine::TEvents& events);
  void Record(const TMeasuredFrame& frame, TAlarmTime now);
  void KeepLearned();
  TAlarmTime Now() const;

  TDeviceSession& session_;
  QPointer<THistoryRecorder> recorder_;
  QString historyPath_;
  TClock clock_;
  TAlarmEngine engine_;
  TLearnedExpectations recordedLearned_;
  std::deque<TAlarmEvent> recent_;
  QTimer tick_;
  bool loggedIn_ = false;      // a frame arrived since the link came up
  bool attemptEnded_ = false;  // busy or refused: the link going down next says nothing more
};

}  // namespace qv
