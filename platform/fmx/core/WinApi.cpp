/*
 * Keeps a model of Win32 windows in memory: a map of records by handle, and a separate stacking
 * list of the shown ones. Messages are direct calls into a record's window procedure, which hooks
 * replace through SetWindowLongPtrW and which ends in DefWindowProcW. Bounds changes from either
 * side go through ApplyBounds, which sends the messages and works out the client area and who
 * draws the frame. Since a procedure may destroy its window, records are looked up again after
 * messages. The window's owner interface hears of close requests, frame changes and bounds set
 * through SetWindowPos.
 */
#include "platform/fmx/core/WinApi.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

struct TWindowRecord {
  fmx::TRect Bounds;
  // The client rectangle as distances from the window's edges, so a move keeps it.
  fmx::TRect ClientInsets;
  float Scale = 1;
  bool Zoomed = false;
  bool Iconic = false;
  // Set while the destroy messages run, so a procedure that destroys the window again is turned
  // away.
  bool Destroying = false;
  bool Visible = false;
  bool Topmost = false;
  bool FramedStyle = false;  // created with a system frame
  bool SystemFrame = false;  // framed by the window system now
  // Cleared before each WM_NCCALCSIZE and set by DefWindowProcW; still false afterwards means that
  // a hook answered the message itself.
  bool CalcSizeReachedDefault = false;
  DWORD ThreadId = 0;
  WNDPROC Proc = &DefWindowProcW;
  LONG_PTR UserData = 0;
  fmx::IWinWindowOwner* Owner = nullptr;
  std::uintptr_t OwnerWindow = 0;  // the window this one stays above; 0 for none
  MARGINS Margins;
  int ExtendFrameCount = 0;
  int SetPosCount = 0;
  int FrameChangedCount = 0;
};

// Keyed by handle value; std::map keeps creation order because handles only grow.
std::map<std::uintptr_t, TWindowRecord>& Windows() {
  static std::map<std::uintptr_t, TWindowRecord> windows;
  return windows;
}

// The shown windows, topmost first: the topmost band, then the others.
std::vector<std::uintptr_t>& Stacking() {
  static std::vector<std::uintptr_t> stacking;
  return stacking;
}

// One value per thread. Successful calls here leave it as it was, so a caller that must tell a
// valid 0 from a failure clears it first.
thread_local DWORD tLastError = ERROR_SUCCESS;

// Window procedures may create, destroy or move windows, so no record reference is kept
// across a call into one: look the window up again afterwards.
TWindowRecord* Find(HWND hwnd) {
  auto& windows = Windows();
  auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == windows.end() ? nullptr : &it->second;
}

