// The presented scroll box: where children go, how the content size follows them, clamping,
// the wheel (also as a presentation message), animated scrolling on the virtual clock, the
// scroll bars of the styled presentation, hit testing and painting of scrolled content.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

// Drives presented scroll boxes in a 300 x 300 root through their own methods, through mouse and
// wheel input, and through the driver's virtual clock. Box makes a 200 x 100 box that records its
// position events in the shared changes list, Block gives it children, and TallBox combines both
// and settles. Settle runs the pending frames, so tests call it before they read the presentation,
// the bars or the effect of a moved child. A test that counts events clears the list just before
// the step it looks at.
constexpr TAlphaColor Red = 0xFFFF0000u, White = 0xFFFFFFFFu;
constexpr float Bar = TScrollBar::DefaultThickness;
// What one wheel notch scrolls.
constexpr float Notch = TCustomPresentedScrollBox::WheelLineSize * TCustomPresentedScrollBox::WheelLinesPerNotch;

struct TChange {
  TPointF Old, New;
  bool ContentSizeChanged;
};

class ScrollBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Create<TRoot>(nullptr);
    root->SetClientSize({300, 300});
    ui = std::make_unique<TUiDriver>(*root);
  }
  void TearDown() override {
    ui.reset();
    root->Free();
  }

  // A 200 x 100 scroll box at (10, 10) that records its position changes.
  template <class B = TPresentedVertScrollBox>
  B* Box(TFmxObject* parent = nullptr) {
    B* box = Create<B>(root);
    box->SetBounds(10, 10, 200, 100);
    box->SetParent(parent ? parent : root);
    // Both kinds of event land in one list; the last argument tells a change of content size from
    // a plain move.
    box->OnViewportPositionChange = [this](TObject*, const TPointF& o, const TPointF& n, bool sized) {
      changes.push_back({o, n, sized});
    };
    return box;
  }
  // A filled rectangle at (x, y), w x h.
  TRectangle* Block(TFmxObject* parent, float x, float y, float w, float h, TAlphaColor fill = Red) {
    auto* block = Create<TRectangle>(root);
    block->SetBounds(x, y, w, h);
    block->Fill().SetColor(fill);
    // Without an outline a block is one flat colour, which keeps the pixel checks simple.
    block->Stroke().SetKind(TBrushKind::None);
    block->SetParent(parent);
    return block;
  }
  static TStyledCustomScrollBox* Look(TCustomPresentedScrollBox* box) {
    // Null while the box has no presentation, or if it has one of another class, so the box must
    // have been settled before the result is used.
    return dynamic_cast<TStyledCustomScrollBox*>(box->Presentation());
  }
  // A vertical box with 400 units of content: the bar shows, 300 units to scroll.
  TPresentedVertScrollBox* TallBox(TFmxObject* parent = nullptr) {
    auto* box = Box(parent);
    // 400 units of content in a viewport 100 high leave 300 to scroll, the limit many tests below
    // count on.
    Block(box, 0, 0, 150, 400);
    ui->Settle();
    return box;
  }

  TRoot* root = nullptr;
  std::unique_ptr<TUiDriver> ui;
  std::vector<TChange> changes;
};

// --- The tree --------------------------------------------------------------------------------

TEST_F(ScrollBoxTest, ChildControlsLandInTheContentWhichLivesInTheClippingViewport) {
  auto* box = Box();
  TRectangle* added = Block(box, 0, 0, 10, 10);
  auto* inserted = Create<TLayout>(root);
  // The box passes the index on to the content, so 0 puts the layout before the block added
  // earlier.
  box->InsertObject(0, inserted);
  auto* animation = Create<TFloatAnimation>(root);
  animation->SetParent(box);

  // Checked before the first Settle: children must go to the content at once, not when a frame
  // comes.
  EXPECT_EQ(added->Parent(), box->Content());
  EXPECT_EQ(inserted->Parent(), box->Content());
  EXPECT_EQ(inserted->Index(), 0);
  EXPECT_EQ(animation->Parent(), box) << "not a control: stays with the box";

  ui->Settle();
  TStyledCustomScrollBox* look = Look(box);
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->Parent(), box) << "the presentation stays a direct child";
  ASSERT_NE(box->ContentLayout(), nullptr);
  EXPECT_EQ(box->ContentLayout(), look->Viewport());
  EXPECT_EQ(box->Content()->Parent(), box->ContentLayout());
  EXPECT_TRUE(box->ContentLayout()->ClipChildren());
  EXPECT_FALSE(box->Content()->ClipChildren());
  EXPECT_EQ(box->Content()->Position().Point(), TPointF{});
  // Both are parts of the box, not controls of their own: the content is the platform's
  // content class, the viewport is named as the platform's style part.
  EXPECT_NE(dynamic_cast<TContent*>(box->Content()), nullptr);
  EXPECT_EQ(box->ContentLayout()->StyleName(), u"content");
}

