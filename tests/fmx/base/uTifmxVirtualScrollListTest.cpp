// The virtual scroll list and its column collection: widths shared by ratio with minimums, row
// heights summed for tops and offsets, the rows in view in both sizing modes, scrolling that
// recycles rows into their kind's pool, rows rebuilt after a change above, in or below the view,
// the focused row following the keyboard focus, Tab over the visible rows, Ctrl+Insert and
// Ctrl+Delete, editability reaching the rows, the accessible rows, and the separators in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxEdit.h"
#include "fmx/base/uTifmxVirtualScrollList.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "tests/fmx/base/AccessibleTestForm.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TControl;
using fmx::Word;
namespace vk = fmx::vk;
using TRows = TiRange<int>;

// --- The column collection ---------------------------------------------------------------------

TEST(TiCellCollectionTest, SharesTheFullSizeByRatioWithMinimums) {
  struct Case {
    std::vector<int> ratios, minimums;
    float fullSize;
    std::vector<float> widths;
  };
  const Case cases[] = {
      {{50, 50}, {0, 0}, 101, {50, 50}},      // 50.5 rounds to the even 50
      {{50, 50}, {0, 0}, 103, {52, 52}},      // 51.5 rounds to 52
      {{10, 90}, {100, 0}, 500, {100, 400}},  // the first is below its minimum: the rest shares 400
      {{50, 50}, {100, 100}, 150, {75, 75}},  // the minimums exceed the full size: plain shares
      {{50, 50}, {100, 100}, 197, {98, 98}},  // 98.5 to the even 98, both below: plain shares
      {{0, 0}, {0, 0}, 300, {0, 0}},          // no ratios: nothing to share
      {{}, {}, 300, {}},
  };
  // The columns are filled before the full size is set, so the widths read afterwards come from
  // the final ratios and minimums. They are compared exactly, which works because the expected
  // shares are whole numbers that a float holds without error.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.ratios) + " min " + testing::PrintToString(k.minimums) + " of " +
                 std::to_string(k.fullSize));
    TiColumnCollection columns(nullptr);
    for (size_t i = 0; i < k.ratios.size(); ++i) {
      TiColumnItem* item = columns.Add();
      item->SetRatio(k.ratios[i]);
      item->SetMinSize(k.minimums[i]);
    }
    columns.SetFullSize(k.fullSize);
    EXPECT_EQ(columns.CalculatedWidths(), k.widths);
  }
}

// Each change is followed by a read of the widths, with no call in between that asks for a new
// calculation.
TEST(TiCellCollectionTest, RecalculatesAfterEveryChangeAndNamesItsColumns) {
  TiColumnCollection columns(nullptr);
  columns.SetFullSize(300);
  EXPECT_TRUE(columns.CalculatedWidths().empty());
  columns.Add();
  // A single column takes the whole size, whatever its ratio.
  EXPECT_EQ(columns.CalculatedWidths(), (std::vector<float>{300}));
  // The first column keeps the default ratio 50, so the shares are 300 * 50 / 150 = 100 and 300 *
  // 100 / 150 = 200.
  columns.Add()->SetRatio(100);
  EXPECT_EQ(columns.CalculatedWidths(), (std::vector<float>{100, 200}));
  columns.BeginUpdate();
  // The share of 100 is below the new minimum, so the column gets 250 and the other one the
  // remaining 50.
  columns.Items(0)->SetMinSize(250);  // inside a batch too
  EXPECT_EQ(columns.CalculatedWidths(), (std::vector<float>{250, 50}));
  columns.EndUpdate();
  // The plain share would now be 600 * 50 / 150 = 200, still under the minimum of 250, so the
  // second column takes all of the growth beyond that: 350.
  columns.SetFullSize(600);
  EXPECT_EQ(columns.CalculatedWidths(), (std::vector<float>{250, 350}));

  TiColumnCollection copy(nullptr);
  copy.Assign(&columns);
  // The copy gets a full size of its own before its widths are read; what is under test is the
  // ratio and minimum of its items.
  copy.SetFullSize(600);
  EXPECT_EQ(copy.CalculatedWidths(), (std::vector<float>{250, 350})) << "copies carry ratio and minimum";
  EXPECT_EQ(copy.GetAttrCount(), 3);
  EXPECT_EQ(copy.GetAttr(2), u"Min Size");
  // The attribute comes first and the item second: attribute 0 of item 1 is the second column's
  // name, numbered from zero.
  EXPECT_EQ(copy.GetItemAttr(0, 1), u"Column1");
  EXPECT_EQ(copy.GetItemAttr(1, 1), u"100");
  EXPECT_EQ(copy.GetItemAttr(2, 0), u"250");
  // Made outside a collection, so no collection frees it and the test has to.
  TiColumnItem* fresh = Create<TiColumnItem>();
  EXPECT_EQ(fresh->Ratio(), 50);
  fresh->Free();
}

