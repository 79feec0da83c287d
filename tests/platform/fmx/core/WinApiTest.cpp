/*
 * Checks the Win32 window calls on windows made by fmx::CreateWinWindow, mostly by subclassing
 * them the way a custom-frame window does. InstallFrameHook parks a THookContext in the window's
 * user data and puts FrameHookProc in its procedure slot; from then on each message is logged in
 * the context and either answered there or passed on to the previous procedure. The tests compare
 * three records: what the hook saw, what the TRecordingOwner was told, and what the window's own
 * getters report. The window holds only raw pointers, so a context must outlive the window or be
 * unhooked first.
 */
#include "platform/fmx/core/WinApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using fmx::TRect;

// The per-window context of a frame hook, kept in GWL_USERDATA as the framework keeps its own.
struct THookContext {
  // Null until InstallFrameHook has swapped the procedures; FrameHookProc forwards through it.
  WNDPROC OldProc = nullptr;
  // In window pixels and not scaled with the DPI. It is both the width of the resize edges and the
  // inset of a maximised client area.
  int Border = 8;
  // Counted from the window's top edge, border included, so only 30 - 8 = 22 rows answer as
  // caption.
  int CaptionHeight = 30;
  // Logged on entry, so it holds answered and forwarded messages alike, in order of arrival.
  std::vector<UINT> Seen;
  // Runs parallel to SizeParams: entry i of both comes from the same WM_SIZE.
  std::vector<WPARAM> SizeKinds;
  std::vector<LPARAM> SizeParams;
  // Copied before the hook insets rgrc[0], so these are the rectangles as sent. The lppos inside
  // is a bare pointer into the sender's data: compare it with null, but don't follow it once the
  // message has returned.
  std::vector<NCCALCSIZE_PARAMS> CalcSizes;
  std::vector<WPARAM> DpiParams;
  std::vector<RECT> DpiRects;
  int Destroys = 0;
  bool ValidInDestroy = false;
  // This switch and the two below make the hook misbehave on purpose. Set them before the message
  // that triggers them.
  bool DestroyAgainInDestroy = false;
  bool ThrowInDestroy = false;
  HWND DestroyOnSettingChange = nullptr;
};

// Null while the slot is 0, as on a new window or after RemoveFrameHook. FrameHookProc uses the
// result unchecked, so the slot must hold a context for as long as the hook is installed.
THookContext* ContextOf(HWND hwnd) {
  return reinterpret_cast<THookContext*>(GetWindowLongPtrW(hwnd, GWL_USERDATA));
}

// Resize edges `Border` wide, corners where two edges meet, a caption strip below the top edge;
// 0 = not ours (outside the window or plain client area).
LRESULT FrameZone(HWND hwnd, LPARAM lParam, const THookContext& ctx) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return 0;
  // The signed readers matter here: screen coordinates are negative on displays left of or above
  // the primary one.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  // Right and bottom are exclusive: for a window from 100 to 500, x = 499 is inside and x = 500 is
  // not.
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return 0;
  const bool left = x < r.left + ctx.Border, right = x >= r.right - ctx.Border;
  const bool top = y < r.top + ctx.Border, bottom = y >= r.bottom - ctx.Border;
  // Top and bottom go first because they also decide the corners; testing left first would turn
  // (100, 50) into HTLEFT instead of HTTOPLEFT. In a window narrower than two borders, left wins
  // over right.
  if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  // The edges have already returned, so with the top at 50 this leaves y = 58 to 79.
  if (y < r.top + ctx.CaptionHeight) return HTCAPTION;
  return 0;
}

