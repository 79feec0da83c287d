// One step of a validation chain and the steps every chain can use: the required-value checks
// for a text and for a list of lines, a switchable wrapper and a step that hands the value to an
// event handler. A step returns the value for the next step and appends its issues.
#pragma once

#include <functional>
#include <utility>

#include "base/utils/uTiValidationIssue.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysString.h"

class TStrings;

// Returns the value to pass on and may add issues.
template <class T>
using TiValidateIssuesEvent = std::function<T(TObject* Sender, const T& Text, TiValidationIssueList& Issues)>;

template <class T>
struct IiValidator : virtual IInterface {
  virtual T Validate(const T& Value, TiValidationIssueList& aIssues) = 0;
};
// Generic: instantiated for the edits' text and for the memo's lines, never asked for by GUID.
DECLARE_INTERFACE_NO_GUID(IiValidator<String>, u"IiValidator<string>");
DECLARE_INTERFACE_NO_GUID(IiValidator<TStrings*>, u"IiValidator<TStrings>");

// Passes the value on without leading and trailing characters at or below the blank; nothing
// left is the error "Required" (translated).
class TiRequiredStringValidator : public TInterfacedObject, public IiValidator<String> {
 public:
  String Validate(const String& Value, TiValidationIssueList& aIssues) override;
};

// Passes the same list on; a list without lines, or with blank lines only, is "Required".
class TiRequiredStringsValidator : public TInterfacedObject, public IiValidator<TStrings*> {
 public:
  TStrings* Validate(TStrings* const& Value, TiValidationIssueList& aIssues) override;
};

// Runs its inner step only while enabled; a new wrapper is disabled, so a field becomes required
// only when its owner says so.
template <class T>
class TiOptionalValidator : public TInterfacedObject, public IiValidator<T> {
 public:
  explicit TiOptionalValidator(IPtr<IiValidator<T>> aInner) : FInner(std::move(aInner)) {}

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool aValue) { FEnabled = aValue; }

  T Validate(const T& Value, TiValidationIssueList& aIssues) override {
    if (!FEnabled || !FInner) return Value;
    return FInner->Validate(Value, aIssues);
  }

 private:
  bool FEnabled = false;
  IPtr<IiValidator<T>> FInner;
};

// Lets the control's owner validate in code: the handler gets the control as Sender.
template <class T>
class TiEventValidator : public TInterfacedObject, public IiValidator<T> {
 public:
  TObject* GetSender() const { return FSender; }
  void SetSender(TObject* aValue) { FSender = aValue; }
  const TiValidateIssuesEvent<T>& GetOnValidate() const { return FOnValidate; }
  void SetOnValidate(TiValidateIssuesEvent<T> aValue) { FOnValidate = std::move(aValue); }

  T Validate(const T& Value, TiValidationIssueList& aIssues) override {
    if (!FOnValidate) return Value;
    return FOnValidate(FSender, Value, aIssues);
  }

 private:
  TObject* FSender = nullptr;
  TiValidateIssuesEvent<T> FOnValidate;
};
