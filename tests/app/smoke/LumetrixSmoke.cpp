// The real program under a private Xvfb, installed in a temporary folder of its own (its settings
// file lies beside it there): its window appears with the caption "Lumetrix" at 365 x 656 with
// the header's colour; it has the keyboard from its first frame, on the first section's header,
// which Enter opens and Space closes; "Advanced Options" is reached with Tab and shows the
// distances on Enter; a click on the first section's header opens it; "43,25" typed into the K
// reading and left shows 43.25 and the radius (read through the program's test hook,
// LUMETRIX_PROBE: F12 makes it print its fields); the close button ends it with exit status 0; and a start with
// saved bounds in its settings opens the window there. With a third argument the window, its
// first section computed, is kept as a PNG file there. Last, under openbox, the window manager
// adds no frame of its own: the header moves the window, the edges size it, the screen shows the
// header at the new place and width, minimise and restore work, no maximise shows and close ends
// the program with 0; a fourth argument keeps the window, moved and sized on that desktop, as a
// PNG file. Exits 77 (skipped) without Xvfb, xdotool or xwd; the desktop part is skipped
// without openbox or x11-utils (xprop, xwininfo).
//
// Usage: lumetrix_smoke_runner <lumetrix> <fonts.conf> [screenshot.png [desktop.png]]
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/XwdImage.h"
#include "tests/support/XwdPicture.h"

// The test programs' list (support/LeakSuppressions.cpp), handed to the sanitized program as a
// file: the program itself carries none.
extern "C" const char* __lsan_default_suppressions();