// Replacing the presentation keeps the children: the content goes back to the box and into
// the next presentation.
TEST_F(ScrollBoxTest, ContentSurvivesAPresentationThatIsReplaced) {
  auto* box = TallBox();
  TFmxObject* child = box->Content()->Children()[0];
  // The box must keep this offset while it has no presentation, and give it to the content again,
  // as -120, inside the next viewport.
  box->SetViewportPosition({0, 120});
  box->UnloadPresentation();
  EXPECT_EQ(child->Parent(), box->Content());
  ui->Settle();
  ASSERT_NE(Look(box), nullptr);
  EXPECT_EQ(box->Content()->Parent(), Look(box)->Viewport());
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 120}));
  EXPECT_EQ(box->Content()->Position().Point(), (TPointF{0, -120}));
}

TEST_F(ScrollBoxTest, DefaultsAndPresentationNames) {
  auto* plain = Box<TPresentedScrollBox>();
  auto* vert = Box<TPresentedVertScrollBox>();
  auto* horz = Box<TPresentedHorzScrollBox>();
  EXPECT_TRUE(plain->AutoCalculateContentSize());
  EXPECT_TRUE(plain->ShowScrollBars());
  EXPECT_TRUE(plain->AutoHide());
  EXPECT_FALSE(plain->Bounces());
  EXPECT_TRUE(plain->EnabledScroll());
  EXPECT_FALSE(plain->DisableMouseWheel());
  EXPECT_EQ(plain->ScrollDirections(), TScrollDirections::Both);
  EXPECT_EQ(vert->ScrollDirections(), TScrollDirections::Vertical);
  EXPECT_EQ(horz->ScrollDirections(), TScrollDirections::Horizontal);
  EXPECT_EQ(plain->DefaultStyleLookupName(), u"scrollboxstyle");
  for (const char16_t* name : {u"PresentedScrollBox-Styled", u"PresentedVertScrollBox-Styled",
                               u"PresentedHorzScrollBox-Styled"})
    EXPECT_TRUE(TPresentationProxyFactory::Contains(name)) << ToUtf8(name);
  ui->Settle();
  for (TCustomPresentedScrollBox* box : {static_cast<TCustomPresentedScrollBox*>(plain),
                                         static_cast<TCustomPresentedScrollBox*>(vert),
                                         static_cast<TCustomPresentedScrollBox*>(horz)})
    EXPECT_NE(Look(box), nullptr);
}

// A new style for the box moves the viewport with the content into the new tree and lays the
// bars out as that style has them.
TEST_F(ScrollBoxTest, RestylingKeepsTheContent) {
  auto* box = TallBox();
  TFmxObject* child = box->Content()->Children()[0];
  auto* book = Create<TStyleBook>(root);
  // This style has a vertical bar only: no horizontal bar and no part for the content. The
  // presentation has to put its viewport into the style's tree itself and report a null
  // HScrollBar.
  book->Add(u"widebar", [](TComponent* owner) -> TFmxObject* {
    auto* style = Create<TLayout>(owner);
    auto* bar = Create<TScrollBar>(owner);
    bar->SetStyleName(u"vscrollbar");
    bar->SetOrientation(TOrientation::Vertical);
    bar->SetWidth(20);
    bar->SetParent(style);
    return style;
  });
  root->SetStyleBook(book);
  // Set before the style changes, so the offset has to survive the move into the new tree.
  box->SetViewportPosition({0, 50});
  box->SetStyleLookup(u"widebar");
  ui->Settle();
  TStyledCustomScrollBox* look = Look(box);
  EXPECT_EQ(child->Parent(), box->Content());
  EXPECT_EQ(box->ContentLayout()->Parent(), look->ResourceLink());
  EXPECT_EQ(look->HScrollBar(), nullptr);
  // The style's bar is 20 wide, which leaves 200 - 20 = 180; without a horizontal bar the full
  // height of 100 stays.
  EXPECT_EQ(box->ViewportSize(), (TSizeF{180, 100}));
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 50}));
}

