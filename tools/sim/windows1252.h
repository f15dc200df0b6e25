// The device's text code page, Windows-1252 (Latin-1 with printable characters such as the euro
// sign in 0x80..0x9F), for the passwords the simulated devices compare byte for byte. The
// simulator keeps a table of its own rather than the client's, so that a wrong entry on either
// side fails the login between them. Pure functions; any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace qvsim {

// One byte per character; a character the code page lacks becomes '?'.
QByteArray ToWindows1252(const QString& text);

// One character per byte; the five undefined bytes become the C1 controls of the same value.
QString FromWindows1252(const QByteArray& bytes);

// The password bytes of a password file's line: UTF-8 text, as the command line and the fleet
// file give it; a line that is not valid UTF-8 is already in Windows-1252 and is kept.
QByteArray PasswordFromFileLine(const QByteArray& line);

}  // namespace qvsim
