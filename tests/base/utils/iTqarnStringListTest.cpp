/*
 * Exercises a string list whose name=value lines are read and written through typed field objects
 * that the list hands out and owns. The values live in the lines, while a field adds the
 * conversion and remembers whether it was written. Writing an empty string, zero, False or
 * midnight removes the line, and reading without a line gives that same value back, so only IsNull
 * tells such a write from no write. Clearing the list or replacing its text frees the fields, so
 * they have to be fetched again afterwards.
 */
#include "base/utils/iTqarnStringList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/SysExceptions.h"

namespace {

std::vector<String> Lines(const TStrings& list) {
  std::vector<String> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// A list with one field under test; the field belongs to the list.
class QarnField : public ::testing::Test {
 protected:
  TqarnStringList list;
  // Looks the field up on each call and keeps no reference, because Clear and SetText free the
  // fields and a stored one would dangle.
  TqarnSLField& Field(const String& name = u"F") { return *list.FieldByName(name); }
  // Stores a raw value and reads it back through a field.
  TqarnSLField& WithValue(const String& value) {
    // Clearing drops the line and the field of the previous value. The new text then goes in
    // unconverted, so a test can store what no setter would write.
    list.Clear();
    list.SetValue(u"F", value);
    return Field();
  }
};

}  // namespace

TEST(TqarnStringList, CreatedUnsortedAndCaseInsensitive) {
  TqarnStringList empty;
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.Sorted());
  EXPECT_FALSE(empty.CaseSensitive());

  TqarnStringList list(u"b=2\r\nA=1\r\n");
  // The lines keep the order of the text, b before A, while the look-up below finds A under the
  // name a.
  EXPECT_EQ(Lines(list), (std::vector<String>{u"b=2", u"A=1"}));
  EXPECT_EQ(list.FieldByName(u"a")->AsString(), u"1");
}

TEST(TqarnStringList, FieldByNameReturnsTheFieldHandedOutBefore) {
  TqarnStringList list;
  TqarnSLField* field = list.FieldByName(u"Name");
  // Names that differ only in case lead to one field object, which keeps the spelling of the first
  // request.
  EXPECT_EQ(list.FieldByName(u"NAME"), field);
  EXPECT_EQ(list.FieldByName(u"nAmE"), field);
  EXPECT_EQ(field->FieldName(), u"Name");
  EXPECT_NE(list.FieldByName(u"Other"), field);
}

// The whole line is compared and case counts here, although field names ignore case. Name is
// therefore not found, as its line reads Name=Value.
TEST(TqarnStringList, FieldExistsMatchesWholeLinesExactly) {
  TqarnStringList list(u"Flag\r\nName=Value");
  struct Case {
    const char16_t* name;
    bool exists;
  } cases[] = {{u"Flag", true}, {u"flag", false}, {u"Name", false}, {u"Name=Value", true}, {u"", false}};
  for (const auto& c : cases) EXPECT_EQ(list.FieldExists(c.name), c.exists) << ToUtf8(c.name);
}

TEST(TqarnStringList, AddDelimitedStringAddsEveryPart) {
  struct Case {
    const char16_t* fields;
    Char delimiter;
    std::vector<String> lines;
  } cases[] = {
      {u"a,b,", u',', {u"a", u"b"}},
      {u"", u',', {}},
      {u"a", u',', {u"a"}},
      {u"a,,b", u',', {u"a", u"", u"b"}},
      {u"x=1;y=2", u';', {u"x=1", u"y=2"}},
  };
  for (const auto& c : cases) {
    TqarnStringList list;
    list.AddDelimitedString(c.fields, c.delimiter);
    EXPECT_EQ(Lines(list), c.lines) << ToUtf8(c.fields);
  }
}

