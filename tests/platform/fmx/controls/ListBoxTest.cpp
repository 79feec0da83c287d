// The list box: items stacked by ItemHeight, selection by index, key and mouse with OnChange,
// the wheel, hit testing of items and the frame the look keeps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/fmx/controls/FmxListBox.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

// Drives a 150 x 100 list box in a 300 x 300 root through a test driver and reads back its
// geometry, selection, scrolling and pixels. The fixture builds a fresh tree for each test, and
// rows are parented inside one update and then settled, so positions are final before a check
// reads them. OnChange appends the box's index to `changes`, which therefore holds the order of
// changes as well as their values. Points for clicks and hit tests are in the box's own units,
// with its one-unit frame included.
class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Create<TRoot>(nullptr);
    root->SetClientSize({300, 300});
    ui = std::make_unique<TUiDriver>(*root);
    box = Create<TListBox>(root);
    box->SetBounds(10, 10, 150, 100);
    box->SetParent(root);
    box->OnChange = [this](TObject*) { changes.push_back(box->ItemIndex()); };
  }
  void TearDown() override {
    // The driver was built on a reference to the root, so it goes before the root is freed.
    ui.reset();
    root->Free();
  }

  // A height of 0 leaves the item's own height unset, so the box's item height applies. The settle
  // at the end lets callers read positions or send input straight away.
  void AddItems(int count, float height = 0) {
    box->BeginUpdate();
    for (int i = 0; i < count; ++i) {
      auto* item = Create<TListBoxItem>(box);
      item->SetText(u"Item " + IntToStr(i));
      if (height > 0) item->SetHeight(height);
      item->SetParent(box);
    }
    box->EndUpdate();
    ui->Settle();
  }

  TRoot* root = nullptr;
  std::unique_ptr<TUiDriver> ui;
  TListBox* box = nullptr;
  std::vector<int> changes;
};

TEST_F(ListBoxTest, StacksItemsByTheirOwnHeightOrTheBoxItemHeight) {
  box->BeginUpdate();
  // Stacked, these start at 0, 10 and 40 (10 + 30).
  for (float h : {10.f, 30.f, 20.f}) {
    auto* item = Create<TListBoxItem>(box);
    item->SetHeight(h);
    item->SetParent(box);
  }
  box->EndUpdate();
  ui->Settle();
  ASSERT_EQ(box->Count(), 3);
  EXPECT_FLOAT_EQ(box->ItemByIndex(1)->Position().Y(), 10);
  EXPECT_FLOAT_EQ(box->ItemByIndex(2)->Position().Y(), 40);
  EXPECT_FLOAT_EQ(box->ItemByIndex(2)->Height(), 20);
  // The one-unit frame of the look is outside the viewport; the items are as wide as it.
  EXPECT_FLOAT_EQ(box->ClientHeight(), 98);
  EXPECT_FLOAT_EQ(box->BorderHeight(), 2);
  EXPECT_FLOAT_EQ(box->ItemByIndex(0)->Width(), 148);

  // The box's item height overrides the heights the items were given: 10, 30 and 20 all become 25,
  // so item 2 starts at 50 and the content is 75 high.
  box->SetItemHeight(25);
  ui->Settle();
  EXPECT_FLOAT_EQ(box->ItemByIndex(2)->Position().Y(), 50);
  EXPECT_FLOAT_EQ(box->ItemByIndex(1)->Height(), 25);
  EXPECT_FLOAT_EQ(box->ContentBounds().Height(), 75);
  // An index outside 0..Count-1 gives null instead of failing.
  EXPECT_EQ(box->ItemByIndex(3), nullptr);
  EXPECT_EQ(box->ItemByIndex(-1), nullptr);
}

TEST_F(ListBoxTest, ItemIndexSelectsOneItemAndReportsEachChange) {
  AddItems(4);
  box->SetItemIndex(2);
  box->SetItemIndex(2);  // the same: no change
  box->SetItemIndex(0);
  EXPECT_TRUE(box->ItemByIndex(0)->IsSelected());
  EXPECT_FALSE(box->ItemByIndex(2)->IsSelected());
  box->SetItemIndex(9);  // outside the items: none
  EXPECT_EQ(box->ItemIndex(), -1);
  // Four calls leave three entries: the repeated 2 adds none, and the out-of-range 9 is reported
  // as -1.
  EXPECT_EQ((std::vector<int>{2, 0, -1}), changes);

  box->ItemByIndex(3)->SetIsSelected(true);
  EXPECT_EQ(box->ItemIndex(), 3);
  // A selected item that goes leaves nothing selected.
  box->ItemByIndex(3)->Free();
  EXPECT_EQ(box->ItemIndex(), -1);
  box->SetItemIndex(1);
  // Empties the record so the last check sees Clear() alone, which drops the selection from 1 to
  // -1 without an OnChange.
  changes.clear();
  box->Clear();
  EXPECT_EQ(box->Count(), 0);
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_TRUE(changes.empty());
}