TEST_F(ScrollBoxTest, FreeingTheBoxMidScrollLeavesTheClockAlone) {
  auto* box = TallBox();
  box->ScrollTo({0, 300}, true);
  ui->Advance(32);
  // The animation is still running here. Settle then drives the clock on, and an animation left
  // behind would step a freed box.
  box->Free();
  EXPECT_NO_THROW(ui->Settle());
  EXPECT_FALSE(TAnimator::HasRunningAnimations());
}

// --- Content size --------------------------------------------------------------------------------

// Added, removed, hidden and aligned children change the content size at once; an unaligned
// child that moves or resizes is taken up by the next frame.
TEST_F(ScrollBoxTest, ContentSizeFollowsTheChildren) {
  auto* box = Box();
  ui->Settle();
  EXPECT_EQ(box->ContentBounds(), TRectF{});
  EXPECT_EQ(box->ContentSize().cy, 0);

  TRectangle* a = Block(box, 0, 0, 50, 50);
  EXPECT_EQ(box->ContentBounds(), (TRectF{0, 0, 50, 50})) << "added";
  // Created without a parent so the margins are in place before it joins the box. Its extent is 20
  // + 50 + 5 = 75 by 30 + 40 + 7 = 77.
  TRectangle* b = Block(nullptr, 20, 30, 50, 40);
  b->Margins().SetRect({0, 0, 5, 7});
  b->SetParent(box);
  EXPECT_EQ(box->ContentBounds(), (TRectF{0, 0, 75, 77})) << "added with margins";

  b->SetVisible(false);
  EXPECT_EQ(box->ContentBounds(), (TRectF{0, 0, 50, 50})) << "hidden";
  b->SetVisible(true);
  EXPECT_EQ(box->ContentBounds().Bottom, 77) << "shown";

  // The block is 50 high, so it ends at 200 now, and at 150 + 120 = 270 once it is resized below.
  // Both steps need a Settle, unlike adding or hiding.
  a->Position().SetY(150);
  ui->Settle();
  EXPECT_EQ(box->ContentBounds().Bottom, 200) << "moved";
  a->SetHeight(120);
  ui->Settle();
  EXPECT_EQ(box->ContentBounds().Bottom, 270) << "resized";
  EXPECT_EQ(box->ContentSize(), (TSizeF{200 - Bar, 270})) << "a vertical box is as wide as its viewport";

  // Freeing a child takes it out of the content at once, which leaves the other block's 77 as the
  // lower edge.
  a->Free();
  EXPECT_EQ(box->ContentBounds().Bottom, 77) << "removed";

  // An aligned child fills the content's width and realigns the content when it grows.
  auto* top = Block(box, 0, 0, 10, 30);
  top->SetAlign(TAlignLayout::Top);
  EXPECT_EQ(top->Width(), box->ViewportSize().cx);
  // No Settle follows: the new height, the bar it calls for, the narrower viewport and the child's
  // new width must all be worked out within this call.
  top->SetHeight(500);
  EXPECT_EQ(box->ContentSize().cy, 500);
  EXPECT_EQ(top->Width(), 200 - Bar) << "the bar that appeared narrowed it";
  EXPECT_EQ(box->Content()->Size(), box->ContentSize());
}

TEST_F(ScrollBoxTest, ExplicitContentBoundsWhenNotCalculated) {
  auto* box = Box<TPresentedScrollBox>();
  Block(box, 0, 0, 50, 50);
  box->SetAutoCalculateContentSize(false);
  box->SetContentBounds({0, 0, 600, 900});
  ui->Settle();
  EXPECT_EQ(box->ContentSize(), (TSizeF{600, 900}));
  Block(box, 0, 0, 50, 2000);
  EXPECT_EQ(box->ContentSize(), (TSizeF{600, 900})) << "children no longer count";
  // Switching back measures the children again and drops the 600 x 900. This box scrolls both
  // ways, so the width is the children's 50 and not the viewport's.
  box->SetAutoCalculateContentSize(true);
  EXPECT_EQ(box->ContentSize(), (TSizeF{50, 2000}));
}

