// The scroll bar: value clamping, thumb geometry, dragging the thumb, paging on the track, and
// its default looks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/fmx/controls/FmxScrollBar.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"

using namespace fmx;

namespace {

// Drives a scroll bar in a 300 x 300 root through its setters and through mouse input. SetUp
// builds the root, then the driver on it, then a vertical bar; a test that needs a horizontal one
// makes it with Make. Every bar from Make adds to the shared changes counter, so a test that
// counts events sets it to zero first. Along and Step pick the coordinate that runs along the bar,
// which lets one test body serve both orientations.
class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Create<TRoot>(nullptr);
    root->SetClientSize({300, 300});
    ui = std::make_unique<TUiDriver>(*root);
    bar = Make(TOrientation::Vertical);
  }
  void TearDown() override {
    // The driver was built on the root, so it goes while the root still exists. The bars have the
    // root as owner and are not freed here.
    ui.reset();
    root->Free();
  }
  // A bar 110 long and 10 thick at (20, 20): range 0..200 with 50 showing.
  TScrollBar* Make(TOrientation orientation) {
    auto* b = Create<TScrollBar>(root);
    b->SetOrientation(orientation);
    if (orientation == TOrientation::Vertical)
      b->SetBounds(20, 20, 10, 110);
    else
      b->SetBounds(20, 20, 110, 10);
    b->SetMax(200);
    b->SetViewportSize(50);
    // Attached after the range is set, so SetMax and SetViewportSize above are not counted.
    b->OnChange = [this](TObject*) { ++changes; };
    b->SetParent(root);
    ui->Settle();
    return b;
  }
  static float Along(const TScrollBar* b, TPointF p) {
    return b->Orientation() == TOrientation::Vertical ? p.Y : p.X;
  }
  static TPointF Step(const TScrollBar* b, float d) {
    return b->Orientation() == TOrientation::Vertical ? TPointF{0, d} : TPointF{d, 0};
  }

  TRoot* root = nullptr;
  std::unique_ptr<TUiDriver> ui;
  TScrollBar* bar = nullptr;
  int changes = 0;
};

TEST_F(ScrollBarTest, ValueStaysWithinMinAndMaxLessTheViewport) {
  struct Case {
    float set, expected;
    bool change;
  };
  // The highest value is 200 - 50 = 150, so 500 ends at 150. The cases run on one bar in order:
  // repeating 70, or setting 150 after the clamped 500, changes nothing and must raise no event.
  const std::vector<Case> cases = {
      {70, 70, true}, {70, 70, false}, {500, 150, true}, {150, 150, false}, {-5, 0, true},
  };
  for (const Case& c : cases) {
    changes = 0;
    bar->SetValue(c.set);
    EXPECT_EQ(bar->Value(), c.expected) << c.set;
    EXPECT_EQ(changes, c.change ? 1 : 0) << c.set;
  }
}

TEST_F(ScrollBarTest, RangeChangesKeepTheValueInside) {
  bar->SetValue(150);
  changes = 0;
  // The highest value is now 100 - 50 = 50, so the 150 is pulled back and reported once.
  bar->SetMax(100);
  EXPECT_EQ(bar->Value(), 50);
  EXPECT_EQ(changes, 1);
  bar->SetViewportSize(150);
  EXPECT_EQ(bar->Value(), 0) << "the viewport holds the whole range";
  bar->SetViewportSize(-3);
  EXPECT_EQ(bar->ViewportSize(), 0);
  // With the viewport at 0 and Max raised to 300, the range is the single value 300, and the value
  // has to move there.
  bar->SetMin(300);
  EXPECT_EQ(bar->Max(), 300) << "Max follows a Min above it";
  EXPECT_EQ(bar->Value(), 300);
  bar->SetMax(-10);
  EXPECT_EQ(bar->Min(), -10) << "Min follows a Max below it";
  EXPECT_EQ(bar->Value(), -10);
}

// The thumb's length is the viewport's share of the track (106 units inside the style's
// padding), within MinThumbLength and the whole track.
TEST_F(ScrollBarTest, ThumbLengthIsTheViewportsShare) {
  struct Case {
    float max, viewport, length;
  };
  // 106 * 50 / 200 = 26.5. A viewport larger than the range, or an empty range, fills the track;
  // 106 * 10 / 10000 is about 0.1 and is raised to the minimum.
  const std::vector<Case> cases = {
      {200, 50, 26.5f}, {200, 400, 106}, {0, 0, 106}, {10000, 10, TScrollBar::MinThumbLength},
      {200, 0, TScrollBar::MinThumbLength},  // unknown share: square, at least the minimum
  };
  EXPECT_EQ(bar->TrackRect(), (TRectF{2, 2, 8, 108}));
  for (const Case& c : cases) {
    bar->SetMax(c.max);
    bar->SetViewportSize(c.viewport);
    EXPECT_FLOAT_EQ(bar->ThumbRect().Height(), c.length) << c.max << " / " << c.viewport;
  }
}

