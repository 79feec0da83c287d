// The framework's VCL edits and drop-down list in a real window: under a private Xvfb the form of
// VclControlsForm.cpp shows the first edit's hint in grey until the edit has the focus; text typed
// fast with xdotool reaches the edits exactly, the digits-only edit drops letters and the third
// edit single quotes; Tab walks the controls and the focused one's frame shows the focus colour
// on the screen while the others do not; Alt+Down drops the combo's list below it inside the
// screen, its rows on the screen; Down moves the selection and Enter takes it; a clicked row goes
// into the combo; a press outside and Escape close the list; the keyboard works after every
// close; F7 opens the framework's base form modally, centred on the VCL form and above it on the
// screen, Escape or its Close button ends it and the keyboard is the VCL form's again; SIGTERM
// with the list open ends the program cleanly, without a sanitizer report. Exits 77
// (skipped) when Xvfb, xdotool or xwd is missing. With LUMETRIX_SMOKE_SHOTS naming a folder, the
// screens it checks are kept there as PNG files.
//
// Usage: vcl_controls_smoke_runner <vcl_controls_smoke_form> [fonts.conf]
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/XwdImage.h"
#include "tests/support/XwdPicture.h"

namespace {

using xvfb::Fail;
using xvfb::gFailures;
using xvfb::kSkipped;
using xvfb::WaitForPrefix;
using xvfb::Xdotool;

const char* const kVcsFormName = "^Lumetrix VCL controls$";
constexpr int kVcsScreenW = 1280, kVcsScreenH = 1024;
// The framework's colours as the screen shows them: the focused frame (FocusedBorderColor unset:
// red), the hint (clGrayText) and the selected row of the list.
constexpr std::uint32_t kVcsSelectedRow = 0x07547B;

struct TVcsRect {
  int X = 0, Y = 0, W = 0, H = 0;
};

std::string VcsHex(std::uint32_t rgb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%06X", rgb);
  return buf;
}

int VcsDarkest(std::uint32_t rgb) {
  const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
  return std::min(r, std::min(g, b));
}

// What a region holds: pixels darker than the white field (ink), the darkest of them, the columns
// with ink, and pixels of a colour.
struct TVcsInk {
  int Pixels = 0, Columns = 0, Darkest = 255;
};

TVcsInk VcsInkIn(const TXwdImage& screen, const TVcsRect& r) {
  TVcsInk ink;
  for (int x = r.X; x < r.X + r.W; ++x) {
    bool column = false;
    for (int y = r.Y; y < r.Y + r.H; ++y) {
      const int dark = VcsDarkest(screen.At(x, y));
      if (dark > 0xE0) continue;
      ++ink.Pixels;
      column = true;
      ink.Darkest = std::min(ink.Darkest, dark);
    }
    ink.Columns += column;
  }
  return ink;
}

int VcsCountNear(const TXwdImage& screen, const TVcsRect& r, std::uint32_t rgb, int tolerance) {
  int n = 0;
  for (int y = r.Y; y < r.Y + r.H; ++y)
    for (int x = r.X; x < r.X + r.W; ++x) n += NearRgb(screen.At(x, y), rgb, tolerance);
  return n;
}

bool VcsRed(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) < 0x50 && (rgb & 0xFF) < 0x50; }

int VcsRedPixels(const TXwdImage& screen, const TVcsRect& r) {
  int n = 0;
  for (int y = r.Y; y < r.Y + r.H; ++y)
    for (int x = r.X; x < r.X + r.W; ++x) n += VcsRed(screen.At(x, y));
  return n;
}

// The run's state: the server, the tools, the program and where its controls are.
struct TVcsRun {
  xvfb::TXvfb* Server = nullptr;
  std::string Xdotool, Xwd, Dir;
  xvfb::TChild* App = nullptr;
  TVcsRect Controls[4];
  int Shot = 0;
};

std::optional<TXwdImage> VcsScreen(TVcsRun& run, const std::string& name) {
  const std::string dump = run.Dir + "/screen.xwd";
  TXwdImage screen;
  if (!run.Server->DumpScreen(run.Xwd, dump) || !screen.LoadFile(dump)) {
    Fail(name + ": xwd could not dump the screen");
    return std::nullopt;
  }
  if (const char* folder = std::getenv("LUMETRIX_SMOKE_SHOTS"); folder && *folder) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", ++run.Shot);
    SaveXwdPicture(screen, 60, 40, 480, 400, std::string(folder) + "/vcl-" + number + "-" + name + ".png");
  }
  return screen;
}

