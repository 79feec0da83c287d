// Validation of an edit's text by its value format, and the validator chain every edit starts
// with: required (off), format, the owner's event.
#pragma once

#include "base/utils/iTypes.h"
#include "base/utils/uIiValidator.h"

// Normalises typed shorthand (a sphere typed 125 means +1.25), then validates and formats the
// text by its value format. AllowedValues (lines of text) may name additions that are valid as
// they stand; IgnoreAutoCap treats the capitalising formats as free text.
void ValidateFmtValue(const String& text, const String& allowedValues, TFmtType fmtType, String& formatted,
                      String& errorMsg, bool ignoreAutoCap);
void ValidateFmtValue(const String& text, const String& allowedValues, TFmtType fmtType, String& formatted,
                      bool ignoreAutoCap);

// Passes on the text as its value format writes it ("125" as a sphere is "+1.25"), also when
// the text is invalid; the format's message becomes an error. The format's default is free text.
class TiFMTValidator : public TInterfacedObject, public IiValidator<String> {
 public:
  TFmtType GetFMTType() const { return FiFMTType; }
  void SetFMTType(TFmtType aValue) { FiFMTType = aValue; }
  bool GetIgnoreAutoCap() const { return FIgnoreAutoCap; }
  void SetIgnoreAutoCap(bool aValue) { FIgnoreAutoCap = aValue; }

  String Validate(const String& Value, TiValidationIssueList& aIssues) override;

 private:
  TFmtType FiFMTType = TFmtType(0);
  bool FIgnoreAutoCap = false;
};

template <class T>
class TiValidationModel;

// The steps of the default chain, kept by the edit to switch Required on, set the format and
// hang the owner's handler; the model's chain holds them too.
struct TiDefaultStringValidators {
  IPtr<TiOptionalValidator<String>> Required;
  IPtr<TiFMTValidator> Format;
  IPtr<TiEventValidator<String>> Event;
};

// Appends required (disabled), format and event validators to the model's chain, in that order:
// the format sees the trimmed text once Required is on, and the owner's handler sees the
// formatted one.
TiDefaultStringValidators CreateDefaultStringValidators(TiValidationModel<String>& aModel);
