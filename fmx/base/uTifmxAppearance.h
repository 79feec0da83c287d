// The framework's look in one place: every colour, text size and animation length the framework's
// controls use comes from TifmxAppearance, by role. Most roles read one entry of the current
// colour scheme (29 colours, uTiColorSpaces' TiAppearanceColors); others are derived from those in
// the OKLab space or are fixed. Reading the scheme is a tracked read of the scheme's tag, so a
// control's colour autorun runs again when the scheme changes; the controls' brushes are silent
// on an equal colour, so only the controls whose colour really changed repaint.
//
// Nothing in the program changes the scheme after start-up; a setter only has to write the record
// and dirty the tag, which is all ReplaceAppearanceColors (for tests and benchmarks) does.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/utils/uTiColorSpaces.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysRtti.h"

// --- Colour sets -------------------------------------------------------------------------------

// One colour per interaction state.
struct TifmxFocusColors {
  TAlphaColor Normal = 0;
  TAlphaColor Hovered = 0;
  TAlphaColor Pressed = 0;
  TAlphaColor Focused = 0;
  TAlphaColor StayDown = 0;
  bool operator==(const TifmxFocusColors&) const = default;
};

struct TifmxButtonColors {
  TifmxFocusColors Fill;
  TifmxFocusColors Stroke;
  TAlphaColor Text = 0;
  bool operator==(const TifmxButtonColors&) const = default;
};

// --- Appearances controls publish ----------------------------------------------------------------

enum class TifmxShapeAppearance : std::uint8_t {
  HeaderBackground, HUDBackground, EditSectionBackground, InnerPanelBackground, DetailSidebarBackground,
  NavigationSidebarBackground, ActionPanelBackground, MenuBackground, Divider, Shadow
};

enum class TifmxTextAppearance : std::uint8_t {
  Custom, Body, BodyBold, BodyLight, BodySmall, EditContent, EditInfo, DialogHeaderTitle, MenuTitle,
  SectionHeader, PrimaryHeaderTitle, PrimaryHeaderSubtitle, PrimaryHeaderSubtitleBold, HeaderTitle,
  HeaderSubtitle, HintDetails, HintTitle
};

enum class TifmxIconColor : std::uint8_t {
  Default, Custom, Primary, PrimaryHeader, HUD, Dropdown, Success, Warning, WarningInverted, Error,
  ErrorInverted, Destructive
};

// The identifiers of the enumerations by ordinal, for the controls that publish them.
const TEnumInfo& TifmxTextAppearanceInfo();
const TEnumInfo& TifmxIconColorInfo();

// A control that tells the base form's focus indicator which absolute rectangle to surround.
struct IifmxHighlightBounds : virtual IInterface {
  virtual fmx::TRectF HighlightBounds() = 0;
};
DECLARE_INTERFACE_GUID(IifmxHighlightBounds, "{D217217E-63F6-4E77-98C0-BDF97168E60B}");

// --- The appearance ------------------------------------------------------------------------------

// Every function that reads the scheme copies it whole (a tracked read) and derives its colour
// afresh; nothing is cached but the scheme and the client-area animation setting.
class TifmxAppearance {
 public:
  TifmxAppearance() = delete;

  // --- Single colours from the scheme ---
  static TAlphaColor HeaderBackgroundColor();            // entry 0
  static TAlphaColor RetroFocusIndicatorColor();         // entry 1, the accent
  static TAlphaColor DestructiveColor();                 // entry 2
  static TAlphaColor SuccessInvertedBackgroundColor();   // entry 3
  static TAlphaColor WarningForegroundColor();           // entry 4
  static TAlphaColor WarningInvertedBackgroundColor();   // entry 5
  static TAlphaColor WarningInvertedForegroundColor();   // entry 6
  static TAlphaColor ErrorForegroundColor();             // entry 7
  static TAlphaColor ErrorInvertedBackgroundColor();     // entry 8
  static TAlphaColor ErrorInvertedForegroundColor();     // entry 9
  static TAlphaColor BodyFontColor();                    // entry 10
  static TAlphaColor BodyFontLightColor();               // entry 11
  static TAlphaColor EditFontColor();                    // entry 12
  static TAlphaColor FieldBackgroundColor();             // entry 13
  static TAlphaColor FieldStrokeReadOnlyColor();         // entry 16
  static TAlphaColor MenuBackgroundColor();              // entry 20
  static TAlphaColor InnerPanelBackgroundColor();        // entry 21
  static TAlphaColor NavigationSidebarBackgroundColor(); // entry 22
  static TAlphaColor NavigationSidebarFontColor();       // entry 23
  static TAlphaColor DetailSidebarBackgroundColor();     // entry 24
  static TAlphaColor ActionPanelBackgroundColor();       // entry 25
  static TAlphaColor DividerColor();                     // entry 26
  static TAlphaColor HUDBackgroundColor();               // entry 27
  static TAlphaColor HUDFontColor();                     // entry 28

  // --- Aliases ---
  static TAlphaColor Shadow() { return HeaderBackgroundColor(); }
  static TAlphaColor HyperlinkColors() { return HeaderBackgroundColor(); }
  static TAlphaColor SectionEditStrokeColor() { return RetroFocusIndicatorColor(); }
  static TAlphaColor DefaultIconColor() { return BodyFontColor(); }

