// The framework's collection vocabulary: the immutable list TimList (every change returns a new
// list; copies share one array), the value-semantics list TiList, record enumerators over arrays,
// polymorphic enumerators (empty and mapped), the mapped comparer, inclusive ranges, the constant
// function and the array helpers Swap, SortAscending/SortArray and MapArray.
//
// Equality is the element type's operator== and ordering its operator<; for records that means
// their own operators, never a byte-wise comparison.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/utils/iTypes.h"
#include "platform/rtl/SysEnumerators.h"
#include "platform/rtl/SysExceptions.h"

// --- Comparers -----------------------------------------------------------------------------
// A comparison: negative when Left sorts before Right, 0 when equal, positive after.
template <class T>
using TiComparison = std::function<int(const T& Left, const T& Right)>;

// The element type's default order (operator<); for texts that is the ordinal order.
template <class T>
int TiDefaultCompare(const T& Left, const T& Right) {
  if (Left < Right) return -1;
  if (Right < Left) return 1;
  return 0;
}
template <class T>
TiComparison<T> TiDefaultComparer() {
  return [](const T& Left, const T& Right) { return TiDefaultCompare(Left, Right); };
}

// Compares T values by a key: the inner comparison of Mapping(Left) and Mapping(Right). The
// mapping runs for Right first, then for Left; mappings with side effects rely on that order.
template <class T, class K>
class TiMappedComparer {
 public:
  TiMappedComparer(TiComparison<K> aComparer, TiConstFunc<T, K> aMapping)
      : FInner(std::move(aComparer)), FMapping(std::move(aMapping)) {}
  static TiMappedComparer Create(TiComparison<K> aComparer, TiConstFunc<T, K> aMapping) {
    return TiMappedComparer(std::move(aComparer), std::move(aMapping));
  }

  int Compare(const T& Left, const T& Right) const {
    const K right = FMapping(Right);
    const K left = FMapping(Left);
    return FInner(left, right);
  }
  // Lets the comparer stand wherever a TiComparison<T> is expected.
  int operator()(const T& Left, const T& Right) const { return Compare(Left, Right); }

 private:
  TiComparison<K> FInner;
  TiConstFunc<T, K> FMapping;
};

// --- Array helpers -------------------------------------------------------------------------
template <class T>
void Swap(T& a, T& b) {
  using std::swap;
  swap(a, b);
}

// Not stable: equal elements may change places.
template <class T>
void SortArray(std::vector<T>& aArray, const std::type_identity_t<TiComparison<T>>& aComparer) {
  std::sort(aArray.begin(), aArray.end(),
            [&](const T& a, const T& b) { return aComparer(a, b) < 0; });
}
template <class T>
void SortAscending(std::vector<T>& aArray) {
  std::sort(aArray.begin(), aArray.end(),
            [](const T& a, const T& b) { return TiDefaultCompare(a, b) < 0; });
}

template <class A, class B>
std::vector<B> MapArray(const std::vector<A>& aArray,
                        const std::type_identity_t<TiConstFunc<A, B>>& aFunc) {
  std::vector<B> result;
  result.reserve(aArray.size());
  for (const A& element : aArray) result.push_back(aFunc(element));
  return result;
}

// --- Record enumerators --------------------------------------------------------------------
// Walks a shared array from before its first element. The array is shared, not copied, so an
// enumerator over a TimList costs no element copies.
template <class T>
class TiArrayEnumerator {
 public:
  explicit TiArrayEnumerator(std::shared_ptr<const std::vector<T>> aArray)
      : FArray(std::move(aArray)) {}
  explicit TiArrayEnumerator(std::vector<T> aArray)
      : FArray(std::make_shared<const std::vector<T>>(std::move(aArray))) {}
  static TiArrayEnumerator Create(std::shared_ptr<const std::vector<T>> aArray) {
    return TiArrayEnumerator(std::move(aArray));
  }

  bool MoveNext() {
    if (FIndex < Length()) ++FIndex;  // stays at Length once exhausted
    return FIndex < Length();
  }
  // Raises ERangeError before the first MoveNext and after the last element.
  const T& Current() const {
    if (FIndex < 0 || FIndex >= Length()) throw ERangeError(SysMessages::RangeError);
    return (*FArray)[size_t(FIndex)];
  }
  int Index() const { return FIndex; }

