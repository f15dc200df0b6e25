/*
 * Lays the alarm event table out on fixed 22-pixel rows and records it into one QPicture per page.
 * Row 0 of each page holds the bold captions with a rule beneath, and events follow from row 1, as
 * many as HistoryEventRowsPerPage allows. Cell texts and state colours come from the event model's
 * helpers, so the pages read like the window's list.
 */
#include "gui/history/history_event_table.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <array>

#include "client/translation.h"
#include "gui/history/history_event_model.h"
#include "gui/history/history_marks.h"

namespace qv {
namespace {

constexpr int kRowHeight = 22;
constexpr int kFontPixels = 13;
constexpr int kPadding = 6;
// Column starts as shares of the width; value and threshold are right-aligned.
constexpr std::array<double, THistoryEventModel::colCount + 1> kColumnEdges = {0,    0.24, 0.44,
                                                                               0.62, 0.81, 1.0};

// Column c spans the shares kColumnEdges[c] to kColumnEdges[c + 1] of the width, inset by the
// padding on both sides. At width 1000, column 1 runs from 240 to 440, and its text rect starts at
// 246 and is 188 wide.
QRect Cell(int row, int column, QSize size) {
  const int left = int(kColumnEdges[size_t(column)] * size.width());
  const int right = int(kColumnEdges[size_t(column) + 1] * size.width());
  return QRect(left + kPadding, row * kRowHeight, right - left - 2 * kPadding, kRowHeight);
}

Qt::Alignment CellAlignment(int column) {
  return (column >= THistoryEventModel::colValue ? Qt::AlignRight : Qt::AlignLeft) |
         Qt::AlignVCenter;
}

void DrawCaptions(QPainter& painter, QSize size) {
  QFont bold = painter.font();
  bold.setBold(true);
  // The bold font is set between save and restore, so the rows after the captions get the normal
  // font back.
  painter.save();
  painter.setFont(bold);
  for (int c = 0; c < THistoryEventModel::colCount; ++c) {
    painter.drawText(Cell(0, c, size), int(CellAlignment(c)), HistoryEventColumnCaption(c));
  }
  painter.restore();
  painter.drawLine(0, kRowHeight, size.width(), kRowHeight);
}

void DrawRow(QPainter& painter, const THistoryEvent& event, int row, QSize size, bool monochrome) {
  // Even rows are shaded; because events start at row 1 on each page, a page's first event is
  // unshaded and its second shaded.
  if (row % 2 == 0) {
    painter.fillRect(QRect(0, row * kRowHeight, size.width(), kRowHeight), QColor(238, 238, 238));
  }
  for (int c = 0; c < THistoryEventModel::colCount; ++c) {
    const bool coloured = c == THistoryEventModel::colState && !monochrome;
    painter.setPen(coloured ? HistoryEventColor(event.State) : QColor(Qt::black));
    painter.drawText(Cell(row, c, size), int(CellAlignment(c)), HistoryEventCell(event, c));
  }
}

QPicture Page(QSize size, const std::function<void(QPainter&)>& draw) {
  QPicture picture;
  picture.setBoundingRect(QRect(QPoint(0, 0), size));
  QPainter painter(&picture);
  QFont font = QGuiApplication::font();
  font.setPixelSize(kFontPixels);
  painter.setFont(font);
  painter.setPen(Qt::black);
  draw(painter);
  painter.end();
  return picture;
}

}  // namespace

// One row is kept for the captions: a 500-pixel height gives 500 / 22 - 1 = 21 event rows, and any
// height gives at least one.
int HistoryEventRowsPerPage(QSize size) { return std::max(1, size.height() / kRowHeight - 1); }

std::vector<QPicture> DrawHistoryEventTable(const std::vector<THistoryEvent>& events, QSize size,
                                            bool monochrome) {
  if (events.empty()) {
    return {Page(size, [&](QPainter& p) {
      DrawCaptions(p, size);
      p.drawText(QRect(kPadding, kRowHeight, size.width(), kRowHeight),
                 Qt::AlignLeft | Qt::AlignVCenter,
                 Translate("No alarm events were recorded in this period."));
    })};
  }
  std::vector<QPicture> pages;
  const size_t perPage = size_t(HistoryEventRowsPerPage(size));
  // With 50 events and 21 rows a page, pages start at events 0, 21 and 42, and the last holds 8.
  // The lambda runs inside Page during this iteration, so it sees this value of first.
  for (size_t first = 0; first < events.size(); first += perPage) {
    pages.push_back(Page(size, [&](QPainter& p) {
      DrawCaptions(p, size);
      const size_t end = std::min(events.size(), first + perPage);
      for (size_t i = first; i < end; ++i)
        DrawRow(p, events[i], int(i - first) + 1, size, monochrome);
    }));
  }
  return pages;
}

}  // namespace qv
