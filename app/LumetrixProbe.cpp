/*
 * Replaces the main window with a subclass that prints its state to standard output when an
 * environment variable is set, and creates the plain window otherwise. CreateMainForm makes that
 * choice before the loop runs; from then on painted frames and F12 trigger the reports, and
 * ProbeLoopEnded adds the last line after the loop. FStartup selects between the two kinds of
 * report, and FReported carries over from one frame to the next whether the first report is out.
 */
#include "app/LumetrixProbe.h"

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/uxfrmLumetrixMain.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/sdl/SdlWindow.h"

using namespace fmx;

namespace {

const char* ProbeMode() { return std::getenv("LUMETRIX_PROBE"); }

std::int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Widened before the multiplication, so the product is 64-bit whatever the size of time_t: 2 s
  // and 5 ns give 2000000005.
  return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void Say(const std::string& aLine) {
  std::fputs((aLine + "\n").c_str(), stdout);
  // Standard output to a pipe is block-buffered, so without the flush a waiting reader would not
  // see the line yet.
  std::fflush(stdout);
}

class TProbedMain : public TxfrmLumetrixMain {
 public:
  // The probed window is the program's window.
  explicit TProbedMain(TComponent* aOwner)
      : TxfrmLumetrixMain(aOwner), FStartup(std::string(ProbeMode()) == "startup") {
    // Code that reaches the window through the global finds this one, since CreateMainForm passes
    // CreateForm a different variable.
    xfrmLumetrixMain = this;
  }

  void PaintAndPresent() override {
    TxfrmLumetrixMain::PaintAndPresent();
    auto* window = dynamic_cast<TSdlWindow*>(Handle());
    // The base has painted by now; while the window still counts no presented frame, nothing is
    // reported and a later paint tries again.
    if (!window || window->Presents() == 0) return;
    if (FStartup) {
      StartupFrame();
      return;
    }
    if (FReported) return;
    FReported = true;
    Say("first-frame");
    SayPlaces();
    Say("end");
  }

 protected:
  void KeyDown(Word& Key, Char& KeyChar, fmx::TShiftState Shift) override {
    if (Key != vk::F12 || FStartup) return TxfrmLumetrixMain::KeyDown(Key, KeyChar, Shift);
    // A zeroed key counts as handled, so F12 goes no further.
    Key = 0;
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* field = dynamic_cast<TifmxEdit*>(Components(i)))
        Say("field " + ToUtf8(field->Name()) + "=" + ToUtf8(field->Text()));
    const TWindowState state = WindowState();
    Say(std::string("state ") + (state == TWindowState::wsMinimized   ? "minimized"
                                 : state == TWindowState::wsMaximized ? "maximized"
                                                                      : "normal"));
    SayPlaces();
    Say("end");
  }

 private:
  void SayAt(const char* aName, TControl* aControl, TPointF aLocal) {
    if (!aControl || !aControl->ParentedVisible()) return;
    const TPointF p = ClientToScreen(aControl->LocalToAbsolute(aLocal));
    Say(std::string("at ") + aName + " " + std::to_string(int(p.X)) + " " + std::to_string(int(p.Y)));
  }
  // The middle of the widest bare stretch of the header's middle row: a press there drags the
  // window. Nothing when no stretch is bare.
  void SayBareHeader() {
    const float y = shpHeader->Height() / 2;
    float bestFrom = 0, bestWidth = 0, from = -1;
    for (float x = 0; x <= shpHeader->Width(); x += 2) {
      // Bare means that the hit test at this point finds the header itself and no control lying
      // over it.
      const bool bare = x < shpHeader->Width() &&
                        ObjectAtPoint(ClientToScreen(shpHeader->LocalToAbsolute({x, y}))) == shpHeader;
      if (bare && from < 0) from = x;
      if (!bare && from >= 0) {
        // The strict comparison keeps the leftmost of equally wide stretches. Bare from 40 and
        // covered again at 100 gives a width of 60 and a reported middle of 70.
        if (x - from > bestWidth) bestFrom = from, bestWidth = x - from;
        from = -1;
      }
    }
    if (bestWidth > 0) SayAt("header", shpHeader, {bestFrom + bestWidth / 2, y});
  }
  void SayPlaces() {
    const fmx::TRect b = Bounds();
    Say("bounds " + std::to_string(b.Left) + " " + std::to_string(b.Top) + " " + std::to_string(b.Width()) + " " +
        std::to_string(b.Height()));
    SayAt("exp_KToRadius", exp_KToRadius, {exp_KToRadius->Width() / 2, float(exp_KToRadius->HeaderHeight()) / 2});
    SayAt("edtKReading", edtKReading, edtKReading->LocalRect().CenterPoint());
    SayBareHeader();
    const struct {
      const char* Name;
      TControl* Button;
    } buttons[] = {{"minimize", ifmxWindowButtons1->MinimizeButton()},
                   {"maximize", ifmxWindowButtons1->MaximizeButton()},
                   {"close", ifmxWindowButtons1->CloseButton()}};
    for (const auto& button : buttons) SayAt(button.Name, button.Button, button.Button->LocalRect().CenterPoint());
    // Where the keys go: whether the window has the keyboard, and the focused control.
    Say(std::string("active ") + (Active() ? "1" : "0"));
    if (TControl* focused = Focused()) Say("focus " + ToUtf8(focused->Name()));
  }

  // The first frame reports the start-up time and opens every section; the frame that shows them
  // ends the program, so its peak memory is that of the window in full use.
  void StartupFrame() {
    if (FReported) {
      Application->Terminate();
      return;
    }
    FReported = true;
    const char* start = std::getenv("LUMETRIX_PROBE_START");
    // Without a start time the measurement begins here and comes out near 0. A start of 1000000000
    // read at 1250500000 prints 250.500.
    const std::int64_t from = start ? std::strtoll(start, nullptr, 10) : MonotonicNs();
    char line[64];
    std::snprintf(line, sizeof line, "elapsed_ms=%.3f", double(MonotonicNs() - from) / 1e6);
    Say(line);
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* section = dynamic_cast<TifmxExpander*>(Components(i))) section->SetIsExpanded(true);
    // Asks for the second frame, whose call finds FReported set and terminates the application.
    Invalidate();
  }

  const bool FStartup;
  bool FReported = false;
};

}  // namespace

void CreateMainForm() {
  if (ProbeMode()) {
    static TProbedMain* probed = nullptr;
    Application->CreateForm(probed);
    return;
  }
  Application->CreateForm(xfrmLumetrixMain);
}

void ProbeLoopEnded() {
  if (ProbeMode()) Say("exit");
}
