// The three picture sheets of the frequency read-out ("PNG_MISC_00".."02"),
// drawn here with QPainter: our own artwork at the read-out's layout.
//   digits 312 x 78: 0..9 and an unlit digit, 26 x 39 at x = 28·i, and a decimal point 6 wide
//                    at x 306; top row (y 0) lit green, bottom row (y 39) grey;
//   stereo 25 x 64:  the two rings at y 0, 16, 32, 48: off, on, off grey, on grey;
//   RDS    30 x 80:  the RDS symbol, 20 high at y 0, 21, 41, 61: off, on, off grey, on grey.
// Any thread (QImage only).
#pragma once

#include <QColor>
#include <QImage>

namespace qv {

QImage MakeDigitSheet();
QImage MakeStereoSheet();
QImage MakeRdsSheet();

// The inks of the sheets: a lit segment, a dark segment, and their grey (disabled) twins.
inline const QColor kDisplayLit{0x3C, 0xFF, 0x3C};
inline const QColor kDisplayDark{0x10, 0x34, 0x10};
inline const QColor kDisplayGreyLit{0x9A, 0x9A, 0x9A};
inline const QColor kDisplayGreyDark{0x2A, 0x2A, 0x2A};

// Which of the seven segments (bit 0 a, top … bit 6 g, middle) digit 0..9 lights; 10 and
// anything else: none.
int SegmentsOf(int digit);

// Centre of segment `segment` (0 a … 6 g) inside a 26 x 39 digit cell: where a test looks.
QPoint SegmentCentre(int segment);

}  // namespace qv
