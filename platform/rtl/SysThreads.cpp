/*
 * Runs closures from worker threads on the main thread and provides worker threads, a processor
 * count, a stopwatch, a spin lock and an event. Work enters one process-wide queue through Enqueue
 * and leaves in batches through CheckSynchronize, which the main thread has to keep calling or
 * Synchronize callers stay blocked. A worker that ends signals the same condition variable, so the
 * main thread can wait for a thread and serve the queue at once. Closures and the wake hook run
 * with the queue lock released, which lets them queue more work. The processor count is the
 * smaller of the affinity mask and the cgroup CPU quota, and at least 1.
 */
#include "platform/rtl/SysThreads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// --- Main-thread identity ----------------------------------------------------------------------

std::atomic<std::thread::id> gMainThread{};

// --- The main-thread queue ---------------------------------------------------------------------

struct TQueuedEntry {
  std::function<void()> Proc;
  const void* Owner = nullptr;
  bool Removable = true;  // false for Synchronize: its caller waits for it
};

struct TSyncQueue {
  std::mutex Lock;
  std::condition_variable Changed;  // work queued, or a worker finished (see TThread::WaitFor)
  std::deque<TQueuedEntry> Items;
  // The batches CheckSynchronize calls are running, so RemoveQueuedEvents reaches them too.
  std::vector<std::deque<TQueuedEntry>*> Running;
  std::shared_ptr<const std::function<void()>> Wake;
};

// Never destroyed: workers may still queue while the process exits.
TSyncQueue& SyncQueue() {
  static TSyncQueue* queue = new TSyncQueue;
  return *queue;
}

void Enqueue(TQueuedEntry entry) {
  TSyncQueue& q = SyncQueue();
  std::shared_ptr<const std::function<void()>> wake;
  {
    std::lock_guard<std::mutex> lock(q.Lock);
    q.Items.push_back(std::move(entry));
    // The hook is copied under the lock and called after it is released. It may therefore queue
    // work or replace itself without deadlock, and the shared pointer keeps it alive if another
    // thread swaps it meanwhile.
    wake = q.Wake;
  }
  q.Changed.notify_all();
  if (wake) (*wake)();
}

// Wakes main-thread waiters so they re-check a condition that is not the queue itself.
void NotifyMainThreadWaiters() {
  // The empty lock closes a gap. A waiter tests its condition while holding this lock, so once we
  // have held it the waiter has either seen the new state or is already asleep and gets the
  // notification. Without it the wake-up could fall between test and sleep and be lost.
  TSyncQueue& q = SyncQueue();
  { std::lock_guard<std::mutex> lock(q.Lock); }
  q.Changed.notify_all();
}

void EraseRunning(TSyncQueue& q, std::deque<TQueuedEntry>* batch) {
  for (auto it = q.Running.begin(); it != q.Running.end(); ++it) {
    if (*it == batch) {
      q.Running.erase(it);
      return;
    }
  }
}

// --- Spin waiting ------------------------------------------------------------------------------

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Spins a little longer each round at first, then gives the processor away: yields mostly,
// sleeps now and then so a lock holder that was preempted gets to finish.
void SpinBackoff(unsigned& round) {
  // Rounds 0 to 9 pause 1, 2, 4 up to 512 times, 1023 in total. After that rounds 19, 39, 59 and
  // so on sleep for a millisecond and the others yield.
  if (round < 10) {
    for (unsigned i = 0; i < (1u << round); ++i) CpuRelax();
  } else if (round % 20 == 19) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } else {
    std::this_thread::yield();
  }
  ++round;
}

// Per-thread owner tokens for TSpinLock; 0 means free and 1 is the untracked owner.
std::atomic<std::uint64_t> gNextToken{2};

std::uint64_t CurrentThreadToken() {
  // Drawn once per thread from a counter, so a token is not reused after its thread ends, as a
  // system thread id may be.
  thread_local const std::uint64_t token = gNextToken.fetch_add(1, std::memory_order_relaxed);
  return token;
}

}  // namespace

// --- Main-thread identity ----------------------------------------------------------------------

void InitMainThread() { gMainThread.store(std::this_thread::get_id(), std::memory_order_release); }

// Compares with the recorded id once there is one. Before that it relies on Linux giving the
// initial thread a thread id equal to the process id.
bool IsMainThread() {
  const std::thread::id main = gMainThread.load(std::memory_order_acquire);
  if (main != std::thread::id()) return main == std::this_thread::get_id();
  if (gettid() != getpid()) return false;
  // The initial thread: remember it, which also makes the next checks cheaper.
  std::thread::id expected{};
  // The exchange succeeds only while no id is recorded, so it cannot overwrite one that
  // InitMainThread stored in the meantime.
  gMainThread.compare_exchange_strong(expected, std::this_thread::get_id());
  return true;
}

