// Internal to the value-format engine: the rules of the individual value formats.
#pragma once

#include "base/utils/iTypes.h"
#include "platform/rtl/SysDates.h"

namespace iUtilsRules {

// Short times and durations are stored as counts of five minutes.
inline constexpr double kFiveMinutes = 5.0 / MinsPerDay;

// The result of one format's rule. Formatted starts as the trimmed text.
struct TRuleResult {
  String ErrorMsg;
  String Formatted;
};

// Numeric and optometric formats; false when the format is not one of them.
bool ApplyNumericRule(const String& text, TFmtType fmtType, TRuleResult& r);
// Dates, times, text, identifiers, phone numbers and network formats; false when not one of them.
bool ApplyTextRule(const String& text, TFmtType fmtType, TRuleResult& r);
// The number filter of the integer and float formats: digits, one point, one exponent mark and
// a minus at the start or after the exponent mark, read as far as they form a number.
double FilteredNumber(const String& text);
// The message a format gives for a text it cannot convert at all.
String InvalidValueMessage(TFmtType fmtType);

// The hundredfold shorthand: typed without a decimal point, 125 means 1.25.
bool IsHundredfoldShorthand(const String& text, double value);
// Messages pass through the translation hook.
String Msg(const char16_t* text);

}  // namespace iUtilsRules
