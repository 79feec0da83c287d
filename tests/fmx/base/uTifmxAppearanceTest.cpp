// The appearance: every role of the default scheme, the derived colours and colour sets checked
// against values computed here from the rules, text appearances, animation durations and the
// client-area animation cache, and the tracking that makes colour autoruns follow the scheme.
#include "fmx/base/uTifmxAppearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxAppearance.Win.h"
#include "tests/fmx/base/FrameworkTestSupport.h"
#include "tests/support/ErrorText.h"

namespace {

using fmxbase::test::TFrameworkTest;
using A = TifmxAppearance;

// Colours are packed as alpha, red, green, blue from the top byte down, so both constants are
// fully opaque.
constexpr TAlphaColor White = 0xFFFFFFFFu, Black = 0xFF000000u;

// Expected values index this set instead of the live scheme, so a test can replace the scheme and
// still compare against the default entries.
TiAppearanceColors Defaults() {
  TiAppearanceColors colors;
  DefaultAppearanceColors(colors);
  return colors;
}

// Comparing these strings instead of raw integers makes a failed expectation print readable
// colours. The text needs nine characters and a terminator, so 16 bytes suffice.
std::string Hex(TAlphaColor c) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", c);
  return text;
}

// --- The rules, computed here from the foundation's OKLab conversions ------------------------------

TAlphaColor Alpha(TAlphaColor c, unsigned a) { return (c & 0xFFFFFFu) | a << 24; }

// Shifts only the OKLab lightness and leaves the two colour axes alone. The Lab vector carries no
// alpha, so the original alpha byte is put back at the end; white lightened by 0.08 clamps to 1
// and stays white.
TAlphaColor Lightened(TAlphaColor c, double d) {
  TiVector3 lab = AlphaColorToOklab(c);
  lab[0] = std::min(1.0, std::max(0.0, lab[0] + d));
  return Alpha(OklabToAlphaColor(lab), c >> 24);
}

// The weight w is the share of the second colour: 0 gives from and 1 gives to. Alpha is blended
// linearly, but std::lround takes halves away from zero, so a blended alpha of 2.5 becomes 3 here
// while MixOklab is expected to give 2. Use this helper only where the blended alpha does not land
// on a half.
TAlphaColor Mixed(TAlphaColor from, TAlphaColor to, double w) {
  const TiVector3 a = AlphaColorToOklab(from), b = AlphaColorToOklab(to);
  const TAlphaColor rgb = OklabToAlphaColor({(1 - w) * a[0] + w * b[0], (1 - w) * a[1] + w * b[1], (1 - w) * a[2] + w * b[2]});
  return Alpha(rgb, unsigned(std::lround((1 - w) * (from >> 24) + w * (to >> 24))));
}

// The limit is inclusive: a lightness of exactly 0.77 still takes white.
TAlphaColor BlackOrWhite(TAlphaColor c) { return AlphaColorToOklab(c)[0] <= 0.77 ? White : Black; }

// The order is Normal, Hovered, Pressed, Focused, StayDown. Focused equals the base, and StayDown
// (0.06) lies between Hovered (0.04) and Pressed (0.08).
TifmxFocusColors FromBase(TAlphaColor b) {
  return {b, Lightened(b, 0.04), Lightened(b, 0.08), b, Lightened(b, 0.06)};
}

TifmxFocusColors All(TAlphaColor c) { return {c, c, c, c, c}; }

