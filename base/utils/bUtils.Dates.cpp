// Typed text to date values under the system's date order, and the display formats that go with
// the order.
#include "base/utils/bUtils.h"

#include "platform/editors/EditorDateFallback.h"

String DateOrder = u"DMY";
String DisplayDateFormat, ShortMonthYearFormat, MonthYearFormat, DisplayDateTimeFormat;
std::array<String, 12> ShortMonthNames, LongMonthNames;
std::array<String, 7> ShortDayNames, LongDayNames;
double DateOffset = 0;

namespace {

const String kInvalidDate = u"Invalid Date";
const String kInvalidTime = u"Invalid Time";
// An order other than the three is a programming error, reported by the parsers that branch on it.
const String kInvalidDateOrder = u"Invalid - DateFormat";

// A letter is a character with two cases, so accented month names ("Fév") read as letters.
bool IsCasedLetter(Char c) { return AnsiUpCase(c) != AnsiLowCase(c); }

// Only decimal digits make a whole number here: a sign or a hexadecimal prefix has no place in
// a typed date.
bool IsWholeNumber(const String& s) {
  if (s.empty()) return false;
  for (Char c : s)
    if (!IsDigit(c)) return false;
  return true;
}

// The value of a run of digits; Default for anything else, or for a run too long for an int.
int ReadNumber(const String& s, int defaultValue) {
  if (!IsWholeNumber(s) || s.size() > 9) return defaultValue;
  int n = 0;
  for (Char c : s) n = n * 10 + (c - u'0');
  return n;
}

bool IsDateWordSeparator(Char c) { return c == u' ' || c == u',' || c == u'-' || c == u'/'; }

// Cuts the next word off Rest (leading separators skipped) and trims what is left.
String TakeWord(String& rest) {
  size_t start = 0;
  while (start < rest.size() && IsDateWordSeparator(rest[start])) ++start;
  size_t end = start;
  while (end < rest.size() && !IsDateWordSeparator(rest[end])) ++end;
  String word = rest.substr(start, end - start);
  rest = Trim(rest.substr(end));
  return word;
}

bool IsMonthName(const String& text, const String& name) {
  return !name.empty() && CompareTextFolded(text, name) == 0;
}

// A month written as a number or as a short month name (case and accents do not matter; long
// names are not names here). NoMatch for anything else.
int ReadMonth(const String& text, int noMatch) {
  if (IsWholeNumber(text)) return ReadNumber(text, noMatch);
  if (text.empty()) return noMatch;
  for (int i = 0; i < 12; ++i)
    if (IsMonthName(text, ShortMonthNames[i]) || IsMonthName(text, FormatSettings.ShortMonthNames[i])) return i + 1;
  return noMatch;
}

// Defaults come from the real clock, not from the adjusted one.
int CurrentYear() { return YearOf(Now()); }
int CurrentMonth() { return MonthOf(Now()); }

// The framework's fixed pivot for two-digit years: 25..99 are 19xx, 0..24 are 20xx. Negative
// years mark a missing or unreadable year and stay as they are.
int WidenYear(int year) {
  if (year >= 0 && year < 25) return year + 2000;
  if (year >= 25 && year < 100) return year + 1900;
  return year;
}

bool InRange(int year, int month, int day) { return year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31; }

// The common acceptance: two-digit rule, plausible parts, and a date the calendar has.
bool AcceptDate(int year, int month, int day, TDateTime& out) {
  year = WidenYear(year);
  return InRange(year, month, day) && TryEncodeDate(year, month, day, out);
}

// Month, day and year texts of the month-first and year-first parsers: a missing year is the
// current year, an unreadable part is -1 and fails.
bool AcceptParts(int month, int day, const String& yearText, TDateTime& out) {
  const int year = yearText.empty() ? CurrentYear() : ReadNumber(yearText, -1);
  return AcceptDate(year, month, day, out);
}

// Runs one parser body: its date clears ErrorText; a failure or an exception of the date
// routines gives NullDate and "Invalid Date".
template <class TBody>
TDateTime Attempt(String& errorText, TBody body) {
  TDateTime result = NullDate;
  bool ok = false;
  try {
    ok = body(result);
  } catch (const Exception&) {
    ok = false;
  }
  if (ok) {
    errorText.clear();
    return result;
  }
  errorText = kInvalidDate;
  return NullDate;
}

// An interval text that the interval code cannot convert (3A while no translation hook is
// assigned) is just an unreadable date.
bool TryIntervalDate(const String& text, TDateTime& out) {
  try {
    const TDateTime result = IntervalTextToDate(text);
    if (result == NullDate) return false;
    out = result;
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The fixed "dd Mmm yyyy" layout: day in characters 1-2, month name 4-6, year 8-11.
// 1 when it gives a date, 0 when it is rejected, -1 when the general rules should decide.
int ReadElevenCharacterDate(const String& t, TDateTime& out) {
  if (t.size() != 11) return -1;
  const int day = ReadNumber(Copy(t, 1, 2), 0);
  const int month = ReadMonth(UpperCase(Copy(t, 4, 3)), 0);
  const int year = ReadNumber(Copy(t, 8, 4), 0);
  if (day == 0 || month == 0 || year == 0) return -1;
  const int fullYear = WidenYear(year);
  if (!InRange(fullYear, month, day)) return 0;
  // Parts that look right but make no calendar date (31 Apr) go to the general rules.
  return TryEncodeDate(fullYear, month, day, out) ? 1 : -1;
}

bool ReadDayFirst(const String& t, TDateTime& out) {
  switch (ReadElevenCharacterDate(t, out)) {
    case 1:
      return true;
    case 0:
      return false;
    default:
      break;
  }
  String s;
  for (Char c : t)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') s += c;
  size_t i = 0;
  while (i < s.size() && IsDigit(s[i])) ++i;
  const String d1 = s.substr(0, i);
  int day, month = -1, year = -1;
  if (i < s.size()) {
    // Day, month as digits or a three-letter name, and a year of 1 to 4 digits that ends the text.
    if (d1.empty() || d1.size() > 2) return false;
    day = ReadNumber(d1, -1);
    while (i < s.size() && !IsDigit(s[i]) && !IsCasedLetter(s[i])) ++i;
    size_t end = i;
    if (i < s.size() && IsDigit(s[i])) {
      while (end < s.size() && IsDigit(s[end])) ++end;
      if (end - i > 2) return false;
      month = ReadNumber(s.substr(i, end - i), -1);
    } else {
      while (end < s.size() && IsCasedLetter(s[end])) ++end;
      if (end - i != 3) return false;
      month = ReadMonth(AutoCapitalize(s.substr(i, 3)), 0);
      if (month == 0) return false;
    }
    i = end;
    while (i < s.size() && !IsDigit(s[i])) ++i;
    end = i;
    while (end < s.size() && IsDigit(s[end])) ++end;
    if (end == i || end - i > 4 || end != s.size()) return false;
    year = ReadNumber(s.substr(i, end - i), -1);
  } else {
    // Digits alone: their count tells which parts are written.
    switch (d1.size()) {
      case 1:
      case 2:
        day = ReadNumber(d1, -1);
        break;
      case 4:
      case 6:
      case 8:
        day = ReadNumber(d1.substr(0, 2), -1);
        month = ReadNumber(d1.substr(2, 2), -1);
        if (d1.size() > 4) year = ReadNumber(d1.substr(4), -1);
        break;
      default:
        return false;
    }
  }
  if (month < 0) month = CurrentMonth();
  if (year < 0) year = CurrentYear();
  return AcceptDate(year, month, day, out);
}

bool ReadMonthFirst(const String& t, TDateTime& out) {
  if (TryStrToDate(t, out, FormatSettings)) return true;
  if (!IsWholeNumber(t)) {
    String rest = t;
    const String monthText = TakeWord(rest);
    const String dayText = TakeWord(rest);
    const String yearText = TakeWord(rest);
    return AcceptParts(ReadMonth(monthText, -1), ReadNumber(dayText, -1), yearText, out);
  }
  if (t.size() > 2) return AcceptParts(ReadNumber(Copy(t, 1, 2), -1), ReadNumber(Copy(t, 3, 2), -1), Copy(t, 5, 4), out);
  return AcceptParts(CurrentMonth(), ReadNumber(t, -1), String(), out);
}

bool ReadYearFirst(const String& t, TDateTime& out) {
  if (!IsWholeNumber(t)) {
    String rest = t;
    const String yearText = TakeWord(rest);
    const String monthText = TakeWord(rest);
    const String dayText = TakeWord(rest);
    return AcceptParts(ReadMonth(monthText, -1), ReadNumber(dayText, -1), yearText, out);
  }
  if (t.size() == 6)
    return AcceptParts(ReadNumber(Copy(t, 3, 2), -1), ReadNumber(Copy(t, 5, 2), -1), Copy(t, 1, 2), out);
  if (t.size() == 8)
    return AcceptParts(ReadNumber(Copy(t, 5, 2), -1), ReadNumber(Copy(t, 7, 2), -1), Copy(t, 1, 4), out);
  return false;
}

bool ReadMonthYear(const String& t, TDateTime& out) {
  if (TryStrToDate(t, out, FormatSettings)) return true;
  if (!IsWholeNumber(t)) {
    String rest = t;
    const String monthText = TakeWord(rest);
    const String yearText = TakeWord(rest);
    return AcceptParts(ReadMonth(monthText, -1), 1, yearText, out);
  }
  if (t.size() > 2) return AcceptParts(ReadNumber(Copy(t, 1, 2), -1), 1, Copy(t, 3, 4), out);
  return AcceptParts(ReadNumber(t, -1), 1, String(), out);
}

bool ReadYearMonth(const String& t, TDateTime& out) {
  if (!IsWholeNumber(t)) {
    String rest = t;
    const String yearText = TakeWord(rest);
    const String monthText = TakeWord(rest);
    return AcceptParts(ReadMonth(monthText, -1), 1, yearText, out);
  }
  // The day digits of a full date are not looked at.
  if (t.size() == 6) return AcceptParts(ReadNumber(Copy(t, 3, 2), -1), 1, Copy(t, 1, 2), out);
  if (t.size() == 8) return AcceptParts(ReadNumber(Copy(t, 5, 2), -1), 1, Copy(t, 1, 4), out);
  return false;
}

using TDateParser = TDateTime (*)(const String&, String&);
using TParserOrder = std::array<TDateParser, 3>;

// The day-month parsers in the order the date order tries them.
const TParserOrder& ParsersFor(const String& order) {
  static const TParserOrder kDMY = {ParseDateDMY, ParseDateMDY, ParseDateYMD};
  static const TParserOrder kMDY = {ParseDateMDY, ParseDateDMY, ParseDateYMD};
  static const TParserOrder kYMD = {ParseDateYMD, ParseDateDMY, ParseDateMDY};
  if (order == u"DMY") return kDMY;
  if (order == u"MDY") return kMDY;
  if (order == u"YMD") return kYMD;
  throw Exception(kInvalidDateOrder);
}

}  // namespace

TDateTime NowAdjusted() { return Now() + DateOffset; }

TDateTime TodayAdjusted() { return DateOf(NowAdjusted()); }

bool IsDateSet(TDateTime value) { return value != NullDate && value != NoDateValue; }

void SetDateOrder(const String& order) {
  struct TOrderFormats {
    const char16_t* order;
    const char16_t* display;
    const char16_t* shortMonthYear;
    const char16_t* monthYear;
    const char16_t* displayDateTime;
  };
  static const TOrderFormats kFormats[] = {
      {u"DMY", u"dd mmm yyyy", u"mmmyy", u"mmm yyyy", u"dd mmm yyyy \"@\" hh:nnAM/PM"},
      {u"MDY", u"mmm d, yyyy", u"mmmyy", u"mmm yyyy", u"mmm d, yyyy \"@\" hh:nnAM/PM"},
      {u"YMD", u"yyyy mmm dd", u"yymmm", u"yyyy mmm", u"yyyy mmm dd \"@\" hh:nnAM/PM"},
  };
  DateOrder = UpperCase(order);
  for (const TOrderFormats& f : kFormats) {
    if (DateOrder != f.order) continue;
    DisplayDateFormat = f.display;
    ShortMonthYearFormat = f.shortMonthYear;
    MonthYearFormat = f.monthYear;
    DisplayDateTimeFormat = f.displayDateTime;
    return;
  }
  throw Exception(u"Invalid Date Format");
}

TDateTime TextToDate(const String& text, String& errorText) {
  errorText = kInvalidDate;
  const String trimmed = Trim(text);
  if (trimmed.empty()) return NullDate;
  TDateTime result;
  // Texts with '/' are first given to the locale's short date layout.
  if (text.find(u'/') != String::npos && TryStrToDate(trimmed, result, FormatSettings)) {
    errorText.clear();
    return result;
  }
  if (IsIntervalText(text)) {
    if (!TryIntervalDate(text, result)) return NullDate;
    // The value-format engine reads any error text as a failure, so an interval date clears it.
    errorText.clear();
    return result;
  }
  result = QuickTextToDate(text);
  if (result != NullDate) {
    errorText.clear();
    return result;
  }
  for (TDateParser parse : ParsersFor(DateOrder)) {
    String parseError;
    result = parse(text, parseError);
    if (result != NullDate) {
      errorText.clear();
      return result;
    }
  }
  return NullDate;
}

TDateTime TextToDateValue(const String& text) {
  String errorText;
  return TextToDate(text, errorText);
}

bool TextToDateCallback(const String& text, TDateTime& value) {
  const TDateTime result = TextToDateValue(text);
  if (!(result > 0)) return false;
  value = result;
  return true;
}

TDateTime QuickTextToDate(const String& text) {
  TDateTime result;
  if (IsIntervalText(text)) return TryIntervalDate(text, result) ? result : NullDate;
  if (text.size() == 10 && text[4] == u'-' && text[7] == u'-' &&
      TryEncodeDate(ReadNumber(Copy(text, 1, 4), -1), ReadNumber(Copy(text, 6, 2), -1),
                    ReadNumber(Copy(text, 9, 2), -1), result))
    return result;
  return NullDate;
}

TDateTime ISOTextToDate(const String& text, String& errorText) {
  // The separators (characters 5 and 8) are not looked at.
  const String t = Trim(text);
  TDateTime result;
  if (t.size() == 10 && TryEncodeDate(ReadNumber(Copy(t, 1, 4), -1), ReadNumber(Copy(t, 6, 2), -1),
                                      ReadNumber(Copy(t, 9, 2), -1), result)) {
    errorText.clear();
    return result;
  }
  errorText = kInvalidDate;
  return NullDate;
}

TDateTime TextToTime(const String& text, String& errorText) {
  errorText.clear();
  const String t = StringReplace(Trim(text), u".", u":", rfReplaceAll);
  TDateTime result;
  if (IsWholeNumber(t)) {
    // A bare hour; 24 and above are no time.
    if (TryEncodeTime(ReadNumber(t, -1), 0, 0, 0, result)) return result;
  } else if (TryStrToTime(t, result, FormatSettings)) {
    int hour, min, sec, msec;
    DecodeTime(result, hour, min, sec, msec);
    return EncodeTime(hour, min, 0, 0);
  }
  errorText = kInvalidTime;
  return 0;
}

TDateTime TextToTimeValue(const String& text) {
  String errorText;
  return TextToTime(text, errorText);
}

TDateTime TextToMonthYear(const String& text, String& errorText) {
  errorText.clear();
  if (Trim(text).empty()) return NullDate;
  if (DateOrder == u"DMY" || DateOrder == u"MDY") return ParseMonthYear(text, errorText);
  if (DateOrder == u"YMD") return ParseYearMonth(text, errorText);
  throw Exception(kInvalidDateOrder);
}

TDateTime TextToMonthYearValue(const String& text) {
  String errorText;
  return TextToMonthYear(text, errorText);
}

namespace {

// The tiny display writes month and year with no blank between them; with one put in where the
// letters meet the digits, in the order of the display format, the month-year parsers read it.
String SplitTinyDate(const String& text) {
  const String t = Trim(text);
  const bool monthFirst = StartsText(u"m", ShortMonthYearFormat);
  size_t i = 0;
  while (i < t.size() && (monthFirst ? IsCasedLetter(t[i]) : IsDigit(t[i]))) ++i;
  if (i == 0 || i == t.size()) return text;
  for (size_t j = i; j < t.size(); ++j)
    if (monthFirst ? !IsDigit(t[j]) : !IsCasedLetter(t[j])) return text;
  return t.substr(0, i) + u" " + t.substr(i);
}

}  // namespace

TDateTime TextToTinyDate(const String& text, String& errorText) {
  return TextToMonthYear(SplitTinyDate(text), errorText);
}

TDateTime TextToTinyDateValue(const String& text) {
  String errorText;
  return TextToTinyDate(text, errorText);
}

TDateTime ParseDateDMY(const String& text, String& errorText) {
  errorText = kInvalidDate;
  const String t = Trim(text);
  if (t.empty()) return NullDate;
  return Attempt(errorText, [&](TDateTime& out) { return ReadDayFirst(t, out); });
}

// The month-first, year-first and month-year parsers leave ErrorText alone for an empty text.
TDateTime ParseDateMDY(const String& text, String& errorText) {
  const String t = Trim(text);
  if (t.empty()) return NullDate;
  return Attempt(errorText, [&](TDateTime& out) { return ReadMonthFirst(t, out); });
}

TDateTime ParseDateYMD(const String& text, String& errorText) {
  const String t = Trim(text);
  if (t.empty()) return NullDate;
  return Attempt(errorText, [&](TDateTime& out) { return ReadYearFirst(t, out); });
}

TDateTime ParseMonthYear(const String& text, String& errorText) {
  const String t = Trim(text);
  if (t.empty()) return NullDate;
  return Attempt(errorText, [&](TDateTime& out) { return ReadMonthYear(t, out); });
}

TDateTime ParseYearMonth(const String& text, String& errorText) {
  const String t = Trim(text);
  if (t.empty()) return NullDate;
  return Attempt(errorText, [&](TDateTime& out) { return ReadYearMonth(t, out); });
}

void bUtils_InitializeDates() {
  DateOffset = 0;
  // The framework shows English names (or their translations) whatever the user's locale, so
  // the process settings get them too.
  const TFormatSettings english = TFormatSettings::SystemProfile();
  for (size_t i = 0; i < ShortMonthNames.size(); ++i) {
    ShortMonthNames[i] = FormatSettings.ShortMonthNames[i] = TranslateText(english.ShortMonthNames[i]);
    LongMonthNames[i] = FormatSettings.LongMonthNames[i] = TranslateText(english.LongMonthNames[i]);
  }
  for (size_t i = 0; i < ShortDayNames.size(); ++i) {
    ShortDayNames[i] = FormatSettings.ShortDayNames[i] = TranslateText(english.ShortDayNames[i]);
    LongDayNames[i] = FormatSettings.LongDayNames[i] = TranslateText(english.LongDayNames[i]);
  }
  SetDateOrder(u"DMY");
  SetTextToDateFallback(TextToDateCallback);
}
