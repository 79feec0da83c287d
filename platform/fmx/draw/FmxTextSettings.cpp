/*
 * Funnels each change of a text setting into Changed, which calls OnChanged at once or, inside an
 * update bracket, only marks that a change is waiting. The font reports its own changes down the
 * same path. Copying from another settings object runs the setters inside a bracket, so it is
 * announced at most once.
 */
#include "platform/fmx/draw/FmxTextSettings.h"

namespace fmx {

TTextSettings::TTextSettings(TPersistent* owner) : fOwner(owner) {
  fFont.OnChanged = [this](TObject*) { Changed(); };
}

void TTextSettings::Changed() {
  if (fUpdating > 0) {
    fChangedInUpdate = true;
    return;
  }
  if (OnChanged) OnChanged(this);
}

void TTextSettings::EndUpdate() {
  // An unmatched call is ignored; a count of -1 would leave the next BeginUpdate at 0, holding
  // nothing back.
  if (fUpdating == 0) return;
  if (--fUpdating == 0 && fChangedInUpdate) {
    // Cleared first, so a handler that opens its own bracket does not find the old mark and raise
    // the event again.
    fChangedInUpdate = false;
    Changed();
  }
}

void TTextSettings::SetFontColor(TAlphaColor color) {
  if (fFontColor == color) return;
  fFontColor = color;
  Changed();
}

void TTextSettings::SetHorzAlign(TTextAlign align) {
  if (fHorzAlign == align) return;
  fHorzAlign = align;
  Changed();
}

void TTextSettings::SetVertAlign(TTextAlign align) {
  if (fVertAlign == align) return;
  fVertAlign = align;
  Changed();
}

void TTextSettings::SetWordWrap(bool wordWrap) {
  if (fWordWrap == wordWrap) return;
  fWordWrap = wordWrap;
  Changed();
}

void TTextSettings::SetTrimming(TTextTrimming trimming) {
  if (fTrimming == trimming) return;
  fTrimming = trimming;
  Changed();
}

void TTextSettings::Assign(const TTextSettings& source) { AssignNoStyled(source, TStyledSettings{}); }

void TTextSettings::Assign(TPersistent* source) {
  // The cast gives null for a null source as well as for another type, so both go to the base
  // class.
  if (auto* settings = dynamic_cast<TTextSettings*>(source)) {
    Assign(*settings);
    return;
  }
  TPersistent::Assign(source);
}

void TTextSettings::AssignNoStyled(const TTextSettings& source, TStyledSettings styled) {
  if (&source == this) return;
  BeginUpdate();
  if (!styled.Contains(TStyledSetting::Family)) fFont.SetFamily(source.fFont.Family());
  if (!styled.Contains(TStyledSetting::Size)) fFont.SetSize(source.fFont.Size());
  if (!styled.Contains(TStyledSetting::Style)) fFont.SetStyle(source.fFont.Style());
  if (!styled.Contains(TStyledSetting::FontColor)) SetFontColor(source.fFontColor);
  if (!styled.Contains(TStyledSetting::Other)) {
    SetHorzAlign(source.fHorzAlign);
    SetVertAlign(source.fVertAlign);
    SetWordWrap(source.fWordWrap);
    SetTrimming(source.fTrimming);
  }
  EndUpdate();
}

bool TTextSettings::Equals(const TTextSettings& other) const {
  return fFont == other.fFont && fFontColor == other.fFontColor && fHorzAlign == other.fHorzAlign &&
         fVertAlign == other.fVertAlign && fWordWrap == other.fWordWrap && fTrimming == other.fTrimming;
}

}  // namespace fmx
