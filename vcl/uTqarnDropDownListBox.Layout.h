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
#include <optional>
#include <vector>

#include "base/utils/uTqarnComboSetUp.h"
#include "platform/rtl/SysCurrency.h"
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

// --- Sizing the drop-down ------------------------------------------------------------------------

// The width the drop-down needs for Items. When the set-up has DefaultColWidths, its FColWidths
// start as a copy of them (alignments kept) and every cell of every item, widened by ColTabMargin,
// raises its column's width when wider; the cells are cut at ColTabChar like LayoutListRow cuts
// them, so parts beyond the last column are not measured. The widths stay in FColWidths and their
// sum is the result. Without default widths: the width of Text when not empty, else that of the
// widest item, 0 without items.
int MeasureDropDownWidth(TqarnComboSetUp& SetUp, const std::vector<String>& Items, const String& Text,
                         const TqarnTextWidthFunc& TextWidth);

// A control's scale X : Y (1 : 1 unscaled).
struct TqarnDropDownScale {
  int X = 1, Y = 1;
  bool operator==(const TqarnDropDownScale&) const = default;
};

// The scale the drop-down takes: with GUIDPI round(GUIPercent x 96) : 96, ties to even (1.25 gives
// 120 : 96); else the parent's scale when the parent has one; else 1 : 1. Raises EIntOverflow when
// GUIPercent x 96 does not fit an Integer.
TqarnDropDownScale DropDownScaleTarget(bool GUIDPI, Currency GUIPercent,
                                       const std::optional<TqarnDropDownScale>& ParentScale);

// What the drop-down knows of its owner combo and the system when it sizes itself.
struct TqarnDropDownMetrics {
  TqarnDropDownScale Scale;  // the drop-down's own
  int TextHeight = 0;        // of "Ag" in the owner's font
  int OwnerWidth = 0;
  int OwnerDropDownWidth = 0;  // the owner's drop-down width setting; 0 or less: none
  int VScrollWidth = 0;        // the system's vertical scroll-bar width
};

struct TqarnDropDownSize {
  int Rows = 0;
  bool Scrolls = false;  // more items than rows
  int ItemHeight = 0;
  int ListHeight = 0;
  int FrameHeight = 0;
  int Width = 0;
  bool operator==(const TqarnDropDownSize&) const = default;
};

// The drop-down's size for Items, s being the scale X / Y:
// - Rows: 1 with OneOnly, else the item count, at most DropDownMaxRowCount (10 when it is 0 or
//   less); the list scrolls when the rows were cut to that maximum.
// - ItemHeight: round((TextHeight - 4) x s), ties to even, at least 16; ListHeight: Rows x
//   ItemHeight; FrameHeight: ListHeight + round(5 x s) + 1 for the frame's border.
// - Width with AutoDropDownWidth: MeasureDropDownWidth without a text + 10, + VScrollWidth when
//   the list scrolls, at least OwnerWidth - 1. Without: OwnerDropDownWidth when positive, else
//   OwnerWidth - 1; the set-up's FColWidths are still measured when it has default widths, for
//   the rows to draw in.
// A scale with a part 0 or less counts as 1 : 1, since the frame is not scaled by it either.
TqarnDropDownSize CalcDropDownSize(TqarnComboSetUp& SetUp, const std::vector<String>& Items, bool OneOnly,
                                   const TqarnDropDownMetrics& Metrics, const TqarnTextWidthFunc& TextWidth);

// --- Picking with the mouse ------------------------------------------------------------------------

// The item under P in a list of ItemCount items of ItemHeight pixels, scrolled to TopIndex, with a
// client area of ClientWidth x ClientHeight; -1 for none (P outside the client area or below the
// last item) and, with Header, for the header row 0.
int DropDownItemAt(const vcl::TPoint& P, int ClientWidth, int ClientHeight, int TopIndex, int ItemHeight, int ItemCount,
                   bool Header);

// What a row puts into the combo when it is picked: its text before the first TabChar (the whole
// row without one).
String DropDownRowValue(const String& Row, Char TabChar);