::testing::AssertionResult SameSet(const TifmxFocusColors& actual, const TifmxFocusColors& expected) {
  // The three arrays must keep the same order, because the index of the first mismatch also picks
  // the name that is reported.
  const TAlphaColor a[] = {actual.Normal, actual.Hovered, actual.Pressed, actual.Focused, actual.StayDown};
  const TAlphaColor e[] = {expected.Normal, expected.Hovered, expected.Pressed, expected.Focused, expected.StayDown};
  const char* names[] = {"Normal", "Hovered", "Pressed", "Focused", "StayDown"};
  for (int i = 0; i < 5; ++i)
    if (a[i] != e[i]) return ::testing::AssertionFailure() << names[i] << " is " << Hex(a[i]) << ", not " << Hex(e[i]);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameColors(const TifmxButtonColors& actual, const TifmxButtonColors& expected) {
  // An AssertionResult converts to false on failure, so the inner message is passed on with a
  // prefix telling whether the fill or the stroke differed. Checking stops at the first differing
  // part.
  if (auto fill = SameSet(actual.Fill, expected.Fill); !fill) return ::testing::AssertionFailure() << "Fill: " << fill.message();
  if (auto stroke = SameSet(actual.Stroke, expected.Stroke); !stroke)
    return ::testing::AssertionFailure() << "Stroke: " << stroke.message();
  if (actual.Text != expected.Text)
    return ::testing::AssertionFailure() << "Text is " << Hex(actual.Text) << ", not " << Hex(expected.Text);
  return ::testing::AssertionSuccess();
}

// Tests below read the default scheme without installing it, and some replace the scheme or switch
// animation off without restoring it. They therefore depend on each test starting with the default
// scheme and with animation on.
class AppearanceTest : public TFrameworkTest {};

// --- Colours of the default scheme -----------------------------------------------------------------

TEST_F(AppearanceTest, EachRoleReadsItsEntryOfTheDefaultScheme) {
  const TiAppearanceColors d = Defaults();
  // The roles are stored as plain function pointers and called only in the loop below. Several
  // roles share an entry, so one changed default can fail more than one row.
  const struct {
    const char* name;
    TAlphaColor (*role)();
    TAlphaColor expected;
  } cases[] = {
      {"HeaderBackgroundColor", A::HeaderBackgroundColor, d[0]},
      {"Shadow", A::Shadow, d[0]},
      {"HyperlinkColors", A::HyperlinkColors, d[0]},
      {"RetroFocusIndicatorColor", A::RetroFocusIndicatorColor, d[1]},
      {"SectionEditStrokeColor", A::SectionEditStrokeColor, d[1]},
      {"DestructiveColor", A::DestructiveColor, d[2]},
      {"SuccessInvertedBackgroundColor", A::SuccessInvertedBackgroundColor, d[3]},
      {"WarningForegroundColor", A::WarningForegroundColor, d[4]},
      {"WarningInvertedBackgroundColor", A::WarningInvertedBackgroundColor, d[5]},
      {"WarningInvertedForegroundColor", A::WarningInvertedForegroundColor, d[6]},
      {"ErrorForegroundColor", A::ErrorForegroundColor, d[7]},
      {"ErrorInvertedBackgroundColor", A::ErrorInvertedBackgroundColor, d[8]},
      {"ErrorInvertedForegroundColor", A::ErrorInvertedForegroundColor, d[9]},
      {"BodyFontColor", A::BodyFontColor, d[10]},
      {"DefaultIconColor", A::DefaultIconColor, d[10]},
      {"BodyFontLightColor", A::BodyFontLightColor, d[11]},
      {"EditFontColor", A::EditFontColor, d[12]},
      {"FieldBackgroundColor", A::FieldBackgroundColor, d[13]},
      {"FieldStrokeReadOnlyColor", A::FieldStrokeReadOnlyColor, d[16]},
      {"MenuBackgroundColor", A::MenuBackgroundColor, d[20]},
      {"InnerPanelBackgroundColor", A::InnerPanelBackgroundColor, d[21]},
      {"NavigationSidebarBackgroundColor", A::NavigationSidebarBackgroundColor, d[22]},
      {"NavigationSidebarFontColor", A::NavigationSidebarFontColor, d[23]},
      {"DetailSidebarBackgroundColor", A::DetailSidebarBackgroundColor, d[24]},
      {"ActionPanelBackgroundColor", A::ActionPanelBackgroundColor, d[25]},
      {"DividerColor", A::DividerColor, d[26]},
      {"HUDBackgroundColor", A::HUDBackgroundColor, d[27]},
      {"HUDFontColor", A::HUDFontColor, d[28]},
      // Derived.
      {"HeaderFontColor", A::HeaderFontColor, White},
      {"DestructiveFontColor", A::DestructiveFontColor, BlackOrWhite(0xFFF44336u)},
      {"SelectionBackgroundColor", A::SelectionBackgroundColor, 0x66275576u},
      {"DropdownIconColor", A::DropdownIconColor, 0xFF111111u},
      {"FieldBackgroundFocusedColor", A::FieldBackgroundFocusedColor, Black},  // FocusedFieldColor is 0
      // Fixed.
      {"CalendarTodayColor", A::CalendarTodayColor, 0x19000000u},
      {"GridInteriorShadowColor", A::GridInteriorShadowColor, 0x1A000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.role()), Hex(c.expected)) << c.name;
  EXPECT_EQ(A::RetroFocusIndicatorThickness(), 2.0f);
  // Compares the whole array, which also covers entries 14, 15 and 17 to 19 that no row above
  // uses, and shows that reading the roles left the scheme unchanged.
  EXPECT_EQ(CurrentAppearanceColors().Colors, d.Colors);
}

TEST_F(AppearanceTest, BlackOrWhiteSwitchesAboveOklabLightnessPoint77) {
  EXPECT_EQ(A::GetBlackOrWhite(0xFF275576u), White);
  EXPECT_EQ(A::GetBlackOrWhite(White), Black);
  EXPECT_EQ(A::GetBlackOrWhite(Black), White);
  // Greys on either side of L = 0.77 (OKLab L is the cube root of the luminance for greys).
  for (int v = 150; v <= 230; v += 4) {
    // Multiplying by 0x010101 copies v into the three colour bytes: 150 is 0x96 and gives
    // 0xFF969696.
    const TAlphaColor grey = 0xFF000000u | unsigned(v) * 0x010101u;
    EXPECT_EQ(A::GetBlackOrWhite(grey), AlphaColorToOklab(grey)[0] <= 0.77 ? White : Black) << v;
  }
  // The loop takes its expectation from the same conversion it relies on, so these two literal
  // greys pin the switch point independently of it.
  EXPECT_EQ(A::GetBlackOrWhite(0xFFB0B0B0u), White) << "L 0.76";
  EXPECT_EQ(A::GetBlackOrWhite(0xFFB8B8B8u), Black) << "L 0.79";
}

TEST_F(AppearanceTest, FocusColoursFollowTheFieldEntriesAndTheAccent) {
  const TiAppearanceColors d = Defaults();
  const TAlphaColor accent = d[1];
  // Only Normal and Hovered come from field entries; Pressed, Focused and StayDown are the accent.
  // The placeholder set below shares its hovered entry, 15, with the stroke.
  EXPECT_TRUE(SameSet(A::FieldStrokeColor(), {d[14], d[15], accent, accent, accent}));
  EXPECT_TRUE(SameSet(A::FieldSmallTextColor(), {d[17], d[18], accent, accent, accent}));
  EXPECT_TRUE(SameSet(A::FieldPlaceholderTextColor(), {d[19], d[15], accent, accent, accent}));
}

TEST_F(AppearanceTest, ButtonColourSetsOfTheDefaultScheme) {
  const TiAppearanceColors d = Defaults();
  const TAlphaColor accent = d[1], field = d[13], header = d[0], destructive = d[2];
  const TifmxFocusColors fieldStroke{d[14], d[15], accent, accent, accent};
  // Builds a stroke that is fully transparent except while focused, so such a button shows an
  // outline only as its focus mark.
  const auto focusedOnly = [](TAlphaColor c) { return TifmxFocusColors{0, 0, 0, c, 0}; };

  const TAlphaColor darkAccent = Lightened(accent, -0.1);
  // The weights are the share of the field colour, so a smaller weight gives a stronger tint:
  // hovered has 13% accent, stay-down 20% and pressed 30%. Normal and Focused keep the plain field
  // colour and differ only in the stroke.
  const TifmxButtonColors push{
      {field, Mixed(accent, field, 0.87), Mixed(accent, field, 0.7), field, Mixed(accent, field, 0.8)},
      {darkAccent, accent, darkAccent, accent, darkAccent},
      accent};
  const TifmxButtonColors pushDefault{FromBase(header), focusedOnly(Lightened(header, -0.2)), BlackOrWhite(header)};
  const TifmxButtonColors pushDestructive{FromBase(destructive), focusedOnly(Lightened(destructive, -0.2)),
                                          BlackOrWhite(destructive)};
  // The second shade is built on the first, not on the accent, so it sits about 0.23 above the
  // accent's lightness unless it clamps at 1.
  const TAlphaColor hudA = Lightened(accent, 0.08), hudB = Lightened(hudA, 0.15);
  // The fills are the brighter shade at low alpha, 0x20 being about 13% and 0x3A about 23%, so
  // what lies behind the button shows through. Normal and Focused have no fill.
  const TifmxButtonColors hud{{0, Alpha(hudB, 0x20), Alpha(hudB, 0x3A), 0, Alpha(hudB, 0x3A)},
                              {hudA, hudB, hudB, hudA, hudB},
                              hudA};
  // Shares fill and text with the push button; only the stroke differs, with a neutral field
  // stroke at rest and the accent in the other states.
  TifmxButtonColors toolbar = push;
  toolbar.Stroke = {d[14], accent, accent, accent, accent};
  const TAlphaColor menu = d[20];  // light: its own shades
  // There is no stroke here, so focus has to show in the fill: Focused takes the pressed shade
  // (-0.1), while StayDown takes the hovered one (-0.05).
  const TifmxButtonColors menuButton{
      {menu, Lightened(menu, -0.05), Lightened(menu, -0.1), Lightened(menu, -0.1), Lightened(menu, -0.05)}, {}, d[10]};
  // The fill is white at rising opacity, so it lightens whatever sidebar colour is behind it:
  // alpha 0 at rest, 0x22 hovered, 0x33 held down, 0x44 pressed.
  const TifmxButtonColors sidebar{{0x00FFFFFFu, 0x22FFFFFFu, 0x44FFFFFFu, 0x00FFFFFFu, 0x33FFFFFFu},
                                  focusedOnly(0x7FFFFFFFu), White};
  TifmxButtonColors sidebarDestructive = sidebar;
  sidebarDestructive.Fill = FromBase(destructive);
  // Clears only the alpha of the resting state and keeps its red, green and blue. The other four
  // states keep the fill derived from the destructive colour.
  sidebarDestructive.Fill.Normal = Alpha(destructive, 0);
  // The second shifts below add to those already made by FromBase: hovered ends near 0.04 + 0.08 =
  // 0.12 above the accent, pressed near 0.20 and stay-down near 0.24. They are applied in two
  // steps because each step rounds to bytes and clamps, so one combined shift could differ by a
  // byte.
  TifmxFocusColors checkedFill = FromBase(accent);
  checkedFill.Focused = Lightened(checkedFill.Focused, 0.04);
  checkedFill.Hovered = Lightened(checkedFill.Hovered, 0.08);
  checkedFill.Pressed = Lightened(checkedFill.Pressed, 0.12);
  checkedFill.StayDown = Lightened(checkedFill.StayDown, 0.18);
  // Starts from the push button, then drops the hover tint and takes the neutral field strokes for
  // the resting and hovered states. Pressed, Focused and StayDown keep the push button's values.
  TifmxButtonColors unchecked = push;
  unchecked.Fill.Hovered = unchecked.Fill.Normal;
  unchecked.Stroke.Normal = fieldStroke.Normal;
  unchecked.Stroke.Hovered = fieldStroke.Hovered;
  unchecked.Text = White;
  const TAlphaColor purple = 0xFF800080u;

  const struct {
    const char* name;
    TifmxButtonColors (*set)();
    TifmxButtonColors expected;
  } cases[] = {
      {"PushButtonColors", A::PushButtonColors, push},
      {"PushButtonDefaultColors", A::PushButtonDefaultColors, pushDefault},
      {"PushButtonDestructiveColors", A::PushButtonDestructiveColors, pushDestructive},
      {"PushHUDButtonColors", A::PushHUDButtonColors, hud},
      {"ToolbarButtonColors", A::ToolbarButtonColors, toolbar},
      {"DialogButtonColors", A::DialogButtonColors,
       {{0xFFE1E1E1u, 0xFFE5F1FBu, 0xFFCCE4F7u, 0xFFE1E1E1u, 0xFFCCE4F7u},
        {0xFFADADADu, 0xFF0078D7u, 0xFF005499u, 0xFF077CD8u, 0xFF005499u},
        Black}},
      {"MenuButtonColors", A::MenuButtonColors, menuButton},
      {"PanelActionButtonColors", A::PanelActionButtonColors,
       {FromBase(d[25]), focusedOnly(Lightened(header, -0.2)), d[10]}},
      {"PanelActionButtonDefaultColors", A::PanelActionButtonDefaultColors, pushDefault},
      {"PanelActionButtonDestructiveColors", A::PanelActionButtonDestructiveColors, pushDestructive},
      {"SidebarButtonColors", A::SidebarButtonColors, sidebar},
      {"SidebarButtonDestructiveColors", A::SidebarButtonDestructiveColors, sidebarDestructive},
      {"UrgentButtonColors", A::UrgentButtonColors,
       {{0xFFEF0000u, 0xFFDE0000u, 0xFFEF0000u, 0xFFDE0000u, 0xFFDF0000u}, All(purple), Black}},
      {"ScreenUrgentButtonColors", A::ScreenUrgentButtonColors,
       {{0xFFFFA500u, 0xFFFF8C00u, 0xFFFFA500u, 0xFFFF8C00u, 0xFFFFA500u}, All(purple), Black}},
      {"NonUrgentButtonColors", A::NonUrgentButtonColors,
       {{0xFF90EE90u, 0xFF3CB371u, 0xFF90EE90u, 0xFF3CB371u, 0xFF90EE90u}, All(purple), Black}},
      {"CheckBoxCheckedColors", A::CheckBoxCheckedColors,
       {checkedFill, focusedOnly(Lightened(accent, -0.16)), White}},
      {"CheckBoxUncheckedColors", A::CheckBoxUncheckedColors, unchecked},
  };
  // A mismatch reports the set's name together with the part and state that differ, and the loop
  // goes on to the remaining sets.
  for (const auto& c : cases) EXPECT_TRUE(SameColors(c.set(), c.expected)) << c.name;
}

TEST_F(AppearanceTest, ADarkMenuBackgroundGivesTheSidebarButtons) {
  TiAppearanceColors dark = Defaults();
  // The grey 0x30 has an HSL lightness of 48/255, about 0.19, which counts as dark. 0x80 below
  // gives 128/255, just over one half, and so marks the other side of the limit.
  dark[20] = 0xFF303030u;
  ReplaceAppearanceColors(dark);
  EXPECT_EQ(A::MenuButtonColors(), A::SidebarButtonColors());
  dark[20] = 0xFF808080u;  // HSL lightness 0.5 is not dark
  ReplaceAppearanceColors(dark);
  EXPECT_NE(A::MenuButtonColors(), A::SidebarButtonColors());
}

TEST_F(AppearanceTest, DerivedColoursFollowAChangedScheme) {
  TiAppearanceColors scheme = Defaults();
  scheme[0] = 0xFFEEEEEEu;   // a light header takes black text
  scheme[10] = 0xFFCCCCCCu;  // a light icon colour is kept for drop-downs
  ReplaceAppearanceColors(scheme);
  EXPECT_EQ(A::HeaderFontColor(), Black);
  // The selection is the header colour with its alpha replaced by 0x66, that is 40% opacity.
  EXPECT_EQ(A::SelectionBackgroundColor(), 0x66EEEEEEu);
  EXPECT_EQ(A::DropdownIconColor(), 0xFFCCCCCCu);

  // A scheme whose entry 0 is still zero is filled from the defaults on the next read.
  ReplaceAppearanceColors(TiAppearanceColors{});
  // This read triggers the refill; the next line then checks that the complete set came back, not
  // just entry 0.
  EXPECT_EQ(A::HeaderBackgroundColor(), DefaultAppearanceColor0);
  EXPECT_EQ(CurrentAppearanceColors().Colors, Defaults().Colors);
}

// --- Routines --------------------------------------------------------------------------------------

TEST_F(AppearanceTest, LightnessAndMixingInOklab) {
  EXPECT_EQ(AdjustLightness(White, 0.08f), White) << "L is clamped at 1";
  EXPECT_EQ(AdjustLightness(Black, -0.1f), Black) << "and at 0";
  EXPECT_EQ(AdjustLightness(0x80FFFFFFu, 0.08f), 0x80FFFFFFu) << "the alpha stays";
  const TAlphaColor accent = DefaultAppearanceColor1;
  // The steps are floats so that both functions receive the same value; the helper's double
  // parameter widens it without a change.
  for (float d : {-0.3f, -0.1f, 0.04f, 0.2f}) {
    EXPECT_EQ(Hex(AdjustLightness(accent, d)), Hex(Lightened(accent, d))) << d;
    // A grey stays inside sRGB, so its lightness moves by d (to within a byte's rounding).
    const TAlphaColor grey = 0xFF808080u;
    // The grey's lightness is about 0.6, so these steps lead to about 0.3 to 0.8 and never reach a
    // clamp that would hide a wrong shift.
    EXPECT_NEAR(AlphaColorToOklab(AdjustLightness(grey, d))[0], AlphaColorToOklab(grey)[0] + d, 0.005) << d;
  }

  // At the ends of the range the trip through OKLab must give back the exact bytes.
  EXPECT_EQ(MixOklab(accent, White, 0), accent);
  EXPECT_EQ(MixOklab(accent, White, 1), White);
  EXPECT_EQ(Hex(MixOklab(accent, White, 0.7f)), Hex(Mixed(accent, White, 0.7)));
  // The alpha mixes too, halves rounding to even.
  EXPECT_EQ(MixOklab(0x00FFFFFFu, 0xFFFFFFFFu, 0.5f) >> 24, 128u);
  // Here 1.5 becomes 2, which rounding up would also give. The next line tells the two apart: 2.5
  // must become 2, not 3.
  EXPECT_EQ(MixOklab(0x00FFFFFFu, 0x03FFFFFFu, 0.5f) >> 24, 2u);
  EXPECT_EQ(MixOklab(0x00FFFFFFu, 0x05FFFFFFu, 0.5f) >> 24, 2u);
}

TEST_F(AppearanceTest, HslLightnessKeepsTheAlpha) {
  EXPECT_FLOAT_EQ(HslLightness(0xFF444444u), 0x44 / 255.0f);
  EXPECT_FLOAT_EQ(HslLightness(0xFFFF0000u), 0.5f);
  // Worked example for the first row: pure red has full saturation, so lightness 0.2 puts the
  // largest channel at 0.4, and 0.4 * 255 = 102 = 0x66. A grey has no saturation, so 0.8 gives 204
  // = 0xCC in its three channels.
  const struct {
    TAlphaColor color;
    float lightness;
    TAlphaColor expected;
  } cases[] = {
      {0x80FF0000u, 0.2f, 0x80660000u},
      {0x80FF0000u, 1.5f, 0x80FFFFFFu},  // clamped to 1
      {0xFF00FF00u, -1, 0xFF000000u},     // clamped to 0
      {0xF7222222u, 0.8f, 0xF7CCCCCCu},
  };
  for (const auto& c : cases) {
    // SetHslLightness changes its argument in place, so a copy is passed and the original stays
    // available for the failure message.
    TAlphaColor color = c.color;
    SetHslLightness(color, c.lightness);
    EXPECT_EQ(Hex(color), Hex(c.expected)) << Hex(c.color) << " to " << c.lightness;
  }
}

TEST_F(AppearanceTest, FocusStatesAndTheirColours) {
  // The rows cover all eight combinations. With the pointer over the control, pressed gives 2 and
  // otherwise 1, whatever the focus. With the pointer elsewhere, focus gives 3 only if nothing is
  // pressed; pressed but dragged off falls back to 0.
  const struct {
    bool over, pressed, focused;
    std::uint8_t state;
  } cases[] = {
      {true, true, false, 2}, {true, true, true, 2},    {true, false, false, 1}, {true, false, true, 1},
      {false, false, true, 3}, {false, true, true, 0}, {false, true, false, 0}, {false, false, false, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FocusStateIndex(c.over, c.pressed, c.focused), c.state) << c.over << c.pressed << c.focused;

  // Distinct small numbers show which member was picked. States from 4 up fall back to Normal, so
  // StayDown (5) is not reachable through a state index.
  const TifmxFocusColors colors{1, 2, 3, 4, 5};
  const std::pair<std::uint8_t, TAlphaColor> states[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {255, 1}};
  for (auto [state, color] : states) EXPECT_EQ(FocusColorForState(colors, state), color) << int(state);

  EXPECT_TRUE(SameSet(FocusColorsFromBase(0xFF275576u), FromBase(0xFF275576u)));
  EXPECT_TRUE(SameSet(UniformFocusColors(7), All(7)));
}

TEST_F(AppearanceTest, ShapeAppearancesAndIconColours) {
  using S = TifmxShapeAppearance;
  const TiAppearanceColors d = Defaults();
  const std::pair<S, TAlphaColor> shapes[] = {
      {S::HeaderBackground, d[0]},        {S::HUDBackground, d[27]},           {S::EditSectionBackground, d[13]},
      {S::InnerPanelBackground, d[21]},   {S::DetailSidebarBackground, d[24]}, {S::NavigationSidebarBackground, d[22]},
      {S::ActionPanelBackground, d[25]},  {S::MenuBackground, d[20]},          {S::Divider, d[26]},
      {S::Shadow, d[0]},
  };
  for (auto [appearance, color] : shapes) {
    EXPECT_EQ(Hex(ShapeAppearanceColor(appearance)), Hex(color)) << int(appearance);
    // The brush starts as None with colour 0, so the solid kind and the colour checked below must
    // both come from the call.
    fmx::TBrush fill(fmx::TBrushKind::None, 0);
    fmx::TStrokeBrush stroke;
    ApplyShapeAppearanceFill(appearance, fill);
    ApplyShapeAppearanceStroke(appearance, stroke);
    EXPECT_EQ(fill.Kind(), fmx::TBrushKind::Solid);
    EXPECT_EQ(fill.Color(), color);
    EXPECT_EQ(stroke.Kind(), fmx::TBrushKind::None);
  }
  // The value lies outside the enumeration, to show that an unknown appearance raises an exception
  // instead of giving some default colour.
  const S outside = static_cast<S>(10);
  EXPECT_EQ(ErrorText<Exception>([&] { ShapeAppearanceColor(outside); }), u"Unhandled TifmxShapeAppearance");
  fmx::TBrush fill(fmx::TBrushKind::None, 0);
  EXPECT_ANY_THROW(ApplyShapeAppearanceFill(outside, fill));
  EXPECT_EQ(fill.Kind(), fmx::TBrushKind::None) << "the brush is left alone";

  using I = TifmxIconColor;
  // Custom gives the same colour as Default, so asking for it still returns a usable value.
  const std::pair<I, TAlphaColor> icons[] = {
      {I::Default, d[10]},        {I::Custom, d[10]},         {I::Primary, d[0]},
      {I::PrimaryHeader, White},  {I::HUD, d[28]},            {I::Dropdown, 0xFF111111u},
      {I::Success, d[3]},         {I::Warning, d[4]},         {I::WarningInverted, d[6]},
      {I::Error, d[7]},           {I::ErrorInverted, d[9]},   {I::Destructive, d[2]},
  };
  for (auto [icon, color] : icons) EXPECT_EQ(Hex(IconColorValue(icon)), Hex(color)) << int(icon);
}

TEST_F(AppearanceTest, TextAppearancesSetColourSizeAndWeight) {
  using T = TifmxTextAppearance;
  const TiAppearanceColors d = Defaults();
  // Hint details use the HUD font colour with its HSL lightness set to 0.8. The local copy is
  // changed so that entry 28 stays intact for the hint title.
  TAlphaColor hint = d[28];
  SetHslLightness(hint, 0.8f);
  const struct {
    T appearance;
    TAlphaColor color;
    float size;
    bool bold;
  } cases[] = {
      {T::Body, d[10], 13, false},
      {T::BodyBold, d[10], 13, true},
      {T::SectionHeader, d[10], 13, true},
      {T::HeaderSubtitle, d[10], 13, true},
      {T::BodyLight, d[11], 13, false},
      {T::BodySmall, d[10], 11, false},
      {T::EditContent, d[12], 13, false},
      {T::EditInfo, d[11], 11, false},
      {T::DialogHeaderTitle, d[23], 13, true},
      {T::MenuTitle, d[10], 15, false},
      {T::PrimaryHeaderTitle, White, 26, false},
      {T::PrimaryHeaderSubtitle, White, 13, false},
      {T::PrimaryHeaderSubtitleBold, White, 13, true},
      {T::HeaderTitle, d[10], 20, true},
      {T::HintDetails, hint, 12, false},
      {T::HintTitle, d[28], 13, false},
  };
  for (const auto& c : cases) {
    fmx::TTextSettings settings;
    // Starting with both italic and bold shows that the style is replaced, not added to: regular
    // rows must lose both, and bold rows must lose italic.
    settings.Font().SetStyle({fmx::fsItalic, fmx::fsBold});
    ApplyTextAppearance(c.appearance, settings);
    EXPECT_EQ(Hex(settings.FontColor()), Hex(c.color)) << int(c.appearance);
    EXPECT_EQ(settings.Font().Size(), c.size) << int(c.appearance);
    EXPECT_EQ(settings.Font().Style(), c.bold ? fmx::TFontStyles{fmx::fsBold} : fmx::TFontStyles{}) << int(c.appearance);
  }

  fmx::TTextSettings custom;
  custom.SetFontColor(0xFF123456u);
  custom.Font().SetSize(31);
  int changes = 0;
  // The handler is attached after the colour and size are set, so this preparation is not counted
  // as a change.
  custom.OnChanged = [&](TObject*) { ++changes; };
  ApplyTextAppearance(T::Custom, custom);
  EXPECT_EQ(changes, 0) << "Custom leaves the settings alone";
  EXPECT_EQ(ErrorText<Exception>([&] { ApplyTextAppearance(static_cast<T>(17), custom); }),
            u"Unhandled TifmxTextAppearance");
  // The failed call must not have altered the settings, so the size set above is still there.
  EXPECT_EQ(custom.Font().Size(), 31);
}

// --- Animation durations and the client-area animation setting -------------------------------------

TEST_F(AppearanceTest, DurationsAreZeroWithClientAreaAnimationOff) {
  // These reads happen with animation on, so a positive answer is cached before the setting
  // changes. The invalidation below is therefore needed for the durations to drop to zero.
  EXPECT_FLOAT_EQ(A::AnimDurationStandard(), 0.3f);
  EXPECT_FLOAT_EQ(A::AnimDurationMedium(), 0.25f);
  EXPECT_FLOAT_EQ(A::AnimDurationSmall(), 0.2f);

  Headless().SetClientAreaAnimation(false);
  InvalidateClientAreaAnimation();
  EXPECT_EQ(A::AnimDurationStandard(), 0);
  EXPECT_EQ(A::AnimDurationMedium(), 0);
  EXPECT_EQ(A::AnimDurationSmall(), 0);
}

TEST_F(AppearanceTest, ASuccessfulAnswerIsCachedAndAFailedOneIsNot) {
  // A failed query counts as animation on and is asked again.
  Headless().SetClientAreaAnimation(false);
  Headless().SetClientAreaAnimationQueryFails(true);
  EXPECT_TRUE(ClientAreaAnimationEnabled());
  EXPECT_TRUE(ClientAreaAnimationEnabled());
  // Two calls led to two queries, so a failure left nothing in the cache.
  EXPECT_EQ(Headless().ClientAreaAnimationQueries(), 2);

  // The first answer is kept until it is invalidated.
  Headless().SetClientAreaAnimationQueryFails(false);
  // This is the third query and the first to succeed, so its false is kept. The switch to true on
  // the next line goes unseen, and the count stays at 3.
  EXPECT_FALSE(ClientAreaAnimationEnabled());
  Headless().SetClientAreaAnimation(true);
  EXPECT_FALSE(ClientAreaAnimationEnabled());
  EXPECT_EQ(Headless().ClientAreaAnimationQueries(), 3);

  InvalidateClientAreaAnimation();
  EXPECT_TRUE(ClientAreaAnimationEnabled());
  EXPECT_EQ(Headless().ClientAreaAnimationQueries(), 4);
}

// --- Tracking --------------------------------------------------------------------------------------

// A calculation that counts its runs, as a control's colour autorun would run.
template <class T>
struct TCounted {
  // The calculation's function captures this object's address to count here, so a TCounted must
  // stay where it was built; a copy would share a calculation that still counts in the original.
  int Runs = 0;
  IPtr<TiCalculated<T>> Calc;
  explicit TCounted(std::function<T()> f)
      : Calc(TiCalculated<T>::Create(u"counted", [this, f] {
          ++Runs;
          return f();
        })) {}
  // Reading the value is what makes a stale calculation run again; one that is still current
  // returns its stored result and leaves Runs unchanged.
  T operator()() { return Calc->Value(); }
};

TEST_F(AppearanceTest, SchemeReadsAreTrackedAndOnlyTheirTagsMatter) {
  TCounted<TAlphaColor> header([] { return A::HeaderBackgroundColor(); });
  TCounted<float> duration([] { return A::AnimDurationStandard(); });
  TCounted<TAlphaColor> focused([] { return A::FieldBackgroundFocusedColor(); });
  // The first reads run the three calculations once and record what each depends on. Without them,
  // the later changes would have no dependants to mark as stale.
  header();
  duration();
  focused();

  TiAppearanceColors scheme = Defaults();
  scheme[0] = 0xFF102030u;
  ReplaceAppearanceColors(scheme);
  EXPECT_EQ(header(), 0xFF102030u);
  EXPECT_EQ(header.Runs, 2);
  // Calculations run only when read, so these reads are needed before checking the counts: a
  // calculation wrongly marked as stale would run here and show 2.
  duration();
  focused();
  EXPECT_EQ(duration.Runs, 1) << "the scheme is not the animation setting";
  EXPECT_EQ(focused.Runs, 1) << "nor the focused-field colour";

  Headless().SetClientAreaAnimation(false);
  InvalidateClientAreaAnimation();
  EXPECT_EQ(duration(), 0);
  EXPECT_EQ(duration.Runs, 2);
  header();
  EXPECT_EQ(header.Runs, 2);

  // Windows colours keep red in the lowest byte, so 0x000000FF must come back as opaque red,
  // 0xFFFF0000, with the bytes swapped and alpha added.
  FocusedFieldColor = 0x000000FFu;  // red, as a Windows colour
  // Assigning the plain variable notifies nobody; marking its tag dirty is what makes the
  // dependent calculation run again.
  FocusedFieldColorTag->Dirty();
  EXPECT_EQ(focused(), 0xFFFF0000u);
  EXPECT_EQ(focused.Runs, 2);
  // The variable is global, so it goes back to 0 for tests that expect the black fallback. The tag
  // is not marked again, since the focused calculation is not read after this.
  FocusedFieldColor = 0;
  header();
  EXPECT_EQ(header.Runs, 2);
}

}  // namespace
