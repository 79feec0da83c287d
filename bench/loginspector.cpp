// The Log Inspector's tick: the timer's take of the lines logged since the last one (a few, as a
// running program logs them), the window following the last line, at several
// fills of the window: 1,000 lines, 10,000, and at its cap of 20,000 lines, where every so often a
// tick drops the oldest lines too. Goal: a tick costs in proportion to the lines it adds, whatever
// the fill: at the cap at most 1.5 times the same tick at 1,000 lines, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/utils/uTiLoggerDefault.h"
#include "bench/BenchInstall.h"
#include "bench/BenchReporter.h"
#include "bench/FrameworkUnitsScope.h"
#include "fmx/base/uTifmxLogInspector.h"
#include "platform/fmx/core/FmxHeadless.h"
#include "platform/fmx/driver/FmxTestDriver.h"
#include "platform/fmx/forms/FmxApplication.h"

namespace {

using namespace fmx;

constexpr int kLinesPerTick = 8;

// The ring's number of the next line to come.
std::uint64_t RingEnd() {
  std::vector<String> lines;
  std::uint64_t first = 0;
  DefaultLogger().TryGetRingBufferLogs(INFINITE, lines, first);
  return first + lines.size();
}

// Logs `count` lines and waits until the ring holds them all.
void Log(int count, int& serial) {
  const std::uint64_t target = RingEnd() + std::uint64_t(count);
  for (int i = 0; i < count; ++i)
    DefaultLogger().Warning(LogMaskForm, u"%s", {u"refraction saved for patient " + IntToStr(serial++)});
  while (RingEnd() < target) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// The timed tick, apart from the ticks that fill the window (a profile can tell them apart).
[[gnu::noinline]] void TimedTick(TifmxLogInspector& window) { window.tmrLogTimer(nullptr); }

void BM_LogInspectorTick(benchmark::State& state, int fill) {
  TifmxLogInspector* window = TifmxLogInspector::Shared();
  window->Show();
  TUiDriver ui(*window);
  ui.Settle();
  int serial = 0;
  // Filled a ring at a time, the view at the last line.
  while (window->LogCount() < fill) {
    Log(std::min(int(TiLoggerDefault::RingBufferCapacity), fill - window->LogCount()), serial);
    window->tmrLogTimer(nullptr);
  }
  ui.Settle();
  std::vector<double> ms;
  for (auto _ : state) {
    Log(kLinesPerTick, serial);
    const auto start = std::chrono::steady_clock::now();
    TimedTick(*window);
    ms.push_back(ElapsedMs(start));
    ui.Render();
  }
  if (window->LogCount() < std::min(fill, window->LineCap() * 9 / 10))
    state.SkipWithError("the window did not keep its lines");
  state.counters["median_ms"] = MedianMs(ms);
  window->Free();
}
BENCHMARK_CAPTURE(BM_LogInspectorTick, 1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogInspectorTick, 10000, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LogInspectorTick, 20000, TifmxLogInspector::MaxLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SetPlatform(std::make_unique<THeadlessPlatform>());
  {
    const TBenchInstall install;  // the log files go there
    TFrameworkUnitsScope units;
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.Counter("BM_LogInspectorTick/1000", "median_ms");
    const double half = reporter.Counter("BM_LogInspectorTick/10000", "median_ms");
    const double full = reporter.Counter("BM_LogInspectorTick/20000", "median_ms");
    if (small > 0 && half > 0 && full > 0) {
      RecordGoal("log inspector tick at its cap <= 1.5 x at 1,000 lines", full / small <= 1.5);
      std::printf(
          "log inspector tick of %d lines: at its cap of 20,000 lines %.3f ms, %.2f x the same at 1,000 lines at "
          "%.3f ms (goal <= 1.5); at 10,000 lines %.2f x\n",
          kLinesPerTick, full, full / small, small, half / small);
    }
    benchmark::Shutdown();
    Application.Destroy();
  }
  SetPlatform(nullptr);
  return 0;
}
