/*
 * Moves properties of objects along easing curves over time. TAnimator lists the running
 * animations, and ProcessAnimations ticks them with the clock time passed since their last tick. A
 * tick uses up the delay first, then Advance moves fTime and the direction, NormalizedTime turns
 * fTime into a curve value, and ProcessAnimation writes the interpolated value to the parent's
 * property. Runs begin in Start, called directly, by SetEnabled, after loading or when a trigger
 * text matches an object's states. FirstFrame reads the start value before a run writes its first
 * value. Handlers may free the animation, so DoFinish after them depends on a weak reference.
 */
#include "platform/fmx/core/FmxAni.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/draw/FmxColors.h"
#include "platform/rtl/SysThreads.h"

namespace fmx {

// --- Easing curves -----------------------------------------------------------------------------
// Penner's equations with begin 0, change 1 and duration 1, as the platform writes them.

namespace {

constexpr double kPi = 3.14159265358979323846;

double Quadratic(double t, TAnimationType type) {
  switch (type) {
    case TAnimationType::In: return t * t;
    case TAnimationType::Out: return -t * (t - 2);
    case TAnimationType::InOut:
      // Doubling t gives each half its own parabola, and the second mirrors the first: 0.25 gives
      // 0.125 and 0.75 gives 0.875.
      t *= 2;
      if (t < 1) return 0.5 * t * t;
      t -= 1;
      return -0.5 * (t * (t - 2) - 1);
  }
  return t;
}

// Cubic (3), quartic (4) and quintic (5) share one shape: the odd powers mirror with +, the
// even one with -.
double Power(double t, TAnimationType type, int n) {
  const double sign = (n % 2 == 0) ? -1 : 1;
  switch (type) {
    case TAnimationType::In: return std::pow(t, n);
    // At t = 0.5 the cubic gives -0.125 + 1 = 0.875 and the quartic -(0.0625 - 1) = 0.9375;
    // without the sign the even power would come out negative.
    case TAnimationType::Out: return sign * (std::pow(t - 1, n) + sign);
    case TAnimationType::InOut:
      t *= 2;
      if (t < 1) return 0.5 * std::pow(t, n);
      t -= 2;
      return 0.5 * sign * (std::pow(t, n) + 2 * sign);
  }
  return t;
}

double Sinusoidal(double t, TAnimationType type) {
  switch (type) {
    case TAnimationType::In: return 1 - std::cos(t * kPi / 2);
    case TAnimationType::Out: return std::sin(t * kPi / 2);
    case TAnimationType::InOut: return -0.5 * (std::cos(kPi * t) - 1);
  }
  return t;
}

double Exponential(double t, TAnimationType type) {
  switch (type) {
    // At t = 0 this is 2^-10, about 0.001, and not 0; InterpolateValue answers the ends itself, so
    // the jump never reaches a caller as a wrong end value.
    case TAnimationType::In: return std::pow(2, 10 * (t - 1));
    case TAnimationType::Out: return 1 - std::pow(2, -10 * t);
    case TAnimationType::InOut:
      t *= 2;
      if (t < 1) return 0.5 * std::pow(2, 10 * (t - 1));
      return 0.5 * (2 - std::pow(2, -10 * (t - 1)));
  }
  return t;
}

double Circular(double t, TAnimationType type) {
  switch (type) {
    // The roots need t within 0..1, which InterpolateValue ensures by answering everything outside
    // that range before it calls a curve.
    case TAnimationType::In: return 1 - std::sqrt(1 - t * t);
    case TAnimationType::Out: t -= 1; return std::sqrt(1 - t * t);
    case TAnimationType::InOut:
      t *= 2;
      if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
      t -= 2;
      return 0.5 * (std::sqrt(1 - t * t) + 1);
  }
  return t;
}

// The platform passes amplitude and period 0, which pick amplitude 1 and period 0.3 (0.45 for
// InOut), with the phase a quarter period.
double Elastic(double t, TAnimationType type) {
  const double period = type == TAnimationType::InOut ? 0.45 : 0.3;
  const double s = period / 4;
  // The quarter period shift makes wave(0) = -1, so Out starts at -1 + 1 = 0 and In ends at 1.
  auto wave = [&](double x) { return std::sin((x - s) * 2 * kPi / period); };
  switch (type) {
    case TAnimationType::In: t -= 1; return -(std::pow(2, 10 * t) * wave(t));
    case TAnimationType::Out: return std::pow(2, -10 * t) * wave(t) + 1;
    case TAnimationType::InOut:
      t = t * 2 - 1;
      if (t < 0) return -0.5 * (std::pow(2, 10 * t) * wave(t));
      return 0.5 * std::pow(2, -10 * t) * wave(t) + 1;
  }
  return t;
}

double Back(double t, TAnimationType type) {
  // The curve leaves the range 0..1: In at t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088,
  // so the animated value first moves away from its stop value.
  double s = 1.70158;
  switch (type) {
    case TAnimationType::In: return t * t * ((s + 1) * t - s);
    case TAnimationType::Out: t -= 1; return t * t * ((s + 1) * t + s) + 1;
    case TAnimationType::InOut:
      s *= 1.525;
      t *= 2;
      if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
      t -= 2;
      return 0.5 * (t * t * ((s + 1) * t + s) + 2);
  }
  return t;
}

// Four parabolas of the same steepness, each shifted to its own low point, meet at the value 1. At
// t = 0.5 the second one applies: t becomes about -0.045, and 0.0156 + 0.75 gives about 0.766.
double BounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
  if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

double Bounce(double t, TAnimationType type) {
  // In is Out with both time and value turned round; InOut below squeezes one of each into half
  // the time and half the height.
  auto in = [](double x) { return 1 - BounceOut(1 - x); };
  switch (type) {
    case TAnimationType::In: return in(t);
    case TAnimationType::Out: return BounceOut(t);
    case TAnimationType::InOut: return t < 0.5 ? in(t * 2) * 0.5 : BounceOut(t * 2 - 1) * 0.5 + 0.5;
  }
  return t;
}

}  // namespace

// The test !(t > 0) also catches NaN, which gives 0. Between the ends the result may lie outside
// 0..1, as Back and Elastic overshoot.
float InterpolateValue(float t, TInterpolationType interpolation, TAnimationType type) {
  // The ends are pinned: several curves only approach them in floating point, and animations
  // must finish on their exact stop value.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  const double x = t;
  switch (interpolation) {
    case TInterpolationType::Linear: return t;
    case TInterpolationType::Quadratic: return float(Quadratic(x, type));
    case TInterpolationType::Cubic: return float(Power(x, type, 3));
    case TInterpolationType::Quartic: return float(Power(x, type, 4));
    case TInterpolationType::Quintic: return float(Power(x, type, 5));
    case TInterpolationType::Sinusoidal: return float(Sinusoidal(x, type));
    case TInterpolationType::Exponential: return float(Exponential(x, type));
    case TInterpolationType::Circular: return float(Circular(x, type));
    case TInterpolationType::Elastic: return float(Elastic(x, type));
    case TInterpolationType::Back: return float(Back(x, type));
    case TInterpolationType::Bounce: return float(Bounce(x, type));
  }
  return t;
}

float InterpolateSingle(float start, float stop, float t) {
  // The ends return the given values themselves, because start + (stop - start) can differ from
  // stop by rounding.
  if (t == 0) return start;
  if (t == 1) return stop;
  return start + (stop - start) * t;
}

// --- Trigger conditions ------------------------------------------------------------------------

namespace {

struct TCondition {
  String Name;
  bool Value = false;
  bool Valid = false;  // the value is "true" or "false"
};

// "IsMouseOver=true; IsFocused = false" -> its conditions; empty parts are skipped.
std::vector<TCondition> ParseConditions(const String& text) {
  std::vector<TCondition> result;
  size_t start = 0;
  // The last part sets start to size + 1, which ends the loop; an empty text goes round once,
  // finds an empty part and gives no conditions.
  while (start <= text.size()) {
    size_t end = text.find(u';', start);
    if (end == String::npos) end = text.size();
    const String part = Trim(text.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    TCondition c;
    const size_t eq = part.find(u'=');
    // Without "=" eq is npos and the whole part becomes the name. The condition is kept with Valid
    // false, so the text still mentions that name but can never hold.
    c.Name = Trim(part.substr(0, eq));
    if (eq != String::npos) {
      const String value = Trim(part.substr(eq + 1));
      c.Valid = SameText(value, u"true") || SameText(value, u"false");
      c.Value = SameText(value, u"true");
    }
    result.push_back(std::move(c));
  }
  return result;
}

bool Mentions(const String& text, const String& trigger) {
  const auto conditions = ParseConditions(text);
  return std::any_of(conditions.begin(), conditions.end(),
                     [&](const TCondition& c) { return SameText(c.Name, trigger); });
}

// Every condition holds; a text without conditions never does, and neither does a condition
// on a state the instance does not have.
bool Holds(const String& text, const TFmxObject& instance) {
  const auto conditions = ParseConditions(text);
  // all_of is true for an empty list, so an animation without a trigger text would otherwise match
  // at every state change.
  if (conditions.empty()) return false;
  return std::all_of(conditions.begin(), conditions.end(), [&](const TCondition& c) {
    if (!c.Valid) return false;
    const std::optional<bool> state = instance.TriggerState(c.Name);
    return state && *state == c.Value;
  });
}

// Durations and times compare with a microsecond's slack: 0.2f seconds is a little more than
// the 200 ms a clock in milliseconds delivers.
constexpr double kTimeSlack = 1e-6;

}  // namespace

// --- TAnimation --------------------------------------------------------------------------------

TAnimation::TAnimation(TComponent* owner) : TFmxObject(owner) {}

// The animator's list holds plain pointers, so an entry left behind would dangle; removing an
// animation that is not listed does nothing.
TAnimation::~TAnimation() { TAnimator::Remove(this); }

void TAnimation::BeforeDestruction() {
  fRunning = false;
  TAnimator::Remove(this);
  TFmxObject::BeforeDestruction();
}

void TAnimation::SetEnabled(bool enabled) {
  if (fEnabled == enabled) return;
  fEnabled = enabled;
  // While the object loads only the flag is stored, since its other properties may not be read
  // yet; Loaded() starts it then.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  if (enabled)
    Start();
  else
    Stop();
}

void TAnimation::Loaded() {
  TFmxObject::Loaded();
  if (fEnabled) Start();
}

float TAnimation::NormalizedTime() const {
  // Without a duration the animation stands at the end of its direction.
  if (fDuration <= 0) return fBackward ? 0.f : 1.f;
  // fTime is a position between 0 and fDuration, not the time spent: a backward run counts it down
  // and so retraces the same curve. At 0.5 of 2 seconds the curve is asked for 0.25.
  return InterpolateValue(float(fTime / fDuration), fInterpolation, fAnimationType);
}

void TAnimation::Start() {
  // Calling Start during a run begins it again from the start of its direction; the direction and
  // the used-up reversal are reset here, the time and delay below.
  fBackward = fInverse;
  fReversed = false;
  if (fDuration <= 0 && fDelay <= 0) {
    // Immediate: the end value at once, without ever running.
    if (fRunning) StopRunning();
    fDelayLeft = 0;
    // OnProcess may free the animation, so DoFinish is reached only while it still exists.
    TWeak<TAnimation> self(this);
    FirstFrame();
    ApplyEnd(fInverse);
    DoProcess();
    if (self) DoFinish();
    return;
  }
  fDelayLeft = std::max(0.f, fDelay);
  fTime = fBackward ? fDuration : 0;
  fRunning = true;
  // The first tick measures from this moment; a stamp left from an earlier run would make it jump
  // ahead by all the time between.
  fLastTickMs = Platform().NowMs();
  TAnimator::Add(this);
  // With a delay nothing is read or written yet: ProcessTick calls FirstFrame when the delay is
  // over, so the start value is the one the property holds then.
  if (fDelayLeft > 0) return;
  TWeak<TAnimation> self(this);
  FirstFrame();
  if (!self || !fRunning) return;
  ProcessAnimation();
  DoProcess();
}

void TAnimation::StopRunning() {
  fRunning = false;
  TAnimator::Remove(this);
}

void TAnimation::Stop() {
  if (!fRunning) return;
  // fRunning is false before any handler runs, so a Stop() called from one returns at once instead
  // of recursing.
  StopRunning();
  TWeak<TAnimation> self(this);
  if (fDelayLeft > 0) {
    // Never began to move: the start value is read now.
    fDelayLeft = 0;
    FirstFrame();
  }
  // fInverse and not fBackward: the value jumps to the end of the direction Start chose, even when
  // auto reverse is already on the way back.
  ApplyEnd(fInverse);
  DoProcess();
  if (self) DoFinish();
}

void TAnimation::StopAtCurrent() {
  if (!fRunning) return;
  // No value is written and OnProcess is not raised: the property keeps what the last tick gave
  // it, and only the finish is reported.
  StopRunning();
  fDelayLeft = 0;
  DoFinish();
}

void TAnimation::ApplyEnd(bool backward) {
  // The direction must be set along with the time, because without a duration NormalizedTime picks
  // 0 or 1 by fBackward alone.
  fBackward = backward;
  fTime = backward ? 0 : fDuration;
  ProcessAnimation();
}

// Moves fTime by dt and carries what is left over at an end into the next leg. With duration 1,
// auto reverse, fTime 0.9 going forward and dt 0.3, the end is reached with 0.2 left, the
// direction turns and fTime becomes 0.8. It writes no property; the caller does so afterwards and
// learns of the end from fRunning.
void TAnimation::Advance(double dt) {
  const double duration = fDuration;
  if (duration <= 0) {
    // Only a delayed animation without a duration gets here: it ends as soon as it moves.
    fBackward = fInverse;
    fTime = 0;
    fRunning = false;
    return;
  }
  if (fLoop) {
    // A long gap between frames skips whole rounds instead of walking through them.
    const double round = fAutoReverse ? 2 * duration : duration;
    // A whole round comes back to the same time and direction, so dropping it changes nothing:
    // with a round of 0.2, a dt of 1.05 becomes about 0.05.
    if (dt > round) dt = std::fmod(dt, round);
  }
  for (;;) {
    if (!fBackward) {
      const double next = fTime + dt;
      if (next < duration - kTimeSlack) {
        fTime = next;
        return;
      }
      dt = std::max(0.0, next - duration);
      fTime = duration;
    } else {
      const double next = fTime - dt;
      if (next > kTimeSlack) {
        fTime = next;
        return;
      }
      dt = std::max(0.0, -next);
      fTime = 0;
    }
    // At the end of the direction: turn, repeat or finish.
    if (fLoop) {
      if (fAutoReverse)
        fBackward = !fBackward;
      else
        fTime = fBackward ? duration : 0;
    } else if (fAutoReverse && !fReversed) {
      // Allows one way back only: the next time an end is reached the run finishes, at the value
      // it started from.
      fReversed = true;
      fBackward = !fBackward;
    } else {
      fRunning = false;
      return;
    }
    if (dt <= kTimeSlack) return;
  }
}

void TAnimation::ProcessTick(float /*time*/, float deltaTime) {
  // A paused animation stays in the animator's list and keeps its delay and time as they are.
  if (!fRunning || fPause) return;
  TWeak<TAnimation> self(this);
  double dt = std::max(0.f, deltaTime);
  if (fDelayLeft > 0) {
    // With 0.010 left and a frame of 0.016 the delay falls to -0.006, and 0.006 seconds go to the
    // movement.
    fDelayLeft -= dt;
    if (fDelayLeft > kTimeSlack) return;
    // The rest of the frame after the delay already counts.
    dt = std::max(0.0, -fDelayLeft);
    fDelayLeft = 0;
    fTime = fBackward ? fDuration : 0;
    FirstFrame();
    if (!self || !fRunning) return;
  }
  Advance(dt);
  // Kept in a local because a handler may start the animation again, which sets fRunning while
  // this run's finish is still to be reported.
  const bool finished = !fRunning;
  // Comes before the handlers: removed after them, an animation restarted by a handler would be
  // off the list and never tick.
  if (finished) TAnimator::Remove(this);
  ProcessAnimation();
  DoProcess();
  if (finished && self) DoFinish();
}

// The handlers run from copies: one may free this animation, and with it the event itself.
void TAnimation::DoProcess() {
  if (const TNotifyEvent handler = OnProcess) handler(this);
}

void TAnimation::DoFinish() {
  // Queued before OnFinish runs, since the handler may free the animation and nothing of it may be
  // touched after that.
  if (fFreeOnFinish) {
    // Never freed inside its own tick or event: the caller still stands in this object.
    TThread::ForceQueue([weak = TWeak<TAnimation>(this)] {
      // The weak reference is empty if something else freed it meanwhile. One that was started
      // again is left alone, and its next finish queues a new request.
      if (TAnimation* animation = weak.Get(); animation && !animation->Running()) animation->Free();
    });
  }
  if (const TNotifyEvent handler = OnFinish) handler(this);
}

TAnimation::TTriggerMatch TAnimation::MatchTrigger(TFmxObject* instance) const {
  // The forward text is tested first, so it wins when both texts hold.
  if (Holds(fTrigger, *instance)) return TTriggerMatch::Forward;
  if (Holds(fTriggerInverse, *instance)) return TTriggerMatch::Inverse;
  return TTriggerMatch::None;
}

void TAnimation::StartTrigger(TFmxObject* instance, const String& trigger) {
  if (!instance) return;
  // The changed state has to be named in one of the texts, but then all the conditions of a text
  // count: "IsMouseOver=true; IsFocused=false" also starts when IsFocused turns false under the
  // mouse.
  if (!Mentions(fTrigger, trigger) && !Mentions(fTriggerInverse, trigger)) return;
  const TTriggerMatch match = MatchTrigger(instance);
  if (match == TTriggerMatch::None) return;
  const bool inverse = match == TTriggerMatch::Inverse;
  if (fRunning && fInverse == inverse) return;  // already on its way there
  fInverse = inverse;
  Start();
}

void TAnimation::ApplyTriggerState(TFmxObject* instance) {
  if (!instance) return;
  const TTriggerMatch match = MatchTrigger(instance);
  if (match == TTriggerMatch::None) return;
  // Puts the matching end state in place without a run: StopRunning and ApplyEnd raise neither
  // OnProcess nor OnFinish.
  if (fRunning) StopRunning();
  fDelayLeft = 0;
  fInverse = match == TTriggerMatch::Inverse;
  if (fInverse && StartsFromCurrent()) {
    // The start value is whatever the property holds: nothing to apply.
    fBackward = true;
    fTime = 0;
    return;
  }
  ApplyEnd(fInverse);
}

// --- Property animations -----------------------------------------------------------------------

TPropertyAccess<float> TFloatAnimation::Property() const {
  // Without a parent the accessor is empty and tests false. The callers then skip reading and
  // writing, while the time still runs and the finish is still raised.
  return Parent() ? Parent()->FloatProperty(PropertyName()) : TPropertyAccess<float>{};
}

void TFloatAnimation::FirstFrame() {
  if (!StartFromCurrent()) return;
  // Overwrites the stored start value, so each run that starts from the current value begins where
  // the property stands at that moment.
  if (auto property = Property()) fStartValue = property.Get();
}

void TFloatAnimation::ProcessAnimation() {
  // The property is looked up by name for every frame, so a change of parent or name takes effect
  // at the next one.
  if (auto property = Property()) property.Set(InterpolateSingle(fStartValue, fStopValue, NormalizedTime()));
}

TPropertyAccess<TAlphaColor> TColorAnimation::Property() const {
  return Parent() ? Parent()->ColorProperty(PropertyName()) : TPropertyAccess<TAlphaColor>{};
}

void TColorAnimation::FirstFrame() {
  if (!StartFromCurrent()) return;
  if (auto property = Property()) fStartValue = property.Get();
}

void TColorAnimation::ProcessAnimation() {
  if (auto property = Property()) property.Set(InterpolateColor(fStartValue, fStopValue, NormalizedTime()));
}

TPropertyAccess<TRectF> TRectAnimation::Property() const {
  return Parent() ? Parent()->RectProperty(PropertyName()) : TPropertyAccess<TRectF>{};
}

void TRectAnimation::FirstFrame() {
  if (!StartFromCurrent()) return;
  if (auto property = Property()) fStartValue = property.Get();
}

void TRectAnimation::ProcessAnimation() {
  auto property = Property();
  if (!property) return;
  // Taken once for the four edges, so they move in step along one curve.
  const float t = NormalizedTime();
  property.Set({InterpolateSingle(fStartValue.Left, fStopValue.Left, t),
                InterpolateSingle(fStartValue.Top, fStopValue.Top, t),
                InterpolateSingle(fStartValue.Right, fStopValue.Right, t),
                InterpolateSingle(fStartValue.Bottom, fStopValue.Bottom, t)});
}

// --- TAnimator ---------------------------------------------------------------------------------

namespace {

// The running animations in the order they started; each removes itself when it stops or dies.
std::vector<TAnimation*>& RunningAnimations() {
  static std::vector<TAnimation*> list;
  return list;
}

}  // namespace

void TAnimator::Add(TAnimation* animation) {
  auto& list = RunningAnimations();
  // An animation started again while it runs keeps its place; a second entry would tick it twice
  // in a frame.
  if (std::find(list.begin(), list.end(), animation) == list.end()) list.push_back(animation);
}

void TAnimator::Remove(TAnimation* animation) {
  auto& list = RunningAnimations();
  list.erase(std::remove(list.begin(), list.end(), animation), list.end());
}

void TAnimator::ProcessAnimations() {
  auto& list = RunningAnimations();
  if (list.empty()) return;
  const std::uint64_t now = Platform().NowMs();
  // Handlers may start, stop or free animations (their own included) while the frame runs.
  const std::vector<TWeak<TAnimation>> frame(list.begin(), list.end());
  for (const auto& weak : frame) {
    TAnimation* animation = weak.Get();
    // Skips what an earlier handler of this frame freed or stopped. An animation started during
    // the frame is not in the copy and gets its first tick in the next one.
    if (!animation || !animation->fRunning) continue;
    const std::uint64_t last = animation->fLastTickMs;
    // Stamped for paused animations too, so the time spent in a pause is not added when they go
    // on.
    animation->fLastTickMs = now;
    // The times are unsigned: if the clock did not advance, subtracting could wrap to a huge
    // number, so the delta is 0. From 1000 to 1016 it is 0.016 seconds.
    const double delta = now > last ? double(now - last) / 1000 : 0;
    animation->ProcessTick(float(double(now) / 1000), float(delta));
  }
}

// Paused animations do not count here, though they stay listed and RunningCount includes them.
bool TAnimator::HasRunningAnimations(bool includeLooping) {
  const auto& list = RunningAnimations();
  return std::any_of(list.begin(), list.end(), [&](const TAnimation* a) {
    return a->fRunning && !a->fPause && (includeLooping || !a->fLoop);
  });
}

int TAnimator::RunningCount() { return int(RunningAnimations().size()); }

void TAnimator::AnimateFloat(TFmxObject* target, const String& propertyName, float newValue, float duration,
                             TAnimationType type, TInterpolationType interpolation) {
  AnimateFloatDelay(target, propertyName, newValue, duration, 0, type, interpolation);
}

template <class T>
T* TAnimator::CreatePropertyAnimation(TFmxObject* target, const String& propertyName, float duration,
                                      TAnimationType type, TInterpolationType interpolation) {
  // A running animation of the same property is brought to its end value first, so two never write
  // it in turn; the new one then starts from that value.
  StopPropertyAnimation(target, propertyName);
  auto* animation = Create<T>(target);
  animation->fFreeOnFinish = true;
  // The parent is the object whose property is animated, and being its child is how
  // StopPropertyAnimation finds the animation later.
  animation->SetParent(target);
  animation->SetAnimationType(type);
  animation->SetInterpolation(interpolation);
  animation->SetDuration(duration);
  animation->SetPropertyName(propertyName);
  animation->SetStartFromCurrent(true);
  // Not started yet: the caller still has to set the stop value, and a delay if there is one,
  // before Start reads them.
  return animation;
}

void TAnimator::AnimateFloatDelay(TFmxObject* target, const String& propertyName, float newValue, float duration,
                                  float delay, TAnimationType type, TInterpolationType interpolation) {
  if (!target) return;
  auto* animation = CreatePropertyAnimation<TFloatAnimation>(target, propertyName, duration, type, interpolation);
  animation->SetDelay(delay);
  animation->SetStopValue(newValue);
  // With no duration and no delay this sets the value before it returns, and the animation is
  // freed later from the queue.
  animation->Start();
}

void TAnimator::AnimateColor(TFmxObject* target, const String& propertyName, TAlphaColor newValue, float duration,
                             TAnimationType type, TInterpolationType interpolation) {
  if (!target) return;
  auto* animation = CreatePropertyAnimation<TColorAnimation>(target, propertyName, duration, type, interpolation);
  animation->SetStopValue(newValue);
  animation->Start();
}

void TAnimator::StopPropertyAnimation(TFmxObject* target, const String& propertyName) {
  if (!target) return;
  // Stopping raises OnFinish, whose handlers may change the children: take them first.
  std::vector<TWeak<TCustomPropertyAnimation>> found;
  for (TFmxObject* child : target->Children())
    if (auto* a = dynamic_cast<TCustomPropertyAnimation*>(child); a && SameText(a->PropertyName(), propertyName))
      found.emplace_back(a);
  // Each is looked up again through its weak reference, as a handler of one may have freed
  // another; Stop does nothing on those that are not running.
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    if (TCustomPropertyAnimation* a = it->Get()) a->Stop();
}

}  // namespace fmx