// For the Win32 calls that report a bad handle through GetLastError; plain Find leaves the last
// error alone.
TWindowRecord* FindOrFail(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

void Unstack(std::uintptr_t handle) {
  auto& stacking = Stacking();
  stacking.erase(std::remove(stacking.begin(), stacking.end(), handle), stacking.end());
}

// Puts a shown window on top of its band: first of all for a topmost one, after the last
// topmost one otherwise. The shown windows it owns follow it up, so they stay above it.
void StackOnTop(std::uintptr_t handle, const TWindowRecord& w, int depth = 0) {
  // Taken out first, so a window being raised is not listed twice.
  Unstack(handle);
  auto& stacking = Stacking();
  // With topmost T1, T2 and normal A, B, raising B skips T1 and T2 and gives T1, T2, B, A; raising
  // T2 gives T2, T1, A, B.
  auto at = stacking.begin();
  if (!w.Topmost)
    while (at != stacking.end() && Windows().at(*at).Topmost) ++at;
  stacking.insert(at, handle);
  // Owners cannot form a cycle (each owner is older than what it owns), but a bound keeps a
  // broken chain from recursing without end.
  if (depth > 64) return;
  // Collected before any is raised, because each raise rearranges the list being walked.
  std::vector<std::uintptr_t> owned;
  for (std::uintptr_t h : Stacking())
    if (Windows().at(h).OwnerWindow == handle) owned.push_back(h);
  // Bottom first, so the owned windows keep their order among themselves.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) StackOnTop(*it, Windows().at(*it), depth + 1);
}

std::uintptr_t Key(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

RECT ToRect(const fmx::TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
fmx::TRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Bounds 100, 100, 500, 400 with insets 8, 30, 8, 8 give the client 108, 130, 492, 392. Insets
// larger than the window give a negative width or height.
fmx::TRect ClientOf(const TWindowRecord& w) {
  return {w.Bounds.Left + w.ClientInsets.Left, w.Bounds.Top + w.ClientInsets.Top,
          w.Bounds.Right - w.ClientInsets.Right, w.Bounds.Bottom - w.ClientInsets.Bottom};
}

// Applies new bounds with the messages Windows sends for them; returns false when the window
// went away on the way.
bool ApplyBounds(HWND hwnd, const fmx::TRect& bounds, bool frameChanged, WINDOWPOS* pos) {
  // The caller must have checked that the window exists; the record is used here without a test.
  TWindowRecord* w = Find(hwnd);
  const fmx::TRect old = w->Bounds;
  const bool moved = bounds.Left != old.Left || bounds.Top != old.Top;
  const bool sized = bounds.Width() != old.Width() || bounds.Height() != old.Height();
  // A pure move skips WM_NCCALCSIZE, since the insets stay valid when the window only shifts.
  if (frameChanged || sized) {
    NCCALCSIZE_PARAMS params;
    // The first rectangle goes in as the new window bounds and comes back as the client rectangle;
    // the other two carry the old bounds and the old client.
    params.rgrc[0] = ToRect(bounds);
    params.rgrc[1] = ToRect(old);
    params.rgrc[2] = ToRect(ClientOf(*w));
    params.lppos = pos;
    w->CalcSizeReachedDefault = false;
    SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!(w = Find(hwnd))) return false;
    const fmx::TRect client = FromRect(params.rgrc[0]);
    // For bounds 0, 0, 800, 600 and a returned client of 0, 30, 800, 600 the insets are 0, 30, 0,
    // 0. A rectangle left untouched gives zero insets, so the client fills the window.
    w->ClientInsets = {client.Left - bounds.Left, client.Top - bounds.Top, bounds.Right - client.Right,
                       bounds.Bottom - client.Bottom};
    // A hook that keeps WM_NCCALCSIZE from the default procedure takes the frame over. A window
    // created without a system frame cannot gain one this way.
    const bool systemFrame = w->FramedStyle && w->CalcSizeReachedDefault;
    if (systemFrame != w->SystemFrame) {
      w->SystemFrame = systemFrame;
      if (w->Owner) w->Owner->FrameChanged(hwnd, systemFrame);
      if (!(w = Find(hwnd))) return false;
    }
  }
  // Stored only now: during WM_NCCALCSIZE GetWindowRect still answers with the old bounds, while
  // WM_MOVE and WM_SIZE see the new ones.
  w->Bounds = bounds;
  // The client and the size kind are read before the messages go out, as the record may be gone
  // after either of them.
  const fmx::TRect client = ClientOf(*w);
  // Minimized wins when both flags are set.
  const WPARAM sizeKind = w->Iconic ? SIZE_MINIMIZED : w->Zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
  if (moved) {
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(client.Left, client.Top));
    if (!Find(hwnd)) return false;
  }
  if (sized) {
    SendMessageW(hwnd, WM_SIZE, sizeKind, MAKELPARAM(client.Width(), client.Height()));
    if (!Find(hwnd)) return false;
  }
  return true;
}

}  // namespace

void SetLastError(DWORD error) { tLastError = error; }
DWORD GetLastError() { return tLastError; }

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
    case GWL_USERDATA: return w->UserData;
    // Built from the record's flag, and the only extended style reported. SetWindowLongPtrW does
    // not take this index; SetWinWindowTopmost changes the flag, because the stacking has to
    // follow it.
    case GWL_EXSTYLE: return w->Topmost ? WS_EX_TOPMOST : 0;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: {
      if (value == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // The caller gets the procedure it replaced and passes messages on to it with
      // CallWindowProcW; this is what forms the chain.
      const WNDPROC previous = w->Proc;
      w->Proc = reinterpret_cast<WNDPROC>(value);
      return reinterpret_cast<LONG_PTR>(previous);
    }
    case GWL_USERDATA: return std::exchange(w->UserData, value);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC prev, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return prev ? prev(hwnd, msg, wParam, lParam) : 0;
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return 0;
  // Runs at once on the calling thread. The record may be gone when the procedure returns, so it
  // is not touched again.
  return w->Proc(hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM /*wParam*/, LPARAM lParam) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCHITTEST:
      // The point is in screen pixels and is tested against the whole window, so the default
      // answer names no border or caption part. The signed macros keep coordinates left of or
      // above the origin negative.
      return w->Bounds.Contains({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) ? HTCLIENT : HTNOWHERE;
    case WM_CLOSE:
      // Only passes the request on; the record is not erased here.
      if (w->Owner) w->Owner->Close(hwnd);
      return 0;
    case WM_NCCALCSIZE:
      // The rectangle is left as it came, so by default the client area equals the window bounds.
      w->CalcSizeReachedDefault = true;
      return 0;
    default:
      return 0;
  }
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  return w && w->Visible ? TRUE : FALSE;
}

