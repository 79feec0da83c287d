// Text to numbers, modelled on the Delphi runtime (StrToFloat, StrToCurr, StrToInt, Val).
//
// Floating-point and currency text (TextToFloat rules): blanks (characters <= ' ') before and
// after the number are skipped; then one optional '+' or '-', decimal digits with at most one
// decimal separator (the settings' DecimalSeparator) and at least one digit, then an optional
// exponent 'E'/'e' with an optional sign and at least one digit. Thousands separators, "INF",
// "NAN" and hexadecimal are not numbers. Values are correctly rounded; a value too large for the
// type is a conversion failure, one too small for a double reads as zero.
//
// Integer text (Val rules): spaces before the number are skipped but nothing may follow it; one
// optional sign, then decimal digits or hexadecimal after "$", "0x" or "x" (either case). A
// hexadecimal text gives the bit pattern of the type, so "$FFFFFFFF" is -1 as an int. A value
// outside the type's range is a failure.
//
// The Try forms leave Value untouched when they return false.
#pragma once

#include <cstdint>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysString.h"

// --- Floating point -----------------------------------------------------------------------------
// Raise EConvertError "'<s>' is not a valid floating point value".
double StrToFloat(const String& s);
double StrToFloat(const String& s, const TFormatSettings& fs);
bool TryStrToFloat(const String& s, double& value);
bool TryStrToFloat(const String& s, double& value, const TFormatSettings& fs);
double StrToFloatDef(const String& s, double def);
double StrToFloatDef(const String& s, double def, const TFormatSettings& fs);

// --- Currency: the decimal digits are read exactly; beyond four decimals they are rounded half
// to even at the fourth. Raise EConvertError "'<s>' is not a valid floating point value".
Currency StrToCurr(const String& s);
Currency StrToCurr(const String& s, const TFormatSettings& fs);
bool TryStrToCurr(const String& s, Currency& value);
bool TryStrToCurr(const String& s, Currency& value, const TFormatSettings& fs);
Currency StrToCurrDef(const String& s, Currency def);
Currency StrToCurrDef(const String& s, Currency def, const TFormatSettings& fs);

// --- Integers: raise EConvertError "'<s>' is not a valid integer value" ------------------------
int StrToInt(const String& s);
bool TryStrToInt(const String& s, int& value);
int StrToIntDef(const String& s, int def);
std::int64_t StrToInt64(const String& s);
bool TryStrToInt64(const String& s, std::int64_t& value);
std::int64_t StrToInt64Def(const String& s, std::int64_t def);

// --- Val ----------------------------------------------------------------------------------------
// Reads the number at the start of S (after spaces) and sets Code to 0 when the whole text is
// that number, otherwise to the 1-based position where reading failed: the first character that
// cannot continue the number, or Length(s) + 1 when the text ends where a digit is still needed.
// So Val("12x") gives Code 3 and Val("12e") Code 4, both with V = 12; Val("") gives Code 1; a
// trailing blank is an error at its position. V is the value of the part read
// before the failure (0 when no digit was read).
//
// The real form always uses '.' as the decimal point, whatever the settings say. A value too large
// for a double gives V = 0 and Code = the position just after the number.
void Val(const String& s, double& v, int& code);
// The integer forms follow the integer text rules above; an overflow is an error at the digit
// that would leave the range.
void Val(const String& s, int& v, int& code);
void Val(const String& s, std::int64_t& v, int& code);
