// The "FM Spectrum" tab: the time chart of the eleven quantities, a colour button and a check
// box per series, and the "Window Span" track bar. The check boxes and colour buttons change the
// core's settings copy (which asks the owner to save and re-apply it). UI thread only.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "devicewin/device_core.h"
#include "gui/charts/chart.h"
#include "gui/charts/series_sink.h"

namespace qv {

class TSpectrumTab : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSeries = kDeviceCollectorCount;

  TSpectrumTab(TDeviceCore& core, QWidget* parent = nullptr);

  TChart* Chart() const { return chart_; }
  IChartSeriesSink& Sink() { return sink_; }
  // Series colours and visibility, swatches, check boxes and chart colours (ccConfig).
  void ApplyConfig();
  void ShowSpan();  // ccSpan

  QCheckBox* Check(int key) const { return checks_[size_t(key)]; }
  QToolButton* Swatch(int key) const { return swatches_[size_t(key)]; }
  QSlider* Span() const { return span_; }
  QCPGraph* Graph(int key) const { return graphs_[size_t(key)]; }

 private:
  void PickColor(int key);

  TDeviceCore& core_;
  TChart* chart_;
  TSeriesSink sink_;
  std::array<QCPGraph*, kSeries> graphs_{};
  std::array<QCheckBox*, kSeries> checks_{};
  std::array<QToolButton*, kSeries> swatches_{};
  QSlider* span_;
  QLabel* spanText_;
};

// Paints a colour button's picture in `color` (the button keeps its size).
void PaintColorSwatch(QToolButton& button, const QColor& color);

}  // namespace qv
