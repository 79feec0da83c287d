/*
 * Checks the value type that fields and parameters hold: its kinds and their names, conversion to
 * numbers, texts, dates and Booleans, arrays, and the ISO date texts it reads. Two comparisons are
 * kept apart: == never equates a text with a number, while VarSameValue reads the text as a number
 * first. Failed conversions run through CastMessage, so the tests can check which two kinds the
 * error names. Null and Empty are separate kinds throughout: they differ in comparisons, and Empty
 * converts to 0 where Null throws.
 */
#include "platform/db/DBVariant.h"

#include <gtest/gtest.h>

#include "platform/rtl/SysFormatSettings.h"

namespace {

// Runs f and returns the text of the cast error it throws. Other exception types pass through and
// fail the test, and a call that succeeds gives a marker that matches none of the expected
// messages.
template <class F>
String CastMessage(F f) {
  try {
    f();
  } catch (const EVariantTypeCastError& e) {
    return e.Message();
  }
  return u"(no error)";
}

}  // namespace

TEST(Variant, TypesAndTexts) {
  // Day and month differ, so the expected 05/03/2024 shows that the day comes first.
  const TDateTime day = EncodeDate(2024, 3, 5);
  struct Case {
    Variant value;
    TVariantType type;
    const char16_t* text;
  };
  // A plain integer becomes an Int64 whatever its size; the narrower kinds need their From
  // function. A date at midnight is written without a time, and adding 0.5, half a day, brings in
  // 12:00:00. The lowest Integer is written as -2147483647 - 1 because 2147483648 does not fit an
  // int.
  const Case cases[] = {
      {Variant(), varEmpty, u""},
      {Variant::Null(), varNull, u""},
      {Variant(true), varBoolean, u"True"},
      {Variant(false), varBoolean, u"False"},
      {Variant(42), varInt64, u"42"},
      {Variant(std::int64_t(-9000000000)), varInt64, u"-9000000000"},
      {Variant(2.5), varDouble, u"2.5"},
      {Variant(Currency::FromRaw(15000)), varCurrency, u"1.5"},
      {Variant::FromDate(day), varDate, u"05/03/2024"},
      {Variant::FromDate(day + 0.5), varDate, u"05/03/2024 12:00:00"},
      {Variant(u"text"), varUString, u"text"},
      {Variant::FromSmallint(-32768), varSmallint, u"-32768"},
      {Variant::FromInteger(-2147483647 - 1), varInteger, u"-2147483648"},
      {Variant::FromWord(65535), varWord, u"65535"},
      {Variant::FromWideString(u"wide"), varOleStr, u"wide"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.VarType(), c.type) << ToUtf8(c.text);
    EXPECT_EQ(VarToStr(c.value), c.text);
  }
  // VarIsNull and VarIsEmpty each answer for one kind; VarIsClear covers both.
  EXPECT_TRUE(VarIsNull(Variant::Null()));
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_TRUE(VarIsClear(Variant()) && VarIsClear(Variant::Null()));
}

TEST(Variant, NumberConversions) {
  EXPECT_EQ(Variant(2.5).ToInt64(), 2);  // ties to even
  EXPECT_EQ(Variant(3.5).ToInt64(), 4);
  // Currency rounds by the same rule as a double: raw 25000 is 2.5 and goes to the even 2, and
  // -3.5 goes to -4. Raw -25001 is -2.5001, already past the tie, so it goes to -3.
  EXPECT_EQ(Variant(Currency::FromRaw(25000)).ToInt64(), 2);
  EXPECT_EQ(Variant(Currency::FromRaw(-35000)).ToInt64(), -4);
  EXPECT_EQ(Variant(Currency::FromRaw(-25001)).ToInt64(), -3);
  EXPECT_EQ(Variant(u" 12").ToInt64(), 12);
  // True converts to -1, not 1, so code that adds up Booleans or compares them with 1 gets another
  // result than in C++.
  EXPECT_EQ(Variant(true).ToInt64(), -1);
  // Empty counts as 0 here, while Null throws in the tests of failed conversions below.
  EXPECT_EQ(Variant().ToInt64(), 0);
  EXPECT_DOUBLE_EQ(Variant(u"1.25").ToDouble(), 1.25);
  EXPECT_EQ(Variant(u"0.1").ToCurrency().Raw(), 1000);  // read exactly, not through a double
  EXPECT_EQ(Variant(7).ToCurrency().Raw(), 70000);
  // 2 to the power of 40 fits an Int64 but not 32 bits. The kind is convertible and the value is
  // not, hence a range error instead of a cast error.
  EXPECT_THROW(Variant(std::int64_t(1) << 40).ToInteger(), ERangeError);
  EXPECT_DOUBLE_EQ(Variant(u"2024-03-05").ToDateTime(), EncodeDate(2024, 3, 5));
}

