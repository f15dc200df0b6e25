// The simulator's report on stdout: one compact JSON object per line, flushed at once so that a
// test or script sees every event as it happens. Never give it a password.
#pragma once

#include <QJsonObject>

namespace qvsim {

void EmitEvent(const QJsonObject& event);

}  // namespace qvsim
