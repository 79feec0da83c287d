// Settings kept in the database table Ini (columns IniGroup, IniSection, IniKey, IniValue), and
// recall intervals: short texts such as 6M or 1Y 2W that move a date and are told in words.
#include <algorithm>
#include <map>
#include <memory>

#include "base/utils/bUtils.h"
#include "platform/db/DBSQLDataSet.h"
#include "platform/os/OsMessageBox.h"
#include "platform/rtl/SysParse.h"

TDataSet* QARN_iniQuery = nullptr;
bool IniCacheEnabled = false;

namespace {

// --- Settings ------------------------------------------------------------------------------------

using TIniValues = std::map<String, String>;
// Upper-cased database name to the settings of that database, by cache key; made on first use.
std::unique_ptr<std::map<String, TIniValues>> gIniCache;

String CacheKey(const String& group, const String& section, const String& key) {
  const Char separator = 31;
  return UpperCase(group) + separator + UpperCase(section) + separator + UpperCase(key);
}

// The settings dataset must take an SQL statement.
TCustomSQLDataSet& StatementDataSet(TDataSet* query) {
  auto* sql = dynamic_cast<TCustomSQLDataSet*>(query);
  if (!sql) throw EDatabaseError(u"bUtils-iGetIniAsString Query has no SQL statement");
  return *sql;
}

String DatabaseNameOf(TDataSet* query) {
  const auto* sql = dynamic_cast<const TCustomSQLDataSet*>(query);
  return sql ? UpperCase(sql->DatabaseName()) : String();
}

// The whole table, read once per database name.
const TIniValues& CachedSettings(TDataSet* query, const String& database) {
  if (!gIniCache) gIniCache = std::make_unique<std::map<String, TIniValues>>();
  const auto found = gIniCache->find(database);
  if (found != gIniCache->end()) return found->second;

  TCustomSQLDataSet& sql = StatementDataSet(query);
  sql.Close();
  sql.SQL().SetText(u"Select IniGroup, IniSection, IniKey, IniValue From Ini");
  sql.Open();
  TIniValues values;
  for (sql.First(); !sql.Eof(); sql.Next())
    values[CacheKey(sql.FieldByName(u"IniGroup").AsString(), sql.FieldByName(u"IniSection").AsString(),
                    sql.FieldByName(u"IniKey").AsString())] = sql.FieldByName(u"IniValue").AsString();
  sql.Close();
  return (*gIniCache)[database] = std::move(values);
}

// --- Recall intervals ----------------------------------------------------------------------------

// Every number followed by its unit letters, or by M when it has none: "1Y6" -> "1Y 6M".
String NormaliseInterval(const String& text) {
  String result, digits, letters;
  const auto finish = [&] {
    if (!digits.empty()) result += digits + (letters.empty() ? String(u"M") : letters) + u" ";
    digits.clear();
    letters.clear();
  };
  for (Char c : UpperCase(text)) {
    if (IsDigit(c)) {
      if (!letters.empty()) finish();
      digits += c;
    } else if (Pos(c, u"ADJSWY") > 0) {
      letters += c;
    } else {
      finish();
    }
  }
  finish();
  return Trim(result);
}

// Adds up the numbers standing directly before the unit letter and blanks both out. A letter
// without a number is left standing. False when a number does not fit an integer.
bool TakeUnit(String& text, Char unit, std::int64_t& total) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != unit) continue;
    size_t start = i;
    while (start > 0 && IsDigit(text[start - 1])) --start;
    if (start == i) continue;
    int n;
    if (!TryStrToInt(text.substr(start, i - start), n)) return false;
    total += n;
    std::fill(text.begin() + std::ptrdiff_t(start), text.begin() + std::ptrdiff_t(i) + 1, u' ');
  }
  return true;
}

struct TIntervalCounts {
  std::int64_t Days = 0, Months = 0, Years = 0;
};

// Days, weeks, months and years in that order, then every number still standing as months.
// False when something else is left over (a J, S or A without the translation hook).
bool SumInterval(String text, TIntervalCounts& counts) {
  std::int64_t days = 0, weeks = 0, months = 0, years = 0;
  if (!TakeUnit(text, u'D', days) || !TakeUnit(text, u'W', weeks) || !TakeUnit(text, u'M', months) ||
      !TakeUnit(text, u'Y', years))
    return false;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == u' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(text.find(u' ', i), text.size());
    int n;
    if (!TryStrToInt(text.substr(i, end - i), n)) return false;
    months += n;
    i = end;
  }
  counts = {days + 7 * weeks, months, years};
  return true;
}