// A text is accepted as the words true or false in either case, or as a number, where nonzero
// means True. Text that is neither raises the cast error; it does not count as False.
TEST(Variant, BooleanConversions) {
  EXPECT_TRUE(Variant(u"true").ToBoolean());
  EXPECT_FALSE(Variant(u"FALSE").ToBoolean());
  EXPECT_TRUE(Variant(u"2").ToBoolean());
  EXPECT_FALSE(Variant(u"0").ToBoolean());
  EXPECT_TRUE(Variant(-1).ToBoolean());
  EXPECT_FALSE(Variant().ToBoolean());
  EXPECT_EQ(CastMessage([] { Variant(u"maybe").ToBoolean(); }),
            u"Could not convert variant of type (String) into type (Boolean)");
}

// The message gives the kind held first and the kind asked for second. A comma is no decimal point
// here, so "1,5" fails instead of being read as 1 or 15.
TEST(Variant, FailedConversionsNameBothTypes) {
  EXPECT_EQ(CastMessage([] { Variant::Null().ToInt64(); }), u"Could not convert variant of type (Null) into type (Int64)");
  EXPECT_EQ(CastMessage([] { Variant(u"x").ToInt64(); }), u"Could not convert variant of type (String) into type (Int64)");
  EXPECT_EQ(CastMessage([] { Variant(u"1,5").ToDouble(); }),
            u"Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(CastMessage([] { Variant::Null().ToCurrency(); }),
            u"Could not convert variant of type (Null) into type (Currency)");
  EXPECT_EQ(CastMessage([] { Variant(u"5 March").ToDateTime(); }),
            u"Could not convert variant of type (String) into type (Date)");
}

// Numbers of different kinds, dates included, compare by value. Texts compare with case and never
// equal a number, and True does not equal -1 even though it converts to it. Null equals Null, but
// neither Empty nor 0.
TEST(Variant, Equality) {
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_EQ(Variant(Currency(3)), Variant(3));
  EXPECT_EQ(Variant::FromDate(2.0), Variant(2.0));
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_FALSE(Variant::Null() == Variant());
  EXPECT_FALSE(Variant::Null() == Variant(0));
  EXPECT_FALSE(Variant(u"1") == Variant(1));
  EXPECT_FALSE(Variant(u"a") == Variant(u"A"));
  EXPECT_FALSE(Variant(true) == Variant(-1));
}

