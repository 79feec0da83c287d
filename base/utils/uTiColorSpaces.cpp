/*
 * Turns colours from one space into another by passing a triple along a chain: HSLuv or HPLuv,
 * LCh, LUV, XYZ, sRGB, and the same way back. The outer conversions only compose these steps. The
 * saturation steps ask the gamut geometry how much chroma fits, which GetBounds answers with lines
 * in the UV plane for one lightness. Hexadecimal output goes through a range check that raises,
 * while the OKLab routines clamp instead and share just the sRGB transfer function with the chain.
 * The conversions keep no state, so their calls need no order.
 */
#include "base/utils/uTiColorSpaces.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFloatFormat.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// linear sRGB -> XYZ is MInv; XYZ -> linear sRGB is M (the reference's rows).
constexpr std::array<TiVector3, 3> M = {{
    {3.240969941904521, -1.537383177570093, -0.498610760293},
    {-0.96924363628087, 1.87596750150772, 0.041555057407175},
    {0.055630079696993, -0.20397695888897, 1.056971514242878},
}};
// The middle row sums to 1 within rounding, so RGB (1, 1, 1) gets Y = 1 = RefY, and YToL then
// gives 116 - 16 = 100.
constexpr std::array<TiVector3, 3> MInv = {{
    {0.41239079926595, 0.35758433938387, 0.18048078840183},
    {0.21263900587151, 0.71516867876775, 0.072192315360733},
    {0.019330818715591, 0.11919477979462, 0.95053215224966},
}};

// The reference's lightness limits for white and black.
constexpr double WhiteL = 99.9999999;
// At lightness 0 the lines from GetBounds degenerate to 0 / 0, and at 100 the available chroma
// shrinks to nothing. The four saturation conversions therefore test both limits before they ask
// for a maximum chroma.
constexpr double BlackL = 0.00000001;

// Returns -1 for a character that is no digit, which HexByte turns into an exception.
int HexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Characters Index and Index + 1 (1-based) as a byte.
int HexByte(const String& aHex, int aIndex) {
  // A pair cut short by the end of the text sets both digits to -1, so it fails the same test as a
  // bad character. "7F" gives 7 * 16 + 15 = 127.
  const String pair = Copy(aHex, aIndex, 2);
  const int high = pair.size() == 2 ? HexDigit(pair[0]) : -1;
  const int low = pair.size() == 2 ? HexDigit(pair[1]) : -1;
  if (high < 0 || low < 0) throw EConvertError(u"'" + pair + u"' is not a valid hexadecimal colour byte in '" + aHex + u"'");
  return high * 16 + low;
}

// The cast drops the bits above the wanted byte: 0xFF275576 shifted by 16 is 0xFF27, which leaves
// 0x27.
std::uint8_t Channel(TAlphaColor aColor, int aShift) { return std::uint8_t(aColor >> aShift); }

// The platform's floating-point colour stores channels in single precision and turns them into
// bytes as channel times 255, rounded (ties to even).
std::uint32_t ChannelByte(double aValue) {
  // Clamping comes before the conversion because a negative float has no defined value as an
  // unsigned integer.
  const float clamped = float(aValue < 0 ? 0 : aValue > 1 ? 1 : aValue);
  return std::uint32_t(std::nearbyint(clamped * 255.0f));
}

}  // namespace

// --- HSLuv and HPLuv ---------------------------------------------------------------------------

TiVector3 TiColorSpaces::HSLuvToRGB(const TiVector3& aTuple) { return LCHToRGB(HSLuvToLch(aTuple)); }
TiVector3 TiColorSpaces::RGBToHSLuv(const TiVector3& aTuple) { return LCHToHSLuv(RGBToLCH(aTuple)); }
TiVector3 TiColorSpaces::HPLuvToRGB(const TiVector3& aTuple) { return LCHToRGB(HPLUVToLCH(aTuple)); }
TiVector3 TiColorSpaces::RGBToHPLuv(const TiVector3& aTuple) { return LCHToHPLUV(RGBToLCH(aTuple)); }

TiVector3 TiColorSpaces::HSLuvToLch(const TiVector3& aTuple) {
  const double H = aTuple[0], S = aTuple[1], L = aTuple[2];
  // White and black have no chroma, but the hue is handed on so that converting back returns it.
  if (L > WhiteL) return {100, 0, H};
  if (L < BlackL) return {0, 0, H};
  return {L, MaxChromaForLH(L, H) / 100 * S, H};
}

TiVector3 TiColorSpaces::LCHToHSLuv(const TiVector3& aTuple) {
  const double L = aTuple[0], C = aTuple[1], H = aTuple[2];
  if (L > WhiteL) return {H, 0, 100};
  if (L < BlackL) return {H, 0, 0};
  return {H, C / MaxChromaForLH(L, H) * 100, L};
}

