/*
 * Keeps a control's text and its layers of text settings in step with the TText part of the
 * applied style. A change of text or prefix style goes straight to that part, while a change of
 * the own settings, of StyledSettings or of the style first rebuilds the resulting settings and
 * then hands them over with the text. The part is held weakly and may be absent, so each push
 * checks for it. The free functions build style parts whose animations follow a control's Boolean
 * state.
 */
#include "platform/fmx/controls/FmxTextControl.h"

#include "platform/fmx/core/FmxActions.h"
#include "platform/fmx/core/FmxRoot.h"

namespace fmx {

// A single "&" is dropped even at the end of the text, and pairs are taken from the left: "&&&x"
// gives "&x".
String DelAmp(const String& text) {
  String shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      shown += text[i];
      continue;
    }
    // "&&" is one visible ampersand; a single one only marks the next character.
    if (i + 1 < text.size() && text[i + 1] == u'&') {
      shown += u'&';
      ++i;
    }
  }
  return shown;
}

TTextControl::TTextControl(TComponent* owner)
    : TStyledControl(owner), fTextSettings(this), fDefaultTextSettings(this), fResultingTextSettings(this) {
  PublishedClass();
  // The shortcuts and SetTextSettings only write into fTextSettings; this hook is what carries
  // their changes on. The default settings get no such hook here, so code that assigns them must
  // call SettingsChanged itself.
  fTextSettings.OnChanged = [this](TObject*) { SettingsChanged(); };
  fResultingTextSettings.Assign(fDefaultTextSettings);
}

const TPublishedClass& TTextControl::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TTextControl>(u"TTextControl", [](TPublishedBuilder<TTextControl>& p) {
        p.AddString(u"Text", &TTextControl::Text, &TTextControl::SetText);
      });
  return published;
}

TTextControl::~TTextControl() = default;

void TTextControl::SetText(const String& text) {
  if (fText == text) return;
  fText = text;
  if (TText* t = fTextObject.Get()) t->SetText(DisplayText());
  DoTextChanged();
}

String TTextControl::DisplayText() const { return fPrefixStyle == TPrefixStyle::HidePrefix ? DelAmp(fText) : fText; }

void TTextControl::SetPrefixStyle(TPrefixStyle style) {
  if (fPrefixStyle == style) return;
  fPrefixStyle = style;
  if (TText* t = fTextObject.Get()) t->SetText(DisplayText());
  DoTextChanged();
}

void TTextControl::SetStyledSettings(TStyledSettings settings) {
  if (fStyledSettings == settings) return;
  fStyledSettings = settings;
  SettingsChanged();
}

// The order matters: the style's defaults are laid down whole, then AssignNoStyled puts the
// control's own values over what StyledSettings does not name. The update bracket makes the two
// assignments one change. DoChanged runs last, so an override finds the part up to date.
void TTextControl::SettingsChanged() {
  fResultingTextSettings.BeginUpdate();
  fResultingTextSettings.Assign(fDefaultTextSettings);
  fResultingTextSettings.AssignNoStyled(fTextSettings, fStyledSettings);
  fResultingTextSettings.EndUpdate();
  if (TText* t = fTextObject.Get()) UpdateTextObject(*t);
  DoChanged();
}

void TTextControl::UpdateTextObject(TText& textObject) {
  textObject.TextSettings().Assign(fResultingTextSettings);
  textObject.SetText(DisplayText());
}

void TTextControl::ApplyStyle() {
  TStyledControl::ApplyStyle();
  fTextObject = FindStyleResource<TText>(u"text");
  // What the style's factory made is what the styled settings refer to.
  if (TText* t = fTextObject.Get()) fDefaultTextSettings.Assign(t->TextSettings());
  SettingsChanged();
}

// The weak reference is dropped before the base class takes the style down, so nothing done there
// can push text into a part that is going away.
void TTextControl::FreeStyle() {
  fTextObject.Reset();
  // The next style brings its own defaults; one without a "text" part has none.
  const TTextSettings plain;
  fDefaultTextSettings.Assign(plain);
  TStyledControl::FreeStyle();
}

// With `checkDefaults` the action's text fills only an empty text; without it the action's text
// replaces whatever is there.
void TTextControl::ActionChange(TBasicAction* sender, bool checkDefaults) {
  TStyledControl::ActionChange(sender, checkDefaults);
  if (auto* action = dynamic_cast<TCustomAction*>(sender))
    if (!checkDefaults || fText.empty()) SetText(action->Text());
}

// --- Style building ----------------------------------------------------------------------------

namespace {
template <class A, class V>
A* AddTriggered(TComponent* owner, TFmxObject* target, const String& property, V off, V on, const String& state,
                float duration) {
  // The state name becomes a pair of trigger conditions: "IsFocused" gives "IsFocused=true" to run
  // towards `on` and "IsFocused=false" to run back.
  A* a = AddStylePart<A>(owner, target);
  a->SetPropertyName(property);
  a->SetStartValue(off);
  a->SetStopValue(on);
  a->SetDuration(duration);
  a->SetTrigger(state + u"=true");
  a->SetTriggerInverse(state + u"=false");
  return a;
}
}  // namespace

TFloatAnimation* AddStateAnimation(TComponent* owner, TFmxObject* target, const String& property, float off,
                                   float on, const String& state, float duration) {
  return AddTriggered<TFloatAnimation>(owner, target, property, off, on, state, duration);
}

TColorAnimation* AddStateColorAnimation(TComponent* owner, TFmxObject* target, const String& property,
                                        TAlphaColor off, TAlphaColor on, const String& state, float duration) {
  return AddTriggered<TColorAnimation>(owner, target, property, off, on, state, duration);
}

TRectangle* AddFocusRing(TComponent* owner, TFmxObject* parent, TAlignLayout align, float radius) {
  auto* ring = AddStylePart<TRectangle>(owner, parent, u"focus", align);
  ring->SetXRadius(radius);
  ring->SetYRadius(radius);
  ring->Fill().SetKind(TBrushKind::None);
  ring->Stroke().SetColor(FocusRingColor);
  ring->Stroke().SetThickness(FocusRingThickness);
  // Equals the animation's `off` value, so the ring is hidden until the first focus triggers it.
  ring->SetOpacity(0);
  AddStateAnimation(owner, ring, u"Opacity", 0, 1, u"IsFocused", 0.1f);
  return ring;
}

// The cast is unchecked, so `clone` must be a TTextControl. The setters make the clone work out
// its own resulting settings; the style's defaults are not copied.
void TTextControl::AssignClone(TFmxObject& clone) const {
  TStyledControl::AssignClone(clone);
  auto& c = static_cast<TTextControl&>(clone);
  c.SetTextSettings(fTextSettings);
  c.SetStyledSettings(fStyledSettings);
  c.SetPrefixStyle(fPrefixStyle);
  c.SetText(fText);
}

}  // namespace fmx
