/*
 * Table-driven checks of turning UTF-16 text into doubles, four-decimal currency and 32- or 64-bit
 * integers. The same syntax is tried through several call styles: the Try forms report success and
 * leave their output alone on failure, the plain forms raise EConvertError, and the Def forms
 * return a fallback. Val instead reports a one-based error position next to the value of the
 * prefix it could read. The float and currency forms take separators from the process-wide
 * FormatSettings unless settings are passed, so a fixture saves and restores that shared state
 * around the tests that change it.
 */
#include "platform/rtl/SysParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/SysExceptions.h"

namespace {

struct FloatCase {
  const char16_t* text;
  double value;
};

TEST(SysParseFloat, AcceptsTheTextToFloatSyntax) {
  const FloatCase cases[] = {
      {u"0", 0.0},          {u"+1.25", 1.25},       {u"-1.25", -1.25},     {u" 1.5 ", 1.5},
      {u"\t\r\n7\n", 7.0},  {u".5", 0.5},           {u"5.", 5.0},          {u"1e5", 1e5},
      {u"1E+5", 1e5},       {u"-2.5e-3", -2.5e-3},  {u"007.50", 7.5},      {u"1e0", 1.0},
      {u"123456789012345678901234567890", 123456789012345678901234567890.0},
      {u"0.1", 0.1},        {u"1.7976931348623157e308", 1.7976931348623157e308},
      {u"4.9406564584124654e-324", 4.9406564584124654e-324},
      {u"1e-400", 0.0},  // below the smallest double: zero, not an error
      {u"0e99999", 0.0},
  };
  for (const auto& c : cases) {
    // The seed -99 is in no row, so a parser that returns true without storing a result is caught.
    double v = -99;
    EXPECT_TRUE(TryStrToFloat(c.text, v)) << ToUtf8(c.text);
    // EXPECT_EQ on doubles is exact, with no tolerance: the parser has to land on the same bits as
    // the compiler does for the literal.
    EXPECT_EQ(v, c.value) << ToUtf8(c.text);
    EXPECT_EQ(StrToFloat(c.text), c.value) << ToUtf8(c.text);
  }
}

TEST(SysParseFloat, ValuesAreCorrectlyRounded) {
  // Halfway between two doubles, and a long tail just above the halfway point: a digit-by-digit
  // accumulation in doubles gets these wrong.
  EXPECT_EQ(StrToFloat(u"9007199254740993"), 9007199254740992.0);
  EXPECT_EQ(StrToFloat(u"9007199254740993.0000000000000000001"), 9007199254740994.0);
  // This lies just under the smallest normal double, so it exercises rounding in the subnormal
  // range.
  EXPECT_EQ(StrToFloat(u"2.2250738585072011e-308"), 2.2250738585072011e-308);
  EXPECT_EQ(StrToFloat(u"0.30000000000000004"), 0.1 + 0.2);
}

TEST(SysParseFloat, RejectsEverythingElse) {
  // Blanks are allowed around a number but not inside it, and an exponent needs mantissa digits
  // before it and whole digits after it. The last entry is a non-ASCII digit, which is not
  // accepted as one.
  const char16_t* rejected[] = {
      u"",    u"   ",  u"-",     u"+",      u".",     u"+-1",  u"--1",   u"1.2.3", u"1-2",
      u"1,5", u"1,000", u"1e",   u"1e+",    u"e5",    u".e5",  u"1e5.5", u"1 5",   u"1e 5",
      u"INF", u"NAN",  u"-inf",  u"$10",    u"0x10",  u"1e999", u"-1e309", u"1.5x", u"\u0661",
  };
  for (const char16_t* text : rejected) {
    double v = 42;
    EXPECT_FALSE(TryStrToFloat(text, v)) << ToUtf8(text);
    EXPECT_EQ(v, 42) << "untouched on failure: " << ToUtf8(text);
    EXPECT_EQ(StrToFloatDef(text, -3.5), -3.5) << ToUtf8(text);
  }
}

TEST(SysParseFloat, RaisesWithTheTextInTheMessage) {
  try {
    StrToFloat(u"1.2.3");
    // Without this line a call that returns normally would let the test pass.
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'1.2.3' is not a valid floating point value");
  }
  EXPECT_THROW(StrToCurr(u"abc"), EConvertError);
}

// A comma-decimal profile passed explicitly, and the process-wide settings swapped.
class SysParseCommaDecimal : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings;
    comma = FormatSettings;
    // Only the copy changes here; the process-wide settings keep their '.' until a test assigns
    // comma to them.
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
  }
  // Runs even when an expectation fails, so a changed separator cannot leak into later tests.
  void TearDown() override { FormatSettings = saved; }
  TFormatSettings saved, comma;
};

