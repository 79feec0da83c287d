/*
 * Pins down the behaviour of the collection templates: TimList, whose edits return new lists,
 * TiList, which is edited in place, and the enumerators, comparers, ranges and array helpers
 * around them. Contents are mostly compared through ToArray, so order and values are checked
 * together. Comparing Data() pointers tells a shared array from a copied one, and a destruction
 * counter shows who owns an enumerator. A bad position raises ERangeError from TimList and
 * EArgumentOutOfRangeException from TiList, and the list must be unchanged afterwards. The tests
 * share no mutable state, so their order does not matter.
 */
#include "base/utils/uTiCollections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strs = std::vector<String>;

// Valid element indexes are 0 to 4; 5 is the first one outside, yet still a legal insert position.
TimList<String> Abcde() { return TimList<String>::From({u"a", u"b", u"c", u"d", u"e"}); }

// A record whose equality is its own operator: two rows with equal texts in different string
// instances must be found.
struct Row {
  String Text;
  int Id;
  // Compares Text and then Id, so {two, 2} equals another {two, 2} but not {two, 3}.
  bool operator==(const Row&) const = default;
};

}  // namespace

// --- TimList -------------------------------------------------------------------------------

TEST(TimList, GetOutsideTheListIsNone) {
  const auto empty = TimList<int>::Empty();
  const auto three = TimList<int>::From({10, 20, 30});
  struct Case {
    const TimList<int>* list;
    // Covers both sides of the valid range: -1, and Count itself, which is 0 for the empty list
    // and 3 for the other.
    int index;
  } cases[] = {{&empty, -1}, {&empty, 0}, {&three, -1}, {&three, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(c.list->Get(c.index), TiOption<int>::None()) << c.index;
  // On an empty list First and Last answer None, where TiList raises for the same calls.
  EXPECT_EQ(empty.First(), TiOption<int>::None());
  EXPECT_EQ(empty.Last(), TiOption<int>::None());
  EXPECT_EQ(three.First(), TiOption<int>::Some(10));
  EXPECT_EQ(three.Last(), TiOption<int>::Some(30));
  EXPECT_EQ(three.Get(1), TiOption<int>::Some(20));
}

// Items is the raising counterpart of Get: the same bad indexes that give None there must raise
// here.
TEST(TimList, ItemsOutsideRaiseRangeError) {
  const auto three = TimList<int>::From({10, 20, 30});
  EXPECT_EQ(three.Items(2), 30);
  for (int index : {-1, 3}) {
    // Written as try and catch because the message is checked as well as the type. FAIL leaves the
    // test if no exception comes.
    try {
      three.Items(index);
      FAIL() << index;
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), u"Range check error");
    }
  }
  // A default-constructed list has a null Data(), so the range check must come before the array is
  // read.
  EXPECT_THROW(TimList<int>().Items(0), ERangeError);
}

TEST(TimList, ChangesOutsideRaiseAndLeaveTheList) {
  const auto list = Abcde();
  // Kept to show at the end that no failed call has put another array in place of this one.
  const String* array = list.Data();
  EXPECT_THROW(list.Replace(list.Count(), u"x"), ERangeError);
  EXPECT_THROW(list.Replace(-1, u"x"), ERangeError);
  EXPECT_THROW(list.Update(5, [](String& s) { s = u"x"; }), ERangeError);
  // For calls with two indexes the bad one is tried in either place, so checking just one of them
  // would not pass.
  EXPECT_THROW(list.Exchange(0, 5), ERangeError);
  EXPECT_THROW(list.Exchange(-1, 0), ERangeError);
  EXPECT_THROW(list.Move(5, 0), ERangeError);
  EXPECT_THROW(list.Move(0, 5), ERangeError);
  // Insert accepts 0 to Count, so with five elements 6 is the first position too far.
  EXPECT_THROW(list.Insert(u"x", 6), ERangeError);
  EXPECT_THROW(list.Insert(u"x", -1), ERangeError);
  // The start index 4 is valid, but 4 + 2 = 6 runs past the five elements; the sum has to be
  // checked too.
  EXPECT_THROW(list.Delete(4, 2), ERangeError);
  EXPECT_THROW(list.Delete(-1, 1), ERangeError);
  // Slice takes a start and an exclusive end. A start beyond the end raises instead of giving an
  // empty list.
  EXPECT_THROW(list.Slice(3, 2), ERangeError);
  EXPECT_THROW(list.Slice(0, 6), ERangeError);
  EXPECT_EQ(list.ToArray(), (Strs{u"a", u"b", u"c", u"d", u"e"}));
  EXPECT_EQ(list.Data(), array);
}

