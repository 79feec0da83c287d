// The framework's combo edit and grid in a real base-form window under a private Xvfb, driven
// with xdotool as a user would. The combo: the arrow opens the list below the field (its rows are
// on the screen) and closes it again; Up and Down move through the rows, Escape brings back the
// value the field had on entry; fast typing completes from the rows; Enter (as Tab in a base
// form) and Tab leave with the row as the value and Shift+Tab comes back. The grid: Tab reaches
// it, a click selects a cell, the arrows, End and Ctrl+End/Home move the selection (scrolling it
// into view), dragging a header edge sizes the column, and its cells are on the screen. The
// virtual list: a click focuses a row, Tab walks down the rows (scrolling them into view, rows
// taken from the pool in their order), Ctrl+Delete deletes the focused row and Shift+Tab walks
// back; its rows and the focus show on the screen. The memo: a click focuses it, typed lines
// scroll the view with the caret, its lines and focus show on the screen, and Enter on an empty
// last line moves on, leaving the text without the empty lines. F12 opens the Log Inspector, whose
// search filters and highlights the lines as it is typed, whose Regex box Tab and Space reach,
// and which shows nothing for a pattern that does not compile. F11 opens the Form Inspector on
// the window: a click in its tree and Down select objects, and the selected control's highlight
// shows on the window. At each of these states the layout check finds nothing wrong in the windows
// the form shows. The window ends cleanly with the combo's list open. With a third argument the
// screens with the open list, with the grid, with the virtual list, with the memo, with the Log
// Inspector and with the Form Inspector are kept as PNG files (the name, and the name with
// "-grid", "-rows", "-memo", "-inspector" or "-forminspector" before ".png").
// Exits 77 (skipped) without Xvfb, xdotool or xwd.
//
// Usage: fmxbase_controls_runner <fmxbase_controls_form> [fonts.conf] [screen.png]
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/fmx/smoke/XvfbSession.h"
#include "tests/support/XwdImage.h"
#include "tests/support/XwdPicture.h"

namespace {

using xvfb::ClickAt;
using xvfb::Fail;
using xvfb::gFailures;
using xvfb::kSkipped;
using xvfb::TPoint;
using xvfb::WaitForPrefix;
using xvfb::Xdotool;

struct TRect {
  int X = 0, Y = 0, W = 0, H = 0;
};

class TControlsRun {
 public:
  TControlsRun(const xvfb::TXvfb& server, std::string xdotool, std::string xwd, std::string dir)
      : fServer(server), fXdotool(std::move(xdotool)), fXwd(std::move(xwd)), fDir(std::move(dir)) {}

  bool Start(const std::string& form, const std::vector<std::string>& env) {
    if (!fApp.Start({form, "90"}, env, true, -1, fDir + "/controls-form.log")) return Failed("cannot start " + form);
    const std::optional<std::string> arrow = WaitForPrefix(fApp, "arrow ", xvfb::In(60000));
    if (!arrow || std::sscanf(arrow->c_str(), "%d %d", &fArrow.X, &fArrow.Y) != 2)
      return Failed("the form did not say where its arrow is");
    const std::optional<std::string> cell = WaitForPrefix(fApp, "cell ", xvfb::In(15000));
    const std::optional<std::string> edge = WaitForPrefix(fApp, "edge ", xvfb::In(15000));
    if (!cell || std::sscanf(cell->c_str(), "%d %d", &fCell.X, &fCell.Y) != 2 || !edge ||
        std::sscanf(edge->c_str(), "%d %d", &fEdge.X, &fEdge.Y) != 2)
      return Failed("the form did not say where the grid's cell and header edge are");
    const std::optional<std::string> row = WaitForPrefix(fApp, "row ", xvfb::In(15000));
    if (!row || std::sscanf(row->c_str(), "%d %d", &fRow.X, &fRow.Y) != 2)
      return Failed("the form did not say where the list's row is");
    const std::optional<std::string> memo = WaitForPrefix(fApp, "memo ", xvfb::In(15000));
    if (!memo || std::sscanf(memo->c_str(), "%d %d", &fMemo.X, &fMemo.Y) != 2)
      return Failed("the form did not say where the memo is");
    if (!fApp.WaitForLine("first-frame", xvfb::In(60000))) return Failed("no first frame");
    return true;
  }

