// The framework's window buttons on a real frameless window under a private Xvfb: clicked with
// xdotool, maximise maximises the form and, now showing "Restore", restores it; minimise
// minimises it (the form's state and its window record; with no window manager on the private
// server the X window itself stays mapped, which is only reported); close ends the program,
// cleanly and at once; and, under openbox, one click on an inactive window's maximise both
// activates and maximises it. The layout check finds nothing wrong in the window at its first
// frame and after each click. Exits 77 (skipped) when Xvfb or xdotool is missing.
//
// Usage: fmxbase_window_buttons_runner <fmxbase_window_buttons_form> [fonts.conf]
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/fmx/smoke/XvfbSession.h"

namespace {

using xvfb::ClickAt;
using xvfb::Fail;
using xvfb::gFailures;
using xvfb::kSkipped;
using xvfb::TPoint;
using xvfb::WaitForPrefix;
using xvfb::Xdotool;

const char* const kFormName = "^Lumetrix window buttons$";

struct TButtons {
  TPoint Minimize, Maximize, Close;
};

// Starts the form and reads where its buttons are once its first frame is on the screen.
std::optional<TButtons> StartForm(xvfb::TChild& app, const std::string& form, const std::vector<std::string>& env,
                                  const std::string& run) {
  if (!app.Start({form, "60"}, env, true)) {
    Fail(run + ": cannot start " + form);
    return std::nullopt;
  }
  const std::optional<std::string> where = WaitForPrefix(app, "buttons ", xvfb::In(60000));
  TButtons b;
  if (!where || std::sscanf(where->c_str(), "%d %d %d %d %d %d", &b.Minimize.X, &b.Minimize.Y, &b.Maximize.X,
                            &b.Maximize.Y, &b.Close.X, &b.Close.Y) != 6) {
    Fail(run + ": the form did not say where its buttons are");
    return std::nullopt;
  }
  if (!app.WaitForLine("first-frame", xvfb::In(60000))) {
    Fail(run + ": no first frame");
    return std::nullopt;
  }
  xvfb::ExpectNoLayoutFaults(app, run + ": the first frame");
  return b;
}

void Stop(xvfb::TChild& app, const std::string& run) {
  bool ended = false;
  const int code = xvfb::EndBySigterm(app, ended);
  if (!ended || code != 0) Fail(run + ": the form did not end cleanly (exit code " + std::to_string(code) + ")");
}

// Maximise, restore, then minimise, each by a click.
void CheckStates(const xvfb::TXvfb& server, const std::string& form, const std::vector<std::string>& env,
                 const std::string& xdotool) {
  const std::string run = "maximise and minimise";
  xvfb::TChild app;
  const std::optional<TButtons> b = StartForm(app, form, env, run);
  if (!b) return;
  const struct {
    const char* what;
    TPoint at;
    const char* said;
  } clicks[] = {{"maximise", b->Maximize, "state=maximized iconic=0"},
                {"restore", b->Maximize, "state=normal iconic=0"},
                {"minimise", b->Minimize, "state=minimized iconic=1"}};
  for (const auto& c : clicks) {
    if (!ClickAt(xdotool, server, c.at)) return Fail(run + ": xdotool could not click " + c.what);
    if (!app.WaitForLine(c.said, xvfb::In(15000))) return Fail(run + ": " + c.what + " did not say \"" + c.said + "\"");
    xvfb::ExpectNoLayoutFaults(app, run + ": after " + c.what);
  }
  const bool shown = Xdotool(xdotool, server, {"search", "--onlyvisible", "--name", kFormName});
  std::printf("minimised: the X window is %s (no window manager runs on the private server)\n",
              shown ? "still mapped" : "unmapped");
  Stop(app, run);
}

void CheckClose(const xvfb::TXvfb& server, const std::string& form, const std::vector<std::string>& env,
                const std::string& xdotool) {
  const std::string run = "close";
  xvfb::TChild app;
  const std::optional<TButtons> b = StartForm(app, form, env, run);
  if (!b) return;
  if (!ClickAt(xdotool, server, b->Close)) return Fail(run + ": xdotool could not click close");
  const bool ended = app.WaitForLine("exit", xvfb::In(15000));
  const int code = app.Wait(xvfb::In(15000));
  if (!ended || code != 0)
    Fail(run + ": the close button did not end the program (exit code " + std::to_string(code) + ")");
}

// Under a click-to-focus window manager a click on an inactive window's button gives it the
// keyboard and presses the button, both at once: one click maximises. (SDL on its own drops a
// press that comes within 10 ms of the window taking the keyboard.)
void CheckClickOnInactiveWindow(const xvfb::TXvfb& server, const std::string& form, const std::vector<std::string>& env,
                                const std::string& xdotool, const std::string& logFolder) {
  const std::string run = "a click on an inactive window";
  xvfb::TChild manager;
  std::string whyNot;
  if (xvfb::FindProgram("openbox").empty() || xvfb::FindProgram("xprop").empty()) {
    std::printf("%s: skipped (openbox or x11-utils not installed)\n", run.c_str());
    return;
  }
  if (!xvfb::StartWindowManager(manager, server, logFolder + "/openbox.log", whyNot)) return Fail(run + ": " + whyNot);
  xvfb::TChild first, second;
  const std::optional<TButtons> b = StartForm(first, form, env, run + " (first window)");
  if (!b || !StartForm(second, form, env, run + " (second window)")) return;
  // The second window takes the keyboard on its own; then it moves off the first.
  const std::string secondWindow = xvfb::WindowOfProcess(xdotool, server, second.Pid(), xvfb::In(15000));
  if (secondWindow.empty() || !xvfb::WaitUntilActive(xdotool, server, secondWindow, xvfb::In(15000)))
    return Fail(run + ": the window manager did not make the second window active");
  if (!Xdotool(xdotool, server, {"windowmove", "--sync", secondWindow, "600", "500"}))
    return Fail(run + ": xdotool could not move the second window");
  if (!ClickAt(xdotool, server, b->Maximize)) return Fail(run + ": xdotool could not click maximise");
  if (!first.WaitForLine("state=maximized iconic=0", xvfb::In(15000)))
    return Fail(run + ": one click on the inactive window's maximise did not maximise it");
  Stop(first, run + " (first window)");
  Stop(second, run + " (second window)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <fmxbase_window_buttons_form> [fonts.conf]\n", argv[0]);
    return 2;
  }
  if (!xvfb::ToolsInstalled({"Xvfb", "xdotool"})) return kSkipped;
  xvfb::TXvfb server;
  if (!xvfb::StartScreen(server)) return 1;
  const std::vector<std::string> env = xvfb::SdlClientEnv(server, argc > 2 ? argv[2] : "");
  const std::string xdotool = xvfb::FindProgram("xdotool");
  CheckStates(server, argv[1], env, xdotool);
  CheckClose(server, argv[1], env, xdotool);
  // Last: the others run without a window manager.
  CheckClickOnInactiveWindow(server, argv[1], env, xdotool, server.Folder());
  if (gFailures == 0)
    std::printf("window buttons: maximise, restore, minimise, close and a click on an inactive window as expected\n");
  return gFailures == 0 ? 0 : 1;
}
