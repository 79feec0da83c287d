#include "platform/rtl/SysDates.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/rtl/SysExceptions.h"

namespace {
constexpr const char16_t* kInvalidDateEncode = u"Invalid argument to date encode";
constexpr const char16_t* kInvalidTimeEncode = u"Invalid argument to time encode";

// The day numbers (relative to 1899-12-30) of 0001-01-01 and 9999-12-31.
constexpr std::int64_t kMinDay = 1 - DateDelta;
constexpr std::int64_t kMaxDay = 2958465;
constexpr std::int64_t kMSecsPerDay = MSecsPerDay;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil calendar algorithms,
// which count in 400-year eras so no year needs a special case).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

std::int64_t DayNumber(int y, int m, int d) { return DaysFromCivil(y, m, d) + UnixDateDelta; }

// Puts a day and a time of day (0 <= t < 1) together under the sign rule: before 1899-12-30
// the time is subtracted, so the fraction's absolute value stays the time of day.
TDateTime Compose(double day, double time) { return day >= 0 ? day + time : day - time; }

// A moment split into its day number and millisecond of the day, rounded to the nearest
// millisecond; a time that rounds up to 24:00 carries into the next day.
struct TStamp {
  std::int64_t day;
  int ms;
  std::int64_t TotalMs() const { return day * kMSecsPerDay + ms; }
};

[[noreturn]] void RaiseInvalidValue(TDateTime dt) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, dt);
  throw EConvertError(u"'" + AsciiToString(std::string_view(buf, r.ptr - buf)) +
                      u"' is not a valid date and time");
}

TStamp Split(TDateTime dt) {
  // The bound keeps the conversion to int64 defined; the exact range is checked below.
  if (!(std::fabs(dt) < 1e9)) RaiseInvalidValue(dt);
  const double whole = std::trunc(dt);
  TStamp s{std::int64_t(whole), int(std::floor(std::fabs(dt - whole) * MSecsPerDay + 0.5))};
  if (s.ms >= MSecsPerDay) {
    s.ms -= MSecsPerDay;
    ++s.day;
  }
  if (s.day < kMinDay || s.day > kMaxDay) RaiseInvalidValue(dt);
  return s;
}

TDateTime FromStamp(std::int64_t day, int ms) { return Compose(double(day), double(ms) / MSecsPerDay); }

void DecodeDay(std::int64_t day, int& y, int& m, int& d) { CivilFromDays(day - UnixDateDelta, y, m, d); }

int DayOfWeekOf(std::int64_t day) { return int((day + DateDelta) % 7) + 1; }  // 0001-01-01 is a Monday

TDateTime AddMonths(TDateTime dt, std::int64_t months) {
  const TStamp s = Split(dt);
  int y, m, d;
  DecodeDay(s.day, y, m, d);
  const std::int64_t total = std::int64_t(y) * 12 + (m - 1) + months;
  const std::int64_t ny = FloorDiv(total, 12);
  if (ny < 1 || ny > 9999) throw EConvertError(kInvalidDateEncode);
  const int nm = int(total - ny * 12) + 1;
  return FromStamp(DayNumber(int(ny), nm, std::min(d, DaysInAMonth(int(ny), nm))), s.ms);
}
}  // namespace

// --- Calendar ------------------------------------------------------------------------------------

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// --- Encoding ------------------------------------------------------------------------------------

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || day < 1 || day > DaysInAMonth(year, month)) return false;
  out = double(DayNumber(year, month, day));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError(kInvalidDateEncode);
  return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour >= HoursPerDay || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
      msec >= 1000)
    return false;
  out = double(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError(kInvalidTimeEncode);
  return r;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out) {
  TDateTime date, time;
  if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, min, sec, msec, time)) return false;
  out = Compose(date, time);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return Compose(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

// --- Decoding ------------------------------------------------------------------------------------

void DecodeDate(TDateTime dt, int& year, int& month, int& day) { DecodeDay(Split(dt).day, year, month, day); }

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  const int ms = Split(dt).ms;
  msec = ms % 1000;
  sec = ms / 1000 % 60;
  min = ms / 60000 % 60;
  hour = ms / 3600000;
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
}

int YearOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}

int MonthOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}

int DayOf(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}

