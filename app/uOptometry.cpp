#include "app/uOptometry.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "base/utils/iGLOBAL.h"
#include "base/utils/iTypes.h"
#include "base/utils/iUtils.h"
#include "base/utils/bUtils.h"
#include "base/utils/uTifmxEditValidators.h"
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

// Far below where the formats' rules overflow or write a number in exponent form (which their
// own reading would take for other digits), far above any power, distance or index.
constexpr double kPastAnyField = 1e12;

bool Holdable(double value) { return std::isfinite(value) && std::fabs(value) < kPastAnyField; }

// ParseNumericText: only "-", "." and the digits count; nothing when they are no number.
std::optional<double> KeptNumber(const String& text) {
  try {
    return ParseNumericText(text);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

TInput Number(double value) { return TInput{TInputState::Number, value}; }
constexpr TInput kRefused{TInputState::Refused, 0};

bool InRange(double value, TInputRange range) {
  switch (range) {
    case TInputRange::AnyNumber: return true;
    case TInputRange::AboveZero: return value > 0;
    case TInputRange::ZeroOrMore: return value >= 0;
    case TInputRange::AboveOne: return value > 1;
  }
  return true;
}

String RangeMessage(TInputRange range) {
  switch (range) {
    case TInputRange::AboveZero: return TranslateText(u"Invalid Value Must Be > 0");
    case TInputRange::ZeroOrMore: return TranslateText(u"Invalid Value Must Be >= 0");
    case TInputRange::AboveOne: return TranslateText(u"Invalid Value Must Be > 1");
    case TInputRange::AnyNumber: break;
  }
  return String();
}

// What the value format makes of a text that holds a number of it: the number it reads (none for
// an axis it refuses and for the sphere words Sup and Bal) and its own message, if any.
struct TFormatReading {
  std::optional<double> Value;
  String Message;
};

TFormatReading ReadByFormat(const String& text, TFmtType format) {
  String formatted;
  TFormatReading read;
  ValidateFmtValue(text, String(), format, formatted, read.Message, false);
  switch (format) {
    case fmtSPHERE:
      if (formatted != u"Sup" && formatted != u"Bal") read.Value = KeptNumber(formatted);
      break;
    case fmtAXIS:
      // 0 reads 180, as the field shows it.
      if (read.Message.empty()) read.Value = StrToIntDef(formatted, 0);
      break;
    case fmtFLOAT: read.Value = StrToNumber(formatted, fmtFLOAT); break;
    default: read.Value = KeptNumber(formatted); break;  // a cylinder's "Sph" reads 0
  }
  return read;
}

double Radians(double degrees) { return degrees * (std::numbers::pi / 180.0); }
double Degrees(double radians) { return radians * (180.0 / std::numbers::pi); }

bool AnyRefused(std::initializer_list<TInput> inputs) {
  for (const TInput& input : inputs)
    if (input.State == TInputState::Refused) return true;
  return false;
}

bool AllNumbers(std::initializer_list<TInput> inputs) {
  for (const TInput& input : inputs)
    if (input.State != TInputState::Number) return false;
  return true;
}

// A sphero-cylinder read field by field.
struct TRxReading {
  bool Refused = false;   // one of its texts is refused
  bool Complete = false;   // it has its sphere, and an axis when it has a cylinder
  double Sph = 0;
  double Cyl = 0;          // 0 without a cylinder (empty, "Sph" or 0)
  double Axis = 0;         // in degrees, 0 when none is typed
};

TRxReading ReadRx(const TRxTexts& texts, TFmtType cylinderFormat) {
  const TInput sphere = ReadInput(texts.Sph, fmtSPHERE);
  const TInput cylinder = ReadInput(texts.Cyl, cylinderFormat);
  const TInput axis = ReadInput(texts.Axis, fmtAXIS);
  TRxReading rx;
  rx.Refused = AnyRefused({sphere, cylinder, axis});
  rx.Sph = sphere.Value;
  rx.Cyl = cylinder.Value;
  rx.Axis = axis.Value;
  rx.Complete = !rx.Refused && sphere.State == TInputState::Number &&
                (rx.Cyl == 0 || axis.State == TInputState::Number);
  return rx;
}

// A reading in ten-thousandths, as the transposition works.
TRxValue RxValueOf(const TRxReading& rx) {
  return TRxValue{Round(rx.Sph * 10000), Round(rx.Cyl * 10000), int(rx.Axis)};
}

String KeratometerConversion(const String& text) {
  const TInput value = ReadInput(text, fmtF2, kKeratometerRange);
  // A refused text has no counterpart ("-" or "." while a number is typed, a 0); the old one
  // would mislead.
  if (value.State != TInputState::Number) return String();
  const double other = kKeratometerConstant / value.Value;
  if (!Holdable(other)) return String();
  return FormatFloat(kTwoDecimals, other);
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
TRxTexts VertexRx(const TRxTexts& spectacle, float sphere, double cylinder, double metres) {
  const std::optional<double> movedSphere = MovedVergence(sphere, metres);
  const std::optional<double> movedMeridian = MovedVergence(sphere + cylinder, metres);
  if (!movedSphere || !movedMeridian) return ClearedVertexRx(spectacle);
  TRxTexts corneal;
  corneal.Axis = spectacle.Axis;
  corneal.Sph = FormatFloat(kSphereOrPlano, *movedSphere);
  // The cylinder is what the moved sphere meridian leaves over the sphere as shown ("Plano" is 0).
  const double shownSphere = StrToFloatDef(corneal.Sph, 0);
  corneal.Cyl = FormatFloat(kVertexCylinder, *movedMeridian - shownSphere);
  return corneal;
}

// Total vertical prism in prism dioptres at h cm below the optical centre and c cm from it toward
// 0 degrees: nasal for the right eye; the left eye passes -c, as its nose lies toward 180.
std::optional<double> VerticalPrism(const TRxReading& rx, double h, double c) {
  if (!rx.Complete) return std::nullopt;
  const double theta = Radians(rx.Axis);
  return rx.Cyl * std::cos(theta) * (h * std::cos(theta) + c * std::sin(theta)) + h * rx.Sph;
}

struct TMagnificationReading {
  TInput Sph, VertexDistance, CenterThickness, Index, BaseCurve;
};

TMagnificationReading ReadEye(const TMagnificationEye& eye) {
  return {ReadInput(eye.Sph, fmtSPHERE), ReadInput(eye.VertexDistance, fmtF1, kVertexDistanceRange),
          ReadInput(eye.CenterThickness, fmtF1, kCenterThicknessRange),
          ReadInput(eye.Index, fmtF3, kRefractiveIndexRange), ReadInput(eye.BaseCurve, fmtF2)};
}

std::optional<double> Magnification(const TMagnificationReading& eye) {
  if (!AllNumbers({eye.Sph, eye.VertexDistance, eye.CenterThickness, eye.Index, eye.BaseCurve})) return std::nullopt;
  try {
    const double t = eye.CenterThickness.Value / 1000;
    const double n = eye.Index.Value;
    const double base = eye.BaseCurve.Value;
    const double h = eye.VertexDistance.Value / 1000 + kEntrancePupilDepth;
    const double sphere = eye.Sph.Value;
    const double shapeFactor = FloatDivide(1, 1 - FloatDivide(base * t, n));
    const double powerFactor = FloatDivide(1, 1 - sphere * h);
    return shapeFactor * powerFactor;
  } catch (const std::exception&) {
    return std::nullopt;  // an eye that cannot be computed just shows nothing
  }
}

}  // namespace

// --- Reading an input ----------------------------------------------------------------------------

std::optional<String> UnreadableNumberMessage(const String& text, TFmtType format) {
  if (text.empty()) return std::nullopt;
  switch (format) {
    case fmtSPHERE:
    case fmtCYL:
    case fmtCYLNEG: {
      // The formats report number characters that do not convert themselves; a number past any
      // field they would misread, through the shorthand's text in exponent form (a sphere of 300
      // digits became +1298.00) or past the range of their rules.
      const std::optional<double> kept = KeptNumber(text);
      const bool shorthandPast = format != fmtCYLNEG && !Holdable(StrToFloatDef(WithPlainMinus(text), 0));
      if (!shorthandPast && (!kept || Holdable(*kept))) return std::nullopt;
      // As the formats give them: the cylinder messages do not pass through the translation hook.
      return format == fmtSPHERE ? TranslateText(u"Invalid Sphere Value") : String(u"Invalid Cylinder Value");
    }
    case fmtF1:
    case fmtF2:
    case fmtF3: {
      // These keep a text whose number characters do not convert as it is, without a word.
      const std::optional<double> kept = KeptNumber(text);
      if (kept && Holdable(*kept)) return std::nullopt;
      return TranslateText(u"Invalid Value");
    }
    case fmtFLOAT: {
      // The number filter reads any text as some number ("--" as 0, "12.3.4" as 12.34, 5,000
      // digits as 0); a number is one whose number characters convert, or that converts as a
      // whole ("1.5e-3", and the format's own "1E-5").
      double whole = 0;
      const bool converts = KeptNumber(text) || TryStrToFloat(Trim(WithPlainMinus(text)), whole);
      if (converts && Holdable(StrToNumber(text, fmtFLOAT))) return std::nullopt;
      return TranslateText(u"Invalid Value");
    }
    default:
      return std::nullopt;
  }
}

std::optional<String> InputMessage(const String& text, TFmtType format, TInputRange range) {
  if (std::optional<String> unreadable = UnreadableNumberMessage(text, format)) return unreadable;
  if (text.empty() || range == TInputRange::AnyNumber) return std::nullopt;
  const TFormatReading read = ReadByFormat(text, format);
  if (!read.Message.empty() || !read.Value || InRange(*read.Value, range)) return std::nullopt;
  return RangeMessage(range);
}

TInput ReadInput(const String& text, TFmtType format, TInputRange range) {
  if (text.empty()) return TInput{};
  if (UnreadableNumberMessage(text, format)) return kRefused;
  // A message of the format's own, a flag included (a sphere that is no eighth), refuses the
  // input as much as an unreadable text does: its field shows it beside any result.
  const TFormatReading read = ReadByFormat(text, format);
  if (!read.Message.empty() || !read.Value || !InRange(*read.Value, range)) return kRefused;
  return Number(*read.Value);
}

// --- Keratometer reading and radius ------------------------------------------------------------

String RadiusFromKReading(const String& kReading) { return KeratometerConversion(kReading); }

String KReadingFromRadius(const String& radius) { return KeratometerConversion(radius); }

// --- Cylinder transposition --------------------------------------------------------------------

std::optional<TRxValue> ParseRx(const TRxTexts& texts) {
  const TRxReading rx = ReadRx(texts, fmtF2);
  if (rx.Refused) return std::nullopt;
  return RxValueOf(rx);
}

TRxValue TransposeRx(const TRxValue& rx) {
  return TRxValue{rx.Sph + rx.Cyl, -rx.Cyl, rx.Axis <= 90 ? rx.Axis + 90 : rx.Axis - 90};
}

std::optional<TTransposition> TransposedRx(const TRxTexts& source) {
  const TRxReading rx = ReadRx(source, fmtF2);
  if (!rx.Complete) return std::nullopt;
  const TRxValue transposed = TransposeRx(RxValueOf(rx));
  TTransposition result;
  result.Target.Sph = NumberToStr(fmtSPHERE, double(transposed.Sph) / 10000);
  result.Target.Cyl = FormatFloat(kSignedCylinder, double(transposed.Cyl) / 10000);
  // Without an axis (a sphere alone) there is none to turn.
  if (!source.Axis.empty()) result.Target.Axis = NumberToStr(fmtAXIS, transposed.Axis);
  // Each group is labelled by the sign of its own cylinder.
  const bool targetPositive = transposed.Cyl > 0;
  result.SourcePrompt = targetPositive ? kNegativeForm : kPositiveForm;
  result.TargetPrompt = targetPositive ? kPositiveForm : kNegativeForm;
  return result;
}

std::optional<String> CylinderExitText(const String& cylinder, TFmtType format) {
  const TInput value = ReadInput(cylinder, format);
  if (value.State != TInputState::Number) return std::nullopt;
  return FormatFloat(kSignedCylinder, value.Value);
}

// --- Lens clock --------------------------------------------------------------------------------

String TrueSurfacePower(const String& measuredCurve, const String& refractiveIndex) {
  const TInput measured = ReadInput(measuredCurve, fmtF2);
  const TInput index = ReadInput(refractiveIndex, fmtF3, kRefractiveIndexRange);
  if (!AllNumbers({measured, index})) return String();
  return FormatFloat(kTwoDecimals, measured.Value * (index.Value - 1) / kLensClockIndexLessOne);
}

// --- Vertex distance ---------------------------------------------------------------------------

void SignedVertexRx(const TSignedVertexInput& in, TRxTexts& out) {
  out = ClearedVertexRx(in.Spectacle);
  const TRxReading rx = ReadRx(in.Spectacle, fmtCYLNEG);
  const TInput distance = ReadInput(in.Distance, fmtFLOAT);
  if (rx.Refused || distance.State == TInputState::Refused) {
    out = TRxTexts{};
    return;
  }
  if (!rx.Complete || distance.State != TInputState::Number) return;
  const float sphere = ToSingle(rx.Sph);
  const float millimetres = ToSingle(distance.Value);
  out = VertexRx(in.Spectacle, sphere, rx.Cyl, double(millimetres) / 1000);
}

void StartEndVertexRx(const TStartEndVertexInput& in, TRxTexts& out) {
  out = ClearedVertexRx(in.Spectacle);
  const TRxReading rx = ReadRx(in.Spectacle, fmtCYLNEG);
  const TInput startDistance = ReadInput(in.Start, fmtFLOAT, kVertexDistanceRange);
  const TInput endDistance = ReadInput(in.End, fmtFLOAT, kVertexDistanceRange);
  if (rx.Refused || AnyRefused({startDistance, endDistance})) {
    out = TRxTexts{};
    return;
  }
  if (!rx.Complete || !AllNumbers({startDistance, endDistance})) return;
  const float sphere = ToSingle(rx.Sph);
  const float start = ToSingle(startDistance.Value);
  const float end = ToSingle(endDistance.Value);
  // Signed: a lens moved away from the eye (end beyond start) gets the opposite correction to one
  // moved toward it. Rounded so that distances held as singles (12.3 is 12.30000019) give the
  // difference typed, and two that differ by less than 1/10,000 mm count as equal.
  const double millimetres = RoundToFourDecimals(double(start) - double(end));
  if (millimetres == 0) return;
  out = VertexRx(in.Spectacle, sphere, rx.Cyl, millimetres / 1000);
}

// --- Edge thickness ----------------------------------------------------------------------------

void EdgeThickness(const TEdgeThicknessInput& in, std::array<String, 3>& out) {
  out = {};
  const TInput distance = ReadInput(in.Distance, fmtFLOAT, kEdgeDistanceRange);
  const TInput equivalent = ReadInput(in.SphericalEquivalent, fmtSPHERE);
  if (!AllNumbers({distance, equivalent})) return;
  const double y = distance.Value;
  const double power = RoundToFourDecimals(std::fabs(equivalent.Value));
  // A minus lens grows toward its edge, a plus lens thins.
  const double side = equivalent.Value < 0 ? 1 : -1;
  for (std::size_t i = 0; i < in.Lenses.size(); ++i) {
    const TInput thickness = ReadInput(in.Lenses[i].CenterThickness, fmtFLOAT, kCenterThicknessRange);
    const TInput index = ReadInput(in.Lenses[i].RefractiveIndex, fmtFLOAT, kRefractiveIndexRange);
    if (!AllNumbers({thickness, index})) continue;
    // The sag of the surface over y mm, in mm. A plus lens whose sag exceeds its centre shows the
    // negative thickness it would need: the centre is too thin for that distance.
    const double sag = y * y * power / (2000 * (index.Value - 1));
    out[i] = FormatFloat(kTwoDecimals, thickness.Value + side * sag);
  }
}

// --- Bicentric grind ---------------------------------------------------------------------------

TBicentricResults BicentricGrind(const TBicentricInput& in) {
  const TInput below = ReadInput(in.DistanceBelow, fmtFLOAT);
  const TInput convergence = ReadInput(in.Convergence, fmtFLOAT, kConvergenceRange);
  const TRxReading rightRx = ReadRx(in.Right, fmtCYL);
  const TRxReading leftRx = ReadRx(in.Left, fmtCYL);
  TBicentricResults results;
  if (!AllNumbers({below, convergence})) return results;
  const double h = below.Value / 10;
  const double c = convergence.Value / 10;
  const std::optional<double> right = VerticalPrism(rightRx, h, c);
  const std::optional<double> left = VerticalPrism(leftRx, h, -c);
  if (right) results.Right = FormatFloat(kVerticalPrism, *right);
  if (left) results.Left = FormatFloat(kVerticalPrism, *left);
  if (right && left) results.Difference = FormatFloat(kTwoDecimals, RoundToFourDecimals(std::fabs(*right - *left)));
  return results;
}

// --- Spectacle magnification -------------------------------------------------------------------

TMagnificationResults SpectacleMagnification(const TMagnificationEye& right, const TMagnificationEye& left) {
  TMagnificationResults results;
  const TMagnificationReading rightEye = ReadEye(right), leftEye = ReadEye(left);
  const std::optional<double> smRight = Magnification(rightEye);
  const std::optional<double> smLeft = Magnification(leftEye);
  if (smRight) results.Right = FormatFloat(kMagnification, *smRight * 100);
  if (smLeft) results.Left = FormatFloat(kMagnification, *smLeft * 100);
  if (smRight && smLeft)
    results.Difference =
        FormatFloat(kMagnificationDifference, RoundToFourDecimals(std::fabs(*smLeft - *smRight)) * 100);
  return results;
}

// --- Over-refraction ---------------------------------------------------------------------------

TRxTexts CombinedRx(const TRxTexts& lens1, const TRxTexts& lens2) {
  const TRxReading rx1 = ReadRx(lens1, fmtCYLNEG), rx2 = ReadRx(lens2, fmtCYLNEG);
  if (!rx1.Complete || !rx2.Complete) return TRxTexts{};
  // The power in the horizontal (A) and vertical (B) meridians and the oblique term (M). A lens
  // without a cylinder adds its sphere to both.
  double a = 0, b = 0, m = 0;
  for (const TRxReading* lens : {&rx1, &rx2}) {
    const double sphere = lens->Sph;
    const double cylinder = -std::fabs(lens->Cyl);
    const double theta = Radians(lens->Axis);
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
