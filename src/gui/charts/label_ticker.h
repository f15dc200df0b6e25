// An axis ticker whose labels come from a function of the tick value, optionally with a fixed
// tick step (0: QCustomPlot's automatic steps). UI thread only.
#pragma once

#include "gui/widgets/qcustomplot_include.h"

#include <functional>

namespace qv {

class TLabelTicker : public QCPAxisTicker {
 public:
  using TLabelFn = std::function<QString(double value)>;

  explicit TLabelTicker(TLabelFn label, double step = 0) : label_(std::move(label)), step_(step) {}

 protected:
  double getTickStep(const QCPRange& range) override {
    return step_ > 0 ? step_ : QCPAxisTicker::getTickStep(range);
  }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override { return label_(tick); }

 private:
  TLabelFn label_;
  double step_;
};

// "#,##0.###": grouped thousands, up to three decimals, in the user's locale.
QString GroupedNumber(double value);

}  // namespace qv
