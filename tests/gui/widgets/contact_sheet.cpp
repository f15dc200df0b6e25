// Draws the contact sheet of the custom widgets: the meters in each LED theme, the frequency
// read-out lit and grey, a value balloon, the status strip in several states, the group
// indicators, a chart with its overlays and the timed box.
//   widgets_contact_sheet [OUT.png [DIR]]   (default docs/screenshots/widgets.png; with DIR,
//                                            every widget also goes to DIR/<name>.png)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <functional>

#include "devicewin/status_strip.h"
#include "gui/widgets/balloon.h"
#include "gui/widgets/chart_overlays.h"
#include "gui/widgets/dual_image.h"
#include "gui/widgets/led_matrix.h"
#include "gui/widgets/multi_display.h"
#include "gui/widgets/status_strip_view.h"
#include "gui/widgets/timered_form.h"
#include "gui/widgets/value_balloon_view.h"
#include "link/conn_status.h"

namespace {

using namespace qv;

// Grey background behind each group of widgets on the sheet.
const QColor kPanel(0xEC, 0xEC, 0xEC);
// Empty unless a second argument is given; Shot() saves single widget images only when it is set.
QString g_dir;

QImage Shot(QWidget& w, const QString& name) {
  QImage image = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  if (!w.mask().isEmpty()) {
    // A shaped window shows only its mask.
    QImage shaped(image.size(), QImage::Format_ARGB32);
    // Filling with transparent first keeps everything outside the mask clear in the result.
    shaped.fill(Qt::transparent);
    QPainter p(&shaped);
    p.setClipRegion(w.mask());
    p.drawImage(0, 0, image);
    p.end();
    image = shaped;
  }
  if (!g_dir.isEmpty()) image.save(g_dir + u'/' + name + QStringLiteral(".png"));
  return image;
}

// The zones of the device window's MPX meters: black below 0, lime to 75, yellow to 80, red.
void MpxZones(TLedMatrix& m) {
  // Three boundaries give four zones, so the colour list is one longer than the boundary list.
  m.SetColorsAt({0, 75, 80}, {RgbColor(0, 0, 0), RgbColor(0, 255, 0), RgbColor(255, 255, 0),
                              RgbColor(255, 0, 0)});
}

// A Main-tab meter: vertical, 0..130 kHz, scale marks every 10, the value with a held peak.
void MainMeter(TLedMatrix& m, int theme, double peak, double value) {
  m.resize(92, 370);
  m.SetNumCells(120);
  m.SetRange(0, 130);
  m.SetUnits(QStringLiteral("kHz"));
  m.SetCellWidth(16);
  SetScaleMarks(m, 10);
  MpxZones(m);
  ApplyLedTheme(m, theme);
  // A hold time of 0 keeps the peak for good, so the peak set next stays visible in the shot.
  m.SetPeakHoldTime(0);
  // The peak is set before the value, so the held peak shows above the lit cells, e.g. theme 0
  // gets peak 96 and value 58.
  m.SetValue(peak);
  m.SetValue(value);
}

// A 1240 x 936 white sheet with a painter that stays active until main ends it before saving.
struct TSheet {
  QImage Image{1240, 936, QImage::Format_ARGB32};
  QPainter P;
  TSheet() {
    Image.fill(Qt::white);
    P.begin(&Image);
    QFont f = P.font();
    f.setPixelSize(12);
    P.setFont(f);
  }
  void Caption(int x, int y, const QString& text) {
    P.setPen(QColor(0x30, 0x30, 0x30));
    P.drawText(x, y, text);
  }
  void Heading(int x, int y, const QString& text) {
    QFont f = P.font();
    f.setBold(true);
    f.setPixelSize(14);
    // save/restore keeps the bold 14-pixel font from leaking into later captions.
    P.save();
    P.setFont(f);
    P.setPen(Qt::black);
    P.drawText(x, y, text);
    P.restore();
  }
  void Panel(const QRect& r) { P.fillRect(r, kPanel); }
  void Put(int x, int y, const QImage& image) { P.drawImage(x, y, image); }
};

}  // namespace

