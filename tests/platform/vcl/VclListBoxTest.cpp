/*
 * Drives a TListBox through its form and through window messages, then checks the selection, the
 * scroll position, the geometry and the painted pixels. The list sits at (0, 0) without a border,
 * so form coordinates given to the mouse calls are also the list's own until a test adds a border.
 * Most expected numbers follow from the fixture: 20 rows of 10 in a height of 50 give five rows in
 * view, a highest top index of 15 and a client 83 wide. Keys enter at the form and reach the list
 * through the focus, so key tests call SetFocus first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/VclListBox.h"

namespace vcl {
namespace {

// A form with an owner-drawn list 100 x 50 without border at (0, 0): rows 10 high, five in view,
// and 20 items, so the scroll bar takes the client's right 17 pixels.
class ListBoxTest : public ::testing::Test {
 protected:
  // The list is owned by the form and parented to it. Owner-drawn style makes the row height the
  // 10 set here; the standard style takes it from the font instead.
  void SetUp() override {
    form = Create<TCustomForm>(nullptr);
    form->SetBounds(0, 0, 120, 80);
    list = Create<TListBox>(form);
    list->SetParent(form);
    list->SetBorderStyle(bsNone);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(10);
    list->SetBounds(0, 0, 100, 50);
    Fill(20);
  }
  // Freeing the form frees the list too, since the form is its owner.
  void TearDown() override { form->Free(); }

  // Clearing first drops the selection and the scroll position with the old items: after Fill(0)
  // the index is -1, and after Fill(3) the top is 0.
  void Fill(int count) {
    list->Items().Clear();
    for (int i = 0; i < count; ++i) list->Items().Add(u"Item " + IntToStr(i));
  }

  TCustomForm* form = nullptr;
  TListBox* list = nullptr;
};

TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInView) {
  struct Case {
    const char* what;
    int index, top;
    Word key;
    int expectIndex, expectTop;
  };
  // The last page starts at 20 - 5 = 15. PageDown from 5 goes to 5 + 4 = 9, and row 9 becomes the
  // bottom row when the top is 9 - 4 = 5.
  const Case cases[] = {
      {"Down from none selects the first", -1, 0, VK_DOWN, 0, 0},
      {"Up from none selects the first", -1, 3, VK_UP, 0, 0},
      {"End from none selects the last", -1, 0, VK_END, 19, 15},
      {"Up at the first stays", 0, 0, VK_UP, 0, 0},
      {"Down inside the view", 3, 0, VK_DOWN, 4, 0},
      {"Down past the view scrolls one row", 4, 0, VK_DOWN, 5, 1},
      {"PageDown moves rows - 1 and scrolls", 5, 1, VK_NEXT, 9, 5},
      {"PageUp moves rows - 1, still in view", 9, 5, VK_PRIOR, 5, 5},
      {"PageUp stops at the first", 2, 0, VK_PRIOR, 0, 0},
      {"Home", 10, 6, VK_HOME, 0, 0},
      {"PageDown stops at the last", 18, 15, VK_NEXT, 19, 15},
      {"Down at the last stays", 19, 15, VK_DOWN, 19, 15},
      {"another key does nothing", 7, 3, VK_RIGHT, 7, 3},
  };
  list->SetFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The index goes first because setting it can scroll the item into view, which would overwrite
    // a top index set earlier.
    list->SetItemIndex(c.index);
    list->SetTopIndex(c.top);
    form->KeyDownAt(c.key);
    EXPECT_EQ(list->ItemIndex(), c.expectIndex);
    EXPECT_EQ(list->TopIndex(), c.expectTop);
  }
}

TEST_F(ListBoxTest, KeysLeftToOnKeyDownAndWithoutItems) {
  list->SetFocus();
  list->SetItemIndex(2);
  // The handler gets the key by reference and runs before the list acts on it. Setting it to 0
  // consumes the key; VK_UP passes through unchanged and still moves the selection.
  list->OnKeyDown = [](TObject*, Word& key, TShiftState) {
    if (key == VK_DOWN) key = 0;
  };
  form->KeyDownAt(VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), 2) << "a key the handler cleared is not the list's";
  form->KeyDownAt(VK_UP);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);

  // Without items there is no last row for End to select, so the index has to stay -1 rather than
  // become Count - 1 of something or 0.
  Fill(0);
  EXPECT_EQ(list->ItemIndex(), -1);
  form->KeyDownAt(VK_END);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ListBoxTest, ItemIndexAndTopIndexStayInRange) {
  // Starting from top 0, item 12 lies below the view, so the list scrolls just far enough to make
  // it the fifth row: 12 - 4 = 8.
  list->SetItemIndex(12);
  EXPECT_EQ(list->ItemIndex(), 12);
  EXPECT_EQ(list->TopIndex(), 8) << "the item comes into view at the bottom";
  list->SetItemIndex(20);
  EXPECT_EQ(list->ItemIndex(), -1) << "past the items is none";
  list->SetItemIndex(-5);
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetTopIndex(100);
  EXPECT_EQ(list->TopIndex(), 15) << "the last page stays full";
  list->SetTopIndex(-3);
  EXPECT_EQ(list->TopIndex(), 0);

  list->SetItemIndex(18);
  list->SetTopIndex(15);
  // Ten deletions from the end leave items 0 to 9. Item 18 is gone, and the top of 15 falls back
  // to the new last page, 10 - 5 = 5.
  for (int i = 0; i < 10; ++i) list->Items().Delete(list->Count() - 1);
  EXPECT_EQ(list->ItemIndex(), -1) << "the selected item went";
  EXPECT_EQ(list->TopIndex(), 5);
  // A height of 100 holds ten rows, as many as there are items, so the top has nowhere to go but
  // 0.
  list->SetHeight(100);
  EXPECT_EQ(list->TopIndex(), 0) << "a taller list shows everything";
}

TEST_F(ListBoxTest, WheelScrollsThreeRowsANotchWithoutMovingTheSelection) {
  list->SetItemIndex(1);
  // The wheel distance is the high word of the parameter: 120 is one notch and a negative value
  // scrolls down. The list has to keep the remainder between messages, since two of -60 make one
  // step of three rows.
  list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -120));
  EXPECT_EQ(list->TopIndex(), 3);
  list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -60));
  EXPECT_EQ(list->TopIndex(), 3) << "half a notch waits";
  list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -60));
  EXPECT_EQ(list->TopIndex(), 6);
  list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
  EXPECT_EQ(list->TopIndex(), 3);
  // Ten notches ask for 30 rows, and the top stops at 15.
  list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -120 * 10));
  EXPECT_EQ(list->TopIndex(), 15);
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListBoxTest, ItemAtPosAndItemRect) {
  // With top 2, row 2 covers y 0 to 9, so item i starts at (i - 2) * 10: item 4 at 20, and item 0
  // at -20, above the view but still with a rectangle.
  list->SetTopIndex(2);
  struct Case {
    TPoint p;
    bool existing;
    int expected;
  };
  const Case cases[] = {
      {{5, 0}, true, 2},   {{5, 9}, true, 2},    {{5, 10}, true, 3},
      {{82, 49}, true, 6}, {{83, 5}, true, -1},  // the scroll bar is not the client
      {{-1, 5}, true, -1}, {{5, -1}, false, -1}, {{5, 50}, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(list->ItemAtPos(c.p, c.existing), c.expected) << c.p.X << "," << c.p.Y << " " << c.existing;
  EXPECT_EQ(list->ItemRect(4), Rect(0, 20, 83, 30));
  EXPECT_EQ(list->ItemRect(0), Rect(0, -20, 83, -10));

  Fill(3);
  EXPECT_EQ(list->TopIndex(), 0);
  EXPECT_EQ(list->ItemAtPos({5, 35}, true), -1);
  EXPECT_EQ(list->ItemAtPos({5, 35}, false), 3) << "below the last item: Count";
  // Three rows fit without a scroll bar, so x 95 now belongs to the client, and y 25 is in row 2.
  EXPECT_EQ(list->ItemAtPos({95, 25}, true), 2) << "no scroll bar now";
}

TEST_F(ListBoxTest, ScrollBarAndBorderTakeTheirPartOfTheWindow) {
  EXPECT_TRUE(list->ScrollBarShown());
  EXPECT_EQ(list->ClientRect(), Rect(0, 0, 83, 50));
  Fill(5);
  EXPECT_FALSE(list->ScrollBarShown()) << "five rows fit";
  EXPECT_EQ(list->ClientRect(), Rect(0, 0, 100, 50));
  list->Items().Add(u"one more");
  EXPECT_EQ(list->ClientRect(), Rect(0, 0, 83, 50));

  struct Case {
    const char* what;
    TBorderStyle border;
    bool ctl3D;
    TRect insets;
    bool clientEdge, windowBorder;
  };
  // The right inset is the border plus the scroll bar's 17: 2 + 17 = 19 for the sunken edge and 1
  // + 17 = 18 for the line.
  const Case cases[] = {
      {"none", bsNone, true, Rect(0, 0, 17, 0), false, false},
      {"single, 3D: sunken edge", bsSingle, true, Rect(2, 2, 19, 2), true, false},
      {"single, flat: a line", bsSingle, false, Rect(1, 1, 18, 1), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list->SetCtl3D(c.ctl3D);
    list->SetBorderStyle(c.border);
    // Makes sure the window exists under the new settings before its creation flags are read.
    list->HandleNeeded();
    EXPECT_EQ(list->ClientInsets(), c.insets);
    const TCreateParams& params = list->WindowParams();
    EXPECT_EQ((params.ExStyle & WS_EX_CLIENTEDGE) != 0, c.clientEdge);
    EXPECT_EQ((params.Style & WS_BORDER) != 0, c.windowBorder);
    EXPECT_NE(params.Style & WS_VSCROLL, 0u);
    EXPECT_NE(params.Style & LBS_OWNERDRAWFIXED, 0u);
    EXPECT_NE(params.Style & WS_CHILD, 0u);
  }
  list->SetStyle(lbStandard);
  EXPECT_EQ(list->WindowParams().Style & LBS_OWNERDRAWFIXED, 0u);
}

TEST_F(ListBoxTest, PaintingAsksTheOwnerForEachRowInView) {
  struct Call {
    TWinControl* control;
    int index;
    TRect rect;
    TOwnerDrawState state;
  };
  std::vector<Call> calls;
  // The handler records the arguments and also fills the row, so the test can tell both what was
  // asked for and where the canvas put the paint.
  list->OnDrawItem = [&](TWinControl* control, int index, const TRect& rect, TOwnerDrawState state) {
    calls.push_back({control, index, rect, state});
    // The canvas paints into the row, in colours told apart by the index.
    list->Canvas().Brush.Color = index == 3 ? clRed : clBlue;
    list->Canvas().FillRect(rect);
  };
  // Row 3 is already in view with top 2, so selecting it does not scroll.
  list->SetTopIndex(2);
  list->SetItemIndex(3);
  list->SetFocus();
  TBitmapCanvas bitmap(120, 80);
  form->PaintToBitmap(bitmap);

  ASSERT_EQ(calls.size(), 5u);
  for (size_t i = 0; i < calls.size(); ++i) {
    // Call i is for row 2 + i at y = 10 * i. The selected row 3 is call 1, with the rectangle from
    // y 10 to 20, and its sample pixel at y 15 is red.
    const int index = 2 + int(i);
    SCOPED_TRACE(index);
    EXPECT_EQ(calls[i].control, list);
    EXPECT_EQ(calls[i].index, index);
    EXPECT_EQ(calls[i].rect, Rect(0, int(i) * 10, 83, int(i) * 10 + 10));
    EXPECT_EQ(calls[i].state, (index == 3 ? TOwnerDrawState{odSelected, odFocused} : TOwnerDrawState{}));
    EXPECT_EQ(bitmap.Pixel(40, int(i) * 10 + 5), index == 3 ? clRed : clBlue);
  }
  // The scroll bar beside the rows: its track in the button face, the thumb darker.
  EXPECT_EQ(bitmap.Pixel(90, 30), ColorToRGB(clBtnFace));
  EXPECT_NE(bitmap.Pixel(90, 19), ColorToRGB(clBtnFace));

  calls.clear();
  // Taking the active control away removes the focus but not the selection, so call 1, again row
  // 3, keeps odSelected alone.
  form->SetActiveControl(nullptr);
  form->PaintToBitmap(bitmap);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].state, TOwnerDrawState{odSelected}) << "focused only while the list has the focus";
}

TEST_F(ListBoxTest, StandardRowsInTheFontWithTheSelectionHighlighted) {
  list->SetStyle(lbStandard);
  Fill(2);
  bool asked = false;
  list->OnDrawItem = [&](TWinControl*, int, const TRect&, TOwnerDrawState) { asked = true; };
  list->SetItemIndex(1);
  // The expected row height is measured with the list's own font, so the test holds for whatever
  // font is installed. It also shows that the 10 from SetUp no longer counts.
  TControlCanvas measure;
  measure.Font = list->Font();
  const int rowHeight = measure.TextHeight(u"Ag");
  EXPECT_EQ(list->ItemHeight(), rowHeight);
  TBitmapCanvas bitmap(120, 80);
  form->PaintToBitmap(bitmap);
  EXPECT_FALSE(asked) << "a standard list draws its rows itself";
  // Column 98 is far right of the text, and rowHeight + 1 is in the second row, so this pixel
  // shows the highlight's background.
  EXPECT_EQ(bitmap.Pixel(98, rowHeight + 1), ColorToRGB(clHighlight));
  EXPECT_EQ(bitmap.Pixel(98, 1), clWhite);
  bool text = false;
  // The glyph shapes depend on the font, so one pixel that is not white anywhere in the first row
  // is enough.
  for (int x = 2; x < 40 && !text; ++x)
    for (int y = 0; y < rowHeight && !text; ++y) text = bitmap.Pixel(x, y) != clWhite;
  EXPECT_TRUE(text) << "the first item's text";
}

TEST_F(ListBoxTest, SunkenEdgeAroundTheClient) {
  // The edge is two pixels thick: outer colours at 0 and 99 or 49, inner ones at 1 and 98 or 48.
  // Two rows end above y 25, so that sample sees the empty client.
  list->SetBorderStyle(bsSingle);
  Fill(2);
  TBitmapCanvas bitmap(120, 80);
  form->PaintToBitmap(bitmap);
  EXPECT_EQ(bitmap.Pixel(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(bitmap.Pixel(30, 1), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(bitmap.Pixel(99, 49), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(bitmap.Pixel(98, 48), ColorToRGB(cl3DLight));
  EXPECT_EQ(bitmap.Pixel(50, 25), clWhite) << "the client in the list's colour";
}

TEST_F(ListBoxTest, MouseSelectsInTheClientAndScrollsOnTheBar) {
  std::vector<std::string> events;
  // Logging ItemIndex from inside the handler shows the order: "at 2" means the press selected the
  // row before the event fired.
  list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " at " +
                     std::to_string(list->ItemIndex()));
  };
  list->OnMouseMove = [&](TObject*, TShiftState shift, int, int y) {
    if (shift.Contains(ssLeft)) events.push_back("drag " + std::to_string(y));
  };
  list->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };

  form->MouseDownAt(5, 25);
  form->MouseMoveAt(5, 35, {ssLeft});
  form->MouseMoveAt(90, 35, {ssLeft});
  form->MouseUpAt(90, 35);
  EXPECT_EQ(list->ItemIndex(), 3) << "the press selects, the drag follows inside the client";
  EXPECT_EQ(events, (std::vector<std::string>{"down 5,25 at 2", "drag 35", "drag 35", "up"}))
      << "a drag that began inside goes on over the scroll bar";

  events.clear();
  form->MouseDownAt(90, 45);  // the down arrow
  form->MouseUpAt(90, 45);
  EXPECT_EQ(list->TopIndex(), 1);
  // A page down is 5 - 1 = 4 rows, from top 1 to 5. The drag into the client that follows must not
  // select, because the press began on the scroll bar; the index stays 3 below.
  form->MouseDownAt(90, 30);  // the track below the thumb
  form->MouseMoveAt(5, 10, {ssLeft});
  form->MouseUpAt(5, 10);
  EXPECT_EQ(list->TopIndex(), 5) << "a page is the rows less one";
  form->MouseDownAt(90, 5);  // the up arrow
  form->MouseUpAt(90, 5);
  EXPECT_EQ(list->TopIndex(), 4);
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_TRUE(events.empty()) << "the scroll bar is the window's frame: no mouse events";

  // Three rows end at y 30, so a press at y 40 hits no item and leaves the selection alone.
  Fill(3);
  list->SetItemIndex(1);
  form->MouseDownAt(5, 40);
  EXPECT_EQ(list->ItemIndex(), 1) << "below the last item nothing is selected";
  form->MouseUpAt(5, 40);
  form->MouseDownAt(5, 5, mbLeft, {ssDouble});
  EXPECT_EQ(list->ItemIndex(), 0) << "the second press of a double click selects too";
}

}  // namespace
}  // namespace vcl
