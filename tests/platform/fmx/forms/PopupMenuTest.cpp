// The popup menu: OnPopup before the menu shows, the keyboard over the enabled items, the mouse
// choosing an item, a disabled item that is never chosen, and the ways the menu closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/fmx/FormTestSupport.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxMenus.h"
#include "platform/fmx/forms/FmxPopups.h"

namespace fmx::test {
namespace {

using TMenuLog = std::vector<std::string>;

// A 400 × 300 form at (100, 100) owning a menu of Open, Save, a separator and Close, each
// logging its click.
class PopupMenuTest : public TFormFixture {
 protected:
  // The form is shown before the menu is made, and the driver is built last because it needs the
  // finished form.
  void SetUp() override {
    TFormFixture::SetUp();
    form = MakeForm();
    form->SetBounds(TRect{100, 100, 500, 400});
    form->Show();
    menu = Create<TPopupMenu>(form);
    for (const char* text : {"Open", "Save", "-", "Close"}) {
      const std::string name = text;
      // The name is captured by value because the local string ends with each pass of the loop,
      // while the handler runs much later.
      menu->AddItem(FromUtf8(name), [this, name](TObject*) { log.push_back(name); });
    }
    ui = std::make_unique<TUiDriver>(*form);
  }
  void TearDown() override {
    // The driver was built on the form, so it goes before the base fixture takes its things down.
    ui.reset();
    TFormFixture::TearDown();
  }

  // Finds the first item with exactly this text and returns nullptr when there is none. The
  // callers use the result unchecked, so they must pass one of the four texts added in SetUp.
  TMenuItem* Item(const char* text) const {
    for (int i = 0; i < menu->ItemsCount(); ++i)
      if (menu->Items(i)->Text() == FromUtf8(text)) return menu->Items(i);
    return nullptr;
  }

  // The owner's client point over a point of the open menu's view, as the window system
  // delivers it to the owner.
  TPointF OwnerPoint(TPointF viewLocal) const {
    // The view exists only while the menu is open; on a closed menu MenuView() is nullptr and this
    // helper must not be called.
    TMenuView* view = menu->MenuView();
    return form->ScreenToClient(view->Root()->ClientToScreen(view->LocalToAbsolute(viewLocal)));
  }
  // Sends move, press and release in the order a real pointer gives them, then runs the queue so
  // that postponed work is over before the test looks at the log or the menu.
  void ClickOwnerAt(TPointF client) {
    form->HandleMouseMove({}, client);
    form->HandleMouseDown(TMouseButton::mbLeft, {}, client);
    form->HandleMouseUp(TMouseButton::mbLeft, {}, client);
    DrainQueue();
  }
  void ClickItem(const char* text) { ClickOwnerAt(OwnerPoint(menu->MenuView()->ItemRect(Item(text)).CenterPoint())); }

