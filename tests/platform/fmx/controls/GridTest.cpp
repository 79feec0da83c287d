// The grid: cell geometry and what a grid of a million rows asks for, the value cache, selection
// by keys and the mouse as tables, scrolling the selection into view, the header in step with the
// columns and the scroll (and a column sized by dragging its header edge), the column kinds, and
// a small grid in pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/controls/FmxGrid.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/rtl/SysDates.h"

using namespace fmx;

namespace {

// Drives a grid of three columns and fifty rows through a root and a test driver, without a real
// window. The fixture answers value requests itself and counts them in asked, and it records
// reported selection changes in moves, so tests can check how often the grid calls back as well as
// what it shows. Input goes through the driver or straight to the root's mouse handlers. Settle is
// called after changes whose effect on layout or header is read next.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Create<TRoot>(nullptr);
    root->SetClientSize({400, 300});
    ui = std::make_unique<TUiDriver>(*root);
    grid = Create<TGrid>(root);
    // Three columns of 100 fit beside the vertical bar.
    grid->SetBounds(10, 10, 320, 200);
    grid->SetRowHeight(20);
    grid->SetParent(root);
    for (const char16_t* name : {u"Name", u"Size", u"Kind"}) grid->AddColumn(name);
    // A value names its own cell, row 3 of column 1 giving "r3c1". The counter rises once per
    // request, so a value served from the cache leaves it unchanged.
    grid->OnGetValue = [this](TObject*, int col, int row, TValue& value) {
      ++asked;
      value = TValue::From(String(u"r") + IntToStr(row) + u"c" + IntToStr(col));
    };
    // The pairs are column first, then row, the same order as the arguments of SelectCell.
    grid->OnSelChanged = [this](TObject*) { moves.push_back({grid->ColumnIndex(), grid->Selected()}); };
    grid->SetRowCount(50);
    ui->Settle();
  }
  void TearDown() override {
    // The driver was built on the root by reference, so it goes before the root is freed. The grid
    // has the root as its owner and is not freed separately.
    ui.reset();
    root->Free();
  }

  // The cast is to a reference, so a presentation of another type throws std::bad_cast instead of
  // giving a null pointer.
  TStyledGrid& Presentation() { return dynamic_cast<TStyledGrid&>(*grid->Presentation()); }
  // A point of the root inside the cell's middle.
  TPointF InCell(int col, int row) {
    // CellRect answers in content coordinates, which do not change with scrolling. For cell (1, 4)
    // the rectangle is 100,80 to 200,100 and its middle 150,90. Subtracting the viewport position
    // gives the place in the content layout, which is then converted to root coordinates. A cell
    // scrolled out of view gives a point outside the viewport.
    const TRectF cell = grid->CellRect(col, row);
    const TPointF content{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    TControl* viewport = grid->ContentLayout();
    return viewport->LocalToAbsolute(content - grid->ViewportPosition());
  }

  TRoot* root = nullptr;
  std::unique_ptr<TUiDriver> ui;
  TGrid* grid = nullptr;
  int asked = 0;
  std::vector<std::pair<int, int>> moves;
};

TEST_F(GridTest, CellsLieInRowsAndColumnsOfTheContent) {
  // With widths 100, 60 and 100 the columns start at 0, 100 and 160 and end at 260. Rows are 20
  // high, so row 49 spans 980 to 1000.
  grid->Columns(1)->SetWidth(60);
  EXPECT_EQ(grid->CellRect(0, 0), (TRectF{0, 0, 100, 20}));
  EXPECT_EQ(grid->CellRect(1, 3), (TRectF{100, 60, 160, 80}));
  EXPECT_EQ(grid->CellRect(2, 49), (TRectF{160, 980, 260, 1000}));
  for (auto [col, row] : {std::pair{3, 0}, {-1, 0}, {0, 50}, {0, -1}})
    EXPECT_EQ(grid->CellRect(col, row), (TRectF{-1, -1, -1, -1})) << col << "," << row;
  // Hiding a column closes its gap but does not renumber the others: column 2 moves left from 160
  // to 100 and is still found as index 2. The content narrows to 200.
  grid->Columns(1)->SetVisible(false);
  EXPECT_EQ(grid->CellRect(1, 0), (TRectF{-1, -1, -1, -1})) << "a hidden column";
  EXPECT_EQ(grid->CellRect(2, 0), (TRectF{100, 0, 200, 20}));
  EXPECT_EQ(grid->ColumnAt(150), 2);
  EXPECT_EQ(grid->ColumnAt(250), -1);
  // 39.5 lies in the second row, which covers 20 up to 40. The lower end of the content is
  // exclusive: 50 rows of 20 end at 1000, which belongs to no row.
  EXPECT_EQ(grid->RowAt(39.5f), 1);
  EXPECT_EQ(grid->RowAt(1000), -1);
  EXPECT_EQ(grid->ContentBounds(), (TRectF{0, 0, 200, 1000}));
}