TiVector3 TiColorSpaces::HPLUVToLCH(const TiVector3& aTuple) {
  const double H = aTuple[0], S = aTuple[1], L = aTuple[2];
  if (L > WhiteL) return {100, 0, H};
  if (L < BlackL) return {0, 0, H};
  // The hue plays no part in this maximum, so one saturation means the same chroma all round the
  // hue circle.
  return {L, MaxSafeChromaForL(L) / 100 * S, H};
}

TiVector3 TiColorSpaces::LCHToHPLUV(const TiVector3& aTuple) {
  const double L = aTuple[0], C = aTuple[1], H = aTuple[2];
  if (L > WhiteL) return {H, 0, 100};
  if (L < BlackL) return {H, 0, 0};
  // The result can exceed 100: a vivid colour may have more chroma than the amount that fits at
  // every hue.
  return {H, C / MaxSafeChromaForL(L) * 100, L};
}

// --- The chain of intermediate spaces ----------------------------------------------------------

TiVector3 TiColorSpaces::LCHToRGB(const TiVector3& aTuple) { return XYZToRGB(LUVToXYZ(LCHToLUV(aTuple))); }
TiVector3 TiColorSpaces::RGBToLCH(const TiVector3& aTuple) { return LUVToLCH(XYZToLUV(RGBToXYZ(aTuple))); }

TiVector3 TiColorSpaces::LCHToLUV(const TiVector3& aTuple) {
  const double hrad = aTuple[2] / 360.0 * 2 * Pi;
  return {aTuple[0], std::cos(hrad) * aTuple[1], std::sin(hrad) * aTuple[1]};
}

TiVector3 TiColorSpaces::LUVToLCH(const TiVector3& aTuple) {
  const double L = aTuple[0], U = aTuple[1], V = aTuple[2];
  const double C = std::sqrt(U * U + V * V);
  double H = 0;
  // Near the origin the angle is only rounding noise, so greys keep hue 0.
  if (C >= 0.00000001) {
    H = std::atan2(V, U) * 360.0 / 2 / Pi;
    // atan2 covers -180 to 180 degrees; U = 0, V = -1 gives -90, which becomes 270.
    if (H < 0) H += 360;
  }
  return {L, C, H};
}

TiVector3 TiColorSpaces::XYZToLUV(const TiVector3& aTuple) {
  const double X = aTuple[0], Y = aTuple[1], Z = aTuple[2];
  const double L = YToL(Y);
  // Black: the chromaticity below is 0 / 0.
  if (L == 0) return {0, 0, 0};
  const double varU = 4 * X / (X + 15 * Y + 3 * Z);
  const double varV = 9 * Y / (X + 15 * Y + 3 * Z);
  // Subtracting the reference white's chromaticity puts greys at the origin, so that distance from
  // it is chroma.
  return {L, 13 * L * (varU - RefU), 13 * L * (varV - RefV)};
}

TiVector3 TiColorSpaces::LUVToXYZ(const TiVector3& aTuple) {
  const double L = aTuple[0], U = aTuple[1], V = aTuple[2];
  // The divisions by 13 * L below need a lightness other than zero.
  if (L == 0) return {0, 0, 0};
  const double varU = U / (13 * L) + RefU;
  const double varV = V / (13 * L) + RefV;
  const double Y = LToY(L);
  // The denominator reduces to -4 * varV, so X is 9 * Y * varU / (4 * varV). The order matters: X
  // needs Y, and Z needs both.
  const double X = 0 - (9 * Y * varU) / ((varU - 4) * varV - varU * varV);
  const double Z = (9 * Y - 15 * varV * Y - varV * X) / (3 * varV);
  return {X, Y, Z};
}

TiVector3 TiColorSpaces::XYZToRGB(const TiVector3& aTuple) {
  // The matrix works on linear light, so encoding comes last here and decoding comes first in
  // RGBToXYZ. Results are not clamped and may leave 0..1.
  return {FromLinear(DotProduct(M[0], aTuple)), FromLinear(DotProduct(M[1], aTuple)),
          FromLinear(DotProduct(M[2], aTuple))};
}

TiVector3 TiColorSpaces::RGBToXYZ(const TiVector3& aTuple) {
  const TiVector3 linear = {ToLinear(aTuple[0]), ToLinear(aTuple[1]), ToLinear(aTuple[2])};
  return {DotProduct(MInv[0], linear), DotProduct(MInv[1], linear), DotProduct(MInv[2], linear)};
}

double TiColorSpaces::YToL(double aY) {
  // The straight part and the cube root meet at Epsilon, where Epsilon * Kappa is about 8, the
  // limit LToY tests.
  if (aY <= Epsilon) return aY / RefY * Kappa;
  return 116 * std::pow(aY / RefY, 1.0 / 3.0) - 16;
}

