/*
 * Reads the command line with QCommandLineParser and turns it into options. For help, version, a
 * parse error or a stray positional argument it gives a message and an exit status instead. Help
 * is checked before version, so when both are given, help wins.
 */
#include "app/program_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "client/program_version.h"

namespace qv {
namespace {

// The parser names the program from the application object, which does not exist yet when the
// options are read; its first line would read "Usage: <executable_name> [options]".
QString HelpText(const QCommandLineParser& parser) {
  const QString text = parser.helpText();
  // section(..., 1) drops everything before the first newline, which is the parser's own usage
  // line, and keeps the rest.
  return QStringLiteral("Usage: qv7300cl [options]\n") + text.section(QLatin1Char('\n'), 1);
}

}  // namespace

TParsedOptions ParseProgramOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("QV7300 Client: the fleet of QV7300 FM broadcast monitoring receivers."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption conf(
      QStringLiteral("conf"),
      QStringLiteral("Folder of the settings, the device directory and the map (default: conf "
                     "beside the program when it exists, else $XDG_CONFIG_HOME/qv7300cl)."),
      QStringLiteral("DIR"));
  const QCommandLineOption connect(QStringLiteral("connect"),
                                   QStringLiteral("Open the device window of SITE and connect."),
                                   QStringLiteral("SITE"));
  parser.addOption(conf);
  parser.addOption(connect);

  TParsedOptions result;
  if (!parser.parse(arguments)) {
    result.Message = parser.errorText() + QStringLiteral("\n") + HelpText(parser);
    // Status 64 marks a bad command line. Help and version keep the default 0, and main prints
    // status-0 messages to standard output and others to standard error.
    result.ExitStatus = 64;
    return result;
  }
  if (parser.isSet(help)) {
    result.Message = HelpText(parser);
    return result;
  }
  if (parser.isSet(version)) {
    result.Message = QStringLiteral("qv7300cl %1\n").arg(GetProgramVersion(true));
    return result;
  }
  if (!parser.positionalArguments().isEmpty()) {
    result.Message = QStringLiteral("unexpected argument: %1\n%2")
                         .arg(parser.positionalArguments().first(), HelpText(parser));
    result.ExitStatus = 64;
    return result;
  }
  // Options that are not given come back as empty strings, which mean the default folder and no
  // site.
  result.Options = TProgramOptions{parser.value(conf), parser.value(connect)};
  return result;
}

}  // namespace qv