String IntervalWords(TIntervalCounts c) {
  if (c.Days >= 365) {
    c.Years += c.Days / 365;
    c.Days %= 365;
  }
  if (c.Days >= 30) {
    c.Months += c.Days / 30;
    c.Days %= 30;
  }
  if (c.Months >= 12) {
    c.Years += c.Months / 12;
    c.Months %= 12;
  }
  std::int64_t weeks = 0;
  if (c.Days > 0 && c.Days % 7 == 0) {
    weeks = c.Days / 7;
    c.Days = 0;
  }
  String words;
  const auto add = [&words](std::int64_t n, const char16_t* one, const char16_t* many) {
    if (n > 0) words += IntToStr(n) + TranslateText(n > 1 ? many : one);
  };
  add(c.Years, u" Year ", u" Years ");
  add(c.Months, u" Month ", u" Months ");
  add(weeks, u" Week ", u" Weeks ");
  add(c.Days, u" Day ", u" Days ");
  return Trim(words);
}

// Months may stand outside 1..12 while counting; they are taken into the neighbouring years.
void NormaliseMonth(std::int64_t& year, std::int64_t& month) {
  const std::int64_t shift = (month > 0 ? (month - 1) / 12 : -((12 - month) / 12));
  year += shift;
  month -= 12 * shift;
}

int MonthLength(std::int64_t year, std::int64_t month) {
  NormaliseMonth(year, month);
  // Leap years repeat every 400 years, which keeps far-off years within an int.
  return DaysInAMonth(int(((year % 400) + 400) % 400) + 2000, int(month));
}

}  // namespace

// --- Settings ------------------------------------------------------------------------------------

void iGetIniAsString(TDataSet* query, const String& group, const String& section, String& value,
                     const String& defaultValue, const String& key) {
  value.clear();
  if (!query) throw Exception(u"bUtils-iGetIniAsString Query Not Defined");
  const String database = DatabaseNameOf(QARN_iniQuery);

  if (IniCacheEnabled) {
    const TIniValues& values = CachedSettings(query, database);
    const auto found = values.find(CacheKey(group, section, key));
    if (found != values.end()) value = found->second;
  } else {
    TCustomSQLDataSet& sql = StatementDataSet(query);
    sql.Close();
    sql.SQL().SetText(
        u"Select IniValue From Ini WHERE IniGroup = :IniGroup AND IniSection = :IniSection AND IniKey = :IniKey");
    sql.ParamByName(u"IniGroup").SetAsString(UpperCase(group));
    sql.ParamByName(u"IniSection").SetAsString(UpperCase(section));
    sql.ParamByName(u"IniKey").SetAsString(UpperCase(key));
    sql.Open();
    if (!sql.IsEmpty()) value = sql.FieldByName(u"IniValue").AsString();
    sql.Close();
  }
  if (value.empty()) value = defaultValue;
}

int iGetIniAsInteger(const String& database, const String& group, const String& section, int defaultValue,
                     const String& key) {
  if (!QARN_iniQuery) throw Exception(u"ERROR INT:iGetIni-QARN_iniQuery Not assigned");
  if (auto* sql = dynamic_cast<TCustomSQLDataSet*>(QARN_iniQuery)) sql->SetDatabaseName(UpperCase(database));
  String value;
  iGetIniAsString(QARN_iniQuery, group, section, value, String(), key);
  return StrToIntDef(value, defaultValue);
}

void bUtils_FinalizeSettings() { gIniCache.reset(); }

// --- Recall intervals ----------------------------------------------------------------------------

bool IsIntervalText(const String& text) {
  const String upper = UpperCase(text);
  for (const char16_t* month : {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN", u"JUL", u"AUG", u"SEP", u"OCT", u"NOV",
                                u"DEC", u"-"})
    if (Pos(month, upper) > 0) return false;
  if (upper.empty() || !IsDigit(upper[0])) return false;
  bool unitAfterNumber = false;
  for (size_t i = 0; i < upper.size(); ++i) {
    const Char c = upper[i];
    if (!IsDigit(c) && c != u' ' && Pos(c, u"ADJMSWY") == 0) return false;
    if (i > 0 && !IsDigit(c) && IsDigit(upper[i - 1])) unitAfterNumber = true;
  }
  return unitAfterNumber;
}

