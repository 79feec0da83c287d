// The multi-control's grid: cell sizes from ratios and minimums, cells and their indices, the
// layout of controls in their cells (spans, padding, anchors), how a control finds its cell,
// moves, deleting rows and columns down to none, span changes that push and pull controls, the
// loading bracket of designs, and the tag that autoruns read the grid through.
#include "fmx/base/uTifmxMultiControl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fmx/controls/FmxShapes.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using namespace fmx;
using EGrid = TifmxMultiControl::EGridLayoutException;
using TControlItem = TifmxMultiControl::TControlItem;

// Short names for the expand styles, so that the case tables below stay readable. Group() uses
// FixedSize when a test names no style, so a grid grows only where its test asks for it.
constexpr TExpandStyle AddRows = TExpandStyle::AddRows, AddColumns = TExpandStyle::AddColumns,
                       FixedSize = TExpandStyle::FixedSize;
// The text expected both when a control finds no free cell and when a span finds no room, so the
// tests check that both failures raise the same error.
const String FixedSizeError = u"Cannot add columns or rows when ExpandStyle is TExpandStyle.FixedSize";

// A grid position, column first. The tables and CellOf() use it so that one comparison checks both
// coordinates.
struct TCell {
  int Column, Row;
  bool operator==(const TCell&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TCell.
// Without it a failed comparison would print the raw bytes of the struct.
void PrintTo(const TCell& c, std::ostream* os) { *os << "(" << c.Column << ", " << c.Row << ")"; }

// A control as a designer holds it.
class TDesignedRectangle : public TRectangle {
 public:
  using TRectangle::TRectangle;
  // Puts the control into the designing state from inside the class. The full-grid test calls it
  // only after the control has its parent.
  void Design() { SetDesigning(true); }
};

// The ratios and minimum sizes of a group's columns or rows; an empty ratio list keeps the two
// default ones.
struct TLines {
  // The number of entries also sets the number of lines: SetLines() adds or deletes lines until
  // the counts match.
  std::vector<int> Ratios;
  // May be shorter than Ratios. A line without an entry keeps the minimum size it already has.
  std::vector<int> MinSizes = {};
};

// Builds grids under the root control and reads them back. Group() makes the grid, Child() and
// Adopt() attach a control without giving it a cell, Field() also places it, and CellOf(),
// ColumnSizes() and RowSizes() turn the result into values that can be compared whole.
class TifmxMultiControlTest : public fmxbase::test::TFrameworkUiTest {
 protected:
  void SetUp() override {
    TFrameworkUiTest::SetUp();
    root->SetClientSize({600, 400});
  }

  // A template because the column and the row collection are different types with the same calls.
  // Lines are deleted from the end, which works only while they hold no controls, so this has to
  // run before a group gets its fields.
  template <class C>
  static void SetLines(C* aCollection, const TLines& aLines) {
    if (aLines.Ratios.empty()) return;
    while (aCollection->Count() > int(aLines.Ratios.size())) aCollection->Delete(aCollection->Count() - 1);
    while (aCollection->Count() < int(aLines.Ratios.size())) aCollection->Add();
    for (size_t i = 0; i < aLines.Ratios.size(); ++i) {
      aCollection->Items(int(i))->SetRatio(aLines.Ratios[i]);
      if (i < aLines.MinSizes.size()) aCollection->Items(int(i))->SetMinSize(aLines.MinSizes[i]);
    }
  }

  // A group of equal columns and rows.
  TifmxMultiControl* Group(int aColumns, int aRows, TExpandStyle aStyle = FixedSize, TSizeF aSize = {200, 72}) {
    // The parentheses matter: they ask for aColumns entries of 50 each, while braces would be read
    // as a list of two ratios.
    return Group(TLines{std::vector<int>(size_t(aColumns), 50)}, TLines{std::vector<int>(size_t(aRows), 50)}, aStyle,
                 aSize);
  }
  // The root owns the group and is its parent as well. The lines are set up while the group is
  // still empty, because deleting a line that holds a control is refused.
  TifmxMultiControl* Group(const TLines& aColumns, const TLines& aRows, TExpandStyle aStyle, TSizeF aSize) {
    auto* group = Create<TifmxMultiControl>(root.get());
    group->SetParent(root.get());
    group->SetExpandStyle(aStyle);
    SetLines(group->ColumnCollection(), aColumns);
    SetLines(group->RowCollection(), aRows);
    group->SetSize(aSize);
    return group;
  }
  // The magnification section's group: five columns (45, default, default, 30, 30) and two rows
  // of minimum size 30.
  TifmxMultiControl* MagnificationGroup(TSizeF aSize) {
    // The ratios add up to 205, so a group 205 wide gives each column exactly its ratio. The
    // columns have no minimum here, and only the rows can run into one.
    return Group(TLines{{45, 50, 50, 30, 30}}, TLines{{50, 50}, {30, 30}}, FixedSize, aSize);
  }

  // A field as the group takes it: a client-aligned child, placed by the control collection.
  TRectangle* Field(TifmxMultiControl* aGroup, int aColumn = -1, int aRow = -1) {
    TRectangle* field = Child(aGroup);
    // A coordinate of -1 means no wish. Without arguments the field takes the first free cell, so
    // repeated calls fill a FixedSize grid row by row.
    aGroup->ControlCollection()->AddControl(field, aColumn, aRow);
    return field;
  }
  // A child the group leaves out of its grid, as while a design is being built: these tests
  // place the controls themselves (a child added otherwise takes the next free cell).
  TRectangle* Child(TifmxMultiControl* aGroup) {
    auto* field = Create<TRectangle>(root.get());
    field->SetAlign(TAlignLayout::Client);
    Adopt(aGroup, field);
    return field;
  }
  // Sets the parent inside a loading bracket, which keeps the group from giving the child a cell
  // by itself. AddControl() can then be tested with a control that has a parent but no item yet.
  static void Adopt(TifmxMultiControl* aGroup, TControl* aChild) {
    // A group that is already loading keeps its own bracket. Closing it here would end the loading
    // of the design test after its first child, and the later columns that do not exist yet would
    // be refused.
    const bool loading = aGroup->ComponentState().Contains(csLoading);
    if (!loading) aGroup->BeginLoading();
    aChild->SetParent(aGroup);
    if (!loading) aGroup->EndLoading();
  }

  static TCell CellOf(TifmxMultiControl* aGroup, TControl* aControl) {
    TControlCollection* controls = aGroup->ControlCollection();
    const int index = controls->IndexOf(aControl);
    // Stands for a control without an item. It differs from (-1, -1), which is the cell of an item
    // that exists but is unplaced, so a test can tell the two apart.
    if (index < 0) return {-9, -9};
    return {controls->Items(index)->Column(), controls->Items(index)->Row()};
  }
  static std::vector<float> ColumnSizes(TifmxMultiControl* aGroup) {
    std::vector<float> sizes;
    // The width is read in row 0 and the height in RowSizes() in column 0, since a line has one
    // size over its whole length.
    for (int i = 0; i < aGroup->ColumnCollection()->Count(); ++i) sizes.push_back(aGroup->GetCellSizes(i, 0).X);
    return sizes;
  }
  static std::vector<float> RowSizes(TifmxMultiControl* aGroup) {
    std::vector<float> sizes;
    for (int i = 0; i < aGroup->RowCollection()->Count(); ++i) sizes.push_back(aGroup->GetCellSizes(0, i).Y);
    return sizes;
  }

  using TControlCollection = TifmxMultiControl::TControlCollection;
};

// --- Cell sizes ----------------------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, CellSizesFollowRatiosAndMinimumSizes) {
  // The label band takes 8 units off the height before the rows share it: 48 leaves 40, so two
  // equal rows get 20 each. A height of 4 leaves less than nothing, which counts as 0.
  const struct {
    const char* what;
    TLines columns, rows;
    TSizeF size;
    // The sizes need not add up to the whole. Each is rounded by itself: 268 x 50 / 150 is 89.33,
    // so three columns of 89 leave one unit over, and two columns of 4 exceed a width of 7.
    std::vector<float> columnSizes, rowSizes;
  } cases[] = {
      {"a new group: two default columns and rows share the size below the label band", {}, {}, {100, 48},
       {50, 50}, {20, 20}},
      {"three equal columns: each Round(50 x 268 / 150)", {{50, 50, 50}}, {{50}}, {268, 40}, {89, 89, 89}, {32}},
      {"ratios that add up to the width", {{45, 50, 50, 30, 30}}, {{50}}, {205, 40}, {45, 50, 50, 30, 30}, {32}},
      {"halves round to the even integer (2.5 down)", {{50, 50}}, {{50}}, {5, 40}, {2, 2}, {32}},
      {"halves round to the even integer (3.5 up)", {{50, 50}}, {{50}}, {7, 40}, {4, 4}, {32}},
      {"every item below its minimum: the minimums are ignored", {}, {{50, 50}, {30, 30}}, {100, 40}, {50, 50},
       {16, 16}},
      {"one item below its minimum: it gets the minimum, the other the rest", {}, {{50, 50}, {40, 0}}, {100, 68},
       {50, 50}, {40, 20}},
      {"the rest is shared by the ratios of the others", {{50, 50, 50}, {0, 100, 0}}, {{50}}, {150, 40},
       {25, 100, 25}, {32}},
      {"an item of ratio 0 below its minimum", {{0, 50}, {10, 0}}, {{50}}, {100, 40}, {10, 90}, {32}},
      {"ratios adding up to 0 give no size", {{0, 0}}, {{0}}, {100, 40}, {0, 0}, {0}},
      {"a group lower than the label band has rows of no size", {}, {{50, 50}}, {100, 4}, {50, 50}, {0, 0}},
  };
  // In the case with minimums 0, 100 and 0 on a width of 150, each column would get 50. The middle
  // one is raised to 100, and the remaining 50 is split by the ratios 50 and 50 into 25 each.
  for (const auto& c : cases) {
    TifmxMultiControl* group = Group(c.columns, c.rows, FixedSize, c.size);
    EXPECT_EQ(ColumnSizes(group), c.columnSizes) << c.what;
    EXPECT_EQ(RowSizes(group), c.rowSizes) << c.what;
    group->Free();
  }
}

TEST_F(TifmxMultiControlTest, TheMagnificationGroupAt365Wide) {
  // The height less 8 is halved: 72 gives 32, 68 gives 30 and 60 gives 26. At 68 a row equals its
  // minimum, which does not count as being below it.
  const struct {
    float height;
    std::vector<float> rowSizes;
  } cases[] = {
      {72, {32, 32}},  // room for both minimums
      {68, {30, 30}},
      {60, {26, 26}},  // both below 30: the minimums are ignored
  };
  for (const auto& c : cases) {
    TifmxMultiControl* group = MagnificationGroup({365, c.height});
    // 365 / 205 per unit of ratio: 80.1, 89.0, 89.0, 53.4, 53.4.
    EXPECT_EQ(ColumnSizes(group), (std::vector<float>{80, 89, 89, 53, 53})) << c.height;
    EXPECT_EQ(RowSizes(group), c.rowSizes) << c.height;
    group->Free();
  }

  // The ten fields of the design, placed row by row, each in its cell less one unit a side.
  TifmxMultiControl* group = MagnificationGroup({365, 72});
  std::vector<TRectangle*> fields;
  // No wish is given, so field i must land in column i % 5 and row i / 5. The loop below relies on
  // that order.
  for (int i = 0; i < 10; ++i) fields.push_back(Field(group));
  // Each left edge is the sum of the widths before it: 80, then 80 + 89 = 169, 258 and 311. The
  // last column ends at 364, one short of 365 because of the rounding.
  const float left[] = {0, 80, 169, 258, 311}, width[] = {80, 89, 89, 53, 53};
  for (int i = 0; i < 10; ++i) {
    const int column = i % 5, row = i / 5;
    EXPECT_EQ(CellOf(group, fields[size_t(i)]), (TCell{column, row}));
    // Rows start at y 8, under the label band. Field 6 sits in column 1, row 1, so its top is 40
    // and its bounds are (81, 41, 168, 71).
    const float top = 8 + 32.f * float(row);
    EXPECT_EQ(fields[size_t(i)]->BoundsRect(), (TRectF{left[column] + 1, top + 1, left[column] + width[column] - 1, top + 31}))
        << i;
  }
  // Cell rectangles are measured from the top of the grid, not of the group: row 1 starts at 32
  // here, while the field in it is laid out from 40.
  EXPECT_EQ(group->GetCellRect(3, 1), (TRectF{258, 32, 311, 64}));
  EXPECT_EQ(group->CellCount(), 10);
}

// No step here calls Realign(). Setting the size, a ratio or a minimum has to recompute the cells
// and move the field by itself.
TEST_F(TifmxMultiControlTest, ResizingAndChangingALineLayTheCellsOutAgain) {
  TifmxMultiControl* group = MagnificationGroup({365, 72});
  TRectangle* last = Field(group, 4, 1);
  EXPECT_EQ(last->BoundsRect(), (TRectF{312, 41, 363, 71}));

  // The first four columns now end at 45 + 50 + 50 + 30 = 175, so the last cell runs from 175 to
  // 205 and the field from 176 to 204.
  group->SetSize({205, 72});
  EXPECT_EQ(ColumnSizes(group), (std::vector<float>{45, 50, 50, 30, 30}));
  EXPECT_EQ(last->BoundsRect(), (TRectF{176, 41, 204, 71}));

  // The first column gets 205 x 95 / 255 = 76.4, rounded to 76. Those with ratio 50 get 40 and
  // those with ratio 30 get 24.
  group->ColumnCollection()->Items(0)->SetRatio(95);  // 255 units of ratio over 205
  EXPECT_EQ(ColumnSizes(group), (std::vector<float>{76, 40, 40, 24, 24}));
  // Both rows had 32. The second is raised to 40 and the first keeps the remaining 24, so the
  // field's top becomes 8 + 24 + 1 = 33.
  group->RowCollection()->Items(1)->SetMinSize(40);
  EXPECT_EQ(RowSizes(group), (std::vector<float>{24, 40}));
  EXPECT_EQ(last->BoundsRect(), (TRectF{181, 33, 203, 71}));
}

// --- Cells and their indices -----------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, CellIndicesRunByColumnOrByRow) {
  TifmxMultiControl* group = Group(3, 2);
  // FixedSize and AddColumns count down each column, so with two rows index 3 is column 1, row 1.
  // AddRows counts along each row, so with three columns index 3 is column 0, row 1.
  const struct {
    TExpandStyle style;
    int index;
    TCell cell;
  } cases[] = {
      {FixedSize, 0, {0, 0}}, {FixedSize, 1, {0, 1}}, {FixedSize, 2, {1, 0}}, {FixedSize, 5, {2, 1}},
      {AddColumns, 3, {1, 1}}, {AddRows, 1, {1, 0}}, {AddRows, 3, {0, 1}}, {AddRows, 5, {2, 1}},
  };
  for (const auto& c : cases) {
    group->SetExpandStyle(c.style);
    TCell cell{};
    EXPECT_TRUE(group->CellIndexToCell(c.index, cell.Column, cell.Row));
    EXPECT_EQ(cell, c.cell) << c.index;
  }
  // These two count in a fixed direction: the style is still AddRows from the last case, yet
  // GetRowSpanIndex() runs down the columns. Cell (2, 1) is last in both orders and gives 5 twice,
  // so cell (1, 0) is what tells them apart: 1 x 2 + 0 = 2 against 0 x 3 + 1 = 1.
  EXPECT_EQ(group->GetRowSpanIndex(2, 1), 5);     // down each column
  EXPECT_EQ(group->GetColumnSpanIndex(2, 1), 5);  // along each row
  EXPECT_EQ(group->GetRowSpanIndex(1, 0), 2);
  EXPECT_EQ(group->GetColumnSpanIndex(1, 0), 1);
  // The valid indices are 0 to 2 for columns and 0 to 1 for rows. The message carries the index
  // that was asked for, also when it is negative.
  EXPECT_EQ(ErrorText<EGrid>([&] { group->IsColumnEmpty(3); }), u"Column index, 3, out of bounds");
  EXPECT_EQ(ErrorText<EGrid>([&] { group->IsRowEmpty(-1); }), u"Row index, -1, out of bounds");
}

