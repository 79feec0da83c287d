// Mouse dispatch at the root: hit testing, capture and clicks, double clicks, the one hovered
// control, the cursor, and the wheel bubbling up to its handler.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fmx/core/FmxHeadless.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx::inputtest {
namespace {

// The window sits away from the screen's origin, so screen and client points differ.
constexpr TPointF kOrigin{100, 50};

TEST(HitTestTest, ObjectAtPointFindsTheDeepestHitTestableControl) {
  TProbeTree tree;
  tree.Root().SetScreenOrigin(kOrigin);
  TProbe* back = tree.Add("Back", {0, 0, 300, 300});
  tree.Add("NoHit", {10, 10, 80, 80}, back)->SetHitTest(false);
  tree.Add("NoHitKid", {10, 10, 30, 30}, &tree["NoHit"]);  // absolute 20..40
  tree.Add("Hidden", {100, 10, 140, 50}, back)->SetVisible(false);
  tree.Add("HiddenKid", {0, 0, 40, 40}, &tree["Hidden"]);
  tree.Add("Off", {150, 10, 190, 50}, back)->SetEnabled(false);
  tree.Add("OffKid", {0, 0, 40, 40}, &tree["Off"]);
  tree.Add("Clip", {10, 100, 60, 150}, back)->SetClipChildren(true);
  tree.Add("ClipKid", {40, 0, 100, 20}, &tree["Clip"]);  // absolute 50..110, sticking out
  tree.Add("Spill", {70, 160, 90, 180}, back);
  tree.Add("SpillKid", {30, 0, 50, 20}, &tree["Spill"]);  // absolute 100..120, outside its parent
  tree.Add("Under", {100, 60, 140, 100}, back);
  tree.Add("Over", {120, 60, 160, 100}, back);
  TProbe* rot = tree.Add("Rot", {150, 200, 230, 220}, back);  // 80 x 20 about its centre (190, 210)
  rot->SetRotationAngle(90);                                 // now covers 180..200 x 170..250

  struct Case {
    TPointF client;
    const char* expected;
  };
  const Case cases[] = {
      {{15, 15}, "Back"},       // HitTest off passes to the parent
      {{25, 25}, "NoHitKid"},   // ... but not to its children
      {{110, 20}, "Back"},      // an invisible parent hides its children
      {{160, 20}, "Back"},      // so does a disabled one
      {{55, 105}, "ClipKid"},   // inside the clipping parent
      {{80, 105}, "Back"},      // the part of the child the parent clips away
      {{110, 170}, "SpillKid"}, // without clipping a child is hit outside its parent
      {{110, 70}, "Under"},
      {{130, 70}, "Over"},      // the later sibling wins where they overlap
      {{190, 240}, "Rot"},      // inside the rotated control, outside its unrotated rectangle
      {{220, 210}, "Back"},     // the other way round
      {{400, 400}, "-"},        // over nothing
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.client.X) + "," + std::to_string(k.client.Y));
    EXPECT_EQ(NameOf(tree.Root().ObjectAtPoint(k.client + kOrigin)), k.expected);
  }
}

// Two siblings A and B side by side, P a parent holding K.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetPlatform(std::make_unique<THeadlessPlatform>());
    platform = static_cast<THeadlessPlatform*>(&Platform());
    tree.Root().SetScreenOrigin(kOrigin);
    a = tree.Add("A", {0, 0, 50, 50});
    b = tree.Add("B", {60, 0, 110, 50});
    p = tree.Add("P", {0, 100, 100, 200});
    k = tree.Add("K", {25, 25, 75, 75}, p);
    tree.LogFocusMessages = false;
  }
  void TearDown() override { SetPlatform(std::move(previous)); }

  TPointF Centre(TControl* c) { return c->LocalToAbsolute(c->LocalRect().CenterPoint()); }
  void Move(TControl* c) { tree.Root().HandleMouseMove({}, Centre(c)); }
  void Down(TPointF at, TMouseButton button = TMouseButton::mbLeft) {
    tree.Root().HandleMouseDown(button, {}, at);
  }
  void Up(TPointF at, TMouseButton button = TMouseButton::mbLeft) { tree.Root().HandleMouseUp(button, {}, at); }

  std::unique_ptr<IPlatform> previous;
  THeadlessPlatform* platform = nullptr;
  TProbeTree tree;
  TProbe *a = nullptr, *b = nullptr, *p = nullptr, *k = nullptr;
};

