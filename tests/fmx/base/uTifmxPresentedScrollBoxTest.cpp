// The framework's scroll box: its look and the presentation its unit registers, the content
// size as children change, the wheel handed to the presentation once, the three percentages and
// the accessibility answers.
#include "fmx/base/uTifmxPresentedScrollBox.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "base/utils/FoundationUnits.h"
#include "fmx/base/FrameworkUnits.h"
#include "fmx/base/uFMXUtils.h"
#include "platform/fmx/controls/FmxButtons.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/fmx/base/AccessibleTestForm.h"
#include "tests/fmx/base/FrameworkTestSupport.h"

namespace {

using namespace fmx;
using fmxbase::test::TAccessibleForm;
using TElement = IPtr<IifmxAccessibleControl>;

// One wheel notch, a delta of 120, is expected to move the viewport this far. It is built from the
// box's own constants, so the tests follow a change to either of them.
constexpr float Notch = TCustomPresentedScrollBox::WheelLineSize * TCustomPresentedScrollBox::WheelLinesPerNotch;

class TifmxPresentedScrollBoxTest : public fmxbase::test::TFrameworkFormTest {
 protected:
  // The form stands away from the screen's origin, at (100, 50), so a client point and a screen
  // point with the same numbers are different places. A conversion left out in the hit tests would
  // show.
  void SetUp() override {
    TFrameworkFormTest::SetUp();
    form = MakeForm<TAccessibleForm>();
    form->SetPosition(TFormPosition::Designed);
    form->SetBounds(100, 50, 400, 300);
    ui = std::make_unique<TUiDriver>(*form);
  }
  // The driver was built on a reference to the form, so it goes before the base fixture tears
  // down.
  void TearDown() override {
    ui.reset();
    TFrameworkFormTest::TearDown();
  }

  // A 200 x 100 box at (10, 10) on the form.
  template <class B = TifmxPresentedScrollBox>
  B* Box() {
    // The form is the owner and also the parent. The class is a template argument so that the
    // wheel tests can place a derived box at the same bounds.
    B* box = Create<B>(form);
    box->SetBounds(10, 10, 200, 100);
    box->SetParent(form);
    return box;
  }
  // The form owns the block whatever its parent is, and the bounds are relative to that parent.
  // Inside a box they therefore count from the start of the content.
  TRectangle* Block(TFmxObject* aParent, float x, float y, float w, float h, const char16_t* aName = u"") {
    auto* block = Create<TRectangle>(form);
    block->SetName(aName);
    block->SetBounds(x, y, w, h);
    block->SetParent(aParent);
    return block;
  }

  TAccessibleForm* form = nullptr;
  std::unique_ptr<TUiDriver> ui;
};

// --- Look and registration ---------------------------------------------------------------------------

TEST_F(TifmxPresentedScrollBoxTest, TheBoxWearsTheLayersStyledLookAndClipsItsContent) {
  auto* box = Box();
  ui->Settle();
  EXPECT_EQ(box->DefaultStyleLookupName(), u"scrollboxstyle");
  EXPECT_NE(dynamic_cast<TStyledCustomScrollBox*>(box->Presentation()), nullptr);
  EXPECT_TRUE(box->ClipChildren());
  EXPECT_EQ(box->ContentLayout()->Parent(), box->Presentation()->ResourceLink()) << "the viewport is in the style";
}

// This test has no fixture, so it brings its own platform: installed before the units start and
// taken away only after they are finalized. The lookup is made on both sides of the finalization,
// because the registration must end with the unit.
TEST(TifmxPresentedScrollBoxUnitTest, TheUnitRegistersThePresentationAndRemovesItAgain) {
  SetPlatform(std::make_unique<THeadlessPlatform>());
  TUnitList units;
  units.Add(FoundationUnits());
  units.Add(FrameworkUnits());
  units.InitializeAll();
  EXPECT_TRUE(TPresentationProxyFactory::Contains(u"ifmxPresentedScrollBox-Styled"));
  units.FinalizeAll();
  EXPECT_FALSE(TPresentationProxyFactory::Contains(u"ifmxPresentedScrollBox-Styled"));
  SetPlatform(nullptr);
}

// --- Content size ----------------------------------------------------------------------------------------

TEST_F(TifmxPresentedScrollBoxTest, TheContentSizeFollowsTheChildren) {
  auto* box = Box();
  // The steps build on each other and can't be reordered. The size is the furthest right and
  // bottom edge of the visible children: the wide block ends at 20 + 300 = 320 and 30 + 40 = 70,
  // so beside the tall one the content is 320 x 400. When the wide one is freed the tall one is
  // still hidden, which gives 0 x 0.
  TRectangle* tall = Block(box, 0, 0, 150, 400);
  // Filled in by the second step and freed by the fifth; the lambdas share it by reference, so it
  // has to live outside the table.
  TRectangle* wide = nullptr;
  const struct {
    const char* step;
    std::function<void()> change;
    TSizeF content;
  } steps[] = {
      {"a tall child", [] {}, {150, 400}},
      {"a wide child", [&] { wide = Block(box, 20, 30, 300, 40); }, {320, 400}},
      {"the tall one grows", [&] { tall->SetHeight(500); }, {320, 500}},
      {"the tall one hidden", [&] { tall->SetVisible(false); }, {320, 70}},
      {"the wide one freed", [&] { wide->Free(); }, {0, 0}},
      {"the tall one back", [&] { tall->SetVisible(true); }, {150, 500}},
  };
  for (const auto& s : steps) {
    s.change();
    ui->Settle();
    EXPECT_EQ(box->ContentSize(), s.content) << s.step;
  }
}

// --- The wheel ----------------------------------------------------------------------------------------

class TCountedScrollBox : public TifmxPresentedScrollBox {
 public:
  using TifmxPresentedScrollBox::TifmxPresentedScrollBox;
  // Calls the box's own handler directly, past the driver and any parent, so the handled flag can
  // be read by the caller.
  void Wheel(TShiftState aShift, int aDelta, bool& aHandled) { MouseWheel(aShift, aDelta, aHandled); }
  void Design() { SetDesigning(true); }
};

// The look of TCountedScrollBox: counts the wheel turns it is handed, may claim them and may
// hand them back to the box.
class TCountingLook : public TStyledCustomScrollBox {
 public:
  using TStyledCustomScrollBox::TStyledCustomScrollBox;
  // The factory creates the look, so the tests steer and read it through statics. These outlive a
  // test, and the fixture's SetUp has to reset them.
  static inline int Wheels = 0;
  static inline bool Claim = false, HandBack = false;

