// The tree view: items on three levels shown one row per visible item, expansion, keys and the
// mouse moving the selection, hit testing of rows, the search by tag object, clearing, the
// update bracket, a large tree painted only where it is in view, and the selected row's look.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/controls/FmxTreeView.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"

namespace fmx {
namespace {

int TreeInkLightness(TAlphaColor c) { return (GetR(c) + GetG(c) + GetB(c)) / 3; }

// A 150 × 100 view at (10, 10); its one-unit frame puts row i at local y 1 + 19 i. The tree:
//   A ─ A1 ─ A1a, A1b
//     └ A2
//   B ─ B1
//   C
class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Create<TRoot>(nullptr);
    root->SetClientSize({300, 300});
    ui = std::make_unique<TUiDriver>(*root);
    view = Create<TTreeView>(root);
    view->SetBounds(10, 10, 150, 100);
    view->SetParent(root);
    view->OnChange = [this](TObject*) { changes.push_back(SelectedText()); };
  }
  void TearDown() override {
    ui.reset();
    root->Free();
  }

  TTreeViewItem* Add(TFmxObject* parent, const String& text) {
    auto* item = Create<TTreeViewItem>(view);
    item->SetText(text);
    item->SetParent(parent);
    return item;
  }

  void BuildSample() {
    view->BeginUpdate();
    a = Add(view, u"A");
    a1 = Add(a, u"A1");
    a1a = Add(a1, u"A1a");
    Add(a1, u"A1b");
    Add(a, u"A2");
    b = Add(view, u"B");
    Add(b, u"B1");
    Add(view, u"C");
    view->EndUpdate();
    ui->Settle();
  }

  TTreeViewItem* Find(const String& text) const {
    for (int i = 0; i < view->GlobalCount(); ++i)
      if (view->ItemByGlobalIndex(i)->Text() == text) return view->ItemByGlobalIndex(i);
    return nullptr;
  }

  // The visible rows' texts, space-separated.
  std::string Rows() const {
    std::string out;
    for (int i = 0; i < view->GlobalCount(); ++i) {
      if (!out.empty()) out += ' ';
      out += ToUtf8(view->ItemByGlobalIndex(i)->Text());
    }
    return out;
  }

  std::string SelectedText() const { return view->Selected() ? ToUtf8(view->Selected()->Text()) : "-"; }

  // The local point in the middle of row `row`, `x` units from the view's left edge.
  static TPointF RowPoint(int row, float x = 100) { return {x, 1 + TTreeView::RowHeight * float(row) + 9}; }

  TRoot* root = nullptr;
  std::unique_ptr<TUiDriver> ui;
  TTreeView* view = nullptr;
  TTreeViewItem *a = nullptr, *a1 = nullptr, *a1a = nullptr, *b = nullptr;
  std::vector<std::string> changes;
};

TEST_F(TreeViewTest, ItemsOwnTheirChildrenOnThreeLevels) {
  BuildSample();
  ASSERT_EQ(view->Count(), 3);
  EXPECT_EQ(view->Items(2)->Text(), u"C");
  EXPECT_EQ(view->Items(3), nullptr);
  EXPECT_EQ(view->Items(-1), nullptr);
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(a1->Count(), 2);
  EXPECT_EQ(a1->Items(1)->Text(), u"A1b");
  EXPECT_EQ(a1->Items(2), nullptr);
  EXPECT_EQ(a1a->ParentItem(), a1);
  EXPECT_EQ(a->ParentItem(), nullptr);
  EXPECT_EQ(a1a->TreeView(), view);
  EXPECT_EQ((std::vector<int>{a->Level(), a1->Level(), a1a->Level()}), (std::vector<int>{1, 2, 3}));
  // Collapsed at first: the top level alone shows.
  EXPECT_EQ(Rows(), "A B C");
  EXPECT_EQ(a1a->GlobalIndex(), -1);
  EXPECT_FLOAT_EQ(view->ContentBounds().Height(), 3 * TTreeView::RowHeight);

  // Freeing an item frees its children and takes its rows away.
  TWeak<TTreeViewItem> grandChild(a1a);
  view->ExpandAll();
  a1->Free();
  EXPECT_FALSE(grandChild.Get());
  EXPECT_EQ(Rows(), "A A2 B B1 C");
  // An item outside a view belongs to no view.
  auto* loose = Create<TTreeViewItem>(view);
  Add(loose, u"inside");
  EXPECT_EQ(loose->Items(0)->TreeView(), nullptr);
  EXPECT_EQ(loose->GlobalIndex(), -1);
  loose->Free();
}

