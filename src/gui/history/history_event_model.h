// The alarm events of a history chart as a table for a view: time (local), kind, state, value and
// threshold, with readable translated captions. UI thread only.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "history/history_types.h"

namespace qv {

class THistoryEventModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColumn { colTime, colKind, colState, colValue, colThreshold, colCount };

  using QAbstractTableModel::QAbstractTableModel;

  void SetEvents(std::vector<THistoryEvent> events);
  const std::vector<THistoryEvent>& Events() const { return events_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<THistoryEvent> events_;
};

// The events of `events` that concern the site's frequency `key`: the site's own (frequency 0:
// link, busy) and the frequency's.
std::vector<THistoryEvent> HistoryEventsOf(std::vector<THistoryEvent> events,
                                           std::pair<int, int> key);

// The text of `column` of `event`, as the table and the report pages show it.
QString HistoryEventCell(const THistoryEvent& event, int column);
// The caption of `column`: "Time", "Kind", "State", "Value", "Threshold".
QString HistoryEventColumnCaption(int column);

}  // namespace qv
