// The device password for a subcommand: --password-file FILE, --password PW or the environment
// variable QV7300_PASSWORD, in that order. The value is never printed. Each way gives the same
// text, which the login sends as Windows-1252 bytes: the file is UTF-8 as the other ways are,
// and a file that is not valid UTF-8 is taken as written in Windows-1252.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace qvctl {

void AddPasswordOptions(QCommandLineParser& parser);
// Nothing, with `error` set, when no source gives a password or the file cannot be read.
std::optional<QString> ReadPassword(const QCommandLineParser& parser, QString& error);

}  // namespace qvctl
