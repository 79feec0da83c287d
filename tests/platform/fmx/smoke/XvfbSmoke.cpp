// The smoke test of real windows: under a private Xvfb (24-bit, then 16-bit colour, so the
// frame's copy into a 5-6-5 window surface is seen on a real X server), the smoke form takes
// SDL's hit test for its frameless window and shows its first frame; the frame it saved and the screen (xwd -root) both have the header colour
// where the header is and white below it; "44" typed with xdotool reaches the focused edit; Tab
// takes the focus to the button and then the check box, and the screen shows each one's focus
// ring; a message box shows its edge and default ring, takes the keyboard and gives it back;
// sizes past the screen are fitted to it without the program hanging or its memory growing, and
// the layout check finds nothing wrong in the form's windows at the first frame, with the box up
// and fitted to the screen's width; and
// under openbox Alt+F4 still ends it after the largest size X allows; a VCL form beside the
// form shows its controls, Tab moves the focus between them, and clicks move the keyboard between
// the two windows; SIGTERM ends the program cleanly, also while a box is up. Exits 77 (skipped)
// when Xvfb, xdotool or xwd is missing (the check under openbox fails without openbox). With LUMETRIX_SMOKE_SHOTS naming a folder, screens of the box are kept there as PNG files.
//
// Usage: fmx_smoke_runner <fmx_smoke_form> [fonts.conf]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fmx/draw/FmxBitmap.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/XwdImage.h"
#include "tests/support/XwdPicture.h"

