// The framework's combo edit in a window: key scripts as tables (typing with completion, Up and
// Down through the rows with wrapping, Enter, Escape back to the value on entry, Backspace under
// the restriction, Tab with and without a matching text), the arrow and the mouse, the five ways
// of loading a list and a list that changes while open, the combo inside a base form and a
// multi-control, accessibility, the default look and a closed and an open combo in pixels.
#include "fmx/base/uTifmxComboEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fmx/base/uTifmxComboEdit.Style.h"
#include "fmx/base/uTifmxListPicker.h"
#include "fmx/base/uTifmxMultiControl.h"
#include "fmx/base/uTifmxPopupListPicker.h"
#include "fmx/base/uxfrmBase.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "tests/fmx/base/AccessibleTestForm.h"
#include "tests/fmx/base/BaseFormTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TControl;
using fmx::TPointF;
using fmx::Word;
namespace vk = fmx::vk;
using TLog = std::vector<std::string>;

// A key as the window system delivers it: the control keys carry their control characters.
struct TKey {
  Word Key = 0;
  // Zero for keys that produce no character, such as the arrows.
  Char KeyChar = 0;
  fmx::TShiftState Shift;
};

TKey K(Word aKey, fmx::TShiftState aShift = {}) {
  switch (aKey) {
    case vk::Back: return {aKey, 8, aShift};
    case vk::Tab: return {aKey, 9, aShift};
    case vk::Return: return {aKey, 13, aShift};
    case vk::Escape: return {aKey, 27, aShift};
    default: return {aKey, 0, aShift};
  }
}
TKey C(char aChar) {
  const Char ch = Char(aChar);
  // A lower-case letter gets its key code by its distance from a, so 'b' becomes vk::A + 1. Other
  // characters travel with key code 0 and are known by KeyChar alone.
  return {Word(ch >= u'a' && ch <= u'z' ? vk::A + (ch - u'a') : 0), ch, {}};
}

// A 400 × 300 window at (100, 100) with the combo near its top (200 × 40) and an edit below it;
// the combo's rows are Apple, Banana and Cherry (loaded unsorted, shown sorted).
class TifmxComboEditTest : public TFrameworkFormTest {
 protected:
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    // A window with accessible elements, as the base form has.
    form = MakeForm<TAccessibleForm>();
    form->SetBounds(fmx::TRect{100, 100, 500, 400});
    form->SetFill(0xFFFFFFFFu);
    combo = Create<TifmxComboEdit>(form);
    combo->SetBounds(20, 20, 200, 40);
    combo->SetParent(form);
    combo->SetReadOnly(false);
    combo->SetTextPrompt(u"Fruit");
    combo->iList()->LoadList(std::vector<String>{u"Cherry", u"Apple", u"Banana"});
    next = Create<TifmxEdit>(form);
    next->SetBounds(20, 200, 200, 40);
    next->SetParent(form);
    next->SetReadOnly(false);
    // The three handlers write to one log, so a test can check the order of changes, openings and
    // closings as well as their number.
    combo->OnChange = [this](TObject*) { log.push_back("change " + ToUtf8(combo->Text())); };
    // A sender other than the combo leaves an entry with a question mark, which makes the log
    // comparison fail.
    combo->OnPopup() = [this](TObject* aSender) { log.push_back(aSender == combo ? "popup" : "popup?"); };
    combo->OnClosePopup() = [this](TObject* aSender) { log.push_back(aSender == combo ? "close" : "close?"); };
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
    ui->Settle();
  }
  void TearDown() override {
    // The driver was built on the form, so it is dropped before the base fixture tears down.
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  // The value written by the program, then the focus in the combo, with the log emptied.
  void Enter(const String& aValue = {}) {
    // The value has to be written before the focus arrives, because Escape goes back to the value
    // the field had on entry. Changes reported by this preparation are wiped from the log at the
    // end.
    combo->SetiValue(aValue);
    combo->SetFocus();
    ui->Settle();
    log.clear();
  }
  void Press(const TKey& aKey) {
    form->HandleKeyDown(aKey.Key, aKey.KeyChar, aKey.Shift);
    form->HandleKeyUp(aKey.Key, 0, aKey.Shift);
    // Settling after each key lets the next one meet the state this one left, as with a user
    // typing.
    ui->Settle();
  }
  void Press(const std::vector<TKey>& aKeys) {
    for (const TKey& key : aKeys) Press(key);
  }

  // Casting to a reference throws when the presentation is of another class, so a wrong one fails
  // the test at once instead of giving a null pointer.
  TifmxStyledComboEdit& Presentation() { return dynamic_cast<TifmxStyledComboEdit&>(*combo->Presentation()); }
  TifmxListPicker& Picker() { return dynamic_cast<TifmxListPicker&>(*Presentation().ListPicker()); }
  TifmxPickerListBox& List() { return *Picker().PopupListPicker()->ListBox(); }
  // The model's flag and the picker on the screen both have to say open; if the two disagree, the
  // list counts as closed.
  bool Open() { return combo->Model()->DroppedDown() && Picker().IsShown(); }
  // The highlighted row of the open list, else the value's row.
  int Row() { return Open() ? Picker().ItemIndex() : combo->ItemIndex(); }
  std::vector<String> ShownRows() {
    std::vector<String> rows;
    for (int i = 0; i < List().Count(); ++i) rows.push_back(List().ItemByIndex(i)->Text());
    return rows;
  }
  // The client point of the window where a control of the window or of its open popup lies.
  TPointF InWindow(TControl& aControl) {
    // An open row has a root of its own, so its coordinates mean nothing to the main window. The
    // centre goes from the control to its root, from there to the screen, and back into the form's
    // client area.
    const TPointF local = aControl.LocalRect().CenterPoint();
    return form->ScreenToClient(aControl.Root()->ClientToScreen(aControl.LocalToAbsolute(local)));
  }
  fmx::TBitmap Frame() { return WholeFrame(*form); }
  void ClickAt(TPointF aClient) {
    // The move comes first so that the press finds the mouse already over its target. Points over
    // the open list are sent to the main form too.
    form->HandleMouseMove({}, aClient);
    form->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, aClient);
    form->HandleMouseUp(fmx::TMouseButton::mbLeft, {}, aClient);
    ui->Settle();
  }

  TAccessibleForm* form = nullptr;
  TifmxComboEdit* combo = nullptr;
  TifmxEdit* next = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
  TLog log;
};

