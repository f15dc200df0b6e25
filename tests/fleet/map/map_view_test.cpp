// The map view's rules: zoom limits, offsets, edge arrows, zoom label, grey copy, rendering of
// markers, hit testing and the mouse.
#include "fleet/map/map_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>

#include "fleet/map/grayscale.h"
#include "tests/fleet/map/map_fixture.h"

namespace qv {
namespace {

using qvtest::FakeMapView;
using qvtest::PixelAt;
using qvtest::PlainBitmap;

// kGreen fills the plain test pictures, so any other colour at a pixel means something was drawn
// over the map there.
const QColor kGreen(0, 160, 0);
const QColor kBlueArrow(0, 0, 255);

// The fixture draws into a 400 x 300 fake view. A span of 400 view pixels is 401 source pixels
// because of the +1 in the offset rule.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map_.BlinkTimer().stop();  // the tests step the blink phase themselves
    // Attaching the view sizes the back buffer to the view, 400 x 300 here.
    map_.SetPaintBox(&view_);
  }
  // A picture of `width` x `height` in kGreen.
  void Load(int width, int height) {
    ASSERT_TRUE(map_.LoadImage(PlainBitmap(width, height, kGreen)));
  }
  // The item source is created on first use. The unique_ptr is moved into the source, and the raw
  // pointer is kept for the checks. The colour (200, 0, 200) differs from kGreen, white and black,
  // so the marker's inner square can be told apart.
  TNamedMapItem* AddMarker(int x, int y, const QString& name = QString()) {
    if (!map_.ItemSource()) map_.SetItemSource(std::make_unique<TMapItemIterator>());
    auto marker = std::make_unique<TNamedMapItem>();
    TNamedMapItem* raw = marker.get();
    raw->SetX(x);
    raw->SetY(y);
    raw->SetName(name);
    raw->SetColour(RgbColor(200, 0, 200));
    map_.ItemSource()->AddItem(std::move(marker));
    return raw;
  }

  // view_ is declared before map_, so map_ is destroyed first and never outlives the view it
  // points at.
  FakeMapView view_{QSize(400, 300)};
  TMap map_;
};

TEST_F(MapTest, ZoomIsIgnoredWithoutPicture) {
  map_.SetZoom(200);
  EXPECT_EQ(map_.Zoom(), 100);
}

// From is applied first and Asked second. Expected is the zoom after both calls.
struct ZoomCase {
  int From;
  int Asked;
  int Expected;
};

class MapZoomTest : public MapTest, public ::testing::WithParamInterface<ZoomCase> {};

