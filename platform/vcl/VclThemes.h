// The VCL's style hooks, after Vcl.Themes: a control class names the hook classes that paint it
// under a custom style (a unit registers them at start-up, TEditStyleHook for edits, and takes
// them back at finalization), and the style engine keeps that registry.
//
// Only the system style exists here, so no custom style is ever active and the hooks are
// recorded but never attached to a control: under the system style the VCL attaches none either
// and the controls paint themselves.
//
// Rules of the registry (TStyleManager::Engine()):
// - Classes are keyed by their run-time type: a hook registered for a class is found for that
//   class itself (HookFor); the VCL's look-up through the ancestors is not needed while no hook
//   is ever attached.
// - A control class may have several hook classes; the last registered is the one in use.
//   Registering a pair that is already there raises EStyleEngineException "Style hook already
//   registered"; unregistering a pair that is not there raises EStyleEngineException "Style hook
//   not registered".
// Main thread only, like unit start-up.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysRtti.h"
#include "platform/vcl/VclControls.h"

namespace vcl {

DECLARE_EXCEPTION(EStyleEngineException, Exception);

// A class as the registry names it: its run-time type and its name without namespaces.
struct TClassRef {
  std::type_index Type;
  String Name;

  template <class C>
  static TClassRef Of() {
    return TClassRef{std::type_index(typeid(C)), SysRttiDetail::TypeNameOf(typeid(C))};
  }
  bool operator==(const TClassRef& other) const { return Type == other.Type; }
};

// The base of the hooks: one is made for a control it would paint under a custom style.
class TStyleHook {
 public:
  explicit TStyleHook(TWinControl* control) : fControl(control) {}
  virtual ~TStyleHook() = default;
  TStyleHook(const TStyleHook&) = delete;
  TStyleHook& operator=(const TStyleHook&) = delete;

  TWinControl* Control() const { return fControl; }

 private:
  TWinControl* fControl;
};

// The hook of the edit controls.
class TEditStyleHook : public TStyleHook {
 public:
  using TStyleHook::TStyleHook;
};

// A hook class: the class and how to make one of its hooks for a control.
struct TStyleHookClass {
  TClassRef Class;
  std::function<std::unique_ptr<TStyleHook>(TWinControl*)> Create;

  template <class H>
  static TStyleHookClass Of() {
    static_assert(std::is_base_of_v<TStyleHook, H>, "a hook class derives from TStyleHook");
    return TStyleHookClass{TClassRef::Of<H>(), [](TWinControl* control) { return std::make_unique<H>(control); }};
  }
};

class TCustomStyleEngine {
 public:
  void RegisterStyleHook(const TClassRef& controlClass, const TStyleHookClass& hookClass);
  void UnRegisterStyleHook(const TClassRef& controlClass, const TClassRef& hookClass);
  bool IsStyleHookRegistered(const TClassRef& controlClass, const TClassRef& hookClass) const;
  // The hook class in use for the control class (the last registered); nullptr when none.
  const TStyleHookClass* HookFor(const TClassRef& controlClass) const;

  template <class C, class H>
  void RegisterStyleHook() {
    RegisterStyleHook(TClassRef::Of<C>(), TStyleHookClass::Of<H>());
  }
  template <class C, class H>
  void UnRegisterStyleHook() {
    UnRegisterStyleHook(TClassRef::Of<C>(), TClassRef::Of<H>());
  }
  template <class C, class H>
  bool IsStyleHookRegistered() const {
    return IsStyleHookRegistered(TClassRef::Of<C>(), TClassRef::Of<H>());
  }

 private:
  struct TEntry {
    TClassRef Control;
    std::vector<TStyleHookClass> Hooks;  // in registration order
  };
  const TEntry* Find(const TClassRef& controlClass) const;

  std::vector<TEntry> fEntries;
};

class TStyleManager {
 public:
  // The style engine the process shares.
  static TCustomStyleEngine& Engine();
  // The system style is the only one: never a custom one.
  static bool IsCustomStyleActive() { return false; }
};

// The style services draw the themed system look: on, as on every Windows with themes.
inline bool StyleServicesEnabled() { return true; }

}  // namespace vcl
