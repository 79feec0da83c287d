// How the drop-down list lays out and draws one row: the row's text holds its cells separated by
// the tab character, and each cell goes into its column of the combo's set-up.
//
// Rules of the layout:
// - Without columns the whole text is one left-justified cell over the item rectangle.
// - With columns, from the rectangle's left L: column i's cell is [L, L + width(i) - margin) over
//   the rectangle's height and the next starts at the cell's right + margin, so the columns stay
//   where their widths put them whatever the texts. The cell's text is the next part of the row
//   cut at the tab character (the rest of the row for the last part, empty once the row is used
//   up); parts beyond the last column are not shown.
// - A left-justified text starts at the cell's left, a right-justified one ends at its right; the
//   text is clipped to the cell. When the text is wider than the cell, "..." covers it at the
//   cell's right end (left-justified) or at its left end (right-justified), also within the cell.
// - The text's top is top + (height - text height) / 2, rounded toward zero, with the font's line
//   height as text height, so every cell of a row shares one baseline.
#pragma once

#include <functional>
#include <vector>

#include "base/utils/uTqarnComboSetUp.h"
#include "platform/vcl/VclGraphics.h"

// The width in pixels of a text in the list's font.
using TqarnTextWidthFunc = std::function<int(const String&)>;

struct TqarnListCell {
  vcl::TRect Rect;  // the cell; nothing of it is drawn outside
  String Text;
  bool LeftJustified = true;
  int TextX = 0;  // the left of the text
  int TextY = 0;  // the top of the text
  bool Ellipsis = false;
  int EllipsisX = 0;  // the left of "..." when Ellipsis
};

// The cells of one row in ItemRect. TextHeight is the font's line height.
std::vector<TqarnListCell> LayoutListRow(const String& Row, const TArrayOfComboColInfo& Cols, Char TabChar,
                                         int TabMargin, const vcl::TRect& ItemRect, int TextHeight,
                                         const TqarnTextWidthFunc& TextWidth);

// Paints one row of the list on Canvas, laid out as above in the canvas's font. The header row is
// filled $383838 with white text and a selected row $7B5407 with white text; any other row keeps
// the colours the list set on the canvas (Brush for the background, Font for the text). A selected
// header paints nothing. The canvas's Brush and Font are as found afterwards.
void DrawListRow(vcl::TCanvas& Canvas, const vcl::TRect& ItemRect, const String& Row, const TArrayOfComboColInfo& Cols,
                 Char TabChar, int TabMargin, bool IsHeader, bool Selected);
