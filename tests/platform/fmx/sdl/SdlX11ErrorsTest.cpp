// The X11 error filter on a private Xvfb: a SendEvent to a window that is gone (what SDL's
// wake-up of the loop meets when the window went first) no longer ends the program, and every
// other error still reaches the handler that was there before.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "platform/fmx/sdl/SdlX11Errors.h"
#include "tests/platform/fmx/sdl/SdlTestSupport.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"

namespace fmx {
namespace {

int gForwarded = 0;
unsigned char gForwardedRequest = 0;

int RecordError(Display*, XErrorEvent* error) {
  ++gForwarded;
  gForwardedRequest = error->request_code;
  return 0;
}

TEST(SdlX11ErrorsTest, ASendEventToAGoneWindowIsDroppedAndOtherErrorsAreForwarded) {
  if (xvfb::FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not installed";
  xvfb::TXvfb server;
  std::string whyNot;
  if (!server.Start(320, 240, 24, whyNot)) GTEST_SKIP() << whyNot;
  const char* oldAuth = std::getenv("XAUTHORITY");
  const std::string savedAuth = oldAuth ? oldAuth : "";
  ::setenv("XAUTHORITY", server.ClientEnv()[1].substr(std::string("XAUTHORITY=").size()).c_str(), 1);
  Display* display = XOpenDisplay(server.Display().c_str());
  oldAuth ? ::setenv("XAUTHORITY", savedAuth.c_str(), 1) : ::unsetenv("XAUTHORITY");
  ASSERT_NE(display, nullptr);

  const auto previous = XSetErrorHandler(RecordError);
  InstallX11ErrorFilter();
  InstallX11ErrorFilter();  // twice: must not forward to itself
  gForwarded = 0;

  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = gone;
  message.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &message);
  XSync(display, False);
  EXPECT_EQ(gForwarded, 0) << "the wake-up's error is dropped";

  XMapWindow(display, gone);
  XSync(display, False);
  EXPECT_EQ(gForwarded, 1) << "any other error goes on";
  EXPECT_EQ(gForwardedRequest, 8) << "X_MapWindow";

  XSetErrorHandler(previous);
  XCloseDisplay(display);
}

// SDL puts back the handler it found just before it closes its connections, where the error of
// its last wake-up may still wait: that handler must be the filter, not Xlib's default, which
// would end the program at its close.
TEST(SdlX11ErrorsTest, TheFilterIsInPlaceWhenSdlClosesItsConnections) {
  if (xvfb::FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not installed";
  {
    sdltest::TSdlOnXvfb sdl;
    std::string whyNot;
    if (!sdl.Start(whyNot)) GTEST_SKIP() << whyNot;
  }
  EXPECT_TRUE(X11ErrorFilterIsCurrent());
}

TEST(SdlX11ErrorsTest, OnlyABadWindowOfASendEventIsHarmless) {
  struct TCase {
    unsigned char Error, Request;
    bool Harmless;
  } const cases[] = {{BadWindow, 25, true}, {BadWindow, 8, false}, {BadValue, 25, false}, {BadMatch, 42, false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(IsHarmlessX11Error(c.Error, c.Request), c.Harmless) << int(c.Error) << "/" << int(c.Request);
  }
}

}  // namespace
}  // namespace fmx
