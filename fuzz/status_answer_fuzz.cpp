// The answer of a status port: only the mode byte is required; a serial is read from 13 bytes on
// and is at most 8 characters.
#include "fleet/status_answer.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto parsed = qv::ParseStatusAnswer(answer);
  QV_FUZZ_CHECK(parsed.has_value() == (size > 0));
  if (!parsed) return 0;
  QV_FUZZ_CHECK(parsed->Mode == data[0]);
  QV_FUZZ_CHECK(parsed->Serial.size() <= 8);
  if (size < 13) QV_FUZZ_CHECK(parsed->Serial.isEmpty());
  const char* name = qv::StatusModeName(parsed->Mode);
  QV_FUZZ_CHECK(name != nullptr && (*name != '\0') == (parsed->Mode <= 5));
  return 0;
}
