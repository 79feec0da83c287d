// The middleware's value texts and its packed parameter text: the form in which a request carries
// the parameters of a statement, and the readers that turn such texts back into values.
//
// Packed text: "*" (any text of one character) for no parameters; else items joined by ';', each
// enclosed in '"' with a '"' inside written twice. An item is name ',' parameter type ',' data
// type, then '=' and the value text unless the value is NULL. Types are ordinals (TParamType,
// TFieldType); the data type is masked with 127 and a wide string goes as a string (1). Readers
// split an item at its first '=', so a value may hold '=', ',', ';' and '"'.
//
// Value texts are built and read with the private format settings (MWPrivateFormatSettings): no
// thousands separator, '.' as decimal point, "NAN", "INF" and "-INF"; date-times as the 17 digits
// "yyyymmddhhnnsszzz" of the value as stored (local time: the form carries no zone).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/db/DBParams.h"
#include "platform/db/DBVariant.h"
#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysString.h"

// A copy of the process settings with DecimalSeparator '.', no ThousandSeparator (#0),
// CurrencyFormat 0, NegCurrFormat 1, CurrencyDecimals 4 and no CurrencyString.
TFormatSettings MWPrivateFormatSettings();

// The text of a value: integers in decimal; doubles in the shortest text that reads back to the
// same double (exponent form "1.5E-7" outside 1E-4..1E15, "-0" keeps the sign of a negative zero);
// currency exact with at most four decimals and no trailing zeros; date-times as 17 digits;
// "True"/"False"; texts as they are; byte arrays one character per byte. NULL and Empty give "".
// Raises EMWException for a value no text can carry (an array).
String MWValueToText(const Variant& value, const TFormatSettings& fs);

// The readers. Blanks around a number are allowed; anything else that is not the form raises
// EMWServerException (MWRequestErrorCode) naming the text.
// The first ',' or '.' is the decimal point; "NAN", "INF" and "-INF" in any case.
double MWTextToFloat(const String& text);
// As MWTextToFloat, exactly (beyond four decimals rounded half to even); no NAN or INF.
Currency MWTextToCurrency(const String& text);
// An optional sign and decimal digits.
std::int64_t MWTextToInt64(const String& text);
// "yyyymmddhhnnsszzz", "yyyymmddhhnnss" or "yyyymmdd", a valid date and time.
TDateTime MWTextToDateTime(const String& text);
// True only for "TRUE" in any case; any other text is False.
bool MWTextToBoolean(const String& text);

// One item of a packed text between double quotes, a double quote inside written twice.
String MWQuoteItem(const String& item);

// The packed text of the parameters ("*" for none).
String MWParamsToString(const TParams& params, const TFormatSettings& fs);

// Reads quote-enclosed, separator-joined items. Items are read while the read position is before
// the text's last character, so a text of one character has none and a last item of one unquoted
// character is not read. An item that starts with the quote runs to the quote that is not
// doubled (doubled quotes give one; without a closing quote it runs to the end of the text); what
// follows that quote up to the separator is kept as is. An item that does not start with the quote
// runs to the separator, quotes and all. Empty items are kept, for the caller to skip.
std::vector<String> MWSplitQuoted(const String& text, Char quote, Char separator);
