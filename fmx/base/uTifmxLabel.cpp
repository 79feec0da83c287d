/*
 * Shows text in one of the theme's text appearances and measures it, with a data-bound variant
 * that formats its value first. The colour autorun follows the style: ApplyStyle starts it,
 * FreeStyle and the destructor stop it, and SetAppearance restarts one that is running. SizeToFit
 * and SizeWidthToFit both measure through SizeThatFits, which rounds up to whole units.
 */
#include "fmx/base/uTifmxLabel.h"

#include <cmath>
#include <limits>

#include "base/utils/iUtils.DBFormat.h"
#include "base/utils/iUtils.h"
#include "fmx/base/uFMXUtils.h"

using fmx::TRectF;
using fmx::TSizeF;

// --- TifmxLabel ----------------------------------------------------------------------------------

TifmxLabel::TifmxLabel(TComponent* aOwner) : fmx::TLabel(aOwner) {
  PublishedClass();
  // With an empty set the style overrides none of the text settings, so what ApplyTextAppearance
  // writes there stands.
  SetStyledSettings({});
}

TifmxLabel::~TifmxLabel() { StopColorAutorun(); }

const TPublishedClass& TifmxLabel::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TifmxLabel, fmx::TTextControl>(u"TifmxLabel", [](TPublishedBuilder<TifmxLabel>& p) {
        p.AddEnum(u"Appearance", TifmxTextAppearanceInfo(), &TifmxLabel::Appearance, &TifmxLabel::SetAppearance)
            .AddString(u"iValue", &TifmxLabel::GetiValue, &TifmxLabel::SetiValue);
      });
  return published;
}

void TifmxLabel::SetAppearance(TifmxTextAppearance aValue) {
  if (aValue == FAppearance) return;
  // Applied before it is kept, so a value outside the enumeration never reaches the autorun.
  ApplyTextAppearance(aValue, TextSettings());
  FAppearance = aValue;
  // An autorun that last ran for Custom read nothing of the theme and would never run again.
  if (FColorAutorun) StartColorAutorun();
}

String TifmxLabel::GetiValue() { return Text(); }

void TifmxLabel::SetiValue(const String& aValue) { SetText(aValue); }

TSizeF TifmxLabel::SizeThatFits(const TSizeF& aProposedSize) {
  // Measures what is drawn: with hidden prefixes "&Save" is measured as "Save".
  const String text = PrefixStyle() == fmx::TPrefixStyle::HidePrefix ? fmx::DelAmp(Text()) : Text();
  const TRectF r = MeasureText(text, Font(), TRectF(0, 0, aProposedSize.cx, aProposedSize.cy));
  // Rounded up, so 40.2 becomes 41 and the text is not left short of room.
  return {std::ceil(r.Width()), std::ceil(r.Height())};
}

void TifmxLabel::SizeToFit() {
  constexpr float infinite = std::numeric_limits<float>::infinity();
  // No limit in either direction, so the text is not wrapped to a width.
  SetSize(SizeThatFits({infinite, infinite}));
}

void TifmxLabel::SizeWidthToFit(float aMax) {
  // Only the width changes; the height stays as the caller left it.
  SetWidth(std::ceil(SizeThatFits({aMax, std::numeric_limits<float>::infinity()}).cx));
}

void TifmxLabel::ApplyStyle() {
  fmx::TLabel::ApplyStyle();
  // After the inherited call, so the appearance is applied over the loaded style.
  StartColorAutorun();
}

void TifmxLabel::FreeStyle() {
  // Stopped first, so no theme change can run it while the style is being taken down.
  StopColorAutorun();
  fmx::TLabel::FreeStyle();
}

void TifmxLabel::StartColorAutorun() {
  StopColorAutorun();
  // The token is cancelled when the style goes or the label does, before this object goes.
  FColorAutorun = Autorun(u"Label color", [this] { ApplyTextAppearance(FAppearance, TextSettings()); });
}

void TifmxLabel::StopColorAutorun() {
  if (FColorAutorun) FColorAutorun->Cancel();
  // Null also tells SetAppearance that no autorun is active and none needs restarting.
  FColorAutorun = nullptr;
}

void TifmxLabel::DoGetUpdateRect(TRectF& aRect) const {
  fmx::TLabel::DoGetUpdateRect(aRect);
  // Outwards on both corners; truncation would pull a negative corner inwards.
  aRect = {std::floor(aRect.Left), std::floor(aRect.Top), std::ceil(aRect.Right), std::ceil(aRect.Bottom)};
}

// --- TifmxDBLabel --------------------------------------------------------------------------------

TifmxDBLabel::TifmxDBLabel(TComponent* aOwner) : TifmxLabel(aOwner), FiDB(this), FiDBLink(this) {
  PublishedClass();
}

const TPublishedClass& TifmxDBLabel::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TifmxDBLabel, TifmxLabel>(u"TifmxDBLabel", [](TPublishedBuilder<TifmxDBLabel>& p) {
        p.AddClass(u"iDB", &TifmxDBLabel::iDB).AddClass(u"iDBLink", &TifmxDBLabel::iDBLink);
      });
  return published;
}

// Formatted before it is stored, so measuring uses the text as shown.
void TifmxDBLabel::SetiValue(const String& aValue) { SetText(FormatByFmtType(aValue, FiDB.GetFMTType())); }

void TifmxDBLabel::SetUpDBField() { SetUpFmtField(FiDBLink.iField(), FiDB.GetFMTType(), FiDB.GetRequired(), String()); }

// --- Unit ----------------------------------------------------------------------------------------

void uTifmxLabel_Initialize() {
  // The base label goes first, since the data-bound label registers with it as parent.
  TifmxLabel::PublishedClass();
  TifmxDBLabel::PublishedClass();
}
