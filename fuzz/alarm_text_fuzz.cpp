// The alarm texts read from outside (the directory's PI pattern, kind, state and failure names
// from files and command lines) on any text. A PI pattern that parses prints as four characters
// that parse to the same pattern and matches its own digits; a name that is read back names the
// same thing.
#include <QString>

#include "alarms/alarm_event.h"
#include "alarms/alarm_kind.h"
#include "alarms/link_failure.h"
#include "alarms/pi_pattern.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

  if (const std::optional<qv::TPiPattern> pattern = qv::ParsePiPattern(text)) {
    QV_FUZZ_CHECK(text.size() == 4);
    QV_FUZZ_CHECK((pattern->Value & ~pattern->Mask) == 0);
    QV_FUZZ_CHECK(pattern->Matches(pattern->Value));
    const QString printed = pattern->Text();
    QV_FUZZ_CHECK(printed.size() == 4);
    QV_FUZZ_CHECK(printed.compare(text, Qt::CaseInsensitive) == 0);
    QV_FUZZ_CHECK(qv::ParsePiPattern(printed) == pattern);
  }
  if (const auto kind = qv::AlarmKindFromName(text))
    QV_FUZZ_CHECK(qv::AlarmKindName(*kind) == text);
  if (const auto state = qv::AlarmStateFromName(text)) {
    QV_FUZZ_CHECK(qv::AlarmStateName(*state) == text);
  }
  if (const auto failure = qv::LinkFailureFromName(text)) {
    QV_FUZZ_CHECK(qv::LinkFailureName(*failure) == text);
  }
  return 0;
}
