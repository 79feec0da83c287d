// Typing cost in the calculator's pattern: every character typed into an edit raises its
// OnChangeTracking, whose handler writes another edit's text (which tracks and commits), and the
// keystroke ends with the repaint of what changed. Measured through the test driver, one
// character per iteration, beside a bare repaint of the same window in the same run: into a
// short number, and at the end of a long text (1,000 and 10,000 characters), whose cost must not
// grow with the text. Goal: under 2 ms per keystroke in every case.
//
// Sphere fields: a sphere typed into the framework's edit (its filter, its typing-time
// validation, its look's label updates) and the field left with Tab (validation, reformatting to
// "+1.25", the look's update, the repaint), per keystroke and per exit, beside the layer's plain
// edit doing the same in the same run. Goal: under 2 ms from key to repainted field.
//
// The calculator: a digit typed into the K reading of the calculator window itself (headless),
// whose change computes and writes the radius, to the repainted radius field. Goal: under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "app/uxfrmLumetrixMain.h"
#include "base/utils/iGLOBAL.h"
#include "bench/BenchInstall.h"
#include "bench/BenchReporter.h"
#include "bench/FrameworkUnitsScope.h"
#include "fmx/base/uTifmxEdit.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysInit.h"

namespace {

using namespace fmx;

// A reading field and the field it feeds, in a window of the calculator's width.
struct TWindow {
  TRoot* Root = Create<TRoot>(nullptr);
  TEdit* Input = Create<TEdit>(Root);
  TEdit* Output = Create<TEdit>(Root);

  TWindow() {
    Root->SetClientSize({365, 120});
    Input->SetBounds(16, 16, 180, 24);
    Root->AddObject(Input);
    Output->SetBounds(16, 56, 180, 24);
    Output->SetReadOnly(true);
    Root->AddObject(Output);
    Input->OnChangeTracking = [this](TObject*) { Output->SetText(u"=" + Input->Text()); };
    Root->Realign();
  }
  ~TWindow() { Root->Free(); }
};

void BM_Keystroke(benchmark::State& state) {
  TWindow window;
  TUiDriver ui(*window.Root);
  window.Input->SetFocus();
  ui.Settle();  // styles, layouts and glyph caches are built before timing
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    // A field holds a number, not a novel: start again now and then, outside the timing.
    if (n % 12 == 0) {
      window.Input->SetText(u"");
      ui.Settle();
    }
    const Char digit = Char(u'0' + n++ % 10);
    const auto start = std::chrono::steady_clock::now();
    ui.Type(String(1, digit));
    ms.push_back(ElapsedMs(start));
  }
  if (window.Output->Text().size() < 2) state.SkipWithError("the typing did not reach the fields");
  state.counters["median_ms"] = MedianMs(ms);
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

// A character typed at the end of a text of state.range(0) characters.
void BM_KeystrokeLongText(benchmark::State& state) {
  const int length = int(state.range(0));
  TWindow window;
  TUiDriver ui(*window.Root);
  window.Input->SetFocus();
  String text;
  for (int i = 0; i < length; ++i) text += i % 7 == 6 ? u' ' : Char(u'a' + i % 26);
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    // Back to the length now and then, outside the timing.
    if (n % 50 == 0) {
      window.Input->SetText(text);
      window.Input->SetCaretPosition(length);
      ui.Settle();
    }
    const Char digit = Char(u'0' + n++ % 10);
    const auto start = std::chrono::steady_clock::now();
    ui.Type(String(1, digit));
    ms.push_back(ElapsedMs(start));
  }
  if (int(window.Input->Text().size()) <= length) state.SkipWithError("the typing did not reach the field");
  state.counters["median_ms"] = MedianMs(ms);
}
BENCHMARK(BM_KeystrokeLongText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BareRepaint(benchmark::State& state) {
  TWindow window;
  TUiDriver ui(*window.Root);
  window.Input->SetFocus();
  ui.Settle();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window.Root->InvalidateAll();
    window.Root->PaintPending();
    ms.push_back(ElapsedMs(start));
  }
  state.counters["median_ms"] = MedianMs(ms);
}
BENCHMARK(BM_BareRepaint)->Unit(benchmark::kMillisecond);

// Two sphere fields of the calculator's kind (the framework's edit, or the layer's plain edit
// for the reference), the first focused.
template <class E>
struct TSphereWindow {
  TRoot* Root = Create<TRoot>(nullptr);
  E* Field = Create<E>(Root);
  E* Next = Create<E>(Root);

  TSphereWindow() {
    Root->SetClientSize({365, 140});
    Field->SetBounds(16, 16, 180, 40);
    Next->SetBounds(16, 80, 180, 40);
    for (E* e : {Field, Next}) {
      if constexpr (std::is_base_of_v<TifmxCustomEdit, E>) {
        e->SetReadOnly(false);
        e->SetiFMTType(fmtSPHERE);
        e->iFilter()->SetFilterType(filterSphere);
        e->SetTextPrompt(u"Sphere");
      }
      Root->AddObject(e);
    }
    Root->Realign();
  }
  ~TSphereWindow() { Root->Free(); }
};

