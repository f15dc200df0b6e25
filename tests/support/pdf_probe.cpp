/*
 * Asks poppler's command-line tools about a PDF: pdfinfo for page count and size, pdftotext for a
 * page's text and pdftoppm for a rendered page. A tool that fails or runs past 30 s gives empty
 * output. The pixel helpers then measure a rendered page: where non-white pixels lie, how many
 * fall in an area and how many carry colour.
 */
#include "tests/support/pdf_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

namespace qvtest {

namespace {

QByteArray RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  // Empty output turns into page count 0, an empty size, empty text or, for pdftoppm, a null
  // image.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput();
}

QString Info(const QString& file, const QString& key) {
  const QString text = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}));
  // The key is matched at a line start in pdfinfo's "Key: value" output; the multiline option
  // makes ^ and $ work per line.
  const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                QRegularExpression::MultilineOption);
  return line.match(text).captured(1).trimmed();
}

// Within 20 of white on every channel counts as blank, so (240,240,240) is not ink but
// (240,240,234) is.
bool Ink(QRgb p) { return qRed(p) < 235 || qGreen(p) < 235 || qBlue(p) < 235; }

}  // namespace

int PdfPageCount(const QString& file) { return Info(file, QStringLiteral("Pages")).toInt(); }

QSizeF PdfPageSize(const QString& file) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("([0-9.]+) x ([0-9.]+) pts"))
                                        .match(Info(file, QStringLiteral("Page size")));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString PdfText(const QString& file, int page) {
  const QByteArray text = RunTool(
      QStringLiteral("pdftotext"),
      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
       QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
  return QString::fromUtf8(text).simplified();
}

QImage PdfPage(const QString& file, int page, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
           QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
           QStringLiteral("-singlefile"), file, prefix});
  // With -singlefile pdftoppm writes prefix.png without a page number; the temporary directory and
  // the file go when the function returns.
  return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect InkBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // An image without any ink leaves bounds as a null QRect.
      if (Ink(row[x])) bounds = bounds.united(QRect(x, y, 1, 1));
    }
  }
  return bounds;
}

int InkIn(const QImage& image, const QRect& area) {
  // Clipping first keeps pixel() inside the image.
  const QRect r = area.intersected(image.rect());
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) n += Ink(image.pixel(x, y)) ? 1 : 0;
  }
  return n;
}

int ColouredPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const int spread =
          std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
      // Greys have equal channels; (200,170,170) has spread 30 and counts as coloured,
      // (200,180,180) with 20 does not.
      n += spread > 24 ? 1 : 0;
    }
  }
  return n;
}

}  // namespace qvtest
