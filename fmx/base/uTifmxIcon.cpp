/*
 * Turns an icon name or raw path data into a filled shape and keeps it fitted to the control. Two
 * tables indexed by the enumeration's ordinal supply the names and the paths with their native
 * sizes; SetIconName takes the size first and then hands the path to SetPathString. Setting a path
 * or a fit mode, and realigning the icon, lead to UpdateFit, which sets the child path's wrap
 * mode, alignment, size and margins. Colour takes its own route: ApplyColor runs inside an autorun
 * and repeats when a tracked value it read has changed.
 */
#include "fmx/base/uTifmxIcon.h"

#include <cmath>
#include <iterator>

#include "platform/rtl/SysCurrency.h"

using fmx::TAlignLayout;
using fmx::TPathWrapMode;
using fmx::TSizeF;

namespace {

// Indexed by the ordinal of TifmxIconName, so the order must match the enumeration. The assertion
// below compares only the counts and would pass with two names swapped. The strings also serve as
// the published values of IconName and as the accessible text.
constexpr const char16_t* kIconNames[] = {
    u"Custom", u"StepUp", u"StepDown", u"Checkmark", u"DropdownArrow", u"EditActionArrow", u"Help", u"Search",
    u"Settings", u"Clear", u"Clock", u"Close", u"Download", u"Key", u"TimeClockBreak", u"Timesheet", u"Patient",
    u"GoToPatient", u"Print", u"AndPrint", u"Screen", u"MultiBook", u"CirclePlus", u"CircleX", u"OpenExternal",
    u"Info", u"InfoOutline", u"Warning", u"Error", u"UrgentNormal", u"UrgentMedium", u"Urgent", u"Invalid",
    u"WindowClose", u"WindowMinimize", u"WindowMaximize", u"WindowRestore", u"Exchange", u"Refresh", u"Tasks",
    u"Video", u"PlayVideo"};
static_assert(std::size(kIconNames) == TifmxIconNameCount);

// --- Built-in paths ------------------------------------------------------------------------------
// Each is drawn in its native square (0,0)-(n,n) and filled even-odd, so a figure inside another
// is cut out of it. The ones without a native square are drawn in (0,0)-(100,100) and are meant
// to be scaled.

struct TBuiltIn {
  // Null for Custom; GetPathData turns that into an empty string.
  const char16_t* Path;
  // The side of the native square, or 0 without one. Fit mode None sizes the path from this value,
  // so an entry with 0 needs Contain to be seen.
  float NativeSize;
};

// Pairs after M are lines: 4,1 to 0,5, then H runs along the base to 8,5 and Z closes a triangle 8
// wide and 4 high.
constexpr const char16_t* kStepUp =
    u"M 4,1 0,5 H 8 Z";
constexpr const char16_t* kStepDown =
    u"M 4,6 8,2 H 0 Z";
constexpr const char16_t* kCheckmark =
    u"M6.61 11.89L3.5 8.78 2.44 9.84 6.61 14l8.95-8.95L14.5 4z";
// The lower-case l is relative and the minus sign also separates the numbers: from 6.61,14 the
// line goes to 15.56,5.05.
constexpr const char16_t* kDropdownArrow =
    u"m 4,5.75 4,4 4,-4 v 1.5 l -4,4 -4,-4 z";
// A leading lower-case m counts as absolute, the rest is relative: 4,5.75 to 8,9.75 to 12,5.75,
// then 1.5 down and back the same way, which gives a band 1.5 high.
constexpr const char16_t* kEditActionArrow =
    u"M10,43L58,43L58,25L90,50L58,75L58,57L10,57Z";
// A circle takes two half arcs, because an arc that ends where it starts draws nothing: 0.5,8 to
// 15.5,8 and back gives radius 7.5. The hook and the dot lie inside it and become holes.
constexpr const char16_t* kHelp =
    u"M0.5,8A7.5,7.5 0 1 1 15.5,8A7.5,7.5 0 1 1 0.5,8Z"
    u"M4.95,6A3.05,3.05 0 1 1 10.16,8.16L8.85,8.9L8.85,10.1L7.15,10.1L7.15,8.3"
    u"L8.95,6.95A1.35,1.35 0 1 0 6.65,6Z"
    u"M6.9,12.3A1.1,1.1 0 1 1 9.1,12.3A1.1,1.1 0 1 1 6.9,12.3Z";
// The large-arc flag sends the rim the long way round from 15.7,13.44 to 13.44,15.7, so the short
// gap is left for the handle. Radius 7 outside and 5 inside leave a ring 2 thick.
constexpr const char16_t* kSearch =
    u"M13.44,15.7L19.65,21.91L21.91,19.65L15.7,13.44A7,7 0 1 0 13.44,15.7Z"
    u"M4.75,9.75A5,5 0 1 1 14.75,9.75A5,5 0 1 1 4.75,9.75Z";
constexpr const char16_t* kSettings =
    u"M9.77,4.32L10.36,1.63L13.64,1.63L14.23,4.32L15.85,4.99L18.17,3.51L20.49,5.83L19.01,8.15"
    u"L19.68,9.77L22.37,10.36L22.37,13.64L19.68,14.23L19.01,15.85L20.49,18.17L18.17,20.49"
    u"L15.85,19.01L14.23,19.68L13.64,22.37L10.36,22.37L9.77,19.68L8.15,19.01L5.83,20.49"
    u"L3.51,18.17L4.99,15.85L4.32,14.23L1.63,13.64L1.63,10.36L4.32,9.77L4.99,8.15L3.51,5.83"
    u"L5.83,3.51L8.15,4.99ZM8.5,12A3.5,3.5 0 1 1 15.5,12A3.5,3.5 0 1 1 8.5,12Z";
constexpr const char16_t* kClear =
    u"M12.29,3L13,3.71L8.71,8L13,12.29L12.29,13L8,8.71L3.71,13L3,12.29L7.29,8L3,3.71L3.71,3"
    u"L8,7.29Z";
constexpr const char16_t* kClock =
    u"M1,9A8,8 0 1 1 17,9A8,8 0 1 1 1,9ZM2.5,9A6.5,6.5 0 1 1 15.5,9A6.5,6.5 0 1 1 2.5,9Z"
    u"M8.25,4.25L9.75,4.25L9.75,8.25L12.75,8.25L12.75,9.75L8.25,9.75Z";
constexpr const char16_t* kClose =
    u"M11.82,2.77L13.23,4.18L9.41,8L13.23,11.82L11.82,13.23L8,9.41L4.18,13.23L2.77,11.82"
    u"L6.59,8L2.77,4.18L4.18,2.77L8,6.59Z";
constexpr const char16_t* kDownload =
    u"M10.75,2.5L13.25,2.5L13.25,10.5L17.75,10.5L12,16.5L6.25,10.5L10.75,10.5Z"
    u"M3,14.5L5.5,14.5L5.5,18.75L18.5,18.75L18.5,14.5L21,14.5L21,21.25L3,21.25Z";
constexpr const char16_t* kKey =
    u"M8.87,8L17,8L17,12.75L15.25,12.75L15.25,10L14.25,10L14.25,12L12.5,12L12.5,10"
    u"L8.87,10A4,4 0 1 1 8.87,8ZM3,9A1.6,1.6 0 1 1 6.2,9A1.6,1.6 0 1 1 3,9Z";
constexpr const char16_t* kTimeClockBreak =
    u"M14,40L70,40L70,62L66,74L58,80L26,80L18,74L14,62Z"
    u"M70,41A14,14 0 0 1 70,69L70,62A7,7 0 0 0 70,48ZM6,86L86,86L80,93L12,93Z"
    u"M30,14L34,14L34,33L30,33ZM42,14L46,14L46,33L42,33ZM54,14L58,14L58,33L54,33Z";
constexpr const char16_t* kTimesheet =
    u"M2,1L14.5,1L14.5,7L13,7L13,2.5L3.5,2.5L3.5,15.5L7,15.5L7,17L2,17Z"
    u"M5.5,4.75L11,4.75L11,6.25L5.5,6.25ZM5.5,8L9,8L9,9.5L5.5,9.5Z"
    u"M5.5,11.25L7.75,11.25L7.75,12.75L5.5,12.75Z"
    u"M8.25,13A4.75,4.75 0 1 1 17.75,13A4.75,4.75 0 1 1 8.25,13Z"
    u"M9.5,13A3.5,3.5 0 1 1 16.5,13A3.5,3.5 0 1 1 9.5,13Z"
    u"M12.4,10.5L13.6,10.5L13.6,12.4L15,12.4L15,13.6L12.4,13.6Z";
constexpr const char16_t* kPatient =
    u"M7.75,6.75A4.25,4.25 0 1 1 16.25,6.75A4.25,4.25 0 1 1 7.75,6.75Z"
    u"M4,21.5L4,16.5C4,14 7.6,13 12,13C16.4,13 20,14 20,16.5L20,21.5Z";
// The figure of kPatient scaled by 0.85 and moved left 1.7 and down about 1.87, which takes its
// corner 4,21.5 to 1.7,20.15, plus an arrow. Change both together to keep them alike.
constexpr const char16_t* kGoToPatient =
    u"M4.89,7.61A3.61,3.61 0 1 1 12.11,7.61A3.61,3.61 0 1 1 4.89,7.61Z"
    u"M1.7,20.15L1.7,15.9C1.7,13.77 4.76,12.92 8.5,12.92C12.24,12.92 15.3,13.77 15.3,15.9"
    u"L15.3,20.15ZM15,6.5L19,6.5L19,4L23,7.5L19,11L19,8.5L15,8.5Z";
constexpr const char16_t* kPrint =
    u"M6.5,2.5L17.5,2.5L17.5,6.5L6.5,6.5Z"
    u"M2,9.5L3.5,8L20.5,8L22,9.5L22,17L18,17L18,21.5L6,21.5L6,17L2,17Z"
    u"M7.75,13.5L16.25,13.5L16.25,19.75L7.75,19.75Z"
    u"M17.75,11A1,1 0 1 1 19.75,11A1,1 0 1 1 17.75,11Z";
// The figure of kPrint scaled by 0.78 and moved down 5.2, so 17.5,6.5 becomes 13.65,10.27, with a
// plus in the corner this frees. A change to kPrint has to be repeated here with the same scaling.
constexpr const char16_t* kAndPrint =
    u"M5.07,7.15L13.65,7.15L13.65,10.27L5.07,10.27Z"
    u"M1.56,12.61L2.73,11.44L15.99,11.44L17.16,12.61L17.16,18.46L14.04,18.46L14.04,21.97"
    u"L4.68,21.97L4.68,18.46L1.56,18.46ZM6.04,15.73L12.68,15.73L12.68,20.61L6.04,20.61Z"
    u"M13.85,13.78A0.78,0.78 0 1 1 15.4,13.78A0.78,0.78 0 1 1 13.85,13.78Z"
    u"M18.5,0.75L20.5,0.75L20.5,3.5L23.25,3.5L23.25,5.5L20.5,5.5L20.5,8.25L18.5,8.25L18.5,5.5"
    u"L15.75,5.5L15.75,3.5L18.5,3.5Z";
// The stand begins at y = 13, exactly on the frame's bottom edge. If the two overlapped, the
// even-odd rule would turn the shared area into a hole.
constexpr const char16_t* kScreen =
    u"M2.25,2L15.75,2A1.25,1.25 0 0 1 17,3.25L17,11.75A1.25,1.25 0 0 1 15.75,13"
    u"L2.25,13A1.25,1.25 0 0 1 1,11.75L1,3.25A1.25,1.25 0 0 1 2.25,2Z"
    u"M2.5,3.5L15.5,3.5L15.5,11.5L2.5,11.5Z"
    u"M7.75,13L10.25,13L10.25,14.75L13,14.75L13,16.25L5,16.25L5,14.75L7.75,14.75Z";
constexpr const char16_t* kMultiBook =
    u"M2.5,4L7,4L7,21.5L2.5,21.5ZM3.5,6.5L6,6.5L6,8L3.5,8ZM3.5,17L6,17L6,18.5L3.5,18.5Z"
    u"M8,2L12.5,2L12.5,21.5L8,21.5ZM9,4.5L11.5,4.5L11.5,6L9,6ZM9,17L11.5,17L11.5,18.5L9,18.5Z"
    u"M13.05,4.76L17.48,3.98L20.43,20.72L16,21.5ZM14.47,7.05L16.93,6.61L17.19,8.09L14.73,8.52Z"
    u"M16.2,16.89L18.67,16.46L18.93,17.94L16.46,18.37Z";
// Three figures deep: the disc of radius 10 is filled, the one of 8.25 inside it is a hole, and
// the plus inside that is filled again.
constexpr const char16_t* kCirclePlus =
    u"M2,12A10,10 0 1 1 22,12A10,10 0 1 1 2,12Z"
    u"M3.75,12A8.25,8.25 0 1 1 20.25,12A8.25,8.25 0 1 1 3.75,12Z"
    u"M11,7L13,7L13,11L17,11L17,13L13,13L13,17L11,17L11,13L7,13L7,11L11,11Z";
constexpr const char16_t* kCircleX =
    u"M2,50A48,48 0 1 1 98,50A48,48 0 1 1 2,50ZM10,50A40,40 0 1 1 90,50A40,40 0 1 1 10,50Z"
    u"M63.79,29.85L70.15,36.21L56.36,50L70.15,63.79L63.79,70.15L50,56.36L36.21,70.15"
    u"L29.85,63.79L43.64,50L29.85,36.21L36.21,29.85L50,43.64Z";
constexpr const char16_t* kOpenExternal =
    u"M11,3L3,3L3,21L21,21L21,13L19,13L19,19L5,19L5,5L11,5Z"
    u"M13,3L21,3L21,11L17.71,7.71L10.71,14.71L9.29,13.29L16.29,6.29Z";
constexpr const char16_t* kInfo =
    u"M1,9A8,8 0 1 1 17,9A8,8 0 1 1 1,9Z"
    u"M7.8,5.25A1.2,1.2 0 1 1 10.2,5.25A1.2,1.2 0 1 1 7.8,5.25ZM8,7.5L10,7.5L10,13.5L8,13.5Z";
constexpr const char16_t* kInfoOutline =
    u"M2,12A10,10 0 1 1 22,12A10,10 0 1 1 2,12Z"
    u"M3.75,12A8.25,8.25 0 1 1 20.25,12A8.25,8.25 0 1 1 3.75,12Z"
    u"M10.7,7.6A1.3,1.3 0 1 1 13.3,7.6A1.3,1.3 0 1 1 10.7,7.6ZM11,10L13,10L13,16.75L11,16.75Z";
constexpr const char16_t* kWarning =
    u"M1,9A8,8 0 1 1 17,9A8,8 0 1 1 1,9ZM7.9,4L10.1,4L9.7,10.75L8.3,10.75Z"
    u"M7.85,13.1A1.15,1.15 0 1 1 10.15,13.1A1.15,1.15 0 1 1 7.85,13.1Z";
constexpr const char16_t* kError =
    u"M1,9A8,8 0 1 1 17,9A8,8 0 1 1 1,9Z"
    u"M11.58,5.08L12.92,6.42L10.34,9L12.92,11.58L11.58,12.92L9,10.34L6.42,12.92L5.08,11.58"
    u"L7.66,9L5.08,6.42L6.42,5.08L9,7.66Z";
constexpr const char16_t* kInvalid =
    u"M81.11,7.57L92.43,18.89L61.31,50L92.43,81.11L81.11,92.43L50,61.31L18.89,92.43"
    u"L7.57,81.11L38.69,50L7.57,18.89L18.89,7.57L50,38.69Z";
constexpr const char16_t* kWindowMinimize =
    u"M 3,8 H 13 V 9 H 3 Z";
constexpr const char16_t* kWindowMaximize =
    u"M 3 3 L 3 13 L 13 13 L 13 3 L 3 3 z M 4 4 L 12 4 L 12 12 L 4 12 L 4 4 z";
// Z returns to the figure's start, so the relative m 1,1 begins at 6,4, one unit inside 5,3.
// Moving the first point moves the second figure too.
constexpr const char16_t* kWindowRestore =
    u"M 5,3 V 5 H 3 v 8 h 8 v -2 h 2 V 3 Z m 1,1 h 6 v 6 H 11 V 5 H 6 Z M 4,6 h 6 v 6 H 4 Z";
// The second arrow is the first turned half round about 12,12: x,y becomes 24-x,24-y, so the tip
// 21,8 becomes 3,16.
constexpr const char16_t* kExchange =
    u"M3,7L16,7L16,4L21,8L16,12L16,9L3,9ZM21,15L8,15L8,12L3,16L8,20L8,17L21,17Z";
// The outer arc has radius 8.75 and the inner one, drawn back with the opposite sweep flag, 6.75,
// both about 12,12, so the band is 2 wide.
constexpr const char16_t* kRefresh =
    u"M20.22,9.01A8.75,8.75 0 1 1 11.24,3.28L11,0.54L15.67,5.17L11.65,8.02"
    u"L11.41,5.28A6.75,6.75 0 1 0 18.34,9.69Z";
// Three equal rows 6.5 apart: the tick starts at y = 4.83, 11.33 and 17.83.
constexpr const char16_t* kTasks =
    u"M2.67,4.83L4.2,6.36L7.33,3.03L8.67,4.37L4.2,9.04L1.33,6.17Z"
    u"M10,4.4L21.5,4.4L21.5,6.6L10,6.6Z"
    u"M2.67,11.33L4.2,12.86L7.33,9.53L8.67,10.87L4.2,15.54L1.33,12.67Z"
    u"M10,10.9L21.5,10.9L21.5,13.1L10,13.1Z"
    u"M2.67,17.83L4.2,19.36L7.33,16.03L8.67,17.37L4.2,22.04L1.33,19.17Z"
    u"M10,17.4L21.5,17.4L21.5,19.6L10,19.6Z";
constexpr const char16_t* kVideo =
    u"M2,7.5L3.5,6L14.5,6L16,7.5L16,10L22,6.5L22,17.5L16,14L16,16.5L14.5,18L3.5,18L2,16.5Z";
constexpr const char16_t* kPlayVideo =
    u"M2,12A10,10 0 1 1 22,12A10,10 0 1 1 2,12ZM9.5,7L16.75,12L9.5,17Z";

// In the enumeration's order, like the names: Print, ordinal 18, reads the nineteenth row. Names
// may share a path, as Clear and WindowClose do. The number must be the square its path was drawn
// in, so replacing a path may mean changing its size as well.
constexpr TBuiltIn kBuiltIn[] = {
    {nullptr, 0},  // Custom
    {kStepUp, 8},  // StepUp
    {kStepDown, 8},  // StepDown
    {kCheckmark, 18},  // Checkmark
    {kDropdownArrow, 16},  // DropdownArrow
    {kEditActionArrow, 0},  // EditActionArrow
    {kHelp, 16},  // Help
    {kSearch, 24},  // Search
    {kSettings, 24},  // Settings
    {kClear, 16},  // Clear
    {kClock, 18},  // Clock
    {kClose, 16},  // Close
    {kDownload, 24},  // Download
    {kKey, 18},  // Key
    {kTimeClockBreak, 0},  // TimeClockBreak
    {kTimesheet, 18},  // Timesheet
    {kPatient, 24},  // Patient
    {kGoToPatient, 24},  // GoToPatient
    {kPrint, 24},  // Print
    {kAndPrint, 24},  // AndPrint
    {kScreen, 18},  // Screen
    {kMultiBook, 24},  // MultiBook
    {kCirclePlus, 24},  // CirclePlus
    {kCircleX, 0},  // CircleX
    {kOpenExternal, 24},  // OpenExternal
    {kInfo, 18},  // Info
    {kInfoOutline, 24},  // InfoOutline
    {kWarning, 18},  // Warning
    {kError, 18},  // Error
    {kInfoOutline, 24},  // UrgentNormal
    {kWarning, 18},  // UrgentMedium
    {kError, 18},  // Urgent
    {kInvalid, 0},  // Invalid
    {kClear, 16},  // WindowClose
    {kWindowMinimize, 16},  // WindowMinimize
    {kWindowMaximize, 16},  // WindowMaximize
    {kWindowRestore, 16},  // WindowRestore
    {kExchange, 24},  // Exchange
    {kRefresh, 24},  // Refresh
    {kTasks, 24},  // Tasks
    {kVideo, 24},  // Video
    {kPlayVideo, 24},  // PlayVideo
};
static_assert(std::size(kBuiltIn) == TifmxIconNameCount);

// Whole units, as the platform rounds (ties to even).
bool OddWhenRounded(float aValue) { return Round(aValue) % 2 != 0; }

}  // namespace