// The bracket defers every recalculation to its end, where exactly one content-size change is
// reported; the end recalculates even when the change happened before the bracket, where no one
// was told (an unaligned child moved outside the window: no frame comes for it).
TEST_F(ScrollBoxTest, EndUpdateRecalculatesOnce) {
  auto* box = TallBox();
  auto* moved = Block(box, 0, 0, 20, 20);
  ui->Settle();
  changes.clear();

  box->BeginUpdate();
  // The brackets nest, so only the EndUpdate that matches the first BeginUpdate recalculates.
  box->BeginUpdate();
  Block(box, 0, 400, 20, 100);
  Block(box, 0, 500, 20, 100);
  // Third change inside the bracket. The lowest block ends at 500 + 100 = 600, and the three
  // changes together may raise one event only.
  moved->SetHeight(30);
  EXPECT_EQ(box->ContentSize().cy, 400) << "deferred";
  box->EndUpdate();
  EXPECT_EQ(box->ContentSize().cy, 400) << "still inside the outer bracket";
  EXPECT_TRUE(changes.empty());
  box->EndUpdate();
  EXPECT_EQ(box->ContentSize().cy, 600);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].ContentSizeChanged);

  // No Settle is run after this move, so the 1000 + 30 = 1030 read below can come only from the
  // empty bracket.
  moved->Position().SetY(1000);
  box->BeginUpdate();
  box->EndUpdate();
  EXPECT_EQ(box->ContentSize().cy, 1030);
}

// --- Position -----------------------------------------------------------------------------------

TEST_F(ScrollBoxTest, ViewportPositionIsClampedPerDirection) {
  // 400 x 400 of content in 200 x 100 with both bars: a 190 x 90 viewport.
  auto* both = Box<TPresentedScrollBox>();
  Block(both, 0, 0, 400, 400);
  auto* vert = Box<TPresentedVertScrollBox>();
  Block(vert, 0, 0, 400, 400);
  ui->Settle();
  EXPECT_EQ(both->ViewportSize(), (TSizeF{200 - Bar, 100 - Bar}));

  struct Case {
    TPointF set, both, vert;
  };
  // The limit is the content less the viewport: 400 - 190 = 210 across and 400 - 90 = 310 down for
  // the box with both bars. The vertical box has no bar below, so its limit is 400 - 100 = 300,
  // and its x stays 0 whatever is set.
  const std::vector<Case> cases = {
      {{50, 60}, {50, 60}, {0, 60}},
      {{-10, -20}, {0, 0}, {0, 0}},
      {{1000, 1000}, {210, 310}, {0, 300}},
  };
  for (const Case& c : cases) {
    both->SetViewportPosition(c.set);
    vert->SetViewportPosition(c.set);
    EXPECT_EQ(both->ViewportPosition(), c.both);
    EXPECT_EQ(vert->ViewportPosition(), c.vert);
    // The content sits at the negative of the viewport position, so scrolling down moves it up.
    EXPECT_EQ(both->Content()->Position().Point(), TPointF{} - c.both);
  }
}

TEST_F(ScrollBoxTest, PositionChangesAreReportedOnceAndShrinkingContentPullsThePositionBack) {
  auto* box = TallBox();
  TFmxObject* block = box->Content()->Children()[0];
  changes.clear();
  box->SetViewportPosition({0, 250});
  // The same position again is no change and must not be reported, so one event is expected for
  // the two calls.
  box->SetViewportPosition({0, 250});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Old, TPointF{});
  EXPECT_EQ(changes[0].New, (TPointF{0, 250}));
  EXPECT_FALSE(changes[0].ContentSizeChanged);

  // Content of 200 in a viewport of 100 leaves 100 to scroll, so the position 250 is no longer
  // valid. Only the last event is examined, as settling may report more than one.
  static_cast<TControl*>(block)->SetHeight(200);
  ui->Settle();
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 100}));
  EXPECT_EQ(changes.back().New, (TPointF{0, 100}));
  EXPECT_TRUE(changes.back().ContentSizeChanged);
}

TEST_F(ScrollBoxTest, ScrollByMovesTheContent) {
  auto* box = TallBox();
  // The delta moves the content, not the viewport: -70 raises the position to 70, and +30 then
  // lowers it to 40.
  box->ScrollBy(0, -70);
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 70}));
  box->ScrollBy(0, 30);
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 40}));
  // The centre is half of the scrollable 300.
  box->ScrollToCenter();
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 150}));
  box->ScrollToTop();
  EXPECT_EQ(box->ViewportPosition(), TPointF{});
}

