// Animations: the easing curves, the timeline on the virtual clock (delay, reverse, loop, stop),
// triggers and restyles, freeing while running, and the animator's self-freeing helpers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/draw/FmxColors.h"
#include "platform/rtl/SysThreads.h"

namespace fmx {
namespace {

// An animation target with one property of each kind and trigger states a test sets.
class TTarget : public TFmxObject {
 public:
  explicit TTarget(TComponent* owner) : TFmxObject(owner) {}

  float Value = 0;
  TAlphaColor Color = 0;
  TRectF Area;
  std::map<String, bool> States;  // names in any case; a missing name is a state it lacks

  // The three property lookups work alike: a name they know, in any case, gives a getter and
  // setter bound to this object, and other names go to the base class.
  TPropertyAccess<float> FloatProperty(const String& path) override {
    if (SameText(path, u"Value")) return {[this] { return Value; }, [this](const float& v) { Value = v; }};
    return TFmxObject::FloatProperty(path);
  }
  TPropertyAccess<TAlphaColor> ColorProperty(const String& path) override {
    if (SameText(path, u"Color")) return {[this] { return Color; }, [this](const TAlphaColor& c) { Color = c; }};
    return TFmxObject::ColorProperty(path);
  }
  TPropertyAccess<TRectF> RectProperty(const String& path) override {
    if (SameText(path, u"Area")) return {[this] { return Area; }, [this](const TRectF& r) { Area = r; }};
    return TFmxObject::RectProperty(path);
  }
  // An empty result is not the same as false: it says the target has no such state, so neither
  // "=true" nor "=false" can hold for it.
  std::optional<bool> TriggerState(const String& name) const override {
    // The map orders its keys by exact spelling, so find() would miss "ismouseover" for
    // "IsMouseOver". The scan compares without regard to case.
    for (const auto& [key, value] : States)
      if (SameText(key, name)) return value;
    return std::nullopt;
  }
};

// --- Easing curves -------------------------------------------------------------------------------

struct TCurveCase {
  // T is the share of the duration that has passed, and Expected the share of the way from start
  // to stop. Back and Elastic overshoot, so Expected may lie outside 0..1.
  TInterpolationType Interpolation;
  TAnimationType Type;
  float T;
  float Expected;
};

TEST(InterpolateValueTest, KnownValuesOfTheCurves) {
  using I = TInterpolationType;
  using A = TAnimationType;
  // Out is In mirrored, 1 - In(1 - t), and InOut plays In and then Out at half size. Cubic In at
  // 0.5 is 0.125, so Out there is 0.875 and InOut at 0.25 is 0.125 / 2 = 0.0625. Quintic InOut at
  // 0.75 is 1 - 0.03125 / 2 = 0.984375.
  const TCurveCase cases[] = {
      {I::Linear, A::In, 0.25f, 0.25f},
      {I::Linear, A::InOut, 0.5f, 0.5f},
      {I::Quadratic, A::In, 0.5f, 0.25f},
      {I::Quadratic, A::Out, 0.5f, 0.75f},
      {I::Quadratic, A::InOut, 0.25f, 0.125f},
      {I::Cubic, A::In, 0.5f, 0.125f},
      {I::Cubic, A::Out, 0.5f, 0.875f},
      {I::Cubic, A::InOut, 0.25f, 0.0625f},
      {I::Cubic, A::InOut, 0.5f, 0.5f},
      {I::Quartic, A::In, 0.5f, 0.0625f},
      {I::Quartic, A::Out, 0.5f, 0.9375f},
      {I::Quintic, A::Out, 0.5f, 0.96875f},
      {I::Quintic, A::InOut, 0.75f, 0.984375f},
      {I::Sinusoidal, A::In, 0.5f, 0.29289322f},
      {I::Sinusoidal, A::Out, 0.5f, 0.70710678f},
      {I::Sinusoidal, A::InOut, 0.25f, 0.14644661f},
      {I::Exponential, A::In, 0.5f, 0.03125f},
      {I::Exponential, A::In, 0.25f, 0.0055242717f},
      {I::Exponential, A::Out, 0.5f, 0.96875f},
      {I::Exponential, A::InOut, 0.25f, 0.015625f},
      {I::Circular, A::In, 0.5f, 0.13397460f},
      {I::Circular, A::Out, 0.5f, 0.86602540f},
      {I::Elastic, A::In, 0.5f, -0.015625f},
      {I::Elastic, A::Out, 0.5f, 1.015625f},
      {I::Back, A::In, 0.5f, -0.0876975f},
      {I::Back, A::Out, 0.5f, 1.0876975f},
      {I::Bounce, A::Out, 0.25f, 0.47265625f},
      {I::Bounce, A::Out, 0.5f, 0.765625f},
      {I::Bounce, A::In, 0.5f, 0.234375f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(InterpolateValue(c.T, c.Interpolation, c.Type), c.Expected, 2e-6)
        << "curve " << int(c.Interpolation) << " type " << int(c.Type) << " at " << c.T;
}

// The comparisons are exact because a formula alone can miss the ends: 2^(10(t - 1)), which fits
// the Exponential In values above, is about 0.001 at t = 0, and an animation would start with a
// small jump.
TEST(InterpolateValueTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
  // The loop counts the enumerators up to Bounce, so a curve added after Bounce would go unchecked
  // until this bound is moved.
  for (int i = 0; i <= int(TInterpolationType::Bounce); ++i)
    for (auto type : {TAnimationType::In, TAnimationType::Out, TAnimationType::InOut}) {
      const auto curve = TInterpolationType(i);
      EXPECT_EQ(InterpolateValue(0, curve, type), 0.f) << i;
      EXPECT_EQ(InterpolateValue(1, curve, type), 1.f) << i;
      // Outside 0..1 the time is clamped.
      EXPECT_EQ(InterpolateValue(-0.5f, curve, type), 0.f) << i;
      EXPECT_EQ(InterpolateValue(1.5f, curve, type), 1.f) << i;
    }
}

// Computing start + (stop - start) * t in floats can round to a neighbour of the stop value at t =
// 1, so both ends are compared exactly and only the middle with a tolerance.
TEST(InterpolateValueTest, InterpolateSingleIsExactAtTheEnds) {
  EXPECT_EQ(InterpolateSingle(0.1f, 0.7f, 1), 0.7f);
  EXPECT_EQ(InterpolateSingle(0.1f, 0.7f, 0), 0.1f);
  EXPECT_FLOAT_EQ(InterpolateSingle(10, 20, 0.25f), 12.5f);
}

// --- The timeline ----------------------------------------------------------------------------

class AnimationTest : public ::testing::Test {
 protected:
  // The raw clock pointer is taken before ownership moves to SetPlatform, and stays usable while
  // this platform is installed. The previous platform is kept in saved for TearDown.
  void SetUp() override {
    auto platform = std::make_unique<THeadlessPlatform>();
    clock = platform.get();
    saved = SetPlatform(std::move(platform));
    target = Create<TTarget>(nullptr);
  }
  // The order matters: the target goes first and takes its animations with it, then the queued
  // frees run, and only then does the previous platform return. The count check keeps a running
  // animation from leaking into the next test. A test that freed the target with FreeAndNil left
  // it null, so the call here does nothing.
  void TearDown() override {
    FreeAndNil(target);
    // With a timeout of 0 the call does not wait; it returns true as long as it found queued work,
    // so the loop ends when the queue is empty.
    while (CheckSynchronize(0)) {
    }
    EXPECT_EQ(TAnimator::RunningCount(), 0);
    SetPlatform(std::move(saved));
  }

  // The loop's work for one stretch of time: the clock moves, the animations step.
  void Advance(int ms) {
    // One call is one frame whatever its length: Advance(150) makes a single step of 150 ms. The
    // clock must move first, since the animations read the time passed from it.
    clock->Advance(std::uint64_t(ms));
    TAnimator::ProcessAnimations();
  }

  // The target is both owner and parent: the owner frees the animation, and the parent is the
  // object whose property is animated. Durations are in seconds, so the default 0.2 is 200 ms and
  // Advance(100) is half way. The caller still has to start it.
  TFloatAnimation* NewFloat(float start, float stop, float duration = 0.2f) {
    auto* a = Create<TFloatAnimation>(target);
    a->SetParent(target);
    a->SetPropertyName(u"Value");
    a->SetStartValue(start);
    a->SetStopValue(stop);
    a->SetDuration(duration);
    a->OnFinish = [this](TObject*) { ++finished; };
    return a;
  }

  // Not owned; it points into the platform that SetUp installed.
  THeadlessPlatform* clock = nullptr;
  std::unique_ptr<IPlatform> saved;
  TTarget* target = nullptr;
  int finished = 0;
};

TEST_F(AnimationTest, RunsOnTheClockToTheExactStopValue) {
  auto* a = NewFloat(0.1f, 0.7f);
  a->Start();
  EXPECT_TRUE(a->Running());
  EXPECT_EQ(target->Value, 0.1f);  // the first frame is applied at once
  Advance(50);
  // 50 of 200 ms is a quarter of the way: 0.1 + 0.6 * 0.25 = 0.25.
  EXPECT_NEAR(target->Value, 0.25f, 1e-6);
  EXPECT_FLOAT_EQ(a->CurrentTime(), 0.05f);
  // Frames of the loop's length until it ends: the remaining 150 ms take 10 frames of 16 ms.
  int frames = 0;
  // The frame limit keeps a broken animation from hanging the test. 150 / 16 is 9.375, so the
  // tenth frame is the one that passes the end.
  while (a->Running() && frames < 100) {
    Advance(TAnimator::FrameIntervalMs);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  EXPECT_EQ(target->Value, 0.7f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(TAnimator::RunningCount(), 0);
  // A finished animation has left the animator, so more time must not call OnFinish again.
  Advance(100);
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimationTest, FinishesOnTheFrameThatReachesTheDuration) {
  // 0.3f seconds are a little more than three frames of 100 ms add up to; the third frame still
  // ends the animation.
  auto* a = NewFloat(0, 100, 0.3f);
  a->Start();
  for (int i = 0; i < 3; ++i) Advance(100);
  EXPECT_FALSE(a->Running());
  EXPECT_EQ(target->Value, 100);
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimationTest, TheCurveShapesTheValue) {
  auto* a = NewFloat(0, 100);
  a->SetInterpolation(TInterpolationType::Cubic);
  a->SetAnimationType(TAnimationType::Out);
  a->Start();
  Advance(100);
  EXPECT_NEAR(target->Value, 87.5f, 1e-4);
  // NormalizedTime gives the value after the curve, 0.875, not the plain 0.5 of the time that has
  // passed.
  EXPECT_NEAR(a->NormalizedTime(), 0.875f, 1e-6);
}

TEST_F(AnimationTest, WithoutDurationTheEndValueIsAppliedAtOnce) {
  auto* a = NewFloat(10, 20, 0);
  // Starts as true so that a false afterwards proves both that the handler ran and that the
  // animation no longer counted as running inside it.
  bool runningInFinish = true;
  a->OnFinish = [&](TObject*) {
    ++finished;
    runningInFinish = a->Running();
  };
  a->Start();
  EXPECT_EQ(target->Value, 20);
  EXPECT_FALSE(a->Running());
  EXPECT_FALSE(runningInFinish);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(TAnimator::RunningCount(), 0);

  // Run inversely, the animation ends at its start value, so with no duration the 10 is applied at
  // once.
  a->SetInverse(true);
  a->Start();
  EXPECT_EQ(target->Value, 10);
  EXPECT_EQ(finished, 2);
}

TEST_F(AnimationTest, DelayWaitsBeforeTheFirstFrame) {
  target->Value = 42;
  auto* a = NewFloat(0, 100);
  a->SetDelay(0.1f);
  a->Start();
  EXPECT_TRUE(a->Running());
  EXPECT_EQ(target->Value, 42);  // untouched during the delay
  Advance(100);
  // The frame that uses up the delay applies the start value, replacing the 42. The 200 ms of
  // movement count from here, so the end comes 300 ms after Start.
  EXPECT_EQ(target->Value, 0);
  Advance(100);
  EXPECT_NEAR(target->Value, 50, 1e-4);
  Advance(100);
  EXPECT_EQ(target->Value, 100);
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimationTest, TimeAfterTheDelayInTheSameFrameCounts) {
  auto* a = NewFloat(0, 100);
  a->SetDelay(0.1f);
  a->Start();
  Advance(150);
  // The one frame of 150 ms covers the 100 ms delay and 50 ms of movement, a quarter of 100.
  // Dropping the excess would give 0.
  EXPECT_NEAR(target->Value, 25, 1e-3);
}

TEST_F(AnimationTest, DelayWithoutDurationAppliesTheEndAfterTheDelay) {
  target->Value = 42;
  auto* a = NewFloat(0, 100, 0);
  a->SetDelay(0.1f);
  a->Start();
  Advance(50);
  EXPECT_EQ(target->Value, 42);
  // The delay ends here and there is no movement to make, so the stop value comes directly and the
  // start value 0 is not seen.
  Advance(50);
  EXPECT_EQ(target->Value, 100);
  EXPECT_FALSE(a->Running());
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimationTest, StartFromCurrentReadsTheValueWhenItBeginsToMove) {
  target->Value = 40;
  auto* a = NewFloat(0, 100);
  a->SetStartFromCurrent(true);
  a->SetDelay(0.1f);
  a->Start();
  target->Value = 60;  // changed during the delay: this is where it starts
  Advance(100);
  EXPECT_EQ(a->StartValue(), 60);
  // Half way from 60 to 100 is 80. Had the value been read in Start, the run would go from 40 and
  // stand at 70.
  Advance(100);
  EXPECT_NEAR(target->Value, 80, 1e-4);
}

TEST_F(AnimationTest, AutoReverseGoesThereAndBack) {
  auto* a = NewFloat(0, 100);
  a->SetAutoReverse(true);
  a->Start();
  Advance(100);
  EXPECT_NEAR(target->Value, 50, 1e-4);
  // 250 ms in all: 200 ms to reach 100 and 50 ms of the way back, hence 75. The run ends at 400
  // ms, after both legs, and OnFinish comes once.
  Advance(150);
  EXPECT_NEAR(target->Value, 75, 1e-3);  // turned at 200 ms
  EXPECT_TRUE(a->Running());
  Advance(150);
  EXPECT_EQ(target->Value, 0);
  EXPECT_FALSE(a->Running());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(a->Inverse());  // the turn does not change the property
}

TEST_F(AnimationTest, LoopRepeatsUntilStopped) {
  auto* a = NewFloat(0, 100);
  a->SetLoop(true);
  a->Start();
  Advance(250);
  EXPECT_NEAR(target->Value, 25, 1e-3);
  // 2300 ms have passed since Start, which is eleven rounds of 200 ms and 100 ms of the twelfth,
  // so the value is 50.
  Advance(2000 + 50);  // a long gap skips whole rounds
  EXPECT_NEAR(target->Value, 50, 1e-3);
  EXPECT_TRUE(a->Running());
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(TAnimator::HasRunningAnimations());
  // Passing false leaves looping animations out, so a caller can ask whether something is running
  // that will end by itself.
  EXPECT_FALSE(TAnimator::HasRunningAnimations(false));
  a->Stop();
  EXPECT_EQ(target->Value, 100);
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimationTest, LoopWithAutoReverseSwings) {
  auto* a = NewFloat(0, 100);
  a->SetLoop(true);
  a->SetAutoReverse(true);
  a->Start();
  // A full swing takes 400 ms. The steps reach 100, 250, 450 and 550 ms: half way up, 50 ms down
  // from 100, 50 ms into the next rise, and 150 ms into it.
  const std::pair<int, float> steps[] = {{100, 50}, {150, 75}, {200, 25}, {100, 75}};
  for (const auto& [ms, value] : steps) {
    Advance(ms);
    EXPECT_NEAR(target->Value, value, 1e-3) << ms;
  }
  EXPECT_TRUE(a->Running());
  a->Stop();
}

TEST_F(AnimationTest, StopJumpsToTheEndOnceAndStopAtCurrentStays) {
  auto* a = NewFloat(0, 100);
  a->Start();
  Advance(50);
  a->Stop();
  EXPECT_EQ(target->Value, 100);
  EXPECT_FALSE(a->Running());
  EXPECT_EQ(finished, 1);
  // Stopping an animation that is not running does nothing, so the count stays at 1.
  a->Stop();
  Advance(100);
  EXPECT_EQ(finished, 1);

  a->SetInverse(true);
  a->Start();
  EXPECT_EQ(target->Value, 100);  // inverse starts from the stop value
  Advance(50);
  a->Stop();
  EXPECT_EQ(target->Value, 0);
  EXPECT_EQ(finished, 2);

  a->SetInverse(false);
  a->Start();
  Advance(100);
  // Unlike Stop, this leaves the value at 50 instead of jumping to 100, but it still ends the run
  // and calls OnFinish.
  a->StopAtCurrent();
  EXPECT_NEAR(target->Value, 50, 1e-4);
  EXPECT_EQ(finished, 3);
  Advance(100);
  EXPECT_NEAR(target->Value, 50, 1e-4);
}

TEST_F(AnimationTest, PausedTimeDoesNotCount) {
  auto* a = NewFloat(0, 100);
  a->Start();
  Advance(50);
  a->SetPause(true);
  // A paused animation stays registered, as the count of 1 shows, but does not count as running
  // here.
  EXPECT_FALSE(TAnimator::HasRunningAnimations());
  EXPECT_EQ(TAnimator::RunningCount(), 1);
  Advance(500);
  EXPECT_NEAR(target->Value, 25, 1e-4);
  a->SetPause(false);
  // Only the time outside the pause counts, 50 + 50 ms, so the value is 50 although 600 ms went by
  // on the clock.
  Advance(50);
  EXPECT_NEAR(target->Value, 50, 1e-4);
  a->Stop();
}

TEST_F(AnimationTest, EnabledStartsAndStopsExceptWhileLoading) {
  auto* a = NewFloat(0, 100);
  a->SetEnabled(true);
  EXPECT_TRUE(a->Running());
  a->SetEnabled(false);
  EXPECT_FALSE(a->Running());
  EXPECT_EQ(target->Value, 100);

  // Loading begins on the target, not on the animation itself. Enabling is remembered meanwhile,
  // and EndLoading makes the start that was held back.
  target->BeginLoading();
  a->SetEnabled(true);
  EXPECT_FALSE(a->Running());
  target->EndLoading();
  EXPECT_TRUE(a->Running());
  a->Stop();
}

TEST_F(AnimationTest, ColourAndRectangleAnimationsInterpolateEveryPart) {
  auto* c = Create<TColorAnimation>(target);
  c->SetParent(target);
  c->SetPropertyName(u"color");
  c->SetStartValue(0xFF000000u);
  c->SetStopValue(0x80FF8040u);
  auto* r = Create<TRectAnimation>(target);
  r->SetParent(target);
  r->SetPropertyName(u"Area");
  r->SetStartValue({0, 0, 10, 10});
  r->SetStopValue({10, 20, 30, 50});
  c->Start();
  r->Start();
  Advance(100);
  // Compared with InterpolateColor itself, so that the rounding of the channels is the same on
  // both sides.
  EXPECT_EQ(target->Color, InterpolateColor(0xFF000000u, 0x80FF8040u, 0.5f));
  EXPECT_EQ(target->Area, TRectF(5, 10, 20, 30));
  Advance(100);
  EXPECT_EQ(target->Color, 0x80FF8040u);
  EXPECT_EQ(target->Area, TRectF(10, 20, 30, 50));
}

TEST_F(AnimationTest, WithoutParentOrPropertyNothingIsAppliedButItStillFinishes) {
  auto* unknown = NewFloat(0, 100);
  unknown->SetPropertyName(u"NoSuchProperty");
  // Being owned is not enough: with no parent there is no object to look the property up on. The
  // owner still frees it in TearDown.
  auto* orphan = Create<TFloatAnimation>(target);  // owned, but parented nowhere
  orphan->SetPropertyName(u"Value");
  orphan->SetStopValue(100);
  orphan->OnFinish = [this](TObject*) { ++finished; };
  unknown->Start();
  orphan->Start();
  Advance(300);
  EXPECT_EQ(target->Value, 0);
  EXPECT_EQ(finished, 2);
}

// --- Freeing while running -------------------------------------------------------------------

TEST_F(AnimationTest, FreeingTheParentMidRunIsSafe) {
  NewFloat(0, 100)->Start();
  NewFloat(0, 50)->Start();
  Advance(50);
  EXPECT_EQ(TAnimator::RunningCount(), 2);
  FreeAndNil(target);
  EXPECT_EQ(TAnimator::RunningCount(), 0);
  // One more frame after the target is gone: freeing the animations must have removed them from
  // the animator, or this step would reach freed objects.
  Advance(100);
}

TEST_F(AnimationTest, AHandlerMayFreeItsOwnOrAnotherAnimationInTheFrame) {
  auto* first = NewFloat(0, 100);
  auto* second = NewFloat(0, 100);
  auto* third = NewFloat(0, 100);
  third->SetPropertyName(u"Area");  // a float animation of a rectangle: no property, still runs
  int secondTicks = 0;
  first->OnProcess = [&](TObject*) {
    // OnProcess is also called from Start, at time 0. The check lets that call pass, so the frees
    // happen inside a frame while the animator is going through its list.
    if (first->CurrentTime() > 0) {
      first->Free();   // itself, inside its own tick
      second->Free();  // and the next one of the same frame
    }
  };
  second->OnProcess = [&](TObject*) { ++secondTicks; };
  first->Start();
  second->Start();
  third->Start();
  EXPECT_EQ(secondTicks, 1);
  Advance(50);
  // The 1 is from second's own Start. It was freed before its turn in this frame, so it got no
  // further tick, while third carried on.
  EXPECT_EQ(secondTicks, 1);
  EXPECT_EQ(TAnimator::RunningCount(), 1);
  EXPECT_EQ(target->ChildrenCount(), 1);
  Advance(200);
  EXPECT_EQ(TAnimator::RunningCount(), 0);
}

// --- Triggers ----------------------------------------------------------------------------------

TEST_F(AnimationTest, TriggerAndInverseFollowTheState) {
  auto* a = NewFloat(0, 1);
  a->SetTrigger(u"IsMouseOver=true");
  a->SetTriggerInverse(u"IsMouseOver=false");
  target->States[u"IsMouseOver"] = true;
  target->StartTriggerAnimation(target, u"IsMouseOver");
  EXPECT_TRUE(a->Running());
  EXPECT_FALSE(a->Inverse());
  Advance(100);
  // Offered again while already on its way: not restarted.
  target->StartTriggerAnimation(target, u"ismouseover");
  // 200 ms after the first start the value is 1. If the repeated offer had restarted the run, it
  // would be only half way, at 0.5.
  Advance(100);
  EXPECT_EQ(target->Value, 1);
  EXPECT_EQ(finished, 1);

  target->States[u"IsMouseOver"] = false;
  // The state now meets the inverse condition, so the same animation runs from 1 back to 0: after
  // 50 of 200 ms it is at 0.75.
  target->StartTriggerAnimation(target, u"IsMouseOver");
  EXPECT_TRUE(a->Running());
  EXPECT_TRUE(a->Inverse());
  Advance(50);
  EXPECT_NEAR(target->Value, 0.75f, 1e-5);
  Advance(150);
  EXPECT_EQ(target->Value, 0);
  EXPECT_EQ(finished, 2);
}

TEST_F(AnimationTest, EveryConditionOfATriggerMustHold) {
  auto* a = NewFloat(0, 1);
  // Conditions are separated by semicolons. Spaces, letter case and a semicolon at the end make no
  // difference.
  a->SetTrigger(u" ismouseover = TRUE ; IsFocused=false; ");
  target->States[u"IsMouseOver"] = true;
  target->States[u"IsFocused"] = true;
  target->StartTriggerAnimation(target, u"IsMouseOver");
  EXPECT_FALSE(a->Running());
  target->States[u"IsFocused"] = false;
  // A change of either named state offers the trigger again, and it starts only now that both
  // conditions hold.
  target->StartTriggerAnimation(target, u"IsFocused");
  EXPECT_TRUE(a->Running());
  a->Stop();
}

TEST_F(AnimationTest, TriggersNotMentionedOrUnknownStatesAreIgnored) {
  auto* a = NewFloat(0, 1);
  a->SetTrigger(u"IsMouseOver=true");
  target->States[u"IsMouseOver"] = true;
  target->StartTriggerAnimation(target, u"IsFocused");  // holds, but is not this trigger's
  EXPECT_FALSE(a->Running());

  auto* b = NewFloat(0, 1);
  b->SetTrigger(u"IsChecked=true");  // a state the instance does not have
  b->SetTriggerInverse(u"IsChecked=false");
  target->StartTriggerAnimation(target, u"IsChecked");
  EXPECT_FALSE(b->Running());

  auto* c = NewFloat(0, 1);
  c->SetTrigger(u"IsMouseOver=yes");  // neither true nor false
  // This offer does reach the animations: it starts a, whose condition holds, while c stays still
  // because its value cannot be read.
  target->StartTriggerAnimation(target, u"IsMouseOver");
  EXPECT_FALSE(c->Running());
  EXPECT_TRUE(a->Running());
  a->Stop();
}

TEST_F(AnimationTest, ApplyTriggerStatesSnapsWithoutFinishing) {
  auto* a = NewFloat(10, 20);
  a->SetTrigger(u"IsMouseOver=true");
  a->SetTriggerInverse(u"IsMouseOver=false");
  target->States[u"IsMouseOver"] = true;
  // States are applied without a run: a trigger that holds sets the stop value, 20, and an inverse
  // trigger that holds sets the start value, 10.
  target->ApplyTriggerStates(target);
  EXPECT_EQ(target->Value, 20);
  EXPECT_FALSE(a->Running());

  // A running animation is taken to the state's end without its OnFinish.
  target->States[u"IsMouseOver"] = false;
  target->StartTriggerAnimation(target, u"IsMouseOver");
  Advance(50);
  target->ApplyTriggerStates(target);
  EXPECT_EQ(target->Value, 10);
  EXPECT_FALSE(a->Running());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(TAnimator::RunningCount(), 0);

  // Starting from the current value there is no start value to apply.
  a->SetStartFromCurrent(true);
  target->Value = 15;
  // The inverse condition holds, but with StartFromCurrent the start value is not a fixed end to
  // return to, so 15 stays. The forward direction below still has its stop value to apply.
  target->ApplyTriggerStates(target);
  EXPECT_EQ(target->Value, 15);
  target->States[u"IsMouseOver"] = true;
  target->ApplyTriggerStates(target);
  EXPECT_EQ(target->Value, 20);
  EXPECT_EQ(finished, 0);
}

// --- The animator's helpers ----------------------------------------------------------------

TEST_F(AnimationTest, AnimateFloatRunsFromTheCurrentValueAndFreesItself) {
  target->Value = 10;
  // The helper makes a child animation of the target that starts from the current value: from 10
  // to 50, it stands at 30 after half of the 200 ms.
  TAnimator::AnimateFloat(target, u"Value", 50, 0.2f);
  ASSERT_EQ(target->ChildrenCount(), 1);
  EXPECT_EQ(target->Child(0)->Owner(), target);
  Advance(100);
  EXPECT_NEAR(target->Value, 30, 1e-4);
  Advance(100);
  EXPECT_EQ(target->Value, 50);
  // Freed from the main-thread queue, not inside its own tick.
  EXPECT_EQ(target->ChildrenCount(), 1);
  while (CheckSynchronize(0)) {
  }
  EXPECT_EQ(target->ChildrenCount(), 0);
}

TEST_F(AnimationTest, AnimatingTheSamePropertyAgainStopsThePreviousOne) {
  TAnimator::AnimateFloat(target, u"Value", 100, 0.2f);
  Advance(100);
  // The name differs in case on purpose: it must still be recognised as the same property, or two
  // animations would write to it.
  TAnimator::AnimateFloat(target, u"value", 0, 0.2f, TAnimationType::In, TInterpolationType::Linear);
  // The first jumped to its end; the second starts from there.
  EXPECT_EQ(target->Value, 100);
  Advance(100);
  EXPECT_NEAR(target->Value, 50, 1e-4);
  // Stopping by property also jumps to the end, here 0. Both helper animations then wait in the
  // queue to be freed, which the loop below does.
  TAnimator::StopPropertyAnimation(target, u"Value");
  EXPECT_EQ(target->Value, 0);
  EXPECT_EQ(TAnimator::RunningCount(), 0);
  while (CheckSynchronize(0)) {
  }
  EXPECT_EQ(target->ChildrenCount(), 0);
}

TEST_F(AnimationTest, AnimateFloatDelayAndAnimateColor) {
  target->Color = 0xFF000000u;
  target->Value = 5;
  TAnimator::AnimateFloatDelay(target, u"Value", 10, 0.2f, 0.1f);
  TAnimator::AnimateColor(target, u"Color", 0xFFFFFFFFu, 0.2f);
  target->Value = 6;  // still in the delay: the animation starts from this value
  // The delay ends in this frame, so the value takes its starting point, 6, while the colour,
  // which had no delay, is already half way.
  Advance(100);
  EXPECT_EQ(target->Value, 6);
  EXPECT_EQ(target->Color, InterpolateColor(0xFF000000u, 0xFFFFFFFFu, 0.5f));
  Advance(200);
  EXPECT_EQ(target->Value, 10);
  EXPECT_EQ(target->Color, 0xFFFFFFFFu);
  while (CheckSynchronize(0)) {
  }
  EXPECT_EQ(target->ChildrenCount(), 0);
}

TEST_F(AnimationTest, AnimateFloatWithoutDurationAppliesAndFreesItself) {
  // The value is set before the call returns, but the animation frees itself through the queue, so
  // the loop below must run before the children are counted.
  TAnimator::AnimateFloat(target, u"Value", 7, 0);
  EXPECT_EQ(target->Value, 7);
  while (CheckSynchronize(0)) {
  }
  EXPECT_EQ(target->ChildrenCount(), 0);
}

TEST_F(AnimationTest, ATargetFreedBeforeTheQueuedFreeIsSafe) {
  TAnimator::AnimateFloat(target, u"Value", 1, 0);
  // The queue already holds the animation's own free when its parent goes and takes it along.
  // Running the queue afterwards must not free it a second time.
  FreeAndNil(target);
  while (CheckSynchronize(0)) {
  }
}

}  // namespace
}  // namespace fmx