std::thread::id MainThreadID() {
  // Called for its side effect of recording the id. From a worker, before an id is recorded, the
  // result is the empty thread id.
  IsMainThread();
  return gMainThread.load(std::memory_order_acquire);
}

// --- The main-thread queue ---------------------------------------------------------------------

bool CheckSynchronize(int timeoutMs) {
  if (!IsMainThread())
    throw EInvalidOperation(u"CheckSynchronize called from a thread that is not the main thread");
  TSyncQueue& q = SyncQueue();
  std::deque<TQueuedEntry> batch;
  {
    std::unique_lock<std::mutex> lock(q.Lock);
    auto hasWork = [&q] { return !q.Items.empty(); };
    // A negative timeout waits until there is work, zero just takes what is there, and a positive
    // one may end with an empty batch, which makes the result false.
    if (timeoutMs < 0)
      q.Changed.wait(lock, hasWork);
    else if (timeoutMs > 0)
      q.Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasWork);
    // Taking the whole queue at once bounds this call: closures queued by the ones it runs wait
    // for the next call. The batch is registered under the same lock, so there is no moment when
    // RemoveQueuedEvents could miss its entries.
    batch.swap(q.Items);
    q.Running.push_back(&batch);
  }
  bool ran = false;
  for (;;) {
    // The lock is taken anew for each entry because RemoveQueuedEvents may shrink the batch
    // between two closures. The entry is declared outside the locked block so that its captures
    // are also destroyed without the lock.
    TQueuedEntry entry;
    {
      std::lock_guard<std::mutex> lock(q.Lock);
      if (batch.empty()) {
        // The batch is a local variable, so its pointer has to leave Running before the function
        // returns or throws.
        EraseRunning(q, &batch);
        return ran;
      }
      entry = std::move(batch.front());
      batch.pop_front();
    }
    ran = true;
    try {
      entry.Proc();
    } catch (...) {
      // With A, B and C in the batch and B failing, A and B are used up and C goes back to the
      // front of the queue. The error then reaches the caller of CheckSynchronize.
      std::lock_guard<std::mutex> lock(q.Lock);
      // What this batch did not reach keeps its place ahead of newer work.
      q.Items.insert(q.Items.begin(), std::make_move_iterator(batch.begin()),
                     std::make_move_iterator(batch.end()));
      EraseRunning(q, &batch);
      throw;
    }
  }
}

void SetWakeMainThread(std::function<void()> wake) {
  auto hook = wake ? std::make_shared<const std::function<void()>>(std::move(wake)) : nullptr;
  TSyncQueue& q = SyncQueue();
  std::lock_guard<std::mutex> lock(q.Lock);
  q.Wake = std::move(hook);
}

void TThread::Queue(std::function<void()> proc) { Queue(nullptr, std::move(proc)); }

void TThread::Queue(const void* owner, std::function<void()> proc) {
  if (!proc) return;
  // On the main thread the closure runs at once, ahead of work already queued. ForceQueue defers
  // it even there.
  if (IsMainThread())
    proc();
  else
    Enqueue({std::move(proc), owner, true});
}

void TThread::ForceQueue(std::function<void()> proc) { ForceQueue(nullptr, std::move(proc)); }

void TThread::ForceQueue(const void* owner, std::function<void()> proc) {
  if (proc) Enqueue({std::move(proc), owner, true});
}

void TThread::Synchronize(std::function<void()> proc) {
  if (!proc) return;
  if (IsMainThread()) {
    proc();
    return;
  }
  // The caller takes the error out under the lock, so the exception is released on the caller's
  // thread and no reference to it stays behind on the main thread.
  struct TSyncCall {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    std::exception_ptr Error;
  };
  // Shared ownership is needed because the caller can wake and return while the main thread is
  // still inside notify_one; a call record on the caller's stack could be gone by then.
  auto call = std::make_shared<TSyncCall>();
  Enqueue({[proc = std::move(proc), call] {
             std::exception_ptr error;
             // The error is caught here and handed to the waiting caller, so it does not interrupt
             // the batch in CheckSynchronize.
             try {
               proc();
             } catch (...) {
               error = std::current_exception();
             }
             {
               std::lock_guard<std::mutex> lock(call->Lock);
               call->Error = std::move(error);
               call->Finished = true;
             }
             call->Done.notify_one();
           },
           nullptr, false});
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(call->Lock);
    call->Done.wait(lock, [&] { return call->Finished; });
    error = std::move(call->Error);
  }
  if (error) std::rethrow_exception(error);
}

