/*
 * Gives a view one site frequency's alarm events as a flat five-column table, and gives the report
 * table drawing the same cell texts and captions. HistoryEventsOf narrows a list to one series
 * key. SetEvents swaps the whole list in with a model reset, and data, headerData and the two free
 * text functions read it by TColumn index without changing it.
 */
#include "gui/history/history_event_model.h"

#include <QBrush>

#include "client/translation.h"
#include "gui/history/history_marks.h"
#include "gui/history/history_texts.h"
#include "supervise/alarm_texts.h"

namespace qv {

std::vector<THistoryEvent> HistoryEventsOf(std::vector<THistoryEvent> events,
                                           std::pair<int, int> key) {
  // An event is kept only for the key's site, and only when it is site-wide (frequency 0) or for
  // the key's frequency. With key {5, 98500}, site 5 events at 0 and 98500 kHz stay, while one at
  // 101000 kHz and any site 6 event go.
  std::erase_if(events, [key](const THistoryEvent& e) {
    return e.SiteId != key.first || (e.FrequencyKHz != 0 && e.FrequencyKHz != key.second);
  });
  return events;
}

QString HistoryEventCell(const THistoryEvent& event, int column) {
  switch (column) {
    case THistoryEventModel::colTime:
      return AlarmTimeText(event.TimeMs);
    case THistoryEventModel::colKind:
      return HistoryKindCaption(event.Kind);
    case THistoryEventModel::colState:
      return HistoryStateCaption(event.State);
    case THistoryEventModel::colValue:
      return HistoryEventValue(event.Kind, event.Value);
    case THistoryEventModel::colThreshold:
      return HistoryEventValue(event.Kind, event.Threshold);
    default:
      return {};
  }
}

QString HistoryEventColumnCaption(int column) {
  // Ordered as TColumn, so kCaptions[colKind] is the kind caption; each is translated at every
  // call.
  static constexpr const char* kCaptions[THistoryEventModel::colCount] = {
      TranslatableText("Time"), TranslatableText("Kind"), TranslatableText("State"),
      TranslatableText("Value"), TranslatableText("Threshold")};
  return column >= 0 && column < THistoryEventModel::colCount ? Translate(kCaptions[column])
                                                              : QString();
}

void THistoryEventModel::SetEvents(std::vector<THistoryEvent> events) {
  beginResetModel();
  events_ = std::move(events);
  endResetModel();
}

int THistoryEventModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(events_.size());
}

int THistoryEventModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : colCount;
}

QVariant THistoryEventModel::data(const QModelIndex& index, int role) const {
  // A row past the list gives an empty variant instead of indexing events_.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const THistoryEvent& event = events_[size_t(index.row())];
  if (role == Qt::DisplayRole) return HistoryEventCell(event, index.column());
  if (role == Qt::ForegroundRole && index.column() == colState) {
    return QBrush(HistoryEventColor(event.State));
  }
  // Columns from colValue on (value and threshold) are right-aligned, as in the printed table.
  if ((role == Qt::TextAlignmentRole) && index.column() >= colValue) {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant THistoryEventModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return HistoryEventColumnCaption(section);
}

}  // namespace qv
