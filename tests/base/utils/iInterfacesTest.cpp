#include "base/utils/iInterfaces.h"

#include <gtest/gtest.h>

namespace {

bool Valid(TFilterType type, Char c) {
  TqarnFilter f(nullptr);
  f.SetFilterType(type);
  return f.IsValidChar(c);
}

}  // namespace

TEST(TqarnFilter, NewFilterAcceptsEveryOneByteCharacterOnly) {
  TqarnFilter f(nullptr);
  EXPECT_EQ(f.GetFilterType(), filterNone);
  EXPECT_FALSE(f.GetInvertList());
  EXPECT_EQ(f.GetAllowList(), u"");
  for (int c = 0; c <= 255; ++c) EXPECT_TRUE(f.IsValidChar(Char(c))) << c;
  EXPECT_FALSE(f.IsValidChar(Char(256)));
  EXPECT_FALSE(f.IsValidChar(u'\u20ac'));
}

TEST(TqarnFilter, CharactersAbove255AreRefusedByEveryType) {
  for (int t = 0; t < FilterTypeCount; ++t) {
    TqarnFilter f(nullptr);
    f.SetFilterType(TFilterType(t));
    f.SetAllowList(u"\u012c");  // the low byte of U+012C is ','
    EXPECT_FALSE(f.IsValidChar(u'\u012c')) << t;
    EXPECT_FALSE(f.IsValidChar(u'\uffff')) << t;
  }
}

TEST(TqarnFilter, FilterSets) {
  struct Case {
    TFilterType type;
    const char16_t* accepted;
    const char16_t* refused;
  };
  const Case cases[] = {
      {filterAlpha, u"AZaz", u"09+-. ,"},
      {filterNumeric, u"+-.09", u"aE ,"},
      {filterAlphaNum, u"+-.09AZaz", u" ,_"},
      {filterInteger, u"+-09", u".a"},
      {filterNatural, u"09", u"+-."},
      {filterSphere, u"+-.09ABLNOPSUablnopsu", u"CcDdXxZz"},
      {filterCYL, u"+-.09DSds", u"PpXx"},
      {filterPhora, u"-09Xx", u"+."},
      {filterAxis, u"-09", u"+.x"},
  };
  for (const auto& c : cases) {
    for (const char16_t* p = c.accepted; *p; ++p) EXPECT_TRUE(Valid(c.type, *p)) << int(c.type) << " " << char(*p);
    for (const char16_t* p = c.refused; *p; ++p) EXPECT_FALSE(Valid(c.type, *p)) << int(c.type) << " " << char(*p);
    // Backspace, tab and carriage return are always typed through.
    for (Char ctl : {u'\b', u'\t', u'\r'}) EXPECT_TRUE(Valid(c.type, ctl)) << int(c.type);
    EXPECT_FALSE(Valid(c.type, u'\n')) << int(c.type);
  }
}

TEST(TqarnFilter, AllowListAddsOrWithInvertRemoves) {
  TqarnFilter f(nullptr);
  f.SetFilterType(filterNumeric);
  EXPECT_FALSE(f.IsValidChar(u','));
  f.SetAllowList(u",");
  EXPECT_TRUE(f.IsValidChar(u','));

  f.SetAllowList(u".");
  f.SetInvertList(true);
  EXPECT_FALSE(f.IsValidChar(u'.'));
  EXPECT_TRUE(f.IsValidChar(u'5'));
  EXPECT_FALSE(f.IsValidChar(u','));  // inverted: the allow list never adds
}

TEST(TqarnFilter, AllowListReadsBackDistinctSortedLowBytes) {
  TqarnFilter f(nullptr);
  f.SetAllowList(u"zba,az\u012c");
  EXPECT_EQ(f.GetAllowList(), u",abz");
  f.SetAllowList(u"");
  EXPECT_EQ(f.GetAllowList(), u"");
}

TEST(TqarnFilter, ChangingTheTypeReplacesTheSet) {
  TqarnFilter f(nullptr);
  f.SetFilterType(filterAlpha);
  f.SetFilterType(filterNatural);
  EXPECT_FALSE(f.IsValidChar(u'a'));
  EXPECT_TRUE(f.IsValidChar(u'7'));
  f.SetFilterType(filterNone);
  EXPECT_TRUE(f.IsValidChar(u'\xff'));
}
