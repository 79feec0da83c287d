// Number text conversions against the C library on the same inputs: FormatFloat("0.00") against
// snprintf("%.2f"), StrToFloat against strtod. The ratios (ours / C library) are printed at the
// end of the run.
#include <benchmark/benchmark.h>

#include "bench/BenchReporter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

namespace {

constexpr int kValueCount = 1000;

// Values of mixed magnitude (1e-3 .. 1e9) and sign from a fixed seed, so every run and both
// sides of a comparison see the same numbers.
const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> exponent(-3.0, 9.0);
    std::bernoulli_distribution negative(0.3);
    std::vector<double> v;
    v.reserve(kValueCount);
    for (int i = 0; i < kValueCount; ++i) {
      const double x = std::pow(10.0, exponent(rng));
      v.push_back(negative(rng) ? -x : x);
    }
    return v;
  }();
  return values;
}

// The values' round-trip texts, once as bytes for strtod and once as String for StrToFloat.
struct TTexts {
  std::vector<std::string> Ascii;
  std::vector<String> Wide;
};

const TTexts& Texts() {
  static const TTexts texts = [] {
    TTexts t;
    for (double v : Values()) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.17g", v);
      t.Ascii.emplace_back(buf);
      t.Wide.push_back(AsciiToString(buf));
    }
    return t;
  }();
  return texts;
}

void BM_FormatFloat(benchmark::State& state) {
  const String format = u"0.00";
  for (auto _ : state)
    for (double v : Values()) benchmark::DoNotOptimize(FormatFloat(format, v));
  state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_FormatFloat);

void BM_Snprintf(benchmark::State& state) {
  char buf[64];
  for (auto _ : state)
    for (double v : Values()) {
      benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.2f", v));
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_Snprintf);

void BM_StrToFloat(benchmark::State& state) {
  const auto& texts = Texts().Wide;
  for (auto _ : state)
    for (const String& s : texts) benchmark::DoNotOptimize(StrToFloat(s));
  state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_StrToFloat);

void BM_Strtod(benchmark::State& state) {
  const auto& texts = Texts().Ascii;
  for (auto _ : state)
    for (const std::string& s : texts) benchmark::DoNotOptimize(std::strtod(s.c_str(), nullptr));
  state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_Strtod);

void PrintRatio(const TCollectingReporter& r, const char* label, const char* ours, const char* reference) {
  const auto* x = r.Find(ours);
  const auto* y = r.Find(reference);
  const double a = x ? x->CpuNs : -1, b = y ? y->CpuNs : -1;
  if (a > 0 && b > 0) std::printf("%s ratio: %.2f\n", label, a / b);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Built before timing starts.
  Values();
  Texts();
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatio(reporter, "FormatFloat/snprintf", "BM_FormatFloat", "BM_Snprintf");
  PrintRatio(reporter, "StrToFloat/strtod", "BM_StrToFloat", "BM_Strtod");
  return 0;
}
