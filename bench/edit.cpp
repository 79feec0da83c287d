// Typing cost in the calculator's pattern: every character typed into an edit raises its
// OnChangeTracking, whose handler writes another edit's text (which tracks and commits), and the
// keystroke ends with the repaint of what changed. Measured through the test driver, one
// character per iteration, beside a bare repaint of the same window in the same run: into a
// short number, and at the end of a long text (1,000 and 10,000 characters), whose cost must not
// grow with the text. Goal: under 2 ms per keystroke in every case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchReporter.h"
#include "platform/fmx/FmxEdit.h"
#include "platform/fmx/FmxRoot.h"
#include "platform/fmx/FmxTestDriver.h"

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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double keystroke = reporter.Counter("BM_Keystroke", "median_ms");
  const double bare = reporter.Counter("BM_BareRepaint", "median_ms");
  if (keystroke > 0 && bare > 0) {
    std::printf("keystroke: %.3f ms (goal < 2), %.0f characters per second, %.1f x a bare repaint of %.3f ms\n",
                keystroke, 1000 / keystroke, keystroke / bare, bare);
  }
  for (const char* length : {"1000", "10000"}) {
    const double ms = reporter.Counter(std::string("BM_KeystrokeLongText/") + length, "median_ms");
    if (ms > 0) std::printf("keystroke at the end of %s characters: %.3f ms (goal < 2)\n", length, ms);
  }
  benchmark::Shutdown();
  return 0;
}