// --- Animated scrolling -------------------------------------------------------------------------

TEST_F(ScrollBoxTest, AnimatedScrollEasesOutAndEndsExactlyAtTheClampedTarget) {
  auto* box = TallBox();
  box->ScrollTo({0, 200}, false);
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 200})) << "not animated: at once";

  // Starting an animated scroll moves nothing by itself; the position changes only as the driver
  // advances the clock.
  box->ScrollTo({0, 0}, true);
  EXPECT_TRUE(box->ScrollAnimating());
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 200})) << "moves with the clock only";
  ui->Advance(100);
  // A quarter of the way from 200 is left here, about 50. The bounds are looser than that and ask
  // only that the scroll is past the middle and not yet finished.
  const float half = box->ViewportPosition().Y;
  // Out-quadratic is three quarters of the way at half the time.
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 100);
  // Together with the 100 before, this runs past the end of the scroll, so the position must be
  // exactly 0 and not merely close.
  ui->Advance(150);
  EXPECT_FALSE(box->ScrollAnimating());
  EXPECT_EQ(box->ViewportPosition(), TPointF{});

  // The target is clamped before or during the run, so the scroll ends at 300 and not at 5000.
  box->ScrollTo({0, 5000}, true);
  ui->Settle();
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 300}));
}

TEST_F(ScrollBoxTest, ANewAnimatedScrollReplacesTheRunningOneFromWhereItIs) {
  auto* box = TallBox();
  box->ScrollTo({0, 300}, true);
  // Long enough to get under way, too short to arrive; the two ASSERTs make sure that the second
  // scroll really interrupts the first.
  ui->Advance(48);
  const float reached = box->ViewportPosition().Y;
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, 300);
  changes.clear();
  box->ScrollTo({0, 0}, true);
  ui->Settle();
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front().Old.Y, reached) << "no jump to the old target";
  // Each step must go up or stay. A single step down would mean that the first animation was still
  // moving the box.
  for (const TChange& c : changes) EXPECT_LE(c.New.Y, c.Old.Y) << "only back up";
  EXPECT_EQ(box->ViewportPosition(), TPointF{});
}

TEST_F(ScrollBoxTest, SettingThePositionStopsAnAnimatedScroll) {
  auto* box = TallBox();
  box->ScrollTo({0, 300}, true);
  ui->Advance(32);
  box->SetViewportPosition({0, 10});
  EXPECT_FALSE(box->ScrollAnimating());
  // The clock runs on here, so an animation that had only been hidden would carry the position
  // away from 10.
  ui->Settle();
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 10}));
}

// --- The wheel ------------------------------------------------------------------------------------

// Each notch scrolls Notch units until the end; a turn that scrolls nothing is left to the
// parent.
TEST_F(ScrollBoxTest, WheelScrollsByNotchesAndPassesTheEndOnToTheParent) {
  auto* parent = Create<TLayout>(root);
  parent->SetBounds(0, 0, 300, 300);
  parent->SetParent(root);
  int reachedParent = 0;
  // Counts the turns that reach the parent and leaves the handled flag alone.
  parent->OnMouseWheel = [&](TObject*, TShiftState, int, bool&) { ++reachedParent; };
  auto* box = TallBox(parent);

  struct Turn {
    int delta;
    float y;
    int parentCount;
  };
  // The turns share one box, so y and the count run on from row to row. A negative delta scrolls
  // down, 120 to a notch. The large turns stop at 300 and at 0, and since they moved the box they
  // are not passed on; the next turn in the same direction moves nothing and reaches the parent.
  const std::vector<Turn> turns = {
      {-120, Notch, 0},       {-240, 3 * Notch, 0}, {-120, 4 * Notch, 0}, {-360, 300, 0},
      {-120, 300, 1},         {120, 300 - Notch, 1}, {1200, 0, 1},         {120, 0, 2},
  };
  for (const Turn& t : turns) {
    ui->Wheel(*box, t.delta);
    EXPECT_EQ(box->ViewportPosition().Y, t.y) << "delta " << t.delta;
    EXPECT_EQ(reachedParent, t.parentCount) << "delta " << t.delta;
  }

  // A box that ignores the wheel must not swallow it: the turn goes to the parent, whose count
  // becomes 3.
  box->SetDisableMouseWheel(true);
  ui->Wheel(*box, -120);
  EXPECT_EQ(box->ViewportPosition().Y, 0);
  EXPECT_EQ(reachedParent, 3);
}

