// TCommonCustomForm: the form's hint, driven by the hovered control.
#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxForms.h"

namespace fmx {

void TCommonCustomForm::SetSharedHint(THint* hint) {
  if (hint == fSharedHint.get()) return;
  fSharedHint.reset(hint);
}

TControl* TCommonCustomForm::HintedControl(TControl* hovered, String* text) {
  TControl* c = hovered;
  while (c && !c->ShowHint()) c = c->ParentControl();
  if (!c) return nullptr;
  String hint = c->GetHintString();
  if (TControlActionLink* link = c->ActionLink(); link && !link->DoShowHint(hint)) return nullptr;
  if (hint.empty()) return nullptr;
  if (text) *text = hint;
  return c;
}

void TCommonCustomForm::HoveredChanged() {
  THint* hint = fSharedHint.get();
  if (!hint || ComponentState().Contains(csDestroying)) return;
  // No application yet means its defaults: hints shown, no hint text to pass on.
  const bool showHint = !Application.Assigned() || Application().ShowHint();
  String text;
  TControl* hinted = showHint ? HintedControl(Hovered(), &text) : nullptr;
  if (Application.Assigned()) Application().SetHint(text);
  if (!hinted) {
    // Also when the control it showed for is being freed (no longer LastHinted).
    SetLastHinted(nullptr);
    if (hint->Enabled()) hint->SetEnabled(false);
    return;
  }
  if (hinted == LastHinted()) return;
  SetLastHinted(hinted);
  const TPointF at = ClientToScreen(LastMousePos());
  hint->SetHint(text);
  hint->SetPosition(at.X, at.Y);
  hint->SetEnabled(true);
}

void TCommonCustomForm::CancelHint() {
  if (THint* hint = fSharedHint.get(); hint && hint->Enabled()) hint->SetEnabled(false);
}

}  // namespace fmx
