// Data-field formats: the set-up of a field by value format and the two text handlers.
#include "base/utils/iUtils.DBFormat.h"

#include <gtest/gtest.h>

#include "QueryDouble.h"
#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"

namespace {

// Names the format, the numeric field type and the text in a failure message. The tables below run
// through shared assertions, so without it a failing row could not be told from its neighbours.
std::string Where(TFieldType type, TFmtType fmtType, const String& text) {
  return ToUtf8(FmtTypeIdent(fmtType)) + " on field type " + std::to_string(type) + " '" + ToUtf8(text) + "'";
}

// The day-month-year display formats of start-up and the calculator's cylinder display.
class DBFormatTest : public ::testing::Test {
 protected:
  // The cylinder display is a global that the set-up of the two cylinder formats is expected to
  // copy into the field, so it has to hold its value before a test builds one. Its three sections
  // serve positive, negative and zero values: 1.25 shows as +1.25, -1.25 as -1.25 and 0 as Sph.
  void SetUp() override {
    bUtils_InitializeDates();
    CylinderDisplayFormat = u"\"+\"0.00;\"-\"0.00;Sph";
  }
  // These globals outlive a test. Two tests turn DoubleLensPrice on and leave it on; without the
  // reset here the lens price rows of the tables would come out doubled or halved, depending on
  // the order of the tests.
  void TearDown() override {
    CylinderDisplayFormat.clear();
    DoubleLensPrice = false;
    HealthCardProvince = 0;
  }

  // Builds a field that belongs to no dataset, so a value can be set without opening or editing a
  // record. The caller owns it. It is set up as not required and with an empty label, which leaves
  // the field type and the value format as the two things that vary.
  static std::unique_ptr<TField> FieldFor(TFieldType type, TFmtType fmtType) {
    auto field = CreateFieldForType(type);
    field->SetFieldName(u"F");
    SetUpFmtField(field.get(), fmtType, false, u"");
    return field;
  }
};

}  // namespace

// Tags count down from -100, the tag of fmtTEXT; fmtSPHERE lies 43 places further on, which gives
// -143. Reading a tag back reports failure through the return value and hands the format over in
// the second argument.
TEST_F(DBFormatTest, TheFormatTravelsInTheTag) {
  EXPECT_EQ(FmtTypeTag(fmtSPHERE), -143);
  EXPECT_EQ(FmtTypeTag(fmtTEXT), -100);
  // Starts as another format than the one expected, so the check after the call cannot pass on a
  // leftover value.
  TFmtType back = fmtTEXT;
  EXPECT_TRUE(TryFmtTypeOfTag(-143, back));
  EXPECT_EQ(back, fmtSPHERE);
  EXPECT_TRUE(TryFmtTypeOfTag(FmtTypeTag(fmtTimeFromMin), back));
  EXPECT_EQ(back, fmtTimeFromMin);
  // The limits of the range: -99 is one above the first format and -100 - FmtTypeCount is one past
  // the last. Ordinary tags such as 0 and 5 must not be taken for a format.
  for (std::intptr_t tag : {0, 5, -99, -100 - FmtTypeCount, -1000}) EXPECT_FALSE(TryFmtTypeOfTag(tag, back)) << tag;

  // The handlers receive just the field and, when storing, a text. The tag written by the set-up
  // is how they learn which format applies.
  auto field = FieldFor(ftFloat, fmtSPHERE);
  EXPECT_EQ(field->Tag(), -143);
  SetUpFmtField(nullptr, fmtSPHERE, true, u"Sphere");  // nothing to set up
}

