// The smoke test of real windows: under a private Xvfb (24-bit, then 16-bit colour, so the
// frame's copy into a 5-6-5 window surface is seen on a real X server), the smoke form takes
// SDL's hit test for its frameless window and shows its first frame; the frame it saved and the screen (xwd -root) both have the header colour
// where the header is and white below it; "44" typed with xdotool reaches the focused edit;
// SIGTERM ends the program cleanly. Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.
//
// Usage: fmx_smoke_runner <fmx_smoke_form> [fonts.conf]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fmx/FmxBitmap.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/XwdImage.h"

namespace {

constexpr int kSkipped = 77;
// Where the form is and what it shows (see SmokeForm.cpp).
constexpr int kFormX = 100, kFormY = 80, kFormW = 365, kFormH = 656;
constexpr std::uint32_t kHeader = 0x245677, kWhite = 0xFFFFFF;
struct TProbe {
  int X, Y;
  std::uint32_t Rgb;
};
const TProbe kProbes[] = {{70, 4, kHeader}, {180, 60, kHeader}, {5, 300, kWhite}, {300, 600, kWhite}};

int gFailures = 0;

void Fail(const std::string& what) {
  std::printf("FAILED: %s\n", what.c_str());
  ++gFailures;
}

std::string Hex(std::uint32_t rgb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", rgb);
  return buf;
}

void CheckSavedFrame(const std::string& png, const std::string& depth) {
  fmx::TBitmap frame;
  try {
    frame.LoadFromFile(FromUtf8(png));
  } catch (const std::exception& e) {
    Fail(depth + ": the first frame was not saved: " + e.what());
    return;
  }
  if (frame.Width() != kFormW || frame.Height() != kFormH)
    Fail(depth + ": the frame is " + std::to_string(frame.Width()) + " x " + std::to_string(frame.Height()));
  for (const TProbe& p : kProbes) {
    const std::uint32_t rgb = frame.Pixel(p.X, p.Y) & 0xFFFFFF;
    if (rgb != p.Rgb)
      Fail(depth + ": frame pixel (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ") is " + Hex(rgb) +
           ", not " + Hex(p.Rgb));
  }
}

void CheckScreen(const xvfb::TXvfb& server, const std::string& xwd, const std::string& dir, int tolerance,
                 const std::string& depth) {
  const std::string dump = dir + "/root.xwd";
  if (!server.DumpScreen(xwd, dump)) {
    Fail(depth + ": xwd could not dump the screen");
    return;
  }
  TXwdImage screen;
  if (!screen.LoadFile(dump)) {
    Fail(depth + ": the screen dump is not a ZPixmap of 16 to 32 bits");
    return;
  }
  for (const TProbe& p : kProbes) {
    const std::uint32_t rgb = screen.At(kFormX + p.X, kFormY + p.Y);
    if (!NearRgb(rgb, p.Rgb, tolerance))
      Fail(depth + ": screen pixel at form (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ") is " + Hex(rgb) +
           ", not " + Hex(p.Rgb));
  }
  // Outside the form the screen stays as Xvfb made it (black).
  if (NearRgb(screen.At(kFormX - 10, kFormY + 10), kHeader, tolerance)) Fail(depth + ": the header spills out of the form");
}

void RunAtDepth(int depth, const std::string& form, const std::string& fonts, const std::string& xdotool,
                const std::string& xwd) {
  const std::string name = std::to_string(depth) + "-bit";
  std::string whyNot;
  xvfb::TXvfb server;
  if (!server.Start(1280, 1024, depth, whyNot)) {
    Fail(name + ": " + whyNot);
    return;
  }
  char dirTemplate[] = "/tmp/lumetrix-smoke-XXXXXX";
  const std::string dir = ::mkdtemp(dirTemplate) ? dirTemplate : "/tmp";
  const std::string png = dir + "/first-frame.png";

  std::vector<std::string> env = server.ClientEnv();
  env.push_back("SDL_VIDEODRIVER=x11");
  env.push_back("LSAN_OPTIONS=print_suppressions=0");
  if (!fonts.empty()) env.push_back("FONTCONFIG_FILE=" + fonts);
  xvfb::TChild app;
  if (!app.Start({form, png, "60"}, env, true)) {
    Fail(name + ": cannot start " + form);
    return;
  }
  // The frameless window's edges and caption are the window hooks' (SDL's hit test on X11).
  if (!app.WaitForLine("hit-test=on", xvfb::In(30000))) {
    Fail(name + ": the frameless window has no hit test");
    return;
  }
  if (!app.WaitForLine("first-frame", xvfb::In(30000))) {
    Fail(name + ": no first frame");
    return;
  }
  CheckSavedFrame(png, name);
  CheckScreen(server, xwd, dir, depth == 16 ? 8 : 0, name);

  // Give the window the keyboard (there is no window manager to do it) and type.
  xvfb::TChild typist;
  if (!typist.Start({xdotool, "search", "--sync", "--name", "^Lumetrix smoke form$", "windowfocus", "--sync", "type",
                     "--delay", "40", "44"},
                    server.ClientEnv(), false) ||
      typist.Wait(xvfb::In(20000)) != 0) {
    Fail(name + ": xdotool could not type into the window");
  } else if (!app.WaitForLine("text=44", xvfb::In(15000))) {
    Fail(name + ": the edit did not receive \"44\"");
  }

  app.Signal(SIGTERM);
  const bool ended = app.WaitForLine("exit", xvfb::In(15000));
  const int code = app.Wait(xvfb::In(15000));
  if (!ended || code != 0) Fail(name + ": the form did not end cleanly on SIGTERM (exit code " + std::to_string(code) + ")");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (gFailures == 0) std::printf("%s: first frame, screen and typing as expected\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <fmx_smoke_form> [fonts.conf]\n", argv[0]);
    return 2;
  }
  for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
    if (xvfb::FindProgram(tool).empty()) {
      std::printf("skipped: %s not installed\n", tool);
      return kSkipped;
    }
  }
  const std::string fonts = argc > 2 ? argv[2] : "";
  for (int depth : {24, 16}) RunAtDepth(depth, argv[1], fonts, xvfb::FindProgram("xdotool"), xvfb::FindProgram("xwd"));
  return gFailures == 0 ? 0 : 1;
}
