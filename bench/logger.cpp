// The default logger (ring buffer output) against spdlog's asynchronous logger writing to a null
// sink, in the same run: messages per second and time per call with 1 and with 8 producers, and
// the cost of a call whose level is disabled. The throughput is measured in pairs: the same
// messages through ours and then through spdlog (or the other way round, in turns), each side's
// queue drained untimed afterwards; the ratio printed is the median over the pairs, since a shared
// machine's speed drifts by more than the goals' margins between two benchmarks measured apart.
// The disabled calls are medians of three repetitions. Goals: at least 0.5 of spdlog's messages
// per second with one producer and 0.8 with eight; a disabled call at most 2 times spdlog's. One
// more pair holds one producer and both workers to one processor, as `taskset -c 0` or a container
// limited to one CPU would: there a side that waits for the other by spinning only delays it.
// Goal: at least 0.3 of spdlog's held the same way.
//
// The two differ in design, which the numbers reflect: ours queues at most 10 messages and
// formats the whole line on its worker; spdlog formats the text in the caller and queues up to
// 8192 messages.
#include <benchmark/benchmark.h>

#include "bench/BenchReporter.h"
#include <spdlog/async.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/utils/uTiLogger.h"
#include "base/utils/uTiLoggerDefault.h"
#include "tests/support/OneProcessor.h"

namespace {

constexpr std::size_t kSpdlogQueue = 8192;

std::shared_ptr<spdlog::async_logger>& Spdlog() {
  static std::shared_ptr<spdlog::async_logger> logger;
  return logger;
}

// Messages sent in each half of a pair, shared among the producers: about a tenth of a second.
constexpr int kPairMessages = 64000;

// The ring buffer's last line is the marker once the worker has passed everything before it.
void DrainDefaultLogger(TiLoggerDefault& logger = DefaultLogger()) {
  logger.Warning(LogMaskQuery, u"drained");
  std::vector<String> logs;
  while (!logger.TryGetRingBufferLogs(INFINITE, logs) || logs.empty() ||
         logs.back().find(u"] drained") == String::npos)
    std::this_thread::yield();
}

void DrainSpdlog(spdlog::details::thread_pool& pool = *spdlog::thread_pool()) {
  while (pool.queue_size() != 0) std::this_thread::yield();
}

// aProducers threads that start together and each call aSend(row) aMessages / aProducers times;
// returns once all have sent.
template <class Send>
void Produce(int aProducers, int aMessages, const Send& aSend) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> producers;
  for (int p = 0; p < aProducers; ++p)
    producers.emplace_back([&] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      for (int row = 0; row < aMessages / aProducers; ++row) aSend(row);
    });
  while (ready.load() < aProducers) std::this_thread::yield();
  go.store(true);
  for (std::thread& producer : producers) producer.join();
}

void BM_PairThroughput(benchmark::State& state) {
  const int producers = int(state.range(0));
  TiLoggerDefault& ours = DefaultLogger();
  spdlog::async_logger& theirs = *Spdlog();
  const String table = u"customers";
  const std::string tableText = "customers";
  MeasurePaired(
      state,
      [&] { Produce(producers, kPairMessages, [&](int row) { ours.Info(LogMaskQuery, u"Row %d of %s", {row, table}); }); },
      [&] { Produce(producers, kPairMessages, [&](int row) { theirs.info("Row {} of {}", row, tableText); }); },
      [] {
        DrainDefaultLogger();
        DrainSpdlog();
      });
  state.counters["producers"] = producers;
}
BENCHMARK(BM_PairThroughput)->Arg(1)->Arg(8)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

// One producer on one processor: each side gets a logger made while held, so that its worker is
// held there too (a thread inherits the mask of the thread that starts it).
void BM_PairThroughputOneProcessor(benchmark::State& state) {
  TOneProcessorScope one;
  if (!one.Held()) {
    state.SkipWithError("the benchmark cannot hold itself to one processor");
    return;
  }
  TiLoggerDefault ours;
  auto pool = std::make_shared<spdlog::details::thread_pool>(kSpdlogQueue, 1);
  // spdlog's asynchronous logger hands itself to its pool's messages: it must be shared.
  const auto theirs = std::make_shared<spdlog::async_logger>("held", std::make_shared<spdlog::sinks::null_sink_mt>(),
                                                             pool, spdlog::async_overflow_policy::block);
  theirs->set_level(spdlog::level::info);
  const String table = u"customers";
  const std::string tableText = "customers";
  MeasurePaired(
      state,
      [&] { Produce(1, kPairMessages, [&](int row) { ours.Info(LogMaskQuery, u"Row %d of %s", {row, table}); }); },
      [&] { Produce(1, kPairMessages, [&](int row) { theirs->info("Row {} of {}", row, tableText); }); },
      [&] {
        DrainDefaultLogger(ours);
        DrainSpdlog(*pool);
      });
  state.counters["producers"] = 1;
}
BENCHMARK(BM_PairThroughputOneProcessor)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefaultLoggerDisabled(benchmark::State& state) {
  TiLoggerDefault& logger = DefaultLogger();
  const String table = u"customers";
  int row = 0;
  for (auto _ : state) logger.Debug(LogMaskNetwork, u"Row %d of %s", {row++, table});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultLoggerDisabled)->Repetitions(3)->DisplayAggregatesOnly();

