/*
 * Loads the deviation distributions of the device collectors into three fixed series, then formats
 * the information line and axis range and places snapping cursors with their read-outs. Refresh
 * builds a TStore for each series it loads. The store keeps the plotted points in the view's own
 * vector and copies each call to the chart series of the same key. Cursors belong to their series
 * and survive reloads; Readouts moves a cursor to the threshold when its point has gone. Keys
 * outside 1..3 clamp when written and yield nothing when read.
 */
#include "devicewin/deviation_view.h"

#include <cmath>

#include "client/translation.h"

namespace qv {

// Records what a collector loads into the series of one key and passes it on to the window's
// chart (its series of the same key).
class TDeviationView::TStore : public IChartSeriesSink {
 public:
  // Refers to the view's point vector and lives only for one load call in Refresh.
  TStore(std::vector<TDeviationPoint>& points, int key, IChartSeriesSink* chart)
      : points_(points), key_(key), chart_(chart) {}

  int SeriesCount() const override { return 1; }
  int SeriesKey(int) const override { return key_; }
  void ClearSeries(int) override {
    // The view's copy is emptied together with the chart's matching series, so stale points never
    // mix with a new load.
    points_.clear();
    Forward([this](int s) { chart_->ClearSeries(s); });
  }
  void BeginUpdate(int) override {
    Forward([this](int s) { chart_->BeginUpdate(s); });
  }
  void AddPoint(int, double x, double y, TColor color) override {
    points_.push_back({x, y, color});
    Forward([&](int s) { chart_->AddPoint(s, x, y, color); });
  }
  void EndUpdate(int) override {
    Forward([this](int s) { chart_->EndUpdate(s); });
  }
  void SetBottomAxisRange(double, double) override {}
  bool IsMonochrome() const override { return chart_ && chart_->IsMonochrome(); }

 private:
  // Calls fn for every chart series whose key matches, so one load may feed several chart series,
  // or none when the chart lacks the key.
  template <typename Fn>
  void Forward(Fn&& fn) {
    if (!chart_) return;
    for (int s = 0; s < chart_->SeriesCount(); ++s) {
      if (chart_->SeriesKey(s) == key_) fn(s);
    }
  }

