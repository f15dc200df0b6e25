#include "devicewin/value_balloon.h"

#include "client/translation.h"

namespace qv {
namespace {

struct TPrefixes {
  QString min, now, avg, max;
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
  lines_ = {p.min + text, p.now + text, p.avg + text, p.max + text};
}

void TValueBalloon::Hold() {
  lines_ = Lines();
  collector_ = nullptr;
}

TBalloonLines TValueBalloon::Lines() const {
  if (!collector_) return lines_;
  const TPrefixes p = Prefixes();
  const auto f = [this](double v) { return QString::asprintf(format_, v); };
  return {p.min + f(collector_->MinValue()), p.now + f(collector_->LastValue()),
          p.avg + f(collector_->Mean()), p.max + f(collector_->MaxValue())};
}

}  // namespace qv