// The accepted range is 20 to 300. A value outside it is ignored rather than clamped, so the
// earlier zoom stays: 310 and 19 leave 100, while 150 then 110 gives 110.
TEST_P(MapZoomTest, StaysWithinLimits) {
  Load(640, 480);
  map_.SetZoom(GetParam().From);
  map_.SetZoom(GetParam().Asked);
  EXPECT_EQ(map_.Zoom(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, MapZoomTest,
                         ::testing::Values(ZoomCase{100, 310, 100}, ZoomCase{100, 10, 100},
                                           ZoomCase{100, 300, 300}, ZoomCase{100, 20, 20},
                                           ZoomCase{100, 19, 100}, ZoomCase{100, 301, 100},
                                           ZoomCase{150, 110, 110}));

// At 50 % the source width is 802. The 300 offset still fits in 2000 - 802, so it is kept
// unchanged while the buffer is shown again.
TEST_F(MapTest, ZoomRedrawsButKeepsOffsets) {
  Load(2000, 2000);
  map_.SetOffsetX(300);
  const int shown = view_.Shown;
  map_.SetZoom(50);
  EXPECT_EQ(map_.OffsetX(), 300);
  EXPECT_GT(view_.Shown, shown);
}

// Expected offsets: the source width is round((view width + 1) / s), halves to even; an offset
// showing more than the picture is pulled back to picture width - source width, but not below 0.
struct OffsetCase {
  int ImageWidth;
  int Zoom;
  int Asked;
  int Expected;
};

class MapOffsetTest : public MapTest, public ::testing::WithParamInterface<OffsetCase> {};

// Example: at zoom 200 the source width is round(401 / 2) = 200, so asking 500 is pulled back to
// 640 - 200 = 440.
TEST_P(MapOffsetTest, PulledBackAtTheRightEdge) {
  const OffsetCase c = GetParam();
  Load(c.ImageWidth, 1000);
  map_.SetZoom(c.Zoom);
  map_.SetOffsetX(c.Asked);
  EXPECT_EQ(map_.OffsetX(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapOffsetTest,
    ::testing::Values(OffsetCase{640, 100, 500, 239},  // 640 - 401
                      OffsetCase{640, 100, 239, 239},  // fits exactly
                      OffsetCase{640, 100, 100, 100},  // inside
                      OffsetCase{640, 200, 500, 440},  // 401 / 2 = 200.5 -> 200
                      OffsetCase{640, 50, 100, 0},     // 802 wider than the picture
                      OffsetCase{640, 300, 600, 506},  // 401 / 3 = 133.67 -> 134
                      OffsetCase{300, 100, 10, 0},     // picture narrower than the view
                      OffsetCase{640, 100, -5, 0}));   // negative: refused

// At 100 % the source height is 301, so the limit is 480 - 301 = 179. A negative value is ignored
// and keeps 179, not reset to 0; the -5 horizontal case reads 0 only because the offset was
// already 0.
TEST_F(MapTest, VerticalOffsetUsesHeights) {
  Load(640, 480);
  map_.SetOffsetY(400);
  EXPECT_EQ(map_.OffsetY(), 480 - 301);
  map_.SetOffsetY(-1);
  EXPECT_EQ(map_.OffsetY(), 179);
}

// With no picture there is nothing to scroll, so every offset request is dropped.
TEST_F(MapTest, NoPictureKeepsOffsetsAtZero) {
  map_.SetOffsetX(50);
  map_.SetOffsetY(50);
  EXPECT_EQ(map_.OffsetX(), 0);
  EXPECT_EQ(map_.OffsetY(), 0);
}

// CenterOn subtracts half the view measured in image pixels: 200 and 150 at 100 %, then 100 and 75
// at 200 %. MarkerCentre maps the marker back to the view's middle, (200, 150).
TEST_F(MapTest, CenterOnPutsTheMarkerInTheMiddle) {
  Load(2000, 2000);
  TNamedMapItem* marker = AddMarker(700, 500);
  map_.CenterOn(marker);
  EXPECT_EQ(map_.OffsetX(), 700 - 200);
  EXPECT_EQ(map_.OffsetY(), 500 - 150);
  map_.SetZoom(200);
  map_.CenterOn(marker);
  EXPECT_EQ(map_.OffsetX(), 700 - 100);
  EXPECT_EQ(map_.OffsetY(), 500 - 75);
  EXPECT_EQ(map_.MarkerCentre(*marker), QPoint(200, 150));
}

// 50 - 200 and 40 - 150 are negative and come out as 0. The earlier 300 is overwritten here,
// unlike a refused negative SetOffsetX.
TEST_F(MapTest, CenterOnNearTheOriginStopsAtZero) {
  Load(2000, 2000);
  map_.SetOffsetX(300);
  map_.CenterOn(AddMarker(50, 40));
  EXPECT_EQ(map_.OffsetX(), 0);
  EXPECT_EQ(map_.OffsetY(), 0);
}

// Arrow pixels: (22, 8) lies inside the left arrow, (8, 22) inside the up arrow; (20, 2) and
// (14, 20) are corners of their outlines.
TEST_F(MapTest, LeftArrowOnlyWithMoreMapToTheLeft) {
  // At offset 0 there is no map to the left, so the arrow pixel shows the picture. Offset 1 draws
  // only the left arrow; the up arrow still needs a vertical offset.
  Load(2000, 2000);
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 22, 8), kGreen);
  map_.SetOffsetX(1);
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 22, 8), kBlueArrow);
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 8, 22), kGreen);
}

// Mirror of the left-arrow case: a vertical offset draws only the up arrow.
TEST_F(MapTest, UpArrowOnlyWithMoreMapAbove) {
  Load(2000, 2000);
  map_.SetOffsetY(1);
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 8, 22), kBlueArrow);
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 22, 8), kGreen);
}

// Both offsets are set so that both outlines are drawn. With the blink phase off the outline is
// white, and one StepBlink turns it red.
TEST_F(MapTest, ArrowOutlineBlinksRedAndWhite) {
  Load(2000, 2000);
  map_.SetOffsetX(1);
  map_.SetOffsetY(1);
  ASSERT_FALSE(map_.Blink());
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 20, 2), QColor(Qt::white));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 14, 20), QColor(Qt::white));
  map_.StepBlink();
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 20, 2), QColor(Qt::red));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 14, 20), QColor(Qt::red));
}

