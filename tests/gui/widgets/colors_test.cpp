/*
 * Checks the conversion between TColor values and QColor: ordinary values keep their low RGB
 * bytes, and values carrying a high marker byte resolve to the palette role given in each comment.
 */
#include "paint/colors.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Colors, OrdinaryColoursKeepTheirLowBytes) {
  const QPalette palette;
  EXPECT_EQ(ToQColor(RgbColor(255, 128, 0), palette), QColor(255, 128, 0));
  EXPECT_EQ(ToQColor(0x02000000u, palette), QColor(0, 0, 0));  // the meter's default grid colour
  // FromQColor is the inverse of RgbColor for an ordinary colour.
  EXPECT_EQ(FromQColor(QColor(1, 2, 3)), RgbColor(1, 2, 3));
}

TEST(Colors, SystemColoursTakeTheirPaletteRole) {
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Button, QColor(11, 22, 33));
  palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(44, 55, 66));
  palette.setColor(QPalette::Active, QPalette::Text, QColor(77, 88, 99));
  EXPECT_EQ(ToQColor(0xFF00000Fu, palette), QColor(11, 22, 33));  // button face
  EXPECT_EQ(ToQColor(0xFF000018u, palette), QColor(44, 55, 66));  // info background
  EXPECT_EQ(ToQColor(0xFF000008u, palette), QColor(77, 88, 99));  // window text
  // The same expectation through a negative signed value: it must also resolve to the button
  // colour.
  EXPECT_EQ(ToQColor(static_cast<TColor>(-16777201), palette), QColor(11, 22, 33));
}

}  // namespace
}  // namespace qv
