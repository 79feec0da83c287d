// The smoke test of real windows: under a private Xvfb (24-bit, then 16-bit colour, so the
// frame's copy into a 5-6-5 window surface is seen on a real X server), the smoke form takes
// SDL's hit test for its frameless window and shows its first frame; the frame it saved and the screen (xwd -root) both have the header colour
// where the header is and white below it; "44" typed with xdotool reaches the focused edit; Tab
// takes the focus to the button and then the check box, and the screen shows each one's focus
// ring; SIGTERM ends the program cleanly. Exits 77 (skipped) when Xvfb, xdotool or xwd is missing.
//
// Usage: fmx_smoke_runner <fmx_smoke_form> [fonts.conf]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fmx/FmxBitmap.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"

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

// Each channel within `tolerance` (a 16-bit screen keeps 5 or 6 bits of it).
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// An xwd dump (X Window Dump, version 7, ZPixmap) of the root window: 16 or 32 bits a pixel, or
// 24 (packed) when windows of another visual class than the root's are on the screen and xwd
// composes the picture from them.
struct TXwd {
  int Width = 0, Height = 0, BytesPerPixel = 0, BytesPerLine = 0;
  bool MsbFirst = false;
  std::uint32_t Masks[3] = {};
  std::string Pixels;

  bool Load(const std::string& bytes) {
    auto card = [&](size_t index) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * 4;
      return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (bytes.size() < 100 || card(1) != 7 || card(2) != 2) return false;
    const std::uint32_t headerSize = card(0), colours = card(19);
    Width = int(card(4));
    Height = int(card(5));
    MsbFirst = card(7) != 0;
    BytesPerLine = int(card(12));
    BytesPerPixel = int(card(11)) / 8;
    Masks[0] = card(14);
    Masks[1] = card(15);
    Masks[2] = card(16);
    const size_t start = headerSize + size_t(colours) * 12;
    if (bytes.size() < start + size_t(BytesPerLine) * size_t(Height)) return false;
    Pixels = bytes.substr(start);
    return BytesPerPixel >= 2 && BytesPerPixel <= 4;
  }

  // 0xRRGGBB, each channel scaled from its mask's width to 8 bits.
  std::uint32_t At(int x, int y) const {
    const auto* p = reinterpret_cast<const unsigned char*>(Pixels.data()) + size_t(y) * BytesPerLine +
                    size_t(x) * BytesPerPixel;
    std::uint32_t v = 0;
    const int n = BytesPerPixel;
    for (int i = 0; i < n; ++i) v |= std::uint32_t(p[MsbFirst ? n - 1 - i : i]) << (8 * i);
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t mask = Masks[c];
      if (!mask) continue;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      const std::uint32_t max = mask >> shift;
      rgb = rgb << 8 | (((v & mask) >> shift) * 255 + max / 2) / max;
    }
    return rgb;
  }
};

// In one block: a screen dump is megabytes, which a character at a time reads slowly under the
// sanitizers.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  return bytes.str();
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
  xvfb::TChild grab;
  if (!grab.Start({xwd, "-root", "-silent", "-display", server.Display(), "-out", dump}, server.ClientEnv(), false) ||
      grab.Wait(xvfb::In(15000)) != 0) {
    Fail(depth + ": xwd could not dump the screen");
    return;
  }
  TXwd screen;
  if (!screen.Load(ReadFile(dump))) {
    Fail(depth + ": the screen dump is not a ZPixmap of 16 to 32 bits");
    return;
  }
  for (const TProbe& p : kProbes) {
    const std::uint32_t rgb = screen.At(kFormX + p.X, kFormY + p.Y);
    if (!Near(rgb, p.Rgb, tolerance))
      Fail(depth + ": screen pixel at form (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ") is " + Hex(rgb) +
           ", not " + Hex(p.Rgb));
  }
  // Outside the form the screen stays as Xvfb made it (black).
  if (Near(screen.At(kFormX - 10, kFormY + 10), kHeader, tolerance)) Fail(depth + ": the header spills out of the form");
}

