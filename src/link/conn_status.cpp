#include "link/conn_status.h"

namespace qv {

const char* ConnStatusText(int status) {
  static const char* const kTexts[kConnStatusCount] = {
      "Unknown",
      "Strobe",
      "Idle",
      "Buffer Overrun",
      "Clear Buffer",
      "Connecting",
      "Resolving",
      "Connected",
      "Already Connected",
      "Disconnecting",
      "Disconnected",
      "Not Connected",
      "Socket Error",
      "Connection Timeout",
      "Connection Refused",
      "Disconnected from Device",
      "Unable to Connect",
      "Invalid Connection Params",
  };
  if (status < 0 || status >= kConnStatusCount) return kTexts[stUnknown];
  return kTexts[status];
}

}  // namespace qv
