// The SDL window of a form: how it is created, its bounds and state, the frame copied into
// 32- and 16-bit surfaces, the hit test answered through WM_NCHITTEST, and the Win32 record's
// requests (SetWindowPos, WM_CLOSE) reaching the real window and the form.
#include <gtest/gtest.h>

#include <vector>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "tests/platform/fmx/sdl/SdlTestSupport.h"

namespace fmx {
namespace {

using namespace sdltest;

TEST(SdlHitTestTest, WindowMessageAnswersMapToSdlZones) {
  const struct {
    LRESULT Ht;
    SDL_HitTestResult Sdl;
  } cases[] = {
      {HTCAPTION, SDL_HITTEST_DRAGGABLE},
      {HTTOPLEFT, SDL_HITTEST_RESIZE_TOPLEFT},
      {HTTOP, SDL_HITTEST_RESIZE_TOP},
      {HTTOPRIGHT, SDL_HITTEST_RESIZE_TOPRIGHT},
      {HTRIGHT, SDL_HITTEST_RESIZE_RIGHT},
      {HTBOTTOMRIGHT, SDL_HITTEST_RESIZE_BOTTOMRIGHT},
      {HTBOTTOM, SDL_HITTEST_RESIZE_BOTTOM},
      {HTBOTTOMLEFT, SDL_HITTEST_RESIZE_BOTTOMLEFT},
      {HTLEFT, SDL_HITTEST_RESIZE_LEFT},
      {HTCLIENT, SDL_HITTEST_NORMAL},
      {HTNOWHERE, SDL_HITTEST_NORMAL},
      {HTTRANSPARENT, SDL_HITTEST_NORMAL},
      {HTERROR, SDL_HITTEST_NORMAL},
      {HTSYSMENU, SDL_HITTEST_NORMAL},
      {HTMINBUTTON, SDL_HITTEST_NORMAL},
      {HTMAXBUTTON, SDL_HITTEST_NORMAL},
      {HTCLOSE, SDL_HITTEST_NORMAL},
  };
  for (const auto& c : cases) EXPECT_EQ(SdlHitTestFromHT(c.Ht), c.Sdl) << c.Ht;
}

// --- Copying the frame -------------------------------------------------------------------------

// A 6 x 4 frame: red left half, blue right half, a green pixel at (4, 2).
TBitmap TestFrame() {
  TBitmap frame(6, 4);
  frame.Clear(0xFFFF0000);
  for (int y = 0; y < 4; ++y)
    for (int x = 3; x < 6; ++x) frame.SetPixel(x, y, 0xFF0000FF);
  frame.SetPixel(4, 2, 0xFF00FF00);
  return frame;
}

struct TSurface {
  SDL_Surface* S;
  TSurface(int w, int h, Uint32 format) : S(SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, format)) {
    SDL_FillRect(S, nullptr, SDL_MapRGB(S->format, 0, 0, 0));
  }
  ~TSurface() { SDL_FreeSurface(S); }
  // The pixel as 0xRRGGBB.
  Uint32 At(int x, int y) const {
    const Uint8* row = static_cast<const Uint8*>(S->pixels) + y * S->pitch;
    Uint32 value = 0;
    if (S->format->BytesPerPixel == 2) {
      value = reinterpret_cast<const Uint16*>(row)[x];
    } else {
      value = reinterpret_cast<const Uint32*>(row)[x];
    }
    Uint8 r, g, b;
    SDL_GetRGB(value, S->format, &r, &g, &b);
    return Uint32(r) << 16 | Uint32(g) << 8 | b;
  }
};

TEST(SdlFrameCopyTest, TheWholeFrameGoesToThirtyTwoAndSixteenBitSurfaces) {
  const TBitmap frame = TestFrame();
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB565}) {
    TSurface target(6, 4, format);
    const auto copied = CopyFrameToSurface(frame, target.S, {});
    const char* name = SDL_GetPixelFormatName(format);
    ASSERT_EQ(copied.size(), 1u) << name;
    EXPECT_EQ(copied[0].w, 6) << name;
    EXPECT_EQ(copied[0].h, 4) << name;
    // Pure colours survive 5-6-5 bits exactly.
    EXPECT_EQ(target.At(0, 0), 0xFF0000u) << name;
    EXPECT_EQ(target.At(5, 3), 0x0000FFu) << name;
    EXPECT_EQ(target.At(4, 2), 0x00FF00u) << name;
  }
}