TEST_F(ScrollBoxTest, ShiftTurnsTheWheelSidewaysWhereTheBoxScrollsThatWay) {
  auto* both = Box<TPresentedScrollBox>();
  Block(both, 0, 0, 400, 400);
  ui->Settle();
  const TPointF centre = both->LocalToAbsolute(both->LocalRect().CenterPoint());
  root->HandleMouseWheel({ssShift}, -120, centre);
  EXPECT_EQ(both->ViewportPosition(), (TPointF{Notch, 0}));
  root->HandleMouseWheel({ssHorizontal}, -120, centre);
  EXPECT_EQ(both->ViewportPosition(), (TPointF{2 * Notch, 0}));

  // Taking a direction away also resets the offset in it, here from two notches across to 0.
  both->SetScrollDirections(TScrollDirections::Vertical);
  EXPECT_EQ(both->ViewportPosition(), TPointF{});
  // Shift only prefers the sideways direction, so a box that scrolls vertically still moves down.
  // A wheel that is itself horizontal, as below, has no such fallback.
  root->HandleMouseWheel({ssShift}, -120, centre);
  EXPECT_EQ(both->ViewportPosition(), (TPointF{0, Notch}));
  root->HandleMouseWheel({ssHorizontal}, -120, centre);
  EXPECT_EQ(both->ViewportPosition(), (TPointF{0, Notch})) << "nothing to move sideways";

  // The vertical offset of one notch is dropped with its direction, and the plain wheel now goes
  // sideways.
  both->SetScrollDirections(TScrollDirections::Horizontal);
  root->HandleMouseWheel({}, -120, centre);
  EXPECT_EQ(both->ViewportPosition(), (TPointF{Notch, 0})) << "only sideways to go";
}

TEST_F(ScrollBoxTest, WheelAsPresentationMessage) {
  auto* box = TallBox();
  auto send = [&](int delta, bool handled = false) {
    TPresentationWheel wheel{{}, delta, handled};
    // The message carries a pointer, so the receiver sets Handled in this local struct and the
    // caller can read it afterwards.
    std::any value = &wheel;
    box->SendPresentationMessage(PM_MOUSE_WHEEL, value);
    return wheel.Handled;
  };
  EXPECT_TRUE(send(-120));
  EXPECT_EQ(box->ViewportPosition().Y, Notch);
  EXPECT_TRUE(send(-120, true)) << "already handled: left alone";
  EXPECT_EQ(box->ViewportPosition().Y, Notch);
  // Ten notches go beyond the end. The box stops at 300 but has moved, so the turn counts as
  // handled.
  EXPECT_TRUE(send(-1200));
  EXPECT_EQ(box->ViewportPosition().Y, 300);
  EXPECT_FALSE(send(-120)) << "at the end";
  box->SetEnabledScroll(false);
  // With scrolling disabled the message is declined although there is room to go up, which leaves
  // the turn free for someone else.
  EXPECT_FALSE(send(120));
  EXPECT_EQ(box->ViewportPosition().Y, 300);
}

// --- Scroll bars -----------------------------------------------------------------------------------

TEST_F(ScrollBoxTest, BarsShowPerAutoHideAndShowScrollBars) {
  struct Case {
    const char* what;
    bool autoHide, show;
    float contentHeight;
    bool barVisible;
  };
  // The viewport is 100 high, so 100 still fits and 101 is the first height that needs the bar.
  // With ShowScrollBars off the bar stays hidden whatever AutoHide says.
  const std::vector<Case> cases = {
      {"fits, auto-hidden", true, true, 100, false},
      {"taller, auto-hidden", true, true, 101, true},
      {"fits, always shown", false, true, 50, true},
      {"taller, no bars", true, false, 400, false},
      {"taller, no bars even without auto-hide", false, false, 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* box = Box();
    box->SetAutoHide(c.autoHide);
    box->SetShowScrollBars(c.show);
    Block(box, 0, 0, 50, c.contentHeight);
    ui->Settle();
    TScrollBar* bar = Look(box)->VScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Visible(), c.barVisible);
    EXPECT_FALSE(Look(box)->HScrollBar()->Visible()) << "a vertical box never shows it";
    // A hidden bar takes no room: the viewport gets its width back.
    EXPECT_EQ(box->ViewportSize(), (TSizeF{c.barVisible ? 200 - Bar : 200, 100}));
    box->Free();
  }
}

