// Threads and synchronisation: the main-thread identity and its work queue (TThread.Queue,
// Synchronize, CheckSynchronize), worker threads, the processors a thread may use, a monotonic
// clock, a bounded blocking queue, a spin lock and an event.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

constexpr unsigned INFINITE = 0xFFFFFFFF;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// --- Main-thread identity ----------------------------------------------------------------------
// Start-up records the thread that runs the main loop. Until it does, the process's initial
// thread is the main thread.
void InitMainThread();
bool IsMainThread();
// The id of the main thread; a default id while it is unknown (nothing recorded and never asked
// from the initial thread).
std::thread::id MainThreadID();

// --- The main-thread queue ---------------------------------------------------------------------
// Runs, on the main thread, every closure queued before the call; closures queued while they run
// wait for the next call. When the queue is empty it first waits up to timeoutMs for work
// (a negative timeout waits without limit). Returns true when any closure ran. An exception from
// a queued closure propagates; the closures behind it stay queued. Raises EInvalidOperation when
// called from another thread.
bool CheckSynchronize(int timeoutMs = 0);
// Called (from the queuing thread) whenever work is queued for the main thread, so a UI loop
// blocked in its own wait can wake up and call CheckSynchronize. An empty function removes it.
void SetWakeMainThread(std::function<void()> wake);

// --- Worker threads and the static queue operations -------------------------------------------
// A worker thread runs Execute once Start is called. Terminate only asks: Execute polls
// Terminated(), and a subclass that blocks overrides TerminatedSet to wake itself.
// The base destructor terminates and waits for a running thread, but by then the subclass is
// gone: a subclass whose Execute uses its own members (or that relies on TerminatedSet) must call
// Terminate() and WaitFor() in its own destructor.
class TThread {
 public:
  TThread() = default;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  virtual ~TThread();

  // Starts the thread; raises EInvalidOperation when it was started before.
  void Start();
  void Terminate();
  bool Terminated() const { return fTerminated.load(std::memory_order_acquire); }
  bool Started() const { return fStarted; }
  bool Finished() const { return fFinished.load(std::memory_order_acquire); }
  // Waits until Execute has returned. On the main thread the main-thread queue keeps being
  // served meanwhile, so a worker blocked in Synchronize cannot deadlock the wait. Returns at
  // once for a thread never started; raises EInvalidOperation when a thread waits for itself.
  void WaitFor();
  // The message of the exception that escaped Execute; empty when none did.
  String FatalException() const;
  std::exception_ptr FatalExceptionPtr() const;

  // Runs proc on the main thread: at once when called there, otherwise at the next
  // CheckSynchronize. The owner is a token for RemoveQueuedEvents.
  static void Queue(std::function<void()> proc);
  static void Queue(const void* owner, std::function<void()> proc);
  // Always appends to the main-thread queue, even on the main thread.
  static void ForceQueue(std::function<void()> proc);
  static void ForceQueue(const void* owner, std::function<void()> proc);
  // Runs proc on the main thread and waits for it; at once when already there. An exception
  // from proc propagates to the caller.
  static void Synchronize(std::function<void()> proc);
  // Drops the closures queued with this owner that have not run yet (a thread's destructor drops
  // its own); nullptr matches those queued without an owner. Synchronize calls are never
  // dropped: their callers are waiting.
  static void RemoveQueuedEvents(const void* owner);

 protected:
  virtual void Execute() = 0;
  // Called by Terminate after the flag is set.
  virtual void TerminatedSet() {}
  // Terminates and waits for a started thread without raising, for destructors: a main-thread
  // closure that fails while waiting is queued again, to be raised at the next CheckSynchronize.
  void TerminateAndWaitFromDestructor();

 private:
  void Run();

  std::thread fThread;
  std::atomic<std::thread::id> fThreadID{};  // set by the thread itself: fThread may not be yet
  std::mutex fJoinLock;
  bool fStarted = false;
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fFinished{false};
  mutable std::mutex fFatalLock;
  std::exception_ptr fFatal;
  String fFatalText;
};

