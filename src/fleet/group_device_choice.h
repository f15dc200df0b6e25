// Picks a free member device of a display group through the status ports of its members.
#pragma once

#include <QString>
#include <functional>

#include "fleet/group_device.h"
#include "fleet/status_port_scanner.h"

namespace qv {

// The status request sent to every member.
inline constexpr char kStatusRequest[] = "Status";
// The chosen id when no member can be used.
inline constexpr int32_t kNoDeviceChosen = -2;

// The acceptance rule: an answer whose mode byte (byte 0) is 0 ("Idle") or 1 ("Logger Mode").
bool AcceptStatusResponse(const TTCPNode& node);

// Among the entries with an answer, in entry order: the first in mode 0, else the first in mode 1,
// else kNoDeviceChosen.
int32_t ChooseFromNodes(const TTCPNodes& nodes);

// "Status Check: <state name>", each literal passed through `translate` first.
QString StatusCheckText(int state, const std::function<QString(const char*)>& translate = {});

struct TChooseHandlers {
  // Progress texts (StatusCheckText) of every state the scan goes through.
  std::function<void(const QString& text)> Progress;
  // The chosen device's Id, or kNoDeviceChosen.
  std::function<void(int32_t id)> Done;
  // Translates a literal; the English text is used when empty.
  std::function<QString(const char*)> Translate;
};

// Stops the scanner, scans every member of `group` in group order and reports the choice through
// `handlers.Done`, all on the scanner's thread without blocking it. The members are copied at the
// call, so `group` may go away meanwhile. A new call on the same scanner cancels a pending one;
// the handlers of a cancelled choice, or of one whose scanner is destroyed, are not called again.
void ChooseGroupDevice(TStatusPortScanner& scanner, const TGroupDevice& group,
                       TChooseHandlers handlers);

// Cancels a pending choice on `scanner` (its handlers are not called again) and stops the scan.
void CancelGroupDeviceChoice(TStatusPortScanner& scanner);

}  // namespace qv
