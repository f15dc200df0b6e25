// Groups (sites) of the directory with their memberships and tuning presets.
#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "alarms/station_expectations.h"
#include "fleet/owned_list.h"

namespace qv {

// One membership: device `DeviceId` belongs to group `GroupId`.
struct TGroupRule {
  int32_t Id = 0;
  int32_t GroupId = 0;
  int32_t DeviceId = 0;
};

// A group's memberships; a negative id finds nothing.
class TMembershipList : public TOwnedList<TGroupRule> {
 public:
  TGroupRule* FindById(int32_t id) { return id < 0 ? nullptr : TOwnedList::FindById(id); }
  const TGroupRule* FindById(int32_t id) const {
    return id < 0 ? nullptr : TOwnedList::FindById(id);
  }
};

// A tuning preset of a site: frequency in units of 10 kHz, station name of at most 8 characters
// (empty when the preset has none; the button's caption, never compared with what the station
// sends), and what the alarms expect of the station. A constructor rather than an aggregate, so
// {frequency, name} leaves the expectations empty.
struct TGroupPreset {
  TGroupPreset() = default;
  TGroupPreset(int32_t frequency, QString psName, TStationExpectations expectations = {})
      : Frequency(frequency), PsName(std::move(psName)), Expectations(std::move(expectations)) {}

  int32_t Frequency = 0;
  QString PsName;
  TStationExpectations Expectations;
  friend bool operator==(const TGroupPreset&, const TGroupPreset&) = default;
};

struct TGroup {
  int32_t Id = 0;
  QString Name;
  int32_t X = 0;  // map position in pixels of the map image at 100 % zoom
  int32_t Y = 0;
  TMembershipList Memberships;
  QList<TGroupPreset> Presets;

  // Memberships.Add, also refusing a membership of another group.
  bool AddMembership(std::unique_ptr<TGroupRule> rule);
};

class TGroupManager : public TOwnedList<TGroup> {};

}  // namespace qv