// --- Processors ------------------------------------------------------------------------------
// How many processors the calling thread may run on at once: the processors of its affinity mask,
// no more than the CPU quota of its cgroup (or of one above it) allows, rounded up; at least 1.
// Unlike std::thread::hardware_concurrency it sees `taskset` and a container's CPU limit, which is
// what decides whether waiting by spinning can ever see the other side move. Read anew on each
// call: the mask and the quota may change while the process runs.
int ProcessorCount();

namespace SysThreadsDetail {
// The processors a cgroup v2 "cpu.max" text ("<quota> <period>" in microseconds) allows; 0 for
// "max" (no quota) and for a text that is not a quota.
double CpuMaxQuota(std::string_view aText);
// The same for cgroup v1's "cpu.cfs_quota_us" and "cpu.cfs_period_us" texts; a quota of -1 is
// none.
double CfsQuota(std::string_view aQuotaUs, std::string_view aPeriodUs);
// Reads a whole file; nothing when it cannot be read.
using TReadFile = std::function<std::optional<std::string>(const std::string&)>;
// The least quota of the process's cgroups, from the text of /proc/self/cgroup: for each listed
// hierarchy that controls the CPU, the cgroup's own quota file under /sys/fs/cgroup and those of
// the cgroups above it (a limit there binds too, and a container sees its own cgroup as a root
// whose files are those of its topmost folder). 0 when no quota is set.
double CgroupCpuQuota(std::string_view aProcSelfCgroup, const TReadFile& aRead);
// aAffinity processors, no more than aQuota (0: none) rounded up; at least 1.
int UsableProcessors(int aAffinity, double aQuota);
}  // namespace SysThreadsDetail

// --- Monotonic clock ---------------------------------------------------------------------------
// Milliseconds of the steady clock; only differences are meaningful.
std::uint64_t TickCount64();

class TStopwatch {
 public:
  static TStopwatch StartNew();
  void Reset();  // stops and clears
  void Start();
  void Stop();
  std::int64_t ElapsedMilliseconds() const;
  bool IsRunning() const { return fRunning; }

 private:
  std::chrono::steady_clock::duration fElapsed{};
  std::chrono::steady_clock::time_point fStartedAt{};
  bool fRunning = false;
};

// --- Bounded blocking queue --------------------------------------------------------------------
namespace SysThreadsDetail {
// Waits on cv until ready() holds; false when timeoutMs passes first. The deadline is fixed at
// the call so spurious wake-ups do not extend it.
template <class Ready>
bool WaitUntilReady(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                    unsigned timeoutMs, Ready ready) {
  if (timeoutMs == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}
}  // namespace SysThreadsDetail

// Producers block while Depth items wait, consumers while it is empty. After DoShutDown pushes
// fail with wrAbandoned; pops still take what is left, then fail with wrAbandoned. The items sit
// in a vector that keeps its storage, so a queue in steady use allocates nothing per item; a
// side that must wait is signalled only when it sleeps.
template <class T>
class TThreadedQueue {
 public:
  explicit TThreadedQueue(int depth = 10, unsigned pushTimeoutMs = INFINITE,
                          unsigned popTimeoutMs = INFINITE)
      : fDepth(depth), fPushTimeout(pushTimeoutMs), fPopTimeout(popTimeoutMs) {
    if (depth < 1) throw EArgumentOutOfRangeException(u"Queue depth must be at least 1");
  }
  TThreadedQueue(const TThreadedQueue&) = delete;
  TThreadedQueue& operator=(const TThreadedQueue&) = delete;

  // With `spin`, a full queue is watched (without the lock) that long before the producer goes
  // to sleep: a consumer that takes everything at once makes room within that time.
  TWaitResult PushItem(T item, std::chrono::nanoseconds spin = {}) {
    if (spin.count() > 0)
      SpinWhile([this] { return fCount.load(std::memory_order_acquire) >= std::size_t(fDepth); }, spin);
    std::unique_lock<std::mutex> lock = Lock();
    const bool ready = WaitCounted(fNotFull, lock, fPushTimeout, fWaitingPushers,
                                   [this] { return fShutDown || Size() < std::size_t(fDepth); });
    if (fShutDown) return wrAbandoned;
    if (!ready) return wrTimeout;
    PushBack(std::move(item));
    ++fTotalPushed;
    const bool wake = fWaitingPoppers > 0;
    lock.unlock();
    if (wake) fNotEmpty.notify_one();
    return wrSignaled;
  }

