/*
 * Exercises the conversion of typed text into dates, times and months, plus the global settings
 * behind it: the date order, the display formats, the translated names, the clock offset and the
 * start-up routine. The fixture freezes the clock and resets those process-wide values around each
 * test, so tests may change them freely. Most tests feed a table of texts to ExpectDates, which
 * runs one parser and checks the resulting day and the error text together. TextToDate is tested
 * as the full chain of attempts, and then the parsers for each order are tested alone. A derived
 * fixture adds interval texts such as "6M" and captures message boxes meanwhile.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/utils/bUtils.h"
#include "platform/editors/EditorDateFallback.h"
#include "platform/os/OsMessageBox.h"
#include "platform/rtl/SysFormatSettings.h"

namespace {
// Dates are compared as text so a failure shows which day came out.
String Ymd(TDateTime value) {
  // NullDate gets a word of its own, so a table row can expect a rejection in the same column as a
  // date.
  if (value == NullDate) return u"null";
  return FormatDateTime(u"yyyy-mm-dd", value);
}

// "Now" is Thursday 16 July 2026, 10:30: missing months are July, missing years 2026.
class DatesTest : public testing::Test {
 protected:
  // The settings are copied first because bUtils_InitializeDates writes month names into
  // FormatSettings. The fixed clock makes parts filled in from "now" predictable: "15" is
  // 2026-07-15 whenever the tests run.
  void SetUp() override {
    fSavedSettings = FormatSettings;
    SetNowOverride([] { return EncodeDateTime(2026, 7, 16, 10, 30, 0, 0); });
    bUtils_InitializeDates();
  }
  // The hook, offset, order, clock and settings are globals that outlive the fixture. The hook has
  // to be cleared before the last call, which rebuilds the names through it; otherwise a
  // translated month would leak into the next test.
  void TearDown() override {
    TranslationHook = nullptr;
    DateOffset = 0;
    SetDateOrder(u"DMY");
    SetNowOverride({});
    FormatSettings = fSavedSettings;
    bUtils_InitializeDates();
  }

  struct TCase {
    const char16_t* text;
    const char16_t* expected;  // yyyy-mm-dd, or "null"
  };

  // Runs a table through one parser; every failure must also say "Invalid Date".
  template <class TParser>
  void ExpectDates(TParser parse, std::initializer_list<TCase> cases) {
    // The error starts as "stale", so a parser that leaves it alone fails on good and bad texts
    // alike: success must empty it and failure must write "Invalid Date". Parsers that leave the
    // error untouched on blank text therefore can't have a blank row here and are checked
    // separately.
    for (const TCase& c : cases) {
      // The order is part of the trace because some tables run under several orders, and the text
      // alone would not tell which run failed.
      SCOPED_TRACE(ToUtf8(String(u"[") + c.text + u"] under " + DateOrder));
      String error = u"stale";
      const TDateTime value = parse(c.text, error);
      EXPECT_EQ(Ymd(value), c.expected);
      EXPECT_EQ(error, value == NullDate ? u"Invalid Date" : u"");
    }
  }

 private:
  TFormatSettings fSavedSettings;
};
}  // namespace

// --- Order and display formats ------------------------------------------------------------

TEST_F(DatesTest, SetDateOrderSetsTheDisplayFormats) {
  // The first column mixes upper and lower case on purpose: the order is accepted in either and
  // stored in capitals.
  struct Case {
    const char16_t* order;
    const char16_t* stored;
    const char16_t* display;
    const char16_t* shortMonthYear;
    const char16_t* monthYear;
    const char16_t* displayDateTime;
  } cases[] = {
      {u"mdy", u"MDY", u"mmm d, yyyy", u"mmmyy", u"mmm yyyy", u"mmm d, yyyy \"@\" hh:nnAM/PM"},
      {u"YMD", u"YMD", u"yyyy mmm dd", u"yymmm", u"yyyy mmm", u"yyyy mmm dd \"@\" hh:nnAM/PM"},
      {u"Dmy", u"DMY", u"dd mmm yyyy", u"mmmyy", u"mmm yyyy", u"dd mmm yyyy \"@\" hh:nnAM/PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.order));
    SetDateOrder(c.order);
    EXPECT_EQ(DateOrder, c.stored);
    EXPECT_EQ(DisplayDateFormat, c.display);
    EXPECT_EQ(ShortMonthYearFormat, c.shortMonthYear);
    EXPECT_EQ(MonthYearFormat, c.monthYear);
    EXPECT_EQ(DisplayDateTimeFormat, c.displayDateTime);
  }
  // This relies on the last row having left DMY in force, so a new row must not go after it. The
  // AM/PM mark switches hh to the twelve-hour clock, turning 14:07 into 02:07PM.
  EXPECT_EQ(FormatDateTime(DisplayDateTimeFormat, EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)), u"05 Mar 2024 @ 02:07PM");
}

// A failed SetDateOrder is not rolled back: the order has already changed when the exception
// leaves, while the formats have not. The rest of the test uses that half-changed state to reach
// the parsers with an order they don't know.
TEST_F(DatesTest, AnUnknownOrderRaisesAfterItIsStored) {
  SetDateOrder(u"MDY");
  try {
    SetDateOrder(u"dym");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), u"Exception");
    EXPECT_EQ(e.Message(), u"Invalid Date Format");
  }
  EXPECT_EQ(DateOrder, u"DYM");
  EXPECT_EQ(DisplayDateFormat, u"mmm d, yyyy");  // the formats of the last good order stay

  // The parsers that branch on the order report it as their own programming error.
  String error;
  // "5 Mar 2024" fits neither the slash layout nor yyyy-mm-dd, so both parsers have to consult the
  // order and raise.
  for (auto parse : {TextToDate, TextToMonthYear}) {
    try {
      parse(u"5 Mar 2024", error);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassName(), u"Exception");
      EXPECT_EQ(e.Message(), u"Invalid - DateFormat");
    }
  }
  // Texts that are settled before the order matters do not raise.
  EXPECT_EQ(Ymd(TextToDate(u"05/03/2024", error)), u"2024-03-05");
  EXPECT_EQ(Ymd(TextToDate(u"2024-03-05", error)), u"2024-03-05");
  EXPECT_EQ(TextToMonthYear(u"  ", error), NullDate);
}

// --- TextToDate ------------------------------------------------------------------------------

TEST_F(DatesTest, TextToDateDayFirst) {
  // The rows follow the chain of attempts: the locale layout for slash texts, the quick reader,
  // then day-first, month-first and year-first. Bare digits are split by length: "15" is a day in
  // the current month, "1503" is day 15 of month 3 in the current year, and six or eight digits
  // carry a year too. A rejection means that every attempt failed, as for "31/04/2024", since
  // April has 30 days.
  ExpectDates(TextToDate, {
                              {u"05/03/24", u"2024-03-05"},    // the locale layout (dd/mm/yyyy)
                              {u"5/3", u"2026-03-05"},         // the locale layout, current year
                              {u"2024-03-05", u"2024-03-05"},  // QuickTextToDate
                              {u"31/04/2024", u"null"},
                              {u"5 Mar 2024", u"2024-03-05"},
                              {u"05-mar-2024", u"2024-03-05"},
                              {u"5mar24", u"2024-03-05"},
                              {u"5.3.2024", u"2024-03-05"},
                              {u"050324", u"2024-03-05"},
                              {u"05032024", u"2024-03-05"},
                              {u"15", u"2026-07-15"},
                              {u"1503", u"2026-03-15"},
                              {u"Mar 5 2024", u"2024-03-05"},  // day-first fails, month-first reads it
                              {u"2024 Mar 05", u"2024-03-05"},  // and year-first after both
                              {u"5/13/2024", u"2024-05-13"},   // no 13th month: month-first reads it
                              {u"2024/03/05", u"2024-03-05"},
                              {u"5 March 2024", u"null"},
                              {u"5 Mar", u"null"},
                              {u"32", u"null"},
                              {u"xyz", u"null"},
                              {u"", u"null"},
                              {u"   ", u"null"},
                          });
}

TEST_F(DatesTest, TextToDateMonthFirst) {
  // Only the preferred order changes; the locale layout still comes first. So "05/03/2024" stays 5
  // March, while the bare digits "0305" now mean month 3, day 5.
  SetDateOrder(u"MDY");
  ExpectDates(TextToDate, {
                              {u"Mar 5 2024", u"2024-03-05"},
                              {u"mar 5, 2024", u"2024-03-05"},
                              {u"Mar 5", u"2026-03-05"},
                              {u"0305", u"2026-03-05"},
                              {u"030524", u"2024-03-05"},
                              {u"03052024", u"2024-03-05"},
                              {u"15", u"2026-07-15"},
                              {u"05/03/2024", u"2024-03-05"},  // '/' texts follow the locale layout
                              {u"5 Mar 2024", u"2024-03-05"},  // month-first fails, day-first reads it
                              {u"2024-03-05", u"2024-03-05"},
                              {u"March 5 2024", u"null"},
                              {u"Mar 32 2024", u"null"},
                              {u"Mar 5 abc", u"null"},
                          });
}

TEST_F(DatesTest, TextToDateYearFirst) {
  // The same digits change meaning with the order: "050324" is 24 March 2005 here but 5 March 2024
  // under day-first. Two digits alone are no year-first date, so "15" reaches the day-first
  // attempt and becomes a day in July.
  SetDateOrder(u"YMD");
  ExpectDates(TextToDate, {
                              {u"240305", u"2024-03-05"},
                              {u"20240305", u"2024-03-05"},
                              {u"2024 Mar 05", u"2024-03-05"},
                              {u"24-3-5", u"2024-03-05"},
                              {u"15", u"2026-07-15"},           // year-first fails, day-first reads it
                              {u"050324", u"2005-03-24"},       // six digits are year-first here
                              {u"5 Mar 2024", u"2024-03-05"},
                              {u"2024 Mar", u"null"},
                          });
}

// One- and two-digit years up to 24 get 2000 added, and 25 to 99 get 1900. Longer years are taken
// literally, so "100" is the year 100.
TEST_F(DatesTest, TwoDigitYearsPivotAt25) {
  struct Case {
    const char16_t* year;
    int expected;
  } cases[] = {{u"24", 2024}, {u"25", 1925}, {u"99", 1999}, {u"0", 2000}, {u"00", 2000}, {u"100", 100}, {u"2024", 2024}};
  for (const Case& c : cases) {
    for (const char16_t* order : {u"DMY", u"MDY", u"YMD"}) {
      SCOPED_TRACE(ToUtf8(String(c.year) + u" " + order));
      SetDateOrder(order);
      // The text is laid out to suit the order under test, so that order's own parser reads it
      // first. With day-first in front, "24 Mar 5" would be 24 March 2005 and the year check would
      // fail. Without slashes, the locale's century window stays out of it.
      const String text = order[0] == u'Y'   ? String(c.year) + u" Mar 5"
                          : order[0] == u'M' ? u"Mar 5 " + String(c.year)
                                             : u"5 Mar " + String(c.year);
      String error;
      const TDateTime value = TextToDate(text, error);
      // NullDate has no year worth comparing, so the test stops here instead of reporting a
      // misleading number.
      ASSERT_NE(value, NullDate);
      EXPECT_EQ(YearOf(value), c.expected);
    }
  }
}

TEST_F(DatesTest, SlashTextsUseTheLocaleWindowWhileTheOwnParsersUseTheFixedPivot) {
  String error;
  // The locale's window of 50 years up to 2026 makes 25 the year 2025; day-first's own rule 1925.
  EXPECT_EQ(Ymd(TextToDate(u"5/3/25", error)), u"2025-03-05");
  // Calling the day-first parser directly skips the locale layout that TextToDate would try first,
  // which is why the same text lands a century earlier.
  EXPECT_EQ(Ymd(ParseDateDMY(u"5/3/25", error)), u"1925-03-05");
  // A layout that does not read "05/03/24" leaves it to the day-first parser.
  FormatSettings.DateSeparator = u'.';
  // With a dot as separator the locale layout no longer accepts slashes. The year 24 comes out as
  // 2024 under both rules; 60 giving 1960 is the row that shows the fixed pivot at work.
  EXPECT_EQ(Ymd(TextToDate(u"05/03/24", error)), u"2024-03-05");
  EXPECT_EQ(Ymd(TextToDate(u"05/03/60", error)), u"1960-03-05");
  EXPECT_EQ(error, u"");
}

TEST_F(DatesTest, MonthNamesComeFromTheTranslationAndIgnoreAccents) {
  // The hook must be in place before bUtils_InitializeDates, because that call builds the name
  // tables. It changes "Mar" alone and hands other texts back as they are.
  TranslationHook = [](const String& text) { return text == u"Mar" ? String(u"M\u00E4r") : text; };
  bUtils_InitializeDates();
  EXPECT_EQ(ShortMonthNames[2], u"M\u00E4r");
  EXPECT_EQ(FormatSettings.ShortMonthNames[2], u"M\u00E4r");
  EXPECT_EQ(FormatDateTime(DisplayDateFormat, EncodeDate(2024, 3, 5)), u"05 M\u00E4r 2024");
  ExpectDates(TextToDate, {
                              {u"5 m\u00C4r 2024", u"2024-03-05"},
                              {u"5 MAR 2024", u"2024-03-05"},  // accents folded away
                              {u"Mar 5 2024", u"2024-03-05"},
                          });
}

// --- The parsers one by one ---------------------------------------------------------------

TEST_F(DatesTest, ParseDateDMY) {
  // Texts shaped like "05 Mar 2024" are read by position: day in characters 1-2, month in 4-6,
  // year in 8-11, which is why "003" works as a month. Other texts go by the general rules: at
  // most two digits for day and month, four for the year, and nothing but blanks after it. Bare
  // digits need a length of 1, 2, 4, 6 or 8; "0513" has a good length but fails on month 13.
  ExpectDates(ParseDateDMY, {
                                {u"05 Mar 2024", u"2024-03-05"},  // the fixed eleven-character layout
                                {u"05?mar?2024", u"2024-03-05"},  // its characters 3 and 7 are not looked at
                                {u"05 003 2024", u"2024-03-05"},
                                {u"31 Apr 2024", u"null"},        // tried by the general rules too, in vain
                                {u"32 Mar 2024", u"null"},
                                {u"5 Mar 2024", u"2024-03-05"},
                                {u"5/3/24", u"2024-03-05"},
                                {u"5-3-2024", u"2024-03-05"},
                                {u" 5\t/ 3\r\n/ 2024 ", u"2024-03-05"},
                                {u"5 Mar, 2024", u"2024-03-05"},  // anything up to the year's digits is skipped
                                {u"5/3/2", u"2002-03-05"},
                                {u"050324", u"2024-03-05"},
                                {u"05032024", u"2024-03-05"},
                                {u"5", u"2026-07-05"},
                                {u"15", u"2026-07-15"},
                                {u"1503", u"2026-03-15"},
                                {u"5 March 2024", u"null"},
                                {u"5/3", u"null"},                 // a written month needs a written year
                                {u"5 Xyz 2024", u"null"},
                                {u"Mar 5 2024", u"null"},
                                {u"105/3/2024", u"null"},
                                {u"5/103/2024", u"null"},
                                {u"5/3/20245", u"null"},
                                {u"5/3/2024x", u"null"},
                                {u"123", u"null"},
                                {u"12345", u"null"},
                                {u"1234567", u"null"},
                                {u"0503240", u"null"},
                                {u"1303", u"2026-03-13"},
                                {u"0513", u"null"},
                                {u"00", u"null"},
                                {u"31", u"2026-07-31"},
                                {u"3102", u"null"},
                            });
}

TEST_F(DatesTest, ParseDateMDY) {
  // This parser is looser than day-first. The year may be left out, and text after it is ignored.
  // Bare digits beyond the first four are the year, so the seven digits "0305202" split into 03,
  // 05 and 202, a date in the year 202, where day-first refuses seven digits.
  ExpectDates(ParseDateMDY, {
                                {u"Mar 5 2024", u"2024-03-05"},
                                {u"Mar 5", u"2026-03-05"},
                                {u"Mar, 5, 24", u"2024-03-05"},
                                {u"Mar 5 2024 and more", u"2024-03-05"},
                                {u"05/03/2024", u"2024-03-05"},  // the locale layout comes first
                                {u"0305", u"2026-03-05"},
                                {u"030524", u"2024-03-05"},
                                {u"0305202", u"0202-03-05"},
                                {u"15", u"2026-07-15"},
                                {u"Foo 5 2024", u"null"},
                                {u"Mar 2024", u"null"},
                                {u"Mar x 2024", u"null"},
                                {u"1305", u"null"},
                            });
  // Blank text returns before the error is written. TextToDate does report "Invalid Date" for
  // blanks, so a direct caller must not take an old error text for this call's result.
  String error = u"untouched";
  EXPECT_EQ(ParseDateMDY(u"  ", error), NullDate);
  EXPECT_EQ(error, u"untouched");
}

TEST_F(DatesTest, ParseDateYMD) {
  // A year, month and day are all required: nothing is filled in from the clock. Bare digits must
  // therefore number six or eight, and "2403" is refused instead of being read as a month.
  ExpectDates(ParseDateYMD, {
                                {u"240305", u"2024-03-05"},
                                {u"20240305", u"2024-03-05"},
                                {u"2024 Mar 05", u"2024-03-05"},
                                {u"24/3/5", u"2024-03-05"},
                                {u"2403", u"null"},
                                {u"2024030", u"null"},
                                {u"15", u"null"},
                                {u"2024 Mar", u"null"},
                                {u"05/03/2024", u"null"},  // no locale layout here
                            });
  // As with month-first, blank text yields NullDate and leaves the caller's error as it was.
  String error = u"untouched";
  EXPECT_EQ(ParseDateYMD(u"", error), NullDate);
  EXPECT_EQ(error, u"untouched");
}

TEST_F(DatesTest, QuickAndISOTexts) {
  struct Case {
    const char16_t* text;
    const char16_t* quick;
    const char16_t* iso;
  } cases[] = {
      {u"2024-03-05", u"2024-03-05", u"2024-03-05"},
      {u"2024x03y05", u"null", u"2024-03-05"},  // ISO does not look at the separators
      {u" 2024-03-05 ", u"null", u"2024-03-05"},  // ISO trims
      {u"2024-02-30", u"null", u"null"},
      {u"2024-3-5", u"null", u"null"},
      {u"24-03-05", u"null", u"null"},
      {u"abcd-03-05", u"null", u"null"},
      {u"0000-03-05", u"null", u"null"},
      {u"", u"null", u"null"},
  };
  // The quick reader has no error parameter, so NullDate is its sole sign of failure. The ISO
  // reader must also set or clear the error. Both check the calendar, not just the shape:
  // "2024-02-30" fits the pattern but is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(Ymd(QuickTextToDate(c.text)), c.quick);
    String error = u"stale";
    EXPECT_EQ(Ymd(ISOTextToDate(c.text, error)), c.iso);
    EXPECT_EQ(error, String(c.iso) == u"null" ? u"Invalid Date" : u"");
  }
}

// --- Times and months ---------------------------------------------------------------------

TEST_F(DatesTest, TextToTime) {
  // Seconds are accepted but dropped, so "9:30:45" gives 09:30:00. Hours run from 0 to 23, and the
  // pm mark moves 9:30 to 21:30 while "12:05 AM" becomes 00:05.
  struct Case {
    const char16_t* text;
    const char16_t* expected;  // hh:nn:ss.zzz; an error text means midnight
    const char16_t* error;
  } cases[] = {
      {u"9", u"09:00:00.000", u""},         {u"09", u"09:00:00.000", u""},       {u"0", u"00:00:00.000", u""},
      {u"23", u"23:00:00.000", u""},        {u"9.30", u"09:30:00.000", u""},     {u"9:30:45", u"09:30:00.000", u""},
      {u"9.30.45", u"09:30:00.000", u""},   {u" 9:30 pm ", u"21:30:00.000", u""}, {u"12:05 AM", u"00:05:00.000", u""},
      {u"24", u"00:00:00.000", u"Invalid Time"}, {u"24:00", u"00:00:00.000", u"Invalid Time"},
      {u"xyz", u"00:00:00.000", u"Invalid Time"}, {u"", u"00:00:00.000", u"Invalid Time"},
      {u"-1", u"00:00:00.000", u"Invalid Time"}, {u"99999999999", u"00:00:00.000", u"Invalid Time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    String error = u"stale";
    const TDateTime value = TextToTime(c.text, error);
    EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz", value), c.expected);
    EXPECT_EQ(error, c.error);
    // The short form returns the same value without the error, so its caller can't tell a rejected
    // text from a real midnight such as "0".
    EXPECT_EQ(TextToTimeValue(c.text), value);
  }
}

TEST_F(DatesTest, TextToMonthYearMonthFirst) {
  // Day-first and month-first share one table because a month with a year has no day to put in
  // order. Up to two digits are a month in the current year, four are month and short year
  // ("0324"), and six are month and full year ("032024"). The day becomes 1 unless the locale
  // layout supplied one.
  for (const char16_t* order : {u"DMY", u"MDY"}) {
    SetDateOrder(order);
    for (auto parse : {TextToMonthYear, TextToTinyDate}) {
      ExpectDates(parse, {
                             {u"Mar 2024", u"2024-03-01"},
                             {u"mar, 24", u"2024-03-01"},
                             {u"Mar", u"2026-03-01"},
                             {u"03", u"2026-03-01"},
                             {u"3", u"2026-03-01"},
                             {u"032024", u"2024-03-01"},
                             {u"0324", u"2024-03-01"},
                             {u"05/03/2024", u"2024-03-05"},  // the locale layout comes first, day and all
                             {u"13", u"null"},
                             {u"March 2024", u"null"},
                             {u"xyz", u"null"},
                         });
    }
  }
  EXPECT_EQ(Ymd(TextToMonthYearValue(u"Mar 2024")), u"2024-03-01");
  EXPECT_EQ(Ymd(TextToTinyDateValue(u"Mar 2024")), u"2024-03-01");
}

// The tiny-date parser reads the display it gives ("mmmyy", or "yymmm" year first); the
// month-year parser is not asked to.
TEST_F(DatesTest, TextToTinyDateReadsItsDisplay) {
  // Here the month name and the year touch. The two-digit year follows the usual pivot, so " dec99
  // " is December 1999. The month-year parser refuses "Mar24", which keeps the two functions from
  // being interchangeable.
  for (const char16_t* order : {u"DMY", u"MDY"}) {
    SetDateOrder(order);
    ExpectDates(TextToTinyDate, {
                                    {u"Mar24", u"2024-03-01"},
                                    {u" dec99 ", u"1999-12-01"},
                                    {u"Mar2024", u"2024-03-01"},
                                    {u"24Mar", u"null"},
                                    {u"Mar24x", u"null"},
                                    {u"Mar", u"2026-03-01"},
                                });
    EXPECT_EQ(Ymd(TextToTinyDateValue(u"Mar24")), u"2024-03-01");
    EXPECT_EQ(Ymd(TextToMonthYearValue(u"Mar24")), u"null");
  }
  // Year-first swaps the halves, and each order refuses the other's layout: "24Mar" was rejected
  // above and "Mar24" is rejected here.
  SetDateOrder(u"YMD");
  ExpectDates(TextToTinyDate, {
                                  {u"24Mar", u"2024-03-01"},
                                  {u"99Dec", u"1999-12-01"},
                                  {u"Mar24", u"null"},
                              });
}

TEST_F(DatesTest, TextToMonthYearYearFirst) {
  // Digits are cut from the left as year, month and an unread day. "240399" is thus year 24, month
  // 03, and the impossible day 99 does no harm. The same cut reads "05/03/2024" as year 5, month
  // 3, giving March 2005.
  SetDateOrder(u"YMD");
  for (auto parse : {TextToMonthYear, TextToTinyDate}) {
    ExpectDates(parse, {
                           {u"2024 Mar", u"2024-03-01"},
                           {u"24-3", u"2024-03-01"},
                           {u"240399", u"2024-03-01"},    // the day digits are not looked at
                           {u"20240399", u"2024-03-01"},
                           {u"202403", u"null"},          // six digits: year 20, month 24
                           {u"2024", u"null"},
                           {u"Mar 2024", u"null"},
                           {u"05/03/2024", u"2005-03-01"},  // no locale layout here: year first
                       });
  }
}

TEST_F(DatesTest, AnEmptyMonthYearIsNoDateAndNoError) {
  // TextToMonthYear clears an old error on blank text, whereas the two parsers below don't touch
  // it. ExpectDates can't express either case, because it demands "Invalid Date" with every
  // NullDate.
  String error = u"stale";
  EXPECT_EQ(TextToMonthYear(u"  ", error), NullDate);
  EXPECT_EQ(error, u"");
  error = u"untouched";
  EXPECT_EQ(ParseMonthYear(u"", error), NullDate);
  EXPECT_EQ(ParseYearMonth(u" ", error), NullDate);
  EXPECT_EQ(error, u"untouched");
}

// --- Callback, clock and start-up ---------------------------------------------------------

TEST_F(DatesTest, CallbackSetsTheValueOnlyForDatesAfterDayZero) {
  // The 42.0 is a marker: finding it again after a failure proves the callback did not write to
  // the caller's variable.
  TDateTime value = 42.0;
  EXPECT_TRUE(TextToDateCallback(u"05/03/2024", value));
  EXPECT_EQ(value, EncodeDate(2024, 3, 5));
  // The last two texts are real dates refused for their value. TDateTime counts days from 30
  // December 1899, so that day is 0 and 1850 is negative.
  for (const char16_t* text : {u"xyz", u"", u"31/04/2024", u"05/03/1850", u"30/12/1899"}) {
    SCOPED_TRACE(ToUtf8(text));
    value = 42.0;
    EXPECT_FALSE(TextToDateCallback(text, value));
    EXPECT_EQ(value, 42.0);
  }
  EXPECT_EQ(TextToDateValue(u"5 Mar 2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(TextToDateValue(u"xyz"), NullDate);
}

TEST_F(DatesTest, AdjustedClockAndDateSet) {
  EXPECT_EQ(NowAdjusted(), Now());
  EXPECT_EQ(TodayAdjusted(), EncodeDate(2026, 7, 16));
  // The fraction matters: 16 July 10:30 plus two days and 18 hours is 19 July 04:30. Adding the
  // offset to the date alone and cutting the fraction would give 18 July.
  DateOffset = 2.75;
  EXPECT_EQ(NowAdjusted(), Now() + 2.75);
  EXPECT_EQ(TodayAdjusted(), EncodeDate(2026, 7, 19));
  EXPECT_FALSE(IsDateSet(NullDate));
  // Day zero counts as set here although TextToDateCallback refuses it, so the two checks can't
  // stand in for each other.
  EXPECT_FALSE(IsDateSet(-9999));
  EXPECT_TRUE(IsDateSet(0));
  EXPECT_TRUE(IsDateSet(EncodeDate(2024, 3, 5)));
}

TEST_F(DatesTest, StartUpWritesEnglishNamesAndInstallsTheEditorFallback) {
  // Names, order, offset and fallback are all moved off their start-up values first, so the checks
  // below can't pass on what SetUp left behind.
  FormatSettings.ShortMonthNames.fill(u"x");
  FormatSettings.LongMonthNames.fill(u"x");
  FormatSettings.ShortDayNames.fill(u"x");
  FormatSettings.LongDayNames.fill(u"x");
  SetDateOrder(u"YMD");
  DateOffset = 3;
  SetTextToDateFallback(nullptr);
  bUtils_Initialize();

  const TFormatSettings english = TFormatSettings::SystemProfile();
  EXPECT_EQ(FormatSettings.ShortMonthNames, english.ShortMonthNames);
  EXPECT_EQ(FormatSettings.LongMonthNames, english.LongMonthNames);
  EXPECT_EQ(FormatSettings.ShortDayNames, english.ShortDayNames);
  EXPECT_EQ(FormatSettings.LongDayNames, english.LongDayNames);
  EXPECT_EQ(FormatSettings.ShortMonthNames[0], u"Jan");
  EXPECT_EQ(FormatSettings.LongMonthNames[11], u"December");
  EXPECT_EQ(ShortMonthNames, english.ShortMonthNames);
  EXPECT_EQ(LongDayNames[0], u"Sunday");
  EXPECT_EQ(DateOrder, u"DMY");
  EXPECT_EQ(DisplayDateFormat, u"dd mmm yyyy");
  EXPECT_EQ(DateOffset, 0);

  const TTextToDateFallback& fallback = GetTextToDateFallback();
  // Stops the test before an empty fallback could be called.
  ASSERT_TRUE(bool(fallback));
  TDateTime value = 42.0;
  EXPECT_TRUE(fallback(u"05/03/2024", value));
  EXPECT_EQ(value, EncodeDate(2024, 3, 5));
  value = 42.0;
  EXPECT_FALSE(fallback(u"xyz", value));
  EXPECT_EQ(value, 42.0);
  bUtils_Finalize();
}

// --- Interval texts (read by the settings part of the unit) -------------------------------

// Collects what the interval code would show in a message box.
class DatesIntervalTest : public DatesTest {
 protected:
  // The base set-up runs first, so the clock is fixed before any interval is read. The handler
  // captures this fixture and must not outlive it.
  void SetUp() override {
    DatesTest::SetUp();
    OsSetMessageBoxHandler([this](const String&, const String& text) { fMessages.push_back(text); });
  }
  // Removes the handler while fMessages still exists, then lets the base class restore the
  // globals.
  void TearDown() override {
    OsSetMessageBoxHandler(nullptr);
    DatesTest::TearDown();
  }

  std::vector<String> fMessages;
};

TEST_F(DatesIntervalTest, IntervalTextsMoveTodayForward) {
  // Units work in either case and can be combined. From 16 July 2026, "2w" adds 14 days to reach
  // 30 July, and "1Y6M" adds 18 months to reach 16 January 2028.
  ExpectDates(TextToDate, {
                              {u"6M", u"2027-01-16"},
                              {u"2w", u"2026-07-30"},
                              {u"1Y6M", u"2028-01-16"},
                          });
  EXPECT_EQ(Ymd(QuickTextToDate(u"6M")), u"2027-01-16");
  // Whole days: the time of "now" is not carried.
  EXPECT_EQ(TextToDateValue(u"10D"), EncodeDate(2026, 7, 26));
  // Readable intervals must not bring up a message box.
  EXPECT_TRUE(fMessages.empty());
}

TEST_F(DatesIntervalTest, AnIntervalThatCannotBeConvertedIsAnInvalidDate) {
  // Without a translation hook "A" is no unit; the interval reading accepts the text but cannot
  // convert it, and the parsers must not pass that on as an exception.
  ExpectDates(TextToDate, {{u"3A", u"null"}, {u"2S", u"null"}});
  // The failure looks the same through each entry point: NullDate from the quick reader, and false
  // with the value untouched from the callback.
  EXPECT_EQ(QuickTextToDate(u"3A"), NullDate);
  TDateTime value = 42.0;
  EXPECT_FALSE(TextToDateCallback(u"3A", value));
  EXPECT_EQ(value, 42.0);
}
