// Collections: the list operations, the change reports to the owner and how a batch gathers
// them, items leaving when they are freed, and copying through the items' Assign.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fmx/core/FmxCollections.h"

namespace fmx {
namespace {

using TLog = std::vector<std::string>;

// Value is public so that a test can set it without a report; SetValue is the path that reports.
class TItem : public TCollectionItem {
 public:
  int Value = 0;
  // An equal value returns before Changed, so it stays silent. Changed(false) hands the item
  // itself to the owner's callback, while ChangeAll's Changed(true) arrives there as a null item,
  // logged as "update:all".
  void SetValue(int v) {
    if (v == Value) return;
    Value = v;
    Changed(false);
  }
  void ChangeAll() { Changed(true); }
  // Copying goes through SetValue, so a copied value that differs is reported like any other
  // change. A source of another class goes on to the base, which raises EConvertError.
  void Assign(TPersistent* source) override {
    if (auto* other = dynamic_cast<TItem*>(source)) {
      SetValue(other->Value);
      return;
    }
    TCollectionItem::Assign(source);
  }
};

class TOtherItem : public TCollectionItem {};

// Writes the owner's change reports and the collection's notifications into one log.
class TLoggedCollection : public TOwnedCollection<TItem> {
 public:
  // The callback reads fLog through this, and fLog is set after the base is constructed. The
  // callback may therefore run only once this constructor has finished.
  TLoggedCollection(TPersistent* owner, TLog* log)
      : TOwnedCollection<TItem>(owner, [this](TCollectionItem* item) {
          fLog->push_back(item ? "update:" + std::to_string(static_cast<TItem*>(item)->Value) : "update:all");
        }),
        fLog(log) {}

 protected:
  void Notify(TCollectionItem* item, TCollectionNotification action) override {
    // The names are indexed by the numeric value of the action, so their order must match the
    // enumeration's.
    static const char* const names[] = {"added", "extracting", "deleting"};
    // An item deleted without Free is told from the base destructor: no longer a TItem.
    auto* whole = dynamic_cast<TItem*>(item);
    fLog->push_back(std::string(names[int(action)]) + ":" + (whole ? std::to_string(whole->Value) : "?"));
  }

