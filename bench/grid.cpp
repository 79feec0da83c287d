// The framework's grid over a million rows: opening it (the row count set and the first frame
// painted) and one scroll step's repaint, beside a full repaint of a grid of 20 rows in the same
// run; the same over a dataset of a million records read through the enumerable data link; and
// the heap the open grid holds for a million rows against a thousand. Goals: the scroll step
// under one frame (16.7 ms), memory independent of the row count.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>

#include "bench/BenchReporter.h"
#include "bench/FrameworkUnitsScope.h"
#include "fmx/base/uTiEnumerableDataLink.h"
#include "fmx/base/uTifmxGrid.h"
#include "platform/db/DBMemDataSet.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/rtl/SysInit.h"

namespace {

constexpr int kMillion = 1000000;

// The heap in use now, in bytes.
double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd);
}

// A 600 × 440 root with a grid of five columns filling it (20 rows show) whose cells are
// computed, or read from a dataset when one is given.
struct TGridWindow {
  fmx::TRoot* Root = Create<fmx::TRoot>(nullptr);
  TifmxGrid* Grid = Create<TifmxGrid>(Root);
  TiEnumerableDataLink* Link = nullptr;

  explicit TGridWindow(TiEnumerableDataLink* aLink = nullptr) : Link(aLink) {
    Root->SetClientSize({600, 440});
    Grid->SetAlign(fmx::TAlignLayout::Client);
    Grid->SetRowHeight(20);
    for (const char16_t* name : {u"Name", u"Size", u"Kind", u"Date", u"Notes"}) Grid->AddColumn(name);
    Grid->OnGetValue = [this](TObject*, int aCol, int aRow, TValue& aValue) {
      if (Link) {
        Link->SetActiveRecord(aRow);
        aValue = TValue::From(Link->DataSet()->Fields()[aCol % 2].AsString());
      } else {
        aValue = TValue::From(u"Row " + IntToStr(aRow) + u" / " + IntToStr(aCol));
      }
    };
    Root->AddObject(Grid);
  }
  ~TGridWindow() { Root->Free(); }

  void Open(int aRows) {
    Grid->SetRowCount(aRows);
    Root->Realign();
    Root->InvalidateAll();
    Root->PaintPending();
  }
  void Step(int aIndex) {
    // Down three rows, or back up again, as a wheel notch moves it.
    Grid->ScrollBy(0, (aIndex & 1) ? 60 : -60);
    Root->PaintPending();
  }
};

void BM_GridOpenMillion(benchmark::State& state) {
  MeasureMedian(state, [] {
    TGridWindow window;
    window.Open(kMillion);
  });
}
BENCHMARK(BM_GridOpenMillion)->Unit(benchmark::kMillisecond);

void BM_GridScrollStepMillion(benchmark::State& state) {
  TGridWindow window;
  window.Open(kMillion);
  window.Grid->SetViewportPosition({0, 20.0f * 500000});
  int n = 0;
  MeasureMedian(state, [&] { window.Step(++n); });
}
BENCHMARK(BM_GridScrollStepMillion)->Unit(benchmark::kMillisecond);

void BM_GridFullRepaint20(benchmark::State& state) {
  TGridWindow window;
  window.Open(20);
  MeasureMedian(state, [&] {
    window.Grid->ClearCache();
    window.Root->InvalidateAll();
    window.Root->PaintPending();
  });
}
BENCHMARK(BM_GridFullRepaint20)->Unit(benchmark::kMillisecond);

// A dataset of a million records of two fields, made once.
TMemDataSet& MillionRecords() {
  static TMemDataSet* data = [] {
    auto* d = new TMemDataSet();
    d->FieldDefs().Add(u"Name", ftString, 20);
    d->FieldDefs().Add(u"N", ftInteger);
    d->Open();
    for (int i = 0; i < kMillion; ++i) d->AddRow({Variant(u"Item " + IntToStr(i)), Variant(i)});
    return d;
  }();
  return *data;
}

void BM_DataSetGridOpenMillion(benchmark::State& state) {
  TDataSource source;
  source.SetDataSet(&MillionRecords());
  TiEnumerableDataLink link(&source);
  MeasureMedian(state, [&] {
    TGridWindow window(&link);
    window.Open(link.RecordCount());
  });
}
BENCHMARK(BM_DataSetGridOpenMillion)->Unit(benchmark::kMillisecond);

void BM_DataSetGridScrollStepMillion(benchmark::State& state) {
  TDataSource source;
  source.SetDataSet(&MillionRecords());
  TiEnumerableDataLink link(&source);
  TGridWindow window(&link);
  window.Open(link.RecordCount());
  window.Grid->SetViewportPosition({0, 20.0f * 500000});
  int n = 0;
  MeasureMedian(state, [&] { window.Step(++n); });
}
BENCHMARK(BM_DataSetGridScrollStepMillion)->Unit(benchmark::kMillisecond);

// The heap an open grid holds after a hundred scroll steps, for this many rows.
double GridHeap(int aRows) {
  const double before = HeapInUse();
  TGridWindow window;
  window.Open(aRows);
  window.Grid->SetViewportPosition({0, 20.0f * float(aRows / 2)});
  for (int i = 0; i < 100; ++i) window.Step(i);
  return HeapInUse() - before;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TFrameworkUnitsScope units;
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double open = reporter.Counter("BM_GridOpenMillion", "median_ms");
  const double step = reporter.Counter("BM_GridScrollStepMillion", "median_ms");
  const double full = reporter.Counter("BM_GridFullRepaint20", "median_ms");
  const double dataOpen = reporter.Counter("BM_DataSetGridOpenMillion", "median_ms");
  const double dataStep = reporter.Counter("BM_DataSetGridScrollStepMillion", "median_ms");
  GridHeap(1000);  // the caches every grid shares are made before measuring
  const double heapMillion = GridHeap(kMillion), heapThousand = GridHeap(1000);
  RecordGoal("grid of 1,000,000 rows scroll step < 16.7 ms", step > 0 && step < 16.7);
  RecordGoal("dataset grid of 1,000,000 records scroll step < 16.7 ms", dataStep > 0 && dataStep < 16.7);
  // Independent of the row count: within a tenth (the caches a grid makes as it paints vary).
  RecordGoal("grid heap independent of the row count", heapMillion <= heapThousand * 1.1);
  std::printf(
      "grid of 1,000,000 rows: open %.2f ms, scroll step %.3f ms (goal < 16.7), a full repaint of a "
      "20-row grid %.3f ms\n",
      open, step, full);
  std::printf("grid over a dataset of 1,000,000 records: open %.2f ms, scroll step %.3f ms (goal < 16.7)\n", dataOpen,
              dataStep);
  std::printf(
      "heap of an open grid: %.1f KiB for 1,000,000 rows, %.1f KiB for 1,000 (goal: independent of the row "
      "count)\n",
      heapMillion / 1024, heapThousand / 1024);
  benchmark::Shutdown();
  return 0;
}