const TEnumInfo& TifmxIconNameInfo() {
  // Built on the first call and kept, so the reference handed out stays valid for later callers.
  static const TEnumInfo info{u"TifmxIconName", {std::begin(kIconNames), std::end(kIconNames)}};
  return info;
}

const TEnumInfo& TifmxIconFitInfo() {
  // The order must follow TifmxIconFit; no assertion guards this list.
  static const TEnumInfo info{u"TifmxIconFit", {u"Contain", u"None", u"ScaleDown"}};
  return info;
}

// --- TifmxIcon -----------------------------------------------------------------------------------

TifmxIcon::TifmxIcon(TComponent* aOwner) : fmx::TControl(aOwner) {
  PublishedClass();
  // Mouse input passes through the icon, and through its path below, to whatever holds it.
  SetHitTest(false);
  FPath = Create<fmx::TPath>(this);
  // The path is a part the constructor makes again each time, so it must not be saved with a
  // design.
  FPath->SetStored(false);
  FPath->SetLocked(true);
  FPath->SetHitTest(false);
  FPath->Fill().SetColor(TifmxAppearance::DefaultIconColor());
  FPath->Stroke().SetKind(fmx::TBrushKind::None);
  // A start value only: under the default Contain the first UpdateFit changes it to Fit.
  FPath->SetWrapMode(TPathWrapMode::Original);
  FPath->SetAlign(TAlignLayout::Client);
  FPath->SetParent(this);
  // The token is cancelled in the destructor, before this object goes.
  FColorAutorun = Autorun(u"Icon color", [this] { ApplyColor(); });
}