TEST_F(ListBoxTest, KeysMoveTheSelectionWithinTheItemsAndKeepItInView) {
  AddItems(20, 20);  // 98 units of viewport: 4 whole rows
  box->SetFocus();
  struct Case {
    Word Key;
    int Expected;
  };
  // The cases run in order on one box, each from the index the one before left. A page is the 4
  // whole rows: Next goes from 1 to 5 and Prior from 19 to 15.
  const Case cases[] = {
      {vk::Down, 0},  {vk::Down, 1}, {vk::Next, 5},  {vk::End, 19}, {vk::Down, 19},
      {vk::Prior, 15}, {vk::Home, 0}, {vk::Up, 0},   {vk::Next, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    ui->Press(c.Key);
    EXPECT_EQ(box->ItemIndex(), c.Expected);
    // Selected() is used without a null check, so a case must leave an item selected.
    const TRectF item = box->Selected()->BoundsRect();
    const float top = box->ViewportPosition().Y;
    EXPECT_GE(item.Top, top);
    EXPECT_LE(item.Bottom, top + box->ClientHeight() + 0.01f);
  }
  // Nine presses give seven entries: Down on 19 and Up on 0 change nothing and stay silent.
  EXPECT_EQ((std::vector<int>{0, 1, 5, 19, 15, 0, 4}), changes);
}

TEST_F(ListBoxTest, KeysDoNothingWithoutTheFocus) {
  AddItems(3);
  auto* other = Create<TListBox>(root);
  other->SetBounds(170, 10, 100, 50);
  other->SetParent(root);
  other->SetFocus();
  ui->Press(vk::Down);
  EXPECT_EQ(box->ItemIndex(), -1);
}

TEST_F(ListBoxTest, ThePressedItemIsSelectedAndTheMouseEventsReachTheBox) {
  AddItems(3, 20);
  std::vector<float> moves, ups;
  box->OnMouseMove = [&](TObject*, TShiftState, float, float y) { moves.push_back(y); };
  box->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, float, float y) { ups.push_back(y); };
  // With the frame, row 1 covers 21 to 41 of the box, so y 31 hits it. The handlers get 31 too,
  // not the 10 it would be inside the item.
  ui->Click(*box, TPointF{30, 31});
  EXPECT_EQ(box->ItemIndex(), 1);
  EXPECT_FALSE(moves.empty());
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_FLOAT_EQ(ups[0], 31);
  EXPECT_EQ(box->ItemByPoint(30, 31), box->ItemByIndex(1));
  EXPECT_EQ(box->ItemByPoint(30, 90), nullptr);  // below the last item
  EXPECT_EQ(box->ItemByPoint(200, 31), nullptr);  // outside the box
}

TEST_F(ListBoxTest, TheWheelScrollsAndItemByPointFollows) {
  AddItems(20, 20);
  ui->Wheel(*box, -120);
  // At 48 units down, the point at y 2 is 1 below the frame, so it falls on content position 49.
  const float scrolled = TCustomPresentedScrollBox::WheelLineSize * TCustomPresentedScrollBox::WheelLinesPerNotch;
  EXPECT_FLOAT_EQ(box->ViewportPosition().Y, scrolled);
  // 48 units down: the row at the top now is row 2 (40..60).
  EXPECT_EQ(box->ItemByPoint(30, 2), box->ItemByIndex(2));
  // A positive distance moves the view back up, from 48 to 28.
  box->ScrollBy(0, 20);
  EXPECT_FLOAT_EQ(box->ViewportPosition().Y, scrolled - 20);
}

TEST_F(ListBoxTest, TheSelectionShowsAndBrightensWithTheFocus) {
  AddItems(3, 20);
  box->SetItemIndex(1);
  ui->Settle();
  // Client pixels of the box's frame (it is at 10, 10) and of the rows right of their text.
  const TBitmap plain = ui->Render();
  // 25 units below the frame is the middle of row 1 (20 to 40); 5 units below it is inside row 0.
  EXPECT_EQ(plain.Pixel(150, 10 + 1 + 25), box->SelectionColor()) << "the selected row";
  EXPECT_EQ(plain.Pixel(150, 10 + 1 + 5), 0xFFFFFFFFu) << "another row";
  EXPECT_NE(plain.Pixel(10, 60), 0xFFFFFFFFu) << "the frame";
  const TAlphaColor frameUnfocused = plain.Pixel(10, 60);

  box->SetFocus();
  ui->Settle();
  const TBitmap focused = ui->Render();
  EXPECT_EQ(focused.Pixel(150, 10 + 1 + 25), box->FocusedSelectionColor());
  EXPECT_NE(focused.Pixel(10, 60), frameUnfocused) << "the focus ring over the frame";
  EXPECT_EQ(focused.Pixel(10, 60), FocusRingColor);
}

}  // namespace
