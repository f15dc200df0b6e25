/*
 * Turns the page count, the shown page and the range choice into the controls' enabled states and
 * a one-based print range, clamping the range into 1..count.
 */
#include "gui/report/page_navigation.h"

#include <algorithm>
#include <utility>

#include "client/translation.h"

namespace qv {

TNavigation Navigate(int count, int current, TRangeChoice choice, int from, int to) {
  TNavigation n;
  n.Count = count;
  n.PagesText = QString::asprintf(TranslateFormat("/%d").constData(), count);
  n.AllEnabled = count >= 1;
  n.PagesEnabled = count >= 1;
  n.RangeEnabled = count >= 1;
  n.PageEnabled = count >= 2;
  // With no pages, every flag stays off and From and To stay at 1.
  if (count < 1) return n;
  n.PagesEnabled = count > 1;
  n.FirstEnabled = current != 0;
  n.LastEnabled = current != count - 1;
  if (choice == TRangeChoice::All) {
    from = 1;
    to = count;
  } else if (choice == TRangeChoice::Current) {
    from = current + 1;
    to = current + 1;
  }
  // Reversed fields are swapped before clamping: from 5 to 2 with 4 pages gives 2..4.
  if (from > to) std::swap(from, to);
  n.From = std::clamp(from, 1, count);
  n.To = std::clamp(to, 1, count);
  n.RangeEditable = choice == TRangeChoice::Pages;
  return n;
}

}  // namespace qv
