// The RDS tab fed a device stream: RDS messages (15..19) and the RDS part of measurement frames
// (14). Whatever arrives, the texts keep their fixed sizes and the quality meter stays in its
// range.
#include <cmath>

#include "devicewin/rds_decoder.h"
#include "fuzz/device_stream.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::TRdsDecoder rds;
  int64_t ms = 1'700'000'000'000;
  for (const QByteArray& m : qvfuzz::DeviceMessages(data, size)) {
    const uint8_t id = uint8_t(m[0]);
    const qv::TRdsTexts before = rds.Texts();
    const bool changed = rds.OnMessage(m);
    QV_FUZZ_CHECK(changed == !(before == rds.Texts()));
    if (id == qv::msg::kMeasurement) {
      if (const auto frame = qv::msg::DecodeMeasurement(m)) {
        ms += 20 + (frame->Time10ms & 0x3FF);  // frames 20 ms to 1 s apart
        rds.OnMeasurement(*frame, (frame->Flags & 0x80) == 0, ms);
      }
    } else if (id == qv::msg::kInformationTrigger) {
      rds.ClearTexts();
    }
    const qv::TRdsTexts& t = rds.Texts();
    QV_FUZZ_CHECK(t.Ps.size() <= 8);
    QV_FUZZ_CHECK(t.RadioTextA.size() <= 64 && t.RadioTextB.size() <= 64);
    QV_FUZZ_CHECK(t.Pi.isEmpty() || t.Pi.size() == 4);
    QV_FUZZ_CHECK(t.AfList.size() <= 255);
    QV_FUZZ_CHECK(std::isfinite(t.QualityMeter) && t.QualityMeter >= 0 && t.QualityMeter <= 100);
    for (const QString& text : {t.Ps, t.RadioTextA, t.RadioTextB})
      QV_FUZZ_CHECK(!text.contains(QChar(0)));
  }
  return 0;
}
