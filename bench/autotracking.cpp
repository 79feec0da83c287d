// The cost of revalidation: one pass over 1, 100 and 1,000 autoruns that all read the one value
// that changed (the change, the queued call and the pass), and the read of a calculated value
// that is still valid, outside and inside a tracking frame. The time per autorun is printed at
// the end, so the fixed cost of a pass shows against the cost that grows with the autoruns; each
// pass is the median of three repetitions. Goal: one pass over 1,000 autoruns in at most 50 us,
// linear (per autorun, 1,000 cost at most 1.5 times what 100 do).
#include <benchmark/benchmark.h>

#include "bench/BenchReporter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiLogger.h"
#include "base/utils/uTiLoggerDefault.h"
#include "platform/rtl/SysThreads.h"

namespace {

void BM_RevalidationPass(benchmark::State& state) {
  const int autoruns = int(state.range(0));
  auto value = std::make_shared<TiTracked<int>>();
  auto sink = std::make_shared<long>(0);
  std::vector<IPtr<IiAutorunToken>> tokens;
  for (int i = 0; i < autoruns; ++i)
    tokens.push_back(Autorun(u"Bench " + IntToStr(i), [value, sink] { *sink += int(*value); }));
  // The first pass runs every new autorun; the timed ones re-run them because the value moved.
  value->Update([](int& v) { ++v; });
  CheckSynchronize();
  for (auto _ : state) {
    value->Update([](int& v) { ++v; });
    CheckSynchronize();
  }
  benchmark::DoNotOptimize(*sink);
  state.counters["autoruns"] = autoruns;
  state.counters["per_autorun"] =
      benchmark::Counter(autoruns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RevalidationPass)->Arg(1)->Arg(100)->Arg(1000)->Repetitions(3)->DisplayAggregatesOnly();

IPtr<TiCalculated<int>> ValidCalculation(const std::shared_ptr<TiTracked<int>>& aSource) {
  auto calculated = TiCalculated<int>::Create(u"Bench value", [aSource] { return int(*aSource) * 2; });
  calculated->Value();
  return calculated;
}

void BM_ReadValidCalculated(benchmark::State& state) {
  auto source = std::make_shared<TiTracked<int>>();
  auto calculated = ValidCalculation(source);
  for (auto _ : state) benchmark::DoNotOptimize(calculated->Value());
}
BENCHMARK(BM_ReadValidCalculated);

// What an autorun pays for each read: the frame collects the tag and the read record notes it.
void BM_ReadValidCalculatedInFrame(benchmark::State& state) {
  auto source = std::make_shared<TiTracked<int>>();
  auto calculated = ValidCalculation(source);
  TiAutotracking::BeginFrame(u"Bench frame");
  for (auto _ : state) benchmark::DoNotOptimize(calculated->Value());
  TiAutotracking::EndFrame();
}
BENCHMARK(BM_ReadValidCalculatedInFrame);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithRandomInterleaving(argc, argv);
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  InitMainThread();
  uTiLogger_Initialize();
  uTiLoggerDefault_Initialize();
  uTiAutotracking_Initialize();

  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& [name, result] : reporter.Results()) {
    const auto autoruns = result.Counters.find("autoruns");
    if (autoruns == result.Counters.end() || autoruns->second <= 0) continue;
    std::printf("revalidation pass over %4d autorun(s): %10.1f ns per pass, %8.1f ns per autorun\n",
                int(autoruns->second), result.RealNs, result.RealNs / autoruns->second);
  }
  const TCollectingReporter::TResult* hundred = reporter.Find("BM_RevalidationPass/100");
  const TCollectingReporter::TResult* thousand = reporter.Find("BM_RevalidationPass/1000");
  if (hundred && thousand) {
    const double growth = (thousand->RealNs / 1000) / (hundred->RealNs / 100);
    RecordGoal("autotracking pass over 1,000 autoruns <= 50 us", thousand->RealNs / 1000 <= 50);
    RecordGoal("autotracking pass linear in its autoruns", growth <= 1.5);
    std::printf(
        "autotracking, one pass over 1,000 autoruns: %.1f us (goal <= 50), per autorun %.2f x the "
        "cost at 100 (%s, goal: linear)\n",
        thousand->RealNs / 1000, growth, growth <= 1.5 ? "linear" : "not linear");
  }

  uTiAutotracking_Finalize();
  uTiLoggerDefault_Finalize();
  uTiLogger_Finalize();
  return 0;
}
