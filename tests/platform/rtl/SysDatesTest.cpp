/*
 * Tests dates held as a double that counts days from 1899-12-30, with the time of day as the
 * fraction. Below zero the fraction still counts forward from midnight, so -1.25 is 1899-12-29
 * 06:00; many cases cross zero for that reason. Ymd and Iso turn values back into parts or text to
 * compare. The later fixtures protect shared state: two of them remove the override of Now, and
 * one saves and restores the global FormatSettings.
 */
#include "platform/rtl/SysDates.h"

#include <time.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/rtl/SysExceptions.h"

namespace {
// Also holds impossible dates, such as 2024-13-01, for the tests that expect a refusal.
struct TYmd {
  int y, m, d;
};

// An exception from DecodeDate passes through to the calling test.
TYmd Ymd(TDateTime dt) {
  TYmd r{};
  DecodeDate(dt, r.y, r.m, r.d);
  return r;
}

// The colons are replaced by the TimeSeparator of the process settings, so the expected texts need
// that to be a colon. The dashes are literal. Minutes are written as nn, which cannot be mistaken
// for the month.
String Iso(TDateTime dt) { return FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", dt); }

// Pins the moment the format tests share: Wednesday 2026-12-16 14:05:09.007.
const TDateTime kSample = EncodeDateTime(2026, 12, 16, 14, 5, 9, 7);
}  // namespace

TEST(SysDates, CalendarRules) {
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  // A century year is a leap year only if 400 divides it: 1900 is not one, 2000 is.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
  // A month outside 1..12 gives 0 days instead of raising.
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
}

TEST(SysDates, EncodeDateKnownSerials) {
  // Serial numbers as spreadsheets and Delphi count them.
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},   {1899, 12, 29, -1},     {1900, 1, 1, 2},       {1970, 1, 1, 25569},
      {2000, 2, 29, 36585}, {2024, 2, 29, 45351}, {2026, 12, 16, 46372}, {1, 1, 1, -693593},
      {9999, 12, 31, 2958465},
  };
  // Whole day numbers are exact in a double, so plain equality is right here. 1900-01-01 is 2
  // because 1899-12-30 is day 0 and the 31st is day 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
    const TYmd back = Ymd(c.serial);
    EXPECT_EQ(back.y, c.y);
    EXPECT_EQ(back.m, c.m);
    EXPECT_EQ(back.d, c.d);
  }
}

TEST(SysDates, InvalidDatesAreRejected) {
  // Covers each part below and above its range, the leap day of two years that have none, and the
  // years on either side of 1..9999.
  const TYmd bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 10},
                      {2024, 1, 0},  {2024, 1, 32}, {0, 1, 1},     {10000, 1, 1}, {2024, 1, -1}};
  for (const TYmd& c : bad) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    // An arbitrary mark: a refused date must leave the output as it was.
    TDateTime out = 123.0;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out));
    EXPECT_EQ(out, 123.0);
    try {
      EncodeDate(c.y, c.m, c.d);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Invalid argument to date encode");
    }
  }
}

TEST(SysDates, EveryDayDecodesToTheNextCalendarDay) {
  // Walks all of 0001-01-01 .. 9999-12-31: each day number must decode to the calendar successor
  // of the previous one, encode back to itself and advance the weekday by one.
  TYmd prev = Ymd(-693593);
  // The walk starts from a weekday checked against a known one; each later weekday is derived from
  // the one before.
  int prevDow = DayOfWeek(-693593);
  ASSERT_EQ(prevDow, 2);  // 0001-01-01 was a Monday
  // About 3.65 million steps, so the checks inside use ASSERT and stop at the first wrong day.
  for (int n = -693592; n <= 2958465; ++n) {
    TYmd expect = prev;
    // Works out the successor from DaysInAMonth alone: after 2024-02-29 the day becomes 30, which
    // exceeds 29, so it turns into 1 March. A month of 13 becomes January of the next year.
    if (++expect.d > DaysInAMonth(expect.y, expect.m)) {
      expect.d = 1;
      if (++expect.m > 12) expect.m = 1, ++expect.y;
    }
    const TYmd got = Ymd(n);
    ASSERT_TRUE(got.y == expect.y && got.m == expect.m && got.d == expect.d) << "day " << n;
    ASSERT_EQ(EncodeDate(got.y, got.m, got.d), double(n));
    const int dow = DayOfWeek(n);
    // Wraps Saturday, 7, to Sunday: 7 % 7 + 1 is 1, while 3 % 7 + 1 is 4.
    ASSERT_EQ(dow, prevDow % 7 + 1) << "day " << n;
    prev = got;
    prevDow = dow;
  }
  EXPECT_EQ(prev.y, 9999);
}

