#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/uTqarnDropDownListBox.Layout.h"

namespace {

// Six pixels a character: "..." is 18 wide.
int ListLayoutWidth(const String& text) { return 6 * static_cast<int>(text.size()); }

struct ListLayoutCell {
  vcl::TRect Rect;
  String Text;
  int TextX, TextY;
  bool Ellipsis;
  int EllipsisX;
};

struct ListLayoutCase {
  std::string Name;
  String Row;
  TArrayOfComboColInfo Cols;
  Char Tab;
  int Margin;
  vcl::TRect Item;
  int TextHeight;
  std::vector<ListLayoutCell> Expected;
};

constexpr TComboColInfo ListLeft(int width) { return {width, true}; }
constexpr TComboColInfo ListRight(int width) { return {width, false}; }

TEST(ListRowLayout, CellsTextsAndEllipses) {
  const vcl::TRect item = vcl::Rect(0, 0, 200, 16);
  const std::vector<ListLayoutCase> cases = {
      {"100 left and 40 right with margin 10: 0..90, then right-aligned ending at 130",
       u"Alpha\tBeta",
       {ListLeft(100), ListRight(40)},
       u'\t',
       10,
       item,
       12,
       {{vcl::Rect(0, 0, 90, 16), u"Alpha", 0, 2, false, 0}, {vcl::Rect(100, 0, 130, 16), u"Beta", 106, 2, false, 0}}},
      {"a too narrow right-aligned cell: \"...\" at its left, the next column where it was",
       u"A\tLongerText\tZ",
       {ListLeft(100), ListRight(40), ListLeft(30)},
       u'\t',
       10,
       item,
       12,
       {{vcl::Rect(0, 0, 90, 16), u"A", 0, 2, false, 0},
        {vcl::Rect(100, 0, 130, 16), u"LongerText", 70, 2, true, 100},
        {vcl::Rect(140, 0, 160, 16), u"Z", 140, 2, false, 0}}},
      {"a too narrow left-aligned cell: \"...\" at its right end",
       u"VeryLongTextHere\tx",
       {ListLeft(100), ListLeft(20)},
       u'\t',
       10,
       item,
       12,
       {{vcl::Rect(0, 0, 90, 16), u"VeryLongTextHere", 0, 2, true, 72},
        {vcl::Rect(100, 0, 110, 16), u"x", 100, 2, false, 0}}},
      {"a text exactly as wide as its cell needs no ellipsis",
       u"ABCDE\tABCDE",
       {ListLeft(40), ListRight(40)},
       u'\t',
       10,
       item,
       12,
       {{vcl::Rect(0, 0, 30, 16), u"ABCDE", 0, 2, false, 0}, {vcl::Rect(40, 0, 70, 16), u"ABCDE", 40, 2, false, 0}}},
      {"without columns the whole row is one left-justified cell",
       u"A\tB",
       {},
       u'\t',
       10,
       item,
       12,
       {{item, u"A\tB", 0, 2, false, 0}}},
      {"without columns a row wider than the item gets \"...\"",
       String(40, u'W'),
       {},
       u'\t',
       10,
       item,
       12,
       {{item, String(40, u'W'), 0, 2, true, 182}}},
      {"fewer parts than columns leaves the rest empty",
       u"Only",
       {ListLeft(50), ListRight(50), ListLeft(50)},
       u'\t',
       10,
       item,
       12,
       {{vcl::Rect(0, 0, 40, 16), u"Only", 0, 2, false, 0},
        {vcl::Rect(50, 0, 90, 16), u"", 90, 2, false, 0},
        {vcl::Rect(100, 0, 140, 16), u"", 100, 2, false, 0}}},
      {"parts beyond the last column are not shown",
       u"a\tb\tc",
       {ListLeft(30), ListLeft(30)},
       u'\t',
       10,
       item,
       12,
       {{vcl::Rect(0, 0, 20, 16), u"a", 0, 2, false, 0}, {vcl::Rect(30, 0, 50, 16), u"b", 30, 2, false, 0}}},
      {"another tab character, an offset item, an odd height difference",
       u"ab;cd",
       {ListLeft(40), ListRight(40)},
       u';',
       4,
       vcl::Rect(5, 16, 205, 31),
       12,
       {{vcl::Rect(5, 16, 41, 31), u"ab", 5, 17, false, 0}, {vcl::Rect(45, 16, 81, 31), u"cd", 69, 17, false, 0}}},
      {"a text taller than the item starts above it, rounded toward zero",
       u"ab",
       {ListLeft(40)},
       u'\t',
       10,
       vcl::Rect(0, 20, 200, 30),
       13,
       {{vcl::Rect(0, 20, 30, 30), u"ab", 0, 19, false, 0}}},
  };
  for (const ListLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TqarnListCell> cells =
        LayoutListRow(c.Row, c.Cols, c.Tab, c.Margin, c.Item, c.TextHeight, ListLayoutWidth);
    ASSERT_EQ(cells.size(), c.Expected.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      const ListLayoutCell& e = c.Expected[i];
      EXPECT_EQ(cells[i].Rect, e.Rect);
      EXPECT_EQ(cells[i].Text, e.Text);
      EXPECT_EQ(cells[i].LeftJustified, c.Cols.empty() || c.Cols[i].ALeftJustified);
      EXPECT_EQ(cells[i].TextX, e.TextX);
      EXPECT_EQ(cells[i].TextY, e.TextY);
      EXPECT_EQ(cells[i].Ellipsis, e.Ellipsis);
      if (e.Ellipsis) {
        EXPECT_EQ(cells[i].EllipsisX, e.EllipsisX);
      }
    }
  }
}

// --- Drawing on a canvas in the pinned test font ----------------------------------------------------

constexpr vcl::TColor kListPrefill = vcl::clLime;
constexpr vcl::TColor kListRowColor = 0xFFEEDD;

class ListRowDrawing : public ::testing::Test {
 protected:
  ListRowDrawing() : fCanvas(200, 20) {
    fCanvas.Brush.Color = kListPrefill;
    fCanvas.FillRect(vcl::Rect(0, 0, 200, 20));
    // The list's own colours, as the list box sets them before a row is drawn.
    fCanvas.Brush.Color = kListRowColor;
    fCanvas.Font.Color = vcl::clBlack;
  }

