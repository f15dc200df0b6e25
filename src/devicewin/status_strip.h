// The status strip at the bottom of a device window: text, colours and whether it blinks
// (the window flips the two colours every 500 ms while it blinks).
#pragma once

#include <QString>
#include <optional>

#include "link/conn_status.h"
#include "measure/color.h"

namespace qv {

inline constexpr TColor kAqua = RgbColor(0, 255, 255);
inline constexpr TColor kRed = RgbColor(255, 0, 0);
inline constexpr TColor kYellow = RgbColor(255, 255, 0);
inline constexpr TColor kWhite = RgbColor(255, 255, 255);
inline constexpr TColor kBlack = RgbColor(0, 0, 0);
inline constexpr TColor kBlue = RgbColor(0, 0, 255);
inline constexpr TColor kFuchsia = RgbColor(255, 0, 255);
inline constexpr TColor kDarkGreen = RgbColor(0, 128, 0);

struct TStatusStrip {
  QString Text;
  TColor Back = kAqua;
  TColor Fore = kBlack;
  bool Blink = false;

  bool operator==(const TStatusStrip&) const = default;
};

// "Idle" + "." on aqua.
TStatusStrip IdleStatus();
// "Device is Busy. Try again after few minutes." yellow on red.
TStatusStrip BusyStatus();
// `progress` ("Status Check: ...") white on blinking fuchsia.
TStatusStrip StatusCheckStatus(const QString& progress);

// The strip for connection state `status` of the group `group`, where `reason` is the login
// state in force (a refusal reason on stDisconnected); nothing for states that leave it as is.
std::optional<TStatusStrip> ConnectionStatus(TConnStatus status, const QString& group, int reason);

}  // namespace qv