 private:
  TLog* fLog;
};

std::vector<int> ValuesOf(const TOwnedCollection<TItem>& c) {
  std::vector<int> values;
  for (int i = 0; i < c.Count(); ++i) values.push_back(c.Items(i)->Value);
  return values;
}

class CollectionTest : public ::testing::Test {
 protected:
  // Values are written straight to the field, and the log is cleared last to drop the reports of
  // the additions. Tests thus start with a filled collection and an empty log.
  void Fill(std::initializer_list<int> values) {
    for (int v : values) items.Add()->Value = v;
    log.clear();
  }
  // The declaration order matters: items holds the addresses of owner and log, so both are
  // declared before it and outlive it.
  TPersistent owner;
  TLog log;
  TLoggedCollection items{&owner, &log};
};

TEST_F(CollectionTest, ListOperations) {
  Fill({10, 20, 30});
  EXPECT_EQ(items.Count(), 3);
  EXPECT_EQ(items.Items(1)->Index(), 1);
  EXPECT_EQ(items.Items(2)->ID(), 2);
  EXPECT_EQ(items.Items(0)->Collection(), &items);
  EXPECT_EQ(items.GetOwner(), &owner);
  EXPECT_EQ(items.Items(0)->GetOwner(), &items);

  // The first three items have the identifiers 0 to 2, so this one gets 3 and the next insertion
  // gets 4.
  items.Insert(1)->Value = 15;
  EXPECT_EQ(ValuesOf(items), (std::vector<int>{10, 15, 20, 30}));
  items.Insert(99)->Value = 40;  // clamped: appended
  items.Delete(0);
  EXPECT_EQ(ValuesOf(items), (std::vector<int>{15, 20, 30, 40}));
  // The item 40 moves from the last place to the front and the others shift up by one; its
  // identifier 4 stays with it.
  items.Items(3)->SetIndex(0);
  EXPECT_EQ(ValuesOf(items), (std::vector<int>{40, 15, 20, 30}));
  // Four items are left but five identifiers, 0 to 4, have been given out, so the next is 5.
  EXPECT_EQ(items.Add()->ID(), 5) << "identifiers are never reused";
  EXPECT_EQ(items.FindItemID(4), items.Items(0));
  // Identifier 0 belonged to the deleted item 10, so the search yields null.
  EXPECT_EQ(items.FindItemID(0), nullptr);

  // With five items, 5 is the first index past the end and -1 lies just before the start. SetIndex
  // raises an error here, whereas Insert clamps.
  for (int bad : {-1, 5}) {
    EXPECT_THROW(items.Items(bad), EListError);
    EXPECT_THROW(items.Delete(bad), EListError);
    EXPECT_THROW(items.Items(0)->SetIndex(bad), EListError);
  }
  EXPECT_EQ(items.Count(), 5);
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
}

TEST_F(CollectionTest, ChangesReachTheOwnerAndABatchReportsOnce) {
  Fill({1, 2});
  TItem* first = items.Items(0);
  first->SetValue(5);
  first->SetValue(5);  // no change, no report
  first->ChangeAll();
  // A move affects the order of the whole collection, so it is reported as "update:all" and not
  // for one item.
  items.Items(1)->SetIndex(0);
  EXPECT_EQ(log, (TLog{"update:5", "update:all", "update:all"}));

  log.clear();
  items.BeginUpdate();
  // The second BeginUpdate makes the batch nested: the inner EndUpdate must report nothing, and
  // the outer one sends the single report.
  items.BeginUpdate();
  items.Add()->Value = 3;
  first->SetValue(6);
  // After the earlier move, index 0 holds the item with value 2, hence "deleting:2". The new item
  // is logged as "added:0" because its value is set after Add returns.
  items.Delete(0);
  items.EndUpdate();
  EXPECT_EQ(log, (TLog{"added:0", "deleting:2", "extracting:2"})) << "notifications still come at once";
  items.EndUpdate();
  EXPECT_EQ(log.back(), "update:all");
  EXPECT_EQ(std::count(log.begin(), log.end(), "update:all"), 1);

  log.clear();
  items.BeginUpdate();
  items.EndUpdate();
  EXPECT_TRUE(log.empty()) << "a batch without changes reports nothing";
  items.EndUpdate();  // one too many is ignored
  EXPECT_TRUE(log.empty());
}

TEST_F(CollectionTest, FreedItemsLeaveTheirCollection) {
  Fill({1, 2, 3});
  // Free logs the extraction alone, while Delete above logs "deleting" first and then
  // "extracting".
  items.Items(1)->Free();
  EXPECT_EQ(ValuesOf(items), (std::vector<int>{1, 3}));
  EXPECT_EQ(log, (TLog{"extracting:2", "update:all"}));
  log.clear();
  delete items.Items(0);  // without Free as well
  EXPECT_EQ(ValuesOf(items), (std::vector<int>{3}));
  EXPECT_EQ(log, (TLog{"extracting:?", "update:all"}));

  TLog otherLog;
  TLoggedCollection other(&owner, &otherLog);
  TItem* moved = items.Items(0);
  // The same object changes collections; it is not copied, so the pointer stays valid.
  moved->SetCollection(&other);
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(other.Items(0), moved);
  EXPECT_EQ(moved->Collection(), &other);
  moved->SetCollection(nullptr);  // out of any: the caller owns it now
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(moved->Index(), -1);
  moved->Free();
}

TEST_F(CollectionTest, AssignCopiesThroughTheItems) {
  Fill({9});
  TLog sourceLog;
  TLoggedCollection source(&owner, &sourceLog);
  for (int v : {1, 2, 3}) source.Add()->Value = v;
  items.Assign(&source);
  EXPECT_EQ(ValuesOf(items), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ValuesOf(source), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(items.Items(0), source.Items(0));
  // Each copied value calls Changed, yet one report arrives, so Assign has to gather the whole
  // copy in a batch.
  EXPECT_EQ(std::count(log.begin(), log.end(), "update:all"), 1);
  // Assigning a collection to itself must keep the items; clearing the target first would empty
  // the source too.
  items.Assign(&items);
  EXPECT_EQ(items.Count(), 3);

  TPersistent stranger;
  EXPECT_THROW(items.Assign(&stranger), EConvertError);
  TOwnedCollection<TOtherItem> others(&owner);
  // The source needs an item, because the failure comes from copying one: TItem::Assign finds no
  // TItem and passes it to the base.
  others.Add();
  EXPECT_THROW(items.Assign(&others), EConvertError) << "the items do not know each other";
}

// A collection of a derived item class keeps the base's interface and makes the derived items.
class TMarkedItem : public TItem {};

TEST(CollectionOwnerTest, ItemsOfADerivedClass) {
  TPersistent owner;
  int updates = 0;
  // The factory decides the class that is created, while Add still returns a TItem pointer.
  TOwnedCollection<TItem> items(&owner, &NewCollectionItem<TMarkedItem>, [&](TCollectionItem*) { ++updates; });
  TItem* item = items.Add();
  EXPECT_NE(dynamic_cast<TMarkedItem*>(item), nullptr);
  item->SetValue(4);
  EXPECT_EQ(ValuesOf(items), (std::vector<int>{4}));
  EXPECT_EQ(items.GetOwner(), &owner);
  EXPECT_EQ(updates, 2);  // the new item, its value
}

TEST(CollectionLifetimeTest, ACollectionGoingAwayReportsNothing) {
  TPersistent owner;
  int updates = 0;
  {
    TOwnedCollection<TItem> items(&owner, [&](TCollectionItem*) { ++updates; });
    items.Add();
    items.Add();
    // The two additions have been reported by now; the reset leaves the destruction as the one
    // thing counted.
    updates = 0;
  }
  EXPECT_EQ(updates, 0);
}

}  // namespace
}  // namespace fmx
