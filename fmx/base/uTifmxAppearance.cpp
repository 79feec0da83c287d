/*
 * Turns one table of scheme colours into the single colours, per-state colour sets, fonts and
 * animation durations that controls draw with. Scheme-based getters go through Scheme, which
 * consumes the scheme's tag and hands out a copy; ReplaceAppearanceColors stores a new table and
 * dirties that tag, so tracked readers compute their colours again. Shades come from shifting or
 * mixing colours in Oklab, while a few light-or-dark decisions use HSL lightness. The enum-driven
 * routines at the end map shape, icon and text appearances onto these getters. Initialize creates
 * the tag and loads the defaults; without a tag, colours can still be read but are not tracked.
 */
#include "fmx/base/uTifmxAppearance.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/utils/iGLOBAL.h"
#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxAppearance.Win.h"
#include "platform/fmx/draw/FmxColors.h"
#include "platform/rtl/SysExceptions.h"

namespace {

using TScheme = TiAppearanceColors;

// The scheme's entries by role.
enum TEntry : int {
  // The numbers are positions in TiAppearanceColors, so each must match the place where the
  // scheme's supplier puts that colour.
  eHeaderBackground = 0, eAccent = 1, eDestructive = 2, eSuccessInvertedBackground = 3,
  eWarningForeground = 4, eWarningInvertedBackground = 5, eWarningInvertedForeground = 6,
  eErrorForeground = 7, eErrorInvertedBackground = 8, eErrorInvertedForeground = 9, eBodyFont = 10,
  eBodyFontLight = 11, eEditFont = 12, eFieldBackground = 13, eFieldStroke = 14, eFieldStrokeHovered = 15,
  eFieldStrokeReadOnly = 16, eFieldSmallText = 17, eFieldSmallTextHovered = 18, eFieldPlaceholder = 19,
  eMenuBackground = 20, eInnerPanelBackground = 21, eNavigationSidebarBackground = 22,
  eNavigationSidebarFont = 23, eDetailSidebarBackground = 24, eActionPanelBackground = 25, eDivider = 26,
  eHUDBackground = 27, eHUDFont = 28
};

constexpr TAlphaColor kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

TScheme GScheme;
IPtr<IiTag> GSchemeTag;

// Returns a copy. A set that needs several entries takes one copy and reads them all from it,
// which also consumes the tag just once.
TScheme Scheme() {
  if (GSchemeTag) TiAutotracking::Consume(GSchemeTag);
  // A zero in entry 0 means the table is not filled yet. A replacement scheme whose header
  // background is 0 therefore does not last: the next read loads the defaults over it.
  if (GScheme[0] == 0) DefaultAppearanceColors(GScheme);
  return GScheme;
}

TAlphaColor Entry(TEntry aEntry) { return Scheme()[aEntry]; }

// Replaces the alpha and ignores the one aColor had: 0xFF336699 with 0x66 gives 0x66336699. The
// cast comes before the shift because an alpha of 0x80 or more would not fit a signed int once
// shifted.
TAlphaColor WithAlpha(TAlphaColor aColor, std::uint8_t aAlpha) {
  return (aColor & 0x00FFFFFFu) | TAlphaColor(aAlpha) << 24;
}

// Takes red, green and blue from the first colour and alpha from the second: 0xFF102030 and
// 0x80FFFFFF give 0x80102030. The lightness routines use it because their conversion back from
// Oklab or HSL should not decide the alpha.
TAlphaColor KeepAlpha(TAlphaColor aOpaque, TAlphaColor aAlphaOf) {
  return (aOpaque & 0x00FFFFFFu) | (aAlphaOf & 0xFF000000u);
}

// --- The sets, from one copy of the scheme -------------------------------------------------------

TifmxFocusColors FieldStroke(const TScheme& s) {
  // The five values stand for Normal, Hovered, Pressed, Focused and StayDown, the order in which
  // every brace list of state colours here is written.
  const TAlphaColor accent = s[eAccent];
  return {s[eFieldStroke], s[eFieldStrokeHovered], accent, accent, accent};
}

// The stroke of a button that shows nothing but its focus.
TifmxFocusColors FocusedOnly(TAlphaColor aFocused) { return {0, 0, 0, aFocused, 0}; }

// The weight is the share of the field background, so a higher number is a fainter tint: hovered
// is 13% accent, staying down 20% and pressed 30%. Normal and focused show the plain field colour,
// and the focused state is told apart by its stroke, which changes from the darkened accent to the
// accent itself.
TifmxButtonColors PushButton(const TScheme& s) {
  const TAlphaColor accent = s[eAccent], field = s[eFieldBackground];
  const auto mix = [&](float t) { return MixOklab(accent, field, t); };
  const TAlphaColor darker = AdjustLightness(accent, -0.1f);
  return {{field, mix(0.87f), mix(0.7f), field, mix(0.8f)}, {darker, accent, darker, accent, darker}, accent};
}

// The focus stroke has a base of its own because it need not come from the fill: the panel action
// buttons fill with the panel colour but take their focus stroke from the header colour.
TifmxButtonColors OnBase(TAlphaColor aBase, TAlphaColor aText, TAlphaColor aFocusStrokeBase) {
  return {FocusColorsFromBase(aBase), FocusedOnly(AdjustLightness(aFocusStrokeBase, -0.2f)), aText};
}

// White overlays of differing alpha, so whatever lies behind shows through: nothing when normal or
// focused, about 13% white hovered (0x22 of 0xFF), 20% staying down and 27% pressed. No scheme
// entry is read, so replacing the scheme does not change this set.
TifmxButtonColors Sidebar() {
  return {{0x00FFFFFFu, 0x22FFFFFFu, 0x44FFFFFFu, 0x00FFFFFFu, 0x33FFFFFFu}, FocusedOnly(0x7FFFFFFFu), kWhite};
}

// The signal buttons: a fill per state, a purple stroke and black text.
TifmxButtonColors Signal(TifmxFocusColors aFill) { return {aFill, UniformFocusColors(0xFF800080u), kBlack}; }

// Color is a function and not a value, so a look in a constant table still picks up the scheme in
// force when it is applied, and that read is tracked.
struct TTextLook {
  TAlphaColor (*Color)();
  float Size;
  bool Bold;
};

// Sets the lightness outright instead of shifting it, so the result is equally light whatever the
// HUD font colour is; a white font colour gives 0xFFCCCCCC.
TAlphaColor HintDetailsColor() {
  TAlphaColor color = TifmxAppearance::HUDFontColor();
  SetHslLightness(color, 0.8f);
  return color;
}

}  // namespace