TEST_F(SysParseCommaDecimal, SeparatorComesFromTheSettings) {
  EXPECT_EQ(StrToFloat(u"1,5", comma), 1.5);
  EXPECT_EQ(StrToFloatDef(u"1.5", -1, comma), -1);  // '.' is now a thousands separator
  // Raw counts ten-thousandths: -2.25 * 10000 = -22500.
  EXPECT_EQ(StrToCurr(u"-2,25", comma), Currency::FromRaw(-22500));
  double v;
  EXPECT_FALSE(TryStrToFloat(u"1,5", v));  // the global profile still has '.'

  FormatSettings = comma;
  EXPECT_EQ(StrToFloat(u"1,5"), 1.5);
  EXPECT_FALSE(TryStrToFloat(u"1.5", v));
  Currency c;
  EXPECT_TRUE(TryStrToCurr(u"3,0001", c));
  EXPECT_EQ(c.Raw(), 30001);
}

TEST_F(SysParseCommaDecimal, ValIgnoresTheSettings) {
  FormatSettings = comma;
  double v;
  int code;
  Val(u"1.5", v, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(v, 1.5);
  // The comma is the second character, so code is 2 and v keeps the 1 read before it, whatever the
  // settings say.
  Val(u"1,5", v, code);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(v, 1.0);
}

struct CurrCase {
  const char16_t* text;
  // The expected amount in ten-thousandths, so rows compare as integers and no binary fraction
  // blurs the result.
  std::int64_t raw;
};

TEST(SysParseCurr, ReadsDigitsExactlyAndRoundsHalfToEven) {
  // The exponent moves the decimal point before any rounding. 15e-5 is 0.00015, or 1.5 units,
  // which goes to the even 2, while 92233720368547.75807e1 keeps its last digit and hits the
  // maximum exactly.
  const CurrCase cases[] = {
      {u"0", 0},
      {u"1.5", 15000},
      {u"-0.0001", -1},
      {u"0.00005", 0},       // half of the last unit, 0 is even
      {u"0.00015", 2},       // half, rounds up to the even 2
      {u"0.00025", 2},       // half, rounds down to the even 2
      {u"0.000250001", 3},   // above half
      {u"0.00004999", 0},
      {u"-0.00015", -2},
      {u"0.000051", 1},
      {u"0.1", 1000},        // 0.1 is not a binary fraction; read exactly all the same
      {u"1.2345e2", 1234500},
      {u"12345e-4", 12345},
      {u"1e-5", 0},
      {u"5e-5", 0},
      {u"15e-5", 2},
      {u"0.0000000000000000000000001", 0},
      {u"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
      {u"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()},
      {u"92233720368547.75807e1", std::numeric_limits<std::int64_t>::max()},
      {u"  +42.  ", 420000},
  };
  for (const auto& c : cases) {
    Currency v;
    EXPECT_TRUE(TryStrToCurr(c.text, v)) << ToUtf8(c.text);
    EXPECT_EQ(v.Raw(), c.raw) << ToUtf8(c.text);
  }
}

TEST(SysParseCurr, OutOfRangeAndBadSyntaxFail) {
  // The range is checked after rounding: 922337203685477.58075 is half a unit above the maximum,
  // whose last digit 7 is odd, so it would round up to a value that no longer fits.
  const char16_t* rejected[] = {u"922337203685477.5808", u"-922337203685477.5809",
                                u"922337203685477.58075",  // rounds past the top
                                u"1e15", u"1e999999999999999999", u"1,5", u"", u"1e", u"$5"};
  for (const char16_t* text : rejected) {
    Currency v = 7;
    EXPECT_FALSE(TryStrToCurr(text, v)) << ToUtf8(text);
    EXPECT_EQ(v, Currency(7)) << ToUtf8(text);
  }
  EXPECT_EQ(StrToCurrDef(u"1e15", Currency(3)), Currency(3));
  EXPECT_EQ(StrToCurrDef(u"1.25", Currency(3)).Raw(), 12500);
  // "922337203685477.58074" rounds down and still fits.
  EXPECT_EQ(StrToCurr(u"922337203685477.58074").Raw(), std::numeric_limits<std::int64_t>::max());
}

struct IntCase {
  const char16_t* text;
  int value;
};

TEST(SysParseInt, DecimalAndHexadecimal) {
  // A sign may stand before the hexadecimal prefix, so -$10 is -16. Decimal texts must fit the
  // signed range, whereas hexadecimal ones may fill all 32 bits.
  const IntCase cases[] = {
      {u"0", 0},          {u"90", 90},         {u"  -17", -17},       {u"+5", 5},
      {u"$5A", 0x5A},     {u"0x5a", 0x5A},     {u"0X5A", 0x5A},        {u"x5A", 0x5A},
      {u"X5a", 0x5A},     {u"-$10", -16},      {u"+0x10", 16},         {u"007", 7},
      {u"2147483647", 2147483647},             {u"-2147483648", std::numeric_limits<int>::min()},
      {u"$7FFFFFFF", 2147483647},
      {u"$FFFFFFFF", -1},  // hexadecimal gives the bit pattern
      {u"$80000000", std::numeric_limits<int>::min()},
  };
  for (const auto& c : cases) {
    int v = -99;
    EXPECT_TRUE(TryStrToInt(c.text, v)) << ToUtf8(c.text);
    EXPECT_EQ(v, c.value) << ToUtf8(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value) << ToUtf8(c.text);
  }
}

TEST(SysParseInt, RejectsTrailingBlanksOverflowAndJunk) {
  // Unlike the float syntax, integers take leading spaces but no tab and no trailing blank.
  // $100000000 fails because it needs a 33rd bit.
  const char16_t* rejected[] = {u"90 ",  u"",   u" ",   u"-",  u"+",     u"$",         u"0x",
                                u"\t5",  u"5\n", u"1.0", u"1e3", u"--1", u"- 1",       u"$G",
                                u"2147483648", u"-2147483649", u"$100000000", u"99999999999999999999",
                                u"1,000", u"\uFF15"};
  for (const char16_t* text : rejected) {
    int v = 42;
    EXPECT_FALSE(TryStrToInt(text, v)) << ToUtf8(text);
    EXPECT_EQ(v, 42) << ToUtf8(text);
    EXPECT_EQ(StrToIntDef(text, -1), -1) << ToUtf8(text);
  }
  try {
    StrToInt(u"90 ");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'90 ' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt64(u"9223372036854775808"), EConvertError);
}

TEST(SysParseInt, Int64Range) {
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(StrToInt64(u"2147483648"), 2147483648LL);
  // Sixteen F digits set all 64 bits, which reads as -1; the 17-digit text below no longer fits
  // and yields the default.
  EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(u"0x7fffffffffffffff"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64Def(u"$10000000000000000", 5), 5);
  EXPECT_EQ(StrToInt64Def(u"9223372036854775808", 5), 5);
  EXPECT_EQ(StrToInt64Def(u"12 ", 5), 5);
  std::int64_t v = 3;
  EXPECT_FALSE(TryStrToInt64(u"-9223372036854775809", v));
  EXPECT_EQ(v, 3);
}

struct ValRealCase {
  const char16_t* text;
  double value;
  // Zero when the whole text was read, otherwise the one-based position where reading stopped,
  // which may be one past the end.
  int code;
};

TEST(SysParseVal, RealErrorPositionsAndPrefixValue) {
  // A broken exponent does not spoil the mantissa: 12e gives 12 with code 4, one past its three
  // characters, and 12ex gives 4 because x stands there.
  const ValRealCase cases[] = {
      {u"1.5", 1.5, 0},    {u"  -2e3", -2000, 0}, {u"12e", 12, 4},     {u"12e+", 12, 5},
      {u"12ex", 12, 4},    {u"12x", 12, 3},       {u"1.5 ", 1.5, 4},   {u"", 0, 1},
      {u"   ", 0, 4},      {u"-", 0, 2},          {u".", 0, 2},        {u".5", 0.5, 0},
      {u"5.", 5, 0},       {u"1.2.3", 1.2, 4},    {u"+-1", 0, 2},      {u"e5", 0, 1},
      {u"\t1", 0, 1},      // only spaces are skipped
      {u"1e999", 0, 6},    // too large: no value, position after the number
      {u"1e-999", 0, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    int code = -99;
    Val(c.text, v, code);
    EXPECT_EQ(code, c.code) << ToUtf8(c.text);
    EXPECT_EQ(v, c.value) << ToUtf8(c.text);
  }
}

struct ValIntCase {
  const char16_t* text;
  std::int64_t value;
  int code;
};

TEST(SysParseVal, IntegerErrorPositions) {
  // On overflow the value keeps the digits that still fitted: 2147483648 stops at its tenth digit
  // with 214748364 stored. For $123456789 the prefix counts as a position, so the ninth digit is
  // at 10.
  const ValIntCase cases[] = {
      {u"123", 123, 0},     {u"12a3", 12, 3},  {u"90 ", 90, 3},  {u"", 0, 1},
      {u"  ", 0, 3},        {u"-", 0, 2},      {u"$", 0, 2},     {u"0x", 0, 3},
      {u"$1G", 1, 3},       {u" -5", -5, 0},   {u"-12x", -12, 4},
      {u"2147483648", 214748364, 10},          // the digit that leaves the range
      {u"-2147483648", std::numeric_limits<int>::min(), 0},
      {u"$123456789", 0x12345678, 10},
  };
  for (const auto& c : cases) {
    int v = -99;
    int code = -99;
    Val(c.text, v, code);
    EXPECT_EQ(code, c.code) << ToUtf8(c.text);
    EXPECT_EQ(v, c.value) << ToUtf8(c.text);
  }
  std::int64_t v64;
  int code;
  // The type of the output variable selects the range, so the text that overflowed an int above is
  // read whole here.
  Val(u"2147483648", v64, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(v64, 2147483648LL);
  // The first 19 digits are exactly the 64-bit maximum; the twentieth cannot be added and its
  // position is returned.
  Val(u"92233720368547758070", v64, code);
  EXPECT_EQ(code, 20);
  EXPECT_EQ(v64, 9223372036854775807LL);
}

}  // namespace
