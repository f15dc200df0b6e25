// HOST:PORT arguments of the subcommands.
#pragma once

#include <QString>

namespace qvctl {

// Splits "HOST:PORT" at its last colon; false unless the host is not empty and the port is a
// number in 1..65535.
bool ParseEndpoint(const QString& text, QString& host, int& port);

}  // namespace qvctl
