// A small Variant for the dataset layer: field, parameter and key values of the kinds datasets
// hold (Empty, Null, Boolean, Int64, Double, Currency, Date, String), with the platform's
// conversions between them.
#pragma once

#include <cstdint>
#include <variant>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

// The type codes as the platform numbers them.
enum TVariantType : std::uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varBoolean = 0x000B,
  varInt64 = 0x0014,
  varUString = 0x0102,
};

DECLARE_EXCEPTION(EVariantError, Exception);
// "Could not convert variant of type (Null) into type (Int64)".
DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool value) : fType(varBoolean), fValue(value) {}
  Variant(int value) : fType(varInt64), fValue(std::int64_t(value)) {}
  Variant(std::int64_t value) : fType(varInt64), fValue(value) {}
  Variant(double value) : fType(varDouble), fValue(value) {}
  Variant(Currency value) : fType(varCurrency), fValue(value) {}
  Variant(const String& value) : fType(varUString), fValue(value) {}
  Variant(String&& value) : fType(varUString), fValue(std::move(value)) {}
  Variant(const Char* value) : fType(varUString), fValue(String(value)) {}

  static Variant Null();
  // A date-time is a double tagged as a date, so it converts to text as a date.
  static Variant FromDate(TDateTime value);

  TVariantType VarType() const { return fType; }
  bool IsNull() const { return fType == varNull; }
  bool IsEmpty() const { return fType == varEmpty; }

  // Conversions. Empty reads as 0, False or ''; Null converts to nothing and raises
  // EVariantTypeCastError, as does a text that does not read as the target type. Booleans are
  // -1 and 0 as numbers; doubles and currency round to integers ties to even.
  bool ToBoolean() const;
  std::int64_t ToInt64() const;
  // Raises ERangeError when the value does not fit an int.
  int ToInteger() const;
  double ToDouble() const;
  Currency ToCurrency() const;
  // Texts are read in the ISO layout (TryISOStrToDateTime).
  TDateTime ToDateTime() const;

  // Null equals only Null and Empty only Empty; the numeric kinds (Int64, Double, Currency, Date)
  // compare by value; texts exactly; a text never equals a number.
  bool operator==(const Variant& other) const;

 private:
  friend String VarToStr(const Variant& value);
  [[noreturn]] void CastError(const char16_t* target) const;
  bool IsNumeric() const;

  TVariantType fType = varEmpty;
  std::variant<std::monostate, bool, std::int64_t, double, Currency, String> fValue;
};

bool VarIsNull(const Variant& value);
bool VarIsEmpty(const Variant& value);
// Null or Empty.
bool VarIsClear(const Variant& value);
// The platform's text of the value: '' for Null and Empty, "True"/"False", IntToStr, FloatToStr,
// CurrToStr, DateTimeToStr.
String VarToStr(const Variant& value);
// The type's name as conversion messages show it ("Int64", "String").
String VarTypeName(TVariantType type);

// Dates as data layers exchange them, independent of the process settings: "yyyy-mm-dd",
// "yyyy-mm-dd hh:nn[:ss[.zzz]]" (a 'T' may stand for the blank) or "hh:nn[:ss[.zzz]]" alone.
bool TryISOStrToDateTime(const String& text, TDateTime& value);
// The ISO text of a date-time: "yyyy-mm-dd" at midnight, else "yyyy-mm-dd hh:nn:ss", with ".zzz"
// when there are milliseconds.
String ISODateTimeToStr(TDateTime value);