TEST(SdlFrameCopyTest, OnlyTheDirtyPartsAreCopiedAndEverythingIsClipped) {
  const TBitmap frame = TestFrame();
  TSurface target(5, 3, SDL_PIXELFORMAT_RGB565);  // smaller than the frame (a window being sized)
  const auto copied = CopyFrameToSurface(frame, target.S, {{4, 2, 5, 3}, {-3, -3, 1, 1}, {20, 20, 30, 30}});
  ASSERT_EQ(copied.size(), 2u) << "the rectangle outside both surfaces is dropped";
  EXPECT_EQ((std::vector<int>{copied[0].x, copied[0].y, copied[0].w, copied[0].h}), (std::vector<int>{4, 2, 1, 1}));
  EXPECT_EQ((std::vector<int>{copied[1].x, copied[1].y, copied[1].w, copied[1].h}), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_EQ(target.At(4, 2), 0x00FF00u);
  EXPECT_EQ(target.At(0, 0), 0xFF0000u);
  EXPECT_EQ(target.At(1, 0), 0x000000u) << "outside the dirty rectangles";
  EXPECT_EQ(target.At(3, 1), 0x000000u);

  // A translucent frame replaces what the surface held instead of blending over it.
  TBitmap clear(5, 3);
  clear.Clear(0x00000000);
  CopyFrameToSurface(clear, target.S, {});
  EXPECT_EQ(target.At(4, 2), 0x000000u);
  EXPECT_TRUE(CopyFrameToSurface(TBitmap(), target.S, {}).empty());
}

// --- The window ---------------------------------------------------------------------------------

class SdlWindowTest : public SdlTest {};

TEST_F(SdlWindowTest, TheFrameDecidesBorderSizingAndPopupFlags) {
  TRecordingForm& form = NewForm();
  const struct {
    const char* Name;
    bool SystemFrame, Resizable, Popup, StayOnTop;
    Uint32 Wanted, Unwanted;
  } cases[] = {
      {"framed and sizeable", true, true, false, false, SDL_WINDOW_RESIZABLE,
       SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP},
      {"frameless", false, true, false, false, SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE, SDL_WINDOW_POPUP_MENU},
      {"fixed size", true, false, false, false, 0, SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS},
      {"stays on top", true, true, false, true, SDL_WINDOW_ALWAYS_ON_TOP, SDL_WINDOW_BORDERLESS},
      {"popup", true, true, true, false,
       SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP,
       SDL_WINDOW_RESIZABLE},
  };
  for (const auto& c : cases) {
    TWindowParams params;
    params.Bounds = {10, 20, 110, 70};
    params.SystemFrame = c.SystemFrame;
    params.Resizable = c.Resizable;
    params.Popup = c.Popup;
    params.StayOnTop = c.StayOnTop;
    TSdlWindow window(Sdl(), form, params);
    const Uint32 flags = SDL_GetWindowFlags(window.Sdl());
    EXPECT_EQ(flags & c.Wanted, c.Wanted) << c.Name;
    EXPECT_EQ(flags & c.Unwanted, 0u) << c.Name;
    EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN) << c.Name << ": created hidden";
    EXPECT_EQ(window.Bounds(), params.Bounds) << c.Name;
    EXPECT_TRUE(IsWindow(window.Wnd())) << c.Name;
    EXPECT_EQ(TSdlWindow::FromId(window.Id()), &window) << c.Name;
  }
  EXPECT_EQ(Sdl().Windows().size(), 1u) << "the form's own window is left";
}