// The frame is one pixel wide on all four edges. The pixel just inside at (1, 150) already shows
// the picture.
TEST_F(MapTest, FrameAroundTheWholeBuffer) {
  Load(2000, 2000);
  const QImage& b = map_.BackBuffer();
  ASSERT_EQ(b.size(), QSize(400, 300));
  for (QPoint p : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(200, 0),
                   QPoint(200, 299), QPoint(0, 150), QPoint(399, 150)})
    EXPECT_EQ(PixelAt(b, p.x(), p.y()), QColor(Qt::black)) << p.x() << "," << p.y();
  EXPECT_EQ(PixelAt(b, 1, 150), kGreen);
}

// The label width is measured with the bold map font, matching how the label is drawn. The
// rectangle adds a pixel or two of slack on each side for glyph overhang.
TEST_F(MapTest, ZoomLabelNearTheTopRightCorner) {
  Load(2000, 2000);
  QFont bold = map_.Font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const QString text = QStringLiteral("100%");
  const int width = metrics.horizontalAdvance(text);
  // Drawn at x from 400 - width - 5 to 400 - width - 3 and y from 3 to 5; glyphs may overhang.
  const QRect label(400 - width - 7, 2, width + 6, metrics.height() + 4);
  int white = 0;
  int black = 0;
  const QImage& b = map_.BackBuffer();
  // The strip covers the top-right corner. Row 0 and column 399 belong to the black frame and are
  // skipped, so every other non-green pixel must lie in the label box.
  for (int y = 0; y < 40; ++y) {
    for (int x = 300; x < 399; ++x) {
      const QColor c = PixelAt(b, x, y);
      if (c == kGreen || y == 0) continue;
      EXPECT_TRUE(label.contains(x, y)) << x << "," << y;
      // Text is smoothed: count the clearly light and clearly dark pixels.
      white += c.red() > 220 && c.green() > 220 && c.blue() > 220;
      black += c.red() < 60 && c.green() < 60 && c.blue() < 60;
    }
  }
  EXPECT_GT(white, 10);
  EXPECT_GT(black, 10);
}

TEST_F(MapTest, PictureIsStretchedByTheZoom) {
  // Left half red, right half blue: at 200 % the border moves from x 50 to x 100.
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 100; ++x) image.setPixelColor(x, y, Qt::blue);
  ASSERT_TRUE(map_.LoadImage(ImageToBitmap(image).Bitmap));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 48, 60), QColor(Qt::red));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 52, 60), QColor(Qt::blue));
  // The picture is 100 pixels wide, so view column 150 lies past it and shows the white
  // background.
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 150, 60), QColor(Qt::white));  // beyond the picture
  map_.SetZoom(200);
  // At 200 % the red-blue border moves to view x 100, so x 96 is still red and x 104 blue.
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 96, 60), QColor(Qt::red));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 104, 60), QColor(Qt::blue));
}

// Pure red greys to 78 by GrayValue. Turning grey off restores the original colours, so the colour
// image is kept alongside the grey copy.
TEST_F(MapTest, GrayMapShowsTheGreyCopy) {
  ASSERT_TRUE(map_.LoadImage(PlainBitmap(800, 600, QColor(255, 0, 0))));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), QColor(255, 0, 0));
  map_.SetGray(true);
  EXPECT_TRUE(map_.Gray());
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), QColor(78, 78, 78));
  map_.SetGray(false);
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), QColor(255, 0, 0));
}

// With no picture, Redraw still draws a red notice in the middle. All red pixels lie within 80
// columns and 12 rows of (200, 150). The x range skips the frame columns.
TEST_F(MapTest, NoMapImageInRedInTheMiddle) {
  map_.Redraw();
  const QImage& b = map_.BackBuffer();
  int red = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 1; x < 399; ++x) {
      if (PixelAt(b, x, y) != QColor(Qt::red)) continue;
      ++red;
      EXPECT_NEAR(x, 200, 80);
      EXPECT_NEAR(y, 150, 12);
    }
  }
  EXPECT_GT(red, 30);
}

