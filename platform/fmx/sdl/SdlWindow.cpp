#include "platform/fmx/sdl/SdlWindow.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/sdl/SdlPopupShow.h"

namespace fmx {

namespace {

// The key of the layer's window in SDL's per-window data.
constexpr const char* kDataKey = "fmx.window";

String SdlReason(const char16_t* what) { return String(what) + u": " + FromUtf8(SDL_GetError()); }

Uint32 CreationFlags(const TWindowParams& params) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (params.Popup) {
    flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
    return flags;
  }
  if (!params.SystemFrame) flags |= SDL_WINDOW_BORDERLESS;
  if (params.Resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (params.StayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  return flags;
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  return SDL_IntersectRect(&a, &b, &r) ? r : SDL_Rect{0, 0, 0, 0};
}

}  // namespace

SDL_HitTestResult SdlHitTestFromHT(LRESULT ht) {
  switch (ht) {
    case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
    case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOP: return SDL_HITTEST_RESIZE_TOP;
    case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
    case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
    case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
    default: return SDL_HITTEST_NORMAL;
  }
}

std::vector<SDL_Rect> CopyFrameToSurface(const TBitmap& frame, SDL_Surface* target, const std::vector<TRect>& dirty) {
  std::vector<SDL_Rect> copied;
  if (frame.IsEmpty() || !target) return copied;
  cairo_surface_t* surface = frame.Surface();
  // cairo's ARGB32 is a native-endian 32-bit word with alpha on top: SDL's ARGB8888.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      cairo_image_surface_get_data(surface), frame.Width(), frame.Height(), 32,
      cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_ARGB8888);
  if (!source) throw ESdlError(SdlReason(u"The frame cannot be wrapped for the window"));
  // A plain copy: blending would mix the frame with what the window showed before.
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);

  const SDL_Rect bounds = Intersect({0, 0, frame.Width(), frame.Height()}, {0, 0, target->w, target->h});
  std::vector<SDL_Rect> wanted;
  if (dirty.empty()) {
    wanted.push_back(bounds);
  } else {
    for (const TRect& r : dirty) wanted.push_back(Intersect(bounds, {r.Left, r.Top, r.Width(), r.Height()}));
  }
  for (SDL_Rect r : wanted) {
    if (r.w <= 0 || r.h <= 0) continue;
    SDL_Rect to = r;  // SDL_BlitSurface writes the clipped rectangle back
    if (SDL_BlitSurface(source, &r, target, &to) != 0) {
      SDL_FreeSurface(source);
      throw ESdlError(SdlReason(u"The frame cannot be copied to the window"));
    }
    copied.push_back(r);
  }
  SDL_FreeSurface(source);
  return copied;
}

TSdlWindow::TSdlWindow(ISdlWindowHost& host, IWindowClient& client, const TWindowParams& params)
    : fHost(&host), fClient(client), fScale(params.Scale > 0 ? params.Scale : 1) {
  const TRect& b = params.Bounds;
  fWindow = SDL_CreateWindow(ToUtf8(params.Caption).c_str(), b.Left, b.Top, std::max(1, b.Width()),
                             std::max(1, b.Height()), CreationFlags(params));
  if (!fWindow) throw ESdlError(SdlReason(u"The window cannot be created"));
  fId = SDL_GetWindowID(fWindow);
  SDL_SetWindowData(fWindow, kDataKey, this);
  UpdateMaximumSize();
  fTakesFocus = !params.Popup;
  SetHitTest(!FramedBySystem(params));
  fWnd = CreateWinWindow({Bounds(), fScale, this, StacksAsTopmost(params), params.Owner ? params.Owner->Wnd() : nullptr,
                          FramedBySystem(params)});
  // The window manager keeps the window above its owner (on X11 a transient-for hint).
  if (const auto* owner = dynamic_cast<const TSdlWindow*>(params.Owner); owner && owner->fWindow)
    SDL_SetWindowModalFor(fWindow, owner->fWindow);
  fHost->AddWindow(this);
}

