// The memo with a long text: one character typed in the middle of 10,000 lines, to the repainted
// frame, beside the same keystroke in a text of 10 lines, and in one of 100 lines that fills the
// view as the long one does (the frame repaints the lines in view: the 10 lines draw less); and
// scrolling the long text (a wheel notch, and a Page Down that moves the caret onto lines never
// laid out before) beside the same in a text of 100 lines, which is a few pages long. Measured
// through the test driver, in one run. Goal: a keystroke under 2 ms, nearly independent of the
// text's length; a scroll step well under one frame (16.7 ms), about as fast in the long text as
// in the short one.
//
// A keystroke in the middle of 1,000,000 lines beside one in 100 lines, and one at the end of a
// single line of 10,000 characters beside one at the end of a line of 100. Goal: each at most
// 1.5 times its small side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchReporter.h"
#include "platform/fmx/controls/FmxMemo.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/driver/FmxTestDriver.h"

namespace {

using namespace fmx;

// Notes of a few lengths, so that the lines are not all alike.
String NoteText(int lines) {
  static const char16_t* const kNotes[] = {
      u"Right eye: sphere -1.25, cylinder -0.50 at 180, add +1.50.",
      u"Left eye unchanged since the last visit.",
      u"Patient reports glare when driving at night; discussed anti-reflective coating options.",
      u"",
      u"K readings 43.25 / 44.00.",
  };
  String text;
  for (int i = 0; i < lines; ++i) {
    if (i > 0) text += u"\r\n";
    text += IntToStr(i + 1) + u". " + kNotes[i % 5];
  }
  return text;
}

// A notes memo of a form's size holding `lines` lines, focused, its first frame painted.
struct TMemoWindow {
  TRoot* Root = Create<TRoot>(nullptr);
  TMemo* Memo = Create<TMemo>(Root);
  TUiDriver Ui{*Root};

  explicit TMemoWindow(int lines) {
    Root->SetClientSize({420, 320});
    Memo->SetBounds(16, 16, 388, 288);
    Memo->SetText(NoteText(lines));
    Root->AddObject(Memo);
    Root->Realign();
    Memo->SetFocus();
    Ui.Settle();  // styles, layouts and glyph caches are built before timing
  }
  ~TMemoWindow() { Root->Free(); }
};

// One letter typed per iteration into the middle line, after its number.
void BM_MemoKeystroke(benchmark::State& state, int lines) {
  TMemoWindow window(lines);
  TCustomMemoModel& model = *window.Memo->Model();
  const TCaretPosition at{lines / 2, 3};
  const String before = model.Line(at.Line);
  std::vector<double> ms;
  int typed = 0;
  for (auto _ : state) {
    // A note is not a novel: what was typed goes again now and then, outside the timing.
    if (typed % 50 == 0) {
      if (typed > 0) model.DeleteText(at, {at.Line, at.Pos + 50});
      model.SetCaretPosition({at.Line, at.Pos});
      window.Ui.Settle();
    }
    const Char letter = Char(u'a' + typed++ % 26);
    const auto start = std::chrono::steady_clock::now();
    window.Ui.Type(String(1, letter));
    ms.push_back(ElapsedMs(start));
  }
  if (int(model.Line(at.Line).size()) <= int(before.size()) || model.LineCount() != lines)
    state.SkipWithError("the typing did not reach the middle line");
  state.counters["median_ms"] = MedianMs(ms);
}
BENCHMARK_CAPTURE(BM_MemoKeystroke, 10, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoKeystroke, 100, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoKeystroke, 10000, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoKeystroke, 1000000, 1000000)->Unit(benchmark::kMillisecond);

// One letter typed per iteration at the end of a memo's one line of `length` characters (words
// of a note, no line break), to the repainted frame.
void BM_MemoLineEndKeystroke(benchmark::State& state, int length) {
  TMemoWindow window(0);
  TCustomMemoModel& model = *window.Memo->Model();
  String line;
  while (int(line.size()) < length) line += u"sphere -1.25 cylinder -0.50 ";
  line.resize(size_t(length));
  model.SetText(line);
  std::vector<double> ms;
  int typed = 0;
  for (auto _ : state) {
    // What was typed goes again now and then, outside the timing.
    if (typed % 50 == 0) {
      if (typed > 0) model.DeleteText({0, length}, {0, length + 50});
      model.SetCaretPosition({0, length});
      window.Ui.Settle();
    }
    const Char letter = Char(u'a' + typed++ % 26);
    const auto start = std::chrono::steady_clock::now();
    window.Ui.Type(String(1, letter));
    ms.push_back(ElapsedMs(start));
  }
  if (int(model.Line(0).size()) <= length || model.LineCount() != 1)
    state.SkipWithError("the typing did not reach the line's end");
  state.counters["median_ms"] = MedianMs(ms);
}
BENCHMARK_CAPTURE(BM_MemoLineEndKeystroke, 100, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoLineEndKeystroke, 10000, 10000)->Unit(benchmark::kMillisecond);

// A wheel notch per iteration from the middle of the text, four down then four up, to the
// repainted frame: the lines it brings into view are laid out already after the first round.
void BM_MemoWheel(benchmark::State& state, int lines) {
  TMemoWindow window(lines);
  window.Memo->SetCaretPosition({lines / 2, 0});
  window.Ui.Settle();
  const float startY = window.Memo->ViewportPosition().Y;
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    const int delta = (n++ / 4) % 2 == 0 ? -120 : 120;
    const auto start = std::chrono::steady_clock::now();
    window.Ui.Wheel(*window.Memo, delta);
    ms.push_back(ElapsedMs(start));
  }
  if (startY <= 0) state.SkipWithError("the memo did not scroll to its middle");
  state.counters["median_ms"] = MedianMs(ms);
}
BENCHMARK_CAPTURE(BM_MemoWheel, 100, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoWheel, 10000, 10000)->Unit(benchmark::kMillisecond);

