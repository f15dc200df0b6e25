/*
 * Exercises the directory loader, which turns JSON bytes plus a file name into a
 * TDirectoryLoadResult holding either a built directory or one error, along with warnings.
 * Duplicate or dangling records are dropped with one warning each and loading goes on. A malformed
 * value fails the whole load with a null directory and an issue naming the record path, such as
 * "devices[1]", and a reason. Only JSON syntax errors carry a non-zero line. LoadDirectoryFile
 * wraps the parser with file reading and a permission check, and the IPv4 and host name checks
 * that device addresses rely on are tested at the end.
 */
#include "fleet/directory_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace qv {
namespace {

// Shared input with two devices, two groups and three memberships. The "comment" and "extra" keys
// check that unknown keys are ignored, and the same text feeds the truncation test and the file
// tests.
const char* const kValid = R"({
  "comment": "unknown keys are ignored",
  "devices": [
    {"id": 1, "address": "192.0.2.10", "dataPort": 7300, "statusPort": 7301, "name": "Main",
     "serial": "SN000001", "password": "s3cret", "audio": {"address": "192.0.2.10", "port": 7302},
     "config": "0102030405060708ff", "extra": [1, 2]},
    {"id": 2, "address": "rx-2.example.net", "dataPort": 7310, "statusPort": 7311}
  ],
  "groups": [
    {"id": 10, "name": "Hill Site", "x": 120, "y": 80,
     "presets": [{"frequency": 10450, "ps": "RADIO1"}, {"frequency": 9000}]},
    {"id": 11, "name": "Valley"}
  ],
  "memberships": [
    {"id": 100, "group": 10, "device": 2},
    {"id": 101, "group": 10, "device": 1},
    {"id": 102, "group": 11, "device": 1}
  ]
})";

TEST(DirectoryLoaderTest, ValidFileGivesBuiltDirectory) {
  const TDirectoryLoadResult result = ParseDirectory(kValid, "directory.json");
  ASSERT_TRUE(result.Ok()) << result.Error().Text().toStdString();
  EXPECT_TRUE(result.Warnings.isEmpty());
  const auto directory = result.Directory();
  ASSERT_EQ(directory->Devices.Count(), 2);
  ASSERT_EQ(directory->DisplayGroupCount(), 2);

  // Display groups follow the file order of "groups", so index 0 is group 10 and index 1 is group
  // 11.
  const TGroupDevice* hill = directory->GetDisplayGroup(0);
  EXPECT_EQ(hill->Id, 10);
  EXPECT_EQ(hill->Name, QStringLiteral("Hill Site"));
  EXPECT_EQ(hill->X, 120);
  EXPECT_EQ(hill->Y, 80);
  // The second preset has no "ps" key, so it compares equal to a preset with an empty ps.
  EXPECT_EQ(hill->Presets, (QList<TGroupPreset>{{10450, "RADIO1"}, {9000, {}}}));
  ASSERT_EQ(hill->Count(), 2);
  // Members follow membership order, not device order: membership 100 (device 2) comes before 101
  // (device 1), so item 0 is device 2.
  EXPECT_EQ(hill->GetItem(0)->Id, 2);

  const TDevice* main = hill->GetItem(1);
  EXPECT_EQ(main->Address, QStringLiteral("192.0.2.10"));
  EXPECT_EQ(main->DataPort, 7300);
  EXPECT_EQ(main->StatusPort, 7301);
  EXPECT_EQ(main->Name, QStringLiteral("Main"));
  EXPECT_EQ(main->Serial, QStringLiteral("SN000001"));
  EXPECT_EQ(main->Password, QStringLiteral("s3cret"));
  // The first nine values are the bytes of the 18 hex digits, read in order; the values after them
  // are what the test expects beyond those nine.
  const TDevice::TConfig config{1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 10, 2, 0, 192, 0x86, 0x1C, 0, 0};
  EXPECT_EQ(main->Config, config);
  // Audio address and port come from the nested "audio" object.
  EXPECT_EQ(main->AudioAddressText(), QStringLiteral("192.0.2.10"));
  EXPECT_EQ(main->AudioPort(), 7302);

  // Device 2 has no "config" or "audio" keys, so it gets the default config and no audio.
  const TDevice* plain = hill->GetItem(0);
  EXPECT_EQ(plain->Config, TDevice::DefaultConfig());
  EXPECT_FALSE(plain->HasAudio());

  // Membership 102 puts device 1 into Valley as well, so one device may belong to several groups.
  const TGroupDevice* valley = directory->GetDisplayGroup(1);
  EXPECT_TRUE(valley->Presets.isEmpty());
  ASSERT_EQ(valley->Count(), 1);
  EXPECT_EQ(valley->GetItem(0)->Id, 1);
}

