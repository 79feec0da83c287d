/*
 * Works out where a drop-down row's cells go, how big the drop-down must be, what scale it takes
 * and which item lies under a point. Text widths come in through a callback, so only DrawListRow
 * touches a canvas. CalcDropDownSize calls MeasureDropDownWidth, which leaves the column widths in
 * the set-up's FColWidths for rows to be laid out with later. Measuring and layout cut rows with
 * the same CutToken call, which keeps measured and drawn columns in step.
 */
#include "vcl/uTqarnDropDownListBox.Layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/utils/bUtils.h"
#include "platform/rtl/SysExceptions.h"

namespace {

constexpr vcl::TColor ListHeaderColor = 0x383838;
// A TColor keeps blue in its high byte and red in its low one, so this is blue 7B, green 54, red
// 07.
constexpr vcl::TColor ListSelectedColor = 0x7B5407;
const String ListEllipsis = u"...";

// Places one cell's text and "..." in Rect.
TqarnListCell ListPlaceCell(const vcl::TRect& rect, String text, bool leftJustified, int textHeight,
                            const TqarnTextWidthFunc& textWidth) {
  TqarnListCell cell;
  cell.Rect = rect;
  cell.LeftJustified = leftJustified;
  // A text taller than the cell gets a negative offset: height 16 and text height 19 give -3 / 2 =
  // -1, so it starts one pixel above the cell and is clipped.
  cell.TextY = rect.Top + (rect.Height() - textHeight) / 2;
  const int width = textWidth(text);
  // A right-justified text that is too wide starts left of its cell and loses its beginning. In a
  // cell from 100 to 150 a 70 pixel text starts at 80, and the "..." goes to 100.
  cell.TextX = leftJustified ? rect.Left : rect.Right - width;
  cell.Ellipsis = rect.Width() < width;
  if (cell.Ellipsis) cell.EllipsisX = leftJustified ? rect.Right - textWidth(ListEllipsis) : rect.Left;
  cell.Text = std::move(text);
  return cell;
}

// Num / Den (Den > 0) rounded to the nearest integer, ties to even, without going through a
// double, so 22.5 gives 22 and 17.5 gives 18 exactly.
std::int64_t ListRoundRatio(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den, r = num % den;
  // Division truncates toward zero, so a negative remainder is turned into a floor with 0 <= r <
  // den. For -45 / 2, q = -22 and r = -1 become -23 and 1; the tie then moves the odd q up to -22.
  if (r < 0) {
    q -= 1;
    r += den;
  }
  if (2 * r > den || (2 * r == den && q % 2 != 0)) q += 1;
  return q;
}

// Value x S rounded, ties to even; S of a part 0 or less is 1 : 1.
int ListScaled(int value, const TqarnDropDownScale& s) {
  if (s.X <= 0 || s.Y <= 0) return value;
  // The product of two ints fits 64 bits, so only the narrowing back to int needs the range check.
  const std::int64_t r = ListRoundRatio(std::int64_t(value) * s.X, s.Y);
  if (r > std::numeric_limits<int>::max() || r < std::numeric_limits<int>::min())
    throw EIntOverflow(SysMessages::IntOverflow);
  return static_cast<int>(r);
}

}  // namespace

std::vector<TqarnListCell> LayoutListRow(const String& Row, const TArrayOfComboColInfo& Cols, Char TabChar,
                                         int TabMargin, const vcl::TRect& ItemRect, int TextHeight,
                                         const TqarnTextWidthFunc& TextWidth) {
  std::vector<TqarnListCell> cells;
  if (Cols.empty()) {
    cells.push_back(ListPlaceCell(ItemRect, Row, true, TextHeight, TextWidth));
    return cells;
  }
  cells.reserve(Cols.size());
  const String separator(1, TabChar);
  String rest = Row;
  int left = ItemRect.Left;
  for (const TComboColInfo& col : Cols) {
    String part;
    // One part is taken for every column, even an empty one, so later texts stay in their own
    // columns. With widths 60 and 40, margin 5 and left 0, the cells are [0, 55) and [60, 95).
    CutToken(rest, separator, false, part);
    const vcl::TRect rect = vcl::Rect(left, ItemRect.Top, left + col.AWidth - TabMargin, ItemRect.Bottom);
    cells.push_back(ListPlaceCell(rect, std::move(part), col.ALeftJustified, TextHeight, TextWidth));
    left = rect.Right + TabMargin;
  }
  return cells;
}