// Logs the message, then takes one of two ways out: a return inside the switch ends the chain
// here, while a break falls through to CallWindowProcW and lets the previous procedure have it.
LRESULT FrameHookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  THookContext* ctx = ContextOf(hwnd);
  ctx->Seen.push_back(msg);
  switch (msg) {
    case WM_NCHITTEST:
      // A zone of 0 is forwarded rather than returned, so that the default procedure can tell
      // HTCLIENT from HTNOWHERE.
      if (const LRESULT zone = FrameZone(hwnd, lParam, *ctx)) return zone;
      break;
    case WM_GETMINMAXINFO: {
      // Multiplies before dividing to keep the precision in integers: 365 at 96 DPI, 365 * 192 /
      // 96 = 730 at 192.
      const int side = int(365 * GetDpiForWindow(hwnd) / USER_DEFAULT_SCREEN_DPI);
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {side, side};
      return 0;
    }
    case WM_NCCALCSIZE:
      // Only a nonzero wParam means that lParam points to NCCALCSIZE_PARAMS; otherwise it is a
      // single RECT and the cast would be wrong.
      if (wParam) {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        ctx->CalcSizes.push_back(*params);
        // No system frame: the whole window is client, less the part a maximised window
        // hangs off the display.
        if (IsZoomed(hwnd)) {
          // For a window of 1920 x 1040 at the origin this gives {8, 8, 1912, 1032}, a client area
          // of 1904 x 1024.
          RECT& r = params->rgrc[0];
          r = {r.left + ctx->Border, r.top + ctx->Border, r.right - ctx->Border, r.bottom - ctx->Border};
        }
        // Returning without forwarding is what takes the frame away from the system; a break here
        // would hand it back.
        return 0;
      }
      break;
    case WM_SIZE:
      ctx->SizeKinds.push_back(wParam);
      ctx->SizeParams.push_back(lParam);
      break;
    case WM_ACTIVATE: {
      // Only the low word is the activation state. The high word carries the minimised flag, so
      // testing the whole wParam would take a minimised, inactive window for an active one.
      const MARGINS margins{0, 0, LOWORD(wParam) != WA_INACTIVE ? 1 : 0, 0};
      DwmExtendFrameIntoClientArea(hwnd, &margins);
      break;
    }
    case WM_DPICHANGED:
      ctx->DpiParams.push_back(wParam);
      // Copies the rectangle, since lParam points to memory of the sender.
      ctx->DpiRects.push_back(*reinterpret_cast<const RECT*>(lParam));
      break;
    case WM_SETTINGCHANGE:
      // Destroys a window while a broadcast is still going through the list of windows.
      if (ctx->DestroyOnSettingChange) fmx::DestroyWinWindow(ctx->DestroyOnSettingChange);
      break;
    case WM_DESTROY:
      ++ctx->Destroys;
      ctx->ValidInDestroy = IsWindow(hwnd);
      if (ctx->DestroyAgainInDestroy) {
        // The nested call has to report false, because the destruction is already under way.
        EXPECT_FALSE(fmx::DestroyWinWindow(hwnd));
      }
      // Thrown after the records above are written, so a test can still read them; the message is
      // not forwarded in this case.
      if (ctx->ThrowInDestroy) throw std::runtime_error("hook failed");
      break;
  }
  return CallWindowProcW(ctx->OldProc, hwnd, msg, wParam, lParam);
}

// The install and remove steps as the framework writes them, judging each call by the last error.
bool InstallFrameHook(HWND hwnd, THookContext* ctx) {
  // SetWindowLongPtrW returns the former value, so 0 can mean either a failure or an empty slot.
  // The last error tells them apart, but a success does not reset it, hence the clearing first.
  SetLastError(0);
  // The context goes in before the procedure: FrameHookProc dereferences it on the first message
  // it gets.
  SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(ctx));
  if (GetLastError() != 0) return false;
  const LONG_PTR old = SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameHookProc));
  // The last error is still 0 from the check above, so a nonzero value can only come from this
  // call.
  if (old == 0 && GetLastError() != 0) return false;
  // The hook is already live at this point, so no message may reach the window between the swap
  // and this line.
  ctx->OldProc = reinterpret_cast<WNDPROC>(old);
  return true;
}

// Undoes InstallFrameHook in reverse, procedure first, so that the hook never runs without its
// context. The hook must be the outermost procedure: anything installed over it has to be taken
// off before this call.
bool RemoveFrameHook(HWND hwnd) {
  THookContext* ctx = ContextOf(hwnd);
  // No context means no hook, which makes a second removal return false.
  if (!ctx) return false;
  SetLastError(0);
  const LONG_PTR replaced = SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ctx->OldProc));
  // The slot gives back what it held, which proves that it was this hook that came off.
  if (replaced != reinterpret_cast<LONG_PTR>(&FrameHookProc)) return false;
  SetWindowLongPtrW(hwnd, GWL_USERDATA, 0);
  return GetLastError() == 0;
}

// Only takes notes. In particular Close does not destroy the window, so the handle stays valid
// after WM_CLOSE.
struct TRecordingOwner : fmx::IWinWindowOwner {
  std::vector<HWND> Closes;
  std::vector<TRect> PosChanges;
  std::vector<bool> Frames;
  void Close(HWND hwnd) override { Closes.push_back(hwnd); }
  void WindowPosChanged(HWND, const TRect& bounds) override { PosChanges.push_back(bounds); }
  void FrameChanged(HWND, bool systemFrame) override { Frames.push_back(systemFrame); }
};

// Takes screen coordinates and goes through the whole procedure chain. Each coordinate has to fit
// in 16 signed bits.
LRESULT HitTest(HWND hwnd, int x, int y) { return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)); }

// Converts to TRect, which can be compared directly; the zeroed RECT keeps a failed call from
// returning indeterminate values.
TRect BoundsOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right, r.bottom};
}

