// The SDL platform's services on the dummy driver: start-up without a display, displays and the
// scale setting, the clipboard, cursors, settings, and the event wait with its wake-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/sdl/SdlDesktopSettings.h"

#include "tests/platform/fmx/sdl/SdlTestSupport.h"

namespace fmx {
namespace {

using namespace sdltest;

TEST(SdlPlatformStartTest, WithoutADisplayCreateSaysWhy) {
  ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  String whyNot;
  const std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::Create(whyNot);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EQ(platform, nullptr);
  EXPECT_EQ(Pos(u"No display", whyNot), 1) << ToUtf8(whyNot);
  EXPECT_GT(whyNot.size(), 12u) << "SDL's reason follows";
}

TEST(SdlPlatformStartTest, ADriverThatDrawsNowhereCountsOnlyWhenAskedFor) {
  // With no window system SDL falls back to its offscreen driver: a program must not run
  // invisibly on it.
  const char* display = std::getenv("DISPLAY");
  const std::string savedDisplay = display ? display : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  String whyNot;
  std::unique_ptr<TSdlPlatform> platform = TSdlPlatform::Create(whyNot);
  EXPECT_EQ(platform, nullptr);
  EXPECT_EQ(Pos(u"No display", whyNot), 1) << ToUtf8(whyNot);
  platform.reset();
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform = TSdlPlatform::Create(whyNot);
  EXPECT_NE(platform, nullptr) << "asked for by name: " << ToUtf8(whyNot);
  platform.reset();
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!savedDisplay.empty()) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
}

class SdlPlatformTest : public SdlTest {};

TEST_F(SdlPlatformTest, DisplaysCarryTheWindowScaleSetting) {
  std::vector<TDisplay> displays = Sdl().Displays();
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_TRUE(displays[0].Primary);
  EXPECT_EQ(displays[0].Bounds, (TRect{0, 0, 1024, 768}));  // the dummy driver's one mode
  EXPECT_EQ(displays[0].WorkArea, displays[0].Bounds);
  EXPECT_EQ(displays[0].Scale, 1);

  Sdl().SetWindowScale(1.25f);
  EXPECT_EQ(Sdl().Displays()[0].Scale, 1.25f);
  EXPECT_EQ(Sdl().DisplayScale(0), 1.25f);
  EXPECT_EQ(Sdl().DisplayScale(7), 1) << "an index SDL does not know";
  for (float bad : {0.f, -1.f, 0.2f, 9.f}) EXPECT_THROW(Sdl().SetWindowScale(bad), EArgumentOutOfRangeException) << bad;
  EXPECT_EQ(Sdl().WindowScale(), 1.25f);
}

TEST_F(SdlPlatformTest, TheClipboardRoundTripsUtf16Text) {
  for (const String& text : {String(u"3,14159"), String(u"Gr\u00FC\u00DFe \u20AC"), String(u"\U0001F600 x"),
                             String(u"two\nlines")}) {
    Sdl().SetClipboardText(text);
    EXPECT_TRUE(Sdl().HasClipboardText());
    EXPECT_EQ(Sdl().ClipboardText(), text) << ToUtf8(text);
  }
  Sdl().SetClipboardText(u"");
  EXPECT_FALSE(Sdl().HasClipboardText());
  EXPECT_EQ(Sdl().ClipboardText(), u"");
}

TEST_F(SdlPlatformTest, CursorsAndSettingsAreSilentOnEqualValues) {
  // The dummy driver has no system cursors: the request is kept, nothing fails.
  Sdl().SetCursor(TCursor::crIBeam);
  EXPECT_EQ(Sdl().Cursor(), TCursor::crIBeam);
  Sdl().SetCursor(TCursor::crDefault);
  EXPECT_EQ(Sdl().Cursor(), TCursor::crDefault);

  // Client-area animation: the desktop's setting until the program sets one; windows hear of a
  // change of the answer, once.
  TRecordingForm& form = NewForm();
  static int changes;
  changes = 0;
  static WNDPROC previous;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      form.Wnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_SETTINGCHANGE && w == SPI_SETCLIENTAREAANIMATION) ++changes;
        return CallWindowProcW(previous, h, m, w, l);
      })));
  const std::optional<bool> desktop = ReadDesktopFlag(GnomeInterfaceSchema, GnomeAnimationsKey);
  EXPECT_EQ(Sdl().QueryClientAreaAnimation(), desktop);
  const bool initial = Sdl().ClientAreaAnimation();
  EXPECT_EQ(initial, desktop.value_or(true)) << "on when the desktop cannot tell";
  Sdl().SetClientAreaAnimation(initial);
  EXPECT_EQ(changes, 0);
  Sdl().SetClientAreaAnimation(!initial);
  EXPECT_EQ(Sdl().ClientAreaAnimation(), !initial);
  EXPECT_EQ(Sdl().QueryClientAreaAnimation(), std::optional<bool>(!initial));
  EXPECT_EQ(changes, 1);
  SetWindowLongPtrW(form.Wnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));

  // Time runs on SDL's monotonic clock.
  const std::uint64_t t0 = Sdl().NowMs();
  SDL_Delay(2);
  EXPECT_GT(Sdl().NowMs(), t0);
}

TEST_F(SdlPlatformTest, WakeEndsAWaitFromAnotherThread) {
  std::thread waker([&] { Sdl().Wake(); });
  Sdl().WaitAndDispatchEvents(-1);  // would block for ever without the wake-up
  waker.join();
  // Repeated wake-ups before the loop runs queue one event.
  Sdl().Wake();
  Sdl().Wake();
  SDL_PumpEvents();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, Sdl().WakeEventType(), Sdl().WakeEventType()), 1);
  Sdl().WaitAndDispatchEvents(0);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
  Sdl().Wake();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, Sdl().WakeEventType(), Sdl().WakeEventType()), 1)
      << "the next wake-up after the loop took one";
}

TEST_F(SdlPlatformTest, EventsQueuedByAHandlerWaitForTheNextPass) {
  TRecordingForm& form = NewForm();
  const Uint32 id = WindowOf(form).Id();
  form.OnKeyDown = [id](TObject*, Word& key, Char&, TShiftState) {
    if (key != 'A') return;
    SDL_Event again = KeyEvent(SDL_KEYDOWN, id, SDLK_b, SDL_SCANCODE_B);
    SDL_PushEvent(&again);
  };
  Deliver({KeyEvent(SDL_KEYDOWN, id, SDLK_a, SDL_SCANCODE_A), MotionEvent(id, 1, 1)});
  EXPECT_EQ(form.Log, (TLog{"key 65 0 -", "move 1,1 -"}));
  Sdl().WaitAndDispatchEvents(0);
  EXPECT_EQ(form.Log, (TLog{"key 65 0 -", "move 1,1 -", "key 66 0 -"}));
}

TEST_F(SdlPlatformTest, AWindowOutlivingThePlatformIsLeftHarmless) {
  TRecordingForm& form = NewForm();
  const HWND wnd = form.Wnd();
  // The platform goes first (a program ending out of order): the form's window loses its SDL
  // window with it, and the form can still be freed.
  SetPlatform(nullptr);
  EXPECT_EQ(WindowOf(form).Sdl(), nullptr);
  WindowOf(form).Present(TBitmap(2, 2), {});
  EXPECT_EQ(WindowOf(form).Bounds(), TRect());
  form.Free();
  EXPECT_FALSE(IsWindow(wnd));
}

}  // namespace
}  // namespace fmx
