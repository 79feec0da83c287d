/*
 * Checks the text form in which parameters travel: values become text, parameters are packed into
 * quoted items, and the readers turn the text back into values. The first tests pin down exact
 * texts and the input each reader takes or refuses. The last one joins the steps, packing a
 * parameter list, splitting it with MWSplitQuoted, taking each item apart and reading its value by
 * data type. Helpers compare doubles by their bits and collect error messages, so a lost sign of
 * zero or a wrong message shows up as a failure.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "platform/middleware/MWParamText.h"
#include "platform/middleware/MWRequest.h"

namespace {

// Taken once at start-up, so the changes a test makes to the process's FormatSettings do not reach
// it.
const TFormatSettings kMWTextFs = MWPrivateFormatSettings();
constexpr double kMWTextInf = std::numeric_limits<double>::infinity();

// Tells 0.0 from -0.0, which == would not, and takes all NaNs as equal, which == would not either.
bool MWTextSameBits(double a, double b) {
  return std::isnan(a) ? std::isnan(b) : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The message of the EMWServerException `read` raises, after checking its code.
String MWTextReadError(const std::function<void()>& read) {
  try {
    read();
  } catch (const EMWServerException& e) {
    EXPECT_EQ(e.Code(), MWRequestErrorCode);
    return e.Message();
  }
  // Returned when nothing was raised, so the caller's comparison fails with a readable text.
  // Exceptions of other types pass through.
  return u"(no error)";
}

// One item of a packed text taken apart as a reader must: the first '=' ends the name part, whose
// first two ','s end the name and the parameter type.
struct TMWTextItem {
  String Name;
  int ParamType = 0;
  int DataType = 0;
  // Separates a null value, written without '=', from an empty text, written as '=' with nothing
  // after it.
  bool HasValue = false;
  String Value;
};

// For A,1,3=5 the '=' is at 5, so the head is A,1,3 and the value 5. The commas at 1 and 3 then
// give name A, parameter type 1 and data type 3.
TMWTextItem MWTextParseItem(const String& item) {
  TMWTextItem out;
  // Only the first '=' counts; later ones belong to the value, as in a=b.
  const size_t eq = item.find(u'=');
  const String head = eq == String::npos ? item : item.substr(0, eq);
  if (eq != String::npos) {
    out.HasValue = true;
    out.Value = item.substr(eq + 1);
  }
  // The commas are searched in the head alone, so commas in the value cannot disturb the split.
  const size_t c1 = head.find(u',');
  const size_t c2 = head.find(u',', c1 + 1);
  out.Name = head.substr(0, c1);
  out.ParamType = int(MWTextToInt64(head.substr(c1 + 1, c2 - c1 - 1)));
  out.DataType = int(MWTextToInt64(head.substr(c2 + 1)));
  return out;
}

// The value a reader makes of a text for a parameter of the data type (as the request readers'
// table stores it).
Variant MWTextReadAs(int dataType, const String& text) {
  switch (dataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      // Every integer type comes back as a 64-bit value; the tests rely on Variant comparing
      // integers of different widths by value.
      return Variant(MWTextToInt64(text));
    case ftBoolean:
      return Variant(MWTextToBoolean(text));
    case ftFloat:
      return Variant(MWTextToFloat(text));
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      // The BCD types share the currency reader, so they carry four decimals.
      return Variant(MWTextToCurrency(text));
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return Variant::FromDate(MWTextToDateTime(text));
    default:
      // Text, memo, GUID and blob parameters land here and keep their text as it is.
      return Variant(text);
  }
}

}  // namespace

TEST(MWParamText, PrivateFormatSettingsAreACopyWithTheWireNumberRules) {
  // The settings are global to the process, so they are saved here and put back before the checks.
  // The copy has to be taken in between, while the odd values are in force.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  FormatSettings.CurrencyString = u"EUR";
  FormatSettings.CurrencyFormat = 3;
  FormatSettings.NegCurrFormat = 8;
  FormatSettings.CurrencyDecimals = 2;
  FormatSettings.ShortDateFormat = u"yyyy-mm-dd";
  const TFormatSettings fs = MWPrivateFormatSettings();
  FormatSettings = saved;
  EXPECT_EQ(fs.DecimalSeparator, u'.');
  EXPECT_EQ(fs.ThousandSeparator, Char(0));
  EXPECT_EQ(fs.CurrencyString, u"");
  EXPECT_EQ(fs.CurrencyFormat, 0);
  EXPECT_EQ(fs.NegCurrFormat, 1);
  EXPECT_EQ(fs.CurrencyDecimals, 4);
  // This comes from the changed process settings, which shows that the function starts from a copy
  // and overrides only the number rules.
  EXPECT_EQ(fs.ShortDateFormat, u"yyyy-mm-dd");  // the rest is the process's
}

TEST(MWParamText, ValueTexts) {
  struct Case {
    Variant value;
    const char16_t* text;
  };
  // Doubles take the shortest digits that read back the same, and switch to an exponent at 1E15
  // and below 0.0001. A currency's raw number counts ten-thousandths, so 15000 is 1.5 and -1 is
  // -0.0001. Dates are year, month, day, hour, minute, second and milliseconds run together in 17
  // digits. Null and unassigned values both give an empty text.
  const Case cases[] = {
      {Variant(), u""},
      {Variant::Null(), u""},
      {Variant(true), u"True"},
      {Variant(false), u"False"},
      {Variant(-42), u"-42"},
      {Variant::FromSmallint(-32768), u"-32768"},
      {Variant::FromInteger(INT32_MIN), u"-2147483648"},
      {Variant::FromWord(65535), u"65535"},
      {Variant(INT64_MAX), u"9223372036854775807"},
      {Variant(INT64_MIN), u"-9223372036854775808"},
      {Variant(2.5), u"2.5"},
      {Variant(-0.1), u"-0.1"},
      {Variant(0.1 + 0.2), u"0.30000000000000004"},
      {Variant(1.0 / 3.0), u"0.3333333333333333"},
      {Variant(1234567.5), u"1234567.5"},  // no thousands separator
      {Variant(123456789012345.0), u"123456789012345"},
      {Variant(1e15), u"1E15"},
      {Variant(1.5e20), u"1.5E20"},
      {Variant(0.0001), u"0.0001"},
      {Variant(0.00001), u"1E-5"},
      {Variant(-1.25e-7), u"-1.25E-7"},
      {Variant(DBL_MAX), u"1.7976931348623157E308"},
      {Variant(5e-324), u"5E-324"},
      {Variant(0.0), u"0"},
      {Variant(-0.0), u"-0"},
      {Variant(std::nan("")), u"NAN"},
      {Variant(kMWTextInf), u"INF"},
      {Variant(-kMWTextInf), u"-INF"},
      {Variant(Currency(100)), u"100"},
      {Variant(Currency::FromRaw(15000)), u"1.5"},
      {Variant(Currency::FromRaw(50)), u"0.005"},
      {Variant(Currency::FromRaw(-1)), u"-0.0001"},
      {Variant(Currency::FromRaw(-12345)), u"-1.2345"},
      {Variant(Currency::FromRaw(INT64_MAX)), u"922337203685477.5807"},
      {Variant(Currency::FromRaw(INT64_MIN)), u"-922337203685477.5808"},
      {Variant::FromDate(EncodeDateTime(2024, 3, 5, 13, 4, 5, 678)), u"20240305130405678"},
      {Variant::FromDate(EncodeDate(1899, 12, 30)), u"18991230000000000"},
      {Variant::FromDate(EncodeDateTime(1, 1, 1, 0, 0, 0, 1)), u"00010101000000001"},
      {Variant::FromDate(EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)), u"99991231235959999"},
      {Variant(u""), u""},
      {Variant(u"a=b,c;\"d\""), u"a=b,c;\"d\""},
      {Variant::FromWideString(u"\u00E9\u4E2D"), u"\u00E9\u4E2D"},
      {Variant::FromBytes({0x41, 0x00, 0x7F, 0x80, 0xFF}), u"A\0\u007F\u0080\u00FF"},
  };
  for (const auto& c : cases) {
    // The byte case contains a zero character, where the length function would stop after the A,
    // so its five characters are counted by hand.
    const String expected(c.text, c.value.IsByteArray() ? 5 : std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(MWValueToText(c.value, kMWTextFs), expected) << ToUtf8(expected);
  }
  // The separator is the settings' own; nothing else of them is used.
  TFormatSettings comma = kMWTextFs;
  comma.DecimalSeparator = u',';
  comma.ThousandSeparator = u'.';
  // The thousands separator is set to '.' but does not appear: 1234.5 gives 1234,5 and not
  // 1.234,5.
  EXPECT_EQ(MWValueToText(Variant(1234.5), comma), u"1234,5");
  EXPECT_EQ(MWValueToText(Variant(Currency::FromRaw(12345678)), comma), u"1234,5678");
  EXPECT_EQ(MWValueToText(Variant(1.5e-7), comma), u"1,5E-7");

  // An array has no text form and is refused rather than written as an empty text.
  EXPECT_THROW(MWValueToText(Variant::FromArray({Variant(1)}), kMWTextFs), EMWException);
}

TEST(MWParamText, DoublesReadBackBitForBit) {
  // The limits, the smallest denormal, both zeros, the infinities and the values around the switch
  // to exponent form, where a lost digit or sign is most likely.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.1,
                                0.1 + 0.2,
                                1.0 / 3.0,
                                2.0 / 3.0,
                                9007199254740993.0,
                                123456789.12345678,
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                5e-324,
                                DBL_EPSILON,
                                1e15,
                                1e-5,
                                0.0001,
                                99999999999999.99,
                                kMWTextInf,
                                -kMWTextInf};
  // A fixed seed gives the same numbers in each run, so a failure can be repeated.
  std::mt19937_64 random(20240305);
  for (int i = 0; i < 20000; ++i) {
    // Taking random bits as a double spreads the values over the whole range of exponents. NaNs
    // are left out here and checked after the loop, since their exact bits are not expected to
    // survive.
    const double d = std::bit_cast<double>(random());
    if (!std::isnan(d)) values.push_back(d);
  }
  for (double d : values) {
    const String text = MWValueToText(Variant(d), kMWTextFs);
    const double back = MWTextToFloat(text);
    ASSERT_TRUE(MWTextSameBits(back, d)) << ToUtf8(text);
  }
  EXPECT_TRUE(std::isnan(MWTextToFloat(MWValueToText(Variant(std::nan("")), kMWTextFs))));
}

// The reader takes '.' or ',' as the decimal point whatever the settings say, trims spaces at the
// ends and ignores the case of INF and NAN. It refuses a text with two separators, such as
// 1,234.5, instead of guessing at thousands, and raises an error for 1e400 instead of returning
// infinity. A sign is allowed before INF but not before NAN.
TEST(MWParamText, FloatReader) {
  struct Case {
    const char16_t* text;
    double value;
  };
  const Case cases[] = {
      {u"2.5", 2.5},
      {u"2,5", 2.5},
      {u" -2.5 ", -2.5},
      {u"+2", 2.0},
      {u"1.5e3", 1500.0},
      {u"-1,25E-7", -1.25e-7},
      {u".5", 0.5},
      {u"-0", -0.0},
      {u"INF", kMWTextInf},
      {u"inf", kMWTextInf},
      {u"-INF", -kMWTextInf},
      {u"+INF", kMWTextInf},
      {u"0.30000000000000004", 0.1 + 0.2},
  };
  // Compared by bits, so "-0" has to give negative zero.
  for (const auto& c : cases) EXPECT_TRUE(MWTextSameBits(MWTextToFloat(c.text), c.value)) << ToUtf8(c.text);
  EXPECT_TRUE(std::isnan(MWTextToFloat(u"NAN")));
  EXPECT_TRUE(std::isnan(MWTextToFloat(u"nan")));

  // The first separator is the decimal point; a second one is no number.
  for (const char16_t* bad : {u"", u" ", u"abc", u"1,234.5", u"1.234,5", u"1.2.3", u"0x10", u"$10", u"1e400",
                              u"infinity", u"-NAN", u"1e", u"--1", u"+-1", u"++1", u"1 2", u"\u0661"})
    EXPECT_EQ(MWTextReadError([&] { MWTextToFloat(bad); }),
              u"'" + String(bad) + u"' is not a valid floating point value");
}

TEST(MWParamText, CurrencyIntegerDateAndBooleanReaders) {
  // The largest and smallest raw values survive exactly, although a double could not hold that
  // many digits.
  EXPECT_EQ(MWTextToCurrency(u"922337203685477.5807").Raw(), INT64_MAX);
  EXPECT_EQ(MWTextToCurrency(u"-922337203685477.5808").Raw(), INT64_MIN);
  EXPECT_EQ(MWTextToCurrency(u"1,5").Raw(), 15000);
  EXPECT_EQ(MWTextToCurrency(u"-0.0001").Raw(), -1);
  EXPECT_EQ(MWTextToCurrency(u"12").Raw(), 120000);
  // 0.00015 is 1.5 ten-thousandths, midway between 1 and 2, and goes to the even 2.
  EXPECT_EQ(MWTextToCurrency(u"0.00015").Raw(), 2);  // half to even at the fourth decimal
  // The first text is one ten-thousandth above the maximum and must raise an error, not wrap to a
  // negative amount.
  for (const char16_t* bad : {u"922337203685477.5808", u"", u"NAN", u"INF", u"1.2.3", u"x1"})
    EXPECT_EQ(MWTextReadError([&] { MWTextToCurrency(bad); }), u"'" + String(bad) + u"' is not a valid currency value");

  EXPECT_EQ(MWTextToInt64(u"9223372036854775807"), INT64_MAX);
  EXPECT_EQ(MWTextToInt64(u"-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(MWTextToInt64(u"+5"), 5);
  EXPECT_EQ(MWTextToInt64(u" 7 "), 7);
  // Texts with a fraction or an exponent are refused even when their value is whole, as in 5.0 and
  // 1e3.
  for (const char16_t* bad : {u"9223372036854775808", u"", u"5.0", u"1e3", u"$10", u"0x10", u"+-5", u"--5", u"5x"})
    EXPECT_EQ(MWTextReadError([&] { MWTextToInt64(bad); }), u"'" + String(bad) + u"' is not a valid integer value");

  // Three lengths are read: 17 digits with milliseconds, 14 without them, and 8 for a date alone.
  // A text of 16 or 18 digits is refused below, as are dates that do not exist, such as 29
  // February 2023 or a day in year 0.
  EXPECT_EQ(MWTextToDateTime(u"20240305130405678"), EncodeDateTime(2024, 3, 5, 13, 4, 5, 678));
  EXPECT_EQ(MWTextToDateTime(u"20240305130405"), EncodeDateTime(2024, 3, 5, 13, 4, 5, 0));
  EXPECT_EQ(MWTextToDateTime(u"20240229"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(MWTextToDateTime(u"18991230000000000"), 0.0);
  // The day before the epoch is -1 and 06:00 is a quarter day. The fraction counts away from zero,
  // so the result is -1.25 and not -0.75.
  EXPECT_EQ(MWTextToDateTime(u"18991229060000000"), -1.25);  // before the epoch: the fraction is the time
  for (const char16_t* bad : {u"2024030513040567", u"202403051304056789", u"20230229", u"20240305250000000",
                              u"20240305126000000", u"2024-03-05", u"", u"2024030 ", u"00000101"})
    EXPECT_EQ(MWTextReadError([&] { MWTextToDateTime(bad); }),
              u"'" + String(bad) + u"' is not a valid date and time value");

  // Only the word TRUE, in any mix of case, is true. Everything else is false without an error,
  // including 1 and TRUE with a space beside it.
  for (const char16_t* yes : {u"TRUE", u"true", u"True", u"tRuE"}) EXPECT_TRUE(MWTextToBoolean(yes)) << ToUtf8(yes);
  for (const char16_t* no : {u"False", u"1", u"-1", u"", u"yes", u" TRUE", u"TRUE "})
    EXPECT_FALSE(MWTextToBoolean(no)) << ToUtf8(no);
}

TEST(MWParamText, SplitQuoted) {
  struct Case {
    const char16_t* text;
    std::vector<String> items;
  };
  // A quote opens an item only as its first character, and inside a quoted item a doubled quote
  // stands for one while separators lose their meaning. A separator at the very end adds no
  // further item, so ;; gives one empty item and not three.
  const Case cases[] = {
      {u"", {}},
      {u"*", {}},
      {u"\"", {}},  // one character: nothing
      {u"\"\"", {u""}},
      {u"\"a\";\"b\"", {u"a", u"b"}},
      {u"\"a\";;\"b\"", {u"a", u"", u"b"}},  // empty items are kept
      {u"\"a\";", {u"a"}},                   // trailing separator
      {u"\"a\";\"\"", {u"a", u""}},
      {u"\"a\";b", {u"a"}},  // a last item of one character is not read
      {u"\"a\";bc", {u"a", u"bc"}},
      {u";;", {u""}},
      {u"\"a;b\";\"c=d,e\"", {u"a;b", u"c=d,e"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"\"\"\"\"", {u"\""}},
      {u"\"unclosed;\"\"x", {u"unclosed;\"x"}},  // runs to the end
      {u"ab\"c;d\"e", {u"ab\"c", u"d\"e"}},      // a quote inside an item is a character
      {u"\"a\"x\"y;\"b\"", {u"ax\"y", u"b"}},    // after the closing quote, kept as is
      {u" \"a\";\"b\"", {u" \"a\"", u"b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(MWSplitQuoted(c.text, u'"', u';'), c.items) << ToUtf8(c.text);
  // Quote and separator are arguments, and quoted and bare items can be mixed in one text.
  EXPECT_EQ(MWSplitQuoted(u"'a,b','c''d',ef", u'\'', u','), (std::vector<String>{u"a,b", u"c'd", u"ef"}));
}

TEST(MWParamText, ParamsToString) {
  TParams none;
  // An empty list is written as a single '*', which MWSplitQuoted turns back into no items.
  EXPECT_EQ(MWParamsToString(none, kMWTextFs), u"*");

  TParams params;
  params.CreateParam(ftInteger, u"A").SetAsInteger(5);
  params.CreateParam(ftString, u"B").SetParamType(ptInput);
  params[0].SetParamType(ptInput);
  // Each item holds name, parameter type and data type, then '=' and the value. B was never given
  // a value, so its item ends without '='.
  EXPECT_EQ(MWParamsToString(params, kMWTextFs), u"\"A,1,3=5\";\"B,1,1\"");

  TParams mixed;
  mixed.CreateParam(ftWideString, u"W").SetAsWideString(u"x");
  TParam& out = mixed.CreateParam(ftFloat, u"R");
  out.SetParamType(ptOutput);
  // The item for M below shows data type 7, so the added 128 is left out of the text.
  TParam& big = mixed.CreateParam(TFieldType(128 + ftCurrency), u"M");
  big.SetValue(Variant(Currency(2)));
  // The quote in the name has to be doubled just like those in the value, because the whole item
  // is quoted as one.
  TParam& quoted = mixed.CreateParam(ftString, u"Q\"n");
  quoted.SetAsString(u"say \"hi\"; a=b");
  quoted.SetParamType(ptInputOutput);
  // An empty string is still a value: E keeps its '=', while R, which has none, ends after the
  // data type.
  mixed.CreateParam(ftString, u"E").SetAsString(u"");
  EXPECT_EQ(MWParamsToString(mixed, kMWTextFs),
            u"\"W,0,1=x\";\"R,2,6\";\"M,0,7=2\";\"Q\"\"n,3,1=say \"\"hi\"\"; a=b\";\"E,0,1=\"");
}

TEST(MWParamText, PackedTextsReadBackForEveryDataType) {
  // Long enough to expose a length limit, with the characters that have a meaning in the packed
  // form at the very end, where a cut would lose them.
  const String longText = String(20000, u'x') + u"\";=,";
  struct Case {
    TFieldType type;
    Variant value;
  };
  const Case cases[] = {
      {ftString, Variant(u"plain")},
      {ftString, Variant(u"=,;\"\"=")},
      {ftString, Variant(u"")},
      {ftString, Variant(longText)},
      {ftMemo, Variant(u"line 1\r\nline 2")},
      {ftFixedChar, Variant(u"ABC ")},
      {ftGuid, Variant(u"{00000000-0000-0000-0000-000000000001}")},
      {ftWideString, Variant::FromWideString(u"\u00E9t\u00E9 \u4E2D\u6587")},
      {ftSmallint, Variant::FromSmallint(-32768)},
      {ftInteger, Variant::FromInteger(INT32_MAX)},
      {ftWord, Variant::FromWord(65535)},
      {ftAutoInc, Variant::FromInteger(1)},
      {ftLargeint, Variant(INT64_MIN)},
      {ftLargeint, Variant(INT64_MAX)},
      {ftBoolean, Variant(true)},
      {ftBoolean, Variant(false)},
      {ftFloat, Variant(0.1 + 0.2)},
      {ftFloat, Variant(-0.0)},
      {ftFloat, Variant(kMWTextInf)},
      {ftFloat, Variant(-kMWTextInf)},
      {ftFloat, Variant(std::nan(""))},
      {ftFloat, Variant(5e-324)},
      {ftCurrency, Variant(Currency::FromRaw(INT64_MAX))},
      {ftBCD, Variant(Currency::FromRaw(-123456789))},
      {ftFMTBcd, Variant(Currency::FromRaw(INT64_MIN))},
      {ftDate, Variant::FromDate(EncodeDate(2024, 2, 29))},
      {ftTime, Variant::FromDate(EncodeTime(23, 59, 59, 999))},
      {ftDateTime, Variant::FromDate(EncodeDateTime(2024, 3, 5, 13, 4, 5, 678))},
      {ftTimeStamp, Variant::FromDate(EncodeDateTime(1850, 7, 1, 6, 0, 0, 1))},
      {ftBlob, Variant::FromBytes({0x00, 0x22, 0x3B, 0x3D, 0xFF})},
      {ftInteger, Variant::Null()},
  };
  TParams params;
  for (size_t i = 0; i < std::size(cases); ++i) {
    TParam& p = params.CreateParam(cases[i].type, u"P" + IntToStr(int(i)));
    p.SetValue(cases[i].value);
    // Set again after the value, so that the case's data type is the one packed whatever SetValue
    // does to it.
    p.SetDataType(cases[i].type);
    // Cycles through parameter types 0 to 4, so each of them is packed with several data types.
    p.SetParamType(TParamType(i % 5));
  }
  const std::vector<String> items = MWSplitQuoted(MWParamsToString(params, kMWTextFs), u'"', u';');
  // The loop indexes both lists together, so it must not run when a value has broken an item apart
  // or joined two.
  ASSERT_EQ(items.size(), std::size(cases));
  for (size_t i = 0; i < items.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(ToUtf8(params[int(i)].Name()));
    const TMWTextItem item = MWTextParseItem(items[i]);
    EXPECT_EQ(item.Name, params[int(i)].Name());
    EXPECT_EQ(item.ParamType, int(i % 5));
    // Wide strings travel as plain strings, so a reader cannot tell the two apart; every other
    // data type here keeps its number.
    EXPECT_EQ(item.DataType, c.type == ftWideString ? int(ftString) : int(c.type));
    ASSERT_EQ(item.HasValue, !c.value.IsNull());
    // A null has no text to read back; the check above has already confirmed that its '=' is
    // missing.
    if (!item.HasValue) continue;
    const Variant back = MWTextReadAs(item.DataType, item.Value);
    // Doubles need the bit comparison for NaN and -0.0. Bytes come back as a string with one
    // character per byte, so 0x22 is a quote character, and wide strings are compared as text
    // because they return as plain strings.
    if (c.value.VarType() == varDouble)
      EXPECT_TRUE(MWTextSameBits(back.ToDouble(), c.value.ToDouble())) << ToUtf8(item.Value);
    else if (c.value.IsByteArray())
      EXPECT_EQ(back, Variant(String(c.value.Bytes().begin(), c.value.Bytes().end())));
    else if (c.value.VarType() == varOleStr)
      EXPECT_EQ(VarToStr(back), VarToStr(c.value));
    else
      EXPECT_EQ(back, c.value) << ToUtf8(item.Value);
  }
}
