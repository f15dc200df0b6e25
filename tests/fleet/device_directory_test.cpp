/*
 * Tests the device directory model: TDevice with its fixed-size config bytes, the owned lists of
 * devices, groups and memberships that store items and look them up by id, and TDeviceDirectory,
 * which collects devices, groups and memberships and then builds display groups from them. Helpers
 * make owned devices, groups and rules, and MemberIds reads a display group's device ids in order.
 * A directory is filled first and BuildDisplayGroups is called afterwards; the display groups hold
 * their own copies of the devices, independent of the device list.
 */
#include "fleet/device_directory.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Every device made here has the loopback address; only id and name vary.
std::unique_ptr<TDevice> MakeDevice(int32_t id, const QString& name = {}) {
  auto device = std::make_unique<TDevice>();
  device->Id = id;
  device->Name = name;
  device->Address = QStringLiteral("127.0.0.1");
  return device;
}

std::unique_ptr<TGroup> MakeGroup(int32_t id, const QString& name = {}) {
  auto group = std::make_unique<TGroup>();
  group->Id = id;
  group->Name = name;
  return group;
}

// Fields go in the order membership id, group id, device id, the same order the membership cases
// use.
std::unique_ptr<TGroupRule> Rule(int32_t id, int32_t group, int32_t device) {
  return std::make_unique<TGroupRule>(TGroupRule{id, group, device});
}

QList<int32_t> MemberIds(const TGroupDevice& group) {
  QList<int32_t> ids;
  for (const auto& device : group) ids.append(device->Id);
  return ids;
}

// A new device's config is all zero except byte 8, which is 1, and it reports no audio.
TEST(DeviceTest, NewDeviceHasDefaultConfigAndEmptyFields) {
  const TDevice device;
  TDevice::TConfig expected{};
  expected[8] = 1;
  EXPECT_EQ(device.Config, expected);
  EXPECT_EQ(device.Id, 0);
  EXPECT_TRUE(device.Address.isEmpty());
  EXPECT_FALSE(device.HasAudio());
}

TEST(DeviceTest, AudioAddressComesFromBytes9To12LittleEndian) {
  TDevice device;
  device.Config[9] = 10;
  device.Config[10] = 1;
  device.Config[11] = 168;
  device.Config[12] = 192;
  device.Config[13] = 0x86;  // 7302 = 0x1C86
  device.Config[14] = 0x1C;
  EXPECT_EQ(device.AudioAddress(), 0xC0A8010Au);
  EXPECT_EQ(device.AudioAddressText(), QStringLiteral("192.168.1.10"));
  EXPECT_EQ(device.AudioPort(), 7302);
  EXPECT_TRUE(device.HasAudio());
}

// Bytes 0 to 8 are pre-filled with 0xA0 + i to show SetAudio leaves them alone. The address lands
// low byte first (byte 9 = 0x01, byte 12 = 0xC0), and port -2 fills bytes 13 to 16 as FE FF FF FF
// and reads back as -2.
TEST(DeviceTest, SetAudioWritesOnlyBytes9To16) {
  TDevice device;
  for (size_t i = 0; i < 9; ++i) device.Config[i] = static_cast<uint8_t>(0xA0 + i);
  device.SetAudio(0xC0000201u, -2);
  EXPECT_EQ(device.Config[8], 0xA8);
  EXPECT_EQ(device.Config[9], 0x01);
  EXPECT_EQ(device.Config[12], 0xC0);
  EXPECT_EQ(device.Config[13], 0xFE);
  EXPECT_EQ(device.Config[16], 0xFF);
  EXPECT_EQ(device.AudioPort(), -2);
  EXPECT_EQ(device.AudioAddressText(), QStringLiteral("192.0.2.1"));
}

// Each config byte is i × 7, so byte 16 is 112; after the original is changed the clone still has
// 112 and "Main", so Clone's copy shares nothing with the original.
TEST(DeviceTest, CloneCopiesEveryFieldAndIsIndependent) {
  TDevice device;
  device.Id = 5;
  device.Address = QStringLiteral("host.example");
  device.DataPort = 7300;
  device.StatusPort = 7301;
  device.Name = QStringLiteral("Main");
  device.Serial = QStringLiteral("SN1");
  device.Password = QStringLiteral("pw");
  for (size_t i = 0; i < TDevice::kConfigSize; ++i) device.Config[i] = static_cast<uint8_t>(i * 7);
  auto clone = device.Clone();
  EXPECT_EQ(clone->Id, 5);
  EXPECT_EQ(clone->Address, device.Address);
  EXPECT_EQ(clone->DataPort, 7300);
  EXPECT_EQ(clone->StatusPort, 7301);
  EXPECT_EQ(clone->Name, device.Name);
  EXPECT_EQ(clone->Serial, device.Serial);
  EXPECT_EQ(clone->Password, device.Password);
  EXPECT_EQ(clone->Config, device.Config);
  device.Config[16] = 0;
  device.Name.clear();
  EXPECT_EQ(clone->Config[16], 16 * 7);
  EXPECT_EQ(clone->Name, QStringLiteral("Main"));
}

