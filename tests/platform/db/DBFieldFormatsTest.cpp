// Value formats and valid characters of the typed fields.
#include <gtest/gtest.h>

#include "platform/db/DBFields.h"

namespace {

// One row of the table: value goes into a field made for type, then DisplayText must equal display
// and Text must equal edit.
struct FormatCase {
  TFieldType type;
  Variant value;
  const char16_t* displayFormat;
  const char16_t* editFormat;
  const char16_t* display;
  const char16_t* edit;
};

}  // namespace

TEST(NumericFieldFormats, ShapeTheDisplayAndTheEditText) {
  // An empty display format does not borrow the edit format: 90 shows as 90 but edits as 90.0. The
  // sections after the semicolons serve negatives and zero, and the rounded value decides between
  // them: -0.004 at two decimals becomes zero and shows Plano. Raw currency counts
  // ten-thousandths, so 12345678 is 1234.5678 and shows as $1,235 once the format leaves no
  // decimals.
  const FormatCase cases[] = {
      {ftInteger, 90, u"000", u"0", u"090", u"90"},
      {ftInteger, 90, u"000", u"", u"090", u"090"},  // no edit format: the display format serves both
      {ftInteger, 90, u"", u"0.0", u"90", u"90.0"},
      {ftInteger, 6041234, u"###-####;\"\";\"\"", u"###-####", u"604-1234", u"604-1234"},
      {ftInteger, 0, u"###-####;\"\";\"\"", u"###-####", u"", u"-"},
      {ftFloat, 1.25, u"\"+\"0.00;\"-\"0.00;Plano", u"0.00", u"+1.25", u"1.25"},
      {ftFloat, -0.004, u"\"+\"0.00;\"-\"0.00;Plano", u"0.00", u"Plano", u"0.00"},
      {ftFloat, 2.5, u"", u"", u"2.5", u"2.5"},
      // An explicit format wins over the currency display of a currency field.
      {ftCurrency, Currency::FromRaw(12345678), u"$#,###0", u"0", u"$1,235", u"1235"},
      {ftCurrency, Currency::FromRaw(12345678), u"", u"", u"$1,234.57", u"1234.57"},
      {ftBCD, Currency::FromRaw(1), u"0.0000", u"", u"0.0001", u"0.0001"},
  };
  for (const FormatCase& c : cases) {
    auto field = CreateFieldForType(c.type);
    auto* numeric = dynamic_cast<TNumericField*>(field.get());
    ASSERT_NE(numeric, nullptr);
    numeric->SetDisplayFormat(c.displayFormat);
    numeric->SetEditFormat(c.editFormat);
    field->SetValue(c.value);
    const std::string where = "type " + std::to_string(c.type) + " format '" + ToUtf8(c.displayFormat) + "'";
    EXPECT_EQ(field->DisplayText(), c.display) << where;
    EXPECT_EQ(field->Text(), c.edit) << where;
    // A cleared field gives empty texts whatever the format, even with 000 or a section for zero.
    field->Clear();
    EXPECT_EQ(field->DisplayText(), u"") << where;
    EXPECT_EQ(field->Text(), u"") << where;
  }
}

TEST(NumericFieldFormats, FloatFieldWithCurrencyOnUsesAnExplicitFormat) {
  TFloatField price;
  price.SetCurrency(true);
  price.SetAsFloat(1234.5);
  // The explicit format replaces the currency look, so no currency sign or thousands separator
  // appears. With no edit format set, it shapes Text as well.
  price.SetDisplayFormat(u"0.0");
  EXPECT_EQ(price.DisplayText(), u"1234.5");
  EXPECT_EQ(price.Text(), u"1234.5");
  EXPECT_EQ(price.AsString(), u"1234.5");  // the value's own text is never formatted
}

TEST(DateTimeFieldFormats, DisplayFormatShapesTheDisplayTextOnly) {
  TDateTimeField stamp;
  stamp.SetAsDateTime(EncodeDate(2024, 3, 5) + EncodeTime(13, 5, 0, 0));
  // AM/PM puts hh on the 12-hour clock, so 13:05 shows as 01:05 PM while Text keeps 24 hours.
  // Minutes are written nn, since mmm gives the month.
  stamp.SetDisplayFormat(u"dd mmm yyyy hh:nn AM/PM");
  EXPECT_EQ(stamp.DisplayText(), u"05 Mar 2024 01:05 PM");
  EXPECT_EQ(stamp.Text(), u"05/03/2024 13:05:00");

  TTimeField clock;
  clock.SetAsDateTime(EncodeTime(9, 30, 0, 0));
  clock.SetDisplayFormat(u"hh:nn AM/PM");
  EXPECT_EQ(clock.DisplayText(), u"09:30 AM");
  clock.Clear();
  EXPECT_EQ(clock.DisplayText(), u"");
}

TEST(FieldValidChars, NumberFieldsTakeWhatTheirTextsHold) {
  struct Case {
    TFieldType type;
    const char* valid;
    const char* invalid;
  };
  const Case cases[] = {
      {ftString, "aZ09 .%:-", ""},
      {ftInteger, "0123456789+-", ".eE:% a"},
      {ftLargeint, "09+-", ".e"},
      {ftFloat, "09+-.eE", ":% ,a"},
      {ftCurrency, "09+-.eE", ":%"},
      {ftBCD, "09+-.", "eE:%"},
      {ftDateTime, "09/: aA", ""},
  };
  for (const Case& c : cases) {
    auto field = CreateFieldForType(c.type);
    // Each character is judged alone, so a sign or an exponent letter passes without regard to its
    // place in a number.
    for (const char* p = c.valid; *p; ++p) EXPECT_TRUE(field->IsValidChar(Char(*p))) << c.type << " '" << *p << "'";
    for (const char* p = c.invalid; *p; ++p) EXPECT_FALSE(field->IsValidChar(Char(*p))) << c.type << " '" << *p << "'";
  }
}

// A character set spans codes 0 to 255, so U+0416 passes only while the field still takes
// everything. Narrowing the set to a-z shuts it out, and A as well, since case counts.
TEST(FieldValidChars, CharactersAbove255OnlyInAFullSet) {
  TStringField name;
  EXPECT_TRUE(name.IsValidChar(u'\u0416'));
  EXPECT_TRUE(name.IsValidChar(u'\u00E9'));
  name.SetValidChars(MakeCharRange('a', 'z'));
  EXPECT_FALSE(name.IsValidChar(u'\u0416'));
  EXPECT_FALSE(name.IsValidChar(u'A'));
  EXPECT_TRUE(name.IsValidChar(u'q'));
  TIntegerField qty;
  EXPECT_FALSE(qty.IsValidChar(u'\u0661'));  // an Arabic-Indic digit is no digit of the text
}
