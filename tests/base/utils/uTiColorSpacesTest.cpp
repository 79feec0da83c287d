/*
 * Checks the colour conversions in both directions, against known values and against each other.
 * The first tests take packed colours into OKLab and back, and pin the table of default appearance
 * colours. The rest follow the chain between hexadecimal text, RGB, LCH and the HSLuv and HPLuv
 * spaces, first from end to end and then at its inner steps: bounds, ray lengths, transfer
 * functions and rounding. Tolerances differ on purpose, from exact equality where a result must be
 * an exact zero or a text, to wider ones where the expected number was itself rounded. The tests
 * share no state and can run in any order.
 */
#include "base/utils/uTiColorSpaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/rtl/SysExceptions.h"

namespace {

// Compares component by component, so a failure names the index that is off instead of printing
// two whole vectors.
void ExpectNear(const TiVector3& aActual, const TiVector3& aExpected, double aTolerance) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(aActual[i], aExpected[i], aTolerance) << "component " << i;
}

// The shift binds tighter than the mask, so the channel is moved down first and then cut to eight
// bits. For 0xFF563412, shift 16 gives red 0x56, shift 8 green 0x34 and shift 0 blue 0x12.
int ChannelOf(TAlphaColor aColor, int aShift) { return int(aColor >> aShift & 0xFF); }

}  // namespace

// --- Platform colours and OKLab ----------------------------------------------------------------

TEST(ColorToAlphaColor, SwapsRedAndBlueAndMakesOpaque) {
  struct TCase {
    TColor windows;
    TAlphaColor alpha;
  };
  // A Windows colour keeps red in its lowest byte, an alpha colour in bits 16 to 23. So 0x00123456
  // has red 0x56, green 0x34 and blue 0x12, and becomes 0xFF563412. The single-channel cases catch
  // a missing swap, the mixed ones a misplaced green.
  const TCase cases[] = {
      {0x000000FF, 0xFFFF0000},  // red
      {0x0000FF00, 0xFF00FF00},  // green
      {0x00FF0000, 0xFF0000FF},  // blue
      {0x00123456, 0xFF563412},
      {0x80123456, 0xFF563412},  // the high byte of a Windows colour is not alpha
  };
  for (const TCase& c : cases) EXPECT_EQ(ColorToAlphaColor(c.windows), c.alpha) << std::hex << c.windows;
}

TEST(Oklab, WhiteAndBlackAreTheEndsOfLightness) {
  const TiVector3 white = AlphaColorToOklab(0xFFFFFFFF);
  EXPECT_NEAR(white[0], 1.0, 1e-6);
  EXPECT_NEAR(white[1], 0.0, 1e-6);
  EXPECT_NEAR(white[2], 0.0, 1e-6);
  // Black is compared without a tolerance: its components must be exact zeros.
  EXPECT_EQ(AlphaColorToOklab(0xFF000000), (TiVector3{0, 0, 0}));
  // Alpha plays no part.
  EXPECT_EQ(AlphaColorToOklab(0x00FFFFFF), white);
}

TEST(Oklab, PrimariesMatchThePublishedValues) {
  // The expected numbers carry six decimals, so the tolerance has to leave room for their own
  // rounding.
  ExpectNear(AlphaColorToOklab(0xFFFF0000), {0.627955, 0.224863, 0.125846}, 5e-6);
  ExpectNear(AlphaColorToOklab(0xFF00FF00), {0.866440, -0.233888, 0.179498}, 5e-6);
  ExpectNear(AlphaColorToOklab(0xFF0000FF), {0.452014, -0.032457, -0.311528}, 5e-6);
}

TEST(Oklab, RoundTripKeepsEveryChannelWithinOneUnit) {
  // The largest deviation of the whole grid is collected and judged once at the end, so a drift
  // gives one failure with its size and not thousands.
  int worst = 0;
  // 255 is 17 times 15, so the steps hit both ends of the range: 18 values per channel, 5832
  // colours.
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 15)
      for (int b = 0; b < 256; b += 15) {
        // The input alpha is 0x40, not 0xFF, so the opaque result checked below cannot simply be
        // the input's alpha carried through.
        const TAlphaColor color = 0x40000000u | TAlphaColor(r) << 16 | TAlphaColor(g) << 8 | TAlphaColor(b);
        const TAlphaColor back = OklabToAlphaColor(AlphaColorToOklab(color));
        ASSERT_EQ(back >> 24, 0xFFu) << std::hex << color;
        for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(ChannelOf(back, shift) - ChannelOf(color, shift)));
      }
  EXPECT_LE(worst, 1);
}