TEST(TimList, ChangesReturnNewListsAndLeaveTheSource) {
  const auto list = Abcde();
  const auto copy = list;  // shares the array, must see no change either
  // The results are all built from the same source before the first comparison, so an edit writing
  // into the shared array would spoil later rows. Delete takes a start and a count: (1, 2) drops b
  // and c, and (5, 0) is legal at the very end. Slice takes a start and an exclusive end: (1, 3)
  // keeps b and c.
  struct Case {
    const char* name;
    TimList<String> result;
    Strs expected;
  } cases[] = {
      {"Add", list.Add(u"f"), {u"a", u"b", u"c", u"d", u"e", u"f"}},
      {"Insert front", list.Insert(u"x", 0), {u"x", u"a", u"b", u"c", u"d", u"e"}},
      {"Insert end", list.Insert(u"x", 5), {u"a", u"b", u"c", u"d", u"e", u"x"}},
      {"Delete", list.Delete(1, 2), {u"a", u"d", u"e"}},
      {"Delete none", list.Delete(5, 0), {u"a", u"b", u"c", u"d", u"e"}},
      {"Replace", list.Replace(4, u"z"), {u"a", u"b", u"c", u"d", u"z"}},
      {"Update", list.Update(0, [](String& s) { s += u"!"; }), {u"a!", u"b", u"c", u"d", u"e"}},
      {"Exchange", list.Exchange(0, 4), {u"e", u"b", u"c", u"d", u"a"}},
      {"Slice", list.Slice(1, 3), {u"b", u"c"}},
      {"Slice empty", list.Slice(2, 2), {}},
      {"Sorted", list.Exchange(0, 4).Sorted(), {u"a", u"b", u"c", u"d", u"e"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.ToArray(), c.expected) << c.name;
  EXPECT_EQ(list.ToArray(), (Strs{u"a", u"b", u"c", u"d", u"e"}));
  // After all the edits the copy and the source still share one array; none of the calls made the
  // source detach.
  EXPECT_EQ(copy.Data(), list.Data());
  EXPECT_EQ(copy, list);
}

// The destination is the index in the finished list. For 0 -> 3, taking a out leaves b c d e, and
// inserting at 3 gives b c d a e. Between neighbours both directions give the same list, 1 -> 2
// and 2 -> 1 alike, which is why a plain exchange is enough there.
TEST(TimList, MoveExchangesNeighboursAndOtherwiseReinserts) {
  struct Case {
    int src, dest;
    Strs expected;
  } cases[] = {
      {0, 3, {u"b", u"c", u"d", u"a", u"e"}}, {3, 0, {u"d", u"a", u"b", u"c", u"e"}},
      {0, 4, {u"b", u"c", u"d", u"e", u"a"}}, {4, 0, {u"e", u"a", u"b", u"c", u"d"}},
      {1, 2, {u"a", u"c", u"b", u"d", u"e"}}, {2, 1, {u"a", u"c", u"b", u"d", u"e"}},
      {3, 4, {u"a", u"b", u"c", u"e", u"d"}},
  };
  const auto list = Abcde();
  for (const auto& c : cases)
    EXPECT_EQ(list.Move(c.src, c.dest).ToArray(), c.expected) << c.src << " -> " << c.dest;
  EXPECT_EQ(list, Abcde());
}

// Only equal contents are required here, so returning the same array or a new one would both pass.
TEST(TimList, EqualIndexesGiveAnEqualList) {
  const auto list = Abcde();
  EXPECT_EQ(list.Exchange(2, 2), list);
  EXPECT_EQ(list.Move(2, 2), list);
}

TEST(TimList, SortedLeavesTheSourceInItsOrder) {
  EXPECT_EQ(TimList<int>::Empty().Sorted().Count(), 0);
  // The repeated 1 shows that sorting keeps duplicates.
  const auto list = TimList<int>::From({3, 1, 2, 1});
  EXPECT_EQ(list.Sorted().ToArray(), (std::vector<int>{1, 1, 2, 3}));
  EXPECT_EQ(list.ToArray(), (std::vector<int>{3, 1, 2, 1}));
}

TEST(TimList, SortedByAMappedTextKey) {
  const auto rows = TimList<Row>::From({{u"pear", 1}, {u"Apple", 2}, {u"fig", 3}});
  // The comparer turns each row into its text and orders by that; the ids then reveal the row
  // order.
  const auto byText = rows.Sorted(TiMappedComparer<Row, String>(
      TiDefaultComparer<String>(), [](const Row& r) { return r.Text; }));
  // The default text order is ordinal: capitals first.
  EXPECT_EQ(byText.Map<int>([](const Row& r) { return r.Id; }).ToArray(),
            (std::vector<int>{2, 3, 1}));
}

TEST(TimList, SharesOnCopyAndCopiesFromArrays) {
  std::vector<int> source{1, 2, 3};
  const auto list = TimList<int>::From(source);
  // From must copy the vector, or the caller's later write of 99 would show up in a list that is
  // meant not to change.
  EXPECT_NE(list.Data(), source.data());
  source[0] = 99;
  EXPECT_EQ(list.Items(0), 1);

  const TimList<int> shared = list;
  EXPECT_EQ(shared.Data(), list.Data());
  // ToArray hands out a separate array, so writing to it cannot reach the list or those sharing
  // with it.
  auto array = list.ToArray();
  array[0] = 42;
  EXPECT_EQ(list.Items(0), 1);

  TiList<int> mutableList{4, 5};
  const auto fromList = TimList<int>::From(mutableList);
  mutableList.Add(6);
  EXPECT_EQ(fromList.ToArray(), (std::vector<int>{4, 5}));
  // A list without elements may have no array at all, so users of Data() must allow for null.
  EXPECT_EQ(TimList<int>().Data(), nullptr);
}

TEST(TimList, SearchesUseValueEquality) {
  const String text = u"two";
  // Rows 1 and 2 are equal, so the search below must return the lower index, 1.
  const auto rows = TimList<Row>::From({{u"one", 1}, {text, 2}, {u"two", 2}});
  const Row probe{String(text.begin(), text.end()), 2};  // another string instance
  EXPECT_EQ(rows.IndexOf(probe), 1);
  EXPECT_TRUE(rows.Contains(probe));
  EXPECT_EQ(rows.IndexOf(Row{u"two", 3}), -1);
  EXPECT_FALSE(rows.Contains(Row{u"three", 3}));
  EXPECT_FALSE(TimList<Row>().Contains(probe));
}

TEST(TimList, FindStopsAtTheFirstHit) {
  const auto list = TimList<int>::From({5, 8, 9, 10});
  std::vector<int> seen;
  // Find returns an index, not the value: 5 fails, 8 matches at index 1, and 9 and 10 must not be
  // passed to the predicate.
  EXPECT_EQ(list.Find([&](const int& v) {
    seen.push_back(v);
    return v % 2 == 0;
  }),
            1);
  EXPECT_EQ(seen, (std::vector<int>{5, 8}));
  EXPECT_EQ(list.Find([](const int& v) { return v > 100; }), -1);
}

TEST(TimList, WalksAndMaps) {
  const auto list = TimList<int>::From({1, 2, 3});
  std::vector<int> walked;
  for (int v : list) walked.push_back(v);
  EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));

  std::vector<std::pair<int, int>> indexed;
  // The element unpacks into a zero-based index and the value.
  for (auto [i, v] : list.Enumerate()) indexed.emplace_back(i, v);
  EXPECT_EQ(indexed, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));

  walked.clear();
  for (int v : list.GetEnumerator()) walked.push_back(v);
  EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));

  // The loop bodies only report failures, so these two pass by never running, even though the list
  // has no array.
  for (int v : TimList<int>()) ADD_FAILURE() << v;
  for (auto e : TimList<int>().Enumerate()) ADD_FAILURE() << e.Index;

  EXPECT_EQ(list.Map<String>([](const int& v) { return IntToStr(v * 10); }).ToArray(),
            (Strs{u"10", u"20", u"30"}));
  // The mapper would produce a text if called; a count of 0 shows it adds nothing for an empty
  // list.
  EXPECT_EQ(TimList<int>().Map<String>([](const int&) { return String(u"x"); }).Count(), 0);
}