// Notes the dialog keys that reach it.
class TKeyProbe : public TControl {
 public:
  using TControl::TControl;
  // The inherited handling runs first, so a key consumed there counts as consumed here too.
  void DialogKey(Word& aKey, fmx::TShiftState aShift) override {
    TControl::DialogKey(aKey, aShift);
    // A handler consumes a key by setting it to zero. What is recorded is therefore a key nobody
    // before this control, nor its own base class, wanted.
    if (aKey != 0) Keys.push_back(aKey);
  }
  std::vector<Word> Keys;
};

// --- The list ------------------------------------------------------------------------------------

// A 400 × 320 window with a list whose viewport is 288 × 100 (a vertical bar beside it) and
// whose rows are a layout holding an edit and a button; the handler notes every row it is asked
// for, takes pooled rows back, and sizes a row by heightOf when that is set.
class TifmxVirtualScrollListTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    form = MakeForm<TAccessibleForm>();
    form->SetBounds(fmx::TRect{100, 100, 500, 420});
    form->SetFill(0xFFFFFFFFu);
    list = Create<TifmxVirtualScrollList>(form);
    // The frame takes 9 of the height, which leaves the 100 high viewport that the row numbers in
    // the tests are worked out from.
    list->SetBounds(10, 10, 300, 109);
    list->SetParent(form);
    outside = Create<TifmxEdit>(form);
    outside->SetBounds(10, 200, 100, 40);
    outside->SetParent(form);
    // Set before any test gives the list a row count, so the first rows are already built here.
    // Tests that replace the handler do so before SetRowCount for the same reason.
    list->OnGetRow = [this](TObject* aSender, int aIndex, String& aKind) -> TControl* {
      EXPECT_EQ(aSender, list);
      asked.push_back(aIndex);
      aKind = u"row";
      // The kind has to be the same when a row is made and when it is taken back, since the pool
      // is searched by it. A null result means that the pool has nothing of this kind and a new
      // row must be built.
      TControl* row = list->PopRecycledRow(aKind);
      if (row) {
        reused.push_back(aIndex);
      } else {
        row = Create<fmx::TLayout>(form);
        // The edit is added before the button. EditOf and ButtonOf rely on this order, as they
        // take the first and the last child, and it also makes the edit the row's first tab stop.
        auto* edit = Create<TifmxEdit>(form);
        edit->SetAlign(fmx::TAlignLayout::Client);
        edit->SetParent(row);
        auto* button = Create<TifmxButton>(form);
        button->SetAlign(fmx::TAlignLayout::Right);
        button->SetWidth(40);
        button->SetParent(row);
      }
      // Set for new and reused rows alike: a control from the pool still carries the index of the
      // row it showed before, and Shown reads this tag.
      row->SetTag(aIndex);
      // A pooled row also keeps its old height, so it is sized again for the new index. Only the
      // tests with automatic row sizing set heightOf.
      if (heightOf) row->SetHeight(heightOf(aIndex));
      return row;
    };
    // The log keeps the old index, the new index and whether a row control came along, so one
    // string such as "2>-1 nil" checks all three arguments.
    list->OnFocusedRowChange = [this](TObject*, int aPrev, int aNew, TControl* aRow) {
      focusLog.push_back(std::to_string(aPrev) + ">" + std::to_string(aNew) + (aRow ? "" : " nil"));
    };
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    ui->Settle();
  }
  void TearDown() override {
    // The driver was built on the form, so it goes before the base class tears the form down.
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  // The rows with a visible control in the content, by the index each was last built for.
  std::vector<int> Shown() {
    // Recycled rows stay children of the content but are hidden, so visibility tells the rows in
    // use from those in the pool.
    std::vector<int> shown;
    for (TControl* row : list->ScrollBox()->Content()->Controls())
      if (row->Visible()) shown.push_back(int(row->Tag()));
    // Sorting makes the result independent of the child order, which need not follow the row order
    // once controls are reused.
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  // Both ends are included; a high end below the low one gives an empty list.
  static std::vector<int> Span(int aLow, int aHigh) {
    std::vector<int> span;
    for (int i = aLow; i <= aHigh; ++i) span.push_back(i);
    return span;
  }
  // Only for a row that is rendered: RenderedRow gives null for a row without a control, and the
  // result is used at once.
  TifmxEdit* EditOf(int aIndex) { return dynamic_cast<TifmxEdit*>(list->RenderedRow(aIndex)->Controls().front()); }
  TifmxButton* ButtonOf(int aIndex) { return dynamic_cast<TifmxButton*>(list->RenderedRow(aIndex)->Controls().back()); }
  // Settling after the move lets the list recycle and build rows, so callers can look at the new
  // rows straight away.
  void ScrollTo(float aY) {
    list->ScrollBox()->SetViewportPosition({0, aY});
    ui->Settle();
  }
  float ViewportY() { return list->ScrollBox()->ViewportPosition().Y; }
  // Starts from the form's focused control instead of asking the list for its focused index, so it
  // is an independent check. It gives -1 when the focus is in no row.
  int FocusedRow() { return list->RowContainingObject(form->Focused()).first; }
  // Every rendered row stands at its own top, as high as its row, one below the other.
  void ExpectRowsInPlace() {
    for (int i = list->RenderedRowRange().Low; i <= list->RenderedRowRange().High; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      TControl* row = list->RenderedRow(i);
      // A failed assertion leaves this helper only; the calling test goes on.
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->Position().Y(), list->RowTop(i));
      EXPECT_EQ(row->Height(), list->RowHeightOf(i));
      // For the last row this asks for the top of the index one past the end, which is the total
      // height of the rows.
      EXPECT_EQ(list->RowTop(i + 1), list->RowTop(i) + list->RowHeightOf(i));
    }
  }

  TAccessibleForm* form = nullptr;
  TifmxVirtualScrollList* list = nullptr;
  TifmxEdit* outside = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
  // Both logs grow through the whole test. A test that wants only the rows asked for by one step
  // clears asked before that step.
  std::vector<int> asked, reused;
  std::vector<std::string> focusLog;
  std::function<float(int)> heightOf;
};

