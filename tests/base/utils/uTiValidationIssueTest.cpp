/*
 * Checks validation issues, the list that collects them and the interface through which a control
 * exposes them. The list tests mostly install an OnNotify handler and compare what it hears with
 * the list's own state, because a handler runs once per issue and after the list has changed. A
 * handler may change the list again while it is being notified, and it stays behind when the list
 * is copied. The last test reaches a control through its interface GUID alone.
 */
#include "base/utils/uTiValidationIssue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Level = TiValidationIssueLevel;

// One call of the list's change handler, with the list's size at that moment.
struct Notice {
  String Message;
  TiListNotification Action;
  int CountThen;
  bool operator==(const Notice&) const = default;
};

void Record(TiValidationIssueList& aList, std::vector<Notice>& aNotices) {
  // The handler keeps a reference to aNotices, so the vector has to stay alive for as long as the
  // list can still notify.
  aList.OnNotify = [&aNotices](const TiValidationIssueList& aSender, const TiValidationIssue& aItem,
                               TiListNotification aAction) {
    aNotices.push_back({aItem.Message, aAction, aSender.Count()});
  };
}

// Each Revalidate appends one error, so the issue count shows that a call through the interface
// reached this object.
class ValidatedControl : public TInterfacedObject, public IiHasValidationIssues {
 public:
  String GetValidationCaption() override { return u"Sphere"; }
  const TiValidationIssueList& GetValidationIssues() override { return FIssues; }
  void Revalidate() override { FIssues.Add(TiValidationIssue::CreateError(u"again")); }

 private:
  TiValidationIssueList FIssues;
};

}  // namespace

TEST(TiValidationIssue, CreatorsSetTheLevel) {
  EXPECT_EQ(TiValidationIssue::Create(u"m", Level::Warning), (TiValidationIssue{u"m", Level::Warning}));
  EXPECT_EQ(TiValidationIssue::Create(u"m", Level::Error), (TiValidationIssue{u"m", Level::Error}));
  EXPECT_EQ(TiValidationIssue::CreateError(u"e"), (TiValidationIssue{u"e", Level::Error}));
  EXPECT_EQ(TiValidationIssue::CreateWarning(u"w"), (TiValidationIssue{u"w", Level::Warning}));
  EXPECT_LT(Level::Warning, Level::Error);
}

TEST(TiValidationIssue, ListContainsErrorsOnlyForAnError) {
  const auto w = TiValidationIssue::CreateWarning(u"w");
  const auto e = TiValidationIssue::CreateError(u"e");
  // One error is enough at either end of the list: {w, e} and {e, w} both expect true, which a
  // look at only the first or the last issue would miss.
  struct Case {
    TiValidationIssueList list;
    bool expected;
  } cases[] = {
      {{}, false},
      {{w}, false},
      {{w, w}, false},
      {{e}, true},
      {{w, e}, true},
      {{e, w}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TiValidationIssue::ListContainsErrors(c.list), c.expected) << c.list.Count();
}

TEST(TiValidationIssueList, AddAndClearNotifyEachIssueAfterTheChange) {
  TiValidationIssueList list;
  std::vector<Notice> notices;
  Record(list, notices);

  // Add returns the position of the new issue, so the first gives 0 and the second 1.
  EXPECT_EQ(list.Add(TiValidationIssue::CreateError(u"a")), 0);
  EXPECT_EQ(list.Add(TiValidationIssue::CreateWarning(u"b")), 1);
  list.Clear();

  // Clear empties the list first and then reports the removed issues in their old order, so both
  // removals see a count of 0 rather than 1 and 0.
  const std::vector<Notice> expected = {
      {u"a", TiListNotification::Added, 1},
      {u"b", TiListNotification::Added, 2},
      {u"a", TiListNotification::Removed, 0},
      {u"b", TiListNotification::Removed, 0},
  };
  EXPECT_EQ(notices, expected);
  EXPECT_EQ(list.Count(), 0);
}

TEST(TiValidationIssueList, ClearingAnEmptyListIsNoChange) {
  TiValidationIssueList list;
  std::vector<Notice> notices;
  Record(list, notices);
  list.Clear();
  EXPECT_TRUE(notices.empty());
}

TEST(TiValidationIssueList, HandlerMayAddWhileNotified) {
  // The handler sees the issue that was added even when its own Add moves the storage.
  TiValidationIssueList list;
  std::vector<String> seen;
  list.OnNotify = [&](const TiValidationIssueList&, const TiValidationIssue& aItem, TiListNotification) {
    seen.push_back(aItem.Message);
    // Only "first" triggers the nested Add, so the recursion ends after one level.
    if (aItem.Message == u"first") list.Add(TiValidationIssue::CreateWarning(u"second"));
  };
  list.Add(TiValidationIssue::CreateError(u"first"));
  EXPECT_EQ(seen, (std::vector<String>{u"first", u"second"}));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Message, u"first");
  EXPECT_EQ(list[1].Message, u"second");
}

TEST(TiValidationIssueList, CopyTakesTheIssuesNotTheHandler) {
  TiValidationIssueList list{TiValidationIssue::CreateError(u"a")};
  int calls = 0;
  list.OnNotify = [&](const TiValidationIssueList&, const TiValidationIssue&, TiListNotification) { ++calls; };
  TiValidationIssueList copy(list);
  copy.Add(TiValidationIssue::CreateError(u"b"));
  copy.Clear();
  // A copied handler would have counted 3 calls here: one for adding "b" and two for clearing "a"
  // and "b".
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(list.Count(), 1);
}

TEST(TiValidationIssueList, PositionOutsideRaises) {
  const TiValidationIssueList list{TiValidationIssue::CreateError(u"a")};
  // Valid positions run from 0 to Count() - 1, so with one issue 1 is already outside.
  EXPECT_THROW(list.Items(1), EArgumentOutOfRangeException);
  EXPECT_THROW(list.Items(-1), EArgumentOutOfRangeException);
}

TEST(IiHasValidationIssues, FoundByItsGuid) {
  EXPECT_EQ(GUIDToString(GetGUID<IiHasValidationIssues>()), u"{E39C84C2-5819-438E-9F4D-8CE6C6DB54E6}");
  // Held as a plain IInterface, so Supports has to ask the object for the other interface.
  IPtr<IInterface> object = MakeInterfaced<IInterface, ValidatedControl>();
  IPtr<IiHasValidationIssues> control;
  ASSERT_TRUE(Supports(object, control));
  EXPECT_EQ(control->GetValidationCaption(), u"Sphere");
  control->Revalidate();
  EXPECT_EQ(control->GetValidationIssues().Count(), 1);
}
