// Animations after the platform's FMX.Ani: an animation is a child of the object it animates and
// drives one of its properties by name ("Position.Y", "Opacity", "Fill.Color") from StartValue to
// StopValue along an easing curve. Running animations are stepped by TAnimator::ProcessAnimations
// against the platform clock, so tests move them with the headless platform's virtual clock.
// Triggers start them from the state of a control ("IsMouseOver=true").
#pragma once

#include <cstdint>
#include <functional>

#include "platform/fmx/core/FmxObject.h"

namespace fmx {

enum class TAnimationType : std::uint8_t { In, Out, InOut };
enum class TInterpolationType : std::uint8_t {
  Linear, Quadratic, Cubic, Quartic, Quintic, Sinusoidal, Exponential, Circular, Elastic, Back, Bounce
};

// The eased fraction at `t` (0..1, clamped) with the platform's (Penner's) curves; 0 at t = 0
// and exactly 1 at t = 1 for every curve. Elastic and Back overshoot in between.
float InterpolateValue(float t, TInterpolationType interpolation, TAnimationType type);

// start + (stop - start) * t, exact at t = 0 and t = 1.
float InterpolateSingle(float start, float stop, float t);

class TAnimation : public TFmxObject {
 public:
  explicit TAnimation(TComponent* owner);
  ~TAnimation() override;
  void BeforeDestruction() override;

  // --- Timeline (seconds) ---
  float Duration() const { return fDuration; }
  void SetDuration(float seconds) { fDuration = seconds; }
  float Delay() const { return fDelay; }
  void SetDelay(float seconds) { fDelay = seconds; }
  TAnimationType AnimationType() const { return fAnimationType; }
  void SetAnimationType(TAnimationType type) { fAnimationType = type; }
  TInterpolationType Interpolation() const { return fInterpolation; }
  void SetInterpolation(TInterpolationType interpolation) { fInterpolation = interpolation; }
  // Plays forward, then back to the start (one run takes twice the duration).
  bool AutoReverse() const { return fAutoReverse; }
  void SetAutoReverse(bool value) { fAutoReverse = value; }
  // Repeats until stopped; with AutoReverse it swings back and forth.
  bool Loop() const { return fLoop; }
  void SetLoop(bool value) { fLoop = value; }
  // Runs from the stop value to the start value.
  bool Inverse() const { return fInverse; }
  void SetInverse(bool value) { fInverse = value; }
  // Setting it starts (true) or stops (false) the animation, except while loading: then Loaded
  // starts an enabled animation.
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);

  // ";"-separated conditions on the instance's trigger states: "IsMouseOver=true;IsFocused=false".
  const String& Trigger() const { return fTrigger; }
  void SetTrigger(const String& trigger) { fTrigger = trigger; }
  const String& TriggerInverse() const { return fTriggerInverse; }
  void SetTriggerInverse(const String& trigger) { fTriggerInverse = trigger; }

  // --- Running ---
  bool Running() const { return fRunning; }
  // A paused animation keeps its place; the time while paused does not count.
  bool Pause() const { return fPause; }
  void SetPause(bool pause) { fPause = pause; }
  // Seconds into the current run (the delay excluded); runs down while going inverse.
  float CurrentTime() const { return float(fTime); }
  // The eased fraction at CurrentTime (0 = start value, 1 = stop value).
  float NormalizedTime() const;

  // Starts from the beginning of the current direction (Inverse). Without a duration and delay
  // it applies the end value at once and raises OnFinish without ever running.
  void Start();
  // Jumps to the end value of the direction it was started in (Inverse; an AutoReverse turn does
  // not count, as on the platform) and raises OnFinish; nothing when not running.
  void Stop();
  // Stops where it is and raises OnFinish; nothing when not running.
  void StopAtCurrent();
  // Moves the timeline `deltaTime` seconds on and applies the value; `time` is the clock in
  // seconds. TAnimator calls it for every running animation.
  virtual void ProcessTick(float time, float deltaTime);

  TNotifyEvent OnProcess;
  TNotifyEvent OnFinish;

 protected:
  // Applies the value at NormalizedTime to the parent's property.
  virtual void ProcessAnimation() = 0;
  // Called when the animation begins to move (after the delay); StartFromCurrent reads the
  // property's current value here.
  virtual void FirstFrame() {}
  virtual void DoProcess();
  virtual void DoFinish();
  // Whether the start value is read from the property when the animation begins (then a
  // restyle has no start value to apply).
  virtual bool StartsFromCurrent() const { return false; }

  void Loaded() override;
  void StartTrigger(TFmxObject* instance, const String& trigger) override;
  void ApplyTriggerState(TFmxObject* instance) override;

 private:
  friend class TAnimator;
  enum class TTriggerMatch { None, Forward, Inverse };

  TTriggerMatch MatchTrigger(TFmxObject* instance) const;
  void StopRunning();
  // Moves the time on by `dt` seconds, turning at the ends; clears fRunning at the end.
  void Advance(double dt);
  // Sets the time to the end of a direction (forward: the stop value, backward: the start
  // value) and applies it.
  void ApplyEnd(bool backward);

