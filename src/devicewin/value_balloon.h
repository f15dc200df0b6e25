// The four lines of a value balloon ("Min: ", "Now: ", "Avg: ", "Max: " and their values).
// ShowValues binds the balloon to a collector; the lines are formatted when read, so feeding a
// frame costs nothing. Owner thread only; the collector must outlive the binding.
#pragma once

#include <QString>
#include <array>

#include "measure/value_collector.h"

namespace qv {

struct TBalloonLines {
  QString Min, Now, Avg, Max;

  bool operator==(const TBalloonLines&) const = default;
};

class TValueBalloon {
 public:
  TValueBalloon();

  // Lines: prefix + `format` applied to MinValue, LastValue, Mean and MaxValue of `collector`.
  void ShowValues(const char* format, const TValueCollector& collector);
  // Every line: its prefix + `text`.
  void ShowText(const QString& text);
  // Keeps the lines as they read now, whatever happens to the bound collector afterwards.
  void Hold();

  TBalloonLines Lines() const;

 private:
  const TValueCollector* collector_ = nullptr;
  const char* format_ = nullptr;
  TBalloonLines lines_;
};

}  // namespace qv