TEST_F(ScrollBoxTest, BarAppearsAndGoesAsTheContentGrowsAndShrinks) {
  auto* box = Box();
  TRectangle* block = Block(box, 0, 0, 50, 80);
  ui->Settle();
  TScrollBar* bar = Look(box)->VScrollBar();
  EXPECT_FALSE(bar->Visible());
  block->SetHeight(250);
  ui->Settle();
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->BoundsRect(), (TRectF{200 - Bar, 0, 200, 100}));
  EXPECT_EQ(box->ContentLayout()->BoundsRect(), (TRectF{0, 0, 200 - Bar, 100}));
  // The bar works in content units: its Max is the whole height and its ViewportSize the visible
  // part, so its value ends at 250 - 100 = 150, the box's own limit.
  EXPECT_EQ(bar->Max(), 250);
  EXPECT_EQ(bar->ViewportSize(), 100);
  block->SetHeight(60);
  ui->Settle();
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(box->ViewportSize(), (TSizeF{200, 100}));
}

// The bar follows the box and the box follows a dragged thumb.
TEST_F(ScrollBoxTest, BarAndBoxMoveTogether) {
  auto* box = TallBox();
  TScrollBar* bar = Look(box)->VScrollBar();
  box->SetViewportPosition({0, 120});
  EXPECT_EQ(bar->Value(), 120);

  // Read after the position is set, so the grab point is on the thumb where it stands for 120.
  const TRectF thumb = bar->ThumbRect();
  const TPointF grab = bar->LocalToAbsolute(thumb.CenterPoint());
  const float travel = bar->TrackRect().Height() - thumb.Height();
  root->HandleMouseMove({}, grab);
  root->HandleMouseDown(TMouseButton::mbLeft, {}, grab);
  // A tenth of the travel is a tenth of the scrollable 300, so the position goes from 120 to 150.
  root->HandleMouseMove({ssLeft}, grab + TPointF{0, travel / 10});
  EXPECT_NEAR(box->ViewportPosition().Y, 150, 0.01) << "a tenth of the travel: a tenth of the range";
  root->HandleMouseUp(TMouseButton::mbLeft, {}, grab + TPointF{0, travel / 10});

  box->SetEnabledScroll(false);
  // A changed bar value counts as scrolling by the user. The box refuses it and puts the bar back,
  // or the thumb would show a place where the content is not.
  bar->SetValue(10);
  EXPECT_NEAR(box->ViewportPosition().Y, 150, 0.01) << "the user may not scroll";
  EXPECT_NEAR(bar->Value(), 150, 0.01) << "the bar goes back";
}

// A thumb dragged to any point, and every step of an animated scroll, leave the content on
// whole device pixels, so its texts and edges stay sharp.
TEST_F(ScrollBoxTest, ThePositionLandsOnWholeDevicePixels) {
  for (const float scale : {1.0f, 1.5f, 2.0f}) {
    SCOPED_TRACE(scale);
    root->SetSceneScale(scale);
    auto* box = TallBox();
    TScrollBar* bar = Look(box)->VScrollBar();
    // True when a length in units is a whole number of device pixels, allowing for float error: at
    // scale 1.5, 20.6667 units are 31 pixels.
    const auto whole = [scale](float units) { return std::fabs(units * scale - std::round(units * scale)) < 1e-3f; };
    const TRectF thumb = bar->ThumbRect();
    const TPointF grab = bar->LocalToAbsolute(thumb.CenterPoint());
    const float travel = bar->TrackRect().Height() - thumb.Height();
    // These shares give positions that are mostly off the pixel grid: 0.1237 of 300 is 37.11,
    // which has to become 37 at scale 1.
    for (const float share : {0.1237f, 0.333f, 0.5019f, 0.999f}) {
      SCOPED_TRACE(share);
      root->HandleMouseMove({}, grab);
      root->HandleMouseDown(TMouseButton::mbLeft, {}, grab);
      root->HandleMouseMove({ssLeft}, grab + TPointF{0, travel * share});
      root->HandleMouseUp(TMouseButton::mbLeft, {}, grab + TPointF{0, travel * share});
      const float y = box->ViewportPosition().Y;
      EXPECT_TRUE(whole(y)) << y;
      // Rounding to a pixel moves the position by half a pixel at most, which is 0.5 / scale in
      // units; the rest is slack for float error.
      EXPECT_NEAR(y, 300 * share, 0.5f / scale + 0.01f) << "the nearest pixel to where the thumb went";
      EXPECT_TRUE(whole(box->Content()->AbsoluteRect().Top)) << box->Content()->AbsoluteRect().Top;
      EXPECT_EQ(bar->Value(), y) << "the thumb shows where the content is";
      // The grab point was worked out once with the box at the top, so the thumb has to be back
      // there before the next press.
      box->SetViewportPosition({});
    }
    changes.clear();
    box->ScrollTo({0, 299.7f}, true);
    ui->Settle();
    // Makes sure there are intermediate steps to check; a scroll that jumped to its target would
    // pass the loop below too easily.
    ASSERT_GT(changes.size(), 2u);
    for (const TChange& c : changes) EXPECT_TRUE(whole(c.New.Y)) << c.New.Y;
    EXPECT_LE(box->ViewportPosition().Y, 300);
    box->Free();
  }
}

