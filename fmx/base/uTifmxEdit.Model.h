// The data model of the framework's edit: the layer's edit model with the validation of its text
// (a required check, the value format and the owner's handler), the validate-on-exit switch, the
// look options, the shared edit behaviour and the selection as one record. It tells its
// presentation of new issues and new look options by the framework's own model messages.
// Main thread only.
#pragma once

#include <memory>

#include "base/utils/uTiValidationModel.h"
#include "base/utils/uTifmxEditValidators.h"
#include "fmx/base/uTifmxEditCommon.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "platform/fmx/controls/FmxEdit.h"

// The framework's model messages. 5915 carries a const TiValidationIssueList*, 5916 a
// TiStyleOptions*.
inline constexpr fmx::TMessageID MM_VALIDATION_ISSUES_CHANGED = 5915;
inline constexpr fmx::TMessageID MM_STYLE_OPTIONS_CHANGED = 5916;

class TifmxEditModel : public fmx::TCustomEditModel {
 public:
  explicit TifmxEditModel(TComponent* aOwner);
  ~TifmxEditModel() override;

  TifmxEditCommon& EditCommon() { return *FEditCommon; }
  TiValidationModel<String>& Validation() { return *FValidationModel; }
  TiOptionalValidator<String>& RequiredValidator() { return *FRequiredValidator; }
  TiFMTValidator& FMTValidator() { return *FFMTValidator; }
  TiEventValidator<String>& EventValidator() { return *FEventValidator; }
  bool ValidateOnExit() const { return FValidateOnExit; }
  void SetValidateOnExit(bool aValue) { FValidateOnExit = aValue; }
  TiStyleOptions& iStyleOptions() { return *FiStyleOptions; }
  // Copies (Assign): 5916 only when a value changed.
  void SetiStyleOptions(TiStyleOptions* aValue) { FiStyleOptions->Assign(aValue); }

  TifmxSelectionState SelState() const { return GetEditSelectionState(*this); }
  void SetSelState(const TifmxSelectionState& aValue) { SetEditSelectionState(*this, aValue); }
  TifmxRange SelRange() const { return SelState().SelRange; }

  // The change tracking (5910 and OnChangeTracking, the text marked changed), then the commit:
  // the current text is validated and reformatted again and OnChange is raised.
  void Revalidate();

  // The layer's (char case, filter, OnValidating), then the typing-time validation of the
  // result, which never changes the text.
  String DoValidating(const String& aValue) override;
  // Only the commit-time validation (not the layer's stripping, truncation and OnValidate): the
  // chain runs while ValidateOnExit is on and the edit is editable; its output when it left no
  // issue, else the text as typed.
  String DoValidate(const String& aValue) override;

 private:
  void SyncReadOnly();

  // Declared before the validation model: the issue list's handler is cleared before it goes.
  std::unique_ptr<TiStyleOptions> FiStyleOptions;
  std::unique_ptr<TifmxEditCommon> FEditCommon;
  std::unique_ptr<TiValidationModel<String>> FValidationModel;
  IPtr<TiOptionalValidator<String>> FRequiredValidator;
  IPtr<TiFMTValidator> FFMTValidator;
  IPtr<TiEventValidator<String>> FEventValidator;
  bool FValidateOnExit = true;
};