TEST_F(TifmxVirtualScrollListTest, FixedRowsInViewAtEveryScrollPosition) {
  EXPECT_EQ(list->RowHeight(), 48);
  EXPECT_EQ(list->RowSizingMode(), TiRowSizingMode::Fixed);
  list->SetRowCount(10);
  ui->Settle();
  ASSERT_EQ(list->ViewportSize(), (fmx::TSizeF{288, 100}));
  EXPECT_EQ(Shown(), Span(0, 2)) << "the bottom 101 / 48 ends in row 2";
  // All ten rows count, not just the three that have controls: 10 * 48 = 480.
  EXPECT_EQ(list->ScrollBox()->ContentSize().cy, 480);
  EXPECT_EQ(list->RenderedRow(1)->BoundsRect(), (fmx::TRectF{0, 48, 288, 96}));

  struct Case {
    float y;
    TRows rows;
  };
  // The edges are the point here. At 48 row 0 has just left the view but is still kept; at 49 it
  // goes. At 380, the furthest scroll position (480 - 100), the bottom lies exactly at the end of
  // the rows and the range stops at row 9.
  const Case cases[] = {
      {0, {0, 2}}, {47, {0, 3}}, {48, {0, 3}}, {49, {1, 3}}, {200, {4, 6}}, {380, {7, 9}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("y " + std::to_string(k.y));
    ScrollTo(k.y);
    EXPECT_EQ(list->VisibleRowRange(), k.rows);
    EXPECT_EQ(list->RenderedRowRange(), k.rows);
    EXPECT_EQ(Shown(), Span(k.rows.Low, k.rows.High));
    ExpectRowsInPlace();
  }
}

// Three rows fill the view at the start, so each scroll by about one row frees exactly one control
// and needs exactly one.
TEST_F(TifmxVirtualScrollListTest, ScrollingRecyclesRowsIntoThePoolOfTheirKind) {
  list->SetRowCount(10);
  ui->Settle();
  TControl* first = list->RenderedRow(0);
  asked.clear();
  ScrollTo(49);
  // Rows 1 and 2 stay in view and are not asked for again. Row 0 must be in the pool before row 3
  // is requested, or the handler would have to make a fourth control.
  EXPECT_EQ(asked, (std::vector<int>{3}));
  EXPECT_EQ(reused, (std::vector<int>{3})) << "row 3 took row 0's control from the pool";
  EXPECT_EQ(list->RenderedRow(3), first);
  // The reused control is moved to its new row's top, 3 * 48.
  EXPECT_EQ(first->Position().Y(), 144);
  EXPECT_EQ(first->Tag(), 3) << "built again for its new row";

  ScrollTo(0);
  EXPECT_EQ(reused, (std::vector<int>{3, 0})) << "and row 0 row 3's";
  EXPECT_EQ(list->RenderedRow(0), first);
  ScrollTo(49);
  EXPECT_EQ(list->PopRecycledRow(u"row"), nullptr) << "row 3 took row 0's again: the pool is empty";
  EXPECT_EQ(list->PopRecycledRow(u"other"), nullptr) << "a kind never pooled";
  const size_t controls = list->ScrollBox()->Content()->Controls().size();
  for (float y : {100.f, 200.f, 300.f, 380.f, 0.f}) ScrollTo(y);
  // One control more is allowed because some positions cut four rows, as the view at 47 does.
  EXPECT_LE(list->ScrollBox()->Content()->Controls().size(), controls + 1)
      << "scrolling reuses the pool instead of making rows";
}

TEST_F(TifmxVirtualScrollListTest, AHandlerThatGivesNothingLeavesTheRowEmpty) {
  // A copy of the fixture's handler, taken before it is replaced, so the new one can pass the
  // other rows on to it.
  auto rows = list->OnGetRow;
  list->OnGetRow = [&](TObject* aSender, int aIndex, String& aKind) -> TControl* {
    return aIndex == 1 ? nullptr : rows(aSender, aIndex, aKind);
  };
  list->SetRowCount(10);
  ui->Settle();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 2}));
  // Row 1 lies inside the rendered range and still has no control, so code that walks the range
  // must expect null.
  EXPECT_EQ(list->RenderedRow(1), nullptr);
  EXPECT_EQ(list->RowContainingObject(nullptr).first, -1);
  list->SetFocusedRowIndex(1);  // nothing to focus
  // The empty row now leaves the view, which must work without a control to recycle.
  ScrollTo(100);
  EXPECT_EQ(Shown(), Span(2, 4));
  EXPECT_EQ(list->GetAccessibleChildCount(), 3);
}