// Empty bytes return false and also drop the picture loaded before, together with its grey copy.
TEST_F(MapTest, EmptyBytesRemoveThePicture) {
  Load(640, 480);
  EXPECT_FALSE(map_.LoadImage(QByteArray()));
  EXPECT_FALSE(map_.HasImage());
  EXPECT_TRUE(map_.GrayImage().isNull());
}

// Starting with "BM" is not enough: a body that cannot be read gives no picture.
TEST_F(MapTest, DamagedBitmapGivesNoPicture) {
  EXPECT_FALSE(map_.LoadImage(QByteArray("BM not really a bitmap")));
  EXPECT_FALSE(map_.HasImage());
}

// OnImageLoaded fires once for one successful load.
TEST_F(MapTest, ImageLoadedIsAnnounced) {
  int loaded = 0;
  map_.OnImageLoaded = [&](TMap*) { ++loaded; };
  Load(100, 100);
  EXPECT_EQ(loaded, 1);
}

// The expected values match integer red/4 + red/16 + green/2 + green/16 + blue/8. For example,
// white gives 63 + 15 + 127 + 15 + 31 = 251.
TEST(GrayValue, TheFormula) {
  EXPECT_EQ(GrayValue(255, 0, 0), 78);   // 63 + 15
  EXPECT_EQ(GrayValue(0, 255, 0), 142);  // 127 + 15
  EXPECT_EQ(GrayValue(0, 0, 255), 31);
  EXPECT_EQ(GrayValue(255, 255, 255), 251);
  EXPECT_EQ(GrayValue(0, 0, 0), 0);
  EXPECT_EQ(GrayValue(100, 50, 20), 25 + 6 + 25 + 3 + 2);
}

// Only the colour channels are greyed; alpha passes through, so 40 stays 40.
TEST(ToGrayscale, PixelsKeepTheirAlpha) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(0, 255, 0, 255));
  image.setPixel(1, 0, qRgba(255, 255, 255, 40));
  const QImage gray = ToGrayscale(image);
  EXPECT_EQ(gray.pixel(0, 0), qRgba(142, 142, 142, 255));
  EXPECT_EQ(gray.pixel(1, 0), qRgba(251, 251, 251, 40));
}

// For indexed pictures the palette entries are greyed and the pixel indices stay, so the format
// stays Indexed8.
TEST(ToGrayscale, PaletteEntriesOfIndexedPictures) {
  QImage image(2, 1, QImage::Format_Indexed8);
  image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  image.setPixel(0, 0, 1);
  image.setPixel(1, 0, 0);
  const QImage gray = ToGrayscale(image);
  ASSERT_EQ(gray.format(), QImage::Format_Indexed8);
  EXPECT_EQ(gray.colorTable(), (QList<QRgb>{qRgb(78, 78, 78), qRgb(31, 31, 31)}));
  EXPECT_EQ(gray.pixelIndex(0, 0), 1);
}

// One-bit pictures come back equal to the input, palette included.
TEST(ToGrayscale, OneBitPicturesStayAsTheyAre) {
  QImage image(8, 1, QImage::Format_Mono);
  image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  image.fill(1);
  EXPECT_EQ(ToGrayscale(image), image);
}

// The BMP is hand-built: a 14-byte file header, a 40-byte info header, two 4-byte palette entries,
// then one pixel row of two index bytes padded to 4. Fields sit at standard offsets: 2 file size,
// 10 pixel offset, 14 info size, 18 width, 22 height, 26 planes, 28 bits per pixel.
TEST(ToGrayscale, EightBitBitmapFromTheFileThroughItsPalette) {
  // A 2 x 1 BMP with 8 bits per pixel and a two-entry palette (blue-green-red-0 order).
  QByteArray bmp(14 + 40 + 8 + 4, '\0');
  auto put32 = [&](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, quint32(bmp.size()));
  put32(10, 14 + 40 + 8);
  put32(14, 40);
  put32(18, 2);
  put32(22, 1);
  bmp[26] = 1;
  bmp[28] = 8;
  put32(46, 2);           // colours used
  put32(54, 0x00FF0000);  // red
  put32(58, 0x0000FF00);  // green
  bmp[62] = 0;
  bmp[63] = 1;
  // A map with no paint area attached still loads the picture and builds its grey copy.
  TMap map;
  ASSERT_TRUE(map.LoadImage(bmp));
  EXPECT_EQ(map.GrayImage().pixelColor(0, 0), QColor(78, 78, 78));
  EXPECT_EQ(map.GrayImage().pixelColor(1, 0), QColor(142, 142, 142));
}

