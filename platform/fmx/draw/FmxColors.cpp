/*
 * Computes opacity, interpolation and hue, saturation and lightness changes on packed 32-bit
 * colours. ChangeHSL converts to floats with RGBtoHSL and back with HSLtoRGB, with hue measured in
 * turns from 0 to 1, and then restores the original alpha.
 */
#include "platform/fmx/draw/FmxColors.h"

#include <algorithm>
#include <cmath>

namespace fmx {

float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

namespace {

// The platform rounds channel values with Round, which sends halves to the even neighbour.
std::uint8_t ChannelFromUnit(float v) {
  return std::uint8_t(std::nearbyint(Clamp01(v) * 255.0f));
}

float HueToChannel(float m1, float m2, float h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  // Rises over the first sixth of the turn, stays at m2 up to the half, falls until two thirds,
  // then stays at m1.
  if (6 * h < 1) return m1 + (m2 - m1) * h * 6;
  if (2 * h < 1) return m2;
  if (3 * h < 2) return m1 + (m2 - m1) * (2.0f / 3 - h) * 6;
  return m1;
}

}  // namespace

TAlphaColor MakeColor(TAlphaColor color, float opacity) {
  if (opacity >= 1) return color;
  const float a = GetA(color) * std::max(opacity, 0.0f);  // NaN opacity gives 0 as well
  return (color & 0x00FFFFFFu) | (TAlphaColor(std::isnan(a) ? 0 : int(a)) << 24);
}

TAlphaColor InterpolateColor(TAlphaColor start, TAlphaColor stop, float t) {
  t = Clamp01(t);
  TAlphaColor result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = int((start >> shift) & 0xFF);
    const int b = int((stop >> shift) & 0xFF);
    // The result leans toward the start colour: halfway from 0 to 255 gives 127, but from 255 to 0
    // gives 128.
    const int v = a + int((b - a) * t);  // int() truncates toward zero, as Trunc
    result |= TAlphaColor(std::clamp(v, 0, 255)) << shift;
  }
  return result;
}

void RGBtoHSL(TAlphaColor color, float& h, float& s, float& l) {
  const float r = GetR(color) / 255.0f, g = GetG(color) / 255.0f, b = GetB(color) / 255.0f;
  const float cmax = std::max({r, g, b}), cmin = std::min({r, g, b});
  l = (cmax + cmin) / 2;
  if (cmax == cmin) {
    h = 0;
    s = 0;
    return;
  }
  const float d = cmax - cmin;
  s = l < 0.5f ? d / (cmax + cmin) : d / (2 - cmax - cmin);
  if (r == cmax)
    h = (g - b) / d;
  else if (g == cmax)
    h = 2 + (b - r) / d;
  else
    h = 4 + (r - g) / d;
  h /= 6;
  // Red with more blue than green comes out negative: magenta gives -1/6, which wraps to 5/6.
  if (h < 0) h += 1;
}

TAlphaColor HSLtoRGB(float h, float s, float l) {
  h = std::isfinite(h) ? h - std::floor(h) : 0.0f;
  s = Clamp01(s);
  l = Clamp01(l);
  if (s == 0) {
    const std::uint8_t v = ChannelFromUnit(l);
    return MakeColor(v, v, v);
  }
  const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
  const float m1 = 2 * l - m2;
  return MakeColor(ChannelFromUnit(HueToChannel(m1, m2, h + 1.0f / 3)), ChannelFromUnit(HueToChannel(m1, m2, h)),
                   ChannelFromUnit(HueToChannel(m1, m2, h - 1.0f / 3)));
}

TAlphaColor ChangeHSL(TAlphaColor color, float dH, float dS, float dL) {
  float h, s, l;
  RGBtoHSL(color, h, s, l);
  // The hue sum is clamped, not wrapped: 0.9 + 0.2 stops at 1, which HSLtoRGB takes as 0, red.
  // Greys have hue 0, so added saturation tints them red.
  const TAlphaColor rgb = HSLtoRGB(Clamp01(h + dH), Clamp01(s + dS), Clamp01(l + dL));
  return (rgb & 0x00FFFFFFu) | (color & 0xFF000000u);
}

}  // namespace fmx
