// The headless platform: the platform of tests and of runs without a window system. Nothing
// here touches the machine: the clock is virtual (it starts at 1'000'000 ms and moves only when
// told), displays, metrics and settings are values a test sets, the clipboard is a string, and
// the cursor and pointer position are only remembered. Windows are records (FmxHeadlessWindow.h);
// the window system's events are closures a test posts; a wait lets virtual time pass; message
// boxes are recorded and answered with their first button, save dialogs recorded and cancelled.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/fmx/core/FmxDialogInfo.h"
#include "platform/fmx/core/FmxHeadlessWindow.h"
#include "platform/fmx/core/FmxPlatform.h"

namespace fmx {

class THeadlessPlatform : public IPlatform, public IHeadlessWindowTracker {
 public:
  static constexpr std::uint64_t StartMs = 1'000'000;

  THeadlessPlatform();
  // Windows still open lose their link to the platform (they go on as plain records).
  ~THeadlessPlatform() override;

  // --- Clock ---
  std::uint64_t NowMs() override { return fNow; }
  void Advance(std::uint64_t ms) { fNow += ms; }
  // The clock is monotonic: an earlier time raises EInvalidOperation.
  void SetNow(std::uint64_t ms);

  // --- Displays ---
  // One primary display "DISPLAY1" of 1920x1080 at scale 1 with a 40-unit panel along the bottom.
  static TDisplay DefaultDisplay();
  std::vector<TDisplay> Displays() override { return fDisplays; }
  // A display without a name is named "DISPLAY<Index + 1>". Raises EArgumentException for an
  // empty list: there is always a display.
  void SetDisplays(std::vector<TDisplay> displays);

  // --- Clipboard ---
  bool HasClipboardText() override { return fHasClipboardText; }
  String ClipboardText() override { return fClipboard; }  // empty without text
  void SetClipboardText(const String& text) override;
  void ClearClipboard();

  // --- Pointer ---
  void SetCursor(TCursor cursor) override { fCursor = cursor; }
  TCursor LastCursor() const { return fCursor; }  // crDefault until one is set
  TPointF MousePos() override { return fMousePos; }
  void SetMousePos(TPointF screenPoint) { fMousePos = screenPoint; }

  // --- Metrics and settings ---
  TSystemMetrics Metrics() override { return fMetrics; }
  void SetMetrics(const TSystemMetrics& metrics) { fMetrics = metrics; }
  bool ClientAreaAnimation() override { return fClientAreaAnimation; }
  void SetClientAreaAnimation(bool on) { fClientAreaAnimation = on; }
  // Answers ClientAreaAnimation, or nullopt while the query is set to fail; counts the queries.
  std::optional<bool> QueryClientAreaAnimation() override;
  void SetClientAreaAnimationQueryFails(bool fails) { fClientAreaAnimationQueryFails = fails; }
  int ClientAreaAnimationQueries() const { return fClientAreaAnimationQueries; }

  // --- Windows: records for tests (THeadlessWindow) ---
  std::unique_ptr<IPlatformWindow> CreatePlatformWindow(IWindowClient& client, const TWindowParams& params) override;
  // The window that has the keyboard (the last non-popup window activated and not hidden since).
  THeadlessWindow* ActiveWindow() const { return fActiveWindow; }
  // Windows tell the platform when they take or give up the keyboard, as a window manager would:
  // the previous window's client hears HandleActivate(false), the new one's HandleActivate(true).
  void WindowActivated(THeadlessWindow* window) override;
  void WindowDeactivated(THeadlessWindow* window) override;
  void WindowCreated(THeadlessWindow* window) override;
  void WindowDestroyed(THeadlessWindow* window) override;
  const std::vector<THeadlessWindow*>& Windows() const { return fWindows; }

  // --- Events ---
  // Queues an event of the "window system" for the next wait; callable from any thread.
  void PostEvent(std::function<void()> event);
  // Runs the posted events, each inside DispatchGuarded. With none, a positive timeout lets that
  // much virtual time pass (the clock moves, nothing else happens); -1 waits for real for
  // PostEvent or Wake from another thread, at most IdleWaitLimitMs, then raises
  // EInvalidOperation ("nothing can wake the loop"), so a test that never ends its loop fails
  // instead of hanging.
  void WaitAndDispatchEvents(int timeoutMs) override;
  void Wake() override;
  int IdleWaitLimitMs() const { return fIdleWaitLimitMs; }
  void SetIdleWaitLimitMs(int ms) { fIdleWaitLimitMs = ms; }
  // The timeouts the loop asked for, oldest first.
  const std::vector<int>& WaitTimeouts() const { return fWaitTimeouts; }
  void ClearWaitTimeouts() { fWaitTimeouts.clear(); }

  // --- Message boxes ---
  // While on (the default), boxes are recorded and answered with their first button instead of
  // being shown; off, the dialog's modal form is shown.
  bool AnswersMessageBoxes() const { return fAnswersMessageBoxes; }
  void SetAnswersMessageBoxes(bool on) { fAnswersMessageBoxes = on; }
  TModalResult AnswerMessageBox(const TMessageBoxInfo& box);
  const std::vector<TMessageBoxInfo>& MessageBoxes() const { return fMessageBoxes; }
  void ClearMessageBoxes() { fMessageBoxes.clear(); }

  // --- Save dialogs ---
  // While on (the default), save dialogs are recorded and answered "cancelled" instead of being
  // shown; off, the dialog's modal form is shown.
  bool AnswersSaveDialogs() const { return fAnswersSaveDialogs; }
  void SetAnswersSaveDialogs(bool on) { fAnswersSaveDialogs = on; }
  std::optional<String> AnswerSaveDialog(const TSaveDialogInfo& dialog);
  const std::vector<TSaveDialogInfo>& SaveDialogs() const { return fSaveDialogs; }
  void ClearSaveDialogs() { fSaveDialogs.clear(); }

 private:
  std::uint64_t fNow = StartMs;
  std::vector<TDisplay> fDisplays;
  String fClipboard;
  bool fHasClipboardText = false;
  TCursor fCursor = TCursor::crDefault;
  TPointF fMousePos;
  TSystemMetrics fMetrics;
  bool fClientAreaAnimation = true;
  bool fClientAreaAnimationQueryFails = false;
  int fClientAreaAnimationQueries = 0;
  THeadlessWindow* fActiveWindow = nullptr;
  std::vector<THeadlessWindow*> fWindows;
  std::mutex fEventLock;
  std::condition_variable fEventSignal;
  std::deque<std::function<void()>> fEvents;
  bool fWoken = false;
  int fIdleWaitLimitMs = 5000;
  std::vector<int> fWaitTimeouts;
  bool fAnswersMessageBoxes = true;
  std::vector<TMessageBoxInfo> fMessageBoxes;
  bool fAnswersSaveDialogs = true;
  std::vector<TSaveDialogInfo> fSaveDialogs;
};

}  // namespace fmx
