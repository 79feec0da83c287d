#include "platform/fmx/forms/FmxApplication.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/forms/FmxDialogs.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/os/OsMessageBox.h"
#include "platform/rtl/SysScope.h"
#include "platform/rtl/SysThreads.h"

namespace fmx {

TApplicationSlot Application;

namespace {

// Set by the main-thread queue's wake-up whenever work is queued, cleared when the loop runs the
// queue: the loop must not sleep while the queue has work.
std::atomic<bool> gQueueSignalled{true};

void InstallQueueWake() {
  SetWakeMainThread([] {
    gQueueSignalled.store(true, std::memory_order_release);
    Platform().Wake();
  });
}

}  // namespace

// --- TApplication ------------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // Work queued before the application existed may be waiting; the first step runs it.
  gQueueSignalled.store(true, std::memory_order_release);
  InstallQueueWake();
}

TApplication::~TApplication() { SetWakeMainThread({}); }

void TApplication::Initialize() {
  InstallQueueWake();
  OsSetMessageBoxHandler([](const String& caption, const String& text) { ShowMessageCaption(caption, text); });
}

void TApplication::CreatePendingForms() {
  // Forms registered while these are built (by a form's OnCreate) are built too, after them.
  while (!fPending.empty()) {
    auto make = std::move(fPending.front());
    fPending.erase(fPending.begin());
    TCommonCustomForm* form = make();
    if (!fMainForm.Get() && form) fMainForm = form;
  }
}

void TApplication::Run() {
  CreatePendingForms();
  if (TCommonCustomForm* main = MainForm()) DispatchGuarded([main] { main->Show(); });
  while (!fTerminated) HandleMessage();
}

void TApplication::Terminate() {
  fTerminated = true;
  Platform().Wake();
}

void TApplication::ProcessMessages() { Step(false); }

void TApplication::HandleMessage() { Step(true); }

int TApplication::WaitTimeout() const {
  if (fTerminated || gQueueSignalled.load(std::memory_order_acquire)) return 0;
  std::int64_t timeout = NextTimerDueInMs();
  if (TAnimator::HasRunningAnimations(true))
    timeout = timeout < 0 ? TAnimator::FrameIntervalMs : std::min<std::int64_t>(timeout, TAnimator::FrameIntervalMs);
  // Forms waiting to be painted are painted now.
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->NeedsPresent()) return 0;
  return int(std::min<std::int64_t>(timeout, 1'000'000'000));
}

void TApplication::Step(bool wait) {
  Platform().WaitAndDispatchEvents(wait ? WaitTimeout() : 0);
  DispatchGuarded([] {
    gQueueSignalled.store(false, std::memory_order_release);
    try {
      CheckSynchronize(0);
    } catch (...) {
      // The rest of the batch stays queued for the next step.
      gQueueSignalled.store(true, std::memory_order_release);
      throw;
    }
  });
  DispatchGuarded(FireDueTimers);
  DispatchGuarded(TAnimator::ProcessAnimations);
  // Painting may create or free forms: the list is taken first and held weakly.
  std::vector<TWeak<TCommonCustomForm>> forms;
  for (int i = 0; i < Screen->FormCount(); ++i) forms.emplace_back(Screen->Forms(i));
  for (const auto& w : forms)
    if (TCommonCustomForm* f = w.Get(); f && f->NeedsPresent()) DispatchGuarded([f] { f->PaintAndPresent(); });
  if (!fFirstFrameRaised && OnFirstFrame && MainForm() && MainForm()->FramesPresented() > 0) {
    fFirstFrameRaised = true;
    DispatchGuarded([this] { OnFirstFrame(this); });
  }
}

String TApplication::CurrentExceptionMessage() {
  if (!std::current_exception()) return String();
  try {
    throw;
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return FromUtf8(e.what());
  } catch (...) {
    return u"Unknown exception";
  }
}

void TApplication::HandleException(TObject* sender) {
  if (!std::current_exception()) return;  // called outside a handler: nothing to report
  if (fReporting) {
    LogException(sender);
    return;
  }
  const TValueScope<bool> reporting(fReporting, true);
  try {
    throw;
  } catch (const Exception& e) {
    if (OnException)
      OnException(sender, e);
    else
      ShowMessage(e.Message());
  } catch (...) {
    const String message = CurrentExceptionMessage();
    if (OnException)
      OnException(sender, Exception(message));
    else
      ShowMessage(message);
  }
}

void TApplication::LogException(TObject* /*sender*/) {
  if (!std::current_exception()) return;
  ++fLoggedExceptions;
  const std::string line = "Exception not reported: " + ToUtf8(CurrentExceptionMessage()) + "\n";
  std::fputs(line.c_str(), stderr);
}

void TApplication::SetHint(const String& hint) {
  if (hint == fHint) return;
  fHint = hint;
  if (OnHint) OnHint(this);
}

// --- The global slot ---------------------------------------------------------------------------

TApplication& TApplicationSlot::Get() const {
  if (!fApp) {
    fApp = new TApplication(nullptr);
    // The controls' action links read the setting through this query, and the main loop's
    // exception guard hands its exceptions to the application.
    SetHintShortCutsQuery([] { return Application->HintShortCuts(); });
    SetDispatchExceptionHandler([] { Application->HandleException(nullptr); });
  }
  return *fApp;
}

IFormsApplication& FormsApplication() { return Application(); }

IFormsApplication* AssignedFormsApplication() { return Application.Assigned() ? &Application() : nullptr; }

void TApplicationSlot::Destroy() {
  TApplication* app = fApp;
  if (!app) return;
  // Forms freed with it still reach this application through the slot while they go.
  app->Free();
  fApp = nullptr;
}

}  // namespace fmx
