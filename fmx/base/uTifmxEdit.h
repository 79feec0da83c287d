// The framework's single-line edit: the layer's presented edit with the framework's value
// protocol (iValue, iInitialValue, iBase, iFilter), a value format by which the text is validated
// and reformatted when the user leaves the field or a program writes it, keys filtered by the
// field's key filter, keypad stepping of numbers and times, Escape back to the value on entry,
// and the shared edit look, whose help button stands in for a help hint on hover. TifmxEdit is
// the class forms use. Main thread only.
#pragma once

#include "base/utils/iInterfaces.h"
#include "base/utils/iTypes.h"
#include "fmx/base/uTifmxEdit.Model.h"
#include "fmx/base/uTifmxEditStyleCommon.h"
#include "fmx/base/uTifmxHint.h"
#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/rtl/SysRtti.h"

class TifmxStyledEdit;

class TifmxCustomEdit : public fmx::TCustomEdit,
                        public fmx::IReadOnly,
                        public IqarnWinControl,
                        public IiBindable<String>,
                        public IqarnValue,
                        public IqarnInitialValue,
                        public IiHasValidationIssues,
                        public IiHasStyleOptions,
                        public IiHasHelpButton {
 public:
  // Both colours take the font colour; a new edit is read-only (its editing state is not
  // editable yet).
  explicit TifmxCustomEdit(TComponent* aOwner);
  ~TifmxCustomEdit() override;
  // iValue, iFMTType, iBase, iFilter, iHighlightText, iValidateOnExit, Required, iStyleOptions,
  // ReadOnly and iNegColor, after the layer's edit properties.
  static const TPublishedClass& PublishedClass();

  TifmxEditModel* Model() const { return FModel; }

  // --- Value protocol ---
  // The text; written through the edit common's DefaultSetiValue.
  String GetiValue() override;
  void SetiValue(const String& aValue) override;
  // iBase's OldValue: the value saved on entering.
  String GetiInitialValue() override { return FModel->EditCommon().iInitialValue(); }
  void SetiInitialValue(const String& aValue) override { FModel->EditCommon().SetiInitialValue(aValue); }
  virtual TFmtType GetiFMTType();
  virtual void SetiFMTType(TFmtType aValue);
  TqarnBase* iBase() const { return FModel->EditCommon().iBase(); }
  void SetiBase(TqarnBase* aValue) { FModel->EditCommon().SetiBase(aValue); }
  TqarnFilter* iFilter() const { return FModel->EditCommon().iFilter(); }
  void SetiFilter(TqarnFilter* aValue) { FModel->EditCommon().SetiFilter(aValue); }
  bool iHighlightText() const { return FModel->EditCommon().iHighlightText(); }
  void SetiHighlightText(bool aValue) { FModel->EditCommon().SetiHighlightText(aValue); }
  bool iValidateOnExit() const { return FModel->ValidateOnExit(); }
  void SetiValidateOnExit(bool aValue) { FModel->SetValidateOnExit(aValue); }
  bool Required() const { return FModel->RequiredValidator().GetEnabled(); }
  void SetRequired(bool aValue) { FModel->RequiredValidator().SetEnabled(aValue); }
  TiStyleOptions& iStyleOptions() const { return FModel->iStyleOptions(); }
  void SetiStyleOptions(TiStyleOptions* aValue) { FModel->SetiStyleOptions(aValue); }
  const TiValidateIssuesEvent<String>& OnValidateIssues() const { return FModel->EventValidator().GetOnValidate(); }
  void SetOnValidateIssues(TiValidateIssuesEvent<String> aValue) {
    FModel->EventValidator().SetOnValidate(std::move(aValue));
  }
  // The validation model's issues (a tracked read).
  const TiValidationIssueList& ValidationIssues() const { return FModel->Validation().Issues(); }
  // The text colour of a negative AsNumber; 0 switches the sign colouring off.
  fmx::TAlphaColor iNegColor() const { return FNegativeColor; }
  void SetiNegColor(fmx::TAlphaColor aValue) { FNegativeColor = aValue; }
  // The text read by iFMTType; written as NumberToStr of it (only when the text differs), then
  // the font colour follows the sign.
  double AsNumber();
  void SetAsNumber(double aValue);
  String GetCaption() { return Text(); }
  void SetCaption(const String& aCaption) { SetText(aCaption); }
  // '*' while Password is on, else #0; any other character than #0 switches Password on.
  Char GetPasswordChar() const { return Password() ? u'*' : Char(0); }
  void SetPasswordChar(Char aPasswordChar) { SetPassword(aPasswordChar != 0); }

  // --- Editable and ReadOnly: one state from two sides ---
  // Also sets iBase.Editable to the opposite; turning read-only on clears the issues.
  void SetReadOnly(bool aReadOnly) override;
  bool GetReadOnly() override { return ReadOnly(); }

  // The step of the keypad's Add and Subtract: 15 minutes (as a day) for fmtTIME, 0.25 for the
  // sphere, cylinder and prism formats, 1 for fmtAXIS, else 0.
  double GetStepSize();

  // --- Interfaces ---
  TqarnBase* GetiBase() override { return iBase(); }
  String GetiTypedValue() override { return GetiValue(); }
  void SetiTypedValue(const String& aValue) override { SetiValue(aValue); }
  TNotifyEvent GetOnChange() override { return OnChange; }
  void SetOnChange(TNotifyEvent aOnChange) override { OnChange = std::move(aOnChange); }
  // TextPrompt.
  String GetValidationCaption() override { return ValidationCaption(); }
  const TiValidationIssueList& GetValidationIssues() override { return ValidationIssues(); }
  void Revalidate() override { FModel->Revalidate(); }
  TiStyleOptions* GetStyleOptions() override { return &iStyleOptions(); }
  // IqarnFilter and IqarnBase are answered by the model's edit common.
  int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) override;

  // TifmxEditStyleCommon's default size.
  fmx::TSizeF GetDefaultSize() const override;
  // Without a StyleLookup the look is built in code: the shared look, with the combined
  // background and outline, "content" and "buttons" in its edit layout.
  fmx::TFmxObject* CreatePresentationStyle() override;

 protected:
  // For descendants with a model class of their own.
  TifmxCustomEdit(TComponent* aOwner, std::unique_ptr<TifmxEditModel> aModel);

  // Whether Left and Right with a selection collapse it here (the shared arrow-key rule).
  virtual bool UseDefaultKeyDown() { return true; }
  virtual String ValidationCaption() { return TextPrompt(); }

  // The arrow-key rule, keypad steps, Insert in an empty time field, Escape, Ctrl+Enter and
  // the key filter, then the layer's handling.
  void KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override;
  // The layer's (OnEnter), then the value on entry is saved and, with iHighlightText, all text
  // selected.
  void DoEnter() override;
  // The commit, OnExit and the presentation's exit, each also when an earlier one raised; an
  // EiValidationException is reported once per distinct value, any other error always, both
  // once the focus move is complete.
  void DoExit() override;
  // "ifmxEdit-Styled".
  String DefinePresentationName() const override;
  void Paint() override;

 private:
  // Hands the error of an exit to the focus move under way (or raises it at once).
  void ReportExitError(std::exception_ptr aError);

  TifmxEditModel* FModel;
  fmx::TAlphaColor FNegativeColor = 0;
  fmx::TAlphaColor FPositiveColor = 0;
  String FLastInvalidValue;
};

class TifmxEdit : public TifmxCustomEdit {
 public:
  explicit TifmxEdit(TComponent* aOwner) : TifmxCustomEdit(aOwner) {}
};

// Registers the styled presentation for the framework's edit.
void uTifmxEdit_Initialize();
void uTifmxEdit_Finalize();
