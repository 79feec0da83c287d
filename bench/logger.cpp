// The default logger (ring buffer output) against spdlog's asynchronous logger writing to a null
// sink, in the same run: messages per second and time per call with 1 and with 8 producers, and
// the cost of a call whose level is disabled. The ratios (ours / spdlog) are printed at the end.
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
BENCHMARK(BM_DefaultLogger)->Threads(1)->Threads(8)->UseRealTime()->Teardown(DrainDefaultLogger);

void BM_Spdlog(benchmark::State& state) {
  spdlog::async_logger& logger = *Spdlog();
  const std::string table = "customers";
  int row = 0;
  for (auto _ : state) logger.info("Row {} of {}", row++, table);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Spdlog)->Threads(1)->Threads(8)->UseRealTime()->Teardown(DrainSpdlog);

void BM_DefaultLoggerDisabled(benchmark::State& state) {
  TiLoggerDefault& logger = DefaultLogger();
  const String table = u"customers";
  int row = 0;
  for (auto _ : state) logger.Debug(LogMaskNetwork, u"Row %d of %s", {row++, table});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DefaultLoggerDisabled);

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
BENCHMARK(BM_SpdlogDisabled);

void PrintComparison(const TCollectingReporter& r, const char* ours, const char* theirs,
                     int threads) {
  const double a = r.Counter(ours, "items_per_second", threads), b = r.Counter(theirs, "items_per_second", threads);
  if (a <= 0 || b <= 0) return;
  std::printf("%s / %s, %d producer(s): %.0f / %.0f messages per second (ratio %.2f), "
              "%.1f / %.1f ns per call (ratio %.2f)\n",
              ours, theirs, threads, a, b, a / b, threads * 1e9 / a, threads * 1e9 / b, b / a);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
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
  PrintComparison(reporter, "BM_DefaultLogger", "BM_Spdlog", 1);
  PrintComparison(reporter, "BM_DefaultLogger", "BM_Spdlog", 8);
  PrintComparison(reporter, "BM_DefaultLoggerDisabled", "BM_SpdlogDisabled", 1);

  Spdlog().reset();
  spdlog::shutdown();
  uTiLoggerDefault_Finalize();
  uTiLogger_Finalize();
  return 0;
}