TEST_F(TifmxVirtualScrollListTest, AutoRowsTakeTheirOwnHeights) {
  // Even rows are 20 high and odd rows 30, so the tops run 0, 20, 50, 70, 100. Row 4 begins right
  // at the viewport's bottom edge and is still rendered.
  heightOf = [](int aIndex) { return aIndex % 2 ? 30.f : 20.f; };
  list->SetRowSizingMode(TiRowSizingMode::Auto);
  list->SetRowCount(100);
  ui->Settle();
  EXPECT_EQ(Shown(), Span(0, 4)) << "measured rows are lower than 48: more of them fit";
  EXPECT_EQ(list->RowTop(4), 100);
  // The five measured rows add up to 20 + 30 + 20 + 30 + 20 = 120.
  EXPECT_EQ(list->ScrollBox()->ContentSize().cy, 120 + 95 * 48) << "rows not measured count 48";
  ExpectRowsInPlace();

  // Rows measured far down, then the rows above them come into view from the top.
  ScrollTo(3000);
  const TRows far = list->RenderedRowRange();
  // Going up brings in rows that counted 48 until now and turn out to be 20 or 30 high, which
  // shifts every row below them. The step of 23 is no multiple of a row height, so the view's top
  // cuts the rows at changing places.
  for (float y = 3000; y > 2500; y -= 23) {
    ScrollTo(y);
    ExpectRowsInPlace();
  }
  EXPECT_LT(list->RenderedRowRange().Low, far.Low);

  // In this mode the row height is the estimate for rows not measured yet, and changing it must
  // leave the rendered rows joined without gaps.
  list->SetRowHeight(40);
  ui->Settle();
  ExpectRowsInPlace();
  EXPECT_THROW(list->SetRowHeight(0), EArgumentOutOfRangeException);
  EXPECT_THROW(list->SetRowCount(-1), EArgumentOutOfRangeException);
  // The rejected value has not been stored.
  EXPECT_EQ(list->RowHeight(), 40);
}