void DrawListRow(vcl::TCanvas& Canvas, const vcl::TRect& ItemRect, const String& Row, const TArrayOfComboColInfo& Cols,
                 Char TabChar, int TabMargin, bool IsHeader, bool Selected) {
  if (IsHeader && Selected) return;
  const vcl::TBrush brush = Canvas.Brush;
  const vcl::TFont font = Canvas.Font;
  if (IsHeader || Selected) {
    Canvas.Brush.Color = IsHeader ? ListHeaderColor : ListSelectedColor;
    Canvas.Font.Color = vcl::clWhite;
  }
  Canvas.Brush.Style = vcl::bsSolid;
  Canvas.FillRect(ItemRect);
  // Read after the header or selection colour is set, so the box behind "..." matches the row's
  // fill.
  const vcl::TColor background = Canvas.Brush.Color;
  const std::vector<TqarnListCell> cells =
      LayoutListRow(Row, Cols, TabChar, TabMargin, ItemRect, Canvas.TextHeight(u"Ag"),
                    [&Canvas](const String& text) { return Canvas.TextWidth(text); });
  const int ellipsisWidth = Canvas.TextWidth(ListEllipsis);
  for (const TqarnListCell& cell : cells) {
    // A column no wider than the margin has no room to draw in, though its text was still taken
    // from the row.
    if (cell.Rect.Width() <= 0) continue;
    // The row is filled already: the texts go on transparently.
    Canvas.Brush.Style = vcl::bsClear;
    Canvas.TextRect(cell.Rect, cell.TextX, cell.TextY, cell.Text);
    if (!cell.Ellipsis) continue;
    // "..." replaces the text beneath it rather than mixing with it.
    const vcl::TRect box = vcl::Rect(std::max(cell.EllipsisX, cell.Rect.Left), cell.Rect.Top,
                                     std::min(cell.EllipsisX + ellipsisWidth, cell.Rect.Right), cell.Rect.Bottom);
    // The box is clamped to the cell because "..." can be wider than it: with a cell from 10 to 18
    // and 12 pixel dots, EllipsisX is 6 but the fill starts at 10 and spares the neighbouring
    // column.
    Canvas.Brush.Color = background;
    Canvas.Brush.Style = vcl::bsSolid;
    Canvas.FillRect(box);
    Canvas.Brush.Style = vcl::bsClear;
    Canvas.TextRect(box, cell.EllipsisX, cell.TextY, ListEllipsis);
  }
  Canvas.Brush = brush;
  Canvas.Font = font;
}

int MeasureDropDownWidth(TqarnComboSetUp& SetUp, const std::vector<String>& Items, const String& Text,
                         const TqarnTextWidthFunc& TextWidth) {
  if (!SetUp.DefaultColWidths().empty()) {
    // Starting from the defaults and not from the last FColWidths lets columns shrink again when
    // the items change.
    TArrayOfComboColInfo widths = SetUp.DefaultColWidths();
    const String separator(1, SetUp.ColTabChar());
    for (const String& item : Items) {
      String rest = item;
      for (TComboColInfo& col : widths) {
        String cell;
        CutToken(rest, separator, false, cell);
        // The margin added here is what LayoutListRow takes off again: a 62 pixel text with margin
        // 5 makes the column 67, its cell is 62 wide and no "..." appears.
        col.AWidth = std::max(col.AWidth, TextWidth(cell) + SetUp.ColTabMargin());
      }
    }
    SetUp.FColWidths = widths;
    int sum = 0;
    for (const TComboColInfo& col : widths) sum += col.AWidth;
    return sum;
  }
  if (!Text.empty()) return TextWidth(Text);
  int widest = 0;
  for (const String& item : Items) widest = std::max(widest, TextWidth(item));
  return widest;
}