// --- The layout of controls in their cells ---------------------------------------------------------

TEST_F(TifmxMultiControlTest, ControlsFillTheirCellsWithSpansAndPadding) {
  // Columns of 50 from x 0, rows of 32 from y 8.
  const struct {
    // With padding 2 the field loses 3 units a side. Cell (1, 1) covers x 50..100 and y 40..72, so
    // the bounds are (53, 43, 97, 69).
    const char* what;
    int column, row, columnSpan, rowSpan;
    float padding;
    TRectF bounds;
  } cases[] = {
      {"one cell", 1, 0, 1, 1, 0, {51, 9, 99, 39}},
      {"the group's padding, plus one", 1, 1, 1, 1, 2, {53, 43, 97, 69}},
      {"two columns", 0, 0, 2, 1, 0, {1, 9, 99, 39}},
      {"two rows", 2, 0, 1, 2, 0, {101, 9, 149, 71}},
      {"a span past the last column ends there", 2, 1, 5, 1, 0, {101, 41, 199, 71}},
  };
  for (const auto& c : cases) {
    TifmxMultiControl* group = Group(4, 2, AddRows, {200, 72});
    group->Padding().SetRect({c.padding, c.padding, c.padding, c.padding});
    TRectangle* field = Field(group, c.column, c.row);
    // The field is the only control in the group, so its item is the first one.
    TControlItem* item = group->ControlCollection()->Items(0);
    // In the last case a span of 5 from column 2 finds only columns 2 and 3. The field ends at 200
    // - 1 = 199 and the layout reads no column beyond the grid.
    item->SetColumnSpan(c.columnSpan);
    item->SetRowSpan(c.rowSpan);
    group->Realign();
    EXPECT_EQ(field->BoundsRect(), c.bounds) << c.what;
    group->Free();
  }
}