  // The user's step, then the state line it must lead to (a line that starts so, with aPrefix).
  bool Click(const std::string& what, const std::string& state) { return ClickOn(fArrow, what, state); }
  bool ClickCell(const std::string& state) { return ClickOn(fCell, "the grid's cell", state); }
  bool ClickRow(const std::string& state) { return ClickOn(fRow, "the list's row", state); }
  bool ClickMemo(const std::string& state) { return ClickOn(fMemo, "the memo", state); }
  // F12 opens the Log Inspector; it says where its search box is.
  bool OpenInspector() {
    if (!Xdotool(fXdotool, fServer, {"key", "F12"})) return Failed("xdotool could not press F12");
    const std::optional<std::string> search = WaitForPrefix(fApp, "search ", xvfb::In(15000));
    if (!search || std::sscanf(search->c_str(), "%d %d", &fSearch.X, &fSearch.Y) != 2)
      return Failed("the Log Inspector did not open or say where its search box is");
    return true;
  }
  bool FocusWindow(const std::string& aTitle) {
    if (!Xdotool(fXdotool, fServer, {"search", "--name", aTitle, "windowfocus", "--sync"}))
      return Failed("xdotool could not give the keyboard to " + aTitle);
    return true;
  }
  // F11 opens the Form Inspector on the controls window; it says where its tree's first row is.
  bool OpenFormInspector() {
    if (!Xdotool(fXdotool, fServer, {"key", "F11"})) return Failed("xdotool could not press F11");
    const std::optional<std::string> tree = WaitForPrefix(fApp, "tree ", xvfb::In(15000));
    if (!tree || std::sscanf(tree->c_str(), "%d %d", &fTree.X, &fTree.Y) != 2)
      return Failed("the Form Inspector did not open or say where its tree is");
    return true;
  }
  bool ClickTree(const std::string& state) { return ClickOn(fTree, "the tree's first row", state); }
  // The highlight's green over the controls window.
  void CheckHighlight(const std::string& keep) {
    const std::string dump = fDir + "/highlight.xwd";
    if (!fServer.DumpScreen(fXwd, dump) || !fScreen.LoadFile(dump)) return Fail("xwd could not dump the screen");
    int green = 0;
    for (int y = 90; y < 510; ++y)
      for (int x = 110; x < 540; ++x) {
        const std::uint32_t rgb = fScreen.At(x, y);
        const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
        if (g > r + 40 && g > b + 60) ++green;
      }
    if (green < 500) Fail("no highlight over the inspected window (" + std::to_string(green) + " green pixels)");
    if (!keep.empty()) Keep("Form Inspector", {100, 80, 1170, 930}, keep);
  }
  bool ClickSearch(const std::string& state, bool prefix) { return ClickOn(fSearch, "the search box", state, prefix); }
  // The inspector's lines show, the match in the highlight colour (orange: red well above blue).
  void CheckInspector(const std::string& keep) {
    const TRect list{fSearch.X - 240, fSearch.Y - 380, 540, 340};
    const std::string dump = fDir + "/inspector.xwd";
    if (!fServer.DumpScreen(fXwd, dump) || !fScreen.LoadFile(dump)) return Fail("xwd could not dump the screen");
    int dark = 0, highlight = 0;
    for (int y = list.Y; y < list.Y + list.H; ++y)
      for (int x = list.X; x < list.X + list.W; ++x) {
        const std::uint32_t rgb = fScreen.At(x, y);
        const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
        if (r < 90 && g < 90 && b < 90) ++dark;
        if (r > 180 && b < 90 && g > 80) ++highlight;
      }
    if (dark < 50) Fail("no log lines in the Log Inspector (" + std::to_string(dark) + " dark pixels)");
    if (highlight < 20) Fail("no highlighted match in the Log Inspector (" + std::to_string(highlight) + " pixels)");
    if (!keep.empty()) Keep("Log Inspector", {fSearch.X - 260, fSearch.Y - 430, 820, 450}, keep);
  }
  bool ClickOn(TPoint at, const std::string& what, const std::string& state, bool prefix = false) {
    if (!ClickAt(fXdotool, fServer, at)) return Failed("xdotool could not click " + what);
    return Expect(what, state, prefix);
  }
  // The header edge dragged aDx to the right.
  bool DragEdge(int aDx, const std::string& state) {
    const std::string x = std::to_string(fEdge.X), y = std::to_string(fEdge.Y);
    if (!Xdotool(fXdotool, fServer,
                 {"mousemove",
                  "--sync",
                  "0",
                  "0",
                  "mousemove",
                  "--sync",
                  x,
                  y,
                  "mousedown",
                  "1",
                  "mousemove",
                  "--sync",
                  std::to_string(fEdge.X + aDx / 2),
                  y,
                  "mousemove",
                  "--sync",
                  std::to_string(fEdge.X + aDx),
                  y,
                  "mouseup",
                  "1"}))
      return Failed("xdotool could not drag the header edge");
    return Expect("dragging the header edge", state);
  }
  bool Keys(const std::vector<std::string>& keys, const std::string& state, bool prefix = false) {
    std::vector<std::string> args{"key", "--delay", "30"};
    args.insert(args.end(), keys.begin(), keys.end());
    if (!Xdotool(fXdotool, fServer, args)) return Failed("xdotool could not press " + keys.front());
    return Expect(keys.front(), state, prefix);
  }
  bool Type(const std::string& text, const std::string& state, bool prefix = false) {
    // As fast as xdotool types: every key must count.
    if (!Xdotool(fXdotool, fServer, {"type", "--delay", "1", text})) return Failed("xdotool could not type " + text);
    return Expect("typing " + text, state, prefix);
  }