TqarnDropDownScale DropDownScaleTarget(bool GUIDPI, Currency GUIPercent,
                                       const std::optional<TqarnDropDownScale>& ParentScale) {
  if (GUIDPI) {
    std::int64_t raw = 0;
    // Multiplying the raw Currency value before dividing keeps the result exact: 1.25 is 12500,
    // times 96 is 1200000, over 10000 is 120.
    if (__builtin_mul_overflow(GUIPercent.Raw(), std::int64_t(96), &raw)) throw EIntOverflow(SysMessages::IntOverflow);
    const std::int64_t m = ListRoundRatio(raw, Currency::Scale);
    if (m > std::numeric_limits<int>::max() || m < std::numeric_limits<int>::min())
      throw EIntOverflow(SysMessages::IntOverflow);
    return {static_cast<int>(m), 96};
  }
  if (ParentScale) return *ParentScale;
  return {};
}

TqarnDropDownSize CalcDropDownSize(TqarnComboSetUp& SetUp, const std::vector<String>& Items, bool OneOnly,
                                   const TqarnDropDownMetrics& Metrics, const TqarnTextWidthFunc& TextWidth) {
  TqarnDropDownSize size;
  size.Rows = OneOnly ? 1 : static_cast<int>(Items.size());
  // A maximum of 0 stands for the default; a negative one would give the list a negative height.
  const int maxRows = SetUp.DropDownMaxRowCount() > 0 ? SetUp.DropDownMaxRowCount() : 10;
  if (size.Rows > maxRows) {
    size.Rows = maxRows;
    size.Scrolls = true;
  }
  // The minimum applies after scaling and is not scaled itself. Text height 19 gives 15 at 1 : 1,
  // raised to 16, and 18.75 at 120 : 96, rounded to 19.
  size.ItemHeight = std::max(16, ListScaled(Metrics.TextHeight - 4, Metrics.Scale));
  size.ListHeight = size.Rows * size.ItemHeight;
  // The scaled 5 and the 1 match the bottom and top insets of TqarnBaseDropDown::FrameInsets,
  // which leaves the client area exactly ListHeight high. Ten rows of 16 at 1 : 1 give 166.
  size.FrameHeight = size.ListHeight + ListScaled(5, Metrics.Scale) + 1;
  if (SetUp.AutoDropDownWidth()) {
    size.Width = MeasureDropDownWidth(SetUp, Items, String(), TextWidth) + 10;
    if (size.Scrolls) size.Width += Metrics.VScrollWidth;
    size.Width = std::max(size.Width, Metrics.OwnerWidth - 1);
  } else {
    if (!SetUp.DefaultColWidths().empty()) MeasureDropDownWidth(SetUp, Items, String(), TextWidth);
    size.Width = Metrics.OwnerDropDownWidth > 0 ? Metrics.OwnerDropDownWidth : Metrics.OwnerWidth - 1;
  }
  return size;
}

int DropDownItemAt(const vcl::TPoint& P, int ClientWidth, int ClientHeight, int TopIndex, int ItemHeight, int ItemCount,
                   bool Header) {
  // Rejecting a zero ItemHeight first protects the division below.
  if (ItemHeight <= 0 || P.X < 0 || P.Y < 0 || P.X >= ClientWidth || P.Y >= ClientHeight) return -1;
  const long long index = static_cast<long long>(std::max(TopIndex, 0)) + P.Y / ItemHeight;
  if (index >= ItemCount) return -1;
  // Only item 0 is the header, not whichever row is on top: scrolled to TopIndex 3, the top row
  // can be picked.
  if (Header && index == 0) return -1;
  return static_cast<int>(index);
}

String DropDownRowValue(const String& Row, Char TabChar) { return PeekToken(Row, String(1, TabChar), false); }
