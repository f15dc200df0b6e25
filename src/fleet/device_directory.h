// The device directory: all devices, all groups with their memberships, and the display groups
// derived from them. It owns everything it holds; display groups hold copies of the devices.
// Filled once, built once, then read-only; a new delivery replaces it as a whole.
#pragma once

#include "fleet/device_manager.h"
#include "fleet/group.h"
#include "fleet/group_device.h"

namespace qv {

class TDeviceDirectory {
 public:
  TDeviceManager Devices;
  TGroupManager Groups;

  // Filling rules: a device or group whose Id is present is dropped; a membership goes to the group
  // named by its GroupId and is dropped when there is no such group, when that group already has
  // a membership with the same Id, or when the group refuses it. Each returns whether it was kept.
  bool AddDevice(std::unique_ptr<TDevice> device) { return Devices.Add(std::move(device)); }
  bool AddGroup(std::unique_ptr<TGroup> group) { return Groups.Add(std::move(group)); }
  bool AddMembership(std::unique_ptr<TGroupRule> rule);

  void Clear();
  // Replaces the display groups: one per group in group order, each with clones of the devices its
  // memberships name (memberships naming no device are skipped).
  void BuildDisplayGroups();

  int DisplayGroupCount() const { return DisplayGroups.Count(); }
  // Null for an index outside 0..DisplayGroupCount()-1.
  const TGroupDevice* GetDisplayGroup(int index) const { return DisplayGroups.GetItem(index); }

  TOwnedList<TGroupDevice> DisplayGroups;
};

}  // namespace qv