// The second Add with id 1 returns false and the first device stays; the manager's own Id remains
// 0.
TEST(OwnedListTest, AddRefusesDuplicateIdAndKeepsFirst) {
  TDeviceManager devices;
  EXPECT_TRUE(devices.Add(MakeDevice(1, "first")));
  EXPECT_FALSE(devices.Add(MakeDevice(1, "second")));
  ASSERT_EQ(devices.Count(), 1);
  EXPECT_EQ(devices.FindById(1)->Name, QStringLiteral("first"));
  EXPECT_EQ(devices.Id, 0);
}

// Append skips the id check and accepts a second id 3, but nullptr adds nothing (count 2);
// FindById returns the earliest match.
TEST(OwnedListTest, AppendDoesNotCheckAndFindByIdReturnsTheFirst) {
  TDeviceManager devices;
  devices.Append(MakeDevice(3, "a"));
  devices.Append(MakeDevice(3, "b"));
  devices.Append(nullptr);
  ASSERT_EQ(devices.Count(), 2);
  EXPECT_EQ(devices.FindById(3)->Name, QStringLiteral("a"));
  EXPECT_EQ(devices.GetItem(1)->Name, QStringLiteral("b"));
  EXPECT_EQ(devices.FindById(4), nullptr);
}

// Indexes -1 and Count() give nullptr instead of failing, and an empty list gives nullptr for
// index 0.
TEST(OwnedListTest, GetItemOutsideTheListIsNull) {
  TGroupManager groups;
  EXPECT_EQ(groups.GetItem(0), nullptr);
  groups.Add(MakeGroup(1));
  groups.Add(MakeGroup(2));
  EXPECT_EQ(groups.GetItem(-1), nullptr);
  EXPECT_EQ(groups.GetItem(groups.Count()), nullptr);
  ASSERT_NE(groups.GetItem(1), nullptr);
  EXPECT_EQ(groups.GetItem(1)->Id, 2);
}

// Clear also empties the id lookup, so the same id can be added again afterwards.
TEST(OwnedListTest, ClearEmptiesListAndIndex) {
  TDeviceManager devices;
  devices.Add(MakeDevice(1));
  devices.Clear();
  EXPECT_EQ(devices.Count(), 0);
  EXPECT_EQ(devices.FindById(1), nullptr);
  EXPECT_TRUE(devices.Add(MakeDevice(1)));
}

// A membership for another group is refused, as is a reused membership id even with another
// device; the same device under a new id is accepted.
TEST(GroupTest, AddMembershipRefusesOtherGroupAndDuplicateId) {
  TGroup group;
  group.Id = 10;
  EXPECT_FALSE(group.AddMembership(Rule(1, 11, 1)));
  EXPECT_TRUE(group.AddMembership(Rule(1, 10, 1)));
  EXPECT_FALSE(group.AddMembership(Rule(1, 10, 2)));
  EXPECT_TRUE(group.AddMembership(Rule(2, 10, 1)));
  EXPECT_EQ(group.Memberships.Count(), 2);
  EXPECT_EQ(group.Memberships.FindById(1)->DeviceId, 1);
}

// Append stores a negative id, but FindById cannot find it; it is still reachable by index.
TEST(GroupTest, NegativeMembershipIdFindsNothing) {
  TGroup group;
  group.Id = 1;
  group.Memberships.Append(Rule(-1, 1, 1));
  EXPECT_EQ(group.Memberships.Count(), 1);
  EXPECT_EQ(group.Memberships.FindById(-1), nullptr);
  EXPECT_NE(group.Memberships.GetItem(0), nullptr);
}

// Each case fills a directory with devices 1 and 2 and groups 10 and 20, adds the memberships
// in order and checks which are kept and what the display groups hold.
struct MembershipCase {
  const char* Name;
  std::vector<TGroupRule> Rules;
  // Kept[i] is what AddMembership must return for Rules[i]; Members10 and Members20 are the
  // expected device ids of display groups 0 and 1, in order.
  std::vector<bool> Kept;
  QList<int32_t> Members10;
  QList<int32_t> Members20;
};

class MembershipRulesTest : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(MembershipRulesTest, FillAndBuild) {
  const MembershipCase& c = GetParam();
  TDeviceDirectory directory;
  directory.AddDevice(MakeDevice(1));
  directory.AddDevice(MakeDevice(2));
  directory.AddGroup(MakeGroup(10));
  directory.AddGroup(MakeGroup(20));
  for (size_t i = 0; i < c.Rules.size(); ++i) {
    EXPECT_EQ(directory.AddMembership(std::make_unique<TGroupRule>(c.Rules[i])), c.Kept[i])
        << "membership " << i;
  }
  directory.BuildDisplayGroups();
  // Display groups follow the order the groups were added, so index 0 is group 10 and index 1 is
  // group 20.
  ASSERT_EQ(directory.DisplayGroupCount(), 2);
  EXPECT_EQ(MemberIds(*directory.GetDisplayGroup(0)), c.Members10);
  EXPECT_EQ(MemberIds(*directory.GetDisplayGroup(1)), c.Members20);
}