TEST(DirectoryLoaderTest, PresetExpectationsAreOptional) {
  struct Case {
    const char* Keys;
    TStationExpectations Expected;
  };
  const Case cases[] = {
      {"", {}},
      {R"("pi": "D3C2")", {std::nullopt, std::nullopt, TPiPattern{0xD3C2, 0xFFFF}, {}}},
      {R"("pi": "d3??")", {std::nullopt, std::nullopt, TPiPattern{0xD300, 0xFF00}, {}}},
      {R"("expectPs": "RADIO 1 ")", {std::nullopt, std::nullopt, std::nullopt, "RADIO 1 "}},
      {R"("stereo": false, "rds": true)", {false, true, std::nullopt, {}}},
      {R"("stereo": true, "ps": "CAPTION")", {true, std::nullopt, std::nullopt, {}}},
  };
  for (const Case& c : cases) {
    // An empty key list adds no comma. For example, the "pi" case yields {"frequency": 9000, "pi":
    // "D3C2"} as the only preset of group 1.
    const QByteArray json = QByteArray(R"({"groups": [{"id": 1, "name": "A", "presets": [)"
                                       R"({"frequency": 9000)") +
                            (*c.Keys ? ", " : "") + c.Keys + "}]}]}";
    const TDirectoryLoadResult result = ParseDirectory(json, "d.json");
    ASSERT_TRUE(result.Ok()) << c.Keys << ": " << result.Error().Text().toStdString();
    // Groups holds the parsed groups; the final check confirms that the display group carries the
    // same presets.
    const TGroup& group = *result.Directory()->Groups.GetItem(0);
    ASSERT_EQ(group.Presets.size(), 1);
    EXPECT_EQ(group.Presets[0].Expectations, c.Expected) << c.Keys;
    EXPECT_EQ(result.Directory()->GetDisplayGroup(0)->Presets, group.Presets);
  }
}

// Every top-level section is optional, so an empty object loads as an empty directory.
TEST(DirectoryLoaderTest, EmptyObjectGivesEmptyDirectory) {
  const TDirectoryLoadResult result = ParseDirectory("{}", "d.json");
  ASSERT_TRUE(result.Ok());
  EXPECT_EQ(result.Directory()->DisplayGroupCount(), 0);
}

// The first record with a given id wins: device "a" and group "A" stay, and their later duplicates
// are dropped. The memberships cover a duplicate id, an unknown group 99 and an unknown device 7.
TEST(DirectoryLoaderTest, DroppedRecordsAreKeptOutAndWarnedAbout) {
  const char* json = R"({
    "devices": [{"id": 1, "address": "127.0.0.1", "dataPort": 1, "statusPort": 2, "name": "a"},
                {"id": 1, "address": "127.0.0.1", "dataPort": 3, "statusPort": 4, "name": "b"}],
    "groups": [{"id": 10, "name": "A"}, {"id": 10, "name": "B"}],
    "memberships": [{"id": 1, "group": 10, "device": 1}, {"id": 1, "group": 10, "device": 1},
                    {"id": 2, "group": 99, "device": 1}, {"id": 3, "group": 10, "device": 7}]})";
  const TDirectoryLoadResult result = ParseDirectory(json, "d.json");
  ASSERT_TRUE(result.Ok());
  const auto directory = result.Directory();
  EXPECT_EQ(directory->Devices.FindById(1)->Name, QStringLiteral("a"));
  ASSERT_EQ(directory->DisplayGroupCount(), 1);
  EXPECT_EQ(directory->GetDisplayGroup(0)->Name, QStringLiteral("A"));
  // The parsed group counts two memberships while its display group lists only one device.
  EXPECT_EQ(directory->Groups.FindById(10)->Memberships.Count(), 2);
  EXPECT_EQ(directory->GetDisplayGroup(0)->Count(), 1);
  QStringList records;
  for (const TDirectoryIssue& w : result.Warnings) records << w.Record;
  // There is one warning per dropped record, in file order, each naming the record by its index in
  // its original array.
  EXPECT_EQ(records, (QStringList{"devices[1]", "groups[1]", "memberships[1]", "memberships[2]",
                                  "memberships[3]"}));
}

