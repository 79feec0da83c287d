// TApplication: the main loop and the application's forms. CreateForm registers a form that Run
// builds when the loop starts (the first one becomes the main form); every step of the loop
// waits for the window system, then runs the main-thread queue, the due timers, the animations
// and the painting of invalid forms (and once, after the main form's first frame, OnFirstFrame),
// each inside DispatchGuarded, so an exception from a handler reaches HandleException and the
// loop goes on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysObjects.h"

namespace fmx {

using TExceptionEvent = std::function<void(TObject* sender, const Exception& e)>;

class TApplication : public TComponent, public IFormsApplication {
 public:
  explicit TApplication(TComponent* owner = nullptr);
  ~TApplication() override;

  // Installs the foundation's message-box handler (it shows ShowMessage) and the main-thread
  // queue's wake-up (it wakes the platform's wait).
  void Initialize();

  // Registers a form of class F that Run creates (owned by the application) and stores in `ref`.
  template <class F>
  void CreateForm(F*& ref) {
    F** slot = &ref;
    fPending.push_back([this, slot] {
      *slot = Create<F>(this);
      return static_cast<TCommonCustomForm*>(*slot);
    });
  }
  // Creates the registered forms in order (the first created becomes MainForm); Run calls it.
  void CreatePendingForms();

  // Creates the registered forms, shows the main form and runs the loop until Terminate.
  void Run();
  void Terminate() override;
  bool Terminated() const override { return fTerminated; }
  // Clears Terminated (for a program or test that runs the loop again).
  void ResetTerminated() { fTerminated = false; }

  // One step of the loop without waiting.
  void ProcessMessages();
  // One step of the loop, waiting for events when nothing is due.
  void HandleMessage() override;

  TCommonCustomForm* MainForm() const override { return fMainForm.Get(); }
  void SetMainForm(TCommonCustomForm* form) { fMainForm = form; }

  // Called inside a catch block: OnException when set, else a message box with the exception's
  // message (a C++ exception's what(), "Unknown exception" for anything else). One exception is
  // reported at a time: one that arrives while another is being reported (its box runs a loop of
  // its own, where timers, paints and events go on) is passed to LogException instead, so boxes
  // never stack up.
  void HandleException(TObject* sender) override;
  // Called inside a catch block: the exception is written to the standard error ("Exception not
  // reported: " and its message) and counted, with no box and no OnException.
  void LogException(TObject* sender);
  // How many exceptions LogException has written since the application was created.
  int LoggedExceptionCount() const { return fLoggedExceptions; }
  // Whether an exception is being reported now (HandleException has not returned yet).
  bool ReportingException() const { return fReporting; }
  // The message HandleException shows for the exception being handled now.
  static String CurrentExceptionMessage();
  TExceptionEvent OnException;

  bool ShowHint() const { return fShowHint; }
  void SetShowHint(bool show) { fShowHint = show; }
  const String& Hint() const { return fHint; }
  void SetHint(const String& hint);
  bool HintShortCuts() const { return fHintShortCuts; }
  void SetHintShortCuts(bool on) { fHintShortCuts = on; }
  const String& Title() const override { return fTitle; }
  void SetTitle(const String& title) { fTitle = title; }
  TNotifyEvent OnHint;
  // Raised once, at the end of the step that put the main form's first frame on the screen (or
  // of the first step after that, when set later): for start-up work that nothing on the first
  // frame needs.
  TNotifyEvent OnFirstFrame;

 private:
  // The loop's wait: 0 when the main-thread queue has work, else until the next timer, at most a
  // frame while animations run, -1 when nothing is due.
  int WaitTimeout() const;
  void Step(bool wait);

  std::vector<std::function<TCommonCustomForm*()>> fPending;
  TWeak<TCommonCustomForm> fMainForm;
  bool fTerminated = false;
  bool fReporting = false;
  bool fFirstFrameRaised = false;
  int fLoggedExceptions = 0;
  bool fShowHint = true;
  bool fHintShortCuts = false;
  String fHint, fTitle;
};

// The global application: created at the first use (or explicitly with Get), freed by Destroy.
// `Application->Run()`, `Application().MainForm()`. At exit it is left as it is: the platform
// and the screen its forms need may be gone by then.
class TApplicationSlot {
 public:
  constexpr TApplicationSlot() = default;
  TApplicationSlot(const TApplicationSlot&) = delete;
  TApplicationSlot& operator=(const TApplicationSlot&) = delete;

  TApplication& operator()() const { return Get(); }
  TApplication* operator->() const { return &Get(); }
  TApplication& operator*() const { return Get(); }
  TApplication& Get() const;
  bool Assigned() const { return fApp != nullptr; }
  // Frees the application with the forms it owns; the next use creates a fresh one.
  void Destroy();

 private:
  mutable TApplication* fApp = nullptr;
};

extern TApplicationSlot Application;

}  // namespace fmx