TEST(SysDates, DayOfWeekIsSundayBased) {
  EXPECT_EQ(DayOfWeek(0), 7);                          // 1899-12-30 Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29)), 5);    // Thursday
  EXPECT_EQ(DayOfWeek(kSample), 4);                    // Wednesday
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);   // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(9999, 12, 31)), 6);   // Friday
  // The day is the value cut towards zero, -1. Rounding down would give -2 and so a Thursday.
  EXPECT_EQ(DayOfWeek(-1.25), 6);                      // 1899-12-29 Friday
}

TEST(SysDates, TimeEncodeDecode) {
  struct Case {
    int h, n, s, ms;
  } cases[] = {{0, 0, 0, 0}, {12, 0, 0, 0}, {23, 59, 59, 999}, {6, 30, 15, 500}, {0, 0, 0, 1}, {13, 7, 0, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ":" << c.n << ":" << c.s << "." << c.ms);
    const TDateTime t = EncodeTime(c.h, c.n, c.s, c.ms);
    // The days reach both ends of the calendar, where a double has the least precision left for
    // the time. Near 2958465 its steps are about 0.04 ms, still fine enough for whole
    // milliseconds.
    for (TDateTime day : {0.0, 45351.0, 2958465.0, -693593.0, -1.0}) {
      int h, n, s, ms;
      // Before day 0 the time is subtracted: 06:30 on day -1 lies below -1, not above it.
      DecodeTime(day < 0 ? day - t : day + t, h, n, s, ms);
      EXPECT_EQ(h, c.h);
      EXPECT_EQ(n, c.n);
      EXPECT_EQ(s, c.s);
      EXPECT_EQ(ms, c.ms);
    }
  }
  // Halves and quarters of a day are exact in binary, which allows a direct comparison.
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

TEST(SysDates, InvalidTimesAreRejected) {
  // Neither 24:00 nor a second of 60 is accepted; the last two rows try negative parts.
  const int bad[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, 0, 0, -1}};
  for (const auto& c : bad) {
    SCOPED_TRACE(testing::Message() << c[0] << ":" << c[1] << ":" << c[2] << "." << c[3]);
    TDateTime out = 7.0;
    EXPECT_FALSE(TryEncodeTime(c[0], c[1], c[2], c[3], out));
    EXPECT_EQ(out, 7.0);
    try {
      EncodeTime(c[0], c[1], c[2], c[3]);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Invalid argument to time encode");
    }
  }
  TDateTime out;
  // One call fails in its date part, the next in its time part; the combined function must check
  // both.
  EXPECT_FALSE(TryEncodeDateTime(2024, 2, 30, 0, 0, 0, 0, out));
  EXPECT_FALSE(TryEncodeDateTime(2024, 2, 29, 24, 0, 0, 0, out));
  EXPECT_THROW(EncodeDateTime(2024, 2, 29, 0, 0, 0, 1000), EConvertError);
}

TEST(SysDates, NegativeValuesKeepTheTimeAsTheFractionsMagnitude) {
  // Day -1 and a quarter of a day give -1 - 0.25. Adding the fraction would give -0.75, which
  // reads as 18:00 on the 30th.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(Iso(-1.25), u"1899-12-29 06:00:00.000");
  EXPECT_EQ(Iso(-0.5), u"1899-12-30 12:00:00.000");  // day "-0"
  EXPECT_EQ(Iso(EncodeDateTime(1, 1, 1, 23, 59, 59, 999)), u"0001-01-01 23:59:59.999");
  EXPECT_EQ(DateOf(-1.25), -1.0);
  // The time comes back positive although the value is negative.
  EXPECT_EQ(TimeOf(-1.25), 0.25);
}

