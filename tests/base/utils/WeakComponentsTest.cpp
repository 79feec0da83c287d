/*
 * Checks weak references to components and dictionaries keyed by components, both of which rely on
 * free notification: a listener component registers with its target and hears when that target
 * dies. Tests observe this from two sides, through the reference or dictionary losing its entry
 * and through a recorder that notes when a listener dies. Component access belongs to the main
 * thread, so a reference released on a worker leaves its listener queued until CheckSynchronize
 * runs. The last tests cover the hash and the shared comparer behind the dictionary keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "base/utils/uTiWeakComponentDictionary.h"
#include "base/utils/uTiWeakComponentRef.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysThreads.h"

namespace {

// Records the components whose removal it is told of; a dying free-notification partner (such as
// a weak reference's listener) shows up here.
class TRecorder : public TComponent {
 public:
  explicit TRecorder(TComponent* aOwner = nullptr) : TComponent(aOwner) {}
  std::vector<TComponent*> Removed;

 protected:
  // The pointers kept here belong to components being destroyed, so tests may compare them but
  // must not dereference them.
  void Notification(TComponent* aComponent, TOperation aOperation) override {
    TComponent::Notification(aComponent, aOperation);
    if (aOperation == opRemove) Removed.push_back(aComponent);
  }
};

// Counts the live instances in a counter the test owns.
class TCounted {
 public:
  // Holds a reference to the counter, so the counter has to outlive each instance; tests declare
  // it before the dictionary that owns the values.
  explicit TCounted(int& aLive) : FLive(aLive) { ++FLive; }
  ~TCounted() { --FLive; }
  // A copy would lower the counter on destruction without having raised it.
  TCounted(const TCounted&) = delete;
  TCounted& operator=(const TCounted&) = delete;

 private:
  int& FLive;
};

struct IProbe : virtual IInterface {};
class TProbe : public TInterfacedObject, public IProbe {};

// Joins before returning, so the work may capture the caller's locals by reference and the caller
// can read the results without a lock. An exception that escaped the work would end the process.
template <class F>
void OnWorker(F aWork) {
  std::thread worker(std::move(aWork));
  worker.join();
}

class WeakComponents : public ::testing::Test {
 protected:
  // Makes the thread that runs the test count as the main thread, which the thread checks below
  // depend on.
  void SetUp() override { InitMainThread(); }
  // Listeners of references released off the main thread wait in the queue.
  void TearDown() override {
    // Each call handles what is queued and returns false once nothing was left, so no listener
    // carries over into the next test.
    while (CheckSynchronize()) {
    }
  }
};

}  // namespace

// --- Weak references -----------------------------------------------------------------------

TEST_F(WeakComponents, FreeingAComponentClearsEveryReferenceToIt) {
  auto* form = Create<TRecorder>(nullptr);
  auto* child = Create<TRecorder>(form);
  auto* loose = Create<TRecorder>(nullptr);
  const TiWeakComponentRef<TRecorder> first(loose);
  const TiWeakComponentRef<TRecorder> copy = first;
  const auto second = TiWeakComponentRef<TRecorder>::Create(loose);
  // A reference typed as the base class tracks the same object as those typed as TRecorder.
  const TiWeakComponentRef<TComponent> asBase(loose);
  const TiWeakComponentRef<TRecorder> toChild(child);
  EXPECT_EQ(first.Deref(), loose);
  EXPECT_EQ(copy.Deref(), loose);
  EXPECT_EQ(second.Deref(), loose);
  EXPECT_EQ(asBase.Deref(), loose);

  loose->Free();
  EXPECT_EQ(first.Deref(), nullptr);
  EXPECT_EQ(copy.Deref(), nullptr);
  EXPECT_EQ(second.Deref(), nullptr);
  EXPECT_EQ(asBase.Deref(), nullptr);
  // The child belongs to form, so freeing the unrelated component must not disturb its reference.
  EXPECT_EQ(toChild.Deref(), child);

  form->Free();  // frees the child too
  EXPECT_EQ(toChild.Deref(), nullptr);
}

TEST_F(WeakComponents, DereferencingOffTheMainThread) {
  auto* target = Create<TComponent>(nullptr);
  const TiWeakComponentRef<TComponent> ref(target);
  // Three ways to get an empty reference. With no component behind them, they may be read on any
  // thread.
  const TiWeakComponentRef<TComponent> empties[] = {TiWeakComponentRef<TComponent>(),
                                                    TiWeakComponentRef<TComponent>(nullptr),
                                                    TiWeakComponentRef<TComponent>::Create(nullptr)};
  int emptyNil = 0;
  bool emptyRaised = false;
  String message, className;
  // The worker just stores what it saw; the expectations run on the main thread after the join.
  OnWorker([&] {
    try {
      // Adds one for each null result, so three empty references give 3.
      for (const auto& empty : empties) emptyNil += empty.Deref() == nullptr;
    } catch (...) {
      emptyRaised = true;
    }
    try {
      (void)ref.Deref();
    } catch (const Exception& e) {
      message = e.Message();
      className = e.ClassName();
    }
  });
  EXPECT_EQ(emptyNil, 3);
  EXPECT_FALSE(emptyRaised);
  EXPECT_EQ(message, u"TComponent objects must only be accessed on the main thread");
  EXPECT_EQ(className, u"Exception");
  EXPECT_EQ(ref.Deref(), target);  // the main thread may
  for (const auto& empty : empties) EXPECT_EQ(empty.Deref(), nullptr);
  target->Free();
}

TEST_F(WeakComponents, ListenerMovesItsRegistrationWithTheTarget) {
  auto* first = Create<TRecorder>(nullptr);
  auto* second = Create<TRecorder>(nullptr);
  auto* listener = Create<TiWeakComponentRefListener>();
  listener->SetTarget(first);
  // Retargeting must unregister from the first component as well as register with the second.
  listener->SetTarget(second);
  EXPECT_EQ(listener->Target(), second);
  listener->Free();
  EXPECT_TRUE(first->Removed.empty());  // no longer linked to the old target
  // The listener is already freed here; its address serves for comparison alone.
  EXPECT_EQ(second->Removed, (std::vector<TComponent*>{listener}));

  listener = Create<TiWeakComponentRefListener>();
  listener->SetTarget(first);
  // Here the target dies before the listener, which must drop its pointer.
  first->Free();
  EXPECT_EQ(listener->Target(), nullptr);
  listener->SetTarget(nullptr);  // nothing to unregister from
  listener->Free();
  second->Free();
}

TEST_F(WeakComponents, CopiesShareOneListenerFreedWithTheLastOnTheMainThread) {
  auto* target = Create<TRecorder>(nullptr);
  auto ref = std::make_unique<TiWeakComponentRef<TRecorder>>(target);
  auto copy = std::make_unique<TiWeakComponentRef<TRecorder>>(*ref);
  ref.reset();
  // An entry in Removed would mean the listener had died, so the empty list shows that it is still
  // alive.
  EXPECT_TRUE(target->Removed.empty());  // the copy still holds the listener
  EXPECT_EQ(copy->Deref(), target);
  copy.reset();
  EXPECT_EQ(target->Removed.size(), 1u);  // freed at once, without a CheckSynchronize
  target->Free();
}

TEST_F(WeakComponents, ReleasedOnAWorkerFreesItsListenerAtTheNextCheckSynchronize) {
  auto* target = Create<TRecorder>(nullptr);
  auto ref = std::make_unique<TiWeakComponentRef<TRecorder>>(target);
  OnWorker([&ref] { ref.reset(); });
  // The reference is gone, but the worker may not free a component itself, so the target has heard
  // nothing yet.
  EXPECT_TRUE(target->Removed.empty());
  // Returns true because the queued release ran during this call.
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(target->Removed.size(), 1u);
  target->Free();
}

TEST_F(WeakComponents, TargetFreedWhileTheReleasedListenerWaitsInTheQueue) {
  auto* target = Create<TRecorder>(nullptr);
  auto ref = std::make_unique<TiWeakComponentRef<TRecorder>>(target);
  OnWorker([&ref] { ref.reset(); });
  target->Free();  // the waiting listener hears of it and lets go
  // Freeing the listener now must not reach back to the target, which no longer exists.
  EXPECT_TRUE(CheckSynchronize());
}

// --- Weak dictionaries ---------------------------------------------------------------------

TEST_F(WeakComponents, NotificationListenerReportsThroughItsEvent) {
  auto* listener = Create<TiComponentNotificationListener>();
  auto* silent = Create<TComponent>(nullptr);
  listener->FreeNotification(silent);
  silent->Free();  // no handler yet: nothing to call

  std::vector<std::pair<TComponent*, TOperation>> heard;
  // The handler refers to the local vector, which must stay alive for as long as the listener can
  // call it.
  listener->SetOnNotification([&heard](TComponent* aComponent, TOperation aOperation) {
    heard.emplace_back(aComponent, aOperation);
  });
  auto* watched = Create<TComponent>(nullptr);
  listener->FreeNotification(watched);
  watched->Free();
  EXPECT_EQ(heard, (std::vector<std::pair<TComponent*, TOperation>>{{watched, opRemove}}));
  listener->Free();
}

TEST_F(WeakComponents, FreeingAKeyRemovesItFromEveryDictionary) {
  int live = 0;
  TiWeakComponentDictionary<std::unique_ptr<TCounted>> owning;
  TiWeakComponentDictionary<int> plain(8);
  auto* a = Create<TComponent>(nullptr);
  auto* b = Create<TComponent>(nullptr);
  owning.Add(a, std::make_unique<TCounted>(live));
  owning.Add(b, std::make_unique<TCounted>(live));
  plain.Add(a, 1);
  plain.Add(b, 2);

  a->Free();
  // One freed key has to reach two independent dictionaries, each with its own value type.
  EXPECT_EQ(owning.Count(), 1);
  EXPECT_EQ(plain.Count(), 1);
  EXPECT_FALSE(owning.ContainsKey(a));
  EXPECT_FALSE(plain.ContainsKey(a));
  EXPECT_EQ(live, 1);  // the owned value died with its entry
  EXPECT_EQ(plain.Items(b), 2);

  b->Free();
  EXPECT_EQ(owning.Count(), 0);
  EXPECT_EQ(plain.Count(), 0);
  EXPECT_EQ(live, 0);
}

TEST_F(WeakComponents, FreeingAnOwnerDropsTheKeysItOwns) {
  TiWeakComponentDictionary<int> dict;
  auto* form = Create<TComponent>(nullptr);
  auto* edit = Create<TComponent>(form);
  auto* label = Create<TComponent>(form);
  auto* other = Create<TComponent>(nullptr);
  dict.Add(form, 0);
  dict.Add(edit, 1);
  dict.Add(label, 2);
  dict.Add(other, 3);
  // Destroying the form also destroys edit and label, so three of the four entries go and the
  // count drops to 1.
  form->Free();
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_TRUE(dict.ContainsKey(other));
  other->Free();
}

TEST_F(WeakComponents, InterfaceValuesAreReleasedWithTheirEntry) {
  TiWeakComponentDictionary<IPtr<IProbe>> dict;
  auto* key = Create<TComponent>(nullptr);
  IPtr<IProbe> probe = MakeInterfaced<IProbe, TProbe>();
  // Observes the object without keeping it alive.
  const TWeakInterface<IProbe> watch(probe);
  dict.Add(key, probe);
  // From here the dictionary's own reference keeps the probe alive.
  probe.Reset();
  IPtr<IProbe> got;
  EXPECT_TRUE(dict.TryGetValue(key, got));
  // TryGetValue handed out a further reference; it must be dropped, or the probe would outlive its
  // entry.
  got.Reset();
  EXPECT_TRUE(watch.Alive());
  key->Free();
  EXPECT_FALSE(watch.Alive());
  EXPECT_FALSE(dict.TryGetValue(key, got));
}

TEST_F(WeakComponents, RemovingAKeyByHandThenFreeingItLeavesTheDictionaryAlone) {
  int live = 0;
  TiWeakComponentDictionary<std::unique_ptr<TCounted>> dict;
  auto* a = Create<TComponent>(nullptr);
  auto* b = Create<TComponent>(nullptr);
  dict.Add(a, std::make_unique<TCounted>(live));
  dict.Add(b, std::make_unique<TCounted>(live));
  dict.Remove(a);
  dict.Remove(a);  // absent now: no error
  // Removing the key destroyed its value at once, while the key component itself stays alive.
  EXPECT_EQ(live, 1);
  a->Free();
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_TRUE(dict.ContainsKey(b));
  EXPECT_EQ(live, 1);
  b->Free();
}

TEST_F(WeakComponents, ExtractHandsOverTheValueAndStopsWatching) {
  int live = 0;
  auto* kept = Create<TRecorder>(nullptr);
  auto* taken = Create<TRecorder>(nullptr);
  std::unique_ptr<TCounted> value;
  {
    TiWeakComponentDictionary<std::unique_ptr<TCounted>> dict;
    dict.Add(kept, std::make_unique<TCounted>(live));
    dict.Add(taken, std::make_unique<TCounted>(live));
    value = dict.Extract(taken);
    EXPECT_NE(value, nullptr);
    // Extracting an absent key gives back an empty value instead of raising an error.
    EXPECT_EQ(dict.Extract(taken), nullptr);
    EXPECT_EQ(dict.Count(), 1);
    // Both values still live: one in the dictionary, the other in the local variable that received
    // it.
    EXPECT_EQ(live, 2);
  }
  EXPECT_EQ(live, 1);  // the dictionary freed what it still owned
  // Only the key still registered heard the dictionary's listener die.
  EXPECT_TRUE(taken->Removed.empty());
  // Destroying the dictionary freed its listener, and the key still registered with it was told.
  EXPECT_EQ(kept->Removed.size(), 1u);
  // Keys outliving the dictionary hold no stale link to its listener.
  kept->Free();
  taken->Free();
}

TEST_F(WeakComponents, ClearFreesTheValuesAndUnregistersEveryKey) {
  int live = 0;
  auto* a = Create<TRecorder>(nullptr);
  auto* b = Create<TRecorder>(nullptr);
  {
    TiWeakComponentDictionary<std::unique_ptr<TCounted>> dict;
    dict.Add(a, std::make_unique<TCounted>(live));
    dict.Add(b, std::make_unique<TCounted>(live));
    dict.Clear();
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_EQ(live, 0);
    // Clear ends the watching of the old keys but leaves the dictionary usable, so this key must
    // be registered anew.
    dict.Add(a, std::make_unique<TCounted>(live));  // watched again after the clear
    a->Free();
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_EQ(live, 0);
  }
  // Had Clear left b registered, the death of the dictionary's listener at the end of the block
  // would appear here.
  EXPECT_TRUE(b->Removed.empty());
  b->Free();
}

TEST_F(WeakComponents, AddingAndReadingEntries) {
  int live = 0;
  TiWeakComponentDictionary<std::unique_ptr<TCounted>> dict;
  auto* a = Create<TComponent>(nullptr);
  auto* b = Create<TComponent>(nullptr);
  dict.Add(a, std::make_unique<TCounted>(live));
  try {
    dict.Add(a, std::make_unique<TCounted>(live));
    FAIL() << "a duplicate key was added";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Duplicates not allowed");
  }
  // The rejected Add also destroyed the value it was given, so the counter is back at 1 and the
  // first entry is intact.
  EXPECT_EQ(live, 1);
  try {
    dict.Items(b);
    FAIL() << "an absent key was found";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Item not found");
  }
  // Find reports an absent key with a null pointer, where Items raises an error.
  EXPECT_EQ(dict.Find(b), nullptr);

  // Left dangling by the replacement below, so it is used for comparison alone. The new value is
  // allocated while the old one still lives, so the two addresses must differ.
  TCounted* first = dict.Items(a).get();
  dict.AddOrSetValue(a, std::make_unique<TCounted>(live));
  EXPECT_EQ(live, 1);  // the replaced value died
  EXPECT_NE(dict.Items(a).get(), first);
  dict.AddOrSetValue(b, std::make_unique<TCounted>(live));  // new key: watched like Add's
  b->Free();
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_EQ(live, 1);

  int walked = 0;
  // Counts the entries whose key is a; the removed b must not turn up in the walk.
  for (const auto& entry : dict) walked += entry.first == a;
  EXPECT_EQ(walked, 1);
  a->Free();
  EXPECT_EQ(live, 0);
}

// A value may free another key of the same dictionary as it dies (caches of controls do).
TEST_F(WeakComponents, ValueFreeingAnotherKeyAsItDies) {
  class TFreesOnDeath {
   public:
    explicit TFreesOnDeath(TComponent* aVictim) : FVictim(aVictim) {}
    ~TFreesOnDeath() { FVictim->Free(); }
    TFreesOnDeath(const TFreesOnDeath&) = delete;
    TFreesOnDeath& operator=(const TFreesOnDeath&) = delete;

   private:
    TComponent* FVictim;
  };
  TiWeakComponentDictionary<std::unique_ptr<TFreesOnDeath>> dict;
  auto* a = Create<TComponent>(nullptr);
  auto* b = Create<TComponent>(nullptr);
  auto* c = Create<TComponent>(nullptr);
  // Freeing a destroys this value, which frees b, so a second removal starts while the first is
  // still under way. The dictionary must already be consistent when a value's destructor runs.
  dict.Add(a, std::make_unique<TFreesOnDeath>(b));
  dict.Add(b, nullptr);
  dict.Add(c, nullptr);
  a->Free();
  // Three entries less a and b leaves c.
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_TRUE(dict.ContainsKey(c));
  c->Free();
}

// --- The component key comparer ------------------------------------------------------------

TEST(JenkinsHashLittle, KnownVectors) {
  const char* const text = "Four score and seven years ago";
  struct Case {
    const char* data;
    std::size_t length;
    std::uint32_t initVal, expected;
  };
  // The start value changes the result even for empty data, and the text's length of 30 leaves out
  // its terminating zero.
  const Case cases[] = {
      {"", 0, 0, 0xDEADBEEFu},
      {"", 0, 0xDEADBEEFu, 0xBD5B7DDEu},
      {text, 30, 0, 0x17770551u},
      {text, 30, 1, 0xCD628161u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JenkinsHashLittle(c.data, c.length, c.initVal), c.expected) << c.length << " " << c.initVal;
}

TEST(TiComponentPointerComparer, IdentityAndTheHashOfTheAddress) {
  static_assert(sizeof(TComponent*) == 8, "the hash covers a 64-bit address");
  auto* a = Create<TComponent>(nullptr);
  auto* b = Create<TComponent>(nullptr);
  const TiComponentPointerComparer* comparer = SharedComponentPointerComparer();
  EXPECT_EQ(SharedComponentPointerComparer(), comparer);
  EXPECT_TRUE(comparer->Equals(a, a));
  EXPECT_FALSE(comparer->Equals(a, b));
  // The null pointer is hashed like any other address.
  for (TComponent* key : {a, b, static_cast<TComponent*>(nullptr)}) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(key);
    // The hash covers the eight bytes of the address itself, not the component it points to, so
    // hashing never reads the object.
    EXPECT_EQ(comparer->GetHashCode(key), JenkinsHashLittle(&address, 8, 0));
  }
  EXPECT_NE(comparer->GetHashCode(a), comparer->GetHashCode(b));
  a->Free();
  b->Free();
}

TEST(TiComponentPointerComparer, RecreatedAfterFinalisation) {
  (void)SharedComponentPointerComparer();
  // Drops the shared comparer while no dictionary is using it; the dictionaries of the earlier
  // tests were locals and are gone.
  uTiWeakComponentDictionary_Finalize();
  uTiWeakComponentDictionary_Finalize();  // twice is harmless
  TiWeakComponentDictionary<int> dict;  // takes a fresh shared comparer
  auto* key = Create<TComponent>(nullptr);
  dict.Add(key, 1);
  EXPECT_EQ(dict.Items(key), 1);
  key->Free();
  // Removal on free still works with the comparer created after finalization.
  EXPECT_EQ(dict.Count(), 0);
}
