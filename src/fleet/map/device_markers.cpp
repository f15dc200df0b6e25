/*
 * Builds the map markers of device objects and colours them. MakeDeviceMarker places a labelled
 * cyan marker at the device's group site. ColourDeviceMarker later finds that marker by the
 * device's registry index and recolours it from the device's last connection state. That lookup
 * relies on the marker list following registry order.
 */
#include "fleet/map/device_markers.h"

#include "fleet/group_device.h"
#include "fleet/map/map_items.h"
#include "link/dev_manager.h"

namespace qv {

TColor MarkerColour(TConnStatus status) {
  switch (status) {
    case stConnected:
      return kMarkerConnected;
    case stDisconnected:
    case stSocketError:
    case stConnectTimeout:
    case stConnectionRefused:
    case stDisconnectedFromDevice:
    case stUnableToConnect:
      return kMarkerFailed;
    default:
      return kMarkerOther;
  }
}

std::unique_ptr<TNamedMapItem> MakeDeviceMarker(const TDev* dev) {
  auto marker = std::make_unique<TNamedMapItem>();
  // SetX and SetY ignore coordinates below 20, so a group at X 10 leaves the marker at 0.
  if (const TGroupDevice* group = dev ? dev->Group() : nullptr) {
    marker->SetX(group->X);
    marker->SetY(group->Y);
    marker->SetName(group->Name);
  }
  marker->SetShowLabel(true);
  marker->SetColour(kMarkerOther);
  return marker;
}

void ColourDeviceMarker(TMapItemIterator& markers, const TDevManager& registry, const TDev& dev) {
  // GetItem returns null for an index outside the list, and the dynamic_cast skips a null or
  // unnamed marker, so nothing is coloured then.
  if (auto* marker = dynamic_cast<TNamedMapItem*>(markers.GetItem(registry.IndexOf(&dev))))
    marker->SetColour(MarkerColour(dev.LastStatus()));
}

}  // namespace qv