TEST(SysDates, DecodeRoundsToTheMillisecondWithoutReaching24Hours) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(0.5, y, m, d, h, n, s, ms);
  EXPECT_TRUE(y == 1899 && m == 12 && d == 30);
  EXPECT_TRUE(h == 12 && n == 0 && s == 0 && ms == 0) << h << ":" << n << ":" << s << "." << ms;
  // Just below midnight rounds into the next day instead of showing 24:00.
  EXPECT_EQ(Iso(45351.0 - 1e-10), u"2024-02-29 00:00:00.000");
  // Adds 0.0004 ms to the last millisecond of the day, too little to round up to midnight.
  EXPECT_EQ(Iso(45350.0 + EncodeTime(23, 59, 59, 999) + 0.0004 / MSecsPerDay), u"2024-02-28 23:59:59.999");
  // Just short of midnight at the end of 1899-12-29. Rounding up moves on to day 0, not to -2,
  // although -2 is the nearest whole number.
  EXPECT_EQ(Iso(-1.9999999999), u"1899-12-30 00:00:00.000");
  // DateOf, TimeOf and DayOfWeek must round in the same way as the text, or a date and its time
  // could disagree by a day.
  EXPECT_EQ(DateOf(45351.0 - 1e-10), 45351.0);
  EXPECT_EQ(TimeOf(45351.0 - 1e-10), 0.0);
  EXPECT_EQ(DayOfWeek(45351.0 - 1e-10), 5);
}

TEST(SysDates, ValuesOutsideTheCalendarRaise) {
  // Not-a-number, infinity and a huge value come first, then the days just outside 0001-01-01 and
  // 9999-12-31.
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -693594.0,
                        2958466.0, 2958465.9999999999};
  for (double v : bad) {
    SCOPED_TRACE(v);
    int y, m, d;
    EXPECT_THROW(DecodeDate(v, y, m, d), EConvertError);
    EXPECT_THROW(FormatDateTime(u"yyyy", v), EConvertError);
  }
  // Literal-only formats never look at the value.
  EXPECT_EQ(FormatDateTime(u"'x'", std::nan("")), u"x");
}

TEST(SysDates, PartsOfADate) {
  EXPECT_EQ(YearOf(kSample), 2026);
  EXPECT_EQ(MonthOf(kSample), 12);
  EXPECT_EQ(DayOf(kSample), 16);
  EXPECT_EQ(DateOf(kSample), 46372.0);
  // With the day taken off, the value falls on day 0 and so shows 1899-12-30.
  EXPECT_EQ(Iso(TimeOf(kSample)), u"1899-12-30 14:05:09.007");
  EXPECT_EQ(Iso(StartOfTheMonth(kSample)), u"2026-12-01 00:00:00.000");
  // The end of a month is its last millisecond, not the midnight that follows it.
  EXPECT_EQ(Iso(EndOfTheMonth(EncodeDate(2024, 2, 10))), u"2024-02-29 23:59:59.999");
  // Starts at a negative value and ends at a positive one, so the fraction changes from being
  // subtracted to being added.
  EXPECT_EQ(Iso(EndOfTheMonth(-1.25)), u"1899-12-31 23:59:59.999");
}

TEST(SysDates, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Case {
    TYmd from;
    int months;
    TYmd to;
  } cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}},   {{2023, 1, 31}, 1, {2023, 2, 28}},
      {{2024, 3, 31}, -1, {2024, 2, 29}},  {{2024, 12, 15}, 1, {2025, 1, 15}},
      {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 5, 31}, 0, {2024, 5, 31}},
      {{2024, 10, 31}, 120, {2034, 10, 31}}, {{1, 1, 31}, 1, {1, 2, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.y << "-" << c.from.m << "-" << c.from.d << " + " << c.months);
    // Both sides carry 10:30, so a lost or mirrored time shows up. The row in year 1 does this
    // with negative values. A day too large for the target month becomes its last one: 31 January
    // plus one month is 29 February in 2024 and 28 February in 2023.
    const TDateTime got = IncMonth(EncodeDateTime(c.from.y, c.from.m, c.from.d, 10, 30, 0, 0), c.months);
    EXPECT_EQ(got, EncodeDateTime(c.to.y, c.to.m, c.to.d, 10, 30, 0, 0));
  }
  // Crossing 1899-12-30 keeps the time of day instead of mirroring it.
  EXPECT_EQ(Iso(IncMonth(-1.25, 1)), u"1900-01-29 06:00:00.000");
  EXPECT_EQ(Iso(IncYear(EncodeDate(2024, 2, 29), 1)), u"2025-02-28 00:00:00.000");
  // Four years back is a leap year again, so the 29th needs no clamping.
  EXPECT_EQ(Iso(IncYear(EncodeDate(2024, 2, 29), -4)), u"2020-02-29 00:00:00.000");
  // A result outside the years 1 to 9999 raises rather than giving a value that cannot be decoded.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncYear(EncodeDate(1, 6, 1), -1), EConvertError);
}

