// The framework's drop-down list and picker service: the swap with the platform's service, the
// popup's height, scrolling and column widths, hover, pick and keys, indexes from code, the
// style-dependent row height, ownership when the window or control goes while the list is open
// (ASan checks the frees), accessibility, and the look of an open multi-column list.
#include "fmx/base/uTifmxListPicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxPopupListPicker.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/fmx/core/FmxStyles.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;

// Opens the framework's lists for a combo-like control, feeds moves, presses and keys through the
// window that holds it, and reads back the selection, the geometry and a log of callbacks. Pickers
// come from the platform's service registry through PickerService, so they are whatever the
// framework's start put there. The fixture's log takes "value n" and "hide" in the order they
// fire, which is how the tests tell a pick by the user from a change made by code. Coordinates
// inside the popup have to go through the screen, since it has a root of its own.
IPtr<fmx::IFMXPickerService> PickerService() {
  return fmx::TPlatformServices::Current().GetPlatformService<fmx::IFMXPickerService>();
}

// A plain TEST without the fixture, because it starts and ends the units itself and needs to see
// the registry before and after.
TEST(TifmxPickerServiceTest, TakesThePlatformsPlaceFromStartToEnd) {
  auto platform = std::make_unique<fmx::THeadlessPlatform>();
  fmx::SetPlatform(std::move(platform));
  // Read before the units start, so this is the platform's own service, to be compared with later.
  const IPtr<fmx::IFMXPickerService> system = PickerService();
  TUnitList units;
  // The foundation comes before the framework, which builds on it.
  units.Add(FoundationUnits());
  units.Add(FrameworkUnits());
  units.InitializeAll();
  {
    // Held in a scope of its own, so this reference to the framework's service is gone before the
    // units end.
    IPtr<fmx::IFMXPickerService> service = PickerService();
    EXPECT_NE(service, system);
    EXPECT_NE(dynamic_cast<TifmxListPicker*>(service->CreateListPicker().get()), nullptr);
    // Date-time pickers are the platform's kind, learned once and made by this service.
    for (int i = 0; i < 2; ++i) {
      // Made twice on purpose: the first call learns the platform's kind, the second has to work
      // from what was learned.
      std::unique_ptr<fmx::TCustomDateTimePicker> picker = service->CreateDateTimePicker();
      ASSERT_NE(picker, nullptr);
      EXPECT_NE(dynamic_cast<fmx::TInertDateTimePicker*>(picker.get()), nullptr);
      // The picker refers to the service that made it, not to the platform's service its kind was
      // learned from.
      EXPECT_EQ(picker->PickerService(), dynamic_cast<fmx::TPickerFactoryService*>(service.get()));
    }
  }
  units.FinalizeAll();
  // The very same object is back, not merely another one of its kind.
  EXPECT_EQ(PickerService(), system);
  EXPECT_NE(dynamic_cast<fmx::TPopupListPicker*>(PickerService()->CreateListPicker().get()), nullptr);
  // Leaves no platform behind for the tests that run after this one.
  fmx::SetPlatform(nullptr);
}

// Clears first, so one list can serve each round of a loop, and returns it so that it can be
// filled within a call. Rows count from zero: "Row 1" is the second.
TStringList& Strings(TStringList& aList, int aCount) {
  aList.Clear();
  for (int i = 0; i < aCount; ++i) aList.Add(u"Row " + IntToStr(i));
  return aList;
}

// Rows of a text, a second text and an icon.
TimList<TifmxComboMultiColumnListRow> ThreeColumnRows() {
  auto row = [](const String& a, const String& b, TifmxIconName icon, const String& value) {
    return TifmxComboMultiColumnListRow{TimList<TifmxComboListCell>::From({TifmxComboListCell(a), TifmxComboListCell(b),
                                                                            TifmxComboListCell(icon)}),
                                        value};
  };
  // Three rows, so the last index is 2; the tests that pass an index out of range or ask for a
  // fourth child count on that.
  return TimList<TifmxComboMultiColumnListRow>::From({row(u"Red", u"Rot", TifmxIconName::Checkmark, u"R"),
                                                      row(u"Green", u"Grün", TifmxIconName::Warning, u"G"),
                                                      row(u"Blue", u"Blau", TifmxIconName::Info, u"B")});
}