int DayOfWeek(TDateTime dt) { return DayOfWeekOf(Split(dt).day); }

// --- Parts and arithmetic --------------------------------------------------------------------

TDateTime DateOf(TDateTime dt) { return double(Split(dt).day); }

TDateTime TimeOf(TDateTime dt) { return double(Split(dt).ms) / MSecsPerDay; }

TDateTime IncDay(TDateTime dt, int days) {
  // Exact arithmetic on the two parts: adding to the raw value would move the time the wrong way
  // once the sum crosses 1899-12-30.
  const double whole = std::trunc(dt);
  return Compose(whole + days, std::fabs(dt - whole));
}

TDateTime IncMonth(TDateTime dt, int months) { return AddMonths(dt, months); }

TDateTime IncYear(TDateTime dt, int years) { return AddMonths(dt, std::int64_t(years) * 12); }

std::int64_t MilliSecondsBetween(TDateTime a, TDateTime b) {
  const std::int64_t d = Split(a).TotalMs() - Split(b).TotalMs();
  return d < 0 ? -d : d;
}

int DaysBetween(TDateTime a, TDateTime b) { return int(MilliSecondsBetween(a, b) / kMSecsPerDay); }

TDateTime StartOfTheMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return double(DayNumber(y, m, 1));
}

TDateTime EndOfTheMonth(TDateTime dt) {
  int y, m, d;
  DecodeDate(dt, y, m, d);
  return FromStamp(DayNumber(y, m, DaysInAMonth(y, m)), MSecsPerDay - 1);
}

// --- Clock -------------------------------------------------------------------------------------

namespace {
using TNowSource = std::function<TDateTime()>;

std::mutex gNowMutex;
std::shared_ptr<const TNowSource> gNowOverride;  // guarded by gNowMutex

TDateTime SystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // A leap second (tm_sec 60) is shown as the last second of its minute.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, std::min(local.tm_sec, 59), int(ts.tv_nsec / 1000000));
}
}  // namespace

