#include "platform/fmx/core/FmxTimer.h"

#include <algorithm>
#include <vector>

#include "platform/fmx/core/FmxPlatform.h"

namespace fmx {

namespace {

// Every living timer, armed or not; each removes itself when it dies.
std::vector<TTimer*>& Timers() {
  static std::vector<TTimer*> list;
  return list;
}

std::uint64_t gNextArmOrder = 0;

}  // namespace

TTimer::TTimer(TComponent* owner) : TFmxObject(owner) {
  Timers().push_back(this);
  UpdateTimer();
}

TTimer::~TTimer() {
  auto& list = Timers();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TTimer::BeforeDestruction() {
  fArmed = false;
  TFmxObject::BeforeDestruction();
}

void TTimer::SetInterval(unsigned ms) {
  if (fInterval == ms) return;
  fInterval = ms;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (fEnabled == enabled) return;
  fEnabled = enabled;
  UpdateTimer();
}

void TTimer::Loaded() {
  TFmxObject::Loaded();
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  const TComponentState state = ComponentState();
  fArmed = fEnabled && fInterval > 0 && !state.Contains(csLoading) && !state.Contains(csDestroying);
  if (!fArmed) return;
  fDueMs = Platform().NowMs() + fInterval;
  fArmOrder = gNextArmOrder++;
}

void FireDueTimers() {
  const std::uint64_t now = Platform().NowMs();
  std::vector<TTimer*> due;
  for (TTimer* timer : Timers())
    if (timer->fArmed && timer->fDueMs <= now) due.push_back(timer);
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const TTimer* a, const TTimer* b) {
    return a->fDueMs != b->fDueMs ? a->fDueMs < b->fDueMs : a->fArmOrder < b->fArmOrder;
  });
  // Handlers may free, disarm or re-arm any timer: each is looked at again just before it fires.
  const std::vector<TWeak<TTimer>> order(due.begin(), due.end());
  for (const auto& weak : order) {
    TTimer* timer = weak.Get();
    if (!timer || !timer->fArmed || timer->fDueMs > now) continue;
    // Rescheduled before the handler runs, so a handler that raises leaves it armed.
    timer->fDueMs = now + timer->fInterval;
    // From a copy: the handler may free its timer, and with it the event itself.
    if (const TNotifyEvent handler = timer->OnTimer) handler(timer);
  }
}

std::int64_t NextTimerDueInMs() {
  bool any = false;
  std::uint64_t next = 0;
  for (const TTimer* timer : Timers()) {
    if (!timer->Armed()) continue;
    next = any ? std::min(next, timer->DueMs()) : timer->DueMs();
    any = true;
  }
  if (!any) return -1;
  const std::uint64_t now = Platform().NowMs();
  return next <= now ? 0 : std::int64_t(next - now);
}

}  // namespace fmx