// A 400 × 300 window at (100, 100) with a combo-like control near its top.
class TifmxListPickerTest : public TFrameworkFormTest {
 protected:
  // The window is shown only once the combo is in it, so a picker made by a test has a visible
  // parent to open at.
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    form = MakeForm();
    form->SetBounds(fmx::TRect{100, 100, 500, 400});
    form->SetFill(0xFFFFFFFFu);
    combo = Create<TControl>(form);
    combo->SetBounds(20, 20, 120, 24);
    combo->SetParent(form);
    form->Show();
  }

  // A picker from the registry, showing for the combo, that logs its value changes.
  std::unique_ptr<TifmxListPicker> Picker() {
    std::unique_ptr<fmx::TCustomListPicker> made = PickerService()->CreateListPicker();
    // The service hands out the general picker type; the cast rests on the framework's service
    // being registered, which the first test proves with a dynamic_cast. Release passes the
    // ownership on, so the test frees the picker.
    std::unique_ptr<TifmxListPicker> picker(static_cast<TifmxListPicker*>(made.release()));
    picker->SetParent(combo);
    // Both handlers write to the fixture's log, so a picker must not outlive the fixture; the
    // tests keep theirs in locals.
    picker->OnValueChanged = [this](TObject*, int aIndex) { log.push_back("value " + std::to_string(aIndex)); };
    picker->OnHide = [this](TObject*) { log.push_back("hide"); };
    return picker;
  }

  // The client point of the window where `control` of the open popup lies (at `local`).
  TPointF InWindow(TControl& aControl, TPointF aLocal) {
    // From the control to its popup's root, from there to the screen, then back into the window's
    // client area.
    return form->ScreenToClient(aControl.Root()->ClientToScreen(aControl.LocalToAbsolute(aLocal)));
  }
  TPointF InWindow(TControl& aControl) { return InWindow(aControl, aControl.LocalRect().CenterPoint()); }
  void MoveTo(TPointF aClient) { form->HandleMouseMove({}, aClient); }
  // Press and release at one point, without a move before them, so the hovered row is still the
  // one from the last MoveTo.
  void Release(TPointF aClient) {
    form->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, aClient);
    form->HandleMouseUp(fmx::TMouseButton::mbLeft, {}, aClient);
  }
  // A key pressed in the window: an open popup hears it first.
  void Key(fmx::Word aKey) { fmx::TUiDriver(*form).Press(aKey); }
  // The rows that show whole or in part.
  static std::vector<int> VisibleRows(TifmxPopupListPicker& aPopup) {
    std::vector<int> rows;
    for (int i = 0; i < aPopup.ListBox()->Count(); ++i)
      if (aPopup.IsItemVisible(aPopup.ListBox()->ItemByIndex(i))) rows.push_back(i);
    return rows;
  }

  // One test frees the window itself and may not use this pointer, or the combo in it, afterwards.
  fmx::TForm* form = nullptr;
  TControl* combo = nullptr;
  std::vector<std::string> log;
};

