#include "fmx/base/uTifmxEdit.Style.h"

TifmxStyledEdit::TifmxStyledEdit(fmx::TPresentedControl* aControl, TifmxEditModel* aModel)
    : fmx::TStyledEdit(aControl, aModel), FModel(aModel), FCommon(std::make_unique<TifmxEditStyleCommon>(this)) {
  // Options set before this presentation existed (a design sets them before the edit is shown)
  // reach it only by message: it takes the current ones now.
  FCommon->SetOptions(&aModel->iStyleOptions());
}

TifmxStyledEdit::~TifmxStyledEdit() = default;

fmx::TFmxObject* TifmxStyledEdit::FindStyleResource(const String& aName, bool /*aClone*/) {
  return fmx::TStyledEdit::FindStyleResource(aName);
}

bool TifmxStyledEdit::GetFocused() {
  fmx::TControl* control = PresentedControl();
  return control && control->IsFocused();
}

bool TifmxStyledEdit::GetHovered() {
  fmx::TControl* control = PresentedControl();
  return (control && control->IsMouseOver()) || IsHelpHovered();
}

bool TifmxStyledEdit::IsHelpHovered() {
  TifmxHelpButton* help = FCommon->Help();
  return help && help->IsMouseOver();
}

void TifmxStyledEdit::ApplyStyle() {
  fmx::TStyledEdit::ApplyStyle();
  FCommon->DefaultApplyStyle();
  // Issues found before this look existed (a value written before the edit was shown, a
  // restyle) reach it only by message: it hears of the current ones now.
  if (const TiValidationIssueList& issues = FModel->Validation().IssuesUntracked(); issues.Count() > 0)
    FCommon->DefaultMMValidationChanged(issues);
}

void TifmxStyledEdit::FreeStyle() {
  fmx::TStyledEdit::FreeStyle();
  FCommon->DefaultFreeStyle();
}

void TifmxStyledEdit::DoRealign() {
  // The look resizes the control while it realigns its content; that realign is its own.
  if (FDisableAlign) return;
  fmx::TStyledEdit::DoRealign();
}

void TifmxStyledEdit::RealignContent() {
  fmx::TStyledEdit::RealignContent();
  FCommon->DefaultRealignContent(FDisableAlign);
}

void TifmxStyledEdit::RealignButtonsContainerImpl(fmx::TStyledEdit& aStyledEdit) {
  fmx::TControl* buttons = aStyledEdit.ButtonsContainer();
  if (!buttons) return;
  float width = 0;
  for (fmx::TControl* button : buttons->Controls())
    if (button->Visible()) width += button->Width();
  buttons->SetWidth(width);
}

void TifmxStyledEdit::StartTriggerAnimation(fmx::TFmxObject* AInstance, const String& ATrigger) {
  fmx::TStyledEdit::StartTriggerAnimation(AInstance, ATrigger);
  FCommon->DefaultStartTriggerAnimation(AInstance, ATrigger);
}

void TifmxStyledEdit::ReceiveMessage(fmx::TMessageID id, std::any& value) {
  switch (id) {
    case MM_VALIDATION_ISSUES_CHANGED:
      if (const auto* issues = std::any_cast<const TiValidationIssueList*>(&value); issues && *issues)
        FCommon->DefaultMMValidationChanged(**issues);
      return;
    case MM_STYLE_OPTIONS_CHANGED:
      if (const auto* options = std::any_cast<TiStyleOptions*>(&value); options && *options)
        FCommon->DefaultMMStyleOptionsChanged(*options);
      return;
    default:
      break;
  }
  fmx::TStyledEdit::ReceiveMessage(id, value);
  switch (id) {
    case fmx::MM_EDIT_PROMPT_TEXT_CHANGED: FCommon->DefaultMMPromptTextChanged(); break;
    case fmx::MM_EDIT_READONLY_CHANGED: FCommon->DefaultMMReadOnlyChanged(); break;
    case fmx::MM_EDIT_TEXT_CHANGING: FCommon->DefaultMMTextChanging(); break;
    case fmx::MM_EDIT_TEXT_SETTINGS_CHANGED: FCommon->DefaultMMTextSettingsChanged(); break;
    case fmx::PM_INIT: FCommon->DefaultPMInit(); break;
    default: break;
  }
}