// --- Single colours --------------------------------------------------------------------------------

TAlphaColor TifmxAppearance::HeaderBackgroundColor() { return Entry(eHeaderBackground); }
TAlphaColor TifmxAppearance::RetroFocusIndicatorColor() { return Entry(eAccent); }
TAlphaColor TifmxAppearance::DestructiveColor() { return Entry(eDestructive); }
TAlphaColor TifmxAppearance::SuccessInvertedBackgroundColor() { return Entry(eSuccessInvertedBackground); }
TAlphaColor TifmxAppearance::WarningForegroundColor() { return Entry(eWarningForeground); }
TAlphaColor TifmxAppearance::WarningInvertedBackgroundColor() { return Entry(eWarningInvertedBackground); }
TAlphaColor TifmxAppearance::WarningInvertedForegroundColor() { return Entry(eWarningInvertedForeground); }
TAlphaColor TifmxAppearance::ErrorForegroundColor() { return Entry(eErrorForeground); }
TAlphaColor TifmxAppearance::ErrorInvertedBackgroundColor() { return Entry(eErrorInvertedBackground); }
TAlphaColor TifmxAppearance::ErrorInvertedForegroundColor() { return Entry(eErrorInvertedForeground); }
TAlphaColor TifmxAppearance::BodyFontColor() { return Entry(eBodyFont); }
TAlphaColor TifmxAppearance::BodyFontLightColor() { return Entry(eBodyFontLight); }
TAlphaColor TifmxAppearance::EditFontColor() { return Entry(eEditFont); }
TAlphaColor TifmxAppearance::FieldBackgroundColor() { return Entry(eFieldBackground); }
TAlphaColor TifmxAppearance::FieldStrokeReadOnlyColor() { return Entry(eFieldStrokeReadOnly); }
TAlphaColor TifmxAppearance::MenuBackgroundColor() { return Entry(eMenuBackground); }
TAlphaColor TifmxAppearance::InnerPanelBackgroundColor() { return Entry(eInnerPanelBackground); }
TAlphaColor TifmxAppearance::NavigationSidebarBackgroundColor() { return Entry(eNavigationSidebarBackground); }
TAlphaColor TifmxAppearance::NavigationSidebarFontColor() { return Entry(eNavigationSidebarFont); }
TAlphaColor TifmxAppearance::DetailSidebarBackgroundColor() { return Entry(eDetailSidebarBackground); }
TAlphaColor TifmxAppearance::ActionPanelBackgroundColor() { return Entry(eActionPanelBackground); }
TAlphaColor TifmxAppearance::DividerColor() { return Entry(eDivider); }
TAlphaColor TifmxAppearance::HUDBackgroundColor() { return Entry(eHUDBackground); }
TAlphaColor TifmxAppearance::HUDFontColor() { return Entry(eHUDFont); }

