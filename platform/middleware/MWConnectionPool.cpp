/*
 * Hands out connections one caller at a time, from a state that the pool and its leases share.
 * Both GetBestConnection and Lease go through MWPoolTake, which prefers an idle connection, then a
 * new one from the factory, then waits on Unlocked until the deadline. Unlocking, adding, closing
 * and raising the maximum change the state under Mutex and then notify, so waiters test again.
 * Factory calls and the closing of removed connections run without the mutex, as either may be
 * slow.
 */
#include "platform/middleware/MWConnectionPool.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

struct TMWPoolState {
  std::mutex Mutex;
  std::condition_variable Unlocked;  // a connection became idle, or a slot or the pool went
  // Held by pointer so that the addresses given to callers stay valid when the vector grows or an
  // element is erased.
  std::vector<std::unique_ptr<TMWClientConnection>> Connections;
  TMWConnectionFactory Factory;
  int MaxConnections = 4;
  int Making = 0;  // factory calls under way, each holding a slot
  bool Closed = false;

  // The caller holds Mutex, as for the other members here that touch connections. With locked, the
  // new connection is never seen idle, so no waiter can take it from the caller that made it.
  TMWClientConnection* Add(std::unique_ptr<IMWRequestTarget> transport, bool locked) {
    // The constructor is private and open to this struct as a friend, which std::make_unique is
    // not.
    Connections.push_back(std::unique_ptr<TMWClientConnection>(new TMWClientConnection(this, std::move(transport))));
    if (locked) Lock(*Connections.back());
    return Connections.back().get();
  }

  // The count only goes up and unlocking leaves it alone, so its value identifies one particular
  // lock of the connection.
  static void Lock(TMWClientConnection& connection) {
    connection.fLocked = true;
    ++connection.fLockCount;
  }

  TMWClientConnection* FindIdle() const {
    for (const auto& c : Connections)
      if (!c->fLocked) return c.get();
    return nullptr;
  }

  TMWClientConnection* LockIdle() {
    TMWClientConnection* idle = FindIdle();
    if (idle) Lock(*idle);
    return idle;
  }

  static std::uint64_t LockCount(const TMWClientConnection& connection) { return connection.fLockCount; }

  // Compares the owner recorded in the connection, so the pointer must still refer to a living
  // one.
  bool Owns(const TMWClientConnection* connection) const { return connection->fState == this; }

  // False for an idle connection.
  bool Unlock(TMWClientConnection* connection) {
    if (!connection->fLocked) return false;
    connection->fLocked = false;
    return true;
  }

  // Takes the connection out of the pool; the caller closes it without the lock held, since a
  // transport may take its time to close.
  std::unique_ptr<TMWClientConnection> Remove(const TMWClientConnection* connection) {
    for (auto it = Connections.begin(); it != Connections.end(); ++it)
      if (it->get() == connection) {
        std::unique_ptr<TMWClientConnection> removed = std::move(*it);
        Connections.erase(it);
        return removed;
      }
    return nullptr;
  }
};

TMWClientConnectionPool::TMWClientConnectionPool(TComponent* owner)
    : TComponent(owner), fState(std::make_shared<TMWPoolState>()) {}

TMWClientConnectionPool::~TMWClientConnectionPool() {
  {
    std::lock_guard<std::mutex> lock(fState->Mutex);
    // Set under the mutex so that a waiter cannot test Closed, miss the notification and then
    // sleep until its deadline.
    fState->Closed = true;
  }
  fState->Unlocked.notify_all();
}

void TMWClientConnectionPool::SetConnectionFactory(TMWConnectionFactory factory) {
  std::lock_guard<std::mutex> lock(fState->Mutex);
  fState->Factory = std::move(factory);
}

int TMWClientConnectionPool::MaxConnections() const {
  std::lock_guard<std::mutex> lock(fState->Mutex);
  return fState->MaxConnections;
}

void TMWClientConnectionPool::SetMaxConnections(int value) {
  if (value < 1) throw EArgumentOutOfRangeException(u"MaxConnections must be at least 1");
  {
    std::lock_guard<std::mutex> lock(fState->Mutex);
    fState->MaxConnections = value;
  }
  // All are woken, since a higher maximum can make room for several at once; one added or unlocked
  // connection serves a single waiter.
  fState->Unlocked.notify_all();  // waiters may now grow the pool
}

void TMWClientConnectionPool::AddConnection(std::unique_ptr<IMWRequestTarget> transport) {
  if (!transport) throw EArgumentNilException(u"A connection needs a transport");
  {
    std::lock_guard<std::mutex> lock(fState->Mutex);
    fState->Add(std::move(transport), false);
  }
  fState->Unlocked.notify_one();
}

int TMWClientConnectionPool::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(fState->Mutex);
  return int(fState->Connections.size());
}

