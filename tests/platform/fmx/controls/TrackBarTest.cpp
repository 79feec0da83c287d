// The track bar: the value kept within its range and on its steps, the order of OnTracking and
// OnChange for drags, track presses and keys with and without Tracking, the keyboard steps of
// the focused bar, and its default looks with the focus ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/controls/FmxTextControl.h"
#include "platform/fmx/controls/FmxTrackBar.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "tests/platform/fmx/InputTestTree.h"

namespace fmx {
namespace {

using inputtest::TLog;

// A bar of 50..260 in steps of 5 at (20, 20), 230 long and 20 thick: inside the look's padding
// the thumb (14 long) travels 210 units, one unit of value per unit moved.
class TrackBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root->SetClientSize({300, 300});
    bar = Make(TOrientation::Horizontal);
  }

  TTrackBar* Make(TOrientation orientation) {
    auto* b = Create<TTrackBar>(root.get());
    b->SetOrientation(orientation);
    if (orientation == TOrientation::Vertical)
      b->SetBounds(20, 20, 20, 230);
    else
      b->SetBounds(20, 20, 230, 20);
    b->SetMin(50);
    b->SetMax(260);
    b->SetFrequency(5);
    b->SetValue(100);
    b->OnChange = [this, b](TObject* s) {
      EXPECT_EQ(s, b);
      log.push_back("change:" + std::to_string(int(b->Value())));
    };
    b->OnTracking = [this, b](TObject* s) {
      EXPECT_EQ(s, b);
      log.push_back("tracking:" + std::to_string(int(b->Value())));
    };
    b->SetParent(root.get());
    ui.Settle();
    return b;
  }

  static TPointF Along(const TTrackBar* b, float d) {
    return b->Orientation() == TOrientation::Vertical ? TPointF{0, d} : TPointF{d, 0};
  }
  TPointF ThumbCentre(TTrackBar* b) { return b->LocalToAbsolute(b->ThumbRect().CenterPoint()); }

  std::unique_ptr<TRoot, inputtest::TFree> root{Create<TRoot>(nullptr)};
  TUiDriver ui{*root};
  TTrackBar* bar = nullptr;
  TLog log;
};

TEST_F(TrackBarTest, ValueKeepsWithinTheRangeAndOnItsSteps) {
  struct Case {
    float min, max, frequency, set, expected;
  };
  const std::vector<Case> cases = {
      {50, 260, 5, 100, 100},  {50, 260, 5, 102, 100},     {50, 260, 5, 102.5f, 105}, {50, 260, 5, 103, 105},
      {50, 260, 5, 10, 50},    {50, 260, 5, 999, 260},     {50, 260, 5, 258, 260},    {50, 260, 5, 257.4f, 255},
      {50, 260, 0, 102.3f, 102.3f},                         // continuous
      {0, 7, 5, 7, 5},         {0, 7, 5, 6.9f, 5},         {0, 7, 5, 2.4f, 0},        // no step past Max
      {1, 11, 2.5f, 4.5f, 3.5f},                            // steps count from Min
  };
  for (const Case& c : cases) {
    auto* b = Create<TTrackBar>(root.get());
    b->SetMax(c.max);
    b->SetMin(c.min);
    b->SetFrequency(c.frequency);
    b->SetValue(c.set);
    EXPECT_FLOAT_EQ(b->Value(), c.expected) << c.min << ".." << c.max << " by " << c.frequency << ", set " << c.set;
    b->Free();
  }
}

TEST_F(TrackBarTest, ProgramChangesRaiseOnChangeOnceAndNeverOnTracking) {
  bar->SetValue(101);  // snaps back onto 100
  bar->SetValue(150);
  bar->SetValue(150);
  bar->SetFrequency(0);
  bar->SetValue(151.5f);
  bar->SetFrequency(10);  // re-snaps from Min: 150
  bar->SetMax(120);       // keeps it inside
  bar->SetMin(200);       // Max follows up
  EXPECT_EQ(log, (TLog{"change:150", "change:151", "change:150", "change:120", "change:200"}));
  EXPECT_EQ(bar->Max(), 200);
}

