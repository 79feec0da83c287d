// The data model of the framework's memo: the layer's memo model with the shared edit behaviour,
// the label's caption, a validation model over the lines whose one validator is an optional
// "Required" check, the look options and whether the field grows with its height. It tells its
// presentation of each change by the framework's own model messages. Main thread only.
#pragma once

#include <memory>

#include "base/utils/uIiValidator.h"
#include "base/utils/uTiValidationModel.h"
#include "fmx/base/uTifmxEditCommon.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "platform/fmx/controls/FmxMemo.h"
#include "platform/rtl/SysStringList.h"

// The memo model's messages. 5937 carries nothing, 5938 a const TiValidationIssueList*, 5939 a
// TiStyleOptions*, 5940 a bool.
inline constexpr fmx::TMessageID MM_MEMO_PROMPT_TEXT_CHANGED = 5937;
inline constexpr fmx::TMessageID MM_MEMO_VALIDATION_CHANGED = 5938;
inline constexpr fmx::TMessageID MM_MEMO_STYLE_OPTIONS_CHANGED = 5939;
inline constexpr fmx::TMessageID MM_MEMO_VERTICALLY_RESIZABLE_CHANGED = 5940;

// Leading alignment both ways, black text and word wrap on.
class TifmxMemoTextSettings : public fmx::TTextSettings {
 public:
  explicit TifmxMemoTextSettings(TPersistent* aOwner);
};

class TifmxMemoModel : public fmx::TCustomMemoModel {
 public:
  explicit TifmxMemoModel(TComponent* aOwner);
  ~TifmxMemoModel() override;

  TifmxEditCommon& EditCommon() { return *FEditCommon; }
  const String& TextPrompt() const { return FTextPrompt; }
  // 5937 only on a change.
  void SetTextPrompt(const String& aValue);
  TiValidationModel<TStrings*>& Validation() { return *FValidationModel; }
  // The required validator's Enabled.
  bool Required() const { return FRequiredValidator->GetEnabled(); }
  void SetRequired(bool aValue) { FRequiredValidator->SetEnabled(aValue); }
  bool VerticallyResizable() const { return FVerticallyResizable; }
  // 5940 only on a change.
  void SetVerticallyResizable(bool aValue);
  TiStyleOptions& iStyleOptions() { return *FiStyleOptions; }
  // Copies (Assign): 5939 only when a value changed.
  void SetiStyleOptions(TiStyleOptions* aValue) { FiStyleOptions->Assign(aValue); }

  TifmxSelectionState SelState() const { return GetMemoSelectionState(*this); }
  void SetSelState(const TifmxSelectionState& aValue) { SetMemoSelectionState(*this, aValue); }

  // The change tracking, then the commit (which validates when something changed).
  void Revalidate();

  // The layer's (the text marked changed, MM_MEMO_TEXT_CHANGED, OnChangeTracking), then the
  // lines validated as the user types.
  void DoChangeTracking() override;
  // The lines validated (a read-only memo clears its issues instead), then OnChange.
  void DoChange() override;

 private:
  void SyncReadOnly();

  // Declared before the validation model: the issue list's handler is cleared before it goes.
  std::unique_ptr<TiStyleOptions> FiStyleOptions;
  std::unique_ptr<TifmxEditCommon> FEditCommon;
  std::unique_ptr<TiValidationModel<TStrings*>> FValidationModel;
  IPtr<TiOptionalValidator<TStrings*>> FRequiredValidator;
  String FTextPrompt;
  bool FVerticallyResizable = true;
};
