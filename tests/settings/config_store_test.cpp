/*
 * Tests the settings store's load and save functions against real files in a temporary folder.
 * Each test writes bytes or saves a record, reads the result back with LoadConfig or ReadAll, and
 * compares it with DefaultConfig or a record built here. SaveConfig returns an empty value on
 * success and an error with path, errno and text on failure, so success is checked with
 * ASSERT_FALSE. LoadConfig fills the record passed in, falling back to the default field by field.
 * The LED theme is neither written nor read.
 */
#include "settings/config_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cerrno>

#include "tests/support/files.h"

namespace qv {
namespace {

// The decimal separators handed to load and save; floats are written with the one given, so kComma
// turns 7.5 into 7,5 in the file.
const QString kComma = QStringLiteral(",");
const QString kPoint = QStringLiteral(".");

// Every stored field differs from its default.
TConfigData KnownRecord() {
  // Starting from the defaults keeps fields not set below, such as LedTheme, at their defaults.
  // The loop flips every visual's visibility so that each is stored with a non-default value.
  TConfigData c = DefaultConfig();
  c.ScanStep = 3;
  c.ScanFrom = 88100;
  c.ScanTo = 99950;
  c.BandSmooth = false;
  c.ShowBalloons = false;
  c.ZoomMode = 1;
  c.ValuesOnCursors = false;
  c.ShowDateTime = false;
  for (int i = 0; i < kVisualCount; ++i) {
    // Multiplying 0x010203 by i + 1 gives each visual its own colour; for example, i = 2 gives
    // 0x030609. The next two lines then override background and line width.
    c.Visuals[i].Color = 0x010203 * (i + 1);
    c.Visuals[i].Visible = !c.Visuals[i].Visible;
  }
  // A colour with the top byte set is a negative int32, which checks that signed colours survive
  // the round trip.
  c.Visuals[viBackground].Color = static_cast<int32_t>(0xFF000005u);
  c.Visuals[viLineWidth].Color = 3;
  c.WindowWidth = 1280;
  c.WindowHeight = 1024;
  c.WindowMaximized = true;
  // A negative window position checks that signs survive in integer fields.
  c.WindowLeft = -8;
  c.WindowTop = 12;
  c.Language = QStringLiteral("de");
  c.ListHeight = 300;
  c.ListWidth = 420;
  c.MapPlacement = 1;
  c.MapZoom = 150;
  c.MapScrollX = 40;
  c.MapScrollY = 55;
  c.MapGrayscale = true;
  c.DeviceColumn0Width = 200;
  c.DeviceColumn1Width = 90;
  // Fractional thresholds such as 76.25 and 4.125 check that floats lose nothing with either
  // separator.
  c.MpxMinThreshold = 70.5;
  c.MpxMaxThreshold = 76.25;
  c.PilotMinThreshold = 6.5;
  c.PilotMaxThreshold = 8;
  c.RdsMinThreshold = 2;
  c.RdsMaxThreshold = 4.125;
  c.RfLowThreshold = -1.5;
  c.StreamPort = 8000;
  c.UseDefaultPlayer = false;
  // A path with spaces and a non-ASCII letter checks the text encoding in both directions.
  c.PlayerPath = QString::fromUtf8("/opt/Spieler f\u00FCr Audio/bin/player");
  c.Alarms.Rules = {{
      {25.5, 31, 5000, 7000},
      {8, 1.5, 15000, 45000},
      {3.5, 4.5, 12000, 9000},
      {0.75, 1.25, 2500, 3500},
      {0, 0, 20000, 1000},
      {0, 0, 60000, 15000},
      {-35, -28.5, 45000, 4000},
      {40, 25, 90000, 20000},
      {0, 0, 1500, 500},
  }};
  c.Alarms.Notifications = false;
  return c;
}

using qvtest::ReadAll;
using qvtest::WriteDirect;

// Each test gets a fresh temporary folder. Path() names the settings file inside it, and that file
// does not exist until a test writes or saves it.
class ConfigStoreTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("qv7300cl.ini")); }

  // Writes the bytes unchanged, then loads them into a default-constructed record. The test
  // therefore sees exactly what LoadConfig makes of that text, with comma as the default
  // separator.
  TConfigData LoadFrom(const QByteArray& bytes, const QString& separator = kComma) {
    WriteDirect(Path(), bytes);
    TConfigData config;
    LoadConfig(config, Path(), separator);
    return config;
  }

  QTemporaryDir dir_;
};