// Drops waiting entries whose owner matches; a null owner matches those queued without one.
// Synchronize entries stay, since dropping one would leave its caller waiting forever. An entry
// already taken out of its batch to run is not affected.
void TThread::RemoveQueuedEvents(const void* owner) {
  std::vector<TQueuedEntry> dropped;  // destroyed after the lock: their captures may queue
  TSyncQueue& q = SyncQueue();
  std::lock_guard<std::mutex> lock(q.Lock);
  auto drop = [&](std::deque<TQueuedEntry>& items) {
    for (auto it = items.begin(); it != items.end();) {
      if (it->Removable && it->Owner == owner) {
        dropped.push_back(std::move(*it));
        it = items.erase(it);
      } else {
        ++it;
      }
    }
  };
  drop(q.Items);
  for (auto* batch : q.Running) drop(*batch);
}

// --- Worker threads ----------------------------------------------------------------------------

TThread::~TThread() {
  // The wait comes first: until the thread has ended it can still queue work under this owner,
  // which the removal would then miss.
  TerminateAndWaitFromDestructor();
  RemoveQueuedEvents(this);
}

void TThread::TerminateAndWaitFromDestructor() {
  // Nothing to wait for when the thread was not started or has already been joined.
  if (!fThread.joinable()) return;
  Terminate();
  // WaitFor can leave with a closure's error before it has joined, so it is repeated until it
  // returns normally. The error is requeued without an owner, which keeps it out of reach of the
  // destructor's RemoveQueuedEvents(this).
  for (;;) {
    try {
      WaitFor();
      return;
    } catch (...) {
      // A queued closure served while waiting failed; a destructor cannot raise, so the
      // failure goes back to the main loop, which raises it at its next CheckSynchronize.
      ForceQueue([e = std::current_exception()] { std::rethrow_exception(e); });
    }
  }
}

// An object runs one thread in its life: fStarted is not cleared when the thread ends, so a second
// Start raises.
void TThread::Start() {
  if (fStarted) throw EInvalidOperation(u"Cannot call Start on a running or finished thread");
  fStarted = true;
  fThread = std::thread([this] { Run(); });
}

void TThread::Run() {
  // Stored before Execute so that a WaitFor call made from inside the thread is recognised and
  // raises instead of deadlocking.
  fThreadID.store(std::this_thread::get_id(), std::memory_order_release);
  // An exception leaving a std::thread function ends the process, so whatever Execute throws is
  // kept as pointer and text for the owner to read.
  try {
    Execute();
  } catch (...) {
    String text = u"Unknown exception";
    try {
      // Rethrown to sort it by type. Once the inner handlers are done, the current exception is
      // the outer one again, which is what fFatal stores.
      throw;
    } catch (const Exception& e) {
      text = e.Message();
    } catch (const std::exception& e) {
      text = FromUtf8(e.what());
    } catch (...) {
    }
    std::lock_guard<std::mutex> lock(fFatalLock);
    fFatal = std::current_exception();
    fFatalText = std::move(text);
  }
  // Set after the error is stored, so a thread that sees Finished also finds the error in place.
  // It also has to precede the notification, because waiters re-check it when they wake.
  fFinished.store(true, std::memory_order_release);
  NotifyMainThreadWaiters();
}

// A request, not a forced stop: it sets the flag and calls TerminatedSet, and the thread runs on
// until Execute returns.
void TThread::Terminate() {
  fTerminated.store(true, std::memory_order_release);
  TerminatedSet();
}

void TThread::WaitFor() {
  if (!fStarted) return;
  if (fThreadID.load(std::memory_order_acquire) == std::this_thread::get_id())
    throw EInvalidOperation(u"A thread cannot wait for itself");
  if (IsMainThread()) {
    TSyncQueue& q = SyncQueue();
    // The main thread must not simply join: the worker may be blocked in Synchronize, waiting for
    // this very thread. It serves the queue, then sleeps until there is more work or the worker
    // has finished. An error from a served closure leaves WaitFor before the join.
    while (!Finished()) {
      CheckSynchronize(0);
      std::unique_lock<std::mutex> lock(q.Lock);
      q.Changed.wait(lock, [&] { return !q.Items.empty() || Finished(); });
    }
  }
  // Several threads may wait for the same worker. The lock lets one of them join, and the others
  // then find the thread no longer joinable.
  std::lock_guard<std::mutex> lock(fJoinLock);
  if (fThread.joinable()) fThread.join();
}