// Runs the rows on float fields and checks four results of the set-up: both format strings and
// whether each handler is attached. What the handlers do with a value is left to the later tests.
TEST_F(DBFormatTest, SetUpGivesNumberFieldsTheirFormatsAndHandlers) {
  struct Case {
    TFmtType fmtType;
    const char16_t* display;
    const char16_t* edit;
    bool getText, setText;
  };
  // A get handler is attached where a format string cannot produce the text. A sphere needs one to
  // show 888 as Sup, while a cylinder gets by with its display format and has a set handler alone.
  // Display and edit formats may differ: an axis of 90 shows as 090 through 000 but is edited as
  // 90 through 0.
  const Case cases[] = {
      {fmtTEXT, u"", u"", false, false},
      {fmtDuration, u"", u"", false, false},
      {fmtTimeFromMin, u"", u"", false, false},
      {fmtCURRENCY0, u"$#,###0", u"0", false, true},
      {fmtDISCOUNTF2, u"0.00", u"0.00", false, true},
      {fmtF1, u"0.0", u"0.0", false, false},
      {fmtF2, u"0.00", u"0.00", false, false},
      {fmtF2Pos, u"0.00", u"0.00", false, false},
      {fmtF3, u"0.000", u"0.000", false, false},
      {fmtF4, u"0.0000", u"0.0000", false, false},
      {fmtV1, u"0.#", u"0.#", false, false},
      {fmtV2, u"0.##", u"0.##", false, false},
      {fmtV3, u"0.###", u"0.###", false, false},
      {fmtV4, u"0.####", u"0.####", false, false},
      {fmtSPHERE, u"\"+\"0.00;\"-\"0.00;Plano", u"0.00", true, true},
      {fmtCYL, u"\"+\"0.00;\"-\"0.00;Sph", u"0.00", false, true},
      {fmtCYLNEG, u"\"+\"0.00;\"-\"0.00;Sph", u"0.00", false, true},
      {fmtPRISM, u"0.00", u"0.00", false, true},
      {fmtKer, u"0.00", u"0.00", false, true},
      {fmtDiopter, u"0.00", u"0.00", false, true},
      {fmtAXIS, u"000", u"0", false, true},
      {fmtDegree, u"000", u"0", false, true},
      {fmtFloatDegree, u"0.####", u"0.####", false, true},
      {fmtCLAdd, u"", u"", false, true},
      {fmtCURRENCY, u"", u"", false, true},
      {fmtPHONE, u"###-####;\"\";\"\"", u"###-####", false, false},
      {fmtAREACODE, u"# 000", u"#000", false, false},
      {fmtGOV, u"", u"", true, true},
      {fmtSLength, u"", u"", true, true},
      {fmtINTEGER, u"", u"", true, true},
      {fmtF6, u"", u"", true, true},  // not among the fixed decimals: both handlers
  };
  for (const Case& c : cases) {
    auto field = FieldFor(ftFloat, c.fmtType);
    // The cast holds because FieldFor was asked for ftFloat; another field type in this loop would
    // need another class.
    auto* number = static_cast<TFloatField*>(field.get());
    const std::string where = ToUtf8(FmtTypeIdent(c.fmtType));
    EXPECT_EQ(number->DisplayFormat(), c.display) << where;
    EXPECT_EQ(number->EditFormat(), c.edit) << where;
    EXPECT_EQ(bool(field->OnGetText), c.getText) << where;
    EXPECT_EQ(bool(field->OnSetText), c.setText) << where;
  }
}