  // The message carries a pointer to the wheel record, so setting Handled here is seen by the
  // sender. The turn is counted first, before it is handed back or claimed, and then goes on to
  // the base class.
  void ReceiveMessage(TMessageID aId, std::any& aValue) override {
    if (aId == PM_MOUSE_WHEEL) {
      ++Wheels;
      TPresentationWheel* wheel = std::any_cast<TPresentationWheel*>(aValue);
      if (HandBack) {
        bool handled = false;
        // Re-enters the box while it is still inside its own wheel handling. Without a guard in
        // the box the two would call each other without end. The cast holds because this look is
        // registered for the counted box alone.
        static_cast<TCountedScrollBox*>(ScrollBox())->Wheel(wheel->Shift, wheel->WheelDelta, handled);
      }
      if (Claim) wheel->Handled = true;
    }
    TStyledCustomScrollBox::ReceiveMessage(aId, aValue);
  }
};

// Puts the counting look on a box with something to scroll: a block 400 high in a box 100 high.
class TifmxPresentedScrollBoxWheelTest : public TifmxPresentedScrollBoxTest {
 protected:
  void SetUp() override {
    TifmxPresentedScrollBoxTest::SetUp();
    TCountingLook::Wheels = 0;
    TCountingLook::Claim = TCountingLook::HandBack = false;
    // Registered before the box is made and settled, so that the box finds this look. TearDown
    // removes the name again, which leaves it free for the next test's SetUp.
    TPresentationProxyFactory::Register(u"CountedScrollBox-Styled", [](TPresentedControl& c, TDataModel& m) {
      return static_cast<TStyledPresentation*>(Create<TCountingLook>(&c, &m));
    });
    box = Box<TCountedScrollBox>();
    Block(box, 0, 0, 150, 400);
    ui->Settle();
  }
  void TearDown() override {
    TPresentationProxyFactory::Unregister(u"CountedScrollBox-Styled");
    TifmxPresentedScrollBoxTest::TearDown();
  }