// A Page Down per iteration, to the repainted frame. In the long text every page brings lines
// that were never laid out; the short one goes back to its start, outside the timing, before
// its last page.
void BM_MemoPageDown(benchmark::State& state, int lines) {
  TMemoWindow window(lines);
  TCustomMemoModel& model = *window.Memo->Model();
  std::vector<double> ms;
  for (auto _ : state) {
    if (model.CaretPosition().Line > lines - 30) {
      model.SetCaretPosition({0, 0});
      window.Ui.Settle();
    }
    const auto start = std::chrono::steady_clock::now();
    window.Ui.Press(vk::Next);
    ms.push_back(ElapsedMs(start));
  }
  if (model.CaretPosition().Line == 0) state.SkipWithError("the caret did not move");
  state.counters["median_ms"] = MedianMs(ms);
}
BENCHMARK_CAPTURE(BM_MemoPageDown, 100, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoPageDown, 10000, 10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SetPlatform(std::make_unique<THeadlessPlatform>());
  {
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double shortKey = reporter.Counter("BM_MemoKeystroke/10", "median_ms");
    const double longKey = reporter.Counter("BM_MemoKeystroke/10000", "median_ms");
    const double fullViewKey = reporter.Counter("BM_MemoKeystroke/100", "median_ms");
    if (shortKey > 0 && longKey > 0 && fullViewKey > 0) {
      RecordGoal("memo keystroke in 10,000 lines < 2 ms", longKey < 2);
      std::printf(
          "memo keystroke in the middle of 10,000 lines: %.3f ms (goal < 2, nearly independent of the text's "
          "length), %.2f x the same keystroke in 10 lines at %.3f ms, %.2f x in 100 lines (a full view) at "
          "%.3f ms\n",
          longKey, longKey / shortKey, shortKey, longKey / fullViewKey, fullViewKey);
    }
    const double farKey = reporter.Counter("BM_MemoKeystroke/1000000", "median_ms");
    if (farKey > 0 && fullViewKey > 0) {
      RecordGoal("memo keystroke in 1,000,000 lines <= 1.5 x in 100", farKey / fullViewKey <= 1.5);
      std::printf(
          "memo keystroke in the middle of 1,000,000 lines: %.3f ms, %.2f x the same in 100 lines (goal <= 1.5)\n",
          farKey, farKey / fullViewKey);
    }
    const double shortLine = reporter.Counter("BM_MemoLineEndKeystroke/100", "median_ms");
    const double longLine = reporter.Counter("BM_MemoLineEndKeystroke/10000", "median_ms");
    if (shortLine > 0 && longLine > 0) {
      RecordGoal("memo keystroke at the end of a 10,000-character line <= 1.5 x of a 100-character one",
                 longLine / shortLine <= 1.5);
      std::printf(
          "memo keystroke at the end of a 10,000-character line: %.3f ms, %.2f x the same at the end of a "
          "100-character line at %.3f ms (goal <= 1.5)\n",
          longLine, longLine / shortLine, shortLine);
    }
    for (const char* what : {"Wheel", "PageDown"}) {
      const double shortStep = reporter.Counter(std::string("BM_Memo") + what + "/100", "median_ms");
      const double longStep = reporter.Counter(std::string("BM_Memo") + what + "/10000", "median_ms");
      if (shortStep > 0 && longStep > 0) {
        RecordGoal(std::string("memo ") + (what[0] == 'W' ? "wheel notch" : "Page Down") + " in 10,000 lines < 16.7 ms",
                   longStep < 16.7);
        std::printf(
            "memo %s in 10,000 lines: %.3f ms (goal < 16.7, about as fast as in a short text), %.2f x the same "
            "in 100 lines at %.3f ms\n",
            what[0] == 'W' ? "wheel notch" : "Page Down", longStep, longStep / shortStep, shortStep);
      }
    }
    benchmark::Shutdown();
  }
  SetPlatform(nullptr);
  return 0;
}