TEST(Oklab, OutOfGamutChannelsAreClamped) {
  // With a and b at 0 the colour is a grey, so lightness 2 pushes all three channels above the
  // range together, and lightness -1 pushes them all below it.
  EXPECT_EQ(OklabToAlphaColor({2.0, 0, 0}), 0xFFFFFFFFu);
  EXPECT_EQ(OklabToAlphaColor({-1.0, 0, 0}), 0xFF000000u);
  // Far beyond red: red saturates, green and blue go negative and clamp to 0.
  const TAlphaColor vivid = OklabToAlphaColor({0.6, 0.5, 0.3});
  EXPECT_EQ(ChannelOf(vivid, 16), 255);
  EXPECT_EQ(ChannelOf(vivid, 8), 0);
}

// The appearance takes white text where OKLab L is at most 0.77.
TEST(Oklab, LightnessSeparatesDarkFromLightBackgrounds) {
  // This is the colour at index 0 of the default table tested below; the amber two lines down is
  // the one at index 5.
  EXPECT_LE(AlphaColorToOklab(0xFF275576)[0], 0.77);
  EXPECT_GT(AlphaColorToOklab(0xFFFFFFFF)[0], 0.77);
  EXPECT_GT(AlphaColorToOklab(0xFFFFB92C)[0], 0.77);  // the default amber takes black text
}

TEST(DefaultAppearanceColors, FillsTheTwentyNineColours) {
  // The array takes its size from Count. If Count grew, the new entries here would be zero and the
  // comparison would fail; if it shrank, the initialiser would no longer compile.
  const TAlphaColor expected[TiAppearanceColors::Count] = {
      0xFF275576, 0xFF5791DF, 0xFFF44336, 0xFF83D64E, 0xFFF08000, 0xFFFFB92C, 0xFFF08000, 0xFFC00000,
      0xFFC00000, 0xFFFFFFFF, 0xFF444444, 0xFF999999, 0xFF000000, 0xFFFFFFFF, 0xFF7A7A7A, 0xFF333333,
      0xFFCECECE, 0xFF595959, 0xFF000000, 0xFF7A7A7A, 0xFFF7F7F7, 0xFFEEEEEE, 0xFF333333, 0xFFFFFFFF,
      0xFFF7F7F7, 0xFFD3D3D3, 0xFFCECECE, 0xF7222222, 0xFFFFFFFF,
  };
  TiAppearanceColors colors;
  // The fill value does not occur in the table, so an index that DefaultAppearanceColors leaves
  // unwritten shows up as a mismatch.
  colors.Colors.fill(0x12345678);
  DefaultAppearanceColors(colors);
  for (int i = 0; i < TiAppearanceColors::Count; ++i) EXPECT_EQ(colors[i], expected[i]) << "index " << i;
  for (int i = 0; i < TiAppearanceColors::Count; ++i)
    EXPECT_EQ(colors[i] >> 24 == 0xFF, i != 27) << "only index 27 is translucent, index " << i;
}

// --- Hexadecimal text --------------------------------------------------------------------------

TEST(TiColorSpacesHex, RGBToHexRoundsTiesToEvenAndWritesUpperCase) {
  struct TCase {
    TiVector3 rgb;
    const char16_t* hex;
  };
  // The last case tells the order of the two roundings apart: 0.0019 times 255 is 0.48 and would
  // give 0, while 0.0019 taken to 0.002 first gives 0.51 and so 1. In the case before it, 1.0001
  // and -0.0001 become 1 and 0 at three decimals and so pass the range check.
  const TCase cases[] = {
      {{1, 0.5, 0}, u"#FF8000"},       // 127.5 rounds to 128
      {{0, 0, 0}, u"#000000"},
      {{1, 1, 1}, u"#FFFFFF"},
      {{0.67, 0.8, 0.94}, u"#ABCCF0"},  // 170.85, 204, 239.7
      {{1.0001, -0.0001, 0.0004}, u"#FF0000"},  // the reference's tolerance at either end
      {{0.0019, 0.0021, 0.002}, u"#010101"},    // rounded to 0.002 first: 0.51 -> 1
  };
  for (const TCase& c : cases) EXPECT_EQ(TiColorSpaces::RGBToHex(c.rgb), String(c.hex));
}

