/*
 * Feeds tables of doubles, Currency values and format patterns to the float-to-text functions and
 * compares the results with exact expected text. A row passes through one conversion, and Show
 * then turns both sides into UTF-8 so that a failure prints readably. Currency cases start from
 * raw integers counting ten-thousandths, which keeps binary rounding out of their expectations.
 * Calls without a TFormatSettings argument depend on the global FormatSettings, so the test that
 * replaces it has to put it back before later tests run.
 */
#include "platform/rtl/SysFloatFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct TFloatCase {
  double Value;
  const char16_t* Expected;
};

// The rows are filled by position, so the field order is part of each table. Integer constants
// such as 1234567 are accepted for Value because a double holds them exactly.
struct TPatternCase {
  const char16_t* Format;
  double Value;
  const char16_t* Expected;
};

// Digits changes meaning with the format: decimals for ffFixed, ffNumber and ffCurrency, but the
// least number of exponent digits for ffExponent and ffGeneral. So 12345.6789 with ffExponent, 6,
// 2 has six significant digits and a two-digit exponent, 1.23457E+04.
struct TFloatFCase {
  double Value;
  TFloatFormat Format;
  int Precision;
  int Digits;
  const char16_t* Expected;
};

std::string Show(const String& s) { return ToUtf8(s); }