// Marker pixels (box top-left at t): frame at t, white box at t + 2, inner square at t + 5..14,
// label from t + 25.
TEST_F(MapTest, MarkerIsCentredOnItsPosition) {
  // The box is 20 x 20, with its top-left 10 pixels up and left of the position: (90, 70) to (109,
  // 89). So (110, 90) is map again.
  Load(2000, 2000);
  TNamedMapItem* marker = AddMarker(100, 80);
  map_.Redraw();
  const QImage& b = map_.BackBuffer();
  EXPECT_EQ(map_.MarkerTopLeft(*marker), QPoint(90, 70));
  EXPECT_EQ(PixelAt(b, 90, 70), QColor(Qt::black));
  EXPECT_EQ(PixelAt(b, 109, 89), QColor(Qt::black));
  EXPECT_EQ(PixelAt(b, 92, 72), QColor(Qt::white));
  EXPECT_EQ(PixelAt(b, 95, 75), QColor(200, 0, 200));
  EXPECT_EQ(PixelAt(b, 104, 84), QColor(200, 0, 200));
  EXPECT_EQ(PixelAt(b, 105, 85), QColor(Qt::white));
  EXPECT_EQ(PixelAt(b, 110, 90), kGreen);
}

// The vertical position is round(80 * 2.5) - 10 - 0 = 190. The box keeps 20 pixels, ending at
// (184, 209).
TEST_F(MapTest, MarkersKeepTheirSizeAtEveryZoom) {
  Load(2000, 2000);
  TNamedMapItem* marker = AddMarker(100, 80);
  map_.SetZoom(250);
  map_.SetOffsetX(30);
  map_.Redraw();
  // round(100 * 2.5) - 10 - round(30 * 2.5) = 250 - 10 - 75
  EXPECT_EQ(map_.MarkerTopLeft(*marker), QPoint(165, 190));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 165, 190), QColor(Qt::black));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 184, 209), QColor(Qt::black));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 185, 210), kGreen);
}

// Added to a map, a position of 5 is raised to 20. The box therefore starts at (10, 10) and its
// inner square covers (15, 15).
TEST_F(MapTest, MarkerAtFiveIsShownAtTwenty) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(5, 5);
  EXPECT_EQ(marker->X(), 20);
  EXPECT_EQ(marker->Y(), 20);
  map_.Redraw();
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 10, 10), QColor(Qt::black));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 15, 15), QColor(200, 0, 200));
}

// Each StepBlink toggles the inner square between the marker colour and white. Two steps bring
// back the colour.
TEST_F(MapTest, InnerSquareBlinksWhite) {
  Load(640, 480);
  AddMarker(100, 100);
  map_.Redraw();
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), QColor(200, 0, 200));
  map_.StepBlink();
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), QColor(Qt::white));
  map_.StepBlink();
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), QColor(200, 0, 200));
}

// The label box starts 25 pixels right and below the box corner, and a black line joins them.
// Selecting changes the box frame to red and the label fill from (255, 255, 153) to (153, 255,
// 255). SelectItem(nullptr) clears Selected on the marker chosen before.
TEST_F(MapTest, SelectedMarkerHasARedFrameAndCyanLabel) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(100, 100, QStringLiteral("Hill Site"));
  marker->SetShowLabel(true);
  map_.Redraw();
  // Label rectangle from (90 + 25, 90 + 25): frame at 115, fill at 116.
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 115, 115), QColor(Qt::black));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 116, 116), QColor(255, 255, 153));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 112, 112), QColor(Qt::black));  // the line to the label
  map_.SelectItem(marker);
  EXPECT_TRUE(marker->Selected());
  map_.Redraw();
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 90, 90), QColor(Qt::red));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 116, 116), QColor(153, 255, 255));
  map_.SelectItem(nullptr);
  EXPECT_FALSE(marker->Selected());
}

// The right frame column is the label's left edge plus the text width plus 3. RenderSize spans
// from the box left at 90 to that column, and is 25 + font height + 4 tall.
TEST_F(MapTest, LabelIsAsWideAsTheName) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(100, 100, QStringLiteral("Harbour Tower"));
  marker->SetShowLabel(true);
  map_.Redraw();
  const QFontMetrics metrics(map_.Font());
  const int right = 115 + metrics.horizontalAdvance(marker->Name()) + 3;  // last frame column
  EXPECT_EQ(PixelAt(map_.BackBuffer(), right, 117), QColor(Qt::black));
  EXPECT_EQ(PixelAt(map_.BackBuffer(), right + 1, 117), kGreen);
  EXPECT_EQ(marker->RenderSize(map_.Font()), QSize(right - 90 + 1, 25 + metrics.height() + 4));
}

