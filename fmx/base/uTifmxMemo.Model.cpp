/*
 * Keeps a memo's editing rules, validation issues and look options beside the base model's text,
 * and turns their changes into messages for the presentation. Typing passes through
 * DoChangeTracking and a commit through DoChange, and both can run the validators over the lines.
 * The read-only state is held in the base model and also in the shared edit behaviour, from which
 * SyncReadOnly copies it.
 */
#include "fmx/base/uTifmxMemo.Model.h"

TifmxMemoTextSettings::TifmxMemoTextSettings(TPersistent* aOwner) : fmx::TTextSettings(aOwner) {
  SetVertAlign(fmx::TTextAlign::Leading);
  SetHorzAlign(fmx::TTextAlign::Leading);
  SetFontColor(0xFF000000u);
  SetWordWrap(true);
}

TifmxMemoModel::TifmxMemoModel(TComponent* aOwner)
    : fmx::TCustomMemoModel(aOwner, std::make_unique<TifmxMemoTextSettings>(nullptr)),
      FiStyleOptions(std::make_unique<TiStyleOptions>()) {
  FiStyleOptions->OnChange = [this](TObject*) {
    SendMessage<TiStyleOptions*>(MM_MEMO_STYLE_OPTIONS_CHANGED, FiStyleOptions.get());
  };
  FEditCommon = std::make_unique<TifmxEditCommon>([this] { SyncReadOnly(); });
  FRequiredValidator =
      Create<TiOptionalValidator<TStrings*>>(MakeInterfaced<IiValidator<TStrings*>, TiRequiredStringsValidator>());
  FValidationModel = std::make_unique<TiValidationModel<TStrings*>>();
  FValidationModel->IssuesUntracked().OnNotify = [this](const TiValidationIssueList& aList, const TiValidationIssue&,
                                                        TiListNotification) {
    SendMessage<const TiValidationIssueList*>(MM_MEMO_VALIDATION_CHANGED, &aList);
  };
  FValidationModel->Validators().Add(FRequiredValidator);
}

TifmxMemoModel::~TifmxMemoModel() {
  // Both handlers capture this and send messages, so they are cleared before the objects that hold
  // them are torn down.
  FValidationModel->IssuesUntracked().OnNotify = nullptr;
  FiStyleOptions->OnChange = nullptr;
  FRequiredValidator = nullptr;
  FValidationModel.reset();
  FEditCommon.reset();
  FiStyleOptions.reset();
}

void TifmxMemoModel::SyncReadOnly() {
  const bool readOnly = !FEditCommon->iBase()->GetEditable();
  if (ReadOnly() != readOnly) SetReadOnly(readOnly);
}

void TifmxMemoModel::SetTextPrompt(const String& aValue) {
  if (FTextPrompt == aValue) return;
  FTextPrompt = aValue;
  SendMessage(MM_MEMO_PROMPT_TEXT_CHANGED);
}

void TifmxMemoModel::SetVerticallyResizable(bool aValue) {
  if (FVerticallyResizable == aValue) return;
  FVerticallyResizable = aValue;
  SendMessage(MM_MEMO_VERTICALLY_RESIZABLE_CHANGED, FVerticallyResizable);
}

void TifmxMemoModel::Revalidate() {
  // Change tracking goes first because it marks the text changed; without that mark the commit
  // would have nothing to validate.
  DoChangeTracking();
  Change();
}

void TifmxMemoModel::DoChangeTracking() {
  fmx::TCustomMemoModel::DoChangeTracking();
  // Lines still being loaded are not validated, so a half-read form raises no issues here.
  if (Owner() && !OwnerLoading()) FValidationModel->DoValidating(&Lines());
}

void TifmxMemoModel::DoChange() {
  // Validation precedes the inherited call so that an OnChange handler finds the issues up to
  // date.
  FValidationModel->DoValidate(&Lines(), !ReadOnly());
  fmx::TCustomMemoModel::DoChange();
}