DWORD GetCurrentThreadId() { return DWORD(::gettid()); }

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A snapshot: the procedure may show, hide, raise or destroy windows.
  const std::vector<std::uintptr_t> stacking = Stacking();
  bool found = false;
  for (std::uintptr_t handle : stacking) {
    const TWindowRecord* w = Find(reinterpret_cast<HWND>(handle));
    // Skips windows destroyed since the snapshot and those created on another thread. Hidden
    // windows are not in the stacking list, so they are not reported.
    if (!w || w->ThreadId != threadId) continue;
    found = true;
    // FALSE means either that the procedure stopped the walk or that the thread has no shown
    // window.
    if (!proc(reinterpret_cast<HWND>(handle), lParam)) return FALSE;
  }
  return found ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = ToRect(w->Bounds);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The client's own coordinates start at 0, 0. Insets wider than the window are cut to an empty
  // size: width 10 with insets of 8 on both sides gives -6, reported as 0.
  const fmx::TRect client = ClientOf(*w);
  *rect = {0, 0, std::max(0, client.Width()), std::max(0, client.Height())};
  return TRUE;
}

BOOL IsZoomed(HWND hwnd) {
  TWindowRecord* w = FindOrFail(hwnd);
  return w && w->Zoomed ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  TWindowRecord* w = FindOrFail(hwnd);
  return w && w->Iconic ? TRUE : FALSE;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return nullptr;
  if (cmd != GW_OWNER) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A window without an owner gives null with no error set, unlike a bad handle.
  return reinterpret_cast<HWND>(w->OwnerWindow);
}

BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT flags) {
  TWindowRecord* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  // Counts calls on an existing window, including those that change nothing.
  ++w->SetPosCount;
  const bool frameChanged = (flags & SWP_FRAMECHANGED) != 0;
  if (frameChanged) ++w->FrameChangedCount;
  fmx::TRect bounds = w->Bounds;
  // Moving keeps the size and sizing keeps the top left corner. From 10, 10, 110, 60 with
  // SWP_NOMOVE, cx 200 and cy -5, the result is 10, 10, 210, 10, as a negative size counts as 0.
  if (!(flags & SWP_NOMOVE)) bounds = {x, y, x + bounds.Width(), y + bounds.Height()};
  if (!(flags & SWP_NOSIZE)) {
    bounds.Right = bounds.Left + std::max(0, cx);
    bounds.Bottom = bounds.Top + std::max(0, cy);
  }
  const fmx::TRect old = w->Bounds;
  WINDOWPOS pos{hwnd, hwndInsertAfter, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), flags};
  // A window destroyed by its own procedure on the way still counts as success, but there is
  // nothing left to report to its owner.
  if (!ApplyBounds(hwnd, bounds, frameChanged, &pos)) return TRUE;
  w = Find(hwnd);
  // The owner hears only of a real change, judged by the bounds the record holds after the
  // messages.
  if (w->Bounds != old && w->Owner) w->Owner->WindowPosChanged(hwnd, w->Bounds);
  return TRUE;
}

HRESULT DwmExtendFrameIntoClientArea(HWND hwnd, const MARGINS* margins) {
  TWindowRecord* w = Find(hwnd);
  if (!w) return E_HANDLE;
  if (!margins) return E_INVALIDARG;
  w->Margins = *margins;
  ++w->ExtendFrameCount;
  return S_OK;
}

UINT GetDpiForWindow(HWND hwnd) {
  TWindowRecord* w = FindOrFail(hwnd);
  // A scale of 1 is 96 DPI, so 1.25 gives 120 and 1.5 gives 144.
  return w ? UINT(std::lround(USER_DEFAULT_SCREEN_DPI * w->Scale)) : 0;
}