TEST_F(DBFormatTest, SetUpOfOtherFieldsAndCharacters) {
  // Currency and discount formats switch on the field's Currency property. That is why the table
  // above expects empty format strings for fmtCURRENCY.
  auto real = FieldFor(ftFloat, fmtCURRENCY);
  EXPECT_TRUE(static_cast<TFloatField*>(real.get())->Currency());
  auto discount = FieldFor(ftFloat, fmtDISCOUNT);
  EXPECT_TRUE(static_cast<TFloatField*>(discount.get())->Currency());
  // The percent sign is added to the characters the float field already takes, so digits must
  // still pass. The formats in the character table further down replace the set instead.
  EXPECT_TRUE(discount->IsValidChar(u'%'));
  EXPECT_TRUE(discount->IsValidChar(u'5'));

  // An integer field with this format holds a time of day as a slot number but is typed as a clock
  // time, so it has to admit the colon and the letters of AM and PM in both cases. A length such
  // as 2:15 needs the colon but no letters.
  auto slots = FieldFor(ftInteger, fmtSTIME);
  for (Char c : String(u":AMPamp9")) EXPECT_TRUE(slots->IsValidChar(c)) << char(c);
  EXPECT_FALSE(slots->IsValidChar(u'x'));
  EXPECT_TRUE(slots->OnGetText && slots->OnSetText);
  auto length = FieldFor(ftInteger, fmtSLength);
  EXPECT_TRUE(length->IsValidChar(u':'));
  EXPECT_FALSE(length->IsValidChar(u'A'));

  // The time formats give a time field its display and nothing to a text field.
  auto clock = FieldFor(ftTime, fmtTIME);
  // In these format strings nn stands for minutes, as mm would mean the month.
  EXPECT_EQ(static_cast<TTimeField*>(clock.get())->DisplayFormat(), u"hh:nn AM/PM");
  EXPECT_TRUE(clock->OnGetText && clock->OnSetText);
  auto timeText = FieldFor(ftString, fmtSHORTTime);
  // The two handlers are joined with "or" inside a negative check, so a single attached handler is
  // enough to fail it.
  EXPECT_FALSE(timeText->OnGetText || timeText->OnSetText);
  auto lengthText = FieldFor(ftString, fmtSLength);
  EXPECT_FALSE(lengthText->OnGetText || lengthText->OnSetText);

  // Characters that replace the field's own set.
  struct CharCase {
    TFieldType type;
    TFmtType fmtType;
    const char* valid;
    const char* invalid;
  };
  // Each row lists characters that must pass and others that must not. For fmtPercent the letter e
  // is refused on the float field too, so a number with an exponent cannot be typed there, and a
  // plus sign is refused as well.
  const CharCase chars[] = {
      {ftString, fmtPercent, "%-.0123456789", "+e a,"},
      {ftFloat, fmtPercent, "%-.09", "+eE"},
      {ftString, fmtPHONE, " ()-09", ".+a"},
      {ftString, fmtAREACODE, " ()09", "-.a"},
  };
  for (const CharCase& c : chars) {
    auto field = FieldFor(c.type, c.fmtType);
    EXPECT_TRUE(field->OnGetText && field->OnSetText) << Where(c.type, c.fmtType, u"");
    for (const char* p = c.valid; *p; ++p)
      EXPECT_TRUE(field->IsValidChar(Char(*p))) << Where(c.type, c.fmtType, u"") << *p;
    for (const char* p = c.invalid; *p; ++p)
      EXPECT_FALSE(field->IsValidChar(Char(*p))) << Where(c.type, c.fmtType, u"") << *p;
  }

  // Date formats: a date-time field gets the display of its order's date layout.
  struct DateCase {
    TFieldType type;
    TFmtType fmtType;
    const char16_t* display;
  };
  // The expected layouts are those of the day-month-year order that the fixture relies on; under
  // another order the fmtDATE text would differ. The ftDate row also goes through the
  // TDateTimeField cast below, so that class has to be a base of the date field's class.
  for (const DateCase& c : {DateCase{ftDateTime, fmtDATE, u"dd mmm yyyy"}, DateCase{ftDate, fmtSHORTDATE, u"mmm yyyy"},
                            DateCase{ftDateTime, fmtTINYDATE, u"mmmyy"}}) {
    auto field = FieldFor(c.type, c.fmtType);
    EXPECT_EQ(static_cast<TDateTimeField*>(field.get())->DisplayFormat(), c.display) << Where(c.type, c.fmtType, u"");
    EXPECT_TRUE(field->OnGetText && field->OnSetText);
  }
}

