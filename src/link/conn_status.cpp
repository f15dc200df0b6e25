/*
 * Maps a connection state number to its untranslated English label, using a function-local table
 * built once on first call and indexed directly by the state value.
 */
#include "link/conn_status.h"

#include "text/translatable_text.h"

namespace qv {

const char* ConnStatusText(int status) {
  static const char* const kTexts[kConnStatusCount] = {
      TranslatableText("Unknown"),
      TranslatableText("Strobe"),
      TranslatableText("Idle"),
      TranslatableText("Buffer Overrun"),
      TranslatableText("Clear Buffer"),
      TranslatableText("Connecting"),
      TranslatableText("Resolving"),
      TranslatableText("Connected"),
      TranslatableText("Already Connected"),
      TranslatableText("Disconnecting"),
      TranslatableText("Disconnected"),
      TranslatableText("Not Connected"),
      TranslatableText("Socket Error"),
      TranslatableText("Connection Timeout"),
      TranslatableText("Connection Refused"),
      TranslatableText("Disconnected from Device"),
      TranslatableText("Unable to Connect"),
      TranslatableText("Invalid Connection Params"),
  };
  // Any value outside 0..17, such as -1 or 18, falls back to the "Unknown" entry instead of
  // indexing past the table.
  if (status < 0 || status >= kConnStatusCount) return kTexts[stUnknown];
  return kTexts[status];
}

}  // namespace qv
