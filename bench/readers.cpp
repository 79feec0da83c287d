// How the readers of settings text grow with their input: the name=value reader over a text of
// lines without "=" (every line is looked at, the key is absent), and the INI reader opening a
// file of settings and reading one key. N is the input's size in characters (bytes for the file).
// Google Benchmark fits the growth itself (its BigO line names the fit it found), and the cost
// per unit of input at the largest size is printed against the cost at the smallest. Goals: the
// name=value reader linear (the cost per unit at 256 times the size at most 1.5 times the
// smallest's); the INI reader, which sorts an index of its sections and keys, at most N log N
// (the cost per unit at most 1.5 times the growth of log N).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchReporter.h"
#include "base/utils/iZLib.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysIniFiles.h"

namespace {

constexpr std::int64_t kSmallest = std::int64_t(1) << 14;
constexpr std::int64_t kLargest = std::int64_t(1) << 22;

String LinesWithoutEquals(std::int64_t size) {
  String text;
  for (int i = 0; std::int64_t(text.size()) < size; ++i) text += u"note line " + IntToStr(i % 100) + u"\r\n";
  return text;
}

void BM_GetKeyValueLine(benchmark::State& state) {
  const String text = LinesWithoutEquals(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(GetKeyValueLine(text, u"Key"));
  state.SetComplexityN(std::int64_t(text.size()));
}
BENCHMARK(BM_GetKeyValueLine)->RangeMultiplier(4)->Range(kSmallest, kLargest)->Complexity();

// A folder for the benchmark's files, removed at exit.
const String& Folder() {
  static const String folder = [] {
    std::string pattern = ToUtf8(TempFolder()) + "bench_readers.XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    static const std::string made = pattern;
    std::atexit([] {
      for (const String& name : FindFiles(FromUtf8(made), u"*")) DeleteFile(FromUtf8(made) + u"/" + name);
      ::rmdir(made.c_str());
    });
    return FromUtf8(pattern) + u"/";
  }();
  return folder;
}

// Sections of a few keys each, as forms keep their settings.
std::string SettingsFile(std::int64_t size) {
  std::string text;
  for (int i = 0; std::int64_t(text.size()) < size; ++i)
    text += "[Form" + std::to_string(i) + "]\r\nLeft=120\r\nTop=80\r\nCaption=Refraction " + std::to_string(i) +
            "\r\n; placed by the user\r\nScale=125\r\n\r\n";
  return text;
}

void BM_IniFileRead(benchmark::State& state) {
  const std::string bytes = SettingsFile(state.range(0));
  const String path = Folder() + u"settings" + IntToStr(state.range(0)) + u".ini";
  WriteFileAtomic(path, bytes);
  for (auto _ : state) {
    const TIniFile ini(path);  // a new object reads the file again
    benchmark::DoNotOptimize(ini.ReadString(u"Form7", u"Scale", u""));
  }
  state.SetComplexityN(std::int64_t(bytes.size()));
}
BENCHMARK(BM_IniFileRead)
    ->RangeMultiplier(4)
    ->Range(kSmallest, kLargest)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

// The cost per unit of input at the largest size against the smallest's, against the growth
// allowed: linear, or N log N.
void PrintGrowth(const TCollectingReporter& r, const std::string& name, const char* what, bool nLogN) {
  const TCollectingReporter::TResult* small = r.Find(name + "/" + std::to_string(kSmallest));
  const TCollectingReporter::TResult* large = r.Find(name + "/" + std::to_string(kLargest));
  if (!small || !large || small->CpuNs <= 0) return;
  const double growth = (large->CpuNs / double(kLargest)) / (small->CpuNs / double(kSmallest));
  const double goal = 1.5 * (nLogN ? std::log2(double(kLargest)) / std::log2(double(kSmallest)) : 1);
  const char* fit = nLogN ? "at most N log N" : "linear";
  RecordGoal(std::string(what) + " " + fit, growth <= goal);
  std::printf("%s: %.2f ns per unit of input at %lld, %.2f x the cost per unit at %lld (goal: %s, <= %.2f)\n", what,
              large->CpuNs / double(kLargest), static_cast<long long>(kLargest), growth,
              static_cast<long long>(kSmallest), fit, goal);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintGrowth(reporter, "BM_GetKeyValueLine", "name=value reader", false);
  PrintGrowth(reporter, "BM_IniFileRead", "INI file reader", true);
  return 0;
}
