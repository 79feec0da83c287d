// The calculator's computations: each takes the texts of one section's input fields and gives the
// texts its result fields take.
//
// Every input is read as the value its field's value format reads from it (ReadInput below): a
// sphere typed 125 is +1.25 by the format's shorthand, a minus cylinder typed 0.5 is -0.50, an
// axis typed 0 is 180, and a text the format accepts counts as the number the field shows once
// left (44.125 in a two-decimal field counts as 44.13). An input is refused while its field
// shows a validation message, and also for the sphere words Sup and Bal, which are no power:
//  - a text that holds no number of its format ("--", "-", ".", "12.3.4", digits past what a
//    double holds, numbers of 10^12 and more), or an axis the axis format refuses (anything but
//    a whole number from 0 to 180, 0 reading 180);
//  - a number outside the input's range (TInputRange: an index at or below 1, a thickness of 0);
//  - a number its format flags: a sphere or cylinder that is no eighth (1308 read as 13.08), a
//    plus cylinder in a minus-cylinder field.
// A refused input gives no result that depends on it: where a section computes two eyes or
// three lenses, the others keep theirs and a difference between them empties. An empty text is
// missing: a result that needs it is empty (the sections' own rules below). A sphero-cylinder
// needs its sphere; a cylinder that is empty, "Sph" or 0 is none, and then its axis is not
// needed (an axis typed all the same is carried over where the section shows one, and changes
// no power).
//
// What the window does with each (the re-entrancy guard, the timing and the writing are its own):
//   RadiusFromKReading  on a change of edtKReading (guarded): the text of edtRadiusofCurvature;
//   KReadingFromRadius  the other way.
//   TransposedRx        on a change in either cylinder-form group (guarded), with that group as
//                       source: the other group's three texts and the prompts of both groups, or
//                       nothing, when the other group is emptied and the prompts stay.
//   CylinderExitText    on exit of a cylinder field of the transposition or the over-refraction:
//                       that field's new text, nothing for a field left as it is.
//   TrueSurfacePower    on a change of edtMeasuredCurve or edtRefractiveIndex: edtLensSurface.
//   SignedVertexRx      on exit of the hidden vertex section's inputs: edtSphCP, edtCylCP, edtAxisCP.
//   StartEndVertexRx    on exit of the visible vertex section's inputs: edtSVC...CP.
//   EdgeThickness       on exit of an edge-thickness input: edtET_ET1..3.
//   BicentricGrind      on exit of a bicentric input: edtBG_R_TVP, edtBG_L_TVP, edtBG_Final.
//   SpectacleMagnification  on exit of a magnification input: edtOD_Spec, edtOS_Spec, edtDiff.
//   CombinedRx          on a change of an over-refraction input: edtSph/Cyl/AxisORResult.
// The functions that take an `out` first set it to the section's cleared results and fill it only
// when the whole computation succeeds: the window writes what `out` holds both when the call
// returns and when it raises, then lets the error go on (to the base form's error display).
// Divisions by zero that ordinary input reaches (a radius of 0, a refractive index of 1, a focal
// point in the new vertex plane) give empty results and raise nothing, so no message interrupts
// typing; numbers that read (below 10^12) keep every other result finite.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/utils/iTypes.h"
#include "platform/rtl/SysString.h"

// --- Reading an input ----------------------------------------------------------------------------
// What a computation takes from one input field.
enum class TInputState {
  Missing,  // the text is empty
  Number,   // Value is what the field's format reads from the text
  Refused,  // the field shows a validation message for the text, or it is a sphere word (Sup, Bal)
};
struct TInput {
  TInputState State = TInputState::Missing;
  double Value = 0;
};

// The values a quantity can take, beyond what its format reads.
enum class TInputRange {
  AnyNumber,   // powers, axes (their formats hold them), signed distances, curves
  AboveZero,   // "Invalid Value Must Be > 0"
  ZeroOrMore,  // "Invalid Value Must Be >= 0"
  AboveOne,    // "Invalid Value Must Be > 1"
};
// Each input's range, named by its quantity; the window gives each field its own.
inline constexpr TInputRange kKeratometerRange = TInputRange::AboveZero;      // readings (D) and radii (mm)
inline constexpr TInputRange kRefractiveIndexRange = TInputRange::AboveOne;   // no lens bends light as air does
inline constexpr TInputRange kCenterThicknessRange = TInputRange::AboveZero;  // mm
inline constexpr TInputRange kEdgeDistanceRange = TInputRange::AboveZero;     // major reference point to edge, mm
inline constexpr TInputRange kVertexDistanceRange = TInputRange::ZeroOrMore;  // lens to cornea, mm; 0 is on it
inline constexpr TInputRange kConvergenceRange = TInputRange::ZeroOrMore;     // inset per eye toward the nose, mm
// Everything else is AnyNumber: the lens clock's curve (convex or concave), the hidden vertex
// section's signed distance (its sign says which way), the distance below the optical centre (a
// reading level above it is negative) and the base curve (a concave front is still a lens).

