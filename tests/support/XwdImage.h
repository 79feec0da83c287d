#pragma once
// A screen dump of xwd (X Window Dump, version 7, ZPixmap), read back pixel by pixel, for tests
// that check what a real X server shows.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// The dump of the root window: 16 or 32 bits a pixel, or 24 (packed) when windows of another
// visual class than the root's are on the screen and xwd composes the picture from them.
struct TXwdImage {
  int Width = 0, Height = 0, BytesPerPixel = 0, BytesPerLine = 0;
  bool MsbFirst = false;
  std::uint32_t Masks[3] = {};
  std::string Pixels;

  bool Load(const std::string& bytes) {
    auto card = [&](size_t index) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * 4;
      return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (bytes.size() < 100 || card(1) != 7 || card(2) != 2) return false;
    const std::uint32_t headerSize = card(0), colours = card(19);
    Width = int(card(4));
    Height = int(card(5));
    MsbFirst = card(7) != 0;
    BytesPerLine = int(card(12));
    BytesPerPixel = int(card(11)) / 8;
    Masks[0] = card(14);
    Masks[1] = card(15);
    Masks[2] = card(16);
    const size_t start = headerSize + size_t(colours) * 12;
    if (bytes.size() < start + size_t(BytesPerLine) * size_t(Height)) return false;
    Pixels = bytes.substr(start);
    return BytesPerPixel >= 2 && BytesPerPixel <= 4;
  }

  // In one block: a screen dump is megabytes, which a character at a time reads slowly under the
  // sanitizers.
  bool LoadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    return Load(bytes.str());
  }

  // 0xRRGGBB, each channel scaled from its mask's width to 8 bits.
  std::uint32_t At(int x, int y) const {
    const auto* p = reinterpret_cast<const unsigned char*>(Pixels.data()) + size_t(y) * BytesPerLine +
                    size_t(x) * BytesPerPixel;
    std::uint32_t v = 0;
    const int n = BytesPerPixel;
    for (int i = 0; i < n; ++i) v |= std::uint32_t(p[MsbFirst ? n - 1 - i : i]) << (8 * i);
    std::uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t mask = Masks[c];
      if (!mask) continue;
      int shift = 0;
      while (!((mask >> shift) & 1)) ++shift;
      const std::uint32_t max = mask >> shift;
      rgb = rgb << 8 | (((v & mask) >> shift) * 255 + max / 2) / max;
    }
    return rgb;
  }
};

// Each channel within `tolerance` (a 16-bit screen keeps 5 or 6 bits of it).
inline bool NearRgb(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}