TEST_F(TifmxVirtualScrollListTest, DeletingARowTakesItsHeightAlong) {
  heightOf = [](int aIndex) { return 20.f + float(aIndex); };  // built for its index at the time
  list->SetRowSizingMode(TiRowSizingMode::Auto);
  list->SetRowCount(10);
  ui->Settle();
  asked.clear();
  list->DeleteRow(1);
  ui->Settle();
  EXPECT_EQ(list->RowCount(), 9);
  EXPECT_EQ(asked.front(), 1) << "from the deleted row down";
  EXPECT_EQ(list->RowHeightOf(0), 20);
  // The row that moved up was 22 high at index 2. Being asked for again at index 1 it becomes 21,
  // so a stale height would show.
  EXPECT_EQ(list->RowHeightOf(1), 21) << "rebuilt for its new index";
  ExpectRowsInPlace();
  // Nine rows are left, so 8 is the last valid index.
  EXPECT_THROW(list->DeleteRow(9), EArgumentOutOfRangeException);
}

TEST_F(TifmxVirtualScrollListTest, ChangesAboveInAndBelowTheViewRebuildTheRowsInView) {
  list->SetRowCount(10);
  // The top at 97 is just past row 2's own top at 96, which keeps rows 0 and 1 out of the rendered
  // range.
  ScrollTo(97);  // rows 2..4
  struct Case {
    const char* change;
    std::function<void()> apply;
    std::vector<int> rebuilt;
  };
  // The cases run in turn on the same list and the scroll position stays, so each starts from the
  // count the one before left: 10, then 11 after the insertion, then 10, 9 and 8 after the
  // deletions.
  const Case cases[] = {
      {"one row in view", [&] { list->UpdateRow(3); }, {3}},
      {"a row below the view", [&] { list->UpdateRow(8); }, {}},
      {"a range over the view's top",
       [&] {
         // Rows 0 and 1 have no controls, so only row 2 is built again.
         list->UpdateRows({0, 2});
       },
       {2}},
      {"a row inserted above",
       [&] {
         // The row count alone does not say where the new row went, so all rows are marked as
         // changed after it.
         list->SetRowCount(list->RowCount() + 1);
         list->UpdateRows({0, list->RowCount() - 1});
       },
       {2, 3, 4}},
      {"a row deleted above", [&] { list->DeleteRow(0); }, {2, 3, 4}},
      {"a row deleted in view", [&] { list->DeleteRow(3); }, {3, 4}},
      {"a row deleted below", [&] { list->DeleteRow(7); }, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    // Cleared for each case, so the log holds only what this change caused.
    asked.clear();
    k.apply();
    ui->Settle();
    EXPECT_EQ(asked, k.rebuilt);
    EXPECT_EQ(Shown(), Span(2, 4));
    ExpectRowsInPlace();
  }
  EXPECT_EQ(list->RowCount(), 8);
}

TEST_F(TifmxVirtualScrollListTest, AnEmptyViewportRendersNoRows) {
  list->SetRowCount(10);
  ui->Settle();
  // Less than the frame itself takes, so the viewport's height falls below zero instead of just
  // being small.
  list->SetHeight(1);
  ui->Settle();
  EXPECT_LE(list->ViewportSize().cy, 0);
  EXPECT_TRUE(list->RenderedRowRange().IsEmpty());
  EXPECT_TRUE(Shown().empty()) << "all recycled";
  list->SetHeight(109);
  ui->Settle();
  EXPECT_EQ(Shown(), Span(0, 2));
}

TEST_F(TifmxVirtualScrollListTest, TheFocusedRowFollowsTheKeyboard) {
  list->SetRowCount(10);
  ui->Settle();
  int reads = 0;
  // The autorun reads the focused index, which makes it run again when that index changes. The
  // first run happens in RunQueued, and its count is the base for the later comparison.
  IPtr<IiAutorunToken> autorun = Autorun(u"focused row", [&] {
    (void)list->FocusedRowIndex();
    ++reads;
  });
  RunQueued();
  const int before = reads;

  list->SetFocusedRowIndex(1);
  ui->Settle();
  EXPECT_EQ(form->Focused(), EditOf(1)) << "the row's first tab stop";
  EXPECT_EQ(list->FocusedRowIndex(), 1);
  ButtonOf(1)->SetFocus();
  ui->Settle();
  EXPECT_EQ(focusLog, (std::vector<std::string>{"-1>1"})) << "a move inside the row changes no row";
  EXPECT_TRUE(list->GetFocused());

  // Row 2 spans 96 to 144 and the viewport ends at 100, so the view moves by 44, just enough for
  // the row's bottom.
  EditOf(2)->SetFocus();  // half in view: scrolled up until its bottom shows
  ui->Settle();
  EXPECT_EQ(list->FocusedRowIndex(), 2);
  EXPECT_EQ(ViewportY(), 144 - 100);
  list->SetFocusedRowIndex(9);  // not rendered: nothing
  ui->Settle();
  EXPECT_EQ(list->FocusedRowIndex(), 2);

  outside->SetFocus();
  ui->Settle();
  EXPECT_EQ(list->FocusedRowIndex(), -1);
  EXPECT_FALSE(list->GetFocused());
  // Neither the move to the button nor the request for row 9 has left an entry.
  EXPECT_EQ(focusLog, (std::vector<std::string>{"-1>1", "1>2", "2>-1 nil"}));
  // Checks for a rise, not a number of runs, since the runs are queued.
  EXPECT_GT(reads, before) << "an autorun that read the focused row ran again";
  // The function writes to a local variable, so the autorun ends before the test does.
  autorun->Cancel();

  // A row half above the view is scrolled down until its top shows.
  ScrollTo(300);
  // Row 6 begins at 288, above the view's top at 300.
  EditOf(6)->SetFocus();
  ui->Settle();
  EXPECT_EQ(ViewportY(), 6 * 48);
}

TEST_F(TifmxVirtualScrollListTest, TabWalksTheVisibleRowsTopToBottom) {
  list->SetRowCount(10);
  ui->Settle();
  // Focuses the edit of row 0, so the first Tab goes to that row's button and the row changes with
  // every second Tab.
  list->SetFocusedRowIndex(0);
  ui->Settle();
  std::vector<int> rows;
  for (int i = 0; i < 12; ++i) {
    ui->Tab();
    ui->Settle();
    rows.push_back(FocusedRow());
  }
  // Each row's edit and button; the rows scroll into view as the focus reaches them, and rows
  // taken from the pool still come in row order.
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));
  ui->Tab(true);
  ui->Settle();
  // One step back from the edit of row 6 is the last stop of the row above.
  EXPECT_EQ(form->Focused(), ButtonOf(5));

  // Tab pressed while the view still slides towards the focused row, as a held key repeats.
  ScrollTo(0);
  // Row 2 is only half in view, so focusing it starts a slide. There is no settling before the
  // Tab, as that would let the slide finish and the case would be lost.
  ButtonOf(2)->SetFocus();
  ASSERT_TRUE(list->ScrollBox()->ScrollAnimating());
  ui->Tab();
  EXPECT_EQ(FocusedRow(), 3) << "the next row, not the control after the list";
}

