#include "platform/rtl/SysCp1252.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define CP1252_X86 1
#include <immintrin.h>
#endif

namespace {

// Bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1 control of the
// same value, as Windows does, so every byte survives a round trip.
constexpr std::array<Char, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<Char, 256> kChars = [] {
  std::array<Char, 256> t{};
  for (std::size_t b = 0; b < t.size(); ++b) t[b] = b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : Char(b);
  return t;
}();

// The way back as one byte for every UTF-16 unit, built at compile time so that a conversion
// never branches on the character; a text touches only the few cache lines of the characters it
// holds.
constexpr std::array<std::uint8_t, 0x10000> kBytes = [] {
  std::array<std::uint8_t, 0x10000> t{};
  t.fill(std::uint8_t('?'));
  for (std::uint32_t c = 0; c < 0x100; ++c)
    if (c < 0x80 || c >= 0xA0) t[c] = std::uint8_t(c);
  for (std::uint32_t i = 0; i < kHigh.size(); ++i) t[kHigh[i]] = std::uint8_t(0x80 + i);
  return t;
}();

// One unit at src[i]; a surrogate pair is one "?".
inline void NarrowOne(const Char* src, std::size_t& i, std::size_t count, char* dst, std::size_t& n) {
  const Char c = src[i++];
  dst[n++] = char(kBytes[c]);
  if (IsHighSurrogate(c) && i < count && IsLowSurrogate(src[i])) ++i;
}

#if CP1252_X86
// The AVX2 forms look characters up in registers instead of the tables. The 32 characters of
// bytes 0x80..0x9F hash to distinct places among 64 by a multiplication that keeps the top six
// of sixteen bits; the byte found there is checked against the character that byte stands for,
// so a character outside the code page still gives "?".
constexpr unsigned kHashMultiplier = 985;
constexpr unsigned HashOf(Char c) { return ((unsigned(c) * kHashMultiplier) & 0xFFFF) >> 10; }

constexpr bool HashIsPerfect() {
  bool taken[64] = {};
  for (Char c : kHigh) {
    if (taken[HashOf(c)]) return false;
    taken[HashOf(c)] = true;
  }
  return true;
}
static_assert(HashIsPerfect(), "the characters of bytes 0x80..0x9F must hash to distinct places");

// Sixteen-entry tables for the byte shuffle, each repeated in both halves of a register (the
// shuffle looks up within each half): the byte of each hash place, in four quarters, and the
// low and high byte of the character of each of the 32 bytes, in two halves.
struct TShuffleTables {
  alignas(32) std::uint8_t ByteAt[4][32];
  alignas(32) std::uint8_t CharLow[2][32];
  alignas(32) std::uint8_t CharHigh[2][32];
};

constexpr TShuffleTables kShuffle = [] {
  TShuffleTables t{};
  // A free place gives 0x80: its character (U+20AC) hashes elsewhere, so the check fails there.
  for (auto& quarter : t.ByteAt)
    for (auto& b : quarter) b = 0x80;
  const auto put = [](std::uint8_t (&table)[32], unsigned at, std::uint8_t value) {
    table[at] = table[16 + at] = value;
  };
  for (unsigned j = 0; j < kHigh.size(); ++j) {
    const unsigned h = HashOf(kHigh[j]);
    put(t.ByteAt[h >> 4], h & 15, std::uint8_t(0x80 + j));
    put(t.CharLow[j >> 4], j & 15, std::uint8_t(kHigh[j] & 0xFF));
    put(t.CharHigh[j >> 4], j & 15, std::uint8_t(kHigh[j] >> 8));
  }
  return t;
}();

__attribute__((target("avx2"))) inline __m256i Table(const std::uint8_t (&table)[32]) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(table));
}

// The entry of a 32-entry table (two halves) at each byte's index 0..31.
__attribute__((target("avx2"))) inline __m256i Lookup32(__m256i first, __m256i second, __m256i index) {
  // The blend follows each byte's top bit, which the shift brings from bit 4 of the index.
  return _mm256_blendv_epi8(_mm256_shuffle_epi8(first, index), _mm256_shuffle_epi8(second, index),
                            _mm256_slli_epi16(index, 3));
}
#endif

}  // namespace

Char Cp1252ToChar(std::uint8_t b) { return kChars[b]; }

