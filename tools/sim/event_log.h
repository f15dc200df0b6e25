// The simulator's report on stdout: one compact JSON object per line, its keys in the order given,
// flushed at once so that a test or script sees every event as it happens. Never give it a
// password.
#pragma once

#include <QJsonValue>
#include <initializer_list>
#include <utility>

namespace qvsim {

using EventField = std::pair<const char*, QJsonValue>;

void EmitEvent(std::initializer_list<EventField> fields);

}  // namespace qvsim