// A field is a fresh object (IsNull again) once the list was cleared or its text replaced; a
// stale field handed back would be a use after free that ASan reports.
TEST(TqarnStringList, ClearAndSetTextFreeTheFields) {
  TqarnStringList list;
  list.FieldByName(u"A")->SetAsInteger(0);  // removes nothing, but the field is no longer null
  ASSERT_FALSE(list.FieldByName(u"A")->IsNull());
  list.Clear();  // of an empty list: the fields go all the same
  EXPECT_TRUE(list.FieldByName(u"A")->IsNull());

  list.FieldByName(u"A")->SetAsString(u"1");
  list.FieldByName(u"B")->SetAsString(u"2");
  list.SetText(u"A=9");
  EXPECT_TRUE(list.FieldByName(u"A")->IsNull());
  EXPECT_TRUE(list.FieldByName(u"B")->IsNull());
  EXPECT_EQ(list.FieldByName(u"A")->AsString(), u"9");

  list.FieldByName(u"A")->SetAsString(u"5");
  list.SetCommaText(u"A=7");  // replaces the lines through Clear
  EXPECT_TRUE(list.FieldByName(u"A")->IsNull());
  EXPECT_EQ(list.FieldByName(u"A")->AsString(), u"7");
}

// --- Fields --------------------------------------------------------------------------------

