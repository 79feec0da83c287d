/*
 * Exercises the hash set over interfaces, strings and raw pointers. Elements go in through Add or
 * Assign, and the tests read them back through Count, Contains, ToArray, a range loop or an
 * enumerator. The set promises no order, so contents are compared after sorting. A comparer handed
 * to the constructor replaces the default equality, and several tests turn on whose comparer is
 * asked.
 */
#include "base/utils/uTiHashSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

namespace {

struct ITestTag : virtual IInterface {
  virtual String Name() const = 0;
};

class TTestTag : public TInterfacedObject, public ITestTag {
 public:
  explicit TTestTag(String aName) : FName(std::move(aName)) {}
  String Name() const override { return FName; }

 private:
  String FName;
};

IPtr<ITestTag> NewTag(const String& aName) { return MakeInterfaced<ITestTag, TTestTag>(aName); }

// Equals and GetHashCode have to agree: values that count as equal need the same hash, or the set
// would look in the wrong place and never compare them. Hashing the upper-case form gives "Scale"
// and "SCALE" one hash.
class TCaseInsensitive : public TiEqualityComparer<String> {
 public:
  bool Equals(const String& aLeft, const String& aRight) const override { return SameText(aLeft, aRight); }
  std::size_t GetHashCode(const String& aValue) const override { return std::hash<String>{}(UpperCase(aValue)); }
};

// Takes its argument by value, so the caller's vector keeps its order.
std::vector<String> Sorted(std::vector<String> aValues) {
  std::sort(aValues.begin(), aValues.end());
  return aValues;
}

std::vector<String> Sorted(const TiHashSet<String>& aSet) { return Sorted(aSet.ToArray()); }

}  // namespace

TEST(TiHashSet, InterfacesCompareByIdentity) {
  TiHashSet<IPtr<ITestTag>> set;
  const IPtr<ITestTag> tag = NewTag(u"Network");
  set.Add(tag);
  set.Add(tag);
  EXPECT_EQ(set.Count(), 1);

  const IPtr<ITestTag> twin = NewTag(u"Network");  // equal content, another object
  EXPECT_FALSE(set.Contains(twin));
  set.Add(twin);
  EXPECT_EQ(set.Count(), 2);

  set.Remove(tag);
  set.Remove(tag);  // absent now: no error
  EXPECT_EQ(set.Count(), 1);
  EXPECT_FALSE(set.Contains(tag));
  EXPECT_TRUE(set.Contains(twin));
}

TEST(TiHashSet, HoldsCountedReferences) {
  TiHashSet<IPtr<ITestTag>> set;
  IPtr<ITestTag> tag = NewTag(u"kept");
  // A weak reference does not count as an owner, so it can watch the object without keeping it
  // alive.
  const TWeakInterface<ITestTag> watch(tag);
  set.Add(tag);
  tag.Reset();
  EXPECT_TRUE(watch.Alive());  // the set's reference keeps it
  // The reference made for this call ends with the statement. After it neither the test nor the
  // set holds one, and the object must be gone.
  set.Remove(watch.Get());
  EXPECT_FALSE(watch.Alive());
}

TEST(TiHashSet, StringsAndPointers) {
  TiHashSet<String> strings;
  for (const char16_t* s : {u"a", u"A", u"a ", u"a"}) strings.Add(s);
  // Four adds leave three values. In sorted order "A" precedes "a" by code unit, and "a" precedes
  // "a " as its prefix.
  EXPECT_EQ(Sorted(strings), (std::vector<String>{u"A", u"a", u"a "}));  // exact, case-sensitive
  EXPECT_FALSE(strings.Contains(u"b"));

  // Both integers hold 7, so a count of two shows that addresses are compared and not what they
  // point to.
  int first = 7, second = 7;
  TiHashSet<void*> pointers;
  pointers.Add(&first);
  pointers.Add(&second);
  pointers.Add(&first);
  EXPECT_EQ(pointers.Count(), 2);
  EXPECT_TRUE(pointers.Contains(&second));
  EXPECT_FALSE(pointers.Contains(nullptr));
}

TEST(TiHashSet, GivenComparerDecidesEquality) {
  TiHashSet<String> set(16, std::make_shared<TCaseInsensitive>());
  set.Add(u"Scale");
  set.Add(u"SCALE");
  EXPECT_EQ(set.Count(), 1);
  EXPECT_TRUE(set.Contains(u"scale"));
  set.Remove(u"sCaLe");
  EXPECT_TRUE(set.IsEmpty());
}