struct BadCase {
  const char* Name;
  const char* Json;
  int Line;
  const char* Record;
  const char* Reason;  // expected at the start of the reason
};

class DirectoryLoaderErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(DirectoryLoaderErrorTest, ReportsLocationAndReason) {
  const BadCase& c = GetParam();
  const TDirectoryLoadResult result = ParseDirectory(c.Json, "conf/directory.json");
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Directory(), nullptr);
  const TDirectoryIssue error = result.Error();
  EXPECT_EQ(error.File, QStringLiteral("conf/directory.json"));
  EXPECT_EQ(error.Line, c.Line);
  EXPECT_EQ(error.Record, QString::fromUtf8(c.Record));
  EXPECT_TRUE(error.Reason.Text().startsWith(QString::fromUtf8(c.Reason)))
      << error.Reason.Text().toStdString();
  // DEV places the password in the failing record, so this checks that no error text repeats the
  // password value.
  EXPECT_FALSE(error.Text().contains(QStringLiteral("s3cret")));
}

// The first device is valid and the second opens with the password, so every DEV case fails at
// devices[1]; extra supplies the rest of that record.
#define DEV(extra)                                                                                                         \
  R"({"devices": [{"id": 1, "address": "127.0.0.1", "dataPort": 7300, "statusPort": 7301}, {"password": "s3cret", )" extra \
  "}]}"