bool Cp1252HasAvx2() {
#if CP1252_X86
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

std::size_t Cp1252Narrow(const Char* src, std::size_t count, char* dst) {
  return Cp1252HasAvx2() ? Cp1252NarrowAvx2(src, count, dst) : Cp1252NarrowSse2(src, count, dst);
}

void Cp1252Widen(const std::uint8_t* src, std::size_t count, Char* dst) {
  if (Cp1252HasAvx2())
    Cp1252WidenAvx2(src, count, dst);
  else
    Cp1252WidenSse2(src, count, dst);
}

std::size_t Cp1252NarrowSse2(const Char* src, std::size_t count, char* dst) {
  std::size_t n = 0, i = 0;
#if defined(__SSE2__)
  // Blocks of 16: Latin-1 without the C1 controls (the characters that are their own byte)
  // narrows as it stands. Any other block goes through the table without a branch on the
  // character (a compressed text has a C1 code in nearly every block, at random places); only a
  // block holding a surrogate goes a character at a time.
  const __m128i lowByte = _mm_set1_epi16(0xFF), highBits = _mm_set1_epi16(short(0xFF80));
  const __m128i bias = _mm_set1_epi16(short(0x8000));
  const __m128i latin1 = _mm_set1_epi16(0xA0), latin1Count = _mm_set1_epi16(short(0x60 - 0x8000));
  const __m128i surrogates = _mm_set1_epi16(short(0xD800)), surrogateCount = _mm_set1_epi16(short(0x800 - 0x8000));
  // Lanes of 0xFFFF where the unit lies in [start, start + count); the unsigned comparison through
  // the sign bias.
  const auto inRange = [&](__m128i v, __m128i start, __m128i biasedCount) {
    return _mm_cmplt_epi16(_mm_xor_si128(_mm_sub_epi16(v, start), bias), biasedCount);
  };
  const auto ownByte = [&](__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(v, highBits), _mm_setzero_si128()),
                        inRange(v, latin1, latin1Count));
  };
  while (i + 16 <= count) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
    if (_mm_movemask_epi8(_mm_packs_epi16(ownByte(a), ownByte(b))) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n),
                       _mm_packus_epi16(_mm_and_si128(a, lowByte), _mm_and_si128(b, lowByte)));
    } else if (_mm_movemask_epi8(
                   _mm_or_si128(inRange(a, surrogates, surrogateCount), inRange(b, surrogates, surrogateCount))) == 0) {
      // Eight bytes gathered in a register (little-endian, as every SSE2 machine is) and stored
      // at once: one store per character would be what limits the loop.
      for (std::size_t h = 0; h < 16; h += 8) {
        std::uint64_t bytes = 0;
        for (std::size_t k = 0; k < 8; ++k) bytes |= std::uint64_t(kBytes[src[i + h + k]]) << (8 * k);
        std::memcpy(dst + n + h, &bytes, 8);
      }
    } else {
      for (const std::size_t end = i + 16; i < end;) NarrowOne(src, i, count, dst, n);
      continue;
    }
    i += 16;
    n += 16;
  }
#endif
  while (i < count) NarrowOne(src, i, count, dst, n);
  return n;
}

void Cp1252WidenSse2(const std::uint8_t* src, std::size_t count, Char* dst) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Blocks of 16 without a byte of 0x80..0x9F (most of any text) are widened as they stand.
  const __m128i c1Bits = _mm_set1_epi8(char(0xE0)), c1 = _mm_set1_epi8(char(0x80)), zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, c1Bits), c1)) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
    } else {
      for (std::size_t k = 0; k < 16; ++k) dst[i + k] = kChars[src[i + k]];
    }
  }
#endif
  for (; i < count; ++i) dst[i] = kChars[src[i]];
}

#if CP1252_X86