// The global separators apply, since no settings are passed. EXPECT lets the remaining rows run
// after a mismatch, and the message repeats format and value because the rows share one source
// line.
void ExpectPatterns(std::initializer_list<TPatternCase> cases) {
  for (const auto& c : cases)
    EXPECT_EQ(Show(FormatFloat(c.Format, c.Value)), Show(c.Expected))
        << "format " << Show(c.Format) << " value " << c.Value;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  // Fifteen significant digits hide the binary error of 0.1 + 0.2, which is really
  // 0.30000000000000004. Up to fifteen integer digits are written plainly, while 1E15 has sixteen
  // and goes scientific. At the small end 0.0001 is still plain and 0.00001 becomes 1E-5.
  const TFloatCase cases[] = {
      {0.0, u"0"},
      {-0.0, u"0"},
      {0.1 + 0.2, u"0.3"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {-2.5, u"-2.5"},
      {100, u"100"},
      {123456789012345.0, u"123456789012345"},
      {1e15, u"1E15"},
      {-1e15, u"-1E15"},
      {999999999999999.9, u"1E15"},  // rounding adds an integer digit
      {123456789012345678.0, u"1.23456789012346E17"},
      {1.5e20, u"1.5E20"},
      {1e300, u"1E300"},
      {0.0001, u"0.0001"},
      {0.000123, u"0.000123"},
      {1e-5, u"1E-5"},
      {1e-6, u"1E-6"},
      {-2.5e-5, u"-2.5E-5"},
      {5e-324, u"4.94065645841247E-324"},
      {std::numeric_limits<double>::max(), u"1.79769313486232E308"},
      // An exact tie in the 16th digit rounds away from zero.
      {1234567890123445.0, u"1.23456789012345E15"},
      {kNaN, u"NAN"},
      {kInf, u"INF"},
      {-kInf, u"-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(FloatToStr(c.Value)), Show(c.Expected)) << c.Value;
}

TEST(FloatToStrF, AllFormats) {
  // Rounding must happen once. 2.675 is stored as 2.67499999999999982, so cutting it to 15 digits
  // first would give 2.675 and then 2.68 instead of 2.67. With precision 4, 1234.5678 becomes 1235
  // and the decimals are filled with zeros. With precision 5, 99999.5 rounds up to six integer
  // digits, hence 1E5. A precision of 99 gives the same text as 18.
  const TFloatFCase cases[] = {
      {1234.567, ffFixed, 15, 2, u"1234.57"},
      {1234.567, ffNumber, 15, 2, u"1,234.57"},
      {1234567.891, ffNumber, 15, 0, u"1,234,568"},
      {-999.5, ffNumber, 15, 0, u"-1,000"},
      {0.5, ffFixed, 15, 0, u"1"},
      {2.675, ffFixed, 15, 2, u"2.67"},
      {-0.001, ffFixed, 15, 2, u"0.00"},
      {12, ffFixed, 15, 3, u"12.000"},
      {0.1, ffFixed, 18, 18, u"0.100000000000000006"},
      // Precision limits the significant digits too; integers wider than it go scientific.
      {1234.5678, ffFixed, 4, 2, u"1235.00"},
      {1e20, ffFixed, 15, 2, u"1E20"},
      {99999.5, ffNumber, 5, 0, u"1E5"},
      {12345.6789, ffExponent, 6, 2, u"1.23457E+04"},
      {0.00012345, ffExponent, 3, 0, u"1.23E-4"},
      {-1.5, ffExponent, 15, 3, u"-1.50000000000000E+000"},
      {9.99, ffExponent, 2, 0, u"1.0E+1"},
      {0, ffExponent, 3, 2, u"0.00E+00"},
      {7, ffExponent, 1, 0, u"7E+0"},
      {1e20, ffGeneral, 15, 3, u"1E020"},
      {1.5e-7, ffGeneral, 15, 2, u"1.5E-07"},
      {0.125, ffGeneral, 2, 0, u"0.13"},
      {0.1, ffGeneral, 18, 0, u"0.100000000000000006"},
      {0.1, ffGeneral, 99, 0, u"0.100000000000000006"},
      {1234.5, ffGeneral, 2, 0, u"1.2E3"},
      {kNaN, ffFixed, 15, 2, u"NAN"},
      {-kInf, ffCurrency, 15, 2, u"-INF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits)), Show(c.Expected))
        << c.Value << " format " << int(c.Format) << " " << c.Precision << "," << c.Digits;
}

TEST(FloatToStrF, CurrencyLayouts) {
  TFormatSettings fs = TFormatSettings::SystemProfile();
  // The index is the CurrencyFormat value: symbol before or after the amount, first without and
  // then with a space.
  const char16_t* positive[] = {u"$1.50", u"1.50$", u"$ 1.50", u"1.50 $"};
  for (int f = 0; f < 4; ++f) {
    fs.CurrencyFormat = f;
    EXPECT_EQ(Show(FloatToStrF(1.5, ffCurrency, 15, 2, fs)), Show(positive[f])) << f;
  }
  // The index is the NegCurrFormat value, so the order must not change. Layouts 0, 4, 14 and 15
  // use parentheses instead of a minus. CurrencyFormat is still 3 from the loop above and must
  // have no effect on a negative amount.
  const char16_t* negative[] = {u"($1.50)", u"-$1.50", u"$-1.50", u"$1.50-",   u"(1.50$)", u"-1.50$",
                                u"1.50-$",  u"1.50$-", u"-1.50 $", u"-$ 1.50", u"1.50 $-", u"$ 1.50-",
                                u"$ -1.50", u"1.50- $", u"($ 1.50)", u"(1.50 $)"};
  for (int f = 0; f < 16; ++f) {
    fs.NegCurrFormat = f;
    EXPECT_EQ(Show(FloatToStrF(-1.5, ffCurrency, 15, 2, fs)), Show(negative[f])) << f;
  }
}

TEST(FloatToStrF, CurrencyUsesDigitsAndSeparators) {
  TFormatSettings fs = TFormatSettings::SystemProfile();
  fs.CurrencyString = u"EUR";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  fs.CurrencyDecimals = 4;  // ignored: Digits decides
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  // 1234567.125 is exact in binary, so its third decimal is a true tie and rounds up to ,13.
  EXPECT_EQ(Show(FloatToStrF(1234567.125, ffCurrency, 15, 2, fs)), "1.234.567,13 EUR");
  EXPECT_EQ(Show(FloatToStrF(-1234.5, ffCurrency, 15, 0, fs)), "-1.235 EUR");
  // A negative amount that rounds to zero uses the positive layout.
  EXPECT_EQ(Show(FloatToStrF(-0.001, ffCurrency, 15, 2, fs)), "0,00 EUR");
}

TEST(FormatFloat, Sections) {
  // The first section serves positive values, the second negative ones and the third zero. A
  // negative section gets the value without its sign, so "(0)" turns -5 into (5) and any minus
  // must be written in the section. When the first section has to serve a negative value, the
  // minus is added automatically.
  ExpectPatterns({
      {u"\"+\"0.00;\"-\"0.00;Plano", 1.25, u"+1.25"},
      {u"\"+\"0.00;\"-\"0.00;Plano", -0.5, u"-0.50"},
      {u"\"+\"0.00;\"-\"0.00;Plano", 0, u"Plano"},
      {u"\"+\"0.00;\"-\"0.00;Sph", 0, u"Sph"},
      {u"0;(0)", 5, u"5"},
      {u"0;(0)", -5, u"(5)"},
      {u"0;(0)", 0, u"0"},
      {u"0;", -5, u"-5"},          // empty negative section: the first, with its minus
      {u"0;;Zero", -5, u"-5"},
      {u"0;;Zero", 0, u"Zero"},
      {u"0.0;-0.0;", 0, u"0.0"},   // empty zero section: the first
      {u"#,##0.00;(#,##0.00);\"-\"", 0, u"-"},
      {u"#,##0.00;(#,##0.00);\"-\"", -1234.5, u"(1,234.50)"},
      {u"0;'neg;ative'0", -3, u"neg;ative3"},  // a quoted ';' does not separate
      {u"0;\"a;b\"0;z", -3, u"a;b3"},
      {u"$0.00", -5, u"-$5.00"},   // the automatic minus leads the text
  });
}

TEST(FormatFloat, RoundingToZeroNeverShowsMinus) {
  // The section is chosen again after rounding. -0.4 under "0.00;(0);Z" is first rounded by the
  // negative section, which has no decimals; that gives 0, so Z is shown. In "0.00;0" there is no
  // zero section, so -0.004 ends up in the first one as 0.00.
  ExpectPatterns({
      {u"0.0", -0.04, u"0.0"},
      {u"0.00", -0.001, u"0.00"},
      {u"0", -0.4, u"0"},
      {u"#", -0.4, u""},
      {u"\"+\"0.00;\"-\"0.00;Plano", 0.004, u"Plano"},
      {u"\"+\"0.00;\"-\"0.00;Plano", -0.004, u"Plano"},
      {u"0.00;(0.00)", -0.004, u"0.00"},
      // Rounded at the negative section's decimals, then shown by the zero section.
      {u"0.00;(0);Z", -0.4, u"Z"},
      {u"0.00;0", -0.004, u"0.00"},
  });
}

TEST(FormatFloat, RoundsHalfAwayFromZeroOnEighteenDigits) {
  // The digits the double really holds decide the result. 2.675 lies just below the tie and goes
  // down, while 7.25 and 0.125 are exact and go up. Ties do not go to the even digit, so 2.5 gives
  // 3.
  ExpectPatterns({
      {u"0.00", 2.675, u"2.67"},   // 2.67499999999999982
      {u"0.00", 1.005, u"1.00"},   // 1.00499999999999989
      {u"0.00", 1.115, u"1.11"},   // 1.11499999999999999
      {u"0.0", 7.25, u"7.3"},
      {u"0.00", 0.125, u"0.13"},
      {u"0.0", 0.05, u"0.1"},
      {u"0", 0.5, u"1"},
      {u"0", -0.5, u"-1"},
      {u"0", 2.5, u"3"},
      {u"0", 9.5, u"10"},
      {u"0.00", 99.995, u"100.00"},
      {u"0.0", 0.04, u"0.0"},
      {u"0.000000000000000000", 0.1, u"0.100000000000000006"},
  });
}

TEST(FormatFloat, Placeholders) {
  // A '0' forces a digit and a '#' shows one only when it is needed. Between the first '0' before
  // the point and the last '0' after it every place is required, so "0##" shows 5 as 005. Decimals
  // are rounded at the last placeholder of either kind: "0.00##" turns 1.23456 into 1.2346, but
  // trims 1.5 to 1.50. A pattern without placeholders prints just its text, and an empty pattern
  // means the general format.
  ExpectPatterns({
      {u"0.#", 7, u"7"},
      {u"0.#", 7.25, u"7.3"},
      {u"000", 5, u"005"},
      {u"0##", 5, u"005"},
      {u"#", 0, u""},
      {u"#.##", 0.5, u".5"},
      {u"0.##", 1.5, u"1.5"},
      {u"0.00##", 1.5, u"1.50"},
      {u"0.00##", 1.23456, u"1.2346"},
      {u"0.#0", 1.5, u"1.50"},     // everything up to the last '0' is required
      {u"0", 12345, u"12345"},
      {u"00", 12345.6, u"12346"},
      {u".00", 12.5, u"12.50"},
      {u"0.", 7, u"7"},
      {u"0.0.0", 1.25, u"1.25"},   // only the first '.' is the point
      {u"abc", 5, u"abc"},
      {u"", 0.1 + 0.2, u"0.3"},
      {u"", 1e15, u"1E15"},
  });
}

TEST(FormatFloat, Grouping) {
  // Groups are counted in threes from the point, wherever the ',' stands. Rounding comes first, so
  // 999.6 becomes 1000 and gains a separator, and zeros added as padding are grouped too, as in
  // 0,005.
  ExpectPatterns({
      {u"#,##0", 1234567, u"1,234,567"},
      {u"#,##0.00", 1234.5, u"1,234.50"},
      {u"#,##0", 0, u"0"},
      {u"#,##0", 999.6, u"1,000"},
      {u"#,##0", -1234, u"-1,234"},
      {u"0,000", 5, u"0,005"},
      {u"#0,", 1234567, u"1,234,567"},  // a ',' anywhere turns grouping on
      {u"$#,###0", 1234567, u"$1,234,567"},
  });
}

TEST(FormatFloat, LiteralsStayInPlace) {
  // Digits are matched to placeholders from the right, and literals are written where they stand
  // between them. In "# 000" the value 403 leaves nothing for the '#', but the space stays. A
  // section holding just "" counts as present, so zero prints nothing there instead of falling
  // back to the first section.
  ExpectPatterns({
      {u"000-0000", 5551234, u"555-1234"},
      {u"###-####", 5551234, u"555-1234"},
      {u"# 000;\"\";\"\"", 403, u" 403"},
      {u"# 000;\"\";\"\"", 0, u""},
      {u"0.0%", 12.5, u"12.5%"},
      {u"0x.0", 1.5, u"1x.5"},
      {u"0-0", 12345, u"1234-5"},  // surplus integer digits go out at the first placeholder
      {u"\"Total: \"0.00", 3, u"Total: 3.00"},
      {u"'a''b'0", 1, u"ab1"},
      {u"0 \"unterminated", 2, u"2 unterminated"},
      {u"0 kg", 2.5, u"3 kg"},
  });
}

TEST(FormatFloat, Scientific) {
  // The integer placeholders set the digits before the point: "##0.0E+0" writes 12345 as 123.5E+2.
  // "E+" shows the sign in both directions, "E-" only a minus. The zeros after it are a minimum
  // width, held to four, and a longer exponent such as 300 is written whole. Rounding can shift
  // the exponent: -9.999 becomes -10.00 and is written as -1.00E+01.
  ExpectPatterns({
      {u"0.00E+00", 12345, u"1.23E+04"},
      {u"0.00E+00", 0.00012345, u"1.23E-04"},
      {u"0.00E-00", 12345, u"1.23E04"},
      {u"0.00e-0", 0.0012, u"1.20e-3"},
      {u"0.###E+0", 1234, u"1.234E+3"},
      {u"0.###E+0", 1000, u"1E+3"},
      {u"##0.0E+0", 12345, u"123.5E+2"},
      {u"0.00E+00", 0, u"0.00E+00"},
      {u"0.00E+00", -9.999, u"-1.00E+01"},
      {u"0E+0", 5, u"5E+0"},
      {u"0.0E+0000000", 1, u"1.0E+0000"},
      {u"0.00E+00", 1e300, u"1.00E+300"},
      {u"0.0Ex", 1.5, u"1.5Ex"},  // 'E' without a sign is literal text
  });
}

TEST(FormatFloat, LargeAndSpecialValues) {
  // From 1e18 on the pattern is dropped for the general text, while 1e17 still follows it. NaN and
  // the infinities ignore the pattern as well, so negative infinity keeps its minus even with a
  // parenthesised section.
  ExpectPatterns({
      {u"0.00", 1e17, u"100000000000000000.00"},
      {u"0.00", 1e18, u"1E18"},
      {u"#,##0", 1.5e20, u"1.5E20"},
      {u"0", -1e20, u"-1E20"},
      {u"0.00", kNaN, u"NAN"},
      {u"0.00", kInf, u"INF"},
      {u"0.00;(0.00)", -kInf, u"-INF"},
      {u"0.00", 5e-324, u"0.00"},
  });
}

TEST(FormatFloat, LongOutput) {
  // Texts longer than the inline buffer.
  EXPECT_EQ(FormatFloat(String(100, u'0'), 42), String(98, u'0') + u"42");
  EXPECT_EQ(FormatFloat(u"\"" + String(80, u'x') + u"\"#,##0.00", -1234567.5),
            u"-" + String(80, u'x') + u"1,234,567.50");
}

TEST(FormatFloat, UsesGivenOrGlobalSeparators) {
  TFormatSettings fs = TFormatSettings::SystemProfile();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  EXPECT_EQ(Show(FormatFloat(u"#,##0.00", 1234.5, fs)), "1.234,50");
  EXPECT_EQ(Show(FloatToStr(1.5, fs)), "1,5");
  EXPECT_EQ(Show(FloatToStrF(1234.5, ffNumber, 15, 1, fs)), "1.234,5");

  // The global is shared by the whole test program, so a copy is kept to restore it.
  const TFormatSettings saved = FormatSettings;
  FormatSettings = fs;
  // These calls take no settings and must pick up the global at the time of the call. Their
  // results are stored so that nothing is checked while it is changed.
  const String general = FloatToStr(2.5), pattern = FormatFloat(u"0.0", 2.5), curr = CurrToStr(Currency(2));
  FormatSettings = saved;
  EXPECT_EQ(Show(general), "2,5");
  EXPECT_EQ(Show(pattern), "2,5");
  EXPECT_EQ(Show(curr), "2");
}

TEST(CurrToStr, ExactGeneralText) {
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  // The smallest raw value has no positive counterpart in 64 bits, so plain negation would
  // overflow. Both extremes also need more digits than a double can carry, which shows up any
  // detour through double.
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::int64_t Raw;
    const char16_t* Expected;
  } cases[] = {
      {15000, u"1.5"},      {-1, u"-0.0001"},  {1000000, u"100"}, {0, u"0"},
      {max, u"922337203685477.5807"},          {min, u"-922337203685477.5808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(CurrToStr(Currency::FromRaw(c.Raw))), Show(c.Expected)) << c.Raw;
}

TEST(CurrToStrF, Formats) {
  EXPECT_EQ(Show(CurrToStrF(Currency::FromRaw(12345000), ffCurrency, 2)), "$1,234.50");
  EXPECT_EQ(Show(CurrToStrF(Currency::FromRaw(-12345000), ffCurrency, 2)), "-$1,234.50");
  // Raw 15 is 0.0015, an exact tie at three decimals, so it rounds away from zero to 0.002. At two
  // decimals -0.0015 becomes zero and loses its minus.
  EXPECT_EQ(Show(CurrToStrF(Currency::FromRaw(15), ffFixed, 3)), "0.002");
  EXPECT_EQ(Show(CurrToStrF(Currency::FromRaw(-15), ffFixed, 2)), "0.00");
  EXPECT_EQ(Show(CurrToStrF(Currency::FromRaw(12345678900000), ffNumber, 1)), "1,234,567,890.0");
  EXPECT_EQ(Show(CurrToStrF(Currency(1), ffExponent, 2)), "1.000000000000000000E+00");
  EXPECT_EQ(Show(CurrToStrF(Currency::FromRaw(std::numeric_limits<std::int64_t>::max()), ffFixed, 4)),
            "922337203685477.5807");
}

TEST(FormatCurr, SameRulesOnTheExactValue) {
  // Raw 10050 is exactly 1.005 and gives 1.01, whereas the double 1.005 gives 1.00 under the same
  // pattern. Raw -49 is -0.0049, which rounds to zero at two decimals and therefore moves to the
  // zero section, nil.
  const struct {
    const char16_t* Format;
    std::int64_t Raw;
    const char16_t* Expected;
  } cases[] = {
      {u"0.00", 26750, u"2.68"},  // exact 2.675, no binary error
      {u"0.00", 10050, u"1.01"},
      {u"0.00", -49, u"0.00"},
      {u"0.00;(0.00);nil", -49, u"nil"},
      {u"0.00;(0.00)", -15000, u"(1.50)"},
      {u"#,##0.00", std::numeric_limits<std::int64_t>::max(), u"922,337,203,685,477.58"},
      {u"#,##0.0000", std::numeric_limits<std::int64_t>::min(), u"-922,337,203,685,477.5808"},
      {u"0.0000E+00", 12345, u"1.2345E+00"},
      {u"", 15000, u"1.5"},
      {u"000-0000", 55512340000, u"555-1234"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Show(FormatCurr(c.Format, Currency::FromRaw(c.Raw))), Show(c.Expected))
        << Show(c.Format) << " raw " << c.Raw;
}