// The screen once `ready` holds for it (within a few frames), or the last one.
template <class F>
std::optional<TXwdImage> VcsScreenWhen(TVcsRun& run, const std::string& name, F ready) {
  std::optional<TXwdImage> screen;
  for (const xvfb::TDeadline end = xvfb::In(5000); xvfb::TClock::now() < end; ::usleep(100 * 1000)) {
    const std::string dump = run.Dir + "/screen.xwd";
    TXwdImage s;
    if (run.Server->DumpScreen(run.Xwd, dump) && s.LoadFile(dump) && ready(s)) break;
  }
  return VcsScreen(run, name);
}

bool VcsKeys(TVcsRun& run, std::vector<std::string> args) { return Xdotool(run.Xdotool, *run.Server, std::move(args)); }

// The client of control n, inside its frame (2 pixels at the left and top, 5 at the right and
// bottom) and a pixel more, away from the frame's lines.
TVcsRect VcsClient(const TVcsRun& run, int n) {
  const TVcsRect& c = run.Controls[n];
  return {c.X + 3, c.Y + 3, c.W - 9, c.H - 9};
}

// Types `text` fast; the control's text lines until `want`; a line that is neither a step towards
// it nor it fails.
void VcsTypeInto(TVcsRun& run, int n, const std::string& text, const std::string& want) {
  const std::string what = "typing \"" + text + "\" into control " + std::to_string(n);
  if (!VcsKeys(run, {"type", "--delay", "1", text})) return Fail(what + ": xdotool failed");
  const std::string prefix = "text " + std::to_string(n) + " ";
  for (;;) {
    const std::optional<std::string> got = WaitForPrefix(*run.App, prefix, xvfb::In(15000));
    if (!got) return Fail(what + " did not give \"" + want + "\"");
    if (*got == want) return;
    if (want.compare(0, got->size(), *got) != 0)
      return Fail(what + " gave \"" + *got + "\", not a step to \"" + want + "\"");
  }
}

void VcsTab(TVcsRun& run, int to) {
  if (!VcsKeys(run, {"key", "Tab"}) || !run.App->WaitForLine("focus " + std::to_string(to), xvfb::In(15000)))
    Fail("Tab did not bring the focus to control " + std::to_string(to));
}

// The focus colour shows on control `focused`'s frame alone.
void VcsCheckFocusFrame(const TXwdImage& screen, const TVcsRun& run, int focused, const std::string& when) {
  for (int n = 0; n < 4; ++n) {
    const int red = VcsRedPixels(screen, run.Controls[n]);
    if (n == focused && red < 10) Fail(when + ": the focused control " + std::to_string(n) + " shows no focus frame");
    if (n != focused && red > 0)
      Fail(when + ": control " + std::to_string(n) + " shows the focus frame without the focus");
  }
}

// --- The edits -----------------------------------------------------------------------------------