TDateTime Now() {
  std::shared_ptr<const TNowSource> source;
  {
    std::lock_guard<std::mutex> lock(gNowMutex);
    source = gNowOverride;
  }
  // Called outside the lock so a source may itself use the clock functions.
  return source ? (*source)() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

void SetNowOverride(std::function<TDateTime()> source) {
  auto next = source ? std::make_shared<const TNowSource>(std::move(source)) : nullptr;
  std::lock_guard<std::mutex> lock(gNowMutex);
  gNowOverride = std::move(next);
}

TDateTime UnixToDateTime(std::int64_t secs) {
  const std::int64_t days = FloorDiv(secs, SecsPerDay);
  return Compose(double(days + UnixDateDelta), double(secs - days * SecsPerDay) / SecsPerDay);
}

std::int64_t DateTimeToUnix(TDateTime dt) {
  return FloorDiv(Split(dt).TotalMs() - std::int64_t(UnixDateDelta) * kMSecsPerDay, 1000);
}

// --- Text --------------------------------------------------------------------------------------

namespace {
Char AsciiUpper(Char c) { return c >= u'a' && c <= u'z' ? Char(c - 32) : c; }

// True when Text at Pos starts with Word, ignoring ASCII case.
bool MatchesAt(const String& text, size_t pos, std::u16string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (AsciiUpper(text[pos + i]) != word[i]) return false;
  return true;
}

// One FormatDateTime run. The value is decoded on first use, so a format of literals alone
// never fails.
class TDateTimeFormatter {
 public:
  TDateTimeFormatter(TDateTime dt, const TFormatSettings& fs) : fValue(dt), fSettings(fs) {}

  String Run(const String& format) {
    Append(format.empty() ? String(u"c") : format, 0);
    return std::move(fOut);
  }

 private:
  // Nested formats (ddddd, c, t...) go one level deep, so a setting that names itself (a
  // ShortDateFormat of "ddddd") cannot recurse forever.
  static constexpr int kMaxDepth = 2;

  void Decode() {
    if (fDecoded) return;
    const TStamp s = Split(fValue);
    DecodeDay(s.day, fYear, fMonth, fDay);
    fDayOfWeek = DayOfWeekOf(s.day);
    fHour = s.ms / 3600000;
    fMin = s.ms / 60000 % 60;
    fSec = s.ms / 1000 % 60;
    fMSec = s.ms % 1000;
    fDecoded = true;
  }

  void AppendNumber(int value, int digits) {
    String text = IntToStr(value);
    if (int(text.size()) < digits) fOut.append(digits - text.size(), u'0');
    fOut += text;
  }

  // Whether an "h" whose run ends at Pos is on the 12-hour clock: the first unquoted "a" after
  // it decides, and the next "h" ends the search.
  static bool AmPmFollows(const String& f, size_t pos) {
    bool quoted = false;
    for (; pos < f.size(); ++pos) {
      const Char c = AsciiUpper(f[pos]);
      if (c == u'\'' || c == u'"') {
        quoted = !quoted;
      } else if (!quoted && c == u'A') {
        return MatchesAt(f, pos, u"AM/PM") || MatchesAt(f, pos, u"A/P") || MatchesAt(f, pos, u"AMPM");
      } else if (c == u'H') {
        return false;
      }
    }
    return false;
  }

  void Append(const String& f, int depth) {
    if (depth >= kMaxDepth) return;
    Char lastToken = u' ';
    bool use12Hour = false;
    size_t i = 0;
    while (i < f.size()) {
      const Char starter = f[i++];
      Char token = AsciiUpper(starter);
      if (token >= u'A' && token <= u'Z') {
        if (token == u'M' && lastToken == u'H') token = u'N';  // "h:mm" means minutes
        lastToken = token;
      }
      // The run length counts repeats of the character exactly as written.
      auto count = [&] {
        int n = 1;
        while (i < f.size() && f[i] == starter) ++i, ++n;
        return n;
      };
      switch (token) {
        case u'Y': {
          const int n = count();
          Decode();
          if (n <= 2) AppendNumber(fYear % 100, 2);
          else AppendNumber(fYear, 4);
          break;
        }
        case u'M': {
          const int n = count();
          Decode();
          if (n <= 2) AppendNumber(fMonth, n);
          else fOut += (n == 3 ? fSettings.ShortMonthNames : fSettings.LongMonthNames)[fMonth - 1];
          break;
        }
        case u'D': {
          const int n = count();
          Decode();
          if (n <= 2) AppendNumber(fDay, n);
          else if (n == 3) fOut += fSettings.ShortDayNames[fDayOfWeek - 1];
          else if (n == 4) fOut += fSettings.LongDayNames[fDayOfWeek - 1];
          else Append(n == 5 ? fSettings.ShortDateFormat : fSettings.LongDateFormat, depth + 1);
          break;
        }
        case u'H': {
          const int n = count();
          Decode();
          if (!use12Hour) use12Hour = AmPmFollows(f, i);
          int h = fHour;
          if (use12Hour) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
          AppendNumber(h, std::min(n, 2));
          break;
        }
        case u'N':
        case u'S': {
          const int n = count();
          Decode();
          AppendNumber(token == u'N' ? fMin : fSec, std::min(n, 2));
          break;
        }
        case u'Z': {
          const int n = count();
          Decode();
          AppendNumber(fMSec, n < 3 ? 1 : 3);
          break;
        }
        case u'T':
          Append(count() == 1 ? fSettings.ShortTimeFormat : fSettings.LongTimeFormat, depth + 1);
          break;
        case u'C':
          count();
          Append(fSettings.ShortDateFormat, depth + 1);
          Decode();
          if (fHour != 0 || fMin != 0 || fSec != 0 || fMSec != 0) {
            fOut += u' ';
            Append(fSettings.LongTimeFormat, depth + 1);
          }
          break;
        case u'A':
          AppendAmPmOrDayName(f, i, use12Hour, starter);
          break;
        case u'E':
        case u'G':
          count();  // era specifiers: the Gregorian calendar has no era to show
          break;
        case u'/':
          if (fSettings.DateSeparator != 0) fOut += fSettings.DateSeparator;
          break;
        case u':':
          if (fSettings.TimeSeparator != 0) fOut += fSettings.TimeSeparator;
          break;
        case u'\'':
        case u'"': {
          // Literal text up to the matching quote; an unclosed quote runs to the end.
          const size_t close = f.find(starter, i);
          const size_t end = close == String::npos ? f.size() : close;
          fOut.append(f, i, end - i);
          i = close == String::npos ? end : close + 1;
          break;
        }
        default:
          fOut += starter;
      }
    }
  }

  // At an "a": am/pm and a/p copy the half written in the format (keeping its case), ampm uses
  // the settings' strings, aaa/aaaa are day names; any other "a" is a plain letter.
  void AppendAmPmOrDayName(const String& f, size_t& i, bool& use12Hour, Char starter) {
    const size_t p = i - 1;
    if (MatchesAt(f, p, u"AM/PM")) {
      Decode();
      fOut.append(f, fHour >= 12 ? p + 3 : p, 2);
      i = p + 5;
      use12Hour = true;
    } else if (MatchesAt(f, p, u"A/P")) {
      Decode();
      fOut += f[fHour >= 12 ? p + 2 : p];
      i = p + 3;
      use12Hour = true;
    } else if (MatchesAt(f, p, u"AMPM")) {
      Decode();
      fOut += fHour < 12 ? fSettings.TimeAMString : fSettings.TimePMString;
      i = p + 4;
      use12Hour = true;
    } else if (MatchesAt(f, p, u"AAAA")) {
      Decode();
      fOut += fSettings.LongDayNames[fDayOfWeek - 1];
      i = p + 4;
    } else if (MatchesAt(f, p, u"AAA")) {
      Decode();
      fOut += fSettings.ShortDayNames[fDayOfWeek - 1];
      i = p + 3;
    } else {
      fOut += starter;
    }
  }

  TDateTime fValue;
  const TFormatSettings& fSettings;
  bool fDecoded = false;
  int fYear = 0, fMonth = 0, fDay = 0, fDayOfWeek = 0;
  int fHour = 0, fMin = 0, fSec = 0, fMSec = 0;
  String fOut;
};
}  // namespace

String FormatDateTime(const String& format, TDateTime dt, const TFormatSettings& fs) {
  return TDateTimeFormatter(dt, fs).Run(format);
}

String FormatDateTime(const String& format, TDateTime dt) { return FormatDateTime(format, dt, FormatSettings); }

String DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(u"ddddd", dt, fs); }
String DateToStr(TDateTime dt) { return DateToStr(dt, FormatSettings); }
String TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(u"tt", dt, fs); }
String TimeToStr(TDateTime dt) { return TimeToStr(dt, FormatSettings); }
String DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(u"c", dt, fs); }
String DateTimeToStr(TDateTime dt) { return DateTimeToStr(dt, FormatSettings); }