// The text as its value format reads it (the formats of the calculator's inputs: fmtSPHERE, fmtCYL,
// fmtCYLNEG, fmtAXIS, fmtF1, fmtF2, fmtF3, fmtFLOAT), refused outside aRange.
TInput ReadInput(const String& text, TFmtType format, TInputRange range = TInputRange::AnyNumber);
// The message of a text that holds no number of its format although the format itself would pass
// it on without one ("--" in a two-decimal field, which keeps it as typed; "--" in an fmtFLOAT field,
// which would make it 0; 300 digits in a sphere field, which would make them +1298.00): "Invalid
// Value", or the format's own invalid-value message for a sphere or a cylinder. Nothing for every
// other text: the format's own validation says what is wrong with it, if anything.
std::optional<String> UnreadableNumberMessage(const String& text, TFmtType format);
// The message the calculator's own validation step gives a text before its format's: that of
// UnreadableNumberMessage, else the range's for a number the format reads outside aRange.
// Nothing for every other text (one the format itself flags says so through the format).
std::optional<String> InputMessage(const String& text, TFmtType format, TInputRange range);

// The three fields of a sphero-cylinder: sphere, cylinder, axis.
struct TRxTexts {
  String Sph;
  String Cyl;
  String Axis;
  bool operator==(const TRxTexts&) const = default;
};

// --- Keratometer reading and radius ------------------------------------------------------------
// Both fields kKeratometerRange. Empty for an empty text and a refused one (0 and below have no
// counterpart), else 337.5 / value in "0.00"; empty too where that quotient is past any field (a
// value within 1/10^9 of 0). Never raises.
String RadiusFromKReading(const String& kReading);
String KReadingFromRadius(const String& radius);

// --- Cylinder transposition --------------------------------------------------------------------
// The working form: sphere and cylinder in ten-thousandths of a dioptre, axis in degrees.
struct TRxValue {
  std::int64_t Sph = 0;
  std::int64_t Cyl = 0;
  int Axis = 0;
  bool operator==(const TRxValue&) const = default;
};

// The texts read by the transposition's formats (sphere fmtSPHERE, cylinder fmtF2, axis fmtAXIS),
// sphere and cylinder times 10,000, rounded (ties to even); an empty text reads 0. Nothing when a
// text is refused.
std::optional<TRxValue> ParseRx(const TRxTexts& texts);
// Sphere + cylinder, the cylinder negated, the axis turned by 90 degrees.
TRxValue TransposeRx(const TRxValue& rx);

struct TTransposition {
  TRxTexts Target;       // the other group's sphere, cylinder and axis
  String SourcePrompt;   // "Positive Cylinder Form" or "Negative Cylinder Form"
  String TargetPrompt;
};
// Nothing while a source text is refused, the sphere is empty, or a cylinder has no axis. A
// source without a cylinder gives the sphere, a cylinder of +0.00 and its axis turned, or no axis
// when none is typed.
std::optional<TTransposition> TransposedRx(const TRxTexts& source);

// The cylinder's value as the field's format (fmtF2, fmtCYLNEG) reads it, in
// "\"+\"0.00;\"-\"0.00"; nothing for an empty text and for a refused one, which stays as typed
// with its message.
std::optional<String> CylinderExitText(const String& cylinder, TFmtType format);

// --- True power of a surface measured with a lens clock ----------------------------------------
// Curve fmtF2, index fmtF3 and kRefractiveIndexRange. Empty unless both read as numbers; else
// M (n - 1) / 0.53 in "0.00". Never raises.
String TrueSurfacePower(const String& measuredCurve, const String& refractiveIndex);

