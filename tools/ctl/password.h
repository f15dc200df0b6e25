// The device password for a subcommand: --password-file FILE, --password PW or the environment
// variable QV7300_PASSWORD, in that order. The value is never printed.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace qvctl {

void AddPasswordOptions(QCommandLineParser& parser);
// Nothing, with `error` set, when no source gives a password or the file cannot be read.
std::optional<QString> ReadPassword(const QCommandLineParser& parser, QString& error);

}  // namespace qvctl