TEST_F(TifmxMultiControlTest, ControlsWithoutAlignmentFollowTheirAnchorsInTheCell) {
  // The cell (1, 0) less one unit a side: x 51..99, y 9..39.
  const struct {
    // The free space is 48 x 30. A centred control of 20 x 10 starts at 51 + (48 - 20) / 2 = 65
    // and 9 + (30 - 10) / 2 = 19. One of 80 x 50 is cut to 48 x 30, and its right and bottom
    // anchors no longer matter.
    const char* what;
    TAnchors anchors;
    TSizeF size;
    TRectF bounds;
  } cases[] = {
      {"left and top", {akLeft, akTop}, {20, 10}, {51, 9, 71, 19}},
      {"right and bottom", {akRight, akBottom}, {20, 10}, {79, 29, 99, 39}},
      {"all four: centred", {akLeft, akTop, akRight, akBottom}, {20, 10}, {65, 19, 85, 29}},
      {"none: centred", {}, {20, 10}, {65, 19, 85, 29}},
      {"larger than the cell: at its start, cut to it", {akRight, akBottom}, {80, 50}, {51, 9, 99, 39}},
  };
  for (const auto& c : cases) {
    TifmxMultiControl* group = Group(4, 2);
    // Made by hand because Child() sets client alignment, under which a control fills its cell and
    // its anchors and size would not show.
    auto* field = Create<TRectangle>(root.get());
    field->SetSize(c.size);
    field->SetAnchors(c.anchors);
    Adopt(group, field);
    group->ControlCollection()->AddControl(field, 1, 0);
    EXPECT_EQ(field->BoundsRect(), c.bounds) << c.what;
    group->Free();
  }
}

