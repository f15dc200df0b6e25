#include "measure/ipv4_text.h"

#include <cstdio>

namespace qv {

std::string IPv4Text(uint32_t address, bool lsbFirst) {
  int bytes[4];
  for (int i = 0; i < 4; ++i) {
    const int shift = lsbFirst ? 8 * i : 8 * (3 - i);
    bytes[i] = static_cast<int>((address >> shift) & 0xFFU);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
  return buffer;
}

}  // namespace qv