TEST_F(TifmxListPickerTest, IsAsHighAsTheDropDownCountAndOpensAroundTheSelection) {
  struct Case {
    int Count, Index;
    // The smaller of the row count and the default drop-down count of 8: 20 rows show 8, 3 rows
    // show 3.
    int Rows;
    // Item 15 of 20 lies below the first eight rows, so the list opens scrolled to the last eight,
    // 12 to 19. Items 2 and -1 need no scrolling.
    std::vector<int> Visible;
  };
  const Case cases[] = {
      {20, 15, 8, {12, 13, 14, 15, 16, 17, 18, 19}},
      {20, 2, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {20, -1, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {3, 1, 3, {0, 1, 2}},
  };
  TStringList values;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " rows, item " + std::to_string(c.Index));
    std::unique_ptr<TifmxListPicker> picker = Picker();
    picker->SetValues(Strings(values, c.Count));
    picker->SetItemIndex(c.Index);
    picker->Show();
    ASSERT_TRUE(picker->IsShown());
    TifmxPopupListPicker& popup = *picker->PopupListPicker();
    TifmxPickerListBox& list = *popup.ListBox();
    // The popup adds the list's border to the rows: 8 * 24 = 192 for the rows alone, or 72 with
    // three of them.
    const float row = list.ItemByIndex(0)->Height();
    EXPECT_FLOAT_EQ(row, 24);
    EXPECT_FLOAT_EQ(popup.Height(), row * float(c.Rows) + list.BorderHeight());
    EXPECT_FLOAT_EQ(list.ClientHeight(), row * float(c.Rows));
    EXPECT_EQ(VisibleRows(popup), c.Visible);
    EXPECT_EQ(list.ItemIndex(), c.Index);
    picker->Hide();
  }
  // The log runs on through all the cases and also takes their closings, so it is searched for the
  // one entry instead of being compared whole.
  EXPECT_TRUE(std::find(log.begin(), log.end(), "value 15") == log.end()) << "an index from code is no pick";
}

// A long list of 20 rows is opened at each place, since it needs 192 units for its rows and so
// can't fit under a combo at the bottom.
TEST_F(TifmxListPickerTest, TheOpenListStaysInsideTheWorkAreaBesideItsControl) {
  // The work area is 1920 x 1040; the window is moved so that the combo sits near each edge.
  struct TCase {
    const char* What;
    // The combo lies 20 into the window. At a left of 1860 its 120 units would run from 1880 to
    // 2000, past the edge at 1920, so a list lined up with it has to be moved in. At a top of 980
    // hardly anything is left below it.
    int Left, Top;  // the window's position
    bool Above;     // the list opens above the combo
  } cases[] = {
      {"room below", 100, 100, false},
      {"near the bottom: above", 100, 1040 - 60, true},
      {"near the right: moved in", 1920 - 60, 100, false},
      {"bottom right corner", 1920 - 60, 1040 - 60, true},
      {"near the top left", 0, 0, false},
  };
  const fmx::TRect work{0, 0, 1920, 1040};
  TStringList values;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    form->SetBounds(fmx::TRect{c.Left, c.Top, c.Left + 400, c.Top + 300});
    std::unique_ptr<TifmxListPicker> picker = Picker();
    picker->SetValues(Strings(values, 20));
    picker->Show();
    ASSERT_TRUE(picker->IsShown());
    fmx::TCustomPopupForm* popupForm = picker->PopupListPicker()->PopupForm();
    ASSERT_NE(popupForm, nullptr);
    // In screen coordinates, like the work area, so the two can be compared directly.
    const fmx::TRect list = popupForm->Bounds();
    EXPECT_TRUE(list.Left >= work.Left && list.Top >= work.Top && list.Right <= work.Right &&
                list.Bottom <= work.Bottom)
        << list.Left << "," << list.Top << " " << list.Right << "," << list.Bottom;
    const TPointF comboTop = form->ClientToScreen(combo->LocalToAbsolute({0, 0}));
    const TPointF comboBottom = form->ClientToScreen(combo->LocalToAbsolute({0, combo->Height()}));
    // One unit of tolerance, because the popup's bounds are whole numbers while the combo's points
    // are floats.
    if (c.Above)
      EXPECT_LE(float(list.Bottom), comboTop.Y + 1);
    else
      EXPECT_GE(float(list.Top), comboBottom.Y - 1);
    picker->Hide();
  }
}