TifmxIcon::~TifmxIcon() {
  if (FColorAutorun) FColorAutorun->Cancel();
}

const TPublishedClass& TifmxIcon::PublishedClass() {
  // The static makes the registration happen once, however many icons call this from their
  // constructors.
  static const TPublishedClass& published = RegisterPublished<TifmxIcon>(u"TifmxIcon", [](TPublishedBuilder<TifmxIcon>& p) {
    p.AddEnum(u"PrimaryColor", TifmxIconColorInfo(), &TifmxIcon::PrimaryColor, &TifmxIcon::SetPrimaryColor)
        .AddEnum(u"IconName", TifmxIconNameInfo(), &TifmxIcon::IconName, &TifmxIcon::SetIconName)
        .AddEnum(u"Fit", TifmxIconFitInfo(), &TifmxIcon::Fit, &TifmxIcon::SetFit)
        .AddString(u"PathString", &TifmxIcon::PathString, &TifmxIcon::SetPathString);
  });
  return published;
}

TifmxIconData TifmxIcon::GetPathData(TifmxIconName aIconName) {
  // A value cast from outside the enumeration, 42 or above, gives an empty path and a 0 x 0 size
  // instead of a read past the table.
  if (size_t(aIconName) >= std::size(kBuiltIn)) return {};
  const TBuiltIn& entry = kBuiltIn[size_t(aIconName)];
  return {entry.Path ? String(entry.Path) : String(), {entry.NativeSize, entry.NativeSize}};
}