// --- Keys ----------------------------------------------------------------------------------------------

TEST_F(TifmxComboEditTest, KeyScripts) {
  // SelStart is the caret after the typed part and SelLength the completed rest: "ba" gives Banana
  // with 2 and 4. Row follows the fixture's Row(), so it means the highlight while the list is
  // open and the value's row once it is closed.
  struct Case {
    const char* Name;
    bool Restrict;
    String Value;  // written before the field is entered
    std::vector<TKey> Keys;
    String Text;
    int SelStart, SelLength;
    bool Open;
    int Row;
    TLog Log;
  };
  // The first Down in a closed list opens it on the value's row, and the next one moves. From
  // Cherry, row 2, two Downs therefore end on Apple, row 0. Typing and moving log no change;
  // Escape logs one when it puts the old value back, before the closing if the list is open and
  // after it if Return has closed it already.
  const Case cases[] = {
      {"a character opens the list and completes", false, {}, {C('b')}, u"Banana", 1, 5, true, 1, {"popup"}},
      {"a second character keeps completing", false, {}, {C('b'), C('a')}, u"Banana", 2, 4, true, 1, {"popup"}},
      {"no row starts so: refused under the restriction", true, {}, {C('b'), C('x')}, u"Banana", 1, 5, true, 1,
       {"popup"}},
      {"no row starts so: typed otherwise", false, {}, {C('b'), C('x')}, u"Bx", 2, 0, true, 1, {"popup"}},
      {"Down in a closed list without a value starts at the first row", false, {}, {K(vk::Down)}, u"", 0, 0, true, 0,
       {"popup"}},
      {"Up in a closed list without a value starts at the last row", false, {}, {K(vk::Up)}, u"", 0, 0, true, 2,
       {"popup"}},
      {"Down in the open list shows the next row", false, {}, {K(vk::Down), K(vk::Down)}, u"Banana", 0, 6, true, 1,
       {"popup"}},
      {"Down past the last row wraps to the first", false, u"Cherry", {K(vk::Down), K(vk::Down)}, u"Apple", 0, 5, true,
       0, {"popup"}},
      {"Up before the first row wraps to the last", false, u"Apple", {K(vk::Down), K(vk::Up)}, u"Cherry", 0, 6, true, 2,
       {"popup"}},
      {"Enter closes the list; the text waits for leaving", false, {}, {C('c'), K(vk::Return)}, u"Cherry", 6, 0, false,
       2, {"popup", "close"}},
      {"Escape restores the value on entry and keeps it", false, u"Cherry", {C('a'), K(vk::Escape)}, u"Cherry", 0, 6,
       false, 2, {"popup", "change Cherry", "close"}},
      {"Escape with the list closed after Down keeps the value", false, u"Apple",
       {K(vk::Down), K(vk::Down), K(vk::Return), K(vk::Escape)}, u"Apple", 0, 5, false, 0,
       {"popup", "close", "change Apple"}},
      {"Backspace under the restriction widens the completion", true, {}, {C('b'), C('a'), K(vk::Back)}, u"Banana", 1,
       5, true, 1, {"popup"}},
      {"Backspace under the restriction at the first character clears", true, {}, {C('b'), K(vk::Back)}, u"", 0, 0,
       true, 1, {"popup"}},
      {"Backspace without the restriction deletes the completion", false, {}, {C('b'), K(vk::Back)}, u"B", 1, 0, true,
       1, {"popup"}},
      {"Home and End move the caret, not the row", false, u"Banana", {K(vk::Down), K(vk::Home)}, u"Banana", 0, 0, true,
       1, {"popup"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    combo->iComboBoxSetUp()->SetRestrictToList(c.Restrict);
    Enter(c.Value);
    Press(c.Keys);
    EXPECT_EQ(ToUtf8(combo->Text()), ToUtf8(c.Text));
    EXPECT_EQ(combo->SelStart(), c.SelStart);
    EXPECT_EQ(combo->SelLength(), c.SelLength);
    EXPECT_EQ(Open(), c.Open);
    EXPECT_EQ(Row(), c.Row);
    EXPECT_EQ(log, c.Log);
    // The cases share one combo. Closing the list and moving the focus away makes the next Enter a
    // real entry, which records a new value for Escape; a combo that still had the focus would not
    // be entered again.
    combo->CloseDropDown();
    next->SetFocus();
    ui->Settle();
  }
}

TEST_F(TifmxComboEditTest, TabCommitsTheHighlightedRowWhenTheTextNamesARowOrIsEmpty) {
  struct Case {
    const char* Name;
    bool Restrict;
    String Value;
    std::vector<TKey> Keys;
    // Checked after the focus has left, since typed text becomes the value on leaving.
    String Committed;  // the value once the focus has gone
    String Text;
  };
  // On entry the whole text is selected, so x replaces Apple instead of being added to it. With
  // Down the text stays empty while row 0 is highlighted, and Tab takes that row.
  const Case cases[] = {
      {"an empty text takes the highlighted row", false, {}, {K(vk::Down)}, u"Apple", u"Apple"},
      {"a completed text takes its row", false, {}, {C('c')}, u"Cherry", u"Cherry"},
      {"a text no row starts with stays a value of its own", false, u"Apple", {C('x')}, u"x", u"x"},
      {"under the restriction a text no row names is emptied", true, u"Apple", {K(vk::Back), K(vk::Back)}, u"",
       u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    combo->iComboBoxSetUp()->SetRestrictToList(c.Restrict);
    Enter(c.Value);
    Press(c.Keys);
    Press(K(vk::Tab));
    // Tab both closes the list and moves on in one press. It also leaves the combo without focus,
    // so the next case starts with a new entry.
    EXPECT_EQ(form->Focused(), next);
    EXPECT_FALSE(Open());
    EXPECT_EQ(ToUtf8(combo->GetiValue()), ToUtf8(c.Committed));
    EXPECT_EQ(ToUtf8(combo->Text()), ToUtf8(c.Text));
  }
}

TEST_F(TifmxComboEditTest, AReadOnlyOrDisabledComboLeavesKeysToTheEditAndHidesItsArrow) {
  Enter();
  ASSERT_NE(Presentation().ArrowButton(), nullptr);
  EXPECT_TRUE(Presentation().ArrowButton()->Visible());
  combo->SetReadOnly(true);
  ui->Settle();
  EXPECT_FALSE(Presentation().ArrowButton()->Visible()) << "read-only";
  // Read-only has to stop both ways in: the keys, and the program's own call to DropDown below.
  Press({C('b'), K(vk::Down)});
  combo->DropDown();
  ui->Settle();
  EXPECT_FALSE(Open());
  EXPECT_EQ(combo->Text(), u"");
  combo->SetReadOnly(false);
  combo->SetEnabled(false);
  ui->Settle();
  EXPECT_FALSE(Presentation().ArrowButton()->Visible()) << "disabled";
  combo->SetEnabled(true);
  ui->Settle();
  // The arrow comes back by itself once both conditions are lifted; hiding it did not remove the
  // control.
  EXPECT_TRUE(Presentation().ArrowButton()->Visible());
}

// --- The mouse -----------------------------------------------------------------------------------------------

TEST_F(TifmxComboEditTest, TheArrowOpensAndClosesTheListAndARowIsPickedOnRelease) {
  Enter(u"Apple");
  // The focus starts in the other edit, so the click on the arrow has to bring it to the combo.
  // Leaving may be logged, hence the clearing before the first click.
  next->SetFocus();
  ui->Settle();
  log.clear();
  TControl& arrow = *Presentation().ArrowButton();
  ClickAt(InWindow(arrow));
  EXPECT_TRUE(Open());
  EXPECT_EQ(form->Focused(), combo) << "the arrow focuses the combo";
  EXPECT_EQ(ShownRows(), (std::vector<String>{u"Apple", u"Banana", u"Cherry"}));
  EXPECT_EQ(Picker().ItemIndex(), 0);
  // The press that closes the open list (as any press outside it) does not open it again.
  ClickAt(InWindow(arrow));
  EXPECT_FALSE(Open());
  // A third click opens the list again, so ignoring the press that closed it has no effect on
  // later ones.
  ClickAt(InWindow(arrow));
  EXPECT_TRUE(Open());

  log.clear();
  // The row's position is worked out while the list is still open, before the click closes it.
  ClickAt(InWindow(*List().ItemByIndex(2)));
  EXPECT_FALSE(Open());
  EXPECT_EQ(combo->Text(), u"Cherry");
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(log, (TLog{"change Cherry", "close"})) << "one change for one pick";
  // After a pick with the mouse the caret stands behind the six letters of Cherry with nothing
  // selected. Moving with the arrow keys selects the whole text instead.
  EXPECT_EQ(combo->CaretPosition(), 6);
  EXPECT_FALSE(combo->HasSelection());

  // A press elsewhere in the window closes the list and changes nothing.
  ClickAt(InWindow(arrow));
  ASSERT_TRUE(Open());
  log.clear();
  // This point lies to the right of both fields and below them, so the press reaches neither.
  ClickAt({300, 280});
  EXPECT_FALSE(Open());
  EXPECT_EQ(log, (TLog{"close"}));
  EXPECT_EQ(combo->Text(), u"Cherry");
}

TEST_F(TifmxComboEditTest, TheWheelOverAClosedComboChangesNothing) {
  // Banana is the middle row, so a wheel that did move the value would have somewhere to go in
  // both directions.
  Enter(u"Banana");
  ui->Wheel(*combo, -120);
  ui->Wheel(*combo, 120);
  EXPECT_EQ(combo->Text(), u"Banana");
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_FALSE(Open());
  EXPECT_TRUE(log.empty());
}

TEST_F(TifmxComboEditTest, LeavingTheFieldOrClosingTheWindowWithTheListOpen) {
  Enter();
  Press(C('b'));
  ASSERT_TRUE(Open());
  next->SetFocus();
  ui->Settle();
  EXPECT_FALSE(Open());
  // One typed letter is enough: leaving accepts the completed text, Banana, and not just the b.
  EXPECT_EQ(combo->GetiValue(), u"Banana");
  EXPECT_FALSE(Presentation().ListPicker()->IsShown());

  // The window goes with the list open: everything is freed once (ASan watches).
  combo->SetFocus();
  Press(K(vk::Down));
  ASSERT_TRUE(Open());
  // The driver refers to the form and has to go first. After Free the fixture's form, combo and
  // next point to freed objects and must not be used; the queue is run to show that work still
  // waiting does not touch them either.
  ui.reset();
  form->Free();
  RunQueued();
}

// --- Loading -------------------------------------------------------------------------------------------------

TEST_F(TifmxComboEditTest, TheFiveWaysOfLoadingAList) {
  using TRows = std::vector<std::pair<std::string, std::string>>;  // display text, value
  auto rows = [this] {
    // Handing a list to the settings does not fetch it. Without this call the model would still
    // show the rows of the previous load.
    combo->LoadList();
    TRows result;
    const TifmxComboMultiColumnList list = combo->Model()->ItemList();
    for (const TifmxComboMultiColumnListRow& row : list) result.push_back({ToUtf8(row.DisplayText()), ToUtf8(row.Value)});
    return result;
  };
  TifmxComboEditListSettings& settings = *combo->iList();
  settings.LoadList(std::vector<String>{u"Red", u"Blue"});
  EXPECT_EQ(rows(), (TRows{{"Blue", "Blue"}, {"Red", "Red"}})) << "strings";
  settings.LoadList(std::vector<TPair<String, String>>{{u"Red", u"R"}, {u"Blue", u"B"}});
  EXPECT_EQ(rows(), (TRows{{"Blue", "B"}, {"Red", "R"}})) << "pairs";
  // The last string of each array is the value and those before it are columns. Red, Rot, R is a
  // row of two columns with the value R.
  settings.LoadList(std::vector<std::vector<String>>{{u"Red", u"Rot", u"R"}, {u"Blue", u"B"}});
  EXPECT_EQ(rows(), (TRows{{"Blue", "B"}, {"Red", "R"}})) << "string arrays";
  EXPECT_EQ(combo->Model()->ItemList().Items(1).Columns.Count(), 2) << "Red and Rot";
  // In a text a line break ends a row, a bar separates columns and a tab leads to the value. Blue
  // has no tab, so its text serves as its value too.
  settings.LoadList(String(u"Red|Rot\tR\r\nBlue"));
  EXPECT_EQ(rows(), (TRows{{"Blue", "Blue"}, {"Red", "R"}})) << "text";
  // Sorting compares character codes, in which B and C come before a and b. An order that ignores
  // case would mix them.
  settings.LoadList(TifmxComboMultiColumnListHelper::FromStrings(std::vector<String>{u"b", u"C", u"a", u"B"}));
  EXPECT_EQ(rows(), (TRows{{"B", "B"}, {"C", "C"}, {"a", "a"}, {"b", "b"}})) << "rows: lower case after upper case";
  // Sorting stays off for the rest of the test, so later lists keep the order in which they were
  // loaded.
  settings.SetSorted(false);
  settings.LoadList(String(u"Red\r\n\r\nBlue"));
  EXPECT_EQ(rows(), (TRows{{"Red", "Red"}, {"", ""}, {"Blue", "Blue"}})) << "unsorted, an empty line kept";
  settings.ClearList();
  EXPECT_TRUE(rows().empty());

  // The hidden list lends a display text to a value the visible list lacks.
  settings.LoadList(std::vector<TPair<String, String>>{{u"Red", u"R"}});
  combo->iHiddenList()->LoadList(std::vector<TPair<String, String>>{{u"Retired grey", u"G"}});
  combo->SetiValue(u"G");
  EXPECT_EQ(combo->Text(), u"Retired grey");
  EXPECT_EQ(settings.GetMapName(u"G"), u"Retired grey");
  EXPECT_EQ(settings.GetMapName(u"R"), u"Red");
  EXPECT_EQ(settings.GetMapName(u"X"), u"");
  // Writing G has put the added row at index 0, so Red and its value R have moved to 1. The valid
  // indexes are 0 and 1, and the calls below try the first one outside at each end.
  EXPECT_EQ(settings.GetMapValueByIndex(1), u"R");
  EXPECT_THROW(settings.GetMapValueByIndex(-1), ERangeError);
  EXPECT_THROW(settings.GetMapValueByIndex(2), ERangeError);
  // Names and values include the added row and run in step: the same index gives both halves of
  // one row.
  EXPECT_EQ(combo->Items().ToArray(), (std::vector<String>{u"Retired grey", u"Red"}));
  EXPECT_EQ(combo->ItemValues().ToArray(), (std::vector<String>{u"G", u"R"}));
}

TEST_F(TifmxComboEditTest, AListLoadedWhileOpenShowsAtOnce) {
  Enter(u"Banana");
  Press(K(vk::Down));
  ASSERT_TRUE(Open());
  ASSERT_EQ(ShownRows().size(), 3u);
  log.clear();
  // The settings take the new rows, but the open list shows the old three until the combo fetches.
  combo->iList()->LoadList(std::vector<String>{u"Banana", u"Damson", u"Elder", u"Fig"});
  EXPECT_EQ(ShownRows().size(), 3u) << "loaded, not yet fetched";
  combo->LoadList();
  EXPECT_TRUE(Open()) << "for the user the list stayed open";
  EXPECT_EQ(ShownRows(), (std::vector<String>{u"Banana", u"Damson", u"Elder", u"Fig"}));
  // Banana has moved from row 1 to row 0, and the highlight follows the value, not the old index.
  EXPECT_EQ(Picker().ItemIndex(), 0) << "the value's row";
  EXPECT_TRUE(log.empty()) << "no closing and opening reported";
  // Up from row 0 wraps to the last of the four new rows, Fig. With the old rows it would have
  // ended elsewhere.
  Press(K(vk::Up));
  EXPECT_EQ(combo->Text(), u"Fig") << "the keys move through the new rows";

  // Emptied while open, the list closes.
  combo->iList()->ClearList();
  combo->LoadList();
  EXPECT_FALSE(Open());
}

TEST_F(TifmxComboEditTest, EnteringLoadsTheListUnlessReadOnly) {
  int fetched = 0;
  // Takes the place of the fixture's list as the source and counts how often the combo asks for
  // it.
  combo->SetOnGetList([&fetched] {
    ++fetched;
    return TifmxComboMultiColumnListHelper::FromStrings(std::vector<String>{u"One"});
  });
  combo->SetFocus();
  // The fetch happens within SetFocus itself; the window has not been settled in between.
  EXPECT_EQ(fetched, 1);
  next->SetFocus();
  combo->SetReadOnly(true);
  combo->SetFocus();
  EXPECT_EQ(fetched, 1);
}

TEST_F(TifmxComboEditTest, WritingTheValueShowsTheStartOfALeadingText) {
  const String first = u"A very long name that runs far past the end of the field";
  const String second = u"Another very long name that runs far past the end of the field";
  combo->iList()->LoadList(std::vector<String>{first, second});
  Enter(first);
  Press(K(vk::End));
  // Guards the check at the end: a text that fitted the field would have an offset of 0 all along
  // and prove nothing.
  ASSERT_GT(Presentation().ScrollOffset(), 0) << "the end of the text in view";
  combo->SetiValue(second);
  EXPECT_EQ(combo->Text(), second);
  EXPECT_EQ(combo->SelStart(), 0);
  EXPECT_EQ(Presentation().ScrollOffset(), 0) << "its start in view";
}

// --- Windows ---------------------------------------------------------------------------------------------------

// A base form with a combo of each preloading kind, an edit and a required combo, in tab order.
class TComboForm : public TxfrmBase {
 public:
  using TxfrmBase::TxfrmBase;
  TifmxComboEdit* Auto = nullptr;
  TifmxComboEdit* Manual = nullptr;
  TifmxComboEdit* Mapped = nullptr;
  TifmxComboEdit* Required = nullptr;
  TifmxEdit* Edit = nullptr;
  int AutoFetches = 0, ManualFetches = 0, MappedFetches = 0;

 protected:
  void DesignForm() override {
    SetName(u"frmCombos");
    SetClientSize(400, 300);
    // Builds an editable combo that counts its own fetches. Enter acts as Tab in it, which the tab
    // order test needs.
    auto add = [this](const String& aName, float aY, int* aFetches) {
      auto* c = Create<TifmxComboEdit>(this);
      c->SetName(aName);
      c->SetBounds(20, aY, 200, 40);
      c->SetParent(this);
      c->iBase()->SetEditable(true);
      c->iBase()->SetTabOnEnter(true);
      // The pointer is captured by value and leads to a member of the form, so the counter stays
      // valid after this helper has returned.
      c->SetOnGetList([aFetches] {
        ++*aFetches;
        return TifmxComboMultiColumnListHelper::FromStrings(std::vector<String>{u"Alpha", u"Beta"});
      });
      return c;
    };
    Auto = add(u"cboAuto", 10, &AutoFetches);
    Auto->iList()->SetLoadType(ltAutoOverwrite);
    Manual = add(u"cboManual", 60, &ManualFetches);
    Manual->iList()->SetLoadType(ltManual);
    Mapped = add(u"cboMapped", 110, &MappedFetches);
    Mapped->iList()->SetLoadType(ltManual);
    // Mapped values need the list to turn a value into its text, so this combo loads ahead in
    // spite of its manual load type.
    Mapped->iList()->SetValueListType(vltMapped);
    Edit = Create<TifmxEdit>(this);
    Edit->SetBounds(20, 160, 200, 40);
    Edit->SetParent(this);
    Edit->iBase()->SetEditable(true);
    // Shares the counter of the manual combo. The expected 0 after the window is shown therefore
    // covers this one too.
    Required = add(u"cboRequired", 210, &ManualFetches);
    Required->SetRequired(true);
    Required->SetTextPrompt(u"Colour");
  }
};

class TifmxComboEditFormTest : public TBaseFormTest {};

TEST_F(TifmxComboEditFormTest, PreloadingTabOrderEnterAsTabAndTheValidationLine) {
  auto* form = MakeForm<TComboForm>();
  form->Show();
  fmx::TUiDriver ui(*form);
  ui.Settle();
  EXPECT_EQ(form->AutoFetches, 1) << "a list that loads itself";
  EXPECT_EQ(form->MappedFetches, 1) << "a list that maps values";
  EXPECT_EQ(form->ManualFetches, 0) << "a manual list of plain values waits";
  for (TiLoadType load : {ltOnEnterAddTo, ltOnEnterOverwrite, ltAutoAddTo, ltAutoOverwrite, ltManual})
    for (TiValueListType values : {vltNone, vltShort, vltMapped, vltLookup, vltBytes, vltBlank}) {
      // Names the pair by one number, the load type times ten plus the kind of values.
      SCOPED_TRACE(int(load) * 10 + int(values));
      // The counter runs on through all thirty pairs, so each pair is judged by the difference.
      const int before = form->ManualFetches;
      form->Manual->iList()->SetLoadType(load);
      form->Manual->iList()->SetValueListType(values);
      form->Manual->PreloadList();
      // Either reason is enough: a load type that acts by itself, or values that need the list to
      // be read. The two on-enter types with plain values wait, as does the manual one.
      const bool preloads =
          load == ltAutoAddTo || load == ltAutoOverwrite || values == vltMapped || values == vltLookup;
      EXPECT_EQ(form->ManualFetches - before, preloads ? 1 : 0);
    }

  // Tab and Enter-as-Tab run through the combos and the edit in order; the manual combo loads
  // its list when it is entered.
  form->Auto->SetFocus();
  ui.Settle();
  // Taken after the loop, which ends with the manual type and blank values. That pair does not
  // preload, so the one fetch counted below comes from entering the field.
  const int manualBefore = form->ManualFetches;
  ui.Press(vk::Return, {}, 13);
  EXPECT_EQ(form->Focused(), form->Manual);
  EXPECT_EQ(form->ManualFetches, manualBefore + 1);
  ui.Tab();
  EXPECT_EQ(form->Focused(), form->Mapped);
  ui.Tab();
  EXPECT_EQ(form->Focused(), form->Edit);
  ui.Tab();
  EXPECT_EQ(form->Focused(), form->Required);

  // Ctrl+Enter stops the list's auto-capitalisation from then on; a plain Enter does not.
  form->Auto->SetFocus();
  // Enter moves the focus on, so the test goes back to the first combo before each of the three
  // presses.
  ui.Press(vk::Return, {}, 13);
  EXPECT_FALSE(form->Auto->Model()->ListValidator().IgnoreAutoCap());
  form->Auto->SetFocus();
  ui.Press(vk::Return, {fmx::ssCtrl}, 13);
  EXPECT_TRUE(form->Auto->Model()->ListValidator().IgnoreAutoCap());
  form->Auto->SetFocus();
  ui.Press(vk::Return, {}, 13);
  EXPECT_TRUE(form->Auto->Model()->ListValidator().IgnoreAutoCap());

  // A required combo left empty shows its issue in its info line.
  form->Required->SetFocus();
  // Typing and then pressing Escape leaves the field empty but touched. The issue appears once Tab
  // leaves it.
  ui.Type(u"b");
  ui.Press(vk::Escape, {}, 27);
  ui.Tab();
  ASSERT_EQ(form->Required->ValidationIssues().Count(), 1);
  auto& look = dynamic_cast<TifmxStyledComboEdit&>(*form->Required->Presentation()).Common();
  ASSERT_NE(look.Info(), nullptr);
  EXPECT_TRUE(look.Info()->Visible());
  EXPECT_FALSE(look.InfoLabel()->Text().empty());
}

TEST_F(TifmxComboEditTest, InsideAMultiControlTheCombosAreCellsOfTheGroup) {
  auto* group = Create<TifmxMultiControl>(form);
  group->SetBounds(20, 100, 300, 40);
  group->SetTextPrompt(u"Lens");
  group->SetParent(form);
  while (group->ColumnCollection()->Count() < 2) group->ColumnCollection()->Add();
  while (group->RowCollection()->Count() > 1) group->RowCollection()->Delete(0);
  // The form owns the new combo and the group becomes its parent. With two columns and one row the
  // group has exactly one cell for each of the two combos.
  auto cell = [&](const String& aPrompt) {
    auto* c = Create<TifmxComboEdit>(form);
    c->SetTextPrompt(aPrompt);
    c->iList()->LoadList(std::vector<String>{u"Glass", u"Plastic"});
    c->SetParent(group);
    return c;
  };
  TifmxComboEdit* material = cell(u"Material");
  TifmxComboEdit* coating = cell(u"Coating");
  coating->SetRequired(true);
  // The cells are not made editable one by one; the group's switch has to reach them, or the
  // typing below would have no effect.
  group->SetReadOnly(false);
  ui->Settle();
  EXPECT_TRUE(material->iStyleOptions().Borderless()) << "a cell of the group";
  auto* arrow = dynamic_cast<TifmxStyledComboEdit&>(*material->Presentation()).ArrowButton();
  ASSERT_NE(arrow, nullptr);
  // Without a border the arrow has an even margin of 1, where a combo on its own leaves 8 at the
  // top.
  EXPECT_EQ(arrow->Margins().Rect(), (fmx::TRectF{1, 1, 1, 1})) << "a borderless combo's arrow";

  material->SetFocus();
  ui->Type(u"p");
  EXPECT_EQ(material->Text(), u"Plastic");
  ui->Tab();
  EXPECT_EQ(form->Focused(), coating);
  EXPECT_EQ(material->GetiValue(), u"Plastic");
  ui->Tab();
  EXPECT_EQ(form->Focused(), combo) << "out of the group, round to the window's first field";
  // The group's one info line shows the empty required cell's issue.
  ASSERT_EQ(coating->ValidationIssues().Count(), 0) << "not validated before it was changed";
  coating->SetFocus();
  ui->Type(u"g");
  ui->Press(vk::Escape, {}, 27);
  ASSERT_EQ(coating->ValidationIssues().Count(), 1);
  EXPECT_TRUE(group->StyleCommon().Info()->Visible());
  // The line serves the whole group, so the message has to name its cell, which it does by the
  // cell's prompt.
  EXPECT_NE(ToUtf8(group->StyleCommon().InfoLabel()->Text()).find("Coating"), std::string::npos);
}

// --- Accessibility --------------------------------------------------------------------------------------------

TEST_F(TifmxComboEditTest, AnExpandableComboBoxWhoseChildrenAreTheOpenRows) {
  // State 0 means collapsed and 1 expanded. The rows exist as children just while the list is
  // open, so a closed combo reports none and gives null for index 0.
  Enter(u"Banana");
  EXPECT_EQ(combo->GetAccessibleControlType(), TifmxAccessibleControlType::ComboBox);
  EXPECT_EQ(combo->GetExpandCollapseState(), 0);
  EXPECT_EQ(combo->GetAccessibleChildCount(), 0) << "closed";
  EXPECT_EQ(combo->GetAccessibleChild(0), nullptr);
  combo->SetExpandCollapseState(1);
  ui->Settle();
  ASSERT_TRUE(Open());
  EXPECT_EQ(combo->GetExpandCollapseState(), 1);
  // Setting the state is not a toggle: asking for the state it already has changes nothing.
  combo->SetExpandCollapseState(1);
  EXPECT_TRUE(Open()) << "expanding an open list keeps it open";
  ASSERT_EQ(combo->GetAccessibleChildCount(), 3);
  IPtr<IifmxAccessibleControl> row = combo->GetAccessibleChild(2);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GetFMXControl(), List().ItemByIndex(2));
  // The row's control lies in the popup, yet its accessible parent has to be the combo, or a
  // reader walking up from the row would not find the field.
  EXPECT_EQ(row->GetParent(), AccessibleControlOf(combo)) << "the combo's element is the row's parent";
  EXPECT_EQ(combo->IndexOfAccessibleChild(row), 2);
  // An element from elsewhere in the window gives -1, while an index outside 0 to 2 gives null
  // below.
  EXPECT_EQ(combo->IndexOfAccessibleChild(AccessibleControlOf(next)), -1);
  EXPECT_EQ(combo->GetAccessibleChild(3), nullptr);
  EXPECT_EQ(combo->GetAccessibleChild(-1), nullptr);
  combo->SetExpandCollapseState(0);
  ui->Settle();
  EXPECT_FALSE(Open());
  EXPECT_EQ(combo->GetAccessibleChildCount(), 0);
}

// --- The look -----------------------------------------------------------------------------------------------------

TEST_F(TifmxComboEditTest, TheDefaultLookAndTheStatusBar) {
  Enter();
  auto* arrow = dynamic_cast<TifmxButton*>(Presentation().ArrowButton());
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->Align(), fmx::TAlignLayout::Right);
  EXPECT_EQ(arrow->ButtonStyle(), TifmxButton::TStyle::Edit);
  // The arrow takes no focus itself, so a click on it can leave the focus with the combo.
  EXPECT_FALSE(arrow->CanFocus());
  EXPECT_EQ(arrow->Width(), 25);
  EXPECT_EQ(arrow->IconName(), TifmxIconName::DropdownArrow);
  EXPECT_EQ(arrow->IconPrimaryColor(), TifmxIconColor::Dropdown);
  EXPECT_EQ(arrow->Margins().Rect(), (fmx::TRectF{0, 8, 0, 0}));
  EXPECT_TRUE(arrow->HitTest());
  EXPECT_EQ(arrow->Cursor(), fmx::TCursor::crArrow);
  fmx::TRectangle* status = Presentation().StatusRect();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Height(), 4);
  // The bar is there from the start with a fully transparent colour, and shows once a status
  // colour is set.
  EXPECT_EQ(status->Fill().Color(), 0u);
  EXPECT_EQ(status->Corners(), (fmx::TCorners{fmx::TCorner::BottomLeft, fmx::TCorner::BottomRight}));
  combo->SetiStatusColour(0xFF2E7D32u);
  EXPECT_EQ(status->Fill().Color(), 0xFF2E7D32u);
  // The field is 200 wide and the arrow 25, so the text has to end at 175.
  EXPECT_EQ(combo->ContentRect().Right, combo->Width() - 25) << "the text stops at the arrow";

  // The arrow under the mouse counts as the field under it (the label's colours follow).
  ui->Hover(*arrow);
  EXPECT_TRUE(Presentation().GetHovered());
  ui->Hover(*next);
  EXPECT_FALSE(Presentation().GetHovered());
}