// The popup is used on its own, without a picker or a window. An index past the end becomes the
// last row and a negative one becomes -1, no selection: 25 of 20 rows gives 19, 9 of 3 gives 2.
TEST_F(TifmxListPickerTest, ItemIndexesAreKeptWithinTheRows) {
  TifmxPopupListPicker* popup = Create<TifmxPopupListPicker>(nullptr);
  TStringList values;
  popup->SetValues(&Strings(values, 20), 25);
  EXPECT_EQ(popup->ItemIndex(), 19);
  popup->SetComboListValues(ThreeColumnRows(), 9);
  EXPECT_EQ(popup->ItemIndex(), 2);
  popup->SetComboListValues(ThreeColumnRows(), -5);
  EXPECT_EQ(popup->ItemIndex(), -1);
  popup->SetItemIndex(-7);
  EXPECT_EQ(popup->ItemIndex(), -1);
  popup->SetItemWidth(-3);
  EXPECT_FLOAT_EQ(popup->ItemWidth(), 0);
  popup->SetDropDownCount(0);
  // Zero is not taken as a count but brings back the default of 8.
  EXPECT_EQ(popup->DropDownCount(), 8);

  // Assertions change nothing.
  try {
    popup->SetValues(nullptr, 0);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), u"Can not set values. Values is null");
  }
  // Still the three rows set before: the check comes before the old rows are cleared.
  EXPECT_EQ(popup->ListBox()->Count(), 3);
  try {
    popup->SetItemHeight(-1);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Message(), u"Item height must to be great then 0");
  }
  // The refused -1 has not been stored; the height is still 0, as no test step has set one.
  EXPECT_FLOAT_EQ(popup->ListBox()->ItemHeight(), 0);
  popup->Free();
}

TEST_F(TifmxListPickerTest, HoverSelectsQuietlyAndAReleaseOverARowPicksItOnce) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  TStringList values;
  picker->SetValues(Strings(values, 5));
  picker->SetItemIndex(0);
  picker->Show();
  TifmxPickerListBox& list = *picker->PopupListPicker()->ListBox();
  MoveTo(InWindow(*list.ItemByIndex(2)));
  // The selection follows the pointer, but the log stays empty until a button is released.
  EXPECT_EQ(list.ItemIndex(), 2);
  MoveTo(InWindow(*list.ItemByIndex(3)));
  EXPECT_EQ(list.ItemIndex(), 3);
  EXPECT_TRUE(log.empty());
  Release(InWindow(*list.ItemByIndex(3)));
  EXPECT_FALSE(picker->IsShown());
  // The new value is reported before the list closes, and once only, although hovering had already
  // selected row 3.
  EXPECT_EQ(log, (std::vector<std::string>{"value 3", "hide"}));
  EXPECT_EQ(picker->ItemIndex(), 3);

  // A press where the keyboard moved the selection away from the pointer picks the row under it.
  log.clear();
  picker->Show();
  // The list is fetched again after each Show, so the test doesn't rely on the earlier reference.
  TifmxPickerListBox& again = *picker->PopupListPicker()->ListBox();
  MoveTo(InWindow(*again.ItemByIndex(1)));
  // The pointer rests on row 1 while the key moves the selection to row 2; the release below must
  // go by the pointer.
  Key(fmx::vk::Down);
  EXPECT_EQ(again.ItemIndex(), 2);
  // Drops the "value 2" that the key reported, so that only the pick is compared.
  log.clear();
  Release(InWindow(*again.ItemByIndex(1)));
  EXPECT_EQ(log, (std::vector<std::string>{"value 1", "hide"}));

  // Released on the frame, outside every row: only closes.
  log.clear();
  picker->Show();
  TifmxPickerListBox& third = *picker->PopupListPicker()->ListBox();
  // Half a unit from the top lies on the list's border, above the first row.
  Release(InWindow(third, {5, 0.5f}));
  EXPECT_FALSE(picker->IsShown());
  EXPECT_EQ(log, (std::vector<std::string>{"hide"}));
}