TEST(SysDates, IncDayAcrossTheSignFlip) {
  EXPECT_EQ(IncDay(-1.25, 1), 0.25);  // 1899-12-30 06:00
  // Plain addition would give 0.75, which is 1899-12-30 18:00. The right answer is the 31st at
  // 06:00, 1.25.
  EXPECT_EQ(IncDay(-1.25, 2), 1.25);
  // The same crossing backwards: 0.25 - 1 is -0.75, or 18:00 on the 30th, where 06:00 on the 29th
  // is wanted.
  EXPECT_EQ(IncDay(0.25, -1), -1.25);
  EXPECT_EQ(IncDay(45351.75, 3), 45354.75);
  EXPECT_EQ(Iso(IncDay(EncodeDate(2024, 2, 28))), u"2024-02-29 00:00:00.000");
}

TEST(SysDates, SpansBetweenMoments) {
  const TDateTime a = EncodeDateTime(2024, 2, 28, 12, 0, 0, 0);
  const TDateTime b = EncodeDate(2024, 3, 1);
  // From noon on 28 February to midnight on 1 March is a day and a half, over the leap day; whole
  // days are counted and the order of the arguments does not matter.
  EXPECT_EQ(DaysBetween(a, b), 1);
  EXPECT_EQ(DaysBetween(b, a), 1);
  EXPECT_EQ(DaysBetween(a, IncDay(a, 2)), 2);
  EXPECT_EQ(MilliSecondsBetween(a, b), std::int64_t(36) * 3600000);
  // 1899-12-29 18:00 to 1899-12-30 06:00 is 12 hours, though the raw values are 2.0 apart.
  EXPECT_EQ(DaysBetween(-1.75, 0.25), 0);
  EXPECT_EQ(MilliSecondsBetween(-1.75, 0.25), 43200000);
  // The whole calendar is about 3.2e14 ms, far beyond 32 bits, hence the cast before the
  // multiplication.
  EXPECT_EQ(MilliSecondsBetween(EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31)),
            std::int64_t(2958465 + 693593) * MSecsPerDay);
}

TEST(SysDates, UnixSeconds) {
  EXPECT_EQ(UnixToDateTime(0), 25569.0);
  EXPECT_EQ(Iso(UnixToDateTime(1700000000)), u"2023-11-14 22:13:20.000");
  // 25569 days of 86400 seconds are 2209161600, so this many seconds before 1970 is day 0.
  EXPECT_EQ(UnixToDateTime(-2209161600), 0.0);                  // 1899-12-30
  // Eighteen hours before day 0 is 06:00 on the day before, written -1.25 and not -0.75.
  EXPECT_EQ(UnixToDateTime(-2209161600 - 18 * 3600), -1.25);    // 1899-12-29 06:00
  EXPECT_EQ(Iso(UnixToDateTime(-62135596800)), u"0001-01-01 00:00:00.000");
  // The round trip takes in both sides of 1970, a moment before day 0 and the last second of 9999.
  for (std::int64_t secs : {std::int64_t(0), std::int64_t(1700000000), std::int64_t(-1),
                            std::int64_t(-2209161600 - 18 * 3600), std::int64_t(253402300799)}) {
    SCOPED_TRACE(secs);
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(secs)), secs);
  }
  // Half a second before the epoch is in the second that starts at -1.
  EXPECT_EQ(DateTimeToUnix(25569.0 - 0.5 / SecsPerDay), -1);
}

class SysDatesClock : public testing::Test {
 protected:
  // An empty function brings the real clock back; done here, it also happens when a test fails.
  void TearDown() override { SetNowOverride({}); }
};

TEST_F(SysDatesClock, OverridePinsNowDateAndTime) {
  const TDateTime pinned = EncodeDateTime(2024, 2, 29, 18, 30, 0, 250);
  SetNowOverride([=] { return pinned; });
  EXPECT_EQ(Now(), pinned);
  EXPECT_EQ(Date(), EncodeDate(2024, 2, 29));
  // Compared as text, since the fraction left after taking the day off may differ from an encoded
  // time in its last bits.
  EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz", Time()), u"18:30:00.250");
  SetNowOverride([] { return -1.25; });
  // Date and Time have to split a negative moment in the same way as DateOf and TimeOf.
  EXPECT_EQ(Date(), -1.0);
  EXPECT_EQ(Time(), 0.25);
}