// Dragging the thumb by a share of its travel moves the value by that share of the range, for
// either orientation; the drag goes on outside the bar and ends with the button.
TEST_F(ScrollBarTest, DraggingTheThumbMovesTheValueProportionally) {
  for (TOrientation orientation : {TOrientation::Vertical, TOrientation::Horizontal}) {
    if (orientation == TOrientation::Horizontal) bar->SetVisible(false);  // out of the way
    TScrollBar* b = orientation == TOrientation::Vertical ? bar : Make(orientation);
    SCOPED_TRACE(orientation == TOrientation::Vertical ? "vertical" : "horizontal");
    b->SetValue(0);
    const TRectF thumb = b->ThumbRect();
    // The way the thumb can go: 106 - 26.5 = 79.5 units, which stand for the values 0 to 150. A
    // quarter of it is therefore 37.5.
    const float travel = Along(b, b->TrackRect().BottomRight() - b->TrackRect().TopLeft()) -
                         Along(b, thumb.BottomRight() - thumb.TopLeft());
    const TPointF grab = b->LocalToAbsolute(thumb.CenterPoint());
    // Across the bar, well outside it: the root keeps the moves with the bar.
    const TPointF aside = orientation == TOrientation::Vertical ? TPointF{40, 0} : TPointF{0, 40};
    root->HandleMouseMove({}, grab);
    root->HandleMouseDown(TMouseButton::mbLeft, {}, grab);
    struct Move {
      float share, value;
    };
    // Shares count from the grab point, not from the move before. After overshooting to 150 and to
    // 0, a share of 0.5 must still give 75, so clamping may not shift the grab.
    for (const Move& m : std::vector<Move>{{0.25f, 37.5f}, {0.5f, 75}, {2, 150}, {-1, 0}, {0.5f, 75}}) {
      root->HandleMouseMove({ssLeft}, grab + Step(b, m.share * travel) + aside);
      EXPECT_NEAR(b->Value(), m.value, 0.01) << m.share;
    }
    // The thumb part shows where the value is.
    auto* part = b->FindStyleResource<TControl>(u"thumb");
    ASSERT_NE(part, nullptr);
    // The part's rectangle goes through absolute coordinates into the bar's own, the space
    // ThumbRect uses.
    const TRectF shown = b->AbsoluteToLocal(part->AbsoluteRect()), expected = b->ThumbRect();
    EXPECT_NEAR(shown.Left, expected.Left, 0.01);
    EXPECT_NEAR(shown.Top, expected.Top, 0.01);
    EXPECT_NEAR(shown.Right, expected.Right, 0.01);
    EXPECT_NEAR(shown.Bottom, expected.Bottom, 0.01);
    root->HandleMouseUp(TMouseButton::mbLeft, {}, grab);
    // If the drag were still on, a full travel would bring the value to 150.
    root->HandleMouseMove({}, grab + Step(b, travel));
    EXPECT_NEAR(b->Value(), 75, 0.01) << "released";
  }
}

TEST_F(ScrollBarTest, PressOnTheTrackPagesByTheViewport) {
  const TPointF below{5, 100}, above{5, 10};
  struct Press {
    TPointF at;
    float value;
  };
  // At value 100 the thumb covers 55 to 81.5, so y 100 is still track below it. At 150 it covers
  // 81.5 to 108, so the fourth press lands on the thumb and moves nothing.
  for (const Press& p : std::vector<Press>{{below, 50}, {below, 100}, {below, 150}, {below, 150}, {above, 100}}) {
    ui->Click(*bar, p.at);
    EXPECT_EQ(bar->Value(), p.value);
  }
  // The end of the range moves to 200, so the value stays 100 and one step of 7 up gives 93.
  bar->SetViewportSize(0);
  bar->SetSmallChange(7);
  ui->Click(*bar, above);
  EXPECT_EQ(bar->Value(), 93) << "without a viewport: by SmallChange";
}

TEST_F(ScrollBarTest, OrientationSwapsTheSizeAndTheLook) {
  auto* h = Create<TScrollBar>(root);
  h->SetParent(root);
  EXPECT_EQ(h->Size(), (TSizeF{150, TScrollBar::DefaultThickness}));
  EXPECT_EQ(h->DefaultStyleLookupName(), u"hscrollbarstyle");
  h->SetOrientation(TOrientation::Vertical);
  EXPECT_EQ(h->Size(), (TSizeF{TScrollBar::DefaultThickness, 150}));
  EXPECT_EQ(h->DefaultStyleLookupName(), u"vscrollbarstyle");
  for (const char16_t* name : {u"hscrollbarstyle", u"vscrollbarstyle", u"scrollbarstyle"})
    EXPECT_TRUE(TDefaultStyles::Contains(name)) << ToUtf8(name);

  // No frame is run in this test, so the style is applied by hand before its parts are looked up.
  h->ApplyStyleLookup();
  for (const char16_t* part : {u"track", u"thumb"}) {
    auto* c = h->FindStyleResource<TControl>(part);
    ASSERT_NE(c, nullptr) << ToUtf8(part);
    EXPECT_FALSE(c->HitTest()) << "the bar takes the mouse itself";
  }
  EXPECT_TRUE(h->HitTest());
}

TEST_F(ScrollBarTest, ThumbDarkensUnderTheMouse) {
  // The pointer is kept through hover and leave, so the same part must change colour and change
  // back.
  auto* thumb = bar->FindStyleResource<TRectangle>(u"thumb");
  ASSERT_NE(thumb, nullptr);
  const TAlphaColor normal = thumb->Fill().Color();
  ui->Hover(*bar);
  const TAlphaColor hovered = thumb->Fill().Color();
  EXPECT_LT(GetR(hovered), GetR(normal));
  ui->Leave();
  EXPECT_EQ(thumb->Fill().Color(), normal);
}

}  // namespace
