// The outcome of validating a value: a list of issues (message and level) rather than an
// exception, the list that announces each change to the presentation, and the interface of the
// controls that carry such a list.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "base/utils/uTiCollections.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

// In this order: the ordinal is compared where the worst level of a list is wanted.
enum class TiValidationIssueLevel : std::uint8_t { Warning, Error };

class TiValidationIssueList;

struct TiValidationIssue {
  String Message;
  TiValidationIssueLevel Level = TiValidationIssueLevel::Warning;

  static TiValidationIssue Create(const String& aMessage, TiValidationIssueLevel aLevel);
  static TiValidationIssue CreateError(const String& aMessage);
  static TiValidationIssue CreateWarning(const String& aMessage);
  // True when any issue is an error; warnings alone never block a commit.
  static bool ListContainsErrors(const TiValidationIssueList& aList);

  friend bool operator==(const TiValidationIssue&, const TiValidationIssue&) = default;
};

enum class TiListNotification : std::uint8_t { Added, Removed };

// The issues of one value. Every element added or removed raises OnNotify once, after the list
// has changed, so a handler that reads the list sees it as it now is (Clear notifies each removed
// issue with the list already empty; clearing an empty list notifies nothing). The handler
// belongs to the list's owner, so it is neither copied nor moved with the elements.
class TiValidationIssueList {
 public:
  using TNotifyEvent = std::function<void(const TiValidationIssueList& aSender, const TiValidationIssue& aItem,
                                          TiListNotification aAction)>;

  TiValidationIssueList() = default;
  TiValidationIssueList(std::initializer_list<TiValidationIssue> aIssues) : FItems(aIssues) {}
  TiValidationIssueList(const TiValidationIssueList& aOther) : FItems(aOther.FItems) {}
  TiValidationIssueList& operator=(const TiValidationIssueList&) = delete;

  int Count() const { return FItems.Count(); }
  // Positions outside the list raise EArgumentOutOfRangeException.
  const TiValidationIssue& Items(int aIndex) const { return FItems.Items(aIndex); }
  const TiValidationIssue& operator[](int aIndex) const { return FItems.Items(aIndex); }

  // Returns the new issue's index.
  int Add(TiValidationIssue aIssue);
  void Clear();

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  TNotifyEvent OnNotify;

 private:
  TiList<TiValidationIssue> FItems;
};

// A control whose value is validated: the name the issue lists show for it, its current issues
// and a fresh validation of its current value. Implemented by the edit and the memo.
struct IiHasValidationIssues : virtual IInterface {
  virtual String GetValidationCaption() = 0;
  virtual const TiValidationIssueList& GetValidationIssues() = 0;
  virtual void Revalidate() = 0;
};
DECLARE_INTERFACE_GUID(IiHasValidationIssues, "{E39C84C2-5819-438E-9F4D-8CE6C6DB54E6}");