// RECT is a plain C struct with no equality operator.
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int CountOf(const std::vector<UINT>& seen, UINT msg) { return int(std::count(seen.begin(), seen.end(), msg)); }

// Gives each test a 400 x 600 window at scale 1. The context and the owner are members because
// they must survive TearDown: a hook left installed still logs the destruction into ctx. Tests may
// destroy the window themselves, since a second DestroyWinWindow just returns false.
class WinWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { hwnd = fmx::CreateWinWindow({kBounds, 1.0f, &owner}); }
  void TearDown() override { fmx::DestroyWinWindow(hwnd); }

  static constexpr TRect kBounds{100, 50, 500, 650};
  TRecordingOwner owner;
  THookContext ctx;
  HWND hwnd = nullptr;
};

// --- Subclassing ---------------------------------------------------------------------------------

TEST_F(WinWindowTest, NewWindowEndsItsChainInTheDefaultProcedure) {
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_USERDATA), 0);
  EXPECT_EQ(HitTest(hwnd, 300, 300), HTCLIENT);
  EXPECT_EQ(HitTest(hwnd, 500, 300), HTNOWHERE);  // right edge is exclusive
  EXPECT_EQ(BoundsOf(hwnd), kBounds);
  EXPECT_EQ(GetDpiForWindow(hwnd), 96u);
}

TEST_F(WinWindowTest, HookAnswersHitTestsByZoneAndForwardsTheRest) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  EXPECT_EQ(ctx.OldProc, &DefWindowProcW);
  EXPECT_EQ(ContextOf(hwnd), &ctx);

  struct TCase {
    int X, Y;
    LRESULT Zone;
  };
  // The points sit on both sides of each boundary. With a border of 8 the left edge ends at 100 +
  // 8 = 108, the right one starts at 500 - 8 = 492 and the bottom one at 650 - 8 = 642; the
  // caption ends at 50 + 30 = 80.
  const TCase cases[] = {
      {100, 50, HTTOPLEFT},     {499, 50, HTTOPRIGHT},  {100, 649, HTBOTTOMLEFT},
      {499, 649, HTBOTTOMRIGHT}, {107, 300, HTLEFT},     {108, 300, HTCLIENT},
      {492, 300, HTRIGHT},      {491, 300, HTCLIENT},   {300, 57, HTTOP},
      {300, 58, HTCAPTION},     {300, 79, HTCAPTION},   {300, 80, HTCLIENT},
      {300, 642, HTBOTTOM},     {300, 641, HTCLIENT},   {600, 300, HTNOWHERE},
      {300, 49, HTNOWHERE},
  };
  for (const TCase& c : cases) EXPECT_EQ(HitTest(hwnd, c.X, c.Y), c.Zone) << c.X << "," << c.Y;

  // What the hook does not answer still reaches the default procedure.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(owner.Closes, std::vector<HWND>{hwnd});
  EXPECT_EQ(CountOf(ctx.Seen, WM_NCHITTEST), int(std::size(cases)));
}

TEST_F(WinWindowTest, RemovingTheHookRestoresTheDefaultProcedure) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  // Proves the hook is live first; the same point has to answer HTCLIENT once the hook is off.
  ASSERT_EQ(HitTest(hwnd, 101, 300), HTLEFT);
  ASSERT_TRUE(RemoveFrameHook(hwnd));

  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_USERDATA), 0);
  const size_t seen = ctx.Seen.size();
  EXPECT_EQ(HitTest(hwnd, 101, 300), HTCLIENT);
  EXPECT_EQ(ctx.Seen.size(), seen);
  EXPECT_FALSE(RemoveFrameHook(hwnd));  // nothing left to remove
}

// A second procedure installed over the hook runs first and forwards into it.
WNDPROC gOuterOld = nullptr;
// Globals, because a window procedure has no parameter for a context and the user data slot
// belongs to the hook. This one points to a local of the test, so OuterProc must be out of the
// chain before the test returns, or TearDown would log through a dead pointer.
std::vector<UINT>* gOuterLog = nullptr;
LRESULT OuterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  gOuterLog->push_back(msg);
  return CallWindowProcW(gOuterOld, hwnd, msg, wParam, lParam);
}

