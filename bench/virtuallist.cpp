// The virtual scroll list with 100,000 rows of their own heights (Auto mode): opening it (the row
// count set and the first frame painted) and one scroll step with its repaint, in the middle of
// the list, beside the same step in a list of 20 rows. Goal: the step under one frame (16.7 ms)
// and about as fast as in the short list, whatever the row count.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchReporter.h"
#include "bench/FrameworkUnitsScope.h"
#include "fmx/base/uTifmxVirtualScrollList.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/core/FmxRoot.h"

namespace {

constexpr int kRows = 100000;

// A 600 × 440 root with a list filling it whose rows are labels 24, 36 or 48 high, taken back
// from the pool as the list scrolls.
struct TListWindow {
  fmx::TRoot* Root = Create<fmx::TRoot>(nullptr);
  TifmxVirtualScrollList* List = Create<TifmxVirtualScrollList>(Root);

  TListWindow() {
    Root->SetClientSize({600, 440});
    List->SetAlign(fmx::TAlignLayout::Client);
    List->SetTextPrompt(u"Events");
    List->SetRowSizingMode(TiRowSizingMode::Auto);
    List->OnGetRow = [this](TObject*, int aIndex, String& aKind) -> fmx::TControl* {
      aKind = u"label";
      auto* row = dynamic_cast<fmx::TLabel*>(List->PopRecycledRow(aKind));
      if (!row) row = Create<fmx::TLabel>(Root);
      row->SetText(u"Event " + IntToStr(aIndex));
      row->SetHeight(24.f + 12.f * float(aIndex % 3));
      return row;
    };
    Root->AddObject(List);
  }
  ~TListWindow() { Root->Free(); }

  void Open(int aRows) {
    List->SetRowCount(aRows);
    Root->Realign();
    Root->InvalidateAll();
    Root->PaintPending();
  }
  void Step(int aIndex) {
    // Down a wheel notch, or back up again.
    List->ScrollBy(0, (aIndex & 1) ? -48.f : 48.f, false);
    Root->PaintPending();
  }
};

void BM_VirtualListOpen100k(benchmark::State& state) {
  MeasureMedian(state, [] {
    TListWindow window;
    window.Open(kRows);
  });
}
BENCHMARK(BM_VirtualListOpen100k)->Unit(benchmark::kMillisecond);

void ScrollSteps(benchmark::State& state, int aRows) {
  TListWindow window;
  window.Open(aRows);
  window.List->ScrollToRow(aRows / 2, false);
  window.Root->PaintPending();
  int n = 0;
  MeasureMedian(state, [&] { window.Step(++n); });
}

void BM_VirtualListScrollStep100k(benchmark::State& state) { ScrollSteps(state, kRows); }
BENCHMARK(BM_VirtualListScrollStep100k)->Unit(benchmark::kMillisecond);

void BM_VirtualListScrollStep20(benchmark::State& state) { ScrollSteps(state, 20); }
BENCHMARK(BM_VirtualListScrollStep20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TFrameworkUnitsScope units;
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double open = reporter.Counter("BM_VirtualListOpen100k", "median_ms");
  const double step = reporter.Counter("BM_VirtualListScrollStep100k", "median_ms");
  const double shortStep = reporter.Counter("BM_VirtualListScrollStep20", "median_ms");
  RecordGoal("virtual list of 100,000 rows scroll step < 16.7 ms", step > 0 && step < 16.7);
  std::printf(
      "virtual list of 100,000 rows of their own heights: open %.2f ms, scroll step %.3f ms (goal < 16.7), "
      "the same step in a list of 20 rows %.3f ms\n",
      open, step, shortStep);
  benchmark::Shutdown();
  return 0;
}