// --- Text to dates and times ---------------------------------------------------------------------

namespace {
// The scanner of Delphi's ScanDate/ScanTime: every number, separator and mark may have blanks
// before it.
class TDateTextScanner {
 public:
  explicit TDateTextScanner(const String& text) : fText(text) {}

  void SkipBlanks() {
    while (fPos < fText.size() && fText[fPos] == u' ') ++fPos;
  }

  // Digits are taken while the value is below 1000, so a long run stops after four digits and
  // the rest is left unread (the text then fails for not being consumed).
  bool Number(int& value, int& digits) {
    SkipBlanks();
    size_t i = fPos;
    int n = 0;
    while (i < fText.size() && fText[i] >= u'0' && fText[i] <= u'9' && n < 1000) n = n * 10 + (fText[i++] - u'0');
    if (i == fPos) return false;
    digits = int(i - fPos);
    fPos = i;
    value = n;
    return true;
  }

  bool Separator(Char c) {
    SkipBlanks();
    if (c == 0 || fPos >= fText.size() || fText[fPos] != c) return false;
    ++fPos;
    return true;
  }

  // A mark such as "PM", in any case.
  bool Mark(const String& mark) {
    if (mark.empty()) return false;
    SkipBlanks();
    if (!AnsiSameText(fText.substr(fPos, mark.size()), mark)) return false;
    fPos += mark.size();
    return true;
  }

  bool AtEnd() {
    SkipBlanks();
    return fPos >= fText.size();
  }

