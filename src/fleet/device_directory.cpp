/*
 * Fills and derives the directory's lists: memberships go into the group they name, and display
 * groups are rebuilt from the groups with cloned devices.
 */
#include "fleet/device_directory.h"

namespace qv {

bool TDeviceDirectory::AddMembership(std::unique_ptr<TGroupRule> rule) {
  if (!rule) return false;
  TGroup* group = Groups.FindById(rule->GroupId);
  // A duplicate membership id within that group is refused here.
  if (!group || group->Memberships.FindById(rule->Id)) return false;
  return group->AddMembership(std::move(rule));
}

void TDeviceDirectory::Clear() {
  DisplayGroups.Clear();
  Groups.Clear();
  Devices.Clear();
}

void TDeviceDirectory::BuildDisplayGroups() {
  // Cleared first, so calling it again replaces the display groups rather than appending to them.
  DisplayGroups.Clear();
  for (const auto& group : Groups) {
    auto display = std::make_unique<TGroupDevice>();
    display->Id = group->Id;
    display->Name = group->Name;
    display->X = group->X;
    display->Y = group->Y;
    display->Presets = group->Presets;
    for (const auto& rule : group->Memberships) {
      if (const TDevice* device = Devices.FindById(rule->DeviceId))
        display->Append(device->Clone());
    }
    DisplayGroups.Append(std::move(display));
  }
}

}  // namespace qv
