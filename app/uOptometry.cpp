#include "app/uOptometry.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "base/utils/iTypes.h"
#include "base/utils/iUtils.h"
#include "base/utils/bUtils.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysMath.h"
#include "platform/rtl/SysParse.h"

namespace {

// Keratometer index 1.3375: dioptres = 337.5 / radius in millimetres, and back.
constexpr double kKeratometerConstant = 337.5;
// A standard lens clock is built for an index of 1.53.
constexpr double kLensClockIndexLessOne = 0.53;
// The eye's entrance pupil lies about 2 mm behind the cornea.
constexpr double kEntrancePupilDepth = 0.002;

constexpr const char16_t* kTwoDecimals = u"0.00";
constexpr const char16_t* kSignedCylinder = u"\"+\"0.00;\"-\"0.00";
constexpr const char16_t* kSphereOrPlano = u"\"+\"0.00;\"-\"0.00;Plano";
constexpr const char16_t* kVertexCylinder = u"0.00;\"-\"0.00";
constexpr const char16_t* kCylinderOrSph = u"0.00;\"-\"0.00;Sph";
constexpr const char16_t* kAxisOrNone = u"000;***";
constexpr const char16_t* kVerticalPrism = u"0.00\" BU\";0.00\" BD\";NONE";
constexpr const char16_t* kMagnification = u"0.0%";
constexpr const char16_t* kMagnificationDifference = u"0.00%";

constexpr const char16_t* kPositiveForm = u"Positive Cylinder Form";
constexpr const char16_t* kNegativeForm = u"Negative Cylinder Form";

double ValueDef0(const String& text) { return StrToFloatDef(text, 0); }
int AxisValue(const String& text) { return StrToIntDef(text, 0); }
double Radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }
double Degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

bool AllNonEmpty(const TRxTexts& rx) { return !rx.Sph.empty() && !rx.Cyl.empty() && !rx.Axis.empty(); }

String KeratometerConversion(const String& text) {
  const double value = ValueDef0(text);
  // A 0 (also "-" or "." while a number is typed) has no counterpart; the old one would mislead.
  if (text.empty() || value == 0) return String();
  return FormatFloat(kTwoDecimals, FloatDivide(kKeratometerConstant, value));
}

// The vergence F moved by d metres: F / (1 - d F); nothing when the focal point lies in the new
// plane.
std::optional<double> MovedVergence(double power, double metres) {
  const double denominator = 1 - metres * power;
  if (denominator == 0) return std::nullopt;
  return FloatDivide(power, denominator);
}

TRxTexts ClearedVertexRx(const TRxTexts& spectacle) { return TRxTexts{String(), String(), spectacle.Axis}; }

// The vertex conversion common to both sections, over a distance already in metres; cleared when
// either meridian has its focal point in the new plane, as half a prescription would mislead.
TRxTexts VertexRx(const TRxTexts& spectacle, float sphere, double metres) {
  const double cylinder = ValueDef0(spectacle.Cyl);
  const std::optional<double> movedSphere = MovedVergence(sphere, metres);
  const std::optional<double> movedMeridian = MovedVergence(sphere + cylinder, metres);
  if (!movedSphere || !movedMeridian) return ClearedVertexRx(spectacle);
  TRxTexts corneal;
  corneal.Axis = spectacle.Axis;
  corneal.Sph = FormatFloat(kSphereOrPlano, *movedSphere);
  // The cylinder is what the moved sphere meridian leaves over the sphere as shown.
  const double shownSphere = ValueDef0(corneal.Sph);
  corneal.Cyl = FormatFloat(kVertexCylinder, *movedMeridian - shownSphere);
  return corneal;
}

// Total vertical prism in prism dioptres at h cm below the optical centre and c cm from it toward
// 0 degrees: nasal for the right eye; the left eye passes -c, as its nose lies toward 180.
std::optional<double> VerticalPrism(const TRxTexts& rx, double h, double c) {
  if (!AllNonEmpty(rx)) return std::nullopt;
  const double sphere = ParseNumericTextDef(rx.Sph, 0);
  const double cylinder = ParseNumericTextDef(rx.Cyl, 0);
  const double theta = Radians(AxisValue(rx.Axis));
  return cylinder * std::cos(theta) * (h * std::cos(theta) + c * std::sin(theta)) + h * sphere;
}

