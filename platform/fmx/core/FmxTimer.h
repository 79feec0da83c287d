// TTimer after the platform's: raises OnTimer every Interval milliseconds of the platform clock
// while enabled. Nothing runs by itself: the main loop (or a test) calls FireDueTimers and sleeps
// at most NextTimerDueInMs, so timers fire between events on the main thread.
#pragma once

#include <cstdint>

#include "platform/fmx/core/FmxObject.h"

namespace fmx {

class TTimer : public TFmxObject {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  void BeforeDestruction() override;

  // Milliseconds; 0 disarms the timer.
  unsigned Interval() const { return fInterval; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);
  // Enabled with an interval (and not loading): the wait runs from the moment it was armed.
  // Disabling and enabling again, or a new interval, restarts the wait.
  bool Armed() const { return fArmed; }
  // The platform clock's time at which the timer fires next; meaningful while armed.
  std::uint64_t DueMs() const { return fDueMs; }

  TNotifyEvent OnTimer;

 protected:
  void Loaded() override;

 private:
  friend void FireDueTimers();
  void UpdateTimer();

  unsigned fInterval = 1000;
  bool fEnabled = true;
  bool fArmed = false;
  std::uint64_t fDueMs = 0;
  std::uint64_t fArmOrder = 0;  // keeps timers due at the same time in the order they were armed
};

// Fires every armed timer that is due, once each, in due order; the next wait of each runs from
// now (a late loop does not fire bursts to catch up). Handlers may free or re-arm timers. An
// exception from a handler propagates; that timer stays armed and the rest wait for the next
// call.
void FireDueTimers();
// Milliseconds until the next armed timer is due: 0 when one is due, -1 without armed timers.
std::int64_t NextTimerDueInMs();

}  // namespace fmx
