// The validation of one value: an ordered chain of validators and the issues of the last run.
// The edit, combo edit and memo models each own one; they run it while the user types (the text
// stays as typed) and when the user leaves the field (the text may be trimmed and reformatted).
// Readers of the issues through Issues or HasErrors are tracked, so an autorun that shows them
// runs again after every run that had or left issues. Main thread only.
#pragma once

#include "base/utils/uIiValidator.h"
#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiCollections.h"
#include "base/utils/uTiValidationIssue.h"

template <class T>
class TiValidationModel {
 public:
  using TValidatorList = TiList<IPtr<IiValidator<T>>>;

  TiValidationModel() : FTag(CreateTag()) {}
  TiValidationModel(const TiValidationModel&) = delete;
  TiValidationModel& operator=(const TiValidationModel&) = delete;
  // The handler goes first: the owner it forwards to may already be half destroyed. The chain is
  // released before the issue list (members go in reverse order).
  ~TiValidationModel() { FIssues.OnNotify = nullptr; }

  bool GetStopOnFirstError() const { return FStopOnFirstError; }
  void SetStopOnFirstError(bool aValue) { FStopOnFirstError = aValue; }
  // When on, every keystroke validates, also while the value has no issue.
  bool GetTracking() const { return FTracking; }
  void SetTracking(bool aValue) { FTracking = aValue; }
  // The chain itself; validators run in list order.
  TValidatorList& Validators() { return FValidators; }

  bool HasErrors() const {
    FTag->Consume();
    return TiValidationIssue::ListContainsErrors(FIssues);
  }
  const TiValidationIssueList& Issues() const {
    FTag->Consume();
    return FIssues;
  }
  // The list without recording the read: for hanging the change handler on it and for code
  // outside any autorun.
  TiValidationIssueList& IssuesUntracked() { return FIssues; }
  const TiValidationIssueList& IssuesUntracked() const { return FIssues; }

  // Typing time: re-checks a value only while it has issues (or tracking is on), so an issue
  // disappears as soon as the text passes, but a clean text gains none before it is committed.
  // The chain's output is discarded: the text is not changed under the user's fingers.
  void DoValidating(const T& Value) {
    if (!FTracking && FIssues.Count() == 0) return;
    const int countBefore = FIssues.Count();
    FIssues.Clear();
    RunChain(Value, countBefore);
  }

  // Commit time: the chain's output when it left no issue; otherwise Value exactly as given, so
  // an invalid text is never half formatted. Without aCanValidate the issues are only cleared.
  T DoValidate(const T& Value, bool aCanValidate) {
    const int countBefore = FIssues.Count();
    FIssues.Clear();
    if (!aCanValidate) return Value;
    T result = RunChain(Value, countBefore);
    if (FIssues.Count() > 0) return Value;
    return result;
  }

 private:
  T RunChain(const T& Value, int aCountBefore) {
    T current = Value;
    try {
      // By index: a validator's handler may change the chain while it runs.
      for (int i = 0; i < FValidators.Count(); ++i) {
        const IPtr<IiValidator<T>> validator = FValidators.Items(i);
        current = validator->Validate(current, FIssues);
        // A warning stops the chain as an error does.
        if (FStopOnFirstError && FIssues.Count() > 0) break;
      }
    } catch (...) {
      DirtyAfterRun(aCountBefore);
      throw;
    }
    DirtyAfterRun(aCountBefore);
    return current;
  }

  // Whenever the run had or left issues, also when a validator raised, so a reader never keeps
  // showing issues that the run removed. A clean value that stays clean wakes no reader.
  void DirtyAfterRun(int aCountBefore) {
    if (FIssues.Count() > 0 || aCountBefore > 0) FTag->Dirty();
  }

  TiValidationIssueList FIssues;
  TValidatorList FValidators;
  bool FStopOnFirstError = true;
  bool FTracking = false;
  IPtr<IiTag> FTag;
};