  // Any pixel of r that is not the background.
  bool Ink(const vcl::TRect& r, vcl::TColor background) const {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (fCanvas.Pixel(x, y) != background) return true;
    return false;
  }
  // A pixel of r within 0x30 of color in every channel: the text is antialiased, so a glyph's stem
  // need not hit the font colour exactly.
  bool HasPixelNear(const vcl::TRect& r, vcl::TColor color) const {
    auto near = [color](vcl::TColor p) {
      for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((color >> shift) & 0xFF);
        if (a - b > 0x30 || b - a > 0x30) return false;
      }
      return true;
    };
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (near(fCanvas.Pixel(x, y))) return true;
    return false;
  }
  // The upper half of the text's line at the row's vertical position, where letters have ink and
  // the dots of "..." have none.
  vcl::TRect UpperHalf(int left, int right) {
    const int h = fCanvas.TextHeight(u"Ag"), top = (20 - h) / 2;
    return vcl::Rect(left, top, right, top + h / 2);
  }

  vcl::TBitmapCanvas fCanvas;
};

struct ListColourCase {
  std::string Name;
  bool Header, Selected;
  vcl::TColor Background, Text;
};

TEST_F(ListRowDrawing, HeaderSelectedAndPlainRows) {
  const std::vector<ListColourCase> cases = {
      {"header", true, false, 0x383838, vcl::clWhite},
      {"selected", false, true, 0x7B5407, vcl::clWhite},
      {"plain row: the list's colours", false, false, kListRowColor, vcl::clBlack},
  };
  for (const ListColourCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fCanvas.Brush.Color = kListPrefill;
    fCanvas.FillRect(vcl::Rect(0, 0, 200, 20));
    fCanvas.Brush.Color = kListRowColor;
    DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"HHHH\tMMMM", {ListLeft(100), ListRight(60)}, u'\t', 10, c.Header,
                c.Selected);
    EXPECT_EQ(fCanvas.Pixel(0, 0), c.Background);
    EXPECT_EQ(fCanvas.Pixel(199, 19), c.Background);
    EXPECT_TRUE(HasPixelNear(vcl::Rect(0, 0, 90, 20), c.Text));
    EXPECT_TRUE(HasPixelNear(vcl::Rect(100, 0, 150, 20), c.Text));
    // Nothing in the margins between and after the cells.
    EXPECT_FALSE(Ink(vcl::Rect(90, 0, 100, 20), c.Background));
    EXPECT_FALSE(Ink(vcl::Rect(150, 0, 200, 20), c.Background));
    // The list's colours are back for the next row.
    EXPECT_EQ(fCanvas.Brush.Color, kListRowColor);
    EXPECT_EQ(fCanvas.Font.Color, vcl::clBlack);
  }
}

