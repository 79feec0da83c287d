// Throughput of ValidateFmtValue by format family, in values per second, with strtod on the same
// numeric texts as the in-run reference; the ratios (ours / strtod) are printed at the end, each
// median of three repetitions. Goal: sphere validation at least 0.3 of strtod's rate.
#include <benchmark/benchmark.h>

#include "bench/BenchReporter.h"
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/utils/FoundationUnits.h"
#include "base/utils/bUtils.h"
#include "base/utils/uTifmxEditValidators.h"

namespace {

// Draws count multiples of step between lo and hi, both ends included, from a generator with a
// fixed seed, so that every run times the same texts. For -20, 20 and 0.25 pick gives 0 to 160,
// and a pick of 3 becomes -20 + 0.75 = -19.25, written by std::to_string with six decimals as
// "-19.250000".
std::vector<String> NumericTexts(int count, double lo, double hi, double step) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pick(0, int((hi - lo) / step));
  std::vector<String> texts;
  for (int i = 0; i < count; ++i) texts.push_back(AsciiToString(std::to_string(lo + pick(rng) * step)));
  return texts;
}

// Built on the first call and then shared, so Validate and Strtod read the very same texts and
// their ratio compares like with like.
const std::vector<String>& Spheres() {
  static const auto texts = NumericTexts(1000, -20, 20, 0.25);
  return texts;
}
const std::vector<String>& Cylinders() {
  static const auto texts = NumericTexts(1000, -6, 0, 0.25);
  return texts;
}
const std::vector<String>& Axes() {
  static const std::vector<String> texts = [] {
    std::vector<String> t;
    // Whole degrees from 0 to 180: the thousand texts go round the 181 values five times and end
    // at 94.
    for (int i = 0; i < 1000; ++i) t.push_back(IntToStr(i % 181));
    return t;
  }();
  return texts;
}
const std::vector<String>& Dates() {
  static const std::vector<String> texts = [] {
    std::vector<String> t;
    // Days stop at 28 so that each one exists in every month. Nothing is padded: i = 30 gives
    // 3/7/1980.
    for (int i = 0; i < 1000; ++i)
      t.push_back(IntToStr(1 + i % 28) + u"/" + IntToStr(1 + i % 12) + u"/" + IntToStr(1950 + i % 70));
    return t;
  }();
  return texts;
}
const std::vector<String>& Names() {
  static const std::vector<String> texts = [] {
    const char16_t* names[] = {u"JOHN SMITH", u"mary o'brien", u"123 main st ne", u"MCDONALD", u"van Dyke"};
    std::vector<String> t;
    for (int i = 0; i < 1000; ++i) t.push_back(names[i % 5]);
    return t;
  }();
  return texts;
}

void Validate(benchmark::State& state, const std::vector<String>& texts, TFmtType type) {
  String formatted, message;
  for (auto _ : state)
    for (const auto& text : texts) {
      // The same two output strings serve all calls, so their buffers can be reused and the loop
      // times mostly the validation itself.
      ValidateFmtValue(text, u"", type, formatted, message, false);
      benchmark::DoNotOptimize(formatted);
    }
  // One iteration covers the whole list, so the rate is per value: 50 iterations over 1000 texts
  // count as 50,000.
  state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void Strtod(benchmark::State& state, const std::vector<String>& texts) {
  std::vector<std::string> utf8;
  // Converted before the timed loop, so the reference pays for strtod alone.
  for (const auto& t : texts) utf8.push_back(ToUtf8(t));
  for (auto _ : state)
    for (const auto& t : utf8) benchmark::DoNotOptimize(std::strtod(t.c_str(), nullptr));
  state.SetItemsProcessed(state.iterations() * int64_t(utf8.size()));
}

// The names given here become "Validate/Sphere" and "Strtod/Sphere", which PrintRatio looks up; a
// family renamed on one side only would lose its ratio.
BENCHMARK_CAPTURE(Validate, Sphere, Spheres(), fmtSPHERE)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK_CAPTURE(Strtod, Sphere, Spheres())->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK_CAPTURE(Validate, Cylinder, Cylinders(), fmtCYL)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK_CAPTURE(Strtod, Cylinder, Cylinders())->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK_CAPTURE(Validate, Axis, Axes(), fmtAXIS)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK_CAPTURE(Strtod, Axis, Axes())->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK_CAPTURE(Validate, Date, Dates(), fmtDATE);
BENCHMARK_CAPTURE(Validate, Text, Names(), fmtAUTOCAP);

// Validation / strtod in values per second; a goal of 0 prints none.
void PrintRatio(const TCollectingReporter& r, const char* family, double goal) {
  const std::string name = family;
  const double a = r.Counter("Validate/" + name, "items_per_second");
  const double b = r.Counter("Strtod/" + name, "items_per_second");
  // Without both rates, as when a filter leaves one benchmark out, there is no ratio to print and
  // no goal is recorded.
  if (a <= 0 || b <= 0) return;
  std::printf("value formats, %s validation / strtod on the same texts: %.2f", family, a / b);
  if (goal > 0) {
    std::printf(" (goal >= %.1f)", goal);
    // std::to_string(0.3) is "0.300000", so three characters give "0.3"; a goal of 10 or more
    // would need a longer cut.
    RecordGoal("value formats, " + name + " validation / strtod >= " + std::to_string(goal).substr(0, 3), a / b >= goal);
  }
  std::printf(", %.1f / %.1f M values/s\n", a / 1e6, b / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  TUnitList units;
  units.Add(FoundationUnits());
  units.InitializeAll();
  CylinderDisplayFormat = u"\"+\"0.00;\"-\"0.00;Sph";
  std::vector<char*> args = WithRandomInterleaving(argc, argv);
  // The last element of the list is not counted as an argument.
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatio(reporter, "Sphere", 0.3);
  PrintRatio(reporter, "Cylinder", 0);
  PrintRatio(reporter, "Axis", 0);
  units.FinalizeAll();
  return 0;
}