TSdlWindow::~TSdlWindow() {
  // The client usually destroyed the record already (WM_DESTROY while it still exists); then this
  // finds an unknown window and does nothing.
  DestroyWinWindow(fWnd);
  if (fHost) {
    const bool wantedText = fTextInput;
    fHost->RemoveWindow(this);
    if (wantedText) fHost->UpdateTextInput();
  }
  if (fWindow) {
    SDL_SetWindowData(fWindow, kDataKey, nullptr);
    SDL_DestroyWindow(fWindow);
  }
}

void TSdlWindow::PlatformGone() {
  if (fWindow) SDL_DestroyWindow(fWindow);
  fWindow = nullptr;
  fHost = nullptr;
}

TSdlWindow* TSdlWindow::FromSdl(SDL_Window* window) {
  return window ? static_cast<TSdlWindow*>(SDL_GetWindowData(window, kDataKey)) : nullptr;
}

TSdlWindow* TSdlWindow::FromId(Uint32 windowId) { return FromSdl(SDL_GetWindowFromID(windowId)); }

TRect TSdlWindow::Bounds() const {
  if (!fWindow) return {};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(fWindow, &x, &y);
  SDL_GetWindowSize(fWindow, &w, &h);
  return {x, y, x + w, y + h};
}

void TSdlWindow::MoveSdlWindow(const TRect& bounds) {
  if (!fWindow) return;
  const TRect old = Bounds();
  if (bounds.Left != old.Left || bounds.Top != old.Top) SDL_SetWindowPosition(fWindow, bounds.Left, bounds.Top);
  if (bounds.Width() != old.Width() || bounds.Height() != old.Height())
    SDL_SetWindowSize(fWindow, std::max(1, bounds.Width()), std::max(1, bounds.Height()));
}

void TSdlWindow::SetBounds(const TRect& bounds) {
  MoveSdlWindow(bounds);
  SetWinWindowBounds(fWnd, bounds);
}

void TSdlWindow::SetCaption(const String& caption) {
  if (fWindow) SDL_SetWindowTitle(fWindow, ToUtf8(caption).c_str());
}

bool TSdlWindow::Visible() const { return fWindow && (SDL_GetWindowFlags(fWindow) & SDL_WINDOW_SHOWN) != 0; }

void TSdlWindow::Show() {
  if (!fWindow) return;
  // SDL maps the window raised, so it goes on top of the stacking list too.
  if (fTakesFocus)
    SDL_ShowWindow(fWindow);
  else
    ShowSdlPopupWindow(fWindow);
  SetWinWindowVisible(fWnd, Visible());
}

void TSdlWindow::Hide() {
  if (!fWindow) return;
  SDL_HideWindow(fWindow);
  SetWinWindowVisible(fWnd, Visible());
}

void TSdlWindow::SetWindowState(TWindowState state) {
  if (state == fState) return;
  fState = state;
  // The record's state goes first so the WM_SIZE of the new bounds carries it.
  SetWinWindowZoomed(fWnd, state == TWindowState::wsMaximized);
  SetWinWindowIconic(fWnd, state == TWindowState::wsMinimized);
  if (!fWindow) return;
  switch (state) {
    case TWindowState::wsMinimized: SDL_MinimizeWindow(fWindow); break;
    case TWindowState::wsMaximized: SDL_MaximizeWindow(fWindow); break;
    case TWindowState::wsNormal: SDL_RestoreWindow(fWindow); break;
  }
}

void TSdlWindow::UpdateMaximumSize() {
  // No larger than a form lets its window be: a window manager then keeps the user's sizing
  // within it.
  const TSize most = MaxWindowSize();
  if (fWindow) SDL_SetWindowMaximumSize(fWindow, most.cx, most.cy);
}

void TSdlWindow::SetMinimumSize(TSize size) {
  if (size == fMinimumSize) return;
  fMinimumSize = size;
  // SDL takes no zero: one pixel is no limit.
  if (fWindow) SDL_SetWindowMinimumSize(fWindow, std::max(1, size.cx), std::max(1, size.cy));
}

