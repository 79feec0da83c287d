// Start-up to the first frame on the screen: the layer's program (SDL platform, application,
// a 365 x 656 form with a header and a text; bench_startup_form) against bare SDL2 filling a
// window of the same size (bench_startup_bare), each started as a new process under one
// private Xvfb that this benchmark starts. Each iteration starts both; the time is what each
// program reports from the moment before it was started to its first frame, and the medians
// are compared. Goals: the form
// within 2.0 x the bare program and under 250 ms. The calculator itself (the program lumetrix,
// copied into a folder of its own so its settings stay out of the build tree, reporting through
// its test hook) is started beside the bare program in the same way, with its peak resident
// memory once it has opened every section after its first frame. Goals: within 2.5 x the bare program (the shared libraries the program loads take
// more than half the bare program's time again on their own), under 40 MiB.
// Without Xvfb it says so and exits 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchReporter.h"
#include "bench/StartupClock.h"
#include "tests/platform/fmx/smoke/XvfbSession.h"

namespace {

constexpr int kStarts = 9;

xvfb::TXvfb* gServer = nullptr;
std::string gFolder;      // where the programs lie: beside this one
std::string gCalculator;  // the copy of lumetrix

// The start-up time a started program reports ("elapsed_ms=<ms>"); negative when it reports none.
double ReportedMs(xvfb::TChild& child) {
  while (std::optional<std::string> line = child.ReadLine(xvfb::In(20000)))
    if (line->rfind("elapsed_ms=", 0) == 0) return std::strtod(line->c_str() + 11, nullptr);
  return -1;
}

// Starts the calculator once; its start-up time in milliseconds (negative when it reported
// none) and its peak resident memory in KiB.
double StartCalculator(long& peakKb) {
  std::vector<std::string> env = gServer->ClientEnv();
  env.push_back("SDL_VIDEODRIVER=x11");
  env.push_back("LUMETRIX_PROBE=startup");
  env.push_back("LUMETRIX_PROBE_START=" + std::to_string(MonotonicNs()));
  xvfb::TChild child;
  if (!child.Start({gCalculator}, env, true)) return -1;
  const double ms = ReportedMs(child);
  if (child.Wait(xvfb::In(20000), &peakKb) != 0) return -1;
  return ms;
}

// Starts the program once and returns the start-up time it reported in milliseconds; a
// negative value when it reported none.
double StartOnce(const std::string& program) {
  std::vector<std::string> env = gServer->ClientEnv();
  env.push_back("SDL_VIDEODRIVER=x11");
  xvfb::TChild child;
  if (!child.Start({program, std::to_string(MonotonicNs())}, env, true)) return -1;
  const double ms = ReportedMs(child);
  child.Wait(xvfb::In(20000));
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration starts both programs, in turns, so both see the same load of the machine; the
// iteration's time is the form's.
void BM_Startup(benchmark::State& state) {
  std::vector<double> form, bare;
  for (auto _ : state) {
    const double f = StartOnce(gFolder + "/bench_startup_form");
    const double b = StartOnce(gFolder + "/bench_startup_bare");
    if (f < 0 || b < 0) {
      state.SkipWithError(f < 0 ? "bench_startup_form reported no first frame" : "bench_startup_bare reported no first frame");
      break;
    }
    form.push_back(f);
    bare.push_back(b);
    state.SetIterationTime(f / 1000);
  }
  state.counters["form_ms"] = Median(form);
  state.counters["bare_ms"] = Median(bare);
  // The fastest starts, for reading a run on a busy machine.
  state.counters["form_min_ms"] = form.empty() ? 0 : *std::min_element(form.begin(), form.end());
  state.counters["bare_min_ms"] = bare.empty() ? 0 : *std::min_element(bare.begin(), bare.end());
}
BENCHMARK(BM_Startup)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);

// The calculator and the bare program in turns; the iteration's time is the calculator's.
void BM_CalculatorStartup(benchmark::State& state) {
  std::vector<double> calculator, bare;
  long peakKb = 0;
  for (auto _ : state) {
    long kb = 0;
    const double c = StartCalculator(kb);
    const double b = StartOnce(gFolder + "/bench_startup_bare");
    if (c < 0 || b < 0) {
      state.SkipWithError(c < 0 ? "lumetrix reported no first frame" : "bench_startup_bare reported no first frame");
      break;
    }
    calculator.push_back(c);
    bare.push_back(b);
    peakKb = std::max(peakKb, kb);
    state.SetIterationTime(c / 1000);
  }
  state.counters["calculator_ms"] = Median(calculator);
  state.counters["bare_ms"] = Median(bare);
  state.counters["peak_rss_mib"] = double(peakKb) / 1024;
}
BENCHMARK(BM_CalculatorStartup)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (xvfb::FindProgram("Xvfb").empty()) {
    std::printf("bench_startup skipped: Xvfb not installed\n");
    return 0;
  }
  xvfb::TXvfb server;
  std::string whyNot;
  if (!server.Start(1280, 1024, 24, whyNot)) {
    std::printf("bench_startup skipped: %s\n", whyNot.c_str());
    return 0;
  }
  gServer = &server;
  gFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  char dir[] = "/tmp/lumetrix-bench-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  std::filesystem::create_directories(std::string(dir) + "/bin");
  gCalculator = std::string(dir) + "/bin/lumetrix";
  std::filesystem::copy_file(gFolder + "/../app/lumetrix", gCalculator);

  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double form = reporter.Counter("BM_Startup", "form_ms");
  const double bare = reporter.Counter("BM_Startup", "bare_ms");
  if (form > 0 && bare > 0) {
    RecordGoal("start-up of the layer's form < 250 ms", form < 250);
    RecordGoal("start-up of the layer's form <= 2.0 x bare SDL2", form / bare <= 2.0);
    std::printf("start-up to the first frame (medians): form %.1f ms (goal < 250), bare SDL2 %.1f ms, %.2f x (goal <= 2.0)\n",
                form, bare, form / bare);
    std::printf("fastest starts: form %.1f ms, bare SDL2 %.1f ms\n", reporter.Counter("BM_Startup", "form_min_ms"),
                reporter.Counter("BM_Startup", "bare_min_ms"));
  }
  const double calculator = reporter.Counter("BM_CalculatorStartup", "calculator_ms");
  const double calculatorBare = reporter.Counter("BM_CalculatorStartup", "bare_ms");
  const double peakMib = reporter.Counter("BM_CalculatorStartup", "peak_rss_mib");
  if (calculator > 0 && calculatorBare > 0) {
    RecordGoal("calculator start-up <= 2.5 x bare SDL2", calculator / calculatorBare <= 2.5);
    RecordGoal("calculator peak memory < 40 MiB", peakMib < 40);
    std::printf("calculator start-up to its first frame (medians): %.1f ms, bare SDL2 %.1f ms, %.2f x (goal <= 2.5); "
                "peak resident memory with every section opened %.1f MiB (goal < 40)\n",
                calculator, calculatorBare, calculator / calculatorBare, peakMib);
  }
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  gServer = nullptr;
  return 0;
}
