// The text settings controls share (TTextSettings): font, font colour, alignment, word wrap and
// trimming, with one change event; and the styled-settings set that says which of them a control
// takes from its style rather than from its own settings.
#pragma once

#include "platform/fmx/draw/FmxColors.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysObjects.h"

namespace fmx {

// Ordinals as the platform declares them.
enum class TStyledSetting : std::uint8_t { Family, Size, Style, FontColor, Other };
using TStyledSettings = TSet<TStyledSetting, std::uint8_t>;
inline constexpr TStyledSettings AllStyledSettings{TStyledSetting::Family, TStyledSetting::Size,
                                                   TStyledSetting::Style, TStyledSetting::FontColor,
                                                   TStyledSetting::Other};
// What a text control takes from its style until told otherwise.
inline constexpr TStyledSettings DefaultStyledSettings{TStyledSetting::Family, TStyledSetting::Size,
                                                       TStyledSetting::Style, TStyledSetting::FontColor};

// Every setter is silent on an equal value; a change raises OnChanged (sender: this object) at
// once, or once at the outermost EndUpdate when changes happened inside an update bracket.
class TTextSettings : public TPersistent {
 public:
  explicit TTextSettings(TPersistent* owner = nullptr);
  TTextSettings(const TTextSettings&) = delete;
  TTextSettings& operator=(const TTextSettings&) = delete;

  TPersistent* GetOwner() override { return fOwner; }

  // Changing the font's members raises OnChanged as well.
  TFont& Font() { return fFont; }
  const TFont& Font() const { return fFont; }
  void SetFont(const TFont& font) { fFont = font; }
  TAlphaColor FontColor() const { return fFontColor; }
  void SetFontColor(TAlphaColor color);
  TTextAlign HorzAlign() const { return fHorzAlign; }
  void SetHorzAlign(TTextAlign align);
  TTextAlign VertAlign() const { return fVertAlign; }
  void SetVertAlign(TTextAlign align);
  bool WordWrap() const { return fWordWrap; }
  void SetWordWrap(bool wordWrap);
  TTextTrimming Trimming() const { return fTrimming; }
  void SetTrimming(TTextTrimming trimming);

  // Copies every setting (one OnChanged when anything differed).
  void Assign(const TTextSettings& source);
  // TPersistent's form: another TTextSettings is copied; anything else raises EConvertError.
  void Assign(TPersistent* source) override;
  // Copies only what `styled` leaves to the control: Family, Size, Style and FontColor each
  // unless named; alignment, word wrap and trimming unless Other is named.
  void AssignNoStyled(const TTextSettings& source, TStyledSettings styled);
  bool Equals(const TTextSettings& other) const;

  void BeginUpdate() { ++fUpdating; }
  void EndUpdate();
  bool IsUpdating() const { return fUpdating > 0; }

  TNotifyEvent OnChanged;

 protected:
  void Changed();

 private:
  TPersistent* fOwner;
  TFont fFont;
  TAlphaColor fFontColor = 0xFF000000u;
  TTextAlign fHorzAlign = TTextAlign::Leading;
  TTextAlign fVertAlign = TTextAlign::Center;
  bool fWordWrap = false;
  TTextTrimming fTrimming = TTextTrimming::None;
  int fUpdating = 0;
  bool fChangedInUpdate = false;
};

}  // namespace fmx