// With Tracking every move of the thumb reports a change; without, the moves only track and one
// change follows the release. A move within half a step moves nothing; a drag that ends where it
// began changes nothing. The same in both orientations.
TEST_F(TrackBarTest, DraggingTracksEveryMoveAndChangesPerTracking) {
  struct Case {
    TOrientation orientation;
    bool tracking;
    TLog expected;
  };
  const std::vector<Case> cases = {
      {TOrientation::Horizontal, true, {"tracking:110", "change:110", "tracking:125", "change:125"}},
      {TOrientation::Horizontal, false, {"tracking:110", "tracking:125", "change:125"}},
      {TOrientation::Vertical, true, {"tracking:110", "change:110", "tracking:125", "change:125"}},
      {TOrientation::Vertical, false, {"tracking:110", "tracking:125", "change:125"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.orientation == TOrientation::Vertical ? "vertical" : "horizontal") +
                 (c.tracking ? ", tracking" : ", not tracking"));
    bar->SetVisible(false);
    bar = Make(c.orientation);
    bar->SetTracking(c.tracking);
    log.clear();
    const TPointF grab = ThumbCentre(bar);
    root->HandleMouseDown(TMouseButton::mbLeft, {}, grab);
    EXPECT_EQ(ui.Focused(), bar) << "a press focuses the bar";
    for (float d : {2.f, 10.f, 11.f, 24.f}) root->HandleMouseMove({ssLeft}, grab + Along(bar, d));
    // The thumb part shows the value.
    auto* thumb = bar->FindStyleResource<TControl>(u"thumb");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(bar->AbsoluteToLocal(thumb->AbsoluteRect()), bar->ThumbRect());
    root->HandleMouseUp(TMouseButton::mbLeft, {}, grab + Along(bar, 24));
    EXPECT_EQ(log, c.expected);

    log.clear();
    root->HandleMouseDown(TMouseButton::mbLeft, {}, ThumbCentre(bar));
    root->HandleMouseMove({ssLeft}, ThumbCentre(bar) + Along(bar, 20));
    root->HandleMouseMove({ssLeft}, ThumbCentre(bar) + Along(bar, -20));
    root->HandleMouseUp(TMouseButton::mbLeft, {}, ThumbCentre(bar));
    EXPECT_EQ(log, c.tracking ? TLog({"tracking:145", "change:145", "tracking:125", "change:125"})
                              : TLog({"tracking:145", "tracking:125"}))
        << "back where it began";
    EXPECT_EQ(bar->Value(), 125);
  }
}

// A drag whose mouse the root takes away (the window lost it) ends at the next move, and the
// change it made is reported then.
TEST_F(TrackBarTest, ADragThatLosesTheMouseEndsWithItsChange) {
  bar->SetTracking(false);
  const TPointF grab = ThumbCentre(bar);
  root->HandleMouseDown(TMouseButton::mbLeft, {}, grab);
  root->HandleMouseMove({ssLeft}, grab + TPointF{30, 0});
  root->CancelMouse();
  root->HandleMouseMove({}, grab + TPointF{60, 0});
  EXPECT_EQ(log, (TLog{"tracking:130", "change:130"}));
  EXPECT_EQ(bar->Value(), 130);
}

// A press on the track steps a page (a tenth of the range in whole steps: 20) towards the press,
// no further than the pressed point, and reports the change at once, Tracking or not.
TEST_F(TrackBarTest, APressOnTheTrackStepsTowardsIt) {
  bar->SetTracking(false);
  const float y = 10;
  struct Press {
    float x;  // bar-local
    float value;
  };
  // The thumb's centre lies at 10 + (value - 50) along the bar.
  for (const Press& p : std::vector<Press>{{220, 120}, {220, 140}, {83, 125}, {12, 105}, {12, 85}}) {
    ui.Click(*bar, TPointF{p.x, y});
    EXPECT_EQ(bar->Value(), p.value) << p.x;
  }
  EXPECT_EQ(log, (TLog{"tracking:120", "change:120", "tracking:140", "change:140", "tracking:125", "change:125",
                       "tracking:105", "change:105", "tracking:85", "change:85"}));
  EXPECT_EQ(bar->PageStep(), 20);
}

TEST_F(TrackBarTest, TheFocusedBarStepsWithTheKeys) {
  bar->SetTracking(false);
  bar->SetFocus();
  struct Step {
    Word key;
    float value;
    bool moves;
  };
  const std::vector<Step> steps = {
      {vk::Right, 105, true}, {vk::Up, 110, true},  {vk::Left, 105, true},   {vk::Down, 100, true},
      {vk::Prior, 120, true}, {vk::Next, 100, true}, {vk::End, 260, true},   {vk::Right, 260, false},
      {vk::Home, 50, true},   {vk::Left, 50, false},
  };
  for (const Step& s : steps) {
    log.clear();
    ui.Press(s.key);
    EXPECT_EQ(bar->Value(), s.value) << s.key;
    const std::string v = std::to_string(int(s.value));
    EXPECT_EQ(log, s.moves ? TLog({"tracking:" + v, "change:" + v}) : TLog()) << s.key;
  }
  // Continuous: the arrows step by one, the pages by a tenth of the range.
  bar->SetFrequency(0);
  bar->SetValue(100);
  ui.Press(vk::Right);
  EXPECT_EQ(bar->Value(), 101);
  ui.Press(vk::Prior);
  EXPECT_EQ(bar->Value(), 122);

  // Tab is not the bar's: it moves the focus on.
  auto* next = Make(TOrientation::Horizontal);
  next->SetBounds(20, 60, 230, 20);
  ui.Tab();
  EXPECT_EQ(ui.Focused(), next);
}

