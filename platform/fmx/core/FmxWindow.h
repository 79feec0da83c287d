// The platform half of a window. Its client (an FMX form, or a window of the VCL layer) asks the
// installed platform for one when its handle is created; the window system's implementation
// (SDL2) or the headless one (tests) answers. Every window also has a record in the Win32 model
// (WinApi.h), whose procedure chain receives the window messages that window hooks handle.
// Events of the real window come back to the client through its IWindowClient entry points,
// each inside the application's exception guard.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/core/WinApi.h"
#include "platform/fmx/draw/FmxTypes.h"

namespace fmx {

class IPlatformWindow;
class TBitmap;

enum class TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

// What a window reports to the one it belongs to. The backends call nothing else of a form, so a
// window of another toolkit takes the same events. Points are client units (device pixels
// divided by the window's Scale), bounds screen pixels (frame excluded).
class IWindowClient {
 public:
  // A key with the character it types (0: none), or a character alone (key 0: text input).
  virtual void HandleKeyDown(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false) = 0;
  virtual void HandleKeyUp(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false) = 0;
  // `shift` holds the buttons held after the change. A client calls NotifyWindowPress first.
  virtual void HandleMouseDown(TMouseButton button, TShiftState shift, TPointF client) = 0;
  virtual void HandleMouseMove(TShiftState shift, TPointF client) = 0;
  virtual void HandleMouseUp(TMouseButton button, TShiftState shift, TPointF client) = 0;
  virtual void HandleMouseWheel(TShiftState shift, int wheelDelta, TPointF client) = 0;
  // The pointer left the window.
  virtual void HandleMouseLeave() = 0;
  // The window got (true) or lost the keyboard.
  virtual void HandleActivate(bool active) = 0;
  // The window's new bounds, as the window system or a window hook moved it.
  virtual void HandleBoundsChanged(const TRect& bounds) = 0;
  virtual void HandleStateChanged(TWindowState state) = 0;
  // The user asked to close the window (its close button, WM_CLOSE at the end of its chain).
  virtual void HandleCloseRequest() = 0;
  // The window moved to a display of another scale.
  virtual void HandleScaleChanged(float scale) = 0;
  // The window's own handling of a new DPI (IPlatformWindow::DpiChanged).
  virtual void HandleDpiChanged(int newDpi) = 0;
  // A display's work area changed; told to one window for the change.
  virtual void HandleWorkAreaChanged() = 0;
  // What the window shows was lost: it must be painted and presented again entirely.
  virtual void HandleExposed() = 0;

 protected:
  virtual ~IWindowClient() = default;
};

// Presses in any window of the process, before its client handles them, for what stays open
// only until the user presses elsewhere (the VCL layer's popup windows). A listener may add and
// remove listeners, and free windows, while it is told; one removed meanwhile is not told.
using TWindowPressListener = std::function<void(HWND pressed)>;
// Returns the id that removes the listener.
int AddWindowPressListener(TWindowPressListener listener);
void RemoveWindowPressListener(int id);
// Tells every listener, oldest first, of a press in `pressed`.
void NotifyWindowPress(HWND pressed);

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

// Whether the window manager frames the window when it is made (a popup is never framed); the
// window's chain may still take the frame over (TWinWindowParams::SystemFrame).
inline bool FramedBySystem(const TWindowParams& params) { return params.SystemFrame && !params.Popup; }

// Runs one piece of the main loop's work (an event, a timer, a queued call, a paint) inside the
// application's exception guard: an exception goes to the application's exception handling
// and the loop goes on.
void DispatchGuarded(const std::function<void()>& work);
// The application's exception handling, called inside the guard's catch block. The application
// stands above the windows, so it installs its handling when it is made; until then the guard
// writes the exception to standard error. An exception of the handling itself goes there too.
using TDispatchExceptionHandler = void (*)();
void SetDispatchExceptionHandler(TDispatchExceptionHandler handler);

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
