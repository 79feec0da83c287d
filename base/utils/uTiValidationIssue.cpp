#include "base/utils/uTiValidationIssue.h"

#include <utility>

TiValidationIssue TiValidationIssue::Create(const String& aMessage, TiValidationIssueLevel aLevel) {
  return TiValidationIssue{aMessage, aLevel};
}

TiValidationIssue TiValidationIssue::CreateError(const String& aMessage) {
  return Create(aMessage, TiValidationIssueLevel::Error);
}

TiValidationIssue TiValidationIssue::CreateWarning(const String& aMessage) {
  return Create(aMessage, TiValidationIssueLevel::Warning);
}

bool TiValidationIssue::ListContainsErrors(const TiValidationIssueList& aList) {
  for (const TiValidationIssue& issue : aList)
    if (issue.Level == TiValidationIssueLevel::Error) return true;
  return false;
}

int TiValidationIssueList::Add(TiValidationIssue aIssue) {
  const int index = FItems.Add(aIssue);
  // The handler gets the local copy: a reference into the list would not survive a handler
  // that adds an issue of its own.
  if (OnNotify) OnNotify(*this, aIssue, TiListNotification::Added);
  return index;
}

void TiValidationIssueList::Clear() {
  TiList<TiValidationIssue> removed;
  removed.Swap(FItems);
  if (!OnNotify) return;
  // A copy of the handler: it may replace OnNotify while it runs.
  const TNotifyEvent handler = OnNotify;
  for (const TiValidationIssue& issue : removed) handler(*this, issue, TiListNotification::Removed);
}
