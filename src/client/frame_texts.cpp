/*
 * Builds the splash and timed-box texts from catalogue strings, filling each message record by
 * position as caption, text, countdown seconds, Cancel shown and fit to text.
 */
#include "client/frame_texts.h"

#include "client/program_version.h"
#include "client/translation.h"

namespace qv {

QString SplashStartingText() { return Translate("Starting"); }

QString SplashVersionLabel() {
  return Translate("Software Version") + QStringLiteral(": ") + GetProgramVersion(true) +
         QStringLiteral(" [ML]");
}

TTimedMessage DeviceBusyMessage() {
  return {Translate("The Device is Busy"),
          Translate("Device is Busy. Try again after few minutes."), 20, false, true};
}

TTimedMessage LanguageChangedMessage() {
  return {Translate("Warning"),
          Translate("New Language will take effect when program is restarted."), 10, false, false};
}

TTimedMessage SettingsInactivityMessage() {
  return {Translate("Warning"), Translate("Settings will be closed! Save changes?"), 10, true,
          false};
}

QString TimedBoxDefaultCaption() { return Translate("Error"); }

QString TimedBoxOkCaption() { return Translate("OK"); }

QString TimedBoxCancelCaption() { return Translate("Cancel"); }

// The count is lowered before anything else, so a call with 1 gives Countdown 0, Close true and
// "OK [0]"; a call with 0 or less also closes.
TCountdownTick CountdownTick(int countdown) {
  TCountdownTick tick;
  tick.Countdown = countdown - 1;
  tick.Close = tick.Countdown <= 0;
  // The placeholder is replaced as text after translation, so the catalogue key stays "OK [%d]"
  // and a translation may place the number anywhere.
  tick.OkCaption =
      Translate("OK [%d]").replace(QStringLiteral("%d"), QString::number(tick.Countdown));
  return tick;
}

QString SaveErrorMessage(const TSaveError& error) {
  return error.Text(Translate("Unable to write to %s"));
}

}  // namespace qv
