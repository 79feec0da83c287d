// The platform half of a form's window. A form asks the installed platform for one when its
// handle is created; the window system's implementation (SDL2) or the headless one (tests)
// answers. Every window also has a record in the Win32 model (WinApi.h), whose procedure chain
// receives the window messages that window hooks handle. Events of the real window come back
// to the form through its Handle... entry points, each inside the application's exception guard.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/FmxTypes.h"
#include "platform/fmx/WinApi.h"

namespace fmx {

class IPlatformWindow;
class TBitmap;
class TCommonCustomForm;

enum class TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

struct TWindowParams {
  TRect Bounds;          // screen pixels
  String Caption;
  bool SystemFrame = true;  // false: no frame from the window manager; the client is everything
  bool Resizable = true;
  bool Popup = false;       // a borderless window that stays above its owner and takes no focus
  bool StayOnTop = false;
  float Scale = 1;          // device pixels per unit
  // The window this one stays above (the window of the form's parent form); null for none.
  // The window system keeps it above that window and may stack and minimise it with it.
  const IPlatformWindow* Owner = nullptr;
};

// Whether the window stacks above normal windows (WS_EX_TOPMOST in its Win32 record): a
// stay-on-top window, and a popup window, which the window system keeps above the others.
inline bool StacksAsTopmost(const TWindowParams& params) { return params.StayOnTop || params.Popup; }

// Runs one piece of the main loop's work (an event, a timer, a queued call, a paint) inside the
// application's exception guard: an exception goes to the application's exception handling
// and the loop goes on. Defined with the application.
void DispatchGuarded(const std::function<void()>& work);

class IPlatformWindow {
 public:
  virtual ~IPlatformWindow() = default;

  // The window's record in the Win32 model; valid for the window's whole life.
  virtual HWND Wnd() const = 0;

  virtual TRect Bounds() const = 0;  // screen pixels, frame excluded
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual float Scale() const = 0;
  virtual void SetCaption(const String& caption) = 0;
  virtual bool Visible() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual TWindowState WindowState() const = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  // The smallest size the user can give the window, in device pixels (0, 0: no limit).
  virtual void SetMinimumSize(TSize size) = 0;
  virtual void Activate() = 0;
  // Shows `frame` (the form's surface, device pixels) in the window; `dirty` (device pixels) is
  // what changed since the last frame (empty: everything).
  virtual void Present(const TBitmap& frame, const std::vector<TRect>& dirty) = 0;
  // Text input (the on-screen keyboard, input methods) is on only while an editable edit has
  // the focus.
  virtual void SetTextInput(bool on) = 0;
  // The window's own handling of a new DPI, for a window hook that takes WM_DPICHANGED and
  // passes the DPI on instead of following the message's suggested rectangle. A form's window
  // keeps its client's size in units; a window of another toolkit does nothing.
  virtual void DpiChanged(int /*newDpi*/) {}
};

// The platform's name for a window handle, as window hooks take it.
using TWindowHandle = IPlatformWindow;

}  // namespace fmx