TEST_F(WinWindowTest, ProceduresChainNewestFirst) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  std::vector<UINT> outerLog;
  gOuterLog = &outerLog;
  gOuterOld = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
  EXPECT_EQ(gOuterOld, &FrameHookProc);

  EXPECT_EQ(HitTest(hwnd, 101, 300), HTLEFT);
  EXPECT_EQ(HitTest(hwnd, 300, 300), HTCLIENT);
  EXPECT_EQ(outerLog, (std::vector<UINT>{WM_NCHITTEST, WM_NCHITTEST}));
  // Equal logs show that the outer procedure passed on both messages, the one the hook answered
  // and the one it forwarded.
  EXPECT_EQ(ctx.Seen, (std::vector<UINT>{WM_NCHITTEST, WM_NCHITTEST}));

  // Unwinding in reverse order gives back each previous procedure.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gOuterOld)),
            reinterpret_cast<LONG_PTR>(&OuterProc));
  // Works only now that OuterProc is gone, as RemoveFrameHook expects to find its own procedure in
  // the slot.
  EXPECT_TRUE(RemoveFrameHook(hwnd));
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
}

// --- The last-error protocol ---------------------------------------------------------------------

TEST_F(WinWindowTest, SuccessLeavesTheLastErrorAsItWas) {
  SetLastError(0);
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWL_USERDATA, 42), 0);
  EXPECT_EQ(GetLastError(), 0u);  // previous value 0, no error: success

  // A stale error survives a successful call, which is why callers clear it first.
  SetLastError(1234);
  // Each call returns the value it replaces, so the slot goes 42, 0, 7 and the results are one
  // step behind.
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWL_USERDATA, 0), 42);
  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWL_USERDATA, 7), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_USERDATA), 7);
  EXPECT_EQ(GetLastError(), 1234u);
}

TEST_F(WinWindowTest, FailuresReturnZeroAndSetTheLastError) {
  const HWND destroyed = fmx::CreateWinWindow({kBounds, 1.0f, nullptr});
  ASSERT_TRUE(fmx::DestroyWinWindow(destroyed));
  // A marker: if one of the failing calls below wrote to the live window after all, the 5 would be
  // gone.
  SetWindowLongPtrW(hwnd, GWL_USERDATA, 5);

  struct TCase {
    const char* Name;
    HWND Window;
    int Index;
    LONG_PTR Value;
    DWORD Error;
  };
  const TCase cases[] = {
      {"destroyed window", destroyed, GWL_USERDATA, 9, ERROR_INVALID_WINDOW_HANDLE},
      {"null window", nullptr, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameHookProc), ERROR_INVALID_WINDOW_HANDLE},
      {"style slot", hwnd, -16, 9, ERROR_INVALID_INDEX},
      {"positive index", hwnd, 0, 9, ERROR_INVALID_INDEX},
      {"null procedure", hwnd, GWL_WNDPROC, 0, ERROR_INVALID_PARAMETER},
  };
  for (const TCase& c : cases) {
    SetLastError(0);
    EXPECT_EQ(SetWindowLongPtrW(c.Window, c.Index, c.Value), 0) << c.Name;
    EXPECT_EQ(GetLastError(), c.Error) << c.Name;
    // The null procedure is wrong only as a value. Its index is valid for reading, so the getter
    // would succeed and is not tried.
    if (c.Error != ERROR_INVALID_PARAMETER) {
      SetLastError(0);
      EXPECT_EQ(GetWindowLongPtrW(c.Window, c.Index), 0) << c.Name;
      EXPECT_EQ(GetLastError(), c.Error) << c.Name;
    }
  }
  // The live window kept its slots.
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_USERDATA), 5);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));

  SetLastError(0);
  EXPECT_EQ(SendMessageW(destroyed, WM_NCHITTEST, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  RECT r;
  EXPECT_FALSE(GetWindowRect(destroyed, &r));
  EXPECT_FALSE(IsZoomed(destroyed));
  EXPECT_EQ(GetDpiForWindow(destroyed), 0u);
  const MARGINS margins{1, 1, 1, 1};
  // This call reports through its HRESULT, not through the last error.
  EXPECT_EQ(DwmExtendFrameIntoClientArea(destroyed, &margins), E_HANDLE);
}

TEST(WinApiLastErrorTest, EachThreadHasItsOwn) {
  SetLastError(0);
  // Starts at 1 so that the 0 expected later must have been read by the other thread.
  DWORD seenThere = 1;
  std::thread other([&] {
    seenThere = GetLastError();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  });
  // The join also makes it valid to read seenThere here without a lock.
  other.join();
  EXPECT_EQ(seenThere, 0u);
  EXPECT_EQ(GetLastError(), 0u);
}

// --- SetWindowPos and the non-client size ----------------------------------------------------------

TEST_F(WinWindowTest, FrameChangedSendsNcCalcSizeWithTheWindowRectangle) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  RECT r;
  ASSERT_TRUE(GetWindowRect(hwnd, &r));
  // Passes the position and size the window already has, so SWP_FRAMECHANGED is the only reason
  // left for a size calculation.
  EXPECT_TRUE(SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_FRAMECHANGED));

  ASSERT_EQ(ctx.CalcSizes.size(), 1u);
  EXPECT_TRUE(SameRect(ctx.CalcSizes[0].rgrc[0], r));
  EXPECT_TRUE(SameRect(ctx.CalcSizes[0].rgrc[1], r));
  ASSERT_NE(ctx.CalcSizes[0].lppos, nullptr);
  EXPECT_EQ(CountOf(ctx.Seen, WM_MOVE) + CountOf(ctx.Seen, WM_SIZE), 0);  // nothing moved
  EXPECT_TRUE(owner.PosChanges.empty());
  EXPECT_EQ(fmx::WinWindowSetPosCount(hwnd), 1);
  EXPECT_EQ(fmx::WinWindowFrameChangedCount(hwnd), 1);
  RECT client;
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_TRUE(SameRect(client, RECT{0, 0, 400, 600}));
}