// --- Vertex distance ---------------------------------------------------------------------------
// Sphere fmtSPHERE, cylinder fmtCYLNEG, axis fmtAXIS, distances fmtFLOAT: the signed one any
// number, the start and the end kVertexDistanceRange.
struct TSignedVertexInput {
  TRxTexts Spectacle;
  String Distance;  // millimetres; positive toward the cornea, negative back to the spectacles
};
struct TStartEndVertexInput {
  TRxTexts Spectacle;
  String Start;  // millimetres from the eye, where the prescription was measured
  String End;    // where it is to be worn; 0 is the corneal plane
};
// out: the corneal sphere, cylinder and axis. While an input is refused all three are
// empty; cleared (the sphere or a distance empty, a cylinder without its axis) the sphere and
// cylinder are empty and the axis is the spectacle axis as typed. Left cleared, raising nothing,
// when the distance puts the focal point of the sphere or of the other meridian in the new plane
// (1 - d F = 0: +20.00 at 50 mm). Without a cylinder the corneal cylinder is 0.00.
void SignedVertexRx(const TSignedVertexInput& in, TRxTexts& out);
// As SignedVertexRx over the signed distance Start - End, rounded to four decimals: a lens moved
// toward the eye (12 to 0) and one moved away from it (10 to 13) are converted in opposite senses.
// Nothing is computed (cleared) when the two distances are equal to 1/10,000 mm.
void StartEndVertexRx(const TStartEndVertexInput& in, TRxTexts& out);

// --- Edge thickness ----------------------------------------------------------------------------
// Distance (kEdgeDistanceRange), thicknesses (kCenterThicknessRange) and indices
// (kRefractiveIndexRange) fmtFLOAT, spherical equivalent fmtSPHERE.
struct TEdgeLens {
  String CenterThickness;  // millimetres
  String RefractiveIndex;
};
struct TEdgeThicknessInput {
  String Distance;             // from the major reference point to the edge, millimetres
  String SphericalEquivalent;  // minus: the sag adds to the centre; plus: it takes from it
  std::array<TEdgeLens, 3> Lenses;
};
// out[i]: the edge thickness of lens i in "0.00", below zero ("-0.40") when a plus lens's centre
// is too thin for the distance; empty when cleared, and when the distance, the power or the
// lens's own thickness or index is empty or refused. Never raises.
void EdgeThickness(const TEdgeThicknessInput& in, std::array<String, 3>& out);

// --- Bicentric grind ---------------------------------------------------------------------------
// Spheres fmtSPHERE, cylinders fmtCYL, axes fmtAXIS, convergence (kConvergenceRange) and
// distance (any number) fmtFLOAT.
struct TBicentricInput {
  TRxTexts Right;
  TRxTexts Left;
  String Convergence;    // inset per eye, mm, toward the nose: 0 degrees for the right eye, 180 for the left
  String DistanceBelow;  // below the optical centre, millimetres
};
struct TBicentricResults {
  String Right;  // total vertical prism: "2.00 BD", "1.50 BU", "NONE" or empty
  String Left;
  String Difference;  // "0.00" or empty
  bool operator==(const TBicentricResults&) const = default;
};
// Empty while the convergence or the distance is empty or refused; an eye with a refused input,
// without its sphere, or with a cylinder but no axis, gets no result, and then there is no
// difference. Never raises.
TBicentricResults BicentricGrind(const TBicentricInput& in);

// --- Spectacle magnification -------------------------------------------------------------------
// Spheres fmtSPHERE, vertex distances (kVertexDistanceRange) and thicknesses
// (kCenterThicknessRange) fmtF1, indices fmtF3 (kRefractiveIndexRange), base curves fmtF2.
struct TMagnificationEye {
  String Sph;
  String VertexDistance;   // millimetres
  String CenterThickness;  // millimetres
  String Index;
  String BaseCurve;        // dioptres of the front surface
};
struct TMagnificationResults {
  String Right;  // "104.1%" or empty
  String Left;
  String Difference;  // "5.68%" or empty
  bool operator==(const TMagnificationResults&) const = default;
};
// An eye with an empty or refused input, or whose computation fails (a shape factor's
// denominator of 0), gets no result, and then there is no difference. Never raises.
TMagnificationResults SpectacleMagnification(const TMagnificationEye& right, const TMagnificationEye& left);

// --- Over-refraction: two sphero-cylinders combined ---------------------------------------------
// Spheres fmtSPHERE, cylinders fmtCYLNEG, axes fmtAXIS. Empty texts while an input is refused (a
// plus cylinder typed is, by its format) or a lens lacks its sphere, or has a cylinder but no
// axis; a lens without a cylinder adds its sphere. Cylinders count as minus cylinders. The axis
// is that of the combined minus cylinder, taken from the power matrix (so also for axes at 0, 90
// and 180 and for mirrored cylinders), to the nearest degree with an exact half away from the
// horizontal (22.5 reads 023, 157.5 reads 157), in 1..180; or "***" when the result has no
// cylinder. Never raises.
TRxTexts CombinedRx(const TRxTexts& lens1, const TRxTexts& lens2);
