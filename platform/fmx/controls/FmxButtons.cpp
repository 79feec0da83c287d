/*
 * Builds the default look of a button and funnels mouse, key and dialog input into one Click path.
 * The first constructor registers the style builder, whose animations are bound to state names
 * such as "IsPressed"; the control answers that name in TriggerState and announces a change with
 * StartTrigger. The key handlers let the base class go first, then consume the key and call Click,
 * which toggles, raises the event and passes on the modal result, in that order.
 */
#include "platform/fmx/controls/FmxButtons.h"

#include "platform/fmx/core/FmxRoot.h"

namespace fmx {

namespace {

// The look of the default button: plain, under the mouse, pressed.
constexpr TAlphaColor kFill = 0xFFE1E1E1u, kStroke = 0xFFADADADu;
constexpr TAlphaColor kHoverFill = 0xFFE5F1FBu, kHoverStroke = 0xFF0078D7u;
constexpr TAlphaColor kPressedFill = 0xFFCCE4F7u, kPressedStroke = 0xFF005499u;
constexpr float kRadius = 3;
constexpr float kDuration = 0.15f;

void RegisterButtonStyle() {
  static bool once = false;
  if (once) return;
  once = true;
  // A style already registered under this name is kept, so a look put in before the first button
  // wins over the built-in one.
  if (!TDefaultStyles::Contains(u"buttonstyle")) TDefaultStyles::Register(u"buttonstyle", MakeButtonStyle);
}

}  // namespace

TFmxObject* MakeButtonStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  auto* background = AddStylePart<TRectangle>(owner, root, u"background", TAlignLayout::Client);
  background->SetXRadius(kRadius);
  background->SetYRadius(kRadius);
  background->Fill().SetColor(kFill);
  background->Stroke().SetColor(kStroke);
  AddStateColorAnimation(owner, background, u"Fill.Color", kFill, kHoverFill, u"IsMouseOver", kDuration);
  AddStateColorAnimation(owner, background, u"Stroke.Color", kStroke, kHoverStroke, u"IsMouseOver", kDuration);
  // The pressed look is a second rectangle over the hover look, clear until pressed, so the two
  // states never animate the same colour against each other.
  auto* pressed = AddStylePart<TRectangle>(owner, background, u"pressed", TAlignLayout::Client);
  pressed->SetXRadius(kRadius);
  pressed->SetYRadius(kRadius);
  // The pressed colour with its alpha cleared: 0xFFCCE4F7 becomes 0x00CCE4F7. Both ends of the
  // animation then differ only in alpha, so the layer fades in without passing through another
  // hue.
  pressed->Fill().SetColor(kPressedFill & 0x00FFFFFFu);
  pressed->Stroke().SetColor(kPressedStroke & 0x00FFFFFFu);
  AddStateColorAnimation(owner, pressed, u"Fill.Color", kPressedFill & 0x00FFFFFFu, kPressedFill, u"IsPressed",
                         kDuration / 2);
  AddStateColorAnimation(owner, pressed, u"Stroke.Color", kPressedStroke & 0x00FFFFFFu, kPressedStroke,
                         u"IsPressed", kDuration / 2);
  AddFocusRing(owner, root, TAlignLayout::Client, kRadius);
  // A button of the default 80 by 22 keeps 72 by 18 for its text.
  AddButtonText(owner, root)->Margins().SetRect({4, 2, 4, 2});
  return root;
}

TText* AddButtonText(TComponent* owner, TFmxObject* parent) {
  auto* text = AddStylePart<TText>(owner, parent, u"text", TAlignLayout::Client);
  text->TextSettings().SetHorzAlign(TTextAlign::Center);
  text->TextSettings().SetVertAlign(TTextAlign::Center);
  text->TextSettings().SetWordWrap(false);
  text->TextSettings().SetTrimming(TTextTrimming::Character);
  return text;
}

// --- TCustomButton ---------------------------------------------------------------------------

TCustomButton::TCustomButton(TComponent* owner) : TTextControl(owner) {
  RegisterButtonStyle();
  SetCanFocus(true);
}

// The mouse's own press counts only for a button that does not stay pressed; one that does answers
// from its stored state alone.
bool TCustomButton::IsPressed() const { return fIsPressed || (!fStaysPressed && Pressed()); }

void TCustomButton::SetIsPressed(bool pressed) {
  if (fIsPressed == pressed) return;
  const bool was = IsPressed();
  fIsPressed = pressed;
  // Compares the effective state, not the field: while the mouse holds an ordinary button,
  // IsPressed is true before and after, so no trigger starts.
  if (IsPressed() == was) return;
  StartTrigger(u"IsPressed");
  Repaint();
}

void TCustomButton::SetStaysPressed(bool staysPressed) {
  if (fStaysPressed == staysPressed) return;
  const bool was = IsPressed();
  fStaysPressed = staysPressed;
  if (!staysPressed) fIsPressed = false;
  if (IsPressed() == was) return;
  StartTrigger(u"IsPressed");
  Repaint();
}

std::optional<bool> TCustomButton::TriggerState(const String& name) const {
  if (SameText(name, u"IsPressed")) return IsPressed();
  return TTextControl::TriggerState(name);
}

void TCustomButton::Click() {
  if (fStaysPressed) SetIsPressed(!fIsPressed);
  // OnClick may free the button.
  const TWeak<TCustomButton> self(this);
  TTextControl::Click();
  // The weak reference is tested first because fModalResult is a member and must not be read once
  // a handler has freed the button.
  if (!self.Get() || fModalResult == mrNone) return;
  if (TRoot* root = Root()) root->SetModalResult(fModalResult);
}

void TCustomButton::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TTextControl::KeyDown(key, keyChar, shift);
  if (key == vk::Return || key == vk::Space || (key == 0 && keyChar == u' ')) {
    // Both are cleared before Click, so the key counts as handled; nothing touches the button
    // after Click, which may free it.
    key = 0;
    keyChar = 0;
    Click();
  }
}

void TCustomButton::DialogKey(Word& key, TShiftState shift) {
  TTextControl::DialogKey(key, shift);
  if ((fDefault && key == vk::Return) || (fCancel && key == vk::Escape)) {
    key = 0;
    Click();
  }
}

void TCustomButton::ApplyStyle() {
  TTextControl::ApplyStyle();
  // The glyph would show an image of the button's image list; buttons here have none.
  if (auto* glyph = FindStyleResource<TControl>(u"glyphstyle")) glyph->SetVisible(false);
}

// --- TSpeedButton ----------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* owner) : TCustomButton(owner) { SetCanFocus(false); }

}  // namespace fmx