// --- Derived colours -------------------------------------------------------------------------------

TAlphaColor TifmxAppearance::HeaderFontColor() { return GetBlackOrWhite(HeaderBackgroundColor()); }
TAlphaColor TifmxAppearance::DestructiveFontColor() { return GetBlackOrWhite(DestructiveColor()); }
// The header colour at 40% opacity (0x66 is 102 of 255), whatever alpha the entry itself carries.
TAlphaColor TifmxAppearance::SelectionBackgroundColor() { return WithAlpha(Entry(eHeaderBackground), 0x66); }

TAlphaColor TifmxAppearance::DropdownIconColor() {
  const TAlphaColor color = DefaultIconColor();
  // A dark icon colour is replaced by one fixed near-black; from a lightness of exactly 0.5
  // upwards the default icon colour passes unchanged.
  return HslLightness(color) < 0.5f ? 0xFF111111u : color;
}

TAlphaColor TifmxAppearance::FieldBackgroundFocusedColor() {
  // This colour lives outside the scheme and has its own tag, so ReplaceAppearanceColors neither
  // changes it nor re-runs a reader that used nothing else.
  if (FocusedFieldColorTag) TiAutotracking::Consume(FocusedFieldColorTag);
  return ColorToAlphaColor(FocusedFieldColor);
}

// Picks readable text for a background by its Oklab lightness, which follows perceived brightness:
// pure blue (about 0.45) and pure red (about 0.63) get white, pure yellow (about 0.97) gets black.
// The limit of 0.77 itself still gives white.
TAlphaColor TifmxAppearance::GetBlackOrWhite(TAlphaColor aColor) {
  return AlphaColorToOklab(aColor)[0] <= 0.77 ? kWhite : kBlack;
}

// --- Focus colour sets -----------------------------------------------------------------------------

TifmxFocusColors TifmxAppearance::FieldStrokeColor() { return FieldStroke(Scheme()); }

TifmxFocusColors TifmxAppearance::FieldSmallTextColor() {
  const TScheme s = Scheme();
  const TAlphaColor accent = s[eAccent];
  return {s[eFieldSmallText], s[eFieldSmallTextHovered], accent, accent, accent};
}

TifmxFocusColors TifmxAppearance::FieldPlaceholderTextColor() {
  const TScheme s = Scheme();
  const TAlphaColor accent = s[eAccent];
  // The hovered placeholder shares the hovered stroke's entry, so changing that entry recolours
  // both.
  return {s[eFieldPlaceholder], s[eFieldStrokeHovered], accent, accent, accent};
}

// --- Button colour sets ----------------------------------------------------------------------------

TifmxButtonColors TifmxAppearance::PushButtonColors() { return PushButton(Scheme()); }

TifmxButtonColors TifmxAppearance::PushButtonDefaultColors() {
  const TAlphaColor header = HeaderBackgroundColor();
  return OnBase(header, GetBlackOrWhite(header), header);
}

TifmxButtonColors TifmxAppearance::PushButtonDestructiveColors() {
  const TAlphaColor destructive = DestructiveColor();
  return OnBase(destructive, GetBlackOrWhite(destructive), destructive);
}

// Both shades build on the accent: a is 0.08 lighter and b another 0.15, about 0.23 above the
// accent unless the lightness reaches 1. The fill is b as a thin overlay, about 13% hovered and
// 23% pressed or staying down, and fully transparent otherwise.
TifmxButtonColors TifmxAppearance::PushHUDButtonColors() {
  const TAlphaColor a = AdjustLightness(RetroFocusIndicatorColor(), 0.08f);
  const TAlphaColor b = AdjustLightness(a, 0.15f);
  return {{0, WithAlpha(b, 0x20), WithAlpha(b, 0x3A), 0, WithAlpha(b, 0x3A)}, {a, b, b, a, b}, a};
}

