// The shared routines of the framework: tree walks, rectangle conversions, hit testing and the
// two control-at-point orders, text measurement, the topmost normal window and the active
// window's display, and the deferred trigger animation.
#include "fmx/base/uFMXUtils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/utils/iInterfaces.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "tests/platform/fmx/FormTestSupport.h"

namespace {

using namespace fmx;

// FormAt gives a form whose client origin is known in screen pixels, and Add hangs controls on it,
// so the rectangles and points expected below can be worked out by hand.
class TFMXUtilsTest : public fmx::test::TFormFixture {
 protected:
  // A form at (100, 50) on the screen at the given scale, designed bounds kept.
  TForm* FormAt(float scale = 1) {
    if (scale != 1) Headless().SetDisplays({{0, true, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, scale}});
    TForm* form = MakeForm();
    form->SetPosition(TFormPosition::Designed);
    form->SetBounds(100, 50, 400, 300);
    return form;
  }
  template <class C = TRectangle>
  static C* Add(TFmxObject* parent, TRectF bounds, const char16_t* name = u"") {
    // A control nested in a panel takes the panel's owner, and a parent without an owner becomes
    // the owner itself, so freeing that owner frees the control too. The bounds are relative to
    // the parent.
    auto* c = Create<C>(parent->Owner() ? parent->Owner() : parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBoundsRect(bounds);
    return c;
  }
};

// --- Control trees ---------------------------------------------------------------------------------

TEST_F(TFMXUtilsTest, DescendantsDepthFirstInChildOrderWithoutTheObjectItself) {
  TForm* form = MakeForm();
  auto* a = Add(form, {0, 0, 10, 10}, u"a");
  Add(a, {0, 0, 5, 5}, u"a1");
  auto* a2 = Add(a, {0, 0, 5, 5}, u"a2");
  Add(a2, {0, 0, 1, 1}, u"a21");
  Add(form, {0, 0, 10, 10}, u"b");
  std::string order;
  ForEachFmxDescendant(form, [&](TFmxObject* o) { order += ToUtf8(o->Name()) + " "; });
  EXPECT_EQ(order, "a a1 a2 a21 b ");

  // A child freed by the visit is not descended into; the walk goes on with the rest.
  order.clear();
  ForEachFmxDescendant(form, [&](TFmxObject* o) {
    order += ToUtf8(o->Name()) + " ";
    // The callback frees a2 in the middle of its own visit, and a21 goes with it: the walk may not
    // touch a2 once the callback returns, yet must still reach b.
    if (o == a2) o->Free();
  });
  EXPECT_EQ(order, "a a1 a2 b ");
}

// A control that answers IqarnBase and records what it is told.
class TEditableProbe : public TRectangle, public IqarnBase {
 public:
  using TRectangle::TRectangle;
  // Empty until SetEditable is called, which tells a control that was passed over from one that
  // was told false.
  std::optional<bool> Told;

