// The value-format engine: turns the text of a field into its normal display form by the
// field's value format, reports at most one error message, and converts between a field's text
// and a number.
#pragma once

#include "base/utils/iTypes.h"
#include "platform/rtl/SysString.h"

// Message empty when valid. Raises nothing for typed text: a text a format cannot convert gives
// that format's invalid-value message.
void ValidateAndFormat(const String& text, TFmtType fmtType, String& errorMsg, String& formatted);
// ValidateAndFormat with the message dropped.
String FormatByFmtType(const String& text, TFmtType fmtType);

// Raise EiDebugException for a format they do not serve.
String NumberToStr(TFmtType fmtType, double value);
double StrToNumber(const String& text, TFmtType fmtType);

// A spin-type control that keeps its own value format and a step.
class TFmtIncrementOwner {
 public:
  virtual void SetFmtType(TFmtType fmtType) = 0;
  virtual void SetIncrement(double increment) = 0;

 protected:
  ~TFmtIncrementOwner() = default;
};
void SetFmtIncrement(TFmtIncrementOwner& owner, TFmtType fmtType);

// The value rounded to four decimals (ties to even), as a currency amount holds it; values too
// large for that are returned as they are.
double RoundToFourDecimals(double value);