// Keeps the push button's fill but takes the field's stroke. With Hovered overridden, only the
// normal state shows the field's stroke colour; the other four show the accent.
TifmxButtonColors TifmxAppearance::ToolbarButtonColors() {
  const TScheme s = Scheme();
  const TAlphaColor accent = s[eAccent];
  TifmxButtonColors result = PushButton(s);
  result.Stroke = FieldStroke(s);
  result.Stroke.Hovered = result.Stroke.Focused = accent;
  result.Text = accent;
  return result;
}

// Fixed literals: nothing here reads the scheme or consumes a tag.
TifmxButtonColors TifmxAppearance::DialogButtonColors() {
  // The platform's dialog buttons; staying down looks pressed.
  return {{0xFFE1E1E1u, 0xFFE5F1FBu, 0xFFCCE4F7u, 0xFFE1E1E1u, 0xFFCCE4F7u},
          {0xFFADADADu, 0xFF0078D7u, 0xFF005499u, 0xFF077CD8u, 0xFF005499u},
          kBlack};
}

TifmxButtonColors TifmxAppearance::MenuButtonColors() {
  const TScheme s = Scheme();
  const TAlphaColor menu = s[eMenuBackground];
  // On a dark menu the white overlays are used, since shades below an already dark colour would
  // hardly show.
  if (HslLightness(menu) < 0.5f) return Sidebar();
  // Both shades are darker than the menu itself; lighter is only the lighter of the two. Pressed
  // and focused take the stronger one, hovered and staying down the weaker.
  const TAlphaColor lighter = AdjustLightness(menu, -0.05f), darker = AdjustLightness(menu, -0.1f);
  return {{menu, lighter, darker, darker, lighter}, {}, s[eBodyFont]};
}

TifmxButtonColors TifmxAppearance::PanelActionButtonColors() {
  const TScheme s = Scheme();
  return OnBase(s[eActionPanelBackground], s[eBodyFont], s[eHeaderBackground]);
}

TifmxButtonColors TifmxAppearance::SidebarButtonColors() { return Sidebar(); }

TifmxButtonColors TifmxAppearance::SidebarButtonDestructiveColors() {
  TifmxButtonColors result = Sidebar();
  result.Fill = FocusColorsFromBase(DestructiveColor());
  // Only the resting state loses its fill. Focused keeps the opaque destructive colour, because
  // FocusColorsFromBase gives it the base colour unchanged.
  result.Fill.Normal = WithAlpha(result.Fill.Normal, 0);
  return result;
}

TifmxButtonColors TifmxAppearance::UrgentButtonColors() {
  return Signal({0xFFEF0000u, 0xFFDE0000u, 0xFFEF0000u, 0xFFDE0000u, 0xFFDF0000u});
}

TifmxButtonColors TifmxAppearance::ScreenUrgentButtonColors() {
  return Signal({0xFFFFA500u, 0xFFFF8C00u, 0xFFFFA500u, 0xFFFF8C00u, 0xFFFFA500u});
}

TifmxButtonColors TifmxAppearance::NonUrgentButtonColors() {
  return Signal({0xFF90EE90u, 0xFF3CB371u, 0xFF90EE90u, 0xFF3CB371u, 0xFF90EE90u});
}

TifmxButtonColors TifmxAppearance::CheckBoxCheckedColors() {
  const TAlphaColor accent = RetroFocusIndicatorColor();
  // The set from the accent, each state then lightened further from the colour it had.
  TifmxFocusColors fill = FocusColorsFromBase(accent);
  // The steps add to those of FocusColorsFromBase. Above the accent's lightness this makes 0.04
  // focused, 0.12 hovered (0.04 + 0.08), 0.20 pressed (0.08 + 0.12) and 0.24 staying down (0.06 +
  // 0.18), each stopping at 1. Normal stays the accent.
  fill.Focused = AdjustLightness(fill.Focused, 0.04f);
  fill.Hovered = AdjustLightness(fill.Hovered, 0.08f);
  fill.Pressed = AdjustLightness(fill.Pressed, 0.12f);
  fill.StayDown = AdjustLightness(fill.StayDown, 0.18f);
  return {fill, FocusedOnly(AdjustLightness(accent, -0.16f)), kWhite};
}