namespace fmx {

HWND CreateWinWindow(const TWinWindowParams& params) {
  // Spaced like real handles and never reused, so a stale handle can never reach a new window.
  static std::uintptr_t nextHandle = 0x10000;
  nextHandle += 0x10;
  // The new window starts hidden, with DefWindowProcW as its procedure, and no message is sent for
  // its creation.
  TWindowRecord& w = Windows()[nextHandle];
  w.Bounds = params.Bounds;
  w.Scale = params.Scale;
  w.Owner = params.Owner;
  // Only an existing, older window can own this one.
  if (Find(params.OwnerWindow)) w.OwnerWindow = Key(params.OwnerWindow);
  w.Topmost = params.Topmost;
  w.FramedStyle = w.SystemFrame = params.SystemFrame;
  w.ThreadId = GetCurrentThreadId();
  return reinterpret_cast<HWND>(nextHandle);
}

bool DestroyWinWindow(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  if (!w || w->Destroying) return false;
  w->Destroying = true;
  // The handle goes away even when a procedure throws.
  struct TErase {
    HWND Handle;
    ~TErase() {
      Unstack(Key(Handle));
      Windows().erase(Key(Handle));
      // What it owned stays, owned by nothing.
      for (auto& [handle, record] : Windows())
        if (record.OwnerWindow == Key(Handle)) record.OwnerWindow = 0;
    }
  } erase{hwnd};
  // The record still exists during both messages, so procedures can read the window's data; it is
  // erased when this function is left.
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  return true;
}

void SetWinWindowBounds(HWND hwnd, const TRect& bounds) {
  TWindowRecord* w = Find(hwnd);
  if (!w || w->Bounds == bounds) return;
  // Sends the same messages as SetWindowPos but does not call the owner's WindowPosChanged, and
  // the procedure gets a null position pointer in WM_NCCALCSIZE.
  ApplyBounds(hwnd, bounds, false, nullptr);
}

void SetWinWindowZoomed(HWND hwnd, bool zoomed) {
  // Sends nothing itself. Set it before the bounds change, so that the WM_SIZE which follows
  // carries the right kind.
  if (TWindowRecord* w = Find(hwnd)) w->Zoomed = zoomed;
}

void SetWinWindowIconic(HWND hwnd, bool iconic) {
  if (TWindowRecord* w = Find(hwnd)) w->Iconic = iconic;
}

void SetWinWindowScale(HWND hwnd, float scale) {
  TWindowRecord* w = Find(hwnd);
  // Written as a negated comparison so that NaN is refused along with zero and negative scales.
  if (!w || w->Scale == scale || !(scale > 0)) return;
  const float ratio = scale / w->Scale;
  w->Scale = scale;
  const TRect& b = w->Bounds;
  // Going from scale 1 to 1.5, an 800 by 600 window is offered 1200 by 900 at the same top left
  // corner. This is only a suggestion to the procedure; the bounds are not changed here.
  RECT suggested{b.Left, b.Top, b.Left + LONG(std::lround(b.Width() * ratio)),
                 b.Top + LONG(std::lround(b.Height() * ratio))};
  // Read after the new scale is stored, so the message carries the new DPI.
  const int dpi = int(GetDpiForWindow(hwnd));
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

float WinWindowScale(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  return w ? w->Scale : 0;
}

void SetWinWindowVisible(HWND hwnd, bool visible) {
  TWindowRecord* w = Find(hwnd);
  if (!w || w->Visible == visible) return;
  // Visible and the stacking list change together: a window is in the list exactly while it is
  // shown.
  w->Visible = visible;
  if (visible)
    StackOnTop(Key(hwnd), *w);
  else
    Unstack(Key(hwnd));
}

void SetWinWindowTopmost(HWND hwnd, bool topmost) {
  TWindowRecord* w = Find(hwnd);
  if (!w || w->Topmost == topmost) return;
  // Must be set before restacking, which reads it to choose the band. A hidden window gets its
  // place when it is shown.
  w->Topmost = topmost;
  if (w->Visible) StackOnTop(Key(hwnd), *w);
}

void BringWinWindowToTop(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  if (w && w->Visible) StackOnTop(Key(hwnd), *w);
}

void SendMessageToAllWinWindows(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The handles are copied first, as a procedure may create or destroy windows and so change the
  // map. Hidden windows get the message too, in creation order.
  std::vector<HWND> handles;
  for (const auto& [handle, record] : Windows()) handles.push_back(reinterpret_cast<HWND>(handle));
  for (HWND hwnd : handles)
    if (Find(hwnd)) SendMessageW(hwnd, msg, wParam, lParam);
}

int WinWindowCount() { return int(Windows().size()); }

MARGINS WinWindowMargins(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  return w ? w->Margins : MARGINS{};
}

int WinWindowExtendFrameCount(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  return w ? w->ExtendFrameCount : 0;
}

int WinWindowSetPosCount(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  return w ? w->SetPosCount : 0;
}

int WinWindowFrameChangedCount(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  return w ? w->FrameChangedCount : 0;
}

bool WinWindowHasSystemFrame(HWND hwnd) {
  TWindowRecord* w = Find(hwnd);
  return w && w->SystemFrame;
}

}  // namespace fmx
