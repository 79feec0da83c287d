// The part of the Windows API that the framework's window hooks are written against: window
// procedures chained through GWL_WNDPROC, a per-window context in GWL_USERDATA, the last-error
// protocol, non-client hit testing and sizing messages, SetWindowPos, the DWM frame and the
// stacking order of top-level windows (EnumThreadWindows, WS_EX_TOPMOST). There is
// no Windows here: every window of the UI layer has a record in this module, the window system
// backend keeps the record in step with the real window (the fmx:: functions at the end) and
// sends the messages below to the window's procedure chain, so the hook code runs unchanged.
// Main thread only, like window procedures; the last error is per thread.
#pragma once

#include <cstdint>

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysObjects.h"

// --- Types -------------------------------------------------------------------------------------
struct HWND__;  // never defined: a handle is only compared and passed back
using HWND = HWND__*;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using BOOL = int;
using HRESULT = std::int32_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// Other libraries (glib) define these as macros; either definition gives 1 and 0.
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif

struct POINT {
  LONG x = 0, y = 0;
};
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
};
struct MINMAXINFO {
  POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};
// WM_NCCALCSIZE with wParam TRUE: rgrc[0] is the proposed window rectangle and becomes the client
// rectangle; rgrc[1] the old window rectangle, rgrc[2] the old client rectangle (screen pixels).
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos = nullptr;
};
struct MARGINS {
  int cxLeftWidth = 0, cxRightWidth = 0, cyTopHeight = 0, cyBottomHeight = 0;
};

// --- Messages ----------------------------------------------------------------------------------
inline constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
                      WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007,
                      WM_KILLFOCUS = 0x0008, WM_PAINT = 0x000F, WM_CLOSE = 0x0010,
                      WM_SETTINGCHANGE = 0x001A, WM_GETMINMAXINFO = 0x0024, WM_GETOBJECT = 0x003D,
                      WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084,
                      WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
                      WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202,
                      WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205,
                      WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MOUSEWHEEL = 0x020A,
                      WM_MOUSELEAVE = 0x02A3, WM_DPICHANGED = 0x02E0, WM_USER = 0x0400;

// WM_ACTIVATE: the low word of wParam.
inline constexpr WORD WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// WM_SIZE: wParam.
inline constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
// WM_SETTINGCHANGE: wParam.
inline constexpr WPARAM SPI_SETWORKAREA = 0x002F, SPI_SETCLIENTAREAANIMATION = 0x1043;

// WM_NCHITTEST answers.
inline constexpr LRESULT HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1,
                         HTCAPTION = 2, HTSYSMENU = 3, HTMINBUTTON = 8, HTMAXBUTTON = 9,
                         HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14,
                         HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTCLOSE = 20;

// Window slots; only these are kept (GWL_EXSTYLE is read-only: the layer sets it).
inline constexpr int GWL_WNDPROC = -4, GWL_USERDATA = -21, GWLP_WNDPROC = -4, GWLP_USERDATA = -21,
                     GWL_EXSTYLE = -20;

// Extended window styles; the layer keeps only this one (a stay-on-top window).
inline constexpr LONG_PTR WS_EX_TOPMOST = 0x00000008;

inline constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
                      SWP_NOREDRAW = 0x0008, SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020,
                      SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080, SWP_NOCOPYBITS = 0x0100,
                      SWP_NOOWNERZORDER = 0x0200, SWP_NOSENDCHANGING = 0x0400,
                      SWP_DRAWFRAME = SWP_FRAMECHANGED, SWP_NOREPOSITION = SWP_NOOWNERZORDER,
                      SWP_DEFERERASE = 0x2000, SWP_ASYNCWINDOWPOS = 0x4000;

inline constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;

// GetWindow: the only relation kept.
inline constexpr UINT GW_OWNER = 4;

inline constexpr DWORD ERROR_SUCCESS = 0, ERROR_INVALID_PARAMETER = 87,
                       ERROR_INVALID_WINDOW_HANDLE = 1400, ERROR_INVALID_INDEX = 1413;