int main(int argc, char** argv) {
  // The platform must be chosen before QApplication is constructed; an explicit QT_QPA_PLATFORM is
  // left as it is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots/widgets.png");
  if (argc > 2) {
    g_dir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_dir);
  }
  TSheet s;

  // Meters: one per theme, and a disabled one.
  s.Heading(16, 24, QStringLiteral("TLedMatrix — the four LED themes and a disabled meter"));
  s.Panel(QRect(10, 34, 560, 420));
  const char* themeNames[] = {"0 Sharp", "1 Semi-Sharp", "2 Semi-Clear", "3 Clear", "disabled"};
  for (int t = 0; t < 5; ++t) {
    // The holder owns the meter through Qt parenting and deletes it at the end of each pass.
    QWidget holder;
    holder.resize(92, 370);
    auto* m = new TLedMatrix(&holder);
    // Index 4 is the disabled meter, drawn in theme 0; the columns are 108 pixels apart.
    MainMeter(*m, t == 4 ? 0 : t, 96 - 6 * t, 58 + 7 * t);
    if (t == 4) m->setEnabled(false);
    QImage meter = Shot(*m, QStringLiteral("meter_theme_%1").arg(t));
    s.Put(24 + t * 108, 60, meter);
    s.Caption(24 + t * 108, 446, QString::fromLatin1(themeNames[t]));
  }
  s.Caption(16, 470,
            QStringLiteral("Semi-Clear, Clear: unlit cells transparent. Red line: the held peak."));

  // Horizontal meters: the two under the read-out and the RDS quality meter with its scale.
  s.Heading(600, 24, QStringLiteral("Horizontal meters (41 cells 0–90; RDS quality, scale)"));
  s.Panel(QRect(590, 34, 640, 150));
  {
    TLedMatrix rf;
    rf.SetVertical(false);
    rf.SetShowScale(false);
    rf.SetNumCells(41);
    rf.SetRange(0, 90);
    rf.SetCellHeight(8);
    rf.resize(180, 8);
    // Two boundaries and three colours: black below 0, red from 0 to 20, green above.
    rf.SetColorsAt({0, 20}, {RgbColor(0, 0, 0), RgbColor(255, 0, 0), RgbColor(0, 255, 0)});
    rf.SetValue(54);
    s.Caption(604, 58, QStringLiteral("RF Level:"));
    s.Put(690, 49, Shot(rf, QStringLiteral("meter_rf")));
    TLedMatrix mpx;
    mpx.SetVertical(false);
    mpx.SetShowScale(false);
    mpx.SetNumCells(41);
    mpx.SetRange(0, 90);
    mpx.SetCellHeight(8);
    mpx.resize(180, 8);
    MpxZones(mpx);
    mpx.SetValue(78);
    s.Caption(604, 78, QStringLiteral("MPX Level:"));
    s.Put(690, 69, Shot(mpx, QStringLiteral("meter_tmpx")));

    TLedMatrix q;
    q.SetVertical(false);
    q.SetNumCells(100);
    q.SetRange(0, 100);
    q.SetUnits(QStringLiteral("%"));
    q.SetCellHeight(12);
    q.resize(600, 40);
    SetScaleMarks(q, 10);
    q.SetValue(83);
    s.Caption(604, 108, QStringLiteral("RDS Quality"));
    s.Put(604, 116, Shot(q, QStringLiteral("meter_rdsq")));
  }

  // The frequency read-out, lit and grey.
  s.Heading(600, 212, QStringLiteral("TMultiDisplay — lit (98.10, stereo, RDS), 87.50 mono, grey"));
  {
    TMultiDisplay lit;
    // The heading shows this value as 98.10.
    lit.SetFrequency(98100);
    lit.SetStereo(true);
    lit.SetRds(true);
    s.Put(600, 224, Shot(lit, QStringLiteral("display_lit")));
    TMultiDisplay mono;
    mono.SetFrequency(87500);
    s.Put(800, 224, Shot(mono, QStringLiteral("display_mono")));
    TMultiDisplay grey;
    grey.SetFrequency(108000);
    grey.SetStereo(true);
    grey.setEnabled(false);
    s.Put(1000, 224, Shot(grey, QStringLiteral("display_grey")));
  }

  // Group indicators.
  s.Heading(600, 308, QStringLiteral("TDualImage1 — group indicators (on/off)"));
  s.Panel(QRect(590, 316, 640, 60));
  for (int i = 0; i < 16; ++i) {
    TDualImage1 g;
    g.SetImages(GroupIndicatorImages(14));
    // Lit indicators are 0, 2, 3, 6, 9, 12 and 15.
    g.SetOn(i % 3 == 0 || i == 2);
    s.Put(604 + i * 22, 326, Shot(g, QStringLiteral("indicator_%1").arg(i)));
    s.Caption(606 + i * 22, 360, QString::number(i));
  }

  // A value balloon at its caption label.
  s.Heading(600, 404, QStringLiteral("TValueBalloonView (TBalloon) — tail at the anchor"));
  s.Panel(QRect(590, 412, 640, 140));
  {
    QWidget window;
    window.resize(300, 200);
    auto* caption = new QLabel(QStringLiteral("MPX"), &window);
    caption->setGeometry(20, 10, 40, 16);
    // The window is shown so the caption has real geometry for the balloon to anchor to.
    window.show();
    TValueBalloonView balloon(QStringLiteral("MPX"), caption);
    balloon.Popup({QStringLiteral("Min: 12.4"), QStringLiteral("Now: 71.3"),
                   QStringLiteral("Avg: 64.8"), QStringLiteral("Max: 83.9")});
    const QImage b = Shot(balloon, QStringLiteral("value_balloon"));
    QImage label = caption->grab().toImage();
    s.Put(604, 420, label);
    // The balloon's tip sits on the caption's bottom-right corner.
    const QPoint tip = balloon.Geometry().Tip;
    // The label is 40 x 16 and sits at (604, 420), so shifting the balloon by its Tip puts the tip
    // on the label's bottom-right corner.
    s.Put(604 + 40 - tip.x(), 420 + 16 - tip.y(), b);

    TBalloon site;
    site.SetTitle(QStringLiteral("Transmitter Site A"));
    site.SetIcon(QStringLiteral("INFO"));
    site.AddControl(new QLabel(QStringLiteral("<u>View</u>  <u>Connect</u>")));
    site.SetHorzAlign(1);
    site.SetVertAlign(0);
    site.SetAnchor(QPoint(400, 400));
    site.show();
    s.Put(860, 430, Shot(site, QStringLiteral("site_balloon")));
    s.Caption(1060, 470, QStringLiteral("map balloon, tail bottom right"));
  }

  // The status strip in several states.
  s.Heading(16, 490,
            QStringLiteral("TStatusImage — status strip states (blinking ones in both phases)"));
  {
    const QString group = QStringLiteral("Site A");
    struct TRow {
      TStatusStrip Status;
      bool Swapped;
      const char* Name;
    };
    // Connecting appears twice; the second row swaps the colours to show the other blink phase.
    const TRow rows[] = {
        {IdleStatus(), false, "idle"},
        {*ConnectionStatus(stConnecting, group, 0), false, "connecting_phase0"},
        {*ConnectionStatus(stConnecting, group, 0), true, "connecting_phase1"},
        {*ConnectionStatus(stConnected, group, 0), false, "connected"},
        {*ConnectionStatus(stDisconnected, group, 2), false, "wrong_password"},
        {*ConnectionStatus(stDisconnected, group, 4), false, "gsm_session"},
        {StatusCheckStatus(QStringLiteral("Status Check: Checking Device 1")), false,
         "status_check"},
        {BusyStatus(), false, "busy"},
    };
    int y = 500;
    for (const TRow& row : rows) {
      TStatusImage strip;
      strip.resize(560, TStatusImage::kHeight);
      TStatusStrip st = row.Status;
      if (row.Swapped) std::swap(st.Back, st.Fore);  // what the second blink phase shows
      // Blinking is switched off so the grab shows one fixed phase.
      st.Blink = false;
      strip.SetStatus(st);
      s.Put(16, y, Shot(strip, QString::fromLatin1(row.Name)));
      // 29 pixels from one strip to the next.
      y += 29;
    }
  }

  // A chart with the overlays.
  s.Heading(600, 580, QStringLiteral("Chart overlays — banner, marker label, cursor labels"));
  {
    QCustomPlot chart;
    chart.resize(620, 250);
    chart.xAxis->setRange(87.5, 108);
    chart.yAxis->setRange(0, 80);
    QCPGraph* graph = chart.addGraph();
    QVector<double> xs, ys;
    // 411 samples from 87.5 to 108 in 0.05 steps: a base of 12, peaks near 98.1 and 104.3, and a
    // small ripple.
    for (int i = 0; i <= 410; ++i) {
      const double f = 87.5 + i * 0.05;
      xs.push_back(f);
      ys.push_back(12 + 50 * std::exp(-std::pow((f - 98.1) / 0.12, 2)) +
                   35 * std::exp(-std::pow((f - 104.3) / 0.1, 2)) + 3 * std::sin(i * 0.7));
    }
    graph->setData(xs, ys);
    const TChartCursor marker{98.1, QColor(0, 0, 200)};
    const TChartCursor level{40.0, QColor(200, 0, 200)};
    const TChartCursor right{106.5, QColor(0, 140, 0)};
    // The callback draws the banner last, so it is painted over the cursor and marker labels.
    new TChartOverlay(&chart, [&](QPainter& p, const QCustomPlot& c) {
      DrawCursorLabel(p, &c, QStringLiteral("40.0 dBµV"), &level, true, false);
      DrawCursorLabel(p, &c, QStringLiteral("106.50"), &right, true, true);
      DrawMarkerLabel(p, &c, &marker, QStringLiteral("98.10 MHz 62.0 dBµV"), false, 62);
      DrawBanner(p, c, QStringLiteral("Buffering..."), true);
    });
    // Replotting runs the overlay callback, so the grab below includes the overlays.
    chart.replot();
    s.Put(600, 590, Shot(chart, QStringLiteral("chart_overlays")));
  }

  // The timed box.
  s.Heading(16, 752, QStringLiteral("TTimeredForm — before the first tick and counting down"));
  {
    TTimedMessage busy = DeviceBusyMessage();
    TTimeredForm box;
    box.Apply(busy);
    s.Put(16, 764, Shot(box, QStringLiteral("timed_box")));
    TTimeredForm ask;
    ask.Apply(SettingsInactivityMessage());
    // The OK button shows the caption that a 10-tick countdown gives.
    ask.OkButton()->setText(CountdownTick(10).OkCaption);
    s.Put(16, 850, Shot(ask, QStringLiteral("timed_box_cancel")));
  }

  // The painter must be ended before the image is saved.
  s.P.end();
  // Creates the output folder, which may not exist yet.
  QDir().mkpath(QFileInfo(out).absolutePath());
  if (!s.Image.save(out)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
    return 1;
  }
  std::printf("%s\n", qPrintable(out));
  return 0;
}
