/*
 * Picks the password from the first source that is set, in a fixed order; from a file it takes
 * only the first line and decodes it as UTF-8, falling back to the device code page when the bytes
 * are not valid UTF-8.
 */
#include "tools/ctl/password.h"

#include <QFile>
#include <QStringDecoder>

#include "link/ansi_text.h"

namespace qvctl {
namespace {

// A line that is not valid UTF-8 was written in the device's own code page.
QString PasswordFromFileLine(const QByteArray& line) {
  // Stateless, so a sequence cut off at the end of the line counts as invalid instead of being
  // held back for a later call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(line);
  return utf8.hasError() ? qv::FromAnsi(line) : text;
}

}  // namespace

void AddPasswordOptions(QCommandLineParser& parser) {
  parser.addOption(
      {QStringLiteral("password"),
       QStringLiteral(
           "Device password (visible to other users; prefer the file or QV7300_PASSWORD)."),
       QStringLiteral("PW")});
  parser.addOption({QStringLiteral("password-file"),
                    QStringLiteral("File whose first line is the device password."),
                    QStringLiteral("FILE")});
}

std::optional<QString> ReadPassword(const QCommandLineParser& parser, QString& error) {
  // The file wins even when --password or the variable is also given, and once it is named,
  // failing to open it is an error; the other sources are not tried.
  if (parser.isSet(QStringLiteral("password-file"))) {
    const QString path = parser.value(QStringLiteral("password-file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
      return std::nullopt;
    }
    // Trailing CR and LF are stripped, so a file with CRLF line ends gives the same password; an
    // empty file gives an empty password.
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return PasswordFromFileLine(line);
  }
  if (parser.isSet(QStringLiteral("password"))) return parser.value(QStringLiteral("password"));
  // A variable that is set but empty still counts.
  if (qEnvironmentVariableIsSet("QV7300_PASSWORD")) return qEnvironmentVariable("QV7300_PASSWORD");
  error = QStringLiteral("no password: give --password-file, --password or QV7300_PASSWORD");
  return std::nullopt;
}

}  // namespace qvctl
