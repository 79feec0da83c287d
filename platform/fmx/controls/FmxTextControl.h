// Text controls after the platform's TTextControl: a styled control with a text and text
// settings whose look comes partly from its style. The style's "text" part (a TText) shows the
// text; the settings it gets are the resulting ones: what StyledSettings names comes from the
// style's own "text" part as the factory built it, everything else from the control's
// TextSettings.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/rtl/SysRtti.h"

namespace fmx {

// HidePrefix treats "&" as the marker of an accelerator character: a single "&" is not shown
// and "&&" shows one "&". NoPrefix shows the text as it is.
enum class TPrefixStyle : std::uint8_t { HidePrefix, NoPrefix };

// `text` as HidePrefix shows it.
String DelAmp(const String& text);

class TTextControl : public TStyledControl {
 public:
  explicit TTextControl(TComponent* owner);
  ~TTextControl() override;
  // Publishes Text.
  static const TPublishedClass& PublishedClass();

  const String& Text() const { return fText; }
  // Silent on an equal text; otherwise the "text" part shows it and DoTextChanged runs.
  virtual void SetText(const String& text);
  // The text as the "text" part shows it (prefix characters removed under HidePrefix).
  String DisplayText() const;

  // --- Text settings (the platform's ITextSettings) ---
  // The control's own settings; a change reaches the "text" part at once.
  TTextSettings& TextSettings() { return fTextSettings; }
  const TTextSettings& TextSettings() const { return fTextSettings; }
  void SetTextSettings(const TTextSettings& settings) { fTextSettings.Assign(settings); }
  // The settings of the style's "text" part as its factory made them (plain defaults while
  // unstyled).
  const TTextSettings& DefaultTextSettings() const { return fDefaultTextSettings; }
  // DefaultTextSettings for what StyledSettings names, TextSettings for the rest.
  const TTextSettings& ResultingTextSettings() const { return fResultingTextSettings; }
  // Which settings come from the style; all of them by default (Family, Size, Style, FontColor,
  // Other), so a control looks as its style says until told otherwise.
  TStyledSettings StyledSettings() const { return fStyledSettings; }
  virtual void SetStyledSettings(TStyledSettings settings);

  // Shortcuts into TextSettings (they count where StyledSettings does not name them).
  TFont& Font() { return fTextSettings.Font(); }
  TAlphaColor FontColor() const { return fTextSettings.FontColor(); }
  void SetFontColor(TAlphaColor color) { fTextSettings.SetFontColor(color); }
  TTextAlign TextAlign() const { return fTextSettings.HorzAlign(); }
  void SetTextAlign(TTextAlign align) { fTextSettings.SetHorzAlign(align); }
  TTextAlign VertTextAlign() const { return fTextSettings.VertAlign(); }
  void SetVertTextAlign(TTextAlign align) { fTextSettings.SetVertAlign(align); }
  bool WordWrap() const { return fTextSettings.WordWrap(); }
  void SetWordWrap(bool wordWrap) { fTextSettings.SetWordWrap(wordWrap); }
  TTextTrimming Trimming() const { return fTextSettings.Trimming(); }
  void SetTrimming(TTextTrimming trimming) { fTextSettings.SetTrimming(trimming); }

  TPrefixStyle PrefixStyle() const { return fPrefixStyle; }
  void SetPrefixStyle(TPrefixStyle style);

  // The applied style's "text" part; nullptr while unstyled or when the style has none.
  TText* TextObject() const { return fTextObject.Get(); }

 protected:
  // The text changed; the "text" part already shows it.
  virtual void DoTextChanged() {}
  // The resulting settings changed (own settings, StyledSettings or a new style); the "text"
  // part already has them.
  virtual void DoChanged() {}
  // Gives `textObject` the resulting settings and the shown text.
  virtual void UpdateTextObject(TText& textObject);

  void ApplyStyle() override;
  void FreeStyle() override;
  // Also takes the action's caption as the text.
  void ActionChange(TBasicAction* sender, bool checkDefaults) override;
  // The text, the text settings, StyledSettings and the prefix style.
  void AssignClone(TFmxObject& clone) const override;

 private:
  void SettingsChanged();

  String fText;
  TTextSettings fTextSettings;
  TTextSettings fDefaultTextSettings;
  TTextSettings fResultingTextSettings;
  TStyledSettings fStyledSettings = AllStyledSettings;
  TPrefixStyle fPrefixStyle = TPrefixStyle::HidePrefix;
  TWeak<TText> fTextObject;
};

// The presented text control of the platform, the base of TLabel. Here a text control whose
// look is its own style (no separate presentation object).
class TPresentedTextControl : public TTextControl {
 public:
  explicit TPresentedTextControl(TComponent* owner) : TTextControl(owner) {}
};

// --- Building the default styles of the standard controls --------------------------------

// A new part of a style tree: owned by `owner` (the factory's owner), a child of `parent`,
// named `styleName`, aligned `align`. A control part lets the mouse through (HitTest off), so it
// never takes a press from the control it dresses.
template <class T>
T* AddStylePart(TComponent* owner, TFmxObject* parent, const String& styleName = {},
                TAlignLayout align = TAlignLayout::None) {
  T* part = Create<T>(owner);
  part->SetStyleName(styleName);
  if constexpr (std::is_base_of_v<TControl, T>) {
    part->SetHitTest(false);
    part->SetAlign(align);
  }
  part->SetParent(parent);
  return part;
}

// An animation of `target`'s `property` that follows the control's Boolean `state`
// ("IsMouseOver"): towards `on` when the state becomes true, back to `off` when it becomes false.
TFloatAnimation* AddStateAnimation(TComponent* owner, TFmxObject* target, const String& property, float off,
                                   float on, const String& state, float duration);
TColorAnimation* AddStateColorAnimation(TComponent* owner, TFmxObject* target, const String& property,
                                        TAlphaColor off, TAlphaColor on, const String& state, float duration);

// The keyboard focus mark of the default looks: a ring of the accent colour, thick enough to be
// told from the one-unit borders that follow the mouse.
inline constexpr TAlphaColor FocusRingColor = 0xFF0078D7u;
inline constexpr float FocusRingThickness = 2;
// A "focus" part in `parent`: a rectangle without fill whose FocusRingThickness stroke (inside
// its bounds) shows only while the control has the focus.
TRectangle* AddFocusRing(TComponent* owner, TFmxObject* parent, TAlignLayout align, float radius);

}  // namespace fmx