TEST_F(ConfigStoreTest, MissingFileLoadsDefaultsAndCreatesNothing) {
  // Starting from a fully changed record shows that a missing file resets every loaded field
  // instead of leaving the old value.
  TConfigData config = KnownRecord();
  config.LedTheme = 2;
  LoadConfig(config, Path(), kComma);
  TConfigData expected = DefaultConfig();
  expected.LedTheme = 2;  // loading never touches the theme
  EXPECT_EQ(config, expected);
  EXPECT_TRUE(config.Language.isEmpty());  // none stored: the environment's language applies
  EXPECT_TRUE(config.PlayerPath.isEmpty());
  // Loading must create neither the file nor any other entry in the folder.
  EXPECT_FALSE(QFile::exists(Path()));
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(ConfigStoreTest, EveryStoredFieldSurvivesSaveAndLoad) {
  // Both separators are tried, since floats are written with the given one and must be read back
  // with it.
  for (const QString& separator : {kComma, kPoint}) {
    TConfigData saved = KnownRecord();
    saved.LedTheme = 3;
    ASSERT_FALSE(SaveConfig(saved, Path(), separator));
    TConfigData loaded;
    LoadConfig(loaded, Path(), separator);
    // The theme is not stored, so the loaded record has LedTheme 0, as a default-constructed
    // TConfigData does here.
    saved.LedTheme = 0;
    EXPECT_EQ(loaded, saved) << separator.toStdString();
  }
}

// Pins the exact bytes written for a new file: section order, key spellings, LF line ends, and two
// empty lines before each section after the first. It also pins how colours, booleans and floats
// are formatted.
TEST_F(ConfigStoreTest, SavedTextForAKnownRecord) {
  TConfigData c = DefaultConfig();
  c.ScanStep = 2;
  c.ScanFrom = 87500;
  c.BandSmooth = false;
  c.Visuals[viMpxPos].Visible = true;
  c.Visuals[viRfLevel].Color = 0x00FF8000;
  c.WindowLeft = -4;
  c.MapZoom = 125;
  c.RfLowThreshold = 18.25;
  c.LedTheme = 2;
  c.StreamPort = 8080;
  c.UseDefaultPlayer = false;
  c.PlayerPath = QStringLiteral("/usr/bin/mpv");
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  // Colours are decimal int32: 0x00FF8000 becomes 16744448. Floats use the given comma, so 18.25
  // becomes 18,25, and whole values such as 75 carry no fraction. LedTheme 2 appears nowhere.
  const QByteArray expected =
      "[Band Analyzer]\n"
      "STEP=2\nFROM=87500\nTO=108000\nSMOOTH=0\nBALLOONS=1\nZOOM=0\nVALUES_MARKERS=1\n"
      "DATETIME=1\n"
      "\n\n[Visuals]\n"
      "MPX_C=255\nMPX_V=1\n"
      "MPX Pos_C=128\nMPX Pos_V=1\n"
      "MPX Neg_C=16711680\nMPX Neg_V=0\n"
      "MPX Mean_C=16776960\nMPX Mean_V=0\n"
      "MPX Min_C=16711935\nMPX Min_V=0\n"
      "LEFT_C=32768\nLEFT_V=1\n"
      "RIGHT_C=65280\nRIGHT_V=1\n"
      "RF Level_C=16744448\nRF Level_V=1\n"
      "PILOT_C=8388736\nPILOT_V=1\n"
      "RDS_C=32896\nRDS_V=1\n"
      "MULTIPATH_C=8388608\nMULTIPATH_V=1\n"
      "Band Border_C=255\nBand Border_V=1\n"
      "Band Fill_C=16711680\nBand Fill_V=1\n"
      "Balloon Border_C=0\nBalloon Border_V=1\n"
      "Balloon Text_C=0\nBalloon Text_V=1\n"
      "Balloon Inactive_C=14548991\nBalloon Inactive_V=1\n"
      "Balloon Active_C=65280\nBalloon Active_V=1\n"
      "BACKGROUND_C=-16777201\nBACKGROUND_V=1\n"
      "GRID_C=0\nGRID_V=1\n"
      "CURSOR_C=65280\nCURSOR_V=1\n"
      "AXIS_C=0\nAXIS_V=1\n"
      "LINE WIDTH_C=1\nLINE WIDTH_V=1\n"
      "MPXMINTHRS=75\nMPXMAXTHRS=80\nPILOTMINTHRS=7,5\nPILOTMAXTHRS=7,5\nRDSMINTHRS=2,5\n"
      "RDSMAXTHRS=3,5\nRFLOWTHRS=18,25\n"
      "\n\n[Application]\n"
      "WIDTH=971\nHEIGHT=888\nMaximized=0\nX=-4\nY=0\n"
      "\n\n[MAP]\n"
      "SPLIT=100\nSPLITW=100\nSPLITD=0\nZOOM=125\nX=0\nY=0\nGRAY=0\n"
      "\n\n[DeviceList]\n"
      "COL0=250\nCOL1=150\n"
      "\n\n[Audio]\n"
      "AUDIOPOORT=8080\nAUDIODEF=0\nAUDIOCUSTOM=/usr/bin/mpv\n";
  // Comparing as std::string makes a failure print readable text.
  EXPECT_EQ(ReadAll(Path()).toStdString(), expected.toStdString());
}

// Section and key names match regardless of case, CR LF line ends are accepted, and integers may
// be hexadecimal. Keys absent from the file keep their defaults.
TEST_F(ConfigStoreTest, WindowsFileWithCrlfAndMixedCaseLoads) {
  const QByteArray windowsFile =
      "[band analyzer]\r\nstep=2\r\nFrom=88000\r\n\r\n"
      "[VISUALS]\r\nmpx pos_v=7\r\nBackground_C=-16777201\r\nline width_c=0x3\r\n"
      "PilotMinThrs=6,5\r\n\r\n"
      "[application]\r\nlang=de\r\nMAXIMIZED=1\r\n\r\n"
      "[map]\r\nsplitd=1\r\n\r\n"
      "[devicelist]\r\ncol0=0x40\r\n\r\n"
      "[audio]\r\naudiopoort=4000\r\nAudioCustom=C:\\Program Files\\M\xFCller\\play.exe\r\n";
  const TConfigData c = LoadFrom(windowsFile);
  EXPECT_EQ(c.ScanStep, 2);
  EXPECT_EQ(c.ScanFrom, 88000);
  // Any non-zero value counts as visible, here 7.
  EXPECT_TRUE(c.Visuals[viMpxPos].Visible);
  EXPECT_EQ(c.Visuals[viBackground].Color, -16777201);
  // The hexadecimal 0x3 is read as 3.
  EXPECT_EQ(c.Visuals[viLineWidth].Color, 3);
  EXPECT_EQ(c.PilotMinThreshold, 6.5);
  EXPECT_EQ(c.Language, QStringLiteral("de"));
  EXPECT_TRUE(c.WindowMaximized);
  EXPECT_EQ(c.MapPlacement, 1);
  EXPECT_EQ(c.DeviceColumn0Width, 64);
  EXPECT_EQ(c.StreamPort, 4000);
  EXPECT_EQ(c.PlayerPath, QString::fromUtf8("C:\\Program Files\\M\u00FCller\\play.exe"));
  // TO is absent, so it keeps its default. The visual's Name keeps its own spelling rather than
  // taking the file's lowercase key.
  EXPECT_EQ(c.ScanTo, DefaultConfig().ScanTo);
  EXPECT_EQ(c.Visuals[viMpxPos].Name, QStringLiteral("MPX Pos"));
}

// Saving merges into an existing file: other sections, comments and unknown keys stay, and known
// keys keep their spelling and are written once. CR LF becomes LF.
TEST_F(ConfigStoreTest, SavingKeepsUnknownSectionsKeysAndExistingSpelling) {
  WriteDirect(Path(),
              "[Other Program]\r\nKeep=me\r\n\r\n"
              "[band analyzer]\r\nstep=2\r\n; a note of the user\r\nEXTRA=kept\r\n\r\n"
              "[Audio]\r\nAUDIOPOORT=4000\r\n");
  TConfigData c = DefaultConfig();
  c.ScanStep = 3;
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  const QByteArray text = ReadAll(Path());
  EXPECT_TRUE(text.contains("[Other Program]\nKeep=me\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("[band analyzer]\nstep=3\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("; a note of the user\nEXTRA=kept\n")) << text.toStdString();
  // The default port 3018 replaces 4000 because the saved record is DefaultConfig with only the
  // step changed.
  EXPECT_TRUE(text.contains("AUDIOPOORT=3018\n")) << text.toStdString();
  // The key is updated in place, not appended a second time.
  EXPECT_EQ(text.count("AUDIOPOORT"), 1);
  // The heading keeps the file's lowercase spelling, and no second Band Analyzer section is added.
  EXPECT_EQ(text.count("[Band Analyzer]") + text.count("[band analyzer]"), 1);

  TConfigData loaded;
  LoadConfig(loaded, Path(), kComma);
  // Extra keys and sections have no effect on the loaded settings.
  EXPECT_EQ(loaded, c);
}

// A damaged line must not come back in a form that reads differently, or every save would change
// the file again: a section whose closing bracket stands on a later line, a key starting with a
// byte-order mark (written first in the file, it would lose the mark on the next read), and a
// comment behind a dropped line or a section without a name (written first, it would be read
// back as the file's comment). Each file saves, loads back to the same settings, and saves again
// to the same bytes.
TEST_F(ConfigStoreTest, DamagedNamesAreDroppedAndSavingIsStable) {
  const QByteArray files[] = {
      "[Band Analyzer]\nSTEP=2\n[Odd\nKEY=3\nMORE=4\n[Other]\nKeep=me\n",
      "\xEF\xBB\xBF\xEF\xBB\xBFP=2\n[Band Analyzer]\nSTEP=2\n[Other]\nKeep=me\n",
      "no key here\n; note\n[Band Analyzer]\nSTEP=2\n[Other]\nKeep=me\n",
      "[]\n; note\n[Band Analyzer]\nSTEP=2\n[Other]\nKeep=me\n",
  };
  for (const QByteArray& file : files) {
    WriteDirect(Path(), file);
    TConfigData c = DefaultConfig();
    LoadConfig(c, Path(), kComma);
    // The damaged line before or around the section must not stop STEP from loading.
    EXPECT_EQ(c.ScanStep, 2);
    ASSERT_FALSE(SaveConfig(c, Path(), kComma));
    const QByteArray once = ReadAll(Path());
    EXPECT_FALSE(once.contains("[Odd")) << once.toStdString();
    EXPECT_FALSE(once.contains("\xEF\xBB\xBF")) << once.toStdString();
    // The unknown section after the damage is still kept.
    EXPECT_TRUE(once.contains("[Other]\nKeep=me\n")) << once.toStdString();
    TConfigData again = DefaultConfig();
    LoadConfig(again, Path(), kComma);
    EXPECT_EQ(again, c);
    ASSERT_FALSE(SaveConfig(again, Path(), kComma));
    // Only when the second save gives the first save's bytes does the file stop changing between
    // runs.
    EXPECT_EQ(ReadAll(Path()), once) << file.toStdString();
  }
}

// The limit applies in both directions. A 300-character path loads as its first 255 characters,
// and saves as them with no 256th character.
TEST_F(ConfigStoreTest, PlayerPathIsCutTo255Characters) {
  const QString longPath = QStringLiteral("/") + QString(299, u'p');
  const TConfigData loaded = LoadFrom("[Audio]\nAUDIOCUSTOM=" + longPath.toUtf8() + "\n");
  EXPECT_EQ(loaded.PlayerPath, longPath.left(255));

  TConfigData c = DefaultConfig();
  c.PlayerPath = longPath;
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  EXPECT_TRUE(ReadAll(Path()).contains("AUDIOCUSTOM=" + longPath.left(255).toUtf8() + "\n"));
  EXPECT_FALSE(ReadAll(Path()).contains(longPath.left(256).toUtf8()));

  // A cut inside a run of spaces: the file cannot hold spaces at a value's end, so the path
  // loaded is the one that saves and loads back unchanged.
  const QString spaced = QStringLiteral("/") + QString(250, u'p') + QString(10, u' ') + "tail";
  const TConfigData cut = LoadFrom("[Audio]\nAUDIOCUSTOM=" + spaced.toUtf8() + "\n");
  // The cut at 255 keeps 1 slash, 250 letters and 4 of the spaces. The trailing spaces are
  // dropped, leaving 251 characters.
  EXPECT_EQ(cut.PlayerPath, spaced.left(251));
  ASSERT_FALSE(SaveConfig(cut, Path(), kComma));
  TConfigData again;
  LoadConfig(again, Path(), kComma);
  EXPECT_EQ(again.PlayerPath, cut.PlayerPath);
}

// A path holding line breaks is cut at the first break when saved. The text after it never becomes
// a section or key, so the port stays at 3018.
TEST_F(ConfigStoreTest, TextWithLineBreaksCannotInjectKeys) {
  TConfigData c = DefaultConfig();
  c.PlayerPath = QStringLiteral("/usr/bin/mpv\n[Audio]\nAUDIOPOORT=1");
  ASSERT_FALSE(SaveConfig(c, Path(), kComma));
  TConfigData loaded;
  LoadConfig(loaded, Path(), kComma);
  EXPECT_EQ(loaded.PlayerPath, QStringLiteral("/usr/bin/mpv"));
  EXPECT_EQ(loaded.StreamPort, 3018);
}

// Each case loads a small file and checks one field. A missing key, an empty value, an unparsable
// value or one outside int32 leaves that field at its default. The accepted cases show the forms
// that are read.
TEST_F(ConfigStoreTest, MissingOrInvalidValuesFallBackPerField) {
  struct Case {
    const char* Lines;
    bool (*Check)(const TConfigData&);
  };
  // AUDIOPORT is not the stored key AUDIOPOORT, so it is ignored. The 99999999999 case fails only
  // because it exceeds int32.
  const Case cases[] = {
      {"[Band Analyzer]\nSTEP=abc\n", [](const TConfigData& c) { return c.ScanStep == 1; }},
      {"[Band Analyzer]\nFROM=99999999999\n",
       [](const TConfigData& c) { return c.ScanFrom == 87000; }},
      {"[Band Analyzer]\nTO=\n", [](const TConfigData& c) { return c.ScanTo == 108000; }},
      {"[Band Analyzer]\nSMOOTH=yes\n", [](const TConfigData& c) { return c.BandSmooth; }},
      {"[Band Analyzer]\nSMOOTH=0\n", [](const TConfigData& c) { return !c.BandSmooth; }},
      {"[Visuals]\nMPX Pos_V=1\n", [](const TConfigData& c) { return c.Visuals[1].Visible; }},
      {"[Visuals]\nMPX Pos_V=7\n", [](const TConfigData& c) { return c.Visuals[1].Visible; }},
      {"[Visuals]\nMPX Pos_V=x\n", [](const TConfigData& c) { return !c.Visuals[1].Visible; }},
      {"[Visuals]\nMPX_C=blue\n", [](const TConfigData& c) { return c.Visuals[0].Color == 255; }},
      {"[Visuals]\nMPX_C=0xFF00000F\n",
       [](const TConfigData& c) { return c.Visuals[0].Color == -16777201; }},
      {"[Visuals]\nPILOTMINTHRS=abc\n",
       [](const TConfigData& c) { return c.PilotMinThreshold == 7.5; }},
      {"[Visuals]\nRDSMAXTHRS=\n", [](const TConfigData& c) { return c.RdsMaxThreshold == 3.5; }},
      {"[Visuals]\nRDSMAXTHRS=3,75\n",
       [](const TConfigData& c) { return c.RdsMaxThreshold == 3.75; }},
      {"[Visuals]\nRDSMAXTHRS=3.75\n",
       [](const TConfigData& c) { return c.RdsMaxThreshold == 3.75; }},
      {"[DeviceList]\nCOL0=0x40\n",
       [](const TConfigData& c) { return c.DeviceColumn0Width == 64; }},
      {"[Audio]\nAUDIOPOORT=0x\n", [](const TConfigData& c) { return c.StreamPort == 3018; }},
      {"[Audio]\nAUDIOPORT=4000\n", [](const TConfigData& c) { return c.StreamPort == 3018; }},
      {"[Application]\nLang=\n", [](const TConfigData& c) { return c.Language.isEmpty(); }},
      {"[Application]\n", [](const TConfigData& c) { return c.Language.isEmpty(); }},
      {"[Audio]\nAUDIOCUSTOM=\n", [](const TConfigData& c) { return c.PlayerPath.isEmpty(); }},
      {"garbage without sections\n=\n[\n",
       [](const TConfigData& c) { return c == DefaultConfig(); }},
      {"", [](const TConfigData& c) { return c == DefaultConfig(); }},
  };
  for (const Case& test : cases) {
    // LoadFrom passes the comma separator, so the 3.75 case shows that the point form is read as
    // well.
    EXPECT_TRUE(test.Check(LoadFrom(test.Lines))) << test.Lines;
  }
}

// One unparsable value falls back on its own, and every other saved field still loads.
TEST_F(ConfigStoreTest, OneBadValueLeavesAllOtherStoredValues) {
  const TConfigData known = KnownRecord();
  ASSERT_FALSE(SaveConfig(known, Path(), kComma));
  QByteArray text = ReadAll(Path());
  // This guard makes sure the replace below really changes the text.
  ASSERT_TRUE(text.contains("PILOTMINTHRS=6,5\n"));
  text.replace("PILOTMINTHRS=6,5\n", "PILOTMINTHRS=abc\n");
  TConfigData expected = known;
  expected.PilotMinThreshold = 7.5;
  EXPECT_EQ(LoadFrom(text), expected);
}

// The file is cut inside the [MAP] section. Everything before the cut loads, and the empty value
// and the missing later sections give defaults.
TEST_F(ConfigStoreTest, FileCutShortLoadsWhatIsWhole) {
  const TConfigData known = KnownRecord();
  ASSERT_FALSE(SaveConfig(known, Path(), kComma));
  QByteArray text = ReadAll(Path());
  const qsizetype cut = text.indexOf("[MAP]");
  ASSERT_GT(cut, 0);
  const TConfigData loaded = LoadFrom(text.left(cut + 12));  // "[MAP]\nSPLIT=" and no value
  EXPECT_EQ(loaded.WindowWidth, known.WindowWidth);
  EXPECT_EQ(loaded.Language, known.Language);
  EXPECT_EQ(loaded.ListHeight, DefaultConfig().ListHeight);
  EXPECT_EQ(loaded.StreamPort, DefaultConfig().StreamPort);
}

// SaveConfig without a separator uses RegionalDecimalSeparator, which follows QLocale's default.
// The locale is restored before the first ASSERT that could return early, so later tests are not
// affected.
TEST_F(ConfigStoreTest, RegionalSeparatorFollowsTheDefaultLocale) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(RegionalDecimalSeparator(), kComma);
  TConfigData c = DefaultConfig();
  // This save runs while German is the default locale, which is why the file holds 3,5.
  const auto error = SaveConfig(c, Path());
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(RegionalDecimalSeparator(), kPoint);
  QLocale::setDefault(saved);
  ASSERT_FALSE(error);
  EXPECT_TRUE(ReadAll(Path()).contains("RDSMAXTHRS=3,5\n"));
  TConfigData loaded;
  LoadConfig(loaded, Path(), kComma);
  EXPECT_EQ(loaded.RdsMaxThreshold, 3.5);
}

TEST_F(ConfigStoreTest, FailedSaveReportsThePathAndKeepsTheOldFile) {
  // A temporary name beside a 250-character file name is too long for the file system, so the
  // save fails before anything is replaced (also for root, who may write into read-only folders).
  const QString path = dir_.filePath(QString(250, u'n'));
  WriteDirect(path, "[Audio]\nAUDIOPOORT=4000\n");
  const auto error = SaveConfig(DefaultConfig(), path, kComma);
  ASSERT_TRUE(error);
  // Text() puts the path into a fixed English message, or in place of %s in a given template.
  EXPECT_EQ(error->Path, path);
  EXPECT_EQ(error->Errno, ENAMETOOLONG);
  EXPECT_EQ(error->Text(), QStringLiteral("Unable to write to ") + path);
  EXPECT_EQ(error->Text(QStringLiteral("Kann %s nicht schreiben")),
            QStringLiteral("Kann ") + path + QStringLiteral(" nicht schreiben"));
  // The old file is unchanged after the failure.
  EXPECT_EQ(ReadAll(path), "[Audio]\nAUDIOPOORT=4000\n");
}

TEST_F(ConfigStoreTest, SaveIntoMissingFolderFails) {
  // SettingsFilePath adds a conf folder that does not exist here. SaveConfig does not create it
  // and fails with ENOENT, leaving no file.
  const QString path = SettingsFilePath(dir_.filePath(QStringLiteral("program")));
  const auto error = SaveConfig(DefaultConfig(), path, kComma);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Errno, ENOENT);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ConfigStoreTest, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteDirect(Path(), "[Audio]\nAUDIOPOORT=4000\n");
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
  const auto error = SaveConfig(DefaultConfig(), Path(), kComma);
  // Permissions are restored before asserting, so QTemporaryDir can still remove the folder if the
  // test fails.
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Text(), QStringLiteral("Unable to write to ") + Path());
  EXPECT_EQ(ReadAll(Path()), "[Audio]\nAUDIOPOORT=4000\n");
}