  TCountedScrollBox* box = nullptr;
};

TEST_F(TifmxPresentedScrollBoxWheelTest, AWheelTurnScrollsOnceAndReachesThePresentationOnce) {
  // Goes through the driver, as a real turn would. A box that scrolled and then let its
  // presentation scroll as well would end at two notches.
  ui->Wheel(*box, -120);
  EXPECT_EQ(TCountingLook::Wheels, 1);
  EXPECT_EQ(box->ViewportPosition().Y, Notch) << "the presentation saw it handled and left it";
}

TEST_F(TifmxPresentedScrollBoxWheelTest, APresentationThatHandsTheTurnBackIsNotHandedItAgain) {
  TCountingLook::HandBack = true;
  bool handled = false;
  // The outer turn scrolls one notch and the one handed back scrolls another, but the inner one
  // isn't passed to the presentation, so the count stays at 1.
  box->Wheel({}, -120, handled);
  EXPECT_EQ(TCountingLook::Wheels, 1);
  EXPECT_TRUE(handled);
  // The turn handed back scrolls as the layer does, once more; it goes no further.
  EXPECT_EQ(box->ViewportPosition().Y, 2 * Notch);
  // The flag is both input and output, so it is cleared before the second turn. A guard left up
  // after the first turn would keep the count at 1.
  handled = false;
  box->Wheel({}, -120, handled);
  EXPECT_EQ(TCountingLook::Wheels, 2) << "the guard is down again after a turn";
}

TEST_F(TifmxPresentedScrollBoxWheelTest, ThePresentationsHandledFlagIsTakenOver) {
  // The box sits in a host that counts the turns passed up to it.
  auto* host = Create<TLayout>(form);
  host->SetBounds(0, 0, 300, 200);
  host->SetParent(form);
  box->SetParent(host);
  int reachedHost = 0;
  // The handler counts and leaves the flag alone, so it can't itself change how the turn ends.
  host->OnMouseWheel = [&](TObject*, TShiftState, int, bool&) { ++reachedHost; };
  bool handled = false;
  box->Wheel({}, 120, handled);  // already at the top: nothing scrolls
  EXPECT_FALSE(handled);
  TCountingLook::Claim = true;
  box->Wheel({}, 120, handled);
  EXPECT_TRUE(handled) << "claimed by the presentation";
  // Only a turn sent through the driver can travel up to the host; the direct calls above stop at
  // the box.
  ui->Wheel(*box, 120);
  EXPECT_EQ(reachedHost, 0) << "a claimed turn goes no further up";
  TCountingLook::Claim = false;
  // The same turn without the claim does reach the host, which shows that the zero before it came
  // from the claim and not from a host that is never asked.
  ui->Wheel(*box, 120);
  EXPECT_EQ(reachedHost, 1);
}

TEST_F(TifmxPresentedScrollBoxWheelTest, NothingIsHandedOnAtDesignTime) {
  // Design mode is switched on after the look is in place, so a count of zero means that the box
  // held the turn back.
  box->Design();
  bool handled = false;
  box->Wheel({}, -120, handled);
  EXPECT_EQ(TCountingLook::Wheels, 0);
}

// --- Percentages ------------------------------------------------------------------------------------------

TEST_F(TifmxPresentedScrollBoxTest, ScrollAndViewportPercentagesAndTheirZeroRanges) {
  using B = TifmxCustomPresentedScrollBox;
  auto* box = Box();
  box->SetShowScrollBars(false);  // the viewport is the whole 200 x 100
  TRectangle* child = Block(box, 0, 0, 400, 400);
  ui->Settle();
  // The scroll percentage is the position over the range, content less viewport: half way is 100
  // of 400 - 200 and 150 of 400 - 100, so 50 each. The viewport percentage is viewport over
  // content, 200 / 400 and 100 / 400, and stops at 100 when the content is smaller.
  const struct {
    const char* what;
    TSizeF child;
    TPointF position;
    TPointF scroll;
    TSizeF viewport;
  } cases[] = {
      {"at the start", {400, 400}, {0, 0}, {0, 0}, {50, 25}},
      {"half way", {400, 400}, {100, 150}, {50, 50}, {50, 25}},
      {"at the end", {400, 400}, {200, 300}, {100, 100}, {50, 25}},
      {"as large as the viewport: nothing to scroll", {200, 100}, {0, 0}, {0, 0}, {100, 100}},
      {"smaller than the viewport", {50, 20}, {0, 0}, {0, 0}, {100, 100}},
      {"no content at all", {0, 0}, {0, 0}, {0, 0}, {100, 100}},
  };
  for (const auto& c : cases) {
    // The child is sized before the position is set, so that the position is asked for against the
    // new content.
    child->SetSize(c.child);
    box->SetViewportPosition(c.position);
    ui->Settle();
    // The static functions and the box's own methods have to give the same answers, so each case
    // checks both pairs.
    EXPECT_EQ(B::GetScrollPercentageOfScrollBox(box), c.scroll) << c.what;
    EXPECT_EQ(B::GetViewportPercentageOfScrollBox(box), c.viewport) << c.what;
    EXPECT_EQ(box->GetScrollPercentage(), c.scroll) << c.what;
    EXPECT_EQ(box->GetViewportPercentage(), c.viewport) << c.what;
  }

  // Setting scrolls, animated, to whole units; a direction without range goes to 0.
  child->SetSize({400, 400});
  box->SetViewportPosition({});
  // The ranges are 200 and 300, so 50 % and a third both come to 100. A third isn't exact in a
  // float, and the comparison below is exact, so the target has to be rounded.
  B::SetScrollPercentageOfScrollBox(box, {50, 100.0f / 3});
  // Read before settling, because Settle runs the animation to its end.
  EXPECT_TRUE(box->ScrollAnimating());
  ui->Settle();
  EXPECT_EQ(box->ViewportPosition(), (TPointF{100, 100}));
  child->SetSize({400, 50});
  // Across, 25 % of 200 is 50. Down, a child 50 high in a viewport of 100 leaves no range, so the
  // 80 is ignored.
  box->SetScrollPercentage({25, 80});
  ui->Settle();
  EXPECT_EQ(box->ViewportPosition(), (TPointF{50, 0}));
}

// --- Accessibility -----------------------------------------------------------------------------------------

TEST_F(TifmxPresentedScrollBoxTest, ItsAccessibleChildrenAreTheControlsOfItsContent) {
  auto* box = Box();
  box->SetName(u"page");
  auto* label = Create<TLabel>(form);
  label->SetName(u"label");
  label->SetParent(box);
  // The style name makes this block a style element. It has no accessible object but keeps its
  // index, so the button after it is child 2 and the count is 3.
  Block(box, 0, 30, 10, 10)->SetStyleName(u"separator");
  auto* button = Create<TButton>(form);
  button->SetName(u"button");
  button->SetBounds(0, 50, 80, 22);
  button->SetParent(box);
  ui->Settle();
  const TElement element = AccessibleControlOf(box);

  EXPECT_EQ(element->GetControlType(), TifmxAccessibleControlType::ScrollBox);
  EXPECT_EQ(box->GetAccessibleChildCount(), 3);
  EXPECT_EQ(element->GetChildrenCount(), 3);
  EXPECT_EQ(element->GetChildren(0), AccessibleControlOf(label));
  EXPECT_EQ(element->GetChildren(1), nullptr) << "a style element leaves a hole";
  EXPECT_EQ(element->GetChildren(2), AccessibleControlOf(button));
  // An index past the last child gives null and doesn't raise.
  EXPECT_EQ(element->GetChildren(3), nullptr);
  EXPECT_EQ(element->IndexOf(AccessibleControlOf(button)), 2);
  EXPECT_EQ(element->IndexOf(element), -1);
  EXPECT_EQ(AccessibleControlOf(button)->GetParent(), element) << "past the content, the viewport and the look";
  // The searches step over the hole: forward from the label at 0 they reach the button at 2, and
  // backward from the end they find the button first.
  EXPECT_EQ(FindAccessibleSibling(AccessibleControlOf(label), 1), AccessibleControlOf(button));
  EXPECT_EQ(FindAccessibleChild(element, -1, -1), AccessibleControlOf(button));
}

TEST_F(TifmxPresentedScrollBoxTest, ItScrollsForAssistiveTechnologyAndHidesWhatIsScrolledAway) {
  auto* box = Box();
  box->SetScrollDirections(TScrollDirections::Vertical);
  Block(box, 0, 0, 150, 400, u"tall");
  ui->Settle();
  IPtr<IifmxAccessibleScrollBox> scroll;
  // The scrolling interface is asked of the control behind the accessible element, not of the
  // element itself.
  ASSERT_TRUE(Supports(AccessibleControlOf(box)->GetFMXControl(), scroll));
  EXPECT_EQ(scroll->GetScrollDirections(), TScrollDirections::Vertical);
  // A negative amount moves the content up and so the viewport down, from 0 to 50. Without
  // animation the position is there at once, so nothing is settled before reading it.
  scroll->ScrollBy(0, -50, false);
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 50}));
  scroll->ScrollBy(0, -100, true);
  ui->Settle();
  EXPECT_EQ(box->ViewportPosition(), (TPointF{0, 150}));

  // The tall block reaches above the box now; there it is not found.
  const TPointF above = form->ClientToScreen({50, 5}), inside = form->ClientToScreen({50, 50});
  // With the viewport at 150 the block spans -140 to 260 in the form. Both points lie within it,
  // but y = 5 is above the box's top edge at 10, so only the clipping keeps the block from being
  // found there.
  const TElement hit = AccessibleHitTestForm(form, inside);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->GetAutomationName(), u"tall");
  EXPECT_EQ(AccessibleHitTestForm(form, above), nullptr);
}

}  // namespace