String TThread::FatalException() const {
  std::lock_guard<std::mutex> lock(fFatalLock);
  return fFatalText;
}

std::exception_ptr TThread::FatalExceptionPtr() const {
  std::lock_guard<std::mutex> lock(fFatalLock);
  return fFatal;
}

// --- Processors ------------------------------------------------------------------------------

namespace {

// The processors of the calling thread's affinity mask; 0 when it cannot be read. A machine with
// more processors than the default set holds needs a larger set.
int AffinityCount() {
  for (int size = CPU_SETSIZE; size <= 1 << 20; size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size_t(size));
    if (!set) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(size_t(size));
    const int result = sched_getaffinity(0, bytes, set);
    const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (result == 0) return count;
    // EINVAL means the set is smaller than the kernel's mask, so the size is doubled, up to 1 <<
    // 20 processors. Other errors end the search.
    if (errno != EINVAL) return 0;
  }
  return 0;
}

std::optional<std::string> ReadWholeFile(const std::string& aPath) {
  std::ifstream file(aPath);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A whole decimal number, blanks around it allowed.
std::optional<double> ParseNumber(std::string_view aText) {
  const std::string text(aText);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // No digits were read, as with "max". Text after the number other than blanks is rejected below,
  // so "12x" gives no number, while the line break that ends a cgroup file is accepted.
  if (end == text.c_str()) return std::nullopt;
  while (*end == ' ' || *end == '\n' || *end == '\t') ++end;
  if (*end != 0) return std::nullopt;
  return double(value);
}

// Processors' worth of time per period, 0 meaning no limit. A missing, zero or negative value,
// such as the -1 of an unlimited cgroup v1 quota, gives 0.
double QuotaOf(std::optional<double> aQuota, std::optional<double> aPeriod) {
  if (!aQuota || !aPeriod || *aQuota <= 0 || *aPeriod <= 0) return 0;
  return *aQuota / *aPeriod;
}

// The least of two quotas, 0 standing for none.
double LeastQuota(double a, double b) { return a <= 0 ? b : (b <= 0 ? a : std::min(a, b)); }

}  // namespace

namespace SysThreadsDetail {

// Takes quota and period separated by a blank: "150000 100000" gives 1.5, and "max 100000" gives 0
// because "max" is not a number.
double CpuMaxQuota(std::string_view aText) {
  const size_t blank = aText.find(' ');
  if (blank == std::string_view::npos) return 0;
  return QuotaOf(ParseNumber(aText.substr(0, blank)), ParseNumber(aText.substr(blank + 1)));
}

double CfsQuota(std::string_view aQuotaUs, std::string_view aPeriodUs) {
  return QuotaOf(ParseNumber(aQuotaUs), ParseNumber(aPeriodUs));
}

double CgroupCpuQuota(std::string_view aProcSelfCgroup, const TReadFile& aRead) {
  double least = 0;
  std::istringstream lines{std::string(aProcSelfCgroup)};
  for (std::string line; std::getline(lines, line);) {
    // "<id>:<controllers>:<path>"; cgroup v2's line is "0::<path>".
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    const bool v2 = controllers.empty();
    // The added commas make this a whole-name match: "cpu,cpuacct" is accepted, "cpuset" is not.
    if (!v2 && ("," + controllers + ",").find(",cpu,") == std::string::npos) continue;
    const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/" + controllers;
    // A limit on a parent group binds its children too, so each level up to the root is read. For
    // "/a/b" these are "/a/b", "/a" and the root itself. Levels without a readable limit count as
    // 0 and leave the least unchanged.
    for (;;) {
      while (!path.empty() && path.back() == '/') path.pop_back();
      const std::string folder = root + path + "/";
      double quota = 0;
      if (v2) {
        if (const auto text = aRead(folder + "cpu.max")) quota = CpuMaxQuota(*text);
      } else {
        const auto q = aRead(folder + "cpu.cfs_quota_us"), p = aRead(folder + "cpu.cfs_period_us");
        if (q && p) quota = CfsQuota(*q, *p);
      }
      least = LeastQuota(least, quota);
      if (path.empty()) break;
      path.erase(path.rfind('/'));
    }
  }
  return least;
}

int UsableProcessors(int aAffinity, double aQuota) {
  int count = aAffinity;
  if (aQuota > 0) {
    // Rounded up, so a quota of 1.5 on 8 processors gives 2 and one of 0.5 gives 1. A quota above
    // the affinity count changes nothing, but it stands in for a count that is unknown.
    const double allowed = std::ceil(aQuota);
    if (count <= 0 || allowed < double(count)) count = int(allowed);
  }
  return count < 1 ? 1 : count;
}

}  // namespace SysThreadsDetail