TEST_F(SysDatesClock, RealClockIsLocalWallTime) {
  // Sets an override first, so the next line proves that an empty function removes it.
  SetNowOverride([] { return 0.0; });
  SetNowOverride({});
  // Local time is UTC shifted by the zone's offset; allow for the clock ticking meanwhile.
  const time_t before = time(nullptr);
  // Read after the system time, so the clock can only have moved forward in between.
  const TDateTime now = Now();
  tm local{};
  localtime_r(&before, &local);
  // tm_gmtoff is in seconds east of UTC: 3600 becomes 1/24 of a day.
  const double offsetDays = double(local.tm_gmtoff) / SecsPerDay;
  // Takes the zone's offset off the local time and compares the rest with UTC, in seconds. As
  // time() gives whole seconds, a drift of up to one second is normal even without a delay.
  const double drift = (now - offsetDays - UnixToDateTime(before)) * SecsPerDay;
  EXPECT_GE(drift, 0.0);
  EXPECT_LT(drift, 5.0);
}

// --- FormatDateTime ---------------------------------------------------------------------------

class SysDatesFormat : public testing::Test {
 protected:
  // The old settings are saved before they are replaced, so tests may change the global object
  // freely and do not depend on the machine's locale.
  void SetUp() override { fSaved = FormatSettings; FormatSettings = TFormatSettings::SystemProfile(); }
  void TearDown() override { FormatSettings = fSaved; }

 private:
  TFormatSettings fSaved;
};

TEST_F(SysDatesFormat, Specifiers) {
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", u"2026-12-16 14:05:09.007"},
      {u"YYYY-MM-DD", u"2026-12-16"},
      {u"HH:NN:SS", u"14:05:09"},
      {u"d/m/yy", u"16/12/26"},
      {u"y yyy", u"26 2026"},
      {u"ddd dddd", u"Wed Wednesday"},
      {u"aaa aaaa", u"Wed Wednesday"},
      {u"mmm mmmm mmmmm", u"Dec December December"},
      {u"mmmm d, yyyy", u"December 16, 2026"},
      {u"dd mmm '@' hh:nn", u"16 Dec @ 14:05"},
      {u"h n s z", u"14 5 9 7"},
      {u"hhh nnn sss zz zzzz", u"14 05 09 7 007"},
      {u"ddddd", u"16/12/2026"},
      {u"dddddd", u"December 16, 2026"},
      {u"t", u"14:05"},
      {u"tt", u"14:05:09"},
      {u"c", u"16/12/2026 14:05:09"},
      {u"", u"16/12/2026 14:05:09"},
      {u"d mmm \"at\" h:nn", u"16 Dec at 14:05"},
      {u"'yyyy' \"'\" yyyy", u"yyyy ' 2026"},
      {u"'unclosed", u"unclosed"},
      {u"[#-x]", u"[#-x]"},
      {u"ggee yyyy", u" 2026"},
  };
  // Letter case does not matter, and a run longer than the longest known form acts like that form:
  // mmmmm as mmmm, hhh as hh. An empty format means "c", an unclosed quote runs to the end, and g
  // and e write nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.format));
    EXPECT_EQ(FormatDateTime(c.format, kSample), c.expected);
  }
}

TEST_F(SysDatesFormat, MAfterAnHourMeansMinutes) {
  struct Case {
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {u"h:mm", u"14:05"},      {u"hh:m", u"14:5"},          {u"hh mm", u"14 05"},
      {u"mm/dd hh:mm", u"12/16 14:05"}, {u"hh'h'mm", u"14h05"}, {u"hh:nn:ss mm", u"14:05:09 12"},
      {u"HH:MM", u"14:05"},
  };
  // An m counts as minutes when the last specifier before it was an hour, even with quoted text
  // between them. In "hh:nn:ss mm" the seconds come in between, so mm is the month, 12.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.format));
    EXPECT_EQ(FormatDateTime(c.format, kSample), c.expected);
  }
}