  TEnumeratorIterator<TiArrayEnumerator> begin() { return TEnumeratorIterator<TiArrayEnumerator>(this); }
  TEnumeratorIterator<TiArrayEnumerator> end() { return {}; }

 private:
  int Length() const { return FArray ? int(FArray->size()) : 0; }

  std::shared_ptr<const std::vector<T>> FArray;
  int FIndex = -1;
};

// What the indexed walk yields: the position with the element.
template <class T>
struct TiIndexedElement {
  int Index;
  T Value;
};

// The same walk for loops that need the position: for (auto [i, v] : list.Enumerate()).
template <class T>
class TiIndexedArrayEnumerator {
 public:
  explicit TiIndexedArrayEnumerator(std::shared_ptr<const std::vector<T>> aArray)
      : FInner(std::move(aArray)) {}
  explicit TiIndexedArrayEnumerator(std::vector<T> aArray) : FInner(std::move(aArray)) {}
  static TiIndexedArrayEnumerator Create(std::shared_ptr<const std::vector<T>> aArray) {
    return TiIndexedArrayEnumerator(std::move(aArray));
  }

  bool MoveNext() { return FInner.MoveNext(); }
  TiIndexedElement<T> Current() const { return {FInner.Index(), FInner.Current()}; }
  int Index() const { return FInner.Index(); }

  TEnumeratorIterator<TiIndexedArrayEnumerator> begin() {
    return TEnumeratorIterator<TiIndexedArrayEnumerator>(this);
  }
  TEnumeratorIterator<TiIndexedArrayEnumerator> end() { return {}; }

 private:
  TiArrayEnumerator<T> FInner;
};

// --- Polymorphic enumerators ---------------------------------------------------------------
// The walk of nothing: stands in for a container without elements.
template <class T>
class TiEmptyEnumerator : public TEnumerator<T> {
 public:
  bool MoveNext() override { return false; }
  T Current() const override { return T{}; }
};

// Walks an enumerator of A and yields Func(inner.Current()) as B. Frees the inner enumerator
// only when it was handed over (aOwnsInner).
template <class A, class B>
class TiMappedEnumerator : public TEnumerator<B> {
 public:
  TiMappedEnumerator(TEnumerator<A>* aInner, bool aOwnsInner, TiConstFunc<A, B> aFunc)
      : FInner(aInner), FFunc(std::move(aFunc)), FOwnsInner(aOwnsInner) {}
  ~TiMappedEnumerator() override {
    if (FOwnsInner) FreeAndNil(FInner);
  }

  bool MoveNext() override { return FInner->MoveNext(); }
  B Current() const override { return FFunc(FInner->Current()); }

 private:
  TEnumerator<A>* FInner;
  TiConstFunc<A, B> FFunc;
  bool FOwnsInner;
};

// --- TiList --------------------------------------------------------------------------------
// A mutable list with value semantics: copying a TiList copies its elements; Swap exchanges two
// lists' storage without copying. Positions outside the list raise
// EArgumentOutOfRangeException "Argument out of range".
template <class T>
class TiList {
 public:
  TiList() = default;
  TiList(std::initializer_list<T> aValues) : FList(aValues) {}

  void Swap(TiList& aOther) noexcept { FList.swap(aOther.FList); }

  int Count() const { return int(FList.size()); }
  const T& Items(int aIndex) const {
    CheckIndex(aIndex);
    return FList[size_t(aIndex)];
  }
  void SetItems(int aIndex, const T& aValue) {
    CheckIndex(aIndex);
    FList[size_t(aIndex)] = aValue;
  }
  const T& First() const { return Items(0); }
  const T& Last() const { return Items(Count() - 1); }

  // Returns the new element's index.
  int Add(const T& aValue) {
    FList.push_back(aValue);
    return Count() - 1;
  }
  void AddRange(std::initializer_list<T> aValues) { InsertRange(Count(), aValues); }
  // Any range-for source: a vector, another list, an enumerator (walked to its end).
  template <class R>
  void AddRange(R&& aValues) {
    InsertRange(Count(), std::forward<R>(aValues));
  }
  void Insert(int aIndex, const T& aValue) {
    CheckInsertIndex(aIndex);
    FList.insert(FList.begin() + aIndex, aValue);
  }
  void InsertRange(int aIndex, std::initializer_list<T> aValues) {
    CheckInsertIndex(aIndex);
    FList.insert(FList.begin() + aIndex, aValues.begin(), aValues.end());
  }
  template <class R>
  void InsertRange(int aIndex, R&& aValues) {
    CheckInsertIndex(aIndex);
    // Collected first so that a list can insert itself.
    std::vector<T> values;
    for (auto&& value : aValues) values.push_back(value);
    FList.insert(FList.begin() + aIndex, values.begin(), values.end());
  }