// --- Enumerators ---------------------------------------------------------------------------

TEST(TiArrayEnumerator, WalksOnceAndGuardsCurrent) {
  TiArrayEnumerator<int> e(std::vector<int>{7, 8});
  EXPECT_THROW(e.Current(), ERangeError);  // before the first MoveNext
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), 7);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), 8);
  EXPECT_FALSE(e.MoveNext());
  // A further call after the end must stay false and not wrap round or step on into a readable
  // position.
  EXPECT_FALSE(e.MoveNext());
  EXPECT_THROW(e.Current(), ERangeError);

  // A null shared array is accepted and treated as having no elements.
  TiArrayEnumerator<int> none(std::shared_ptr<const std::vector<int>>{});
  EXPECT_FALSE(none.MoveNext());
}

TEST(TiIndexedArrayEnumerator, ExposesPositionAndElement) {
  TiIndexedArrayEnumerator<String> e(Strs{u"x", u"y"});
  ASSERT_TRUE(e.MoveNext());
  ASSERT_TRUE(e.MoveNext());
  // The position counts from zero, so it is 1 after the second step.
  EXPECT_EQ(e.Current().Index, 1);
  EXPECT_EQ(e.Current().Value, u"y");
  EXPECT_FALSE(e.MoveNext());
}

namespace {

// Yields 1..Limit and counts its destructions, so ownership is observable.
class TCountingEnumerator : public TEnumerator<int> {
 public:
  explicit TCountingEnumerator(int limit, int* destroyed) : fLimit(limit), fDestroyed(destroyed) {}
  ~TCountingEnumerator() override { ++*fDestroyed; }
  // Steps first and compares afterwards. Starting from 0 with a limit of 3, the calls leave 1, 2,
  // 3 and then 4, and the last returns false.
  bool MoveNext() override { return ++fValue <= fLimit; }
  int Current() const override { return fValue; }

