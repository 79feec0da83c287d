/*
 * Builds the default look of a check box and keeps its checked state. A click or Space toggles
 * through SetIsChecked, which stores the value, starts the "IsChecked" trigger that fades the mark
 * in or out, and raises OnChange; the base class's Click follows. The mark's animation is bound to
 * the state by name, so the style and TriggerState must use the same one.
 */
#include "platform/fmx/controls/FmxCheckBox.h"

namespace fmx {

namespace {

constexpr float kBoxSize = 14;
constexpr TAlphaColor kBoxFill = 0xFFFFFFFFu, kBoxStroke = 0xFF808080u, kBoxHoverStroke = 0xFF0078D7u;
constexpr TAlphaColor kCheckColor = 0xFF202020u;

void RegisterCheckBoxStyle() {
  static bool once = false;
  if (once) return;
  once = true;
  if (!TDefaultStyles::Contains(u"checkboxstyle")) TDefaultStyles::Register(u"checkboxstyle", MakeCheckBoxStyle);
}

}  // namespace

TFmxObject* MakeCheckBoxStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  auto* boxArea = AddStylePart<TLayout>(owner, root, u"checklayout", TAlignLayout::Left);
  // Leaves room for the focus ring on both sides of the box; the area is exactly as wide as the
  // ring sized below.
  boxArea->SetWidth(kBoxSize + 2 * FocusRingThickness);
  auto* box = AddStylePart<TRectangle>(owner, boxArea, u"background", TAlignLayout::Center);
  box->SetSize({kBoxSize, kBoxSize});
  box->SetXRadius(2);
  box->SetYRadius(2);
  box->Fill().SetColor(kBoxFill);
  box->Stroke().SetColor(kBoxStroke);
  AddStateColorAnimation(owner, box, u"Stroke.Color", kBoxStroke, kBoxHoverStroke, u"IsMouseOver", 0.15f);
  auto* check = AddStylePart<TPath>(owner, box, u"check", TAlignLayout::Client);
  // Leaves 8 by 8 of the 14 by 14 box. The path spans 10 by 7.5, so fitting scales it by 0.8 to 8
  // by 6.
  check->Margins().SetRect({3, 3, 3, 3});
  check->Data().SetPathString(u"M0,5 L3.5,8.5 L10,1");
  check->SetWrapMode(TPathWrapMode::Fit);
  check->Fill().SetKind(TBrushKind::None);
  check->Stroke().SetColor(kCheckColor);
  check->Stroke().SetThickness(1.75f);
  check->SetOpacity(0);
  AddStateAnimation(owner, check, u"Opacity", 0, 1, u"IsChecked", 0.1f);
  // Around the box, clear of its border.
  TRectangle* focus = AddFocusRing(owner, boxArea, TAlignLayout::Center, 3);
  focus->SetSize({kBoxSize + 2 * FocusRingThickness, kBoxSize + 2 * FocusRingThickness});
  auto* text = AddStylePart<TText>(owner, root, u"text", TAlignLayout::Client);
  text->Margins().SetLeft(2);
  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  text->TextSettings().SetVertAlign(TTextAlign::Center);
  text->TextSettings().SetWordWrap(false);
  return root;
}

TCheckBox::TCheckBox(TComponent* owner) : TTextControl(owner) {
  PublishedClass();
  RegisterCheckBoxStyle();
  SetCanFocus(true);
}

const TPublishedClass& TCheckBox::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TCheckBox, TTextControl>(u"TCheckBox", [](TPublishedBuilder<TCheckBox>& p) {
        p.AddBoolean(u"IsChecked", &TCheckBox::IsChecked, &TCheckBox::SetIsChecked);
      });
  return published;
}

void TCheckBox::SetIsChecked(bool checked) {
  if (fIsChecked == checked) return;
  fIsChecked = checked;
  StartTrigger(u"IsChecked");
  Repaint();
  // Comes last because a handler may free the box. Setting the property from code raises the event
  // as well; setting the value it already has does not.
  DoChange();
}

void TCheckBox::DoChange() {
  if (OnChange) OnChange(this);
}

std::optional<bool> TCheckBox::TriggerState(const String& name) const {
  if (SameText(name, u"IsChecked")) return fIsChecked;
  return TTextControl::TriggerState(name);
}

void TCheckBox::Click() {
  // OnChange may free the box.
  const TWeak<TCheckBox> self(this);
  if (AbsoluteEnabled()) SetIsChecked(!fIsChecked);
  if (self.Get()) TTextControl::Click();
}

void TCheckBox::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TTextControl::KeyDown(key, keyChar, shift);
  // Return is not consumed here, unlike in a button, so a default button can still act on it.
  if (key == vk::Space || (key == 0 && keyChar == u' ')) {
    key = 0;
    keyChar = 0;
    Click();
  }
}

}  // namespace fmx
