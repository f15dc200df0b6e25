// The simulator's timeline file on any bytes. A timeline that reads is in time order with every
// value in its range, and written back line by line it reads to the same entries; a refused one
// names a line of the input.
#include <QByteArray>
#include <cmath>

#include "fuzz/fuzz_support.h"
#include "tools/sim/timeline.h"

namespace {

using qvsim::Quantity;
using qvsim::TimelineEntry;

bool SameEntry(const TimelineEntry& a, const TimelineEntry& b) {
  const bool sameValue = a.Value == b.Value || (std::isnan(a.Value) && std::isnan(b.Value));
  return a.AtSec == b.AtSec && a.What == b.What && a.Reset == b.Reset && sameValue && a.Ps == b.Ps;
}

void CheckEntry(const TimelineEntry& e) {
  QV_FUZZ_CHECK(e.AtSec >= 0 && e.AtSec <= qvsim::kMaxTimelineSeconds);
  QV_FUZZ_CHECK(e.What != Quantity::All || e.Reset);
  if (e.Reset) return;
  if (e.What == Quantity::RdsPresent || e.What == Quantity::Stereo)
    QV_FUZZ_CHECK(e.Value == 0 || e.Value == 1);
  if (e.What == Quantity::Pi) QV_FUZZ_CHECK(e.Value >= 0 && e.Value <= 0xFFFF);
  if (e.What == Quantity::Ps) {
    QV_FUZZ_CHECK(!e.Ps.isEmpty() && e.Ps.size() <= qvsim::kMaxPsLength);
    QV_FUZZ_CHECK(e.Ps.front() != ' ' && e.Ps.back() != ' ');
  } else {
    QV_FUZZ_CHECK(!std::isinf(e.Value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  const qvsim::TimelineResult r = qvsim::ParseTimeline(text);
  if (!r.Error.isEmpty()) {
    QV_FUZZ_CHECK(r.Entries.empty());
    QV_FUZZ_CHECK(r.Error.startsWith(QLatin1String("line ")));
    const int line = r.Error.mid(5, r.Error.indexOf(u':') - 5).toInt();
    QV_FUZZ_CHECK(line >= 1 && line <= text.count('\n') + 1);
    return 0;
  }
  QByteArray written;
  for (size_t i = 0; i < r.Entries.size(); ++i) {
    const TimelineEntry& e = r.Entries[i];
    CheckEntry(e);
    if (i > 0) QV_FUZZ_CHECK(r.Entries[i - 1].AtSec <= e.AtSec);
    written += QByteArray::number(e.AtSec, 'g', 17) + ' ' + qvsim::QuantityName(e.What).toUtf8() +
               ' ' + qvsim::TimelineValueText(e).toUtf8() + '\n';
  }
  const qvsim::TimelineResult again = qvsim::ParseTimeline(written);
  QV_FUZZ_CHECK(again.Error.isEmpty());
  QV_FUZZ_CHECK(again.Entries.size() == r.Entries.size());
  for (size_t i = 0; i < r.Entries.size(); ++i)
    QV_FUZZ_CHECK(SameEntry(again.Entries[i], r.Entries[i]));
  return 0;
}