TEST_F(TifmxMultiControlTest, ChildrenOutsideTheGridFollowThePlatformRule) {
  TifmxMultiControl* group = Group(2, 2);
  // This child has a parent but no item in the control collection. It covers the whole group,
  // label band included, and uses up no cell: the field added next still gets (0, 0).
  TRectangle* contents = Child(group);
  contents->SetAlign(TAlignLayout::Contents);
  TRectangle* field = Field(group);
  EXPECT_EQ(contents->BoundsRect(), (TRectF{0, 0, 200, 72}));
  EXPECT_EQ(field->BoundsRect(), (TRectF{1, 9, 99, 39}));
}

// --- How a control finds its cell -------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, ANewControlTakesTheWantedOrTheFirstFreeCell) {
  const struct {
    const char* what;
    TExpandStyle style;
    // These are filled in list order, each with a wish for a free cell, which it gets as it
    // stands.
    std::vector<TCell> taken;  // placed first, in these cells
    // A -1 in one coordinate leaves that one open. A wished column that is full is given up while
    // another cell is free; only in a full grid does the wish decide where in the new line the
    // control goes, such as (1, 2) for column 1 under AddRows.
    TCell wish;
    TCell cell;
    int columns, rows;  // afterwards
  } cases[] = {
      {"no wish: row by row", FixedSize, {{0, 0}}, {-1, -1}, {1, 0}, 2, 2},
      {"no wish, first row full", FixedSize, {{0, 0}, {1, 0}}, {-1, -1}, {0, 1}, 2, 2},
      {"a column: its first free row", FixedSize, {{1, 0}}, {1, -1}, {1, 1}, 2, 2},
      {"a full column is dropped", FixedSize, {{1, 0}, {1, 1}}, {1, -1}, {0, 0}, 2, 2},
      {"a row: its first free column", FixedSize, {{0, 1}}, {-1, 1}, {1, 1}, 2, 2},
      {"a full row is dropped", FixedSize, {{0, 1}, {1, 1}}, {-1, 1}, {0, 0}, 2, 2},
      {"a free cell", FixedSize, {}, {1, 1}, {1, 1}, 2, 2},
      {"a taken cell: the first free one", FixedSize, {{1, 1}}, {1, 1}, {0, 0}, 2, 2},
      {"any negative wish is no wish", FixedSize, {{0, 0}}, {-5, -7}, {1, 0}, 2, 2},
      {"a full AddRows grid: in a new row", AddRows, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {-1, -1}, {0, 2}, 2, 3},
      {"a full AddColumns grid: in a new column", AddColumns, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {-1, -1}, {2, 0}, 3, 2},
      {"a full column is dropped also where the grid may grow", AddRows, {{1, 0}, {1, 1}}, {1, -1}, {0, 0}, 2, 2},
      {"a full row is dropped also where the grid may grow", AddColumns, {{0, 0}, {1, 0}}, {-1, 0}, {0, 1}, 2, 2},
      {"a full AddRows grid keeps the wished column", AddRows, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {1, -1}, {1, 2}, 2, 3},
      {"a full AddColumns grid keeps the wished row", AddColumns, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {-1, 1}, {2, 1}, 3,
       2},
  };
  for (const auto& c : cases) {
    TifmxMultiControl* group = Group(2, 2, c.style);
    for (const TCell& cell : c.taken) Field(group, cell.Column, cell.Row);
    TRectangle* field = Field(group, c.wish.Column, c.wish.Row);
    EXPECT_EQ(CellOf(group, field), c.cell) << c.what;
    EXPECT_EQ(group->ColumnCollection()->Count(), c.columns) << c.what;
    EXPECT_EQ(group->RowCollection()->Count(), c.rows) << c.what;
    // Each grid starts with four cells, so more than four afterwards means a line was added.
    const bool grew = c.columns * c.rows > 4;
    // Only a line the grid added by itself carries the mark. When a 2 x 2 grid becomes 2 x 3, the
    // third row has it and the last column, there from the start, does not.
    EXPECT_EQ(group->ColumnCollection()->Items(c.columns - 1)->AutoAdded(), grew && c.columns > 2) << c.what;
    EXPECT_EQ(group->RowCollection()->Items(c.rows - 1)->AutoAdded(), grew && c.rows > 2) << c.what;
    group->Free();
  }
}