TEST_F(TifmxVirtualScrollListTest, ARowThatIsOneControlTakesTheFocusItself) {
  // The row has no children here: the control the handler returns is the tab stop itself.
  list->OnGetRow = [this](TObject*, int, String& aKind) -> TControl* {
    aKind = u"button";
    TControl* row = list->PopRecycledRow(aKind);
    return row ? row : Create<TifmxButton>(form);
  };
  list->SetRowCount(3);
  ui->Settle();
  list->SetFocusedRowIndex(2);
  ui->Settle();
  EXPECT_EQ(form->Focused(), list->RenderedRow(2));
  list->DeleteRow(2);
  ui->Settle();
  EXPECT_EQ(form->Focused(), list->RenderedRow(1)) << "the focus stays in the list";
}

TEST_F(TifmxVirtualScrollListTest, CtrlInsertAndCtrlDeleteGoToTheEvents) {
  list->SetRowCount(3);
  ui->Settle();
  std::vector<std::string> events;
  list->OnInsertKeyPressed = [&](TObject*) { events.push_back("insert"); };
  list->OnDeleteKeyPressed = [&](TObject*) { events.push_back("delete"); };
  // After the list in the tree: it hears a key the list left.
  auto* probe = Create<TKeyProbe>(form);
  probe->SetParent(form);
  struct Case {
    const char* name;
    Word key;
    fmx::TShiftState shift;
    bool rowFocused;
    std::vector<std::string> events;
    bool consumed;
  };
  const Case cases[] = {
      {"Ctrl+Delete", vk::Delete, {fmx::ssCtrl}, true, {"delete"}, true},
      {"Ctrl+Insert", vk::Insert, {fmx::ssCtrl}, true, {"insert"}, true},
      {"Delete alone", vk::Delete, {}, true, {}, false},
      {"Ctrl+Shift+Delete", vk::Delete, {fmx::ssCtrl, fmx::ssShift}, true, {}, false},
      {"Ctrl+Delete outside the rows", vk::Delete, {fmx::ssCtrl}, false, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.rowFocused)
      ButtonOf(1)->SetFocus();
    else
      form->SetFocused(nullptr);
    ui->Settle();
    // Cleared after settling and right before the key press, so that only this key can leave a
    // trace.
    events.clear();
    probe->Keys.clear();
    ui->Press(k.key, k.shift);
    EXPECT_EQ(events, k.events);
    // An empty log means that the key never arrived, so it has to match the expectation that the
    // list consumed it.
    EXPECT_EQ(probe->Keys.empty(), k.consumed);
  }
  // Consumed also without a handler.
  list->OnDeleteKeyPressed = nullptr;
  // Without a handler the key still must not travel on, or another control could act on a
  // Ctrl+Delete meant for a row.
  ButtonOf(1)->SetFocus();
  probe->Keys.clear();
  ui->Press(vk::Delete, {fmx::ssCtrl});
  EXPECT_TRUE(probe->Keys.empty());
}