TEST_F(TifmxListPickerTest, KeysMoveTheSelectionWithinTheRowsAndReportIt) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  TStringList values;
  picker->SetValues(Strings(values, 12));
  picker->SetItemIndex(0);
  picker->Show();
  TifmxPickerListBox& list = *picker->PopupListPicker()->ListBox();
  struct Case {
    fmx::Word Key;
    int Expected;
  };
  // The cases run on from one another, starting at row 0. Up at the first row and Down at the last
  // stay put, Right and Left act as Down and Up, and Next leaves row 0 selected.
  const Case cases[] = {{fmx::vk::Up, 0},    {fmx::vk::Down, 1},   {fmx::vk::Right, 2}, {fmx::vk::Left, 1},
                        {fmx::vk::End, 11},  {fmx::vk::Down, 11},  {fmx::vk::Home, 0},  {fmx::vk::Next, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    Key(c.Key);
    EXPECT_EQ(list.ItemIndex(), c.Expected);
    // Eight of the twelve rows fit, so End has to scroll for row 11 to be seen, and Home has to
    // scroll back.
    EXPECT_TRUE(picker->PopupListPicker()->IsItemVisible(list.Selected()));
  }
  // Eight keys but five entries: a key that leaves the index where it is reports nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"value 1", "value 2", "value 1", "value 11", "value 0"}));
  Key(fmx::vk::Escape);
  EXPECT_FALSE(picker->IsShown());
}

TEST_F(TifmxListPickerTest, NewValuesOrRowsInAnOpenListAreNoPick) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  TStringList values;
  picker->SetValues(Strings(values, 5));
  picker->SetItemIndex(2);
  picker->Show();
  // Index 2 exists in the three rows here and in the four strings that follow, so neither exchange
  // needs to move it.
  picker->SetComboListValues(ThreeColumnRows());
  picker->SetValues(Strings(values, 4));
  EXPECT_EQ(picker->PopupListPicker()->ListBox()->ItemIndex(), 2) << "the index stays";
  EXPECT_TRUE(log.empty());
  // From 2 to 3, the last of the four new strings, which also shows that the list works on the new
  // values.
  Key(fmx::vk::Down);
  EXPECT_EQ(log, (std::vector<std::string>{"value 3"})) << "a move of the user's still is one";
}

TEST_F(TifmxListPickerTest, ColumnsFitTheWidestCellAndTheFirstTakesAWiderParent) {
  // Has to match the size the list's cells are drawn in, or the measured widths would not be the
  // columns' widths.
  fmx::TFont font;
  font.SetSize(13);
  auto textWidth = [&](const String& s) {
    // Rounded up as the columns are, so that no text is cut by a fraction of a unit.
    return std::ceil(MeasureText(s, font, {0, 0, MeasureTextLimit, MeasureTextLimit}).Width());
  };
  const float first = std::max({textWidth(u"Red"), textWidth(u"Green"), textWidth(u"Blue")});
  const float second = std::max({textWidth(u"Rot"), textWidth(u"Grün"), textWidth(u"Blau")});
  // Two text columns, an icon column of 18, two gaps of 8 between the three columns, and 37 that
  // belong to no column.
  const float natural = first + second + 18 + 8 * 2 + 37;
  // Guards the first round: only if the rows need more than 60 does a parent of 60 leave the
  // widths as they are.
  ASSERT_GT(natural, 60);
  for (float parentWidth : {60.f, natural + 100}) {
    SCOPED_TRACE(parentWidth);
    combo->SetWidth(parentWidth);
    std::unique_ptr<TifmxListPicker> picker = Picker();
    picker->SetComboListValues(ThreeColumnRows());
    picker->Show();
    TifmxPopupListPicker& popup = *picker->PopupListPicker();
    // Nothing for the narrow parent, 100 for the wide one. All of it goes to the first column, so
    // the popup ends up as wide as the parent.
    const float extra = std::max(0.f, parentWidth - natural);
    ASSERT_EQ(popup.ColumnWidths().Count(), 3);
    EXPECT_FLOAT_EQ(popup.ColumnWidths().Items(0), first + extra);
    EXPECT_FLOAT_EQ(popup.ColumnWidths().Items(1), second);
    EXPECT_FLOAT_EQ(popup.ColumnWidths().Items(2), 18);
    EXPECT_FLOAT_EQ(popup.Width(), natural + extra);
  }
}

