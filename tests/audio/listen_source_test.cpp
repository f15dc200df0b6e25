// Where the relay finds a site's audio: the chosen member's stream address from the directory.
#include "audio/listen_source.h"

#include <gtest/gtest.h>

#include "fleet/group_device.h"
#include "link/dev.h"

namespace qv {
namespace {

std::unique_ptr<TDevice> Member(int32_t id, uint32_t audioAddress, int32_t audioPort) {
  auto d = std::make_unique<TDevice>();
  d->Id = id;
  d->SetAudio(audioAddress, audioPort);
  return d;
}

TEST(DirectoryListenSource, TheChosenMembersStreamOrNothing) {
  TGroupDevice group;
  group.Name = QStringLiteral("Hill Site");
  group.Append(Member(3, 0x0A000001, 8001));  // 10.0.0.1
  group.Append(Member(4, 0, 0));              // no audio stream
  group.Append(Member(5, 0x7F000001, 0));     // an address without a port
  TDev dev;
  EXPECT_EQ(DirectoryListenSource(dev), std::nullopt) << "no group";
  dev.SetConfig(&group);
  dev.SetSubPos(3);
  const std::optional<TListenSource> source = DirectoryListenSource(dev);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->GroupName, "Hill Site");
  EXPECT_EQ(source->Host, "10.0.0.1");
  EXPECT_EQ(source->Port, 8001);
  for (const int subPos : {4, 5, 0, -2, 9}) {
    dev.SetSubPos(subPos);
    EXPECT_EQ(DirectoryListenSource(dev), std::nullopt) << subPos;
  }
}

}  // namespace
}  // namespace qv
