// The base form's input: Enter as Tab, PageUp and PageDown between big tab stops, the exception
// guard around key and mouse handling (through the application's loop), user activity, the
// mouse enter and leave chain, the modified flag on focus changes, the Form Inspector's hooks
// and the input log.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/utils/uTiActivityManager.h"
#include "fmx/base/uxfrmBase.h"
#include "fmx/base/uTifmxLoggingUtils.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysDates.h"
#include "tests/fmx/base/BaseFormTestSupport.h"

namespace fmxbase::test {
namespace {

using fmx::TShiftState;

class BaseFormInputTest : public TBaseFormTest {
 protected:
  void SetUp() override {
    TBaseFormTest::SetUp();
    form = MakeForm<TTestForm>();
    form->Show();
    ui = std::make_unique<fmx::TUiDriver>(*form);
  }
  void TearDown() override {
    // The driver works on the form, so it goes before the base class clears up.
    ui.reset();
    TBaseFormTest::TearDown();
  }
  // The index of the focused field, -1 for none.
  int FocusedField() const {
    // Looks at the five test fields only, so -1 also comes back when some other control has the
    // focus.
    for (int i = 0; i < 5; ++i)
      if (form->Focused() == form->Fields[i]) return i;
    return -1;
  }

  TTestForm* form = nullptr;
  std::unique_ptr<fmx::TUiDriver> ui;
};

TEST_F(BaseFormInputTest, EnterMovesLikeTabInFieldsThatAskForIt) {
  const struct {
    const char* Why;
    TShiftState Shift;
    bool TabOnEnter;
    // The start is index 1, so 2 means one step forward, 0 one step back and 1 that the key stayed
    // with the field.
    int Focused;  // after Enter in F2
  } cases[] = {
      {"Enter", {}, true, 2},
      {"Shift+Enter moves backwards", {fmx::ssShift}, true, 0},
      {"Ctrl+Enter", {fmx::ssCtrl}, true, 2},
      {"Ctrl+Shift+Enter", {fmx::ssCtrl, fmx::ssShift}, true, 0},
      {"Alt+Enter stays Enter", {fmx::ssAlt}, true, 1},
      {"a field that keeps its Enter", {}, false, 1},
  };
  std::vector<fmx::Word> keysUp;
  // Listens at the form, as by the time the key comes up the focus may be in another field than
  // the one that got the key-down.
  form->OnKeyUp = [&](TObject*, fmx::Word& aKey, Char&, TShiftState) { keysUp.push_back(aKey); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    // Every row starts here again, since the row before may have moved the focus.
    form->Fields[1]->SetFocus();
    form->Fields[1]->TabOnEnter = c.TabOnEnter;
    form->Fields[1]->WillTab.clear();
    keysUp.clear();
    ui->Press(fmx::vk::Return, c.Shift);
    EXPECT_EQ(FocusedField(), c.Focused);
    // The focus having moved is the sign that Enter was taken as Tab. The field is then asked
    // once, with the shift state as pressed, Ctrl included; a plain Enter does not ask it.
    const bool asTab = c.Focused != 1;
    EXPECT_EQ(form->Fields[1]->WillTab, asTab ? std::vector<TShiftState>{c.Shift} : std::vector<TShiftState>{});
    // The key-up that ends it reads as Tab too.
    EXPECT_EQ(keysUp, std::vector<fmx::Word>{asTab ? fmx::vk::Tab : fmx::vk::Return});
  }
}

TEST_F(BaseFormInputTest, PageDownAndPageUpMoveBetweenBigTabStops) {
  // With stops at 0 and 3, PageDown from 0 passes 1 and 2 and ends on 3; the next one passes 4 and
  // comes round to 0.
  form->Fields[0]->BigTabStop = true;
  form->Fields[3]->BigTabStop = true;
  form->Fields[0]->SetFocus();
  const struct {
    fmx::Word Key;
    TShiftState Shift;
    int Focused;
  } steps[] = {
      {fmx::vk::Next, {}, 3},
      {fmx::vk::Next, {}, 0},               // round the end of the form
      {fmx::vk::Prior, {}, 3},
      {fmx::vk::Prior, {}, 0},
      {fmx::vk::Next, {fmx::ssShift}, 0},   // with Shift it is the field's key
  };
  // The focus is not reset between the steps, so each one starts where the one before ended.
  for (const auto& s : steps) {
    ui->Press(s.Key, s.Shift);
    EXPECT_EQ(FocusedField(), s.Focused);
  }
}

TEST_F(BaseFormInputTest, PageDownWithoutBigTabStopsGoesRoundOnceAndStops) {
  form->Fields[0]->SetFocus();
  std::vector<int> entered;
  // The search moves the real focus from field to field, so OnEnter shows its path. The index is
  // captured by value, as the loop variable is gone when the handlers run.
  for (int i = 0; i < 5; ++i) form->Fields[i]->OnEnter = [&, i](TObject*) { entered.push_back(i); };
  ui->Press(fmx::vk::Next);
  // Every field once, then the first one reached a second time.
  EXPECT_EQ(entered, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  EXPECT_EQ(FocusedField(), 1);
}

// --- The guard -----------------------------------------------------------------------------------

TEST_F(BaseFormInputTest, AnErrorOfKeyOrMouseHandlingIsShownOnceAndTheLoopGoesOn) {
  fmx::THeadlessPlatform& platform = Headless();
  form->Fields[1]->SetFocus();
  form->Fields[1]->OnKeyDown = [](TObject*, fmx::Word& aKey, Char&, TShiftState) {
    // Throws for this one key only, so Tab and PageDown get past the handler and fail later, on
    // leaving the field.
    if (aKey == fmx::Word(fmx::vk::F1 + 1)) throw Exception(u"The key failed");
  };
  form->Fields[1]->OnExit = [](TObject*) { throw Exception(u"The field cannot be left"); };
  // Not focusable, so the press does not try to leave the field first.
  form->Fields[3]->SetCanFocus(false);
  form->Fields[3]->OnMouseDown = [](TObject*, fmx::TMouseButton, TShiftState, float, float) {
    throw Exception(u"The click failed");
  };
  const struct {
    const char* Why;
    std::function<void()> Event;
    const char16_t* Message;
  } cases[] = {
      {"a key handler", [&] { form->HandleKeyDown(fmx::Word(fmx::vk::F1 + 1), 0, {}); }, u"The key failed"},
      {"leaving a field with Tab", [&] { form->HandleKeyDown(fmx::vk::Tab, 0, {}); }, u"The field cannot be left"},
      {"leaving a field with PageDown", [&] { form->HandleKeyDown(fmx::vk::Next, 0, {}); }, u"The field cannot be left"},
      {"a mouse-down handler", [&] { form->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {180, 20}); },
       u"The click failed"},
  };
  // What reaches the loop's own handling would be counted here instead of shown.
  int reachedTheLoop = 0;
  // An exception that the form lets through ends up in this counter and not in a message box,
  // which tells the two handlers apart.
  fmx::Application->OnException = [&](TObject*, const Exception&) { ++reachedTheLoop; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    // Cleared for every row, so a count of exactly one means that this event showed its message,
    // and showed it once.
    platform.ClearMessageBoxes();
    // Posted and not called directly, so that an exception would travel through the application's
    // loop as with real input.
    platform.PostEvent(c.Event);
    // The next event still comes through.
    bool later = false;
    // Queued before the loop runs, so it is reached only if the failing event did not stop the
    // loop.
    platform.PostEvent([&] { later = true; });
    fmx::Application->ProcessMessages();
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].Text, String(c.Message));
    EXPECT_TRUE(later);
    EXPECT_EQ(reachedTheLoop, 0) << "the form's guard showed it";
    EXPECT_EQ(fmx::Screen->ActiveForm(), form) << "the form stays in front";
    EXPECT_EQ(FocusedField(), 1) << "the field that could not be left keeps the focus";
  }
}

