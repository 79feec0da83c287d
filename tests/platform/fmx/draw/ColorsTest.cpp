/*
 * Pins the packed colour arithmetic to exact values: building and splitting 0xAARRGGBB numbers,
 * scaling opacity, blending, converting to and from HSL, and turning Windows colours round. The
 * tests share no state, and most are tables of inputs with a worked result. Channel results are
 * compared bit for bit, so truncating where the code should round, or the reverse, fails here;
 * only the HSL floats get a tolerance.
 */
#include "platform/fmx/draw/FmxColors.h"

#include <gtest/gtest.h>

namespace fmx {
namespace {

TEST(ColorsTest, NamedColoursHaveThePlatformsValues) {
  // The ones that differ from what a guess would give: the platform's Green is half-bright.
  EXPECT_EQ(TAlphaColors::Green, 0xFF008000u);
  EXPECT_EQ(TAlphaColors::Lime, 0xFF00FF00u);
  EXPECT_EQ(TAlphaColors::Gray, 0xFF808080u);
  EXPECT_EQ(TAlphaColors::Silver, 0xFFC0C0C0u);
  EXPECT_EQ(TAlphaColors::Orange, 0xFFFFA500u);
  EXPECT_EQ(TAlphaColors::Navy, 0xFF000080u);
  EXPECT_EQ(TAlphaColors::Null, 0u);
}

TEST(ColorsTest, ChannelsAndMakeColor) {
  // Alpha is the last argument but lands in the top byte. The static_assert also keeps MakeColor
  // usable in constant expressions.
  constexpr TAlphaColor c = MakeColor(0x12, 0x34, 0x56, 0x78);
  static_assert(c == 0x78123456u);
  EXPECT_EQ(GetA(c), 0x78);
  EXPECT_EQ(GetR(c), 0x12);
  EXPECT_EQ(GetG(c), 0x34);
  EXPECT_EQ(GetB(c), 0x56);
  // Leaving alpha out gives an opaque colour.
  EXPECT_EQ(MakeColor(1, 2, 3), 0xFF010203u);
  const TAlphaColorRec rec(c);
  EXPECT_EQ(rec.A, 0x78);
  EXPECT_EQ(rec.B, 0x56);
  EXPECT_EQ(rec.Color(), c);
}

// The factor is limited to 0..1 before it multiplies alpha, so 2 behaves like 1 and -1 like 0. The
// product is truncated: 0x80 is 128, and half of it is 64, or 0x40.
TEST(ColorsTest, OpacityScalesAlphaOnly) {
  const struct {
    TAlphaColor color;
    float opacity;
    TAlphaColor expected;
  } cases[] = {
      {0xFF123456u, 1, 0xFF123456u},
      {0xFF123456u, 0.5f, 0x7F123456u},  // 127.5 truncated
      {0x80123456u, 0.5f, 0x40123456u},
      {0xFF123456u, 0, 0x00123456u},
      {0xFF123456u, 2, 0xFF123456u},
      {0xFF123456u, -1, 0x00123456u},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeColor(c.color, c.opacity), c.expected) << c.opacity;
}

// Each channel is the start plus the truncated step. At a quarter of the way from 0x00FF0000 to
// 0xFF0000FF the step is 63.75, cut to 63: alpha and blue rise to 0x3F while red falls from 255 to
// 192, or 0xC0.
TEST(ColorsTest, InterpolateColorPerChannel) {
  const struct {
    TAlphaColor start, stop;
    float t;
    TAlphaColor expected;
  } cases[] = {
      {0xFF000000u, 0xFFFFFFFFu, 0, 0xFF000000u},
      {0xFF000000u, 0xFFFFFFFFu, 1, 0xFFFFFFFFu},
      {0xFF000000u, 0xFFFFFFFFu, 0.5f, 0xFF7F7F7Fu},  // Start + Trunc(127.5)
      {0xFFFFFFFFu, 0xFF000000u, 0.5f, 0xFF808080u},  // Start + Trunc(-127.5) rounds towards the start
      {0x00FF0000u, 0xFF0000FFu, 0.25f, 0x3FC0003Fu},  // alpha animates too
      {0xFF000000u, 0xFFFFFFFFu, 1.5f, 0xFFFFFFFFu},   // overshoot stays at the stop colour
      {0xFF000000u, 0xFFFFFFFFu, -1, 0xFF000000u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InterpolateColor(c.start, c.stop, c.t), c.expected) << std::hex << c.start << " " << c.t;
}

// Hue is a fraction of the circle, not degrees. Greys have no hue and report 0 for both hue and
// saturation.
TEST(ColorsTest, RgbToHslKnownValues) {
  const struct {
    TAlphaColor color;
    float h, s, l;
  } cases[] = {
      {TAlphaColors::Red, 0, 1, 0.5f},
      {TAlphaColors::Lime, 1.0f / 3, 1, 0.5f},
      {TAlphaColors::Blue, 2.0f / 3, 1, 0.5f},
      {TAlphaColors::Yellow, 1.0f / 6, 1, 0.5f},
      {TAlphaColors::Fuchsia, 5.0f / 6, 1, 0.5f},  // a hue below 0 wraps to the top of the range
      {TAlphaColors::White, 0, 0, 1},
      {TAlphaColors::Black, 0, 0, 0},
      {TAlphaColors::Gray, 0, 0, 128.0f / 255},
      {TAlphaColors::Navy, 2.0f / 3, 1, 64.0f / 255},
      {0x40FF0000u, 0, 1, 0.5f},  // alpha plays no part
  };
  for (const auto& c : cases) {
    // Starting from -1, which is no valid result, shows up an output that was never written.
    float h = -1, s = -1, l = -1;
    RGBtoHSL(c.color, h, s, l);
    EXPECT_NEAR(h, c.h, 1e-5f) << std::hex << c.color;
    EXPECT_NEAR(s, c.s, 1e-5f) << std::hex << c.color;
    EXPECT_NEAR(l, c.l, 1e-5f) << std::hex << c.color;
  }
}

TEST(ColorsTest, HslToRgbKnownValues) {
  EXPECT_EQ(HSLtoRGB(0, 1, 0.5f), TAlphaColors::Red);
  EXPECT_EQ(HSLtoRGB(1.0f / 3, 1, 0.5f), TAlphaColors::Lime);
  EXPECT_EQ(HSLtoRGB(0.5f, 1, 0.5f), TAlphaColors::Aqua);
  EXPECT_EQ(HSLtoRGB(0, 0, 0.5f), 0xFF808080u);  // 127.5 goes to the even 128
  EXPECT_EQ(HSLtoRGB(0.3f, 0.7f, 1), TAlphaColors::White);
  // Hues wrap around the circle.
  EXPECT_EQ(HSLtoRGB(1, 1, 0.5f), TAlphaColors::Red);
  EXPECT_EQ(HSLtoRGB(-1.0f / 3, 1, 0.5f), TAlphaColors::Blue);
}

// HSL carries no alpha, so the way back yields an opaque colour: 0x80C08040 returns as 0xFFC08040.
TEST(ColorsTest, HslRoundTripGivesTheOpaqueColour) {
  const TAlphaColor colors[] = {0xFF123456u, 0xFFFEDCBAu, 0xFF808000u, 0xFF00FF7Fu, 0xFF7F7F80u,
                                0x80C08040u, 0xFF010101u, 0xFFFF00FEu, 0x00336699u};
  for (TAlphaColor c : colors) {
    float h, s, l;
    RGBtoHSL(c, h, s, l);
    EXPECT_EQ(HSLtoRGB(h, s, l), c | 0xFF000000u) << std::hex << c;
  }
}

TEST(ColorsTest, ChangeHslClampsAndKeepsAlpha) {
  // The arguments are added to the colour's own HSL. Red has lightness 0.5, so 0.25 more makes
  // 0.75, where green and blue come to 127.5 and round to 0x80.
  EXPECT_EQ(ChangeHSL(0x80FF0000u, 0, 0, 0.25f), 0x80FF8080u);
  EXPECT_EQ(ChangeHSL(0x80FF0000u, 0, 0, 1), 0x80FFFFFFu);    // lightness stops at 1
  EXPECT_EQ(ChangeHSL(TAlphaColors::Red, 0, -1, 0), 0xFF808080u);  // no saturation left: grey
  EXPECT_EQ(ChangeHSL(TAlphaColors::Red, 1.0f / 3, 0, 0), TAlphaColors::Lime);
  // Blue's hue is 2/3, and 0.5 more would be 7/6. Wrapping that would give 1/6, which is yellow,
  // so this case tells clamping from wrapping.
  EXPECT_EQ(ChangeHSL(TAlphaColors::Blue, 0.5f, 0, 0), TAlphaColors::Red);  // hue stops at 1, which is red
}

TEST(ColorsTest, WindowsColourToAlphaColour) {
  // Windows keeps red in the lowest byte: 0x11 is red, 0x22 green and 0x33 blue, so red and blue
  // change places.
  EXPECT_EQ(ColorToAlphaColor(0x00332211u), 0xFF112233u);
  EXPECT_EQ(ColorToAlphaColor(0x000000FFu), TAlphaColors::Red);
  EXPECT_EQ(ColorToAlphaColor(0xFF332211u), 0xFF112233u);  // the top byte is no alpha
}

}  // namespace
}  // namespace fmx