TEST_F(TifmxMultiControlTest, AFullFixedSizeGroupRefusesAnotherControl) {
  TifmxMultiControl* group = Group(2, 2);
  for (int i = 0; i < 4; ++i) Field(group);
  TRectangle* fifth = Child(group);
  // The item is created before a cell is looked for, so the error leaves a fifth item behind, at
  // index 4 after the four placed fields.
  EXPECT_EQ(ErrorText<EGrid>([&] { group->ControlCollection()->AddControl(fifth); }), FixedSizeError);
  // The item keeps no control: the control is not in the grid and stays alive.
  EXPECT_EQ(group->ControlCollection()->IndexOf(fifth), -1);
  EXPECT_EQ(group->ControlCollection()->Items(4)->Control(), nullptr);

  // A control being designed stays unplaced instead.
  auto* designed = Create<TDesignedRectangle>(root.get());
  Adopt(group, designed);
  designed->Design();
  // No error is expected here although the grid is just as full. The control does get an item,
  // which is why the cell is (-1, -1) and not the (-9, -9) of CellOf().
  group->ControlCollection()->AddControl(designed);
  EXPECT_EQ(CellOf(group, designed), (TCell{-1, -1}));
}

TEST_F(TifmxMultiControlTest, AControlIsAddedOnceAndNeverTheGroupItself) {
  TifmxMultiControl* group = Group(2, 2);
  TRectangle* field = Field(group, 1, 1);
  // A second call for the same control changes nothing: no new item appears, and the wish for (0,
  // 0) does not move it although that cell is free.
  group->ControlCollection()->AddControl(field, 0, 0);
  EXPECT_EQ(group->ControlCollection()->Count(), 1);
  EXPECT_EQ(CellOf(group, field), (TCell{1, 1}));
  group->ControlCollection()->AddControl(nullptr);
  EXPECT_EQ(group->ControlCollection()->Count(), 1);

  const String error = u"ControlItem.Control cannot be set to owning GridPanel";
  // The check comes before the item changes, so the field it held is still there after the error.
  EXPECT_EQ(ErrorText<EGrid>([&] { group->ControlCollection()->Items(0)->SetControl(group); }), error);
  EXPECT_EQ(group->ControlCollection()->Items(0)->Control(), field);
  EXPECT_EQ(ErrorText<EGrid>([&] { group->ControlCollection()->AddControl(group); }), error);
  EXPECT_EQ(group->ControlCollection()->IndexOf(group), -1);
}

TEST_F(TifmxMultiControlTest, SetControlChecksTheCellAndPutsTheControlThere) {
  TifmxMultiControl* group = Group(2, 2);
  TControlCollection* controls = group->ControlCollection();
  TRectangle* a = Field(group, 0, 0);
  TRectangle* b = Child(group);
  // The cell is checked before the control is added, so none of these three calls may leave an
  // item for b.
  EXPECT_EQ(ErrorText<EGrid>([&] { controls->SetControl(-1, 0, b); }), u"Column index, -1, out of bounds");
  EXPECT_EQ(ErrorText<EGrid>([&] { controls->SetControl(2, 0, b); }), u"Column index, 2, out of bounds");
  EXPECT_EQ(ErrorText<EGrid>([&] { controls->SetControl(0, 2, b); }), u"Row index, 2, out of bounds");
  EXPECT_EQ(controls->IndexOf(b), -1);

  controls->SetControl(1, 1, b);  // new: added at the cell
  EXPECT_EQ(CellOf(group, b), (TCell{1, 1}));
  controls->SetControl(1, 0, a);  // there already: moved straight, and laid out there
  EXPECT_EQ(CellOf(group, a), (TCell{1, 0}));
  EXPECT_EQ(a->BoundsRect(), (TRectF{101, 9, 199, 39}));
  // Unlike SetColumn() and SetRow() on an item, this does not swap. Both items then hold (1, 1),
  // and GetControl() returns a because its item comes first.
  controls->SetControl(1, 1, a);  // onto b: nothing else moves
  EXPECT_EQ(CellOf(group, a), (TCell{1, 1}));
  EXPECT_EQ(CellOf(group, b), (TCell{1, 1}));
  EXPECT_EQ(controls->GetControl(1, 1), a);  // the first item holding the cell
}

// --- Moves ---------------------------------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, MovingAControlOntoAnotherSwapsThem) {
  TifmxMultiControl* group = Group(2, 2);
  TRectangle* a = Field(group, 0, 0);
  TRectangle* b = Field(group, 1, 1);
  TControlCollection* controls = group->ControlCollection();
  // Item 0 belongs to a and item 1 to b, in the order they were added. Moves change the cells of
  // the items, not their order.
  controls->Items(0)->SetColumn(1);  // to (1, 0): free
  EXPECT_EQ(CellOf(group, a), (TCell{1, 0}));
  controls->Items(0)->SetRow(1);  // onto b, which takes a's old cell
  EXPECT_EQ(CellOf(group, a), (TCell{1, 1}));
  EXPECT_EQ(CellOf(group, b), (TCell{1, 0}));
  EXPECT_EQ(a->BoundsRect(), (TRectF{101, 41, 199, 71}));
  EXPECT_EQ(b->BoundsRect(), (TRectF{101, 9, 199, 39}));
  controls->Items(1)->SetLocation(0, 1);  // b onto... (0, 1): free
  EXPECT_EQ(CellOf(group, b), (TCell{0, 1}));

  // A refused move leaves the control in its cell.
  EXPECT_EQ(ErrorText<EGrid>([&] { controls->Items(0)->SetColumn(2); }), u"Column index, 2, out of bounds");
  EXPECT_EQ(ErrorText<EGrid>([&] { controls->Items(0)->SetRow(-1); }), u"Row index, -1, out of bounds");
  EXPECT_EQ(CellOf(group, a), (TCell{1, 1}));
}

