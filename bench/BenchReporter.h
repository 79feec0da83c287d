// Prints the benchmarks as usual and keeps what each run measured, so that a program can print
// ratios between benchmarks measured in the same run. A benchmark repeated (Repetitions) counts
// by the median of its repetitions, which a passing load on the machine moves least.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TCollectingReporter : public benchmark::ConsoleReporter {
 public:
  struct TResult {
    int Threads = 1;
    std::int64_t Iterations = 0;
    double CpuNs = 0;   // CPU time per iteration
    double RealNs = 0;  // wall time per iteration
    std::map<std::string, double> Counters;  // final values, rates included
  };

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& r : reports) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if ((r.run_type != Run::RT_Iteration && !median) || r.error_occurred || r.iterations == 0) continue;
      TResult result;
      result.Threads = int(r.threads);
      result.Iterations = std::int64_t(r.iterations);
      result.CpuNs = r.cpu_accumulated_time * 1e9 / double(r.iterations);
      result.RealNs = r.real_accumulated_time * 1e9 / double(r.iterations);
      for (const auto& [name, counter] : r.counters) result.Counters[name] = counter.value;
      // With its arguments ("BM_Keystroke/1000"), so the runs of one function stay apart.
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      fResults.emplace_back(name, result);
    }
  }

  // The last run of that benchmark with that many threads (the median of its repetitions once
  // they are done); nullptr when it did not run.
  const TResult* Find(const std::string& name, int threads = 1) const {
    for (auto it = fResults.rbegin(); it != fResults.rend(); ++it)
      if (it->first == name && it->second.Threads == threads) return &it->second;
    return nullptr;
  }
  // A counter of that run, 0 when the run or the counter is missing.
  double Counter(const std::string& name, const std::string& counter, int threads = 1) const {
    const TResult* r = Find(name, threads);
    if (!r) return 0;
    const auto it = r->Counters.find(counter);
    return it == r->Counters.end() ? 0 : it->second;
  }
  const std::vector<std::pair<std::string, TResult>>& Results() const { return fResults; }

 private:
  std::vector<std::pair<std::string, TResult>> fResults;
};

// The command line with Google Benchmark's random interleaving switched on unless it names the
// switch itself: the repetitions of the benchmarks compared with each other then run mixed, so a
// load that comes and goes on the machine weighs on both sides alike. Pass the result's size and
// data to benchmark::Initialize.
inline std::vector<char*> WithRandomInterleaving(int argc, char** argv) {
  static char kSwitch[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  bool named = false;
  for (int i = 1; i < argc; ++i)
    named = named || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  if (!named) args.push_back(kSwitch);
  args.push_back(nullptr);
  return args;
}

// Whether a goal printed was met, for the one line that counts them over all the benchmarks of a
// run: appended as "met <what>" or "missed <what>" to the file that LUMETRIX_BENCH_GOALS names
// (nothing without it). Returns `met`.
inline bool RecordGoal(const std::string& what, bool met) {
  if (const char* path = std::getenv("LUMETRIX_BENCH_GOALS"); path && *path)
    if (FILE* file = std::fopen(path, "a")) {
      std::fprintf(file, "%s %s\n", met ? "met" : "missed", what.c_str());
      std::fclose(file);
    }
  return met;
}

// The median of the samples (0 for none); sorts them.
inline double Median(std::vector<double>& samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}
// The median of per-iteration wall times in milliseconds.
inline double MedianMs(std::vector<double>& ms) { return Median(ms); }

// Milliseconds since `start` on the steady clock.
inline double ElapsedMs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs `body` once per iteration and reports the median wall time in milliseconds as the
// counter "median_ms".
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

// Nothing to settle between the halves of a pair.
struct TNoSettle {
  void operator()() const {}
};

// Runs `ours` and `theirs` one right after the other once per iteration, in turns of which goes
// first, and reports the median over the pairs of theirs' time over ours as the counter "relative"
// (ours' speed against theirs), with the median times as "ours_ms" and "theirs_ms". A machine
// whose speed drifts, as a shared one does, slows both of a pair alike, so the ratio moves far
// less than one of two benchmarks measured apart. `settle` runs untimed after each half (work a
// half leaves behind, such as a queue to drain, then weighs on neither).
template <class Ours, class Theirs, class Settle = TNoSettle>
void MeasurePaired(benchmark::State& state, Ours ours, Theirs theirs, Settle settle = {}) {
  std::vector<double> ratios, oursMs, theirsMs;
  bool oursFirst = true;
  for (auto _ : state) {
    double a = 0, b = 0;
    const auto timed = [&settle](auto& body) {
      const auto start = std::chrono::steady_clock::now();
      body();
      const double ms = ElapsedMs(start);
      settle();
      return ms;
    };
    if (oursFirst) {
      a = timed(ours);
      b = timed(theirs);
    } else {
      b = timed(theirs);
      a = timed(ours);
    }
    oursFirst = !oursFirst;
    if (a > 0) ratios.push_back(b / a);
    oursMs.push_back(a);
    theirsMs.push_back(b);
  }
  state.counters["relative"] = Median(ratios);
  state.counters["ours_ms"] = MedianMs(oursMs);
  state.counters["theirs_ms"] = MedianMs(theirsMs);
}