void VcsCheckEdits(TVcsRun& run) {
  // At the start the combo has the focus: the empty first edit shows its hint in grey.
  std::optional<TXwdImage> screen = VcsScreen(run, "start");
  if (!screen) return;
  const TVcsInk hint = VcsInkIn(*screen, VcsClient(run, 0));
  if (hint.Pixels < 20 || hint.Columns < 20)
    Fail("the first edit shows no hint (" + std::to_string(hint.Pixels) + " ink pixels)");
  else if (hint.Darkest < 0x50)
    Fail("the hint is not grey: its darkest pixel is " + std::to_string(hint.Darkest));
  VcsCheckFocusFrame(*screen, run, 3, "at the start");

  // Focused, the hint goes (the caret alone is left), and the frame shows the focus.
  VcsTab(run, 0);
  screen = VcsScreenWhen(run, "edit0-focused",
                         [&](const TXwdImage& s) { return VcsInkIn(s, VcsClient(run, 0)).Columns <= 2; });
  if (!screen) return;
  if (const TVcsInk left = VcsInkIn(*screen, VcsClient(run, 0)); left.Columns > 2)
    Fail("the hint stays in the focused edit (" + std::to_string(left.Columns) + " columns of ink)");
  VcsCheckFocusFrame(*screen, run, 0, "in the first edit");

  VcsTypeInto(run, 0, "Meyer", "Meyer");
  screen = VcsScreenWhen(run, "edit0-typed",
                         [&](const TXwdImage& s) { return VcsInkIn(s, VcsClient(run, 0)).Darkest < 0x30; });
  if (screen) {
    const TVcsInk text = VcsInkIn(*screen, VcsClient(run, 0));
    if (text.Darkest >= 0x30 || text.Columns < 20)
      Fail("the typed text does not show in black (darkest " + std::to_string(text.Darkest) + ", " +
           std::to_string(text.Columns) + " columns)");
  }

  VcsTab(run, 1);
  VcsTypeInto(run, 1, "12a3", "123");
  VcsTab(run, 2);
  VcsTypeInto(run, 2, "O'Hara", "OHara");
  VcsTab(run, 3);
  if (screen = VcsScreen(run, "combo-focused"); screen) VcsCheckFocusFrame(*screen, run, 3, "back in the combo");
}

// --- The drop-down ---------------------------------------------------------------------------------

struct TVcsDrop {
  TVcsRect R;
  int RowHeight = 0;
};

// Opens the list with `key`: it lies below the combo, left edges aligned, inside the screen.
std::optional<TVcsDrop> VcsOpen(TVcsRun& run, const std::string& key) {
  if (!VcsKeys(run, {"key", key})) {
    Fail("xdotool could not press " + key);
    return std::nullopt;
  }
  const std::optional<std::string> line = WaitForPrefix(*run.App, "dropdown open ", xvfb::In(15000));
  TVcsDrop d;
  if (!line || std::sscanf(line->c_str(), "%d %d %d %d %d", &d.R.X, &d.R.Y, &d.R.W, &d.R.H, &d.RowHeight) != 5) {
    Fail(key + " did not drop the list");
    return std::nullopt;
  }
  const TVcsRect& combo = run.Controls[3];
  if (d.R.X != combo.X || d.R.Y != combo.Y + combo.H)
    Fail(key + ": the list is at (" + std::to_string(d.R.X) + ", " + std::to_string(d.R.Y) + "), not below the combo");
  if (d.R.X < 0 || d.R.Y < 0 || d.R.X + d.R.W > kVcsScreenW || d.R.Y + d.R.H > kVcsScreenH || d.R.W < 40 ||
      d.RowHeight < 8 || d.R.H < 3 * d.RowHeight)
    Fail(key + ": the list's rectangle " + *line + " does not fit the screen and its rows");
  if (!run.App->WaitForLine("dropdown frame", xvfb::In(15000))) Fail(key + ": the list's window shows no frame");
  return d;
}

// Row i of the list, inside the frame's 1 pixel at the left and top.
TVcsRect VcsRow(const TVcsDrop& d, int i) { return {d.R.X + 1, d.R.Y + 1 + i * d.RowHeight, d.R.W - 7, d.RowHeight}; }

TVcsRect VcsRowCentre(const TVcsDrop& d, int i) {
  const TVcsRect r = VcsRow(d, i);
  return {r.X + 12, r.Y + r.H / 2, 0, 0};
}

// The list closes and, for a pick, the row's first cell goes into the combo (in either order:
// the list puts the text in before it closes, the combo's Enter after).
bool VcsClosed(TVcsRun& run, const std::string& how, const std::string& picked = {}) {
  std::vector<std::string> lines{"dropdown closed"};
  if (!picked.empty()) lines.push_back("text 3 " + picked);
  if (run.App->WaitForLines(lines, xvfb::In(15000))) return true;
  Fail(how + " did not close the list" + (picked.empty() ? "" : " with \"" + picked + "\" in the combo"));
  return false;
}

// The keyboard still reaches the combo after the list closed.
void VcsTypeAfterClose(TVcsRun& run, const std::string& how, const std::string& text, const std::string& want) {
  if (!VcsKeys(run, {"type", text}) || !run.App->WaitForLine("text 3 " + want, xvfb::In(15000)))
    Fail("after " + how + " typing \"" + text + "\" did not give \"" + want + "\" in the combo");
}