  TWaitResult PopItem(T& out) {
    std::unique_lock<std::mutex> lock = Lock();
    WaitCounted(fNotEmpty, lock, fPopTimeout, fWaitingPoppers, [this] { return fShutDown || Size() > 0; });
    if (Size() == 0) return fShutDown ? wrAbandoned : wrTimeout;
    out = PopFront();
    ++fTotalPopped;
    const bool wake = fWaitingPushers > 0;
    lock.unlock();
    if (wake) fNotFull.notify_one();
    return wrSignaled;
  }

  // PopItem for everything waiting: the items are appended to `out` in order (an empty `out`
  // trades storage with the queue, so the lock is held for no copying at all), and the room they
  // leave goes to every waiting producer at once: a consumer that handles items in batches takes
  // the lock once per batch. With `spin`, an empty queue is watched (without the lock) that long
  // before the consumer goes to sleep, so a steady stream of items never has to wake it.
  TWaitResult PopAllItems(std::vector<T>& out, std::chrono::nanoseconds spin = {}) {
    if (spin.count() > 0) SpinWhile([this] { return fCount.load(std::memory_order_acquire) == 0; }, spin);
    std::unique_lock<std::mutex> lock = Lock();
    WaitCounted(fNotEmpty, lock, fPopTimeout, fWaitingPoppers, [this] { return fShutDown || Size() > 0; });
    if (Size() == 0) return fShutDown ? wrAbandoned : wrTimeout;
    fTotalPopped += Size();
    if (out.empty() && fHead == 0) {
      out.swap(fItems);
    } else {
      out.insert(out.end(), std::make_move_iterator(fItems.begin() + std::ptrdiff_t(fHead)),
                 std::make_move_iterator(fItems.end()));
      fItems.clear();
    }
    fHead = 0;
    fCount.store(0, std::memory_order_release);
    const bool wake = fWaitingPushers > 0;
    lock.unlock();
    if (wake) fNotFull.notify_all();
    return wrSignaled;
  }

