/*
 * Fills the four balloon lines either from fixed text or, while the balloon is bound to a
 * collector, by formatting the collector's statistics each time Lines is read. Hold freezes the
 * lines as they read at that moment.
 */
#include "devicewin/value_balloon.h"

#include "client/translation.h"

namespace qv {
namespace {

struct TPrefixes {
  QString Min, Now, Avg, Max;
};

TPrefixes Prefixes() {
  return {Translate("Min:") + u' ', Translate("Now:") + u' ', Translate("Avg:") + u' ',
          Translate("Max:") + u' '};
}

}  // namespace

TValueBalloon::TValueBalloon()
    : lines_{Translate("Min:"), Translate("Now:"), Translate("Avg:"), Translate("Max:")} {}

void TValueBalloon::ShowValues(const char* format, const TValueCollector& collector) {
  collector_ = &collector;
  format_ = format;
}

void TValueBalloon::ShowText(const QString& text) {
  collector_ = nullptr;
  const TPrefixes p = Prefixes();
  lines_ = {p.Min + text, p.Now + text, p.Avg + text, p.Max + text};
}

void TValueBalloon::Hold() {
  // Lines is read while the collector is still bound, so lines_ keeps the formatted values.
  lines_ = Lines();
  collector_ = nullptr;
}

TBalloonLines TValueBalloon::Lines() const {
  if (!collector_) return lines_;
  const TPrefixes p = Prefixes();
  // format_ must hold exactly one conversion that takes a double.
  const auto f = [this](double v) { return QString::asprintf(format_, v); };
  return {p.Min + f(collector_->MinValue()), p.Now + f(collector_->LastValue()),
          p.Avg + f(collector_->Mean()), p.Max + f(collector_->MaxValue())};
}

}  // namespace qv
