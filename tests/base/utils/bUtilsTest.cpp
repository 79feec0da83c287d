/*
 * Tests number parsing, rounding, token cutting, text clean-up, capitalization and the message
 * log, mainly with tables that pair an input with its expected result. Parsing and translation
 * depend on global settings and a global hook, so tests that change them put them back before they
 * end. The token functions shorten the text they are given, so those checks run in sequence on one
 * string. The message log tests use a fixture that lends its own lists to the global log and fixes
 * the clock, which makes the time stamps predictable.
 */
#include "base/utils/bUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/SysFormatSettings.h"

TEST(ParseNumericText, Values) {
  struct Case {
    const char16_t* text;
    double value;
  };
  // Characters that belong to no number are dropped before conversion, so "1e5" is read as 15 and
  // not as an exponent. Parentheses negate what they enclose: "(12.5)" is -12.5 and "(-3)" turns
  // back to 3. Text with nothing numeric left, such as "abc", is 0 and no error.
  const Case cases[] = {
      {u"", 0},         {u"   ", 0},       {u"-0.25", -0.25}, {u"+1.25", 1.25},  {u"$1,234.50", 1234.5},
      {u"(12.5)", -12.5}, {u"(-3)", 3},    {u"12 mm", 12},    {u"abc", 0},       {u".5", 0.5},
      {u"1e5", 15},     {u"  7 ", 7},
      // The minus sign and the en dash of documents and other programs are minus signs.
      {u"\u22121.25", -1.25}, {u"\u20130.5", -0.5}, {u"(\u22123)", 3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseNumericText(c.text), c.value) << ToUtf8(c.text);
}

TEST(ParseNumericText, InvalidTextRaises) {
  // A sign or point with no digit, a second point, or a sign between digits is an error, in
  // contrast to text without any numeric character.
  for (const char16_t* text : {u"1.2.3", u"1-2", u"1\u22122", u"-", u".", u"- ."}) {
    try {
      ParseNumericText(text);
      // Reached only when no exception came, so a text that is wrongly accepted fails the test as
      // well.
      ADD_FAILURE() << ToUtf8(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Invalid Numeric Value");
    }
  }
  EXPECT_DOUBLE_EQ(ParseNumericTextDef(u"1.2.3", 7), 7);
  // The default replaces invalid text only. Empty text is valid and gives 0, not 7.
  EXPECT_DOUBLE_EQ(ParseNumericTextDef(u"", 7), 0);
  EXPECT_DOUBLE_EQ(ParseNumericTextDef(u"2.5", 7), 2.5);
}

TEST(ParseNumericText, FollowsTheDecimalSeparatorOfTheSettings) {
  // Kept so that the global separators can be put back at the end; other tests parse with the
  // usual ones.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  EXPECT_THROW(ParseNumericText(u"1.25"), EConvertError);
  EXPECT_DOUBLE_EQ(ParseNumericText(u"1,25"), 125);
  FormatSettings = saved;
}

// Blanks around the number and letters after it are ignored, while a decimal point makes the text
// no integer. 99999999999 does not fit a 32-bit int and gives the default instead of wrapping.
TEST(ParseIntegerTextDef, Values) {
  EXPECT_EQ(ParseIntegerTextDef(u" 8080 ", -1), 8080);
  EXPECT_EQ(ParseIntegerTextDef(u"", -1), -1);
  EXPECT_EQ(ParseIntegerTextDef(u"port", -1), -1);
  EXPECT_EQ(ParseIntegerTextDef(u"1.5", -1), -1);
  EXPECT_EQ(ParseIntegerTextDef(u"-12x", 0), -12);
  EXPECT_EQ(ParseIntegerTextDef(u"99999999999", 3), 3);
}

TEST(RoundDecimal, Values) {
  struct Case {
    // The power of ten of the last place kept: -2 keeps two decimals, 0 whole numbers, 2 hundreds,
    // so 1250 with 2 becomes 1300. Halves go away from zero, which takes -1.235 to -1.24;
    // truncation goes towards zero, so -2.9 becomes -2.
    int digits;
    bool truncate;
    double value;
    double expected;
  };
  const Case cases[] = {
      {-2, false, 1.2345, 1.23}, {-2, false, 1.235, 1.24}, {-2, false, -1.235, -1.24},
      {-2, true, 1.239, 1.23},   {0, false, 2.5, 3},       {1, false, 15, 20},
      // The x 10,000 step rounds first: 1.005 is 1.00499999... as a double, yet rounds up.
      {-2, false, 1.005, 1.01},  {-2, false, 2.675, 2.68}, {-2, false, 0.125, 0.13},
      {0, true, -2.9, -2},       {2, false, 1250, 1300},   {-4, false, 0.00016, 0.0002}, {-1, false, 0.05, 0.1},
      {0, false, 0, 0},          {30, false, 123.0, 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(RoundDecimal(c.digits, c.truncate, c.value), c.expected)
        << c.digits << " " << c.truncate << " " << c.value;
}

TEST(RoundDecimal, OutOfRangeRaisesInsteadOfOverflowing) {
  // Counted in units of the last place and then taken x 10,000, 1e11 at four decimals comes to
  // 1e19, beyond the 9.22e18 of a signed 64-bit integer. The next line reaches the same 1e19 from
  // 1e15, while 1e9 at two decimals comes to 1e15 and passes.
  EXPECT_THROW(RoundDecimal(-4, false, 1e11), EIntOverflow);
  EXPECT_THROW(RoundDecimal(0, false, 1e15), EIntOverflow);
  EXPECT_THROW(RoundDecimal(-2, false, std::numeric_limits<double>::infinity()), EIntOverflow);
  EXPECT_THROW(RoundDecimal(-40, false, 1), EIntOverflow);
  // Not-a-number raises a different exception from infinity, so a caller that catches only
  // overflow does not cover it.
  EXPECT_THROW(RoundDecimal(0, false, std::nan("")), EInvalidOp);
  EXPECT_DOUBLE_EQ(RoundDecimal(-2, false, 1e9), 1e9);
}

// Every eighth passes, and so do both two-decimal displays of the odd eighths (1.125 shows as
// 1.13 rounded half up and as 1.12 with ties to even).
TEST(IsMultipleOfEighth, Values) {
  for (double v : {1.125, 1.375, 0.875, 10.625, 0.0, 0.25, 3.5, -1.75, 1.12, 1.13, 2.37, 2.38, -0.62, -0.63,
                   0.87, 0.88, 0.12, -0.13})
    EXPECT_TRUE(IsMultipleOfEighth(v)) << v;
  // 1.14 lies next to 1.13 but is no display of 1.125, and 1.135 has three decimals without being
  // an eighth.
  for (double v : {1.15, 1.14, 1.135, 0.1, -0.3, 2.01, 0.89, 0.11})
    EXPECT_FALSE(IsMultipleOfEighth(v)) << v;
  EXPECT_THROW(IsMultipleOfEighth(1e300), EIntOverflow);
}

TEST(EighthOfDisplay, ReadsADisplayAsTheEighthItShows) {
  const std::pair<double, double> cases[] = {
      {1.13, 1.125},  {1.12, 1.125},   {-1.13, -1.125}, {0.38, 0.375}, {2.37, 2.375}, {-0.63, -0.625},
      {0.62, 0.625},  {10.88, 10.875}, {0.87, 0.875},   {0.13, 0.125}, {-0.12, -0.125},
      // Eighths, other values and values with more decimals than a display stay as they are.
      {1.125, 1.125}, {1.25, 1.25},    {0, 0},          {1.15, 1.15},  {1.126, 1.126}, {1.1299, 1.1299},
      {1e300, 1e300},
  };
  // 2.37 and 2.38 both come from 2.375, cut or rounded up, so both lead back to it. 1.126 is close
  // to an eighth but has a third decimal and is left alone.
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(EighthOfDisplay(in), out) << in;
  // Unlike IsMultipleOfEighth, which raises on 1e300, this function hands back huge values and
  // not-a-number unchanged.
  EXPECT_TRUE(std::isnan(EighthOfDisplay(std::nan(""))));
}

TEST(NumberHelpers, AbsAndPowers) {
  EXPECT_EQ(CurrencyAbs(Currency::FromDouble(-1.5)), Currency::FromDouble(1.5));
  EXPECT_EQ(IntegerAbs(-4), 4);
  // The smallest int has no positive counterpart in 32 bits.
  EXPECT_THROW(IntegerAbs(std::numeric_limits<int>::min()), EIntOverflow);
  // A power of two is its own result and 0 stays 0. Above 2 to the 31st no further power fits into
  // 32 bits, so the check below expects an exception.
  const std::pair<std::uint32_t, std::uint32_t> powers[] = {{0, 0}, {1, 1}, {5, 8}, {8, 8}, {9, 16}, {1u << 31, 1u << 31}};
  for (auto [in, out] : powers) EXPECT_EQ(NextPowerOfTwo(in), out) << in;
  EXPECT_THROW(NextPowerOfTwo((1u << 31) + 1), EIntOverflow);
}

TEST(Tokens, CutAndPeek) {
  String text = u"a|b", token;
  CutToken(text, u"|", false, token);
  EXPECT_EQ(token, u"a");
  EXPECT_EQ(text, u"b");

  text = u"ab";
  // With the flag set and no separator present, nothing is cut and the token is empty. With the
  // flag off, as in the next call, the whole rest becomes the token and the text ends up empty.
  CutToken(text, u"|", true, token);
  EXPECT_EQ(token, u"");
  EXPECT_EQ(text, u"ab");
  CutToken(text, u"|", false, token);
  EXPECT_EQ(token, u"ab");
  EXPECT_EQ(text, u"");

  text = u"key::value::rest";
  // The separator is matched as a whole string, so both colons are removed and only the first
  // occurrence splits the text.
  CutToken(text, u"::", false, token);
  EXPECT_EQ(token, u"key");
  EXPECT_EQ(text, u"value::rest");
  EXPECT_EQ(PeekToken(text, u"::", false), u"value");
  EXPECT_EQ(text, u"value::rest");
  EXPECT_EQ(PeekToken(u"plain", u"\t", true), u"");
}

TEST(Tokens, TypedTokens) {
  String text = u"yes,12,x,3.25,";
  EXPECT_TRUE(CutBooleanToken(text, u",", false, false));
  EXPECT_EQ(CutIntegerToken(text, u",", -1, false), 12);
  // "x" is no integer, so the default comes back, but the token is cut all the same and the next
  // call sees 3.25. Mind the arguments: here the default comes before the flag, and in
  // CutCurrencyToken after it.
  EXPECT_EQ(CutIntegerToken(text, u",", -1, false), -1);
  EXPECT_EQ(CutCurrencyToken(text, u",", false, Currency()), Currency::FromDouble(3.25));
  EXPECT_EQ(text, u"");
  EXPECT_EQ(CutCurrencyToken(text, u",", false, Currency(5)), Currency(5));
}

TEST(Tokens, Count) {
  // A trailing separator does not open another token: counting stops once the text is used up, so
  // "a,b," and "a,b" are both 2. Empty tokens before a separator do count, as ",," shows.
  EXPECT_EQ(CountTokens(u"a,b,", u",", false), 2);
  EXPECT_EQ(CountTokens(u"", u",", false), 0);
  EXPECT_EQ(CountTokens(u"a,b", u",", false), 2);
  EXPECT_EQ(CountTokens(u",,", u",", false), 2);
  // With OnlyIfFound the last part without separator is not cut; the count ends there.
  EXPECT_EQ(CountTokens(u"a,b", u",", true), 1);
}

TEST(TextHelpers, TextToBoolean) {
  struct Case {
    const char16_t* text;
    bool def;
    bool result;
  };
  // Text that is recognised as neither yes nor no, like "x" or an empty string, gives the default,
  // which is why both appear with either default.
  const Case cases[] = {{u"yes", false, true}, {u"x", true, true},   {u"", true, true},  {u"", false, false},
                        {u"no", true, false},  {u"false", true, false}, {u"0", true, false}, {u"t", false, true},
                        {u"1", false, true},   {u"x", false, false}};
  for (const auto& c : cases) EXPECT_EQ(TextToBoolean(c.text, c.def), c.result) << ToUtf8(c.text) << c.def;
}

TEST(TextHelpers, BlankFilterAndLeading) {
  EXPECT_TRUE(IsBlankText(u""));
  EXPECT_TRUE(IsBlankText(u" \t\r\n"));
  EXPECT_FALSE(IsBlankText(u"  .  "));
  EXPECT_EQ(FilterChars(u"a1b2\u20ac3", MakeCharRange('0', '9')), u"123");
  EXPECT_EQ(FilterChars(u"a1b2", [](Char c) { return c > u'9'; }), u"ab");
  String text = u"0042abc";
  // Cuts the matching characters off the front and returns them as text, so the leading zeros
  // survive. When the first character does not match, the result is empty and the text stays
  // whole.
  EXPECT_EQ(TakeLeadingChars(text, MakeCharRange('0', '9')), u"0042");
  EXPECT_EQ(text, u"abc");
  EXPECT_EQ(TakeLeadingChars(text, MakeCharRange('0', '9')), u"");
}

TEST(TextHelpers, SeparatorsToLineBreaks) {
  EXPECT_EQ(SeparatorsToLineBreaks(u" a|b|c ", u"|"), u"a\r\nb\r\nc");
  // When the separator already is the line break, the text comes back untouched, blanks at the
  // ends included; in the call above they are trimmed.
  EXPECT_EQ(SeparatorsToLineBreaks(u" a\r\nb ", u"\r\n"), u" a\r\nb ");
}

TEST(TextHelpers, ReplaceAllText) {
  struct Case {
    const char16_t *newText, *oldText, *text, *result;
  };
  const Case cases[] = {
      {u"-", u",", u"a,b,,c", u"a-b--c"},
      {u"x", u"x", u"xx", u"xx"},
      {u"", u"ab", u"abab!", u"!"},
      {u"aa", u"a", u"aba", u"aabaa"},
      // A new text that contains the old one ends instead of growing forever.
      {u"xa", u"a", u"ab", u"xab"},
  };
  for (const auto& c : cases) {
    String text = c.text;
    ReplaceAllText(c.newText, c.oldText, text);
    EXPECT_EQ(text, c.result) << ToUtf8(c.text);
  }
}

TEST(TextHelpers, CompareTextFolded) {
  // Case and accents are both folded away before comparing, so month names typed without accents
  // still match.
  EXPECT_EQ(CompareTextFolded(u"F\u00e9v", u"FEV"), 0);
  EXPECT_EQ(CompareTextFolded(u"ao\u00dbt", u"AOUT"), 0);
  EXPECT_EQ(CompareTextFolded(u"d\u00e9c", u"Dec"), 0);
  EXPECT_NE(CompareTextFolded(u"Mar", u"May"), 0);
  EXPECT_NE(CompareTextFolded(u"Jan", u"January"), 0);
  // Characters outside Windows-1252 all become '?'.
  EXPECT_EQ(CompareTextFolded(u"\u0416", u"\u0436"), 0);
}

TEST(AutoCapitalize, NamesAndAddresses) {
  struct Case {
    const char16_t *text, *result;
  };
  // Endings depend on their place: "NE" stays in capitals as the last word after a blank, but
  // becomes "Ne" in the middle. "RD" is an ordinal in "3RD" and small there, while the separate
  // word keeps its capitals. A small "van" is left as typed.
  const Case cases[] = {
      {u"  JOHN SMITH ", u"John Smith"},
      {u"123 main st ne", u"123 Main St NE"},
      {u"o'brien", u"O'Brien"},
      {u"1ST AVE", u"1st Ave"},
      {u"22ND street", u"22nd Street"},
      {u"3RD LINE", u"3rd Line"},
      {u"4TH", u"4th"},
      {u"RR 2 Smithville", u"RR 2 Smithville"},
      {u"rr#3", u"RR#3"},
      {u"ELM RD", u"Elm RD"},
      {u"ELM ROAD", u"Elm Road"},
      {u"MCDONALD", u"McDonald"},
      {u"macdonald", u"Macdonald"},
      {u"MacDonald", u"MacDonald"},
      {u"van Dyke", u"van Dyke"},
      {u"VON TRAPP", u"VON Trapp"},
      {u"mary-jane", u"Mary-Jane"},
      {u"5 king st sw", u"5 King St SW"},
      {u"nelson ne ave", u"Nelson Ne Ave"},
      {u"\u00e9mile", u"\u00e9mile"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(AutoCapitalize(c.text), c.result) << ToUtf8(c.text);
}

TEST(TranslateText, UsesTheHookOnlyWhenAssigned) {
  EXPECT_EQ(TranslateText(u"Close"), u"Close");
  TranslationHook = [](const String& s) { return u"[" + s + u"]"; };
  EXPECT_EQ(TranslateText(u"Close"), u"[Close]");
  // This test has no fixture to clean up after it, so the global hook is removed by hand.
  TranslationHook = nullptr;
}

// Lends its own string lists to the global log, so a test can read what was written. The global
// holds plain pointers into this object and must be emptied before the object goes.
class MessageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetNowOverride([] { return EncodeDateTime(2026, 12, 16, 14, 5, 0, 0); });
    MessageLists.All = &all;
    // The loop runs over the log's own array, so the five lists below must be at least as many as
    // the kinds there.
    for (size_t k = 0; k < MessageLists.Kinds.size(); ++k) MessageLists.Kinds[k] = &kinds[k];
  }
  void TearDown() override {
    MessageLists = TMessageLists();
    SetNowOverride(nullptr);
  }
  TStringList all;
  TStringList kinds[5];
};

TEST_F(MessageListTest, EntryLayouts) {
  AddLogMessage(u"Printer missing", 2, u"");
  EXPECT_EQ(kinds[2][0], u"16 Dec @ 14:05 - Printer missing");
  // Without details each line of the message gets its own stamp. With details, as in the next
  // message, there is one stamped heading, a rule and indented lines. Both kinds of line break are
  // split.
  AddLogMessage(u"one\r\ntwo", 0, u"");
  EXPECT_EQ(kinds[0][0], u"16 Dec @ 14:05 - one\r\n16 Dec @ 14:05 - two");
  AddLogMessage(u"one\ntwo", 1, u"details");
  EXPECT_EQ(kinds[1][0], u"16 Dec @ 14:05:\r\n---------------\r\n  one\r\n  two");
  // Three messages and one separate entry for the details, which comes after the message it
  // belongs to.
  ASSERT_EQ(all.Count(), 4);
  EXPECT_EQ(all[3], u"details");
}

TEST_F(MessageListTest, KindThreeSeparatesEntries) {
  AddLogMessage(u"first", 3, u"");
  AddLogMessage(u"second", 3, u"");
  // Two messages and the empty entry between them. The separator goes to this kind's list only, so
  // the common list holds just 2.
  ASSERT_EQ(kinds[3].Count(), 3);
  EXPECT_EQ(kinds[3][1], u"");
  EXPECT_EQ(all.Count(), 2);
}

TEST_F(MessageListTest, MissingListDoesNothing) {
  MessageLists.Kinds[4] = nullptr;
  // When the list of the kind is missing, neither the message nor its details reach the common
  // list. A kind outside the array is handled the same way and must not index past its end.
  AddLogMessage(u"lost", 4, u"x");
  AddLogMessage(u"out of range", 9, u"");
  EXPECT_EQ(all.Count(), 0);
}

TEST_F(MessageListTest, LongListKeepsItsNewest800Lines) {
  int changes = 0;
  kinds[2].SetOnChange([&](TObject*) { ++changes; });
  for (int i = 1; i <= 1601; ++i) AddLogMessage(IntToStr(i), 2, u"");
  // Of 1601 lines the oldest 801 are gone, so the first one left is number 802.
  ASSERT_EQ(kinds[2].Count(), 800);
  EXPECT_EQ(kinds[2][0], u"16 Dec @ 14:05 - 802");
  EXPECT_EQ(kinds[2][799], u"16 Dec @ 14:05 - 1601");
  EXPECT_EQ(changes, 1601);  // one change notification per message
}