TEST_F(ScrollBoxTest, StylePartsLetTheMouseThroughButTheBars) {
  auto* box = TallBox();
  TStyledCustomScrollBox* look = Look(box);
  auto* background = look->FindStyleResource<TControl>(u"background");
  ASSERT_NE(background, nullptr);
  // These layers cover the box, so one that took the mouse would keep it from what lies behind.
  // The bars are the exception, since they are dragged and pressed.
  EXPECT_FALSE(background->HitTest());
  EXPECT_FALSE(look->HitTest());
  EXPECT_FALSE(box->ContentLayout()->HitTest());
  EXPECT_FALSE(box->Content()->HitTest());
  EXPECT_TRUE(look->VScrollBar()->HitTest());
  EXPECT_TRUE(look->HScrollBar()->HitTest());
  // The bars lie above the viewport: they paint over the content and are hit first.
  EXPECT_EQ(box->ContentLayout()->Parent(), look->VScrollBar()->Parent());
  EXPECT_LT(box->ContentLayout()->Index(), look->VScrollBar()->Index());
}

// --- Hit testing and painting ------------------------------------------------------------------

TEST_F(ScrollBoxTest, ContentIsHitWhereItIsScrolledToAndClippedOutsideTheViewport) {
  auto* box = Box();  // at (10, 10), 200 x 100
  Block(box, 0, 0, 150, 400, White);
  TRectangle* target = Block(box, 0, 150, 50, 20);
  ui->Settle();
  // ObjectAtPoint is given screen coordinates here, so client points are converted first.
  auto hit = [&](TPointF client) { return root->ObjectAtPoint(root->ClientToScreen(client)); };

  // The target starts at client y 10 + 150 = 160, so this point is inside its bounds, but the
  // viewport ends at 110.
  EXPECT_NE(hit({20, 165}), target) << "below the viewport: clipped";
  box->SetViewportPosition({0, 100});
  EXPECT_EQ(hit({20, 65}), target) << "content y 150 shows at 10 + 150 - 100";
  // Scrolled by 100, the target covers client y 60 to 80, so 65 is on it and 85 is below it.
  EXPECT_NE(hit({20, 85}), target);
  // The box ends at x 210 and the bar takes the last 10 units, so x 205 is on the bar.
  EXPECT_EQ(hit({205, 50}), Look(box)->VScrollBar()) << "the bar over the content";
}

TEST_F(ScrollBoxTest, ScrolledContentPaintsShifted) {
  auto* box = Box();
  // With the box at the origin, window pixels and content coordinates agree until it scrolls.
  box->Position().SetPoint({0, 0});
  // The layout paints nothing; it only makes the content 400 high, so that there is room to
  // scroll.
  auto* filler = Create<TLayout>(root);
  filler->SetBounds(0, 0, 10, 400);
  filler->SetParent(box);
  Block(box, 0, 60, 100, 40);
  ui->Settle();
  TBitmap before = ui->Render();
  EXPECT_EQ(before.Pixel(20, 20), White);
  EXPECT_EQ(before.Pixel(20, 70), Red);
  // The red block moves from y 60 to 100 up to y 10 to 50, so the two sampled pixels swap colours.
  box->SetViewportPosition({0, 50});
  TBitmap after = ui->Render();
  EXPECT_EQ(after.Pixel(20, 20), Red);
  EXPECT_EQ(after.Pixel(20, 70), White);
}

}  // namespace