namespace {

using xvfb::Fail;
using xvfb::gFailures;
using xvfb::kSkipped;
using xvfb::WaitForPrefix;
using xvfb::Xdotool;

// Where the form is and what it shows (see SmokeForm.cpp).
constexpr int kFormX = 100, kFormY = 80, kFormW = 365, kFormH = 656;
constexpr std::uint32_t kHeader = 0x245677, kWhite = 0xFFFFFF;
struct TProbe {
  int X, Y;
  std::uint32_t Rgb;
};
const TProbe kProbes[] = {{70, 4, kHeader}, {180, 60, kHeader}, {5, 300, kWhite}, {300, 600, kWhite}};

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

// The whole screen as xwd dumps it; false after reporting the failure.
bool GrabScreen(const xvfb::TXvfb& server, const std::string& xwd, const std::string& dir, const std::string& depth,
                TXwdImage& screen) {
  const std::string dump = dir + "/root.xwd";
  if (!server.DumpScreen(xwd, dump)) {
    Fail(depth + ": xwd could not dump the screen");
    return false;
  }
  if (!screen.LoadFile(dump)) {
    Fail(depth + ": the screen dump is not a ZPixmap of 16 to 32 bits");
    return false;
  }
  return true;
}

void CheckScreen(const xvfb::TXvfb& server, const std::string& xwd, const std::string& dir, int tolerance,
                 const std::string& depth) {
  TXwdImage screen;
  if (!GrabScreen(server, xwd, dir, depth, screen)) return;
  for (const TProbe& p : kProbes) {
    const std::uint32_t rgb = screen.At(kFormX + p.X, kFormY + p.Y);
    if (!NearRgb(rgb, p.Rgb, tolerance))
      Fail(depth + ": screen pixel at form (" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ") is " + Hex(rgb) +
           ", not " + Hex(p.Rgb));
  }
  // Outside the form the screen stays as Xvfb made it (black).
  if (NearRgb(screen.At(kFormX - 10, kFormY + 10), kHeader, tolerance)) Fail(depth + ": the header spills out of the form");
}

// --- Window sizes, message boxes and the keyboard ---------------------------------------------

constexpr std::uint32_t kBoxFill = 0xF0F0F0;
const char* const kFormName = "^Lumetrix smoke form$";

// With LUMETRIX_SMOKE_SHOTS naming a folder, the screen is kept there as a PNG file to look at.
void KeepScreen(const TXwdImage& screen, const std::string& name) {
  const char* folder = std::getenv("LUMETRIX_SMOKE_SHOTS");
  if (!folder || !*folder) return;
  SaveXwdPicture(screen, 0, 0, screen.Width, screen.Height, std::string(folder) + "/" + name + ".png");
}

// A box over the form stands out by its edge and the ring round its default button; it takes
// the keyboard, and once answered the form has it again, so typing reaches the edit.
void CheckBoxAndKeyboard(xvfb::TChild& app, const xvfb::TXvfb& server, const std::string& xdotool,
                         const std::string& xwd, const std::string& dir, int tolerance, const std::string& depth) {
  if (!Xdotool(xdotool, server, {"key", "F3"})) return Fail(depth + ": xdotool could not press F3");
  const std::optional<std::string> shown = WaitForPrefix(app, "box-shown ", xvfb::In(15000));
  int x = 0, y = 0, w = 0, h = 0, markX = 0, markY = 0;
  if (!shown || std::sscanf(shown->c_str(), "%d %d %d %d %d %d", &x, &y, &w, &h, &markX, &markY) != 6)
    return Fail(depth + ": no message box came up");
  TXwdImage screen;
  if (GrabScreen(server, xwd, dir, depth, screen)) {
    KeepScreen(screen, "box-" + depth);
    auto dark = [&](int px, int py) { return (screen.At(px, py) & 0x808080) == 0; };
    for (auto [px, py] : {std::pair{x, y + h / 2}, {x + w - 1, y + h / 2}, {x + w / 2, y}, {x + w / 2, y + h - 1}})
      if (!dark(px, py)) Fail(depth + ": no edge at the box's side (" + std::to_string(px) + ", " + std::to_string(py) + ")");
    if (const std::uint32_t inside = screen.At(x + 3, y + h / 2); !NearRgb(inside, kBoxFill, tolerance))
      Fail(depth + ": the box is not filled inside its edge: " + Hex(inside));
    const std::uint32_t mark = screen.At(markX, markY);
    if ((mark & 0xFF) < 0xA0 || (mark >> 16) > 0x40) Fail(depth + ": no ring round the default button: " + Hex(mark));
  }
  xvfb::ExpectNoLayoutFaults(app, depth + ": with the message box up");
  if (!Xdotool(xdotool, server, {"key", "Return"})) return Fail(depth + ": xdotool could not press Return");
  if (!app.WaitForLine("box=6", xvfb::In(15000))) return Fail(depth + ": Return did not answer the box with Yes");
  if (!app.WaitForLine("active", xvfb::In(15000))) return Fail(depth + ": the form did not get the keyboard back");
  if (!Xdotool(xdotool, server, {"type", "7"}) || !app.WaitForLine("text=447", xvfb::In(15000)))
    Fail(depth + ": typing after the box did not reach the edit");
}

// The 1280 x 1024 screen is the desktop: no window is larger, so no frame is either.
constexpr int kScreenW = 1280, kScreenH = 1024;
// Peak memory a run may reach (the sanitized program and its frames); a frame as large as X
// allows (32767 x 32767) alone would take 4 GiB.
constexpr long kPeakKbBound = 1024 * 1024;

std::string Fitted(int w, int h) {
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  return "size=" + size + " window=" + size;
}

// Sized past the desktop, by the program and from outside (xdotool's 33000 comes as X's largest,
// 32767), the form fits itself within the screen, the real window follows, no box comes up and
// the program goes on answering; at the end the form is left 500 pixels high.
void CheckHugeSizes(xvfb::TChild& app, const xvfb::TXvfb& server, const std::string& xdotool, const std::string& depth) {
  if (!Xdotool(xdotool, server, {"key", "F2"}) || !app.WaitForLine(Fitted(kScreenW, kFormH), xvfb::In(20000)))
    return Fail(depth + ": the program's own huge size was not fitted");
  if (!Xdotool(xdotool, server, {"search", "--sync", "--name", kFormName, "windowsize", "33000", "33000"}) ||
      !app.WaitForLine(Fitted(kScreenW, kScreenH), xvfb::In(20000)))
    return Fail(depth + ": the largest size from outside was not fitted to the screen");
  if (!Xdotool(xdotool, server, {"type", "8"}) || !app.WaitForLine("text=4478", xvfb::In(20000)))
    return Fail(depth + ": the program no longer answers after the largest size");
  if (!Xdotool(xdotool, server, {"search", "--sync", "--name", kFormName, "windowsize", "40000", "500"}) ||
      !app.WaitForLine(Fitted(kScreenW, 500), xvfb::In(20000)))
    return Fail(depth + ": a huge width from outside was not fitted");
  std::string geometry;
  if (!Xdotool(xdotool, server, {"search", "--name", kFormName, "getwindowgeometry"}, &geometry) ||
      geometry.find("Geometry: " + std::to_string(kScreenW) + "x500") == std::string::npos)
    Fail(depth + ": the X window is not " + std::to_string(kScreenW) + "x500: " + geometry);
}

// Under a window manager (openbox), a window sized to the largest X allows still closes with
// Alt+F4: the program ends with 0, its memory bounded all along.
void CheckClosingAfterAHugeSize(const xvfb::TXvfb& server, const std::string& form, const std::vector<std::string>& env,
                                const std::string& xdotool, const std::string& dir, const std::string& depth) {
  xvfb::TChild manager;
  std::string whyNot;
  if (!xvfb::StartWindowManager(manager, server, dir + "/openbox.log", whyNot)) return Fail(depth + ": " + whyNot);
  xvfb::TChild app;
  if (!app.Start({form, dir + "/third.png", "60"}, env, true)) return Fail(depth + ": cannot start " + form + " again");
  if (!app.WaitForLine("first-frame", xvfb::In(60000))) return Fail(depth + ": the run under openbox shows no first frame");
  if (!Xdotool(xdotool, server, {"search", "--sync", "--name", kFormName, "windowsize", "33000", "33000"}) ||
      !WaitForPrefix(app, "size=", xvfb::In(20000)))
    return Fail(depth + ": under openbox the window did not take a new size");
  // Activating asks the window manager, which may still be starting; the key goes once the
  // manager says the window is the active one.
  // The form by its name: the program's VCL form is a window of the same process.
  std::string window;
  if (Xdotool(xdotool, server, {"search", "--name", kFormName}, &window)) window = window.substr(0, window.find('\n'));
  bool active = false;
  for (const xvfb::TDeadline end = xvfb::In(15000); !window.empty() && !active && xvfb::TClock::now() < end;) {
    Xdotool(xdotool, server, {"windowactivate", window});
    active = xvfb::WaitUntilActive(xdotool, server, window, xvfb::In(1000));
  }
  if (!active)
    return Fail(depth + ": openbox did not activate the window " + window + " (active: \"" +
                xvfb::ActiveWindow(xdotool, server) + "\")");
  // The manager may still be settling the activation when the first press comes.
  bool said = false;
  for (int tries = 0; tries < 4 && !said; ++tries) {
    if (!Xdotool(xdotool, server, {"key", "alt+F4"})) return Fail(depth + ": xdotool could not press Alt+F4");
    said = app.WaitForLine("exit", xvfb::In(5000));
  }
  long peakKb = 0;
  const int code = app.Wait(xvfb::In(15000), &peakKb);
  if (!said || code != 0) Fail(depth + ": Alt+F4 did not end the program cleanly (exit code " + std::to_string(code) + ")");
  if (peakKb > kPeakKbBound) Fail(depth + ": the program took " + std::to_string(peakKb / 1024) + " MiB at its peak");
}

// SIGTERM while a box is up ends the program cleanly.
void CheckClosingWithABoxUp(const xvfb::TXvfb& server, const std::string& form, const std::vector<std::string>& env,
                            const std::string& xdotool, const std::string& dir, const std::string& depth) {
  xvfb::TChild app;
  if (!app.Start({form, dir + "/second.png", "60"}, env, true)) return Fail(depth + ": cannot start " + form + " again");
  if (!app.WaitForLine("first-frame", xvfb::In(60000))) return Fail(depth + ": the second run shows no first frame");
  if (!Xdotool(xdotool, server, {"search", "--sync", "--name", kFormName, "windowfocus", "--sync", "key", "F3"}) ||
      !WaitForPrefix(app, "box-shown ", xvfb::In(15000)))
    return Fail(depth + ": the second run shows no box");
  bool ended = false;
  const int code = xvfb::EndBySigterm(app, ended);
  if (!ended || code != 0)
    Fail(depth + ": ending with a box up was not clean (exit code " + std::to_string(code) + ")");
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
std::optional<TXwdImage> DumpScreen(const xvfb::TXvfb& server, const std::string& xwd, const std::string& dir) {
  const std::string dump = dir + "/focus.xwd";
  TXwdImage screen;
  if (!server.DumpScreen(xwd, dump) || !screen.LoadFile(dump)) return std::nullopt;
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
    const std::optional<TXwdImage> before = DumpScreen(server, xwd, dir);
    if (!before) {
      Fail(where + ": xwd could not dump the screen");
      return;
    }
    if (NearRgb(before->At(kFormX + target.X, kFormY + target.Y), kFocusRing, 40))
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
    std::optional<TXwdImage> after;
    auto ringShows = [&](const TFocusTarget& t) {
      return NearRgb(after->At(kFormX + t.X, kFormY + t.Y), kFocusRing, tolerance + 12);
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

// --- The VCL form beside it ---------------------------------------------------------------------

// Where the VCL form is (below the form, which the huge sizes left 500 pixels high) and what it
// shows (see SmokeForm.cpp): two boxes on a clBtnFace face; the box with the keyboard has a black
// ring inside its edge.
constexpr int kVclX = 520, kVclY = 640;
struct TVclBox {
  const char* Name;
  int X, Y;
  std::uint32_t Rgb;
};
const TVclBox kVclBoxes[] = {{"vclFirst", 20, 20, 0xFF0000}, {"vclSecond", 160, 20, 0x0000FF}};
constexpr int kVclBoxW = 120, kVclBoxH = 60;
constexpr std::uint32_t kVclFace = 0xF0F0F0;

// The screen once the ring shows on `ringed` alone (within a few frames), or the last screen.
std::optional<TXwdImage> VclScreenWithRing(const xvfb::TXvfb& server, const std::string& xwd, const std::string& dir,
                                           const TVclBox& ringed, int tolerance, bool& ringShows) {
  std::optional<TXwdImage> screen;
  auto ring = [&](const TVclBox& b) { return NearRgb(screen->At(kVclX + b.X + 1, kVclY + b.Y + 1), 0, tolerance); };
  for (const xvfb::TDeadline end = xvfb::In(5000); xvfb::TClock::now() < end; ::usleep(100 * 1000)) {
    screen = DumpScreen(server, xwd, dir);
    if (!screen) continue;
    ringShows = true;
    for (const TVclBox& b : kVclBoxes) ringShows = ringShows && ring(b) == (&b == &ringed);
    if (ringShows) break;
  }
  return screen;
}

// The face and each box's colour inside its ring.
void CheckVclBoxes(const TXwdImage& screen, int tolerance, const std::string& depth) {
  if (!NearRgb(screen.At(kVclX + 5, kVclY + 5), kVclFace, tolerance + 16))
    Fail(depth + ": the VCL form's face is " + Hex(screen.At(kVclX + 5, kVclY + 5)));
  for (const TVclBox& b : kVclBoxes) {
    const std::uint32_t inside = screen.At(kVclX + b.X + kVclBoxW / 2, kVclY + b.Y + kVclBoxH / 2);
    if (!NearRgb(inside, b.Rgb, tolerance)) Fail(depth + ": the VCL box " + b.Name + " shows " + Hex(inside));
  }
}

// F4 shows the VCL form: its window takes the keyboard, its first box the focus, and the screen
// shows the boxes with the ring on the first; Tab moves the focus and the ring to the second; a
// click in the FMX form's window gives that form the keyboard (Tab reaches its controls); a click
// in the VCL form's window gives the keyboard back to the VCL form's focused box, and Tab moves on.
void CheckVclForm(const xvfb::TXvfb& server, xvfb::TChild& app, const std::string& xdotool, const std::string& xwd,
                  const std::string& dir, int tolerance, const std::string& depth) {
  if (!Xdotool(xdotool, server, {"search", "--sync", "--name", kFormName, "windowfocus", "--sync", "key", "F4"}))
    return Fail(depth + ": xdotool could not press F4");
  if (!app.WaitForLines({"vcl-active", "vcl-focus=vclFirst", "vcl-frame"}, xvfb::In(20000)))
    return Fail(depth + ": the VCL form did not come up with the keyboard on its first box");
  bool ringShows = false;
  std::optional<TXwdImage> screen = VclScreenWithRing(server, xwd, dir, kVclBoxes[0], tolerance, ringShows);
  if (!screen) return Fail(depth + ": xwd could not dump the screen");
  KeepScreen(*screen, "vcl-first-" + depth);
  CheckVclBoxes(*screen, tolerance, depth);
  if (!ringShows) Fail(depth + ": the ring is not on the VCL form's first box alone");

  if (!Xdotool(xdotool, server, {"key", "Tab"}) || !app.WaitForLine("vcl-focus=vclSecond", xvfb::In(15000)))
    return Fail(depth + ": Tab did not move the focus in the VCL form");
  screen = VclScreenWithRing(server, xwd, dir, kVclBoxes[1], tolerance, ringShows);
  if (!screen) return Fail(depth + ": xwd could not dump the screen");
  KeepScreen(*screen, "vcl-second-" + depth);
  CheckVclBoxes(*screen, tolerance, depth);
  if (!ringShows) Fail(depth + ": the ring did not move to the VCL form's second box");

  // A white spot of the FMX form (500 pixels high since the huge sizes), away from its controls
  // and from the VCL form.
  if (!Xdotool(xdotool, server,
               {"mousemove", "--sync", std::to_string(kFormX + 300), std::to_string(kFormY + 400), "click", "1"}) ||
      !app.WaitForLines({"vcl-inactive", "active"}, xvfb::In(15000)))
    return Fail(depth + ": a click in the FMX form did not move the keyboard there");
  bool fmxFocus = false;
  for (int i = 0; i < 3 && !fmxFocus; ++i)
    fmxFocus = Xdotool(xdotool, server, {"key", "Tab"}) && WaitForPrefix(app, "focus=", xvfb::In(3000));
  if (!fmxFocus) return Fail(depth + ": after the click, Tab does not reach the FMX form's controls");

  // The VCL form's face below its boxes.
  if (!Xdotool(xdotool, server,
               {"mousemove", "--sync", std::to_string(kVclX + 150), std::to_string(kVclY + 130), "click", "1"}) ||
      !app.WaitForLines({"vcl-active", "vcl-focus=vclSecond"}, xvfb::In(15000)))
    return Fail(depth + ": a click in the VCL form did not give the keyboard back to its box");
  if (!Xdotool(xdotool, server, {"key", "Tab"}) || !app.WaitForLine("vcl-focus=vclFirst", xvfb::In(15000)))
    Fail(depth + ": Tab after the click did not move the focus in the VCL form");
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

  const std::vector<std::string> env = xvfb::SdlClientEnv(server, fonts);
  xvfb::TChild app;
  if (!app.Start({form, png, "60"}, env, true)) {
    Fail(name + ": cannot start " + form);
    return;
  }
  // The frameless window's edges and caption are the window hooks' (SDL's hit test on X11).
  if (!app.WaitForLine("hit-test=on", xvfb::In(60000))) {
    Fail(name + ": the frameless window has no hit test");
    return;
  }
  if (!app.WaitForLine("first-frame", xvfb::In(60000))) {
    Fail(name + ": no first frame");
    return;
  }
  CheckSavedFrame(png, name);
  CheckScreen(server, xwd, dir, depth == 16 ? 8 : 0, name);
  xvfb::ExpectNoLayoutFaults(app, name + ": the first frame");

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
  // The box's grey comes back from a 16-bit screen less exactly than the pure colours above.
  CheckBoxAndKeyboard(app, server, xdotool, xwd, dir, depth == 16 ? 16 : 0, name);
  CheckHugeSizes(app, server, xdotool, name);
  xvfb::ExpectNoLayoutFaults(app, name + ": fitted to the screen's width");
  // Last, as it moves the focus off the edit that the checks above type into.
  CheckFocusRings(server, app, xdotool, xwd, dir, depth == 16 ? 8 : 0, name);
  CheckVclForm(server, app, xdotool, xwd, dir, depth == 16 ? 8 : 0, name);

  bool ended = false;
  long peakKb = 0;
  const int code = xvfb::EndBySigterm(app, ended, &peakKb);
  if (!ended || code != 0) Fail(name + ": the form did not end cleanly on SIGTERM (exit code " + std::to_string(code) + ")");
  if (peakKb > kPeakKbBound) Fail(name + ": the form took " + std::to_string(peakKb / 1024) + " MiB at its peak");
  CheckClosingWithABoxUp(server, form, env, xdotool, dir, name);
  // Last: the window manager stays on the screen until the server goes.
  if (depth == 24) CheckClosingAfterAHugeSize(server, form, env, xdotool, dir, name);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (gFailures == 0)
    std::printf("%s: first frame, screen, typing, focus rings and the VCL form as expected\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <fmx_smoke_form> [fonts.conf]\n", argv[0]);
    return 2;
  }
  if (!xvfb::ToolsInstalled({"Xvfb", "xdotool", "xwd"})) return kSkipped;
  const std::string fonts = argc > 2 ? argv[2] : "";
  for (int depth : {24, 16}) RunAtDepth(depth, argv[1], fonts, xvfb::FindProgram("xdotool"), xvfb::FindProgram("xwd"));
  return gFailures == 0 ? 0 : 1;
}