  // The open list lies below the field, as wide as it, with text on its rows.
  void CheckOpenList(const std::string& keep) {
    const std::optional<std::string> said = WaitForPrefix(fApp, "list ", xvfb::In(15000));
    TRect list;
    if (!said || std::sscanf(said->c_str(), "%d %d %d %d", &list.X, &list.Y, &list.W, &list.H) != 4)
      return Fail("the open list was not reported");
    if (list.Y < fArrow.Y || list.W < 200 || list.H < 3 * 20)
      return Fail("the list is not below the field with three rows: " + *said);
    const std::string dump = fDir + "/open.xwd";
    TXwdImage screen;
    if (!fServer.DumpScreen(fXwd, dump) || !screen.LoadFile(dump)) return Fail("xwd could not dump the screen");
    int dark = 0, white = 0;
    for (int y = list.Y; y < list.Y + list.H; ++y)
      for (int x = list.X; x < list.X + list.W; ++x) {
        const std::uint32_t rgb = screen.At(x, y);
        if (NearRgb(rgb, 0xFFFFFF, 8)) ++white;
        if (((rgb >> 16) & 0xFF) < 110 && ((rgb >> 8) & 0xFF) < 110 && (rgb & 0xFF) < 110) ++dark;
      }
    if (white < list.W * list.H / 3) Fail("the list is not on the screen (" + std::to_string(white) + " white pixels)");
    if (dark < 3 * 40) Fail("no row texts in the list (" + std::to_string(dark) + " dark pixels)");
    if (!keep.empty()) {
      SaveXwdPicture(screen, fArrow.X - 260, fArrow.Y - 60, 420, 260, keep);
      std::printf("kept the open list as %s\n", keep.c_str());
    }
  }