TEST_F(TifmxComboEditTest, AClosedAndAnOpenComboInPixels) {
  // Sorting puts Green at row 0 and Red at row 1, so the value R selects the second row.
  combo->iList()->LoadList(std::vector<std::vector<String>>{{u"Red", u"Rot", u"R"}, {u"Green", u"Grün", u"G"}});
  Enter(u"R");
  // The closed picture is taken without the focus, so no caret or selection gets into the count of
  // dark pixels.
  next->SetFocus();
  ui->Settle();
  const fmx::TBitmap closed = Frame();
  // Dark pixels inside a rectangle of the window's client area.
  auto ink = [](const fmx::TBitmap& aFrame, fmx::TRectF aRect) {
    int count = 0;
    for (int y = int(aRect.Top); y < int(aRect.Bottom); ++y)
      for (int x = int(aRect.Left); x < int(aRect.Right); ++x) {
        const fmx::TAlphaColor p = aFrame.Pixel(x, y);
        // A pixel counts as dark when red, green and blue are all below 150. Pure red, with 255 in
        // one channel, does not count, so strong colours are not taken for text.
        if (((p >> 16) & 0xFF) < 150 && ((p >> 8) & 0xFF) < 150 && (p & 0xFF) < 150) ++count;
      }
    return count;
  };
  const fmx::TRectF field = combo->AbsoluteRect();
  // The field covers (20, 20) to (220, 60), so the text is sought from (28, 33) to (80, 55) and
  // the arrow from (195, 28) to (220, 60). The strip below ends at 120, well above the edit at
  // 200.
  const fmx::TRectF text{field.Left + 8, field.Top + 13, field.Left + 60, field.Bottom - 5};
  const fmx::TRectF arrowArea{field.Right - 25, field.Top + 8, field.Right, field.Bottom};
  const fmx::TRectF below{field.Left, field.Bottom + 2, field.Right, field.Bottom + 60};
  EXPECT_GT(ink(closed, text), 20) << "the value's text";
  EXPECT_GT(ink(closed, arrowArea), 5) << "the drop-down arrow";
  EXPECT_EQ(ink(closed, below), 0) << "nothing under a closed combo";

  combo->SetFocus();
  Press(K(vk::Down));
  ASSERT_TRUE(Open());
  const fmx::TBitmap open = Frame();
  const fmx::TRectF rows = Picker().PopupListPicker()->PopupForm()->OwnerRect();
  // One pixel of overlap is allowed, so the list may share the field's bottom edge.
  EXPECT_GE(rows.Top, field.Bottom - 1) << "the list opens below the field";
  EXPECT_GE(rows.Width(), field.Width()) << "at least as wide as the field";
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    TControl& item = *List().ItemByIndex(r);
    // InWindow gives the centre of the row; taking off half its width and height leads to its top
    // left corner.
    const TPointF topLeft = InWindow(item) - TPointF{item.Width() / 2, item.Height() / 2};
    EXPECT_GT(ink(open, {topLeft.X, topLeft.Y, topLeft.X + item.Width(), topLeft.Y + item.Height()}), 20)
        << "the row's cells";
  }
  // The value's row (Red, after Green) lies on the selection colour, the other on the list's white.
  ASSERT_EQ(combo->ItemIndex(), 1);
  auto leftEdge = [this](int aRow) {
    TControl& item = *List().ItemByIndex(aRow);
    // This gives a point two pixels in from the left edge, at half height. For a row 200 wide, 98
    // is taken off the centre at 100, which leaves 2: inside the row, but before its text.
    return InWindow(item) - TPointF{item.Width() / 2 - 2, 0};
  };
  EXPECT_EQ(open.Pixel(int(leftEdge(1).X), int(leftEdge(1).Y)), List().SelectionColor());
  EXPECT_EQ(open.Pixel(int(leftEdge(0).X), int(leftEdge(0).Y)), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace fmxbase::test