TEST_F(GridTest, OnlyTheVisibleRowsAreAskedForAndTheirValuesAreKept) {
  grid->SetRowCount(1000000);
  EXPECT_EQ(grid->ContentBounds().Height(), 20000000);
  // Both the counter and the cache start empty, so the next paint has to request each cell it
  // shows.
  asked = 0;
  grid->ClearCache();
  ui->Render();
  const int rows = grid->VisibleRowCount();
  // The grid is 200 high, room for ten rows of 20 at most. The range allows for the header's
  // height and for a row cut at the edge.
  EXPECT_GE(rows, 8);
  EXPECT_LE(rows, 11);
  EXPECT_EQ(asked, rows * 3) << "one request per visible cell";
  ui->Render();
  EXPECT_EQ(asked, rows * 3) << "kept for the next paint";
  // Ten million units down at 20 per row puts row 500000 at the top. None of these rows has been
  // painted before, so they are requested afresh.
  grid->SetViewportPosition({0, 20 * 500000});
  asked = 0;
  ui->Render();
  EXPECT_EQ(grid->TopRow(), 500000);
  EXPECT_EQ(asked, grid->VisibleRowCount() * 3);
  EXPECT_LE(grid->Model()->CachedValues(), TGridModel::CacheLimit);
  // A grid scrolled through stays within the cache's limit.
  for (int i = 0; i < 400; ++i) {
    // One step is 200 units, or ten rows. 400 steps pass about 4000 rows, some 12000 cells, so the
    // cache meets far more values than one screen holds.
    grid->ScrollBy(0, -200);
    ui->Render();
  }
  EXPECT_LE(grid->Model()->CachedValues(), TGridModel::CacheLimit);
}

TEST_F(GridTest, KeysMoveTheSelectionAndKeepItInView) {
  grid->SetFocus();
  struct Case {
    Word Key;
    TShiftState Shift;
    int Col, Row;
  };
  // The cases run in sequence on one grid, each starting from the cell the previous one left. The
  // first Down lands on row 0, so no row is selected before it. Next goes from row 1 to 9 and
  // Prior back again, a page of eight rows. Ctrl with Home or End changes the row and keeps the
  // column, while plain Home and End keep the row. Right, Down and Left at the border stay where
  // they are.
  const Case cases[] = {
      {vk::Down, {}, 0, 0},  {vk::Down, {}, 0, 1},       {vk::Right, {}, 1, 1},      {vk::End, {}, 2, 1},
      {vk::Right, {}, 2, 1}, {vk::Home, {}, 0, 1},       {vk::Next, {}, 0, 9},       {vk::Prior, {}, 0, 1},
      {vk::Up, {}, 0, 0},    {vk::End, {ssCtrl}, 0, 49}, {vk::Down, {}, 0, 49},      {vk::Tab, {}, 1, 49},
      {vk::Tab, {}, 2, 49},  {vk::Home, {ssCtrl}, 2, 0}, {vk::Tab, {ssShift}, 1, 0}, {vk::Tab, {ssShift}, 0, 0},
      {vk::Left, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Key) + " to " + std::to_string(c.Col) + "," + std::to_string(c.Row));
    ui->Press(c.Key, c.Shift);
    EXPECT_EQ(grid->ColumnIndex(), c.Col);
    EXPECT_EQ(grid->Selected(), c.Row);
    // Cell and viewport are both in content coordinates, so they compare directly. Ctrl+End is the
    // strongest case: row 49 ends at 1000, far below the first screen.
    const TRectF cell = grid->CellRect(c.Col, c.Row);
    EXPECT_GE(cell.Top, grid->ViewportPosition().Y);
    EXPECT_LE(cell.Bottom, grid->ViewportPosition().Y + grid->ViewportSize().cy) << "the selection in view";
  }
  // Tab at the last cell goes on to the next control; within a row it wraps to the next.
  grid->SelectCell(2, 0);
  ui->Press(vk::Tab);
  EXPECT_EQ((std::pair{grid->ColumnIndex(), grid->Selected()}), (std::pair{0, 1}));
  grid->SelectCell(2, 49);
  // The new control must accept focus, otherwise Tab would have nowhere to go when the grid lets
  // it pass at the last cell.
  auto* next = Create<TRectangle>(root);
  next->SetCanFocus(true);
  next->SetParent(root);
  ui->Press(vk::Tab);
  EXPECT_EQ(ui->Focused(), next);
}