TEST(Variant, IntegerKindsConvertLikeInt64) {
  // The same number in three widths, negative so that a lost sign extension would show. Word is
  // left to the checks after the loop, as it has no negative values.
  const Variant values[] = {Variant::FromSmallint(-3), Variant::FromInteger(-3), Variant(-3)};
  for (const Variant& v : values) {
    EXPECT_EQ(v.ToInt64(), -3) << v.VarType();
    EXPECT_EQ(v.ToInteger(), -3) << v.VarType();
    EXPECT_DOUBLE_EQ(v.ToDouble(), -3) << v.VarType();
    EXPECT_EQ(v.ToCurrency().Raw(), -30000) << v.VarType();
    EXPECT_TRUE(v.ToBoolean()) << v.VarType();
  }
  EXPECT_EQ(Variant::FromWord(65535).ToInteger(), 65535);  // unsigned, not -1
  EXPECT_FALSE(Variant::FromWord(0).ToBoolean());
  EXPECT_EQ(Variant::FromWideString(u" 12").ToInt64(), 12);  // a wide text reads like a text
  EXPECT_TRUE(Variant::FromWideString(u"true").ToBoolean());
  EXPECT_EQ(Variant::FromWideString(u"0.1").ToCurrency().Raw(), 1000);
  EXPECT_DOUBLE_EQ(Variant::FromWideString(u"2024-03-05").ToDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(CastMessage([] { Variant::FromWideString(u"x").ToInt64(); }),
            u"Could not convert variant of type (OleStr) into type (Int64)");
}

TEST(Variant, ArraysHoldBytesOrVariants) {
  const Variant bytes = Variant::FromBytes({0, 'A', 255});
  EXPECT_EQ(bytes.VarType(), varArray | varByte);
  EXPECT_TRUE(bytes.IsArray() && bytes.IsByteArray() && VarIsArray(bytes));
  EXPECT_EQ(bytes.Bytes(), (TBytes{0, 'A', 255}));
  EXPECT_EQ(bytes.ArrayCount(), 3);
  // The high bound is the last index, one less than the count, so an empty array gives -1 and a
  // loop from 0 to the bound does not run.
  EXPECT_EQ(VarArrayHighBound(bytes), 2);
  EXPECT_EQ(VarArrayHighBound(Variant::FromBytes({})), -1);

  // Three items of different shape: a number, an array that itself holds a Null, and a byte array.
  // Nesting has to keep each item's kind, so the byte array is still read with Bytes() and not
  // with Items().
  const Variant nested = Variant::FromArray({Variant(1), Variant::FromArray({Variant(u"in"), Variant::Null()}), bytes});
  EXPECT_EQ(nested.VarType(), varArray | varVariant);
  EXPECT_TRUE(nested.IsArray());
  EXPECT_FALSE(nested.IsByteArray());
  ASSERT_EQ(nested.ArrayCount(), 3);
  EXPECT_EQ(nested.Items()[1].Items()[0], Variant(u"in"));
  EXPECT_TRUE(nested.Items()[1].Items()[1].IsNull());
  EXPECT_EQ(nested.Items()[2].Bytes().size(), 3u);

  // The two array forms do not convert into each other; asking for the wrong one throws instead of
  // building a converted copy.
  EXPECT_EQ(CastMessage([&] { nested.Bytes(); }),
            u"Could not convert variant of type (Array Variant) into type (Array Byte)");
  EXPECT_EQ(CastMessage([&] { bytes.Items(); }),
            u"Could not convert variant of type (Array Byte) into type (Array Variant)");
  EXPECT_EQ(CastMessage([] { Variant(1).Bytes(); }),
            u"Could not convert variant of type (Int64) into type (Array Byte)");
  EXPECT_FALSE(VarIsArray(Variant(u"abc")));
  // A text is not an array of its characters, so asking for its count is an error and does not
  // give 3.
  EXPECT_THROW(Variant(u"abc").ArrayCount(), EVariantError);
  EXPECT_THROW(VarArrayHighBound(Variant::Null()), EVariantError);
}

// Unlike TParam, whose AsString turns bytes into characters, the variant itself refuses to make
// text out of a byte array.
TEST(Variant, ArraysConvertToNothingElse) {
  const Variant arrays[] = {Variant::FromBytes({1}), Variant::FromArray({Variant(1)})};
  for (const Variant& a : arrays) {
    // Taking the name from the kind lets one set of checks serve both arrays; the names themselves
    // are fixed in the TypeNames test.
    const String name = VarTypeName(a.VarType());
    EXPECT_EQ(CastMessage([&] { VarToStr(a); }),
              u"Could not convert variant of type (" + name + u") into type (String)");
    EXPECT_EQ(CastMessage([&] { a.ToInt64(); }),
              u"Could not convert variant of type (" + name + u") into type (Int64)");
    EXPECT_EQ(CastMessage([&] { a.ToDouble(); }),
              u"Could not convert variant of type (" + name + u") into type (Double)");
    EXPECT_EQ(CastMessage([&] { a.ToCurrency(); }),
              u"Could not convert variant of type (" + name + u") into type (Currency)");
    EXPECT_EQ(CastMessage([&] { a.ToDateTime(); }),
              u"Could not convert variant of type (" + name + u") into type (Date)");
    EXPECT_EQ(CastMessage([&] { a.ToBoolean(); }),
              u"Could not convert variant of type (" + name + u") into type (Boolean)");
  }
}

TEST(Variant, TypeNames) {
  struct Case {
    // An int, since array kinds are varArray combined with an element kind; the loop casts it back
    // for the call.
    int type;
    const char16_t* name;
  };
  const Case cases[] = {
      {varSmallint, u"Smallint"},
      {varInteger, u"Integer"},
      {varWord, u"Word"},
      {varByte, u"Byte"},
      {varOleStr, u"OleStr"},
      {varVariant, u"Variant"},
      {varUString, u"String"},
      {varArray | varByte, u"Array Byte"},
      {varArray | varVariant, u"Array Variant"},
  };
  for (const auto& c : cases) EXPECT_EQ(VarTypeName(TVariantType(c.type)), c.name) << c.type;
}

TEST(Variant, EqualityAcrossKindsAndArrays) {
  struct Case {
    Variant a, b;
    bool equal;
  };
  // 9007199254740993 would round to 9007199254740992 as a double, so a comparison through doubles
  // would call big and big - 1 equal.
  const std::int64_t big = (std::int64_t(1) << 53) + 1;  // not a double: integers compare exactly
  // Word 65535 and Smallint -1 have the same sixteen bits but are different numbers. Arrays are
  // equal when they have the same length and their items are equal by these same rules, so an
  // Int64 1 matches a Smallint 1 inside an array, and a Null deep inside does not match an Empty.
  // Bytes 1, 2 do not equal an array of the numbers 1, 2.
  const Case cases[] = {
      {Variant::FromSmallint(7), Variant(7), true},
      {Variant::FromWord(7), Variant::FromInteger(7), true},
      {Variant::FromInteger(7), Variant(7.0), true},
      {Variant::FromInteger(7), Variant(Currency(7)), true},
      {Variant::FromWord(65535), Variant::FromSmallint(-1), false},
      {Variant(big), Variant(big - 1), false},
      {Variant::FromWideString(u"ab"), Variant(u"ab"), true},
      {Variant::FromWideString(u"ab"), Variant(u"AB"), false},
      {Variant::FromWideString(u"1"), Variant(1), false},
      {Variant::FromBytes({1, 2}), Variant::FromBytes({1, 2}), true},
      {Variant::FromBytes({1, 2}), Variant::FromBytes({1, 2, 0}), false},
      {Variant::FromBytes({}), Variant::FromBytes({}), true},
      {Variant::FromBytes({}), Variant::Null(), false},
      {Variant::FromBytes({1, 2}), Variant::FromArray({Variant(1), Variant(2)}), false},
      {Variant::FromArray({Variant(1), Variant(u"x")}), Variant::FromArray({Variant::FromSmallint(1), Variant(u"x")}),
       true},
      {Variant::FromArray({Variant(1), Variant(u"x")}), Variant::FromArray({Variant(1), Variant(u"y")}), false},
      {Variant::FromArray({Variant(1)}), Variant::FromArray({Variant(1), Variant(1)}), false},
      {Variant::FromArray({Variant::FromArray({Variant::Null()})}),
       Variant::FromArray({Variant::FromArray({Variant()})}), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << i;
    // Both orders are checked, because the two operands can be of different kinds and the result
    // must not depend on which one comes first.
    EXPECT_EQ(cases[i].b == cases[i].a, cases[i].equal) << i;
  }
}

TEST(Variant, SameValueReadsTextsAsNumbers) {
  struct Case {
    Variant a, b;
    bool same;
  };
  const std::int64_t big = (std::int64_t(1) << 53) + 1;
  // Text is read as a number when the other side is a number: "12.50" is the same as 12.5. Text
  // that is no number, the empty one included, is not the same as 0. Booleans, byte arrays and
  // variant arrays are not matched with texts, and two texts are still compared as texts, with
  // case.
  const Case cases[] = {
      {Variant::Null(), Variant::Null(), true},
      {Variant(), Variant(), true},
      {Variant::Null(), Variant(), false},
      {Variant::Null(), Variant(0), false},
      {Variant(), Variant(u""), false},
      {Variant(u"12"), Variant(12), true},
      {Variant(u" 12"), Variant::FromSmallint(12), true},
      {Variant(u"12.50"), Variant(12.5), true},
      {Variant(u"12"), Variant(12.5), false},
      {Variant(u"12,5"), Variant(12.5), false},  // '.' is the decimal point, whatever the settings
      {Variant::FromWideString(u"1e3"), Variant(1000), true},
      {Variant(u"0.1"), Variant(Currency::FromRaw(1000)), true},  // exactly, not through a double
      {Variant(u"9007199254740993"), Variant(big), true},
      {Variant(u"9007199254740992"), Variant(big), false},
      {Variant(u"abc"), Variant(0), false},
      {Variant(u""), Variant(0), false},
      {Variant(u"a"), Variant::FromWideString(u"a"), true},
      {Variant(u"a"), Variant(u"A"), false},
      {Variant(1), Variant(1.0), true},
      {Variant(u"True"), Variant(true), false},
      {Variant(u"1"), Variant::FromBytes({'1'}), false},
      {Variant::FromArray({Variant(1)}), Variant(u"1"), false},
  };
  // FormatSettings is shared by the whole program, so it is kept here and put back after the
  // loops. A failed EXPECT does not leave the function, so the restoring line still runs.
  TFormatSettings saved = FormatSettings;
  // With a comma as separator, a comparison that followed the settings would accept "12,5" and
  // stumble over "12.50", so the two rows would expose it.
  FormatSettings.DecimalSeparator = u',';
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(VarSameValue(cases[i].a, cases[i].b), cases[i].same) << i;
    EXPECT_EQ(VarSameValue(cases[i].b, cases[i].a), cases[i].same) << i;
  }
  FormatSettings = saved;
}

TEST(ISODateTime, ReadsTheExchangeLayouts) {
  struct Case {
    const char16_t* text;
    bool ok;
    TDateTime value;
  };
  const TDateTime day = EncodeDate(2024, 3, 5);
  // Blanks around the text are allowed, date and time may be joined by a blank or a T, and seconds
  // and their fraction may be missing. Day, month and hour need two digits, and impossible dates
  // are refused. A time alone gives just the fraction of a day. In -1.25 the whole part counts
  // days back from 1899-12-30 and the fraction still runs forward, so it means 06:00 on the 29th.
  const Case cases[] = {
      {u"2024-03-05", true, day},
      {u" 2024-03-05 ", true, day},
      {u"2024-03-05 09:30", true, day + EncodeTime(9, 30, 0, 0)},
      {u"2024-03-05T09:30:15", true, day + EncodeTime(9, 30, 15, 0)},
      {u"2024-03-05 09:30:15.5", true, day + EncodeTime(9, 30, 15, 500)},
      {u"09:30", true, EncodeTime(9, 30, 0, 0)},
      {u"1899-12-29 06:00", true, -1.25},
      {u"2024-02-30", false, 0},
      {u"2024-3-5", false, 0},
      {u"2024-03-05 9:30", false, 0},
      {u"2024-03-05 09:30x", false, 0},
      {u"24:00", false, 0},
      {u"05/03/2024", false, 0},
      {u"", false, 0},
  };
  for (const auto& c : cases) {
    // -7 is a marker that is none of the expected results: a failed read must report false and
    // leave the variable as it was.
    TDateTime v = -7;
    EXPECT_EQ(TryISOStrToDateTime(c.text, v), c.ok) << ToUtf8(c.text);
    if (c.ok)
      EXPECT_NEAR(v, c.value, 1e-9) << ToUtf8(c.text);
    else
      EXPECT_EQ(v, -7) << ToUtf8(c.text);
  }
}

TEST(ISODateTime, WritesWhatItReads) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  // The text grows with the value: midnight is written as a date alone, and milliseconds appear
  // when they are not zero.
  EXPECT_EQ(ISODateTimeToStr(day), u"2024-03-05");
  EXPECT_EQ(ISODateTimeToStr(day + EncodeTime(9, 30, 0, 0)), u"2024-03-05 09:30:00");
  EXPECT_EQ(ISODateTimeToStr(day + EncodeTime(9, 30, 1, 250)), u"2024-03-05 09:30:01.250");
  // One millisecond before midnight would tip into the next day if the writer rounded up, and
  // -1.25 checks that the negative form is split into day and time correctly in both directions.
  for (TDateTime v : {day, day + EncodeTime(23, 59, 59, 999), -1.25}) {
    TDateTime back = 0;
    // ASSERT, because after a failed read back would still be 0 and the comparison below would say
    // nothing.
    ASSERT_TRUE(TryISOStrToDateTime(ISODateTimeToStr(v), back));
    EXPECT_NEAR(back, v, 1e-9);
  }
}
