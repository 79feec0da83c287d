// Colour arithmetic. TiColorSpaces converts between sRGB, CIE XYZ, CIE LUV, LCh(uv), HSLuv and
// HPLuv and to and from "#RRGGBB" text, step for step as the published HSLuv reference
// implementation does (its matrices and constants, so results match other HSLuv users). The
// plain routines convert the platform's 32-bit colours to and from Björn Ottosson's OKLab, which
// the appearance uses to lighten colours and to pick black or white text; DefaultAppearanceColors
// fills the default colour scheme.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/utils/iGLOBAL.h"
#include "platform/rtl/SysString.h"

// The platform's colour, $AARRGGBB (TColor, the Windows $00BBGGRR colour, is in iGLOBAL.h).
using TAlphaColor = std::uint32_t;

// A colour tuple in the reference's component order: R, G, B (0..1); X, Y, Z; L, U, V; L, C, H
// (hue in degrees); H, S, L for HSLuv and HPLuv. Also an OKLab triple L, a, b.
using TiVector3 = std::array<double, 3>;
// A straight line in the UV plane: slope, intercept.
using TiVector2 = std::array<double, 2>;

struct TiLength {
  bool GreaterEqualZero = false;
  double Length = 0;
};

class TiColorSpaces {
 public:
  TiColorSpaces() = delete;

  // Published constants of the reference (sRGB with D65 white).
  static constexpr double RefY = 1.0;
  static constexpr double RefU = 0.19783000664283;
  static constexpr double RefV = 0.46831999493879;
  static constexpr double Kappa = 903.2962962;
  static constexpr double Epsilon = 0.0088564516;

  static TiVector3 HSLuvToRGB(const TiVector3& aTuple);
  static TiVector3 RGBToHSLuv(const TiVector3& aTuple);
  static TiVector3 HPLuvToRGB(const TiVector3& aTuple);
  static TiVector3 RGBToHPLuv(const TiVector3& aTuple);

  // Saturation is the chroma as a percentage of the largest chroma inside sRGB at that
  // lightness and hue (HSLuv) or at that lightness for every hue (HPLuv). Lightness above
  // 99.9999999 is white and below 1e-8 black, with saturation 0.
  static TiVector3 HSLuvToLch(const TiVector3& aTuple);
  static TiVector3 LCHToHSLuv(const TiVector3& aTuple);
  static TiVector3 HPLUVToLCH(const TiVector3& aTuple);
  static TiVector3 LCHToHPLUV(const TiVector3& aTuple);

  static TiVector3 LCHToRGB(const TiVector3& aTuple);
  static TiVector3 RGBToLCH(const TiVector3& aTuple);
  static TiVector3 LCHToLUV(const TiVector3& aTuple);
  // Hue in degrees 0..360; 0 when the chroma is below 1e-8.
  static TiVector3 LUVToLCH(const TiVector3& aTuple);
  static TiVector3 XYZToLUV(const TiVector3& aTuple);
  static TiVector3 LUVToXYZ(const TiVector3& aTuple);
  static TiVector3 XYZToRGB(const TiVector3& aTuple);
  static TiVector3 RGBToXYZ(const TiVector3& aTuple);

  // CIE lightness (0..100) from relative luminance (0..1) and back.
  static double YToL(double aY);
  static double LToY(double aL);
  // The sRGB transfer function for one channel (0..1): encoded to linear and back.
  static double ToLinear(double aC);
  static double FromLinear(double aC);

  // The six lines bounding the sRGB gamut in the UV plane at lightness L: for R, G and B in turn,
  // the line where the channel is 0 and the one where it is 1.
  static void GetBounds(double aL, std::vector<TiVector2>& aBounds);
  // X where the two lines cross.
  static double IntersectLineLine(const TiVector2& aLineA, const TiVector2& aLineB);
  static double DistanceFromPole(const TiVector2& aPoint);
  // Distance from the origin along the ray at angle Theta (radians) to the line; negative when
  // the line lies behind the ray.
  static TiLength LengthOfRayUntilIntersect(double aTheta, const TiVector2& aLine);
  // The smallest distance from the origin to any of the six bounds.
  static double MaxSafeChromaForL(double aL);
  // The shortest non-negative ray length to any of the six bounds at hue H (degrees).
  static double MaxChromaForLH(double aL, double aH);

  static double DotProduct(const TiVector3& aA, const TiVector3& aB);
  // Rounded to Places decimals, ties to even.
  static double InternalRound(double aValue, int aPlaces);
  // Each channel rounded to 3 decimals, then to a byte value (ties to even). Raises EConvertError
  // "Illegal RGB Value: <value>" for a channel outside -0.0001..1.0001 after that rounding.
  static std::vector<int> RGBPrepare(const std::vector<double>& aTuple);

  // "#RRGGBB" with upper-case digits.
  static String RGBToHex(const TiVector3& aTuple);
  static String HSLUVToHex(const TiVector3& aTuple);
  static String HPLUVToHex(const TiVector3& aTuple);
  // Characters 2-3, 4-5 and 6-7 as hexadecimal bytes divided by 255; the first character is not
  // examined and anything after the seventh is ignored. Raises EConvertError when a pair is
  // missing or not two hexadecimal digits.
  static TiVector3 HexToRGB(const String& aHex);
  static TiVector3 HexToHSLUV(const String& aHex);
  static TiVector3 HexToHPLUV(const String& aHex);
};

// Swaps the red and blue bytes and makes the colour opaque; the high byte of the Windows colour
// is ignored.
TAlphaColor ColorToAlphaColor(TColor aColor);
// OKLab of the colour's sRGB channels; alpha is ignored.
TiVector3 AlphaColorToOklab(TAlphaColor aColor);
// The opaque colour nearest to an OKLab triple; channels outside sRGB are clamped.
TAlphaColor OklabToAlphaColor(const TiVector3& aLab);

// The default colour scheme; the appearance gives each entry its role.
struct TiAppearanceColors {
  static constexpr int Count = 29;
  std::array<TAlphaColor, Count> Colors{};

  TAlphaColor& operator[](int aIndex) { return Colors[aIndex]; }
  TAlphaColor operator[](int aIndex) const { return Colors[aIndex]; }
};

// Entries 0 and 1 of the default scheme.
inline constexpr TAlphaColor DefaultAppearanceColor0 = 0xFF275576;
inline constexpr TAlphaColor DefaultAppearanceColor1 = 0xFF5791DF;

// Clears the scheme and stores the 29 default colours.
void DefaultAppearanceColors(TiAppearanceColors& aColors);