TEST_F(GridTest, SelectingACellAsksFirstAndReportsOnce) {
  // The handler refuses column 1 whatever the row, so a refusal can be told apart from a clamped
  // or repeated request.
  grid->OnSelectCell = [](TObject*, int col, int, bool& canSelect) { canSelect = col != 1; };
  // Drops anything recorded during set-up, so the comparison below sees just these calls.
  moves.clear();
  EXPECT_TRUE(grid->SelectCell(0, 3));
  EXPECT_FALSE(grid->SelectCell(1, 3)) << "refused";
  EXPECT_TRUE(grid->SelectCell(0, 3)) << "the same cell again";
  // Column 7 and row 99 are pulled back to the last cell, (2, 49). Of the four calls two are
  // reported: the refused one and the repeated one add nothing.
  EXPECT_TRUE(grid->SelectCell(7, 99)) << "clamped";
  EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 3}, {2, 49}}));
  // The selection was on row 49, which no longer exists, so it moves to row 9. With no rows left
  // it becomes -1.
  grid->SetRowCount(10);
  EXPECT_EQ(grid->Selected(), 9) << "onto the new last row";
  grid->SetRowCount(0);
  EXPECT_EQ(grid->Selected(), -1);
}

TEST_F(GridTest, APressSelectsTheCellUnderItAndAClickIsReported) {
  std::vector<std::string> clicks;
  grid->OnCellClick = [&](TColumn* column, int row) {
    clicks.push_back(ToUtf8(column->Header()) + " " + std::to_string(row));
  };
  // Press and release share one point. The press alone moves the selection and focus, and the pair
  // makes the click.
  const TPointF at = InCell(1, 4);
  root->HandleMouseDown(TMouseButton::mbLeft, {}, at);
  root->HandleMouseUp(TMouseButton::mbLeft, {}, at);
  EXPECT_EQ(grid->ColumnIndex(), 1);
  EXPECT_EQ(grid->Selected(), 4);
  EXPECT_EQ(ui->Focused(), grid);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Size 4"}));
  // Below the last row nothing changes.
  grid->SetRowCount(3);
  ui->Settle();
  // The three remaining rows take 60 units and the press is well below them. Row 2 is selected
  // already, because shrinking the grid moved the selection up from row 4.
  root->HandleMouseDown(TMouseButton::mbLeft, {}, TPointF{100, 180});
  root->HandleMouseUp(TMouseButton::mbLeft, {}, TPointF{100, 180});
  EXPECT_EQ(grid->Selected(), 2);
}

TEST_F(GridTest, TheWheelAndTheBarsScroll) {
  // A negative delta turns the wheel towards the user, which scrolls down and increases the
  // viewport's Y.
  ui->Wheel(*grid, -120);
  EXPECT_GT(grid->ViewportPosition().Y, 0);
  ASSERT_NE(Presentation().VScrollBar(), nullptr);
  EXPECT_TRUE(Presentation().VScrollBar()->Visible());
  EXPECT_FALSE(Presentation().HScrollBar()->Visible()) << "three columns fit";
  EXPECT_GT(Presentation().VScrollBarWidth(), 0);
  EXPECT_EQ(Presentation().HScrollBarHeight(), 0);
  // Three columns need 300 of the grid's 320 units. The fourth raises that to 400, so the
  // horizontal bar has to appear.
  grid->AddColumn(u"Extra");
  ui->Settle();
  EXPECT_TRUE(Presentation().HScrollBar()->Visible()) << "four do not";
}

