#include "measure/ipv4_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(IPv4Text, BothByteOrders) {
  struct Case {
    uint32_t Address;
    bool LsbFirst;
    const char* Text;
  };
  const Case cases[] = {
      {0x0100007FU, true, "127.0.0.1"},       {0x0100007FU, false, "1.0.0.127"},
      {0xC0A80001U, false, "192.168.0.1"},    {0xC0A80001U, true, "1.0.168.192"},
      {0xFFFFFFFFU, true, "255.255.255.255"}, {0U, false, "0.0.0.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(IPv4Text(c.Address, c.LsbFirst), c.Text) << c.Text;
}

}  // namespace
}  // namespace qv