struct TExpandStep {
  const char* what;
  std::function<void()> run;
  const char* rows;
};

TEST_F(TreeViewTest, ExpandingAndCollapsingChangesTheVisibleRows) {
  BuildSample();
  const std::vector<TExpandStep> steps = {
      {"expand A", [this] { a->SetIsExpanded(true); }, "A A1 A2 B C"},
      {"expand A1", [this] { a1->SetIsExpanded(true); }, "A A1 A1a A1b A2 B C"},
      {"collapse A hides A1's rows too", [this] { a->SetIsExpanded(false); }, "A B C"},
      {"expand A: A1 is still expanded", [this] { a->SetIsExpanded(true); }, "A A1 A1a A1b A2 B C"},
      {"expanding a leaf changes no row", [this] { a1a->SetIsExpanded(true); }, "A A1 A1a A1b A2 B C"},
      {"a child added under an expanded item shows", [this] { Add(a1a, u"A1a1"); }, "A A1 A1a A1a1 A1b A2 B C"},
      {"collapse all", [this] { view->CollapseAll(); }, "A B C"},
      {"expand all", [this] { view->ExpandAll(); }, "A A1 A1a A1a1 A1b A2 B B1 C"},
  };
  for (const TExpandStep& step : steps) {
    step.run();
    ui->Settle();
    EXPECT_EQ(Rows(), step.rows) << step.what;
    EXPECT_FLOAT_EQ(view->ContentBounds().Height(), float(view->GlobalCount()) * TTreeView::RowHeight) << step.what;
  }
  EXPECT_EQ(Find(u"B1")->GlobalIndex(), 7);
}

struct TTreeKeyCase {
  const char* what;
  bool expandAll;
  const char* start;  // "" for no selection
  std::vector<Word> keys;
  const char* selected;
  const char* rows;
  int changes;
};

TEST_F(TreeViewTest, KeysMoveTheSelectionAndExpandOrCollapse) {
  const char* all = "A A1 A1a A1b A2 B B1 C";
  const std::vector<TTreeKeyCase> cases = {
      {"Down without a selection takes the first row", false, "", {vk::Down}, "A", "A B C", 1},
      {"Down and Up walk the visible rows", false, "A", {vk::Down, vk::Down, vk::Up}, "B", "A B C", 3},
      {"Up stays on the first row", false, "A", {vk::Up}, "A", "A B C", 0},
      {"Down stays on the last row", true, "C", {vk::Down}, "C", all, 0},
      {"Right expands a collapsed item", false, "A", {vk::Right}, "A", "A A1 A2 B C", 0},
      {"Right on an expanded item goes to its first child", false, "A", {vk::Right, vk::Right}, "A1", "A A1 A2 B C", 1},
      {"Right x4: level 3", false, "A", {vk::Right, vk::Right, vk::Right, vk::Right}, "A1a", "A A1 A1a A1b A2 B C", 2},
      {"Right on a leaf does nothing", true, "A1a", {vk::Right}, "A1a", all, 0},
      {"Left on a leaf goes to its parent", true, "A1b", {vk::Left}, "A1", all, 1},
      {"Left collapses an expanded item", true, "A1", {vk::Left}, "A1", "A A1 A2 B B1 C", 0},
      {"Left on a collapsed top-level item stays", false, "B", {vk::Left}, "B", "A B C", 0},
      {"Down walks into expanded children", true, "A", {vk::Down, vk::Down, vk::Down}, "A1b", all, 3},
      {"End and Home", true, "A1", {vk::End, vk::Home}, "A", all, 2},
      {"PageDown moves by the five whole rows in view", true, "A", {vk::Next}, "B", all, 1},
      {"PageUp moves back by five", true, "C", {vk::Prior}, "A1a", all, 1},
      {"PageDown stops at the last row", true, "B", {vk::Next}, "C", all, 1},
  };
  for (const TTreeKeyCase& c : cases) {
    view->Clear();
    BuildSample();
    if (c.expandAll) view->ExpandAll();
    view->SetSelected(*c.start ? Find(FromUtf8(c.start)) : nullptr);
    view->SetFocus();
    ui->Settle();
    changes.clear();
    for (Word key : c.keys) ui->Press(key);
    EXPECT_EQ(SelectedText(), c.selected) << c.what;
    EXPECT_EQ(Rows(), c.rows) << c.what;
    EXPECT_EQ(int(changes.size()), c.changes) << c.what;
  }
}

