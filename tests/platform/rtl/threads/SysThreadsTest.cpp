/*
 * Runs the thread layer from the process's initial thread: the main-thread queue, TThread
 * descendants, the processor count, the stopwatch, the bounded queue, the spin lock and the event.
 * The queue tests play the main loop themselves, so a closure queued from a worker runs only when
 * they call CheckSynchronize or wait for a thread with WaitFor. Elsewhere threads meet through
 * events and joins, while sleeps only make an interleaving likely or give a clock something to
 * measure. Plain variables that a worker writes are read after its join or WaitFor; anything read
 * earlier is atomic.
 */
#include "platform/rtl/SysThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/OneProcessor.h"

namespace {

using namespace std::chrono_literals;

// Serves the main-thread queue until the flag is set, as a main loop would.
void ServeUntil(const std::atomic<bool>& done) {
  while (!done.load()) CheckSynchronize(10);
  // One last check takes closures that were queued after the loop's final check but before the
  // flag was seen.
  CheckSynchronize();
}

// Every queue test starts and ends with an empty main-thread queue and no wake hook.
class MainThreadQueue : public ::testing::Test {
 protected:
  // Closures capture locals of their test by reference, so one left over from an earlier test
  // would write to a dead stack frame.
  void SetUp() override { Drain(); }
  void TearDown() override {
    // The hook goes first: it too captures locals of the finished test, and a closure that queues
    // more work during the drain would call it.
    SetWakeMainThread({});
    Drain();
  }
  // One check is not enough, because closures queued by a running closure wait for the next one.
  // The loop ends when a check finds nothing to run, so a closure that always queued itself again
  // would keep it going forever.
  static void Drain() {
    while (CheckSynchronize()) {
    }
  }
};

TEST(MainThread, IdentityOfTheInitialThread) {
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(MainThreadID(), std::this_thread::get_id());
  // Starts at the wrong answer, so the check below fails unless the worker really stored its own.
  bool workerIsMain = true;
  std::thread::id seenFromWorker;
  std::thread([&] {
    workerIsMain = IsMainThread();
    seenFromWorker = MainThreadID();
  }).join();
  EXPECT_FALSE(workerIsMain);
  EXPECT_EQ(seenFromWorker, std::this_thread::get_id());

  // Calling it again from the same thread must leave the identity as it was, for this thread and
  // for workers.
  InitMainThread();
  EXPECT_TRUE(IsMainThread());
  std::thread([&] { workerIsMain = IsMainThread(); }).join();
  EXPECT_FALSE(workerIsMain);
}

TEST_F(MainThreadQueue, QueueRunsAtOnceOnTheMainThreadForceQueueWaits) {
  std::vector<int> log;
  // On the main thread the closure has already run when Queue returns; ForceQueue is the way to
  // postpone work from there.
  TThread::Queue([&] { log.push_back(1); });
  EXPECT_EQ(log, std::vector<int>({1}));
  TThread::ForceQueue([&] { log.push_back(2); });
  EXPECT_EQ(log, std::vector<int>({1}));
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(log, std::vector<int>({1, 2}));
  EXPECT_FALSE(CheckSynchronize());
}

TEST_F(MainThreadQueue, QueueFromAWorkerRunsOnTheMainThreadAtTheNextCheck) {
  // Atomic because the hook is called while this thread is blocked in join, hence on another
  // thread.
  std::atomic<int> wakes{0};
  SetWakeMainThread([&] { ++wakes; });
  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  std::thread([&] {
    TThread::Queue([&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    });
  }).join();
  // The worker has been joined, so the closure is certainly queued and this check cannot pass
  // merely because the worker was slow.
  EXPECT_FALSE(ran);
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThreadQueue, WakeHookIsCalledOnlyWhenWorkIsQueued) {
  int wakes = 0;
  SetWakeMainThread([&] { ++wakes; });
  TThread::Queue([] {});
  EXPECT_EQ(wakes, 0);
  TThread::ForceQueue([] {});
  EXPECT_EQ(wakes, 1);
  // An empty function removes the hook; queueing must then work without calling anything.
  SetWakeMainThread({});
  TThread::ForceQueue([] {});
  EXPECT_EQ(wakes, 1);
}

TEST_F(MainThreadQueue, ClosuresQueuedDuringADrainRunInTheNextDrain) {
  std::string log;
  // The first drain runs 'a', which queues 'c', and then 'b'. 'c' was added last and after the
  // drain began, so it waits for the second call. This keeps a closure that requeues itself from
  // holding CheckSynchronize forever.
  TThread::ForceQueue([&] {
    log += 'a';
    TThread::ForceQueue([&] { log += 'c'; });
  });
  TThread::ForceQueue([&] { log += 'b'; });
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(log, "ab");
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(log, "abc");
}

TEST_F(MainThreadQueue, WaitingCheckReturnsWhenWorkArrives) {
  // Nothing is queued, so the call waits out its 20 ms and reports that it ran nothing.
  EXPECT_FALSE(CheckSynchronize(20));
  std::atomic<bool> ran{false};
  std::thread worker([&] { TThread::Queue([&] { ran = true; }); });
  // Generous limit: the call returns as soon as the closure is queued.
  bool any = false;
  while (!any) any = CheckSynchronize(60000);
  worker.join();
  EXPECT_TRUE(ran);
}

TEST_F(MainThreadQueue, ExceptionFromAQueuedClosureKeepsTheRestQueued) {
  std::vector<int> log;
  TThread::ForceQueue([] { throw EConvertError(u"bad"); });
  TThread::ForceQueue([&] { log.push_back(2); });
  // The exception leaves CheckSynchronize itself. The closure that threw is used up, so the next
  // check runs the second one instead of throwing again.
  EXPECT_THROW(CheckSynchronize(), EConvertError);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(log, std::vector<int>({2}));
}

TEST_F(MainThreadQueue, CheckSynchronizeRefusesOtherThreads) {
  bool refused = false;
  std::thread([&] {
    // Caught inside the worker, because an exception that escapes a std::thread ends the process.
    try {
      CheckSynchronize();
    } catch (const EInvalidOperation&) {
      refused = true;
    }
  }).join();
  EXPECT_TRUE(refused);
}

TEST_F(MainThreadQueue, SynchronizeRunsOnTheMainThreadAndPassesExceptionsBack) {
  // Set last by the worker, whichever way its calls went; ServeUntil would never return without
  // it.
  std::atomic<bool> done{false};
  bool ranOnMain = false;
  int valueSeenByWorker = 0;
  String errorClass, errorText;
  int shared = 0;
  std::thread worker([&] {
    TThread::Synchronize([&] {
      ranOnMain = IsMainThread();
      shared = 42;
    });
    valueSeenByWorker = shared;  // Synchronize returned, so the closure has run
    try {
      // Thrown on the main thread but delivered to the worker waiting in Synchronize.
      // CheckSynchronize does not see it, otherwise ServeUntil would throw here.
      TThread::Synchronize([] { throw EConvertError(u"'x' is not a valid number"); });
    } catch (const Exception& e) {
      // Caught as the base class, yet the class name is still that of the thrown object, so the
      // exception crosses threads without being sliced.
      errorClass = e.ClassName();
      errorText = e.Message();
    }
    done = true;
  });
  // Must come before join: the worker is blocked until this thread runs its closures, so joining
  // first would leave each waiting for the other.
  ServeUntil(done);
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(valueSeenByWorker, 42);
  EXPECT_EQ(errorClass, u"EConvertError");
  EXPECT_EQ(errorText, u"'x' is not a valid number");
}

TEST_F(MainThreadQueue, SynchronizeOnTheMainThreadRunsAtOnce) {
  int calls = 0;
  TThread::Synchronize([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  // With no thread to cross, the exception simply passes through the call, and nothing stays
  // queued behind it.
  EXPECT_THROW(TThread::Synchronize([] { throw EInvalidOperation(u"no"); }), EInvalidOperation);
  EXPECT_FALSE(CheckSynchronize());
}

TEST_F(MainThreadQueue, RemoveQueuedEventsDropsOnlyThatOwner) {
  int a = 0, b = 0, later = 0;
  // Owners are told apart by address alone; both hold the same value to show that it plays no
  // part.
  const int ownerA = 0, ownerB = 0;
  TThread::ForceQueue(&ownerA, [&] { ++a; });
  TThread::ForceQueue(&ownerB, [&] {
    ++b;
    // Reaches the closures of the batch that is running, not only the waiting ones.
    TThread::RemoveQueuedEvents(&ownerA);
  });
  TThread::ForceQueue(&ownerA, [&] { ++later; });
  TThread::ForceQueue(&ownerB, [&] { ++b; });
  // One drain, in order: a becomes 1, b becomes 1 and ownerA's remaining closure is removed, so
  // later stays 0, then b becomes 2.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(b, 2);
}

// --- Worker threads ----------------------------------------------------------------------------

// Sleeps on an event until terminated; TerminatedSet wakes it.
class TSleeper : public TThread {
 public:
  // The thread has to be stopped here, not in the base destructor. By then fWake would be
  // destroyed while Execute still waits on it, and a virtual call would no longer reach this
  // TerminatedSet.
  ~TSleeper() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override {
    while (!Terminated()) fWake.WaitFor();
  }
  // Terminated must already be true when this runs. The event resets itself on wake-up, so a
  // thread that woke and still read false would sleep again with no second signal coming.
  void TerminatedSet() override { fWake.SetEvent(); }

 private:
  // Auto-reset and initially unset. A signal sent between the test of Terminated and the wait is
  // remembered, so the wake-up is not lost.
  TEvent fWake{false, false};
};

// Runs a closure as its Execute.
class TLambdaThread : public TThread {
 public:
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : fBody(std::move(body)) {}
  // Joins before fBody is destroyed, since Execute may still be running that very closure.
  // Descendants with members of their own used by Execute need the same two calls.
  ~TLambdaThread() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override { fBody(*this); }

 private:
  std::function<void(TLambdaThread&)> fBody;
};

TEST_F(MainThreadQueue, TerminateWakesTheThreadAndWaitForJoins) {
  TSleeper thread;
  EXPECT_FALSE(thread.Started());
  thread.Start();
  EXPECT_TRUE(thread.Started());
  thread.Terminate();
  EXPECT_TRUE(thread.Terminated());
  thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
  EXPECT_EQ(thread.FatalException(), u"");
  // A thread object runs once; after it has finished it cannot be started again.
  EXPECT_THROW(thread.Start(), EInvalidOperation);
  thread.WaitFor();  // again: nothing left to wait for
}

TEST_F(MainThreadQueue, ExceptionEscapingExecuteIsKept) {
  // One case for each kind of exception: the library's own, a std::exception, whose what() becomes
  // the text, and a thrown int, which carries no text and gets a fixed one.
  struct Case {
    std::function<void()> Raise;
    String Text;
  };
  const Case cases[] = {
      {[] { throw EConvertError(u"bad value"); }, u"bad value"},
      {[] { throw std::runtime_error("disk on fire"); }, u"disk on fire"},
      {[] { throw 7; }, u"Unknown exception"},
  };
  for (const Case& c : cases) {
    // Capturing c by reference is fine because the thread is joined before the loop moves on.
    TLambdaThread thread([&](TLambdaThread&) { c.Raise(); });
    thread.Start();
    thread.WaitFor();
    EXPECT_TRUE(thread.Finished());
    EXPECT_EQ(thread.FatalException(), c.Text);
    EXPECT_TRUE(thread.FatalExceptionPtr() != nullptr);
  }
  // The text alone loses the type; the kept pointer lets the caller rethrow the original
  // exception.
  TLambdaThread thread([](TLambdaThread&) { throw EConvertError(u"kept"); });
  thread.Start();
  thread.WaitFor();
  EXPECT_THROW(std::rethrow_exception(thread.FatalExceptionPtr()), EConvertError);
}

TEST_F(MainThreadQueue, WaitForOnTheMainThreadServesSynchronize) {
  bool ranOnMain = false;
  TLambdaThread thread([&](TLambdaThread&) { TThread::Synchronize([&] { ranOnMain = IsMainThread(); }); });
  thread.Start();
  thread.WaitFor();  // would deadlock if the queue were not served meanwhile
  EXPECT_TRUE(ranOnMain);
}

TEST_F(MainThreadQueue, AThreadCannotWaitForItself) {
  bool refused = false;
  TLambdaThread thread([&](TLambdaThread& self) {
    // Handled within Execute: an exception that escaped would be stored as the thread's fatal
    // exception and refused would stay false.
    try {
      self.WaitFor();
    } catch (const EInvalidOperation&) {
      refused = true;
    }
  });
  thread.Start();
  thread.WaitFor();
  EXPECT_TRUE(refused);
}

// Uses no members of its own (the event belongs to the test), so the base destructor alone may
// stop it.
class TPoller : public TThread {
 public:
  // Keeps a reference only, so the event has to be declared before the thread object and outlive
  // it.
  explicit TPoller(TEvent& running) : fRunning(running) {}

 protected:
  void Execute() override {
    // Tells the test that Execute has been entered, before the loop that only Terminate can end.
    fRunning.SetEvent();
    while (!Terminated()) std::this_thread::yield();
  }

 private:
  TEvent& fRunning;
};

// Covers both ends of a thread's life: an object that was never started must be destroyed without
// hanging, and a running one must be stopped first.
TEST_F(MainThreadQueue, DestructorTerminatesAndWaits) {
  TEvent running;
  { TPoller neverStarted(running); }
  auto thread = std::make_unique<TPoller>(running);
  thread->Start();
  // Without this wait the destructor might run before Execute had begun, and the test would not
  // show that a running loop is stopped.
  ASSERT_EQ(running.WaitFor(), wrSignaled);
  thread.reset();  // returns only once Execute has seen Terminated
}

TEST_F(MainThreadQueue, DestroyingAThreadDropsWhatItQueued) {
  bool ran = false;
  TEvent queued;
  auto thread = std::make_unique<TLambdaThread>([&](TLambdaThread& self) {
    // The thread itself is given as the owner, which is what lets its destruction find the
    // closure.
    TThread::Queue(&self, [&] { ran = true; });
    queued.SetEvent();
  });
  thread->Start();
  ASSERT_EQ(queued.WaitFor(), wrSignaled);
  while (!thread->Finished()) std::this_thread::yield();
  // Finished has to be true by now. The destructor calls WaitFor, which on the main thread serves
  // the queue while the thread is still running, and that could run the closure instead of
  // dropping it.
  thread.reset();
  EXPECT_FALSE(CheckSynchronize());
  EXPECT_FALSE(ran);
}

// --- Processors ------------------------------------------------------------------------------

TEST(Processors, QuotaTextsAndTheMask) {
  using namespace SysThreadsDetail;
  // The quota divided by the period is rounded up, capped by the affinity and never below 1:
  // 150000/100000 is 1.5 and gives 2, 50000/100000 gives 1, and 4 processors' worth over an
  // affinity of 2 gives 2. Text that does not parse, a negative quota, a zero period or a third
  // field counts as no quota. An affinity of 0 sets no cap, so 2.5 gives 3, and with no quota
  // either the result is 1.
  struct Case {
    const char* cpuMax;  // cgroup v2
    int affinity;
    int expected;
  } cases[] = {
      {"max 100000\n", 16, 16},     {"100000 100000\n", 16, 1}, {"150000 100000\n", 16, 2},
      {"50000 100000\n", 16, 1},    {"400000 100000", 2, 2},     {"200000 100000\n", 1, 1},
      {"1 100000\n", 4, 1},         {"", 3, 3},                  {"garbage", 3, 3},
      {"100000\n", 5, 5},           {"-1 100000", 5, 5},         {"100000 0", 5, 5},
      {"100000 100000 extra", 5, 5}, {"max 100000", 0, 1},        {"250000 100000", 0, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UsableProcessors(c.affinity, CpuMaxQuota(c.cpuMax)), c.expected)
        << '"' << c.cpuMax << "\" over " << c.affinity;

  // Version 1 keeps quota and period in separate files. The result is a fraction, 50000/100000
  // being 0.5, because rounding is left to UsableProcessors; 0 stands for no quota, as with -1.
  struct V1Case {
    const char* quota;
    const char* period;
    double expected;
  } v1[] = {{"-1\n", "100000\n", 0}, {"200000\n", "100000\n", 2}, {"50000", "100000", 0.5}, {"", "100000", 0}};
  for (const V1Case& c : v1) EXPECT_DOUBLE_EQ(CfsQuota(c.quota, c.period), c.expected) << c.quota;
}

TEST(Processors, TheLeastQuotaOfTheProcessCgroupsAndThoseAboveThem) {
  using Files = std::map<std::string, std::string>;
  // Each case supplies the text of the process's cgroup list and a map that replaces the file
  // system, so the result does not depend on the machine. The search goes from the named cgroup up
  // to the root and keeps the smallest quota. With /docker/123 absent from the map, only the
  // root's 100000/100000 is found, giving 1. When both versions are present, 400000/100000 is 4
  // and 250000/100000 is 2.5, so 2.5 wins.
  struct Case {
    const char* name;
    const char* procSelfCgroup;
    Files files;
    double expected;
  } cases[] = {
      {"v2, own cgroup", "0::/user.slice/app.scope\n",
       {{"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "150000 100000\n"}}, 1.5},
      {"v2, a parent's quota binds", "0::/a/b\n",
       {{"/sys/fs/cgroup/a/b/cpu.max", "max 100000\n"}, {"/sys/fs/cgroup/a/cpu.max", "200000 100000\n"}}, 2},
      {"v2, the least of them", "0::/a/b\n",
       {{"/sys/fs/cgroup/a/b/cpu.max", "100000 100000\n"}, {"/sys/fs/cgroup/a/cpu.max", "300000 100000\n"}}, 1},
      // A container's own cgroup is the root of what it sees.
      {"v2, a container's root", "0::/\n", {{"/sys/fs/cgroup/cpu.max", "50000 100000\n"}}, 0.5},
      {"v2, path from outside the container", "0::/docker/123\n",
       {{"/sys/fs/cgroup/cpu.max", "100000 100000\n"}}, 1},
      {"v2, no quota anywhere", "0::/a\n", {{"/sys/fs/cgroup/a/cpu.max", "max 100000\n"}}, 0},
      {"v2, no files", "0::/a\n", {}, 0},
      {"v1, cpu hierarchy", "4:memory:/m\n2:cpu,cpuacct:/docker/x\n1:name=systemd:/\n",
       {{"/sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_quota_us", "300000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/docker/x/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_quota_us", "-1\n"},
        {"/sys/fs/cgroup/cpu,cpuacct/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1, no quota", "1:cpu:/\n",
       {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"}, {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}}, 0},
      {"v1, a hierarchy without cpu is not read", "3:cpuacct:/a\n",
       {{"/sys/fs/cgroup/cpuacct/a/cpu.cfs_quota_us", "100000\n"},
        {"/sys/fs/cgroup/cpuacct/a/cpu.cfs_period_us", "100000\n"}},
       0},
      {"v1 and v2 together: the least", "1:cpu:/\n0::/s\n",
       {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "400000\n"}, {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"},
        {"/sys/fs/cgroup/s/cpu.max", "250000 100000\n"}},
       2.5},
      {"unreadable text", "nonsense\n", {}, 0},
  };
  for (const Case& c : cases) {
    const auto read = [&c](const std::string& path) -> std::optional<std::string> {
      const auto it = c.files.find(path);
      // A missing file is an ordinary outcome, not an error: levels without one are passed over.
      if (it == c.files.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_DOUBLE_EQ(SysThreadsDetail::CgroupCpuQuota(c.procSelfCgroup, read), c.expected) << c.name;
  }
}

TEST(Processors, ACountFollowsTheThreadsAffinity) {
  // Taken before the mask is narrowed, to compare with the count once the scope has ended.
  const int whole = ProcessorCount();
  EXPECT_GE(whole, 1);
  {
    TOneProcessorScope one;
    // If the thread could not be confined to one processor, the checks below would prove nothing,
    // so the test stops here.
    ASSERT_TRUE(one.Held());
    EXPECT_EQ(ProcessorCount(), 1);
    // A thread started now inherits the mask.
    int inThread = 0;
    std::thread([&] { inThread = ProcessorCount(); }).join();
    EXPECT_EQ(inThread, 1);
  }
  // The count follows the restored mask, so it is not remembered from an earlier call.
  EXPECT_EQ(ProcessorCount(), whole);
}

// --- Clock -------------------------------------------------------------------------------------

TEST(Stopwatch, RunsStopsAndResets) {
  // Read before the stopwatch starts, so this interval contains the whole sleep as well.
  const std::uint64_t before = TickCount64();
  TStopwatch watch = TStopwatch::StartNew();
  EXPECT_TRUE(watch.IsRunning());
  std::this_thread::sleep_for(20ms);
  watch.Stop();
  EXPECT_FALSE(watch.IsRunning());
  // Only lower bounds are checked, since a busy machine may sleep much longer than asked.
  const std::int64_t elapsed = watch.ElapsedMilliseconds();
  EXPECT_GE(elapsed, 20);
  EXPECT_GE(TickCount64() - before, 20u);
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(watch.ElapsedMilliseconds(), elapsed);  // stopped: no longer counting
  watch.Start();
  std::this_thread::sleep_for(5ms);
  EXPECT_GE(watch.ElapsedMilliseconds(), elapsed + 5);  // resumes from where it stopped
  watch.Reset();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
  EXPECT_EQ(TStopwatch().ElapsedMilliseconds(), 0);
}

// --- Bounded queue -----------------------------------------------------------------------------

TEST(ThreadedQueue, ProducerBlocksAtDepthUntilAnItemIsTaken) {
  TThreadedQueue<int> queue;  // depth 10
  for (int i = 0; i < 10; ++i) ASSERT_EQ(queue.PushItem(i), wrSignaled);
  EXPECT_EQ(queue.QueueSize(), 10);

  TEvent pushing;
  std::atomic<bool> pushed{false};
  // Starts at a value the test does not expect, so a push that never reported would show.
  TWaitResult result = wrError;
  std::thread producer([&] {
    pushing.SetEvent();
    result = queue.PushItem(10);
    pushed = true;
  });
  ASSERT_EQ(pushing.WaitFor(), wrSignaled);
  // Gives the producer time to block. If it is late, pushed is still false, so a slow machine
  // cannot fail the check.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(pushed);  // ten items wait, so the eleventh cannot go in

  int item = -1;
  ASSERT_EQ(queue.PopItem(item), wrSignaled);
  producer.join();
  EXPECT_EQ(result, wrSignaled);
  EXPECT_EQ(item, 0);
  // Nine of the first ten remain and the blocked item has taken the freed place.
  EXPECT_EQ(queue.QueueSize(), 10);
  for (int expected = 1; expected <= 10; ++expected) {
    ASSERT_EQ(queue.PopItem(item), wrSignaled);
    EXPECT_EQ(item, expected);  // first in, first out
  }
  // The totals count over the queue's whole life, unlike QueueSize: ten pushes plus the one that
  // had to wait.
  EXPECT_EQ(queue.TotalItemsPushed(), 11u);
  EXPECT_EQ(queue.TotalItemsPopped(), 11u);
}

TEST(ThreadedQueue, PopAllTakesEverythingInOrderAndMakesRoom) {
  // Depth 4; pushes wait without limit for room, pops do not wait at all, which is why the first
  // PopAllItems times out at once.
  TThreadedQueue<int> queue(4, INFINITE, 0);
  std::vector<int> batch;
  EXPECT_EQ(queue.PopAllItems(batch), wrTimeout);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(queue.PushItem(i), wrSignaled);
  int first = -1;
  ASSERT_EQ(queue.PopItem(first), wrSignaled);
  EXPECT_EQ(first, 0);
  batch = {-1};  // appended to what the caller holds
  ASSERT_EQ(queue.PopAllItems(batch), wrSignaled);
  EXPECT_EQ(batch, (std::vector<int>{-1, 1, 2}));
  EXPECT_EQ(queue.QueueSize(), 0);
  // A full queue with producers waiting: one batch lets all of them in, order kept.
  for (int i = 10; i < 14; ++i) ASSERT_EQ(queue.PushItem(i), wrSignaled);
  // Four items fill the queue, so this push and the next block until the batch is taken.
  std::thread late([&] { queue.PushItem(14); });
  std::thread later([&] {
    std::this_thread::sleep_for(5ms);
    queue.PushItem(15);
  });
  std::this_thread::sleep_for(20ms);
  batch.clear();
  ASSERT_EQ(queue.PopAllItems(batch), wrSignaled);
  EXPECT_EQ(batch, (std::vector<int>{10, 11, 12, 13}));
  late.join();
  later.join();
  batch.clear();
  ASSERT_EQ(queue.PopAllItems(batch, 1ms), wrSignaled);
  // The delay makes 14 likely to go in first but does not guarantee it, so the order between the
  // two producers is not checked.
  std::sort(batch.begin(), batch.end());
  EXPECT_EQ(batch, (std::vector<int>{14, 15}));
  EXPECT_EQ(queue.TotalItemsPushed(), queue.TotalItemsPopped());
  queue.DoShutDown();
  EXPECT_EQ(queue.PopAllItems(batch), wrAbandoned);
}

TEST(ThreadedQueue, TimeoutsOnFullAndEmpty) {
  TThreadedQueue<int> queue(1, 20, 20);
  int item = -1;
  EXPECT_EQ(queue.PopItem(item), wrTimeout);
  // A pop that times out leaves the caller's variable untouched.
  EXPECT_EQ(item, -1);
  EXPECT_EQ(queue.PushItem(1), wrSignaled);
  EXPECT_EQ(queue.PushItem(2), wrTimeout);
  EXPECT_EQ(queue.QueueSize(), 1);

  // With zero timeouts nothing blocks: empty and full are reported immediately.
  TThreadedQueue<int> immediate(1, 0, 0);
  EXPECT_EQ(immediate.PopItem(item), wrTimeout);
  EXPECT_EQ(immediate.PushItem(1), wrSignaled);
  EXPECT_EQ(immediate.PushItem(2), wrTimeout);
}

TEST(ThreadedQueue, ShutDownWakesEveryWaiter) {
  TThreadedQueue<int> empty(2);
  TThreadedQueue<int> full(1);
  ASSERT_EQ(full.PushItem(0), wrSignaled);
  std::vector<TWaitResult> results(3, wrError);
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i) {
    // The index is copied because the loop variable changes; each waiter writes its own element,
    // so the vector needs no lock.
    waiters.emplace_back([&, i] {
      int item;
      results[size_t(i)] = empty.PopItem(item);
    });
  }
  waiters.emplace_back([&] { results[2] = full.PushItem(1); });
  std::this_thread::sleep_for(20ms);  // let them block; the outcome is the same if they are late
  empty.DoShutDown();
  full.DoShutDown();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(results, std::vector<TWaitResult>(3, wrAbandoned));
  EXPECT_TRUE(full.ShutDown());

  // What was queued before the shutdown can still be taken.
  int item = -1;
  // The queue is still full, yet the push is refused as abandoned instead of waiting for room.
  EXPECT_EQ(full.PushItem(2), wrAbandoned);
  EXPECT_EQ(full.PopItem(item), wrSignaled);
  EXPECT_EQ(item, 0);
  EXPECT_EQ(full.PopItem(item), wrAbandoned);
}

TEST(ThreadedQueue, ManyProducersAndConsumersLoseNothing) {
  TThreadedQueue<int> queue(10);
  constexpr int kProducers = 4, kItems = 2000;
  std::atomic<long> sum{0};
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p)
    threads.emplace_back([&] {
      for (int i = 1; i <= kItems; ++i) queue.PushItem(i);
    });
  for (int c = 0; c < 2; ++c)
    threads.emplace_back([&] {
      int item;
      // Leaves on the first result other than wrSignaled, which after the shutdown comes only once
      // the queue is empty.
      while (queue.PopItem(item) == wrSignaled) {
        sum += item;
        ++taken;
      }
    });
  // Producers are joined before the shutdown because a later push would be refused and its item
  // lost.
  for (int p = 0; p < kProducers; ++p) threads[size_t(p)].join();
  queue.DoShutDown();  // the consumers still take what is left
  for (size_t c = kProducers; c < threads.size(); ++c) threads[c].join();
  EXPECT_EQ(taken, kProducers * kItems);
  // The count shows lost items; the sum, 4 * 2000 * 2001 / 2 = 8004000, also shows one taken twice
  // in place of another.
  EXPECT_EQ(sum, long(kProducers) * kItems * (kItems + 1) / 2);
}

TEST(ThreadedQueue, DepthMustBePositive) {
  // A queue of depth 0 could never accept an item.
  EXPECT_THROW(TThreadedQueue<int>(0), EArgumentOutOfRangeException);
}

// --- Spin lock ---------------------------------------------------------------------------------

TEST(SpinLock, MutualExclusionUnderContention) {
  for (bool tracking : {true, false}) {
    TSpinLock lock(tracking);
    long counter = 0;  // deliberately not atomic: the lock alone protects it
    constexpr int kThreads = 4, kRounds = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
          // Released at the end of each round, so the threads contend 20000 times in all; an
          // overlap could lose an increment and leave the counter short.
          TSpinLockGuard guard(lock);
          ++counter;
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, long(kThreads) * kRounds) << "tracking " << tracking;
    EXPECT_FALSE(lock.IsLocked());
  }
}

TEST(SpinLock, TryEnterWhileAnotherThreadHoldsIt) {
  TSpinLock lock;
  TEvent held, release;
  std::thread holder([&] {
    lock.Enter();
    held.SetEvent();
    release.WaitFor();
    std::this_thread::sleep_for(20ms);  // the main thread is waiting in TryEnter by now
    lock.Exit();
  });
  ASSERT_EQ(held.WaitFor(), wrSignaled);
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_FALSE(lock.IsLockedByCurrentThread());
  EXPECT_FALSE(lock.TryEnter(0));
  EXPECT_FALSE(lock.TryEnter());
  EXPECT_FALSE(lock.TryEnter(20));  // gives up at its deadline
  // The holder keeps the lock a little longer, so the next call has to wait through the hand-over
  // and not merely find the lock free.
  release.SetEvent();
  EXPECT_TRUE(lock.TryEnter(60000));
  EXPECT_TRUE(lock.IsLockedByCurrentThread());
  lock.Exit();
  holder.join();
  EXPECT_FALSE(lock.IsLocked());
}

TEST(SpinLock, OwnerTracking) {
  TSpinLock lock;
  lock.Enter();
  try {
    lock.Enter();
    // Reached only if the second Enter succeeded.
    ADD_FAILURE() << "re-entry was allowed";
  } catch (const ELockRecursionException& e) {
    EXPECT_EQ(e.Message(), u"Lock recursion not allowed");
  }
  // With owner tracking even an attempt that would not wait raises, instead of returning false.
  EXPECT_THROW(lock.TryEnter(0), ELockRecursionException);
  String foreignExit;
  std::thread([&] {
    try {
      lock.Exit();
    } catch (const EInvalidOperation& e) {
      foreignExit = e.Message();
    }
  }).join();
  EXPECT_EQ(foreignExit, u"Thread does not own lock");
  // The refused Exit from the other thread has changed neither the lock nor its owner.
  EXPECT_TRUE(lock.IsLockedByCurrentThread());
  lock.Exit();
  EXPECT_THROW(lock.Exit(), EInvalidOperation);  // no longer held at all
}

TEST(SpinLock, WithoutTrackingThereIsNoOwner) {
  TSpinLock lock(false);
  EXPECT_FALSE(lock.IsThreadTrackingEnabled());
  // Without tracking the question has no answer, so it raises rather than returning false.
  EXPECT_THROW(lock.IsLockedByCurrentThread(), EInvalidOperation);
  lock.Enter();
  EXPECT_FALSE(lock.TryEnter(0));  // the holder itself is refused, not raised at
  lock.Exit();
  EXPECT_TRUE(lock.TryEnter(0));
  lock.Exit();
}

// --- Event -------------------------------------------------------------------------------------

TEST(Event, ManualAndAutoReset) {
  // By default an event is manual-reset and not set.
  TEvent manual;
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);  // stays set
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(20), wrTimeout);
  // The first argument selects manual reset, the second the initial state.
  EXPECT_EQ(TEvent(true, true).WaitFor(0), wrSignaled);

  TEvent automatic(false, true);
  EXPECT_EQ(automatic.WaitFor(0), wrSignaled);
  EXPECT_EQ(automatic.WaitFor(0), wrTimeout);  // the wait reset it
}

TEST(Event, ManualReleasesAllWaitersAutoReleasesOne) {
  for (bool manual : {true, false}) {
    TEvent event(manual, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.emplace_back([&] {
        if (event.WaitFor() == wrSignaled) ++released;
      });
    // One signal for three waiters. A manual event stays set, so even a thread that arrives late
    // gets through and all can be joined; an auto-reset one is used up by a single waiter.
    event.SetEvent();
    if (manual) {
      for (auto& t : waiters) t.join();
      EXPECT_EQ(released, 3);
      continue;
    }
    while (released == 0) std::this_thread::yield();
    // Leaves time for a second waiter, if wrongly released, to be counted.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(released, 1);
    for (int expected = 2; expected <= 3; ++expected) {
      // Sent only after the previous release was counted: two signals on an event that is already
      // set would merge into one, and a waiter would be left behind.
      event.SetEvent();
      while (released < expected) std::this_thread::yield();
    }
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released, 3);
  }
}

}  // namespace