TEST_F(GridTest, TheHeaderFollowsTheColumnsAndTheScroll) {
  THeader* header = Presentation().Header();
  ASSERT_NE(header, nullptr);
  auto texts = [&] {
    std::vector<std::string> result;
    // A column's item is a TGridHeaderItem and the filler is not. The "+" marks the filler, so the
    // expected lists also check that it stays last.
    for (THeaderItem* item : header->Items())
      result.push_back((dynamic_cast<TGridHeaderItem*>(item) ? "" : "+") + ToUtf8(item->Text()));
    return result;
  };
  EXPECT_EQ(texts(), (std::vector<std::string>{"Name", "Size", "Kind", "+"})) << "one per column, then the filler";
  grid->Columns(0)->SetHeader(u"File");
  grid->AddColumn(u"Date");
  ui->Settle();
  EXPECT_EQ(texts(), (std::vector<std::string>{"File", "Size", "Kind", "Date", "+"}));
  // Freeing a column also takes it out of the grid, and the columns behind it move up one index.
  grid->Columns(1)->Free();
  ui->Settle();
  EXPECT_EQ(texts(), (std::vector<std::string>{"File", "Kind", "Date", "+"}));
  // The items are fetched after the column was freed, so none of them belongs to it. They are used
  // again after the width change and the scroll below, which relies on the header keeping its item
  // objects through both.
  const std::vector<THeaderItem*> items = header->Items();
  EXPECT_EQ(items[1]->Position().X(), 100);
  EXPECT_EQ(items[3]->Position().X(), 300) << "the filler after the last column";
  grid->Columns(0)->SetWidth(200);
  // The columns now need 400 units, more than the viewport shows, so a scroll of 40 is not
  // clamped. Item 1 starts at 200 in the content and shows at 200 - 40 = 160.
  grid->SetViewportPosition({40, 0});
  ui->Settle();
  EXPECT_EQ(grid->ViewportPosition().X, 40);
  EXPECT_EQ(header->Offset(), 40);
  EXPECT_EQ(items[1]->Position().X(), 160) << "scrolled with the cells";
  EXPECT_EQ(items[1]->Width(), 100);

  // Without the Header option the header is hidden.
  grid->SetOptions(grid->Options().Exclude(TGridOption::Header));
  ui->Settle();
  EXPECT_FALSE(header->Visible());
}