  // --- Derived ---
  static TAlphaColor HeaderFontColor();       // black or white on the header background
  static TAlphaColor DestructiveFontColor();  // black or white on the destructive colour
  // Entry 0 with alpha $66.
  static TAlphaColor SelectionBackgroundColor();
  // DefaultIconColor, or $FF111111 when its HSL lightness is below 0.5.
  static TAlphaColor DropdownIconColor();
  // The global FocusedFieldColor as an alpha colour, tracked through FocusedFieldColorTag.
  static TAlphaColor FieldBackgroundFocusedColor();
  // White when the OKLab lightness of aColor is at most 0.77, else black.
  static TAlphaColor GetBlackOrWhite(TAlphaColor aColor);

  // --- Fixed ---
  static TAlphaColor CalendarTodayColor() { return 0x19000000u; }
  static TAlphaColor GridInteriorShadowColor() { return 0x1A000000u; }
  static float RetroFocusIndicatorThickness() { return 2.0f; }

  // --- Focus colour sets ---
  static TifmxFocusColors FieldStrokeColor();
  static TifmxFocusColors FieldSmallTextColor();
  static TifmxFocusColors FieldPlaceholderTextColor();

  // --- Button colour sets ---
  static TifmxButtonColors PushButtonColors();
  static TifmxButtonColors PushButtonDefaultColors();
  static TifmxButtonColors PushButtonDestructiveColors();
  static TifmxButtonColors PushHUDButtonColors();
  static TifmxButtonColors ToolbarButtonColors();
  static TifmxButtonColors DialogButtonColors();
  static TifmxButtonColors MenuButtonColors();
  static TifmxButtonColors PanelActionButtonColors();
  static TifmxButtonColors PanelActionButtonDefaultColors() { return PushButtonDefaultColors(); }
  static TifmxButtonColors PanelActionButtonDestructiveColors() { return PushButtonDestructiveColors(); }
  static TifmxButtonColors SidebarButtonColors();
  static TifmxButtonColors SidebarButtonDestructiveColors();
  static TifmxButtonColors UrgentButtonColors();
  static TifmxButtonColors ScreenUrgentButtonColors();
  static TifmxButtonColors NonUrgentButtonColors();
  static TifmxButtonColors CheckBoxCheckedColors();
  static TifmxButtonColors CheckBoxUncheckedColors();

  // --- Animation durations (seconds): 0 while client-area animation is off ---
  static float AnimDurationStandard();  // 0.3
  static float AnimDurationMedium();    // 0.25
  static float AnimDurationSmall();     // 0.2
};

// --- Routines ----------------------------------------------------------------------------------

// 2 over and pressed, 1 over, 3 focused (not over, not pressed), else 0.
std::uint8_t FocusStateIndex(bool aIsOver, bool aIsPressed, bool aIsFocused);
// 1 Hovered, 2 Pressed, 3 Focused, anything else Normal (StayDown is read directly).
TAlphaColor FocusColorForState(const TifmxFocusColors& aColors, std::uint8_t aState);
// Normal = Focused = aBase, Hovered its OKLab lightness +0.04, Pressed +0.08, StayDown +0.06.
TifmxFocusColors FocusColorsFromBase(TAlphaColor aBase);
TifmxFocusColors UniformFocusColors(TAlphaColor aColor);

// The OKLab lightness raised by aDelta (lowered when negative), clamped to 0..1; a and b and the
// alpha stay.
TAlphaColor AdjustLightness(TAlphaColor aColor, float aDelta);
// Each OKLab component (1 - w) x from + w x to; the alpha likewise, rounded and clamped.
TAlphaColor MixOklab(TAlphaColor aFrom, TAlphaColor aTo, float aWeight);
// The platform's HSL lightness replaced by aLightness clamped to 0..1; the alpha stays.
void SetHslLightness(TAlphaColor& aColor, float aLightness);
float HslLightness(TAlphaColor aColor);

// The colour of a shape appearance; Exception "Unhandled TifmxShapeAppearance" for a value
// outside the enumeration.
TAlphaColor ShapeAppearanceColor(TifmxShapeAppearance aAppearance);
// A solid fill in the appearance's colour.
void ApplyShapeAppearanceFill(TifmxShapeAppearance aAppearance, fmx::TBrush& aFill);
// Shape appearances have no stroke.
void ApplyShapeAppearanceStroke(TifmxShapeAppearance aAppearance, fmx::TStrokeBrush& aStroke);
TAlphaColor IconColorValue(TifmxIconColor aIconColor);
// Sets the font colour, then the size, then bold or regular; Custom changes nothing. Exception
// "Unhandled TifmxTextAppearance" for a value outside the enumeration.
void ApplyTextAppearance(TifmxTextAppearance aAppearance, fmx::TTextSettings& aSettings);
// The fonts (size, bold or regular) of the text appearances other than Custom, each once: what
// a program prepares while it starts so that its first text does not wait for the font matching.
std::vector<fmx::TFont> TextAppearanceFonts();

// --- The scheme ----------------------------------------------------------------------------------

// A copy of the current scheme (a tracked read); filled from the defaults while entry 0 is zero.
TiAppearanceColors CurrentAppearanceColors();
// Writes the scheme and dirties its tag. For tests and benchmarks: the program never changes the
// scheme after start-up.
void ReplaceAppearanceColors(const TiAppearanceColors& aColors);

// Makes the scheme's tag and fills the scheme with the defaults.
void uTifmxAppearance_Initialize();
// Releases the tag.
void uTifmxAppearance_Finalize();
