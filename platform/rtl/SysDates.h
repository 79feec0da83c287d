// Dates and times as the platform counts them: `TDateTime` is a double holding days since
// 1899-12-30, the fraction being the time of day. Encoding, decoding, calendar arithmetic, the
// (injectable) clock and FormatDateTime, modelled on the Delphi runtime.
//
// Negative values follow the Delphi rule: the integer part is the day and the absolute value of
// the fraction is the time, so -1.25 is 1899-12-29 06:00 (not 1899-12-28 18:00).
// Decoding rounds to the nearest millisecond; values whose date falls outside the years
// 1..9999 (or that are not finite) raise EConvertError wherever they must be decoded.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysString.h"

using TDateTime = double;

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = HoursPerDay * 60;
inline constexpr int SecsPerDay = MinsPerDay * 60;
inline constexpr int MSecsPerDay = SecsPerDay * 1000;
inline constexpr int DateDelta = 693594;     // days from 0001-01-01 to 1899-12-30
inline constexpr int UnixDateDelta = 25569;  // days from 1899-12-30 to 1970-01-01

// --- Calendar (proleptic Gregorian) -----------------------------------------------------------
bool IsLeapYear(int year);
// 0 when the month is not 1..12.
int DaysInAMonth(int year, int month);

// --- Encoding ---------------------------------------------------------------------------------
// Years 1..9999; false (and Out untouched) for anything else, e.g. 31 April or 29 Feb 2023.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Raises EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(int year, int month, int day);
// Hour < 24, minute < 60, second < 60, millisecond < 1000, none negative.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out);
// Raises EConvertError with the date or the time message, whichever part is wrong.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);

// --- Decoding ---------------------------------------------------------------------------------
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);

// --- Parts and arithmetic ---------------------------------------------------------------------
// The day (a whole number) and the time of day (0 <= t < 1), both as the decoder sees them.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
// Moves by whole days keeping the time of day, also across 1899-12-30 where the sign flips.
TDateTime IncDay(TDateTime dt, int days = 1);
// Keeps the time of day; the day is clamped to the target month's length (31 Jan + 1 = 29 Feb
// in a leap year). Raises EConvertError when the result leaves the years 1..9999.
TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncYear(TDateTime dt, int years = 1);
// Whole days / milliseconds between two moments, never negative, order does not matter.
int DaysBetween(TDateTime a, TDateTime b);
std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b);
TDateTime StartOfTheMonth(TDateTime dt);  // first day, 00:00:00.000
TDateTime EndOfTheMonth(TDateTime dt);    // last day, 23:59:59.999

// --- Clock --------------------------------------------------------------------------------------
// Local wall time with milliseconds, unless an override is installed.
TDateTime Now();
TDateTime Date();  // DateOf(Now())
TDateTime Time();  // TimeOf(Now())
// Replaces the clock behind Now/Date/Time (tests pin "now" with it); an empty function restores
// the real clock. Safe to call while other threads read the clock.
void SetNowOverride(std::function<TDateTime()> source);

// Seconds since 1970-01-01 00:00 (no time zone conversion either way). DateTimeToUnix rounds
// down to the whole second, as time_t values do.
TDateTime UnixToDateTime(std::int64_t secs);
std::int64_t DateTimeToUnix(TDateTime dt);

// --- Text ---------------------------------------------------------------------------------------
// Delphi's date-time format specifiers: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm a/p ampm aaa aaaa / : and quoted literals; specifiers ignore
// case, "m" straight after an "h" means minutes, am/pm switches "h" to the 12-hour clock.
// An empty format means "c".
String FormatDateTime(const String& format, TDateTime dt);
String FormatDateTime(const String& format, TDateTime dt, const TFormatSettings& fs);
// ShortDateFormat, LongTimeFormat, and both ("c": the time is left out at midnight).
String DateToStr(TDateTime dt);
String DateToStr(TDateTime dt, const TFormatSettings& fs);
String TimeToStr(TDateTime dt);
String TimeToStr(TDateTime dt, const TFormatSettings& fs);
String DateTimeToStr(TDateTime dt);
String DateTimeToStr(TDateTime dt, const TFormatSettings& fs);

// Text to dates and times, after Delphi's ScanDate/ScanTime. Blanks (' ') may stand before and
// after every number and separator. The Try forms leave Out untouched when they return false.
//
// Dates: two or three numbers separated by the settings' DateSeparator (blanks alone do not
// separate), ordered as the first of the letters d, m, y (or e) in ShortDateFormat tells (month
// first when none is there); one trailing separator is allowed. Two numbers are day and month
// (month and day unless the order is day first) of the current year. A year of one or two
// digits falls in the TwoDigitYearCenturyWindow years up to the current year and the years after
// (window 50 in 2026: 76 is 1976, 75 is 2075); a window of 0 keeps the current century. Month
// names are not read.
bool TryStrToDate(const String& s, TDateTime& out);
bool TryStrToDate(const String& s, TDateTime& out, const TFormatSettings& fs);
// Raise EConvertError "'<s>' is not a valid date".
TDateTime StrToDate(const String& s);
TDateTime StrToDate(const String& s, const TFormatSettings& fs);
// Times: hours, then optionally minutes and seconds after the TimeSeparator and milliseconds
// after the DecimalSeparator; an AM/PM mark (TimeAMString/TimePMString, "AM"/"PM" or "A"/"P", any
// case) before or after makes it a 12-hour time of 1 to 12 o'clock. 24:00 and above fail.
bool TryStrToTime(const String& s, TDateTime& out);
bool TryStrToTime(const String& s, TDateTime& out, const TFormatSettings& fs);
// Raise EConvertError "'<s>' is not a valid time".
TDateTime StrToTime(const String& s);
TDateTime StrToTime(const String& s, const TFormatSettings& fs);