TEST(TiColorSpacesHex, ChannelsOutsideTheGamutRaise) {
  // Each colour has one bad channel, in a different position each time. 1.002 is still above 1
  // after rounding to three decimals, so the tolerance does not cover it.
  for (const TiVector3& rgb : {TiVector3{1.5, 0, 0}, TiVector3{0, -0.01, 0}, TiVector3{0, 0, 1.002}}) {
    try {
      TiColorSpaces::RGBToHex(rgb);
      ADD_FAILURE() << "no error for " << rgb[0] << ", " << rgb[1] << ", " << rgb[2];
    } catch (const EConvertError& e) {
      // rfind with start position 0 can only match at the very beginning, which makes this a test
      // for the prefix.
      EXPECT_EQ(e.Message().rfind(u"Illegal RGB Value: ", 0), 0u) << e.what();
    }
  }
  // This block checks the full text only. It would pass if nothing were thrown, but the loop above
  // already demands the error for the same colour.
  try {
    TiColorSpaces::RGBToHex({1.5, 0, 0});
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Illegal RGB Value: 1.5");
  }
}

TEST(TiColorSpacesHex, HexToRGBReadsThreePairsAfterTheFirstCharacter) {
  ExpectNear(TiColorSpaces::HexToRGB(u"#FF8000"), {1, 128 / 255.0, 0}, 1e-15);
  ExpectNear(TiColorSpaces::HexToRGB(u"#ff8000"), {1, 128 / 255.0, 0}, 1e-15);
  ExpectNear(TiColorSpaces::HexToRGB(u"xFF8000"), {1, 128 / 255.0, 0}, 1e-15);     // not examined
  ExpectNear(TiColorSpaces::HexToRGB(u"#0A141Ezz"), {10 / 255.0, 20 / 255.0, 30 / 255.0}, 1e-15);  // tail ignored
}

TEST(TiColorSpacesHex, MissingOrBadPairsRaiseConversionErrors) {
  // Each text breaks one of the three pairs. "#FF800" leaves one digit for the last pair, and
  // "#-F8000" and "# F8000" show that a sign or a blank does not count as a digit. "FF8000" loses
  // its first F as the skipped character, which leaves F8, 00 and a lone 0.
  for (const char16_t* hex : {u"", u"#", u"#FF80", u"#FF800", u"#FF80G0", u"#-F8000", u"# F8000", u"FF8000"})
    EXPECT_THROW(TiColorSpaces::HexToRGB(hex), EConvertError) << ToUtf8(hex);
}

// --- HSLuv, HPLuv and the chain under them ------------------------------------------------------

TEST(TiColorSpaces, PrimariesMatchTheReferenceValues) {
  struct TCase {
    const char16_t* hex;
    TiVector3 hsluv;
    double chroma;
  };
  const TCase cases[] = {
      {u"#FF0000", {12.177050630061776, 100, 53.23711559542933}, 179.04},
      {u"#00FF00", {127.71501294924047, 100, 87.73551910965973}, 135.78},
      {u"#0000FF", {265.8743202181779, 100, 32.30087290398002}, 130.69},
  };
  for (const TCase& c : cases) {
    ExpectNear(TiColorSpaces::HexToHSLUV(c.hex), c.hsluv, 1e-9);
    const TiVector3 lch = TiColorSpaces::RGBToLCH(TiColorSpaces::HexToRGB(c.hex));
    // The component orders differ: HSLuv is hue, saturation, lightness, while LCH is lightness,
    // chroma, hue. The tolerance is wide because the chroma is given to two decimals only.
    ExpectNear(lch, {c.hsluv[2], c.chroma, c.hsluv[0]}, 0.01);
    EXPECT_EQ(TiColorSpaces::HSLUVToHex(c.hsluv), String(c.hex));
  }
}