 private:
  int fLimit;
  // Points at a counter belonging to the test, which must outlive the enumerator because the
  // destructor writes to it.
  int* fDestroyed;
  int fValue = 0;
};

}  // namespace

TEST(TiMappedEnumerator, MapsAndFreesTheInnerOnlyWhenOwned) {
  int destroyed = 0;
  // The true argument hands the inner enumerator to the mapper, so freeing the mapper must destroy
  // it exactly once and the test must not free it itself.
  auto* owned = Create<TiMappedEnumerator<int, String>>(
      Create<TCountingEnumerator>(3, &destroyed), true,
      [](const int& v) { return IntToStr(v * v); });
  Strs seen;
  for (String s : *owned) seen.push_back(s);
  EXPECT_EQ(seen, (Strs{u"1", u"4", u"9"}));
  owned->Free();
  EXPECT_EQ(destroyed, 1);

  auto* inner = Create<TCountingEnumerator>(1, &destroyed);
  // With false the inner enumerator stays the test's to free. Both share one position: the
  // mapper's single step uses up the limit of 1, so the direct call further down finds nothing
  // left.
  auto* borrowing = Create<TiMappedEnumerator<int, int>>(inner, false, [](const int& v) { return -v; });
  ASSERT_TRUE(borrowing->MoveNext());
  EXPECT_EQ(borrowing->Current(), -1);
  borrowing->Free();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(inner->MoveNext());  // still alive
  inner->Free();
  EXPECT_EQ(destroyed, 2);
}

TEST(TiEmptyEnumerator, YieldsNothing) {
  auto* e = Create<TiEmptyEnumerator<String>>();
  EXPECT_FALSE(e->MoveNext());
  // Unlike TiArrayEnumerator, reading Current without an element does not raise here; it gives the
  // type's default value.
  EXPECT_EQ(e->Current(), u"");
  e->Free();

  TiEmptyEnumerator<TObject*> objects;
  EXPECT_EQ(objects.Current(), nullptr);
  for (TObject* o : objects) ADD_FAILURE() << o;
}

// --- Comparers -----------------------------------------------------------------------------