// One digit of a sphere per iteration; the field starts again every three digits, outside the
// timing.
template <class E>
void BM_SphereKeystroke(benchmark::State& state) {
  TSphereWindow<E> window;
  TUiDriver ui(*window.Root);
  window.Field->SetFocus();
  ui.Settle();
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    if (n % 3 == 0) {
      window.Field->SetText(u"");
      ui.Settle();
    }
    const Char digit = u"125"[n++ % 3];
    const auto start = std::chrono::steady_clock::now();
    ui.Type(String(1, digit));
    ms.push_back(ElapsedMs(start));
  }
  state.counters["median_ms"] = MedianMs(ms);
}

// Leaving a field that holds a freshly typed "125": the commit (for the framework's edit the
// validation and the reformatting to "+1.25"), the focus move and the repaint.
template <class E>
void BM_SphereExit(benchmark::State& state) {
  TSphereWindow<E> window;
  TUiDriver ui(*window.Root);
  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    window.Field->SetFocus();
    window.Field->SetText(u"");
    ui.Type(u"125");
    ui.Settle();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    ui.Tab();
    ms.push_back(ElapsedMs(start));
  }
  if constexpr (std::is_base_of_v<TifmxCustomEdit, E>)
    if (window.Field->Text() != u"+1.25") state.SkipWithError("the sphere was not reformatted");
  state.counters["median_ms"] = MedianMs(ms);
}

BENCHMARK(BM_SphereKeystroke<TifmxEdit>)->Name("BM_SphereKeystroke/TifmxEdit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereKeystroke<TEdit>)->Name("BM_SphereKeystroke/TEdit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereExit<TifmxEdit>)->Name("BM_SphereExit/TifmxEdit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SphereExit<TEdit>)->Name("BM_SphereExit/TEdit")->Unit(benchmark::kMillisecond);

}  // namespace

// A digit typed into the calculator's K reading, to its repainted radius.
void BM_CalculatorKeystroke(benchmark::State& state) {
  auto* form = Create<TxfrmLumetrixMain>(nullptr);
  form->Show();
  TUiDriver ui(*form);
  form->exp_KToRadius->SetIsExpanded(true);
  ui.Settle();
  form->edtKReading->SetFocus();
  ui.Settle();
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    // A reading has a few digits: start again now and then, outside the timing.
    if (n % 4 == 0) {
      form->edtKReading->SetText(u"");
      ui.Settle();
    }
    const Char digit = Char(u'1' + n++ % 9);
    const auto start = std::chrono::steady_clock::now();
    ui.Type(String(1, digit));
    ms.push_back(ElapsedMs(start));
  }
  if (form->edtRadiusofCurvature->Text().empty()) state.SkipWithError("the typing did not reach the radius");
  state.counters["median_ms"] = MedianMs(ms);
  form->Free();
  Application.Destroy();
}
BENCHMARK(BM_CalculatorKeystroke)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    // The framework's edit needs the foundation and the framework running, as in the program;
    // they stop before the platform goes.
    TFrameworkUnitsScope units;
    // The calculator window runs headless, its settings in a folder of its own.
    SetPlatform(std::make_unique<THeadlessPlatform>());
    const TBenchInstall install;
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double keystroke = reporter.Counter("BM_Keystroke", "median_ms");
    const double bare = reporter.Counter("BM_BareRepaint", "median_ms");
    if (keystroke > 0 && bare > 0) {
      RecordGoal("keystroke < 2 ms", keystroke < 2);
      std::printf("keystroke: %.3f ms (goal < 2), %.0f characters per second, %.1f x a bare repaint of %.3f ms\n",
                  keystroke, 1000 / keystroke, keystroke / bare, bare);
    }
    for (const char* length : {"1000", "10000"}) {
      const double ms = reporter.Counter(std::string("BM_KeystrokeLongText/") + length, "median_ms");
      if (ms > 0) {
        RecordGoal(std::string("keystroke at the end of ") + length + " characters < 2 ms", ms < 2);
        std::printf("keystroke at the end of %s characters: %.3f ms (goal < 2)\n", length, ms);
      }
    }
    for (const char* what : {"Keystroke", "Exit"}) {
      const double framework = reporter.Counter(std::string("BM_Sphere") + what + "/TifmxEdit", "median_ms");
      const double plain = reporter.Counter(std::string("BM_Sphere") + what + "/TEdit", "median_ms");
      if (framework > 0 && plain > 0) {
        RecordGoal(std::string("sphere ") + (what[0] == 'K' ? "keystroke" : "exit") + " < 2 ms", framework < 2);
        std::printf("sphere %s: %.3f ms in the framework's edit (goal < 2), %.1f x the layer's edit at %.3f ms\n",
                    what[0] == 'K' ? "keystroke" : "exit", framework, framework / plain, plain);
      }
    }
    const double calculator = reporter.Counter("BM_CalculatorKeystroke", "median_ms");
    if (calculator > 0) {
      RecordGoal("calculator K reading keystroke < 2 ms", calculator < 2);
      std::printf("calculator: K reading keystroke to the repainted radius %.3f ms (goal < 2)\n", calculator);
    }
    benchmark::Shutdown();
  }
  SetPlatform(nullptr);
  return 0;
}