// The system frame is what WM_NCCALCSIZE makes of it: a chain that answers the message itself
// takes the frame over, one that lets it reach the default procedure keeps or gets it back. The
// owner hears of each change once, whether SetWindowPos or the backend's new size sent it.
TEST(WinWindowFrameTest, TheFrameIsTheSystemsWhileWmNcCalcSizeReachesTheDefault) {
  // Told lists what the owner hears up to the removal of the hook. Only the framed window with a
  // hook changes hands, so only that case expects a notice, a single false.
  const struct {
    const char* Name;
    bool Framed, Hooked;
    bool FrameAfterHook;
    std::vector<bool> Told;
  } cases[] = {
      {"framed, the hook answers", true, true, false, {false}},
      {"framed, nothing answers", true, false, true, {}},
      {"frameless, the hook answers", false, true, false, {}},
      {"frameless, nothing answers", false, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingOwner owner;
    THookContext ctx;
    const HWND hwnd = fmx::CreateWinWindow({{100, 50, 500, 650}, 1.0f, &owner, false, nullptr, c.Framed});
    EXPECT_EQ(fmx::WinWindowHasSystemFrame(hwnd), c.Framed) << "as created";
    if (c.Hooked) {
      ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
    }
    // The zeros are ignored because of the two NO flags; the call does nothing but ask for a new
    // frame calculation.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    EXPECT_EQ(fmx::WinWindowHasSystemFrame(hwnd), c.FrameAfterHook);
    // Sized by the user and by a hook: the frame stays as it is.
    fmx::SetWinWindowBounds(hwnd, {100, 50, 600, 700});
    // From 500 x 650 down to 450 x 600, a real change of size, so the frame is calculated again.
    SetWindowPos(hwnd, nullptr, 0, 0, 450, 600, SWP_NOMOVE);
    EXPECT_EQ(fmx::WinWindowHasSystemFrame(hwnd), c.FrameAfterHook);
    EXPECT_EQ(owner.Frames, c.Told);
    // Without the hook the default procedure has the message again: a framed window's frame is
    // the system's once more.
    if (c.Hooked) {
      ASSERT_TRUE(RemoveFrameHook(hwnd));
    }
    // The size has to differ from the current 450 x 600, or no calculation would go out and the
    // frame would not come back.
    fmx::SetWinWindowBounds(hwnd, {100, 50, 500, 650});
    EXPECT_EQ(fmx::WinWindowHasSystemFrame(hwnd), c.Framed);
    // The extra notice is the true sent when the system gets the frame back.
    EXPECT_EQ(owner.Frames.size(), c.Told.size() + (c.Framed && c.Hooked ? 1 : 0));
    fmx::DestroyWinWindow(hwnd);
    EXPECT_FALSE(fmx::WinWindowHasSystemFrame(hwnd)) << "an unknown window";
  }
}

TEST_F(WinWindowTest, ZoomedWindowKeepsTheClientAreaTheHookGives) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  // Has to come before the bounds: the hook asks IsZoomed while the new size is being calculated.
  fmx::SetWinWindowZoomed(hwnd, true);
  EXPECT_TRUE(IsZoomed(hwnd));
  // The backend reports the maximised bounds; the owner already knows them.
  fmx::SetWinWindowBounds(hwnd, {0, 0, 1920, 1040});
  EXPECT_EQ(ctx.CalcSizes.size(), 1u);
  ASSERT_EQ(ctx.SizeKinds.size(), 1u);
  EXPECT_EQ(ctx.SizeKinds[0], SIZE_MAXIMIZED);
  // 1920 - 2 * 8 = 1904 and 1040 - 2 * 8 = 1024: WM_SIZE carries the client size, not the
  // window's.
  EXPECT_EQ(LOWORD(ctx.SizeParams[0]), 1904);
  EXPECT_EQ(HIWORD(ctx.SizeParams[0]), 1024);
  EXPECT_TRUE(owner.PosChanges.empty());

  RECT client;
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_TRUE(SameRect(client, RECT{0, 0, 1904, 1024}));
  EXPECT_EQ(BoundsOf(hwnd), (TRect{0, 0, 1920, 1040}));

  // Restored: a frame change gives the whole window back as client.
  fmx::SetWinWindowZoomed(hwnd, false);
  // The bounds are still 1920 x 1040, but the hook no longer insets them, so the client area grows
  // to the full window.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_TRUE(SameRect(client, RECT{0, 0, 1920, 1040}));
}

