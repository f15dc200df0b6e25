// Text output for a terminal. Texts from outside (RDS texts received off the air, device
// strings, names from files, a player's request) may hold control characters; written as they
// are, an escape sequence would command the terminal. Every control character is therefore
// written as \xHH. Main thread only.
#pragma once

#include <QString>
#include <cstdio>

#include "tools/ctl/json_line.h"

namespace qvctl {

// `text` with every control character (U+0000..U+001F, U+007F..U+009F) as "\x" and two
// upper-case hexadecimal digits; everything else unchanged.
QString TerminalText(const QString& text);

// Writes TerminalText(text) and a line end to `out` and flushes it.
void PrintTextLine(const QString& text, FILE* out = stdout);

// One report: the JSON line when `json`, otherwise `text` as a line (PrintTextLine).
void PrintReport(bool json, const JsonLine& line, const QString& text);

}  // namespace qvctl
