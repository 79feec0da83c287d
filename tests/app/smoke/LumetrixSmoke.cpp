// The real program under a private Xvfb, installed in a temporary folder of its own (its settings
// file lies beside it there): its window appears with the caption "Lumetrix" at 365 x 656 with
// the header's colour; it has the keyboard from its first frame, on the first section's header,
// which Enter opens and Space closes; "Advanced Options" is reached with Tab and shows the
// distances on Enter; a click on the first section's header opens it; "44" typed into the K
// reading and left shows the radius (read through the program's test hook, LUMETRIX_PROBE: F12
// makes it print its fields); the close button ends it with exit status 0; and a start with
// saved bounds in its settings opens the window there. With a third argument the window, its
// first section computed, is kept as a PNG file there. Exits 77 (skipped) without Xvfb, xdotool
// or xwd.
//
// Usage: lumetrix_smoke_runner <lumetrix> <fonts.conf> [screenshot.png]
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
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

// What the probe says: the window's bounds and where its controls are on the screen.
struct TProbe {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::map<std::string, TPoint> At;
  std::map<std::string, std::string> Fields;
  std::string Focus;  // the focused control's name
};

// Reads "bounds" and "at" lines (and "field" lines) up to the line `last`.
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

  if (!ClickAt(xdotool, server, open->At["edtKReading"]) || !KeysToWindow(xdotool, server, {"type", "44"}) ||
      !KeysToWindow(xdotool, server, {"key", "Tab"}))
    return Fail("xdotool could not type into the K reading");
  std::optional<TProbe> typed = AskFields(xdotool, server, app);
  if (!typed || typed->Fields["edtKReading"] != "44.00" || typed->Fields["edtRadiusofCurvature"] != "7.67")
    Fail("\"44\" typed into the K reading did not show the radius 7.67 (K \"" +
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <lumetrix> <fonts.conf> [screenshot.png]\n", argv[0]);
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
  std::error_code ec;
  if (gFailures == 0) {
    std::filesystem::remove_all(folder, ec);
    std::printf(
        "lumetrix: the window, its header, its keyboard, a section, the K reading, close and saved bounds as "
        "expected\n");
  } else {
    std::printf("the program's error output is kept in %s\n", folder.c_str());
  }
  return gFailures == 0 ? 0 : 1;
}
