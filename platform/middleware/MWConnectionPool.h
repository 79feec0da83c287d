// A pool of client connections, each holding one transport. A caller locks a connection for one
// request, exclusively, and unlocks it afterwards; others wait for it or get one of their own
// while the pool may grow. Safe to use from several threads.
//
// Connections are added ready-made (AddConnection) or made on demand by the factory, up to
// MaxConnections in all. The factory is called without the pool's lock held, so it may connect
// slowly, and possibly from several threads at once; what it raises reaches the caller.
//
// Lifetime: the pool's connections live in a state that TMWConnectionLease shares. Destroying the
// pool waits for nothing: callers still waiting get nothing, a connection still leased stays
// alive with its lease and is let go when the lease ends. A connection taken with
// GetBestConnection (no lease) must be unlocked before the pool goes; after that its pointer and
// its transport are gone with the pool.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/middleware/MWRequest.h"
#include "platform/rtl/SysObjects.h"

class TMWClientConnectionPool;
class TMWConnectionLease;
struct TMWPoolState;

class TMWClientConnection {
 public:
  TMWClientConnection(const TMWClientConnection&) = delete;
  TMWClientConnection& operator=(const TMWClientConnection&) = delete;

  // The connection's transport, owned by the connection.
  IMWRequestTarget* Transport() const { return fTransport.get(); }

 private:
  friend struct TMWPoolState;
  TMWClientConnection(TMWPoolState* state, std::unique_ptr<IMWRequestTarget> transport)
      : fState(state), fTransport(std::move(transport)) {}

  TMWPoolState* fState;  // the pool it belongs to
  std::unique_ptr<IMWRequestTarget> fTransport;
  // Guarded by the pool's mutex. Every lock counts up, so a lease unlocks only its own lock.
  bool fLocked = false;
  std::uint64_t fLockCount = 0;
};

using TMWConnectionFactory = std::function<std::unique_ptr<IMWRequestTarget>()>;

class TMWClientConnectionPool : public TComponent {
 public:
  explicit TMWClientConnectionPool(TComponent* owner = nullptr);
  ~TMWClientConnectionPool() override;

  // Makes a transport for a new connection. A factory that gives nil raises EMWException.
  void SetConnectionFactory(TMWConnectionFactory factory);
  // The most connections the factory makes the pool grow to (added ones count); 4 by default.
  // Raises EArgumentOutOfRangeException below 1. Lowering it closes no connection.
  int MaxConnections() const;
  void SetMaxConnections(int value);
  // A ready connection, idle; raises EArgumentNilException for a nil transport.
  void AddConnection(std::unique_ptr<IMWRequestTarget> transport);
  int ConnectionCount() const;

  // An idle connection, locked for the caller; a new one from the factory when none is idle and
  // the pool may grow. Otherwise waits up to waitTimeoutMs (none at 0 or below) for one to be
  // unlocked. nullptr when none could be had.
  TMWClientConnection* GetBestConnection(int waitTimeoutMs);
  // Makes a locked connection idle again. Nil and an idle connection are ignored; a connection of
  // another pool raises EInvalidOperation.
  void UnlockConnection(TMWClientConnection* connection);
  // GetBestConnection in a lease, which unlocks it when it ends; an empty lease when none. With
  // fresh, the connection is one the factory makes for this lease, never an idle one (an idle
  // one is closed when the pool has no room for another); without a factory the lease is empty.
  TMWConnectionLease Lease(int waitTimeoutMs, bool fresh = false);

 private:
  std::shared_ptr<TMWPoolState> fState;
};

// A locked connection that is unlocked when the lease ends, also when an exception unwinds
// past it. Move-only; a moved-from lease is empty. It keeps the pool's connections alive, so it
// may outlive the pool.
class TMWConnectionLease {
 public:
  TMWConnectionLease() = default;
  TMWConnectionLease(TMWConnectionLease&& other) noexcept;
  TMWConnectionLease& operator=(TMWConnectionLease&& other) noexcept;
  TMWConnectionLease(const TMWConnectionLease&) = delete;
  TMWConnectionLease& operator=(const TMWConnectionLease&) = delete;
  ~TMWConnectionLease() { Release(); }

  explicit operator bool() const { return fConnection != nullptr; }
  TMWClientConnection* Connection() const { return fConnection; }
  // nil for an empty lease.
  IMWRequestTarget* Transport() const { return fConnection ? fConnection->Transport() : nullptr; }
  // Unlocks now; the lease is empty afterwards. A connection unlocked meanwhile by
  // UnlockConnection, and perhaps locked again by another caller, is left as it is.
  void Release() noexcept;
  // Removes the connection from the pool and closes it (one that failed); the lease is empty
  // afterwards. A connection unlocked meanwhile is left as Release leaves it.
  void Drop() noexcept;
  // The factory made the connection for this lease; false for one that served before.
  bool Made() const { return fMade; }

 private:
  friend class TMWClientConnectionPool;
  TMWConnectionLease(std::shared_ptr<TMWPoolState> state, TMWClientConnection* connection, std::uint64_t lock,
                     bool made)
      : fState(std::move(state)), fConnection(connection), fLock(lock), fMade(made) {}
  void End(bool drop) noexcept;

  std::shared_ptr<TMWPoolState> fState;
  TMWClientConnection* fConnection = nullptr;
  std::uint64_t fLock = 0;  // the connection's lock count when leased
  bool fMade = false;
};