  // The grid's cells around the clicked one show text, and its selection shows in blue.
  void CheckGrid(const std::string& keep) {
    CheckTextAndBlue("grid", {fCell.X - 150, fCell.Y - 60, 300, 120}, "cell texts", "selection");
    if (!keep.empty()) Keep("grid", {fCell.X - 220, fCell.Y - 120, 420, 300}, keep);
  }
  // The memo's lines show their texts, and its focus (the outline and the label) shows in blue.
  void CheckMemo(const std::string& keep) {
    CheckTextAndBlue("memo", {fMemo.X - 100, fMemo.Y - 64, 200, 128}, "line texts", "focus");
    if (!keep.empty()) Keep("memo", {fMemo.X - 110, fMemo.Y - 80, 240, 160}, keep);
  }
  // The list's rows show their texts, and the focus (the frame and the focused row) shows in blue.
  void CheckRows(const std::string& keep) {
    CheckTextAndBlue("rows", {fRow.X - 280, fRow.Y - 60, 560, 120}, "row texts", "focus");
    if (!keep.empty()) Keep("rows", {fRow.X - 310, fRow.Y - 90, 620, 180}, keep);
  }

  // The layout check over the windows the form shows now.
  void CheckLayout(const std::string& state) { xvfb::ExpectNoLayoutFaults(fApp, state); }

  void Stop() {
    bool ended = false;
    const int code = xvfb::EndBySigterm(fApp, ended);
    if (!ended || code != 0)
      Fail("the form did not end cleanly with its list open (exit code " + std::to_string(code) + ")");
  }

