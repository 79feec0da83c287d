/*
 * Draws the memo by splitting the work between the base presentation, which handles the text, and
 * a shared edit look, which handles the decoration around it. Style, realign and animation calls
 * run the base step and then the look's own. Model messages arrive in ReceiveMessage, which either
 * hands them to the look alone or lets the base act first. The look asks back through the delegate
 * getters, which read the model and the presented control.
 */
#include "fmx/base/uTifmxMemo.Style.h"

TifmxStyledMemo::TifmxStyledMemo(fmx::TPresentedControl* aControl, TifmxMemoModel* aModel)
    : fmx::TStyledMemo(aControl, aModel), FModel(aModel), FCommon(std::make_unique<TifmxEditStyleCommon>(this)) {
  FCommon->SetVerticallyResizable(aModel->VerticallyResizable());
  // Options set before this presentation existed reach it only by message: it takes them now.
  FCommon->SetOptions(&aModel->iStyleOptions());
}

TifmxStyledMemo::~TifmxStyledMemo() = default;

fmx::TFmxObject* TifmxStyledMemo::FindStyleResource(const String& aName, bool /*aClone*/) {
  return fmx::TStyledMemo::FindStyleResource(aName);
}

fmx::TRectF TifmxStyledMemo::GetContentRect() {
  fmx::TRectF r = LocalRect();
  // The content part may be nested several levels down, so its rectangle goes through absolute
  // coordinates to reach this presentation's own.
  if (fmx::TControl* content = Content()) r = AbsoluteToLocal(content->LocalToAbsolute(content->LocalRect()));
  // Height is counted from the top edge whatever the memo's size: a content part from 15 to 180
  // yields 15 to 37.
  r.Bottom = r.Top + 22;
  return r;
}

bool TifmxStyledMemo::GetFocused() {
  fmx::TControl* control = PresentedControl();
  return control && control->IsFocused();
}

bool TifmxStyledMemo::GetHovered() {
  fmx::TControl* control = PresentedControl();
  return control && control->IsMouseOver();
}

// Two empty lines already count as text, since the line count is then 2.
bool TifmxStyledMemo::GetEmpty() { return FModel->LineCount() <= 1 && FModel->Line(0).empty(); }

void TifmxStyledMemo::ApplyStyle() {
  // The look gets one call before the base applies the style and one after it, when the style's
  // parts are in place.
  FCommon->PreApplyStyle();
  fmx::TStyledMemo::ApplyStyle();
  FCommon->DefaultApplyStyle();
  // Issues found before this look existed reach it only by message: it hears of them now.
  if (const TiValidationIssueList& issues = FModel->Validation().IssuesUntracked(); issues.Count() > 0)
    FCommon->DefaultMMValidationChanged(issues);
}

void TifmxStyledMemo::FreeStyle() {
  fmx::TStyledMemo::FreeStyle();
  FCommon->DefaultFreeStyle();
}

void TifmxStyledMemo::DoRealign() {
  // The look resizes the control while it realigns its content; that realign is its own.
  if (FDisableAlign) return;
  fmx::TStyledMemo::DoRealign();
}

void TifmxStyledMemo::RealignContent() {
  fmx::TStyledMemo::RealignContent();
  FCommon->DefaultRealignContent(FDisableAlign);
}

void TifmxStyledMemo::StartTriggerAnimation(fmx::TFmxObject* AInstance, const String& ATrigger) {
  fmx::TStyledMemo::StartTriggerAnimation(AInstance, ATrigger);
  FCommon->DefaultStartTriggerAnimation(AInstance, ATrigger);
}

void TifmxStyledMemo::ReceiveMessage(fmx::TMessageID id, std::any& value) {
  // The framework's own messages end here and never reach the base. The pointer form of any_cast
  // gives null for a payload of another type, so such a message is dropped without an exception.
  switch (id) {
    case MM_MEMO_PROMPT_TEXT_CHANGED:
      FCommon->DefaultMMPromptTextChanged();
      return;
    case MM_MEMO_VALIDATION_CHANGED:
      if (const auto* issues = std::any_cast<const TiValidationIssueList*>(&value); issues && *issues)
        FCommon->DefaultMMValidationChanged(**issues);
      return;
    case MM_MEMO_STYLE_OPTIONS_CHANGED:
      if (const auto* options = std::any_cast<TiStyleOptions*>(&value); options && *options) {
        // Read before the new options are handed over, because the comparison below needs the old
        // state.
        const bool wasBorderless = FCommon->Options().Borderless();
        FCommon->DefaultMMStyleOptionsChanged(*options);
        // Borderless is a different look: the control builds its style again.
        if (wasBorderless != FCommon->Options().Borderless() && PresentedControl()) {
          NeedStyleLookup();
          ApplyStyleLookup();
        }
      }
      return;
    case MM_MEMO_VERTICALLY_RESIZABLE_CHANGED:
      if (const auto* resizable = std::any_cast<bool>(&value)) FCommon->SetVerticallyResizable(*resizable);
      return;
    default:
      break;
  }
  // For the base's messages the order is reversed: the base updates itself first, and the look
  // then reacts to the result.
  fmx::TStyledMemo::ReceiveMessage(id, value);
  switch (id) {
    case fmx::MM_MEMO_READONLY_CHANGED:
      FCommon->DefaultMMReadOnlyChanged();
      break;
    case fmx::MM_MEMO_TEXT_CHANGED:
      FCommon->DefaultMMTextChanging();
      break;
    case fmx::MM_MEMO_TEXT_SETTINGS_CHANGED:
      FCommon->DefaultMMTextSettingsChanged();
      break;
    case fmx::PM_INIT:
      FCommon->DefaultPMInit();
      break;
    default:
      break;
  }
}
