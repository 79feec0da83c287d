#include "base/utils/iUtils.h"

#include <cmath>

#include "base/utils/bUtils.h"
#include "base/utils/iGLOBAL.h"
#include "base/utils/iUtils.Rules.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

using namespace iUtilsRules;

namespace iUtilsRules {

String Msg(const char16_t* text) { return TranslateText(text); }

bool IsHundredfoldShorthand(const String& text, double value) {
  // Only a text typed without a decimal point is shorthand: "-25.00" means -25.
  return text.find(FormatSettings.DecimalSeparator) == String::npos && std::fabs(RoundToFourDecimals(value)) >= 25;
}

String InvalidValueMessage(TFmtType fmtType) {
  switch (fmtType) {
    case fmtSPHERE: return Msg(u"Invalid Sphere Value");
    case fmtCYL:
    case fmtCYLNEG: return u"Invalid Cylinder Value";
    case fmtPRISM: return Msg(u"Invalid Prism Value");
    case fmtAXIS: return Msg(u"Invalid Axis");
    case fmtDegree: return Msg(u"Invalid Degree");
    case fmtCLAdd: return Msg(u"Invalid CLAdd Value");
    case fmtDATE:
    case fmtSDate:
    case fmtSHORTDATE:
    case fmtTINYDATE: return Msg(u"Invalid Date");
    case fmtTIME: return Msg(u"Invalid Time");
    default: return Msg(u"Invalid Value");
  }
}

}  // namespace iUtilsRules

double RoundToFourDecimals(double value) {
  const double scaled = value * 10000.0;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9e18) return value;
  return std::nearbyint(scaled) / 10000.0;
}

namespace {

// Trim's result written into the string's own buffer, which the caller reuses.
void AssignTrimmedFieldText(String& aOut, const String& aText) {
  std::size_t first = 0, last = aText.size();
  while (first < last && aText[first] <= u' ') ++first;
  while (last > first && aText[last - 1] <= u' ') --last;
  aOut.assign(aText, first, last - first);
}

bool HasTypographicMinus(const String& aText) {
  for (Char c : aText)
    if (c == u'\u2212' || c == u'\u2013') return true;
  return false;
}

}  // namespace

void ValidateAndFormat(const String& text, TFmtType fmtType, String& errorMsg, String& formatted) {
  if (&text == &errorMsg || &text == &formatted) {
    // The text is one of the results: it is read as it stands once they are reset (emptied, or
    // trimmed), from a copy, since the results are written while it is read.
    const String own = &text == &errorMsg ? String() : Trim(text);
    ValidateAndFormat(own, fmtType, errorMsg, formatted);
    return;
  }
  errorMsg.clear();
  AssignTrimmedFieldText(formatted, text);
  if (text.empty()) return;
  // The rules write into the caller's strings, so a field validated again and again allocates
  // nothing for its results.
  TRuleResult r;
  r.ErrorMsg.swap(errorMsg);
  r.Formatted.swap(formatted);
  try {
    // Numbers pasted with a typographic minus read as negative; text formats keep what was typed.
    String plain;
    const String& numeric = HasTypographicMinus(text) ? (plain = WithPlainMinus(text)) : text;
    if (!ApplyNumericRule(numeric, fmtType, r)) ApplyTextRule(text, fmtType, r);
  } catch (const Exception&) {
    // A value no rule can hold (two points in a base curve, a number past every range): the
    // format's own invalid-value message, never an exception out of the field.
    r.ErrorMsg = InvalidValueMessage(fmtType);
    AssignTrimmedFieldText(r.Formatted, text);
  }
  errorMsg.swap(r.ErrorMsg);
  formatted.swap(r.Formatted);
}

String FormatByFmtType(const String& text, TFmtType fmtType) {
  String errorMsg, formatted;
  ValidateAndFormat(text, fmtType, errorMsg, formatted);
  return formatted;
}

namespace {

// The stored number of a text field may be a year or a date.
String TextNumberToStr(double value) {
  const String text = CurrToStr(Currency::FromDouble(RoundToFourDecimals(value)));
  if (text.size() == 4 && (StartsStr(u"19", text) || StartsStr(u"20", text)) && text[2] >= u'0' &&
      text[2] <= u'9' && text[3] >= u'0' && text[3] <= u'9' && YearOf(Now()) >= StrToInt(text))
    return text;
  try {
    const TDateTime date = TextToDateValue(text);
    if (date > 0) return FormatDateTime(DisplayDateFormat, date);
    if (value > 0) return FormatDateTime(DisplayDateFormat, value);
    return text;
  } catch (const Exception&) {
    throw EiDebugException(u"iUtils.NumberToStr - Invalid Date: " + text);
  }
}

}  // namespace

