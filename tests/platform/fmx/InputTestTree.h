// Small trees for the input tests: a root and probe controls that write what happens to them
// into one log, so a test can pin a whole order of events in one comparison.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/fmx/core/FmxMessages.h"
#include "platform/fmx/core/FmxRoot.h"

namespace fmx::inputtest {

using TLog = std::vector<std::string>;

inline std::string NameOf(const TObject* o) {
  auto* c = dynamic_cast<const TComponent*>(o);
  return c ? ToUtf8(c->Name()) : std::string("-");
}

// A control that logs its input events as "what:Name" and can be told to consume a key, a
// dialog key or the wheel, or to raise when it loses the focus.
class TProbe : public TControl {
 public:
  explicit TProbe(TComponent* owner) : TControl(owner) {}

  TLog* Log = nullptr;
  Word ConsumeKey = 0;
  Word ConsumeDialogKey = 0;
  bool HandlesWheel = false;
  bool RaiseOnExit = false;
  // Exits fully, then hands an error to the root to raise after the focus move.
  bool ReportAfterExit = false;
  bool LogMoves = false;
  // KeyFromKeypad() as it read during the last KeyDown / KeyUp.
  bool KeypadAtKeyDown = false, KeypadAtKeyUp = false;

 protected:
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override {
    Write("key:" + Me() + ":" + std::to_string(key) + ":" + std::to_string(int(keyChar)) + ":" +
          std::to_string(shift.Value()));
    KeypadAtKeyDown = TRoot::KeyFromKeypad();
    if (key == ConsumeKey) key = 0;
    TControl::KeyDown(key, keyChar, shift);
  }
  void KeyUp(Word& key, Char& keyChar, TShiftState shift) override {
    Write("keyup:" + Me() + ":" + std::to_string(key));
    KeypadAtKeyUp = TRoot::KeyFromKeypad();
    TControl::KeyUp(key, keyChar, shift);
  }
  void DialogKey(Word& key, TShiftState shift) override {
    Write("dialog:" + Me());
    if (key == ConsumeDialogKey) {
      key = 0;
      return;
    }
    TControl::DialogKey(key, shift);
  }
  void DoEnter() override {
    Write("enter:" + Me());
    TControl::DoEnter();
  }
  void DoExit() override {
    Write("exit:" + Me());
    if (RaiseOnExit) throw EInvalidOperation(u"Stay here");
    TControl::DoExit();
    if (ReportAfterExit) Root()->RaiseAfterFocusMove(std::make_exception_ptr(EInvalidOperation(u"Left with an error")));
  }
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override {
    Write("down:" + Me() + (shift.Contains(ssDouble) ? ":double" : ""));
    TControl::MouseDown(button, shift, x, y);
  }
  void MouseMove(TShiftState shift, float x, float y) override {
    if (LogMoves) Write("move:" + Me());
    TControl::MouseMove(shift, x, y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override {
    Write("up:" + Me());
    TControl::MouseUp(button, shift, x, y);
  }
  void Click() override {
    Write("click:" + Me());
    TControl::Click();
  }
  void DblClick() override {
    Write("dblclick:" + Me());
    TControl::DblClick();
  }
  void MouseWheel(TShiftState shift, int wheelDelta, bool& handled) override {
    Write("wheel:" + Me());
    if (HandlesWheel) handled = true;
    TControl::MouseWheel(shift, wheelDelta, handled);
  }
  void DoMouseEnter() override {
    Write("mouseenter:" + Me());
    TControl::DoMouseEnter();
  }
  void DoMouseLeave() override {
    Write("mouseleave:" + Me());
    TControl::DoMouseLeave();
  }

 private:
  std::string Me() const { return ToUtf8(Name()); }
  void Write(std::string line) {
    if (Log) Log->push_back(std::move(line));
  }
};

// A root that logs FocusChanged as "changed".
class TProbeRoot : public TRoot {
 public:
  explicit TProbeRoot(TComponent* owner) : TRoot(owner) {}
  TLog* Log = nullptr;

 protected:
  void FocusChanged() override {
    if (Log) Log->push_back("changed");
  }
};

struct TFree {
  void operator()(TObject* o) const { o->Free(); }
};

// A root with probes, the probes owned by the root; `Log` collects their events and, while
// `LogFocusMessages` is on, the focus messages as "before:A>B" / "after:A>B".
class TProbeTree {
 public:
  TProbeTree() : fRoot(Create<TProbeRoot>(nullptr)) {
    fRoot->Log = &Log;
    fSubscription = TMessageManager::DefaultManager().SubscribeToMessage<TFormChangingFocusControl>(
        [this](TObject* sender, const TFormChangingFocusControl& m) {
          if (!LogFocusMessages || sender != fRoot.get()) return;
          Log.push_back(std::string(m.IsChanged ? "after:" : "before:") + NameOf(m.PreviousFocusedControl.Get()) +
                        ">" + NameOf(m.NewFocusedControl.Get()));
        });
  }
  ~TProbeTree() { TMessageManager::DefaultManager().Unsubscribe(fSubscription); }
  TProbeTree(const TProbeTree&) = delete;
  TProbeTree& operator=(const TProbeTree&) = delete;

  TProbeRoot& Root() { return *fRoot; }

  // A probe named `name` under `parent` (the root when null) with bounds in the parent's units.
  TProbe* Add(const char* name, TRectF bounds, TFmxObject* parent = nullptr, bool canFocus = false) {
    auto* p = Create<TProbe>(fRoot.get());
    p->SetName(FromUtf8(name));
    p->Log = &Log;
    p->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    p->SetCanFocus(canFocus);
    p->SetParent(parent ? parent : fRoot.get());
    return p;
  }
  TProbe* AddFocusable(const char* name, TFmxObject* parent = nullptr) {
    return Add(name, {0, 0, 20, 20}, parent, true);
  }
  TProbe& operator[](const char* name) {
    return *static_cast<TProbe*>(fRoot->FindComponent(FromUtf8(name)));
  }

  TLog Log;
  bool LogFocusMessages = true;

 private:
  std::unique_ptr<TProbeRoot, TFree> fRoot;
  int fSubscription = 0;
};

}  // namespace fmx::inputtest