TEST(TiMappedComparer, ComparesKeysMappingRightFirst) {
  // Records the order in which keys are computed, which the result of Compare alone cannot show.
  std::vector<String> mapped;
  const TiMappedComparer<String, int> byLength(TiDefaultComparer<int>(), [&](const String& s) {
    mapped.push_back(s);
    return Length(s);
  });
  // Compares lengths 2 and 3, hence negative, though as text zz would sort after aaa.
  EXPECT_LT(byLength.Compare(u"zz", u"aaa"), 0);
  // The right operand's key is computed first. That order is visible to mappers with side effects,
  // so changing it changes behaviour.
  EXPECT_EQ(mapped, (Strs{u"aaa", u"zz"}));
  EXPECT_GT(byLength(u"aaa", u"zz"), 0);
  // Different texts of equal length count as equal, since the comparer sees nothing but the keys.
  EXPECT_EQ(byLength.Compare(u"ab", u"cd"), 0);
}

// --- TiList --------------------------------------------------------------------------------

TEST(TiList, CopiesOnAssignmentAndSwapsStorage) {
  TiList<int> source{1, 2};
  TiList<int> copy = source;
  // A TiList copy gets its own storage, unlike a TimList copy, because later edits happen in
  // place.
  EXPECT_NE(copy.Data(), source.Data());
  copy.Add(3);
  EXPECT_EQ(source.ToArray(), (std::vector<int>{1, 2}));
  copy = source;
  EXPECT_EQ(copy.ToArray(), (std::vector<int>{1, 2}));

  TiList<int> other{9};
  const int* sourceData = source.Data();
  const int* otherData = other.Data();
  // The buffers change owners and no element moves, so a pointer obtained before the swap now
  // belongs to the other list.
  source.Swap(other);
  EXPECT_EQ(source.Data(), otherData);
  EXPECT_EQ(other.Data(), sourceData);
  EXPECT_EQ(source.ToArray(), (std::vector<int>{9}));
}

TEST(TiList, PositionsOutsideRaiseArgumentOutOfRange) {
  TiList<int> list{1, 2, 3};
  try {
    list.Items(3);
    FAIL();
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), u"Argument out of range");
  }
  EXPECT_THROW(list.Items(-1), EArgumentOutOfRangeException);
  EXPECT_THROW(list.SetItems(3, 0), EArgumentOutOfRangeException);
  // The position comes first here, while TimList::Insert takes the value first. Position 3 would
  // append; 4 is too far.
  EXPECT_THROW(list.Insert(4, 0), EArgumentOutOfRangeException);
  EXPECT_THROW(list.InsertRange(-1, {0}), EArgumentOutOfRangeException);
  EXPECT_THROW(list.Delete(3), EArgumentOutOfRangeException);
  // Start 2 is valid, but 2 + 2 = 4 exceeds the three elements; nothing may be deleted before that
  // is known.
  EXPECT_THROW(list.DeleteRange(2, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(list.DeleteRange(0, -1), EArgumentOutOfRangeException);
  EXPECT_THROW(list.ExtractAt(3), EArgumentOutOfRangeException);
  EXPECT_THROW(list.Exchange(0, 3), EArgumentOutOfRangeException);
  EXPECT_THROW(list.Move(0, 3), EArgumentOutOfRangeException);
  EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 2, 3}));
  TiList<int> empty;
  EXPECT_THROW(empty.First(), EArgumentOutOfRangeException);
  EXPECT_THROW(empty.Last(), EArgumentOutOfRangeException);
}

