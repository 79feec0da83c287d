// TControl: matrices and coordinate conversions, hit testing, state multiplied down the tree,
// setters that stay silent on equal values, resize events, deferred alignment, and the
// by-name access animations and triggers use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/fmx/core/FmxRoot.h"

namespace fmx {
namespace {

// Counts the hooks a test watches; the children matrix is settable.
class TCounted : public TControl {
 public:
  using TControl::TControl;
  // Realigns counts the passes that actually run, not the requests for one, which lets the tests
  // tell deferred alignment from finished alignment.
  int Realigns = 0, EnabledChanges = 0, VisibleChanges = 0;
  // This is a plain field, so writing it does not refresh cached matrices; a test that changes it
  // must call RecalcAbsolute afterwards.
  TMatrix Children = TMatrix::Identity();
  TMatrix ChildrenMatrix() const override { return Children; }

 protected:
  // The base call does the actual layout; without it the counter would rise but aligned children
  // would keep their old bounds.
  void DoRealign() override {
    ++Realigns;
    TControl::DoRealign();
  }
  void EnabledChanged() override { ++EnabledChanges; }
  void VisibleChanged() override { ++VisibleChanges; }
};

// The tolerance absorbs the float rounding that a rotation brings in, where an exact comparison
// could fail.
void ExpectNear(TPointF actual, TPointF expected, const char* what) {
  EXPECT_NEAR(actual.X, expected.X, 1e-4) << what;
  EXPECT_NEAR(actual.Y, expected.Y, 1e-4) << what;
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override { root->SetClientSize({200, 200}); }
  // The root and the controls are created with this owner, so freeing it ends them together.
  void TearDown() override { owner->Free(); }
  // The bounds are left, top, right and bottom, so {10, 20, 110, 120} is 100 by 100. They are set
  // before the parent, so the control joins the tree at its final size. A null parent gives a
  // control outside any tree.
  TCounted* Make(TFmxObject* parent, const TRectF& bounds = {0, 0, 50, 50}) {
    auto* c = Create<TCounted>(owner);
    c->SetBoundsRect(bounds);
    c->SetParent(parent);
    return c;
  }
  // Paints what is pending, so the next invalidation is the next change's.
  void Settle() { root->PaintPending(); }

  // The owner is declared before the root because the root's initialiser uses it.
  TComponent* owner = Create<TComponent>(nullptr);
  TRoot* root = Create<TRoot>(owner);
};

TEST_F(ControlTest, MatricesAndConversions) {
  struct Case {
    const char* What;
    TMatrix ChildrenMatrix;  // of the parent, which sits at (10, 20)
    TPointF Pos;
    TSizeF Size;
    TPointF Scale;
    float Angle;
    // The centre is a fraction of the control's size: 0.5 and 0.5 on 20 by 10 mean the point (10,
    // 5).
    TPointF Center;
    // One pair of points serves both directions: Local must map to Absolute and back again.
    TPointF Local, Absolute;
  };
  // For the quarter turn about the centre, (0, 0) lies at (-10, -5) from the centre (10, 5). The
  // turn takes that to (5, -10), which gives (15, -5), and the parent's (10, 20) makes it (25,
  // 15). In the fifth case the size is first scaled to 20 by 20, so the turn is about (10, 10). In
  // the last, (1, 1) plus the position (5, 5) is (6, 6), doubled to (12, 12) before the parent's
  // position is added.
  const Case cases[] = {
      {"translation", {}, {5, 5}, {20, 10}, {1, 1}, 0, {0.5f, 0.5f}, {1, 2}, {16, 27}},
      {"scale about the top-left", {}, {5, 5}, {20, 10}, {2, 3}, 0, {0.5f, 0.5f}, {1, 1}, {17, 28}},
      {"quarter turn about the centre", {}, {0, 0}, {20, 10}, {1, 1}, 90, {0.5f, 0.5f}, {0, 0}, {25, 15}},
      {"quarter turn about the top-left", {}, {0, 0}, {20, 10}, {1, 1}, 90, {0, 0}, {10, 0}, {10, 30}},
      {"scale, then a turn about the scaled centre", {}, {0, 0}, {10, 10}, {2, 2}, 90, {0.5f, 0.5f}, {0, 0}, {30, 20}},
      {"the parent's children matrix", TMatrix::CreateScaling(2, 2), {5, 5}, {20, 10}, {1, 1}, 0, {0.5f, 0.5f}, {1, 1},
       {22, 32}},
  };
  // Screen coordinates are the absolute ones plus this origin, hence the (100, 200) added below.
  root->SetScreenOrigin({100, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TCounted* parent = Make(root, {10, 20, 110, 120});
    parent->Children = c.ChildrenMatrix;
    // Children was written directly, so the cached matrices are recalculated before the child is
    // placed.
    parent->RecalcAbsolute();
    TCounted* child = Make(parent, {c.Pos, c.Size.cx, c.Size.cy});
    child->Scale().SetPoint(c.Scale);
    child->RotationCenter().SetPoint(c.Center);
    child->SetRotationAngle(c.Angle);
    ExpectNear(child->LocalToAbsolute(c.Local), c.Absolute, "local to absolute");
    ExpectNear(child->AbsoluteToLocal(c.Absolute), c.Local, "absolute to local");
    ExpectNear(child->LocalToScreen(c.Local), c.Absolute + TPointF{100, 200}, "local to screen");
    ExpectNear(child->ScreenToLocal(c.Absolute + TPointF{100, 200}), c.Local, "screen to local");
    // The cache follows a move of the parent.
    parent->Position().SetX(110);
    // The parent went from x 10 to 110, so the point moves by 100. The children matrix does not
    // scale this shift, as it applies inside the parent.
    ExpectNear(child->LocalToAbsolute(c.Local), c.Absolute + TPointF{100, 0}, "after the parent moved");
    parent->Free();
  }
  // Without a root, screen and absolute are the same.
  TCounted* loose = Make(nullptr, {3, 4, 10, 10});
  ExpectNear(loose->LocalToScreen({1, 1}), {4, 5}, "no root");
  ExpectNear(loose->ScreenToLocal({4, 5}), {1, 1}, "no root");
}

TEST_F(ControlTest, HitTestingFollowsRotationAndScale) {
  TCounted* bar = Make(root, {0, 0, 40, 10});
  bar->SetRotationAngle(90);  // about (20, 5): now upright, x 15..25, y -15..25
  const TRectF abs = bar->AbsoluteRect();
  EXPECT_NEAR(abs.Left, 15, 1e-4);
  EXPECT_NEAR(abs.Top, -15, 1e-4);
  EXPECT_NEAR(abs.Right, 25, 1e-4);
  EXPECT_NEAR(abs.Bottom, 25, 1e-4);
  struct Case {
    TPointF P;
    bool Inside;
  };
  // The points tell the turned bar from the unturned one: (35, 5) and (2, 5) would lie inside the
  // original 40 by 10, while (20, -10), (20, 20) and (24, 24) are inside only after the turn.
  const Case cases[] = {{{20, -10}, true}, {{20, 20}, true}, {{35, 5}, false}, {{2, 5}, false}, {{24, 24}, true}};
  for (const Case& c : cases) EXPECT_EQ(bar->PointInObject(c.P.X, c.P.Y), c.Inside) << c.P.X << "," << c.P.Y;

  bar->Scale().SetPoint({0, 0});  // nothing left to hit, and no inverse to raise
  EXPECT_FALSE(bar->PointInObject(0, 0));
  EXPECT_NO_THROW(bar->AbsoluteToLocal(TPointF{1, 1}));
}

TEST_F(ControlTest, StateIsMultipliedDownTheTree) {
  TCounted* p = Make(root);
  TCounted* c = Make(p);
  TCounted* g = Make(c);
  p->SetOpacity(0.5f);
  c->SetOpacity(0.5f);
  // The opacities multiply down the path: 0.5 for p times 0.5 for c, with g's own 1.
  EXPECT_FLOAT_EQ(g->AbsoluteOpacity(), 0.25f);
  c->SetDisabledOpacity(0.6f);
  c->SetEnabled(false);
  // The disabled factor joins the product: 0.25 times 0.6 is 0.15. The grandchild is itself
  // enabled, so it inherits 0.15 and does not apply a factor of its own, which would give 0.09.
  EXPECT_FLOAT_EQ(c->AbsoluteOpacity(), 0.15f);
  EXPECT_FLOAT_EQ(g->AbsoluteOpacity(), 0.15f) << "the disabled factor counts once, where it is disabled";
  EXPECT_TRUE(g->Enabled());
  EXPECT_FALSE(g->AbsoluteEnabled());
  EXPECT_TRUE(p->AbsoluteEnabled());
  // The news travels downwards: the parent of the disabled control is not told.
  EXPECT_EQ(p->EnabledChanges, 0);
  EXPECT_EQ(c->EnabledChanges, 1);
  EXPECT_EQ(g->EnabledChanges, 1) << "descendants hear of the change too";
  c->SetEnabled(true);
  EXPECT_EQ(g->EnabledChanges, 2);

  p->SetVisible(false);
  EXPECT_EQ(p->VisibleChanges, 1);
  // Unlike EnabledChanged, VisibleChanged is not passed on to descendants. A control that depends
  // on its ancestors' visibility has to ask ParentedVisible.
  EXPECT_EQ(g->VisibleChanges, 0);
  EXPECT_TRUE(g->Visible());
  EXPECT_FALSE(g->ParentedVisible());
  p->SetVisible(true);
  EXPECT_TRUE(g->ParentedVisible());
}

// The focus leaves a control that can no longer have it, whichever way that came about.
TEST_F(ControlTest, FocusLeavesControlsThatLoseTheRightToIt) {
  TCounted* p = Make(root);
  TCounted* g = Make(p);
  // Focus has to be allowed first, or the SetFocus calls below would have no effect.
  g->SetCanFocus(true);
  TRoot* other = Create<TRoot>(owner);
  // Each entry takes the right to the focus away when called with true and gives it back with
  // false, so every round starts from the same tree. The cast in the move between trees gives both
  // branches of the conditional one pointer type.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> changes = {
      {"disabled ancestor", [&](bool on) { p->SetEnabled(!on); }},
      {"hidden ancestor", [&](bool on) { p->SetVisible(!on); }},
      {"hidden itself", [&](bool on) { g->SetVisible(!on); }},
      {"no longer focusable", [&](bool on) { g->SetCanFocus(!on); }},
      {"moved to another tree", [&](bool on) { g->SetParent(on ? static_cast<TFmxObject*>(other) : p); }},
      {"taken out of the tree", [&](bool on) { g->SetParent(on ? nullptr : p); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    g->SetFocus();
    ASSERT_TRUE(g->IsFocused());
    change(true);
    EXPECT_EQ(root->Focused(), nullptr);
    // Asking again while the control is barred must not bring the focus back to this root.
    g->SetFocus();
    EXPECT_EQ(root->Focused(), nullptr);
    change(false);
    // While g is in the other tree, the SetFocus above may give it the focus there. Moving it back
    // must leave none behind in that root.
    EXPECT_EQ(other->Focused(), nullptr);
  }
  // A move inside the tree keeps the focus.
  TCounted* q = Make(root);
  g->SetFocus();
  // AddObject moves g from p to q under the same root, so the focus has no reason to go.
  q->AddObject(g);
  EXPECT_TRUE(g->IsFocused());
  g->ResetFocus();
  EXPECT_EQ(root->Focused(), nullptr);
}

TEST_F(ControlTest, SettersAreSilentOnEqualValuesAndRepaintOnAChange) {
  TCounted* parent = Make(root, {0, 0, 100, 100});
  TCounted* c = Make(parent, {10, 10, 30, 30});
  int resizes = 0;
  // The handler is attached after the control has its size, so the initial sizing is not counted.
  c->OnResize = [&](TObject*) { ++resizes; };
  struct Setter {
    const char* What;
    std::function<void()> Same, Changed;
  };
  // The entries share one control and depend on their order: each Same repeats the value in force
  // at that moment. SetBounds leaves x at 11, for example, so Position repeats {11, 10}.
  // DisabledOpacity follows Enabled because it takes effect on a disabled control, and Visible
  // comes last because it leaves the control hidden.
  const std::vector<Setter> setters = {
      {"SetBounds", [&] { c->SetBounds(10, 10, 20, 20); }, [&] { c->SetBounds(11, 10, 20, 20); }},
      {"SetSize", [&] { c->SetSize({20, 20}); }, [&] { c->SetSize({21, 20}); }},
      {"Position", [&] { c->Position().SetPoint({11, 10}); }, [&] { c->Position().SetY(12); }},
      {"RotationAngle", [&] { c->SetRotationAngle(0); }, [&] { c->SetRotationAngle(10); }},
      {"Scale", [&] { c->Scale().SetPoint({1, 1}); }, [&] { c->Scale().SetX(2); }},
      {"RotationCenter", [&] { c->RotationCenter().SetPoint({0.5f, 0.5f}); }, [&] { c->RotationCenter().SetX(0); }},
      {"Opacity", [&] { c->SetOpacity(1); }, [&] { c->SetOpacity(0.5f); }},
      {"ClipChildren", [&] { c->SetClipChildren(false); }, [&] { c->SetClipChildren(true); }},
      {"Enabled", [&] { c->SetEnabled(true); }, [&] { c->SetEnabled(false); }},
      {"DisabledOpacity (while disabled)", [&] { c->SetDisabledOpacity(0.6f); }, [&] { c->SetDisabledOpacity(0.3f); }},
      {"Visible", [&] { c->SetVisible(true); }, [&] { c->SetVisible(false); }},
  };
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.What);
    // Pending painting is cleared before each entry; otherwise the previous change would make the
    // equal value look like a repaint.
    Settle();
    // The counters keep growing from entry to entry, so the check compares with their values at
    // this point and not with zero.
    const int realigns = parent->Realigns, enabled = c->EnabledChanges, visible = c->VisibleChanges;
    s.Same();
    EXPECT_FALSE(root->NeedsPaint());
    EXPECT_EQ(parent->Realigns, realigns);
    EXPECT_EQ(c->EnabledChanges, enabled);
    EXPECT_EQ(c->VisibleChanges, visible);
    s.Changed();
    EXPECT_TRUE(root->NeedsPaint());
  }
  EXPECT_EQ(resizes, 1) << "only SetSize changed the size";
  Settle();
  const int realigns = parent->Realigns;
  // These calls repeat the values the control has had since its creation, so neither a repaint nor
  // a layout pass may follow.
  c->SetAlign(TAlignLayout::None);
  c->SetAnchors(AnchorAlign);
  c->Margins().SetRect({});
  c->Padding().SetRect({});
  c->SetCanFocus(false);
  EXPECT_FALSE(root->NeedsPaint());
  EXPECT_EQ(parent->Realigns, realigns);
}

TEST_F(ControlTest, ResizeIsRaisedOncePerRealChange) {
  TCounted* parent = Make(nullptr, {0, 0, 100, 100});
  TCounted* client = Make(parent);
  client->SetAlign(TAlignLayout::Client);
  int resizes = 0, resized = 0;
  // The handlers come after SetAlign, so fitting the client into its parent for the first time is
  // not counted.
  client->OnResize = [&](TObject*) { ++resizes; };
  client->OnResized = [&](TObject*) { ++resized; };
  // The parent's new width realigns the client from 100 to 120 wide, which is the first event.
  parent->SetSize({120, 100});
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(resized, 1);
  parent->Position().SetPoint({5, 5});  // moving the parent resizes nothing
  parent->SetSize({120, 100});
  EXPECT_EQ(resizes, 1);
  // Without this the layout would stay in charge of the client's bounds, and the explicit ones
  // below would not hold.
  client->SetAlign(TAlignLayout::None);
  client->SetBounds(1, 2, 3, 4);  // position and size together: one event
  EXPECT_EQ(resizes, 2);
  client->SetBounds(1, 2, -3, -4);  // no negative sizes
  EXPECT_EQ(client->Size(), TSizeF(0, 0));
  // The width -1 is clamped to 0, which equals the current size, so the count stays at the 3
  // reached by the call before.
  client->SetSize({-1, 0});
  EXPECT_EQ(resizes, 3);
  EXPECT_EQ(resized, 3);
}

// Alignment waits while it is deferred and then runs once; a pass does not run inside itself.
TEST_F(ControlTest, DeferredAlignmentRunsInOnePass) {
  TCounted* parent = Make(nullptr, {0, 0, 100, 100});
  TCounted* top = Make(parent, {0, 0, 10, 10});
  TCounted* client = Make(parent);
  top->SetAlign(TAlignLayout::Top);
  client->SetAlign(TAlignLayout::Client);
  struct Deferral {
    const char* What;
    std::function<void()> Begin, End;
  };
  // Three ways to hold alignment back, all put through the same changes. Each End must undo its
  // Begin completely, since the next entry uses the same controls.
  const std::vector<Deferral> deferrals = {
      {"nested updates",
       [&] {
         parent->BeginUpdate();
         parent->BeginUpdate();
       },
       [&] {
         parent->EndUpdate();
         EXPECT_EQ(parent->Realigns, 0) << "still inside the outer update";
         parent->EndUpdate();
         parent->EndUpdate();  // one too many is ignored
       }},
      {"disabled alignment", [&] { parent->SetDisableAlign(true); }, [&] { parent->SetDisableAlign(false); }},
      {"loading", [&] { parent->BeginLoading(); }, [&] { parent->EndLoading(); }},
  };
  float width = 100;
  for (const Deferral& d : deferrals) {
    SCOPED_TRACE(d.What);
    d.Begin();
    // The counter is reset after Begin, so what counts is the passes between here and the checks.
    parent->Realigns = 0;
    // Each round widens the parent by 50, giving 150, 200 and 250, so the client's old width is
    // always the new one less 50.
    width += 50;
    // The next four changes would each call for a layout; they must add up to one pass when the
    // deferral ends.
    parent->SetSize({width, 100});
    parent->SetSize({width, 120});
    parent->Padding().SetTop(parent->Padding().Top() + 1);
    top->SetHeight(top->Height() + 1);
    EXPECT_EQ(parent->Realigns, 0);
    EXPECT_EQ(client->Width(), width - 50) << "not laid out yet";
    d.End();
    EXPECT_EQ(parent->Realigns, 1);
    // In the first round the top control is 11 high and the padding is 1, so the client starts at
    // 12 and spans (0, 12, 150, 120). In the second the offsets are 12 and 2, so it starts at 14.
    EXPECT_EQ(client->BoundsRect(), TRectF(0, top->Height() + parent->Padding().Top(), width, 120));
  }
  // A child's handler that asks for a pass while one runs does not start another.
  client->OnResize = [&](TObject*) { parent->Realign(); };
  parent->Realigns = 0;
  // The client grows during this pass and its handler calls Realign on the parent. The count must
  // stay at 1, and the client must still reach the full 260.
  parent->SetWidth(width + 10);
  EXPECT_EQ(parent->Realigns, 1);
  EXPECT_EQ(client->Width(), width + 10);
}

TEST_F(ControlTest, PropertiesAndTriggerStatesByName) {
  TCounted* c = Make(root, {1, 2, 30, 40});
  struct Case {
    const char16_t* Path;
    float Value;
    // Read uses the ordinary getter, so a by-name write is checked independently of the by-name
    // read.
    std::function<float()> Read;
  };
  // The mixed spellings, such as "position.y" and "WIDTH", show that case does not matter in a
  // path.
  const std::vector<Case> cases = {
      {u"Position.X", 7, [&] { return c->Position().X(); }},
      {u"position.y", 8, [&] { return c->Position().Y(); }},
      {u"WIDTH", 9, [&] { return c->Width(); }},
      {u"Height", 10, [&] { return c->Height(); }},
      {u"Opacity", 0.5f, [&] { return c->Opacity(); }},
      {u"RotationAngle", 45, [&] { return c->RotationAngle(); }},
      {u"Scale.X", 2, [&] { return c->Scale().X(); }},
      {u"Scale.Y", 3, [&] { return c->Scale().Y(); }},
      {u"Margins.Left", 1, [&] { return c->Margins().Left(); }},
      {u"Margins.Bottom", 2, [&] { return c->Margins().Bottom(); }},
      {u"Padding.Top", 3, [&] { return c->Padding().Top(); }},
      {u"Padding.Right", 4, [&] { return c->Padding().Right(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(ToUtf8(k.Path));
    TPropertyAccess<float> p = c->FloatProperty(k.Path);
    // An access that was not found tests false; the assertion stops here because Set and Get need
    // a valid one.
    ASSERT_TRUE(p);
    p.Set(k.Value);
    EXPECT_FLOAT_EQ(k.Read(), k.Value);
    EXPECT_FLOAT_EQ(p.Get(), k.Value);
  }
  EXPECT_FALSE(c->FloatProperty(u"Fill.Color"));
  // Position exists but is a point, so it has no float access; its X and Y do.
  EXPECT_FALSE(c->FloatProperty(u"Position"));
  TPropertyAccess<TRectF> bounds = c->RectProperty(u"bounds");
  ASSERT_TRUE(bounds);
  // The rectangle holds edges, not a size: these values make the control 10 wide and 20 high.
  bounds.Set({5, 6, 15, 26});
  EXPECT_EQ(c->BoundsRect(), TRectF(5, 6, 15, 26));
  EXPECT_FALSE(c->RectProperty(u"Margins"));

  c->SetCanFocus(true);
  c->SetFocus();
  // Disabling the focused control takes its focus away, so both "isfocused" and "IsEnabled" are
  // expected to be false below.
  c->SetEnabled(false);
  // The empty optional means that the control does not know the state, which differs from a known
  // state that is false.
  const std::pair<const char16_t*, std::optional<bool>> states[] = {
      {u"IsMouseOver", false}, {u"isfocused", false}, {u"IsVisible", true},
      {u"IsEnabled", false},   {u"IsPressed", false}, {u"IsChecked", std::nullopt}};
  for (const auto& [name, expected] : states) EXPECT_EQ(c->TriggerState(name), expected) << ToUtf8(name);
  c->SetEnabled(true);
  // The focus was lost while the control was disabled, so it is requested again before the state
  // is read.
  c->SetFocus();
  EXPECT_EQ(c->TriggerState(u"IsFocused"), true);
}

}  // namespace
}  // namespace fmx