 private:
  bool Expect(const std::string& what, const std::string& state, bool prefix = false) {
    std::string last = "nothing";
    const xvfb::TDeadline deadline = xvfb::In(15000);
    const std::string kind = state.substr(0, state.find('='));
    // With prefix, a '*' in the state stands for any text: "logs shown=* focus=edtSearch".
    const size_t star = prefix ? state.find('*') : std::string::npos;
    const std::string head = state.substr(0, star), tail = star == std::string::npos ? "" : state.substr(star + 1);
    const auto matches = [&](const std::string& line) {
      if (!prefix) return line == state;
      if (line.compare(0, head.size(), head) != 0) return false;
      return tail.empty() || (line.size() >= head.size() + tail.size() &&
                              line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
    };
    while (std::optional<std::string> line = fApp.ReadLine(deadline)) {
      if (matches(*line)) return true;
      if (line->compare(0, kind.size(), kind) == 0) last = *line;
    }
    return Failed(what + " did not lead to \"" + state + "\" (the form said " + last + ")");
  }
  // Dark text and blue inside aArea of the screen now.
  void CheckTextAndBlue(const std::string& what, TRect aArea, const std::string& text, const std::string& blueWhat) {
    const std::string dump = fDir + "/" + what + ".xwd";
    if (!fServer.DumpScreen(fXwd, dump) || !fScreen.LoadFile(dump)) return Fail("xwd could not dump the screen");
    int dark = 0, blue = 0;
    for (int y = aArea.Y; y < aArea.Y + aArea.H; ++y)
      for (int x = aArea.X; x < aArea.X + aArea.W; ++x) {
        const std::uint32_t rgb = fScreen.At(x, y);
        const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
        if (r < 90 && g < 90 && b < 90) ++dark;
        if (b > r + 30) ++blue;
      }
    if (dark < 100) Fail("no " + text + " in the " + what + " (" + std::to_string(dark) + " dark pixels)");
    if (blue < 50) Fail("no " + blueWhat + " in the " + what + " (" + std::to_string(blue) + " blue pixels)");
  }
  void Keep(const std::string& what, TRect aArea, const std::string& keep) {
    SaveXwdPicture(fScreen, aArea.X, aArea.Y, aArea.W, aArea.H, keep);
    std::printf("kept the %s as %s\n", what.c_str(), keep.c_str());
  }
  bool Failed(const std::string& what) {
    Fail(what);
    return false;
  }

  const xvfb::TXvfb& fServer;
  const std::string fXdotool, fXwd, fDir;
  xvfb::TChild fApp;
  TPoint fArrow, fCell, fEdge, fRow, fMemo, fSearch, fTree;
  TXwdImage fScreen;
};

void Run(const xvfb::TXvfb& server, const std::string& form, const std::vector<std::string>& env,
         const std::string& keep) {
  auto keepAs = [&keep](const char* aSuffix) {
    std::string name = keep;
    if (const size_t dot = name.rfind(".png"); dot != std::string::npos) name.insert(dot, aSuffix);
    return name;
  };
  char dirTemplate[] = "/tmp/lumetrix-controls-XXXXXX";
  const char* dir = ::mkdtemp(dirTemplate);
  if (!dir) return Fail("no folder for the screen dumps");
  TControlsRun run(server, xvfb::FindProgram("xdotool"), xvfb::FindProgram("xwd"), dir);
  if (!run.Start(form, env)) return;
  run.CheckLayout("the first frame");
  if (!run.Click("the arrow", "open=1 text= value= focus=cboFruit")) return;
  run.CheckOpenList(keep);
  run.CheckLayout("the combo's list open");
  if (!run.Click("the arrow again", "open=0 text= value= focus=cboFruit")) return;
  if (!run.Keys({"Down"}, "open=1 text= value= focus=cboFruit")) return;
  if (!run.Keys({"Down"}, "open=1 text=Banana value=Banana focus=cboFruit")) return;
  if (!run.Keys({"Escape"}, "open=0 text= value= focus=cboFruit")) return;
  if (!run.Type("cherry", "open=1 text=Cherry value=Cherry focus=cboFruit")) return;
  // The base form moves on with Enter.
  if (!run.Keys({"Return"}, "open=0 text=Cherry value=Cherry focus=edtNext")) return;
  if (!run.Keys({"shift+Tab"}, "open=0 text=Cherry value=Cherry focus=cboFruit")) return;
  if (!run.Keys({"Up"}, "open=1 text=Cherry value=Cherry focus=cboFruit")) return;
  if (!run.Keys({"Up"}, "open=1 text=Banana value=Banana focus=cboFruit")) return;
  if (!run.Keys({"Tab"}, "open=0 text=Banana value=Banana focus=edtNext")) return;
  if (!run.Keys({"shift+Tab"}, "open=0 text=Banana value=Banana focus=cboFruit")) return;
  // The grid, reached by Tab and by the mouse.
  if (!run.Keys({"Tab", "Tab"}, "open=0 text=Banana value=Banana focus=gridData")) return;
  if (!run.ClickCell("grid col=1 row=2 top=0 width0=100")) return;
  if (!run.Keys({"Down", "Down", "Down"}, "grid col=1 row=5 top=0 width0=100")) return;
  if (!run.Keys({"End"}, "grid col=2 row=5 top=0 width0=100")) return;
  if (!run.Keys({"ctrl+End"}, "grid col=2 row=199 top=1", true)) return;
  if (!run.Keys({"ctrl+Home"}, "grid col=2 row=0 top=0 width0=100")) return;
  if (!run.DragEdge(40, "grid col=2 row=0 top=0 width0=140")) return;
  run.CheckGrid(keepAs("-grid"));
  run.CheckLayout("the grid's first column widened");
  // The virtual list: rows focused by the mouse and walked with Tab, the view following.
  if (!run.ClickRow("rows focused=1 count=50 first=0 top=0")) return;
  if (!run.Keys({"Tab"}, "rows focused=2 count=50", true)) return;
  if (!run.Keys({"Tab", "Tab", "Tab", "Tab"}, "rows focused=6 count=50", true)) return;
  if (!run.Keys({"ctrl+Delete"}, "rows focused=6 count=49", true)) return;
  if (!run.Keys({"shift+Tab"}, "rows focused=5 count=49", true)) return;
  run.CheckRows(keepAs("-rows"));
  run.CheckLayout("a row of the list deleted");
  // The memo: lines typed, the view following the caret; Enter on an
  // empty last line moves on (round to the combo) and leaves the text without it.
  if (!run.ClickMemo("memo focus=memNotes lines=1 caret=0:0 top=0")) return;
  if (!run.Type("ab", "memo focus=memNotes lines=1 caret=0:2 top=0")) return;
  if (!run.Keys({"Return"}, "memo focus=memNotes lines=2 caret=1:0 top=0")) return;
  if (!run.Keys({"c", "d", "Return", "e", "Return", "f", "Return", "g", "Return", "h", "Return", "i", "Return", "j",
                 "Return", "k"},
                "memo focus=memNotes lines=9 caret=8:1 top=", true))
    return;
  run.CheckMemo(keepAs("-memo"));
  run.CheckLayout("the memo scrolled with nine lines");
  if (!run.Keys({"Return", "Return", "Return"}, "memo focus=cboFruit lines=9 caret=8:1", true)) return;
  // The Log Inspector in a window of its own: typed searches filter and highlight the lines, Tab
  // and Space reach the Regex box, and a pattern that does not compile shows nothing and says so.
  if (!run.OpenInspector()) return;
  // The click has landed once the box has the focus; lines arriving before say other states.
  if (!run.ClickSearch("logs shown=* focus=edtSearch", true)) return;
  if (!run.Type("zz-needle", "logs shown=1 regex=0 error=0 focus=edtSearch")) return;
  run.CheckInspector(keepAs("-inspector"));
  run.CheckLayout("the Log Inspector with a match");
  if (!run.Keys({"Tab"}, "logs shown=1 regex=0 error=0 focus=cbRegex")) return;
  if (!run.Keys({"space"}, "logs shown=1 regex=1 error=0 focus=cbRegex")) return;
  if (!run.Keys({"shift+Tab", "End", "parenleft"}, "logs shown=0 regex=1 error=1 focus=edtSearch")) return;
  run.CheckLayout("the Log Inspector with a pattern that does not compile");
  // The Form Inspector on the controls window (the keyboard given back to it first): a click on
  // the tree selects the window (no control, so nothing is highlighted), Down walks on to the
  // combo, whose highlight shows on the inspected window.
  if (!run.FocusWindow("Lumetrix controls")) return;
  if (!run.OpenFormInspector()) return;
  if (!run.ClickTree("inspect selected=frmControls highlight=0")) return;
  if (!run.Keys({"Down"}, "inspect selected=cboFruit highlight=1")) return;
  run.CheckHighlight(keepAs("-forminspector"));
  run.CheckLayout("the Form Inspector on the combo");
  if (!run.Click("the arrow from the grid", "open=1 text=Banana value=Banana focus=cboFruit")) return;
  run.CheckLayout("the combo's list open beside the inspectors");
  run.Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <fmxbase_controls_form> [fonts.conf] [screen.png]\n", argv[0]);
    return 2;
  }
  if (!xvfb::ToolsInstalled({"Xvfb", "xdotool", "xwd"})) return kSkipped;
  xvfb::TXvfb server;
  if (!xvfb::StartScreen(server)) return 1;
  Run(server, argv[1], xvfb::SdlClientEnv(server, argc > 2 ? argv[2] : ""), argc > 3 ? argv[3] : "");
  if (gFailures == 0)
    std::printf(
        "controls: the combo's list opens, moves, completes, closes and leaves, the grid selects, moves, "
        "scrolls and sizes its columns, the virtual list's rows take the focus, scroll and delete, and the "
        "memo takes lines, scrolls and moves on, the Log Inspector searches and the Form Inspector inspects as "
        "expected\n");
  return gFailures == 0 ? 0 : 1;
}