// The two names are equally wide, so only the glyphs differ inside the label. Going back to the
// first name gives exactly the earlier pixels, so the label always shows the current name.
TEST_F(MapTest, RenamedMarkerShowsItsNewName) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(100, 100, QStringLiteral("1234"));
  marker->SetShowLabel(true);
  map_.Redraw();
  const QRect label(115, 115, 40, 14);
  const QImage before = map_.BackBuffer().copy(label);
  marker->SetName(QStringLiteral("5678"));  // as wide as the old name
  map_.Redraw();
  EXPECT_NE(map_.BackBuffer().copy(label), before);
  marker->SetName(QStringLiteral("1234"));
  map_.Redraw();
  EXPECT_EQ(map_.BackBuffer().copy(label), before);
}

// Three changes in a row lead to a single showing, which appears only once pending events are
// processed. The new colour is then visible.
TEST_F(MapTest, ChangingAMarkerRedrawsOnce) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(100, 100);
  map_.Redraw();
  const int shown = view_.Shown;
  marker->SetColour(RgbColor(0, 0, 255));
  marker->SetName(QStringLiteral("x"));
  marker->SetSelected(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(view_.Shown, shown + 1);
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), QColor(0, 0, 255));
}

// Outside a map, SetX(19) is refused and X stays 0. A fixed item ignores SetX(60). The change
// count checks that equal or redundant calls do not each raise OnChange.
TEST(MapItem, PositionRules) {
  TNamedMapItem item;
  int changes = 0;
  item.OnChange = [&](TMapItem*) { ++changes; };
  item.SetX(19);
  EXPECT_EQ(item.X(), 0);
  item.SetX(20);
  item.SetX(20);
  item.SetY(45);
  EXPECT_EQ(item.X(), 20);
  EXPECT_EQ(item.Y(), 45);
  EXPECT_EQ(changes, 2);
  item.SetFixed(true);
  item.SetX(60);
  EXPECT_EQ(item.X(), 20);
  item.SetColour(5);
  item.SetColour(5);
  item.SetShowLabel(false);
  EXPECT_EQ(changes, 3);
}

// The boxes span 90..109 and 95..114. Where they overlap, the first marker in source order wins. x
// 115 misses both, and a point on the label is not a hit.
TEST_F(MapTest, HitTestUsesTheBoxNotTheLabel) {
  Load(640, 480);
  TNamedMapItem* first = AddMarker(100, 100, QStringLiteral("A"));
  TNamedMapItem* second = AddMarker(105, 100, QStringLiteral("B"));
  first->SetShowLabel(true);
  EXPECT_EQ(map_.HitTest({90, 90}), first);
  EXPECT_EQ(map_.HitTest({109, 109}), first);  // both boxes: the first in source order
  EXPECT_EQ(map_.HitTest({114, 109}), second);
  EXPECT_EQ(map_.HitTest({115, 109}), nullptr);
  EXPECT_EQ(map_.HitTest({120, 120}), nullptr);  // on the label
}

// Walking x from 80 to 120 enters the box at 90 and leaves after 109, each exactly once. The enter
// point is the marker centre in screen coordinates: (100, 100) + Origin (1000, 500) = (1100, 600).
TEST_F(MapTest, HoverEntersOnceAndLeaves) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(100, 100);
  std::vector<std::pair<QString, QPoint>> events;
  map_.OnItemEnter = [&](TMap*, TMapItem* m, int x, int y) {
    EXPECT_EQ(m, marker);
    events.emplace_back(QStringLiteral("enter"), QPoint(x, y));
  };
  map_.OnItemLeave = [&](TMap*, TMapItem* m, int x, int y) {
    EXPECT_EQ(m, marker);
    events.emplace_back(QStringLiteral("leave"), QPoint(x, y));
  };
  for (int x = 80; x <= 120; ++x) map_.MouseMove({x, 100});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, QStringLiteral("enter"));
  EXPECT_EQ(events[0].second, QPoint(1100, 600));  // marker centre on the screen
  EXPECT_EQ(events[1].first, QStringLiteral("leave"));
  EXPECT_EQ(map_.HoveredItem(), nullptr);
}

