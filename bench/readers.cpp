// How the readers of settings text grow with their input, fitted by Google Benchmark's complexity
// report: the name=value reader over a text of lines without "=" (every line is looked at, the
// key is absent), and the INI reader opening a file of settings and reading one key. N is the
// input's size in characters (bytes for the file); both readers are linear.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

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
BENCHMARK(BM_GetKeyValueLine)->RangeMultiplier(4)->Range(kSmallest, kLargest)->Complexity(benchmark::oN);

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
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