std::optional<double> Magnification(const TMagnificationEye& eye) {
  if (eye.Sph.empty() || eye.VertexDistance.empty() || eye.CenterThickness.empty() || eye.Index.empty() ||
      eye.BaseCurve.empty())
    return std::nullopt;
  try {
    const double t = ValueDef0(eye.CenterThickness) / 1000;
    const double n = ValueDef0(eye.Index);
    const double base = ValueDef0(eye.BaseCurve);
    const double h = ValueDef0(eye.VertexDistance) / 1000 + kEntrancePupilDepth;
    const double sphere = ValueDef0(eye.Sph);
    const double shapeFactor = FloatDivide(1, 1 - FloatDivide(base * t, n));
    const double powerFactor = FloatDivide(1, 1 - sphere * h);
    return shapeFactor * powerFactor;
  } catch (const std::exception&) {
    return std::nullopt;  // an eye that cannot be computed just shows nothing
  }
}

}  // namespace

String RadiusFromKReading(const String& kReading) { return KeratometerConversion(kReading); }

String KReadingFromRadius(const String& radius) { return KeratometerConversion(radius); }

TRxValue ParseRx(const TRxTexts& texts) {
  return TRxValue{Round(ValueDef0(texts.Sph) * 10000), Round(ValueDef0(texts.Cyl) * 10000), AxisValue(texts.Axis)};
}

TRxValue TransposeRx(const TRxValue& rx) {
  return TRxValue{rx.Sph + rx.Cyl, -rx.Cyl, rx.Axis <= 90 ? rx.Axis + 90 : rx.Axis - 90};
}

std::optional<TTransposition> TransposedRx(const TRxTexts& source) {
  if (!AllNonEmpty(source)) return std::nullopt;
  const TRxValue transposed = TransposeRx(ParseRx(source));
  TTransposition result;
  result.Target.Sph = NumberToStr(fmtSPHERE, double(transposed.Sph) / 10000);
  result.Target.Cyl = FormatFloat(kSignedCylinder, double(transposed.Cyl) / 10000);
  result.Target.Axis = NumberToStr(fmtAXIS, transposed.Axis);
  // Each group is labelled by the sign of its own cylinder.
  const bool targetPositive = transposed.Cyl > 0;
  result.SourcePrompt = targetPositive ? kNegativeForm : kPositiveForm;
  result.TargetPrompt = targetPositive ? kPositiveForm : kNegativeForm;
  return result;
}

std::optional<String> CylinderExitText(const String& cylinder) {
  if (cylinder.empty()) return std::nullopt;
  return FormatFloat(kSignedCylinder, ValueDef0(cylinder));
}

String TrueSurfacePower(const String& measuredCurve, const String& refractiveIndex) {
  if (measuredCurve.empty() || refractiveIndex.empty()) return String();
  Currency measured, index;
  if (!TryStrToCurr(measuredCurve, measured) || !TryStrToCurr(refractiveIndex, index)) return String();
  return FormatFloat(kTwoDecimals, measured.ToDouble() * (index.ToDouble() - 1) / kLensClockIndexLessOne);
}

void SignedVertexRx(const TSignedVertexInput& in, TRxTexts& out) {
  out = ClearedVertexRx(in.Spectacle);
  if (in.Spectacle.Sph.empty() || in.Distance.empty()) return;
  const float sphere = ToSingle(ValueDef0(in.Spectacle.Sph));
  const float distance = ToSingle(ValueDef0(in.Distance));
  out = VertexRx(in.Spectacle, sphere, double(distance) / 1000);
}

void StartEndVertexRx(const TStartEndVertexInput& in, TRxTexts& out) {
  out = ClearedVertexRx(in.Spectacle);
  if (in.Spectacle.Sph.empty() || in.End.empty() || in.Start.empty()) return;
  const float sphere = ToSingle(ValueDef0(in.Spectacle.Sph));
  const float start = ToSingle(ValueDef0(in.Start));
  const float end = ToSingle(ValueDef0(in.End));
  // Signed: a lens moved away from the eye (end beyond start) gets the opposite correction to one
  // moved toward it. Rounded so that distances held as singles (12.3 is 12.30000019) give the
  // difference typed.
  const double millimetres = RoundToFourDecimals(double(start) - double(end));
  if (millimetres == 0) return;
  out = VertexRx(in.Spectacle, sphere, millimetres / 1000);
}