TEST_F(TreeViewTest, TheKeyboardKeepsTheSelectionInView) {
  view->BeginUpdate();
  for (int i = 0; i < 30; ++i) Add(view, u"Row " + IntToStr(i));
  view->EndUpdate();
  view->SetFocus();
  ui->Settle();
  ui->Press(vk::End);
  EXPECT_EQ(view->Selected(), view->Items(29));
  // 30 rows of 19 in a 98-unit viewport.
  EXPECT_FLOAT_EQ(view->ViewportPosition().Y, 30 * 19 - 98);
  EXPECT_EQ(view->ItemByPoint(RowPoint(0).X, 98), view->Items(29));
  ui->Press(vk::Home);
  EXPECT_FLOAT_EQ(view->ViewportPosition().Y, 0);
}

struct TTreePointCase {
  TPointF local;
  const char* item;  // nullptr: no item there
  const char* what;
};

TEST_F(TreeViewTest, ItemByPointFindsTheVisibleRowOnEveryLevel) {
  BuildSample();
  view->ExpandAll();
  ui->Settle();
  // The vertical scroll bar the eight rows need leaves a viewport 138 units wide.
  const std::vector<TTreePointCase> cases = {
      {RowPoint(0), "A", "a top-level row"},
      {RowPoint(1, 5), "A1", "left of its indent: a row is hit across its whole width"},
      {RowPoint(2), "A1a", "a third-level row"},
      {RowPoint(3, 130), "A1b", "near the viewport's right edge"},
      {RowPoint(3, 145), nullptr, "over the scroll bar"},
      {{100, 1 + 19 * 5 - 0.5f}, "A2", "the last unit of a row"},
      {{100, 1 + 19 * 5}, "B", "the first unit of the next"},
      {{100, 0.5f}, nullptr, "the frame above the rows"},
      {{200, 20}, nullptr, "outside the view"},
  };
  for (const TTreePointCase& c : cases) {
    TTreeViewItem* item = view->ItemByPoint(c.local.X, c.local.Y);
    if (!c.item) {
      EXPECT_EQ(item, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(item, nullptr) << c.what;
    EXPECT_EQ(item->Text(), FromUtf8(c.item)) << c.what;
    EXPECT_TRUE(view->ItemRect(item).Contains(c.local)) << c.what;
  }
  // Below the last row of a short tree there is no item.
  view->CollapseAll();
  ui->Settle();
  EXPECT_EQ(view->ItemByPoint(100, 1 + 19 * 3 + 5), nullptr);
  EXPECT_EQ(view->ItemByPoint(100, 1 + 19 * 2 + 5), view->Items(2));
  // A scrolled view finds the row under the point, not the one that was there.
  view->ExpandAll();
  ui->Settle();
  view->SetViewportPosition({0, 38});
  EXPECT_EQ(view->ItemByPoint(RowPoint(0).X, RowPoint(0).Y)->Text(), u"A1a");
  EXPECT_FLOAT_EQ(view->ItemRect(Find(u"A1a")).Top, 1);
}

TEST_F(TreeViewTest, TheMouseSelectsTogglesAndDoubleClicks) {
  BuildSample();
  std::vector<std::string> doubles;
  view->OnDblClick = [&](TObject*) { doubles.push_back(SelectedText()); };

  ui->Click(*view, RowPoint(1));
  EXPECT_EQ(SelectedText(), "B");
  EXPECT_TRUE(view->IsFocused());

  // The expander of A: the first 19 units of its row.
  ui->Click(*view, RowPoint(0, 1 + 9));
  EXPECT_EQ(Rows(), "A A1 A2 B C");
  EXPECT_EQ(SelectedText(), "B") << "a click on an expander selects nothing";
  // A1's expander is indented by one level; its text part selects.
  ui->Click(*view, RowPoint(1, 1 + 19 + 9));
  EXPECT_EQ(Rows(), "A A1 A1a A1b A2 B C");
  ui->Click(*view, RowPoint(2, 1 + 19 + 9));
  EXPECT_EQ(SelectedText(), "A1a") << "a leaf's expander place is part of its row";
  EXPECT_EQ(Rows(), "A A1 A1a A1b A2 B C");

  // Collapsing the branch holding the selection selects the collapsed item.
  changes.clear();
  ui->Click(*view, RowPoint(0, 1 + 9));
  EXPECT_EQ(Rows(), "A B C");
  EXPECT_EQ(SelectedText(), "A");
  EXPECT_EQ(changes, (std::vector<std::string>{"A"}));

  // A click on the selected row changes nothing; a double click reports the row under it.
  changes.clear();
  ui->Click(*view, RowPoint(0));
  EXPECT_TRUE(changes.empty());
  ui->DoubleClick(*view, RowPoint(2));
  EXPECT_EQ(doubles, (std::vector<std::string>{"C"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"C"}));
}

TEST_F(TreeViewTest, TheWheelScrollsALongTree) {
  view->BeginUpdate();
  for (int i = 0; i < 40; ++i) Add(view, u"Row " + IntToStr(i));
  view->EndUpdate();
  ui->Settle();
  ui->Wheel(*view, -120);
  EXPECT_FLOAT_EQ(view->ViewportPosition().Y, 48);
  // Content y 48 + 5 is in row 2, 48 + 10 in row 3.
  EXPECT_EQ(view->ItemByPoint(100, 1 + 5), view->Items(2));
  EXPECT_EQ(view->ItemByPoint(100, 1 + 10), view->Items(3));
  ui->Wheel(*view, 120);
  EXPECT_FLOAT_EQ(view->ViewportPosition().Y, 0);
}

TEST_F(TreeViewTest, FindByTagObjectSearchesEveryLevelAndForgetsFreedObjects) {
  BuildSample();
  auto* hidden = Create<TFmxObject>(nullptr);
  auto* top = Create<TFmxObject>(nullptr);
  a1a->SetTagObject(hidden);
  b->SetTagObject(top);
  a1a->SetTagString(u"deep");
  EXPECT_EQ(view->FindByTagObject(hidden), a1a) << "also under collapsed items";
  EXPECT_EQ(view->FindByTagObject(top), b);
  EXPECT_EQ(view->FindByTagObject(nullptr), nullptr);
  EXPECT_EQ(a1a->TagString(), u"deep");
  auto* stranger = Create<TFmxObject>(nullptr);
  EXPECT_EQ(view->FindByTagObject(stranger), nullptr);
  stranger->Free();

  // The item does not own its tag: a freed object reads nullptr and is found nowhere.
  hidden->Free();
  EXPECT_EQ(a1a->TagObject(), nullptr);
  EXPECT_EQ(view->FindByTagObject(top), b);
  top->Free();
  EXPECT_EQ(b->TagObject(), nullptr);
}

TEST_F(TreeViewTest, ClearFreesEveryItemAndDropsTheSelectionSilently) {
  BuildSample();
  view->ExpandAll();
  view->SetSelected(a1a);
  TWeak<TTreeViewItem> deep(a1a);
  changes.clear();
  view->Clear();
  ui->Settle();
  EXPECT_FALSE(deep.Get());
  EXPECT_EQ(view->Count(), 0);
  EXPECT_EQ(view->GlobalCount(), 0);
  EXPECT_EQ(view->Selected(), nullptr);
  EXPECT_TRUE(changes.empty());
  EXPECT_FLOAT_EQ(view->ContentBounds().Height(), 0);
  EXPECT_EQ(view->ItemByPoint(RowPoint(0).X, RowPoint(0).Y), nullptr);
  // The view works on after it.
  BuildSample();
  EXPECT_EQ(Rows(), "A B C");
}

TEST_F(TreeViewTest, OnChangeFollowsEveryChangeOfTheSelectionOnly) {
  BuildSample();
  view->SetSelected(b);
  view->SetSelected(b);
  b->SetIsSelected(true);
  EXPECT_EQ(changes, (std::vector<std::string>{"B"})) << "the same item again is no change";
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  a1a->SetIsSelected(true);  // hidden items can be selected by the program
  EXPECT_EQ(view->Selected(), a1a);
  a1a->SetIsSelected(false);
  EXPECT_EQ(view->Selected(), nullptr);
  // An item of another view selects none.
  auto* other = Create<TTreeView>(root);
  auto* foreign = Create<TTreeViewItem>(other);
  foreign->SetParent(other);
  view->SetSelected(a);
  view->SetSelected(foreign);
  EXPECT_EQ(view->Selected(), nullptr);
  EXPECT_EQ(changes, (std::vector<std::string>{"B", "A1a", "-", "A", "-"}));
  // A selected item that goes leaves no selection behind.
  view->SetSelected(b);
  b->Free();
  EXPECT_EQ(view->Selected(), nullptr);
}

TEST_F(TreeViewTest, AnUpdateBracketMeasuresTheRowsOnce) {
  // Tall enough for every row: a scroll bar that comes or goes would measure again.
  view->SetHeight(2000);
  ui->Settle();
  int measured = 0;
  view->OnCalcContentBounds = [&](TObject*, TRectF&) { ++measured; };
  view->BeginUpdate();
  for (int i = 0; i < 50; ++i) Add(Add(view, u"Parent"), u"Child")->ParentItem()->SetIsExpanded(true);
  EXPECT_EQ(measured, 0);
  view->EndUpdate();
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(view->GlobalCount(), 100);
  measured = 0;
  view->CollapseAll();
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(view->GlobalCount(), 50);
}

TEST_F(TreeViewTest, ALargeTreeHasOneControlAndPaintsOnlyTheRowsInView) {
  view->BeginUpdate();
  for (int i = 0; i < 200; ++i) {
    TTreeViewItem* parent = Add(view, u"Node " + IntToStr(i));
    for (int j = 0; j < 9; ++j) Add(parent, u"Leaf " + IntToStr(j));
  }
  view->EndUpdate();
  view->ExpandAll();
  ui->Settle();
  EXPECT_EQ(view->GlobalCount(), 2000);
  EXPECT_EQ(view->Content()->Controls().size(), 1u) << "rows are painted, not made controls";
  ui->Render();
  // 98 units of viewport show at most 6 rows of 19 (partly).
  EXPECT_GT(view->PaintedRowCount(), 0);
  EXPECT_LE(view->PaintedRowCount(), 6);

  view->SetFocus();
  ui->Press(vk::End);
  ui->Render();
  EXPECT_LE(view->PaintedRowCount(), 6);
  EXPECT_EQ(view->Selected()->Text(), u"Leaf 8");
  EXPECT_EQ(view->Selected()->ParentItem(), view->Items(199));
  EXPECT_EQ(view->ItemByPoint(100, 98), view->Selected());
  ui->Press(vk::Left);
  EXPECT_EQ(view->Selected(), view->Items(199));
  EXPECT_EQ(view->Selected()->GlobalIndex(), 1990);
}

TEST_F(TreeViewTest, TheSelectedRowIsHighlightedAndTextAndExpandersAreDrawn) {
  BuildSample();
  view->SetSelected(b);
  ui->Settle();
  TBitmap picture = ui->Render(*view);
  ASSERT_EQ(picture.Width(), 150);
  auto ink = [&](int row, int left, int right) {
    int count = 0;
    for (int y = 1 + 19 * row + 2; y < 1 + 19 * (row + 1) - 2; ++y)
      for (int x = left; x < right; ++x) count += TreeInkLightness(picture.Pixel(x, y)) < 128;
    return count;
  };
  // Row 1 (B) carries the selection colour at its far end; rows 0 and 2 are plain.
  EXPECT_EQ(picture.Pixel(140, 1 + 19 + 9), view->SelectionColor());
  EXPECT_EQ(picture.Pixel(140, 1 + 9), 0xFFFFFFFFu);
  EXPECT_EQ(picture.Pixel(140, 1 + 38 + 9), 0xFFFFFFFFu);
  // Text right of the expander in every row; an expander glyph only on items with children.
  for (int row = 0; row < 3; ++row) EXPECT_GT(ink(row, 22, 60), 10) << "row " << row;
  EXPECT_GT(ink(0, 1, 20), 5);
  EXPECT_EQ(ink(2, 1, 20), 0) << "C has no children";
  // Focused, the selection takes the brighter colour.
  view->SetFocus();
  picture = ui->Render(*view);
  EXPECT_EQ(picture.Pixel(140, 1 + 19 + 9), view->FocusedSelectionColor());
}

}  // namespace
}  // namespace fmx