  TForm* form = nullptr;
  TPopupMenu* menu = nullptr;
  std::unique_ptr<TUiDriver> ui;
  TMenuLog log;
};

TEST_F(PopupMenuTest, OnPopupRunsBeforeTheMenuShowsAndDecidesWhatItShows) {
  // The handler logs a different text if the menu is already open, so the single entry "popup"
  // checked below proves both that it ran once and that it ran before opening. Its changes to Save
  // and Close must show in the rows built afterwards.
  menu->OnPopup = [this](TObject*) {
    log.push_back(menu->IsOpen() ? "popup while open" : "popup");
    Item("Save")->SetEnabled(false);
    Item("Close")->SetVisible(false);
  };
  menu->Popup(150, 160);
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_EQ(log, (TMenuLog{"popup"}));
  EXPECT_EQ(menu->PopupPoint(), (TPointF{150, 160}));
  // The menu's top-left corner sits at the point, in the owner (it fits there).
  EXPECT_EQ(menu->PopupForm()->ScreenContentRect().TopLeft(), (TPointF{150, 160}));
  EXPECT_TRUE(menu->PopupForm()->IsOverlay());
  TMenuView* view = menu->MenuView();
  // Four items less the hidden Close leave Open, Save and the separator. Save is disabled but
  // still has a row of full height.
  ASSERT_EQ(view->Rows().size(), 3u) << "the hidden item has no row";
  EXPECT_TRUE(view->ItemRect(Item("Close")).IsEmpty());
  EXPECT_FLOAT_EQ(view->ItemRect(Item("Save")).Height(), TPopupMenu::ItemHeight);
  EXPECT_FLOAT_EQ(view->ItemRect(Item("-")).Height(), TPopupMenu::SeparatorHeight);

  // A menu with nothing visible does not open.
  menu->CloseMenu();
  // This handler replaces the first one and hides the items from inside Popup(), so the decision
  // not to open has to be made after OnPopup has run.
  menu->OnPopup = [this](TObject*) {
    for (int i = 0; i < menu->ItemsCount(); ++i) menu->Items(i)->SetVisible(false);
  };
  menu->Popup(150, 160);
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_EQ(menu->MenuView(), nullptr);
}

// One row of the key table: the item to disable, the keys to press from a freshly opened menu, and
// the clicks and open state expected at the end.
struct TMenuKeyCase {
  const char* what;
  const char* disabled;  // nullptr: every item enabled
  std::vector<Word> keys;
  TMenuLog chosen;
  bool openAfter;
};

// Each row starts with nothing highlighted. For Down, Down, Down, Return the highlight goes to
// Open, to Save, then over the separator to Close, and Return logs "Close" and shuts the menu.
TEST_F(PopupMenuTest, KeysMoveOverTheEnabledItemsAndChooseOrClose) {
  const std::vector<TMenuKeyCase> cases = {
      {"Down, Return: the first item", nullptr, {vk::Down, vk::Return}, {"Open"}, false},
      {"Down, Down, Return: the second", nullptr, {vk::Down, vk::Down, vk::Return}, {"Save"}, false},
      {"Space chooses as Return does", nullptr, {vk::Down, vk::Space}, {"Open"}, false},
      {"the separator is skipped", nullptr, {vk::Down, vk::Down, vk::Down, vk::Return}, {"Close"}, false},
      {"a disabled item is skipped", "Save", {vk::Down, vk::Down, vk::Return}, {"Close"}, false},
      {"a disabled first item is skipped", "Open", {vk::Down, vk::Return}, {"Save"}, false},
      {"Up from nothing wraps to the last", nullptr, {vk::Up, vk::Return}, {"Close"}, false},
      {"Down past the last wraps to the first", nullptr, {vk::End, vk::Down, vk::Return}, {"Open"}, false},
      {"Up past the first wraps to the last", nullptr, {vk::Home, vk::Up, vk::Return}, {"Close"}, false},
      {"Return with nothing highlighted keeps the menu open", nullptr, {vk::Return}, {}, true},
      {"Escape closes without choosing", nullptr, {vk::Down, vk::Escape}, {}, false},
  };
  for (const TMenuKeyCase& c : cases) {
    // The menu is shared by the rows, so an item disabled by an earlier row has to be enabled
    // again first.
    for (int i = 0; i < menu->ItemsCount(); ++i) menu->Items(i)->SetEnabled(true);
    if (c.disabled) Item(c.disabled)->SetEnabled(false);
    log.clear();
    menu->Popup(150, 160);
    ASSERT_TRUE(menu->IsOpen()) << c.what;
    for (Word key : c.keys) ui->Press(key);
    EXPECT_EQ(log, c.chosen) << c.what;
    EXPECT_EQ(menu->IsOpen(), c.openAfter) << c.what;
    // Only the row that expects the menu to stay open needs this close; without it the next
    // Popup() would start from an open menu.
    menu->CloseMenu();
    DrainQueue();
  }
}

TEST_F(PopupMenuTest, TheMenuTakesItsKeysBeforeTheOwnersFocusedControl) {
  auto* field = Create<TControl>(form);
  field->SetCanFocus(true);
  field->SetBounds(0, 0, 100, 20);
  field->SetParent(form);
  field->SetFocus();
  TMenuLog fieldKeys;
  field->OnKeyDown = [&](TObject*, Word& key, Char&, TShiftState) { fieldKeys.push_back(std::to_string(key)); };
  menu->Popup(150, 160);
  // Down is used up by moving the highlight and Escape by closing the menu, so neither reaches the
  // focused field, although both are pressed on the owner form.
  ui->Press(vk::Down);
  ui->Press(vk::Escape);
  EXPECT_TRUE(fieldKeys.empty());
  EXPECT_FALSE(menu->IsOpen());
  ui->Press(vk::Down);
  EXPECT_EQ(fieldKeys, (TMenuLog{std::to_string(vk::Down)})) << "a closed menu leaves the keys alone";
}

TEST_F(PopupMenuTest, AClickChoosesAnEnabledItemAndADisabledOneIsIgnored) {
  Item("Save")->SetEnabled(false);
  menu->Popup(150, 160);
  // The press lands inside the menu, so it is not an outside click that would close it, yet it
  // finds nothing that can be chosen. The separator behaves the same way below.
  ClickItem("Save");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(menu->IsOpen()) << "a click on a disabled item keeps the menu open";
  ClickItem("-");
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(menu->IsOpen());
  // The mouse highlights only what can be chosen.
  form->HandleMouseMove({}, OwnerPoint(menu->MenuView()->ItemRect(Item("Save")).CenterPoint()));
  EXPECT_EQ(menu->MenuView()->Highlighted(), nullptr);
  form->HandleMouseMove({}, OwnerPoint(menu->MenuView()->ItemRect(Item("Close")).CenterPoint()));
  EXPECT_EQ(menu->MenuView()->Highlighted(), Item("Close"));
  ClickItem("Close");
  EXPECT_EQ(log, (TMenuLog{"Close"}));
  EXPECT_FALSE(menu->IsOpen());
  // The program's Click follows Enabled too.
  Item("Save")->Click();
  Item("Open")->Click();
  EXPECT_EQ(log, (TMenuLog{"Close", "Open"}));
}

TEST_F(PopupMenuTest, AClickOutsideClosesWithoutChoosing) {
  std::vector<std::string> formClicks;
  auto* field = Create<TControl>(form);
  field->SetBounds(0, 0, 400, 300);
  field->SetParent(form);
  field->OnClick = [&](TObject*) { formClicks.push_back("field"); };
  menu->Popup(150, 160);
  const TRectF placed = menu->PopupForm()->OwnerRect();
  // The point lies 30 units beyond the menu's bottom-right corner, so it stays outside whatever
  // size the menu has measured for its items.
  ClickOwnerAt({placed.Right + 30, placed.Bottom + 30});
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Screen->PopupFormCount(), 0);
  // Opening again works, and a menu freed while open takes its popup with it.
  menu->Popup(150, 160);
  ASSERT_TRUE(menu->IsOpen());
  menu->Free();
  DrainQueue();
  EXPECT_EQ(Screen->PopupFormCount(), 0);
  // Free() has left the fixture's pointer dangling, so it is cleared.
  menu = nullptr;
}

TEST_F(PopupMenuTest, AMenuThatMustLeaveItsOwnerWorksInAWindowOfItsOwn) {
  // Near the owner's bottom-right corner the menu cannot fit inside it.
  menu->Popup(480, 380);
  ASSERT_TRUE(menu->IsOpen());
  TCustomPopupForm* popup = menu->PopupForm();
  EXPECT_FALSE(popup->IsOverlay());
  ui->Press(vk::Down);
  EXPECT_EQ(menu->MenuView()->Highlighted(), Item("Open")) << "the owner's keys reach the menu";
  // A click in the popup's own window chooses.
  TMenuView* view = menu->MenuView();
  // The popup has its own window here, so the view's absolute coordinates already are that
  // window's client coordinates. The trip over the screen that OwnerPoint makes is not needed.
  const TPointF client = view->LocalToAbsolute(view->ItemRect(Item("Save")).CenterPoint());
  popup->HandleMouseMove({}, client);
  popup->HandleMouseDown(TMouseButton::mbLeft, {}, client);
  popup->HandleMouseUp(TMouseButton::mbLeft, {}, client);
  DrainQueue();
  EXPECT_EQ(log, (TMenuLog{"Save"}));
  EXPECT_FALSE(menu->IsOpen());
}

TEST_F(PopupMenuTest, ADisabledItemIsDrawnGreyedAndTheHighlightShows) {
  Item("Save")->SetEnabled(false);
  menu->Popup(150, 160);
  ui->Press(vk::Down);
  TMenuView* view = menu->MenuView();
  // The view alone is rendered, so the item rectangles, which are in the view's units, can be used
  // directly as pixel positions.
  const TBitmap picture = ui->Render(*view);
  // The darkest pixel of each item's text.
  auto darkest = [&](const char* text) {
    // Scans 30 columns from where the text starts and stays 2 rows off the top and bottom of the
    // item. It begins at 255, white, and keeps the lowest mean of red, green and blue, so a row
    // without text gives its background's brightness.
    const TRectF r = view->ItemRect(Item(text));
    int dark = 255;
    for (int y = int(r.Top) + 2; y < int(r.Bottom) - 2; ++y)
      for (int x = int(r.Left + TPopupMenu::TextLeft); x < int(r.Left + TPopupMenu::TextLeft) + 30; ++x) {
        const TAlphaColor c = picture.Pixel(x, y);
        dark = std::min(dark, (GetR(c) + GetG(c) + GetB(c)) / 3);
      }
    return dark;
  };
  // Enabled text must be darker than 80. Disabled text must fall between 110 and 200, a range that
  // rules out both normal text and an empty row.
  EXPECT_LT(darkest("Open"), 80);
  EXPECT_LT(darkest("Close"), 80);
  EXPECT_GT(darkest("Save"), 110) << "greyed";
  EXPECT_LT(darkest("Save"), 200) << "yet drawn";
  // The highlighted item's row differs from a plain one at its right end.
  const TRectF open = view->ItemRect(Item("Open")), close = view->ItemRect(Item("Close"));
  // Both samples sit 4 pixels in from the right end at mid-height, so the two rows would give the
  // same colour if Down had not highlighted Open.
  EXPECT_NE(picture.Pixel(int(open.Right) - 4, int(open.CenterPoint().Y)),
            picture.Pixel(int(close.Right) - 4, int(close.CenterPoint().Y)));
}

}  // namespace
}  // namespace fmx::test