TEST_F(SdlWindowTest, TheWindowFollowsTheFormAndKeepsItsRecordInStep) {
  TRecordingForm& form = NewForm({100, 50, 465, 706});
  TSdlWindow& window = WindowOf(form);
  const HWND wnd = form.Wnd();
  ASSERT_EQ(window.Wnd(), wnd);

  form.SetBounds({40, 30, 440, 530});
  EXPECT_EQ(window.Bounds(), (TRect{40, 30, 440, 530}));
  RECT r;
  ASSERT_TRUE(GetWindowRect(wnd, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{40, 30, 440, 530}));

  form.SetCaption(u"Rechner \u00E9");
  EXPECT_STREQ(SDL_GetWindowTitle(window.Sdl()), "Rechner \xC3\xA9");

  window.SetMinimumSize({365, 365});
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(window.Sdl(), &w, &h);
  EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{365, 365}));

  EXPECT_FALSE(window.Visible());
  form.Show();
  EXPECT_TRUE(window.Visible());
  EXPECT_TRUE(SDL_GetWindowFlags(window.Sdl()) & SDL_WINDOW_SHOWN);
  form.Hide();
  EXPECT_FALSE(window.Visible());

  window.SetWindowState(TWindowState::wsMaximized);
  EXPECT_EQ(window.WindowState(), TWindowState::wsMaximized);
  EXPECT_TRUE(IsZoomed(wnd));
  window.SetWindowState(TWindowState::wsNormal);
  EXPECT_FALSE(IsZoomed(wnd));

  // A hook's SetWindowPos moves the real window and the form hears of it: of what the window
  // took, which keeps its minimum width.
  ASSERT_TRUE(SetWindowPos(wnd, nullptr, 5, 6, 300, 400, SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_EQ(window.Bounds(), (TRect{5, 6, 370, 406}));
  EXPECT_EQ(form.Bounds(), (TRect{5, 6, 370, 406}));
  ASSERT_TRUE(GetWindowRect(wnd, &r));
  EXPECT_EQ(r.right, 370);

  // The form's window goes with its handle, and with it the record.
  form.DestroyHandle();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_TRUE(Sdl().Windows().empty());
}

TEST_F(SdlWindowTest, ASizePastTheDesktopIsFittedOnTheRealWindowToo) {
  // The dummy driver's one display is 1024 x 768.
  constexpr int kW = 1024, kH = 768;
  TRecordingForm& form = NewForm({10, 10, 410, 310});
  TSdlWindow& window = WindowOf(form);
  int w = 0, h = 0;
  SDL_GetWindowMaximumSize(window.Sdl(), &w, &h);
  EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{kW, kH})) << "a window manager keeps the user within it";

  form.SetBounds(10, 10, 40000, 30);
  SDL_GetWindowSize(window.Sdl(), &w, &h);
  EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{kW, 30}));
  EXPECT_EQ(window.Bounds(), form.Bounds());

  // Sized from outside past the limit (xdotool's 33000 is fitted to X's 32767 first): the form
  // fits itself and sizes the window back.
  Deliver({WindowEvent(window.Id(), SDL_WINDOWEVENT_SIZE_CHANGED, 32767, 32767)});
  EXPECT_EQ(form.Width(), kW);
  EXPECT_EQ(form.Height(), kH);
  SDL_GetWindowSize(window.Sdl(), &w, &h);
  EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{kW, kH}));
  RECT r{};
  ASSERT_TRUE(GetWindowRect(form.Wnd(), &r));
  EXPECT_EQ(r.right - r.left, kW);

  // And it still paints and presents, from a frame no larger than the desktop.
  form.Show();
  form.Invalidate();
  form.PaintAndPresent();
  EXPECT_EQ(window.Presents(), 1);
  EXPECT_EQ((std::vector<int>{form.Frame().Width(), form.Frame().Height()}), (std::vector<int>{kW, kH}));
}

TEST_F(SdlWindowTest, CloseAtTheEndOfTheChainAsksTheForm) {
  TRecordingForm& form = NewForm();
  int queries = 0;
  form.OnCloseQuery = [&](TObject*, bool& canClose) {
    ++queries;
    canClose = false;
  };
  SendMessageW(form.Wnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(queries, 1);
}

TEST_F(SdlWindowTest, PresentShowsTheFrameInTheWindowSurface) {
  TRecordingForm& form = NewForm({0, 0, 6, 4});
  TSdlWindow& window = WindowOf(form);
  SDL_Surface* surface = SDL_GetWindowSurface(window.Sdl());
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  TSurface probe(1, 1, SDL_PIXELFORMAT_RGB888);
  auto at = [&](int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window.Sdl());
    SDL_Rect from{x, y, 1, 1};
    SDL_BlitSurface(s, &from, probe.S, nullptr);
    return probe.At(0, 0);
  };

  TBitmap frame = TestFrame();
  // The first frame goes whole, whatever it says is dirty: the new surface holds nothing.
  window.Present(frame, {{4, 2, 5, 3}});
  EXPECT_EQ(at(0, 0), 0xFF0000u);
  EXPECT_EQ(at(4, 2), 0x00FF00u);

  frame.Clear(0xFFFFFFFF);
  window.Present(frame, {{0, 0, 1, 1}});
  EXPECT_EQ(at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(at(4, 2), 0x00FF00u) << "only the dirty rectangle is copied";
  window.Present(frame, {});
  EXPECT_EQ(at(4, 2), 0xFFFFFFu);
  EXPECT_EQ(window.Presents(), 3);

  // A new size gives a new surface, which gets the whole frame whatever is dirty.
  SDL_SetWindowSize(window.Sdl(), 5, 4);
  frame.Clear(0xFF00FF00);
  window.Present(frame, {{0, 0, 1, 1}});
  EXPECT_EQ(at(4, 2), 0x00FF00u);

  // Through the form: its fill, painted at its scale.
  form.SetFill(0xFF245677);
  form.Show();
  form.Invalidate();
  form.PaintAndPresent();
  EXPECT_EQ(at(3, 2), 0x245677u);
}

// Answers WM_NCHITTEST by where the screen point lies in a 100 x 100 window at (200, 300):
// caption along the top, sizing at the right edge and the bottom-left corner.
struct THitHook {
  static inline std::vector<std::pair<int, int>> Points;
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_NCHITTEST) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const int x = GET_X_LPARAM(lParam) - 200, y = GET_Y_LPARAM(lParam) - 300;
    Points.emplace_back(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (x < 8 && y >= 92) return HTBOTTOMLEFT;
    if (x >= 92) return HTRIGHT;
    if (y < 20) return HTCAPTION;
    return HTCLIENT;
  }
};

