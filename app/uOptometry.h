// The calculator's computations: each takes the texts of one section's input fields and gives the
// texts its result fields take. Texts are read with the process-wide format settings; "default 0"
// below means StrToFloatDef(text, 0), so an empty text, "Plano", "Sph" or any other text that is no
// number reads as 0. Axes read as integers (StrToIntDef(text, 0)).
//
// What the window does with each (the re-entrancy guard, the timing and the writing are its own):
//   RadiusFromKReading  on a change of edtKReading (guarded): the text of edtRadiusofCurvature;
//   KReadingFromRadius  the other way. When either raises (only for a value so close to 0 that
//                       no field holds it), the other field stays as it is.
//   TransposedRx        on a change in either cylinder-form group (guarded), with that group as
//                       source: nothing when it gives nothing, else the other group's three texts
//                       and the prompts of both groups.
//   CylinderExitText    on exit of a cylinder field of the transposition or the over-refraction:
//                       that field's new text, nothing for an empty field.
//   TrueSurfacePower    on a change of edtMeasuredCurve or edtRefractiveIndex: edtLensSurface.
//   SignedVertexRx      on exit of the hidden vertex section's inputs: edtSphCP, edtCylCP, edtAxisCP.
//   StartEndVertexRx    on exit of the visible vertex section's inputs: edtSVC...CP.
//   EdgeThickness       on exit of an edge-thickness input: edtET_ET1..3.
//   BicentricGrind      on exit of a bicentric input: edtBG_R_TVP, edtBG_L_TVP, edtBG_Final. When it
//                       raises (distance or convergence no number), the results stay as they are.
//   SpectacleMagnification  on exit of a magnification input: edtOD_Spec, edtOS_Spec, edtDiff.
//   CombinedRx          on a change of an over-refraction input: edtSph/Cyl/AxisORResult.
// The functions that take an `out` first set it to the section's cleared results and fill it only
// when the whole computation succeeds: the window writes what `out` holds both when the call
// returns and when it raises, then lets the error go on (to the base form's error display).
// Divisions by zero that ordinary input reaches (a radius of 0, a refractive index of 1, a focal
// point in the new vertex plane) give empty results and raise nothing, so no message interrupts
// typing; what still raises is the runtime's EOverflow for numbers past any lens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/rtl/SysString.h"

// The three fields of a sphero-cylinder: sphere, cylinder, axis.
struct TRxTexts {
  String Sph;
  String Cyl;
  String Axis;
  bool operator==(const TRxTexts&) const = default;
};

// --- Keratometer reading and radius ------------------------------------------------------------
// Empty for an empty text and for one that reads as 0 (also "-" or "." while typing), else
// 337.5 / value in "0.00". Raise EOverflow for a value so close to 0 that the quotient leaves the
// range of a double.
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

// Sphere and cylinder default 0, times 10,000, rounded (ties to even); raises EInvalidOp when
// that leaves the 64-bit range.
TRxValue ParseRx(const TRxTexts& texts);
// Sphere + cylinder, the cylinder negated, the axis turned by 90 degrees.
TRxValue TransposeRx(const TRxValue& rx);

struct TTransposition {
  TRxTexts Target;       // the other group's sphere, cylinder and axis
  String SourcePrompt;   // "Positive Cylinder Form" or "Negative Cylinder Form"
  String TargetPrompt;
};
// Nothing unless the source's three texts are all non-empty.
std::optional<TTransposition> TransposedRx(const TRxTexts& source);

// The cylinder's value (default 0) in "\"+\"0.00;\"-\"0.00"; nothing for an empty text.
std::optional<String> CylinderExitText(const String& cylinder);

// --- True power of a surface measured with a lens clock ----------------------------------------
// Empty unless both texts are non-empty and read as currency values; else M (n - 1) / 0.53 in
// "0.00". Never raises.
String TrueSurfacePower(const String& measuredCurve, const String& refractiveIndex);

// --- Vertex distance ---------------------------------------------------------------------------
struct TSignedVertexInput {
  TRxTexts Spectacle;
  String Distance;  // millimetres; positive toward the cornea, negative back to the spectacles
};
struct TStartEndVertexInput {
  TRxTexts Spectacle;
  String Start;  // millimetres from the eye, where the prescription was measured
  String End;    // where it is to be worn; 0 is the corneal plane
};
// out: the corneal sphere, cylinder and axis; cleared, the sphere and cylinder are empty and the
// axis is the spectacle axis as typed. Left cleared, raising nothing, when the distance puts the
// focal point of the sphere or of the other meridian in the new plane (1 - d F = 0: +20.00 at
// 50 mm). Raise EOverflow for a sphere or distance beyond a single.
void SignedVertexRx(const TSignedVertexInput& in, TRxTexts& out);
// As SignedVertexRx over the signed distance Start - End: a lens moved toward the eye (12 to 0)
// and one moved away from it (10 to 13) are converted in opposite senses. Nothing is computed
// when the two distances are equal.
void StartEndVertexRx(const TStartEndVertexInput& in, TRxTexts& out);

// --- Edge thickness ----------------------------------------------------------------------------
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
// is too thin for the distance; empty when cleared and for a refractive index of exactly 1.
// Raises only EOverflow, for numbers past any lens.
void EdgeThickness(const TEdgeThicknessInput& in, std::array<String, 3>& out);

// --- Bicentric grind ---------------------------------------------------------------------------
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
// Raises EConvertError "Invalid Numeric Value" when the distance or the convergence is no number.
TBicentricResults BicentricGrind(const TBicentricInput& in);

// --- Spectacle magnification -------------------------------------------------------------------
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
// An eye with an empty input, or whose computation fails (an index of 0), gets no result.
// Never raises.
TMagnificationResults SpectacleMagnification(const TMagnificationEye& right, const TMagnificationEye& left);

// --- Over-refraction: two sphero-cylinders combined ---------------------------------------------
// Empty texts unless all six inputs are non-empty. Cylinders count as minus cylinders whatever
// their sign. The axis is that of the combined minus cylinder, taken from the power matrix (so
// also for axes at 0, 90 and 180 and for mirrored cylinders), to the nearest degree with an exact
// half away from the horizontal (22.5 reads 023, 157.5 reads 157), in 1..180; or "***" when the
// result has no cylinder. Never raises.
TRxTexts CombinedRx(const TRxTexts& lens1, const TRxTexts& lens2);
