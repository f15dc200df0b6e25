// The alarm events of a history chart as vertical marks across its plot: one line per event at
// its time, coloured by state (raised red, cleared green and dashed, acknowledged blue, busy
// orange). A plottable, so that it is drawn on screen and into report pictures alike; its
// colours pass a filter (the chart's monochrome switch). Owned by its plot. UI thread only.
#pragma once

#include <functional>
#include <vector>

#include "gui/widgets/qcustomplot_include.h"
#include "history/history_types.h"

namespace qv {

// The colour of an event's mark by its stored state.
QColor HistoryEventColor(const QString& state);

class THistoryMarks : public QCPAbstractPlottable {
  Q_OBJECT

 public:
  THistoryMarks(QCPAxis* keyAxis, QCPAxis* valueAxis);

  void SetEvents(std::vector<THistoryEvent> events) { events_ = std::move(events); }
  const std::vector<THistoryEvent>& Events() const { return events_; }
  void SetColorFilter(std::function<QColor(const QColor&)> filter) { filter_ = std::move(filter); }
  // The pen the mark of `event` is drawn with.
  QPen MarkPen(const THistoryEvent& event) const;

  double selectTest(const QPointF& pos, bool onlySelectable,
                    QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  std::vector<THistoryEvent> events_;
  std::function<QColor(const QColor&)> filter_;
};

}  // namespace qv