// A required field is entered in the query's list by its field name, Sphere, and not by its label,
// Sphere (OD). With an empty label the field keeps its name as label, as Note does.
TEST_F(DBFormatTest, SetUpLabelsAndRequiredFields) {
  TQueryDouble query;
  query.FieldDefs().Add(u"Sphere", ftFloat);
  query.FieldDefs().Add(u"Note", ftString, 20);
  // The definitions have to be added before this call, as opening creates the fields that
  // FindField returns.
  query.Open();
  SetUpFmtField(query.FindField(u"Sphere"), fmtSPHERE, true, u"Sphere (OD)");
  SetUpFmtField(query.FindField(u"Note"), fmtTEXT, false, u"");
  EXPECT_EQ(query.RequiredFields, std::vector<String>{u"Sphere"});
  EXPECT_EQ(query.FindField(u"Sphere")->DisplayLabel(), u"Sphere (OD)");
  EXPECT_EQ(query.FindField(u"Note")->DisplayLabel(), u"Note");

  // A dataset that keeps no required list, and a field without a dataset, are set up all the same.
  TMemDataSet plain;
  plain.FieldDefs().Add(u"Axis", ftInteger);
  plain.Open();
  SetUpFmtField(plain.FindField(u"Axis"), fmtAXIS, true, u"");
  EXPECT_EQ(plain.FindField(u"Axis")->Tag(), FmtTypeTag(fmtAXIS));
  TIntegerField loose;
  SetUpFmtField(&loose, fmtAXIS, true, u"");
  EXPECT_EQ(loose.Tag(), FmtTypeTag(fmtAXIS));
}

// Sets a value, then reads the text the get handler makes of it, once as display and once as edit
// text. Both must be the same, so a sphere handled this way is edited as +1.25 although its edit
// format is 0.00.
TEST_F(DBFormatTest, TextsByValueFormat) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  struct Case {
    TFieldType type;
    TFmtType fmtType;
    Variant value;
    const char16_t* text;
  };
  // Slots last five minutes: 27 is 135 minutes, shown as 02:15 AM, 2:15 or 02:15 depending on the
  // format, and 156 is 780 minutes, or 01:00 PM. A negative slot gives an empty text. Halves round
  // away from zero, so 1.125 shows as +1.13 and -1.375 as -1.38. The raw currency value counts
  // ten-thousandths, so 12345000 is 1234.50.
  const Case cases[] = {
      {ftFloat, fmtSPHERE, 888.0, u"Sup"},
      {ftFloat, fmtSPHERE, 999.0, u"Bal"},
      {ftFloat, fmtSPHERE, 1.25, u"+1.25"},
      {ftFloat, fmtSPHERE, 1.125, u"+1.13"},
      {ftFloat, fmtCYL, -1.375, u"-1.38"},
      {ftFloat, fmtSPHERE, 0.0, u"Plano"},
      {ftFloat, fmtSPHERE, 125.0, u"+125.00"},  // a stored value is never read as shorthand
      {ftFloat, fmtCYL, -1.25, u"-1.25"},
      {ftInteger, fmtAXIS, 90, u"090"},
      {ftInteger, fmtAXIS, 180, u"180"},
      {ftDateTime, fmtDATE, Variant::FromDate(day + 0.5), u"05 Mar 2024"},
      {ftDateTime, fmtSHORTDATE, Variant::FromDate(day), u"Mar 2024"},
      {ftDateTime, fmtTINYDATE, Variant::FromDate(day), u"Mar24"},
      {ftString, fmtSDate, u"2024-03-05", u"05 Mar 2024"},
      {ftString, fmtSDate, u"2024-02-30", u""},
      {ftString, fmtSDate, u"yesterday", u""},
      {ftString, fmtSDate, u"", u""},
      {ftString, fmtSHORTDATE, u"", u""},
      {ftTime, fmtTIME, Variant::FromDate(EncodeTime(13, 5, 0, 0)), u"01:05 PM"},
      {ftInteger, fmtSTIME, 27, u"02:15 AM"},
      {ftInteger, fmtSTIME, 156, u"01:00 PM"},
      {ftInteger, fmtSLength, 27, u"2:15"},
      {ftInteger, fmtSHORTTime, 27, u"02:15"},
      {ftInteger, fmtSHORTTime, 0, u"00:00"},
      {ftInteger, fmtSTIME, -1, u""},
      {ftDateTime, fmtTIMESTAMP, Variant::FromDate(day + EncodeTime(9, 30, 0, 0)), u"05 Mar 2024 @ 09:30AM"},
      {ftFloat, fmtPercent, 12.34, u"12.3%"},
      {ftString, fmtPercent, u"", u""},
      {ftString, fmtPHONE, u"6041234", u"604-1234"},
      {ftString, fmtIPV4, u"192.168.001.010", u"192.168.1.10"},
      {ftString, fmtBC, u"7.80", u"7.8"},
      {ftString, fmtBC, u"8", u"8.0"},
      {ftCurrency, fmtLENSPRICE, Currency::FromRaw(12345000), u"$1,234.50"},
      {ftString, fmtAUTOCAP, u"mary o'neil", u"mary o'neil"},
      {ftInteger, fmtINTEGER, 42, u"42"},
  };
  for (const Case& c : cases) {
    auto field = FieldFor(c.type, c.fmtType);
    field->OnGetText = &TiDBFormat::iOnGetText;  // also for the formats that set only the other handler
    field->SetValue(c.value);
    EXPECT_EQ(field->DisplayText(), c.text) << Where(c.type, c.fmtType, VarToStr(c.value));
    EXPECT_EQ(field->Text(), c.text) << Where(c.type, c.fmtType, VarToStr(c.value));
    // Null has to stay distinct from zero: a sphere of 0 shows Plano, but a cleared one shows
    // nothing.
    field->Clear();
    EXPECT_EQ(field->DisplayText(), u"") << Where(c.type, c.fmtType, u"null");
  }
}