int ProcessorCount() {
  const std::optional<std::string> cgroups = ReadWholeFile("/proc/self/cgroup");
  const double quota = cgroups ? SysThreadsDetail::CgroupCpuQuota(*cgroups, ReadWholeFile) : 0;
  const int affinity = AffinityCount();
  // hardware_concurrency may itself return 0; UsableProcessors then falls back on the quota, or on
  // 1.
  return SysThreadsDetail::UsableProcessors(affinity > 0 ? affinity : int(std::thread::hardware_concurrency()), quota);
}

// --- Monotonic clock ---------------------------------------------------------------------------

std::uint64_t TickCount64() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TStopwatch TStopwatch::StartNew() {
  TStopwatch watch;
  watch.Start();
  return watch;
}

void TStopwatch::Reset() {
  fElapsed = {};
  fRunning = false;
}

void TStopwatch::Start() {
  // Starting a running watch keeps its start time. After Stop, Start resumes and adds to the time
  // collected so far; Reset clears it.
  if (fRunning) return;
  fStartedAt = std::chrono::steady_clock::now();
  fRunning = true;
}

void TStopwatch::Stop() {
  if (!fRunning) return;
  fElapsed += std::chrono::steady_clock::now() - fStartedAt;
  fRunning = false;
}

std::int64_t TStopwatch::ElapsedMilliseconds() const {
  // The running stretch is added to a copy, so reading does not disturb the watch. Rounding down
  // happens once, on the sum: two runs of 0.6 ms read as 1, not 0.
  auto elapsed = fElapsed;
  if (fRunning) elapsed += std::chrono::steady_clock::now() - fStartedAt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

// --- Spin lock ---------------------------------------------------------------------------------

std::uint64_t TSpinLock::OwnerToken() const { return fTracking ? CurrentThreadToken() : 1; }

bool TSpinLock::TryAcquire(std::uint64_t token) {
  // The plain read keeps waiting threads from contending for write access to the cache line while
  // the lock is held. The exchange below decides who gets it, and its acquire order pairs with the
  // release in Exit.
  if (fOwner.load(std::memory_order_relaxed) != 0) return false;
  std::uint64_t expected = 0;
  return fOwner.compare_exchange_strong(expected, token, std::memory_order_acquire,
                                        std::memory_order_relaxed);
}

void TSpinLock::Enter() { TryEnter(INFINITE); }

bool TSpinLock::TryEnter(unsigned timeoutMs) {
  const std::uint64_t token = OwnerToken();
  // A relaxed read is enough, since no other thread ever stores this thread's token. Without
  // tracking the token is 1 for every thread, so ownership cannot be told.
  if (fTracking && fOwner.load(std::memory_order_relaxed) == token)
    throw ELockRecursionException(u"Lock recursion not allowed");
  if (TryAcquire(token)) return true;
  if (timeoutMs == 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  unsigned round = 0;
  for (;;) {
    SpinBackoff(round);
    if (TryAcquire(token)) return true;
    // Tested after a failed attempt, so a lock freed during the last backoff is still taken. With
    // INFINITE the deadline is ignored.
    if (timeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return false;
  }
}

void TSpinLock::Exit() {
  if (fTracking && fOwner.load(std::memory_order_relaxed) != CurrentThreadToken())
    throw EInvalidOperation(u"Thread does not own lock");
  fOwner.store(0, std::memory_order_release);
}

bool TSpinLock::IsLockedByCurrentThread() const {
  if (!fTracking) throw EInvalidOperation(u"Thread tracking not enabled");
  return fOwner.load(std::memory_order_relaxed) == CurrentThreadToken();
}

// --- Event -------------------------------------------------------------------------------------

void TEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> lock(fLock);
    fSignaled = true;
  }
  // An auto-reset signal serves one waiter, so waking more would be wasted. With nobody waiting
  // the signal stays set for the next WaitFor, and setting it twice before then still releases one
  // wait.
  if (fManualReset)
    fChanged.notify_all();
  else
    fChanged.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> lock(fLock);
  fSignaled = false;
}

TWaitResult TEvent::WaitFor(unsigned timeoutMs) {
  std::unique_lock<std::mutex> lock(fLock);
  if (!SysThreadsDetail::WaitUntilReady(fChanged, lock, timeoutMs, [this] { return fSignaled; }))
    return wrTimeout;
  // Cleared under the same lock hold that saw it set, so two waiters cannot consume one signal. A
  // manual-reset event stays set until ResetEvent.
  if (!fManualReset) fSignaled = false;
  return wrSignaled;
}