namespace {

// GetBestConnection, with the lock count of the connection taken (read under the same lock).
// `state` is a copy of its own, so it outlives the call even if the pool goes while it waits.
// With fresh, only a connection the factory makes now; `made` tells which kind was taken.
TMWClientConnection* MWPoolTake(const std::shared_ptr<TMWPoolState> state, int waitTimeoutMs,
                                std::uint64_t& lockCount, bool fresh, bool& made) {
  // One absolute deadline for the whole call, so repeated wake-ups do not lengthen the wait.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(waitTimeoutMs > 0 ? waitTimeoutMs : 0);
  made = false;
  std::unique_lock<std::mutex> lock(state->Mutex);
  if (fresh && !state->Factory) return nullptr;
  for (;;) {
    if (state->Closed) return nullptr;
    if (TMWClientConnection* idle = fresh ? nullptr : state->LockIdle()) {
      lockCount = TMWPoolState::LockCount(*idle);
      return idle;
    }
    // Factory calls under way count as connections: with a maximum of 4, 3 connections and 1 in
    // the making, 3 + 1 < 4 is false, so another caller waits instead of making a fifth.
    const bool room = int(state->Connections.size()) + state->Making < state->MaxConnections;
    if (fresh && !room) {
      if (const TMWClientConnection* idle = state->FindIdle()) {
        // Each round closes one idle connection and starts over, since the state may have changed
        // while unlocked. With the maximum lowered to 2 and 3 connections present, two idle ones
        // go before 1 < 2 lets the factory run.
        std::unique_ptr<TMWClientConnection> closed = state->Remove(idle);
        lock.unlock();
        closed.reset();
        lock.lock();
        continue;
      }
    }
    if (state->Factory && room) {
      // Copied under the lock, so SetConnectionFactory may replace the member while this call
      // runs.
      const TMWConnectionFactory factory = state->Factory;
      // Reserves the slot before the lock is released; every way out of the factory call below
      // gives it back.
      ++state->Making;
      lock.unlock();
      std::unique_ptr<IMWRequestTarget> transport;
      try {
        transport = factory();
      } catch (...) {
        lock.lock();
        --state->Making;
        lock.unlock();
        state->Unlocked.notify_one();  // the slot is free for a waiter
        throw;
      }
      lock.lock();
      --state->Making;
      if (!transport) {
        lock.unlock();
        state->Unlocked.notify_one();
        throw EMWException(MWRequestErrorCode, u"The connection factory made no transport.");
      }
      TMWClientConnection* added = state->Add(std::move(transport), true);
      lockCount = TMWPoolState::LockCount(*added);
      made = true;
      return added;
    }
    // A wake-up proves nothing by itself, as another caller may have been quicker, so the loop
    // tests everything again. With a timeout of 0 the deadline has already passed, and this
    // amounts to a single check.
    if (state->Unlocked.wait_until(lock, deadline) == std::cv_status::timeout) {
      // A fresh request has no use for an idle connection, so the last look is skipped.
      if (state->Closed || fresh) return nullptr;
      TMWClientConnection* idle = state->LockIdle();  // one last look: an unlock may have come with the timeout
      if (idle) lockCount = TMWPoolState::LockCount(*idle);
      return idle;
    }
  }
}

}  // namespace

TMWClientConnection* TMWClientConnectionPool::GetBestConnection(int waitTimeoutMs) {
  std::uint64_t lockCount;
  bool made;
  return MWPoolTake(fState, waitTimeoutMs, lockCount, false, made);
}

void TMWClientConnectionPool::UnlockConnection(TMWClientConnection* connection) {
  if (!connection) return;
  bool unlocked;
  {
    std::lock_guard<std::mutex> lock(fState->Mutex);
    // Thrown before anything changes; the guard releases the mutex on the way out.
    if (!fState->Owns(connection)) throw EInvalidOperation(u"The connection does not belong to this pool");
    unlocked = fState->Unlock(connection);
  }
  if (unlocked) fState->Unlocked.notify_one();
}

TMWConnectionLease TMWClientConnectionPool::Lease(int waitTimeoutMs, bool fresh) {
  std::uint64_t lockCount = 0;
  bool made = false;
  TMWClientConnection* connection = MWPoolTake(fState, waitTimeoutMs, lockCount, fresh, made);
  return connection ? TMWConnectionLease(fState, connection, lockCount, made) : TMWConnectionLease();
}

TMWConnectionLease::TMWConnectionLease(TMWConnectionLease&& other) noexcept
    : fState(std::move(other.fState)), fConnection(other.fConnection), fLock(other.fLock), fMade(other.fMade) {
  other.fConnection = nullptr;
}

TMWConnectionLease& TMWConnectionLease::operator=(TMWConnectionLease&& other) noexcept {
  if (this != &other) {
    // Ends the lock this lease already holds; overwriting the members first would leave that
    // connection locked.
    Release();
    fState = std::move(other.fState);
    fConnection = other.fConnection;
    fLock = other.fLock;
    fMade = other.fMade;
    other.fConnection = nullptr;
  }
  return *this;
}

void TMWConnectionLease::Release() noexcept { End(false); }

void TMWConnectionLease::Drop() noexcept { End(true); }

void TMWConnectionLease::End(bool drop) noexcept {
  if (!fConnection) return;
  bool unlocked;
  std::unique_ptr<TMWClientConnection> dropped;
  {
    std::lock_guard<std::mutex> lock(fState->Mutex);
    // Acts only on this lease's own lock. If it was taken at count 5, then unlocked by hand and
    // locked by another caller, the count is 6 and nothing happens; if nobody locked it again, the
    // count is still 5 but Unlock returns false.
    unlocked = TMWPoolState::LockCount(*fConnection) == fLock && fState->Unlock(fConnection);
    if (unlocked && drop) dropped = fState->Remove(fConnection);
  }
  fConnection = nullptr;
  // Closed after the mutex is released, and before a waiter is told of the free slot.
  dropped.reset();
  if (unlocked) fState->Unlocked.notify_one();  // an idle connection, or room for a new one
  // Comes last: once the pool is gone this may be the final reference, and it takes the mutex, the
  // condition variable and the remaining connections with it.
  fState.reset();
}