// The required address and port keys, so a case can break just one other field.
#define DEV_OK R"("address": "127.0.0.1", "dataPort": 7300, "statusPort": 7301)"

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryLoaderErrorTest,
    ::testing::Values(
        BadCase{"ParseErrorLine", "{\n  \"devices\": [\n    {\"id\": 1,,}\n  ]\n}", 3, "", ""},
        BadCase{"TruncatedFile", "{\n  \"devices\": [\n", 3, "", ""},
        BadCase{"TopLevelArray", "[]", 0, "", "the top level is not an object"},
        BadCase{"DevicesNotArray", R"({"devices": 5})", 0, "", "devices is not an array"},
        BadCase{"DeviceNotObject", R"({"devices": ["x"]})", 0, "devices[0]", "not an object"},
        BadCase{"MissingId", DEV(DEV_OK ", \"x\": 1"), 0, "devices[1]", "missing id"},
        BadCase{"FractionalId", DEV("\"id\": 1.5, " DEV_OK), 0, "devices[1]",
                "id is not an integer"},
        BadCase{"IdTooLarge", DEV("\"id\": 4294967296, " DEV_OK), 0, "devices[1]",
                "id out of range"},
        BadCase{"DeviceIdZero", DEV("\"id\": 0, " DEV_OK), 0, "devices[1]",
                "id 0 is not a device id (device ids start at 1)"},
        BadCase{"DeviceIdNegative", DEV("\"id\": -2, " DEV_OK), 0, "devices[1]",
                "id -2 is not a device id"},
        BadCase{"MissingAddress", DEV("\"id\": 2, \"dataPort\": 1, \"statusPort\": 2"), 0,
                "devices[1]", "missing address"},
        BadCase{"AddressOctetTooLarge",
                DEV("\"id\": 2, \"address\": \"192.0.2.300\", \"dataPort\": 1, \"statusPort\": 2"),
                0, "devices[1]", "address is not an IPv4 address or host name"},
        BadCase{"AddressUnderscore",
                DEV("\"id\": 2, \"address\": \"bad_host\", \"dataPort\": 1, \"statusPort\": 2"), 0,
                "devices[1]", "address is not an IPv4 address or host name"},
        BadCase{"AddressThreeParts",
                DEV("\"id\": 2, \"address\": \"10.1.2\", \"dataPort\": 1, \"statusPort\": 2"), 0,
                "devices[1]", "address is not an IPv4 address or host name"},
        BadCase{"DataPortTooLarge",
                DEV("\"id\": 2, \"address\": \"h\", \"dataPort\": 65536, \"statusPort\": 2"), 0,
                "devices[1]", "dataPort out of range (1..65535)"},
        BadCase{"StatusPortZero",
                DEV("\"id\": 2, \"address\": \"h\", \"dataPort\": 1, \"statusPort\": 0"), 0,
                "devices[1]", "statusPort out of range (1..65535)"},
        BadCase{"PortAsString",
                DEV("\"id\": 2, \"address\": \"h\", \"dataPort\": \"7300\", \"statusPort\": 1"), 0,
                "devices[1]", "dataPort is not an integer"},
        BadCase{"NameNotString", DEV("\"id\": 2, " DEV_OK ", \"name\": 3"), 0, "devices[1]",
                "name is not a string"},
        BadCase{"ConfigTooShort", DEV("\"id\": 2, " DEV_OK ", \"config\": \"0011\""), 0,
                "devices[1]", "config is not 18 hexadecimal digits"},
        BadCase{"ConfigNotHex", DEV("\"id\": 2, " DEV_OK ", \"config\": \"00000000000000000g\""), 0,
                "devices[1]", "config is not 18 hexadecimal digits"},
        BadCase{"AudioNotObject", DEV("\"id\": 2, " DEV_OK ", \"audio\": 1"), 0, "devices[1]",
                "audio is not an object"},
        BadCase{"AudioHostName",
                DEV("\"id\": 2, " DEV_OK ", \"audio\": {\"address\": \"h\", \"port\": 1}"), 0,
                "devices[1]", "audio.address is not an IPv4 address"},
        BadCase{"AudioZeroAddress",
                DEV("\"id\": 2, " DEV_OK ", \"audio\": {\"address\": \"0.0.0.0\", \"port\": 1}"), 0,
                "devices[1]", "audio.address 0.0.0.0"},
        BadCase{"AudioMissingPort",
                DEV("\"id\": 2, " DEV_OK ", \"audio\": {\"address\": \"1.2.3.4\"}"), 0,
                "devices[1]", "missing audio.port"},
        BadCase{"GroupMissingName", R"({"groups": [{"id": 1}]})", 0, "groups[0]", "missing name"},
        BadCase{
            "PsTooLong",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000}, {"frequency": 9000, "ps": "TOOLONGPS"}]}]})",
            0, "groups[0].presets[1]", "ps longer than 8 characters"},
        BadCase{
            "PsControlCharacter",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "ps": "A\tB"}]}]})",
            0, "groups[0].presets[0]", "ps holds a character"},
        BadCase{
            "PiTooShort",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "pi": "D3C"}]}]})",
            0, "groups[0].presets[0]", "pi is not four hexadecimal digits or ?"},
        BadCase{
            "PiNotHex",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "pi": "D3*2"}]}]})",
            0, "groups[0].presets[0]", "pi is not four hexadecimal digits or ?"},
        BadCase{
            "PiNumber",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "pi": 1234}]}]})",
            0, "groups[0].presets[0]", "pi is not a string"},
        BadCase{
            "ExpectPsTooLong",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "expectPs": "123456789"}]}]})",
            0, "groups[0].presets[0]", "expectPs longer than 8 characters"},
        BadCase{
            "ExpectPsControlCharacter",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "expectPs": "A\nB"}]}]})",
            0, "groups[0].presets[0]", "expectPs holds a character"},
        BadCase{
            "StereoNumber",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "stereo": 1}]}]})",
            0, "groups[0].presets[0]", "stereo is not true or false"},
        BadCase{
            "RdsText",
            R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 9000, "rds": "true"}]}]})",
            0, "groups[0].presets[0]", "rds is not true or false"},
        BadCase{"FrequencyOutOfBand",
                R"({"groups": [{"id": 1, "name": "A", "presets": [{"frequency": 87000}]}]})", 0,
                "groups[0].presets[0]", "frequency out of range (8700..10800)"},
        BadCase{"PresetsNotArray", R"({"groups": [{"id": 1, "name": "A", "presets": {}}]})", 0,
                "groups[0]", "presets is not an array"},
        BadCase{"MembershipMissingDevice", R"({"memberships": [{"id": 1, "group": 1}]})", 0,
                "memberships[0]", "missing device"}),
    [](const auto& info) { return std::string(info.param.Name); });

#undef DEV
#undef DEV_OK

