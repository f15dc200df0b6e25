/*
 * Builds what the device window's status strip shows: text, background and text colour, and
 * whether it blinks. Idle, busy and status-check strips are fixed. ConnectionStatus maps each
 * connection state to a strip by filling the group name into a translated format. On a disconnect
 * it appends the refusal reason taken from the login state.
 */
#include "devicewin/status_strip.h"

#include "client/translation.h"
#include "link/login_sequence.h"

namespace qv {
namespace {

// The refusal reasons spelled out here so that the catalogue extraction sees them.
QString RefusalReasonText(int reason) {
  // Any reason not listed here gives an empty string, which ConnectionStatus takes to mean that no
  // refusal is shown.
  switch (reason) {
    case kWrongPassword:
      return Translate("Wrong Password");
    case kGsmSession:
      return Translate("GSM Session underway");
    case kSnmpSession:
      return Translate("SNMP Session underway");
    case kUnknownReason:
      return Translate("Unknown Reason");
    case kBadAuthSequence:
      return Translate("Incorrect Authentication Sequence");
    default:
      return QString();
  }
}

QString Fill(const char* format, const QString& group) {
  // The format is translated before the group name is put in, and the name goes in as UTF-8 for
  // "%s".
  return QString::asprintf(TranslateFormat(format).constData(), group.toUtf8().constData());
}

}  // namespace

TStatusStrip IdleStatus() {
  return {Translate("Idle") + QStringLiteral("."), kAqua, kBlack, false};
}

TStatusStrip BusyStatus() {
  return {Translate("Device is Busy. Try again after few minutes."), kRed, kYellow, false};
}

TStatusStrip StatusCheckStatus(const QString& progress) {
  return {progress, kFuchsia, kWhite, true};
}

std::optional<TStatusStrip> ConnectionStatus(TConnStatus status, const QString& group, int reason) {
  // States not handled here return nothing, so the caller leaves the strip as it is.
  switch (status) {
    case stIdle:
      return IdleStatus();
    case stConnecting:
      // Connecting and the status check are the only strips in this file that blink.
      return TStatusStrip{Fill(TranslatableText("Connecting to %s"), group) + QStringLiteral("..."),
                          kRed, kYellow, true};
    case stConnected:
      return TStatusStrip{Fill(TranslatableText("Connected to %s"), group) + QStringLiteral("."),
                          kDarkGreen, kWhite, false};
    case stDisconnected: {
      const QString head = Fill(TranslatableText("Disconnected from %s"), group);
      // A wrong password gives "Disconnected from X. Wrong Password!" on red, and the other known
      // reasons give the same form on blue. A reason with no text gives plain "Disconnected from
      // X." on red.
      const QString refusal = RefusalReasonText(reason);
      if (refusal.isEmpty()) return TStatusStrip{head + QStringLiteral("."), kRed, kWhite, false};
      const TColor back = reason == kWrongPassword ? kRed : kBlue;
      return TStatusStrip{head + QStringLiteral(". ") + refusal + QStringLiteral("!"), back, kWhite,
                          false};
    }
    case stConnectTimeout:
      // A timeout reuses the disconnect text and adds "Connection Timeout".
      return TStatusStrip{Fill(TranslatableText("Disconnected from %s"), group) +
                              QStringLiteral(". ") + Translate("Connection Timeout") +
                              QStringLiteral("."),
                          kRed, kWhite, false};
    case stConnectionRefused:
      return TStatusStrip{
          Fill(TranslatableText("Connection Refused from %s"), group) + QStringLiteral("."), kRed,
          kWhite, false};
    case stDisconnectedFromDevice:
      return TStatusStrip{
          Fill(TranslatableText("Device %s caused Disconnect"), group) + QStringLiteral("."), kRed,
          kWhite, false};
    case stUnableToConnect:
      return TStatusStrip{
          Fill(TranslatableText("Unable to Connect to %s"), group) + QStringLiteral("."), kRed,
          kWhite, false};
    default:
      return std::nullopt;
  }
}

}  // namespace qv