TEST_F(BaseFormInputTest, OnlyThePlatformsExceptionsAreCaughtByTheGuard) {
  form->Fields[1]->SetFocus();
  // This is no descendant of the platform's Exception, so the guard lets it pass and shows
  // nothing. The handler is called directly here, which lets the test catch it.
  form->Fields[1]->OnKeyDown = [](TObject*, fmx::Word&, Char&, TShiftState) { throw std::runtime_error("other"); };
  EXPECT_THROW(form->HandleKeyDown(fmx::Word(fmx::vk::F1 + 1), 0, {}), std::runtime_error);
  EXPECT_TRUE(Headless().MessageBoxes().empty());
}

// --- Activity ------------------------------------------------------------------------------------

TEST_F(BaseFormInputTest, KeyDownsMouseDownsAndMovesCountAsActivity) {
  TDateTime now = EncodeDateTime(2024, 3, 5, 9, 0, 0, 0);
  // The clock reads `now` by reference, so moving the variable moves the time. It has to be taken
  // off at the end, because it refers to a local of this test.
  SetNowOverride([&] { return now; });
  const struct {
    const char* Event;
    std::function<void()> Send;
    bool Noted;
  } cases[] = {
      {"key-down", [&] { form->HandleKeyDown(fmx::Word(fmx::vk::F1 + 2), 0, {}); }, true},
      {"key-up", [&] { form->HandleKeyUp(fmx::Word(fmx::vk::F1 + 2), 0, {}); }, false},
      {"mouse-down", [&] { form->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {300, 200}); }, true},
      {"mouse-up", [&] { form->HandleMouseUp(fmx::TMouseButton::mbLeft, {}, {300, 200}); }, false},
      {"mouse-move", [&] { form->HandleMouseMove({}, {310, 200}); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Event);
    const TDateTime before = LastUserActivityTime();
    // One hour, as a day is 1. The key-down is noted at 10:00; the key-up at 11:00 leaves 10:00
    // standing; the mouse-down is noted at 12:00.
    now += 1.0 / 24;
    c.Send();
    EXPECT_EQ(LastUserActivityTime(), c.Noted ? now : before);
  }
  SetNowOverride(nullptr);
}