TEST_F(WinWindowTest, SetWindowPosMovesAndSizesAsItsFlagsSay) {
  struct TCase {
    const char* Name;
    int X, Y, Cx, Cy;
    UINT Flags;
    TRect Bounds;
    bool CalcSize, Moved, Sized;
  };
  // Arguments that a flag switches off hold odd values which must not show up in Bounds. "Move
  // only" keeps 400 x 600, so -10 + 400 = 390 and 20 + 600 = 620, and needs no size calculation.
  // "Same place" has no such flag and stays silent because the values are equal.
  const TCase cases[] = {
      {"neither", 1, 2, 3, 4, SWP_NOMOVE | SWP_NOSIZE, kBounds, false, false, false},
      {"move only", -10, 20, 3, 4, SWP_NOSIZE | SWP_NOZORDER, {-10, 20, 390, 620}, false, true, false},
      {"size only", 1, 2, 300, 200, SWP_NOMOVE, {100, 50, 400, 250}, true, false, true},
      {"both", 10, 20, 300, 200, 0, {10, 20, 310, 220}, true, true, true},
      {"same place", 100, 50, 400, 600, SWP_NOACTIVATE, kBounds, false, false, false},
  };
  for (const TCase& c : cases) {
    const HWND w = fmx::CreateWinWindow({kBounds, 1.0f, &owner});
    THookContext hook;
    ASSERT_TRUE(InstallFrameHook(w, &hook));
    // The owner is shared by all the cases, so notices from the one before have to go.
    owner.PosChanges.clear();

    EXPECT_TRUE(SetWindowPos(w, nullptr, c.X, c.Y, c.Cx, c.Cy, c.Flags)) << c.Name;
    EXPECT_EQ(BoundsOf(w), c.Bounds) << c.Name;
    EXPECT_EQ(hook.CalcSizes.size(), c.CalcSize ? 1u : 0u) << c.Name;
    EXPECT_EQ(CountOf(hook.Seen, WM_MOVE), c.Moved ? 1 : 0) << c.Name;
    EXPECT_EQ(CountOf(hook.Seen, WM_SIZE), c.Sized ? 1 : 0) << c.Name;
    if (c.Sized) {
      // Client and window size agree here, since the hook insets only a maximised window.
      EXPECT_EQ(LOWORD(hook.SizeParams[0]), c.Bounds.Width()) << c.Name;
      EXPECT_EQ(HIWORD(hook.SizeParams[0]), c.Bounds.Height()) << c.Name;
      EXPECT_EQ(hook.SizeKinds[0], SIZE_RESTORED) << c.Name;
    }
    // The real window follows only a real change.
    const bool changed = c.Moved || c.Sized;
    EXPECT_EQ(owner.PosChanges, changed ? std::vector<TRect>{c.Bounds} : std::vector<TRect>{}) << c.Name;
    EXPECT_EQ(fmx::WinWindowSetPosCount(w), 1) << c.Name;
    EXPECT_EQ(fmx::WinWindowFrameChangedCount(w), 0) << c.Name;
    // The hook context ends with this pass of the loop, so the window has to go first.
    fmx::DestroyWinWindow(w);
  }
}

TEST_F(WinWindowTest, BackendSettersAreSilentOnAnEqualValue) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  fmx::SetWinWindowBounds(hwnd, kBounds);
  fmx::SetWinWindowScale(hwnd, 1.0f);
  fmx::SetWinWindowZoomed(hwnd, false);
  EXPECT_TRUE(ctx.Seen.empty());

  // Both edges move by 10, so the width stays 400.
  fmx::SetWinWindowBounds(hwnd, {110, 50, 510, 650});  // moved only: no size calculation
  EXPECT_EQ(ctx.Seen, std::vector<UINT>{WM_MOVE});
  EXPECT_TRUE(owner.PosChanges.empty());
}

// --- Minimum size, activation, scale ---------------------------------------------------------------