void TSdlWindow::Activate() {
  if (!fWindow) return;
  SDL_RaiseWindow(fWindow);
  BringWinWindowToTop(fWnd);
  // Raising asks a window manager for the keyboard; without one (or with one that ignores the
  // request) nothing would give it, so the window takes it itself. A driver that cannot has
  // nothing to give.
  if (fTakesFocus) SDL_SetWindowInputFocus(fWindow);
}

void TSdlWindow::Present(const TBitmap& frame, const std::vector<TRect>& dirty) {
  if (!fWindow) return;
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
  if (!surface) throw ESdlError(SdlReason(u"The window has no surface"));
  // A surface made since the last frame (first frame, new size) holds nothing yet; SDL may have
  // made it where the old one was, so the size counts too.
  const bool whole = dirty.empty() || surface != fLastSurface || surface->w != fLastSurfaceW || surface->h != fLastSurfaceH;
  fLastSurface = surface;
  fLastSurfaceW = surface->w;
  fLastSurfaceH = surface->h;
  const std::vector<SDL_Rect> copied = CopyFrameToSurface(frame, surface, whole ? std::vector<TRect>{} : dirty);
  ++fPresents;
  if (copied.empty()) return;
  const int result = whole ? SDL_UpdateWindowSurface(fWindow)
                           : SDL_UpdateWindowSurfaceRects(fWindow, copied.data(), int(copied.size()));
  if (result != 0) throw ESdlError(SdlReason(u"The window cannot show its frame"));
}

void TSdlWindow::SetTextInput(bool on) {
  if (on == fTextInput) return;
  fTextInput = on;
  if (fHost) fHost->UpdateTextInput();
}

void TSdlWindow::DpiChanged(int newDpi) { fClient.HandleDpiChanged(newDpi); }

SDL_HitTestResult TSdlWindow::HitTest(SDL_Point windowPoint) const {
  if (!fWindow) return SDL_HITTEST_NORMAL;
  int x = 0, y = 0;
  SDL_GetWindowPosition(fWindow, &x, &y);
  return SdlHitTestFromHT(SendMessageW(fWnd, WM_NCHITTEST, 0, MAKELPARAM(x + windowPoint.x, y + windowPoint.y)));
}

SDL_HitTestResult TSdlWindow::HitTestCallback(SDL_Window* /*sdlWindow*/, const SDL_Point* area, void* window) {
  // Nothing may unwind through SDL's C frames, and the application's exception handling (a
  // message box with a loop of its own) must not run inside SDL's event reading.
  auto* self = static_cast<TSdlWindow*>(window);
  try {
    return self->HitTest(*area);
  } catch (...) {
    if (self->fHost) self->fHost->DeferException(std::current_exception());
    return SDL_HITTEST_NORMAL;
  }
}

void TSdlWindow::SetHitTest(bool on) {
  if (!fWindow) return;
  if (on)
    fHitTestInstalled = SDL_SetWindowHitTest(fWindow, &TSdlWindow::HitTestCallback, this) == 0;
  else if (std::exchange(fHitTestInstalled, false))
    SDL_SetWindowHitTest(fWindow, nullptr, nullptr);
}

void TSdlWindow::Close(HWND /*hwnd*/) { fClient.HandleCloseRequest(); }

void TSdlWindow::FrameChanged(HWND /*hwnd*/, bool systemFrame) {
  if (!fWindow) return;
  // On X11 this is the decoration asked of the window manager (_MOTIF_WM_HINTS); the program's
  // own frame then moves and sizes the window through the hit test.
  SDL_SetWindowBordered(fWindow, systemFrame ? SDL_TRUE : SDL_FALSE);
  SetHitTest(!systemFrame);
}

void TSdlWindow::WindowPosChanged(HWND /*hwnd*/, const TRect& bounds) {
  MoveSdlWindow(bounds);
  // What the window took: SDL keeps it within its minimum size.
  fClient.HandleBoundsChanged(Bounds());
}

}  // namespace fmx