TEST_F(TifmxVirtualScrollListTest, DeletingTheLastRowMovesTheFocusToTheNewLastRow) {
  list->SetRowCount(3);
  ui->Settle();
  list->SetFocusedRowIndex(2);
  ui->Settle();
  list->DeleteRow(2);
  ui->Settle();
  EXPECT_EQ(list->FocusedRowIndex(), 1);
  EXPECT_EQ(form->Focused(), EditOf(1));
  // The focus is in row 1 when row 0 goes. One row is left, so index 0 is the only place for it.
  list->DeleteRow(0);
  ui->Settle();
  EXPECT_EQ(list->FocusedRowIndex(), 0) << "the row now at the deleted one's place";
}

TEST_F(TifmxVirtualScrollListTest, TheHeaderColumnsShareTheRowWidth) {
  list->SetTextPrompt(u"Events");
  ASSERT_EQ(list->HeaderColumns().size(), 1u);
  // The prompt text becomes the title of a single header column, with a width of 200.
  EXPECT_EQ(list->HeaderColumns()[0], (TiEditShapeColumn{u"Events", 200, fmx::TTextAlign::Leading}));
  EXPECT_EQ(list->TextPrompt(), u"Events");
  auto* background = dynamic_cast<TifmxMultiColumnEditShape*>(list->StyleCommon().Background());
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->CalculatedColumns().size(), 1u);

  list->SetHeaderColumns({{u"Time", 0, fmx::TTextAlign::Leading}, {u"Message", 0, fmx::TTextAlign::Leading}});
  auto columns = std::make_unique<TiColumnCollection>(nullptr);
  columns->Add()->SetRatio(25);
  columns->Add()->SetRatio(75);
  // The test keeps the collection; the list gets a plain pointer to it.
  list->SetColumnCollection(columns.get());
  // The viewport is 12 narrower than the list, so 400 gives 388. The row content is 8 less again,
  // 380, and the ratios 25 and 75 split it into 95 and 285.
  list->SetWidth(400);
  list->SetRowCount(10);  // the bar shows: the content is 388 wide
  ui->Settle();
  EXPECT_EQ(list->RowContentWidth(), 380);
  EXPECT_EQ(list->HeaderColumnWidths(), (std::vector<float>{95, 285}));
  EXPECT_EQ(background->CalculatedColumns().size(), 2u);
  EXPECT_EQ(background->CalculatedColumns()[1].Source.Width, 285);
  list->SetHeaderColumnWidths({10, 20, 30});
  EXPECT_EQ(list->HeaderColumnWidths(), (std::vector<float>{10, 20})) << "as many as there are columns";
  // The prompt is read back from the first header column, so replacing the columns changed it as
  // well.
  EXPECT_EQ(list->TextPrompt(), u"Time");
}

