// The main window's markers: one per device object, at its site's map position, labelled with the
// site's name, coloured by the device object's connection state. User-interface thread only.
#pragma once

#include <memory>

#include "fleet/map/map_item.h"
#include "link/conn_status.h"

namespace qv {

class TDev;
class TDevManager;
class TMapItemIterator;

inline constexpr TColor kMarkerConnected = RgbColor(0, 255, 0);  // green
inline constexpr TColor kMarkerFailed = RgbColor(255, 0, 0);     // red
inline constexpr TColor kMarkerOther = RgbColor(0, 255, 255);    // cyan

// Green while connected; red after a lost link, a socket error, a time-out, a refusal, a drop by
// the device or a failed connect (10, 12..16); cyan otherwise (11 "Not Connected" included).
TColor MarkerColour(TConnStatus status);

// A labelled marker at the device object's site (its group's X and Y and Name), in cyan. A device
// object without a group gets an unnamed marker at (0, 0).
std::unique_ptr<TNamedMapItem> MakeDeviceMarker(const TDev* dev);

// Colours the marker at `dev`'s registry position by its LastStatus; nothing when `dev` is not
// registered or that marker is not a TNamedMapItem.
void ColourDeviceMarker(TMapItemIterator& markers, const TDevManager& registry, const TDev& dev);

}  // namespace qv
