// qv_demo_map: draws the demo fleet's map, a fictional coastal region, and writes it as a PNG.
//   qv_demo_map OUTPUT.png
// The sites of tools/sim/demo-fleet.json sit at their map positions on it: Hill Site and North
// Ridge in the hills, Harbour Tower at the bay, City Studio in the town, Valley Relay by the
// river and Airport on the plain. Every place name is made up. Runs without a display.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <random>

namespace {

// Every coordinate in the drawing functions is a pixel of this image; some lie outside it (-10,
// 650, 430) so that the coast and roads run off the edges.
constexpr int kWidth = 640;
constexpr int kHeight = 420;

const QColor kLand(236, 232, 214);
const QColor kSea(166, 206, 227);
const QColor kSeaDeep(140, 188, 216);
const QColor kCoast(92, 140, 172);
const QColor kHill(205, 196, 160);
const QColor kHillHigh(186, 172, 130);
const QColor kContour(160, 140, 100);
const QColor kForest(150, 190, 130);
const QColor kTown(214, 200, 196);
const QColor kStreet(255, 255, 255);
const QColor kRoad(230, 150, 70);
const QColor kRoadEdge(170, 100, 40);
const QColor kRiver(120, 176, 214);
const QColor kText(70, 60, 50);
const QColor kWaterText(50, 100, 140);

// Needs at least one point, since the path starts at front(); the control points p1 + (p2 - p0)/6
// and p2 - (p3 - p1)/6 make the tangent at each point parallel to the line joining its neighbours.
QPainterPath Smooth(const std::vector<QPointF>& points, bool closed) {
  // A Catmull-Rom curve through the points, drawn as cubic segments.
  QPainterPath path(points.front());
  const int n = int(points.size());
  // A closed curve has n segments, the last leading back to the first point; an open one has n -
  // 1, e.g. 10 for the 11 coast points.
  const int segments = closed ? n : n - 1;
  // Closed indices wrap, so at(-1) is the last point; open ones are clamped, so each end point
  // stands in for its own missing neighbour.
  auto at = [&](int i) {
    if (closed) return points[size_t((i % n + n) % n)];
    return points[size_t(std::clamp(i, 0, n - 1))];
  };
  for (int i = 0; i < segments; ++i) {
    const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
  }
  if (closed) path.closeSubpath();
  return path;
}

// The text's baseline starts at `at`; italic names get one extra pixel between letters.
void Label(QPainter& p, const QString& text, QPointF at, const QColor& colour, int pixels,
           bool italic) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  font.setItalic(italic);
  if (italic) font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
  p.setFont(font);
  // A pale halo keeps names readable over roads and contours.
  p.setPen(QPen(QColor(255, 255, 255, 225), 3.5));
  QPainterPath outline;
  outline.addText(at, font, text);
  p.strokePath(outline, p.pen());
  p.setPen(colour);
  p.drawText(at, text);
}

