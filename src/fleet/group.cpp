/*
 * Refuses null memberships and those naming another group's Id.
 */
#include "fleet/group.h"

namespace qv {

bool TGroup::AddMembership(std::unique_ptr<TGroupRule> rule) {
  if (!rule || rule->GroupId != Id) return false;
  return Memberships.Add(std::move(rule));
}

}  // namespace qv