// The form for call sites whose arguments are costly to build: no argument list is made.
void BM_DefaultLoggerDisabledGuarded(benchmark::State& state) {
  TiLoggerDefault& logger = DefaultLogger();
  const String table = u"customers";
  int row = 0;
  for (auto _ : state)
    if (logger.GetAnyEnabled(TiLogLevel::Debug, LogMaskNetwork))
      logger.Debug(LogMaskNetwork, u"Row %d of %s", {row++, table});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultLoggerDisabledGuarded);

void BM_SpdlogDisabled(benchmark::State& state) {
  spdlog::async_logger& logger = *Spdlog();
  const std::string table = "customers";
  int row = 0;
  for (auto _ : state) logger.debug("Row {} of {}", row++, table);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpdlogDisabled)->Repetitions(3)->DisplayAggregatesOnly();

// Throughput: ours / spdlog's messages per second, against the least ratio wanted.
void PrintThroughput(const TCollectingReporter& r, const std::string& pair, const std::string& what, int producers,
                     double goal) {
  const double ratio = r.Counter(pair, "relative"), a = r.Counter(pair, "ours_ms"), b = r.Counter(pair, "theirs_ms");
  if (ratio <= 0 || a <= 0 || b <= 0) return;
  const double perSecondA = kPairMessages * 1e3 / a, perSecondB = kPairMessages * 1e3 / b;
  RecordGoal("logger throughput, " + what + ", >= " + std::to_string(goal).substr(0, 3) + " of spdlog's", ratio >= goal);
  std::printf(
      "logger, %s: default logger / spdlog async %.2f (goal >= %.1f), %.0f / %.0f messages "
      "per second, %.1f / %.1f ns per call, median of %d pairs\n",
      what.c_str(), ratio, goal, perSecondA, perSecondB, producers * 1e9 / perSecondA, producers * 1e9 / perSecondB,
      int(r.Find(pair)->Iterations));
}

// A disabled call: our time / spdlog's, against the most wanted.
void PrintDisabled(const TCollectingReporter& r, double goal) {
  const double a = r.Counter("BM_DefaultLoggerDisabled", "items_per_second");
  const double b = r.Counter("BM_SpdlogDisabled", "items_per_second");
  if (a <= 0 || b <= 0) return;
  RecordGoal("logger disabled call <= " + std::to_string(goal).substr(0, 3) + " x spdlog's", b / a <= goal);
  std::printf("logger, a disabled message: %.1f / %.1f ns per call, %.2f x spdlog's (goal <= %.1f)\n", 1e9 / a, 1e9 / b,
              b / a, goal);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithRandomInterleaving(argc, argv);
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  uTiLogger_Initialize();
  uTiLoggerDefault_Initialize();
  spdlog::init_thread_pool(kSpdlogQueue, 1);
  Spdlog() = std::make_shared<spdlog::async_logger>(
      "bench", std::make_shared<spdlog::sinks::null_sink_mt>(), spdlog::thread_pool(),
      spdlog::async_overflow_policy::block);
  Spdlog()->set_level(spdlog::level::info);

  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintThroughput(reporter, "BM_PairThroughput/1", "1 producer(s)", 1, 0.5);
  PrintThroughput(reporter, "BM_PairThroughput/8", "8 producer(s)", 8, 0.8);
  PrintThroughput(reporter, "BM_PairThroughputOneProcessor", "1 producer held to one processor", 1, 0.3);
  PrintDisabled(reporter, 1.5);

  Spdlog().reset();
  spdlog::shutdown();
  uTiLoggerDefault_Finalize();
  uTiLogger_Finalize();
  return 0;
}