TEST_F(SysDatesFormat, TwelveHourClock) {
  struct Case {
    const char16_t* format;
    int h, n;
    const char16_t* expected;
  } cases[] = {
      {u"h:mm AM/PM", 12, 0, u"12:00 PM"},   {u"hh:nn am/pm", 0, 30, u"12:30 am"},
      {u"h:mm AM/PM", 13, 5, u"1:05 PM"},    {u"h:mm AM/PM", 11, 59, u"11:59 AM"},
      {u"hh:nn Am/pM", 23, 0, u"11:00 pM"},  {u"h:nn a/p", 13, 5, u"1:05 p"},
      {u"h:nn A/P", 9, 5, u"9:05 A"},        {u"hh:nn ampm", 13, 5, u"01:05 PM"},
      {u"AMPM hh", 0, 0, u"AM 12"},          {u"am/pm h", 15, 0, u"pm 3"},
      {u"hh 'am/pm'", 14, 0, u"14 am/pm"},   {u"hh:nn a", 14, 0, u"14:00 a"},
  };
  // A mark anywhere in the format, even before the hour, switches to the twelve-hour clock: 0
  // becomes 12 and 13 becomes 1. Quoted marks and a lone "a" do not. The am/pm form copies its
  // letter case from the format.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ToUtf8(c.format) << " at " << c.h << ":" << c.n);
    EXPECT_EQ(FormatDateTime(c.format, EncodeTime(c.h, c.n, 0, 0)), c.expected);
  }
  TFormatSettings fs = TFormatSettings::SystemProfile();
  fs.TimeAMString = u"vorm.";
  fs.TimePMString = u"nachm.";
  // Unlike am/pm, the ampm form takes its text from the settings.
  EXPECT_EQ(FormatDateTime(u"h:nn ampm", EncodeTime(0, 15, 0, 0), fs), u"12:15 vorm.");
}

TEST_F(SysDatesFormat, SettingsSupplySeparatorsNamesAndNestedFormats) {
  TFormatSettings fs = TFormatSettings::SystemProfile();
  fs.DateSeparator = u'-';
  fs.TimeSeparator = u'.';
  fs.ShortDateFormat = u"yyyy/mm/dd";
  fs.LongTimeFormat = u"hh:nn:ss";
  // The names are indexed from 0, so 11 is December.
  fs.ShortMonthNames[11] = u"dic";
  EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn", kSample, fs), u"16-12-2026 14.05");
  // "c" expands to the short date and long time formats, and the slashes and colons inside those
  // are replaced too.
  EXPECT_EQ(FormatDateTime(u"c", kSample, fs), u"2026-12-16 14.05.09");
  EXPECT_EQ(FormatDateTime(u"d mmm", kSample, fs), u"16 dic");
  EXPECT_EQ(DateTimeToStr(kSample, fs), u"2026-12-16 14.05.09");
  fs.DateSeparator = 0;  // no separator at all
  EXPECT_EQ(FormatDateTime(u"dd/mm", kSample, fs), u"1612");
  // A format that names itself stops one level down instead of recursing.
  fs.ShortDateFormat = u"x ddddd";
  // The outer ddddd expands to "x ddddd"; the inner one yields nothing, which leaves "x ".
  EXPECT_EQ(FormatDateTime(u"ddddd", kSample, fs), u"x ");
}

TEST_F(SysDatesFormat, COmitsTheTimeOnlyAtMidnight) {
  EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 2, 29)), u"29/02/2024");
  // One millisecond past midnight is enough to show the time, although it reads as zeros: the
  // value decides, not the text.
  EXPECT_EQ(FormatDateTime(u"c", EncodeDateTime(2024, 2, 29, 0, 0, 0, 1)), u"29/02/2024 00:00:00");
  EXPECT_EQ(FormatDateTime(u"c", -1.25), u"29/12/1899 06:00:00");
}