  // Removes the first element equal to aValue; its former index, or -1.
  int Remove(const T& aValue) {
    const int index = IndexOf(aValue);
    if (index >= 0) FList.erase(FList.begin() + index);
    return index;
  }
  void Delete(int aIndex) {
    CheckIndex(aIndex);
    FList.erase(FList.begin() + aIndex);
  }
  void DeleteRange(int aIndex, int aCount) {
    if (aIndex < 0 || aCount < 0 || aIndex > Count() - aCount) RangeError();
    FList.erase(FList.begin() + aIndex, FList.begin() + aIndex + aCount);
  }
  // Removes and returns the first element equal to aValue; the default value when there is none.
  T Extract(const T& aValue) {
    const int index = IndexOf(aValue);
    return index >= 0 ? ExtractAt(index) : T{};
  }
  T ExtractAt(int aIndex) {
    CheckIndex(aIndex);
    T value = std::move(FList[size_t(aIndex)]);
    FList.erase(FList.begin() + aIndex);
    return value;
  }
  void Exchange(int aIndex1, int aIndex2) {
    CheckIndex(aIndex1);
    CheckIndex(aIndex2);
    ::Swap(FList[size_t(aIndex1)], FList[size_t(aIndex2)]);
  }
  // Takes the element out at aCurIndex and puts it at aNewIndex (a position after the removal).
  void Move(int aCurIndex, int aNewIndex) {
    if (aCurIndex == aNewIndex) return;
    CheckIndex(aCurIndex);
    CheckIndex(aNewIndex);
    const auto first = FList.begin();
    if (aCurIndex < aNewIndex)
      std::rotate(first + aCurIndex, first + aCurIndex + 1, first + aNewIndex + 1);
    else
      std::rotate(first + aNewIndex, first + aCurIndex, first + aCurIndex + 1);
  }
  void Clear() { FList.clear(); }

  bool Contains(const T& aValue) const { return IndexOf(aValue) >= 0; }
  int IndexOf(const T& aValue) const {
    const auto it = std::find(FList.begin(), FList.end(), aValue);
    return it == FList.end() ? -1 : int(it - FList.begin());
  }
  int LastIndexOf(const T& aValue) const {
    for (int i = Count() - 1; i >= 0; --i)
      if (FList[size_t(i)] == aValue) return i;
    return -1;
  }
  void Reverse() { std::reverse(FList.begin(), FList.end()); }
  void Sort() { SortAscending(FList); }
  void Sort(const TiComparison<T>& aComparer) { SortArray(FList, aComparer); }
  // On a sorted list: true when aValue is there, aFoundIndex its first position; otherwise
  // aFoundIndex is where it would be inserted.
  bool BinarySearch(const T& aValue, int& aFoundIndex) const {
    return BinarySearch(aValue, aFoundIndex, TiDefaultComparer<T>());
  }
  bool BinarySearch(const T& aValue, int& aFoundIndex, const TiComparison<T>& aComparer) const {
    const auto it = std::lower_bound(FList.begin(), FList.end(), aValue,
                                     [&](const T& a, const T& b) { return aComparer(a, b) < 0; });
    aFoundIndex = int(it - FList.begin());
    return it != FList.end() && aComparer(*it, aValue) == 0;
  }

  std::vector<T> ToArray() const { return FList; }
  typename std::vector<T>::const_iterator begin() const { return FList.begin(); }
  typename std::vector<T>::const_iterator end() const { return FList.end(); }
  // The storage, for telling a copy from a shared list.
  const T* Data() const { return FList.data(); }

 private:
  [[noreturn]] static void RangeError() {
    throw EArgumentOutOfRangeException(u"Argument out of range");
  }
  void CheckIndex(int aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) RangeError();
  }
  void CheckInsertIndex(int aIndex) const {
    if (aIndex < 0 || aIndex > Count()) RangeError();
  }

  std::vector<T> FList;
};

