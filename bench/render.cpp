// Repaint cost of a calculator-sized window: a tree of about 200 controls with 60 text items at
// 365 x 656, painted whole and for one invalidated field, beside a bare cairo fill of a surface of
// the same size measured in the same run. The same tree built from the framework's rectangles,
// whose colours come from the colour scheme, is repainted whole and after a change of a scheme
// colour: the colour autoruns run, and only the rectangles whose colour changed repaint. Goals: a
// full repaint well under one frame (16.7 ms), a field repaint under 1 ms.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchReporter.h"
#include "bench/FrameworkUnitsScope.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxShape.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/rtl/SysInit.h"
#include "platform/rtl/SysThreads.h"

namespace {

using namespace fmx;

constexpr float kWidth = 365, kHeight = 656;

// The tree's shapes: the layer's rectangles in fixed colours, or the framework's in scheme colours.
enum class TShapes { Layer, Framework };

// Nine sections, each a header band with a title and two icons over six rows of a field box with
// its text: 1 + 9 x (4 + 6 x 3) = 199 controls, 9 + 54 = 63 of them texts.
struct TTree {
  TRoot* Root = Create<TRoot>(nullptr);
  TText* Field = nullptr;
  TShapes Shapes;

  // A rectangle of the chosen kind: a framework one in `appearance`, else a layer one.
  TShape* Rectangle(TFmxObject* parent, TifmxShapeAppearance appearance, TAlphaColor color) {
    if (Shapes == TShapes::Framework) {
      auto* r = Create<TifmxRectangle>(parent);
      r->SetAppearance(appearance);
      return r;
    }
    auto* r = Create<TRectangle>(parent);
    r->Fill().SetColor(color);
    return r;
  }

  explicit TTree(TShapes shapes = TShapes::Layer) : Shapes(shapes) {
    Root->SetClientSize({kWidth, kHeight});
    auto* page = Create<TLayout>(Root);
    page->SetAlign(TAlignLayout::Client);
    Root->AddObject(page);
    for (int s = 0; s < 9; ++s) {
      TShape* header = Rectangle(page, TifmxShapeAppearance::HeaderBackground, 0xFF275576);
      header->SetAlign(TAlignLayout::Top);
      header->SetHeight(24);
      header->Stroke().SetKind(TBrushKind::None);
      page->AddObject(header);
      auto* title = Create<TText>(header);
      title->SetAlign(TAlignLayout::Client);
      title->SetText(u"Section " + IntToStr(s + 1));
      title->SetColor(0xFFFFFFFF);
      header->AddObject(title);
      for (int i = 0; i < 2; ++i) {
        TShape* icon = Rectangle(header, TifmxShapeAppearance::EditSectionBackground, 0xFFFFFFFF);
        icon->SetAlign(TAlignLayout::Right);
        icon->SetWidth(16);
        header->AddObject(icon);
      }
      for (int r = 0; r < 6; ++r) {
        auto* row = Create<TLayout>(page);
        row->SetAlign(TAlignLayout::Top);
        row->SetHeight(8);
        page->AddObject(row);
        TShape* box = Rectangle(row, TifmxShapeAppearance::InnerPanelBackground, 0xFFFFFFFF);
        box->SetAlign(TAlignLayout::Right);
        box->SetWidth(120);
        if (auto* rounded = dynamic_cast<TRectangle*>(box)) {
          rounded->SetXRadius(3);
          rounded->SetYRadius(3);
        }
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

void BM_FrameworkFullRepaint(benchmark::State& state) {
  TTree tree(TShapes::Framework);
  MeasureMedian(state, [&] {
    tree.Root->InvalidateAll();
    tree.Root->PaintPending();
  });
}
BENCHMARK(BM_FrameworkFullRepaint)->Unit(benchmark::kMillisecond);

// Writes the scheme with `entry` alternating between two colours, runs the autoruns as the main
// loop would, then paints what they invalidated.
void MeasureSchemeChange(benchmark::State& state, int entry) {
  TTree tree(TShapes::Framework);
  const TiAppearanceColors defaults = CurrentAppearanceColors();
  TiAppearanceColors scheme = defaults;
  const TAlphaColor colors[2] = {0xFF2E7D32u, 0xFF7B1FA2u};
  int n = 0;
  const auto change = [&] {
    scheme[entry] = colors[++n & 1];
    ReplaceAppearanceColors(scheme);
    while (CheckSynchronize(0)) {
    }
    tree.Root->PaintPending();
  };
  change();  // every colour autorun has run once before timing
  MeasureMedian(state, change);
  ReplaceAppearanceColors(defaults);
  CheckSynchronize(0);
}

// The header colour: the nine header bands repaint.
void BM_SchemeChangeRepaint(benchmark::State& state) { MeasureSchemeChange(state, 0); }
BENCHMARK(BM_SchemeChangeRepaint)->Unit(benchmark::kMillisecond);

// A colour no rectangle of the tree shows: the autoruns run, nothing repaints.
void BM_SchemeChangeUnseen(benchmark::State& state) { MeasureSchemeChange(state, 5); }
BENCHMARK(BM_SchemeChangeUnseen)->Unit(benchmark::kMillisecond);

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
  // The framework's rectangles need the foundation and the framework running, as in the program.
  TFrameworkUnitsScope units;
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double full = reporter.Counter("BM_FullRepaint", "median_ms");
  const double field = reporter.Counter("BM_FieldRepaint", "median_ms");
  const double frameworkFull = reporter.Counter("BM_FrameworkFullRepaint", "median_ms");
  const double scheme = reporter.Counter("BM_SchemeChangeRepaint", "median_ms");
  const double unseen = reporter.Counter("BM_SchemeChangeUnseen", "median_ms");
  const double bare = reporter.Counter("BM_BareCairoFill", "median_ms");
  if (bare > 0) {
    RecordGoal("full repaint < 16.7 ms", full < 16.7);
    RecordGoal("field repaint < 1 ms", field < 1);
    std::printf("full repaint: %.3f ms (goal < 16.7), %.1f x a bare fill of %.3f ms\n", full, full / bare, bare);
    std::printf("field repaint: %.3f ms (goal < 1), %.1f x a bare fill\n", field, field / bare);
  }
  if (frameworkFull > 0)
    std::printf(
        "scheme colour change: %.3f ms with the repaint (%.2f x a full repaint of the same tree, "
        "%.3f ms), %.3f ms when nothing shows the colour\n",
        scheme, scheme / frameworkFull, frameworkFull, unseen);
  benchmark::Shutdown();
  return 0;
}