// --- The focus ring ---------------------------------------------------------------------------

// A point on the focus ring of each control Tab reaches after the edit (form coordinates, see
// SmokeForm.cpp: the ring lies along the button's edge and round the check box's box), and the
// ring's colour (the default looks' FocusRingColor).
struct TFocusTarget {
  const char* Name;
  int X, Y;
};
const TFocusTarget kFocusTargets[] = {{"btnCalculate", 20 + 1, 140 + 13}, {"chkBothEyes", 20 + 1, 180 + 10}};
constexpr std::uint32_t kFocusRing = 0x0078D7;

// The screen now, or nothing when it cannot be dumped.
std::optional<TXwd> DumpScreen(const xvfb::TXvfb& server, const std::string& xwd, const std::string& dir) {
  const std::string dump = dir + "/focus.xwd";
  xvfb::TChild grab;
  if (!grab.Start({xwd, "-root", "-silent", "-display", server.Display(), "-out", dump}, server.ClientEnv(), false) ||
      grab.Wait(xvfb::In(15000)) != 0)
    return std::nullopt;
  TXwd screen;
  if (!screen.Load(ReadFile(dump))) return std::nullopt;
  return screen;
}

// Tab from the edit to each target in turn: the target says it has the focus, its ring shows on
// the screen (within a few frames: the ring fades in) where nothing of the ring's colour was
// before, and the ring of the control the focus left is gone.
void CheckFocusRings(const xvfb::TXvfb& server, xvfb::TChild& app, const std::string& xdotool,
                     const std::string& xwd, const std::string& dir, int tolerance, const std::string& depth) {
  const TFocusTarget* left = nullptr;
  for (const TFocusTarget& target : kFocusTargets) {
    const std::string where = depth + ": " + target.Name;
    const std::optional<TXwd> before = DumpScreen(server, xwd, dir);
    if (!before) {
      Fail(where + ": xwd could not dump the screen");
      return;
    }
    if (Near(before->At(kFormX + target.X, kFormY + target.Y), kFocusRing, 40))
      Fail(where + ": the focus ring shows before the focus arrives");
    xvfb::TChild tab;
    if (!tab.Start({xdotool, "search", "--sync", "--name", "^Lumetrix smoke form$", "windowfocus", "--sync", "key",
                    "Tab"},
                   server.ClientEnv(), false) ||
        tab.Wait(xvfb::In(20000)) != 0) {
      Fail(where + ": xdotool could not press Tab");
      return;
    }
    if (!app.WaitForLine(std::string("focus=") + target.Name, xvfb::In(15000))) {
      Fail(where + ": Tab did not bring the focus");
      return;
    }
    std::optional<TXwd> after;
    auto ringShows = [&](const TFocusTarget& t) {
      return Near(after->At(kFormX + t.X, kFormY + t.Y), kFocusRing, tolerance + 12);
    };
    for (const xvfb::TDeadline end = xvfb::In(5000); xvfb::TClock::now() < end; ::usleep(100 * 1000)) {
      after = DumpScreen(server, xwd, dir);
      if (after && ringShows(target) && !(left && ringShows(*left))) break;
    }
    if (!after) {
      Fail(where + ": xwd could not dump the screen");
      return;
    }
    if (!ringShows(target))
      Fail(where + ": no focus ring on the screen (" + Hex(after->At(kFormX + target.X, kFormY + target.Y)) + ")");
    if (left && ringShows(*left)) Fail(where + ": the ring of " + left->Name + " stays when the focus leaves it");
    left = &target;
  }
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
  CheckFocusRings(server, app, xdotool, xwd, dir, depth == 16 ? 8 : 0, name);

  app.Signal(SIGTERM);
  const bool ended = app.WaitForLine("exit", xvfb::In(15000));
  const int code = app.Wait(xvfb::In(15000));
  if (!ended || code != 0) Fail(name + ": the form did not end cleanly on SIGTERM (exit code " + std::to_string(code) + ")");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (gFailures == 0) std::printf("%s: first frame, screen, typing and focus rings as expected\n", name.c_str());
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
