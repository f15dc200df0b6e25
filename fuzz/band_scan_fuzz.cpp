// A band scan fed a device stream: the first three bytes choose the requested range and step,
// the rest is framed device data. Scan points (10) and measurement frames (14) drive the sweep;
// after each message the chart is laid out as a paint would. Every level becomes exactly one
// point, and peaks and balloons always refer to points of the curve.
#include <QDateTime>
#include <cmath>

#include "fuzz/device_stream.h"
#include "fuzz/fuzz_support.h"
#include "link/messages.h"
#include "measure/band_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  qv::TBandAnalyzer analyzer;
  int sent = 0;
  qv::TBandScanHooks hooks;
  hooks.Send = [&sent](const QByteArray& payload) {
    QV_FUZZ_CHECK(!payload.isEmpty() && payload.size() <= 255);
    ++sent;
  };
  hooks.DisplayedFrequency = [] { return 104500; };
  qv::TBandScan scan(analyzer, hooks);
  analyzer.SetSmooth((data[2] & 0x80) != 0);
  const double from = 87.0 + data[0] * 0.1;
  const double to = 87.0 + data[1] * 0.1;
  const qv::TScanRequest request = scan.Start(from, to, 1 + data[2] % 3);
  QV_FUZZ_CHECK(request.FromKHz <= request.ToKHz);

  const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  size_t expected = 0;
  for (const QByteArray& m : qvfuzz::DeviceMessages(data + 3, size - 3)) {
    const uint8_t id = uint8_t(m[0]);
    if (id == qv::msg::kBandScanPoints) {
      const auto block = qv::msg::DecodeBandScanPoints(m);
      const qv::TScanPointsResult r = scan.PointsReceived(m);
      QV_FUZZ_CHECK((r == qv::TScanPointsResult::spMalformed) == !block);
      if (block) expected += block->Levels.size();
      if (r == qv::TScanPointsResult::spEnded) QV_FUZZ_CHECK(!scan.Scanning());
    } else if (id == qv::msg::kMeasurement) {
      const bool wasScanning = scan.Scanning();
      QV_FUZZ_CHECK(scan.FrameReceived() == wasScanning);
    } else if (id == qv::msg::kTune) {
      analyzer.SetZoom(100 + uint8_t(m.size() > 1 ? m[1] : 0) % 81);
      analyzer.MoveMarker(87000 + (m.size() > 2 ? uint8_t(m[2]) : 0) * 100);
    }
    QV_FUZZ_CHECK(analyzer.Points().size() == expected);
    const qv::TBandOverlay overlay = analyzer.AfterDraw(now);
    const size_t curve = analyzer.Curve().size();
    for (const qv::TPeak& peak : analyzer.Peaks())
      QV_FUZZ_CHECK(peak.Index >= 0 && size_t(peak.Index) < curve);
    for (const qv::TBandBalloon& balloon : overlay.Balloons)
      QV_FUZZ_CHECK(balloon.Index >= 0 && size_t(balloon.Index) < curve);
    QV_FUZZ_CHECK(std::isfinite(analyzer.MarkerFrequency()));
  }
  scan.EndRunningScan();
  QV_FUZZ_CHECK(scan.State() == qv::TBandScanState::bsIdle);
  QV_FUZZ_CHECK(sent >= 1);
  return 0;
}