// --- TimList -------------------------------------------------------------------------------
// An immutable list. Its array never changes once a list holds it, so copies share it and may be
// read from several threads; every changing operation edits a private copy and returns a list
// over that copy. Positions outside the list raise ERangeError "Range check error" (for Insert,
// Delete and Slice as well: a position past the end is a caller's mistake, not a request to
// clamp).
template <class T>
class TimList {
 public:
  TimList() = default;  // the empty list

  static TimList From(std::vector<T> aArray) { return Over(std::move(aArray)); }
  static TimList From(std::initializer_list<T> aValues) { return Over(std::vector<T>(aValues)); }
  static TimList From(const TiList<T>& aList) { return Over(aList.ToArray()); }
  static TimList Empty() { return TimList(); }

  int Count() const { return FList ? int(FList->size()) : 0; }
  const T& Items(int aIndex) const {
    CheckIndex(aIndex);
    return (*FList)[size_t(aIndex)];
  }

  TimList Add(const T& Value) const { return Insert(Value, Count()); }
  // Value goes before position aIndex (0..Count).
  TimList Insert(const T& Value, int aIndex) const {
    if (aIndex < 0 || aIndex > Count()) RangeError();
    std::vector<T> a = Copy();
    a.insert(a.begin() + aIndex, Value);
    return Over(std::move(a));
  }
  TimList Delete(int aIndex, int aCount) const {
    if (aIndex < 0 || aCount < 0 || aIndex > Count() - aCount) RangeError();
    std::vector<T> a = Copy();
    a.erase(a.begin() + aIndex, a.begin() + aIndex + aCount);
    return Over(std::move(a));
  }
  TimList Replace(int aIndex, const T& Value) const {
    CheckIndex(aIndex);
    std::vector<T> a = Copy();
    a[size_t(aIndex)] = Value;
    return Over(std::move(a));
  }
  // The updater changes a copy of the element, which is then stored in the new list.
  TimList Update(int aIndex, const TiUpdateVarProc<T>& aUpdater) const {
    CheckIndex(aIndex);
    std::vector<T> a = Copy();
    aUpdater(a[size_t(aIndex)]);
    return Over(std::move(a));
  }
  TimList Exchange(int aIndex1, int aIndex2) const {
    CheckIndex(aIndex1);
    CheckIndex(aIndex2);
    if (aIndex1 == aIndex2) return *this;
    std::vector<T> a = Copy();
    ::Swap(a[size_t(aIndex1)], a[size_t(aIndex2)]);
    return Over(std::move(a));
  }
  // Neighbours are exchanged; any other distance takes the element out at aSrcIndex and inserts
  // it at aDestIndex counted after the removal, so 0 -> 3 in [a b c d e] gives [b c d a e].
  TimList Move(int aSrcIndex, int aDestIndex) const {
    CheckIndex(aSrcIndex);
    CheckIndex(aDestIndex);
    if (aSrcIndex == aDestIndex) return *this;
    if (aSrcIndex - aDestIndex == 1 || aDestIndex - aSrcIndex == 1)
      return Exchange(aSrcIndex, aDestIndex);
    std::vector<T> a = Copy();
    T moved = std::move(a[size_t(aSrcIndex)]);
    a.erase(a.begin() + aSrcIndex);
    a.insert(a.begin() + aDestIndex, std::move(moved));
    return Over(std::move(a));
  }
  // Ascending by the element type's order; not stable.
  TimList Sorted() const {
    if (Count() == 0) return *this;
    std::vector<T> a = Copy();
    SortAscending(a);
    return Over(std::move(a));
  }
  TimList Sorted(const TiComparison<T>& aComparer) const {
    if (Count() == 0) return *this;
    std::vector<T> a = Copy();
    SortArray(a, aComparer);
    return Over(std::move(a));
  }

