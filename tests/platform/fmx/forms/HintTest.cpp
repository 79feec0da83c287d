// The form's hint: the registry of hint classes it is made from, its ownership, and the calls the
// form gives it as the hovered control changes, a press or a key comes, or the pointer leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxHint.h"
#include "platform/rtl/SysString.h"
#include "tests/platform/fmx/FormTestSupport.h"

namespace fmx::test {
namespace {

// Kept at namespace scope because the form creates its hints itself through the registry, so a
// test has no chance to hand a recorder to the object. Tests clear it right before the step they
// check, then compare the whole list, which pins both the calls and their order.
std::vector<std::string> gCalls;

// Writes every call the form makes into gCalls.
class TRecordingHint : public THint {
 public:
  explicit TRecordingHint(IPlatformWindow* handle) : THint(handle) { gCalls.push_back("create"); }
  ~TRecordingHint() override { gCalls.push_back("free"); }
  // Each override runs the base setter first and records afterwards, so the hint under test still
  // behaves as a real THint.
  void SetEnabled(bool value) override {
    THint::SetEnabled(value);
    gCalls.push_back(value ? "on" : "off");
  }
  void SetHint(const String& text) override {
    THint::SetHint(text);
    gCalls.push_back("hint " + ToUtf8(text));
  }
  void SetPosition(float x, float y) override {
    THint::SetPosition(x, y);
    // The casts drop the fraction, so a position reads "at 140,250" instead of carrying the six
    // decimals std::to_string gives a float.
    gCalls.push_back("at " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }
};

// Forms made while it lives get a recording hint: it is the only registered class.
class HintTest : public TFormFixture {
 protected:
  void SetUp() override {
    TFormFixture::SetUp();
    gCalls.clear();
    // The default class has to go first: a form takes the first registered class, so with THint
    // still in front the recorder would never be made.
    THint::UnregisterClass(THint::ClassOf<THint>());
    THint::RegisterClass(THint::ClassOf<TRecordingHint>());
  }
  void TearDown() override {
    // The registry outlives the single test, so the default class is put back for whatever runs
    // next.
    TFormFixture::TearDown();
    THint::UnregisterClass(THint::ClassOf<TRecordingHint>());
    THint::RegisterClass(THint::ClassOf<THint>());
  }

  // A form at (100, 200) with A (hint "Alpha|details") holding D (no hint of its own), B (hint
  // "Beta"), and C (a hint, but ShowHint off).
  TForm* HintForm() {
    TForm* form = MakeForm();
    form->SetBounds(100, 200, 300, 200);
    a = AddBox(form, 0, u"Alpha|details", true);
    d = AddBox(a, 10, u"", false);
    d->SetSize({20, 20});
    b = AddBox(form, 100, u"Beta", true);
    c = AddBox(form, 200, u"Gamma", false);
    // Drops the "create" entry that making the form recorded, so tests see only what hovering
    // causes.
    gCalls.clear();
    return form;
  }

  // Positions are relative to the parent, and a box covers 80 by 80 from y 0. B at x 100 therefore
  // has its centre at (140, 40) in the form, and the boxes leave gaps of 20 between them.
  static TRectangle* AddBox(TFmxObject* parent, float x, const String& hint, bool showHint) {
    auto* r = new TRectangle(parent);
    r->SetParent(parent);
    r->SetBounds(x, 0, 80, 80);
    r->SetHint(hint);
    r->SetShowHint(showHint);
    return r;
  }

  TRectangle *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

using TCalls = std::vector<std::string>;

TEST_F(HintTest, FormsTakeTheirHintFromTheFirstRegisteredClass) {
  TForm* form = MakeForm();
  auto* hint = dynamic_cast<TRecordingHint*>(form->SharedHint());
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Handle(), form->Handle());
  EXPECT_TRUE(THint::ContainsRegisteredHintClasses());

