// Floating-point and Currency values to text: FloatToStr, FloatToStrF, FormatFloat and their
// Currency forms, with the platform's rules for sections, placeholders, rounding and separators.
//
// Rounding: a double's digits are its 18-significant-digit decimal form (correctly rounded from
// the binary value); every further rounding to fewer digits is half away from zero on that form,
// so 2.675 (stored as 2.67499999999999982) shows as "2.67" with two decimals and 7.25 as "7.3"
// with one. Currency values are exact decimals and round the same way. A value that rounds to
// zero is shown without a minus sign.
#pragma once

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysString.h"

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
constexpr TFloatFormat ffGeneral = TFloatFormat::ffGeneral;
constexpr TFloatFormat ffExponent = TFloatFormat::ffExponent;
constexpr TFloatFormat ffFixed = TFloatFormat::ffFixed;
constexpr TFloatFormat ffNumber = TFloatFormat::ffNumber;
constexpr TFloatFormat ffCurrency = TFloatFormat::ffCurrency;

// General format with 15 significant digits: "0.3", "1E15", "1E-5", "-2.5". NaN and the
// infinities give "NAN", "INF" and "-INF" in every routine here.
String FloatToStr(double value);
String FloatToStr(double value, const TFormatSettings& fs);

// Precision is the number of significant digits (clamped to 1..18). Digits is:
//   ffGeneral  - the minimum number of exponent digits (0..4) when the text is scientific;
//                fixed notation is used while the integer digits fit in Precision and the
//                value is at least 0.0001 in magnitude; trailing zeros are removed.
//   ffExponent - the minimum number of exponent digits (0..4): "-d.dddE+dd", Precision digits.
//   ffFixed    - decimals (0..18): "-ddd.dd"; scientific (as ffGeneral) when the integer digits
//                exceed Precision.
//   ffNumber   - as ffFixed with thousands separators.
//   ffCurrency - as ffNumber, placed by fs.CurrencyFormat / fs.NegCurrFormat around
//                fs.CurrencyString; fs.CurrencyDecimals is not used, Digits is.
String FloatToStrF(double value, TFloatFormat format, int precision, int digits);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);

// Format text: up to three ';'-separated sections (positive; negative; zero). A missing or empty
// section falls back to the first; only the first section prints a minus sign of its own. In a
// section: '0' digit, '#' optional digit, the first '.' the decimal point, any ',' turns on
// thousands grouping, "E+0"/"E-0" (or 'e') scientific notation, "..." and '...' literal text;
// any other character is copied in place among the digits. An empty format gives FloatToStr;
// values of 1E18 and above (non-scientific sections) also fall back to the general format.
String FormatFloat(const String& format, double value);
String FormatFloat(const String& format, double value, const TFormatSettings& fs);

// The same rules on Currency's exact four-decimal value (19 significant digits available).
String FormatCurr(const String& format, Currency value);
String FormatCurr(const String& format, Currency value, const TFormatSettings& fs);
// General format of the exact value, trailing zeros removed: "1.5", "-0.0001", "100".
String CurrToStr(Currency value);
String CurrToStr(Currency value, const TFormatSettings& fs);
// As FloatToStrF with a precision of 19.
String CurrToStrF(Currency value, TFloatFormat format, int digits);
String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs);
