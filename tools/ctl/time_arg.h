// Times given on the command line: ISO 8601 with a zone ("2026-12-01T00:00:00Z",
// "2026-12-01T01:30+01:00", fractions of a second allowed), a date alone (its midnight UTC),
// "now", or a time back from now ("-30m", "-24h", "-7d"; units s, m, h, d, w). Pure; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace qvctl {

// Milliseconds since 1970-01-01 UTC; nothing for any other text. `nowMs` is the time "now" and
// the relative forms count from.
std::optional<int64_t> ParseTimeArg(const QString& text, int64_t nowMs);

// "2026-12-01T00:00:00Z", with milliseconds (".250") only when the time has any.
QString UtcTimeText(int64_t ms);

}  // namespace qvctl