TEST_F(ListRowDrawing, SelectedHeaderPaintsNothing) {
  DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"Name\tCode", {ListLeft(100), ListRight(60)}, u'\t', 10, true, true);
  EXPECT_FALSE(Ink(vcl::Rect(0, 0, 200, 20), kListPrefill));
}

TEST_F(ListRowDrawing, RightAlignedTextEndsAtTheCellsRight) {
  const int w = fCanvas.TextWidth(u"MMM");
  DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"\tMMM", {ListLeft(100), ListRight(60)}, u'\t', 10, false, false);
  EXPECT_TRUE(Ink(vcl::Rect(150 - w, 0, 150 - w + 3, 20), kListRowColor));
  EXPECT_FALSE(Ink(vcl::Rect(100, 0, 150 - w - 1, 20), kListRowColor));
}

TEST_F(ListRowDrawing, NarrowCellsShowDotsInsteadOfTheirText) {
  const int dots = fCanvas.TextWidth(u"...");
  ASSERT_GT(fCanvas.TextWidth(u"WWWWWWWWWWWW"), 40);
  // A left cell of 40 - 10, a right one from 40 to 70, a third column from 80 on.
  DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"WWWWWWWWWWWW\tWWWWWWWWWWWW\tW",
              {ListLeft(40), ListRight(40), ListLeft(40)}, u'\t', 10, false, false);
  // Left-justified: letters at the left, the dots at the right end.
  EXPECT_TRUE(Ink(UpperHalf(0, 30 - dots), kListRowColor));
  EXPECT_FALSE(Ink(UpperHalf(30 - dots, 30), kListRowColor));
  EXPECT_TRUE(Ink(vcl::Rect(30 - dots, 0, 30, 20), kListRowColor));
  // Right-justified: the dots at the left, letters up to the right end.
  EXPECT_FALSE(Ink(UpperHalf(40, 40 + dots), kListRowColor));
  EXPECT_TRUE(Ink(vcl::Rect(40, 0, 40 + dots, 20), kListRowColor));
  EXPECT_TRUE(Ink(UpperHalf(40 + dots, 70), kListRowColor));
  // Neither text spills into the margins; the third column is where its width puts it.
  EXPECT_FALSE(Ink(vcl::Rect(30, 0, 40, 20), kListRowColor));
  EXPECT_FALSE(Ink(vcl::Rect(70, 0, 80, 20), kListRowColor));
  EXPECT_TRUE(Ink(UpperHalf(80, 80 + fCanvas.TextWidth(u"W")), kListRowColor));
}

}  // namespace