void VcsCheckDropDown(TVcsRun& run) {
  // Alt+Down: the list below the combo shows its three rows.
  std::optional<TVcsDrop> d = VcsOpen(run, "alt+Down");
  if (!d) return;
  std::optional<TXwdImage> screen = VcsScreenWhen(run, "dropdown-open", [&](const TXwdImage& s) {
    for (int i = 0; i < 3; ++i)
      if (VcsInkIn(s, VcsRow(*d, i)).Columns < 10) return false;
    return true;
  });
  if (!screen) return;
  for (int i = 0; i < 3; ++i)
    if (const TVcsInk row = VcsInkIn(*screen, VcsRow(*d, i)); row.Columns < 10 || row.Darkest > 0x40)
      Fail("the list's row " + std::to_string(i) + " shows no text (" + std::to_string(row.Columns) + " columns)");
  // Its second column: the cities start well right of the names.
  if (VcsInkIn(*screen, {d->R.X + 62, d->R.Y + 1, 20, 3 * d->RowHeight}).Columns < 5)
    Fail("the list shows no second column");

  // Down twice selects the second row, which shows in the selection colour; Enter takes it.
  if (!VcsKeys(run, {"key", "Down", "Down"})) Fail("xdotool could not press Down");
  screen = VcsScreenWhen(run, "dropdown-selected",
                         [&](const TXwdImage& s) { return VcsCountNear(s, VcsRow(*d, 1), kVcsSelectedRow, 8) > 50; });
  if (screen && VcsCountNear(*screen, VcsRow(*d, 1), kVcsSelectedRow, 8) <= 50)
    Fail("Down in the combo does not select the list's second row (" +
         VcsHex(screen->At(VcsRowCentre(*d, 1).X - 8, VcsRowCentre(*d, 1).Y)) + ")");
  if (!VcsKeys(run, {"key", "Return"})) Fail("xdotool could not press Return");
  VcsClosed(run, "Enter", "Bert");
  // Gone from the screen: the rows' place shows the form again.
  screen =
      VcsScreenWhen(run, "dropdown-closed", [&](const TXwdImage& s) { return VcsInkIn(s, VcsRow(*d, 1)).Pixels == 0; });
  if (screen && VcsInkIn(*screen, VcsRow(*d, 1)).Pixels != 0) Fail("the closed list stays on the screen");
  VcsTypeAfterClose(run, "Enter", "a", "a");

  // F4, then a click on the third row: "Carla" in the combo, all of it selected.
  if (d = VcsOpen(run, "F4"); d) {
    const TVcsRect c = VcsRowCentre(*d, 2);
    if (!xvfb::ClickAt(run.Xdotool, *run.Server, {c.X, c.Y})) Fail("xdotool could not click the list");
    if (VcsClosed(run, "a click on a row", "Carla")) VcsTypeAfterClose(run, "a click on a row", "b", "b");
  }

  // A press outside, on the form's face right of the controls, closes it.
  if (d = VcsOpen(run, "alt+Down"); d) {
    const TVcsRect& combo = run.Controls[3];
    if (!xvfb::ClickAt(run.Xdotool, *run.Server, {combo.X + combo.W + 60, combo.Y - 60}))
      Fail("xdotool could not click outside the list");
    if (VcsClosed(run, "a click outside")) VcsTypeAfterClose(run, "a click outside", "c", "bc");
  }

  // Escape closes it and leaves the text alone.
  if (d = VcsOpen(run, "F4"); d) {
    if (!VcsKeys(run, {"key", "Escape"})) Fail("xdotool could not press Escape");
    if (VcsClosed(run, "Escape")) VcsTypeAfterClose(run, "Escape", "d", "bcd");
  }
  if (screen = VcsScreen(run, "after-dropdowns"); screen) VcsCheckFocusFrame(*screen, run, 3, "after the list closed");
  // Shift+Tab goes back to the third edit, which selects all on entering and takes text; Tab
  // comes back to the combo.
  if (!VcsKeys(run, {"key", "shift+Tab"}) || !run.App->WaitForLine("focus 2", xvfb::In(15000)))
    return Fail("Shift+Tab after the list did not go back to the third edit");
  VcsTypeInto(run, 2, "s", "s");
  VcsTab(run, 3);
}

