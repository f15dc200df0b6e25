// Texts of the start-up sequence and of the timed message box, translated at the moment of the
// call (after SetUpTranslation). The windows show them as they are.
#pragma once

#include <QString>

#include "settings/config_store.h"

namespace qv {

// First status line of the splash: "Starting".
QString SplashStartingText();

// The splash's version label: "Software Version: <long version> [ML]".
QString SplashVersionLabel();

// What a timed message box shows and how long it waits before it closes with OK.
struct TTimedMessage {
  QString Caption;
  QString Text;
  int Countdown = 0;        // seconds
  bool ShowCancel = false;  // Cancel button visible
  bool FitToText = false;   // widen the box to the text
};

// A device window finds no free device of its site.
TTimedMessage DeviceBusyMessage();
// The settings dialog was confirmed with another language.
TTimedMessage LanguageChangedMessage();
// The settings dialog was left alone for its whole countdown.
TTimedMessage SettingsInactivityMessage();

// Default caption of a timed box ("Error") and its button captions.
QString TimedBoxDefaultCaption();
QString TimedBoxOkCaption();  // "OK", before the first tick
QString TimedBoxCancelCaption();

// One tick (a second) of a timed box's countdown.
struct TCountdownTick {
  int Countdown = 0;   // the value after the tick
  bool Close = false;  // the box closes now with the result OK
  QString OkCaption;   // "OK [<Countdown>]"
};
TCountdownTick CountdownTick(int countdown);

// The message of a failed settings save, translated, with the file path filled in.
QString SaveErrorMessage(const TSaveError& error);

}  // namespace qv
