// Dotted text of an IPv4 address held in a 32-bit number.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

// "%d.%d.%d.%d" of the four bytes: least significant byte first when `lsbFirst`,
// otherwise most significant byte first.
std::string IPv4Text(uint32_t address, bool lsbFirst);

}  // namespace qv