// Blocks of 32 units. The low and the high bytes of the units are packed apart (in the order of
// the packing, which works in halves of the register, put right by the final permutation); a
// block of units that are their own byte is its low bytes, any other is looked up in registers.
__attribute__((target("avx2"))) std::size_t Cp1252NarrowAvx2(const Char* src, std::size_t count, char* dst) {
  std::size_t n = 0, i = 0;
  const __m256i lowByte = _mm256_set1_epi16(0xFF), zero = _mm256_setzero_si256();
  const __m256i c1Bits = _mm256_set1_epi8(char(0xE0)), c1 = _mm256_set1_epi8(char(0x80));
  const __m256i surrogateBits = _mm256_set1_epi8(char(0xF8)), surrogate = _mm256_set1_epi8(char(0xD8));
  const __m256i multiplier = _mm256_set1_epi16(short(kHashMultiplier)), index = _mm256_set1_epi8(0x1F);
  const __m256i question = _mm256_set1_epi8('?');
  const __m256i byteAt0 = Table(kShuffle.ByteAt[0]), byteAt1 = Table(kShuffle.ByteAt[1]);
  const __m256i byteAt2 = Table(kShuffle.ByteAt[2]), byteAt3 = Table(kShuffle.ByteAt[3]);
  const __m256i charLow0 = Table(kShuffle.CharLow[0]), charLow1 = Table(kShuffle.CharLow[1]);
  const __m256i charHigh0 = Table(kShuffle.CharHigh[0]), charHigh1 = Table(kShuffle.CharHigh[1]);
  while (i + 32 <= count) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
    const __m256i low = _mm256_packus_epi16(_mm256_and_si256(a, lowByte), _mm256_and_si256(b, lowByte));
    const __m256i high = _mm256_packus_epi16(_mm256_srli_epi16(a, 8), _mm256_srli_epi16(b, 8));
    const __m256i own =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(_mm256_and_si256(low, c1Bits), c1), _mm256_cmpeq_epi8(high, zero));
    __m256i bytes = low;
    if (unsigned(_mm256_movemask_epi8(own)) != 0xFFFFFFFFu) {
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(high, surrogateBits), surrogate)) != 0) {
        for (const std::size_t end = i + 32; i < end;) NarrowOne(src, i, count, dst, n);
        continue;
      }
      const __m256i hash = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(a, multiplier), 10),
                                               _mm256_srli_epi16(_mm256_mullo_epi16(b, multiplier), 10));
      // Quarters by bit 4 of the place, then halves by bit 5.
      const __m256i found = _mm256_blendv_epi8(Lookup32(byteAt0, byteAt1, hash), Lookup32(byteAt2, byteAt3, hash),
                                               _mm256_slli_epi16(hash, 2));
      const __m256i j = _mm256_and_si256(found, index);
      const __m256i matches = _mm256_and_si256(_mm256_cmpeq_epi8(Lookup32(charLow0, charLow1, j), low),
                                               _mm256_cmpeq_epi8(Lookup32(charHigh0, charHigh1, j), high));
      bytes = _mm256_blendv_epi8(_mm256_blendv_epi8(question, found, matches), low, own);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + n), _mm256_permute4x64_epi64(bytes, 0xD8));
    i += 32;
    n += 32;
  }
  return n + Cp1252NarrowSse2(src + i, count - i, dst + n);
}

// Blocks of 32 bytes. Bytes 0x80..0x9F take the two bytes of their character from registers.
__attribute__((target("avx2"))) void Cp1252WidenAvx2(const std::uint8_t* src, std::size_t count, Char* dst) {
  std::size_t i = 0;
  const __m256i c1Bits = _mm256_set1_epi8(char(0xE0)), c1 = _mm256_set1_epi8(char(0x80));
  const __m256i index = _mm256_set1_epi8(0x1F);
  const __m256i charLow0 = Table(kShuffle.CharLow[0]), charLow1 = Table(kShuffle.CharLow[1]);
  const __m256i charHigh0 = Table(kShuffle.CharHigh[0]), charHigh1 = Table(kShuffle.CharHigh[1]);
  for (; i + 32 <= count; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    const __m256i high = _mm256_cmpeq_epi8(_mm256_and_si256(v, c1Bits), c1);
    auto* out = reinterpret_cast<__m256i*>(dst + i);
    if (_mm256_movemask_epi8(high) == 0) {
      _mm256_storeu_si256(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
      _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
      continue;
    }
    const __m256i j = _mm256_and_si256(v, index);
    const __m256i low = _mm256_blendv_epi8(v, Lookup32(charLow0, charLow1, j), high);
    const __m256i upper = _mm256_and_si256(Lookup32(charHigh0, charHigh1, j), high);
    // Interleaved in halves of the register: units 0..7 and 16..23, then 8..15 and 24..31.
    const __m256i first = _mm256_unpacklo_epi8(low, upper), second = _mm256_unpackhi_epi8(low, upper);
    _mm256_storeu_si256(out, _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(first, second, 0x31));
  }
  Cp1252WidenSse2(src + i, count - i, dst + i);
}

#else

std::size_t Cp1252NarrowAvx2(const Char* src, std::size_t count, char* dst) { return Cp1252NarrowSse2(src, count, dst); }
void Cp1252WidenAvx2(const std::uint8_t* src, std::size_t count, Char* dst) { Cp1252WidenSse2(src, count, dst); }

#endif