TEST(TiColorSpaces, GreysHaveNoHueOrSaturation) {
  ExpectNear(TiColorSpaces::HexToHSLUV(u"#FFFFFF"), {0, 0, 100}, 1e-8);
  EXPECT_EQ(TiColorSpaces::HexToHSLUV(u"#000000"), (TiVector3{0, 0, 0}));
  const TiVector3 grey = TiColorSpaces::HexToHPLUV(u"#777777");
  // The hue must be exactly 0. An angle computed from the tiny rounding rest of a grey could be
  // anything, so a near-zero saturation does not excuse a stray hue.
  EXPECT_EQ(grey[0], 0.0);
  EXPECT_NEAR(grey[1], 0.0, 1e-8);
  // At lightness 100 or 0 the given hue and saturation must have no effect.
  EXPECT_EQ(TiColorSpaces::HSLUVToHex({200, 0, 100}), u"#FFFFFF");
  EXPECT_EQ(TiColorSpaces::HPLUVToHex({200, 50, 0}), u"#000000");
}

// As the reference's own suite checks: every colour of a grid comes back from HSLuv and HPLuv.
TEST(TiColorSpaces, HexRoundTripsThroughHSLuvAndHPLuv) {
  static const char16_t* digits = u"0123456789ABCDEF";
  int checked = 0;
  // Steps of 3 give the six digits 0, 3, 6, 9, C and F per channel, so 6 * 6 * 6 = 216 colours,
  // the count checked at the end.
  for (int r = 0; r < 16; r += 3)
    for (int g = 0; g < 16; g += 3)
      for (int b = 0; b < 16; b += 3) {
        String hex = u"#";
        // Multiplying by 17 doubles a digit: 3 becomes 51, which is 0x33. The braces append both
        // digits, high one first.
        for (int v : {r * 17, g * 17, b * 17}) hex += {digits[v / 16], digits[v % 16]};
        ASSERT_EQ(TiColorSpaces::HSLUVToHex(TiColorSpaces::HexToHSLUV(hex)), hex);
        ASSERT_EQ(TiColorSpaces::HPLUVToHex(TiColorSpaces::HexToHPLUV(hex)), hex);
        ++checked;
      }
  EXPECT_EQ(checked, 216);
}

// Full saturation lies on the edge of the gamut for every hue in HSLuv, and inside it in HPLuv.
TEST(TiColorSpaces, FullSaturationReachesTheGamutEdge) {
  for (double lightness : {5.0, 30.0, 50.0, 75.0, 95.0})
    for (double hue = 0; hue < 360; hue += 7.5) {
      const TiVector3 edge = TiColorSpaces::HSLuvToRGB({hue, 100, lightness});
      // Holds the smallest distance of any channel from 0 or 1. A colour lies on the surface of
      // the RGB cube when at least one channel sits at an end, so this must come out near zero.
      double toEdge = 1;
      for (double ch : edge) {
        EXPECT_GE(ch, -1e-9);
        EXPECT_LE(ch, 1 + 1e-9);
        toEdge = std::min({toEdge, std::abs(ch), std::abs(ch - 1)});
      }
      EXPECT_LT(toEdge, 1e-9) << "hue " << hue << " lightness " << lightness;

      // For HPLuv only staying inside the cube is required, so no distance to the edge is
      // measured.
      for (double ch : TiColorSpaces::HPLuvToRGB({hue, 100, lightness})) {
        EXPECT_GE(ch, -1e-9);
        EXPECT_LE(ch, 1 + 1e-9);
      }
    }
}

TEST(TiColorSpaces, SafeChromaIsTheSmallestChromaOverAllHues) {
  for (double lightness : {10.0, 50.0, 90.0}) {
    double smallest = 1e300;
    for (double hue = 0; hue < 360; hue += 0.25) smallest = std::min(smallest, TiColorSpaces::MaxChromaForLH(lightness, hue));
    // A scan in steps of a quarter degree may miss the true minimum and end slightly above it.
    // Hence the relative tolerance here, and the one-sided check below that the safe chroma does
    // not exceed any sampled one.
    EXPECT_NEAR(TiColorSpaces::MaxSafeChromaForL(lightness), smallest, smallest * 1e-4) << lightness;
    EXPECT_LE(TiColorSpaces::MaxSafeChromaForL(lightness), smallest + 1e-9);
  }
}

