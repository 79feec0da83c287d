#include "platform/rtl/SysString.h"

#include <gtest/gtest.h>

TEST(SysString, OneBasedPositions) {
  EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(Copy(u"abc", 0, 2), u"ab");
  EXPECT_EQ(Copy(u"abc", 4, 2), u"");
  EXPECT_EQ(Pos(u"cd", u"abcdcd"), 3);
  EXPECT_EQ(Pos(u"cd", u"abcdcd", 4), 5);
  EXPECT_EQ(Pos(u"x", u"abc"), 0);
  String s = u"abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, u"adef");
  Insert(u"XY", s, 2);
  EXPECT_EQ(s, u"aXYdef");
  Insert(u"!", s, 99);
  EXPECT_EQ(s, u"aXYdef!");
}

TEST(SysString, TrimAndCase) {
  EXPECT_EQ(Trim(u"\t a b \r\n"), u"a b");
  EXPECT_EQ(TrimLeft(u"  a "), u"a ");
  EXPECT_EQ(TrimRight(u"  a "), u"  a");
  EXPECT_EQ(UpperCase(u"abc\u00e9"), u"ABC\u00e9");
  EXPECT_EQ(AnsiUpperCase(u"abc\u00e9\u00ff\u0101\u013a\u03b1\u0436"), u"ABC\u00c9\u0178\u0100\u0139\u0391\u0416");
  EXPECT_EQ(AnsiLowerCase(u"ABC\u00c9\u0178\u0100\u0139\u0391\u0416"), u"abc\u00e9\u00ff\u0101\u013a\u03b1\u0436");
  EXPECT_TRUE(SameText(u"Hello", u"hELLO"));
  EXPECT_FALSE(SameText(u"\u00e9", u"\u00c9"));
  EXPECT_TRUE(AnsiSameText(u"\u00e9t\u00e9", u"\u00c9T\u00c9"));
  EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareText(u"abcd", u"ABC"), 0);
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
}

TEST(SysString, ReplaceAndQuote) {
  EXPECT_EQ(StringReplace(u"aXbxc", u"x", u"-"), u"aXb-c");
  EXPECT_EQ(StringReplace(u"aXbxc", u"x", u"-", rfReplaceAll | rfIgnoreCase), u"a-b-c");
  EXPECT_EQ(StringReplace(u"aaa", u"a", u"aa", rfReplaceAll), u"aaaaaa");
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  EXPECT_EQ(AnsiDequotedStr(u"'it''s'", u'\''), u"it's");
  EXPECT_EQ(IntToHex(0x5A, 4), u"005A");
  EXPECT_EQ(IntToStr(-42), u"-42");
}

TEST(SysString, Utf8AndCp1252) {
  const String text = u"Gr\u00fc\u00dfe \u20ac \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // Invalid UTF-8 bytes are read as Windows-1252 rather than dropped.
  EXPECT_EQ(FromUtf8("caf\xe9"), u"caf\u00e9");
  EXPECT_EQ(TextFromBytes("\xEF\xBB\xBFok"), u"ok");
  EXPECT_EQ(ToCp1252(u"\u20ac\u00e9\u0416"), "\x80\xe9?");
  EXPECT_EQ(ToCp1252(u"\U0001F600"), "?");
  // Every byte survives a round trip, the five undefined ones included.
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
  EXPECT_EQ(FromCp1252("\x81\x8d\x8f\x90\x9d"), u"\u0081\u008d\u008f\u0090\u009d");
}

TEST(SysString, Cp1252OfLongTextsMatchesCharacterByCharacter) {
  // Long texts go through the block paths; each character must come out as it does alone, at
  // every position of a block (ASCII runs, the 27 mapped characters, unmappable ones, surrogates).
  const String samples[] = {u"a",      u"\u20ac",     u"\u00e9", u"\u0416", u"\u2122",
                            u"\u0081", u"\U0001F600", u"\xd800", u"~"};
  String text;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    const String& piece = samples[(i * 7 + i / 5) % std::size(samples)];
    text += piece;
    expected += ToCp1252(piece);
    if (i % 11 == 0) {
      text += u"plain ascii run ";
      expected += "plain ascii run ";
    }
  }
  EXPECT_EQ(ToCp1252(text), expected);
  // A pair, a lone high surrogate and a lone low one at every place of a block, among characters
  // that need the table and plain ones.
  for (const char16_t* odd : {u"\U0001F600", u"\xd800", u"\xdc00"}) {
    for (size_t at = 0; at < 34; ++at) {
      const String around = String(at, u'\u20ac') + odd + String(40, u'x') + u"\u2122\u00e9";
      EXPECT_EQ(ToCp1252(around), std::string(at, '\x80') + "?" + std::string(40, 'x') + "\x99\xe9") << at;
    }
  }
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += char((i * 37) & 0xFF);
  String wide;
  for (char b : bytes) wide += Cp1252ToChar(std::uint8_t(b));
  EXPECT_EQ(FromCp1252(bytes), wide);
  EXPECT_EQ(ToCp1252(wide), bytes);
}
