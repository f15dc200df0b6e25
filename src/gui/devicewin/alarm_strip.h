// The alarm lamps of a site under the device window's pages: one lamp per kind with its caption,
// coloured by its state (grey: quiet, red: raised, amber: raised and acknowledged), the state and
// since when in its tool tip and accessible description. Activating a raised lamp acknowledges
// it; "Events" opens the site's recent events, "History" asks for the site's history window. Over a
// TSiteSupervisor, which must outlive it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "alarms/alarm_kind.h"

class QToolButton;

namespace qv {

class TSiteSupervisor;
class TAlarmEventsForm;

class TAlarmStrip : public QWidget {
  Q_OBJECT

 public:
  TAlarmStrip(TSiteSupervisor& supervisor, QWidget* parent = nullptr);

  QToolButton* Lamp(TAlarmKind kind) const { return lamps_[size_t(AlarmKindIndex(kind))]; }
  QToolButton* EventsButton() const { return events_; }
  QToolButton* HistoryButton() const { return history_; }
  // The events window, once opened.
  TAlarmEventsForm* EventsForm() const;

 Q_SIGNALS:
  void HistoryClicked();

 private:
  void ShowStates();
  void OpenEvents();

  TSiteSupervisor& supervisor_;
  std::array<QToolButton*, kAlarmKindCount> lamps_{};
  QToolButton* events_;
  QToolButton* history_;
  QPointer<TAlarmEventsForm> form_;
};

}  // namespace qv