// Cuts every 7 bytes, from the empty prefix up to one byte short of the full text. Every prefix
// must fail as a syntax error with a line, so no partial directory is ever returned.
TEST(DirectoryLoaderTest, DamagedValidFileNeverLoadsHalfway) {
  const QByteArray valid(kValid);
  for (qsizetype cut = 0; cut < valid.size() - 1; cut += 7) {
    const TDirectoryLoadResult result = ParseDirectory(valid.left(cut), "d.json");
    ASSERT_FALSE(result.Ok()) << "cut at " << cut;
    EXPECT_GT(result.Error().Line, 0);
  }
  QByteArray flipped = valid;
  flipped[flipped.indexOf("7301")] = 'x';
  const TDirectoryLoadResult result = ParseDirectory(flipped, "d.json");
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Error().Line, 4);
}

TEST(DirectoryLoaderTest, IssueTextNamesFileLineAndRecord) {
  EXPECT_EQ((TDirectoryIssue{"d.json", 3, {}, {"bad", {}}}).Text(),
            QStringLiteral("d.json:3: bad"));
  EXPECT_EQ((TDirectoryIssue{"d.json", 0, "devices[3]", {"missing %1", {"id"}}}).Text(),
            QStringLiteral("d.json: devices[3]: missing id"));
  const auto upper = [](const char* text) { return QString::fromUtf8(text).toUpper(); };
  EXPECT_EQ((TDirectoryIssue{"d.json", 0, {}, {"missing %1", {"id"}}}).Text(upper),
            QStringLiteral("d.json: MISSING id"));
}

class DirectoryFileTest : public ::testing::Test {
 protected:
  // Every call writes the same path in the temporary folder, truncating any earlier content, and
  // sets permissions only after the data is written.
  QString Write(const QByteArray& data, QFileDevice::Permissions permissions) {
    const QString path = dir_.filePath("directory.json");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();
    EXPECT_TRUE(file.setPermissions(permissions));
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(DirectoryFileTest, OwnerOnlyFileGivesNoWarning) {
  const QString path = Write(kValid, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const TDirectoryLoadResult result = LoadDirectoryFile(path);
  ASSERT_TRUE(result.Ok());
  EXPECT_TRUE(result.Warnings.isEmpty());
}

TEST_F(DirectoryFileTest, FileReadableByOthersWarns) {
  // Group read and other read are tried separately, and each must give exactly one warning naming
  // the file path.
  for (auto extra : {QFileDevice::ReadGroup, QFileDevice::ReadOther}) {
    const QString path = Write(kValid, QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
    const TDirectoryLoadResult result = LoadDirectoryFile(path);
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(result.Warnings.size(), 1);
    EXPECT_EQ(result.Warnings[0].File, path);
    EXPECT_TRUE(
        result.Warnings[0].Reason.Text().contains(QStringLiteral("readable by group or others")));
  }
}

TEST_F(DirectoryFileTest, MissingFileIsAnError) {
  const TDirectoryLoadResult result = LoadDirectoryFile(dir_.filePath("absent.json"));
  ASSERT_FALSE(result.Ok());
  EXPECT_TRUE(result.Error().Reason.Text().startsWith(QStringLiteral("cannot read")));
}

TEST(AddressTest, Ipv4AndHostNames) {
  EXPECT_EQ(ParseIpv4("192.168.1.10"), 0xC0A8010Au);
  EXPECT_EQ(ParseIpv4("255.255.255.255"), 0xFFFFFFFFu);
  // Rejects octets above 255, a wrong part count, empty parts, signs, non-digits and leading zeros
  // such as "0001".
  for (const char* bad :
       {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1..2.3", "a.b.c.d", "1.2.3.-4", "0001.1.1.1"})
    EXPECT_FALSE(ParseIpv4(bad).has_value()) << bad;
  for (const char* good : {"127.0.0.1", "localhost", "rx-1.example.net", "a1"})
    EXPECT_TRUE(IsValidDeviceAddress(good)) << good;
  for (const char* bad : {"", "-rx", "rx-", "a..b", "rx 1", "1.2.3.256", "host:7300", "ü.example"})
    EXPECT_FALSE(IsValidDeviceAddress(bad)) << bad;
  // A single 64-character label is rejected.
  EXPECT_FALSE(IsValidDeviceAddress(QString(64, 'a')));
}

}  // namespace
}  // namespace qv