namespace {

enum class TRecallOutcome { Moved, BeyondLimit, NotCountable };

TRecallOutcome RecallInterval(TDateTime& aDate, const String& text, String& words, bool checkLimit, bool backwards,
                              String& errorText) {
  words.clear();
  errorText.clear();
  // A date without its day part means "no date given": count from today.
  const TDateTime base = Int(aDate) == 0 ? TodayAdjusted() : aDate;
  int baseYear, baseMonth, baseDay;
  DecodeDate(base, baseYear, baseMonth, baseDay);

  String interval = NormaliseInterval(text);
  if (TranslationHook) {
    interval = StringReplace(interval, u"J", u"D", rfReplaceAll);
    interval = StringReplace(interval, u"A", u"Y", rfReplaceAll);
    interval = StringReplace(interval, u"S", u"W", rfReplaceAll);
  }
  TIntervalCounts counts;
  if (!SumInterval(interval, counts)) {
    // Accepted as an interval but not countable (3A without the translation hook): a failure the
    // caller reports, never an exception.
    errorText = TranslateText(u"Invalid Interval");
    return TRecallOutcome::NotCountable;
  }
  if (backwards) counts = {-counts.Days, -counts.Months, -counts.Years};

  // Words from the counts as typed: a backward interval has none, so it reads "Today".
  words = IntervalWords(counts);
  if (words.empty() && !interval.empty()) words = TranslateText(u"Today");

  std::int64_t days = counts.Days, months = counts.Months, years = counts.Years;
  if (backwards) {
    if (months < 0) {
      const std::int64_t borrow = (11 - months) / 12;
      years -= borrow;
      months += 12 * borrow;
    }
    // Whole 400-year cycles first (146,097 days in 4,800 months), then month by month.
    if (days < 0) {
      const std::int64_t cycles = -days / 146097;
      days += cycles * 146097;
      months -= cycles * 4800;
    }
    while (days < 0) {
      --months;
      days += MonthLength(baseYear + years, baseMonth + months);
    }
  }

  const std::int64_t cap = 65535;
  std::int64_t year = std::min(baseYear + years, cap), month = std::min(baseMonth + months, cap),
               day = std::min(baseDay + days, cap);
  NormaliseMonth(year, month);
  while (day > MonthLength(year, month)) {
    day -= MonthLength(year, month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }

  // A date the calendar cannot hold is beyond any limit; ADate then stays where it was.
  TDateTime moved = 0;
  const bool encoded = year >= 1 && year <= 9999 && TryEncodeDate(int(year), int(month), int(day), moved);
  if (encoded) aDate = moved;

  int limit = 3;
  if (checkLimit) limit = iGetIniAsInteger(u"ListPub", u"KT-Default", u"RecallForwardDate", 3, u"Limit");
  if (encoded && aDate - TodayAdjusted() < limit * 366.0 && aDate > 0) return TRecallOutcome::Moved;
  errorText = TranslateText(u"Invalid Interval, maximum is " + IntToStr(limit) + u" years.");
  return TRecallOutcome::BeyondLimit;
}

TRecallOutcome RecallWithMessage(TDateTime& aDate, const String& text, String& words, bool checkLimit,
                                 bool backwards) {
  String errorText;
  const TRecallOutcome outcome = RecallInterval(aDate, text, words, checkLimit, backwards, errorText);
  if (!errorText.empty()) OsShowMessage(u"Lumetrix", errorText);
  return outcome;
}

}  // namespace

bool RecallIntervalDate(TDateTime& aDate, const String& text, String& words, bool checkLimit, bool backwards,
                        String& errorText) {
  return RecallInterval(aDate, text, words, checkLimit, backwards, errorText) == TRecallOutcome::Moved;
}

bool RecallIntervalWithMessage(TDateTime& aDate, const String& text, String& words, bool checkLimit,
                               bool backwards) {
  return RecallWithMessage(aDate, text, words, checkLimit, backwards) == TRecallOutcome::Moved;
}

// Beyond the limit the current date and time come back; a text that cannot be counted gives
// NullDate, so the date parsers report it as an invalid date.
TDateTime IntervalTextToDate(const String& text) {
  const TDateTime now = NowAdjusted();
  TDateTime date = now;
  String words;
  switch (RecallWithMessage(date, text, words, false, false)) {
    case TRecallOutcome::Moved:
      return date;
    case TRecallOutcome::NotCountable:
      return NullDate;
    case TRecallOutcome::BeyondLimit:
      break;
  }
  return now;
}
