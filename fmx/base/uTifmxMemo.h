// The framework's multi-line text field: the layer's memo with the value protocol and look of the
// framework's edit (iValue, iInitialValue, iBase, iFilter; the floating label, outline and
// validation info line) and a validation model over its lines whose only validator is an optional
// "Required" check. Enter leaves the memo like Tab only when the whole unchanged text is selected
// or the text ends with an empty line, so users can type line breaks; leaving it drops the empty
// lines at its end. Main thread only.
#pragma once

#include "base/utils/iInterfaces.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "fmx/base/uTifmxMemo.Model.h"
#include "platform/fmx/controls/FmxMemo.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/rtl/SysRtti.h"

class TifmxMemo : public fmx::TCustomMemo,
                  public IifmxAccessibleScrollBox,
                  public IifmxHasAccessibleControlType,
                  public fmx::IReadOnly,
                  public IqarnWinControl,
                  public IiBindable<String>,
                  public IqarnValue,
                  public IqarnInitialValue,
                  public IiHasValidationIssues,
                  public IiHasStyleOptions {
 public:
  // A new memo is read-only until its editing state says otherwise.
  explicit TifmxMemo(TComponent* aOwner);
  ~TifmxMemo() override;
  // iValue, iFilter, iBase, iHighlightText, BackgroundColor, Required, VerticallyResizable,
  // TextPrompt, iStyleOptions and ReadOnly, after the layer's memo properties.
  static const TPublishedClass& PublishedClass();

  TifmxMemoModel* Model() const { return FModel; }

  // --- Value protocol ---
  String GetiValue() override { return Text(); }
  // Through the edit common's DefaultSetiValue.
  void SetiValue(const String& aValue) override;
  String GetiInitialValue() override { return FModel->EditCommon().iInitialValue(); }
  void SetiInitialValue(const String& aValue) override { FModel->EditCommon().SetiInitialValue(aValue); }
  TqarnFilter* iFilter() const { return FModel->EditCommon().iFilter(); }
  void SetiFilter(TqarnFilter* aValue) { FModel->EditCommon().SetiFilter(aValue); }
  TqarnBase* iBase() const { return FModel->EditCommon().iBase(); }
  void SetiBase(TqarnBase* aValue) { FModel->EditCommon().SetiBase(aValue); }
  bool iHighlightText() const { return FModel->EditCommon().iHighlightText(); }
  void SetiHighlightText(bool aValue) { FModel->EditCommon().SetiHighlightText(aValue); }
  fmx::TAlphaColor BackgroundColor() const { return FModel->iStyleOptions().BackgroundColor(); }
  void SetBackgroundColor(fmx::TAlphaColor aValue) { FModel->iStyleOptions().SetBackgroundColor(aValue); }
  bool Required() const { return FModel->Required(); }
  void SetRequired(bool aValue) { FModel->SetRequired(aValue); }
  bool VerticallyResizable() const { return FModel->VerticallyResizable(); }
  void SetVerticallyResizable(bool aValue) { FModel->SetVerticallyResizable(aValue); }
  const String& TextPrompt() const { return FModel->TextPrompt(); }
  void SetTextPrompt(const String& aValue) { FModel->SetTextPrompt(aValue); }
  TiStyleOptions& iStyleOptions() const { return FModel->iStyleOptions(); }
  void SetiStyleOptions(TiStyleOptions* aValue) { FModel->SetiStyleOptions(aValue); }
  // The validation model's issues (a tracked read).
  const TiValidationIssueList& ValidationIssues() const { return FModel->Validation().Issues(); }
  TifmxEditCommon& EditCommon() const { return FModel->EditCommon(); }
  // Kept for forms that call it: the memo validates as it goes, so there is nothing to do.
  String Validate(bool aResetFocusIfNotOK);
  bool ModifiedSinceEntered() const { return FModifiedSinceEntered; }

  // Also sets iBase.Editable to the opposite.
  void SetReadOnly(bool aReadOnly) override;
  bool GetReadOnly() override { return ReadOnly(); }

  // The base form asks it whether Enter moves on: when the text is unchanged since entering and
  // all selected, or when it ends with two line breaks (Enter on an empty last line).
  bool WillTabOnEnter();

  // --- Interfaces ---
  TqarnBase* GetiBase() override { return iBase(); }
  String GetiTypedValue() override { return GetiValue(); }
  void SetiTypedValue(const String& aValue) override { SetiValue(aValue); }
  TNotifyEvent GetOnChange() override { return OnChange; }
  void SetOnChange(TNotifyEvent aOnChange) override { OnChange = std::move(aOnChange); }
  String GetValidationCaption() override { return TextPrompt(); }
  const TiValidationIssueList& GetValidationIssues() override { return ValidationIssues(); }
  void Revalidate() override { FModel->Revalidate(); }
  TiStyleOptions* GetStyleOptions() override { return &iStyleOptions(); }
  TifmxAccessibleControlType GetAccessibleControlType() override { return TifmxAccessibleControlType::Edit; }
  void ScrollBy(float aDx, float aDy, bool aAnimated) override { fmx::TCustomMemo::ScrollBy(aDx, aDy, aAnimated); }
  fmx::TScrollDirections GetScrollDirections() override { return ScrollDirections(); }
  fmx::TPointF GetScrollPercentage() override;
  void SetScrollPercentage(const fmx::TPointF& aValue) override;
  fmx::TSizeF GetViewportPercentage() override;
  // IqarnFilter and IqarnBase are answered by the model's edit common.
  int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) override;

  // Without a StyleLookup: the style resource "TifmxMemoStyle".
  fmx::TFmxObject* CreatePresentationStyle() override;

 protected:
  // The shared arrow-key rule, then the filter and Escape, then the layer's keys.
  void KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override;
  void DoEnter() override;
  // The layer's (commit, OnExit), then the empty lines at the end go.
  void DoExit() override;
  // "ifmxMemo-Styled".
  String DefinePresentationName() const override;

 private:
  void DeleteTrailingEmptyLines();

  TifmxMemoModel* FModel;
  bool FModifiedSinceEntered = false;
};

// The style resource TIFMXMEMOSTYLE, built in code.
fmx::TFmxObject* MakeTifmxMemoStyle(TComponent* aOwner);

// Registers the memo's styled presentation and its style resource.
void uTifmxMemo_Initialize();
void uTifmxMemo_Finalize();
