/*
 * Leases numbered transports from a connection pool and tells by the number which connection a
 * caller got. A lease or GetBestConnection locks a connection for one holder; releasing the lease
 * or calling UnlockConnection makes it idle again, and the factory runs when none is idle and the
 * maximum leaves room. A wait of 0 turns "nothing free" into an immediate empty result, so the
 * tests can probe the lock state without blocking. Connections taken with GetBestConnection have
 * no lease behind them and stay locked until unlocked by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/middleware/MWConnectionPool.h"

namespace {

// A transport that answers with its number and notices when two callers use it at once.
class TMWPoolTransport : public IMWRequestTarget {
 public:
  explicit TMWPoolTransport(int id) : fId(id) {}
  Variant Request(const TMWRequestContext&, const String&, const String&, const String&,
                  const std::vector<Variant>&) override {
    // fetch_add gives the count before the addition, so anything but 0 means another caller is
    // still inside this transport.
    if (fUsers.fetch_add(1) != 0) Overlaps.fetch_add(1);
    // Gives other threads a chance to run while the user count is raised; without it an overlap
    // would rarely be seen.
    std::this_thread::yield();
    fUsers.fetch_sub(1);
    return Variant(fId);
  }

  // Shared by all transports, so a test that reads it has to reset it first.
  static inline std::atomic<int> Overlaps{0};

 private:
  int fId;
  std::atomic<int> fUsers{0};
};

// Fetches the number through a real Request, which also proves the transport can still be called.
// The transport must not be null.
int MWPoolId(IMWRequestTarget* transport) {
  return int(transport->Request(TMWRequestContext(), u"", u"", u"", {}).ToInt64());
}

// A pool whose factory numbers its transports 1, 2, ... and counts its calls.
struct TMWPoolFixture {
  TMWClientConnectionPool Pool;
  std::atomic<int> Made{0};

  explicit TMWPoolFixture(int maxConnections) {
    Pool.SetMaxConnections(maxConnections);
    // The factory captures this fixture, so it has to stay where it was built. The atomic
    // increment gives distinct numbers even when several threads make connections at once.
    Pool.SetConnectionFactory([this] { return std::make_unique<TMWPoolTransport>(++Made); });
  }
};

}  // namespace

TEST(MWConnectionPool, LeasesAreExclusiveAndIdleConnectionsComeBack) {
  TMWPoolFixture f(2);
  EXPECT_EQ(f.Pool.ConnectionCount(), 0);  // made on demand only
  TMWConnectionLease a = f.Pool.Lease(0);
  TMWConnectionLease b = f.Pool.Lease(0);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_NE(a.Connection(), b.Connection());
  // The sum 1 + 2 holds whichever lease got which transport.
  EXPECT_EQ(MWPoolId(a.Transport()) + MWPoolId(b.Transport()), 3);
  EXPECT_FALSE(f.Pool.Lease(0));  // at the maximum and none idle
  EXPECT_EQ(f.Pool.GetBestConnection(0), nullptr);

  TMWClientConnection* first = a.Connection();
  a.Release();
  EXPECT_FALSE(a);
  EXPECT_EQ(a.Transport(), nullptr);
  TMWClientConnection* again = f.Pool.GetBestConnection(0);
  EXPECT_EQ(again, first);  // the idle one, not a new one
  EXPECT_EQ(f.Made, 2);
  // This connection came without a lease, so nothing else would unlock it.
  f.Pool.UnlockConnection(again);
  EXPECT_EQ(f.Pool.ConnectionCount(), 2);
}

TEST(MWConnectionPool, UnlockIgnoresNilAndIdleButRefusesAForeignConnection) {
  TMWPoolFixture f(1);
  TMWPoolFixture other(1);
  TMWClientConnection* c = f.Pool.GetBestConnection(0);
  ASSERT_NE(c, nullptr);
  f.Pool.UnlockConnection(nullptr);
  EXPECT_THROW(other.Pool.UnlockConnection(c), EInvalidOperation);
  EXPECT_EQ(f.Pool.GetBestConnection(0), nullptr);  // still locked after the refused unlock
  f.Pool.UnlockConnection(c);
  // The second unlock finds the connection idle already and must change nothing.
  f.Pool.UnlockConnection(c);
  EXPECT_EQ(f.Pool.GetBestConnection(0), c);
  // A lease of a connection unlocked by hand does not unlock it again under a new holder.
  f.Pool.UnlockConnection(c);
  {
    TMWConnectionLease lease = f.Pool.Lease(0);
    // Unlocks behind the lease's back; the next line locks the same connection for a new holder
    // while the old lease still exists.
    f.Pool.UnlockConnection(lease.Connection());
    EXPECT_EQ(f.Pool.GetBestConnection(0), c);
  }
  // The lease has been destroyed by now. Had it unlocked the connection again, this call would get
  // c instead of nothing.
  EXPECT_EQ(f.Pool.GetBestConnection(0), nullptr);
}

TEST(MWConnectionPool, ALeaseUnlocksWhenAnExceptionUnwindsPastIt) {
  TMWPoolFixture f(1);
  try {
    TMWConnectionLease lease = f.Pool.Lease(0);
    ASSERT_TRUE(lease);
    throw EMWException(MWRequestErrorCode, u"request failed");
  } catch (const EMWException&) {
  }
  // With a maximum of 1 and no wait, this succeeds only if unwinding destroyed the first lease and
  // unlocked its connection.
  TMWConnectionLease next = f.Pool.Lease(0);
  EXPECT_TRUE(next);
  EXPECT_EQ(f.Made, 1);
}

TEST(MWConnectionPool, LeasesMoveAndAnAssignedLeaseLetsGoOfItsOwn) {
  TMWPoolFixture f(2);
  TMWConnectionLease a = f.Pool.Lease(0);
  TMWClientConnection* ca = a.Connection();
  TMWConnectionLease moved(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(moved.Connection(), ca);
  TMWConnectionLease b = f.Pool.Lease(0);
  b = std::move(moved);  // b's own connection is unlocked
  EXPECT_EQ(b.Connection(), ca);
  // Both connections exist by now, so this can only be the one b gave up in the assignment.
  TMWConnectionLease c = f.Pool.Lease(0);
  EXPECT_TRUE(c);
  EXPECT_NE(c.Connection(), ca);
  EXPECT_FALSE(f.Pool.Lease(0));
}

TEST(MWConnectionPool, WaitsForAnUnlockAndGivesNothingAfterTheTimeout) {
  TMWPoolFixture f(1);
  TMWClientConnection* held = f.Pool.GetBestConnection(0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(f.Pool.GetBestConnection(30), nullptr);
  // A negative wait does not mean forever: the connection is still held, so an endless wait would
  // hang here.
  EXPECT_EQ(f.Pool.GetBestConnection(-1), nullptr);

  std::thread unlocker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    f.Pool.UnlockConnection(held);
  });
  // The long wait is only an upper bound; the call returns once the other thread unlocks, after
  // about 20 ms.
  EXPECT_EQ(f.Pool.GetBestConnection(60000), held);
  unlocker.join();

  // A connection added while a caller waits is the one it gets.
  TMWClientConnectionPool bare;
  std::thread adder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bare.AddConnection(std::make_unique<TMWPoolTransport>(9));
  });
  // This pool has no factory, so only AddConnection in the other thread can end the wait with a
  // connection.
  TMWConnectionLease lease = bare.Lease(60000);
  adder.join();
  ASSERT_TRUE(lease);
  EXPECT_EQ(MWPoolId(lease.Transport()), 9);
}

TEST(MWConnectionPool, AddedConnectionsCountTowardTheMaximum) {
  TMWPoolFixture f(1);
  f.Pool.AddConnection(std::make_unique<TMWPoolTransport>(7));
  TMWConnectionLease lease = f.Pool.Lease(0);
  ASSERT_TRUE(lease);
  EXPECT_EQ(MWPoolId(lease.Transport()), 7);
  EXPECT_FALSE(f.Pool.Lease(0));
  EXPECT_EQ(f.Made, 0);
  // Raising the maximum opens room for one more, so the next lease makes the factory's first
  // transport while 7 stays locked.
  f.Pool.SetMaxConnections(2);
  EXPECT_TRUE(f.Pool.Lease(0));
  EXPECT_EQ(f.Made, 1);

  EXPECT_THROW(f.Pool.SetMaxConnections(0), EArgumentOutOfRangeException);
  EXPECT_THROW(f.Pool.AddConnection(nullptr), EArgumentNilException);
  EXPECT_EQ(TMWClientConnectionPool().MaxConnections(), 4);
}

TEST(MWConnectionPool, FactoryFailuresReachTheCallerAndFreeTheirSlot) {
  TMWClientConnectionPool pool;
  pool.SetMaxConnections(1);
  int calls = 0;
  // Three outcomes in turn: the first call throws, the second gives no transport, the third
  // succeeds and numbers its transport 3.
  pool.SetConnectionFactory([&]() -> std::unique_ptr<IMWRequestTarget> {
    ++calls;
    if (calls == 1) throw EMWException(12, u"server not reachable");
    if (calls == 2) return nullptr;
    return std::make_unique<TMWPoolTransport>(calls);
  });
  try {
    pool.GetBestConnection(0);
    ADD_FAILURE() << "no error";
  } catch (const EMWException& e) {
    EXPECT_EQ(e.Code(), 12);
    EXPECT_EQ(e.Message(), u"server not reachable");
  }
  try {
    pool.GetBestConnection(0);
    ADD_FAILURE() << "no error";
  } catch (const EMWException& e) {
    // A null transport is reported as the pool's own request error, whereas the factory's
    // exception above arrives with its code and message unchanged.
    EXPECT_EQ(e.Code(), MWRequestErrorCode);
  }
  EXPECT_EQ(pool.ConnectionCount(), 0);
  TMWConnectionLease lease = pool.Lease(0);  // the failed attempts left the one slot free
  ASSERT_TRUE(lease);
  EXPECT_EQ(MWPoolId(lease.Transport()), 3);
}

// A failed connection leaves the pool; a fresh lease is always a new connection, made in the
// room of an idle one when the pool is full, and a lease tells which kind it holds.
TEST(MWConnectionPool, DroppedConnectionsGoAndFreshLeasesAreNewConnections) {
  TMWPoolFixture f(2);
  TMWConnectionLease a = f.Pool.Lease(0);
  EXPECT_TRUE(a.Made());
  a.Release();
  a = f.Pool.Lease(0);
  EXPECT_FALSE(a.Made());  // the idle one again
  EXPECT_EQ(MWPoolId(a.Transport()), 1);
  // Unlike Release, this takes the connection out of the pool, so transport 1 never comes back and
  // the next two are 2 and 3.
  a.Drop();
  EXPECT_FALSE(a);
  EXPECT_EQ(f.Pool.ConnectionCount(), 0);

  TMWConnectionLease b = f.Pool.Lease(0);
  TMWConnectionLease c = f.Pool.Lease(0);
  EXPECT_EQ(MWPoolId(b.Transport()) + MWPoolId(c.Transport()), 2 + 3);
  // The second argument asks for a new connection instead of an idle one.
  EXPECT_FALSE(f.Pool.Lease(0, true));  // full, none idle
  b.Release();
  TMWConnectionLease fresh = f.Pool.Lease(0, true);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh.Made());
  EXPECT_EQ(MWPoolId(fresh.Transport()), 4);  // not the idle 2, which made room for it
  EXPECT_EQ(f.Pool.ConnectionCount(), 2);

  // A lease whose connection was unlocked meanwhile drops nothing.
  TMWClientConnection* held = c.Connection();
  f.Pool.UnlockConnection(held);
  // The lock was already given up by hand, so the lease no longer has a claim on the connection
  // and the count stays at 2.
  c.Drop();
  EXPECT_EQ(f.Pool.ConnectionCount(), 2);

  TMWClientConnectionPool withoutFactory;
  withoutFactory.AddConnection(std::make_unique<TMWPoolTransport>(9));
  // A fresh lease needs a factory. The idle connection is not handed out in its place, though the
  // plain lease below gets it.
  EXPECT_FALSE(withoutFactory.Lease(0, true));
  EXPECT_TRUE(withoutFactory.Lease(0));
}

TEST(MWConnectionPool, ALeaseKeepsItsConnectionAliveAfterThePoolIsGone) {
  auto pool = std::make_unique<TMWClientConnectionPool>();
  pool->AddConnection(std::make_unique<TMWPoolTransport>(5));
  pool->AddConnection(std::make_unique<TMWPoolTransport>(6));
  TMWConnectionLease lease = pool->Lease(0);
  ASSERT_TRUE(lease);
  pool.reset();
  EXPECT_EQ(MWPoolId(lease.Transport()), 5);
  // Releasing has to work without the pool it came from.
  lease.Release();
  EXPECT_FALSE(lease);
}

TEST(MWConnectionPool, ThreadsNeverShareAConnection) {
  TMWPoolFixture f(3);
  TMWPoolTransport::Overlaps = 0;
  std::atomic<int> misses{0};
  std::vector<std::thread> threads;
  // 8 threads compete for 3 connections over 1600 leases, so waiting and handing over happen
  // constantly.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        TMWConnectionLease lease = f.Pool.Lease(60000);
        if (!lease) {
          ++misses;
          continue;
        }
        MWPoolId(lease.Transport());
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(misses, 0);
  EXPECT_EQ(TMWPoolTransport::Overlaps, 0);
  // Fewer than 3 is possible when the threads happen to run mostly one after another.
  EXPECT_LE(f.Made, 3);
  EXPECT_EQ(f.Pool.ConnectionCount(), f.Made);
}
