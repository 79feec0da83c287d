/*
 * Connects a styled control to the shared edit look and keeps ReadOnly and the base's editable
 * state in step. Style, realign and trigger calls go to the platform control first and then to the
 * look, except in FreeStyle, where the look lets go of its parts before the platform frees them.
 * The look in turn queries this control as its delegate.
 */
#include "fmx/base/uTifmxEditStyleControl.h"

TifmxEditStyleControl::TifmxEditStyleControl(TComponent* aOwner)
    : fmx::TStyledControl(aOwner), FStyleCommon(std::make_unique<TifmxEditStyleCommon>(this)) {
  FiBase = std::make_unique<TqarnBase>(this, [this](TObject* aSender) { EditableChanged(aSender); });
  // ReadOnly is this control's own: the base only tells of its editable state.
  FiBase->SetShouldSetReadOnly(false);
  FiBase->InitializeEditable();
  FTextSettings = std::make_unique<fmx::TTextSettings>(this);
  FTextSettings->Font().SetSize(13);
}

TifmxEditStyleControl::~TifmxEditStyleControl() {
  FTextSettings.reset();
  FiBase.reset();
  FStyleCommon.reset();
}

void TifmxEditStyleControl::SetReadOnly(bool aValue) {
  if (FReadOnly == aValue) return;
  FReadOnly = aValue;
  // FReadOnly is stored first: if the base calls back into EditableChanged, the two states already
  // agree and the recursion stops there.
  FiBase->SetEditable(!aValue);
  FStyleCommon->DefaultMMReadOnlyChanged();
}

void TifmxEditStyleControl::EditableChanged(TObject* /*aSender*/) {
  const bool editable = FiBase->GetEditable();
  if (ReadOnly() != !editable) SetReadOnly(!editable);
}

void TifmxEditStyleControl::SetTextPrompt(const String& aValue) {
  if (FTextPrompt == aValue) return;
  FTextPrompt = aValue;
  FStyleCommon->DefaultMMPromptTextChanged();
}

fmx::TFmxObject* TifmxEditStyleControl::FindStyleResource(const String& aName, bool /*aClone*/) {
  return fmx::TStyledControl::FindStyleResource(aName);
}

fmx::TRectF TifmxEditStyleControl::GetContentRect() {
  if (auto* content = dynamic_cast<fmx::TControl*>(fmx::TStyledControl::FindStyleResource(u"content")))
    return content->BoundsRect();
  return LocalRect();
}

void TifmxEditStyleControl::StartTriggerAnimation(fmx::TFmxObject* aInstance, const String& aTrigger) {
  fmx::TStyledControl::StartTriggerAnimation(aInstance, aTrigger);
  FStyleCommon->DefaultStartTriggerAnimation(aInstance, aTrigger);
}

void TifmxEditStyleControl::ApplyStyle() {
  fmx::TStyledControl::ApplyStyle();
  FStyleCommon->DefaultApplyStyle();
}

void TifmxEditStyleControl::FreeStyle() {
  FStyleCommon->DefaultFreeStyle();
  fmx::TStyledControl::FreeStyle();
}

void TifmxEditStyleControl::DoRealign() {
  // The look receives FDisableAlign by reference and can set it while it resizes the control; the
  // nested realign then returns here instead of looping.
  if (FDisableAlign) return;
  fmx::TStyledControl::DoRealign();
  FStyleCommon->DefaultRealignContent(FDisableAlign);
}
