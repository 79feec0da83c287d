// A dictionary keyed by components that drops an entry when its key component is freed, and the
// pieces it is made of: a listener component that reports notifications through an event, and
// the identity comparer for component keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "base/utils/uTiHashSet.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysObjects.h"

// A component, created without an owner, that passes every notification it receives on to
// OnNotification (after the inherited handling).
class TiComponentNotificationListener : public TComponent {
 public:
  using TNotificationEvent = std::function<void(TComponent* aComponent, TOperation aOperation)>;

  TiComponentNotificationListener() : TComponent(nullptr) {}

  const TNotificationEvent& OnNotification() const { return FOnNotification; }
  void SetOnNotification(TNotificationEvent aValue) { FOnNotification = std::move(aValue); }

 protected:
  void Notification(TComponent* aComponent, TOperation aOperation) override;

 private:
  TNotificationEvent FOnNotification;
};

// Bob Jenkins' lookup3 hashlittle: the 32-bit hash of aLength bytes, started from
// 0xDEADBEEF + aLength + aInitVal. The bytes are read little-endian on every machine.
std::uint32_t JenkinsHashLittle(const void* aData, std::size_t aLength, std::uint32_t aInitVal);

// Component keys are equal when they are the same object; the hash is JenkinsHashLittle of the
// object address (8 bytes on a 64-bit machine) with initial value 0.
class TiComponentPointerComparer final : public TiEqualityComparer<TComponent*> {
 public:
  bool Equals(TComponent* const& aLeft, TComponent* const& aRight) const override { return aLeft == aRight; }
  std::size_t GetHashCode(TComponent* const& aValue) const override;
};

// One instance for every dictionary, created on first use (main thread) and freed by
// uTiWeakComponentDictionary_Finalize; no dictionary may outlive the finalisation.
const TiComponentPointerComparer* SharedComponentPointerComparer();
void uTiWeakComponentDictionary_Finalize();

// A dictionary keyed by components, for the main thread. Each key is watched through free
// notification, and an entry disappears when its key component is freed. Values are owned as V
// owns: a std::unique_ptr value is freed with its entry, an IPtr value releases its reference,
// a raw pointer is not touched.
template <class V>
class TiWeakComponentDictionary {
  struct THash {
    const TiComponentPointerComparer* Comparer;
    std::size_t operator()(TComponent* aKey) const { return Comparer->GetHashCode(aKey); }
  };
  struct TEqual {
    const TiComponentPointerComparer* Comparer;
    bool operator()(TComponent* aLeft, TComponent* aRight) const { return Comparer->Equals(aLeft, aRight); }
  };
  using TItems = std::unordered_map<TComponent*, V, THash, TEqual>;

 public:
  using iterator = typename TItems::iterator;
  using const_iterator = typename TItems::const_iterator;

  explicit TiWeakComponentDictionary(int aCapacity = 0)
      : FItems(aCapacity > 0 ? std::size_t(aCapacity) : 0, THash{SharedComponentPointerComparer()},
               TEqual{SharedComponentPointerComparer()}) {}
  // The listener goes first, so no key reports to a dictionary being destroyed; then the values.
  ~TiWeakComponentDictionary() { FreeAndNil(FListener); }
  // The listener's handler refers to this dictionary: it stays where it was made.
  TiWeakComponentDictionary(const TiWeakComponentDictionary&) = delete;
  TiWeakComponentDictionary& operator=(const TiWeakComponentDictionary&) = delete;

  int Count() const { return int(FItems.size()); }
  bool ContainsKey(TComponent* aKey) const { return FItems.find(aKey) != FItems.end(); }

  // Raises EListError "Duplicates not allowed" when aKey is present.
  void Add(TComponent* aKey, V aValue) {
    if (ContainsKey(aKey)) throw EListError(u"Duplicates not allowed");
    KeyAdded(aKey);
    FItems.emplace(aKey, std::move(aValue));
  }
  // Adds the entry, or replaces the value of a present key (the old value dies).
  void AddOrSetValue(TComponent* aKey, V aValue) {
    const auto it = FItems.find(aKey);
    if (it == FItems.end())
      Add(aKey, std::move(aValue));
    else
      std::swap(it->second, aValue);  // the old value dies with the parameter, after the swap
  }

  // The value of aKey; raises EListError "Item not found" when absent.
  V& Items(TComponent* aKey) {
    const auto it = FItems.find(aKey);
    if (it == FItems.end()) throw EListError(u"Item not found");
    return it->second;
  }
  // The stored value, nil when aKey is absent.
  V* Find(TComponent* aKey) {
    const auto it = FItems.find(aKey);
    return it == FItems.end() ? nullptr : &it->second;
  }
  const V* Find(TComponent* aKey) const {
    const auto it = FItems.find(aKey);
    return it == FItems.end() ? nullptr : &it->second;
  }
  // A copy of the value (for copyable V); false and aValue untouched when absent.
  bool TryGetValue(TComponent* aKey, V& aValue) const {
    const V* found = Find(aKey);
    if (found) aValue = *found;
    return found != nullptr;
  }

  // Removes the entry (its value dies) and stops watching the key; an absent key is no error.
  void Remove(TComponent* aKey) { Extract(aKey); }
  // Removes the entry and hands its value to the caller; V{} when absent.
  V Extract(TComponent* aKey) {
    auto node = FItems.extract(aKey);
    if (node.empty()) return V{};
    KeyRemoved(aKey);
    return std::move(node.mapped());
  }
  void Clear() {
    for (const auto& entry : FItems) KeyRemoved(entry.first);
    // The values die after the table is empty, so a value that frees a key finds nothing stale.
    TItems dying(0, FItems.hash_function(), FItems.key_eq());
    dying.swap(FItems);
  }

  // Entries in the hash table's order. Changing the dictionary while walking it (freeing a key
  // component included) invalidates the walk.
  iterator begin() { return FItems.begin(); }
  iterator end() { return FItems.end(); }
  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }

 private:
  void KeyAdded(TComponent* aKey) {
    if (!FListener) {
      FListener = Create<TiComponentNotificationListener>();
      FListener->SetOnNotification([this](TComponent* aComponent, TOperation aOperation) {
        if (aOperation == opRemove) Remove(aComponent);
      });
    }
    FListener->FreeNotification(aKey);
  }
  void KeyRemoved(TComponent* aKey) {
    if (FListener) FListener->RemoveFreeNotification(aKey);
  }

  TItems FItems;
  TiComponentNotificationListener* FListener = nullptr;
};