// --- The modal form -----------------------------------------------------------------------------

// The windows' names as xwininfo quotes them.
const char* const kVcsModalTitle = "\"Lumetrix VCL modal\"";
const char* const kVcsFormTitle = "\"Lumetrix VCL controls\"";
constexpr std::uint32_t kVcsModalFill = 0x3366CC;

// The top-level windows on the root as xwininfo lists them (the topmost first); empty without
// xwininfo. xwininfo runs as xdotool does, with its output read to its end.
std::vector<std::string> VcsTopLevelWindows(TVcsRun& run) {
  const std::string xwininfo = xvfb::FindProgram("xwininfo");
  std::string out;
  std::vector<std::string> lines;
  if (xwininfo.empty() || !Xdotool(xwininfo, *run.Server, {"-root", "-children"}, &out)) return lines;
  for (std::size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    if (out.find("\"Lumetrix", at) < end) lines.push_back(out.substr(at, end - at));
  }
  return lines;
}

// The modal form's face, above its button, inside its edges.
TVcsRect VcsModalFace(const TVcsRect& modal) { return {modal.X + 4, modal.Y + 4, modal.W - 8, 60}; }

// F7 opens the modal form centred on the VCL form and above it; `how` ends it with `result`;
// then keys reach the combo again.
void VcsCheckModalOnce(TVcsRun& run, const std::string& how, int result, const std::string& typed) {
  if (!VcsKeys(run, {"key", "F7"})) return Fail("xdotool could not press F7");
  const std::optional<std::string> line = WaitForPrefix(*run.App, "modal open ", xvfb::In(15000));
  TVcsRect modal, owner;
  xvfb::TPoint button;
  if (!line || std::sscanf(line->c_str(), "%d %d %d %d %d %d %d %d %d %d", &modal.X, &modal.Y, &modal.W, &modal.H,
                           &owner.X, &owner.Y, &owner.W, &owner.H, &button.X, &button.Y) != 10)
    return Fail("F7 did not open the modal form");
  const int centredX = int(std::lround(owner.X + (owner.W - modal.W) / 2.0));
  const int centredY = int(std::lround(owner.Y + (owner.H - modal.H) / 2.0));
  if (modal.X != centredX || modal.Y != centredY || modal.W != 240 || modal.H != 120)
    Fail("the modal form " + *line + " is not 240 x 120 centred on the VCL form (at " + std::to_string(centredX) +
         ", " + std::to_string(centredY) + ")");
  // The window system's view: the modal window is where it says and stacks above the VCL form.
  if (const std::vector<std::string> windows = VcsTopLevelWindows(run); !windows.empty()) {
    const std::string geometry = std::to_string(modal.W) + "x" + std::to_string(modal.H) + "+" +
                                 std::to_string(modal.X) + "+" + std::to_string(modal.Y);
    if (windows.size() != 2 || windows[0].find(kVcsModalTitle) == std::string::npos ||
        windows[1].find(kVcsFormTitle) == std::string::npos)
      Fail("the modal window is not the topmost one above the VCL form:\n" + windows[0]);
    else if (windows[0].find(geometry) == std::string::npos)
      Fail("the modal window is not at " + geometry + ":\n" + windows[0]);
  }
  // Its face shows where it covers the VCL form.
  const TVcsRect face = VcsModalFace(modal);
  const int facePixels = face.W * face.H;
  std::optional<TXwdImage> screen = VcsScreenWhen(run, "modal-open", [&](const TXwdImage& s) {
    return VcsCountNear(s, face, kVcsModalFill, 8) == facePixels;
  });
  if (screen && VcsCountNear(*screen, face, kVcsModalFill, 8) != facePixels)
    Fail("the modal form's face does not show above the VCL form (" +
         VcsHex(screen->At(face.X + face.W / 2, face.Y + face.H / 2)) + " at its centre)");

  if (result == 2 ? !VcsKeys(run, {"key", "Escape"}) : !xvfb::ClickAt(run.Xdotool, *run.Server, button))
    return Fail("xdotool could not end the modal form by " + how);
  if (!run.App->WaitForLine("modal closed " + std::to_string(result), xvfb::In(15000)))
    return Fail(how + " did not end the modal form with " + std::to_string(result));
  screen = VcsScreenWhen(run, "modal-closed",
                         [&](const TXwdImage& s) { return VcsCountNear(s, face, kVcsModalFill, 8) == 0; });
  if (screen && VcsCountNear(*screen, face, kVcsModalFill, 8) != 0) Fail("the modal form stays on the screen");
  // The combo selects its text or not on coming back; the typed key ends it either way.
  if (!VcsKeys(run, {"type", typed})) return Fail("xdotool could not type after the modal form");
  const std::optional<std::string> text = WaitForPrefix(*run.App, "text 3 ", xvfb::In(15000));
  if (!text || text->empty() || text->substr(text->size() - typed.size()) != typed)
    Fail("after " + how + " ended the modal form, typing \"" + typed + "\" did not reach the combo");
}