TEST_F(TifmxListPickerTest, PlainValuesReplaceRowsAndShowTheirText) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  // Rows go in first, so that something is there for the plain strings to replace.
  picker->SetComboListValues(ThreeColumnRows());
  TStringList values;
  picker->SetValues(Strings(values, 2));
  picker->Show();
  ASSERT_EQ(picker->ItemsCount(), 2);
  auto* item = dynamic_cast<TifmxListBoxItem*>(picker->GetItems(1));
  ASSERT_NE(item, nullptr);
  // The text object comes from the style, so the style is applied before asking for it.
  item->ApplyStyleLookup();
  EXPECT_EQ(item->Text(), u"Row 1");
  ASSERT_NE(item->TextObject(), nullptr);
  // With plain strings the item shows its own text; with cells it is hidden, as the pixel test
  // checks.
  EXPECT_TRUE(item->TextObject()->Visible());
  EXPECT_EQ(item->Row().Columns.Count(), 0);
  // Plain strings are measured too: the popup is not left without a width.
  EXPECT_GT(picker->PopupListPicker()->Width(), 37);
}

TEST_F(TifmxListPickerTest, AnIndexFromCodeFiresNoValueChangeAPickDoes) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  TStringList values;
  picker->SetValues(Strings(values, 4));
  picker->Show();
  // Set while the list is open, where a selection change could be mistaken for the user's.
  picker->SetItemIndex(2);
  EXPECT_EQ(picker->PopupListPicker()->ItemIndex(), 2);
  EXPECT_TRUE(log.empty());
  TifmxPickerListBox& list = *picker->PopupListPicker()->ListBox();
  MoveTo(InWindow(*list.ItemByIndex(1)));
  Release(InWindow(*list.ItemByIndex(1)));
  EXPECT_EQ(log, (std::vector<std::string>{"value 1", "hide"}));
}

TEST_F(TifmxListPickerTest, AMetropolisStyleMakesEveryRowAsHighAsTheParentOverIt) {
  auto* book = Create<fmx::TStyleBook>(form);
  // The platform description names the style; the later change of it alone switches the behaviour
  // off again.
  book->SetStyleDescription({u"Metropolis", u"[MSWINDOWS][METROPOLISUI]"});
  form->SetStyleBook(book);
  combo->SetHeight(32);
  std::unique_ptr<TifmxListPicker> picker = Picker();
  // Differs from the combo's 32, so the test can tell which of the two heights the rows take.
  picker->SetItemHeight(20);
  TStringList values;
  picker->SetValues(Strings(values, 4));
  picker->SetItemIndex(1);
  picker->Show();
  TifmxPopupListPicker& popup = *picker->PopupListPicker();
  EXPECT_FLOAT_EQ(popup.ListBox()->ItemHeight(), 32);
  EXPECT_FLOAT_EQ(popup.ListBox()->ItemByIndex(3)->Height(), 32);
  // The selected row lies over the parent: one parent height up, less the row's own top.
  const float rowTop = popup.ListBox()->Selected()->LocalToAbsolute(TPointF{0, 0}).Y -
                       popup.LocalToAbsolute(TPointF{0, 0}).Y;
  // Row 1 lies a full row of 32 down, plus the list's frame, so the popup moves up by the parent's
  // height and by that distance as well.
  EXPECT_FLOAT_EQ(popup.VerticalOffset(), -32 - rowTop);

  // Any other style keeps the picker's item height.
  book->SetStyleDescription({u"Plain", u"[MSWINDOWS]"});
  // The row height is worked out when the list opens, so it has to be closed and shown again. The
  // popup object is the same one, which keeps the reference above valid.
  picker->Hide();
  picker->Show();
  EXPECT_FLOAT_EQ(popup.ListBox()->ItemHeight(), 20);
}

