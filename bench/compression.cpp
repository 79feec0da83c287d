// Throughput of the string compression on a 1 MiB control-value text, beside zlib's own
// compress2 (level 1) and uncompress on the same Windows-1252 bytes in the same run. MB/s count
// the uncompressed bytes; the ratios (ours / zlib) are printed at the end, each median of three
// repetitions. Goals: CompressString and DecompressString at least 0.9 of zlib's own calls.
#include <benchmark/benchmark.h>

#include "bench/BenchReporter.h"
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/utils/iZLib.h"

namespace {

// Name=value lines as windows store them: keys of two texts joined by a bar, numbers, dates,
// words and notes with escaped line breaks, until the text holds 1 MiB.
const String& Text() {
  static const String text = [] {
    static const char16_t* words[] = {u"sphere", u"cylinder", u"axis", u"left", u"right", u"near", u"far",
                                      u"patient", u"follow-up", u"contact", u"lens", u"d\u00e9j\u00e0"};
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> pick(0, 11), number(0, 99999);
    String t;
    for (int line = 0; t.size() < (1u << 20); ++line) {
      String value;
      switch (line % 4) {
        case 0: value = IntToStr(number(rng)); break;
        case 1: value = IntToStr(1 + number(rng) % 28) + u"/" + IntToStr(1 + number(rng) % 12) + u"/2024"; break;
        case 2: value = String(words[pick(rng)]) + u" " + words[pick(rng)]; break;
        default:
          for (int w = 0; w < 8; ++w) value += String(words[pick(rng)]) + (w == 3 ? u"\r\n" : u" ");
      }
      t += u"Section" + IntToStr(line % 37) + u"|" + words[pick(rng)] + IntToStr(line) + u"=" + EncodeKeyValue(value) + u"\r\n";
    }
    return t.substr(0, 1u << 20);
  }();
  return text;
}

const std::string& Bytes() {
  static const std::string bytes = ToCp1252(Text());
  return bytes;
}

TBytes Compress2(const std::string& bytes) {
  uLongf size = compressBound(uLong(bytes.size()));
  TBytes out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), Z_BEST_SPEED);
  out.resize(size);
  return out;
}

void BM_CompressString(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CompressString(Text()));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Bytes().size()));
}
BENCHMARK(BM_CompressString)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

void BM_ZlibCompress2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Compress2(Bytes()));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Bytes().size()));
}
BENCHMARK(BM_ZlibCompress2)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

void BM_DecompressString(benchmark::State& state) {
  const String compressed = CompressString(Text());
  for (auto _ : state) benchmark::DoNotOptimize(DecompressString(compressed));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Bytes().size()));
}
BENCHMARK(BM_DecompressString)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

// uncompress is told the size; the zlib format does not store it, so ours has to grow its buffer.
void BM_ZlibUncompress(benchmark::State& state) {
  const TBytes compressed = Compress2(Bytes());
  for (auto _ : state) {
    uLongf size = uLongf(Bytes().size());
    TBytes out(size);
    uncompress(out.data(), &size, compressed.data(), uLong(compressed.size()));
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Bytes().size()));
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

// The runtime wrapper alone, without the conversions between String and Windows-1252 bytes.
void BM_ZCompressBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZCompressBytes(Bytes(), zcFastest));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Bytes().size()));
}
BENCHMARK(BM_ZCompressBytes)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

void BM_ZDecompressBytes(benchmark::State& state) {
  const TBytes compressed = Compress2(Bytes());
  for (auto _ : state) benchmark::DoNotOptimize(ZDecompressBytes(compressed));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Bytes().size()));
}
BENCHMARK(BM_ZDecompressBytes)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();

// A goal of 0 prints none.
void PrintComparison(const TCollectingReporter& r, const char* ours, const char* theirs, double goal) {
  const double a = r.Counter(ours, "bytes_per_second"), b = r.Counter(theirs, "bytes_per_second");
  if (a <= 0 || b <= 0) return;
  std::printf("compression, %s / %s: %.2f", ours, theirs, a / b);
  if (goal > 0) std::printf(" (goal >= %.1f)", goal);
  std::printf(", %.1f / %.1f MB/s\n", a / 1e6, b / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithRandomInterleaving(argc, argv);
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  const TBytes compressed = CompressStringBytes(Text());
  std::printf("text: %zu bytes, compressed: %zu bytes\n", Bytes().size(), compressed.size());

  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintComparison(reporter, "BM_CompressString", "BM_ZlibCompress2", 0.9);
  PrintComparison(reporter, "BM_DecompressString", "BM_ZlibUncompress", 0.9);
  PrintComparison(reporter, "BM_ZCompressBytes", "BM_ZlibCompress2", 0);
  PrintComparison(reporter, "BM_ZDecompressBytes", "BM_ZlibUncompress", 0);
  return 0;
}
