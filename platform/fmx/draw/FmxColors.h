// Alpha colours ($AARRGGBB, not premultiplied): the platform's named colours, channel access,
// opacity scaling, interpolation for colour animations and the platform's HSL conversion.
#pragma once

#include <cstdint>

namespace fmx {

using TAlphaColor = std::uint32_t;  // $AARRGGBB, not premultiplied

// The platform's named colours (its TAlphaColors values).
namespace TAlphaColors {
inline constexpr TAlphaColor Null = 0x00000000u;
inline constexpr TAlphaColor Alpha = 0xFF000000u;
inline constexpr TAlphaColor Black = 0xFF000000u;
inline constexpr TAlphaColor White = 0xFFFFFFFFu;
inline constexpr TAlphaColor Red = 0xFFFF0000u;
inline constexpr TAlphaColor Green = 0xFF008000u;
inline constexpr TAlphaColor Lime = 0xFF00FF00u;
inline constexpr TAlphaColor Blue = 0xFF0000FFu;
inline constexpr TAlphaColor Yellow = 0xFFFFFF00u;
inline constexpr TAlphaColor Aqua = 0xFF00FFFFu;
inline constexpr TAlphaColor Cyan = 0xFF00FFFFu;
inline constexpr TAlphaColor Fuchsia = 0xFFFF00FFu;
inline constexpr TAlphaColor Magenta = 0xFFFF00FFu;
inline constexpr TAlphaColor Gray = 0xFF808080u;
inline constexpr TAlphaColor Grey = 0xFF808080u;
inline constexpr TAlphaColor Silver = 0xFFC0C0C0u;
inline constexpr TAlphaColor Maroon = 0xFF800000u;
inline constexpr TAlphaColor Navy = 0xFF000080u;
inline constexpr TAlphaColor Olive = 0xFF808000u;
inline constexpr TAlphaColor Purple = 0xFF800080u;
inline constexpr TAlphaColor Teal = 0xFF008080u;
inline constexpr TAlphaColor Orange = 0xFFFFA500u;
inline constexpr TAlphaColor Darkorange = 0xFFFF8C00u;
inline constexpr TAlphaColor Orangered = 0xFFFF4500u;
inline constexpr TAlphaColor Gold = 0xFFFFD700u;
inline constexpr TAlphaColor Pink = 0xFFFFC0CBu;
inline constexpr TAlphaColor Brown = 0xFFA52A2Au;
inline constexpr TAlphaColor Crimson = 0xFFDC143Cu;
inline constexpr TAlphaColor Darkred = 0xFF8B0000u;
inline constexpr TAlphaColor Tomato = 0xFFFF6347u;
inline constexpr TAlphaColor Coral = 0xFFFF7F50u;
inline constexpr TAlphaColor Salmon = 0xFFFA8072u;
inline constexpr TAlphaColor Darkgreen = 0xFF006400u;
inline constexpr TAlphaColor Forestgreen = 0xFF228B22u;
inline constexpr TAlphaColor Seagreen = 0xFF2E8B57u;
inline constexpr TAlphaColor Lightgreen = 0xFF90EE90u;
inline constexpr TAlphaColor Darkblue = 0xFF00008Bu;
inline constexpr TAlphaColor Midnightblue = 0xFF191970u;
inline constexpr TAlphaColor Royalblue = 0xFF4169E1u;
inline constexpr TAlphaColor Steelblue = 0xFF4682B4u;
inline constexpr TAlphaColor Dodgerblue = 0xFF1E90FFu;
inline constexpr TAlphaColor Cornflowerblue = 0xFF6495EDu;
inline constexpr TAlphaColor Skyblue = 0xFF87CEEBu;
inline constexpr TAlphaColor Lightblue = 0xFFADD8E6u;
inline constexpr TAlphaColor Aliceblue = 0xFFF0F8FFu;
inline constexpr TAlphaColor Indigo = 0xFF4B0082u;
inline constexpr TAlphaColor Violet = 0xFFEE82EEu;
inline constexpr TAlphaColor Orchid = 0xFFDA70D6u;
inline constexpr TAlphaColor Plum = 0xFFDDA0DDu;
inline constexpr TAlphaColor Lavender = 0xFFE6E6FAu;
inline constexpr TAlphaColor Beige = 0xFFF5F5DCu;
inline constexpr TAlphaColor Ivory = 0xFFFFFFF0u;
inline constexpr TAlphaColor Khaki = 0xFFF0E68Cu;
inline constexpr TAlphaColor Tan = 0xFFD2B48Cu;
inline constexpr TAlphaColor Chocolate = 0xFFD2691Eu;
inline constexpr TAlphaColor Turquoise = 0xFF40E0D0u;
inline constexpr TAlphaColor Darkgray = 0xFFA9A9A9u;
inline constexpr TAlphaColor Dimgray = 0xFF696969u;
inline constexpr TAlphaColor Lightgray = 0xFFD3D3D3u;
inline constexpr TAlphaColor Gainsboro = 0xFFDCDCDCu;
inline constexpr TAlphaColor Whitesmoke = 0xFFF5F5F5u;
inline constexpr TAlphaColor Slategray = 0xFF708090u;
inline constexpr TAlphaColor Lightslategray = 0xFF778899u;
inline constexpr TAlphaColor Snow = 0xFFFFFAFAu;
inline constexpr TAlphaColor Linen = 0xFFFAF0E6u;
inline constexpr TAlphaColor Azure = 0xFFF0FFFFu;
inline constexpr TAlphaColor Honeydew = 0xFFF0FFF0u;
inline constexpr TAlphaColor Mintcream = 0xFFF5FFFAu;
inline constexpr TAlphaColor Ghostwhite = 0xFFF8F8FFu;
inline constexpr TAlphaColor Floralwhite = 0xFFFFFAF0u;
inline constexpr TAlphaColor Seashell = 0xFFFFF5EEu;
inline constexpr TAlphaColor Oldlace = 0xFFFDF5E6u;
// The legacy system-palette names the platform keeps.
inline constexpr TAlphaColor LtGray = 0xFFC0C0C0u;
inline constexpr TAlphaColor MedGray = 0xFFA0A0A4u;
inline constexpr TAlphaColor DkGray = 0xFF808080u;
inline constexpr TAlphaColor MoneyGreen = 0xFFC0DCC0u;
inline constexpr TAlphaColor LegacySkyBlue = 0xFFF0CAA6u;
inline constexpr TAlphaColor Cream = 0xFFF0FBFFu;
}  // namespace TAlphaColors

// --- Channels ---------------------------------------------------------------------------------

constexpr std::uint8_t GetA(TAlphaColor c) { return std::uint8_t(c >> 24); }
constexpr std::uint8_t GetR(TAlphaColor c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t GetG(TAlphaColor c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t GetB(TAlphaColor c) { return std::uint8_t(c); }
constexpr TAlphaColor MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF) {
  return (TAlphaColor(a) << 24) | (TAlphaColor(r) << 16) | (TAlphaColor(g) << 8) | TAlphaColor(b);
}

// The platform's record view of a colour, channel by channel.
struct TAlphaColorRec {
  std::uint8_t A = 0, R = 0, G = 0, B = 0;
  constexpr TAlphaColorRec() = default;
  constexpr explicit TAlphaColorRec(TAlphaColor c) : A(GetA(c)), R(GetR(c)), G(GetG(c)), B(GetB(c)) {}
  constexpr TAlphaColor Color() const { return MakeColor(R, G, B, A); }
  constexpr bool operator==(const TAlphaColorRec&) const = default;
};

// --- Derived colours --------------------------------------------------------------------------

// A colour fraction (opacity, gradient offset, channel, HSL value) held to 0..1; NaN reads 0.
float Clamp01(float v);

// The colour with its alpha scaled by `opacity` (truncated, as the platform does); an opacity of
// 1 or more returns the colour unchanged, 0 or less gives alpha 0.
TAlphaColor MakeColor(TAlphaColor color, float opacity);

// Channel by channel Start + Trunc((Stop - Start) * t), alpha included; `t` outside 0..1 is
// clamped so overshooting animation curves stay within the two colours' range.
TAlphaColor InterpolateColor(TAlphaColor start, TAlphaColor stop, float t);

// The platform's HSL model: H, S and L in 0..1 (H = 0 is red, 1/3 green, 2/3 blue). Alpha is
// ignored by RGBtoHSL; HSLtoRGB returns an opaque colour. H outside 0..1 wraps around; S and L
// are clamped to 0..1.
void RGBtoHSL(TAlphaColor color, float& h, float& s, float& l);
TAlphaColor HSLtoRGB(float h, float s, float l);
// Adds the deltas (each result clamped to 0..1, hue included, as the platform does) and keeps
// the colour's alpha.
TAlphaColor ChangeHSL(TAlphaColor color, float dH, float dS, float dL);

// A Windows colour ($00BBGGRR) as an opaque alpha colour ($FFRRGGBB); the top byte is ignored.
constexpr TAlphaColor ColorToAlphaColor(std::uint32_t bgr) {
  return MakeColor(std::uint8_t(bgr), std::uint8_t(bgr >> 8), std::uint8_t(bgr >> 16));
}

}  // namespace fmx