String NumberToStr(TFmtType fmtType, double value) {
  switch (fmtType) {
    case fmtCURRENCY: case fmtCURRENCY0: case fmtDISCOUNT: case fmtDISCOUNTF2:
    case fmtINTEGER: case fmtFLOAT:
    case fmtF1: case fmtF2: case fmtF3: case fmtF4: case fmtF6: case fmtF2Pos:
    case fmtV1: case fmtV2: case fmtV3: case fmtV4: case fmtV6:
    case fmtSPHERE: case fmtCYL: case fmtCYLNEG: case fmtPRISM: case fmtAXIS:
    case fmtDiopter: case fmtDegree: case fmtFloatDegree:
      return FormatByFmtType(FloatToStr(value), fmtType);
    // Minutes since midnight, shown as the format shows a typed time: as a bare number, 90
    // would read as an hour of 90 and fail, and 5 as five o'clock.
    case fmtTimeFromMin: return FormatDateTime(u"hh:nn", value / MinsPerDay);
    case fmtDATE: return FormatDateTime(DisplayDateFormat, value);
    case fmtSHORTDATE: return FormatDateTime(MonthYearFormat, value);
    case fmtTINYDATE: return FormatDateTime(ShortMonthYearFormat, value);
    case fmtTIME: return FormatDateTime(u"hh:nn AM/PM", value);
    case fmtSTIME: return FormatDateTime(u"h:nn AM/PM", value * kFiveMinutes);
    case fmtSLength: return FormatDateTime(u"h:nn", value * kFiveMinutes);
    case fmtTEXT: return TextNumberToStr(value);
    default: throw EiDebugException(u"iUtils.NumberToStr - Invalid FMTType: " + FmtTypeName(fmtType));
  }
}

double StrToNumber(const String& text, TFmtType fmtType) {
  switch (fmtType) {
    case fmtCURRENCY: case fmtCURRENCY0: case fmtDISCOUNT: case fmtDISCOUNTF2:
    case fmtINTEGER:
    case fmtF1: case fmtF2: case fmtF3: case fmtF4: case fmtF6:
    case fmtV1: case fmtV2: case fmtV3: case fmtV4: case fmtV6:
      return ParseNumericTextDef(text, 0);
    // Read as the format reads what is typed: its general display writes 0.00001 as 1E-5, which
    // without its exponent would read as 0.
    case fmtFLOAT: return FilteredNumber(WithPlainMinus(text));
    case fmtPRISM:
      // Held in eighths, so its display 1.13 reads as the 1.125 it shows.
      return EighthOfDisplay(ParseNumericTextDef(text, 0));
    case fmtLENSPRICE: {
      double value = ParseNumericTextDef(text, 0);
      if (DoubleLensPrice) value /= 2;
      // A price past the range of the rounding is returned as read rather than raised.
      try {
        return RoundDecimal(-2, false, value);
      } catch (const EIntOverflow&) {
        return value;
      }
    }
    case fmtSPHERE: case fmtCYL: case fmtCYLNEG: case fmtAXIS:
    case fmtDiopter: case fmtDegree: case fmtFloatDegree: {
      // Words such as Plano, Sup and Sph read as 0.
      double value = StrToFloatDef(WithPlainMinus(text), -9999);
      if (value == -9999) return 0;
      if (fmtType == fmtSPHERE || fmtType == fmtCYL || fmtType == fmtCYLNEG || fmtType == fmtDiopter)
        value = EighthOfDisplay(value);  // held in eighths, so +1.13 reads as the 1.125 it shows
      return value;
    }
    case fmtDATE: return TextToDateValue(text);
    case fmtSHORTDATE: return TextToMonthYearValue(text);
    case fmtTINYDATE: return TextToTinyDateValue(text);
    case fmtTIME: return TextToTimeValue(text);
    case fmtSTIME: {
      int h, n, s, ms;
      DecodeTime(TextToTimeValue(text), h, n, s, ms);
      return h * 12 + n / 5;
    }
    case fmtTimeFromMin: {
      String rest = text, hours;
      CutToken(rest, u":", false, hours);
      return ParseIntegerTextDef(hours, -1) * 60.0 + ParseIntegerTextDef(rest, -1);
    }
    default: throw EiDebugException(u"iUtils.StrToNumber - Invalid FMTType");
  }
}

void SetFmtIncrement(TFmtIncrementOwner& owner, TFmtType fmtType) {
  owner.SetFmtType(fmtType);
  switch (fmtType) {
    case fmtDATE: case fmtAXIS: owner.SetIncrement(1); break;
    case fmtTIME: owner.SetIncrement(15.0 / MinsPerDay); break;
    case fmtSPHERE: case fmtCYL: case fmtCYLNEG: case fmtPRISM: owner.SetIncrement(0.25); break;
    default: owner.SetIncrement(0); break;
  }
}