TEST_F(ConfigStoreTest, UnreadableExistingFileIsNotOverwritten) {
  // A folder in place of the file: it exists but cannot be read as settings.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("qv7300cl.ini")));
  // SaveConfig reports an error instead of replacing the folder, and loading from it gives
  // defaults.
  EXPECT_TRUE(SaveConfig(DefaultConfig(), Path(), kComma));
  EXPECT_TRUE(QFileInfo(Path()).isDir());
  TConfigData loaded = KnownRecord();
  LoadConfig(loaded, Path(), kComma);
  EXPECT_EQ(loaded, DefaultConfig());
}

// A file of more than 16 MiB is treated like an unreadable one. Loading ignores even the valid
// port at its start, and saving reports an error and leaves the size unchanged.
TEST_F(ConfigStoreTest, OversizedFileIsNeitherLoadedNorOverwritten) {
  QByteArray huge = "[Audio]\nAUDIOPOORT=4000\n";
  huge.append(QByteArray(16 * 1024 * 1024, '#'));
  WriteDirect(Path(), huge);
  TConfigData loaded;
  LoadConfig(loaded, Path(), kComma);
  EXPECT_EQ(loaded.StreamPort, 3018);
  EXPECT_TRUE(SaveConfig(DefaultConfig(), Path(), kComma));
  EXPECT_EQ(QFileInfo(Path()).size(), huge.size());
}

