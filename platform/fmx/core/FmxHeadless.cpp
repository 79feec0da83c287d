/*
 * Keeps the one installed platform and implements the headless one. Windows are tracked by plain
 * pointers that they register and withdraw through the Window... callbacks, which also decide
 * whose client hears about the keyboard. Events and the wake flag are guarded by fEventLock, so
 * other threads can post while WaitAndDispatchEvents drains them; the remaining state has no lock.
 */
#include "platform/fmx/core/FmxHeadless.h"

#include <algorithm>
#include <chrono>

#include "platform/rtl/SysExceptions.h"

namespace fmx {

// --- The installed platform: the headless one until another is installed ------------------------

namespace {

std::unique_ptr<IPlatform>& Installed() {
  static std::unique_ptr<IPlatform> platform;
  return platform;
}

}  // namespace

IPlatform& Platform() {
  std::unique_ptr<IPlatform>& p = Installed();
  if (!p) p = std::make_unique<THeadlessPlatform>();
  return *p;
}

// The caller owns what comes back and can pass it in again to restore it. It is null if no
// platform was in use yet, and passing null installs a fresh headless platform.
std::unique_ptr<IPlatform> SetPlatform(std::unique_ptr<IPlatform> platform) {
  std::unique_ptr<IPlatform>& p = Installed();
  std::unique_ptr<IPlatform> previous = std::move(p);
  p = platform ? std::move(platform) : std::make_unique<THeadlessPlatform>();
  return previous;
}

// --- The headless platform ----------------------------------------------------------------------

THeadlessPlatform::THeadlessPlatform() : fDisplays{DefaultDisplay()} {}

// The windows belong to whoever created them and may outlive the platform, so each must drop its
// link here.
THeadlessPlatform::~THeadlessPlatform() {
  for (THeadlessWindow* w : fWindows) w->Detach();
}

void THeadlessPlatform::SetNow(std::uint64_t ms) {
  if (ms < fNow) throw EInvalidOperation(u"The clock cannot go back");
  fNow = ms;
}

TDisplay THeadlessPlatform::DefaultDisplay() {
  TDisplay d;
  d.Index = 0;
  d.Primary = true;
  d.Bounds = {0, 0, 1920, 1080};
  d.WorkArea = {0, 0, 1920, 1040};
  d.Scale = 1;
  d.Name = FallbackDisplayName(d.Index);
  return d;
}

// The check comes before any change, so a refused list leaves the current displays in place.
void THeadlessPlatform::SetDisplays(std::vector<TDisplay> displays) {
  if (displays.empty()) throw EArgumentException(u"A platform has at least one display");
  for (TDisplay& d : displays)
    if (d.Name.empty()) d.Name = FallbackDisplayName(d.Index);
  fDisplays = std::move(displays);
}

// The flag is kept apart from the text so that an empty string still counts as text on the
// clipboard.
void THeadlessPlatform::SetClipboardText(const String& text) {
  fClipboard = text;
  fHasClipboardText = true;
}

void THeadlessPlatform::ClearClipboard() {
  fClipboard.clear();
  fHasClipboardText = false;
}

// --- Settings --------------------------------------------------------------------------------

std::optional<bool> THeadlessPlatform::QueryClientAreaAnimation() {
  // Counted before the failure check, so failed queries are included.
  ++fClientAreaAnimationQueries;
  if (fClientAreaAnimationQueryFails) return std::nullopt;
  return fClientAreaAnimation;
}

// --- Windows ---------------------------------------------------------------------------------

std::unique_ptr<IPlatformWindow> THeadlessPlatform::CreatePlatformWindow(IWindowClient& client,
                                                                         const TWindowParams& params) {
  return std::make_unique<THeadlessWindow>(client, params, this);
}

void THeadlessPlatform::WindowCreated(THeadlessWindow* window) { fWindows.push_back(window); }

void THeadlessPlatform::WindowDestroyed(THeadlessWindow* window) {
  fWindows.erase(std::remove(fWindows.begin(), fWindows.end(), window), fWindows.end());
  // A window going away takes the keyboard with it; its client is being torn down and is not told.
  if (fActiveWindow == window) fActiveWindow = nullptr;
}

// The new window is recorded before any client is told, since a handler may activate another one.
// If A is active, B is activated and A's handler activates C, the nested call tells B false and C
// true; back here B is no longer active and is not told true.
void THeadlessPlatform::WindowActivated(THeadlessWindow* window) {
  if (fActiveWindow == window) return;
  THeadlessWindow* previous = fActiveWindow;
  fActiveWindow = window;
  if (previous) previous->Client().HandleActivate(false);
  // The deactivation may have moved the keyboard on already.
  if (fActiveWindow == window) window->Client().HandleActivate(true);
}

// Ignored for a window without the keyboard, so a late call cannot take it from the current
// holder.
void THeadlessPlatform::WindowDeactivated(THeadlessWindow* window) {
  if (fActiveWindow != window) return;
  fActiveWindow = nullptr;
  window->Client().HandleActivate(false);
}

// --- Events ----------------------------------------------------------------------------------

void THeadlessPlatform::PostEvent(std::function<void()> event) {
  if (!event) return;
  {
    std::lock_guard<std::mutex> lock(fEventLock);
    fEvents.push_back(std::move(event));
  }
  fEventSignal.notify_all();
}

// The flag outlasts the signal: a wake that arrives before the wait makes the next wait return at
// once.
void THeadlessPlatform::Wake() {
  {
    std::lock_guard<std::mutex> lock(fEventLock);
    fWoken = true;
  }
  fEventSignal.notify_all();
}

void THeadlessPlatform::WaitAndDispatchEvents(int timeoutMs) {
  fWaitTimeouts.push_back(timeoutMs);
  std::deque<std::function<void()>> events;
  {
    std::unique_lock<std::mutex> lock(fEventLock);
    if (fEvents.empty() && !fWoken) {
      // From 1'000'000, a timeout of 250 moves the clock to 1'000'250 without blocking.
      if (timeoutMs > 0) {
        // Waiting is the passing of time: the virtual clock moves on by the whole timeout.
        lock.unlock();
        Advance(std::uint64_t(timeoutMs));
        return;
      }
      // A timeout of 0 passes by this wait and goes on with an empty batch.
      if (timeoutMs < 0 &&
          !fEventSignal.wait_for(lock, std::chrono::milliseconds(fIdleWaitLimitMs),
                                 [this] { return !fEvents.empty() || fWoken; }))
        throw EInvalidOperation(u"The headless loop waits for nothing: nothing can wake the loop");
    }
    fWoken = false;
    // Taking the whole batch lets events run with the lock released, so they can call PostEvent
    // themselves; what they post runs in the next wait.
    events.swap(fEvents);
  }
  for (auto& event : events) DispatchGuarded(event);
}

// --- Message boxes -----------------------------------------------------------------------------

TModalResult THeadlessPlatform::AnswerMessageBox(const TMessageBoxInfo& box) {
  // Recorded first, then answered: Yes and No gives the result of Yes, and a box without buttons
  // gives mrOk.
  fMessageBoxes.push_back(box);
  return box.Buttons.empty() ? mrOk : ModalResultOf(box.Buttons.front());
}

std::optional<String> THeadlessPlatform::AnswerSaveDialog(const TSaveDialogInfo& dialog) {
  fSaveDialogs.push_back(dialog);
  return std::nullopt;
}

}  // namespace fmx