namespace {

using xvfb::ClickAt;
using xvfb::Fail;
using xvfb::gFailures;
using xvfb::kSkipped;
using xvfb::TPoint;
using xvfb::Xdotool;

const char* const kCaption = "^Lumetrix$";

// What the probe says: the window's bounds and state and where its controls are on the screen.
struct TProbe {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string State;
  std::map<std::string, TPoint> At;
  std::map<std::string, std::string> Fields;
  std::string Focus;  // the focused control's name
};

// Reads "bounds", "state" and "at" lines (and "field" lines) up to the line `last`.
std::optional<TProbe> ReadProbe(xvfb::TChild& app, const std::string& last, TProbe probe = {}) {
  const xvfb::TClock::time_point started = xvfb::TClock::now();
  while (std::optional<std::string> line = app.ReadLine(xvfb::In(30000))) {
    char name[64];
    TPoint p;
    if (std::sscanf(line->c_str(), "bounds %d %d %d %d", &probe.Left, &probe.Top, &probe.Width, &probe.Height) == 4)
      continue;
    if (std::sscanf(line->c_str(), "at %63s %d %d", name, &p.X, &p.Y) == 3) {
      probe.At[name] = p;
      continue;
    }
    if (std::sscanf(line->c_str(), "focus %63s", name) == 1) {
      probe.Focus = name;
      continue;
    }
    if (line->rfind("state ", 0) == 0) {
      probe.State = line->substr(6);
      continue;
    }
    if (line->rfind("field ", 0) == 0) {
      const size_t eq = line->find('=');
      probe.Fields[line->substr(6, eq - 6)] = line->substr(eq + 1);
      continue;
    }
    if (*line == last) {
      app.Answered();
      return probe;
    }
  }
  app.Unanswered("the line \"" + last + "\"", started);
  return std::nullopt;
}

// Keys to the window: there is no window manager to give it the keyboard.
bool KeysToWindow(const std::string& xdotool, const xvfb::TXvfb& server, std::vector<std::string> keys) {
  std::vector<std::string> args = {"search", "--sync", "--name", kCaption, "windowfocus", "--sync"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdotool(xdotool, server, args);
}

// Keys as a user types them, to whichever window has the keyboard.
bool KeysToDesktop(const std::string& xdotool, const xvfb::TXvfb& server, std::vector<std::string> keys) {
  std::vector<std::string> args = {"key", "--delay", "100"};
  args.insert(args.end(), keys.begin(), keys.end());
  return Xdotool(xdotool, server, args);
}

// The fields and places the probe prints on F12.
std::optional<TProbe> AskFields(const std::string& xdotool, const xvfb::TXvfb& server, xvfb::TChild& app) {
  if (!KeysToWindow(xdotool, server, {"key", "F12"})) return std::nullopt;
  return ReadProbe(app, "end");
}

// The settings file of the user running the test, in the install at `root`.
std::string SettingsFile(const std::string& root) {
  const passwd* user = ::getpwuid(::geteuid());
  const std::string name = user && user->pw_name ? user->pw_name : "";
  return root + "/Custom/Workstation/Terminal " + name + "/lumetrix.qarn";
}

void KeepWindow(const TXwdImage& screen, const TProbe& probe, const std::string& path) {
  SaveXwdPicture(screen, probe.Left, probe.Top, probe.Width, probe.Height, path);
  std::printf("kept the window as %s\n", path.c_str());
}

void FirstStart(const xvfb::TXvfb& server, const std::vector<std::string>& env, const std::string& program,
                const std::string& folder, const std::string& screenshot) {
  const std::string xdotool = xvfb::FindProgram("xdotool"), xwd = xvfb::FindProgram("xwd");
  xvfb::TChild app;
  if (!app.Start({program}, env, true, -1, folder + "/first.log")) return Fail("cannot start " + program);
  std::optional<TProbe> probe = ReadProbe(app, "first-frame");
  if (probe) probe = ReadProbe(app, "end", *probe);
  if (!probe || !probe->At.count("exp_KToRadius")) return Fail("the program reported no first frame");

  std::string geometry;
  if (!Xdotool(xdotool, server, {"search", "--sync", "--onlyvisible", "--name", kCaption, "getwindowgeometry"},
               &geometry))
    Fail("no visible window with the caption \"Lumetrix\"");
  else if (geometry.find("Geometry: 365x656") == std::string::npos)
    Fail("the window is not 365 x 656: " + geometry);

  TXwdImage screen;
  const std::string dump = folder + "/screen.xwd";
  if (!server.DumpScreen(xwd, dump) || !screen.LoadFile(dump)) return Fail("xwd could not dump the screen");
  const std::uint32_t header = screen.At(probe->Left + 60, probe->Top + 4);
  if (!NearRgb(header, 0x245677, 2)) {
    char said[32];
    std::snprintf(said, sizeof said, "#%06X", header);
    Fail(std::string("the header shows ") + said + ", not #245677");
  }

  // The window has the keyboard from its first frame, on the first section's header, which
  // Enter opens and Space closes; nothing else gives the window the keyboard before.
  if (probe->Focus != "exp_KToRadius")
    Fail("at its first frame the focus is on \"" + probe->Focus + "\", not on the first section's header");
  std::optional<TProbe> keyed;
  if (!KeysToDesktop(xdotool, server, {"Return"}) || !(keyed = AskFields(xdotool, server, app)) ||
      !keyed->At.count("edtKReading"))
    Fail("Enter typed at the first frame did not open the first section");
  if (!KeysToDesktop(xdotool, server, {"space"}) || !(keyed = AskFields(xdotool, server, app)) ||
      keyed->At.count("edtKReading"))
    Fail("Space on the first section's open header did not close it");
  // "Advanced Options" from the keyboard: a tab stop after the spectacle plane; Enter shows the
  // distances and the keyboard goes on to the first.
  if (!KeysToDesktop(xdotool, server, {"Tab", "Tab", "Tab", "Return", "Tab", "Tab", "Tab", "Tab", "Tab"}) ||
      !(keyed = AskFields(xdotool, server, app)) || keyed->Focus != "lblSVCAdvancedOptions")
    Fail("Tab after the spectacle plane reached \"" + (keyed ? keyed->Focus : "?") + "\", not Advanced Options");
  else if (!KeysToDesktop(xdotool, server, {"Return"}) || !(keyed = AskFields(xdotool, server, app)) ||
           keyed->Focus != "edtSVCVertexDistanceStart")
    Fail("Enter on Advanced Options left the focus on \"" + (keyed ? keyed->Focus : "?") +
         "\", not the starting distance");
  // Back to the start: the vertex section closed again.
  if (!KeysToDesktop(xdotool, server, {"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Return"}) ||
      !(keyed = AskFields(xdotool, server, app)) || keyed->Focus != "exp_SpectacleVertexCalculator")
    Fail("Shift+Tab did not lead back to the vertex section's header");

  // The first section opens on a click on its header, and the K reading shows.
  if (!ClickAt(xdotool, server, probe->At["exp_KToRadius"])) return Fail("xdotool could not click the header");
  std::optional<TProbe> open;
  for (int i = 0; i < 20 && !(open && open->At.count("edtKReading")); ++i) {
    usleep(100000);
    open = AskFields(xdotool, server, app);
  }
  if (!open || !open->At.count("edtKReading")) return Fail("the first section did not open on a click on its header");

  // With a decimal comma, as half of the world types it: the real keyboard's comma must reach the
  // field as the decimal point.
  if (!ClickAt(xdotool, server, open->At["edtKReading"]) || !KeysToWindow(xdotool, server, {"type", "43,25"}) ||
      !KeysToWindow(xdotool, server, {"key", "Tab"}))
    return Fail("xdotool could not type into the K reading");
  std::optional<TProbe> typed = AskFields(xdotool, server, app);
  if (!typed || typed->Fields["edtKReading"] != "43.25" || typed->Fields["edtRadiusofCurvature"] != "7.80")
    Fail("\"43,25\" typed into the K reading did not show the radius 7.80 (K \"" +
         (typed ? typed->Fields["edtKReading"] : "?") + "\", radius \"" +
         (typed ? typed->Fields["edtRadiusofCurvature"] : "?") + "\")");

  if (!screenshot.empty()) {
    usleep(300000);  // the section's arrow ends its turn
    if (server.DumpScreen(xwd, dump) && screen.LoadFile(dump)) KeepWindow(screen, *probe, screenshot);
  }

  if (!ClickAt(xdotool, server, probe->At["close"])) return Fail("xdotool could not click the close button");
  const bool ended = app.WaitForLine("exit", xvfb::In(15000));
  const int code = app.Wait(xvfb::In(15000));
  if (!ended || code != 0) Fail("the close button did not end the program cleanly (exit status " + std::to_string(code) + ")");
}

void StartWithSavedBounds(const std::vector<std::string>& env, const std::string& program,
                          const std::string& folder) {
  const std::string file = SettingsFile(folder);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  {
    std::ofstream ini(file);
    ini << "[GUISCALE]\nxfrmLumetrixMain.SaveBounds=T\nxfrmLumetrixMain.X=200\nxfrmLumetrixMain.Y=150\n"
           "xfrmLumetrixMain.W=400\nxfrmLumetrixMain.H=700\n";
  }
  xvfb::TChild app;
  if (!app.Start({program}, env, true, -1, folder + "/second.log")) return Fail("cannot start " + program);
  std::optional<TProbe> probe = ReadProbe(app, "first-frame");
  if (probe) probe = ReadProbe(app, "end", *probe);
  if (!probe) return Fail("the second start reported no first frame");
  if (probe->Left != 200 || probe->Top != 150 || probe->Width != 400 || probe->Height != 700)
    Fail("the second start did not open at the saved bounds 200, 150, 400 x 700 but at " +
         std::to_string(probe->Left) + ", " + std::to_string(probe->Top) + ", " + std::to_string(probe->Width) +
         " x " + std::to_string(probe->Height));
  bool ended = false;
  if (xvfb::EndBySigterm(app, ended) != 0 || !ended) Fail("the second start did not end cleanly");
}

// --- On a desktop ----------------------------------------------------------------------------------

// `property` of the X window `window` as xprop prints it ("NAME(TYPE) = ..." or "NAME(TYPE):" and
// lines of its own); empty when xprop fails.
std::string WindowProperty(const std::string& xprop, const xvfb::TXvfb& server, const std::string& window,
                           const std::string& property) {
  std::string said;
  // Xdotool runs any program the same way: its path first, then the arguments.
  if (!Xdotool(xprop, server, {"-id", window, property}, &said)) return {};
  return said;
}

// The frame the window manager put round `window` (_NET_FRAME_EXTENTS: left, right, top,
// bottom), once it says; nullopt when it does not within the wait.
std::optional<std::vector<int>> FrameExtents(const std::string& xprop, const xvfb::TXvfb& server,
                                             const std::string& window) {
  const xvfb::TDeadline deadline = xvfb::In(10000);
  while (xvfb::TClock::now() < deadline) {
    std::vector<int> e(4);
    const std::string said = WindowProperty(xprop, server, window, "_NET_FRAME_EXTENTS");
    const size_t eq = said.find(" = ");
    if (eq != std::string::npos &&
        std::sscanf(said.c_str() + eq + 3, "%d, %d, %d, %d", &e[0], &e[1], &e[2], &e[3]) == 4)
      return e;
    usleep(100000);
  }
  return std::nullopt;
}

// Waits until the window manager has `window` in the ICCCM state `state` ("Normal", "Iconic").
bool WaitForWmState(const std::string& xprop, const xvfb::TXvfb& server, const std::string& window,
                    const std::string& state) {
  const xvfb::TDeadline deadline = xvfb::In(10000);
  while (xvfb::TClock::now() < deadline) {
    if (WindowProperty(xprop, server, window, "WM_STATE").find("window state: " + state) != std::string::npos)
      return true;
    usleep(100000);
  }
  return false;
}

// Presses the left button at `from`, moves the pointer by `dx`, `dy` in two steps and lets go, with
// pauses for the program to hand the press to the window manager and for it to follow.
bool DragBy(const std::string& xdotool, const xvfb::TXvfb& server, TPoint from, int dx, int dy) {
  auto to = [&](int half) {
    return std::vector<std::string>{"mousemove", "--sync", std::to_string(from.X + dx * half / 2),
                                    std::to_string(from.Y + dy * half / 2)};
  };
  // First away from the start: "mousemove --sync" to where the pointer already is never returns.
  std::vector<std::string> args = {"mousemove", "--sync", "0", "0"};
  for (const std::vector<std::string>& step :
       {to(0), {"mousedown", "1", "sleep", "0.4"}, to(1), {"sleep", "0.2"}, to(2), {"sleep", "0.3", "mouseup", "1"},
        {"sleep", "0.3"}})
    args.insert(args.end(), step.begin(), step.end());
  return Xdotool(xdotool, server, args);
}

// Whether two bounds agree within a pixel (the window manager counts in whole pixels of the
// pointer's moves).
bool SameBounds(const TProbe& a, const TProbe& b) {
  return std::abs(a.Left - b.Left) <= 1 && std::abs(a.Top - b.Top) <= 1 && std::abs(a.Width - b.Width) <= 1 &&
         std::abs(a.Height - b.Height) <= 1;
}

// Asks the probe until its bounds are `wanted`; the last answer, or nullopt when there was none.
std::optional<TProbe> WaitForBounds(const std::string& xdotool, const xvfb::TXvfb& server, xvfb::TChild& app,
                                    const TProbe& wanted) {
  std::optional<TProbe> probe;
  for (int i = 0; i < 20; ++i) {
    probe = AskFields(xdotool, server, app);
    if (probe && SameBounds(*probe, wanted)) break;
    usleep(100000);
  }
  return probe;
}

// The place and size of the X window `window` as the server has them (the client area, without
// a window manager's frame; xwininfo, the program at `xwininfo`); nullopt when it cannot say.
std::optional<TProbe> XGeometry(const std::string& xwininfo, const xvfb::TXvfb& server, const std::string& window) {
  std::string said;
  // Xdotool runs any program the same way: its path first, then the arguments.
  if (!Xdotool(xwininfo, server, {"-id", window}, &said)) return std::nullopt;
  TProbe g;
  const struct {
    const char* Label;
    int* Value;
  } fields[] = {{"Absolute upper-left X:", &g.Left},
                {"Absolute upper-left Y:", &g.Top},
                {"Width:", &g.Width},
                {"Height:", &g.Height}};
  for (const auto& f : fields) {
    const size_t at = said.find(f.Label);
    if (at == std::string::npos || std::sscanf(said.c_str() + at + std::strlen(f.Label), "%d", f.Value) != 1)
      return std::nullopt;
  }
  return g;
}

std::string BoundsText(const std::optional<TProbe>& p) {
  if (!p) return "nothing";
  return std::to_string(p->Left) + ", " + std::to_string(p->Top) + ", " + std::to_string(p->Width) + " x " +
         std::to_string(p->Height);
}

// The screen shows the window's header where the window is now and across its whole width: its
// top-left and top-right corners have the header's colour. With `picture`, the window and
// 40 pixels of the desktop round it are kept there.
void ShowsTheHeaderAcross(const xvfb::TXvfb& server, const std::string& folder, const TProbe& window,
                          const std::string& picture) {
  usleep(300000);  // the frame of the last size is on the screen
  TXwdImage screen;
  const std::string dump = folder + "/desktop.xwd";
  if (!server.DumpScreen(xvfb::FindProgram("xwd"), dump) || !screen.LoadFile(dump))
    return Fail("on a desktop: xwd could not dump the screen");
  for (TPoint p : {TPoint{window.Left + 60, window.Top + 4}, TPoint{window.Left + window.Width - 2, window.Top + 2}}) {
    const std::uint32_t rgb = screen.At(p.X, p.Y);
    if (!NearRgb(rgb, 0x245677, 2)) {
      char said[96];
      std::snprintf(said, sizeof said, "(%d, %d) of the screen shows #%06X, not the header's #245677", p.X, p.Y, rgb);
      Fail(std::string("on a desktop: ") + said);
    }
  }
  if (picture.empty()) return;
  constexpr int kMargin = 40;
  TProbe around = window;
  around.Left -= kMargin, around.Top -= kMargin, around.Width += 2 * kMargin, around.Height += 2 * kMargin;
  KeepWindow(screen, around, picture);
}

// Under openbox the window shows one title bar, the program's own header: the window manager
// adds no frame; the header moves the window, its right and bottom edges size it; its own
// minimise minimises it and activating it again restores it; its design shows no maximise
// button; close ends the program with exit status 0. With `picture`, the window moved and sized
// is kept there as the desktop shows it.
void OnADesktop(const xvfb::TXvfb& server, const std::vector<std::string>& env, const std::string& program,
                const std::string& folder, const std::string& picture) {
  const std::string xdotool = xvfb::FindProgram("xdotool"), xprop = xvfb::FindProgram("xprop");
  xvfb::TChild manager;
  std::string whyNot;
  if (xprop.empty() || xvfb::FindProgram("xwininfo").empty() || xvfb::FindProgram("openbox").empty()) {
    std::printf("on a desktop: skipped (openbox or x11-utils not installed)\n");
    return;
  }
  if (!xvfb::StartWindowManager(manager, server, folder + "/openbox.log", whyNot))
    return Fail("on a desktop: " + whyNot);

  xvfb::TChild app;
  if (!app.Start({program}, env, true, -1, folder + "/desktop.log")) return Fail("cannot start " + program);
  std::optional<TProbe> first = ReadProbe(app, "first-frame");
  if (first) first = ReadProbe(app, "end", *first);
  if (!first) return Fail("on a desktop: the program reported no first frame");
  const std::string window = xvfb::WindowOfProcess(xdotool, server, app.Pid(), xvfb::In(15000));
  if (window.empty() || !xvfb::WaitUntilActive(xdotool, server, window, xvfb::In(15000)))
    return Fail("on a desktop: the window manager did not make the window active");

  const std::optional<std::vector<int>> extents = FrameExtents(xprop, server, window);
  if (!extents)
    Fail("on a desktop: openbox did not say what frame it put round the window");
  else if (*extents != std::vector<int>{0, 0, 0, 0})
    Fail("on a desktop: openbox framed the window with a title bar of its own (frame extents " +
         std::to_string((*extents)[0]) + ", " + std::to_string((*extents)[1]) + ", " + std::to_string((*extents)[2]) +
         ", " + std::to_string((*extents)[3]) + ")");

  // While the window manager takes the window in, SDL may report a place the window passed
  // through: what follows starts where the program and the X server agree the window is.
  const std::optional<TProbe> placed = XGeometry(xvfb::FindProgram("xwininfo"), server, window);
  const std::optional<TProbe> start = placed ? WaitForBounds(xdotool, server, app, *placed) : std::nullopt;
  if (!start || !SameBounds(*start, *placed) || !start->At.count("header"))
    return Fail("on a desktop: the program has its window at " + BoundsText(start) + ", the X server at " +
                BoundsText(placed));

  // The header moves the window; the right edge and then the bottom edge size it.
  TProbe wanted = *start;
  wanted.Left += 120, wanted.Top += 90;
  if (!DragBy(xdotool, server, start->At.at("header"), 120, 90)) return Fail("on a desktop: xdotool could not drag");
  std::optional<TProbe> moved = WaitForBounds(xdotool, server, app, wanted);
  if (!moved || !SameBounds(*moved, wanted))
    Fail("on a desktop: dragging the header by 120, 90 did not move the window from " + BoundsText(start) + " (now " +
         BoundsText(moved) + ")");
  const TProbe before = moved ? *moved : wanted;
  wanted = before;
  wanted.Width += 80;
  if (!DragBy(xdotool, server, {before.Left + before.Width - 3, before.Top + before.Height / 2}, 80, 0))
    return Fail("on a desktop: xdotool could not drag");
  std::optional<TProbe> wider = WaitForBounds(xdotool, server, app, wanted);
  if (!wider || !SameBounds(*wider, wanted))
    Fail("on a desktop: dragging the right edge by 80 did not widen the window from " + BoundsText(before) +
         " (now " + BoundsText(wider) + ")");
  const TProbe sized = wider ? *wider : wanted;
  wanted = sized;
  wanted.Height -= 100;
  if (!DragBy(xdotool, server, {sized.Left + sized.Width / 2, sized.Top + sized.Height - 3}, 0, -100))
    return Fail("on a desktop: xdotool could not drag");
  std::optional<TProbe> lower = WaitForBounds(xdotool, server, app, wanted);
  if (!lower || !SameBounds(*lower, wanted))
    Fail("on a desktop: dragging the bottom edge by -100 did not lower the window from " + BoundsText(sized) +
         " (now " + BoundsText(lower) + ")");

  ShowsTheHeaderAcross(server, folder, lower ? *lower : wanted, picture);

  // Minimise and restore; the design has no maximise.
  std::optional<TProbe> now = AskFields(xdotool, server, app);
  if (!now || !now->At.count("minimize") || !now->At.count("close"))
    return Fail("on a desktop: the probe did not say where the minimise and close buttons are");
  if (now->At.count("maximize")) Fail("on a desktop: the header shows a maximise button its design does not have");
  if (!ClickAt(xdotool, server, now->At["minimize"])) return Fail("on a desktop: xdotool could not click minimise");
  if (!WaitForWmState(xprop, server, window, "Iconic")) Fail("on a desktop: minimise did not minimise the window");
  if (!Xdotool(xdotool, server, {"windowactivate", window}) || !WaitForWmState(xprop, server, window, "Normal") ||
      !xvfb::WaitUntilActive(xdotool, server, window, xvfb::In(15000)))
    return Fail("on a desktop: activating the minimised window did not restore it");
  std::optional<TProbe> restored;
  for (int i = 0; i < 20 && !(restored && restored->State == "normal"); ++i) {
    usleep(100000);
    restored = AskFields(xdotool, server, app);
  }
  if (!restored || restored->State != "normal" || restored->Width != now->Width || restored->Height != now->Height)
    Fail("on a desktop: the restored window is \"" + (restored ? restored->State : "?") + "\" at " +
         BoundsText(restored) + ", not normal at " + BoundsText(now));

  if (!ClickAt(xdotool, server, (restored ? *restored : *now).At["close"]))
    return Fail("on a desktop: xdotool could not click the close button");
  const bool ended = app.WaitForLine("exit", xvfb::In(15000));
  const int code = app.Wait(xvfb::In(15000));
  if (!ended || code != 0)
    Fail("on a desktop: the close button did not end the program cleanly (exit status " + std::to_string(code) + ")");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <lumetrix> <fonts.conf> [screenshot.png [desktop.png]]\n", argv[0]);
    return 2;
  }
  if (!xvfb::ToolsInstalled({"Xvfb", "xdotool", "xwd"})) return kSkipped;
  xvfb::TXvfb server;
  if (!xvfb::StartScreen(server)) return 1;
  // The program in a folder of its own: its settings lie beside it there.
  char dir[] = "/tmp/lumetrix-smoke-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  const std::string folder = dir;
  const std::string program = folder + "/bin/lumetrix";
  std::filesystem::create_directories(folder + "/bin");
  std::filesystem::copy_file(argv[1], program);
  std::vector<std::string> env = server.ClientEnv();
  env.push_back("SDL_VIDEODRIVER=x11");
  env.push_back("LUMETRIX_PROBE=1");
  const std::string suppressions = folder + "/lsan.supp";
  std::ofstream(suppressions) << __lsan_default_suppressions();
  env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions);
  env.push_back("FONTCONFIG_FILE=" + std::filesystem::absolute(argv[2]).string());
  FirstStart(server, env, program, folder, argc > 3 ? argv[3] : "");
  StartWithSavedBounds(env, program, folder);
  // Last: the others run without a window manager.
  OnADesktop(server, env, program, folder, argc > 4 ? argv[4] : "");
  std::error_code ec;
  if (gFailures == 0) {
    std::filesystem::remove_all(folder, ec);
    std::printf(
        "lumetrix: the window, its header, its keyboard, a section, the K reading, close, saved bounds and the "
        "window on a desktop as expected\n");
  } else {
    std::printf("the program's error output is kept in %s\n", folder.c_str());
  }
  return gFailures == 0 ? 0 : 1;
}