// A tick at every step of 5 from 50 to 260 where the thumb's centre stands for it, drawn across
// the line and hidden under the thumb; a continuous bar has none.
TEST_F(TrackBarTest, TicksMarkEveryStepUnderTheThumb) {
  const std::vector<float> ticks = bar->TickPositions();
  ASSERT_EQ(ticks.size(), 43u);
  EXPECT_FLOAT_EQ(ticks.front(), 10);  // padding 3 and half the thumb
  EXPECT_FLOAT_EQ(ticks[1], 15);
  EXPECT_FLOAT_EQ(ticks.back(), 220);
  bar->SetValue(260);
  EXPECT_FLOAT_EQ(bar->ThumbRect().CenterPoint().X, ticks.back()) << "the last tick is the thumb's at Max";
  bar->SetValue(100);
  ui.Settle();
  const TBitmap frame = ui.Render();
  const TAlphaColor background = frame.Pixel(32, 22);
  EXPECT_NE(frame.Pixel(35, 26), background) << "a tick above the line";
  EXPECT_NE(frame.Pixel(35, 34), background) << "and below it";
  EXPECT_EQ(frame.Pixel(37, 26), background) << "nothing between two ticks";
  EXPECT_EQ(frame.Pixel(35, 23), background) << "the tick is shorter than the bar";
  EXPECT_EQ(frame.Pixel(80, 26), frame.Pixel(81, 26)) << "the thumb covers the tick at its centre";

  // Steps that do not divide the range end at the last whole step.
  bar->SetFrequency(100);
  EXPECT_EQ(bar->TickPositions().size(), 3u);
  bar->SetFrequency(0);
  EXPECT_TRUE(bar->TickPositions().empty());
  ui.Settle();
  EXPECT_EQ(ui.Render().Pixel(35, 26), background);

  auto* v = Make(TOrientation::Vertical);
  ASSERT_EQ(v->TickPositions().size(), 43u);
  EXPECT_FLOAT_EQ(v->TickPositions().back(), 220);
}

TEST_F(TrackBarTest, TheDefaultLookFramesTheFocusedBar) {
  for (const char16_t* name : {u"htrackbarstyle", u"trackbarstyle", u"vtrackbarstyle"})
    EXPECT_TRUE(TDefaultStyles::Contains(name)) << ToUtf8(name);
  EXPECT_EQ(bar->DefaultStyleLookupName(), u"htrackbarstyle");
  EXPECT_TRUE(bar->CanFocus());
  EXPECT_TRUE(bar->HitTest());
  for (const char16_t* part : {u"track", u"thumb", u"focus"}) {
    auto* c = bar->FindStyleResource<TControl>(part);
    ASSERT_NE(c, nullptr) << ToUtf8(part);
    EXPECT_FALSE(c->HitTest()) << "the bar takes the mouse itself";
  }
  // A round thumb, as long as the bar is thick inside the look's padding, on a thin track.
  EXPECT_EQ(bar->ThumbRect().Size(), (TSizeF{TTrackBar::ThumbSize, 14}));
  EXPECT_LT(bar->FindStyleResource<TControl>(u"track")->Height(), 6);
  EXPECT_NE(dynamic_cast<TCircle*>(bar->FindStyleResource<TControl>(u"thumb")), nullptr);

  auto* ring = bar->FindStyleResource<TControl>(u"focus");
  EXPECT_EQ(ring->Opacity(), 0);
  bar->SetFocus();
  ui.Settle();
  EXPECT_EQ(ring->Opacity(), 1);
  EXPECT_EQ(bar->AbsoluteToLocal(ring->AbsoluteRect()), bar->LocalRect()) << "round the whole bar";
  const TBitmap frame = ui.Render();
  EXPECT_EQ(frame.Pixel(21, 30), FocusRingColor) << "the ring's left side";
  bar->ResetFocus();
  ui.Settle();
  EXPECT_EQ(ring->Opacity(), 0);
  bar->SetHeight(30);
  EXPECT_EQ(bar->ThumbRect().Width(), TTrackBar::ThumbSize) << "a thicker bar keeps its thumb";

  auto* v = Create<TTrackBar>(root.get());
  EXPECT_EQ(v->Size(), (TSizeF{100, TTrackBar::DefaultThickness}));
  v->SetOrientation(TOrientation::Vertical);
  EXPECT_EQ(v->Size(), (TSizeF{TTrackBar::DefaultThickness, 100}));
  EXPECT_EQ(v->DefaultStyleLookupName(), u"vtrackbarstyle");
  v->Free();
}

}  // namespace
}  // namespace fmx