TEST_F(DBFormatTest, TextsOfLensPricesAndUnformattedTags) {
  auto price = FieldFor(ftCurrency, fmtLENSPRICE);
  price->OnGetText = &TiDBFormat::iOnGetText;
  price->SetAsString(u"100.25");
  // The switch is turned on after the field was set up and filled, and the text still doubles from
  // 100.25 to 200.50. The handler therefore reads it whenever a text is made, and the stored price
  // stays as it was.
  DoubleLensPrice = true;
  EXPECT_EQ(price->DisplayText(), u"$200.50");

  // A tag that holds no format shows the field's string.
  auto code = FieldFor(ftFloat, fmtSPHERE);
  // 7 lies outside the range of format tags. The sphere's handler is still attached but finds no
  // format, so the text is 1.5 and not +1.50.
  code->SetTag(7);
  code->SetAsFloat(1.5);
  EXPECT_EQ(code->DisplayText(), u"1.5");

  // A base curve the engine cannot read is shown as stored.
  auto curve = FieldFor(ftString, fmtBC);
  curve->OnGetText = &TiDBFormat::iOnGetText;
  curve->SetAsString(u"7.8.1");
  EXPECT_EQ(curve->DisplayText(), u"7.8.1");
}

// Feeds typed texts to the set handler and compares what the field then holds, or the message of
// the error raised.
TEST_F(DBFormatTest, StoredValuesByValueFormat) {
  struct Case {
    TFieldType type;
    TFmtType fmtType;
    const char16_t* text;
    // Decides which way a row is checked; the error text below is read just when this is null.
    const char16_t* stored;  // the field's string afterwards; nullptr when it is refused
    const char16_t* error;
  };
  // Cylinders and prisms read -125 and 150 as hundredths, giving -1.25 and 1.5. The value 1.15 is
  // refused because 1.15 times 8 is 9.2, while 1.13 is taken as the two-decimal display of 1.125.
  // An angle of 0 is stored as the full turn of its format, 180 or 360. The limit is tested before
  // rounding: 360.04 fails although one decimal would make it 360. A time between slots falls back
  // to the earlier one: 2:19 PM is 859 minutes, which gives slot 171.
  const Case cases[] = {
      // Storing applies no hundredfold shorthand to spheres: 125 stays 125.
      {ftFloat, fmtSPHERE, u"125", u"125", nullptr},
      {ftFloat, fmtSPHERE, u"Sup", u"888", nullptr},
      {ftFloat, fmtSPHERE, u"bal", u"999", nullptr},
      {ftFloat, fmtSPHERE, u" -1.5 ", u"-1.5", nullptr},
      {ftFloat, fmtSPHERE, u"pl", u"0", nullptr},
      {ftFloat, fmtSPHERE, u"1.15", nullptr, u"Invalid Sphere - Not a Multiple of 1/8"},
      // The display of an eighth stores the eighth it shows.
      {ftFloat, fmtSPHERE, u"+1.13", u"1.125", nullptr},
      {ftFloat, fmtCYL, u"-1.12", u"-1.125", nullptr},
      {ftFloat, fmtCYLNEG, u"-0.38", u"-0.375", nullptr},
      {ftFloat, fmtPRISM, u"0.63", u"0.625", nullptr},
      {ftFloat, fmtCYL, u"-1.25", u"-1.25", nullptr},
      {ftFloat, fmtCYL, u"-125", u"-1.25", nullptr},
      {ftFloat, fmtCYL, u"1.25", nullptr, u"Invalid Cylinder - Cannot be > 0"},
      {ftFloat, fmtCYLNEG, u"1.25", u"-1.25", nullptr},
      {ftFloat, fmtPRISM, u"150", u"1.5", nullptr},
      {ftFloat, fmtPRISM, u"-1", nullptr, u"Invalid Prism - Cannot be < 0"},
      {ftInteger, fmtAXIS, u"0", u"180", nullptr},
      {ftInteger, fmtAXIS, u"180", u"180", nullptr},
      {ftInteger, fmtAXIS, u"90", u"90", nullptr},
      {ftInteger, fmtAXIS, u"181", nullptr, u"Invalid Axis"},
      {ftInteger, fmtAXIS, u"-5", nullptr, u"Invalid Axis"},
      {ftInteger, fmtAXIS, u"90.5", nullptr, u"Invalid Axis"},
      {ftInteger, fmtDegree, u"0", u"360", nullptr},
      {ftInteger, fmtDegree, u"270", u"270", nullptr},
      {ftInteger, fmtDegree, u"361", nullptr, u"Invalid Degree"},
      {ftFloat, fmtFloatDegree, u"12.34", u"12.3", nullptr},
      {ftFloat, fmtFloatDegree, u"360.04", nullptr, u"Invalid Degree"},
      {ftFloat, fmtFloatDegree, u"east", nullptr, u"Invalid Degree"},
      {ftFloat, fmtF1, u"7.25", u"7.3", nullptr},
      {ftFloat, fmtV1, u"7.25", u"7.3", nullptr},
      {ftFloat, fmtF2, u"1.235", u"1.24", nullptr},
      {ftFloat, fmtV2, u"-1.235", u"-1.24", nullptr},
      {ftFloat, fmtF3, u"2.0005", u"2.001", nullptr},
      {ftFloat, fmtV4, u"1.23456", u"1.2346", nullptr},
      {ftFloat, fmtF2Pos, u"-1.234", u"1.23", nullptr},
      // Converted as currency, a float keeps four decimals.
      {ftFloat, fmtFLOAT, u"0.00001", u"0", nullptr},
      {ftFloat, fmtFLOAT, u"1.23456", u"1.2346", nullptr},
      {ftCurrency, fmtCURRENCY, u"$1,234.567", u"1234.57", nullptr},
      {ftCurrency, fmtCURRENCY, u"no amount", u"0", nullptr},
      {ftCurrency, fmtDISCOUNT, u"10.005%", u"10.01", nullptr},
      {ftCurrency, fmtCURRENCY0, u"12.5", u"13", nullptr},
      {ftCurrency, fmtLENSPRICE, u"99.999", u"100", nullptr},
      {ftFloat, fmtPercent, u"12.5%", u"12.5", nullptr},
      {ftString, fmtPHONE, u"604-1234", u"6041234", nullptr},
      {ftString, fmtPHONE, u"123", nullptr, u"Not Enough Digits for Phone Number"},
      {ftString, fmtAREACODE, u"(604)", u"604", nullptr},
      {ftString, fmtAREACODE, u"99", nullptr, u"Invalid area code"},
      {ftDateTime, fmtTIMESTAMP, u"2024-03-05", nullptr, u"ifrmBasePlusDB.OnSetText-Cannot Change TimeStamp"},
      {ftInteger, fmtSTIME, u"2:15", u"27", nullptr},
      {ftInteger, fmtSTIME, u"2:19 PM", u"171", nullptr},
      {ftInteger, fmtSLength, u"1.30", u"18", nullptr},
      {ftInteger, fmtSHORTTime, u"noon", nullptr, u"Invalid Time"},
      {ftTime, fmtTIME, u"13:05:40", u"13:05:00", nullptr},
      {ftTime, fmtTIME, u"noon", u"00:00:00", nullptr},  // the parser's midnight, as it gives it
      {ftString, fmtSDate, u"05/03/2024", u"2024-03-05", nullptr},
      {ftString, fmtSDate, u"5 Mar 2024", u"2024-03-05", nullptr},
      {ftString, fmtSDate, u"31/04/2024", nullptr, u"Invalid Date"},
      {ftDateTime, fmtDATE, u"2024-03-05", u"05/03/2024", nullptr},
      {ftDate, fmtDATE, u"5 Mar 2024", u"05/03/2024", nullptr},
      {ftDate, fmtDATE, u"someday", nullptr, u"Invalid Date"},
      {ftDateTime, fmtSHORTDATE, u"Mar 2024", u"01/03/2024", nullptr},
      {ftDateTime, fmtTINYDATE, u"032024", u"01/03/2024", nullptr},
      {ftInteger, fmtINTEGER, u" 42 ", u"42", nullptr},
      {ftInteger, fmtTimeFromMin, u"90", u"90", nullptr},
      {ftString, fmtGOV, u"ab-12 X", u"12X", nullptr},
      {ftString, fmtGOV, u"cash", u"CASH", nullptr},
      {ftString, fmtGOV, u"?", u"?", nullptr},
      {ftString, fmtUPPERCASE, u" abc ", u"ABC", nullptr},
      {ftString, fmtIPV4, u"10.0.0.300", u"10.0.0.255", nullptr},
      {ftString, fmtPort, u"70000", u"65535", nullptr},
      {ftString, fmtCLAdd, u"p", u"Plano", nullptr},
      {ftString, fmtCLAdd, u"x", u"x", nullptr},  // the add's message is not raised
      {ftString, fmtAUTOCAP, u"  mary  ", u"  mary  ", nullptr},
  };
  for (const Case& c : cases) {
    // A new field for each row starts out null, which is what lets the refused rows prove further
    // down that nothing was stored.
    auto field = FieldFor(c.type, c.fmtType);
    const std::string where = Where(c.type, c.fmtType, c.text);
    if (c.stored) {
      // Calls the handler directly and not through SetText, because the set-up attaches no set
      // handler for some formats in the table, such as fmtF1 and fmtV2.
      TiDBFormat::iOnSetText(field.get(), c.text);
      // AsString gives the stored value without the get handler, so Sup is seen here as 888 and an
      // axis carries no leading zeros.
      EXPECT_EQ(field->AsString(), c.stored) << where;
    } else {
      // The message has to be compared as well as the type of the exception, hence the written-out
      // try block.
      try {
        TiDBFormat::iOnSetText(field.get(), c.text);
        // Reached when the handler accepts a text it should refuse. It records the failure without
        // leaving the loop, so the remaining rows still run.
        ADD_FAILURE() << where << ": no error";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), c.error) << where;
      }
      EXPECT_TRUE(field->IsNull()) << where;
    }
  }
}

