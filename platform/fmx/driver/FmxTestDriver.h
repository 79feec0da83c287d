// TUiDriver: drives a control tree the way a user and the main loop would, for tests of this
// layer and of the framework above. Input goes through the root's Handle... entry points; time
// is the headless platform's virtual clock; "settling" runs what the main loop would run until
// nothing is left to do. Every action settles before it returns, so a test reads the state
// right after it.
#pragma once

#include <optional>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"

namespace fmx {

class TUiDriver {
 public:
  // The frame the driver steps animations by.
  static constexpr int FrameMs = 16;

  // Uses the installed platform, installing a headless one when another is installed.
  explicit TUiDriver(TRoot& root);
  TUiDriver(const TUiDriver&) = delete;
  TUiDriver& operator=(const TUiDriver&) = delete;

  TRoot& Root() { return fRoot; }
  THeadlessPlatform& Platform() { return fPlatform; }

  // Runs the main-thread queue until it stays empty (EInvalidOperation "The main-thread queue
  // does not settle" when it still has work after 1000 passes), then steps the clock frame by
  // frame while animations that end are running (at most 60 s of virtual time, then
  // EInvalidOperation), then paints what is pending.
  void Settle();
  // Moves the clock by `ms` in frames, stopping at each timer's due time; timers fire, animations
  // step and the queue runs at every stop. Paints what is pending at the end.
  void Advance(int ms);

  // --- Keys ---
  // Key-down (with `ch`) and key-up (character 0, as the window system sends it).
  void Press(Word vk, TShiftState shift = {}, Char ch = 0, bool keypad = false);
  // One key-down per character with the key a keyboard gives for it (letters A..Z, Shift for
  // capitals; digits; space; . , - and + on their Oem keys; anything else key 0 with the
  // character), each followed by its key-up.
  void Type(const String& text);
  void Tab(bool back = false);

  // --- Mouse (points are local to the control; the default is its centre) ---
  // Move, press and release of the left button. A click never pairs with the driver's previous
  // press into a double click: when that press is recent the clock first moves past the
  // double-click time.
  void Click(TControl& control, std::optional<TPointF> local = std::nullopt);
  void DoubleClick(TControl& control, std::optional<TPointF> local = std::nullopt);
  void Hover(TControl& control, std::optional<TPointF> local = std::nullopt);
  // The pointer leaves the window.
  void Leave();
  // Moves over the control, then turns the wheel by `delta`.
  void Wheel(TControl& control, int delta);

  // --- State ---
  TControl* Focused() const { return fRoot.Focused(); }
  // The root's frame after painting what is pending.
  TBitmap Render();
  // The control and its children painted alone into a fresh transparent bitmap of its absolute
  // rectangle, at the root's scene scale.
  TBitmap Render(TControl& control);

 private:
  TPointF ClientPoint(TControl& control, std::optional<TPointF> local) const;
  void MoveTo(TPointF client);
  void PressAndRelease(TPointF client);
  void WaitOutDoubleClick();
  void RunQueue();
  void StepFrame(int ms);

  TRoot& fRoot;
  THeadlessPlatform& fPlatform;
  std::optional<std::uint64_t> fLastPressMs;
};

}  // namespace fmx