void DrawSea(QPainter& p) {
  // The coast runs from the north edge down to the bay (Harbour Tower at 410,150) and out east.
  const QPainterPath coast = Smooth({{352, -10},
                                     {372, 40},
                                     {402, 78},
                                     {446, 104},
                                     {452, 128},
                                     {432, 146},
                                     {428, 170},
                                     {462, 186},
                                     {520, 192},
                                     {580, 214},
                                     {650, 236}},
                                    false);
  // The open coast is closed through the top-right corner (650, -10), so the fill covers the side
  // north and east of it.
  QPainterPath sea = coast;
  sea.lineTo(650, -10);
  sea.closeSubpath();
  p.fillPath(sea, kSea);
  // Three copies of the coast, moved by (9, -7), (18, -14) and (27, -21), mark deeper water
  // offshore.
  for (int band = 1; band <= 3; ++band) {
    p.setPen(QPen(kSeaDeep, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(coast.translated(band * 9, -band * 7));
  }
  p.setPen(QPen(kCoast, 1.6));
  p.drawPath(coast);
  // A breakwater for the harbour.
  p.setPen(QPen(QColor(120, 120, 120), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(452, 128), QPointF(474, 138));
  Label(p, QStringLiteral("Gannet Sound"), {500, 60}, kWaterText, 13, true);
  Label(p, QStringLiteral("Corran Bay"), {482, 152}, kWaterText, 10, true);
}

void DrawHills(QPainter& p) {
  struct Hill {
    QPointF Centre;
    double Rx, Ry;
    int Levels;
  };
  const Hill hills[] = {{{110, 72}, 78, 46, 4},
                        {{262, 38}, 92, 34, 5},
                        {{40, 180}, 44, 60, 3},
                        {{300, 120}, 40, 24, 2}};
  for (const Hill& h : hills) {
    // Ring `level` is scaled by f = 1 - level/(Levels + 1), for four levels 1, 0.8, 0.6 and 0.4;
    // outer rings come first, so each smaller one paints over the last.
    for (int level = 0; level < h.Levels; ++level) {
      const double f = 1.0 - level / double(h.Levels + 1);
      std::vector<QPointF> ring;
      for (int k = 0; k < 12; ++k) {
        const double a = k * 2 * M_PI / 12;
        // A three-lobed wobble of up to 8 %, shifted by the level and the centre's x, so rings and
        // hills differ in shape.
        const double wobble = 1.0 + 0.08 * std::sin(3 * a + level + h.Centre.x());
        ring.emplace_back(h.Centre.x() + h.Rx * f * wobble * std::cos(a),
                          h.Centre.y() + h.Ry * f * wobble * std::sin(a));
      }
      const QPainterPath path = Smooth(ring, true);
      // The outer ring takes kHill and the top ring kHillHigh; rings between darken by 4 % a
      // level, e.g. darker(104) for level 1; with two levels the second ring is already the top.
      p.fillPath(path, level == 0
                           ? kHill
                           : (level + 1 == h.Levels ? kHillHigh : kHill.darker(100 + 4 * level)));
      p.setPen(QPen(kContour, 0.8));
      p.drawPath(path);
    }
  }
  Label(p, QStringLiteral("Brannock Hills"), {150, 132}, kText, 11, true);
  Label(p, QStringLiteral("Scaur Ridge"), {296, 20}, kText, 11, true);
}

void DrawForests(QPainter& p) {
  // With a fixed seed, one standard library places the trees alike on every run.
  std::mt19937 random(7300);
  std::normal_distribution<double> spread(0, 1);
  const QPointF woods[] = {{60, 250}, {250, 200}, {560, 300}, {400, 380}};
  const double sizes[] = {26, 20, 24, 30};
  for (int w = 0; w < 4; ++w) {
    for (int i = 0; i < 60; ++i) {
      // Each wood is 60 trees scattered around its centre, spread sizes[w] pixels across and 0.6
      // of that up and down.
      const QPointF at = woods[w] + QPointF(spread(random), spread(random) * 0.6) * sizes[w];
      p.setPen(Qt::NoPen);
      p.setBrush(kForest);
      p.drawEllipse(at, 4.5, 4.5);
      p.setBrush(kForest.darker(115));
      p.drawEllipse(at + QPointF(0.8, 0.8), 2.2, 2.2);
    }
  }
  // Later functions outline paths, which a brush left set here would also fill.
  p.setBrush(Qt::NoBrush);
}

void DrawRiver(QPainter& p) {
  // The river runs from inside the ridge's hill at (236, 60) to (86, 370) inside the lake ellipse,
  // which is filled after it and covers its last stretch.
  const QPainterPath river = Smooth({{236, 60},
                                     {222, 110},
                                     {196, 160},
                                     {190, 220},
                                     {172, 270},
                                     {150, 320},
                                     {112, 352},
                                     {86, 370}},
                                    false);
  p.setPen(QPen(kRiver, 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(river);
  QPainterPath lake;
  lake.addEllipse(QPointF(58, 382), 46, 26);
  p.fillPath(lake, kSea);
  p.setPen(QPen(kCoast, 1.2));
  p.drawPath(lake);
  Label(p, QStringLiteral("Lake Orran"), {22, 386}, kWaterText, 10, true);
  Label(p, QStringLiteral("Tarrow"), {200, 250}, kWaterText, 9, true);
}

void DrawRoads(QPainter& p) {
  const std::vector<std::vector<QPointF>> roads = {
      {{120, 80}, {170, 150}, {240, 210}, {330, 260}},   // hills to town
      {{330, 260}, {380, 210}, {410, 150}},              // town to harbour
      {{330, 260}, {420, 300}, {520, 330}},              // town to airport
      {{330, 260}, {250, 290}, {180, 300}, {120, 330}},  // town down the valley
      {{260, 40}, {280, 90}, {300, 150}, {330, 260}},    // ridge road
      {{520, 330}, {600, 345}, {650, 350}},              // east
      {{330, 260}, {340, 330}, {350, 430}},              // south
  };
  // All edges are drawn before any inner line, so at (330, 260), where six roads meet, the orange
  // lines join without dark edges crossing them.
  for (const auto& road : roads) {
    const QPainterPath path = Smooth(road, false);
    p.setPen(QPen(kRoadEdge, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }
  for (const auto& road : roads) {
    const QPainterPath path = Smooth(road, false);
    p.setPen(QPen(kRoad, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }
}

void DrawTown(QPainter& p) {
  QPainterPath town =
      Smooth({{300, 236}, {350, 228}, {376, 256}, {362, 290}, {318, 296}, {292, 270}}, true);
  p.fillPath(town, kTown);
  p.save();
  // The clip keeps the street lines inside the town; restore drops it again before the outline and
  // names.
  p.setClipPath(town);
  p.setPen(QPen(kStreet, 1.4));
  // Slanted lines every 11 px and lines rising 6 px across, every 10 px, start outside the outline
  // and are trimmed by the clip.
  for (int x = 280; x < 390; x += 11) p.drawLine(x, 220, x + 8, 300);
  for (int y = 224; y < 300; y += 10) p.drawLine(280, y, 390, y - 6);
  p.restore();
  p.setPen(QPen(kTown.darker(130), 1));
  p.drawPath(town);
  Label(p, QStringLiteral("Aldmoor"), {282, 224}, kText, 12, false);
  // Villages.
  for (QPointF v : {QPointF(180, 300), QPointF(120, 80), QPointF(410, 150)}) {
    p.setPen(QPen(kText, 1));
    p.setBrush(kTown.darker(110));
    // Each square sits 14 px left and 12 px above a road point: the valley road's (180, 300), the
    // start (120, 80) and the harbour end (410, 150).
    p.drawRect(QRectF(v + QPointF(-14, -12), QSizeF(6, 6)));
  }
  p.setBrush(Qt::NoBrush);
  Label(p, QStringLiteral("Fenwick"), {128, 296}, kText, 10, false);
  Label(p, QStringLiteral("Kestrel Quay"), {360, 128}, kText, 10, false);
  Label(p, QStringLiteral("Highmere"), {70, 58}, kText, 10, false);
}

void DrawAirport(QPainter& p) {
  p.save();
  // The runway is drawn in a frame centred at (532, 318) and turned 14 degrees anticlockwise;
  // restore brings back the map's frame before the terminal building.
  p.translate(532, 318);
  p.rotate(-14);
  p.fillRect(QRectF(-44, -5, 88, 10), QColor(150, 150, 150));
  p.setPen(QPen(Qt::white, 1, Qt::DashLine));
  p.drawLine(QPointF(-40, 0), QPointF(40, 0));
  p.restore();
  p.fillRect(QRectF(492, 296, 16, 9), QColor(170, 160, 160));
}

void DrawGraticule(QPainter& p) {
  // Alpha 22 of 255 keeps the lines faint; main draws them after the sea and before the land
  // features, which paint over them.
  p.setPen(QPen(QColor(0, 0, 0, 22), 1, Qt::DotLine));
  for (int x = 80; x < kWidth; x += 80) p.drawLine(x, 0, x, kHeight);
  for (int y = 70; y < kHeight; y += 70) p.drawLine(0, y, kWidth, y);
}

void DrawDecorations(QPainter& p) {
  // Scale bar.
  p.setPen(QPen(kText, 1));
  // An 80 px bar in two 40 px halves, dark then white, labelled 10 km at its right end.
  p.fillRect(QRectF(470, 398, 40, 5), kText);
  p.fillRect(QRectF(510, 398, 40, 5), Qt::white);
  p.drawRect(QRectF(470, 398, 80, 5));
  Label(p, QStringLiteral("0"), {466, 394}, kText, 9, false);
  Label(p, QStringLiteral("10 km"), {540, 394}, kText, 9, false);
  // North arrow.
  const QPointF n(608, 382);
  QPainterPath arrow;
  // The tip is 22 px above n and the barbs 7 px to the sides and 4 px below it; the path returns
  // through n, notching the base.
  arrow.moveTo(n + QPointF(0, -22));
  arrow.lineTo(n + QPointF(7, 4));
  arrow.lineTo(n);
  arrow.lineTo(n + QPointF(-7, 4));
  arrow.closeSubpath();
  p.fillPath(arrow, kText);
  Label(p, QStringLiteral("N"), n + QPointF(-4, 18), kText, 11, false);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QGuiApplication is created; a platform the caller already chose is kept, and
  // offscreen needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream err(stderr);
  if (argc != 2) {
    err << "usage: qv_demo_map OUTPUT.png\n";
    // 64 is the usage status of sysexits.h, kept apart from 1 for a failed write.
    return 64;
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kLand);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The order is the stacking: each layer paints over the ones before it.
  DrawSea(p);
  DrawGraticule(p);
  DrawHills(p);
  DrawForests(p);
  DrawRiver(p);
  DrawRoads(p);
  DrawTown(p);
  DrawAirport(p);
  DrawDecorations(p);
  p.end();
  const QString output = QString::fromLocal8Bit(argv[1]);
  if (!image.save(output, "PNG")) {
    err << "qv_demo_map: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