TEST(TiColorSpaces, BoundsArePairsPerChannelWithTheGamutOnTheirLines) {
  // Starts with a stale entry, so a size of six proves that GetBounds replaces the contents and
  // does not append.
  std::vector<TiVector2> bounds = {{9, 9}};
  const double lightness = 60;
  TiColorSpaces::GetBounds(lightness, bounds);
  ASSERT_EQ(bounds.size(), 6u);
  // A point of each line, taken back to RGB, has its channel at 0 (even index) or 1 (odd).
  for (int i = 0; i < 6; ++i) {
    // Any u would do, since the whole line belongs to the bound; v follows from slope and
    // intercept.
    const double u = 10;
    const double v = bounds[i][0] * u + bounds[i][1];
    const TiVector3 xyz = TiColorSpaces::LUVToXYZ({lightness, u, v});
    // The vectors are the rows that turn XYZ into linear red, green and blue. i / 2 picks the
    // channel and i % 2 the value it must have: bound 3 is green at 1. No transfer function is
    // needed, as it leaves 0 and 1 where they are.
    const double linear = TiColorSpaces::DotProduct(
        i / 2 == 0 ? TiVector3{3.240969941904521, -1.537383177570093, -0.498610760293}
        : i / 2 == 1 ? TiVector3{-0.96924363628087, 1.87596750150772, 0.041555057407175}
                     : TiVector3{0.055630079696993, -0.20397695888897, 1.056971514242878},
        xyz);
    EXPECT_NEAR(linear, i % 2, 1e-9) << "bound " << i;
  }
}

TEST(TiColorSpaces, RayLengthIsNegativeBehindTheRay) {
  // Angle 0 points along the positive u axis, so the length is simply the u at which the line
  // crosses v = 0.
  const TiLength ahead = TiColorSpaces::LengthOfRayUntilIntersect(0, {-1, 2});  // v = 2 - u meets u = 2
  EXPECT_TRUE(ahead.GreaterEqualZero);
  EXPECT_DOUBLE_EQ(ahead.Length, 2);
  const TiLength behind = TiColorSpaces::LengthOfRayUntilIntersect(0, {1, 2});  // meets u = -2
  EXPECT_FALSE(behind.GreaterEqualZero);
  EXPECT_DOUBLE_EQ(behind.Length, -2);
}

TEST(TiColorSpaces, TransferFunctionThresholdsAndInverse) {
  // The threshold itself still belongs to the linear piece, in both directions.
  EXPECT_DOUBLE_EQ(TiColorSpaces::ToLinear(0.04045), 0.04045 / 12.92);
  EXPECT_DOUBLE_EQ(TiColorSpaces::FromLinear(0.0031308), 0.0031308 * 12.92);
  EXPECT_DOUBLE_EQ(TiColorSpaces::ToLinear(1), 1);
  // 1/64 is exact in binary, so the sum gathers no error and the loop really reaches 1.
  for (double c = 0; c <= 1; c += 1 / 64.0) EXPECT_NEAR(TiColorSpaces::FromLinear(TiColorSpaces::ToLinear(c)), c, 1e-12);
  EXPECT_DOUBLE_EQ(TiColorSpaces::YToL(1), 100);
  EXPECT_DOUBLE_EQ(TiColorSpaces::YToL(0.005), 0.005 * TiColorSpaces::Kappa);  // the linear part below epsilon
  // The values lie on both sides of lightness 8, where the linear piece and the cube root meet.
  for (double l : {0.5, 8.0, 8.5, 50.0, 100.0}) EXPECT_NEAR(TiColorSpaces::YToL(TiColorSpaces::LToY(l)), l, 1e-6) << l;
}

TEST(TiColorSpaces, InternalRoundTiesToEven) {
  EXPECT_EQ(TiColorSpaces::InternalRound(2.5, 0), 2);
  EXPECT_EQ(TiColorSpaces::InternalRound(3.5, 0), 4);
  EXPECT_EQ(TiColorSpaces::InternalRound(-2.5, 0), -2);
  // 1.25 is exact in binary and so a true tie at one decimal: 12.5 goes to the even 12, giving
  // 1.2.
  EXPECT_EQ(TiColorSpaces::InternalRound(1.25, 1), 1.2);
  EXPECT_EQ(TiColorSpaces::InternalRound(0.12345, 3), 0.123);
  // Three decimals first: 0.0019 is 0.002 (0.51, so 1) and 0.9998 is 1.
  EXPECT_EQ(TiColorSpaces::RGBPrepare({0.5, 0.0019, 0.9998}), (std::vector<int>{128, 1, 255}));
}