double TiColorSpaces::LToY(double aL) {
  if (aL <= 8) return RefY * aL / Kappa;
  return RefY * std::pow((aL + 16) / 116, 3);
}

double TiColorSpaces::ToLinear(double aC) {
  if (aC > 0.04045) return std::pow((aC + 0.055) / (1 + 0.055), 2.4);
  return aC / 12.92;
}

double TiColorSpaces::FromLinear(double aC) {
  // This limit is 0.04045 / 12.92, the other side of the one in ToLinear. Negative input also
  // takes the straight branch, so pow gets no negative base and the result stays a number.
  if (aC <= 0.0031308) return 12.92 * aC;
  return 1.055 * std::pow(aC, 1 / 2.4) - 0.055;
}

// --- Gamut geometry ----------------------------------------------------------------------------

void TiColorSpaces::GetBounds(double aL, std::vector<TiVector2>& aBounds) {
  aBounds.clear();
  // 1560896 is 116 cubed, so sub2 is the luminance Y for this lightness, as LToY computes it, with
  // the branch chosen by Y instead of L.
  const double sub1 = std::pow(aL + 16, 3) / 1560896;
  const double sub2 = sub1 > Epsilon ? sub1 : aL / Kappa;
  for (const TiVector3& row : M) {
    const double m1 = row[0], m2 = row[1], m3 = row[2];
    // t is the channel's fixed value, the same in linear and encoded form at 0 and 1. For t = 0
    // the luminance cancels out, so that line keeps its slope and its intercept grows in
    // proportion to lightness.
    for (int t = 0; t < 2; ++t) {
      const double top1 = (284517 * m1 - 94839 * m3) * sub2;
      const double top2 = (838422 * m3 + 769860 * m2 + 731718 * m1) * aL * sub2 - 769860 * t * aL;
      const double bottom = (632260 * m3 - 126452 * m2) * sub2 + 126452 * t;
      aBounds.push_back({top1 / bottom, top2 / bottom});
    }
  }
}

double TiColorSpaces::IntersectLineLine(const TiVector2& aLineA, const TiVector2& aLineB) {
  return (aLineA[1] - aLineB[1]) / (aLineB[0] - aLineA[0]);
}

double TiColorSpaces::DistanceFromPole(const TiVector2& aPoint) {
  return std::sqrt(aPoint[0] * aPoint[0] + aPoint[1] * aPoint[1]);
}

TiLength TiColorSpaces::LengthOfRayUntilIntersect(double aTheta, const TiVector2& aLine) {
  // Solves length * sin = slope * length * cos + intercept. For the line {0, 2}, a ray at 90
  // degrees gives 2 and one at 270 degrees gives -2.
  const double length = aLine[1] / (std::sin(aTheta) - aLine[0] * std::cos(aTheta));
  return {length >= 0, length};
}

double TiColorSpaces::MaxSafeChromaForL(double aL) {
  std::vector<TiVector2> bounds;
  GetBounds(aL, bounds);
  double result = DBL_MAX;
  for (const TiVector2& bound : bounds) {
    const double m1 = bound[0], b1 = bound[1];
    // The foot of the perpendicular from the origin.
    const double x = IntersectLineLine(bound, {-1 / m1, 0});
    // For the line {2, 3} the perpendicular has slope -0.5, so x = 3 / (-0.5 - 2) = -1.2, y = 0.6
    // and the distance is about 1.34.
    result = std::min(result, DistanceFromPole({x, b1 + x * m1}));
  }
  return result;
}

double TiColorSpaces::MaxChromaForLH(double aL, double aH) {
  const double hrad = aH / 360 * Pi * 2;
  std::vector<TiVector2> bounds;
  GetBounds(aL, bounds);
  double result = DBL_MAX;
  for (const TiVector2& bound : bounds) {
    const TiLength length = LengthOfRayUntilIntersect(hrad, bound);
    // Lines behind the ray must be skipped, or their negative lengths would win the minimum.
    if (length.GreaterEqualZero) result = std::min(result, length.Length);
  }
  return result;
}

// --- Rounding and hexadecimal text -------------------------------------------------------------

double TiColorSpaces::DotProduct(const TiVector3& aA, const TiVector3& aB) {
  return aA[0] * aB[0] + aA[1] * aB[1] + aA[2] * aB[2];
}

double TiColorSpaces::InternalRound(double aValue, int aPlaces) {
  const double n = std::pow(10.0, aPlaces);
  return std::nearbyint(aValue * n) / n;
}