  std::vector<TDeviationPoint>& points_;
  int key_;
  IChartSeriesSink* chart_;
};

QString MeasureTimeText(int64_t ms) {
  // The duration wraps after a day: 90061000 ms is 90061 s, which is 3661 s after the wrap, so it
  // reads 01:01:01.
  const int64_t seconds = ms < 0 ? 0 : (ms / 1000) % 86400;
  return QString::asprintf("%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                           int(seconds % 60));
}

TDeviationView::TDeviationView() { Clear(); }

void TDeviationView::Clear() { info_ = Translate("Total:"); }

void TDeviationView::SetMode(TDeviationMode mode) {
  mode_ = mode;
  Clear();
}

bool TDeviationView::SeriesActive(int key) const {
  if (mode_ == TDeviationMode::Total) return key == kDeviationTotalKey;
  return key == kDeviationPosKey || key == kDeviationNegKey;
}

TDeviationView::TSeries& TDeviationView::Series(int key) {
  // Out-of-range keys clamp to series 1 or 3 here, whereas Find returns null for them.
  return series_[size_t(std::clamp(key, 1, 3) - 1)];
}

const TDeviationView::TSeries* TDeviationView::Find(int key) const {
  if (key < 1 || key > 3) return nullptr;
  return &series_[size_t(key - 1)];
}

const std::vector<TDeviationPoint>& TDeviationView::Points(int key) const {
  static const std::vector<TDeviationPoint> none;
  const TSeries* s = Find(key);
  return s ? s->Points : none;
}

namespace {

const TDeviationPoint* PointAt(const std::vector<TDeviationPoint>& points, double x) {
  for (const TDeviationPoint& p : points) {
    // Matching uses exact equality, so a limit or cursor only finds a point at exactly the same x.
    if (p.X == x) return &p;
  }
  return nullptr;
}

}  // namespace

void TDeviationView::Refresh(const TDeviceCollectors& collectors, TClockTime now,
                             const QString& unit) {
  const TValueCollector& total = collectors[0];
  const auto load = [this](const TValueCollector& c, int key, bool negate) {
    TStore store(Series(key).Points, key, chart_);
    c.PlotDistribution(store, key, negate);
  };
  // Without a counted value since the last reset there is no measure time to report: the line
  // stays as the last reset left it.
  const bool anchored = total.ValueCount() > 0;
  // The measure time runs from the total collector's start time; the peak collectors' start times
  // are not used.
  const QString time = MeasureTimeText(ClockTimeMs(now) - ClockTimeMs(total.StartTime()));
  if (mode_ == TDeviationMode::Total) {
    load(total, kDeviationTotalKey, false);
    // The overshoot is the y of the point exactly at the low limit. Without such a point, or
    // without counted values, the information line, the axis range and the chart axis all keep
    // their previous state.
    const TDeviationPoint* at = PointAt(Series(kDeviationTotalKey).Points, total.LowLimit());
    if (!at || !anchored) return;
    info_ = QString::asprintf(
        TranslateFormat("Total: %s%.1f %s - Overshoot:%.1f%s, Measure Time:%s ").constData(),
        "\u00B1", total.LowLimit(), unit.toUtf8().constData(), at->Y, "%",
        time.toUtf8().constData());
    axis_ = {0.0, 130.0};
  } else {
    const TValueCollector& pos = collectors[1];
    const TValueCollector& neg = collectors[2];
    load(pos, kDeviationPosKey, false);
    // Negative peaks load negated, which is why their limit is looked up at -LowLimit below.
    load(neg, kDeviationNegKey, true);
    const TDeviationPoint* p = PointAt(Series(kDeviationPosKey).Points, pos.LowLimit());
    const TDeviationPoint* n = PointAt(Series(kDeviationNegKey).Points, -neg.LowLimit());
    if (!p || !n || !anchored) return;
    const QByteArray u = unit.toUtf8();
    info_ = QString::asprintf(
        TranslateFormat("Pos: %.1f %s - Overshoot:%.1f%s, Neg: %.1f %s - Overshoot:%.1f%s, "
                        "Measure Time:%s ")
            .constData(),
        pos.LowLimit(), u.constData(), p->Y, "%", -neg.LowLimit(), u.constData(), n->Y, "%",
        time.toUtf8().constData());
    axis_ = {-130.0, 130.0};
  }
  if (chart_) chart_->SetBottomAxisRange(axis_.first, axis_.second);
}

void TDeviationView::MoveCursor(int key, double x) {
  TSeries& s = Series(key);
  const TDeviationPoint* best = nullptr;
  for (const TDeviationPoint& p : s.Points) {
    // Strict less-than keeps the first of equally near points. With no points, the cursor takes x
    // unchanged.
    if (!best || std::abs(p.X - x) < std::abs(best->X - x)) best = &p;
  }
  s.Cursor = best ? best->X : x;
}

std::optional<double> TDeviationView::CursorX(int key) const {
  const TSeries* s = Find(key);
  return s ? s->Cursor : std::nullopt;
}

std::optional<TDeviationReadout> TDeviationView::Readout(int key, double fallbackX,
                                                         const char* format, const QString& unit) {
  TSeries& s = Series(key);
  if (s.Points.empty()) return std::nullopt;
  // A cursor lost by a reload, whose x is no longer a point, jumps to fallbackX. If that is no
  // point either, there is no read-out and the cursor stays at fallbackX.
  if (!s.Cursor || !PointAt(s.Points, *s.Cursor)) s.Cursor = fallbackX;
  const TDeviationPoint* at = PointAt(s.Points, *s.Cursor);
  if (!at) return std::nullopt;
  TDeviationReadout r;
  r.Key = key;
  r.X = at->X;
  r.Y = at->Y;
  // The format receives x, the unit, y and a literal percent sign, in that order.
  r.Text = QString::asprintf(TranslateFormat(format).constData(), at->X, unit.toUtf8().constData(),
                             at->Y, "%");
  return r;
}

std::vector<TDeviationReadout> TDeviationView::Readouts(double threshold, const QString& unit) {
  std::vector<TDeviationReadout> out;
  if (mode_ == TDeviationMode::Total) {
    // The Total format is passed untranslated, while the Pos and Neg formats below go through
    // TranslatableText.
    if (auto r = Readout(kDeviationTotalKey, threshold, " %.1f %s - %.1f%s ", unit)) {
      out.push_back(*r);
    }
    return out;
  }
  if (auto r =
          Readout(kDeviationPosKey, threshold, TranslatableText(" Pos: %.1f %s - %.1f%s "), unit)) {
    r->LabelAtRight = true;
    out.push_back(*r);
  }
  if (auto r = Readout(kDeviationNegKey, -threshold, TranslatableText(" Neg: %.1f %s - %.1f%s "),
                       unit)) {
    r->LineToZero = true;
    out.push_back(*r);
  }
  return out;
}

}  // namespace qv
