// Texts of the device protocol: 8-bit characters in the Windows "ANSI" code page of Western
// Europe, Windows-1252 (Latin-1 with printable characters such as the euro sign in 0x80..0x9F).
// Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qv {

// One byte per character. A character the code page lacks becomes '?', as Windows writes it.
QByteArray ToAnsi(const QString& text);

// One character per byte. The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the C1 control characters of the same value (and ToAnsi turns those back into
// the bytes), as Windows converts them.
QString FromAnsi(QByteArrayView bytes);

}  // namespace qv