// The cases show that membership order sets member order, that an unknown group is refused, that
// an unknown device is accepted but adds no member, that membership ids are unique only within a
// group, and that one device under two ids appears twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, MembershipRulesTest,
    ::testing::Values(
        MembershipCase{"InMembershipOrder", {{1, 10, 2}, {2, 10, 1}}, {true, true}, {2, 1}, {}},
        MembershipCase{"UnknownGroupDropped", {{1, 30, 1}}, {false}, {}, {}},
        MembershipCase{
            "UnknownDeviceKeptButNoMember", {{1, 10, 9}, {2, 10, 1}}, {true, true}, {1}, {}},
        MembershipCase{"SameIdInGroupRefusedEvenForOtherDevice",
                       {{1, 10, 1}, {1, 10, 2}},
                       {true, false},
                       {1},
                       {}},
        MembershipCase{
            "SameIdInOtherGroupAllowed", {{1, 10, 1}, {1, 20, 1}}, {true, true}, {1}, {1}},
        MembershipCase{
            "DeviceTwiceInOneGroup", {{1, 10, 1}, {2, 10, 1}}, {true, true}, {1, 1}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Display groups copy id, name, position and presets; a group with no memberships gives an empty
// display group, and indexes 2 and -1 give nullptr.
TEST(DeviceDirectoryTest, DisplayGroupsCarryGroupFieldsAndPresets) {
  TDeviceDirectory directory;
  auto group = MakeGroup(10, "Hill Site");
  group->X = 120;
  group->Y = -80;
  group->Presets = {{10450, "RADIO1"}, {9000, {}}};
  directory.AddGroup(std::move(group));
  directory.AddGroup(MakeGroup(11, "Empty"));
  directory.BuildDisplayGroups();
  ASSERT_EQ(directory.DisplayGroupCount(), 2);
  const TGroupDevice* display = directory.GetDisplayGroup(0);
  EXPECT_EQ(display->Id, 10);
  EXPECT_EQ(display->Name, QStringLiteral("Hill Site"));
  EXPECT_EQ(display->X, 120);
  EXPECT_EQ(display->Y, -80);
  EXPECT_EQ(display->Presets, (QList<TGroupPreset>{{10450, "RADIO1"}, {9000, {}}}));
  EXPECT_EQ(directory.GetDisplayGroup(1)->Count(), 0);
  EXPECT_EQ(directory.GetDisplayGroup(2), nullptr);
  EXPECT_EQ(directory.GetDisplayGroup(-1), nullptr);
}

// The second group with id 10 is refused, so the display group keeps the first one's name.
TEST(DeviceDirectoryTest, DuplicateGroupDropped) {
  TDeviceDirectory directory;
  EXPECT_TRUE(directory.AddGroup(MakeGroup(10, "first")));
  EXPECT_FALSE(directory.AddGroup(MakeGroup(10, "second")));
  directory.BuildDisplayGroups();
  ASSERT_EQ(directory.DisplayGroupCount(), 1);
  EXPECT_EQ(directory.GetDisplayGroup(0)->Name, QStringLiteral("first"));
}

// Each membership gets its own clone: the two display entries differ from each other and from the
// list's device, and both stay readable after the device list is cleared.
TEST(DeviceDirectoryTest, ClonesSurviveClearingTheDeviceList) {
  TDeviceDirectory directory;
  directory.AddDevice(MakeDevice(1, "Main"));
  directory.AddGroup(MakeGroup(10));
  directory.AddGroup(MakeGroup(20));
  directory.AddMembership(Rule(1, 10, 1));
  directory.AddMembership(Rule(2, 20, 1));
  directory.BuildDisplayGroups();
  const TDevice* inFirst = directory.GetDisplayGroup(0)->GetItem(0);
  const TDevice* inSecond = directory.GetDisplayGroup(1)->GetItem(0);
  ASSERT_NE(inFirst, nullptr);
  ASSERT_NE(inSecond, nullptr);
  EXPECT_NE(inFirst, inSecond);
  EXPECT_NE(inFirst, directory.Devices.FindById(1));
  directory.Devices.Clear();
  EXPECT_EQ(inFirst->Name, QStringLiteral("Main"));
  EXPECT_EQ(inSecond->Name, QStringLiteral("Main"));
}

// Building twice replaces the display groups rather than adding to them, so there is still one
// group with one member; Clear then empties the display groups, devices and groups.
TEST(DeviceDirectoryTest, RebuildReplacesDisplayGroupsAndClearEmptiesAll) {
  TDeviceDirectory directory;
  directory.AddDevice(MakeDevice(1));
  directory.AddGroup(MakeGroup(10));
  directory.AddMembership(Rule(1, 10, 1));
  directory.BuildDisplayGroups();
  directory.BuildDisplayGroups();
  ASSERT_EQ(directory.DisplayGroupCount(), 1);
  EXPECT_EQ(directory.GetDisplayGroup(0)->Count(), 1);
  directory.Clear();
  EXPECT_EQ(directory.DisplayGroupCount(), 0);
  EXPECT_EQ(directory.Devices.Count(), 0);
  EXPECT_EQ(directory.Groups.Count(), 0);
}

}  // namespace
}  // namespace qv