// --- Deleting rows and columns -------------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, OnlyEmptyRowsAndColumnsCanBeDeletedAndTheOthersMoveUp) {
  TifmxMultiControl* group = Group(3, 3);
  TRectangle* top = Field(group, 0, 0);
  TRectangle* bottom = Field(group, 2, 2);
  EXPECT_EQ(ErrorText<EGrid>([&] { group->RowCollection()->Delete(0); }), u"Cannot delete a row that contains controls");
  EXPECT_EQ(ErrorText<EGrid>([&] { group->ColumnCollection()->Delete(2); }),
            u"Cannot delete a column that contains controls");
  EXPECT_EQ(group->RowCollection()->Count(), 3);
  EXPECT_EQ(group->ColumnCollection()->Count(), 3);

  // The row of the lower control is lowered from 2 to 1 with the deletion. Without that its item
  // would point past the last row.
  group->RowCollection()->Delete(1);  // empty: the control below moves up
  EXPECT_EQ(CellOf(group, bottom), (TCell{2, 1}));
  group->ColumnCollection()->Delete(1);  // empty: the control right of it moves left
  EXPECT_EQ(CellOf(group, bottom), (TCell{1, 1}));
  EXPECT_EQ(CellOf(group, top), (TCell{0, 0}));
  // The two lines left in each direction share the size anew: columns of 100 and rows of 32, so
  // cell (1, 1) starts at x 100 and y 40.
  EXPECT_EQ(bottom->BoundsRect(), (TRectF{101, 41, 199, 71}));
}

TEST_F(TifmxMultiControlTest, DeletingEveryRowOrColumnLeavesAGridWithoutCells) {
  for (const bool rows : {true, false}) {
    TifmxMultiControl* group = Group(2, 2, AddRows);
    // The casts give both branches the common base type, because pointers to the row and to the
    // column collection do not convert to each other.
    TifmxMultiControl::TCellCollection* lines = rows ? static_cast<TifmxMultiControl::TCellCollection*>(group->RowCollection())
                                    : static_cast<TifmxMultiControl::TCellCollection*>(group->ColumnCollection());
    lines->Delete(1);
    lines->Delete(0);
    EXPECT_EQ(group->CellCount(), 0);
    // Starts as (0, 0), so the (-1, -1) afterwards shows that a failed call still writes both
    // results.
    TCell cell{};
    EXPECT_FALSE(group->CellIndexToCell(0, cell.Column, cell.Row));
    EXPECT_EQ(cell, (TCell{-1, -1}));
    EXPECT_EQ(group->ControlCollection()->GetControlItem(0, 0), nullptr);
    group->SetSize({300, 72});  // lays out without a cell

    // The grid gains the missing row or column.
    TRectangle* field = Field(group);
    EXPECT_EQ(CellOf(group, field), (TCell{0, 0})) << rows;
    // One new line crosses the two that were left, which makes two cells. This also holds for a
    // missing column, although the style is AddRows.
    EXPECT_EQ(group->CellCount(), 2) << rows;
    group->Free();
  }
}

// --- Items going, and freeing their controls -----------------------------------------------------------

TEST_F(TifmxMultiControlTest, AnItemThatGoesWithItsControlFreesIt) {
  TifmxMultiControl* group = Group(2, 2);
  TControlCollection* controls = group->ControlCollection();
  // The weak references turn false once their object is freed, so the test can ask about a control
  // after its item has gone without touching a dead pointer.
  TWeak<TRectangle> removed = Field(group), deleted = Field(group), kept = Field(group);

  controls->RemoveControl(removed.Get());  // taken out, not freed
  EXPECT_TRUE(removed);
  EXPECT_EQ(controls->IndexOf(removed.Get()), -1);
  EXPECT_EQ(controls->Count(), 2);

  // The index is looked up at this moment because each removal shifts the items behind it.
  controls->Delete(controls->IndexOf(deleted.Get()));  // freed with its item
  EXPECT_FALSE(deleted);

  // The deletion has to happen inside the bracket: the same call just above, outside an update,
  // freed the control.
  group->BeginUpdate();  // while the group updates, the item lets its control be
  controls->Delete(controls->IndexOf(kept.Get()));
  group->EndUpdate();
  EXPECT_TRUE(kept);

  // A control freed elsewhere leaves its item empty, and a new control is a new one.
  TRectangle* field = Field(group, 1, 1);
  field->SetParent(nullptr);
  field->Free();
  EXPECT_EQ(controls->GetControl(1, 1), nullptr);
  TRectangle* next = Child(group);
  controls->AddControl(next);
  EXPECT_NE(controls->IndexOf(next), -1);
  group->Realign();
}

