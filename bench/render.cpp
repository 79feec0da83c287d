// Repaint cost of a calculator-sized window: a tree of about 200 controls with 60 text items at
// 365 x 656, painted whole and for one invalidated field, beside a bare cairo fill of a surface of
// the same size measured in the same run. Goals: a full repaint well under one frame (16.7 ms),
// a field repaint under 1 ms.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchReporter.h"
#include "platform/fmx/FmxBitmap.h"
#include "platform/fmx/FmxRoot.h"
#include "platform/fmx/FmxShapes.h"

namespace {

using namespace fmx;

constexpr float kWidth = 365, kHeight = 656;

// Nine sections, each a header band with a title and two icons over six rows of a field box with
// its text: 1 + 9 x (4 + 6 x 3) = 199 controls, 9 + 54 = 63 of them texts.
struct TTree {
  TRoot* Root = Create<TRoot>(nullptr);
  TText* Field = nullptr;

  TTree() {
    Root->SetClientSize({kWidth, kHeight});
    auto* page = Create<TLayout>(Root);
    page->SetAlign(TAlignLayout::Client);
    Root->AddObject(page);
    for (int s = 0; s < 9; ++s) {
      auto* header = Create<TRectangle>(page);
      header->SetAlign(TAlignLayout::Top);
      header->SetHeight(24);
      header->Fill().SetColor(0xFF275576);
      header->Stroke().SetKind(TBrushKind::None);
      page->AddObject(header);
      auto* title = Create<TText>(header);
      title->SetAlign(TAlignLayout::Client);
      title->SetText(u"Section " + IntToStr(s + 1));
      title->SetColor(0xFFFFFFFF);
      header->AddObject(title);
      for (int i = 0; i < 2; ++i) {
        auto* icon = Create<TRectangle>(header);
        icon->SetAlign(TAlignLayout::Right);
        icon->SetWidth(16);
        icon->Fill().SetColor(0xFFFFFFFF);
        header->AddObject(icon);
      }
      for (int r = 0; r < 6; ++r) {
        auto* row = Create<TLayout>(page);
        row->SetAlign(TAlignLayout::Top);
        row->SetHeight(8);
        page->AddObject(row);
        auto* box = Create<TRectangle>(row);
        box->SetAlign(TAlignLayout::Right);
        box->SetWidth(120);
        box->SetXRadius(3);
        box->SetYRadius(3);
        row->AddObject(box);
        auto* value = Create<TText>(box);
        value->SetAlign(TAlignLayout::Client);
        value->SetText(u"+1.25");
        box->AddObject(value);
        if (!Field) Field = value;
      }
    }
    Root->Realign();
    Root->InvalidateAll();
    Root->PaintPending();  // styles, layouts and glyph caches are built once before timing
  }
  ~TTree() { Root->Free(); }
};

// Runs `body` once per iteration and reports the median wall time in milliseconds.
template <class F>
void MeasureMedian(benchmark::State& state, F body) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    ms.push_back(ElapsedMs(start));
  }
  state.counters["median_ms"] = MedianMs(ms);
}

void BM_FullRepaint(benchmark::State& state) {
  TTree tree;
  MeasureMedian(state, [&] {
    tree.Root->InvalidateAll();
    tree.Root->PaintPending();
  });
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_FieldRepaint(benchmark::State& state) {
  TTree tree;
  int n = 0;
  MeasureMedian(state, [&] {
    tree.Field->SetText((++n & 1) ? u"+1.50" : u"+1.25");
    tree.Root->PaintPending();
  });
}
BENCHMARK(BM_FieldRepaint)->Unit(benchmark::kMillisecond);

void BM_BareCairoFill(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth), int(kHeight));
  cairo_t* cr = cairo_create(surface);
  MeasureMedian(state, [&] {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_flush(surface);
  });
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_BareCairoFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double full = reporter.Counter("BM_FullRepaint", "median_ms");
  const double field = reporter.Counter("BM_FieldRepaint", "median_ms");
  const double bare = reporter.Counter("BM_BareCairoFill", "median_ms");
  if (bare > 0) {
    std::printf("full repaint: %.3f ms (goal < 16.7), %.1f x a bare fill of %.3f ms\n", full, full / bare, bare);
    std::printf("field repaint: %.3f ms (goal < 1), %.1f x a bare fill\n", field, field / bare);
  }
  benchmark::Shutdown();
  return 0;
}