TEST_F(TifmxListPickerTest, AWindowClosedWithTheListOpenFreesEverythingOnce) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  TStringList values;
  picker->SetValues(Strings(values, 3));
  picker->Show();
  ASSERT_TRUE(picker->IsShown());
  // Turns false once the popup is freed, so the test can ask after it without touching freed
  // memory.
  TWeak<TifmxPopupListPicker> popup(picker->PopupListPicker());
  form->Free();
  // Lets work put off while the window was going run now, with the picker still alive.
  RunQueued();
  EXPECT_FALSE(picker->IsShown());
  EXPECT_TRUE(popup) << "the popup is its picker's to free";
  // The parent went with its window; the picker must have dropped it, or its own end would reach
  // into freed memory.
  EXPECT_EQ(picker->Parent(), nullptr);
  picker.reset();
  // The picker's end frees the popup, and nothing before it did.
  EXPECT_FALSE(popup);
}

TEST_F(TifmxListPickerTest, AControlThatGoesClosesItsListAndNeverFreesIt) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  TStringList values;
  picker->SetValues(Strings(values, 3));
  picker->Show();
  combo->Free();
  // Checked before the queue runs: the list closes while its control is being freed, not some time
  // later.
  EXPECT_FALSE(picker->IsShown());
  // Closing this way reports no value, since nothing was picked.
  EXPECT_EQ(log, (std::vector<std::string>{"hide"}));
  RunQueued();

  // A list parented to a control but never opened (the control is in no window) is let go, not
  // freed, when the control goes.
  auto* loose = Create<TControl>(nullptr);
  picker->SetParent(loose);
  // The popup is parented by hand, because without a Show the picker has not done it. Freeing a
  // control frees its children, so the popup has to leave before that happens.
  picker->PopupListPicker()->SetParent(loose);
  loose->Free();
  EXPECT_EQ(picker->PopupListPicker()->Parent(), nullptr);
}

TEST_F(TifmxListPickerTest, TheRowsAreTheListsAccessibleChildren) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  picker->SetComboListValues(ThreeColumnRows());
  picker->Show();
  TifmxPickerListBox& list = *picker->PopupListPicker()->ListBox();
  ASSERT_EQ(list.GetAccessibleChildCount(), 3);
  IPtr<IifmxAccessibleControl> child = list.GetAccessibleChild(1);
  // The checks below use this child, so a null one ends the test here.
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetFMXControl(), list.ItemByIndex(1));
  // There and back: the child handed out for index 1 is found again at 1, while null gives -1.
  EXPECT_EQ(list.IndexOfAccessibleChild(child), 1);
  EXPECT_EQ(list.IndexOfAccessibleChild(nullptr), -1);
  // One past the last row gives null instead of an error.
  EXPECT_FALSE(list.GetAccessibleChild(3));
  // Invoking a row selects it.
  static_cast<TifmxListBoxItem*>(list.ItemByIndex(2))->AccessibleInvoke();
  EXPECT_EQ(list.ItemIndex(), 2);
}

// --- Pixels --------------------------------------------------------------------------------------