TEST_F(WinWindowTest, HookWritesTheMinimumTrackingSizeAndLeavesTheRest) {
  MINMAXINFO info{};
  info.ptMaxSize = {1920, 1080};
  info.ptMaxTrackSize = {4000, 3000};
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 0);  // the default procedure leaves it alone
  EXPECT_EQ(info.ptMaxSize.x, 1920);

  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  // Scale 2 means 192 DPI, which doubles the hook's minimum of 365 to 730.
  fmx::SetWinWindowScale(hwnd, 2.0f);
  SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 730);
  EXPECT_EQ(info.ptMinTrackSize.y, 730);
  EXPECT_EQ(info.ptMaxSize.x, 1920);
  EXPECT_EQ(info.ptMaxSize.y, 1080);
  EXPECT_EQ(info.ptMaxTrackSize.x, 4000);
  EXPECT_EQ(info.ptMaxTrackSize.y, 3000);
}

TEST_F(WinWindowTest, ActivationExtendsTheFrameAndDeactivationTakesItBack) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
  EXPECT_EQ(fmx::WinWindowMargins(hwnd).cyTopHeight, 1);
  // The whole wParam is nonzero here although its low word says inactive.
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);  // high word: minimised flag
  EXPECT_EQ(fmx::WinWindowMargins(hwnd).cyTopHeight, 0);
  EXPECT_EQ(fmx::WinWindowExtendFrameCount(hwnd), 2);
  EXPECT_EQ(DwmExtendFrameIntoClientArea(hwnd, nullptr), E_INVALIDARG);
  // The refused call with null margins is not counted.
  EXPECT_EQ(fmx::WinWindowExtendFrameCount(hwnd), 2);
}

TEST_F(WinWindowTest, ScaleChangeSendsDpiChangedWithTheSuggestedBounds) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  fmx::SetWinWindowScale(hwnd, 1.5f);
  EXPECT_EQ(GetDpiForWindow(hwnd), 144u);
  EXPECT_FLOAT_EQ(fmx::WinWindowScale(hwnd), 1.5f);
  ASSERT_EQ(ctx.DpiParams.size(), 1u);
  EXPECT_EQ(HIWORD(ctx.DpiParams[0]), 144);
  EXPECT_EQ(LOWORD(ctx.DpiParams[0]), 144);
  // The top left corner stays and the size is scaled: 100 + 400 * 1.5 = 700 and 50 + 600 * 1.5 =
  // 950.
  EXPECT_TRUE(SameRect(ctx.DpiRects[0], RECT{100, 50, 700, 950}));
  EXPECT_EQ(BoundsOf(hwnd), kBounds);  // only a suggestion

  fmx::SetWinWindowScale(hwnd, 1.5f);
  fmx::SetWinWindowScale(hwnd, 0.0f);  // not a scale
  EXPECT_EQ(ctx.DpiParams.size(), 1u);
}