// S_OK comes with the runtime's interfaces (SysObjects.h).
inline constexpr HRESULT E_HANDLE = HRESULT(0x80070006u), E_INVALIDARG = HRESULT(0x80070057u);

// --- Packing of message parameters ---------------------------------------------------------------
constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// Each part keeps its low 16 bits; the result is zero-extended from 32 bits, as on Windows.
constexpr DWORD MAKELONG(int lo, int hi) { return DWORD(unsigned(lo) & 0xFFFF) | (DWORD(unsigned(hi) & 0xFFFF) << 16); }
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(MAKELONG(lo, hi)); }
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(MAKELONG(lo, hi)); }
// Signed: screen points left of or above the primary display are negative.
constexpr int GET_X_LPARAM(LPARAM l) { return std::int16_t(LOWORD(std::uintptr_t(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return std::int16_t(HIWORD(std::uintptr_t(l))); }

// --- Functions -----------------------------------------------------------------------------------
void SetLastError(DWORD error);
DWORD GetLastError();

// Returns the slot's previous value. On success the last error is left as it was, so a caller
// that must tell a previous value of 0 from a failure clears it first. Unknown window: 0 with
// ERROR_INVALID_WINDOW_HANDLE; another index: 0 with ERROR_INVALID_INDEX; a null window
// procedure is refused (0 with ERROR_INVALID_PARAMETER) because the chain must end somewhere.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);

// Calls `prev` as the window procedure of hwnd (0 when prev is null).
LRESULT CallWindowProcW(WNDPROC prev, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls the window's current procedure; 0 with ERROR_INVALID_WINDOW_HANDLE for an unknown window.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The end of every chain: WM_NCHITTEST → HTCLIENT inside the window (HTNOWHERE outside),
// WM_CLOSE → the owner's Close, everything else (WM_GETMINMAXINFO and WM_NCCALCSIZE leave their
// structures as they are: the whole window is client) → 0. A WM_NCCALCSIZE that reaches it
// keeps a framed window's system frame (see TWinWindowParams::SystemFrame).
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
// The calling thread's identifier (the kernel's thread id).
DWORD GetCurrentThreadId();
// Calls `proc` for each top-level window created on thread `threadId` in stacking order, topmost
// first, until it returns FALSE. Only shown windows are in the stacking list (a hidden window
// has no place in it until it is shown again). FALSE when `proc` stopped the walk or the thread
// has no such window, as on Windows. Windows destroyed by `proc` are passed over.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen pixels
BOOL GetClientRect(HWND hwnd, RECT* rect);  // client pixels: left and top are 0
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// GW_OWNER: the window this one was created owned by (it stays above it), nullptr for none or
// once that window is gone. Another command: nullptr with ERROR_INVALID_PARAMETER.
HWND GetWindow(HWND hwnd, UINT cmd);
// Moves and sizes the window (unless SWP_NOMOVE / SWP_NOSIZE). SWP_FRAMECHANGED or a new size
// sends WM_NCCALCSIZE (wParam TRUE); then WM_MOVE / WM_SIZE for what changed, and the owner
// hears of new bounds so the real window follows. hwndInsertAfter is ignored.
BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT flags);
// Keeps the margins (see fmx::WinWindowMargins); the compositor decides real shadows.
HRESULT DwmExtendFrameIntoClientArea(HWND hwnd, const MARGINS* margins);
// 96 × the window's scale; 0 for an unknown window.
UINT GetDpiForWindow(HWND hwnd);

// --- The layer's side ----------------------------------------------------------------------------
namespace fmx {

// What the default window procedure and SetWindowPos ask of the one who owns the real window.
class IWinWindowOwner {
 public:
  virtual ~IWinWindowOwner() = default;
  // WM_CLOSE reached the default procedure: close the window as the user asked.
  virtual void Close(HWND /*hwnd*/) {}
  // SetWindowPos gave the window new bounds (screen pixels); the real window should follow.
  virtual void WindowPosChanged(HWND /*hwnd*/, const TRect& /*bounds*/) {}
  // The window's chain took the frame over from the window system (false) or gave it back
  // (true); the real window should drop or take the window manager's decoration.
  virtual void FrameChanged(HWND /*hwnd*/, bool /*systemFrame*/) {}
};

struct TWinWindowParams {
  TRect Bounds;                       // screen pixels
  float Scale = 1;
  IWinWindowOwner* Owner = nullptr;   // must outlive the window; may be null
  bool Topmost = false;               // WS_EX_TOPMOST: stays above every window without it
  HWND OwnerWindow = nullptr;         // the window it stays above (an existing one), or none
  // Framed by the window system (a caption and sizing frame, drawn by the window manager
  // outside the bounds). As on Windows, the frame is what WM_NCCALCSIZE makes of it: it stays
  // while the message reaches the default procedure, and a chain that answers it itself (the
  // whole window is client) draws its own, so the owner is told to drop the system's.
  bool SystemFrame = false;
};

// A new window whose procedure is DefWindowProcW. Handles are never reused.
HWND CreateWinWindow(const TWinWindowParams& params);
// Sends WM_DESTROY and then WM_NCDESTROY through the chain (the window is still valid while
// they run), then the handle is invalid. False for an unknown window or one already being
// destroyed, so a hook that destroys the window from WM_DESTROY does not repeat the messages.
bool DestroyWinWindow(HWND hwnd);

// The backend reports changes of the real window. Each is silent on an equal value.
// New bounds: WM_NCCALCSIZE when the size changed, then WM_MOVE / WM_SIZE (the owner is not told
// of the bounds, only of a change of the frame).
void SetWinWindowBounds(HWND hwnd, const TRect& bounds);
// State only; set it before the bounds that go with it, so WM_SIZE carries the new state.
void SetWinWindowZoomed(HWND hwnd, bool zoomed);
void SetWinWindowIconic(HWND hwnd, bool iconic);
// Sends WM_DPICHANGED: both words of wParam are the new DPI, lParam a RECT* with the bounds
// scaled by new ÷ old about the top-left corner (what the window would need to keep its size in
// device-independent units).
void SetWinWindowScale(HWND hwnd, float scale);
float WinWindowScale(HWND hwnd);  // 0 for an unknown window

// The stacking list of the shown windows (EnumThreadWindows reads it): topmost windows above
// the others, each band newest-raised first. The backend keeps it as the window system stacks
// the real windows. Showing a window puts it on top of its band; hiding or destroying it takes
// it out. A window that goes on top takes the shown windows it owns (GW_OWNER) up with it, so
// owned windows stay above their owner. Silent on an equal value.
void SetWinWindowVisible(HWND hwnd, bool visible);
// Moves a window into or out of the topmost band; a shown one goes to the top of its new band.
void SetWinWindowTopmost(HWND hwnd, bool topmost);
// Raises a shown window to the top of its band (activation, BringToFront); nothing for a
// hidden one.
void BringWinWindowToTop(HWND hwnd);

// Sends the message to every window, oldest first (as a broadcast of WM_SETTINGCHANGE does);
// windows destroyed meanwhile are skipped.
void SendMessageToAllWinWindows(UINT msg, WPARAM wParam, LPARAM lParam);
int WinWindowCount();

// Inspection (tests): the last margins given to DwmExtendFrameIntoClientArea and how often it
// was called; how often SetWindowPos was called, and how often with SWP_FRAMECHANGED.
MARGINS WinWindowMargins(HWND hwnd);
int WinWindowExtendFrameCount(HWND hwnd);
int WinWindowSetPosCount(HWND hwnd);
int WinWindowFrameChangedCount(HWND hwnd);
// Whether the window system frames the window now (false for an unknown window).
bool WinWindowHasSystemFrame(HWND hwnd);

}  // namespace fmx
