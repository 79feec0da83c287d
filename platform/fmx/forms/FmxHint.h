// THint after the platform's: the hint object a form owns and drives as the mouse moves. The form
// gives it the hovered control's hint text and the pointer's position and enables it; leaving
// the control, a press or a key disable it. What a hint looks like, and when after being enabled
// it appears, is the hint class's own business: this layer's class only keeps the state (the
// layer draws no hint of its own; a framework installs one that draws).
//
// Hint classes are registered; a form asks the registry for its hint, which comes from the first
// registered class (none: the form has no hint). This layer's own class is registered from the
// start, as a platform registers its native hint.
#pragma once

#include <memory>
#include <vector>

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysObjects.h"

namespace fmx {

class IPlatformWindow;
class THint;

// A hint class: makes a hint of its class for a window (nullptr for none).
using THintClass = THint* (*)(IPlatformWindow* handle);

class THint : public TObject {
 public:
  // The platform's virtual constructor: a registered class is made through its THintClass.
  explicit THint(IPlatformWindow* handle);
  ~THint() override;

  IPlatformWindow* Handle() const { return fHandle; }

  // Shows (true) or hides (false) the hint; kept by Enabled.
  bool Enabled() const { return fEnabled; }
  virtual void SetEnabled(bool value);
  // The hovered control's hint text.
  const String& Hint() const { return fHint; }
  virtual void SetHint(const String& text);
  // Where the hint goes: the pointer, in screen coordinates.
  TPointF Position() const { return fPosition; }
  virtual void SetPosition(float x, float y);

  // --- Registry of hint classes ---
  // Appends `cls` (once).
  static void RegisterClass(THintClass cls);
  static void UnregisterClass(THintClass cls);
  static bool ContainsRegisteredHintClasses();
  // A hint of the first registered class; nullptr when none is registered.
  static THint* CreateNewInstance(IPlatformWindow* handle);
  // The THintClass of T (a class with a constructor taking the window).
  template <class T>
  static THintClass ClassOf() {
    return &Make<T>;
  }

 private:
  template <class T>
  static THint* Make(IPlatformWindow* handle) {
    return Create<T>(handle);
  }
  static std::vector<THintClass>& Registry();

  IPlatformWindow* fHandle;
  bool fEnabled = false;
  String fHint;
  TPointF fPosition;
};

// Frees a hint (for holders of one).
struct THintFree {
  void operator()(THint* hint) const { hint->Free(); }
};
using THintPtr = std::unique_ptr<THint, THintFree>;

}  // namespace fmx
