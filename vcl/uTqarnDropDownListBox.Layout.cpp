#include "vcl/uTqarnDropDownListBox.Layout.h"

#include <algorithm>

#include "base/utils/bUtils.h"

namespace {

constexpr vcl::TColor ListHeaderColor = 0x383838;
constexpr vcl::TColor ListSelectedColor = 0x7B5407;
const String ListEllipsis = u"...";

// Places one cell's text and "..." in Rect.
TqarnListCell ListPlaceCell(const vcl::TRect& rect, String text, bool leftJustified, int textHeight,
                            const TqarnTextWidthFunc& textWidth) {
  TqarnListCell cell;
  cell.Rect = rect;
  cell.LeftJustified = leftJustified;
  cell.TextY = rect.Top + (rect.Height() - textHeight) / 2;
  const int width = textWidth(text);
  cell.TextX = leftJustified ? rect.Left : rect.Right - width;
  cell.Ellipsis = rect.Width() < width;
  if (cell.Ellipsis) cell.EllipsisX = leftJustified ? rect.Right - textWidth(ListEllipsis) : rect.Left;
  cell.Text = std::move(text);
  return cell;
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
  const vcl::TColor background = Canvas.Brush.Color;
  const std::vector<TqarnListCell> cells =
      LayoutListRow(Row, Cols, TabChar, TabMargin, ItemRect, Canvas.TextHeight(u"Ag"),
                    [&Canvas](const String& text) { return Canvas.TextWidth(text); });
  const int ellipsisWidth = Canvas.TextWidth(ListEllipsis);
  for (const TqarnListCell& cell : cells) {
    if (cell.Rect.Width() <= 0) continue;
    // The row is filled already: the texts go on transparently.
    Canvas.Brush.Style = vcl::bsClear;
    Canvas.TextRect(cell.Rect, cell.TextX, cell.TextY, cell.Text);
    if (!cell.Ellipsis) continue;
    // "..." replaces the text beneath it rather than mixing with it.
    const vcl::TRect box = vcl::Rect(std::max(cell.EllipsisX, cell.Rect.Left), cell.Rect.Top,
                                     std::min(cell.EllipsisX + ellipsisWidth, cell.Rect.Right), cell.Rect.Bottom);
    Canvas.Brush.Color = background;
    Canvas.Brush.Style = vcl::bsSolid;
    Canvas.FillRect(box);
    Canvas.Brush.Style = vcl::bsClear;
    Canvas.TextRect(box, cell.EllipsisX, cell.TextY, ListEllipsis);
  }
  Canvas.Brush = brush;
  Canvas.Font = font;
}
