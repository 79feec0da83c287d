// The framework's unordered set, and the equality comparer that unordered containers of the
// framework accept in place of the element type's default equality.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/rtl/SysEnumerators.h"
#include "platform/rtl/SysInterfaces.h"

// Equality and hash of T, for containers that must not use T's own. Equal values must hash alike.
template <class T>
class TiEqualityComparer {
 public:
  virtual ~TiEqualityComparer() = default;
  virtual bool Equals(const T& aLeft, const T& aRight) const = 0;
  virtual std::size_t GetHashCode(const T& aValue) const = 0;
};

// An unordered set. Without a comparer the element type's default equality applies: interfaces
// (IPtr), objects and pointers compare by identity, strings by exact, case-sensitive content.
// Enumeration order is the hash table's, not insertion order.
template <class T>
class TiHashSet {
  // Hash and equality in one: the comparer when there is one, else std::hash and operator==.
  struct TKeyOps {
    std::shared_ptr<const TiEqualityComparer<T>> Comparer;
    std::size_t operator()(const T& aValue) const {
      return Comparer ? Comparer->GetHashCode(aValue) : std::hash<T>{}(aValue);
    }
    bool operator()(const T& aLeft, const T& aRight) const {
      return Comparer ? Comparer->Equals(aLeft, aRight) : bool(aLeft == aRight);
    }
  };
  using TItems = std::unordered_set<T, TKeyOps, TKeyOps>;

 public:
  using const_iterator = typename TItems::const_iterator;

  // aCapacity is a hint; a nil comparer means the default equality of T.
  explicit TiHashSet(int aCapacity = 0, std::shared_ptr<const TiEqualityComparer<T>> aComparer = nullptr)
      : FItems(Buckets(aCapacity), TKeyOps{aComparer}, TKeyOps{aComparer}) {}
  TiHashSet(const TiHashSet&) = delete;
  TiHashSet& operator=(const TiHashSet&) = delete;

  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }

  // Adding an element already present changes nothing.
  void Add(const T& aValue) { FItems.insert(aValue); }
  // Removing an absent element is no error.
  void Remove(const T& aValue) { FItems.erase(aValue); }
  bool Contains(const T& aValue) const { return FItems.find(aValue) != FItems.end(); }
  void Clear() { FItems.clear(); }

  // Replaces the elements with aOther's; this set keeps its own comparer. Assigning a set to
  // itself changes nothing (clearing first would otherwise empty it).
  void Assign(const TiHashSet& aOther) {
    if (&aOther == this) return;
    Clear();
    FItems.reserve(aOther.FItems.size());
    for (const T& value : aOther) Add(value);
  }
  // Replaces the elements with the array's, in array order; duplicates collapse.
  void Assign(const std::vector<T>& aOther) {
    Clear();
    FItems.reserve(aOther.size());
    for (const T& value : aOther) Add(value);
  }

  // Keeps only the elements aOther contains (as aOther's comparer judges).
  void Intersect(const TiHashSet& aOther) {
    TiHashSet kept;
    for (const T& value : *this)
      if (aOther.Contains(value)) kept.Add(value);
    Assign(kept);
  }

  // The elements in enumeration order.
  std::vector<T> ToArray() const { return std::vector<T>(FItems.begin(), FItems.end()); }

  // For range-for loops. Changing the set while walking it invalidates the walk.
  const_iterator begin() const { return FItems.begin(); }
  const_iterator end() const { return FItems.end(); }

  // A polymorphic walker over the set, for code that takes any enumerator; it reads the set in
  // place, so use it while the set lives and stays unchanged.
  std::unique_ptr<TEnumerator<T>> GetEnumerator() const { return std::make_unique<TiHashSetEnumerator>(FItems); }

 private:
  class TiHashSetEnumerator final : public TEnumerator<T> {
   public:
    explicit TiHashSetEnumerator(const TItems& aItems) : FItems(aItems), FCurrent(aItems.end()) {}
    bool MoveNext() override {
      if (!FStarted) {
        FStarted = true;
        FCurrent = FItems.begin();
      } else if (FCurrent != FItems.end()) {
        ++FCurrent;
      }
      return FCurrent != FItems.end();
    }
    T Current() const override { return *FCurrent; }

   private:
    const TItems& FItems;
    const_iterator FCurrent;
    bool FStarted = false;
  };

  static std::size_t Buckets(int aCapacity) { return aCapacity > 0 ? std::size_t(aCapacity) : 0; }

  TItems FItems;
};
