// The default logger (ring buffer output) against spdlog's asynchronous logger writing to a null
// sink, in the same run: messages per second and time per call with 1 and with 8 producers, and
// the cost of a call whose level is disabled. The ratios (ours / spdlog) are printed at the end,
// each median of three repetitions. Goals: at least 0.5 of spdlog's messages per second with one
// producer and 0.8 with eight; a disabled call at most 2 times spdlog's.
//
// The two differ in design, which the numbers reflect: ours queues at most 10 messages and
// formats the whole line on its worker; spdlog formats the text in the caller and queues up to
// 8192 messages. After each run (untimed) its worker drains before the next one starts.
#include <benchmark/benchmark.h>

#include "bench/BenchReporter.h"
#include <spdlog/async.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/utils/uTiLogger.h"
#include "base/utils/uTiLoggerDefault.h"

namespace {

constexpr std::size_t kSpdlogQueue = 8192;

std::shared_ptr<spdlog::async_logger>& Spdlog() {
  static std::shared_ptr<spdlog::async_logger> logger;
  return logger;
}

// The ring buffer's last line is the marker once the worker has passed everything before it.
void DrainDefaultLogger(const benchmark::State&) {
  TiLoggerDefault& logger = DefaultLogger();
  logger.Warning(LogMaskQuery, u"drained");
  std::vector<String> logs;
  while (!logger.TryGetRingBufferLogs(INFINITE, logs) || logs.empty() ||
         logs.back().find(u"] drained") == String::npos)
    std::this_thread::yield();
}

void DrainSpdlog(const benchmark::State&) {
  while (spdlog::thread_pool()->queue_size() != 0) std::this_thread::yield();
}

void BM_DefaultLogger(benchmark::State& state) {
  TiLoggerDefault& logger = DefaultLogger();
  const String table = u"customers";
  int row = 0;
  for (auto _ : state) logger.Info(LogMaskQuery, u"Row %d of %s", {row++, table});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultLogger)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Teardown(DrainDefaultLogger)
    ->Repetitions(3)
    ->DisplayAggregatesOnly();

void BM_Spdlog(benchmark::State& state) {
  spdlog::async_logger& logger = *Spdlog();
  const std::string table = "customers";
  int row = 0;
  for (auto _ : state) logger.info("Row {} of {}", row++, table);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Spdlog)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Teardown(DrainSpdlog)
    ->Repetitions(3)
    ->DisplayAggregatesOnly();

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
void PrintThroughput(const TCollectingReporter& r, int threads, double goal) {
  const double a = r.Counter("BM_DefaultLogger", "items_per_second", threads);
  const double b = r.Counter("BM_Spdlog", "items_per_second", threads);
  if (a <= 0 || b <= 0) return;
  std::printf(
      "logger, %d producer(s): default logger / spdlog async %.2f (goal >= %.1f), %.0f / %.0f messages "
      "per second, %.1f / %.1f ns per call\n",
      threads, a / b, goal, a, b, threads * 1e9 / a, threads * 1e9 / b);
}

// A disabled call: our time / spdlog's, against the most wanted.
void PrintDisabled(const TCollectingReporter& r, double goal) {
  const double a = r.Counter("BM_DefaultLoggerDisabled", "items_per_second");
  const double b = r.Counter("BM_SpdlogDisabled", "items_per_second");
  if (a <= 0 || b <= 0) return;
  std::printf("logger, a disabled message: %.1f / %.1f ns per call, %.2f x spdlog's (goal <= %.0f)\n", 1e9 / a, 1e9 / b,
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
  PrintThroughput(reporter, 1, 0.5);
  PrintThroughput(reporter, 8, 0.8);
  PrintDisabled(reporter, 2);

  Spdlog().reset();
  spdlog::shutdown();
  uTiLoggerDefault_Finalize();
  uTiLogger_Finalize();
  return 0;
}
