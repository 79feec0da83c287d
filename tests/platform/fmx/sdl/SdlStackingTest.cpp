// The stacking list on SDL: showing, raising, the window manager's focus and hiding move an SDL
// window in it as the window system stacks it; under a private Xvfb the window raised in the
// list is the one the screen shows on top.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/fmx/sdl/SdlTestSupport.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/ThreadWindows.h"
#include "tests/support/XwdImage.h"

namespace fmx {
namespace {

using namespace sdltest;

using SdlStackingTest = SdlTest;

TEST_F(SdlStackingTest, ShowRaiseFocusAndHideMoveTheWindowInTheList) {
  TForm& a = NewForm<TForm>({100, 100, 300, 300});
  TForm& b = NewForm<TForm>({200, 200, 400, 400});
  TForm& onTop = NewForm<TForm>({0, 0, 50, 50});
  onTop.SetFormStyle(TFormStyle::StayOnTop);
  onTop.Show();
  a.Show();
  b.Show();
  EXPECT_EQ(ThreadWindows(), (std::vector<HWND>{onTop.Wnd(), b.Wnd(), a.Wnd()}));
  a.BringToFront();
  EXPECT_EQ(ThreadWindows(), (std::vector<HWND>{onTop.Wnd(), a.Wnd(), b.Wnd()}));
  // The user clicks b: the window manager raises it and gives it the keyboard.
  Deliver({WindowEvent(WindowOf(b).Id(), SDL_WINDOWEVENT_FOCUS_GAINED)});
  EXPECT_EQ(ThreadWindows(), (std::vector<HWND>{onTop.Wnd(), b.Wnd(), a.Wnd()}));
  b.Hide();
  EXPECT_EQ(ThreadWindows(), (std::vector<HWND>{onTop.Wnd(), a.Wnd()}));
  EXPECT_EQ(GetWindowLongPtrW(onTop.Wnd(), GWL_EXSTYLE), WS_EX_TOPMOST);
}

// Two overlapping frameless forms, red under blue; raising the red one must bring it over the
// blue one on the screen. Without a window manager the X server stacks exactly as asked, and a
// window's pixels reach the screen only where it is not covered, so painting the red form again
// shows red in the overlap only when it is really on top.
TEST(SdlStackingXvfbTest, TheRaisedWindowIsOnTopOnTheScreen) {
  const std::string xwd = xvfb::FindProgram("xwd");
  if (xvfb::FindProgram("Xvfb").empty() || xwd.empty()) GTEST_SKIP() << "Xvfb or xwd not installed";
  TSdlOnXvfb sdl;
  std::string whyNot;
  if (!sdl.Start(whyNot)) GTEST_SKIP() << whyNot;

  constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
  auto makeForm = [&sdl](TRect bounds, TAlphaColor fill) {
    TForm* form = Create<TForm>(nullptr);
    sdl.FreeFirst(form);
    form->SetBorderStyle(TFmxFormBorderStyle::None);
    form->SetPosition(TFormPosition::Designed);
    form->SetBounds(bounds);
    form->SetFill(fill);
    return form;
  };
  TForm* red = makeForm({100, 100, 300, 300}, 0xFFFF0000);
  TForm* blue = makeForm({200, 200, 400, 400}, 0xFF0000FF);
  auto present = [](TForm* form) {
    form->InvalidateAll();
    form->PaintAndPresent();
  };
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lumetrix-stacking-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto screenAt = [&](int x, int y) -> std::uint32_t {
    const std::string dump = (dir / "root.xwd").string();
    TXwdImage image;
    if (!sdl.Server().DumpScreen(xwd, dump) || !image.LoadFile(dump)) {
      ADD_FAILURE() << "xwd could not dump the screen";
      return 0;
    }
    return image.At(x, y);
  };

  red->Show();
  blue->Show();
  present(blue);
  present(red);  // covered where blue lies over it
  EXPECT_EQ(ThreadWindows(), (std::vector<HWND>{blue->Wnd(), red->Wnd()}));
  EXPECT_EQ(screenAt(250, 250), kBlue);
  EXPECT_EQ(screenAt(150, 150), kRed);

  red->BringToFront();
  present(red);
  EXPECT_EQ(ThreadWindows(), (std::vector<HWND>{red->Wnd(), blue->Wnd()}));
  EXPECT_EQ(screenAt(250, 250), kRed);
  EXPECT_EQ(screenAt(350, 350), kBlue);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace fmx