// --- Span changes ------------------------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, GrowingASpanPushesTheControlsInItsWayAndShrinkingItPullsThemBack) {
  const struct {
    const char* what;
    TExpandStyle style;
    int columns, rows;         // the grid before
    bool rowSpan;              // else the column span
    // Placed in list order, so item i belongs to field i. The loops below compare by that index.
    std::vector<TCell> fields;  // field 0's span grows to 2
    // In the last case a span over (0, 0) and (1, 0) sends (1, 0) to (0, 1), (0, 1) to (1, 1) and
    // (1, 1) to (0, 2), which needs a third row. A row span under AddRows instead pushes down its
    // own column: (0, 1) goes to (0, 2) although (1, 1) is free.
    std::vector<TCell> grown;   // every field's cell afterwards
    int grownColumns, grownRows;
  } cases[] = {
      {"a free cell below needs no room", AddRows, 2, 2, true, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, 2, 2},
      {"the control below moves into a new row", AddRows, 2, 2, true, {{0, 0}, {1, 0}, {0, 1}},
       {{0, 0}, {1, 0}, {0, 2}}, 2, 3},
      {"a free cell at the end of the column makes room", FixedSize, 2, 3, true, {{0, 0}, {0, 1}},
       {{0, 0}, {0, 2}}, 2, 3},
      {"the control beside moves into a new column", AddColumns, 2, 2, false, {{0, 0}, {1, 0}},
       {{0, 0}, {2, 0}}, 3, 2},
      {"AddColumns: a row span moves the controls after it down the columns", AddColumns, 2, 2, true,
       {{0, 0}, {0, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}}, 2, 2},
      {"AddColumns: and on into a new column", AddColumns, 2, 2, true, {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
       {{0, 0}, {1, 0}, {1, 1}, {2, 0}}, 3, 2},
      {"AddRows: a column span moves the controls after it along the rows", AddRows, 2, 2, false,
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 0}, {0, 1}, {1, 1}, {0, 2}}, 2, 3},
  };
  for (const auto& c : cases) {
    TifmxMultiControl* group = Group(c.columns, c.rows, c.style);
    std::vector<TRectangle*> fields;
    for (const TCell& cell : c.fields) fields.push_back(Field(group, cell.Column, cell.Row));
    TControlItem* item = group->ControlCollection()->Items(0);
    c.rowSpan ? item->SetRowSpan(2) : item->SetColumnSpan(2);
    for (size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(CellOf(group, fields[i]), c.grown[i]) << c.what << " #" << i;
      // Exactly the controls that changed cells are marked. The grown field itself stays in place
      // and unmarked, and in the first case no field is marked at all.
      EXPECT_EQ(group->ControlCollection()->Items(int(i))->Pushed(), c.grown[i] != c.fields[i]) << c.what << " #" << i;
    }
    EXPECT_EQ(group->ColumnCollection()->Count(), c.grownColumns) << c.what;
    EXPECT_EQ(group->RowCollection()->Count(), c.grownRows) << c.what;

    // Back to one cell: the pushed controls return and the lines added for them go.
    c.rowSpan ? item->SetRowSpan(1) : item->SetColumnSpan(1);
    for (size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(CellOf(group, fields[i]), c.fields[i]) << c.what << " back #" << i;
      EXPECT_FALSE(group->ControlCollection()->Items(int(i))->Pushed()) << c.what << " back #" << i;
    }
    EXPECT_EQ(group->ColumnCollection()->Count(), c.columns) << c.what;
    EXPECT_EQ(group->RowCollection()->Count(), c.rows) << c.what;
    group->Free();
  }
}

TEST_F(TifmxMultiControlTest, ASpanNeedsRoomAndAValidValue) {
  TifmxMultiControl* group = Group(2, 2);
  for (int i = 0; i < 4; ++i) Field(group);
  TControlItem* item = group->ControlCollection()->Items(0);
  // All four cells are taken and the style forbids new lines, so the controls in the way have
  // nowhere to go.
  EXPECT_EQ(ErrorText<EGrid>([&] { item->SetRowSpan(2); }), FixedSizeError);
  EXPECT_EQ(ErrorText<EGrid>([&] { item->SetColumnSpan(3); }), FixedSizeError);
  EXPECT_EQ(ErrorText<EGrid>([&] { item->SetRowSpan(0); }), u"'0' is not a valid span");
  EXPECT_EQ(ErrorText<EGrid>([&] { item->SetColumnSpan(-2); }), u"'-2' is not a valid span");
  // A refused span must leave no trace: the spans stay at 1, the control below is still at (0, 1)
  // and no line was added.
  EXPECT_EQ(item->RowSpan(), 1);
  EXPECT_EQ(item->ColumnSpan(), 1);
  EXPECT_EQ(CellOf(group, group->ControlCollection()->Items(2)->Control()), (TCell{0, 1}));
  EXPECT_EQ(group->CellCount(), 4);

  // The last row grows past the grid only where the grid may grow.
  TifmxMultiControl* rows = Group(2, 2, AddRows);
  Field(rows, 0, 1);
  // The field starts in row 1 and now covers rows 1 to 3, so two rows are added to the two there
  // were.
  rows->ControlCollection()->Items(0)->SetRowSpan(3);
  EXPECT_EQ(rows->RowCollection()->Count(), 4);
}

// --- Designs -------------------------------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, ADesignSetsItemsBeforeItsRowsAndColumns) {
  // As a design function builds it: children and items first, while loading.
  auto* group = Create<TifmxMultiControl>(root.get());
  // Until EndLoading() the setters take values without checking them against the grid. Outside the
  // bracket, SetColumn(4) on a group with two columns would raise the out of bounds error.
  group->BeginLoading();
  group->SetParent(root.get());
  group->SetSize({365, 72});
  std::vector<TRectangle*> fields;
  for (int i = 0; i < 10; ++i) {
    fields.push_back(Child(group));
    TControlItem* item = group->ControlCollection()->Add();
    item->SetControl(fields.back());
    // Counts down, so the first child goes to column 4 and the fifth to column 0. The order of the
    // items then differs from the order of the cells.
    item->SetColumn(4 - i % 5);  // columns 2..4 do not exist yet
    item->SetRow(i / 5);
  }
  // Item 0 at (4, 0) now also covers (4, 1), the cell of item 5. After loading, such a change
  // would push the controls in its way.
  group->ControlCollection()->Items(0)->SetRowSpan(2);  // stored as it is
  // Items 5 to 9 already name row 1, so outside loading this would be refused. The row added next
  // brings the count back to two before loading ends.
  group->RowCollection()->Delete(1);                    // not checked while loading
  group->RowCollection()->Add();
  for (int i = 0; i < 3; ++i) group->ColumnCollection()->Add();
  int ratio = 0;
  for (const int r : {45, 50, 50, 30, 30}) group->ColumnCollection()->Items(ratio++)->SetRatio(r);
  group->EndLoading();

  EXPECT_EQ(CellOf(group, fields[0]), (TCell{4, 0}));
  EXPECT_EQ(CellOf(group, fields[9]), (TCell{0, 1}));
  EXPECT_EQ(group->ControlCollection()->Items(0)->RowSpan(), 2);
  // Column 4 runs from 311 to 364 and the span covers both rows, y 8 to 72. No Realign() is
  // called, so EndLoading() has to do the layout.
  EXPECT_EQ(fields[0]->BoundsRect(), (TRectF{312, 9, 363, 71}));
  EXPECT_EQ(fields[9]->BoundsRect(), (TRectF{1, 41, 79, 71}));
}

