// The date, time, text, identifier, phone and network value formats.
#include <algorithm>

#include "base/utils/bUtils.h"
#include "base/utils/iFMT.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.Rules.h"
#include "base/utils/iUtils.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

namespace iUtilsRules {

namespace {

// The date formats share this rule; each passes a parser with the display format that belongs to
// it. Whatever message the parser gives is replaced by one common message, and a rejected text
// stays in the field as trimmed. A date that parses without error but is not set empties the
// field.
void DateRule(const String& text, TDateTime (*parse)(const String&, String&), const String& displayFormat,
              TRuleResult& r) {
  String error;
  const TDateTime date = parse(text, error);
  if (!error.empty())
    r.ErrorMsg = Msg(u"Invalid Date");
  else
    r.Formatted = IsDateSet(date) ? FormatDateTime(displayFormat, date) : String();
}

void TimeRule(const String& text, TRuleResult& r) {
  String error;
  const TDateTime time = TextToTime(text, error);
  r.ErrorMsg = error;  // a rejected text still shows midnight
  r.Formatted = IsDateSet(time) ? FormatDateTime(u"hh:nn AM/PM", time) : String();
}

void SlotTimeRule(const String& text, TRuleResult& r) {
  int slots;
  if (!TryStrToInt(text, slots)) slots = -1;
  // A whole number is taken as a slot count and anything else as a clock time, with -1 marking the
  // second case, so a typed -1 is read as a time too. "9:30" gives 9 * 12 + 30 / 5 = 114 slots,
  // shown as 09:30 AM, and typing 114 shows the same. Midnight is slot 0 and shows as empty.
  if (slots == -1) slots = int(Round(StrToNumber(text, fmtSTIME)));
  r.Formatted = slots != 0 ? FormatDateTime(u"hh:nn AM/PM", slots * kFiveMinutes) : String();
}

// A count of slots, or the "h:mm" the count is shown as, read like a time of slots (whole
// slots): read again, "1:00" stays one hour instead of being erased.
void SlotLengthRule(const String& text, TRuleResult& r) {
  int slots;
  // Minutes short of a full slot are dropped: "1:07" gives 12 + 7 / 5 = 13 slots and shows 1:05.
  if (!TryStrToInt(text, slots)) slots = int(Round(StrToNumber(text, fmtSTIME)));
  r.Formatted = slots != 0 ? FormatDateTime(u"h:mm", slots * kFiveMinutes) : String();
}

// The text is read as a clock time, not as a count of minutes; NumberToStr handles the count.
// There is no IsDateSet check as in TimeRule, so midnight shows as 00:00 instead of an empty
// field.
void TimeFromMinutesRule(const String& text, TRuleResult& r) {
  String error;
  const TDateTime time = TextToTime(text, error);
  if (!error.empty())
    r.ErrorMsg = Msg(u"Invalid Value");
  else
    r.Formatted = FormatDateTime(u"hh:nn", time);
}

// A count over a period: 6M gives 6/12, 2W 2/52, 10D 10/365, 1Y 1/1; a bare number counts months.
void DurationRule(const String& text, TRuleResult& r) {
  const String trimmed = Trim(text);
  const String upper = UpperCase(trimmed);
  String digits;
  // The first character that is not a digit decides the result and ends the loop. The digits are
  // copied as text, so long numbers cannot overflow and leading zeros stay: 06M gives 06/12.
  for (size_t i = 0; i < upper.size(); ++i) {
    const Char c = upper[i];
    if (c >= u'0' && c <= u'9') {
      digits += c;
      continue;
    }
    const char16_t* period = nullptr;
    switch (c) {
      case u'D': case u'J': period = u"/365"; break;
      case u'A': case u'Y': period = u"/1"; break;
      case u'S': case u'W': period = u"/52"; break;
      case u'M': period = u"/12"; break;
      default: break;
    }
    // The letter must follow at least one digit and end the text, so "6MO" and "M" stay as typed.
    // "6/12" stops at the slash and is kept, which lets a formatted value be read again unchanged.
    r.Formatted = (period && !digits.empty() && i + 1 == upper.size()) ? digits + period : trimmed;
    return;
  }
  r.Formatted = digits.empty() ? trimmed : digits + u"/12";
}

void EmailRule(const String& text, bool allowBlankWords, TRuleResult& r) {
  r.Formatted = text;
  // The words must match exactly, so "n/a" is still checked as an address.
  if (allowBlankWords && (text == u"N/A" || text == u"DECLINED")) return;
  const size_t at = text.find(u'@');
  const size_t lastPoint = text.rfind(u'.');
  if (at == String::npos || lastPoint == String::npos || lastPoint < at) r.ErrorMsg = Msg(u"Invalid Email");
}

void HealthNumberRule(const String& text, TRuleResult& r) {
  if (text == u"?") {
    r.Formatted = u"?";
    return;
  }
  if (UpperCase(text) == u"CASH") {
    r.Formatted = u"CASH";
    return;
  }
  using TValidator = String (*)(const String&, String&);
  TValidator validator = nullptr;
  switch (HealthCardProvince) {
    case 1: validator = ValidatePHN; break;
    case 2: validator = ValidateAHC; break;
    case 3: validator = ValidateMCIB; break;
    case 4: validator = ValidateMHSC; break;
    case 5: validator = ValidateOHIP; break;
    case 6: validator = ValidateRAMQ; break;
    case 7: validator = ValidateMSI; break;
    case 9: validator = ValidateSSN; break;
    // A province code without a validator accepts the text: it stays trimmed and gets no message.
    default: return;
  }
  String error;
  String formatted = validator(text, error);
  // Province 1 has two accepted kinds of number. When the first validator refuses, its message is
  // dropped and the second one alone decides both text and message.
  if (HealthCardProvince == 1 && !error.empty()) {
    error.clear();
    formatted = ValidateMSP(text, error);
  }
  r.Formatted = formatted;
  r.ErrorMsg = error;
}

void PhoneRule(const String& text, TRuleResult& r) {
  String error;
  const int number = PhoneNumberValue(text, error);
  if (!error.empty())
    r.ErrorMsg = error;
  else if (number == 0)
    r.Formatted = u"0";  // no number; shown as 000-0000 it would be refused when read again
  else
    r.Formatted = FormatFloat(u"000-0000", number);
}

void AreaCodeRule(const String& text, TRuleResult& r) {
  String error;
  const int code = AreaCodeValue(text, error);
  // The format's empty second and third sections blank negative and zero codes. The optional
  // leading digit leaves a space when absent, which Trim removes: 604 shows as "604", 1604 as "1
  // 604".
  if (!error.empty())
    r.ErrorMsg = error;
  else
    r.Formatted = Trim(FormatFloat(u"# 000;\"\";\"\"", code));
}

void AreaPhoneRule(const String& text, TRuleResult& r) {
  String error;
  TAreaPhone phone;
  ParseAreaPhone(text, error, phone);
  if (!error.empty())
    r.ErrorMsg = error;
  else if (phone.HasAreaCode)
    r.Formatted = FormatAreaPhone(phone);
  else
    r.ErrorMsg = Msg(u"Area code required");
}

// A whole number read from the given characters of a text, held to [lo, hi]; Fallback when
// they do not form one.
std::int64_t ClampedNumber(const String& kept, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
  std::int64_t value;
  // The conversion fails for an empty text, a misplaced minus or too many digits, and only the
  // last of these, without a minus, counts as the top of the range.
  if (!TryStrToInt64(kept, value)) {
    // More digits than any integer holds: past the top of the range.
    const bool allDigits = !kept.empty() && std::all_of(kept.begin(), kept.end(), [](Char c) { return c >= u'0' && c <= u'9'; });
    return allDigits ? hi : fallback;
  }
  return std::clamp(value, lo, hi);
}

String ClampOctet(const String& part) {
  // Only digits are kept, so a minus is lost: "-5" becomes 5, and "300" is held to 255.
  const String digits = FilterChars(part, MakeCharRange('0', '9'));
  return IntToStr(digits.empty() ? 0 : ClampedNumber(digits, 0, 255, 0));
}

String ClampPort(const String& text) {
  // The minus is kept here so that "-80" is held to 0 rather than turning into port 80.
  return IntToStr(ClampedNumber(FilterChars(text, MakeCharSet("-") | MakeCharRange('0', '9')), 0, 65535, 0));
}

void IPv4Rule(const String& text, TRuleResult& r) {
  String rest = text, part, result;
  for (int i = 0; i < 4; ++i) {
    // The fourth part takes all that is left, further points included: "10.0.0.1.7" ends in "1.7",
    // whose digits give 10.0.0.17.
    if (i < 3)
      CutToken(rest, u".", false, part);
    else
      part = rest;
    result += (i ? u"." : u"") + ClampOctet(part);
  }
  r.Formatted = result;
}

}  // namespace

// ValidateAndFormat calls this once the numeric rules decline, with the text untrimmed. A rule
// that leaves Formatted alone therefore shows the trimmed text, and an exception raised here
// becomes the format's invalid-value message.
bool ApplyTextRule(const String& text, TFmtType fmtType, TRuleResult& r) {
  switch (fmtType) {
    // This puts back the outer blanks that the trimmed starting value had lost.
    case fmtTEXT: r.Formatted = text; break;
    case fmtAUTOCAP: r.Formatted = AutoCapFmt(text, 0); break;
    case fmtAutoCapGPC: r.Formatted = AutoCapFmt(text, 1); break;
    case fmtUPPERCASE: r.Formatted = AnsiUpperCase(text); break;
    case fmtPROV: {
      const String province = AutoCapFmt(text, 0);
      // The length is tested after AutoCapFmt, so its result, not the typed text, decides whether
      // this is a two-letter code.
      r.Formatted = province.size() == 2 ? AnsiUpperCase(province) : province;
      break;
    }
    case fmtPUB1Char: r.Formatted = PUB1CharEnabled ? String(1, text.empty() ? u' ' : text[0]) : String(); break;
    case fmtDATE: case fmtSDate: DateRule(text, TextToDate, DisplayDateFormat, r); break;
    case fmtSHORTDATE: DateRule(text, TextToMonthYear, MonthYearFormat, r); break;
    case fmtTINYDATE: DateRule(text, TextToTinyDate, ShortMonthYearFormat, r); break;
    case fmtTIME: TimeRule(text, r); break;
    case fmtSTIME: SlotTimeRule(text, r); break;
    case fmtSLength: SlotLengthRule(text, r); break;
    case fmtTimeFromMin: TimeFromMinutesRule(text, r); break;
    case fmtDuration: DurationRule(text, r); break;
    case fmtEMAIL: EmailRule(text, false, r); break;
    case fmtEMAILBLANK: EmailRule(text, true, r); break;
    case fmtGOV: HealthNumberRule(text, r); break;
    case fmtICBC: {
      String error;
      const String formatted = ValidateICBC(text, error);
      r.Formatted = formatted;
      r.ErrorMsg = error;
      break;
    }
    case fmtICD9: r.Formatted = FormatICD9(text); break;
    case fmtPOSTALCODE: r.Formatted = FormatPostalCode(text); break;
    case fmtPHONE: PhoneRule(text, r); break;
    case fmtAREACODE: AreaCodeRule(text, r); break;
    case fmtAREAPHONE: AreaPhoneRule(text, r); break;
    case fmtIPV4: IPv4Rule(text, r); break;
    case fmtPort: r.Formatted = ClampPort(text); break;
    default: return false;  // the formats that are only trimmed
  }
  return true;
}

}  // namespace iUtilsRules
