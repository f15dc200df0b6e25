// A PDF file as poppler's tools (poppler-utils) see it: page count and size (pdfinfo), the text
// of a page (pdftotext) and a page as a picture (pdftoppm). The tools run as child processes.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace qvtest {

// The number of pages; 0 when the file is not a PDF poppler can read.
int PdfPageCount(const QString& file);
// The size of page 1 in points (1/72 inch).
QSizeF PdfPageSize(const QString& file);
// The text of page `page` (one-based), whitespace runs as single spaces.
QString PdfText(const QString& file, int page);
// Page `page` rendered at `dpi`; null when it cannot be rendered.
QImage PdfPage(const QString& file, int page, int dpi);

// The smallest rectangle holding every pixel that is not white-ish.
QRect InkBounds(const QImage& image);
// How many pixels of `area` are not white-ish.
int InkIn(const QImage& image, const QRect& area);
// How many pixels of `image` have a visible hue (red, green and blue differ).
int ColouredPixels(const QImage& image);

}  // namespace qvtest