 private:
  const String& fText;
  size_t fPos = 0;
};

enum class TNumericDateOrder { DMY, MDY, YMD };

TNumericDateOrder NumericDateOrder(const String& shortDateFormat) {
  for (Char c : shortDateFormat) {
    switch (AsciiUpper(c)) {
      case u'E':
      case u'Y':
        return TNumericDateOrder::YMD;
      case u'M':
        return TNumericDateOrder::MDY;
      case u'D':
        return TNumericDateOrder::DMY;
      default:
        break;
    }
  }
  return TNumericDateOrder::MDY;
}

bool ScanDate(const String& s, TDateTime& out, const TFormatSettings& fs) {
  TDateTextScanner scan(s);
  int n1, n2, n3, l1, l2, l3;
  if (!(scan.Number(n1, l1) && scan.Separator(fs.DateSeparator) && scan.Number(n2, l2))) return false;
  const TNumericDateOrder order = NumericDateOrder(fs.ShortDateFormat);
  const int currentYear = YearOf(Now());
  int y, m, d;
  if (scan.Separator(fs.DateSeparator)) {
    if (!scan.Number(n3, l3)) return false;
    int yearLength;
    switch (order) {
      case TNumericDateOrder::DMY:
        y = n3, yearLength = l3, m = n2, d = n1;
        break;
      case TNumericDateOrder::MDY:
        y = n3, yearLength = l3, m = n1, d = n2;
        break;
      default:
        y = n1, yearLength = l1, m = n2, d = n3;
        break;
    }
    if (yearLength <= 2) {
      // The sliding century window: the year lands in [current - window, current - window + 99].
      const int centuryBase = currentYear - fs.TwoDigitYearCenturyWindow;
      y += centuryBase / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
    }
  } else {
    y = currentYear;
    if (order == TNumericDateOrder::DMY) d = n1, m = n2;
    else m = n1, d = n2;
  }
  scan.Separator(fs.DateSeparator);
  return scan.AtEnd() && TryEncodeDate(y, m, d, out);
}

// 0 for a morning mark, 12 for an afternoon mark, -1 for none.
int ScanAmPm(TDateTextScanner& scan, const TFormatSettings& fs) {
  if (scan.Mark(fs.TimeAMString) || scan.Mark(u"AM") || scan.Mark(u"A")) return 0;
  if (scan.Mark(fs.TimePMString) || scan.Mark(u"PM") || scan.Mark(u"P")) return 12;
  return -1;
}

bool ScanTime(const String& s, TDateTime& out, const TFormatSettings& fs) {
  TDateTextScanner scan(s);
  int baseHour = ScanAmPm(scan, fs);
  int hour, min = 0, sec = 0, msec = 0, digits;
  if (!scan.Number(hour, digits)) return false;
  if (scan.Separator(fs.TimeSeparator)) {
    if (!scan.Number(min, digits)) return false;
    if (scan.Separator(fs.TimeSeparator)) {
      if (!scan.Number(sec, digits)) return false;
      if (scan.Separator(fs.DecimalSeparator) && !scan.Number(msec, digits)) return false;
    }
  }
  if (baseHour < 0) baseHour = ScanAmPm(scan, fs);
  if (baseHour >= 0) {
    if (hour == 0 || hour > 12) return false;
    hour = hour % 12 + baseHour;
  }
  return scan.AtEnd() && TryEncodeTime(hour, min, sec, msec, out);
}
}  // namespace

bool TryStrToDate(const String& s, TDateTime& out, const TFormatSettings& fs) { return ScanDate(s, out, fs); }
bool TryStrToDate(const String& s, TDateTime& out) { return TryStrToDate(s, out, FormatSettings); }

TDateTime StrToDate(const String& s, const TFormatSettings& fs) {
  TDateTime r;
  if (!TryStrToDate(s, r, fs)) throw EConvertError(u"'" + s + u"' is not a valid date");
  return r;
}
TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings); }

bool TryStrToTime(const String& s, TDateTime& out, const TFormatSettings& fs) { return ScanTime(s, out, fs); }
bool TryStrToTime(const String& s, TDateTime& out) { return TryStrToTime(s, out, FormatSettings); }

TDateTime StrToTime(const String& s, const TFormatSettings& fs) {
  TDateTime r;
  if (!TryStrToTime(s, r, fs)) throw EConvertError(u"'" + s + u"' is not a valid time");
  return r;
}
TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings); }