// --- Mouse enter and leave -------------------------------------------------------------------------

TEST_F(BaseFormInputTest, TheMouseChainTellsOnlyTheBranchesBelowTheCommonParent) {
  std::vector<std::string> log;
  auto* panel = Create<TTestField>(form);
  panel->SetName(u"P");
  panel->SetParent(form);
  panel->SetBounds(0, 100, 300, 100);
  // Positions are relative to the parent: A starts at 10, 110 on the form and A1 inside it at 20,
  // 120, so the first point, 30, 130, lies in all of P, A and A1.
  auto add = [&](fmx::TFmxObject* aParent, const char16_t* aName, float aX) {
    auto* f = Create<TTestField>(form);
    f->SetName(aName);
    f->SetParent(aParent);
    f->SetBounds(aX, 10, 80, 80);
    f->MouseLog = &log;
    return f;
  };
  panel->MouseLog = &log;
  TTestField* a = add(panel, u"A", 10);
  add(a, u"A1", 10);
  add(panel, u"B", 110);
  TTestField* hidden = add(panel, u"C", 210);
  // C stays in the parent chain but takes no hits, while its child still does.
  hidden->SetHitTest(false);
  add(hidden, u"C1", 10);

  const struct {
    fmx::TPointF Point;
    std::vector<std::string> Told;
  } moves[] = {
      {{30, 130}, {"enter P", "enter A", "enter A1"}},
      {{130, 130}, {"leave A", "leave A1", "enter B"}},
      {{5, 105}, {"leave B"}},
      {{230, 130}, {"enter C1"}},  // C takes no hits: it is not told
      {{350, 250}, {"leave P", "leave C1"}},  // in chain order, outermost first
  };
  // The moves build on each other: what is told depends on where the pointer was in the row
  // before. From A1 to B the common parent is P, which therefore hears nothing.
  for (const auto& m : moves) {
    log.clear();
    form->HandleMouseMove({}, m.Point);
    EXPECT_EQ(log, m.Told);
  }
}

// --- Modified ------------------------------------------------------------------------------------

TEST_F(BaseFormInputTest, LeavingAChangedFieldOfAnEditableFormMarksItModified) {
  form->Fields[0]->SetFocus();
  form->Fields[0]->Value = u"new";
  form->Fields[1]->SetFocus();
  EXPECT_FALSE(form->Modified()) << "a read-only form is never modified";
  form->SetEditable(true);
  // The form is editable from here on. The focus is on this field already, so the call makes no
  // change that could count as leaving it.
  form->Fields[1]->SetFocus();
  // With both values equal there is no change to find on leaving. The first field still holds
  // "new", which shows that only the field being left is looked at.
  form->Fields[1]->Value = form->Fields[1]->OldValue = u"same";
  form->Fields[2]->SetFocus();
  EXPECT_FALSE(form->Modified());
  // Only the current value is set, so it differs from the old one when the focus moves on, and
  // that comparison marks the form.
  form->Fields[2]->Value = u"changed";
  form->Fields[3]->SetFocus();
  EXPECT_TRUE(form->Modified());
}

