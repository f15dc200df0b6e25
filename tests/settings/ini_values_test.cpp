/*
 * Tests the value converters for the settings file one function at a time, with tables of input
 * text and expected results. Integers are decimal within int32 or 0x hexadecimal within 32 bits.
 * Booleans are integers where non-zero means true. Floats are written with a given separator and
 * up to fifteen significant digits, and read back with that separator or a point. Text is written
 * as UTF-8 and cut at the first line break.
 */
#include "settings/ini_values.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

TEST(IniValues, IntegersReadDecimalAndHexadecimal) {
  struct Case {
    const char* Text;
    std::optional<int32_t> Expected;
  };
  // Hexadecimal is read as a 32-bit pattern, so 0xFFFFFFFF gives -1, while decimal must fit int32
  // and 2147483648 fails. Surrounding spaces are trimmed and one sign is allowed. Any other
  // leftover text, such as 12abc or 1.5, fails.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+42", 42},
      {"  17 ", 17},
      {"0x40", 64},
      {"0X40", 64},
      {"0xff", 255},
      {"0xFF00000F", -16777201},  // a system colour written by hand in hexadecimal
      {"0xFFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},
      {"0xG1", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"+-3", std::nullopt},
      {"--3", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseIniInteger(c.Text), c.Expected) << '"' << c.Text << '"';
  }
}

TEST(IniValues, BooleansAreIntegersWithNonZeroTrue) {
  EXPECT_EQ(ParseIniBoolean("1"), true);
  EXPECT_EQ(ParseIniBoolean("7"), true);
  EXPECT_EQ(ParseIniBoolean("-1"), true);
  EXPECT_EQ(ParseIniBoolean("0x10"), true);
  EXPECT_EQ(ParseIniBoolean("0"), false);
  EXPECT_EQ(ParseIniBoolean("true"), std::nullopt);
  EXPECT_EQ(ParseIniBoolean(""), std::nullopt);
  EXPECT_EQ(FormatIniBoolean(true), "1");
  EXPECT_EQ(FormatIniBoolean(false), "0");
  EXPECT_EQ(FormatIniInteger(-16777201), "-16777201");
}

TEST(IniValues, FloatsUseTheGivenSeparator) {
  struct Case {
    double Value;
    const char* Comma;
  };
  // The cases mark where the exponent form starts. 0.00001 and 123456789012345 are written
  // plainly; 0.000001 and 1234567890123456 use E.
  const Case cases[] = {
      {75.0, "75"},
      {3.5, "3,5"},
      {-7.25, "-7,25"},
      {0.1, "0,1"},
      {0.1 + 0.2, "0,3"},  // fifteen significant digits
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1,23456789012346E15"},
      {1e20, "1E20"},
      {0.00001, "0,00001"},
      {0.000001, "1E-6"},
      {-1.5e-7, "-1,5E-7"},
      {0.0, "0"},
  };
  // Each text must parse back to the same double as the point form read by std::stod, so the comma
  // form loses nothing beyond the fifteen-digit rounding.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatIniFloat(c.Value, ","), c.Comma) << c.Value;
    const std::optional<double> back = ParseIniFloat(c.Comma, ",");
    ASSERT_TRUE(back.has_value()) << c.Comma;
    EXPECT_DOUBLE_EQ(*back, std::stod(FormatIniFloat(c.Value, ".")));
  }
  EXPECT_EQ(FormatIniFloat(3.5, "."), "3.5");
}

TEST(IniValues, FloatParsing) {
  struct Case {
    const char* Text;
    const char* Separator;
    std::optional<double> Expected;
  };
  // The point form is read with either separator, but a comma is rejected when the separator is a
  // point. Overflow and the texts INF and NAN are rejected, even though FormatIniFloat writes
  // them.
  const Case cases[] = {
      {"3,5", ",", 3.5},
      {"3.5", ",", 3.5},  // the "C" form is always understood
      {"3.5", ".", 3.5},
      {"3,5", ".", std::nullopt},
      {" 20 ", ",", 20.0},
      {"-0,5", ",", -0.5},
      {",5", ",", 0.5},
      {"5,", ",", 5.0},
      {"1E-6", ",", 1e-6},
      {"1,5e+3", ",", 1500.0},
      {"abc", ",", std::nullopt},
      {"", ",", std::nullopt},
      {",", ",", std::nullopt},
      {"1E", ",", std::nullopt},
      {"1,2,3", ",", std::nullopt},
      {"7,5kHz", ",", std::nullopt},
      {"1E999", ",", std::nullopt},
      {"INF", ",", std::nullopt},
      {"NAN", ",", std::nullopt},
      {"3\xD9\xAB"
       "5",
       "\xD9\xAB", 3.5},  // a separator of more than one byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseIniFloat(c.Text, c.Separator), c.Expected)
        << '"' << c.Text << "\" with \"" << c.Separator << '"';
  }
  EXPECT_EQ(FormatIniFloat(std::numeric_limits<double>::infinity(), ","), "INF");
  EXPECT_EQ(FormatIniFloat(std::numeric_limits<double>::quiet_NaN(), ","), "NAN");
}

// UTF-8 text and text that is not UTF-8 decode to the same path, and encoding writes UTF-8.
TEST(IniValues, TextIsUtf8OrElseLatin1) {
  EXPECT_EQ(DecodeIniText("C:\\Programme\\M\xC3\xBCller\\player.exe"),
            QString::fromUtf8("C:\\Programme\\M\u00FCller\\player.exe"));
  EXPECT_EQ(DecodeIniText("C:\\M\xFCller\\player.exe"),
            QString::fromUtf8("C:\\M\u00FCller\\player.exe"));
  EXPECT_EQ(EncodeIniText(QString::fromUtf8("/opt/M\u00FCller")), "/opt/M\xC3\xBCller");
}

// Either CR or LF ends the text, and an empty string encodes to empty bytes.
TEST(IniValues, TextIsCutAtTheFirstLineBreak) {
  EXPECT_EQ(EncodeIniText(QStringLiteral("/usr/bin/mpv\n[Audio]\nAUDIOPOORT=1")), "/usr/bin/mpv");
  EXPECT_EQ(EncodeIniText(QStringLiteral("a\rb")), "a");
  EXPECT_EQ(EncodeIniText(QString()), "");
}

}  // namespace
}  // namespace qv