// A push button without a hover tint, outlined like an edit field when normal or hovered; the
// pressed, focused and stay-down strokes remain the push button's.
TifmxButtonColors TifmxAppearance::CheckBoxUncheckedColors() {
  const TScheme s = Scheme();
  TifmxButtonColors result = PushButton(s);
  result.Fill.Hovered = result.Fill.Normal;
  const TifmxFocusColors field = FieldStroke(s);
  result.Stroke.Normal = field.Normal;
  result.Stroke.Hovered = field.Hovered;
  result.Text = kWhite;
  return result;
}

// --- Animation durations ---------------------------------------------------------------------------

namespace {
// Goes through the tracked read, so durations re-run when the desktop setting changes. With
// animation off each duration is exactly 0, not merely short.
float AnimationFactor() { return ClientAreaAnimationEnabled() ? 1.0f : 0.0f; }
}  // namespace

float TifmxAppearance::AnimDurationStandard() { return 0.3f * AnimationFactor(); }
float TifmxAppearance::AnimDurationMedium() { return 0.25f * AnimationFactor(); }
float TifmxAppearance::AnimDurationSmall() { return 0.2f * AnimationFactor(); }

// --- Routines --------------------------------------------------------------------------------------

std::uint8_t FocusStateIndex(bool aIsOver, bool aIsPressed, bool aIsFocused) {
  // A press counts only while the pointer is over the control. Dragging off a pressed control
  // gives 0 even when it has the focus, and hovering wins over focus. StayDown has no index, so
  // callers must choose that colour themselves.
  if (aIsOver) return aIsPressed ? 2 : 1;
  return aIsFocused && !aIsPressed ? 3 : 0;
}

TAlphaColor FocusColorForState(const TifmxFocusColors& aColors, std::uint8_t aState) {
  switch (aState) {
    case 1: return aColors.Hovered;
    case 2: return aColors.Pressed;
    case 3: return aColors.Focused;
    // Takes index 0 and also any index outside 1 to 3.
    default: return aColors.Normal;
  }
}

// Focused repeats the base, so a control that should show its focus needs a stroke for it, as
// OnBase supplies.
TifmxFocusColors FocusColorsFromBase(TAlphaColor aBase) {
  return {aBase, AdjustLightness(aBase, 0.04f), AdjustLightness(aBase, 0.08f), aBase, AdjustLightness(aBase, 0.06f)};
}

TifmxFocusColors UniformFocusColors(TAlphaColor aColor) { return {aColor, aColor, aColor, aColor, aColor}; }

// Moves only the lightness and keeps the other two Oklab components and the alpha. The sum is held
// within 0 to 1, so 0.95 raised by 0.08 gives 1.0; near either end, states that differ by small
// steps can therefore come out alike.
TAlphaColor AdjustLightness(TAlphaColor aColor, float aDelta) {
  TiVector3 lab = AlphaColorToOklab(aColor);
  lab[0] = std::clamp(lab[0] + double(aDelta), 0.0, 1.0);
  return KeepAlpha(OklabToAlphaColor(lab), aColor);
}

// aWeight is the share of aTo: 0 gives aFrom and 1 gives aTo. Alpha is not part of the Oklab
// vector and is mixed on its own; halfway between 255 and 254 is 254.5, which rounds to 254.
TAlphaColor MixOklab(TAlphaColor aFrom, TAlphaColor aTo, float aWeight) {
  const double w = aWeight;
  const TiVector3 from = AlphaColorToOklab(aFrom), to = AlphaColorToOklab(aTo);
  TiVector3 mixed;
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = (1 - w) * from[i] + w * to[i];
  // The platform's rounding: halves to even.
  const double alpha = std::nearbyint((1 - w) * double(aFrom >> 24) + w * double(aTo >> 24));
  // The clamp must come before the cast, because converting a double outside the byte's range is
  // undefined; a weight outside 0 to 1 could produce one.
  return WithAlpha(OklabToAlphaColor(mixed), std::uint8_t(std::clamp(alpha, 0.0, 255.0)));
}

void SetHslLightness(TAlphaColor& aColor, float aLightness) {
  float h = 0, s = 0, l = 0;
  fmx::RGBtoHSL(aColor, h, s, l);
  aColor = KeepAlpha(fmx::HSLtoRGB(h, s, std::clamp(aLightness, 0.0f, 1.0f)), aColor);
}