void TifmxIcon::SetIconName(TifmxIconName aValue) {
  // Setting the current name again does nothing, so it does not bring back a built-in path that
  // SetPathString has replaced.
  if (aValue == FIconName) return;
  const TifmxIconData data = GetPathData(aValue);
  FIconName = aValue;
  // Must precede SetPathString, whose refit reads it. Going from Checkmark to Search in mode None,
  // the other order would draw the 24 unit path in an 18 unit box.
  FNativeSize = data.NativeSize;
  if (!data.PathDataString.empty()) SetPathString(data.PathDataString);
}

void TifmxIcon::SetPathString(const String& aValue) {
  // Malformed data raises here, before the refit, so the old layout stands as well. The icon's
  // name and native size are not touched by a new path.
  FPath->Data().SetPathString(aValue);
  RefitPath();
}

void TifmxIcon::SetFit(TifmxIconFit aValue) {
  if (aValue == FFit) return;
  FFit = aValue;
  RefitPath();
}

// The enumeration's own name, such as "Checkmark", not a translated text; an icon with its own
// path answers "Custom".
String TifmxIcon::GetAccessibleText() { return GetEnumName(TifmxIconNameInfo(), std::int64_t(FIconName)); }

void TifmxIcon::ApplyColor() {
  const TifmxIconColor color = PrimaryColor();
  // CustomPrimaryColor is read only in the Custom case, so changing it under a theme colour does
  // not run the autorun again. Switching to Custom does, because PrimaryColor is read on each run.
  FPath->Fill().SetColor(color == TifmxIconColor::Custom ? CustomPrimaryColor() : IconColorValue(color));
}

