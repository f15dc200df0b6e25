// The history window of one site: a time chart of one quantity over the last hour, day, week,
// month or a chosen range, with the min-max band behind the mean, the alarm events as marks on
// the time axis and in a list, zoom and pan on the time axis (mouse wheel and drag, or the
// arrow and +/- keys on the chart), and the CSV export of the range shown. It reads the history
// file only, without any connection, through a THistoryLoader (never on this thread). A
// top-level window; closing it stops and joins the reading thread. UI thread only.
#pragma once

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <array>
#include <memory>

#include "gui/charts/chart.h"
#include "gui/history/history_event_model.h"
#include "gui/history/history_loader.h"
#include "gui/history/history_marks.h"
#include "gui/history/history_plot.h"

namespace qv {

class THistoryForm : public QWidget {
  Q_OBJECT

 public:
  enum TSpan { spHour, spDay, spWeek, spMonth, spCount };

  // `frequencyKHz` 0: the user picks among the frequencies recorded for the site.
  THistoryForm(const QString& historyFile, int siteId, const QString& siteName, int frequencyKHz,
               QWidget* parent = nullptr);
  ~THistoryForm() override;

  // Shows [now - span, now) or [fromMs, toMs) (ms since the epoch) and reads it.
  void ShowLast(TSpan span);
  void ShowRange(int64_t fromMs, int64_t toMs);
  // Writes the rows of the range shown, at the chart's resolution, to `file`; csvExported tells
  // the outcome.
  void ExportCsv(const QString& file);

  int64_t ShownFromMs() const { return fromMs_; }
  int64_t ShownToMs() const { return toMs_; }
  int FrequencyKHz() const { return key_.second; }
  // The resolution of the chart shown (valid once chartShown was emitted without a failure).
  THistoryResolution Resolution() const { return resolution_; }

  TChart* Chart() const { return chart_; }
  const THistoryPlot& Plot() const { return *plot_; }
  const THistoryMarks& EventMarks() const { return *marks_; }
  THistoryEventModel* EventModel() const { return events_; }
  QTreeView* EventList() const { return eventList_; }
  QLabel* StatusLabel() const { return status_; }
  QPushButton* SpanButton(TSpan span) const { return spans_[size_t(span)]; }
  QDateTimeEdit* FromEdit() const { return fromEdit_; }
  QDateTimeEdit* ToEdit() const { return toEdit_; }
  QComboBox* QuantityBox() const { return quantity_; }
  QComboBox* FrequencyBox() const { return frequency_; }
  THistoryLoader& Loader() { return loader_; }

 Q_SIGNALS:
  // A chart answer was shown (or its failure, in the status line).
  void chartShown();
  void csvExported(const qv::THistoryResult& result);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildChart();
  void LayOut();
  void Reload();
  // Shows [fromMs, toMs) on the time axis and in the fields, the span kept within its limits.
  void SetRange(int64_t fromMs, int64_t toMs);
  void AxisMoved(const QCPRange& range);
  void ShowChart(const THistoryReply& reply);
  void ShowFrequencies(const THistoryReply& reply);
  void ShowExported(const THistoryReply& reply);
  void ShowFailure(const THistoryResult& result);
  // The line under the chart; a failure stands out.
  void ShowStatus(const QString& text, bool failure);
  void ShowRangeInEdits();
  void UpdateTitle();
  void AskForCsvFile();
  // Zooms by `factor` (below 1: in) around the middle, or pans by `shift` spans.
  void MoveRange(double factor, double shift);

  QString file_;
  QString siteName_;
  THistorySeriesKey key_;
  int64_t fromMs_ = 0;
  int64_t toMs_ = 0;
  THistoryResolution resolution_ = THistoryResolution::hr10s;
  bool settingRange_ = false;  // the axis range is being set by the window itself
  bool shownOnce_ = false;

  THistoryLoader loader_;
  QTimer rangeSettle_;  // a zoom or pan is read once the user pauses
  std::array<QPushButton*, spCount> spans_{};
  QDateTimeEdit* fromEdit_ = nullptr;
  QDateTimeEdit* toEdit_ = nullptr;
  QPushButton* showRange_ = nullptr;
  QComboBox* quantity_ = nullptr;
  QComboBox* frequency_ = nullptr;
  QPushButton* export_ = nullptr;
  TChart* chart_ = nullptr;
  std::unique_ptr<THistoryPlot> plot_;
  THistoryMarks* marks_ = nullptr;  // owned by the chart
  QLabel* status_ = nullptr;
  THistoryEventModel* events_ = nullptr;
  QTreeView* eventList_ = nullptr;
};

}  // namespace qv