// HSL lightness is the mean of the largest and smallest channel, so pure yellow and pure blue both
// give 0.5. The 0.5 limits used with it are not interchangeable with the Oklab limit in
// GetBlackOrWhite.
float HslLightness(TAlphaColor aColor) {
  float h = 0, s = 0, l = 0;
  fmx::RGBtoHSL(aColor, h, s, l);
  return l;
}

TAlphaColor ShapeAppearanceColor(TifmxShapeAppearance aAppearance) {
  using A = TifmxShapeAppearance;
  switch (aAppearance) {
    case A::HeaderBackground: return TifmxAppearance::HeaderBackgroundColor();
    case A::HUDBackground: return TifmxAppearance::HUDBackgroundColor();
    case A::EditSectionBackground: return TifmxAppearance::FieldBackgroundColor();
    case A::InnerPanelBackground: return TifmxAppearance::InnerPanelBackgroundColor();
    case A::DetailSidebarBackground: return TifmxAppearance::DetailSidebarBackgroundColor();
    case A::NavigationSidebarBackground: return TifmxAppearance::NavigationSidebarBackgroundColor();
    case A::ActionPanelBackground: return TifmxAppearance::ActionPanelBackgroundColor();
    case A::MenuBackground: return TifmxAppearance::MenuBackgroundColor();
    case A::Divider: return TifmxAppearance::DividerColor();
    case A::Shadow: return TifmxAppearance::Shadow();
  }
  // Reached by a value without a case. The switch has no default, so a compiler can warn when a
  // new enumerator is not handled.
  throw Exception(u"Unhandled TifmxShapeAppearance");
}

void ApplyShapeAppearanceFill(TifmxShapeAppearance aAppearance, fmx::TBrush& aFill) {
  // Fetched before the brush is touched, so an unhandled appearance throws and leaves the brush as
  // it was.
  const TAlphaColor color = ShapeAppearanceColor(aAppearance);
  aFill.SetKind(fmx::TBrushKind::Solid);
  aFill.SetColor(color);
}

void ApplyShapeAppearanceStroke(TifmxShapeAppearance /*aAppearance*/, fmx::TStrokeBrush& aStroke) {
  // No shape appearance draws an outline, so any stroke the shape had is switched off.
  aStroke.SetKind(fmx::TBrushKind::None);
}

namespace {

constexpr const char16_t* kTextAppearanceNames[] = {
    u"Custom", u"Body", u"BodyBold", u"BodyLight", u"BodySmall", u"EditContent", u"EditInfo",
    u"DialogHeaderTitle", u"MenuTitle", u"SectionHeader", u"PrimaryHeaderTitle", u"PrimaryHeaderSubtitle",
    u"PrimaryHeaderSubtitleBold", u"HeaderTitle", u"HeaderSubtitle", u"HintDetails", u"HintTitle"};
// Checks the number of names, not their order. An enumerator added after HintTitle also needs this
// line changed, since the count is taken from the last one.
static_assert(std::size(kTextAppearanceNames) == size_t(TifmxTextAppearance::HintTitle) + 1);

constexpr const char16_t* kIconColorNames[] = {u"Default", u"Custom", u"Primary", u"PrimaryHeader",
                                               u"HUD", u"Dropdown", u"Success", u"Warning",
                                               u"WarningInverted", u"Error", u"ErrorInverted", u"Destructive"};
static_assert(std::size(kIconColorNames) == size_t(TifmxIconColor::Destructive) + 1);

}  // namespace

const TEnumInfo& TifmxTextAppearanceInfo() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const TEnumInfo info{u"TifmxTextAppearance", {std::begin(kTextAppearanceNames), std::end(kTextAppearanceNames)}};
  return info;
}

const TEnumInfo& TifmxIconColorInfo() {
  static const TEnumInfo info{u"TifmxIconColor", {std::begin(kIconColorNames), std::end(kIconColorNames)}};
  return info;
}

TAlphaColor IconColorValue(TifmxIconColor aIconColor) {
  using C = TifmxIconColor;
  switch (aIconColor) {
    case C::Primary: return TifmxAppearance::HeaderBackgroundColor();  // entry 0
    case C::PrimaryHeader: return TifmxAppearance::HeaderFontColor();
    case C::HUD: return TifmxAppearance::HUDFontColor();
    case C::Dropdown: return TifmxAppearance::DropdownIconColor();
    case C::Success: return TifmxAppearance::SuccessInvertedBackgroundColor();
    case C::Warning: return TifmxAppearance::WarningForegroundColor();
    case C::WarningInverted: return TifmxAppearance::WarningInvertedForegroundColor();
    case C::Error: return TifmxAppearance::ErrorForegroundColor();
    case C::ErrorInverted: return TifmxAppearance::ErrorInvertedForegroundColor();
    case C::Destructive: return TifmxAppearance::DestructiveColor();
    // Default and Custom both end here, as does any unknown value; unlike ShapeAppearanceColor,
    // this never raises for an unhandled case. A caller with a custom colour has to apply it
    // itself.
    default: return TifmxAppearance::DefaultIconColor();
  }
}