std::vector<int> TiColorSpaces::RGBPrepare(const std::vector<double>& aTuple) {
  std::vector<int> result;
  result.reserve(aTuple.size());
  for (double channel : aTuple) {
    // Rounding first absorbs small drift from the matrices: 1.0004 becomes 1 and passes, while
    // 1.0006 becomes 1.001 and raises.
    const double rounded = InternalRound(channel, 3);
    // Written as a negation so that NaN, which fails both comparisons, raises too. What passes
    // yields 0 to 255, as the unsigned casts and two-digit fields in RGBToHex require.
    if (!(rounded >= -0.0001 && rounded <= 1.0001)) throw EConvertError(u"Illegal RGB Value: " + FloatToStr(rounded));
    result.push_back(int(std::nearbyint(rounded * 255)));
  }
  return result;
}

String TiColorSpaces::RGBToHex(const TiVector3& aTuple) {
  const std::vector<int> rgb = RGBPrepare({aTuple[0], aTuple[1], aTuple[2]});
  return u"#" + IntToHex(std::uint64_t(rgb[0]), 2) + IntToHex(std::uint64_t(rgb[1]), 2) +
         IntToHex(std::uint64_t(rgb[2]), 2);
}

String TiColorSpaces::HSLUVToHex(const TiVector3& aTuple) { return RGBToHex(HSLuvToRGB(aTuple)); }
String TiColorSpaces::HPLUVToHex(const TiVector3& aTuple) { return RGBToHex(HPLuvToRGB(aTuple)); }

TiVector3 TiColorSpaces::HexToRGB(const String& aHex) {
  // Braced initialisers run left to right, so the first bad pair is the one reported.
  return {HexByte(aHex, 2) / 255.0, HexByte(aHex, 4) / 255.0, HexByte(aHex, 6) / 255.0};
}

TiVector3 TiColorSpaces::HexToHSLUV(const String& aHex) { return RGBToHSLuv(HexToRGB(aHex)); }
TiVector3 TiColorSpaces::HexToHPLUV(const String& aHex) { return RGBToHPLuv(HexToRGB(aHex)); }

// --- Platform colours and OKLab ----------------------------------------------------------------

TAlphaColor ColorToAlphaColor(TColor aColor) {
  // The shift binds tighter than the mask, so the high byte falls away: 0x00112233 becomes
  // 0xFF332211.
  return 0xFF000000u | (aColor & 0xFFu) << 16 | (aColor & 0xFF00u) | (aColor >> 16 & 0xFFu);
}

TiVector3 AlphaColorToOklab(TAlphaColor aColor) {
  // The platform's floating-point colour: each byte over 255 in single precision.
  const double r = TiColorSpaces::ToLinear(Channel(aColor, 16) / 255.0f);
  const double g = TiColorSpaces::ToLinear(Channel(aColor, 8) / 255.0f);
  const double b = TiColorSpaces::ToLinear(Channel(aColor, 0) / 255.0f);

  // Each row's weights sum to about 1, so white gives cube roots of 1 and the Lab triple 1, 0, 0
  // within rounding.
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

TAlphaColor OklabToAlphaColor(const TiVector3& aLab) {
  const double L = aLab[0], A = aLab[1], B = aLab[2];
  const double l1 = L + 0.3963377774 * A + 0.2158037573 * B;
  const double m1 = L - 0.1055613458 * A - 0.0638541728 * B;
  const double s1 = L - 0.0894841775 * A - 1.2914855480 * B;
  // Cubing undoes the cube root and keeps the sign.
  const double l = l1 * l1 * l1, m = m1 * m1 * m1, s = s1 * s1 * s1;

  const double r = TiColorSpaces::FromLinear(+4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s);
  const double g = TiColorSpaces::FromLinear(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s);
  const double b = TiColorSpaces::FromLinear(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s);
  return 0xFF000000u | ChannelByte(r) << 16 | ChannelByte(g) << 8 | ChannelByte(b);
}

// --- The default scheme ------------------------------------------------------------------------

void DefaultAppearanceColors(TiAppearanceColors& aColors) {
  aColors = TiAppearanceColors{};
  // Position decides the index, and a shortened list would still compile with zeros at its end.
  // Entry 27 is the only one that is not fully opaque.
  aColors.Colors = {
      DefaultAppearanceColor0, DefaultAppearanceColor1,
      0xFFF44336, 0xFF83D64E, 0xFFF08000, 0xFFFFB92C, 0xFFF08000, 0xFFC00000, 0xFFC00000, 0xFFFFFFFF,  // 2-9
      0xFF444444, 0xFF999999, 0xFF000000, 0xFFFFFFFF, 0xFF7A7A7A, 0xFF333333, 0xFFCECECE, 0xFF595959,  // 10-17
      0xFF000000, 0xFF7A7A7A, 0xFFF7F7F7, 0xFFEEEEEE, 0xFF333333, 0xFFFFFFFF, 0xFFF7F7F7, 0xFFD3D3D3,  // 18-25
      0xFFCECECE, 0xF7222222, 0xFFFFFFFF,                                                              // 26-28
  };
}