  void SetEditable(bool aValue) override { Told = aValue; }
  bool GetEditable() override { return Told.value_or(false); }
  int GetBigTabOrder() override { return 0; }
  void SetBigTabOrder(int) override {}
  bool GetBigTabStop() override { return false; }
  void SetBigTabStop(bool) override {}
  TiShowFocusType GetShowFocusType() override { return sfEditable; }
  void SetShowFocusType(TiShowFocusType) override {}
  bool GetTabOnEnter() override { return false; }
  void SetTabOnEnter(bool) override {}
  String GetOldValue() override { return {}; }
  void SetOldValue(const String&) override {}
  void InitializeEditable() override {}
};

// The walk passes through layout, which is not an editable control, to reach deep, but ends at
// outer, so inner is left alone.
TEST_F(TFMXUtilsTest, SetChildrenEditableStopsAtTheFirstEditableControlOfEachBranch) {
  TForm* form = MakeForm();
  auto* panel = Add(form, {0, 0, 100, 100});
  auto* outer = Add<TEditableProbe>(panel, {0, 0, 50, 50});
  auto* inner = Add<TEditableProbe>(outer, {0, 0, 10, 10});
  auto* layout = Add<TLayout>(panel, {50, 50, 50, 50});
  auto* deep = Add<TEditableProbe>(layout, {0, 0, 10, 10});
  SetChildrenEditable(panel, false);
  EXPECT_EQ(outer->Told, false);
  EXPECT_EQ(inner->Told, std::nullopt);  // below an editable control: its own business
  EXPECT_EQ(deep->Told, false);
  SetChildrenEditable(panel, true);
  EXPECT_EQ(outer->Told, true);
  EXPECT_EQ(deep->Told, true);
}

// --- Rectangles ------------------------------------------------------------------------------------

TEST_F(TFMXUtilsTest, RectanglesBetweenControlFormAndScreenAtTheWindowsScale) {
  TForm* form = FormAt(2);
  auto* panel = Add(form, {10, 20, 110, 120});
  auto* child = Add(panel, {5, 5, 25, 15});
  auto* other = Add(form, {100, 100, 200, 200});
  const TRectF r{1, 2, 3, 4};

  // The child's top-left in client units is (10 + 5, 20 + 5) = (15, 25); adding r gives (16, 27,
  // 18, 29).
  EXPECT_EQ(LocalRectToAbsolute(child, r), (TRectF{16, 27, 18, 29}));
  // Screen: the window's top-left plus client units times the scale.
  EXPECT_EQ(LocalRectToScreen(child, r), (TRectF{132, 104, 136, 108}));
  // The inverse of the line above: (132 - 100) / 2 = 16 in client units, less the child's 15 gives
  // 1, the left of r.
  EXPECT_EQ(ScreenRectToLocal(child, {132, 104, 136, 108}), r);
  EXPECT_EQ(ClientRectToScreen(form, {0, 0, 10, 10}), (TRectF{100, 50, 120, 70}));
  // Both controls are on the same form, so the scale plays no part: the absolute left 16 less
  // other's 100 is -84, and the top 27 less 100 is -73.
  EXPECT_EQ(MapRect(child, other, r), (TRectF{-84, -73, -82, -71}));
  EXPECT_EQ(ControlAbsoluteRect(child), (TRectF{15, 25, 35, 35}));
  EXPECT_EQ(ControlScreenRect(child), (TRectF{130, 100, 170, 120}));
  EXPECT_EQ(ControlRectIn(child, panel), (TRectF{5, 5, 25, 15}));

  // The corners are converted as they are: a mirrored control gives a rectangle that is not
  // normalised.
  child->Scale().SetX(-1);
  // With a horizontal scale of -1 the control turns over about its left edge at 15, so local x =
  // 10 lands at 15 - 10 = 5 and Left ends up greater than Right.
  const TRectF mirrored = LocalRectToAbsolute(child, {0, 0, 10, 10});
  EXPECT_EQ(mirrored, (TRectF{15, 25, 5, 35}));
}

// Without a form there is no window offset or scale to apply, so the screen conversions give the
// control's absolute coordinates: local (0, 0) becomes (10, 10), and the hit test reads its point
// in the same units.
TEST_F(TFMXUtilsTest, AControlOutsideAFormHasNoScreenOfItsOwn) {
  auto* loose = Create<TRectangle>(nullptr);
  loose->SetBoundsRect({10, 10, 50, 50});
  EXPECT_EQ(LocalRectToScreen(loose, {0, 0, 5, 5}), (TRectF{10, 10, 15, 15}));
  EXPECT_EQ(ScreenRectToLocal(loose, {10, 10, 15, 15}), (TRectF{0, 0, 5, 5}));
  EXPECT_EQ(HitTestControl(loose, {12, 12}), loose);
  // It was created without an owner and has no parent, so the test has to free it.
  loose->Free();
}

// --- Hit testing -----------------------------------------------------------------------------------

TEST_F(TFMXUtilsTest, HitTestFindsTheDeepestVisibleControlUnderThePoint) {
  // Screen = client + (100, 50) at scale 1.
  TForm* form = FormAt();
  auto* panel = Add(form, {10, 10, 110, 110});
  auto* label = Add<TLabel>(panel, {10, 10, 60, 30});
  auto* sticking = Add(panel, {80, 80, 140, 140});  // reaches out of the panel
  // In screen units the panel covers (110, 60) to (210, 160), the label (120, 70) to (170, 90) and
  // sticking (190, 140) to (250, 200). So (140, 140) is below the label but on the panel, and
  // (230, 180) is on sticking, past the panel's right and bottom edges.
  const TPointF onLabel{130, 75}, onPanel{140, 140}, outsideAll{300, 300}, stickingOut{230, 180};

  struct TCase {
    const char* Name;
    bool LabelHitTest, PanelHitTest, PanelClips, LabelVisible, PanelVisible;
    TPointF Point;
    TControl* Expected;
  };
  // A control with hit testing off lets the point through to its parent, whereas an invisible
  // parent takes its whole branch out. Clipping changes the answer just where a child reaches past
  // its parent.
  const TCase cases[] = {
      {"label hit-tested", true, true, false, true, true, onLabel, label},
      {"label not hit-tested: the panel", false, true, false, true, true, onLabel, panel},
      {"neither hit-tested", false, false, false, true, true, onLabel, nullptr},
      {"the panel beside the label", true, true, false, true, true, onPanel, panel},
      {"nothing there", true, true, false, true, true, outsideAll, nullptr},
      {"invisible label: the panel", true, true, false, false, true, onLabel, panel},
      {"invisible panel hides its branch", true, true, false, true, false, onLabel, nullptr},
      {"a child outside its parent", true, true, false, true, true, stickingOut, sticking},
      {"clipped away by the parent", true, true, true, true, true, stickingOut, nullptr},
      {"clipping keeps what is inside", true, true, true, true, true, onLabel, label},
  };
  for (const TCase& c : cases) {
    // The five flags are set anew for each row, so no row depends on what an earlier one left
    // behind.
    label->SetHitTest(c.LabelHitTest);
    panel->SetHitTest(c.PanelHitTest);
    panel->SetClipChildren(c.PanelClips);
    label->SetVisible(c.LabelVisible);
    panel->SetVisible(c.PanelVisible);
    EXPECT_EQ(HitTestControl(panel, c.Point), c.Expected) << c.Name;
  }
  EXPECT_EQ(HitTestControl(nullptr, onLabel), nullptr);
}

TEST_F(TFMXUtilsTest, TheTwoControlAtPointOrders) {
  TForm* form = FormAt();
  auto* first = Add(form, {0, 0, 100, 100}, u"first");
  auto* second = Add(form, {50, 50, 150, 150}, u"second");
  // In client units overlap is (75, 75), inside both controls, and onlyFirst is (10, 10), outside
  // second, which starts at 50.
  const TPointF overlap{175, 125}, onlyFirst{110, 60};
  // second was added last and so lies on top of first. Swapping one routine for the other changes
  // the answer where siblings overlap.
  EXPECT_EQ(TiFMXFormUtils::ControlAtPoint(form, overlap), second);  // the topmost first
  EXPECT_EQ(BaseFormControlAtPoint(form, overlap), first);          // the first child first
  EXPECT_EQ(TiFMXFormUtils::ControlAtPoint(form, onlyFirst), first);
  EXPECT_EQ(BaseFormControlAtPoint(form, onlyFirst), first);
  second->SetVisible(false);
  EXPECT_EQ(TiFMXFormUtils::ControlAtPoint(form, overlap), first);
  first->SetVisible(false);
  EXPECT_EQ(TiFMXFormUtils::ControlAtPoint(form, overlap), nullptr);
  EXPECT_EQ(BaseFormControlAtPoint(form, overlap), nullptr);
  EXPECT_EQ(BaseFormControlAtPoint(nullptr, overlap), nullptr);
}

// --- Text ------------------------------------------------------------------------------------------

TEST_F(TFMXUtilsTest, MeasureTextWrapsWithinTheRectangleAndCapsAnInfiniteOne) {
  TFont font;
  font.SetSize(13);
  const String text = u"The quick brown fox jumps over the lazy dog";
  const float inf = std::numeric_limits<float>::infinity();

  // An infinite side is cut to MeasureTextLimit, so both calls must give the same rectangle.
  // Centring in an infinite height would otherwise give a position that is not finite.
  const TRectF unbounded = MeasureText(text, font, {0, 0, inf, inf});
  const TRectF capped = MeasureText(text, font, {0, 0, MeasureTextLimit, MeasureTextLimit});
  EXPECT_EQ(unbounded, capped);
  EXPECT_TRUE(std::isfinite(unbounded.Width()) && std::isfinite(unbounded.Top));
  EXPECT_GT(unbounded.Width(), 100);
  // Leading: at the left edge; centred: in the middle of the capped height.
  EXPECT_EQ(unbounded.Left, 0);
  EXPECT_NEAR(unbounded.CenterPoint().Y, MeasureTextLimit / 2, 1);

  // Word wrap in a narrow box: more lines, no wider than the box; placed at its top-left.
  const TRectF oneLine = MeasureText(text, font, TRectF({20, 30}, 1000, 20));
  // The text is more than 100 wide on one line, so a width of 80 forces it to wrap, and the height
  // of 1000 leaves room for the extra lines.
  const TRectF narrow = MeasureText(text, font, TRectF({20, 30}, 80, 1000));
  EXPECT_LE(narrow.Width(), 80);
  EXPECT_GT(narrow.Height(), 3 * oneLine.Height());
  EXPECT_EQ(narrow.Left, 20);
  // Wrapped text is centred vertically as well: the box runs from 30 to 1030, so its middle is at
  // 530.
  EXPECT_NEAR(narrow.CenterPoint().Y, 30 + 500, 1);
}

// --- Windows and forms -----------------------------------------------------------------------------

TEST_F(TFMXUtilsTest, TheFirstNonTopmostWindowAndItsDisplay) {
  const TDisplay primary{0, true, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1};
  const TDisplay right{1, false, {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, 1};
  Headless().SetDisplays({primary, right});
  EXPECT_EQ(FirstNonTopmostThreadWindow(), nullptr);
  EXPECT_EQ(DisplayOfActiveWindow().Index, 0);  // the point (0, 0)

  TForm* onTop = MakeForm();
  onTop->SetFormStyle(TFormStyle::StayOnTop);
  onTop->SetBounds(2000, 100, 300, 200);
  onTop->Show();
  EXPECT_EQ(FirstNonTopmostThreadWindow(), nullptr);  // only a stay-on-top window

  TForm* left = MakeForm();
  left->SetBounds(100, 100, 300, 200);
  TForm* onRight = MakeForm();
  onRight->SetBounds(2500, 100, 300, 200);
  left->Show();
  onRight->Show();
  // onRight was shown last and is in front of left; the stay-on-top window is passed over although
  // it lies above both.
  EXPECT_EQ(FirstNonTopmostThreadWindow(), onRight->Wnd());
  EXPECT_EQ(DisplayOfActiveWindow().Index, 1);
  left->BringToFront();
  EXPECT_EQ(FirstNonTopmostThreadWindow(), left->Wnd());
  EXPECT_EQ(DisplayOfActiveWindow().Index, 0);
  // A window straddling both displays belongs to the one holding its centre.
  left->SetBounds(1700, 100, 600, 200);
  // The window runs from 1700 to 2300, so its centre is at 2000, past the join at 1920, though its
  // left edge is on the primary display.
  EXPECT_EQ(DisplayOfActiveWindow().Index, 1);
}

// Stay-on-top and popup forms are passed over even when nothing else is shown, which gives null.
// Among normal forms the front one wins, and hiding it hands the result to the next.
TEST_F(TFMXUtilsTest, FindTopFormIsTheTopmostVisibleNormalForm) {
  EXPECT_EQ(TiFMXApplicationUtils::FindTopForm(), nullptr);
  TForm* onTop = MakeForm();
  onTop->SetFormStyle(TFormStyle::StayOnTop);
  onTop->Show();
  TForm* popup = MakeForm();
  popup->SetFormStyle(TFormStyle::Popup);
  popup->Show();
  EXPECT_EQ(TiFMXApplicationUtils::FindTopForm(), nullptr);

  TForm* a = MakeForm();
  TForm* b = MakeForm();
  a->Show();
  b->Show();
  EXPECT_EQ(TiFMXApplicationUtils::FindTopForm(), b);
  a->BringToFront();
  EXPECT_EQ(TiFMXApplicationUtils::FindTopForm(), a);
  a->Hide();
  EXPECT_EQ(TiFMXApplicationUtils::FindTopForm(), b);
}

TEST_F(TFMXUtilsTest, IsActiveFormOnlyForTheActiveForm) {
  TForm* a = MakeForm();
  TForm* b = MakeForm();
  a->Show();
  b->Show();
  EXPECT_TRUE(IsActiveForm(b));
  EXPECT_FALSE(IsActiveForm(a));
  a->BringToFront();
  EXPECT_TRUE(IsActiveForm(a));
  EXPECT_FALSE(IsActiveForm(b));
  EXPECT_FALSE(IsActiveForm(nullptr));
  // A root that is not a form is never an active form, whatever it says.
  auto* root = Create<TRoot>(nullptr);
  root->SetActive(true);
  EXPECT_FALSE(IsActiveForm(root));
  root->Free();
}

TEST_F(TFMXUtilsTest, FormCloseFreeFreesTheFormOnClose) {
  TForm* form = MakeForm();
  form->OnClose = &TiFMXFormUtils::FormCloseFree;
  // The weak reference goes to null when the form is destroyed, so it can be asked after the form
  // pointer has become invalid.
  TWeak<TForm> alive(form);
  form->Show();
  form->Close();
  // The queue is drained before the check, so the form may be released from a queued call rather
  // than inside Close.
  DrainQueue();
  EXPECT_EQ(alive.Get(), nullptr);
}

// --- Deferred trigger animation --------------------------------------------------------------------

class TTriggerProbe : public TRectangle {
 public:
  using TRectangle::TRectangle;
  std::vector<std::pair<TFmxObject*, String>> Started;
  void StartTriggerAnimation(TFmxObject* instance, const String& trigger) override {
    Started.emplace_back(instance, trigger);
    TRectangle::StartTriggerAnimation(instance, trigger);
  }
};

TEST_F(TFMXUtilsTest, DeferredTriggerAnimationRunsFromTheQueueWhileTheObjectLives) {
  auto* probe = Create<TTriggerProbe>(nullptr);
  TiFMXControlUtils::StartTriggerAnimationDeferred(probe, u"IsFocused");
  EXPECT_TRUE(probe->Started.empty());  // not at once
  DrainQueue();
  ASSERT_EQ(probe->Started.size(), 1u);
  EXPECT_EQ(probe->Started[0].first, probe);  // the object is its own instance
  EXPECT_EQ(probe->Started[0].second, u"IsFocused");
  probe->Free();
}

// The queued call may not rely on a plain pointer to the object, because the object is freed
// before the queue runs. A null object is passed as well and must start nothing.
TEST_F(TFMXUtilsTest, DeferredTriggerAnimationOfAnObjectFreedBeforeTheQueueRunsDoesNothing) {
  auto* probe = Create<TTriggerProbe>(nullptr);
  TiFMXControlUtils::StartTriggerAnimationDeferred(probe, u"IsFocused");
  probe->Free();
  DrainQueue();  // the sanitizer would see a call on the freed object
  TiFMXControlUtils::StartTriggerAnimationDeferred(nullptr, u"IsFocused");
  DrainQueue();
}

}  // namespace