TEST_F(MouseTest, TheControlPressedOnKeepsTheMouseUntilRelease) {
  a->LogMoves = b->LogMoves = true;
  Move(a);
  Down(Centre(a));
  EXPECT_EQ(tree.Root().Captured(), a);
  EXPECT_TRUE(a->Pressed());
  Move(b);
  EXPECT_EQ(tree.Root().Hovered(), a) << "the hover stays while the mouse is captured";
  Up(Centre(b));

  EXPECT_EQ(tree.Log, (TLog{"mouseenter:A", "move:A", "down:A", "move:A", "up:A", "mouseleave:A", "mouseenter:B"}));
  EXPECT_EQ(tree.Root().Captured(), nullptr);
  EXPECT_FALSE(a->Pressed());
  EXPECT_EQ(tree.Root().Hovered(), b);
}

TEST_F(MouseTest, AClickNeedsTheLeftButtonReleasedOverThePressedControl) {
  struct Case {
    const char* name;
    TMouseButton button;
    std::vector<TPointF> path;  // moves while pressed; the release is at the last point
    bool clicked;
  };
  const Case cases[] = {
      {"released inside", TMouseButton::mbLeft, {{25, 25}}, true},
      {"released over a sibling", TMouseButton::mbLeft, {{85, 25}}, false},
      {"out and back in", TMouseButton::mbLeft, {{85, 25}, {10, 10}}, true},
      {"right button", TMouseButton::mbRight, {{25, 25}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform->Advance(1000);  // no double click with the previous case
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    tree.Root().HandleMouseMove({}, {25, 25});
    Down({25, 25}, c.button);
    for (TPointF at : c.path) tree.Root().HandleMouseMove({}, at);
    Up(c.path.back(), c.button);
    EXPECT_EQ(clicks, c.clicked ? 1 : 0);
  }
}

TEST_F(MouseTest, PressAndReleaseCarryTheButtonInTheShiftState) {
  std::vector<TShiftState> seen;
  a->OnMouseDown = [&](TObject*, TMouseButton, TShiftState s, float, float) { seen.push_back(s); };
  a->OnMouseUp = [&](TObject*, TMouseButton, TShiftState s, float, float) { seen.push_back(s); };
  const std::pair<TMouseButton, TShiftStateItem> buttons[] = {
      {TMouseButton::mbLeft, ssLeft}, {TMouseButton::mbRight, ssRight}, {TMouseButton::mbMiddle, ssMiddle}};
  for (auto [button, item] : buttons) {
    seen.clear();
    platform->Advance(1000);
    tree.Root().HandleMouseDown(button, {ssCtrl}, Centre(a));
    tree.Root().HandleMouseUp(button, {ssCtrl}, Centre(a));
    EXPECT_EQ(seen, (std::vector<TShiftState>{{ssCtrl, item}, {ssCtrl, item}}));
  }
}

TEST_F(MouseTest, LocalCoordinatesReachTheControl) {
  TPointF at;
  k->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, float x, float y) { at = {x, y}; };
  Down({30, 135});  // K's top-left is at 25, 125
  EXPECT_EQ(at, TPointF(5, 10));
}

TEST_F(MouseTest, ASecondPressSoonAndNearIsADoubleClick) {
  struct Case {
    const char* name;
    int delayMs;
    float dx;
    TMouseButton second;
    bool isDouble;
  };
  const Case cases[] = {
      {"quick", 100, 0, TMouseButton::mbLeft, true},
      {"at the time limit", 500, 0, TMouseButton::mbLeft, true},
      {"too late", 501, 0, TMouseButton::mbLeft, false},
      {"at the distance limit", 100, 4, TMouseButton::mbLeft, true},
      {"too far", 100, 5, TMouseButton::mbLeft, false},
      {"another button", 100, 0, TMouseButton::mbRight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform->Advance(1000);
    Down({20, 20});
    Up({20, 20});
    platform->Advance(std::uint64_t(c.delayMs));
    tree.Log.clear();
    Down({20 + c.dx, 20}, c.second);
    Up({20 + c.dx, 20}, c.second);
    const TLog doubled{"down:A:double", "dblclick:A", "up:A", "click:A"};
    if (c.isDouble) {
      EXPECT_EQ(tree.Log, doubled);
    } else {
      EXPECT_NE(tree.Log.front(), "down:A:double");
    }
  }
}

TEST_F(MouseTest, AThirdQuickPressStartsANewPair) {
  for (int i = 0; i < 3; ++i) {
    Down({20, 20});
    Up({20, 20});
  }
  EXPECT_EQ(std::count(tree.Log.begin(), tree.Log.end(), "dblclick:A"), 1);
}

TEST_F(MouseTest, OneControlIsHoveredAtATime) {
  struct Step {
    TControl* to;
    TLog expected;
  };
  const Step steps[] = {
      {a, {"mouseenter:A"}},
      {a, {}},  // moving within the control changes nothing
      {b, {"mouseleave:A", "mouseenter:B"}},
      {p, {"mouseleave:B", "mouseenter:P"}},
      {k, {"mouseleave:P", "mouseenter:K"}},  // the parent is left when its child is entered
      {p, {"mouseleave:K", "mouseenter:P"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(NameOf(s.to));
    tree.Log.clear();
    tree.Root().HandleMouseMove({}, s.to == p ? TPointF{5, 105} : Centre(s.to));
    EXPECT_EQ(tree.Log, s.expected);
    EXPECT_EQ(tree.Root().Hovered(), s.to);
    for (TProbe* c : {a, b, p, k}) EXPECT_EQ(c->IsMouseOver(), c == s.to) << NameOf(c);
  }
  tree.Log.clear();
  tree.Root().HandleMouseLeave();
  EXPECT_EQ(tree.Log, (TLog{"mouseleave:P"}));
  EXPECT_EQ(tree.Root().Hovered(), nullptr);
  EXPECT_FALSE(p->IsMouseOver());
}

TEST_F(MouseTest, TheCursorComesFromTheHoveredControlOrItsParents) {
  p->SetCursor(TCursor::crIBeam);
  struct Case {
    TPointF at;
    TCursor expected;
  };
  const Case cases[] = {
      {{5, 105}, TCursor::crIBeam},    // P's own
      {{50, 150}, TCursor::crIBeam},   // K has none: its parent's
      {{25, 25}, TCursor::crArrow},    // none anywhere: the arrow
      {{400, 400}, TCursor::crArrow},  // over the bare window
  };
  for (const Case& c : cases) {
    tree.Root().HandleMouseMove({}, c.at);
    EXPECT_EQ(platform->LastCursor(), c.expected);
  }
}

TEST_F(MouseTest, HiddenOrDisabledControlsLoseHoverAndCapture) {
  Move(a);
  Down(Centre(a));
  tree.Log.clear();
  a->SetVisible(false);
  EXPECT_EQ(tree.Root().Hovered(), nullptr);
  EXPECT_EQ(tree.Root().Captured(), nullptr);
  EXPECT_FALSE(a->Pressed());
  EXPECT_EQ(tree.Log, (TLog{"mouseleave:A"}));

  Move(k);
  p->SetEnabled(false);
  EXPECT_EQ(tree.Root().Hovered(), nullptr);
  EXPECT_FALSE(k->IsMouseOver());
}

TEST_F(MouseTest, TheWheelBubblesUpToTheFirstHandler) {
  // Top > P (handles) > K > Leaf
  TProbe* top = tree.Add("Top", {200, 0, 400, 200});
  TProbe* mid = tree.Add("Mid", {0, 0, 200, 200}, top);
  TProbe* inner = tree.Add("Inner", {0, 0, 100, 100}, mid);
  TProbe* leaf = tree.Add("Leaf", {0, 0, 50, 50}, inner);
  mid->HandlesWheel = true;
  top->HandlesWheel = true;
  int delta = 0;
  leaf->OnMouseWheel = [&](TObject*, TShiftState, int d, bool&) { delta = d; };
  tree.Log.clear();

  tree.Root().HandleMouseWheel({}, -120, Centre(leaf));

  EXPECT_EQ(tree.Log, (TLog{"wheel:Leaf", "wheel:Inner", "wheel:Mid"}));
  EXPECT_EQ(delta, -120);
}

}  // namespace
}  // namespace fmx::inputtest
