/*
 * Checks how Format merges a list of TVarRec arguments into a pattern with % specifiers, comparing
 * both the text and the exact wording of its errors. The constructors of TVarRec turn a C++ type
 * into a kind, and Format accepts or refuses an argument by that kind, so the tests of kinds
 * underlie the rest. Float specifiers also depend on TFormatSettings, taken from the global unless
 * a test passes its own copy.
 */
#include "platform/rtl/SysFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "platform/rtl/SysExceptions.h"

namespace {

// Narrow strings must not slip through as Booleans.
static_assert(!std::is_convertible_v<const char*, TVarRec>);
// The tables write UTF-16 literals straight into argument lists, which needs this implicit
// conversion.
static_assert(std::is_convertible_v<const char16_t*, TVarRec>);

// Returns the message of the EConvertError, or a marker that matches no expected message when
// nothing is raised. Any other exception type escapes and fails the calling test.
String ErrorOf(const String& fmt, std::initializer_list<TVarRec> args) {
  try {
    Format(fmt, args);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return u"(no error)";
}

TEST(SysFormatArgs, ConstructorsPickTheDelphiKinds) {
  long l = 1;
  long long ll = 2;
  std::size_t sz = 3;
  std::uint64_t u64 = ~std::uint64_t(0);
  short sh = 4;
  int x = 0;
  EXPECT_EQ(TVarRec(5).VType, vtInteger);
  EXPECT_EQ(TVarRec(sh).VType, vtInteger);
  // An unsigned 32-bit value may exceed the signed range, so it takes the 64-bit kind although
  // short and int stay vtInteger.
  EXPECT_EQ(TVarRec(5u).VType, vtInt64);
  EXPECT_EQ(TVarRec(l).VType, vtInt64);
  EXPECT_EQ(TVarRec(ll).VType, vtInt64);
  EXPECT_EQ(TVarRec(sz).VType, vtInt64);
  // The bits are kept as they are, so the largest unsigned value is stored as -1. %u reads them
  // back as unsigned.
  EXPECT_EQ(TVarRec(u64).VInt64, -1);
  EXPECT_EQ(TVarRec(true).VType, vtBoolean);
  EXPECT_EQ(TVarRec('a').VType, vtChar);
  EXPECT_EQ(TVarRec(u'a').VType, vtWideChar);
  EXPECT_EQ(TVarRec(1.5).VType, vtExtended);
  EXPECT_EQ(TVarRec(1.5f).VType, vtExtended);
  EXPECT_EQ(TVarRec(Currency(2)).VType, vtCurrency);
  EXPECT_EQ(TVarRec(u"s").VType, vtUnicodeString);
  EXPECT_EQ(TVarRec(String(u"s")).VType, vtUnicodeString);
  EXPECT_EQ(TVarRec(&x).VType, vtPointer);
  EXPECT_EQ(TVarRec(nullptr).VType, vtPointer);
  // The ordinals themselves are fixed here, so inserting or reordering kinds breaks the test.
  EXPECT_EQ(int(vtUnicodeString), 17);
  EXPECT_EQ(int(vtCurrency), 12);
}

TEST(SysFormatArgs, StringArgumentsOwnTheirText) {
  // Arguments collected from temporaries outlive them (ASan would see a dangling view).
  std::vector<TVarRec> args;
  args.push_back(String(u"tempo") + u"rary");
  args.emplace_back(std::u16string_view(u"view"));
  EXPECT_EQ(Format(u"%s %s", args), u"temporary view");
}

struct FormatCase {
  const char16_t* fmt;
  std::vector<TVarRec> args;
  const char16_t* expected;
};

TEST(SysFormat, IntegerStringAndPointerSpecifiers) {
  // The address is made up and must never be dereferenced; only its digits are printed.
  const void* p = reinterpret_cast<const void*>(std::uintptr_t(0xABCDEF));
  // An explicit index also moves the position for what follows: in "%d %d %0:d %d" the third
  // specifier goes back to argument 0 and the fourth takes argument 1. A '*' uses up an argument
  // before the value does, and a negative width taken that way means no padding, not left
  // alignment. Precision pads integers with zeros without counting the minus, so -7 with .3 is
  // -007. %u and %x follow the width of the kind: -1 is 4294967295 as an int.
  const FormatCase cases[] = {
      {u"plain text", {}, u"plain text"},
      {u"100%%", {}, u"100%"},
      {u"%d", {42}, u"42"},
      {u"%d", {-42}, u"-42"},
      {u"%D", {7}, u"7"},
      {u"%.3d", {7}, u"007"},
      {u"%.3d", {-7}, u"-007"},
      {u"%.0d", {0}, u"0"},
      {u"%d", {std::int64_t(-9223372036854775807LL - 1)}, u"-9223372036854775808"},
      {u"%u", {-1}, u"4294967295"},
      {u"%u", {std::int64_t(-1)}, u"18446744073709551615"},
      {u"%x", {255}, u"FF"},
      {u"%x", {-1}, u"FFFFFFFF"},
      {u"%.4x", {255}, u"00FF"},
      {u"%X", {std::int64_t(0x1234567890)}, u"1234567890"},
      {u"%s", {u"abc"}, u"abc"},
      {u"%5s|%-5s|", {u"ab", u"cd"}, u"   ab|cd   |"},
      {u"%2s", {u"abcdef"}, u"abcdef"},  // width never truncates
      {u"%.2s", {u"abcdef"}, u"ab"},
      {u"%.1s", {u"\U0001F600x"}, u""},  // half a surrogate pair is not shown
      {u"%s%s", {u'w', 'c'}, u"wc"},
      {u"%s", {'\x80'}, u"\u20AC"},       // char is Windows-1252
      {u"%p", {p}, u"0000000000ABCDEF"},
      {u"%p", {nullptr}, u"0000000000000000"},
      {u"[%6d]", {-12}, u"[   -12]"},
      {u"[%-6d]", {-12}, u"[-12   ]"},
      {u"%d %d %0:d %d", {10, 20}, u"10 20 10 20"},
      {u"%1:s %0:s", {u"a", u"b"}, u"b a"},
      {u"%:s", {u"first"}, u"first"},
      {u"[%*d]", {5, 42}, u"[   42]"},
      {u"[%-*d]", {4, 1}, u"[1   ]"},
      {u"[%*d]", {-5, 42}, u"[42]"},
      {u"[%*.*d]", {6, 3, 5}, u"[   005]"},
      {u"%.*s", {2, u"abc"}, u"ab"},
      {u"%d", {1, 2, 3}, u"1"},  // extra arguments are ignored
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), String(c.expected)) << ToUtf8(c.fmt);
  // The explicit length of 3 is needed because a plain literal would end at the NUL, which Format
  // has to carry through.
  EXPECT_EQ(Format(u"%s", {String(u"x\0y", 3)}), String(u"x\0y", 3));
}

TEST(SysFormat, FloatSpecifiers) {
  // Without a precision %f and %n show two decimals, and %e shows fifteen significant digits. For
  // %e and %g the precision counts significant digits, not decimals, so "%.3g" has no room for the
  // four integer digits of 1234.5 and goes scientific. The largest Currency keeps its exact digits
  // up to the rounding at .58.
  const FormatCase cases[] = {
      {u"%f", {3.14159}, u"3.14"},
      {u"[%8.3f]", {3.14159}, u"[   3.142]"},
      {u"[%-8.1f]", {-2.25}, u"[-2.3    ]"},
      {u"%.0f", {2.5}, u"3"},
      {u"%g", {0.5}, u"0.5"},
      {u"%g", {1234.5}, u"1234.5"},
      {u"%.3g", {1234.5}, u"1.23E003"},  // general omits the "+", keeps 3 digits
      {u"%e", {1000.0}, u"1.00000000000000E+003"},
      {u"%.3e", {-0.00123}, u"-1.23E-003"},
      {u"%n", {1234567.891}, u"1,234,567.89"},
      {u"%.0n", {1234567.891}, u"1,234,568"},
      {u"%m", {1234.567}, u"$1,234.57"},
      {u"%.1m", {-5.0}, u"-$5.0"},
      {u"%m", {Currency::FromRaw(12345678)}, u"$1,234.57"},
      {u"%.4f", {Currency::FromRaw(-12345)}, u"-1.2345"},
      {u"%f", {Currency::FromRaw(9223372036854775807LL)}, u"922337203685477.58"},
      {u"%e", {Currency(1000)}, u"1.00000000000000E+003"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.fmt, c.args), String(c.expected)) << ToUtf8(c.fmt);
}

TEST(SysFormat, SettingsArePassedToTheFloatConversions) {
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  fs.CurrencyString = u"EUR";
  // Only %m takes its default decimals from here; %n below still shows two.
  fs.CurrencyDecimals = 3;
  EXPECT_EQ(Format(u"%n", {1234.5}, fs), u"1.234,50");
  EXPECT_EQ(Format(u"%m", {1.0}, fs), u"EUR1,000");
  EXPECT_EQ(Format(u"%d", {1234}, fs), u"1234");  // integers never group
}

TEST(SysFormat, MissingArgumentNamesTheSpecifier) {
  EXPECT_EQ(ErrorOf(u"%d", {}), u"No argument for format '%d'");
  EXPECT_EQ(ErrorOf(u"a %d b %-5.2f c", {1}), u"No argument for format '%-5.2f'");
  EXPECT_EQ(ErrorOf(u"%2:d", {1, 2}), u"No argument for format '%2:d'");
  // The '*' takes the 5 as width, which leaves no value for the number itself.
  EXPECT_EQ(ErrorOf(u"%*d", {5}), u"No argument for format '%*d'");
  EXPECT_EQ(ErrorOf(u"%*d", {}), u"No argument for format '%*d'");
  // The index 0 sends the third specifier to argument 1, so the fourth is the first to find
  // nothing.
  EXPECT_EQ(ErrorOf(u"%d %0:d %d %d", {1, 2}), u"No argument for format '%d'");
}

TEST(SysFormat, IncompatibleOrMalformedSpecifiersAreInvalid) {
  // Kinds are not converted: %f refuses an integer and %s refuses a number. An unknown letter is
  // invalid even with no arguments, so it is not reported as a missing argument. A width of 5000
  // is refused whether it is written out or supplied through '*'.
  const std::pair<const char16_t*, std::vector<TVarRec>> cases[] = {
      {u"%d", {u"text"}},      {u"%d", {true}},        {u"%d", {1.5}},
      {u"%u", {u'c'}},         {u"%x", {Currency(1)}}, {u"%s", {5}},
      {u"%s", {1.5}},          {u"%s", {true}},        {u"%f", {u"1.5"}},
      {u"%f", {1}},            {u"%e", {std::int64_t(1)}}, {u"%p", {5}},
      {u"%p", {u"x"}},         {u"%z", {1}},           {u"%z", {}},
      {u"abc%", {1}},          {u"%5", {1}},           {u"%-", {1}},
      {u"%5-d", {1}},          {u"%.", {1}},           {u"%*d", {u"5", 1}},
      {u"%*d", {1.0, 1}},      {u"%*:d", {-1, 1}},     {u"%\u00e9", {1}},
      {u"%5000d", {1}},        {u"%.5000d", {1}},      {u"%*s", {5000, u"x"}},
      {u"%*d", {std::int64_t(1) << 40, 1}},
  };
  for (const auto& [fmt, args] : cases) {
    try {
      Format(fmt, args);
      // Records the failure without leaving the loop, so the other rows still run.
      ADD_FAILURE() << "no error for " << ToUtf8(fmt);
    } catch (const EConvertError& e) {
      // Here the message quotes the whole format, whereas a missing argument quotes just the
      // specifier.
      EXPECT_EQ(e.Message(), u"Format '" + String(fmt) + u"' invalid or incompatible with argument")
          << ToUtf8(fmt);
    }
  }
}

TEST(SysFormat, LargePrecisionOnStringsAndFloatsIsHarmless) {
  // For a string the precision is an upper bound on characters, so a huge one costs nothing,
  // unlike the zero padding of %d.
  EXPECT_EQ(Format(u"%.99999s", {u"abc"}), u"abc");
  // Only the start is compared, so the test does not fix how many zeros follow.
  EXPECT_EQ(Format(u"%.99999f", {0.5}).substr(0, 4), u"0.50");
  // The number lies beyond a signed 64-bit integer, so parsing it must not wrap round to a small
  // precision.
  EXPECT_EQ(Format(u"%.99999999999999999999s", {u"abc"}), u"abc");
}

}  // namespace
