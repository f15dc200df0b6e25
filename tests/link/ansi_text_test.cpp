// Texts of the device protocol in Windows-1252, both ways.
#include "link/ansi_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(AnsiText, EncodesTheWesternCodePage) {
  struct Case {
    QString Text;
    QByteArray Bytes;
  };
  const Case cases[] = {
      {QStringLiteral("qv7300"), "qv7300"},
      {QString::fromUtf8("\xE2\x82\xAC"), "\x80"},                      // euro sign
      {QString::fromUtf8("\xE2\x80\x9E\xE2\x80\x9C"), "\x84\x93"},      // German quotes
      {QString::fromUtf8("\xC5\x92\xC5\xBE\xC5\xB8"), "\x8C\x9E\x9F"},  // OE, z caron, Y diaeresis
      {QString::fromUtf8("\xE2\x84\xA2"), "\x99"},                      // trade mark
      {QString::fromUtf8("\xC3\xA4\xC3\x9F\xC3\xBF"), "\xE4\xDF\xFF"},  // Latin-1 letters
      {QString::fromUtf8("\xC2\xA0\xC2\xAE"), "\xA0\xAE"},
      {QString::fromUtf8("\xD0\x96"), "?"},            // Cyrillic: not in it
      {QString::fromUtf8("\xC2\x80"), "?"},            // C1 control U+0080
      {QString::fromUtf8("\xF0\x9F\x98\x80x"), "?x"},  // one '?' per character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToAnsi(c.Text), c.Bytes) << c.Text.toStdString();
    if (!c.Bytes.contains('?')) {
      EXPECT_EQ(FromAnsi(c.Bytes), c.Text) << c.Text.toStdString();
    }
  }
}

TEST(AnsiText, EveryByteDecodesToOneCharacterAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    const QByteArray byte(1, char(b));
    const QString text = FromAnsi(byte);
    ASSERT_EQ(text.size(), 1) << b;
    EXPECT_EQ(ToAnsi(text), byte) << b;
    // The five bytes the code page leaves undefined read as the C1 controls of their value.
    if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
      EXPECT_EQ(text[0].unicode(), b);
    }
  }
}

}  // namespace
}  // namespace qv