void TifmxIcon::DoRealign() {
  // Before the inherited layout, which uses the alignment and margins set here. In ScaleDown a
  // resize can change the mode: a 24 unit path in an icon shrunk from 24 to 20 goes from centred
  // to scaled.
  UpdateFit();
  fmx::TControl::DoRealign();
}

void TifmxIcon::UpdateFit() {
  bool scaled = true;
  switch (FFit) {
    case TifmxIconFit::Contain: scaled = true; break;
    case TifmxIconFit::None: scaled = false; break;
    // One short side is enough: a 24 unit path in a 30 x 20 icon is scaled, while in a 24 x 24
    // icon it keeps its native size.
    case TifmxIconFit::ScaleDown: scaled = Width() < FNativeSize.cx || Height() < FNativeSize.cy; break;
  }
  FPath->SetWrapMode(scaled ? TPathWrapMode::Fit : TPathWrapMode::Original);
  if (scaled) {
    FPath->SetAlign(TAlignLayout::Client);
    // Clears the unit that an earlier unscaled pass may have left on the right or at the bottom,
    // which would shrink the scaled path's room.
    FPath->Margins().SetRect({});
  } else {
    FPath->SetAlign(TAlignLayout::Center);
    // Set before the parity tests below, which read the path's size back.
    FPath->SetSize(FNativeSize);
    // A centred path of the other parity would sit on half pixels: one unit less room on the
    // right or at the bottom puts it on whole ones.
    const float right = OddWhenRounded(FPath->Width()) != OddWhenRounded(Width()) ? 1 : 0;
    // For example, a 16 unit path in a height of 19 would start at 1.5; with a margin of 1 the
    // room is 18 and it starts at 1. With 18 the parities agree and no margin is needed.
    const float bottom = OddWhenRounded(FPath->Height()) != OddWhenRounded(Height()) ? 1 : 0;
    FPath->Margins().SetRect({0, 0, right, bottom});
  }
}

void TifmxIcon::RefitPath() {
  // One layout pass for all the changes, not one for each.
  BeginUpdate();
  // Depends only on the fit mode, the native size and the icon's size, so running again in
  // DoRealign gives the same result.
  UpdateFit();
  EndUpdate();
}

void uTifmxIcon_Initialize() { TifmxIcon::PublishedClass(); }

void TifmxIcon::AssignClone(fmx::TFmxObject& aClone) const {
  fmx::TControl::AssignClone(aClone);
  auto& c = static_cast<TifmxIcon&>(aClone);
  // A built-in name brings both path and native size to the clone. A Custom icon has only its path
  // to pass on, and a new clone already starts as Custom.
  if (FIconName == TifmxIconName::Custom)
    c.SetPathString(PathString());
  else
    c.SetIconName(FIconName);
  c.SetFit(FFit);
  // Taken from the stored values and not through the tracked getters, so cloning inside an autorun
  // does not make that autorun depend on this icon's colours.
  c.SetPrimaryColor(FPrimaryColor.FInner.FValue);
  c.SetCustomPrimaryColor(FCustomPrimaryColor.FInner.FValue);
}
