// Texts from outside reach the terminal without control characters, in text and in JSON.
#include "tools/ctl/terminal_text.h"

#include <gtest/gtest.h>

namespace qvctl {
namespace {

// C0 controls, DEL and the C1 codes 0x9B and 0x9D each become a backslash, x and two uppercase hex
// digits, so ESC turns into \x1B. Printable text outside ASCII passes through unchanged, including
// €, the dash and the typographic quotes.
TEST(TerminalText, ControlCharactersAreWrittenAsHexEscapes) {
  struct Case {
    QString In;
    QString Out;
  };
  const Case cases[] = {
      {QStringLiteral("RADIO 1"), QStringLiteral("RADIO 1")},
      {QStringLiteral("\x1b[2J\x1b]0;pwned\x07"), QStringLiteral("\\x1B[2J\\x1B]0;pwned\\x07")},
      {QStringLiteral("a\nb\rc\td"), QStringLiteral("a\\x0Ab\\x0Dc\\x09d")},
      {QString(QChar(0)) + QStringLiteral("x\x7f"), QStringLiteral("\\x00x\\x7F")},
      {QString(QChar(0x9B)) + QStringLiteral("31m") + QChar(0x9D),  // 8-bit CSI and OSC
       QStringLiteral("\\x9B31m\\x9D")},
      {QString::fromUtf8("Café – 5€ „x“ ™"), QString::fromUtf8("Café – 5€ „x“ ™")},
  };
  // The streamed input is shown with a failing case so that it can be identified.
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.In), c.Out) << c.In.toStdString();
}

TEST(TerminalText, JsonStringsEscapeC0DelAndC1) {
  const QString text =
      QStringLiteral("a\x1b") + QChar(0x7F) + QChar(0x9B) + QChar(0xA0) + QString::fromUtf8("€");
  // NO-BREAK SPACE (0xA0) is not a control character, so it stays as its UTF-8 bytes C2 A0. The
  // euro sign stays as E2 82 AC.
  EXPECT_EQ(JsonLine::Quote(text), QByteArray("\"a\\u001b\\u007f\\u009b\xC2\xA0\xE2\x82\xAC\""));
}

}  // namespace
}  // namespace qvctl
