// A window on SDL2 (of an FMX form or a VCL window, its client): an SDL window created hidden,
// its record in the Win32 model (which it owns for its whole life and keeps in step with the real
// window), the frame copied into the window surface, and for windows without the system frame
// (frameless ones, and those whose chain answers WM_NCCALCSIZE itself) a hit test answered by
// WM_NCHITTEST through the window's procedure chain, so the framework's window hooks decide
// where the window is dragged and sized.
#pragma once

#include <SDL_surface.h>
#include <SDL_video.h>

#include <exception>
#include <vector>

#include "platform/fmx/core/FmxWindow.h"
#include "platform/rtl/SysExceptions.h"

namespace fmx {

class TSdlWindow;

// What the windows and their events need of the platform that made them: the list of its windows,
// which a window joins and leaves, SDL's one text-input switch, which follows the windows' wishes,
// the scale of a display, and the report of an exception raised inside SDL's event reading, which
// must wait until the reading ends.
class ISdlWindowHost {
 public:
  // The windows, oldest first.
  virtual const std::vector<TSdlWindow*>& Windows() const = 0;
  virtual void AddWindow(TSdlWindow* window) = 0;
  virtual void RemoveWindow(TSdlWindow* window) = 0;
  virtual void UpdateTextInput() = 0;
  // 1 for an index SDL does not know.
  virtual float DisplayScale(int displayIndex) const = 0;
  virtual void DeferException(std::exception_ptr e) = 0;

 protected:
  ~ISdlWindowHost() = default;
};

// SDL refused something the layer cannot do without (a window, a surface); the message carries
// SDL's reason.
DECLARE_EXCEPTION(ESdlError, EOSError);

// A WM_NCHITTEST answer as SDL's hit-test result: the caption drags, the eight edges and corners
// size, everything else is the program's.
SDL_HitTestResult SdlHitTestFromHT(LRESULT ht);

// Copies the parts `dirty` of `frame` (all of it when empty) to the same place in `target`,
// converting to the target's pixel format (a 16-bit window surface included). The frame's
// alpha is dropped: a form's frame is opaque. Returns the rectangles copied, clipped to both
// surfaces, for SDL_UpdateWindowSurfaceRects. Raises ESdlError when SDL cannot wrap or copy.
std::vector<SDL_Rect> CopyFrameToSurface(const TBitmap& frame, SDL_Surface* target, const std::vector<TRect>& dirty);

class TSdlWindow : public IPlatformWindow, private IWinWindowOwner {
 public:
  // Raises ESdlError when SDL cannot create the window.
  TSdlWindow(ISdlWindowHost& host, IWindowClient& client, const TWindowParams& params);
  ~TSdlWindow() override;
  TSdlWindow(const TSdlWindow&) = delete;
  TSdlWindow& operator=(const TSdlWindow&) = delete;

  // The layer's window of an SDL window or window id; nullptr for one that is not (or no more).
  static TSdlWindow* FromSdl(SDL_Window* window);
  static TSdlWindow* FromId(Uint32 windowId);

  SDL_Window* Sdl() const { return fWindow; }
  // False for a popup window: it leaves the keyboard where it is.
  bool TakesFocus() const { return fTakesFocus; }
  Uint32 Id() const { return fId; }
  IWindowClient& Client() const { return fClient; }

  // --- IPlatformWindow ---
  HWND Wnd() const override { return fWnd; }
  TRect Bounds() const override;
  void SetBounds(const TRect& bounds) override;
  float Scale() const override { return fScale; }
  void SetCaption(const String& caption) override;
  bool Visible() const override;
  void Show() override;
  void Hide() override;
  TWindowState WindowState() const override { return fState; }
  void SetWindowState(TWindowState state) override;
  void SetMinimumSize(TSize size) override;
  // Asks the window manager to keep the window within MaxWindowSize() (again when displays change).
  void UpdateMaximumSize();
  // Raises the window and gives it the keyboard (a popup is only raised).
  void Activate() override;
  void Present(const TBitmap& frame, const std::vector<TRect>& dirty) override;
  void SetTextInput(bool on) override;
  bool TextInput() const { return fTextInput; }
  void DpiChanged(int newDpi) override;

  // --- What the window system reported (the event translation calls these before it tells
  //     the client) ---
  void StateReported(TWindowState state) { fState = state; }
  void ScaleReported(float scale) { fScale = scale; }
  // The pointer's last place in client units and the buttons held, as the mouse events told
  // them: the wheel turns where the pointer is, and a release names the buttons still down.
  TPointF MousePos() const { return fMousePos; }
  void SetMousePos(TPointF client) { fMousePos = client; }
  Uint32 Buttons() const { return fButtons; }
  void SetButtons(Uint32 mask) { fButtons = mask; }

  // --- Hit testing of frameless windows ---
  // The zone under a window point (device pixels): WM_NCHITTEST with the screen point to the
  // window's chain, mapped by SdlHitTestFromHT.
  SDL_HitTestResult HitTest(SDL_Point windowPoint) const;
  // What SDL calls (`window` is the TSdlWindow) while it reads the window system's events,
  // outside any dispatch: an exception of the hook code is kept for the platform to report
  // after the read, and the point counts as the program's.
  static SDL_HitTestResult SDLCALL HitTestCallback(SDL_Window* sdlWindow, const SDL_Point* area, void* window);
  // Whether SDL took the hit-test callback (windows without the system frame, on drivers that
  // can).
  bool HitTestInstalled() const { return fHitTestInstalled; }

  // --- Inspection (tests) ---
  TSize MinimumSize() const { return fMinimumSize; }
  int Presents() const { return fPresents; }

 private:
  friend class TSdlPlatform;
  // The platform goes before its windows: SDL's windows go with it.
  void PlatformGone();
  // IWinWindowOwner: a hook's SetWindowPos moves the real window; WM_CLOSE at the end of the
  // chain asks the client to close, as the user would; a chain that draws its own frame takes
  // the window manager's decoration away and answers SDL's hit test.
  void Close(HWND hwnd) override;
  void WindowPosChanged(HWND hwnd, const TRect& bounds) override;
  void FrameChanged(HWND hwnd, bool systemFrame) override;
  void MoveSdlWindow(const TRect& bounds);
  // Installs the hit-test callback, or takes it away.
  void SetHitTest(bool on);

  ISdlWindowHost* fHost;
  IWindowClient& fClient;
  SDL_Window* fWindow = nullptr;
  Uint32 fId = 0;
  HWND fWnd = nullptr;
  float fScale = 1;
  TWindowState fState = TWindowState::wsNormal;
  TSize fMinimumSize;
  bool fTextInput = false;
  bool fHitTestInstalled = false;
  bool fTakesFocus = true;  // popups never take the keyboard
  // A new window surface (first frame, new size) must be filled whole.
  SDL_Surface* fLastSurface = nullptr;
  int fLastSurfaceW = 0, fLastSurfaceH = 0;
  int fPresents = 0;
  TPointF fMousePos;
  Uint32 fButtons = 0;
};

}  // namespace fmx