// A missing file gives nullopt. A file without the key, or with an empty value, gives an empty
// string. The section and key match regardless of case.
TEST_F(ConfigStoreTest, StartupLanguage) {
  EXPECT_EQ(ReadStartupLanguage(Path()), std::nullopt);
  WriteDirect(Path(), "[Application]\r\nWIDTH=800\r\n");
  EXPECT_EQ(ReadStartupLanguage(Path()), QString());
  WriteDirect(Path(), "[APPLICATION]\r\nlang=de\r\n");
  EXPECT_EQ(ReadStartupLanguage(Path()), QStringLiteral("de"));
  WriteDirect(Path(), "[Application]\nLang=\n");
  EXPECT_EQ(ReadStartupLanguage(Path()), QString());
}

// ConfFolder appends conf to the program folder and SettingsFilePath adds the file name. A
// trailing slash on the input is not doubled.
TEST(SettingsPaths, ConfFolderBesideTheProgram) {
  EXPECT_EQ(ConfFolder(QStringLiteral("/opt/qv7300")), QStringLiteral("/opt/qv7300/conf"));
  EXPECT_EQ(SettingsFilePath(QStringLiteral("/opt/qv7300")),
            QStringLiteral("/opt/qv7300/conf/qv7300cl.ini"));
  EXPECT_EQ(SettingsFilePath(QStringLiteral("/opt/qv7300/")),
            QStringLiteral("/opt/qv7300/conf/qv7300cl.ini"));
}

}  // namespace
}  // namespace qv