TEST(TiList, EditsInPlace) {
  TiList<String> list;
  EXPECT_EQ(list.Add(u"a"), 0);
  EXPECT_EQ(list.Add(u"b"), 1);
  list.AddRange({u"c", u"d"});
  list.Insert(0, u"x");
  // Position 5 equals the count at this point, so the range is appended. It also adds a second b,
  // at index 6, for the searches below.
  list.InsertRange(5, Strs{u"y", u"b"});
  EXPECT_EQ(list.ToArray(), (Strs{u"x", u"a", u"b", u"c", u"d", u"y", u"b"}));
  EXPECT_EQ(list.IndexOf(u"b"), 2);
  EXPECT_EQ(list.LastIndexOf(u"b"), 6);
  EXPECT_EQ(list.LastIndexOf(u"q"), -1);
  // Remove returns the index it removed from and takes just the first match, so the other b stays
  // at the end. A missing value gives -1.
  EXPECT_EQ(list.Remove(u"b"), 2);
  EXPECT_EQ(list.Remove(u"q"), -1);
  // Extract hands back the element itself, where Remove reports its index; a missing value does
  // not raise.
  EXPECT_EQ(list.Extract(u"y"), u"y");
  EXPECT_EQ(list.Extract(u"q"), u"");
  EXPECT_EQ(list.ExtractAt(0), u"x");
  EXPECT_EQ(list.ToArray(), (Strs{u"a", u"c", u"d", u"b"}));
  // Turns a c d b into b c d a.
  list.Exchange(0, 3);
  list.Move(0, 2);  // takes b out, puts it at 2 of [c d a]
  EXPECT_EQ(list.ToArray(), (Strs{u"c", u"d", u"b", u"a"}));
  list.Move(3, 0);
  EXPECT_EQ(list.ToArray(), (Strs{u"a", u"c", u"d", u"b"}));
  list.DeleteRange(1, 2);
  EXPECT_EQ(list.First(), u"a");
  EXPECT_EQ(list.Last(), u"b");
  list.Reverse();
  EXPECT_EQ(list.ToArray(), (Strs{u"b", u"a"}));
  EXPECT_TRUE(list.Contains(u"a"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Contains(u"a"));
}

TEST(TiList, AddsRangesFromItselfAndFromEnumerators) {
  TiList<int> list{1, 2};
  // The source grows while it is being read, so the list must fix the old length or copy first;
  // otherwise the appending would chase its own end.
  list.AddRange(list);
  EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 2, 1, 2}));
  int destroyed = 0;
  TCountingEnumerator counting(3, &destroyed);
  // The enumerator's order is kept at the insert position: 1 2 3 goes in front, not 3 2 1. It
  // lives on the stack, so the list must not free it.
  list.InsertRange(0, counting);
  EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 2, 3, 1, 2, 1, 2}));
  list.AddRange(TimList<int>::From({7}));
  EXPECT_EQ(list.Last(), 7);
}

TEST(TiList, SortsAndSearchesBinary) {
  TiList<int> list{5, 1, 3, 3, 9};
  list.Sort();
  EXPECT_EQ(list.ToArray(), (std::vector<int>{1, 3, 3, 5, 9}));
  // On a miss the index is where the value could be inserted: 4 fits between the 3 at index 2 and
  // the 5, so it gives 3, and 10 gives 5, the count. Among equal values the lowest index is
  // expected, so 3 gives 1.
  struct Case {
    int value;
    bool found;
    int index;
  } cases[] = {{3, true, 1}, {1, true, 0}, {9, true, 4}, {0, false, 0}, {4, false, 3}, {10, false, 5}};
  for (const auto& c : cases) {
    // Reset for each row so that a result left from the row before cannot pass.
    int index = -1;
    EXPECT_EQ(list.BinarySearch(c.value, index), c.found) << c.value;
    EXPECT_EQ(index, c.index) << c.value;
  }
  const TiComparison<int> descending = [](const int& a, const int& b) { return b - a; };
  list.Sort(descending);
  EXPECT_EQ(list.ToArray(), (std::vector<int>{9, 5, 3, 3, 1}));
  int index = -1;
  // The search must use the comparison the list was sorted with; under the default order, halving
  // would go the wrong way.
  EXPECT_TRUE(list.BinarySearch(5, index, descending));
  EXPECT_EQ(index, 1);
  TiList<int> empty;
  // The index still holds 1 from the search before, so the 0 below proves it is written even for
  // an empty list.
  EXPECT_FALSE(empty.BinarySearch(1, index));
  EXPECT_EQ(index, 0);
}

// --- TiRange -------------------------------------------------------------------------------