TEST_F(QarnField, StringsAndNullness) {
  list.SetText(u"F=kept");
  EXPECT_TRUE(Field().IsNull());  // a line does not make a field non-null; only a write does
  EXPECT_EQ(Field().AsString(), u"kept");
  Field().SetAsString(u"new");
  EXPECT_FALSE(Field().IsNull());
  EXPECT_EQ(Lines(list), (std::vector<String>{u"F=new"}));
  // Clearing a field removes its line and makes it null again. Writing an empty string, as done
  // below, also leaves no line, but the field then counts as written.
  Field().Clear();
  EXPECT_TRUE(Field().IsNull());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Field().AsString(), u"");
  Field().SetAsString(u"");
  EXPECT_FALSE(Field().IsNull());
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(QarnField, Integers) {
  EXPECT_EQ(Field().AsInteger(), 0);  // no line
  Field().SetAsInteger(-42);
  EXPECT_EQ(list.Values(u"F"), u"-42");
  EXPECT_EQ(Field().AsInteger(), -42);
  // Zero removes the line that held -42, and the field stays non-null because it was written.
  Field().SetAsInteger(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(Field().IsNull());
  // The text must be a number as a whole; the leading 12 is not taken from it.
  EXPECT_EQ(WithValue(u"12abc").AsInteger(), 0);
}

TEST_F(QarnField, Booleans) {
  // Text that is neither a known True nor a known False, such as x, reads as False without an
  // error.
  struct Case {
    const char16_t* value;
    bool expected;
  } cases[] = {{u"yes", true}, {u"no", false}, {u"T", true}, {u"true", true}, {u"1", true},
               {u"0", false}, {u"F", false}, {u"x", false}, {u"", false}};
  for (const auto& c : cases) EXPECT_EQ(WithValue(c.value).AsBoolean(), c.expected) << ToUtf8(c.value);
  Field().SetAsBoolean(true);
  EXPECT_EQ(list.Values(u"F"), u"T");
  Field().SetAsBoolean(false);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(QarnField, Currency) {
  // Raw values count ten-thousandths: 125000 is 12.5 and is stored without trailing zeros, while
  // 12346 needs all four places and is stored as 1.2346.
  struct Write {
    Currency value;
    const char16_t* stored;
  } writes[] = {{Currency::FromRaw(125000), u"12.5"}, {Currency::FromRaw(12346), u"1.2346"},
                {Currency(-7), u"-7"}, {Currency::FromRaw(1), u"0.0001"}};
  for (const auto& w : writes) {
    Field().SetAsCurrency(w.value);
    EXPECT_EQ(list.Values(u"F"), w.stored);
    EXPECT_EQ(Field().AsCurrency(), w.value) << ToUtf8(w.stored);
  }
  Field().SetAsCurrency(Currency());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Field().AsCurrency(), Currency());
  // Blanks around the number are accepted, and text that is no number reads as zero.
  EXPECT_EQ(WithValue(u" 3.25 ").AsCurrency(), Currency::FromRaw(32500));
  EXPECT_EQ(WithValue(u"abc").AsCurrency(), Currency());
}

TEST_F(QarnField, CurrencyFollowsTheProcessSettings) {
  // FormatSettings is shared by the whole process. Both results are taken first and the settings
  // restored before anything is checked, so the comma does not reach other tests.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  Field().SetAsCurrency(Currency::FromRaw(125000));
  const String stored = list.Values(u"F");
  const Currency read = Field().AsCurrency();
  FormatSettings = saved;
  EXPECT_EQ(stored, u"12,5");
  EXPECT_EQ(read, Currency::FromRaw(125000));
}

TEST_F(QarnField, Dates) {
  // This date is what a missing or unreadable value reads as. It lies 693593 days before day 0,
  // which is 1899-12-30.
  const TDateTime firstOfYearOne = EncodeDate(1, 1, 1);
  EXPECT_EQ(firstOfYearOne, -693593);
  struct Case {
    const char16_t* value;
    TDateTime expected;
  } cases[] = {
      {u"2024-3-5", EncodeDate(2024, 3, 5)}, {u"2024-03-05", EncodeDate(2024, 3, 5)},
      {u"2024-02-30", firstOfYearOne},       {u"2024-03", firstOfYearOne},
      {u"", firstOfYearOne},                 {u"x-1-1", firstOfYearOne},
      {u"2024-0-5", firstOfYearOne},         {u"10000-1-1", firstOfYearOne},
  };
  for (const auto& c : cases) EXPECT_EQ(WithValue(c.value).AsDateTime(), c.expected) << ToUtf8(c.value);

  Field().SetAsDateTime(EncodeDate(2024, 3, 5) + 0.75);  // the time of day is not stored
  EXPECT_EQ(list.Values(u"F"), u"2024-03-05");
  // Day 0 is a real date and is stored, unlike the zero of the number fields. Here -1 is the value
  // that removes the line.
  Field().SetAsDateTime(0);
  EXPECT_EQ(list.Values(u"F"), u"1899-12-30");
  Field().SetAsDateTime(-1);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(QarnField, TimesWrittenInTheShortestLayout) {
  struct Case {
    TDateTime value;
    // Hours and minutes are always written, two digits each. Seconds follow if they or the
    // milliseconds are not zero, and milliseconds take three digits: 9:30:00.250 needs the seconds
    // 00 in between and becomes 093000250.
    const char16_t* stored;
  } cases[] = {
      {EncodeTime(9, 30, 0, 0), u"0930"},
      {EncodeTime(9, 30, 15, 0), u"093015"},
      {EncodeTime(9, 30, 15, 250), u"093015250"},
      {EncodeTime(9, 30, 0, 250), u"093000250"},
      {EncodeTime(0, 0, 1, 0), u"000001"},
  };
  for (const auto& c : cases) {
    Field().SetAsTime(c.value);
    EXPECT_EQ(list.Values(u"F"), c.stored);
    EXPECT_EQ(Field().AsTime(), c.value) << ToUtf8(c.stored);
  }
  // Midnight is the time value 0, so it removes the line and reads back as 0.
  Field().SetAsTime(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Field().AsTime(), 0);
}

TEST_F(QarnField, TimesRead) {
  struct Case {
    const char16_t* value;
    TDateTime expected;
  } cases[] = {
      {u"0930", EncodeTime(9, 30, 0, 0)},
      {u"0930zz", EncodeTime(9, 30, 0, 0)},  // seconds that are not numeric count as 0
      {u"093015xyz", EncodeTime(9, 30, 15, 0)},
      {u"2359595", EncodeTime(23, 59, 59, 5)},
  };
  for (const auto& c : cases) EXPECT_EQ(WithValue(c.value).AsTime(), c.expected) << ToUtf8(c.value);

  // Hours and minutes are strict where seconds are not: a missing or non-numeric part raises the
  // same error as hour 24 or minute 60.
  for (const char16_t* bad : {u"xx30", u"09yy", u"09", u"2400", u"0960"}) {
    try {
      WithValue(bad).AsTime();
      ADD_FAILURE() << ToUtf8(bad);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Invalid argument to time encode") << ToUtf8(bad);
    }
  }
}
