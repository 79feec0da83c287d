// A hooked borderless form on SDL: SDL's hit test is answered through the form's window hook,
// so the header drags the window, the edges and corners size it and everything else is the
// program's, on SDL's dummy driver (the callback asked directly) and on a real X server, where
// SDL starts a window-manager move or resize for a press in those zones and keeps the press
// from the program. On the real server a framed form whose hook takes the frame over loses
// the window manager's decoration and answers the same way; one without the custom frame keeps
// both the decoration and every press.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fmx/base/HookedFormSupport.h"
#include "tests/platform/fmx/sdl/SdlTestSupport.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"

namespace fmxbase::test {
namespace {

using namespace fmx;

// Remembers where each press reached the form (client units).
class TPressedForm : public THookedForm {
 public:
  using THookedForm::THookedForm;
  std::vector<TPointF> Presses;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override {
    Presses.push_back({x, y});
    THookedForm::MouseDown(button, shift, x, y);
  }
};

struct TZoneCase {
  int X, Y;  // window pixels
  SDL_HitTestResult Zone;
  const char* What;
};

const std::vector<TZoneCase> kZonesAtScaleOne = {
    {200, 30, SDL_HITTEST_DRAGGABLE, "the header"},
    {60, 30, SDL_HITTEST_NORMAL, "the label on the header"},
    {200, 150, SDL_HITTEST_NORMAL, "a bare part"},
    {0, 0, SDL_HITTEST_RESIZE_TOPLEFT, "top left"},
    {200, 2, SDL_HITTEST_RESIZE_TOP, "top"},
    {399, 0, SDL_HITTEST_RESIZE_TOPRIGHT, "top right"},
    {399, 150, SDL_HITTEST_RESIZE_RIGHT, "right"},
    {399, 299, SDL_HITTEST_RESIZE_BOTTOMRIGHT, "bottom right"},
    {200, 299, SDL_HITTEST_RESIZE_BOTTOM, "bottom"},
    {0, 299, SDL_HITTEST_RESIZE_BOTTOMLEFT, "bottom left"},
    {2, 150, SDL_HITTEST_RESIZE_LEFT, "left"},
};

class HookedWindowSdlTest : public sdltest::SdlTest {};

TEST_F(HookedWindowSdlTest, SdlsHitTestIsAnsweredThroughTheHook) {
  auto& form = NewForm<THookedForm>({100, 50, 500, 350}, TFmxFormBorderStyle::None);
  TSdlWindow& window = WindowOf(form);
  ASSERT_TRUE(HookContextOf(form.Wnd()));
  for (const TZoneCase& c : kZonesAtScaleOne) {
    const SDL_Point at{c.X, c.Y};
    EXPECT_EQ(TSdlWindow::HitTestCallback(window.Sdl(), &at, &window), c.Zone) << c.What;
  }
  // Without the custom frame the program has every point.
  form.CustomFrame = false;
  const SDL_Point header{200, 30};
  EXPECT_EQ(TSdlWindow::HitTestCallback(window.Sdl(), &header, &window), SDL_HITTEST_NORMAL);
}

TEST_F(HookedWindowSdlTest, TheZonesWidenWithTheWindowScale) {
  Sdl().SetWindowScale(1.5f);
  auto& form = NewForm<THookedForm>({100, 50, 700, 500}, TFmxFormBorderStyle::None);
  TSdlWindow& window = WindowOf(form);
  ASSERT_EQ(window.Scale(), 1.5f);
  const TZoneCase cases[] = {
      {11, 200, SDL_HITTEST_RESIZE_LEFT, "11 from the left"},
      {12, 200, SDL_HITTEST_NORMAL, "12 from the left"},
      {17, 5, SDL_HITTEST_RESIZE_TOPLEFT, "17 from the left at the top"},
      {18, 5, SDL_HITTEST_RESIZE_TOP, "18 from the left at the top"},
      {300, 95, SDL_HITTEST_DRAGGABLE, "the header's last row"},
  };
  for (const TZoneCase& c : cases) EXPECT_EQ(window.HitTest({c.X, c.Y}), c.Zone) << c.What;
}

// --- On a real X server ------------------------------------------------------------------------------

// Runs SDL on a private Xvfb for one test, then puts the dummy driver back.
class HookedWindowXvfbTest : public testing::Test {
 protected:
  void SetUp() override {
    fXdotool = xvfb::FindProgram("xdotool");
    if (fXdotool.empty() || xvfb::FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb or xdotool not installed";
    std::string whyNot;
    ASSERT_TRUE(fServer.Start(640, 480, 24, whyNot)) << whyNot;
    for (const std::string& entry : fServer.ClientEnv()) {
      const size_t eq = entry.find('=');
      ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    String reason;
    std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::Create(reason);
    ASSERT_TRUE(platform) << ToUtf8(reason);
    fPlatform = platform.get();
    fPrevious = SetPlatform(std::move(platform));
  }
  void TearDown() override {
    if (fForm) fForm->Free();
    if (fPlatform) SetPlatform(std::move(fPrevious));
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
  }

  // The form at (100, 80), 400 x 300, of `border` and with or without the custom frame, shown
  // with its first frame on the screen.
  const TSdlWindow& ShowForm(TFmxFormBorderStyle border, bool customFrame) {
    fForm = Create<TPressedForm>(nullptr);
    fForm->CustomFrame = customFrame;
    fForm->SetBorderStyle(border);
    fForm->SetBounds(100, 80, 400, 300);
    fForm->Show();
    for (int i = 0; i < 20 && !fForm->NeedsPresent(); ++i) fPlatform->WaitAndDispatchEvents(20);
    fForm->PaintAndPresent();
    fPlatform->WaitAndDispatchEvents(50);
    return *dynamic_cast<TSdlWindow*>(fForm->Handle());
  }

  // Presses the left button at a point of the window and lets SDL read what follows; true when
  // the press reached the form within the wait.
  bool PressReachesTheForm(int x, int y) {
    const TRect b = fForm->Bounds();
    xvfb::TChild tool;
    if (!tool.Start({fXdotool, "mousemove", std::to_string(b.Left + x), std::to_string(b.Top + y), "click", "1"},
                    fServer.ClientEnv(), false) ||
        tool.Wait(xvfb::In(10000)) != 0) {
      ADD_FAILURE() << "xdotool failed";
      return false;
    }
    const size_t before = fForm->Presses.size();
    const xvfb::TDeadline deadline = xvfb::In(700);
    while (fForm->Presses.size() == before && xvfb::TClock::now() < deadline) fPlatform->WaitAndDispatchEvents(20);
    return fForm->Presses.size() > before;
  }

  std::string fXdotool;
  xvfb::TXvfb fServer;
  TSdlPlatform* fPlatform = nullptr;
  std::unique_ptr<IPlatform> fPrevious;
  TPressedForm* fForm = nullptr;
};

// Frameless, or framed by its design with the custom frame taking the frame over: either way the
// window manager is asked for no decoration and the hook answers where the window drags and sizes.
TEST_F(HookedWindowXvfbTest, PressesOnTheHeaderAndTheEdgesGoToTheWindowManager) {
  for (TFmxFormBorderStyle border : {TFmxFormBorderStyle::None, TFmxFormBorderStyle::Sizeable}) {
    SCOPED_TRACE(int(border));
    const TSdlWindow& window = ShowForm(border, true);
    ASSERT_TRUE(window.HitTestInstalled()) << "X11 takes the hit-test callback of a window without the system frame";
    EXPECT_TRUE(SDL_GetWindowFlags(window.Sdl()) & SDL_WINDOW_BORDERLESS);

    EXPECT_TRUE(PressReachesTheForm(60, 30)) << "the label on the header";
    EXPECT_FALSE(PressReachesTheForm(200, 30)) << "the header";
    EXPECT_FALSE(PressReachesTheForm(2, 150)) << "the left edge";
    EXPECT_FALSE(PressReachesTheForm(398, 298)) << "the bottom right corner";
    EXPECT_TRUE(PressReachesTheForm(200, 150)) << "a bare part";
    ASSERT_EQ(fForm->Presses.size(), 2u);
    EXPECT_EQ(fForm->Presses[0].X, 60);
    EXPECT_EQ(fForm->Presses[1].Y, 150);
    fForm->Free();
    fForm = nullptr;
  }
}

// A form without the custom frame keeps the window manager's frame, and every press is its own.
TEST_F(HookedWindowXvfbTest, WithoutTheCustomFrameTheWindowKeepsTheSystemFrame) {
  const TSdlWindow& window = ShowForm(TFmxFormBorderStyle::Sizeable, false);
  EXPECT_FALSE(window.HitTestInstalled());
  EXPECT_FALSE(SDL_GetWindowFlags(window.Sdl()) & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(PressReachesTheForm(200, 30)) << "the header";
  EXPECT_TRUE(PressReachesTheForm(2, 150)) << "the left edge";
}

}  // namespace
}  // namespace fmxbase::test
