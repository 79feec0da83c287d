/*
 * Runs the logger with several threads at once: callers put messages into a bounded queue, and one
 * worker thread takes them out, formats them and hands each to the outputs in turn. Most tests
 * hold the worker inside a blocking output, or flood the queue, and then check what a capturing
 * output received. They cover order, shut-down with a full queue, logging from the worker itself,
 * and changes to settings and tags while messages flow. The hang guards put a limit on steps that
 * would otherwise wait forever if the two sides blocked each other.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/utils/uTiLogger.h"
#include "base/utils/uTiLoggerDefault.h"
#include "tests/base/utils/LoggerTestSupport.h"
#include "tests/support/OneProcessor.h"

using namespace loggertest;

namespace {

constexpr auto kShutDownGuard = 1s;

// "<a> <b>" after the line's "] ".
bool ParsePair(const String& line, int& a, int& b) {
  // Fails when the marker is missing or two numbers don't follow it. The numbers may then be
  // partly set, so callers look at the result first.
  const size_t at = line.find(u"] ");
  if (at == String::npos) return false;
  const std::string text = ToUtf8(line.substr(at + 2));
  return std::sscanf(text.c_str(), "%d %d", &a, &b) == 2;
}

// Clearing matters as well as joining: the vector is left empty and ready for use again. A thread
// destroyed before it is joined would end the program.
void Join(std::vector<std::thread>& threads) {
  for (std::thread& t : threads) t.join();
  threads.clear();
}

class LoggerThreads : public TLoggerUnitTest {};

}  // namespace

TEST_F(LoggerThreads, EveryMessageOfEightProducersArrivesOnceAndInOrder) {
  // 8 times 10000 is 80000 messages, far more than the queue holds, so producers keep meeting a
  // full queue.
  constexpr int kProducers = 8, kMessages = 10000;
  auto logger = std::make_unique<TiLogger>();
  auto output = New<TCapturingOutput>();
  logger->AddOutput(output);
  {
    THangGuard guard(kDeliveryTimeout, "the producers");
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([&, p] {
        // The producer's number is captured by value, as the loop variable changes while the
        // threads run.
        for (int i = 0; i < kMessages; ++i) logger->Warning(LogMaskQuery, u"%d %d", {p, i});
      });
    Join(producers);
  }
  {
    // Up to a queue's worth is still waiting: the shut-down writes it before the worker stops.
    THangGuard guard(kShutDownGuard, "the shut-down");
    // Destroying the logger ends its worker, so after this nothing writes to the output and the
    // list read below is final. The test's own reference keeps the output alive.
    logger.reset();
  }
  const std::vector<TCaptured> items = output->Items();
  ASSERT_EQ(items.size(), size_t(kProducers * kMessages));
  // Holds the number expected next from each producer. Lines of different producers may mix
  // freely, but after "3 0" the next line of producer 3 must be "3 1"; a lost, doubled or swapped
  // message breaks that.
  std::vector<int> next(kProducers, 0);
  for (const TCaptured& item : items) {
    int p = -1, i = -1;
    ASSERT_TRUE(ParsePair(item.Line, p, i)) << ToUtf8(item.Line);
    ASSERT_TRUE(p >= 0 && p < kProducers) << ToUtf8(item.Line);
    ASSERT_EQ(i, next[size_t(p)]) << "producer " << p;
    ++next[size_t(p)];
  }
  for (int p = 0; p < kProducers; ++p) EXPECT_EQ(next[size_t(p)], kMessages) << p;
}

namespace {

// Reaches the worker of a logger.
class TOpenLogger : public TiLogger {
 public:
  using TiLogger::Thread;
};

}  // namespace

TEST_F(LoggerThreads, OnOneProcessorNeitherSideWatchesTheQueue) {
  {
    // Taken before the logger is built, so the logger and its worker start while just one
    // processor is available. The logger is declared later and so is destroyed first, still inside
    // the scope.
    TOneProcessorScope one;
    ASSERT_TRUE(one.Held());
    TOpenLogger held;
    // Watching the queue on a single processor would use up the time the other side needs to
    // change it.
    EXPECT_FALSE(held.Thread().WatchesWhileWaiting());
    // Producer and worker take turns on the one processor; nothing is lost.
    auto output = New<TCapturingOutput>();
    held.AddOutput(output);
    THangGuard guard(kDeliveryTimeout, "logging on one processor");
    for (int i = 0; i < 1000; ++i) held.Warning(LogMaskQuery, u"%d %d", {0, i});
    ASSERT_TRUE(output->WaitForCount(1000));
  }
  // Built after the scope has ended, so its answer must follow the machine's real processor count.
  TOpenLogger free;
  EXPECT_EQ(free.Thread().WatchesWhileWaiting(), ProcessorCount() > 1);
}

TEST_F(LoggerThreads, ShutDownWritesEverythingQueuedBeforeIt) {
  auto logger = std::make_unique<TiLogger>();
  auto blocking = New<TBlockingOutput>();
  auto output = New<TCapturingOutput>();
  // Added first, so the worker stops here before the capturing output has seen the message.
  logger->AddOutput(blocking);
  logger->AddOutput(output);
  logger->Warning(LogMaskForm, u"0 held");
  // Waits until the first message has left the queue. Without this it might still take up a place,
  // and the loop below would block this thread on a full queue with nobody to release the worker.
  ASSERT_TRUE(blocking->WaitUntilEntered());
  // The worker holds the first message; these fill the queue.
  for (int i = 1; i <= TiLoggerThread::QueueDepth; ++i) logger->Warning(LogMaskForm, u"%d queued", {i});
  THangGuard guard(kDeliveryTimeout, "the shut-down behind a full queue");
  // The stop message waits for room in the queue, behind the ten.
  std::thread destroyer([&] { logger.reset(); });
  // The destruction can't finish until this call, which is why it runs on a thread of its own;
  // done on this thread it would wait forever.
  blocking->Release();
  destroyer.join();
  const std::vector<String> texts = output->Texts();
  // The held message and the ten queued ones make 11, so index 0 is the held one and index i is
  // message i.
  ASSERT_EQ(texts.size(), size_t(TiLoggerThread::QueueDepth + 1));
  EXPECT_EQ(texts.front(), u"0 held");
  for (int i = 1; i <= TiLoggerThread::QueueDepth; ++i) EXPECT_EQ(texts[size_t(i)], IntToStr(i) + u" queued");
}

TEST_F(LoggerThreads, MessagesAfterTheStopAreDroppedWithoutWaiting) {
  // A plain object rather than a pointer, because the callers go on using it after its worker has
  // stopped.
  TOpenLogger logger;
  auto blocking = New<TBlockingOutput>();
  auto output = New<TCapturingOutput>();
  logger.AddOutput(blocking);
  logger.AddOutput(output);
  logger.Warning(LogMaskForm, u"held");
  ASSERT_TRUE(blocking->WaitUntilEntered());
  THangGuard guard(kDeliveryTimeout, "logging after the stop");
  // Callers that find the queue full while the worker stops, asleep or not, and callers after it:
  // three rounds of the queue, more than its places ever free.
  std::thread stopper([&] { logger.Thread().Terminate(); });
  // Four callers with 30 messages each offer 120 for ten places, so some are bound to find the
  // queue full.
  std::vector<std::thread> late;
  for (int p = 0; p < 4; ++p)
    late.emplace_back([&, p] {
      for (int i = 0; i < 3 * TiLoggerThread::QueueDepth; ++i) logger.Warning(LogMaskForm, u"%d %d", {p, i});
    });
  blocking->Release();
  stopper.join();
  // The worker is waited for before the callers. A caller still asleep on a full queue at that
  // point has nobody left to make room, so joining shows that the stop wakes it.
  logger.Thread().WaitFor();
  Join(late);
  // These come from one thread with no worker left; if a full queue still made callers wait, the
  // loop would stop at the eleventh at the latest.
  for (int i = 0; i < 3 * TiLoggerThread::QueueDepth; ++i) logger.Warning(LogMaskForm, u"after %d", {i});
  // What was queued before the stop was written: of each caller's messages, the first ones, in
  // order. Nothing logged once the worker had left was.
  const std::vector<String> lines = output->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find(u"] held"), String::npos);
  // How many messages got in before the stop varies from run to run, so no total is checked, just
  // that each caller's lines run 0, 1, 2 without a gap. A line "after 0" would fail to parse and
  // end the test.
  std::vector<int> next(4, 0);
  for (size_t k = 1; k < lines.size(); ++k) {
    int p = -1, i = -1;
    ASSERT_TRUE(ParsePair(lines[k], p, i)) << ToUtf8(lines[k]);
    ASSERT_TRUE(p >= 0 && p < 4) << ToUtf8(lines[k]);
    EXPECT_EQ(i, next[size_t(p)]++) << "caller " << p;
  }
}

namespace {

// Logs an echo of every line it is given, from the worker thread.
class TEchoOutput : public TInterfacedObject, public IiLoggerOutput {
 public:
  // The reference does not keep the logger alive. The logger holds this output, so an owning
  // pointer back would keep both alive for good.
  explicit TEchoOutput(TiLogger& logger) : fLogger(logger) {}
  void Write(const TiLogMessage&, const String& aLine) override {
    fLogger.Warning(LogMaskForm, u"echo %s", {aLine.substr(aLine.find(u"] ") + 2)});
  }

 private:
  TiLogger& fLogger;
};

}  // namespace

// The worker is the one thread that empties the queue, so an output that waited there for room
// would wait for itself. The test has to finish with producers keeping the queue full.
TEST_F(LoggerThreads, OutputLoggingOnTheWorkerWhileTheQueueIsFull) {
  constexpr int kProducers = 4, kMessages = 500;
  auto logger = std::make_unique<TiLogger>();
  // Echoing comes before capturing in the list, yet each line is captured ahead of its echo: a
  // message logged by an output waits until the current one has gone to all outputs.
  logger->AddOutput(IPtr<IiLoggerOutput>(new TEchoOutput(*logger)));
  auto output = New<TCapturingOutput>();
  logger->AddOutput(output);
  {
    THangGuard guard(kDeliveryTimeout, "producers racing an output that logs");
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
      producers.emplace_back([&, p] {
        for (int i = 0; i < kMessages; ++i) logger->Warning(LogMaskQuery, u"%d %d", {p, i});
      });
    Join(producers);
    // Inside the guard, as the shut-down too has to write echoes for what is still queued.
    logger.reset();
  }
  // Each line is followed by its echo; the echo's own echo is dropped.
  const std::vector<String> texts = output->Texts();
  // 4 producers with 500 messages make 2000 lines, and 4000 with their echoes. Even places hold
  // the originals and odd ones the echoes, so the loop goes in steps of two.
  ASSERT_EQ(texts.size(), size_t(2 * kProducers * kMessages));
  for (size_t k = 0; k < texts.size(); k += 2) {
    ASSERT_NE(texts[k].rfind(u"echo", 0), 0u) << ToUtf8(texts[k]);
    ASSERT_EQ(texts[k + 1], u"echo " + texts[k]);
  }
}

TEST_F(LoggerThreads, ExceptionCallbackMayLog) {
  // Throws for every message, the one the callback logs included, and the capturing output after
  // it must still receive both.
  struct TFailing : TInterfacedObject, IiLoggerOutput {
    void Write(const TiLogMessage&, const String&) override { throw EInvalidOperation(u"disk gone"); }
  };
  TiLogger logger;
  logger.AddOutput(IPtr<IiLoggerOutput>(new TFailing));
  auto output = New<TCapturingOutput>();
  logger.AddOutput(output);
  // Logs through the same logger that is reporting the failure, so it must not be called under a
  // lock that logging needs.
  logger.SetOnOutputException([&](const TiLogMessage& m, const Exception& e) {
    logger.Error(LogMaskException, u"output failed on '%s': %s", {m.FormatStr, e.Message()});
  });
  THangGuard guard(kDeliveryTimeout, "an exception callback that logs");
  logger.Warning(LogMaskQuery, u"one");
  ASSERT_TRUE(output->WaitForCount(2));
  EXPECT_EQ(output->Texts(), (std::vector<String>{u"one", u"output failed on 'one': disk gone"}));
}

TEST_F(LoggerThreads, TryGetRingBufferLogsGivesUpWhileTheWorkerWrites) {
  TiLoggerDefault logger;
  auto blocking = New<TBlockingOutput>();
  // The ring buffer has stored the message by the time the worker stops here, but the worker still
  // holds the lock over it.
  logger.AddOutput(blocking);  // after the ring buffer
  logger.Warning(LogMaskQuery, u"being written");
  ASSERT_TRUE(blocking->WaitUntilEntered());
  // A marker to show that a failed call leaves the caller's list alone, while the successful one
  // below replaces it.
  std::vector<String> logs{u"untouched"};
  {
    THangGuard guard(kDeliveryTimeout, "TryGetRingBufferLogs(0) on a held lock");
    EXPECT_FALSE(logger.TryGetRingBufferLogs(0, logs));
    // A short wait must run out just as a wait of 0 gives up at once, since the worker isn't
    // released until later.
    EXPECT_FALSE(logger.TryGetRingBufferLogs(5, logs));
  }
  EXPECT_EQ(logs, std::vector<String>{u"untouched"});
  blocking->Release();
  ASSERT_TRUE(logger.TryGetRingBufferLogs(INFINITE, logs));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find(u"[WARN:Query] being written"), String::npos);
}

TEST_F(LoggerThreads, ConfigurationChangesWhileLogging) {
  auto logger = std::make_unique<TiLogger>();
  auto output = New<TCapturingOutput>();
  const TiLoggerOutputHandle handle = logger->AddOutput(output);
  // Atomic because it is set on this thread and read on the configuring one.
  std::atomic<bool> stop{false};
  THangGuard guard(kDeliveryTimeout, "configuration beside logging");
  std::vector<std::thread> threads;
  for (int p = 0; p < 4; ++p)
    threads.emplace_back([&, p] {
      for (int i = 0; i < 2000; ++i) {
        logger->Info(LogMaskQuery | LogMaskForm, u"%d %d", {p, i});
        // The level may change between this question and the call, so a Debug line may or may not
        // be written; both are fine here.
        if (logger->GetAnyEnabled(TiLogLevel::Debug, LogMaskQuery)) logger->Debug(LogMaskQuery, u"%d %d", {p, i});
      }
    });
  threads.emplace_back([&] {
    for (int round = 0; !stop.load(); ++round) {
      // Odd rounds set the level to Debug and even rounds clear it, so Debug lines come and go
      // while the producers run.
      logger->SetLevel(handle, LogTagQuery, round % 2 ? TiOption<TiLogLevel>::Some(TiLogLevel::Debug)
                                                      : TiOption<TiLogLevel>::None());
      // An output is added, set and removed in each round, so the list of outputs changes while
      // the worker is walking it.
      auto extra = New<TCapturingOutput>();
      const TiLoggerOutputHandle h = logger->AddOutput(extra);
      logger->SetEnabled(h, TiLogLevel::Info, LogMaskForm, true);
      logger->GetLevel(handle, LogTagForm);
      logger->RemoveOutput(h);
    }
  });
  // The producers are joined before the stop flag is set, so settings keep changing until the last
  // message is logged. The configuring thread is last in the list and would never end without the
  // flag.
  for (int p = 0; p < 4; ++p) threads[size_t(p)].join();
  stop.store(true);
  threads.back().join();
  logger.reset();
  // The changing level decides how many lines there are, so the check is that each one is whole.
  for (const String& line : output->Lines()) {
    int p = -1, i = -1;
    ASSERT_TRUE(ParsePair(line, p, i)) << ToUtf8(line);
  }
}

TEST_F(LoggerThreads, TagsRegisteredWhileTheWorkerFormats) {
  // 40 tags follow the 6 present from the start, numbered 0 to 5, so the new ones are 6 to 45.
  constexpr int kRegistrars = 4, kTagsEach = 10;
  TiLogger logger;
  auto output = New<TCapturingOutput>();
  logger.AddOutput(output);
  // Each thread writes to its own list, so the test needs no lock; they are read after the join.
  std::vector<TiLogTagID> ids[kRegistrars];
  {
    THangGuard guard(kDeliveryTimeout, "registering beside formatting");
    std::vector<std::thread> threads;
    for (int r = 0; r < kRegistrars; ++r)
      threads.emplace_back([&, r] {
        for (int i = 0; i < kTagsEach; ++i) {
          ids[r].push_back(TiLogTag::RegisterTag(u"R" + IntToStr(r * kTagsEach + i)));
          // Tag 45 is the last to be registered, so until then the lines name a tag that has no
          // name yet, while the worker reads the same table the registrars are filling.
          logger.Warning(LogTagMask(45) | LogTagMask(ids[r].back()), u"%d %d", {r, i});
        }
      });
    Join(threads);
    ASSERT_TRUE(output->WaitForCount(kRegistrars * kTagsEach));
  }
  std::set<int> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  // A set drops repeats, so two threads given the same number would make it smaller than 40.
  EXPECT_EQ(all.size(), size_t(kRegistrars * kTagsEach));
  EXPECT_EQ(*all.begin(), 6);
  EXPECT_EQ(*all.rbegin(), 45);
  EXPECT_EQ(TiLogTag::RegisteredTags().size(), 46u);
  // Every line names its own tag, registered before it was logged.
  for (const String& line : output->Lines()) EXPECT_NE(line.find(u":R"), String::npos) << ToUtf8(line);
  uTiLogger_Initialize();  // back to the start-up tags
}