// --- Attributes and assignment -------------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, RowsAndColumnsNameThemselvesForADesigner) {
  // The first argument of GetItemAttr() is the attribute and the second the line: (1, 0) is the
  // ratio of column 0 and (2, 1) the minimum size of column 1.
  TifmxMultiControl* group = Group(TLines{{45, 50}, {0, 12}}, TLines{{50, 50}}, FixedSize, {100, 40});
  auto* columns = group->ColumnCollection();
  EXPECT_EQ(columns->GetAttrCount(), 3);
  EXPECT_EQ(columns->GetAttr(0), u"Member");
  EXPECT_EQ(columns->GetAttr(1), u"Ratio");
  EXPECT_EQ(columns->GetAttr(2), u"Min Size");
  EXPECT_EQ(columns->GetItemAttr(0, 1), u"Column1");
  EXPECT_EQ(columns->GetItemAttr(1, 0), u"45");
  EXPECT_EQ(columns->GetItemAttr(2, 1), u"12");
  EXPECT_EQ(group->RowCollection()->GetItemAttr(0, 0), u"Row0");
}

TEST_F(TifmxMultiControlTest, AssigningItemsCopiesTheirSettings) {
  TifmxMultiControl* group = Group(TLines{{45, 50}, {7, 0}}, TLines{{50, 50}}, FixedSize, {100, 40});
  auto* columns = group->ColumnCollection();
  columns->Items(1)->Assign(columns->Items(0));
  EXPECT_EQ(columns->Items(1)->Ratio(), 45);
  EXPECT_EQ(columns->Items(1)->MinSize(), 7);
  EXPECT_EQ(columns->Items(1)->Size(), columns->Items(0)->Size());

  TifmxMultiControl* other = Group(2, 2, FixedSize, {100, 40});
  other->SetColumnCollection(columns);
  EXPECT_EQ(ColumnSizes(other), (std::vector<float>{50, 50}));  // 45 and 45 share 100

  TRectangle* a = Field(group, 0, 0);
  Field(group, 1, 1);
  group->ControlCollection()->Items(0)->SetRowSpan(2);
  // Copies the first item over the second, whose own field loses its item. Both items then name
  // the same control and cell, while the copy keeps its span of 1 against the 2 of its source.
  group->ControlCollection()->SetItem(1, group->ControlCollection()->Items(0));
  TControlItem* copy = group->ControlCollection()->Items(1);
  EXPECT_EQ(copy->Control(), a);
  EXPECT_EQ((TCell{copy->Column(), copy->Row()}), (TCell{0, 0}));
  EXPECT_EQ(copy->RowSpan(), 1);  // spans are not copied
}

// --- The tag ---------------------------------------------------------------------------------------------

TEST_F(TifmxMultiControlTest, AutorunsThatReadTheGridFollowItsChanges) {
  TifmxMultiControl* group = Group(2, 2);
  TControlCollection* controls = group->ControlCollection();
  int runs = 0;
  TControl* seen = nullptr;
  // The autorun holds the group weakly, so it neither keeps the group alive nor reads it after it
  // has been freed.
  TWeak<TifmxMultiControl> weakGroup = group;
  IPtr<IiAutorunToken> token = Autorun(u"Grid reader", [&runs, &seen, weakGroup] {
    ++runs;
    if (TifmxMultiControl* g = weakGroup.Get()) seen = g->ControlCollection()->GetControl(1, 0);
  });
  controls->Tag()->Dirty();  // the first run, after some tag is dirtied
  RunQueued();
  // Stops the test at once if the first run failed, since only a run that has read the grid can be
  // woken by its changes.
  ASSERT_EQ(runs, 1);

  // The steps build on each other and must keep this order: the control added at (0, 0) is the one
  // later moved to (1, 0), given a span and removed.
  const struct {
    const char* what;
    std::function<void()> change;
    bool rerun;
  } steps[] = {
      {"a control added", [&] { Field(group, 0, 0); }, true},
      {"a control moved onto the cell read", [&] { controls->Items(0)->SetColumn(1); }, true},
      {"a column's ratio: not the control collection", [&] { group->ColumnCollection()->Items(0)->SetRatio(10); }, false},
      {"a span", [&] { controls->Items(0)->SetRowSpan(2); }, true},
      {"the control removed", [&] { controls->RemoveControl(controls->Items(0)->Control()); }, true},
  };
  for (const auto& s : steps) {
    // Each step is counted by itself. Running the queue before comparing lets a change that
    // dirties the tag several times still count as one run.
    const int before = runs;
    s.change();
    RunQueued();
    EXPECT_EQ(runs - before, s.rerun ? 1 : 0) << s.what;
  }
  // The last run came after the removal, so the cell read as empty again.
  EXPECT_EQ(seen, nullptr);
  // The autorun refers to runs and seen, which live in this function, so it must not run again
  // once the test has returned.
  token->Cancel();
}

}  // namespace
