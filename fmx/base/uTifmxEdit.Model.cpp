/*
 * Adds style options, an editable state and string validation to the platform's edit model.
 * Changes of the options and of the validation issues go out as messages; the callbacks that send
 * them are attached in the constructor and detached first in the destructor.
 */
#include "fmx/base/uTifmxEdit.Model.h"

TifmxEditModel::TifmxEditModel(TComponent* aOwner)
    : fmx::TCustomEditModel(aOwner), FiStyleOptions(std::make_unique<TiStyleOptions>()) {
  FiStyleOptions->OnChange = [this](TObject*) { SendMessage<TiStyleOptions*>(MM_STYLE_OPTIONS_CHANGED, FiStyleOptions.get()); };
  FEditCommon = std::make_unique<TifmxEditCommon>([this] { SyncReadOnly(); });
  FValidationModel = std::make_unique<TiValidationModel<String>>();
  const TiDefaultStringValidators validators = CreateDefaultStringValidators(*FValidationModel);
  FRequiredValidator = validators.Required;
  FFMTValidator = validators.Format;
  FEventValidator = validators.Event;
  FEventValidator->SetSender(aOwner);
  FValidationModel->IssuesUntracked().OnNotify = [this](const TiValidationIssueList& aList, const TiValidationIssue&,
                                                        TiListNotification) {
    SendMessage<const TiValidationIssueList*>(MM_VALIDATION_ISSUES_CHANGED, &aList);
  };
}

TifmxEditModel::~TifmxEditModel() {
  // Both callbacks send through this model, so they are detached before the parts holding them are
  // destroyed.
  FValidationModel->IssuesUntracked().OnNotify = nullptr;
  FiStyleOptions->OnChange = nullptr;
  FRequiredValidator = nullptr;
  FFMTValidator = nullptr;
  FEventValidator = nullptr;
  FValidationModel.reset();
  FEditCommon.reset();
  FiStyleOptions.reset();
}

void TifmxEditModel::SyncReadOnly() {
  const bool readOnly = !FEditCommon->iBase()->GetEditable();
  if (ReadOnly() != readOnly) SetReadOnly(readOnly);
}

void TifmxEditModel::Revalidate() {
  SendMessage<String>(fmx::MM_EDIT_TEXT_CHANGING, Text());
  DoChangeTracking();
  Change();
}

String TifmxEditModel::DoValidating(const String& aValue) {
  const String result = fmx::TCustomEditModel::DoValidating(aValue);
  // The text checked is the one the base let through, not the raw input, and validation does not
  // alter what is returned.
  FValidationModel->DoValidating(result);
  return result;
}

String TifmxEditModel::DoValidate(const String& aValue) {
  // A read-only field passes false even with FValidateOnExit set.
  return FValidationModel->DoValidate(aValue, FValidateOnExit && !ReadOnly());
}