TEST_F(TifmxListPickerTest, AnOpenThreeColumnListInPixels) {
  std::unique_ptr<TifmxListPicker> picker = Picker();
  picker->SetComboListValues(ThreeColumnRows());
  // Selects the middle row, so that a selected and a plain row can be compared at the end.
  picker->SetItemIndex(1);
  picker->Show();
  fmx::TUiDriver ui(*form);
  // Styles and layout have to be finished before painting, or the cells would not yet have their
  // final places.
  ui.Settle();
  form->PaintAndPresent();
  // The window's frame: the overlay is composed over the window's own painting.
  const fmx::TBitmap frame = dynamic_cast<fmx::THeadlessWindow*>(form->Handle())->LastFrame();
  fmx::TCustomPopupForm* popupForm = picker->PopupListPicker()->PopupForm();
  ASSERT_NE(popupForm, nullptr);
  // Only an overlay is part of the window's frame; a popup with a window of its own would leave
  // nothing to read here.
  ASSERT_TRUE(popupForm->IsOverlay());
  TifmxPickerListBox& list = *picker->PopupListPicker()->ListBox();
  // Dark pixels (text and icons) inside a rectangle of the window, in client pixels.
  auto ink = [&](TPointF aTopLeft, TPointF aBottomRight) {
    int count = 0;
    for (int y = int(aTopLeft.Y); y < int(aBottomRight.Y); ++y)
      for (int x = int(aTopLeft.X); x < int(aBottomRight.X); ++x) {
        const fmx::TAlphaColor p = frame.Pixel(x, y);
        // Red and green both have to be below 120 and blue is not looked at: black counts, a grey
        // of 128 does not.
        if (((p >> 16) & 0xFF) < 120 && ((p >> 8) & 0xFF) < 120) ++count;
      }
    return count;
  };
  const TimList<float>& widths = picker->PopupListPicker()->ColumnWidths();
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    auto& row = static_cast<TifmxListBoxItem&>(*list.ItemByIndex(r));
    auto* contents = row.FindStyleResource<TControl>(u"contents");
    ASSERT_NE(contents, nullptr);
    // The cells stand in column order, so one index serves for the cell and for its width.
    const std::vector<TControl*> cells = contents->Controls();
    ASSERT_EQ(cells.size(), 3u);
    for (int c = 0; c < 3; ++c) {
      TControl& cell = *cells[size_t(c)];
      EXPECT_FLOAT_EQ(cell.Width(), widths.Items(c));
      // More than a stray pixel or two: each cell, whether text or icon, has to have drawn
      // something.
      EXPECT_GT(ink(InWindow(cell, {0, 0}), InWindow(cell, {cell.Width(), cell.Height()})), 10) << "cell " << c;
      if (c > 0) {
        // The 8-unit gap before a column stays clear.
        const TPointF gapEnd = InWindow(cell, {0, cell.Height()});
        EXPECT_FLOAT_EQ(cell.Position().X() - cells[size_t(c - 1)]->BoundsRect().Right, 8);
        // One pixel is left out on each side of the gap, where a glyph's soft edge may fall. For a
        // cell at 50 the gap is 42 to 50 and the columns 43 to 48 are read.
        EXPECT_EQ(ink(TPointF{gapEnd.X - 7, InWindow(cell, {0, 0}).Y}, TPointF{gapEnd.X - 1, gapEnd.Y}), 0);
      }
    }
    EXPECT_FALSE(row.TextObject()->Visible()) << "the cells stand for the item's text";
  }
  // The selected row lies on the selection colour; the others on the list's white.
  const TPointF selected = InWindow(*list.ItemByIndex(1), {2, 2});
  // Two units in from the row's corner, to read the background and not a cell's text.
  const TPointF plain = InWindow(*list.ItemByIndex(0), {2, 2});
  // (The popup never takes the keyboard, so its list shows the unfocused selection.)
  EXPECT_EQ(frame.Pixel(int(selected.X), int(selected.Y)), list.SelectionColor());
  // Compared exactly, so the background has to be opaque and nothing may be blended over it at
  // that point.
  EXPECT_EQ(frame.Pixel(int(plain.X), int(plain.Y)), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace fmxbase::test