// These cases go through SetText, the way a typed text reaches the attached handler, and start
// from a field that already holds a value.
TEST_F(DBFormatTest, StoringKeepsTheOldValueOnErrorAndClearsForBlanks) {
  auto axis = FieldFor(ftInteger, fmtAXIS);
  axis->SetText(u"45");
  EXPECT_EQ(axis->AsInteger(), 45);
  // 200 is beyond the limit of 180. The check has to come before the field is written, or the 45
  // would be lost.
  EXPECT_THROW(axis->SetText(u"200"), EDatabaseError);
  EXPECT_EQ(axis->AsInteger(), 45);
  // Blanks mean no value. They must neither raise Invalid Axis nor be read as 0, which would store
  // 180.
  axis->SetText(u"   ");
  EXPECT_TRUE(axis->IsNull());

  // An unreadable number raises the runtime's conversion error.
  auto fixed = FieldFor(ftFloat, fmtF2);
  // The set-up gives fmtF2 no set handler, so it is attached by hand; otherwise SetText would test
  // the field's own conversion.
  fixed->OnSetText = &TiDBFormat::iOnSetText;
  fixed->SetAsFloat(1.5);
  // This is a different exception from the EDatabaseError of the range checks, so code that
  // reports bad input has to expect both.
  EXPECT_THROW(fixed->SetText(u"abc"), EConvertError);
  EXPECT_EQ(fixed->AsFloat(), 1.5);

  // A readable date that is the marker of no date clears the field.
  auto day = FieldFor(ftDate, fmtDATE);
  day->SetAsDateTime(EncodeDate(2024, 3, 5));
  // The date is valid but stands for no date, so it clears the field instead of being stored or
  // refused. The text field further down does the same with the date written day first.
  day->SetText(u"1872-08-14");
  EXPECT_TRUE(day->IsNull());
  auto dayText = FieldFor(ftString, fmtSDate);
  dayText->SetAsString(u"2024-03-05");
  dayText->SetText(u"14/08/1872");
  EXPECT_TRUE(dayText->IsNull());

  // Lens prices are kept at half when shown doubled.
  DoubleLensPrice = true;
  auto price = FieldFor(ftCurrency, fmtLENSPRICE);
  price->SetText(u"$200.50");
  EXPECT_EQ(price->AsString(), u"100.25");
}