TEST(TiHashSet, Intersect) {
  struct Case {
    const char* name;
    std::vector<String> mine, other, expected;
  };
  // The expected lists must be written in sorted order, since they are compared with sorted
  // contents.
  const Case cases[] = {
      {"other empty", {u"a", u"b"}, {}, {}},
      {"other a superset", {u"a", u"b"}, {u"a", u"b", u"c"}, {u"a", u"b"}},
      {"overlap", {u"a", u"b", u"c"}, {u"b", u"c", u"d"}, {u"b", u"c"}},
      {"disjoint", {u"a"}, {u"b"}, {}},
      {"mine empty", {}, {u"a"}, {}},
  };
  for (const Case& c : cases) {
    TiHashSet<String> mine, other;
    mine.Assign(c.mine);
    other.Assign(c.other);
    mine.Intersect(other);
    EXPECT_EQ(Sorted(mine), c.expected) << c.name;
    EXPECT_EQ(Sorted(other), Sorted(c.other)) << c.name;  // the argument is left alone
  }

  TiHashSet<String> self;
  self.Assign({u"x", u"y"});
  // Here the set being shrunk is also the one being asked, so removing while reading must not lose
  // elements.
  self.Intersect(self);
  EXPECT_EQ(Sorted(self), (std::vector<String>{u"x", u"y"}));
}

TEST(TiHashSet, IntersectAsksTheOtherSet) {
  TiHashSet<String> mine;
  mine.Assign({u"a", u"b"});
  // This set ignores case while mine does not. Asked for "a" it finds its "A", so "a" stays; by
  // mine's own comparer nothing would match and the result would be empty. The surviving spelling
  // is mine's.
  TiHashSet<String> other(0, std::make_shared<TCaseInsensitive>());
  other.Add(u"A");
  mine.Intersect(other);
  EXPECT_EQ(Sorted(mine), (std::vector<String>{u"a"}));
}

TEST(TiHashSet, AssignReplacesAndCollapsesDuplicates) {
  TiHashSet<String> set;
  set.Add(u"old");
  set.Assign({u"b", u"a", u"b", u"c", u"a"});
  EXPECT_EQ(Sorted(set), (std::vector<String>{u"a", u"b", u"c"}));

  TiHashSet<String> other;
  other.Add(u"z");
  set.Assign(other);
  EXPECT_EQ(Sorted(set), (std::vector<String>{u"z"}));
  EXPECT_EQ(other.Count(), 1);

  // Clearing the target before reading the source would empty both here.
  set.Assign(set);  // onto itself: unchanged
  EXPECT_EQ(Sorted(set), (std::vector<String>{u"z"}));

  // Spelling out the vector type selects the overload that takes values, not the one that takes a
  // set.
  set.Assign(std::vector<String>{});
  EXPECT_TRUE(set.IsEmpty());
}

TEST(TiHashSet, EmptySetEnumeratesNothing) {
  const TiHashSet<IPtr<ITestTag>> set;
  EXPECT_TRUE(set.IsEmpty());
  int seen = 0;
  for (const auto& tag : set) {
    (void)tag;
    ++seen;
  }
  EXPECT_EQ(seen, 0);
  const auto walker = set.GetEnumerator();
  // Asked twice, because a further MoveNext past the end must go on answering false.
  EXPECT_FALSE(walker->MoveNext());
  EXPECT_FALSE(walker->MoveNext());
  EXPECT_TRUE(set.ToArray().empty());
}

TEST(TiHashSet, EveryWayOfWalkingAgrees) {
  TiHashSet<String> set;
  set.Assign({u"one", u"two", u"three", u"four"});
  // The order of this first walk is arbitrary but must repeat while the set is unchanged, so it
  // serves as the measure for the other two.
  std::vector<String> ranged;
  for (const String& s : set) ranged.push_back(s);

  std::vector<String> walked;
  // The enumerator starts before the first element, so MoveNext has to come before each Current.
  const auto walker = set.GetEnumerator();
  while (walker->MoveNext()) walked.push_back(walker->Current());
  EXPECT_FALSE(walker->MoveNext());  // stays exhausted

  EXPECT_EQ(walked, ranged);
  EXPECT_EQ(set.ToArray(), ranged);
  EXPECT_EQ(Sorted(ranged), (std::vector<String>{u"four", u"one", u"three", u"two"}));

  set.Clear();
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_EQ(set.Count(), 0);
}