void VcsCheckModal(TVcsRun& run) {
  VcsCheckModalOnce(run, "Escape", 2, "m");
  VcsCheckModalOnce(run, "a click on Close", 1, "n");
}

std::string VcsReadFile(const std::string& path) {
  std::ifstream f(path);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void VcsCheckStderr(const std::string& path, const std::string& when) {
  const std::string said = VcsReadFile(path);
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error", "UndefinedBehaviorSanitizer"})
    if (said.find(report) != std::string::npos) return Fail(when + ": a sanitizer report:\n" + said);
}

// Starts the form and reads where its controls are; false after failing.
bool VcsStart(TVcsRun& run, xvfb::TChild& app, const std::string& form, const std::vector<std::string>& env,
              const std::string& errorLog) {
  if (!app.Start({form, "60"}, env, true, -1, errorLog)) {
    Fail("cannot start " + form);
    return false;
  }
  run.App = &app;
  for (int n = 0; n < 4; ++n) {
    const std::optional<std::string> line = WaitForPrefix(app, "control " + std::to_string(n) + " ", xvfb::In(60000));
    TVcsRect& r = run.Controls[n];
    if (!line || std::sscanf(line->c_str(), "%d %d %d %d", &r.X, &r.Y, &r.W, &r.H) != 4) {
      Fail("the form did not say where control " + std::to_string(n) + " is");
      return false;
    }
  }
  if (!app.WaitForLine("first-frame", xvfb::In(60000))) {
    Fail("no first frame");
    return false;
  }
  // There is no window manager to give the window the keyboard.
  if (!VcsKeys(run, {"search", "--sync", "--name", kVcsFormName, "windowfocus", "--sync"})) {
    Fail("xdotool could not give the form the keyboard");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <vcl_controls_smoke_form> [fonts.conf]\n", argv[0]);
    return 2;
  }
  if (!xvfb::ToolsInstalled({"Xvfb", "xdotool", "xwd"})) return kSkipped;
  xvfb::TXvfb server;
  if (!xvfb::StartScreen(server)) return 1;
  char dirTemplate[] = "/tmp/lumetrix-vclsmoke-XXXXXX";
  TVcsRun run;
  run.Server = &server;
  run.Xdotool = xvfb::FindProgram("xdotool");
  run.Xwd = xvfb::FindProgram("xwd");
  run.Dir = ::mkdtemp(dirTemplate) ? dirTemplate : "/tmp";
  const std::vector<std::string> env = xvfb::SdlClientEnv(server, argc > 2 ? argv[2] : "");
  const std::string errorLog = run.Dir + "/form.err";
  {
    xvfb::TChild app;
    if (VcsStart(run, app, argv[1], env, errorLog)) {
      VcsCheckEdits(run);
      VcsCheckDropDown(run);
      VcsCheckModal(run);
      // SIGTERM with the list open ends the program cleanly.
      if (VcsOpen(run, "F4")) {
        bool said = false;
        const int code = xvfb::EndBySigterm(app, said);
        if (!said || code != 0)
          Fail("SIGTERM with the list open did not end cleanly (exit code " + std::to_string(code) + ")");
        VcsCheckStderr(errorLog, "ending with the list open");
      }
    }
  }
  std::error_code ec;
  if (gFailures == 0) std::filesystem::remove_all(run.Dir, ec);
  if (gFailures == 0) std::printf("hint, typing, Tab, focus frames, the drop-down and the modal form as expected\n");
  return gFailures == 0 ? 0 : 1;
}