// --- The Form Inspector ------------------------------------------------------------------------------

TEST_F(BaseFormInputTest, TheInspectorHotkeyIsDormantAndSelectionGoesThroughTheHooks) {
  int inspected = 0;
  std::vector<fmx::TControl*> selected, hovered;
  FormInspectorHooks().InspectForm = [&](TxfrmBase*) { ++inspected; };
  FormInspectorHooks().SelectObject = [&](fmx::TControl* c) { selected.push_back(c); };
  FormInspectorHooks().HoverObject = [&](fmx::TControl* c) { hovered.push_back(c); };
  form->Fields[1]->SetFocus();
  std::vector<fmx::Word> fieldKeys;
  form->Fields[1]->OnKeyDown = [&](TObject*, fmx::Word& aKey, Char&, TShiftState) { fieldKeys.push_back(aKey); };
  // Since the hotkey does nothing here, the key has to reach the focused field like any other.
  ui->Press(fmx::vk::Tilde, {fmx::ssCtrl});
  EXPECT_EQ(inspected, 0) << "not a developer machine";
  EXPECT_EQ(fieldKeys, std::vector<fmx::Word>{fmx::vk::Tilde});

  form->SetInspectorSelecting(true);
  form->HandleMouseMove({}, {125, 20});
  EXPECT_EQ(hovered, std::vector<fmx::TControl*>{form->Fields[2]});
  ui->Click(*form->Fields[3]);
  EXPECT_EQ(selected, std::vector<fmx::TControl*>{form->Fields[3]});
  // One click ends the selecting mode, so the next one would go to the form's controls again.
  EXPECT_FALSE(form->InspectorSelecting());
  EXPECT_EQ(FocusedField(), 1) << "the click went to the inspector, not to the field";
}

// --- The input log ---------------------------------------------------------------------------------

TEST_F(BaseFormInputTest, InputIsLoggedUnderItsTag) {
  // The first text expected below, the one about creating the form, comes from SetUp, before this
  // call.
  DebugInput();
  form->Fields[0]->SetFocus();
  // The three keys cover the three forms of a key-down line: a letter by its key with the shift
  // state, a key without a character by its shortcut text, and the space by its character code,
  // #32. The key-up lines use the shortcut text for all three.
  ui->Press(fmx::vk::A, {fmx::ssShift}, u'A');
  ui->Press(fmx::vk::Back, {}, 0);
  ui->Press(fmx::vk::Space, {}, u' ');
  // The form logs the point in its own coordinates and the field in its local ones: F3 starts at
  // 110, 10, so 120, 25 becomes 10, 15. The focus line comes after both, as the focus moves once
  // the field has had the press.
  form->HandleMouseDown(fmx::TMouseButton::mbLeft, {}, {120, 25});
  form->HandleMouseUp(fmx::TMouseButton::mbLeft, {}, {120, 25});
  const std::vector<String> texts = LoggedTexts();
  // Taken from the same helper as the log's wording, so the test does not depend on how the key is
  // named.
  const String shortcut = KeyToShortcutText(fmx::vk::Back, {});
  EXPECT_EQ(texts, (std::vector<String>{
                       u"Creating : TTestForm",
                       u"Focus: nil.nil -> frmTest.F1",
                       u"frmTest.KeyDown(A, [Shift])",
                       u"frmTest.KeyUp(" + KeyToShortcutText(fmx::vk::A, {fmx::ssShift}) + u")",
                       u"frmTest.KeyDown(" + shortcut + u")",
                       u"frmTest.KeyUp(" + shortcut + u")",
                       u"frmTest.KeyDown(#32, [])",
                       u"frmTest.KeyUp(" + KeyToShortcutText(fmx::vk::Space, {}) + u")",
                       u"frmTest.MouseDown(Left, [], 120, 25)",
                       u"frmTest.F3.MouseDown(Left, [], 10, 15)",
                       u"Focus: frmTest.F1 -> frmTest.F3",
                       u"frmTest.MouseUp(Left, [], 120, 25)",
                   }));
}

}  // namespace
}  // namespace fmxbase::test