  float fDuration = 0.2f;
  float fDelay = 0;
  TAnimationType fAnimationType = TAnimationType::In;
  TInterpolationType fInterpolation = TInterpolationType::Linear;
  bool fAutoReverse = false;
  bool fLoop = false;
  bool fInverse = false;
  bool fEnabled = false;
  bool fPause = false;
  bool fRunning = false;
  bool fBackward = false;      // the direction now: Inverse, flipped by AutoReverse turns
  bool fReversed = false;      // the AutoReverse turn of a non-looping run happened
  bool fFreeOnFinish = false;  // created by TAnimator::AnimateFloat and friends
  double fTime = 0;            // seconds into the run
  double fDelayLeft = 0;
  std::uint64_t fLastTickMs = 0;
  String fTrigger, fTriggerInverse;
};

// An animation of one property of the parent, reached by its path ("Position.Y", "Fill.Color").
// A missing parent or property makes the animation run without effect.
class TCustomPropertyAnimation : public TAnimation {
 public:
  explicit TCustomPropertyAnimation(TComponent* owner) : TAnimation(owner) {}

  const String& PropertyName() const { return fPropertyName; }
  void SetPropertyName(const String& name) { fPropertyName = name; }
  // Takes StartValue from the property when the animation begins to move.
  bool StartFromCurrent() const { return fStartFromCurrent; }
  void SetStartFromCurrent(bool value) { fStartFromCurrent = value; }

 protected:
  bool StartsFromCurrent() const override { return fStartFromCurrent; }

 private:
  String fPropertyName;
  bool fStartFromCurrent = false;
};

class TFloatAnimation : public TCustomPropertyAnimation {
 public:
  explicit TFloatAnimation(TComponent* owner) : TCustomPropertyAnimation(owner) {}

  float StartValue() const { return fStartValue; }
  void SetStartValue(float v) { fStartValue = v; }
  float StopValue() const { return fStopValue; }
  void SetStopValue(float v) { fStopValue = v; }

 protected:
  void ProcessAnimation() override;
  void FirstFrame() override;

 private:
  TPropertyAccess<float> Property() const;

  float fStartValue = 0, fStopValue = 0;
};

// Colours interpolate channel by channel, alpha included.
class TColorAnimation : public TCustomPropertyAnimation {
 public:
  explicit TColorAnimation(TComponent* owner) : TCustomPropertyAnimation(owner) {}

  TAlphaColor StartValue() const { return fStartValue; }
  void SetStartValue(TAlphaColor v) { fStartValue = v; }
  TAlphaColor StopValue() const { return fStopValue; }
  void SetStopValue(TAlphaColor v) { fStopValue = v; }

 protected:
  void ProcessAnimation() override;
  void FirstFrame() override;

 private:
  TPropertyAccess<TAlphaColor> Property() const;

  TAlphaColor fStartValue = 0xFFFFFFFFu, fStopValue = 0xFFFFFFFFu;
};

// A rectangle property ("Bounds", a TBounds such as "Margins"); the four values interpolate.
class TRectAnimation : public TCustomPropertyAnimation {
 public:
  explicit TRectAnimation(TComponent* owner) : TCustomPropertyAnimation(owner) {}

  const TRectF& StartValue() const { return fStartValue; }
  void SetStartValue(const TRectF& v) { fStartValue = v; }
  const TRectF& StopValue() const { return fStopValue; }
  void SetStopValue(const TRectF& v) { fStopValue = v; }

 protected:
  void ProcessAnimation() override;
  void FirstFrame() override;

 private:
  TPropertyAccess<TRectF> Property() const;

  TRectF fStartValue, fStopValue;
};

// The animation clock and the platform's one-line animation helpers.
class TAnimator {
 public:
  TAnimator() = delete;

  // The loop's frame interval while animations run (about 60 frames a second).
  static constexpr int FrameIntervalMs = 16;

  // Moves every running animation on to the platform clock's now.
  static void ProcessAnimations();
  // Whether an animation that needs frames runs (paused ones do not); looping animations never
  // end, so a caller waiting for the end leaves them out.
  static bool HasRunningAnimations(bool includeLooping = true);
  // Running animations, paused ones included.
  static int RunningCount();

  // Animates `propertyName` of `target` from its current value to `newValue` with a new
  // animation owned by the target, which frees itself (deferred) once it finished. A running
  // animation of the same property is stopped first.
  static void AnimateFloat(TFmxObject* target, const String& propertyName, float newValue, float duration = 0.2f,
                           TAnimationType type = TAnimationType::In,
                           TInterpolationType interpolation = TInterpolationType::Linear);
  static void AnimateFloatDelay(TFmxObject* target, const String& propertyName, float newValue,
                                float duration = 0.2f, float delay = 0, TAnimationType type = TAnimationType::In,
                                TInterpolationType interpolation = TInterpolationType::Linear);
  static void AnimateColor(TFmxObject* target, const String& propertyName, TAlphaColor newValue,
                           float duration = 0.2f, TAnimationType type = TAnimationType::In,
                           TInterpolationType interpolation = TInterpolationType::Linear);
  // Stops (to their end values) the target's child property animations of `propertyName`.
  static void StopPropertyAnimation(TFmxObject* target, const String& propertyName);

 private:
  friend class TAnimation;
  // A self-freeing animation of `propertyName`, a child of `target` that the target owns.
  template <class T>
  static T* CreatePropertyAnimation(TFmxObject* target, const String& propertyName, float duration,
                                    TAnimationType type, TInterpolationType interpolation);
  static void Add(TAnimation* animation);
  static void Remove(TAnimation* animation);
};

}  // namespace fmx