TEST_F(SdlWindowTest, TheHitTestAsksTheWindowChainWithScreenPoints) {
  TRecordingForm& form = NewForm({200, 300, 300, 400}, TFmxFormBorderStyle::None);
  TSdlWindow& window = WindowOf(form);
  // The dummy driver cannot take a hit-test callback; a frameless window on X11 does.
  EXPECT_FALSE(window.HitTestInstalled());
  SetWindowLongPtrW(form.Wnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&THitHook::Proc));
  THitHook::Points.clear();
  const struct {
    SDL_Point At;
    SDL_HitTestResult Zone;
  } cases[] = {
      {{50, 5}, SDL_HITTEST_DRAGGABLE},
      {{95, 50}, SDL_HITTEST_RESIZE_RIGHT},
      {{2, 97}, SDL_HITTEST_RESIZE_BOTTOMLEFT},
      {{50, 50}, SDL_HITTEST_NORMAL},
  };
  for (const auto& c : cases) EXPECT_EQ(window.HitTest(c.At), c.Zone) << c.At.x << "," << c.At.y;
  EXPECT_EQ(THitHook::Points, (std::vector<std::pair<int, int>>{{250, 305}, {295, 350}, {202, 397}, {250, 350}}));
}

TEST_F(SdlWindowTest, AnExceptionOfTheHitTestIsReportedAfterSdlsEventReading) {
  TRecordingForm& form = NewForm({200, 300, 300, 400}, TFmxFormBorderStyle::None);
  TSdlWindow& window = WindowOf(form);
  SetWindowLongPtrW(form.Wnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_NCHITTEST) throw EInvalidOperation(u"hook failed");
                      return DefWindowProcW(h, m, w, l);
                    }));
  std::vector<String> reported;
  Application->OnException = [&](TObject*, const Exception& e) { reported.push_back(e.Message()); };
  const SDL_Point at{10, 10};
  EXPECT_EQ(TSdlWindow::HitTestCallback(window.Sdl(), &at, &window), SDL_HITTEST_NORMAL);
  EXPECT_EQ(TSdlWindow::HitTestCallback(window.Sdl(), &at, &window), SDL_HITTEST_NORMAL);
  EXPECT_TRUE(reported.empty()) << "not inside SDL's reading of events";
  Sdl().WaitAndDispatchEvents(0);
  Application->OnException = nullptr;
  EXPECT_EQ(reported, (std::vector<String>{u"hook failed"})) << "once, at the end of the reading";
  SetWindowLongPtrW(form.Wnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
}

TEST_F(SdlWindowTest, TextInputIsOnWhileAnyWindowAsksForIt) {
  TRecordingForm& a = NewForm();
  TRecordingForm& b = NewForm({600, 50, 800, 300});
  EXPECT_FALSE(SDL_IsTextInputActive()) << "off until an edit wants it";
  WindowOf(a).SetTextInput(true);
  EXPECT_TRUE(SDL_IsTextInputActive());
  WindowOf(b).SetTextInput(true);
  WindowOf(a).SetTextInput(false);
  EXPECT_TRUE(SDL_IsTextInputActive()) << "the other window still wants it";
  // A window that goes while it wants text input gives it up.
  b.DestroyHandle();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
}  // namespace fmx