TEST(WinWindowOwnerTest, CloseWithoutAnOwnerDoesNothing) {
  const HWND hwnd = fmx::CreateWinWindow({{0, 0, 10, 10}, 1.0f, nullptr});
  // The default procedure leaves closing to the owner, so without one the window lives on.
  EXPECT_EQ(SendMessageW(hwnd, WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(hwnd));
  fmx::DestroyWinWindow(hwnd);
}

// --- Destruction and handles ---------------------------------------------------------------------

TEST_F(WinWindowTest, DestroySendsWmDestroyOnceThenTheHandleIsGone) {
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  // Compared as a difference, so other windows alive at this moment don't matter.
  const int before = fmx::WinWindowCount();
  EXPECT_TRUE(fmx::DestroyWinWindow(hwnd));

  EXPECT_EQ(ctx.Destroys, 1);
  EXPECT_TRUE(ctx.ValidInDestroy);
  EXPECT_EQ(ctx.Seen, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(fmx::WinWindowCount(), before - 1);

  SetLastError(0);
  EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // A dead handle gives false and sends nothing; TearDown relies on this when it destroys the
  // window again.
  EXPECT_FALSE(fmx::DestroyWinWindow(hwnd));
  EXPECT_EQ(ctx.Destroys, 1);
  EXPECT_EQ(ctx.Seen.size(), 2u);
}

TEST_F(WinWindowTest, DestroyFromInsideWmDestroyDoesNotRepeatIt) {
  ctx.DestroyAgainInDestroy = true;
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  // The outer call succeeds although the nested one fails; the check of the nested result is in
  // FrameHookProc.
  EXPECT_TRUE(fmx::DestroyWinWindow(hwnd));
  EXPECT_EQ(ctx.Destroys, 1);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WinWindowTest, HandleIsGoneEvenWhenTheHookThrows) {
  ctx.ThrowInDestroy = true;
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  // The exception reaches the caller, yet the handle must not stay behind half destroyed.
  EXPECT_THROW(fmx::DestroyWinWindow(hwnd), std::runtime_error);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WinWindowHandleTest, FreedHandlesAreNotReused) {
  std::set<HWND> seen;
  std::vector<HWND> freed;
  for (int i = 0; i < 200; ++i) {
    const HWND hwnd = fmx::CreateWinWindow({{0, 0, 10, 10}, 1.0f, nullptr});
    ASSERT_NE(hwnd, nullptr);
    // The set keeps the freed handles too, so insert reports a duplicate even if the earlier
    // window is long gone.
    EXPECT_TRUE(seen.insert(hwnd).second) << "handle reused at " << i;
    // Frees every other window, so later ones are created while there are both live and freed
    // handles.
    if (i % 2 == 0) {
      fmx::DestroyWinWindow(hwnd);
      freed.push_back(hwnd);
    }
  }
  for (HWND hwnd : freed) EXPECT_FALSE(IsWindow(hwnd));
  for (HWND hwnd : seen)
    if (IsWindow(hwnd)) fmx::DestroyWinWindow(hwnd);
}

TEST(WinWindowBroadcastTest, ReachesEveryWindowAndSkipsOnesDestroyedOnTheWay) {
  THookContext first, second, third;
  const HWND a = fmx::CreateWinWindow({{0, 0, 10, 10}, 1.0f, nullptr});
  const HWND b = fmx::CreateWinWindow({{0, 0, 10, 10}, 1.0f, nullptr});
  const HWND c = fmx::CreateWinWindow({{0, 0, 10, 10}, 1.0f, nullptr});
  ASSERT_TRUE(InstallFrameHook(a, &first));
  ASSERT_TRUE(InstallFrameHook(b, &second));
  ASSERT_TRUE(InstallFrameHook(c, &third));
  // Relies on a being reached before b. The broadcast must then skip b and still go on to c.
  first.DestroyOnSettingChange = b;

  fmx::SendMessageToAllWinWindows(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_EQ(CountOf(first.Seen, WM_SETTINGCHANGE), 1);
  EXPECT_EQ(CountOf(second.Seen, WM_SETTINGCHANGE), 0);
  // Shows that b missed the message because it was destroyed, not because its hook was absent.
  EXPECT_EQ(second.Destroys, 1);
  EXPECT_EQ(CountOf(third.Seen, WM_SETTINGCHANGE), 1);
  fmx::DestroyWinWindow(a);
  fmx::DestroyWinWindow(c);
}

// --- Packed parameters ---------------------------------------------------------------------------

TEST(WinApiParamsTest, PointsRoundTripWithTheirSign) {
  struct TCase {
    int X, Y;
  };
  // Displays left of or above the primary one have negative screen coordinates.
  const TCase cases[] = {{0, 0}, {-1920, 5}, {-1, -1}, {-32768, 32767}, {1919, -1080}, {3839, 2159}};
  for (const TCase& c : cases) {
    // -1920 is packed as the 16 bits 0xF880, and GET_X_LPARAM reads them back as a signed number.
    const LPARAM l = MAKELPARAM(c.X, c.Y);
    EXPECT_EQ(GET_X_LPARAM(l), c.X);
    EXPECT_EQ(GET_Y_LPARAM(l), c.Y);
    EXPECT_GE(l, 0) << "zero-extended from 32 bits";
  }
  EXPECT_EQ(LOWORD(MAKEWPARAM(96, 144)), 96);
  EXPECT_EQ(HIWORD(MAKEWPARAM(96, 144)), 144);
  EXPECT_EQ(LOWORD(MAKELPARAM(-1, 0)), 0xFFFF);  // unsigned, unlike GET_X_LPARAM
}

TEST(WinApiParamsTest, HookZonesWorkOnADisplayLeftOfThePrimary) {
  // An 800 x 600 window wholly at negative x. Read as unsigned, x = -1920 would become 63616 and
  // each point would fall outside.
  const HWND hwnd = fmx::CreateWinWindow({{-1920, -200, -1120, 400}, 1.0f, nullptr});
  THookContext ctx;
  ASSERT_TRUE(InstallFrameHook(hwnd, &ctx));
  EXPECT_EQ(HitTest(hwnd, -1920, 0), HTLEFT);
  EXPECT_EQ(HitTest(hwnd, -1121, 399), HTBOTTOMRIGHT);
  // The caption runs from -200 + 8 = -192 up to, but not including, -200 + 30 = -170.
  EXPECT_EQ(HitTest(hwnd, -1500, -190), HTCAPTION);
  EXPECT_EQ(HitTest(hwnd, -1500, 0), HTCLIENT);
  EXPECT_EQ(HitTest(hwnd, -1000, 0), HTNOWHERE);
  fmx::DestroyWinWindow(hwnd);
}

}  // namespace