void EdgeThickness(const TEdgeThicknessInput& in, std::array<String, 3>& out) {
  out = {};
  const double y = ValueDef0(in.Distance);
  const double equivalent = ValueDef0(in.SphericalEquivalent);
  const double power = RoundToFourDecimals(std::fabs(equivalent));
  // A minus lens grows toward its edge, a plus lens thins.
  const double side = equivalent < 0 ? 1 : -1;
  std::array<String, 3> results;
  for (std::size_t i = 0; i < in.Lenses.size(); ++i) {
    const TEdgeLens& lens = in.Lenses[i];
    if (in.Distance.empty() || in.SphericalEquivalent.empty() || lens.CenterThickness.empty() ||
        lens.RefractiveIndex.empty())
      continue;
    const double index = ValueDef0(lens.RefractiveIndex);
    if (index == 1) continue;  // no lens bends light at the index of air
    // The sag of the surface over y mm, in mm. A plus lens whose sag exceeds its centre shows the
    // negative thickness it would need: the centre is too thin for that distance.
    const double sag = FloatDivide(y * y * power, 2000 * (index - 1));
    const double thickness = ValueDef0(lens.CenterThickness) + side * sag;
    // The runtime raises where plain arithmetic on numbers past any lens runs off to an infinity
    // (or, from two of them, to no number), which no field may show.
    if (!std::isfinite(thickness)) throw EOverflow(u"Floating point overflow");
    results[i] = FormatFloat(kTwoDecimals, thickness);
  }
  out = results;
}

TBicentricResults BicentricGrind(const TBicentricInput& in) {
  const double h = ParseNumericText(in.DistanceBelow) / 10;
  const double c = ParseNumericText(in.Convergence) / 10;
  TBicentricResults results;
  if (in.DistanceBelow.empty() || in.Convergence.empty()) return results;
  const std::optional<double> right = VerticalPrism(in.Right, h, c);
  const std::optional<double> left = VerticalPrism(in.Left, h, -c);
  if (right) results.Right = FormatFloat(kVerticalPrism, *right);
  if (left) results.Left = FormatFloat(kVerticalPrism, *left);
  if (right && left) results.Difference = FormatFloat(kTwoDecimals, RoundToFourDecimals(std::fabs(*right - *left)));
  return results;
}

TMagnificationResults SpectacleMagnification(const TMagnificationEye& right, const TMagnificationEye& left) {
  TMagnificationResults results;
  const std::optional<double> smRight = Magnification(right);
  const std::optional<double> smLeft = Magnification(left);
  if (smRight) results.Right = FormatFloat(kMagnification, *smRight * 100);
  if (smLeft) results.Left = FormatFloat(kMagnification, *smLeft * 100);
  if (smRight && smLeft)
    results.Difference =
        FormatFloat(kMagnificationDifference, RoundToFourDecimals(std::fabs(*smLeft - *smRight)) * 100);
  return results;
}

TRxTexts CombinedRx(const TRxTexts& lens1, const TRxTexts& lens2) {
  if (!AllNonEmpty(lens1) || !AllNonEmpty(lens2)) return TRxTexts{};
  // The power in the horizontal (A) and vertical (B) meridians and the oblique term (M).
  double a = 0, b = 0, m = 0;
  for (const TRxTexts* lens : {&lens1, &lens2}) {
    const double sphere = StrToCurrDef(lens->Sph, 0).ToDouble();
    const double cylinder = -std::fabs(StrToCurrDef(lens->Cyl, 0).ToDouble());
    const double theta = Radians(AxisValue(lens->Axis));
    const double sin = std::sin(theta), cos = std::cos(theta);
    a += sphere + cylinder * sin * sin;
    b += sphere + cylinder * cos * cos;
    m += -cylinder * sin * cos;
  }
  const double n = std::sqrt((b - a) * (b - a) + 4 * m * m);
  const double cylinder = -n;
  const double sphere = (a + b + n) / 2;
  int axis = -1;
  if (n != 0) {
    // The axis is the angle whose tangent is (sphere - A) / M. Taken as that quotient it fails
    // where M is 0 (both axes at 0, or 50 and 130) and loses all its digits where A exceeds B
    // and M is close to 0 (20 and 160 gave 27 instead of 180). Half the angle of the point
    // (A - B, 2M) has the same tangent, (N + B - A) / 2M = 2M / (N + A - B), with no
    // cancellation and no division; it tends to 90 when B exceeds A and to 180 when A does.
    const double degrees = Degrees(std::atan2(2 * m, a - b) / 2);
    // Rounded to the nearest degree, a half away from zero; adding 0.5 and cutting toward zero
    // made -60 read 121. The nine decimals first drop the noise of the sines, so that an exact
    // half (180 and 45 give 22.499999999999996) rounds as a half.
    axis = int(std::round(std::nearbyint(degrees * 1e9) / 1e9));
    while (axis < 0) axis += 180;
    while (axis > 180) axis -= 180;
    if (axis == 0) axis = 180;
  }
  TRxTexts result;
  result.Sph = FormatFloat(kSphereOrPlano, sphere);
  result.Cyl = FormatFloat(kCylinderOrSph, cylinder);
  if (result.Cyl == u"Sph") axis = -1;
  result.Axis = FormatFloat(kAxisOrNone, axis);
  return result;
}