TEST_F(GridTest, DraggingAHeaderEdgeSizesTheColumnAndAClickOnAnItemIsReported) {
  THeader* header = Presentation().Header();
  ASSERT_NE(header, nullptr);
  std::vector<TColumn*> clicked;
  grid->OnHeaderClick = [&](TColumn* column) { clicked.push_back(column); };
  // The first column ends at 100, so this point is on the edge between the first two items. Moving
  // it by 30 makes the column 130 wide.
  const TPointF edge = header->LocalToAbsolute({100, header->Height() / 2});
  root->HandleMouseDown(TMouseButton::mbLeft, {}, edge);
  root->HandleMouseMove({ssLeft}, edge + TPointF{30, 0});
  root->HandleMouseUp(TMouseButton::mbLeft, {}, edge + TPointF{30, 0});
  ui->Settle();
  EXPECT_EQ(grid->Columns(0)->Width(), 130);
  EXPECT_EQ(grid->CellRect(1, 0).Left, 130);
  EXPECT_TRUE(clicked.empty()) << "a drag is no click";
  // Column 1 now spans 130 to 230, so 180 is its middle, away from either sizing edge.
  ui->Click(*header, TPointF{180, header->Height() / 2});
  EXPECT_EQ(clicked, (std::vector<TColumn*>{grid->Columns(1)}));
  // Without ColumnResize the edge does not move, and without HeaderClick nothing is reported.
  grid->SetOptions(grid->Options().Exclude(TGridOption::ColumnResize).Exclude(TGridOption::HeaderClick));
  ui->Settle();
  // The edge is looked for at 130, where the first drag left it. Pressing at 100 would miss it and
  // prove nothing about the option.
  const TPointF edge2 = header->LocalToAbsolute({130, header->Height() / 2});
  root->HandleMouseDown(TMouseButton::mbLeft, {}, edge2);
  root->HandleMouseMove({ssLeft}, edge2 + TPointF{30, 0});
  root->HandleMouseUp(TMouseButton::mbLeft, {}, edge2 + TPointF{30, 0});
  ui->Click(*header, TPointF{180, header->Height() / 2});
  EXPECT_EQ(grid->Columns(0)->Width(), 130);
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(GridTest, ColumnKindsShowTheirValues) {
  // These columns have no owner and no grid: turning a value into text needs just the column and
  // its format.
  TColumn text(nullptr);
  TDateColumn date(nullptr);
  date.SetFormat(u"yyyy-mm-dd");
  struct Case {
    const TColumn* Column;
    TValue Value;
    const char* Shown;
  };
  // An empty value and a null object both show as nothing. The date column formats dates and
  // passes text that is not a date through unchanged.
  const Case cases[] = {
      {&text, TValue::From(u"abc"), "abc"},
      {&text, TValue::From(42), "42"},
      {&text, TValue::From(2.5), "2.5"},
      {&text, TValue::From(true), "True"},
      {&text, TValue(), ""},
      {&text, TValue::From(static_cast<TObject*>(nullptr)), ""},
      {&date, TValue::From(EncodeDate(2026, 12, 17)), "2026-12-17"},
      {&date, TValue::From(u"later"), "later"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.Column->ValueToString(c.Value)), c.Shown);
  // The lookup by class name ignores case.
  EXPECT_TRUE(TColumnClasses::Contains(u"tstringcolumn"));
  // Created without an owner, so the column has to be freed here. An unknown name gives null, not
  // an exception.
  TColumn* made = TColumnClasses::Create(u"TDateColumn", nullptr);
  ASSERT_NE(dynamic_cast<TDateColumn*>(made), nullptr);
  made->Free();
  EXPECT_EQ(TColumnClasses::Create(u"TNoColumn", nullptr), nullptr);
}

TEST_F(GridTest, ASmallGridInPixels) {
  grid->SetOptions(grid->Options().Include(TGridOption::AlternatingRowBackground));
  // Four rows take 80 units, so nothing is scrolled and all the cells sampled below are in view.
  grid->SetRowCount(4);
  grid->SelectCell(1, 2);
  grid->SetFocus();
  const TBitmap frame = ui->Render();
  auto pixel = [&](TPointF p) { return frame.Pixel(int(p.X), int(p.Y)); };
  const TRectF header = Presentation().Header()->AbsoluteRect();
  EXPECT_NE(pixel({header.Left + 50, header.Top + 3}), 0xFFFFFFFFu) << "the header bar";
  // Rows: white, then every second one shaded; the selected cell's row under the selection colour.
  const TPointF row0 = InCell(0, 0), row1 = InCell(0, 1);
  // 40 right of the middle is 10 short of the right edge of a 100 wide cell, clear of short text
  // such as "r0c0". The sample therefore sees the background.
  EXPECT_EQ(pixel(row0 + TPointF{40, 0}), 0xFFFFFFFFu);
  EXPECT_NE(pixel(row1 + TPointF{40, 0}), 0xFFFFFFFFu) << "an alternate row";
  const TPointF selected = InCell(1, 2) + TPointF{40, 0};
  EXPECT_NE(pixel(selected), 0xFFFFFFFFu) << "the selected cell";
  EXPECT_EQ(pixel(InCell(0, 2) + TPointF{40, 0}), 0xFFFFFFFFu) << "only the cell, not the row";
  // Every cell's text is drawn inside it.
  for (auto [col, row] : {std::pair{0, 0}, {1, 0}, {2, 1}, {0, 3}, {2, 3}}) {
    // Counts pixels whose lowest byte is under 100, which white and light shades do not reach. The
    // selected cell (1, 2) is not among the cells tried, since its selection colour could be
    // counted as text.
    int dark = 0;
    const TRectF cell = grid->CellRect(col, row);
    // InCell gives the middle in root coordinates. Going back half the cell's size gives its top
    // left corner, where the scan of the frame starts.
    const TPointF origin = InCell(col, row) - TPointF{cell.Width() / 2, cell.Height() / 2};
    for (int y = 0; y < int(cell.Height()); ++y)
      for (int x = 0; x < int(cell.Width()); ++x)
        if ((frame.Pixel(int(origin.X) + x, int(origin.Y) + y) & 0xFF) < 100) ++dark;
    EXPECT_GT(dark, 10) << col << "," << row;
  }
  // Below the last row the grid is empty.
  EXPECT_EQ(pixel(TPointF{60, grid->AbsoluteRect().Bottom - 10}), 0xFFFFFFFFu);
}

}  // namespace