  // Registering a class twice keeps one entry; a later class comes after the first.
  THint::RegisterClass(THint::ClassOf<TRecordingHint>());
  THint::RegisterClass(THint::ClassOf<THint>());
  EXPECT_NE(dynamic_cast<TRecordingHint*>(MakeForm()->SharedHint()), nullptr);
  // One call must remove the class although it was registered twice. If the second registration
  // had added an entry, a recorder would still come first and the next form would get it instead
  // of a plain THint.
  THint::UnregisterClass(THint::ClassOf<TRecordingHint>());
  TForm* plain = MakeForm();
  ASSERT_NE(plain->SharedHint(), nullptr);
  EXPECT_EQ(dynamic_cast<TRecordingHint*>(plain->SharedHint()), nullptr);

  THint::UnregisterClass(THint::ClassOf<THint>());
  EXPECT_FALSE(THint::ContainsRegisteredHintClasses());
  EXPECT_EQ(MakeForm()->SharedHint(), nullptr);
  // Puts back the state SetUp left, which TearDown expects to undo.
  THint::RegisterClass(THint::ClassOf<TRecordingHint>());
}

TEST_F(HintTest, TheFormOwnsItsHintAndFreesItBeforeItsWindow) {
  TForm* form = MakeForm();
  THint* first = form->SharedHint();
  gCalls.clear();
  auto* next = Create<TRecordingHint>(form->Handle());
  form->SetSharedHint(next);
  form->SetSharedHint(next);  // the same hint again: kept
  // "create" is the new hint and "free" the one it replaced. Had the second assignment freed the
  // hint it was given, another "free" would follow.
  EXPECT_EQ(gCalls, (TCalls{"create", "free"}));
  EXPECT_NE(form->SharedHint(), first);

  // The hint is freed while the form's window still exists.
  bool windowAlive = false;
  const HWND wnd = form->Wnd();
  // Clears the list as the form starts to go, which also drops the entries from swapping hints
  // below. The single "free" expected at the end thus shows that the hint is still alive when
  // OnDestroy runs.
  form->OnDestroy = [&](TObject*) { gCalls.clear(); };
  struct TWatch : TRecordingHint {
    TWatch(IPlatformWindow* h, const HWND w, bool& alive) : TRecordingHint(h), fWnd(w), fAlive(alive) {}
    // Runs before the base destructor records "free". The window handle is a saved copy, so the
    // check doesn't touch the form while it is being destroyed.
    ~TWatch() override { fAlive = IsWindow(fWnd); }
    HWND fWnd;
    bool& fAlive;
  };
  form->SetSharedHint(new TWatch(form->Handle(), wnd, windowAlive));
  form->Free();
  EXPECT_TRUE(windowAlive);
  EXPECT_EQ(gCalls, (TCalls{"free"}));

  TForm* other = MakeForm();
  other->SetSharedHint(nullptr);
  EXPECT_EQ(other->SharedHint(), nullptr);
}

TEST_F(HintTest, TheHoveredControlGivesTheHintItsTextAndPlace) {
  TForm* form = HintForm();
  TUiDriver ui(*form);
  ui.Hover(*a, TPointF{40, 50});
  // The form stands at (100, 200) and A at its origin, so the point (40, 50) in A becomes (140,
  // 250) on the screen. Text and place are set before the hint is switched on.
  EXPECT_EQ(gCalls, (TCalls{"hint Alpha|details", "at 140,250", "on"}));
  EXPECT_EQ(form->LastHinted(), a);
  EXPECT_EQ(Application().Hint(), u"Alpha|details");

  struct TStep {
    const char* what;
    TControl* over;  // nullptr: the pointer leaves the window
    TCalls calls;
  };
  // The steps form one path: each starts where the previous one left the pointer, so their order
  // matters. Without a point, Hover goes to the control's centre: for B that is 100 + 140 and 200
  // + 40, hence "at 240,240". D yields no calls because A's hint is already showing.
  const TStep steps[] = {
      {"a child without a hint of its own shows its parent's", d, {}},
      {"another hinted control: new text, no hiding between", b, {"hint Beta", "at 240,240", "on"}},
      {"a hint without ShowHint hides it", c, {"off"}},
      {"back to a hinted control", a, {"hint Alpha|details", "at 140,240", "on"}},
      {"leaving the window hides it", nullptr, {"off"}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    gCalls.clear();
    if (step.over)
      ui.Hover(*step.over);
    else
      ui.Leave();
    EXPECT_EQ(gCalls, step.calls);
  }
  EXPECT_EQ(form->LastHinted(), nullptr);
  EXPECT_EQ(Application().Hint(), u"");
}

TEST_F(HintTest, PressesAndKeysHideTheHintUntilThePointerMovesOn) {
  TForm* form = HintForm();
  TUiDriver ui(*form);
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key" : "press");
    // Starting from B makes the move to A a change of hinted control, so A's hint is shown afresh
    // in both passes.
    ui.Hover(*b);
    gCalls.clear();
    ui.Hover(*a);
    ASSERT_EQ(gCalls.back(), "on");
    gCalls.clear();
    if (byKey)
      ui.Press(vk::A, {}, u'a');
    else
      ui.Click(*a);
    EXPECT_EQ(gCalls, (TCalls{"off"}));
    gCalls.clear();
    // Moving within A, or onto D which uses A's hint, doesn't change the hinted control, so the
    // hidden hint stays hidden. Only B, with a hint of its own, brings it back.
    ui.Hover(*a, TPointF{5, 5});
    ui.Hover(*d);
    EXPECT_EQ(gCalls, TCalls{});
    ui.Hover(*b);
    EXPECT_EQ(gCalls.back(), "on");
  }
}

TEST_F(HintTest, WhatKeepsAHintFromShowing) {
  struct TCase {
    const char* what;
    std::function<void(TRectangle&)> arrange;
  };
  const TCase cases[] = {
      {"the application shows no hints", [](TRectangle&) { Application().SetShowHint(false); }},
      {"an empty hint", [](TRectangle& r) { r.SetHint(u""); }},
      {"the action's hint handler says no",
       [](TRectangle& r) {
         auto* action = new TAction(&r);
         action->SetHint(u"From the action");
         action->OnHint = [](String&, bool& canShow) { canShow = false; };
         r.SetAction(action);
       }},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.what);
    TForm* form = HintForm();
    TUiDriver ui(*form);
    tc.arrange(*b);
    // Comes after arrange, so only calls caused by the hover count. Not even "off" is expected,
    // since no hint was showing.
    gCalls.clear();
    ui.Hover(*b);
    EXPECT_EQ(gCalls, TCalls{});
    EXPECT_EQ(form->LastHinted(), nullptr);
    // The first case changes a setting of the whole application, so it is restored before the next
    // form is tried.
    Application().SetShowHint(true);
    form->Free();
  }
}

TEST_F(HintTest, AnActionsHintIsTheOneShown) {
  TForm* form = HintForm();
  TUiDriver ui(*form);
  auto* action = new TAction(form);
  action->SetHint(u"From the action");
  b->SetAction(action);
  ui.Hover(*b);
  EXPECT_EQ(gCalls.front(), "hint From the action");
}

TEST_F(HintTest, AFreedHintedControlHidesTheHintAtTheNextMove) {
  TForm* form = HintForm();
  TUiDriver ui(*form);
  ui.Hover(*b);
  // Worked out before the control is freed, since b can't be asked afterwards.
  const TPointF where = b->LocalToAbsolute(TPointF{40, 40});
  gCalls.clear();
  b->Free();
  EXPECT_EQ(form->LastHinted(), nullptr);
  // Sent straight to the form, as there is no control left to hover. The form has already
  // forgotten the freed control, yet must still hide the hint it was showing.
  form->HandleMouseMove({}, where + TPointF{1, 0});
  EXPECT_EQ(gCalls, (TCalls{"off"}));

  // A new control where it was gets its hint again.
  b = AddBox(form, 100, u"Beta again", true);
  gCalls.clear();
  ui.Hover(*b);
  EXPECT_EQ(gCalls.front(), "hint Beta again");
}

}  // namespace
}  // namespace fmx::test
