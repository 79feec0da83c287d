/*
 * Checks the layout, drawing, sizing and mouse picking of a drop-down list whose rows are divided
 * into columns by a tab character. Most tests are tables of cases run against free functions with
 * a made-up text measure of six pixels a character, so the expected numbers can be worked out by
 * hand. The drawing tests use a bitmap canvas and look for pixels in areas derived from the same
 * column arithmetic. The sizing tests build a set-up object whose measured widths start out wrong
 * on purpose, because measuring stores its results there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "vcl/uTqarnDropDownListBox.Layout.h"

namespace {

// Six pixels a character: "..." is 18 wide.
int ListLayoutWidth(const String& text) { return 6 * static_cast<int>(text.size()); }

// One expected cell. The justification is missing because the test takes it from the column
// definition.
struct ListLayoutCell {
  vcl::TRect Rect;
  String Text;
  // Where the whole text would start, even if it does not fit: a right-aligned text too wide for
  // its cell has a TextX left of Rect.
  int TextX, TextY;
  bool Ellipsis;
  // Compared just when Ellipsis is true; the 0 in the other cases means nothing.
  int EllipsisX;
};

// The arguments of one LayoutListRow call and the cells it must return, in column order.
struct ListLayoutCase {
  std::string Name;
  String Row;
  TArrayOfComboColInfo Cols;
  Char Tab;
  // Taken off the right end of a column's cell, while the next column still starts after the full
  // width: a width of 100 with margin 10 gives 0..90 and then 100.
  int Margin;
  vcl::TRect Item;
  int TextHeight;
  std::vector<ListLayoutCell> Expected;
};

// The flag is true for left-justified. The width is the whole column, margin included.
constexpr TComboColInfo ListLeft(int width) { return {width, true}; }
constexpr TComboColInfo ListRight(int width) { return {width, false}; }
// Three columns far wider than the measured ones in these tests, so a result that started from
// them is easy to tell.
const TArrayOfComboColInfo kListStaleWidths = {ListLeft(500), ListLeft(500), ListLeft(500)};

// A left text starts at its cell's left and a right one ends at its right: "Beta" is 24 wide, so
// 130 - 24 = 106. The dots go to the side where the text is cut, at 90 - 18 = 72 for a left cell
// and at the cell's left for a right one. Vertically the text is centred with integer division:
// (15 - 12) / 2 = 1, and (10 - 13) / 2 = -1, which puts it one pixel above the item.
TEST(ListRowLayout, CellsTextsAndEllipses) {
  // 200 wide and 16 high at the origin, so that cell positions equal column offsets. Two cases
  // bring other items to show that the offset is added.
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
    // Has to stop the test on a mismatch, because the loop below indexes the expected cells by the
    // returned ones.
    ASSERT_EQ(cells.size(), c.Expected.size());
    for (size_t i = 0; i < cells.size(); ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      const ListLayoutCell& e = c.Expected[i];
      EXPECT_EQ(cells[i].Rect, e.Rect);
      EXPECT_EQ(cells[i].Text, e.Text);
      // Without columns the single cell counts as left-justified; that test comes first because
      // Cols[0] would not exist.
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
// Different from the prefill, so a pixel tells whether the row's background was painted or the
// canvas left alone.
constexpr vcl::TColor kListRowColor = 0xFFEEDD;

// Holds a canvas of exactly one row, 200 x 20, prefilled in a colour that no row uses as its
// background.
class ListRowDrawing : public ::testing::Test {
 protected:
  ListRowDrawing() : fCanvas(200, 20) {
    fCanvas.Brush.Color = kListPrefill;
    fCanvas.FillRect(vcl::Rect(0, 0, 200, 20));
    // The list's own colours, as the list box sets them before a row is drawn.
    fCanvas.Brush.Color = kListRowColor;
    // Also the colours that DrawListRow must put back, so they are set before the call and
    // compared after it.
    fCanvas.Font.Color = vcl::clBlack;
  }

  // Any pixel of r that is not the background.
  bool Ink(const vcl::TRect& r, vcl::TColor background) const {
    // Right and Bottom are outside the area, as usual for rectangles, so neighbouring areas share
    // no pixels. A faint antialiased edge already counts as ink.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (fCanvas.Pixel(x, y) != background) return true;
    return false;
  }
  // A pixel of r within 0x30 of color in every channel: the text is antialiased, so a glyph's stem
  // need not hit the font colour exactly.
  bool HasPixelNear(const vcl::TRect& r, vcl::TColor color) const {
    auto near = [color](vcl::TColor p) {
      // Goes through the three colour bytes, lowest first. One channel too far away is enough to
      // refuse the pixel: against white, 0xCF still passes and 0xCE does not.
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
    // Centres the line in the 20 pixels of the canvas. A text height of 14 gives a top of 3 and an
    // area from 3 to 10.
    const int h = fCanvas.TextHeight(u"Ag"), top = (20 - h) / 2;
    return vcl::Rect(left, top, right, top + h / 2);
  }

  vcl::TBitmapCanvas fCanvas;
};

// Background and Text are the colours expected on the canvas, not ones handed to DrawListRow.
struct ListColourCase {
  std::string Name;
  bool Header, Selected;
  vcl::TColor Background, Text;
};

// The first cell covers 0..90 and the second 100..150, that is 100 + 60 - 10. The pixels between
// and after them must show the row's background alone.
TEST_F(ListRowDrawing, HeaderSelectedAndPlainRows) {
  const std::vector<ListColourCase> cases = {
      {"header", true, false, 0x383838, vcl::clWhite},
      {"selected", false, true, 0x7B5407, vcl::clWhite},
      {"plain row: the list's colours", false, false, kListRowColor, vcl::clBlack},
  };
  for (const ListColourCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Wipes the previous case's row, then restores the brush, since a plain row is painted in the
    // colour the canvas has at the call.
    fCanvas.Brush.Color = kListPrefill;
    fCanvas.FillRect(vcl::Rect(0, 0, 200, 20));
    fCanvas.Brush.Color = kListRowColor;
    DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"HHHH\tMMMM", {ListLeft(100), ListRight(60)}, u'\t', 10, c.Header,
                c.Selected);
    // The two opposite corners, outside the text, show that the background reaches over the whole
    // row and not just the cells.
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

// With both flags set the row is left out altogether: even the background stays in the prefill
// colour.
TEST_F(ListRowDrawing, SelectedHeaderPaintsNothing) {
  DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"Name\tCode", {ListLeft(100), ListRight(60)}, u'\t', 10, true, true);
  EXPECT_FALSE(Ink(vcl::Rect(0, 0, 200, 20), kListPrefill));
}

TEST_F(ListRowDrawing, RightAlignedTextEndsAtTheCellsRight) {
  // Measured with the canvas's own font, because the real glyph widths are not six pixels.
  const int w = fCanvas.TextWidth(u"MMM");
  DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"\tMMM", {ListLeft(100), ListRight(60)}, u'\t', 10, false, false);
  // The text should start at 150 - w. Three columns of pixels allow for the blank space in front
  // of the first glyph, and the check below keeps everything up to one pixel before the start
  // empty.
  EXPECT_TRUE(Ink(vcl::Rect(150 - w, 0, 150 - w + 3, 20), kListRowColor));
  EXPECT_FALSE(Ink(vcl::Rect(100, 0, 150 - w - 1, 20), kListRowColor));
}

TEST_F(ListRowDrawing, NarrowCellsShowDotsInsteadOfTheirText) {
  // The width of the dots splits both narrow cells into a part for letters and a part for dots.
  const int dots = fCanvas.TextWidth(u"...");
  // Makes sure that the text really overflows the 30 pixels of its cells; otherwise the checks on
  // the dots would say nothing.
  ASSERT_GT(fCanvas.TextWidth(u"WWWWWWWWWWWW"), 40);
  // A left cell of 40 - 10, a right one from 40 to 70, a third column from 80 on.
  DrawListRow(fCanvas, vcl::Rect(0, 0, 200, 20), u"WWWWWWWWWWWW\tWWWWWWWWWWWW\tW",
              {ListLeft(40), ListRight(40), ListLeft(40)}, u'\t', 10, false, false);
  // Left-justified: letters at the left, the dots at the right end.
  EXPECT_TRUE(Ink(UpperHalf(0, 30 - dots), kListRowColor));
  // No ink in the upper half means the letters were kept out of the dots' area; the next line
  // finds the dots themselves by looking at the full height.
  EXPECT_FALSE(Ink(UpperHalf(30 - dots, 30), kListRowColor));
  EXPECT_TRUE(Ink(vcl::Rect(30 - dots, 0, 30, 20), kListRowColor));
  // Right-justified: the dots at the left, letters up to the right end.
  EXPECT_FALSE(Ink(UpperHalf(40, 40 + dots), kListRowColor));
  // Again the full height, since the dots sit at the bottom of the line.
  EXPECT_TRUE(Ink(vcl::Rect(40, 0, 40 + dots, 20), kListRowColor));
  EXPECT_TRUE(Ink(UpperHalf(40 + dots, 70), kListRowColor));
  // Neither text spills into the margins; the third column is where its width puts it.
  EXPECT_FALSE(Ink(vcl::Rect(30, 0, 40, 20), kListRowColor));
  EXPECT_FALSE(Ink(vcl::Rect(70, 0, 80, 20), kListRowColor));
  // The third column begins at 40 + 40 = 80, although both texts before it are wider than their
  // columns.
  EXPECT_TRUE(Ink(UpperHalf(80, 80 + fCanvas.TextWidth(u"W")), kListRowColor));
}

// --- Sizing ------------------------------------------------------------------------------------------

// A set-up as the owner combo would hold it, with FColWidths left over from an earlier measuring
// so a measure that starts from them instead of the defaults shows.
struct ListSetUp {
  // The defaults let a case name just the leading values it cares about: {true, 5} changes the
  // maximum and keeps no columns, the tab character and a margin of 10.
  ListSetUp(bool autoWidth = true, int maxRows = 10, String colWidths = String(), Char tab = u'\t', int margin = 10)
      : Auto(autoWidth), MaxRows(maxRows), ColWidths(std::move(colWidths)), Tab(tab), Margin(margin) {}
  bool Auto;
  int MaxRows;
  // Default widths as text, separated by semicolons: "20;30R" is a left column of 20 and a
  // right-aligned one of 30. An empty part, as in "0;;4", is still a column.
  String ColWidths;
  Char Tab;
  int Margin;
};

// The caller owns the result, which has no owner combo.
std::unique_ptr<TqarnComboSetUp> MakeListSetUp(const ListSetUp& s) {
  auto setUp = std::make_unique<TqarnComboSetUp>(nullptr);
  setUp->SetAutoDropDownWidth(s.Auto);
  setUp->SetDropDownMaxRowCount(s.MaxRows);
  setUp->SetColWidths(s.ColWidths);
  setUp->SetColTabChar(s.Tab);
  setUp->SetColTabMargin(s.Margin);
  // Set after the setters, so that none of them can replace the leftover widths before the test
  // starts.
  setUp->FColWidths = kListStaleWidths;
  return setUp;
}

// One measuring. Expected is the returned total and ExpectedWidths what is left in the set-up,
// which stays at the leftover widths when there are no columns.
struct ListMeasureCase {
  std::string Name;
  ListSetUp SetUp;
  std::vector<String> Items;
  // Counts only without columns, where it takes precedence over the items.
  String Text;
  int Expected;
  TArrayOfComboColInfo ExpectedWidths;  // FColWidths afterwards
};

// A column is the larger of its default and its widest cell plus margin: "abcd" gives 24 + 10 = 34
// against 20, "abcdefgh" gives 48 + 10 = 58 against 30, together 92. Without columns no margin is
// added, and a whole row is measured with its tab character: "abc\tdef" is 7 x 6 = 42.
TEST(DropDownMeasure, ColumnsTextAndWidestItem) {
  const std::vector<ListMeasureCase> cases = {
      {"each column widens to its widest cell plus the margin; the text does not count",
       {true, 10, u"20;30R"},
       {u"abcd\tx", u"ab\tabcdefgh"},
       u"a very long text indeed",
       34 + 58,
       {ListLeft(34), ListRight(58)}},
      {"default widths wider than every cell stay",
       {true, 10, u"100;50R"},
       {u"a\tb"},
       u"",
       150,
       {ListLeft(100), ListRight(50)}},
      {"a missing cell still takes the margin",
       {true, 10, u"0;;4"},
       {u"abc"},
       u"",
       28 + 10 + 10,
       {ListLeft(28), ListLeft(10), ListLeft(10)}},
      {"parts beyond the last column are not measured",
       {true, 10, u"20"},
       {u"a\tWWWWWWWWWWWWWWWW"},
       u"",
       20,
       {ListLeft(20)}},
      {"cells are cut at the set-up's tab character only",
       {true, 10, u"1;1", u',', 0},
       {u"ab,c\tdef"},
       u"",
       12 + 30,
       {ListLeft(12), ListLeft(30)}},
      {"default widths without items are the widths", {true, 10, u"40R;7"}, {}, u"", 47, {ListRight(40), ListLeft(7)}},
      {"without columns: the text's width, whatever the items",
       {true, 10, u""},
       {u"WWWWWWWWWWWWWWWWWWWW"},
       u"abc",
       18,
       kListStaleWidths},
      {"without columns or text: the widest whole row",
       {true, 10, u""},
       {u"a", u"abc\tdef", u"abcde"},
       u"",
       42,
       kListStaleWidths},
      {"nothing at all measures 0", {true, 10, u""}, {}, u"", 0, kListStaleWidths},
  };
  for (const ListMeasureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::unique_ptr<TqarnComboSetUp> setUp = MakeListSetUp(c.SetUp);
    // Measuring also writes to the set-up, so the stored widths are checked straight after the
    // first call.
    EXPECT_EQ(MeasureDropDownWidth(*setUp, c.Items, c.Text, ListLayoutWidth), c.Expected);
    EXPECT_EQ(setUp->FColWidths, c.ExpectedWidths);
    // The defaults are the start every time, not the widths of the last measuring.
    EXPECT_EQ(MeasureDropDownWidth(*setUp, c.Items, c.Text, ListLayoutWidth), c.Expected);
  }
}

// The inputs for one scale. Parent is empty where the parent is not scaled.
struct ListScaleCase {
  std::string Name;
  bool GUIDPI;
  // In ten-thousandths, so 12500 is the factor 1.25.
  std::int64_t PercentRaw;  // GUIPercent x 10,000
  std::optional<TqarnDropDownScale> Parent;
  TqarnDropDownScale Expected;
};

// With GUIDPI the factor is multiplied by 96 and rounded to a whole number: 1.25 x 96 = 120 and
// 1.3333 x 96 = 127.9968, so 128. The pair is not reduced, so 120 : 96 does not become 5 : 4.
TEST(DropDownScale, Target) {
  const std::vector<ListScaleCase> cases = {
      {"125 % with GUIDPI is 120 : 96, the parent's scale aside", true, 12500, TqarnDropDownScale{144, 96}, {120, 96}},
      {"100 % with GUIDPI", true, 10000, std::nullopt, {96, 96}},
      {"110 %: 105.6 rounds up", true, 11000, std::nullopt, {106, 96}},
      {"100.52 %: 96.4992 rounds down", true, 10052, std::nullopt, {96, 96}},
      {"133.33 %: 127.9968", true, 13333, std::nullopt, {128, 96}},
      {"without GUIDPI the parent's scale", false, 12500, TqarnDropDownScale{144, 96}, {144, 96}},
      {"without GUIDPI or a scaled parent 1 : 1", false, 12500, std::nullopt, {1, 1}},
  };
  for (const ListScaleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DropDownScaleTarget(c.GUIDPI, Currency::FromRaw(c.PercentRaw), c.Parent), c.Expected);
  }
}

// 10^8 x 96 is 9.6 x 10^9, more than a 32-bit integer holds though the 64-bit product is still
// correct. The largest raw value already overflows 64 bits when multiplied, so both steps need
// their own check.
TEST(DropDownScale, PercentBeyondAnIntegerScaleRaises) {
  // A GUIPercent of 10^8 gives a scale past the Integer range; the largest Currency overflows the
  // product itself.
  for (const std::int64_t raw : {std::int64_t(100000000) * Currency::Scale, std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(raw);
    EXPECT_THROW(DropDownScaleTarget(true, Currency::FromRaw(raw), std::nullopt), EIntOverflow);
    // Only GUIDPI uses the percentage.
    EXPECT_EQ(DropDownScaleTarget(false, Currency::FromRaw(raw), std::nullopt), TqarnDropDownScale{});
  }
}

std::vector<String> ListItems(int count, const String& text) { return std::vector<String>(count, text); }

// One call of CalcDropDownSize. The two aggregates are filled by position, so their order has to
// match the comments beside them.
struct ListSizeCase {
  std::string Name;
  ListSetUp SetUp;
  std::vector<String> Items;
  // Limits the rows to one, whatever the set-up's maximum, while the width still comes from all
  // the items.
  bool OneOnly;
  TqarnDropDownMetrics Metrics;  // scale, text height, owner width, drop-down width, scroll bar
  TqarnDropDownSize Expected;    // rows, scrolls, item height, list, frame, width
};

// The item height is the text height less 4, scaled, then raised to at least 16: 30 gives 26 and
// 15 gives 16. The frame adds 5 scaled plus 1, so 6 at 1 : 1. Halves round to the even number:
// 22.5 to 22, but 17.5 to 18. With auto width the widest item gets 10 more, plus the scroll bar if
// the list scrolls, and the owner's width less 1 is the lower limit: 60 + 10 + 17 = 87.
TEST(DropDownSize, RowsHeightsAndWidths) {
  const String w10 = u"abcdefghij";  // 60 wide
  // 1 : 1 keeps the base numbers visible. The other two, 1.25 and 1.5, are chosen because they
  // produce fractions and so show the rounding.
  const TqarnDropDownScale one{1, 1}, s125{120, 96}, s150{144, 96};
  const std::vector<ListSizeCase> cases = {
      {"a few items: the widest + 10, item height at least 16",
       {},
       {u"a", w10, u"abc"},
       false,
       {one, 15, 50, 0, 17},
       {3, false, 16, 48, 54, 70}},
      {"at least the owner's width - 1", {}, {u"a", w10}, false, {one, 15, 200, 0, 17}, {2, false, 16, 32, 38, 199}},
      {"a maximum of 0 means 10; scrolling adds the scroll bar",
       {true, 0},
       ListItems(12, w10),
       false,
       {one, 15, 50, 0, 17},
       {10, true, 16, 160, 166, 87}},
      {"as many items as the maximum do not scroll",
       {true, 5},
       ListItems(5, w10),
       false,
       {one, 15, 50, 0, 17},
       {5, false, 16, 80, 86, 70}},
      {"one item more scrolls", {true, 5}, ListItems(6, w10), false, {one, 15, 50, 0, 17}, {5, true, 16, 80, 86, 87}},
      {"a negative maximum counts as 10",
       {true, -1},
       ListItems(12, w10),
       false,
       {one, 15, 50, 0, 17},
       {10, true, 16, 160, 166, 87}},
      {"one only: a single row that does not scroll",
       {true, 5},
       ListItems(12, w10),
       true,
       {one, 15, 50, 0, 17},
       {1, false, 16, 16, 22, 70}},
      {"no items: no rows, the frame's border only", {}, {}, false, {one, 15, 50, 0, 17}, {0, false, 16, 0, 6, 49}},
      {"a tall font sets the item height", {}, {u"a"}, false, {one, 30, 50, 0, 17}, {1, false, 26, 26, 32, 49}},
      {"a font lower than 4 still gives 16", {}, {u"a"}, false, {one, 2, 50, 0, 17}, {1, false, 16, 16, 22, 49}},
      {"125 %: 18 x 1.25 = 22.5 and 5 x 1.25 = 6.25 round to 22 and 6",
       {},
       ListItems(2, u"a"),
       false,
       {s125, 22, 50, 0, 17},
       {2, false, 22, 44, 51, 49}},
      {"125 %: 14 x 1.25 = 17.5 rounds to 18",
       {},
       ListItems(2, u"a"),
       false,
       {s125, 18, 50, 0, 17},
       {2, false, 18, 36, 43, 49}},
      {"150 %: 5 x 1.5 = 7.5 rounds to 8",
       {},
       ListItems(2, u"a"),
       false,
       {s150, 20, 50, 0, 17},
       {2, false, 24, 48, 57, 49}},
      {"a scale with a 0 part counts as 1 : 1",
       {},
       ListItems(2, u"a"),
       false,
       {{0, 96}, 30, 50, 0, 17},
       {2, false, 26, 52, 58, 49}},
      {"columns: their measured sum + 10 + the scroll bar",
       {true, 2, u"20;30R"},
       {u"abcd\tx", u"ab\tabcdefgh", u"a\tb"},
       false,
       {one, 15, 50, 0, 17},
       {2, true, 16, 32, 38, 92 + 10 + 17}},
      {"fixed width: the owner's drop-down width, no scroll bar added",
       {false, 2},
       ListItems(3, w10),
       false,
       {one, 15, 50, 300, 17},
       {2, true, 16, 32, 38, 300}},
      {"fixed width without a drop-down width: the owner's width - 1",
       {false, 10},
       ListItems(3, w10),
       false,
       {one, 15, 50, 0, 17},
       {3, false, 16, 48, 54, 49}},
      {"fixed width with columns: the owner's width all the same",
       {false, 10, u"20;30R"},
       {u"abcd\tx", u"ab\tabcdefgh"},
       false,
       {one, 15, 50, -5, 17},
       {2, false, 16, 32, 38, 49}},
  };
  for (const ListSizeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new set-up for each case, since the calculation stores column widths in it.
    const std::unique_ptr<TqarnComboSetUp> setUp = MakeListSetUp(c.SetUp);
    const TqarnDropDownSize size = CalcDropDownSize(*setUp, c.Items, c.OneOnly, c.Metrics, ListLayoutWidth);
    EXPECT_EQ(size.Rows, c.Expected.Rows);
    EXPECT_EQ(size.Scrolls, c.Expected.Scrolls);
    EXPECT_EQ(size.ItemHeight, c.Expected.ItemHeight);
    // Rows times item height, so ten rows of 16 give 160 even if the list holds twelve items.
    EXPECT_EQ(size.ListHeight, c.Expected.ListHeight);
    EXPECT_EQ(size.FrameHeight, c.Expected.FrameHeight);
    // With a fixed width the owner's drop-down width is taken as it is; 0 or a negative value
    // falls back to the owner's width less 1, as in 50 - 1 = 49.
    EXPECT_EQ(size.Width, c.Expected.Width);
  }
}

// A fixed width does not need the column sum, but the columns still have to be measured. If that
// were skipped, FColWidths would keep the leftover 500s.
TEST(DropDownSize, ColumnWidthsAreMeasuredForTheRowsWhateverTheWidthRule) {
  for (const bool autoWidth : {true, false}) {
    SCOPED_TRACE(autoWidth ? "auto width" : "fixed width");
    const std::unique_ptr<TqarnComboSetUp> setUp = MakeListSetUp({autoWidth, 10, u"20;30R"});
    CalcDropDownSize(*setUp, {u"abcd\tx", u"ab\tabcdefgh"}, false, {{1, 1}, 15, 50, 0, 17}, ListLayoutWidth);
    EXPECT_EQ(setUp->FColWidths, (TArrayOfComboColInfo{ListLeft(34), ListRight(58)}));
  }
  // Without default widths nothing is stored.
  const std::unique_ptr<TqarnComboSetUp> plain = MakeListSetUp({false, 10, u""});
  CalcDropDownSize(*plain, {u"abc"}, false, {{1, 1}, 15, 50, 0, 17}, ListLayoutWidth);
  EXPECT_EQ(plain->FColWidths, kListStaleWidths);
}

// --- Picking with the mouse --------------------------------------------------------------------------

struct ListHitCase {
  // A pointer position in client coordinates with the list's scroll state, and the item index
  // expected there, -1 for none.
  std::string Name;
  vcl::TPoint P;
  int TopIndex, ItemCount;
  // True if item 0 is a header, which cannot be picked.
  bool Header;
  int Expected;
};

// The index is the top index plus Y divided by 16: at Y = 20 with top index 3 that is 3 + 1 = 4.
// The header is excluded by its index and not by its place, so once scrolled by one the top row
// can be picked. At Y = 48 the index is 3, which is past the end of three items.
TEST(DropDownPick, ItemUnderThePointer) {
  // A client area of 100 x 80 with items of 16 pixels.
  const std::vector<ListHitCase> cases = {
      {"the first item's top", {0, 0}, 0, 10, false, 0},
      {"the first item's last line", {50, 15}, 0, 10, false, 0},
      {"the second item's top", {50, 16}, 0, 10, false, 1},
      {"the client's last line", {99, 79}, 0, 10, false, 4},
      {"the header is not an item", {50, 10}, 0, 10, true, -1},
      {"the row under the header is", {50, 16}, 0, 10, true, 1},
      {"scrolled: rows count from the top index", {50, 20}, 3, 10, false, 4},
      {"scrolled past the header: row 1 at the top", {50, 0}, 1, 10, true, 1},
      {"the last item's last line", {50, 47}, 0, 3, false, 2},
      {"below the last item", {50, 48}, 0, 3, false, -1},
      {"an empty list", {50, 0}, 0, 0, false, -1},
      {"above the client", {50, -1}, 0, 10, false, -1},
      {"below the client", {50, 80}, 0, 10, false, -1},
      {"left of the client", {-1, 20}, 0, 10, false, -1},
      {"right of the client", {100, 20}, 0, 10, false, -1},
  };
  for (const ListHitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The bounds matter apart from the index: -1 / 16 is 0 in integer division, so a pointer just
    // above the client would otherwise hit the first item. The width 100 and the height 80 are
    // themselves outside.
    EXPECT_EQ(DropDownItemAt(c.P, 100, 80, c.TopIndex, 16, c.ItemCount, c.Header), c.Expected);
  }
  // Before the list has an item height nothing is under the pointer.
  EXPECT_EQ(DropDownItemAt({0, 0}, 100, 80, 0, 0, 10, false), -1);
}

// The value ends at the first tab character of the given kind. Without one it is the whole row,
// and a row that begins with one has an empty value; other separators stay part of the text.
TEST(DropDownPick, RowValueIsTheFirstCell) {
  const std::vector<std::tuple<String, Char, String>> cases = {
      {u"Code\tName\tMore", u'\t', u"Code"},
      {u"NoTab", u'\t', u"NoTab"},
      {u"", u'\t', u""},
      {u"\tName", u'\t', u""},
      {u"a;b\tc", u';', u"a"},
      {u"a\tb", u';', u"a\tb"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Traced by number, because the rows contain tabs and one of them is empty.
    SCOPED_TRACE("row " + std::to_string(i));
    const auto& [row, tab, expected] = cases[i];
    EXPECT_EQ(DropDownRowValue(row, tab), expected);
  }
}

}  // namespace
