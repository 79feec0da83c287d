// Throughput of the string compression on a 1 MiB control-value text, beside zlib's own
// compress2 (level 1) and uncompress on the same Windows-1252 bytes. Each call of ours is timed
// right beside one of zlib's, in turns of which goes first, and the ratios (ours / zlib) printed
// at the end are the medians over the pairs: the speed of a shared machine drifts by more than
// the goals' margins between two benchmarks measured apart (zlib's own call measured against
// itself that way came out anywhere from 0.83 to 1.19). MB/s count the uncompressed bytes.
// Goals: CompressString and DecompressString at least 0.9 of zlib's own calls.
#include <benchmark/benchmark.h>

#include "bench/BenchReporter.h"
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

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

// uncompress is told the size; the zlib format does not store it, so ours has to grow its buffer.
TBytes Uncompress(const TBytes& compressed) {
  uLongf size = uLongf(Bytes().size());
  TBytes out(size);
  uncompress(out.data(), &size, compressed.data(), uLong(compressed.size()));
  return out;
}

// Each call of ours beside zlib's own on the same input; ZCompressBytes and ZDecompressBytes are
// the runtime wrapper alone, without the conversions between String and Windows-1252 bytes.
void BM_PairCompress(benchmark::State& state) {
  MeasurePaired(
      state, [] { benchmark::DoNotOptimize(CompressString(Text())); },
      [] { benchmark::DoNotOptimize(Compress2(Bytes())); });
}
BENCHMARK(BM_PairCompress)->Iterations(31)->Unit(benchmark::kMillisecond);

void BM_PairDecompress(benchmark::State& state) {
  const String compressedText = CompressString(Text());
  const TBytes compressed = Compress2(Bytes());
  MeasurePaired(
      state, [&] { benchmark::DoNotOptimize(DecompressString(compressedText)); },
      [&] { benchmark::DoNotOptimize(Uncompress(compressed)); });
}
BENCHMARK(BM_PairDecompress)->Iterations(61)->Unit(benchmark::kMillisecond);

// The ceiling of any decompression into a String: zlib's own call plus a result string of the
// text's length, zero-filled, which is the least a string result costs beyond the bytes (it is
// twice their size).
void BM_PairStringCeiling(benchmark::State& state) {
  const TBytes compressed = Compress2(Bytes());
  MeasurePaired(
      state,
      [&] {
        benchmark::DoNotOptimize(Uncompress(compressed));
        benchmark::DoNotOptimize(String(Bytes().size(), u'\0'));
      },
      [&] { benchmark::DoNotOptimize(Uncompress(compressed)); });
}
BENCHMARK(BM_PairStringCeiling)->Iterations(61)->Unit(benchmark::kMillisecond);

void BM_PairZCompressBytes(benchmark::State& state) {
  MeasurePaired(
      state, [] { benchmark::DoNotOptimize(ZCompressBytes(Bytes(), zcFastest)); },
      [] { benchmark::DoNotOptimize(Compress2(Bytes())); });
}
BENCHMARK(BM_PairZCompressBytes)->Iterations(31)->Unit(benchmark::kMillisecond);

void BM_PairZDecompressBytes(benchmark::State& state) {
  const TBytes compressed = Compress2(Bytes());
  MeasurePaired(
      state, [&] { benchmark::DoNotOptimize(ZDecompressBytes(compressed)); },
      [&] { benchmark::DoNotOptimize(Uncompress(compressed)); });
}
BENCHMARK(BM_PairZDecompressBytes)->Iterations(61)->Unit(benchmark::kMillisecond);

// A goal of 0 prints none; a note goes in brackets after the ratio.
void PrintComparison(const TCollectingReporter& r, const char* pair, const char* ours, const char* theirs, double goal,
                     const char* note = nullptr) {
  const double ratio = r.Counter(pair, "relative"), a = r.Counter(pair, "ours_ms"), b = r.Counter(pair, "theirs_ms");
  if (ratio <= 0 || a <= 0 || b <= 0) return;
  const double mb = double(Bytes().size()) / 1e3;  // MB/s from milliseconds
  std::printf("compression, %s / %s: %.2f", ours, theirs, ratio);
  if (goal > 0) {
    std::printf(" (goal >= %.1f)", goal);
    RecordGoal(std::string("compression ") + ours + " / " + theirs + " >= " + std::to_string(goal).substr(0, 3),
               ratio >= goal);
  }
  if (note) std::printf(" (%s)", note);
  std::printf(", %.1f / %.1f MB/s, median of %d pairs\n", mb / a, mb / b, int(r.Find(pair)->Iterations));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const TBytes compressed = CompressStringBytes(Text());
  std::printf("text: %zu bytes, compressed: %zu bytes\n", Bytes().size(), compressed.size());

  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintComparison(reporter, "BM_PairCompress", "CompressString", "compress2", 0.9);
  PrintComparison(reporter, "BM_PairDecompress", "DecompressString", "uncompress", 0.9);
  PrintComparison(reporter, "BM_PairStringCeiling", "uncompress and a String of the result's length", "uncompress", 0,
                  "the most the ratio of DecompressString can reach");
  PrintComparison(reporter, "BM_PairZCompressBytes", "ZCompressBytes", "compress2", 0);
  PrintComparison(reporter, "BM_PairZDecompressBytes", "ZDecompressBytes", "uncompress", 0);
  return 0;
}