TEST(TiRange, HullAndEmptiness) {
  using R = TiRange<int>;
  // A range is empty when Low is above High. Both bounds belong to it, so a single value with
  // equal bounds is not empty.
  EXPECT_TRUE(R::Create(5, 3).IsEmpty());
  EXPECT_FALSE(R::Single(4).IsEmpty());
  // An empty operand adds nothing to the hull: 5..3 + 1..2 is 1..2, whereas taking the smallest
  // Low and largest High blindly would give 1..3.
  struct Case {
    R a, b, hull;
  } cases[] = {
      {R::Create(5, 3), R::Create(1, 2), R::Create(1, 2)},
      {R::Create(1, 2), R::Create(5, 3), R::Create(1, 2)},
      {R::Create(1, 4), R::Create(3, 9), R::Create(1, 9)},
      {R::Create(3, 9), R::Create(1, 4), R::Create(1, 9)},
      {R::Create(2, 3), R::Create(0, 8), R::Create(0, 8)},
      {R::Create(5, 3), R::Create(9, 7), R::Create(9, 7)},  // both empty: the second as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a + c.b, c.hull) << c.a.Low << ".." << c.a.High << " + " << c.b.Low << ".." << c.b.High;
  }
  EXPECT_NE(R::Create(1, 2), R::Create(1, 3));
  EXPECT_EQ(R::From(2, 2), R::Single(2));
}

TEST(TiRange, MembershipAndOverlap) {
  using R = TiRange<int>;
  const R r = R::Create(2, 4);
  for (int v : {2, 3, 4}) EXPECT_TRUE(r.Contains(v)) << v;
  for (int v : {1, 5}) EXPECT_FALSE(r.Contains(v)) << v;
  // 4 lies between the two bounds, but a reversed range contains nothing.
  EXPECT_FALSE(R::Create(5, 3).Contains(4));

  // Sharing just an end point is not an overlap: 1..3 and 3..5 give false although Contains
  // accepts 3 in both. 1..4 and 3..5 do overlap.
  struct Case {
    R a, b;
    bool overlaps;
  } cases[] = {
      {R::Create(1, 3), R::Create(3, 5), false},
      {R::Create(3, 5), R::Create(1, 3), false},
      {R::Create(1, 4), R::Create(3, 5), true},
      {R::Create(1, 9), R::Create(3, 5), true},
      {R::Create(1, 2), R::Create(4, 5), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.a.OverlapsExclusively(c.b), c.overlaps) << c.a.Low << " " << c.b.Low;
}

// --- Functions and array helpers -----------------------------------------------------------

TEST(TiConstantFunc, ReturnsTheSharedValueEveryTime) {
  const auto list = TimList<int>::From({1, 2});
  const std::function<TimList<int>()> f = TiFuncUtils::TiConstantFunc<TimList<int>>(list);
  // The call returns a list by value, yet the array is the original one, so repeated calls do not
  // copy the elements.
  EXPECT_EQ(f().Data(), list.Data());
  EXPECT_EQ(f().Data(), list.Data());
  EXPECT_EQ(TiFuncUtils::TiConstantFunc<String>(u"k").Invoke(), u"k");
}

TEST(ArrayHelpers, SwapSortAndMap) {
  // Long enough to live on the heap, so the buffers can be told apart.
  String a = u"the first text", b = u"the second text";
  // Taken before the swap, as afterwards b holds the other buffer.
  const Char* bBuffer = b.data();
  Swap(a, b);
  EXPECT_EQ(a, u"the second text");
  EXPECT_EQ(b, u"the first text");
  EXPECT_EQ(a.data(), bBuffer);  // the texts change places, no character is copied

  std::vector<int> empty;
  SortAscending(empty);
  EXPECT_TRUE(empty.empty());
  std::vector<String> texts{u"b", u"C", u"a"};
  // The default order is ordinal, so the capital C comes before a and b.
  SortAscending(texts);
  EXPECT_EQ(texts, (Strs{u"C", u"a", u"b"}));
  // AnsiCompareText ignores case, which moves C behind b.
  SortArray(texts, [](const String& x, const String& y) { return AnsiCompareText(x, y); });
  EXPECT_EQ(texts, (Strs{u"a", u"b", u"C"}));

  EXPECT_EQ((MapArray<String, int>(texts, [](const String& s) { return int(s[0]); })),
            (std::vector<int>{'a', 'b', 'C'}));
  // The template arguments are spelled out because an empty brace list gives nothing to deduce the
  // element type from.
  EXPECT_TRUE((MapArray<int, int>({}, [](const int& v) { return v; })).empty());
}
