// Shared window helpers: mnemonics and colour swatches.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/common/color_swatch.h"
#include "gui/common/mnemonics.h"

namespace qv {
namespace {

// Word starts come first, compared without case, and used collects lowercase letters. "Smooth"
// finds s taken and falls back to m. "Show Date / Time" skips s for the free word start d, and the
// German caption takes z.
TEST(Mnemonics, WordStartsFirstThenAnyFreeLetter) {
  QSet<QChar> used;
  EXPECT_EQ(WithMnemonic(QStringLiteral("Show Balloons"), used), QStringLiteral("&Show Balloons"));
  EXPECT_EQ(WithMnemonic(QStringLiteral("Smooth"), used), QStringLiteral("S&mooth"));
  EXPECT_EQ(WithMnemonic(QStringLiteral("Show Date / Time"), used),
            QStringLiteral("Show &Date / Time"));
  EXPECT_EQ(WithMnemonic(QStringLiteral("Sprechblasen zeigen"), used),
            QStringLiteral("Sprechblasen &zeigen"));
  EXPECT_EQ(used, (QSet<QChar>{u's', u'm', u'd', u'z'}));
}

TEST(Mnemonics, ExistingMnemonicsAndAmpersandsAreKept) {
  QSet<QChar> used;
  // A caption with its own mnemonic keeps it and records its letter.
  EXPECT_EQ(WithMnemonic(QStringLiteral("Save &As"), used), QStringLiteral("Save &As"));
  EXPECT_TRUE(used.contains(u'a'));
  // A doubled ampersand is a literal character, so R still gets a mnemonic. In "rD" the r is
  // taken, so D gets it, and "..." has no letter to mark.
  EXPECT_EQ(WithMnemonic(QStringLiteral("R&&D"), used), QStringLiteral("&R&&D"));
  EXPECT_EQ(WithMnemonic(QStringLiteral("rD"), used), QStringLiteral("r&D"));
  EXPECT_EQ(WithMnemonic(QStringLiteral("..."), used), QStringLiteral("..."));
}

// The window's captions get distinct letters, with p reserved beforehand. Browse keeps its own B,
// and the label without a buddy gets none. "Player" gets l because p is reserved, "Border" gets o
// because b belongs to Browse, and "Port" gets r because p and o are taken.
TEST(Mnemonics, EveryCaptionOfAWindowGetsItsOwnLetter) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit;
  auto* label = new QLabel(QStringLiteral("Player"));
  label->setBuddy(edit);
  auto* plain = new QLabel(QStringLiteral("Status"));
  auto* browse = new QPushButton(QStringLiteral("&Browse"));
  auto* border = new QCheckBox(QStringLiteral("Border"));
  auto* port = new QCheckBox(QStringLiteral("Port"));
  for (QWidget* w : std::initializer_list<QWidget*>{label, edit, plain, browse, border, port})
    layout->addWidget(w);
  AssignMnemonics(&window, {u'p'});
  EXPECT_EQ(browse->text(), QStringLiteral("&Browse"));
  EXPECT_EQ(plain->text(), QStringLiteral("Status"));  // nothing to take the focus
  EXPECT_EQ(label->text(), QStringLiteral("P&layer"));
  EXPECT_EQ(border->text(), QStringLiteral("B&order"));
  EXPECT_EQ(port->text(), QStringLiteral("Po&rt"));
}

TEST(ColorSwatch, ShowsAndGivesBackItsColour) {
  TColorSwatch swatch(QStringLiteral("Grid"));
  swatch.resize(80, 26);
  swatch.SetColour(RgbColor(10, 20, 30));
  EXPECT_EQ(swatch.Colour(), RgbColor(10, 20, 30));
  // The colour is drawn as the icon, and the centre pixel shows it; the description #0a141e is 10,
  // 20, 30 in hex.
  const QImage glyph = swatch.icon().pixmap(swatch.iconSize()).toImage();
  EXPECT_EQ(glyph.pixelColor(glyph.width() / 2, glyph.height() / 2), QColor(10, 20, 30));
  EXPECT_EQ(swatch.accessibleDescription(), QStringLiteral("#0a141e"));
  // After a SetColour with false, the icon is 72x18, 8 pixels smaller each way than the 80x26
  // button.
  swatch.SetColour(RgbColor(1, 2, 3), false);
  EXPECT_EQ(swatch.iconSize(), QSize(72, 18));
}

// The system colour is resolved through the swatch's own palette, so Colour gives back the RGB
// that is shown rather than the stored system value.
TEST(ColorSwatch, SystemColourReadsBackAsWhatItShows) {
  TColorSwatch swatch;
  QPalette palette = swatch.palette();
  palette.setColor(QPalette::Button, QColor(0xE1, 0xE2, 0xE3));
  swatch.setPalette(palette);
  swatch.SetColour(0xFF00000F);  // button face
  EXPECT_EQ(swatch.Colour(), RgbColor(0xE1, 0xE2, 0xE3));
}

}  // namespace
}  // namespace qv
