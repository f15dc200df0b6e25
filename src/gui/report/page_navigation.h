// The print preview's page navigation and print range: which controls are enabled and which
// pages a print covers, from the page count, the page shown and the range chosen. Pure
// functions; any thread.
#pragma once

#include <QString>

namespace qv {

enum class TRangeChoice { All, Current, Pages };
struct TNavigation {
  bool AllEnabled = false;
  bool PagesEnabled = false;
  bool RangeEnabled = false;   // the from and to fields
  bool RangeEditable = false;  // only while "Pages" is chosen
  bool PageEnabled = false;    // the page field
  bool FirstEnabled = false;   // first and previous
  bool LastEnabled = false;    // next and last
  int Count = 0;               // the fields range over 1..Count
  int From = 1, To = 1;        // one-based print range
  QString PagesText;           // "/%d"
};
// The state after adding or showing a page or choosing a range, from the page count, the page
// shown (-1 for none), the range choice and the range fields' values.
TNavigation Navigate(int count, int current, TRangeChoice choice, int from, int to);

}  // namespace qv
