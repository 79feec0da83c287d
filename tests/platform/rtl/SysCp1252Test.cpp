#include "platform/rtl/SysCp1252.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct TForm {
  const char* Name;
  std::size_t (*Narrow)(const Char*, std::size_t, char*);
  void (*Widen)(const std::uint8_t*, std::size_t, Char*);
  bool Runs;
};

// Every form, and the choice between them that ToCp1252 and FromCp1252 make.
std::array<TForm, 3> Forms() {
  return {{{"SSE2", Cp1252NarrowSse2, Cp1252WidenSse2, true},
           {"AVX2", Cp1252NarrowAvx2, Cp1252WidenAvx2, Cp1252HasAvx2()},
           {"chosen", Cp1252Narrow, Cp1252Widen, true}}};
}

// The byte of every unit from the characters of the 256 bytes alone: a unit that no byte gives
// is "?".
std::array<char, 0x10000> ExpectedBytes() {
  std::array<char, 0x10000> bytes;
  bytes.fill('?');
  for (int b = 0; b < 256; ++b) bytes[Cp1252ToChar(std::uint8_t(b))] = char(b);
  return bytes;
}

std::string Narrowed(const TForm& form, const String& text) {
  std::string out(text.size(), '\0');
  out.resize(form.Narrow(text.data(), text.size(), out.data()));
  return out;
}

}  // namespace

// Every unit but the surrogates, at every place of a block of 16 and of 32: the blocks that are
// their own bytes, the ones looked up and the remainders after the last block.
TEST(Cp1252Blocks, EveryUnitNarrowsToItsByteAtEveryPlace) {
  const std::array<char, 0x10000> expected = ExpectedBytes();
  String units;
  std::string bytes;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    units += Char(c);
    bytes += expected[c];
  }
  for (const TForm& form : Forms()) {
    if (!form.Runs) continue;
    for (std::size_t shift = 0; shift < 33; ++shift) {
      const String text = String(shift, u'a') + units;
      ASSERT_EQ(Narrowed(form, text), std::string(shift, 'a') + bytes) << form.Name << ", shifted by " << shift;
    }
  }
}

// A pair gives one "?" and a lone half one "?" each, wherever it falls, across the edge of a block
// too; the units around it come out as ever.
TEST(Cp1252Blocks, SurrogatesGiveOneQuestionMarkEach) {
  const struct {
    const char16_t* units;
    const char* bytes;
  } cases[] = {{u"\U0001F600", "?"}, {u"\xd800", "?"}, {u"\xdc00", "?"}, {u"\xdc00\xd800", "??"}};
  for (const TForm& form : Forms()) {
    if (!form.Runs) continue;
    for (const auto& c : cases) {
      for (std::size_t at = 0; at < 70; ++at) {
        const String text = String(at, u'\u20ac') + c.units + String(40, u'x') + u"\u2122\u00e9";
        ASSERT_EQ(Narrowed(form, text), std::string(at, '\x80') + c.bytes + std::string(40, 'x') + "\x99\xe9")
            << form.Name << ", at " << at;
      }
    }
  }
}

// Every byte at every place of a block of 16 and of 32, in runs that have bytes 0x80..0x9F and
// runs that have none.
TEST(Cp1252Blocks, EveryByteWidensToItsCharacterAtEveryPlace) {
  std::string bytes;
  String expected;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) {
      const std::uint8_t byte = std::uint8_t((b * 37 + round) & 0xFF);
      bytes += char(byte);
      expected += Cp1252ToChar(byte);
    }
  bytes += std::string(100, 'z');
  expected += String(100, u'z');
  for (const TForm& form : Forms()) {
    if (!form.Runs) continue;
    for (std::size_t shift = 0; shift < 33; ++shift) {
      const std::string text = std::string(shift, 'a') + bytes;
      String out(text.size(), u'\0');
      form.Widen(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out.data());
      ASSERT_EQ(out, String(shift, u'a') + expected) << form.Name << ", shifted by " << shift;
    }
  }
}