// The click reports the mouse point in view coordinates, not the marker centre. It also selects
// the marker.
TEST_F(MapTest, ClickSelectsAndReports) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(100, 100);
  TMapItem* clicked = nullptr;
  QPoint where;
  map_.OnItemClick = [&](TMap*, TMapItem* m, int x, int y) {
    clicked = m;
    where = {x, y};
  };
  map_.MouseDown({95, 97});
  map_.MouseUp({95, 97});
  EXPECT_EQ(clicked, marker);
  EXPECT_EQ(where, QPoint(95, 97));
  EXPECT_EQ(map_.SelectedItem(), marker);
  EXPECT_TRUE(marker->Selected());
  EXPECT_EQ(marker->X(), 100);  // markers do not move unless ItemsMovable
}

// At 200 % each view pixel is half an image pixel. The first move of (40, 30) pans 20 and 15; the
// second adds 10 / 2 = 5 more in x, giving 25. OnPan fires once per move.
TEST_F(MapTest, DraggingTheMapPans) {
  Load(2000, 2000);
  map_.SetZoom(200);
  int pans = 0;
  map_.OnPan = [&](TMap*) { ++pans; };
  map_.MouseDown({200, 200});
  EXPECT_EQ(view_.Cursors.back(), TMapCursor::SizeAll);
  map_.MouseMove({160, 170});  // 40 and 30 view pixels: 20 and 15 image pixels at 200 %
  map_.MouseMove({150, 170});
  map_.MouseUp({150, 170});
  EXPECT_EQ(map_.OffsetX(), 25);
  EXPECT_EQ(map_.OffsetY(), 15);
  EXPECT_EQ(pans, 2);
  EXPECT_EQ(view_.Cursors.back(), TMapCursor::Default);
  map_.MouseMove({100, 100});
  EXPECT_EQ(map_.OffsetX(), 25);  // the button is up: no more panning
}

// The grab was 5 pixels above the centre, yet Y ends at exactly 250. So the dragged marker takes
// the mouse point in image coordinates, 300 + offset 10 = 310, rather than moving by the drag
// distance. The map does not pan while a marker is dragged.
TEST_F(MapTest, MovableMarkersFollowTheMouse) {
  Load(2000, 2000);
  map_.ItemsMovable = true;
  TNamedMapItem* marker = AddMarker(100, 100);
  map_.SetOffsetX(10);
  map_.MouseDown({90, 95});
  EXPECT_EQ(view_.Cursors.back(), TMapCursor::Drag);
  map_.MouseMove({300, 250});
  map_.MouseUp({300, 250});
  EXPECT_EQ(marker->X(), 310);
  EXPECT_EQ(marker->Y(), 250);
  EXPECT_EQ(map_.OffsetX(), 10);
  EXPECT_EQ(map_.SelectedItem(), marker);
}

// Clearing the source drops both the selection and the hover. The later deselect and mouse-up then
// act on nothing, and the old marker spot shows plain picture.
TEST_F(MapTest, ClearedSourceForgetsItsMarkers) {
  Load(640, 480);
  TNamedMapItem* marker = AddMarker(100, 100);
  map_.SelectItem(marker);
  map_.MouseMove({100, 100});
  map_.ItemSource()->Clear();
  EXPECT_EQ(map_.SelectedItem(), nullptr);
  EXPECT_EQ(map_.HoveredItem(), nullptr);
  map_.SelectItem(nullptr);  // nothing left to deselect
  map_.MouseUp({100, 100});
  map_.Redraw();
  EXPECT_EQ(PixelAt(map_.BackBuffer(), 100, 100), kGreen);
}

// Switching paint areas detaches the old one, attaches the new one and resizes the back buffer to
// the new view.
TEST_F(MapTest, LeavingThePaintAreaDetachesIt) {
  FakeMapView other(QSize(200, 100));
  map_.SetPaintBox(&other);
  EXPECT_EQ(view_.Map, nullptr);
  EXPECT_EQ(other.Map, &map_);
  EXPECT_EQ(map_.BackBuffer().size(), QSize(200, 100));
  map_.SetPaintBox(nullptr);  // `other` goes before the map
}

}  // namespace
}  // namespace qv