TEST_F(SysDatesFormat, ToStrUseTheProcessSettings) {
  EXPECT_EQ(DateToStr(kSample), u"16/12/2026");
  EXPECT_EQ(TimeToStr(kSample), u"14:05:09");
  EXPECT_EQ(DateTimeToStr(kSample), u"16/12/2026 14:05:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 12, 16)), u"16/12/2026");
  // Changes the global object itself, which the calls below without a settings argument must pick
  // up; TearDown restores it.
  FormatSettings.ShortDateFormat = u"yyyy-mm-dd";
  FormatSettings.LongTimeFormat = u"h:nn am/pm";
  EXPECT_EQ(DateToStr(kSample), u"2026-12-16");
  EXPECT_EQ(TimeToStr(kSample), u"2:05 pm");
  EXPECT_EQ(FormatDateTime(u"c", kSample), u"2026-12-16 2:05 pm");
}

// --- StrToDate / StrToTime ------------------------------------------------------------------

// "Now" is pinned to 16 July 2026, so the current year is 2026 and the window of 50 years starts
// at 1976.
class SysDatesScan : public testing::Test {
 protected:
  void SetUp() override { SetNowOverride([] { return EncodeDateTime(2026, 7, 16, 10, 30, 0, 0); }); }
  void TearDown() override { SetNowOverride({}); }

  // Kept constant; tests that need other settings change a copy.
  const TFormatSettings fProfile = TFormatSettings::SystemProfile();
};

TEST_F(SysDatesScan, DatesFollowTheShortDateOrder) {
  struct Case {
    const char16_t* text;
    const char16_t* format;
    Char separator;
    const char16_t* expected;  // nullptr: not a date
  } cases[] = {
      {u"05/03/2024", u"dd/mm/yyyy", u'/', u"2024-03-05"},
      {u" 5 / 3 / 2024 ", u"dd/mm/yyyy", u'/', u"2024-03-05"},
      {u"5/3/2024/", u"dd/mm/yyyy", u'/', u"2024-03-05"},
      {u"5/3", u"dd/mm/yyyy", u'/', u"2026-03-05"},
      {u"29/02/2024", u"dd/mm/yyyy", u'/', u"2024-02-29"},
      {u"3/5/2024", u"m/d/yyyy", u'/', u"2024-03-05"},
      {u"3/5", u"m/d/yyyy", u'/', u"2026-03-05"},
      {u"2024-03-05", u"yyyy-mm-dd", u'-', u"2024-03-05"},
      {u"3-5", u"yyyy-mm-dd", u'-', u"2026-03-05"},  // two numbers: month first
      {u"5.3.2024", u"d.m.yyyy", u'.', u"2024-03-05"},
      {u"3/5/2024", u"'x' ", u'/', u"2024-03-05"},  // no order letter: month first
      {u"5", u"dd/mm/yyyy", u'/', nullptr},
      {u"", u"dd/mm/yyyy", u'/', nullptr},
      {u"   ", u"dd/mm/yyyy", u'/', nullptr},
      {u"5 3 2024", u"dd/mm/yyyy", u'/', nullptr},
      {u"5-3-2024", u"dd/mm/yyyy", u'/', nullptr},
      {u"5/Mar/2024", u"dd/mm/yyyy", u'/', nullptr},
      {u"5//3", u"dd/mm/yyyy", u'/', nullptr},
      {u"5/3/", u"dd/mm/yyyy", u'/', nullptr},
      {u"5/3/2024x", u"dd/mm/yyyy", u'/', nullptr},
      {u"5/3/2024//", u"dd/mm/yyyy", u'/', nullptr},
      {u"5/3/20245", u"dd/mm/yyyy", u'/', nullptr},
      {u"31/04/2024", u"dd/mm/yyyy", u'/', nullptr},
      {u"29/02/2023", u"dd/mm/yyyy", u'/', nullptr},
      {u"5/13/2024", u"dd/mm/yyyy", u'/', nullptr},
      {u"0/3/2024", u"dd/mm/yyyy", u'/', nullptr},
      {u"5/3/0000", u"dd/mm/yyyy", u'/', nullptr},
      {u"-5/3/2024", u"dd/mm/yyyy", u'/', nullptr},
  };
  // The format gives only the order of the parts; widths are not enforced. A missing year is taken
  // from the pinned date. One trailing separator is accepted after a full date, but not after day
  // and month alone, and spaces do not replace the separator.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(String(c.text) + u" as " + c.format));
    TFormatSettings fs = fProfile;
    fs.ShortDateFormat = c.format;
    fs.DateSeparator = c.separator;
    // A mark to show that a refused text leaves the output untouched.
    TDateTime value = 42.0;
    const bool ok = TryStrToDate(c.text, value, fs);
    if (c.expected) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd", value), c.expected);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(value, 42.0);
    }
  }
}

TEST_F(SysDatesScan, ShortYearsSlideWithTheCenturyWindow) {
  struct Case {
    const char16_t* text;
    int window;
    int year;
  } cases[] = {
      {u"5/3/24", 50, 2024}, {u"5/3/75", 50, 2075}, {u"5/3/76", 50, 1976}, {u"5/3/99", 50, 1999},
      {u"5/3/0", 50, 2000},  {u"5/3/00", 50, 2000}, {u"5/3/024", 50, 24},  {u"5/3/0099", 50, 99},
      {u"5/3/25", 0, 2025},  {u"5/3/99", 0, 2099},  {u"5/3/99", 20, 2099}, {u"5/3/05", 20, 2105},
  };
  // One or two digits are placed in the hundred years that start at the current year less the
  // window. With 50 that is 1976, so 76 is 1976 and 75 is 2075; with 20 it is 2006, so 05 is 2105.
  // A window of 0 keeps to the current century. Three digits or more are taken as written: 024 is
  // the year 24.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ToUtf8(c.text) << " window " << c.window);
    TFormatSettings fs = fProfile;
    fs.TwoDigitYearCenturyWindow = c.window;
    TDateTime value = 0;
    // Stops here on a refusal, since the value would then hold no parsed year to compare.
    ASSERT_TRUE(TryStrToDate(c.text, value, fs));
    EXPECT_EQ(YearOf(value), c.year);
  }
}