namespace {

using P = TifmxAppearance;
// Each text appearance's look, in the order of the enumeration.
constexpr TTextLook kLooks[] = {
    {nullptr, 0, false},                          // Custom
    {P::BodyFontColor, 13, false},                // Body
    {P::BodyFontColor, 13, true},                 // BodyBold
    {P::BodyFontLightColor, 13, false},           // BodyLight
    {P::BodyFontColor, 11, false},                // BodySmall
    {P::EditFontColor, 13, false},                // EditContent
    {P::BodyFontLightColor, 11, false},           // EditInfo
    {P::NavigationSidebarFontColor, 13, true},    // DialogHeaderTitle
    {P::BodyFontColor, 15, false},                // MenuTitle
    {P::BodyFontColor, 13, true},                 // SectionHeader
    {P::HeaderFontColor, 26, false},              // PrimaryHeaderTitle
    {P::HeaderFontColor, 13, false},              // PrimaryHeaderSubtitle
    {P::HeaderFontColor, 13, true},               // PrimaryHeaderSubtitleBold
    {P::BodyFontColor, 20, true},                 // HeaderTitle
    {P::BodyFontColor, 13, true},                 // HeaderSubtitle
    {HintDetailsColor, 12, false},                // HintDetails
    {P::HUDFontColor, 13, false},                 // HintTitle
};
// Guards the length only. ApplyTextAppearance indexes the table by enumerator, so two rows swapped
// by mistake would still compile and give each appearance the other's look.
static_assert(std::size(kLooks) == size_t(TifmxTextAppearance::HintTitle) + 1);

}  // namespace

std::vector<fmx::TFont> TextAppearanceFonts() {
  std::vector<fmx::TFont> fonts;
  for (const TTextLook& look : kLooks) {
    if (!look.Color) continue;  // Custom
    fmx::TFont font;
    font.SetSize(look.Size);
    font.SetStyle(look.Bold ? fmx::TFontStyles{fmx::fsBold} : fmx::TFontStyles{});
    // Many looks differ only in colour, which a font does not hold. The 16 looks with a colour
    // come down to seven combinations: 13 plain and bold, 11, 15, 26, 20 bold and 12.
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  }
  return fonts;
}

void ApplyTextAppearance(TifmxTextAppearance aAppearance, fmx::TTextSettings& aSettings) {
  using A = TifmxTextAppearance;
  // Custom means the settings belong to the caller, so nothing is written. Its table row has no
  // colour function, and going on would call a null pointer.
  if (aAppearance == A::Custom) return;
  if (size_t(aAppearance) >= std::size(kLooks)) throw Exception(u"Unhandled TifmxTextAppearance");
  const TTextLook& look = kLooks[size_t(aAppearance)];
  aSettings.SetFontColor(look.Color());
  aSettings.Font().SetSize(look.Size);
  // Assigns the whole style set, so an italic or underline set earlier is lost. The font family is
  // left alone.
  aSettings.Font().SetStyle(look.Bold ? fmx::TFontStyles{fmx::fsBold} : fmx::TFontStyles{});
}

// --- The scheme ------------------------------------------------------------------------------------

TiAppearanceColors CurrentAppearanceColors() { return Scheme(); }

void ReplaceAppearanceColors(const TiAppearanceColors& aColors) {
  GScheme = aColors;
  // Dirtied after the new colours are stored, so a reader that runs again finds them and not the
  // old ones.
  if (GSchemeTag) GSchemeTag->Dirty();
}

// Loads the defaults over any scheme stored earlier, so a custom scheme has to be set after this
// call.
void uTifmxAppearance_Initialize() {
  GSchemeTag = CreateTag();
  DefaultAppearanceColors(GScheme);
}

// Releases only the tag. The colours stay in place, and later reads still answer, without
// tracking.
void uTifmxAppearance_Finalize() { GSchemeTag = nullptr; }