  bool Contains(const T& Value) const { return IndexOf(Value) != -1; }
  int IndexOf(const T& Value) const {
    for (int i = 0; i < Count(); ++i)
      if ((*FList)[size_t(i)] == Value) return i;
    return -1;
  }
  // The first position whose element satisfies aPred (called in order, never after the hit).
  int Find(const TiConstFunc<T, bool>& aPred) const {
    for (int i = 0; i < Count(); ++i)
      if (aPred((*FList)[size_t(i)])) return i;
    return -1;
  }
  TiOption<T> Get(int aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) return TiOption<T>::None();
    return TiOption<T>::Some((*FList)[size_t(aIndex)]);
  }
  TiOption<T> First() const { return Get(0); }
  TiOption<T> Last() const { return Get(Count() - 1); }
  // The elements from aStart up to, not including, aEnd.
  TimList Slice(int aStart, int aEnd) const {
    if (aStart < 0 || aEnd < aStart || aEnd > Count()) RangeError();
    if (aStart == 0 && aEnd == Count()) return *this;
    return Over(std::vector<T>(FList->begin() + aStart, FList->begin() + aEnd));
  }

  std::vector<T> ToArray() const { return Copy(); }
  TiArrayEnumerator<T> GetEnumerator() const { return TiArrayEnumerator<T>(FList); }
  TiIndexedArrayEnumerator<T> Enumerate() const { return TiIndexedArrayEnumerator<T>(FList); }
  const T* begin() const { return FList ? FList->data() : nullptr; }
  const T* end() const { return begin() + Count(); }

  template <class B>
  TimList<B> Map(const std::type_identity_t<TiConstFunc<T, B>>& aFunc) const {
    if (Count() == 0) return TimList<B>();
    return TimList<B>::From(MapArray<T, B>(*FList, aFunc));
  }

  // The shared array's storage (nullptr for the empty list), for telling sharing from copying.
  const T* Data() const { return begin(); }

  // Same elements in the same order.
  friend bool operator==(const TimList& a, const TimList& b) {
    if (a.FList == b.FList) return true;
    if (a.Count() != b.Count()) return false;
    return std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator!=(const TimList& a, const TimList& b) { return !(a == b); }

 private:
  static TimList Over(std::vector<T>&& aArray) {
    TimList list;
    if (!aArray.empty()) list.FList = std::make_shared<const std::vector<T>>(std::move(aArray));
    return list;
  }
  std::vector<T> Copy() const { return FList ? *FList : std::vector<T>(); }
  [[noreturn]] static void RangeError() { throw ERangeError(SysMessages::RangeError); }
  void CheckIndex(int aIndex) const {
    if (aIndex < 0 || aIndex >= Count()) RangeError();
  }

  std::shared_ptr<const std::vector<T>> FList;  // nullptr for the empty list
};

// --- TiRange -------------------------------------------------------------------------------
// Inclusive bounds; empty when Low > High. No ordering is enforced on creation.
template <class T>
struct TiRange {
  T Low{};
  T High{};

  static TiRange Create(const T& aLow, const T& aHigh) { return TiRange{aLow, aHigh}; }
  static TiRange From(const T& aLow, const T& aHigh) { return TiRange{aLow, aHigh}; }
  static TiRange Single(const T& aValue) { return TiRange{aValue, aValue}; }

  bool IsEmpty() const { return High < Low; }
  // aElement in the range: Low <= aElement <= High.
  bool Contains(const T& aElement) const { return !(aElement < Low) && !(High < aElement); }
  // Ranges that only touch at an end do not overlap.
  bool OverlapsExclusively(const TiRange& aOther) const {
    return Low < aOther.High && aOther.Low < High;
  }

  friend bool operator==(const TiRange& a, const TiRange& b) {
    return a.Low == b.Low && a.High == b.High;
  }
  friend bool operator!=(const TiRange& a, const TiRange& b) { return !(a == b); }
  // The hull. An empty range adds nothing, so an empty first range yields the second as it is
  // (even when that one is empty too).
  friend TiRange operator+(const TiRange& a, const TiRange& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return TiRange{b.Low < a.Low ? b.Low : a.Low, a.High < b.High ? b.High : a.High};
  }
};

// --- Constant function -----------------------------------------------------------------------
namespace TiFuncUtils {
// A parameterless function that returns the value it was created with, every time; it can stand
// wherever a std::function<T()> is expected. A TimList value is shared, not copied, by each call.
template <class T>
class TiConstantFunc {
 public:
  explicit TiConstantFunc(T aValue) : FValue(std::move(aValue)) {}
  T Invoke() const { return FValue; }
  T operator()() const { return FValue; }

 private:
  T FValue;
};
}  // namespace TiFuncUtils