TEST_F(TifmxVirtualScrollListTest, TheEditableStateReachesEveryRow) {
  list->SetRowCount(10);
  ui->Settle();
  ScrollTo(100);  // a row in the pool
  list->SetReadOnly(false);
  // Walks all children of the content, not just the rendered range, so a hidden row in the pool is
  // checked too. There is no settling before it: the rows must have the state as soon as
  // SetReadOnly returns.
  for (TControl* row : list->ScrollBox()->Content()->Controls())
    EXPECT_FALSE(dynamic_cast<TifmxEdit*>(row->Controls().front())->ReadOnly()) << row->Tag();
  list->SetReadOnly(true);
  for (TControl* row : list->ScrollBox()->Content()->Controls())
    EXPECT_TRUE(dynamic_cast<TifmxEdit*>(row->Controls().front())->ReadOnly()) << row->Tag();
  // Sets the state through the base object, where true means editable, the reverse of the
  // read-only flag.
  list->iBase()->SetEditable(true);
  ScrollTo(380);  // rows built now take the state too
  for (int i = list->RenderedRowRange().Low; i <= list->RenderedRowRange().High; ++i)
    EXPECT_FALSE(EditOf(i)->ReadOnly()) << i;
}

TEST_F(TifmxVirtualScrollListTest, TheRenderedRowsAreTheAccessibleChildren) {
  list->SetRowCount(10);
  ScrollTo(49);  // rows 1..3
  ASSERT_EQ(list->GetAccessibleChildCount(), 3);
  // Child indexes count from the first rendered row: with rows 1 to 3 in view, child 1 is row 2.
  const IPtr<IifmxAccessibleControl> child = list->GetAccessibleChild(1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetFMXControl(), list->RenderedRow(2));
  EXPECT_EQ(list->IndexOfAccessibleChild(child), 1);
  EXPECT_EQ(list->IndexOfAccessibleChild(AccessibleControlOf(outside)), -1);
  EXPECT_EQ(list->GetAccessibleChild(3), nullptr);
  EXPECT_EQ(list->GetScrollDirections(), list->ScrollBox()->GetScrollDirections());
  // All the way down is the content height less the viewport, 480 - 100 = 380.
  list->SetScrollPercentage({0, 100});
  ui->Settle();
  EXPECT_EQ(ViewportY(), 380);
  EXPECT_EQ(list->GetScrollPercentage().Y, 100);
}

TEST_F(TifmxVirtualScrollListTest, ScrollToRowMovesTheLeastThatShowsTheRow) {
  list->SetRowCount(10);
  ScrollTo(100);
  struct Case {
    int row;
    float y;
  };
  // Each case starts where the last one ended. Row 3 (144 to 192) already fits the view from 100
  // to 200, so nothing moves. Row 2 sets the top to 96, and row 5 ends at 288, which puts the top
  // at 188.
  const Case cases[] = {{3, 100}, {2, 96}, {5, 188}, {0, 0}, {9, 380}};
  for (const Case& k : cases) {
    SCOPED_TRACE("row " + std::to_string(k.row));
    list->ScrollToRow(k.row, false);
    ui->Settle();
    EXPECT_EQ(ViewportY(), k.y);
  }
}

TEST_F(TifmxVirtualScrollListTest, SeparatorsLieUnderTheRowsInView) {
  // Empty layouts paint nothing, so no edit or button can hide a line or add its colour to the
  // pixels counted.
  list->OnGetRow = [this](TObject*, int, String& aKind) -> TControl* {
    aKind = u"empty";
    TControl* row = list->PopRecycledRow(aKind);
    return row ? row : Create<fmx::TLayout>(form);
  };
  list->SetRowCount(10);
  ui->Settle();
  const fmx::TBitmap frame = WholeFrame(*form);
  // The bitmap shows the whole form, so positions in the content are shifted by its origin before
  // a pixel is read.
  const fmx::TPointF origin = list->ScrollBox()->Content()->LocalToAbsolute({0, 0});
  auto at = [&](float aX, float aY) {
    return frame.Pixel(int(std::floor(origin.X + aX)), int(std::floor(origin.Y + aY)));
  };
  const fmx::TAlphaColor stroke = TifmxAppearance::FieldStrokeReadOnlyColor();
  int lines = 0;
  for (float y = 2; y < 100; ++y) lines += at(150, y) == stroke ? 1 : 0;  // below the frame's top edge
  // A line lies on the last pixel row of its row: 48 - 1 = 47, then 96 - 1 = 95.
  EXPECT_EQ(at(150, 47), stroke);
  EXPECT_EQ(at(150, 95), stroke);
  // Exactly two matching pixels in the column also prove that each line is one pixel thick. The
  // third would be at 143.
  EXPECT_EQ(lines, 2) << "the third row's line lies below the viewport";
  EXPECT_NE(at(0.f, 47), stroke) << "inset from the edges";
}

}  // namespace
}  // namespace fmxbase::test
