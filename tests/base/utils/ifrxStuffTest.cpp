// Report format aliases, the presets registered with the report engine, and default texts.
#include "base/utils/ifrxStuff.h"

#include <gtest/gtest.h>

#include "base/utils/bUtils.h"
#include "platform/report/ReportRegistry.h"
#include "platform/rtl/SysFloatFormat.h"

namespace {

// Starts and stops the module around each test. The aliases, presets and hooks are shared by the
// process, and the lifecycle test further down expects to find none of them, so the shut-down here
// must undo it all.
class FormatAliases : public ::testing::Test {
 protected:
  void SetUp() override {
    bUtils_InitializeDates();  // English month names
    ifrxStuff_Initialize();
  }
  void TearDown() override { ifrxStuff_Finalize(); }
};

}  // namespace

TEST_F(FormatAliases, ExpandOnlyTheExactWords) {
  struct Case {
    const char16_t* text;
    const char16_t* format;
  };
  // An alias must be the whole text. Both *DATETIME* and *DATETime* are listed because case counts
  // and each is an alias in its own right, while *DateTime* is not.
  const Case cases[] = {
      {u"#MONEY#", u"$#,##0.00"},
      {u"*DATE*", u"dd mmm yyyy"},
      {u"*SHORTDATE*", u"mmm yyyy"},
      {u"*LONGDATE*", u"dd mmmm yyyy"},
      {u"*TIME*", u"hh:nn am/pm"},
      {u"*DATETIME*", u"dd mmm yyyy \"at\" hh:nn am/pm"},
      {u"*DATETime*", u"dd mmm yyyy \"at\" hh:nn am/pm"},
      {u"*LONGDATETIME*", u"dd mmmm yyyy \"at\" hh:nn:ss am/pm"},
      // Anything else passes through unchanged: other case, blanks, parts of an alias.
      {u"*date*", u"*date*"},
      {u"*DateTime*", u"*DateTime*"},
      {u" *DATE*", u" *DATE*"},
      {u"*DATE*;*DATE*", u"*DATE*;*DATE*"},
      {u"#money#", u"#money#"},
      {u"0.00", u"0.00"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFormatAlias(c.text), c.format) << ToUtf8(c.text);
}

// A preset stores one alias twice, joined by a semicolon, and the alias is expanded when a memo
// formats with it, not when the preset is registered.
TEST_F(FormatAliases, PresetsGiveTheAliasForBothParts) {
  struct Case {
    const char16_t* name;
    const char16_t* value;
  };
  const Case cases[] = {
      {u"fkNumber5", u"#MONEY#;#MONEY#"},
      {u"fkDateTime1", u"*DATE*;*DATE*"},
      {u"fkDateTime2", u"*LONGDATE*;*LONGDATE*"},
      {u"fkDateTime3", u"*SHORTDATE*;*SHORTDATE*"},
      {u"fkDateTime4", u"*TIME*;*TIME*"},
      {u"fkDateTime5", u"*DATETIME*;*DATETIME*"},
      {u"fkDateTime6", u"*LONGDATETIME*;*LONGDATETIME*"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportResources().Get(c.name), c.value) << ToUtf8(c.name);
  EXPECT_FALSE(ReportResources().Contains(u"fkdatetime5"));  // names are exact too

  // The engine formats a date-time of the preset through the alias of either part.
  const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0);
  // The preset as a whole is not an alias, so it has to be split before expanding. In the format
  // nn stands for minutes, as mm is the month, and the quotes keep the word "at" from being read
  // as format letters; 14:07 gives 02:07 pm.
  const String preset = ReportResources().Get(u"fkDateTime5");
  for (int part : {0, 1}) {
    const String format = ReportMemoFormat(ReportPresetPart(preset, part), true);
    EXPECT_EQ(format, u"dd mmm yyyy \"at\" hh:nn am/pm");
    EXPECT_EQ(FormatDateTime(format, moment), u"05 Mar 2024 at 02:07 pm");
  }
  // The second part is used here, so a preset that filled just the first would give an empty
  // format. The flag is false because this is not a date format.
  const String money = ReportMemoFormat(ReportPresetPart(ReportResources().Get(u"fkNumber5"), 1), false);
  EXPECT_EQ(FormatFloat(money, 1234.5), u"$1,234.50");
}

// The flag tells the memo whether the value is a date. *DATE* without it stays as it is, although
// ExpandFormatAlias by itself would expand it.
TEST_F(FormatAliases, TheMemoExpandsNumberAndDateFormatsOnly) {
  EXPECT_EQ(ReportMemoFormat(u"#MONEY#", false), u"$#,##0.00");
  EXPECT_EQ(ReportMemoFormat(u"*DATE*", true), u"dd mmm yyyy");
  // A text format is neither: the memo formats with it as written.
  EXPECT_EQ(ReportMemoFormat(u"*DATE*", false), u"*DATE*");
  // The hook is a pointer to the setting, so it is checked before it is read; an ASSERT ends the
  // test where an EXPECT would go on to a null pointer.
  ASSERT_NE(ReportMemoHooks().UsePrimaryText, nullptr);
  EXPECT_TRUE(*ReportMemoHooks().UsePrimaryText);
  ASSERT_TRUE(ReportMemoHooks().DefaultDisplayText);
  EXPECT_EQ(ReportMemoHooks().DefaultDisplayText(Variant(u"as is")), u"as is");
}

TEST_F(FormatAliases, DefaultTextsOfValuesWithoutAFormat) {
  struct Case {
    Variant value;
    const char16_t* text;
  };
  // A date counts days from 30 December 1899, with the time of day as the fraction. The sign does
  // not affect the fraction: -0.25 is a quarter of a day, 06:00 am. At 0.0 and -3.0 there is
  // neither a time nor a day after the start, so the text is empty, while 1.0 is shown as a date.
  const Case cases[] = {
      {Variant::FromDate(EncodeDate(2024, 3, 5) + EncodeTime(9, 5, 0, 0)), u"05 Mar 2024 at 09:05 am"},
      {Variant::FromDate(EncodeDate(2024, 3, 5)), u"05 Mar 2024"},
      {Variant::FromDate(EncodeTime(18, 30, 0, 0)), u"06:30 pm"},
      // Up to the start of 31 December 1899 a value with a time of day is a time; after it, a
      // date-time.
      {Variant::FromDate(0.5), u"12:00 pm"},
      {Variant::FromDate(-0.25), u"06:00 am"},
      {Variant::FromDate(1.5), u"31 Dec 1899 at 12:00 pm"},
      {Variant::FromDate(1.0), u"31 Dec 1899"},
      {Variant::FromDate(0.0), u""},
      {Variant::FromDate(-3.0), u""},
      {Variant::FromDate(1e9), u""},  // beyond the calendar
      {Variant::Null(), u""},
      {Variant(), u""},
      {Variant(u"text"), u"text"},
      {Variant(12), u"12"},
      {Variant(1.5), u"1.5"},
      {Variant(true), u"True"},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultVariantDisplayText(c.value), c.text) << ToUtf8(VarToStr(c.value));
}

// Does without the fixture, because it needs the state before any start-up. It relies on earlier
// tests having shut the module down.
TEST(FormatAliasesLifecycle, NothingIsAnAliasBeforeStartUpOrAfterShutDown) {
  EXPECT_EQ(ExpandFormatAlias(u"*DATE*"), u"*DATE*");
  EXPECT_FALSE(UsePrimaryMemoText);
  // This step alone switches on the aliases and the primary text, without the full start-up.
  InitFormatAliases();
  EXPECT_TRUE(UsePrimaryMemoText);
  EXPECT_EQ(ExpandFormatAlias(u"*DATE*"), u"dd mmm yyyy");
  // The shut-down is called without a matching ifrxStuff_Initialize and must still clear the
  // aliases and the flag.
  ifrxStuff_Finalize();
  EXPECT_FALSE(UsePrimaryMemoText);
  EXPECT_EQ(ExpandFormatAlias(u"*DATE*"), u"*DATE*");
  EXPECT_FALSE(ReportResources().Contains(u"fkNumber5"));
  // With the hooks gone the memo has nothing to expand with and returns the format as written, as
  // the last line checks.
  EXPECT_FALSE(ReportMemoHooks().ExpandFormat);
  EXPECT_EQ(ReportMemoHooks().UsePrimaryText, nullptr);
  EXPECT_EQ(ReportMemoFormat(u"#MONEY#", false), u"#MONEY#");
}

// Uses a registry of its own, so the shared one stays untouched. Adding a name again replaces its
// value, so the count stays 1, and an unknown name gives an empty text rather than an error.
TEST(ReportRegistry, ResourcesAndPresetParts) {
  TReportResources resources;
  resources.Add(u"A", u"1");
  resources.Add(u"A", u"2");
  EXPECT_EQ(resources.Get(u"A"), u"2");
  EXPECT_EQ(resources.Get(u"a"), u"");
  EXPECT_EQ(resources.Count(), 1);
  resources.Remove(u"A");
  EXPECT_FALSE(resources.Contains(u"A"));

  // Parts count from 0. Without a semicolon the whole text is part 0 and part 1 is empty, not a
  // copy; an index past the end is empty too.
  EXPECT_EQ(ReportPresetPart(u"x;y", 0), u"x");
  EXPECT_EQ(ReportPresetPart(u"x;y", 1), u"y");
  EXPECT_EQ(ReportPresetPart(u"x", 0), u"x");
  EXPECT_EQ(ReportPresetPart(u"x", 1), u"");
  EXPECT_EQ(ReportPresetPart(u"x;y", 2), u"");
}