TEST_F(SysDatesScan, StrToDateRaisesAndUsesTheProcessSettings) {
  EXPECT_EQ(StrToDate(u"05/03/2024"), EncodeDate(2024, 3, 5));
  try {
    // The profile's separator is a slash, so neither the spaces nor the month's name is
    // understood.
    StrToDate(u"5 Mar 2024", fProfile);
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'5 Mar 2024' is not a valid date");
  }
  // This fixture does not restore FormatSettings, so the test does. The check in between is an
  // EXPECT, which does not return early and skip the restoring line.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = u"mm/dd/yyyy";
  TDateTime value = 0;
  EXPECT_TRUE(TryStrToDate(u"03/05/2024", value));
  FormatSettings = saved;
  EXPECT_EQ(value, EncodeDate(2024, 3, 5));
}

TEST_F(SysDatesScan, Times) {
  struct Case {
    const char16_t* text;
    const char16_t* expected;  // nullptr: not a time
  } cases[] = {
      {u"9", u"09:00:00.000"},          {u"9:30", u"09:30:00.000"},     {u"09:30:45", u"09:30:45.000"},
      {u"9:30:45.25", u"09:30:45.025"}, {u"  9 : 30  ", u"09:30:00.000"}, {u"23:59:59.999", u"23:59:59.999"},
      {u"0:00", u"00:00:00.000"},       {u"9:30 PM", u"21:30:00.000"},  {u"9:30pm", u"21:30:00.000"},
      {u"9:30 am", u"09:30:00.000"},    {u"12:15 AM", u"00:15:00.000"}, {u"12 PM", u"12:00:00.000"},
      {u"PM 1:05", u"13:05:00.000"},    {u"am 9", u"09:00:00.000"},     {u"9 a", u"09:00:00.000"},
      {u"9 P", u"21:00:00.000"},        {u"0 AM", nullptr},             {u"13 PM", nullptr},
      {u"24:00", nullptr},              {u"23:60", nullptr},            {u"9:30:60", nullptr},
      {u"9:30:45.1000", nullptr},       {u"9:", nullptr},               {u"9::30", nullptr},
      {u"9:30:", nullptr},              {u"9:30:45.", nullptr},         {u"9 30", nullptr},
      {u"9.30", nullptr},               {u"abc", nullptr},              {u"", nullptr},
      {u"9 PM PM", nullptr},            {u"AM", nullptr},               {u"-1", nullptr},
  };
  // Digits after the seconds count milliseconds and are no decimal fraction: 45.25 is 25 ms, and
  // 45.1000 is out of range. With a mark, the hour must be 1 to 12, and 12 AM is midnight. The
  // mark may stand before or after the time, but once.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    TDateTime value = 42.0;
    const bool ok = TryStrToTime(c.text, value, fProfile);
    if (c.expected) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz", value), c.expected);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(value, 42.0);
    }
  }
}

TEST_F(SysDatesScan, TimesFollowTheSettings) {
  TFormatSettings fs = fProfile;
  fs.TimeSeparator = u'.';
  fs.DecimalSeparator = u',';
  fs.TimeAMString = u"vorm.";
  fs.TimePMString = u"nachm.";
  // The decimal separator of the settings comes before the milliseconds, so ",5" is 5 ms.
  EXPECT_EQ(StrToTime(u"9.30.15,5 nachm.", fs), EncodeTime(21, 30, 15, 5));
  // Marks are matched without regard to letter case, and in front of the time as well.
  EXPECT_EQ(StrToTime(u"VORM. 9.30", fs), EncodeTime(9, 30, 0, 0));
  EXPECT_EQ(StrToTime(u"9.30 pm", fs), EncodeTime(21, 30, 0, 0));  // the English marks always work
  TDateTime value;
  // Once the settings name a dot as the separator, the colon is no longer accepted.
  EXPECT_FALSE(TryStrToTime(u"9:30", value, fs));
  EXPECT_EQ(StrToTime(u"18:45"), EncodeTime(18, 45, 0, 0));
  try {
    StrToTime(u"25:00");
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    // The message quotes the text as it was given, so a caller can show it to the user.
    EXPECT_EQ(e.Message(), u"'25:00' is not a valid time");
  }
}