// Follows one sphere through a real record: written by the program, typed over as a number, typed
// as a word, and posted.
TEST_F(DBFormatTest, SphereFieldShowsAndStoresItsWords) {
  TQueryDouble query;
  query.FieldDefs().Add(u"SphereOD", ftFloat);
  query.Open();
  // A dataset field can be written just while its record is being inserted or edited, so a row has
  // to be begun before the values are set.
  query.Append();
  TField* sphere = query.FindField(u"SphereOD");
  SetUpFmtField(sphere, fmtSPHERE, false, u"");
  sphere->SetAsFloat(888);
  EXPECT_EQ(sphere->DisplayText(), u"Sup");
  sphere->SetText(u"-2.25");
  EXPECT_EQ(sphere->DisplayText(), u"-2.25");
  sphere->SetText(u"Sup");
  EXPECT_EQ(sphere->AsFloat(), 888);
  query.Post();
  // Read after the post, so the word must come from the 888 kept in the record and not from the
  // text typed before.
  EXPECT_EQ(query.FindField(u"SphereOD")->DisplayText(), u"Sup");
}

// The shared format object and the digest hook are globals with a paired start and finish; the
// finish has to undo both so that nothing is left behind for later tests.
TEST_F(DBFormatTest, StartUpCreatesTheSharedFormatAndTheDigestHook) {
  iUtils_InitializeDBFormat();
  EXPECT_NE(DBFormat, nullptr);
  // Stops the test here when the hook is not set, because the calls below go through it.
  ASSERT_TRUE(RowDigestHook);
  TMemDataSet rows;
  rows.FieldDefs().Add(u"Name", ftString, 10);
  rows.Open();
  rows.AddRow({u"abc"});
  String text;
  RowDigestHook(&rows, text);
  // Pins the exact digest of a one-row, one-column dataset, so a change in how rows are turned
  // into text or digested shows up here.
  EXPECT_EQ(text, u"M8-@V7+YV;RV?zly`m35");
  // The text still holds the digest from the call before, so an empty result shows that the hook
  // overwrites its output even when there is no dataset.
  RowDigestHook(nullptr, text);
  EXPECT_EQ(text, u"");
  iUtils_FinalizeDBFormat();
  EXPECT_EQ(DBFormat, nullptr);
  EXPECT_FALSE(RowDigestHook);
}