  int QueueSize() const {
    std::lock_guard<std::mutex> lock(fLock);
    return int(Size());
  }
  std::uint64_t TotalItemsPushed() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fTotalPushed;
  }
  std::uint64_t TotalItemsPopped() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fTotalPopped;
  }

  void DoShutDown() {
    {
      std::lock_guard<std::mutex> lock(fLock);
      fShutDown = true;
    }
    fNotFull.notify_all();
    fNotEmpty.notify_all();
  }
  bool ShutDown() const {
    std::lock_guard<std::mutex> lock(fLock);
    return fShutDown;
  }

 private:
  // The lock is held only for a few moves, so a thread that finds it taken tries again a few
  // times before it sleeps in the kernel (and makes the holder wake it there).
  std::unique_lock<std::mutex> Lock() const {
    std::unique_lock<std::mutex> lock(fLock, std::try_to_lock);
    for (int attempt = 0; !lock.owns_lock() && attempt < 200; ++attempt) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
      lock.try_lock();
    }
    if (!lock.owns_lock()) lock.lock();
    return lock;
  }

  // WaitUntilReady, counted in `waiting` while it sleeps: the other side signals only when
  // someone sleeps, which spares a system call on every item that finds its consumer busy.
  template <class Ready>
  static bool WaitCounted(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, unsigned timeoutMs,
                          int& waiting, Ready ready) {
    if (ready()) return true;
    ++waiting;
    const bool result = SysThreadsDetail::WaitUntilReady(cv, lock, timeoutMs, ready);
    --waiting;
    return result;
  }

  // Watches without the lock while `waiting()` holds, for at most `spin`; the caller then takes
  // the lock and sleeps if it still has to.
  template <class Waiting>
  static void SpinWhile(Waiting waiting, std::chrono::nanoseconds spin) {
    if (!waiting()) return;
    const auto until = std::chrono::steady_clock::now() + spin;
    for (unsigned n = 1; waiting(); ++n) {
      if (n % 256 == 0 && std::chrono::steady_clock::now() >= until) return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#else
      std::this_thread::yield();
#endif
    }
  }

  // Under fLock. The waiting items are fItems[fHead..]; popped ones leave a gap at the front that
  // a push closes once the storage is full.
  std::size_t Size() const { return fItems.size() - fHead; }
  void PushBack(T&& item) {
    if (fHead > 0 && fItems.size() == fItems.capacity()) {
      fItems.erase(fItems.begin(), fItems.begin() + std::ptrdiff_t(fHead));
      fHead = 0;
    }
    fItems.push_back(std::move(item));
    fCount.store(Size(), std::memory_order_release);
  }
  T PopFront() {
    T item = std::move(fItems[fHead++]);
    if (fHead == fItems.size()) {
      fItems.clear();
      fHead = 0;
    }
    fCount.store(Size(), std::memory_order_release);
    return item;
  }

  const int fDepth;
  const unsigned fPushTimeout;
  const unsigned fPopTimeout;
  mutable std::mutex fLock;
  std::condition_variable fNotFull;
  std::condition_variable fNotEmpty;
  std::vector<T> fItems;
  std::size_t fHead = 0;               // the oldest waiting item
  std::atomic<std::size_t> fCount{0};  // Size(), for SpinWhile to watch without the lock
  std::uint64_t fTotalPushed = 0;
  std::uint64_t fTotalPopped = 0;
  int fWaitingPushers = 0;  // threads asleep in a push, and in a pop
  int fWaitingPoppers = 0;
  bool fShutDown = false;
};

// --- Spin lock ---------------------------------------------------------------------------------
// A lock for very short sections. With thread tracking the owner is remembered: re-entry by the
// owner raises ELockRecursionException and Exit by another thread raises EInvalidOperation.
// Waiters spin briefly, then yield and sleep so a holder on a busy machine gets to run.
class TSpinLock {
 public:
  explicit TSpinLock(bool enableThreadTracking = true) : fTracking(enableThreadTracking) {}
  TSpinLock(const TSpinLock&) = delete;
  TSpinLock& operator=(const TSpinLock&) = delete;

  void Enter();
  void Exit();
  // Zero tries once; INFINITE waits like Enter.
  bool TryEnter(unsigned timeoutMs = 0);
  bool IsLocked() const { return fOwner.load(std::memory_order_relaxed) != 0; }
  // Raises EInvalidOperation without thread tracking.
  bool IsLockedByCurrentThread() const;
  bool IsThreadTrackingEnabled() const { return fTracking; }

 private:
  std::uint64_t OwnerToken() const;
  bool TryAcquire(std::uint64_t token);

  const bool fTracking;
  std::atomic<std::uint64_t> fOwner{0};  // 0 free; the owner's token, or 1 without tracking
};

class TSpinLockGuard {
 public:
  explicit TSpinLockGuard(TSpinLock& lock) : fLock(lock) { fLock.Enter(); }
  ~TSpinLockGuard() { fLock.Exit(); }
  TSpinLockGuard(const TSpinLockGuard&) = delete;
  TSpinLockGuard& operator=(const TSpinLockGuard&) = delete;

 private:
  TSpinLock& fLock;
};

// --- Event -------------------------------------------------------------------------------------
// A manual-reset event stays signalled until ResetEvent and releases every waiter; an
// auto-reset event releases one waiter and resets itself.
class TEvent {
 public:
  explicit TEvent(bool manualReset = true, bool initialState = false)
      : fManualReset(manualReset), fSignaled(initialState) {}
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(unsigned timeoutMs = INFINITE);

 private:
  const bool fManualReset;
  bool fSignaled;
  std::mutex fLock;
  std::condition_variable fChanged;
};
