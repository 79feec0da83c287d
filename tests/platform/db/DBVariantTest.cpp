#include "platform/db/DBVariant.h"

#include <gtest/gtest.h>

namespace {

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
  const TDateTime day = EncodeDate(2024, 3, 5);
  struct Case {
    Variant value;
    TVariantType type;
    const char16_t* text;
  };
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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.VarType(), c.type) << ToUtf8(c.text);
    EXPECT_EQ(VarToStr(c.value), c.text);
  }
  EXPECT_TRUE(VarIsNull(Variant::Null()));
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_TRUE(VarIsClear(Variant()) && VarIsClear(Variant::Null()));
}

TEST(Variant, NumberConversions) {
  EXPECT_EQ(Variant(2.5).ToInt64(), 2);  // ties to even
  EXPECT_EQ(Variant(3.5).ToInt64(), 4);
  EXPECT_EQ(Variant(Currency::FromRaw(25000)).ToInt64(), 2);
  EXPECT_EQ(Variant(Currency::FromRaw(-35000)).ToInt64(), -4);
  EXPECT_EQ(Variant(Currency::FromRaw(-25001)).ToInt64(), -3);
  EXPECT_EQ(Variant(u" 12").ToInt64(), 12);
  EXPECT_EQ(Variant(true).ToInt64(), -1);
  EXPECT_EQ(Variant().ToInt64(), 0);
  EXPECT_DOUBLE_EQ(Variant(u"1.25").ToDouble(), 1.25);
  EXPECT_EQ(Variant(u"0.1").ToCurrency().Raw(), 1000);  // read exactly, not through a double
  EXPECT_EQ(Variant(7).ToCurrency().Raw(), 70000);
  EXPECT_THROW(Variant(std::int64_t(1) << 40).ToInteger(), ERangeError);
  EXPECT_DOUBLE_EQ(Variant(u"2024-03-05").ToDateTime(), EncodeDate(2024, 3, 5));
}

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

TEST(ISODateTime, ReadsTheExchangeLayouts) {
  struct Case {
    const char16_t* text;
    bool ok;
    TDateTime value;
  };
  const TDateTime day = EncodeDate(2024, 3, 5);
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
  EXPECT_EQ(ISODateTimeToStr(day), u"2024-03-05");
  EXPECT_EQ(ISODateTimeToStr(day + EncodeTime(9, 30, 0, 0)), u"2024-03-05 09:30:00");
  EXPECT_EQ(ISODateTimeToStr(day + EncodeTime(9, 30, 1, 250)), u"2024-03-05 09:30:01.250");
  for (TDateTime v : {day, day + EncodeTime(23, 59, 59, 999), -1.25}) {
    TDateTime back = 0;
    ASSERT_TRUE(TryISOStrToDateTime(ISODateTimeToStr(v), back));
    EXPECT_NEAR(back, v, 1e-9);
  }
}
