// A small Variant for the dataset layer: field, parameter and key values of the kinds datasets
// hold (Empty, Null, Boolean, the integer kinds, Double, Currency, Date, the texts, byte arrays
// and variant arrays), with the platform's conversions between them.
//
// The integer kinds (Smallint, Integer, Word, Int64) all keep a 64-bit value and convert alike;
// they differ in the kind a value travels as. OleStr is a text like String in every conversion.
// An array is the varArray flag on its element kind: varArray | varByte holds bytes,
// varArray | varVariant holds variants (0-based, may nest). Arrays convert to nothing else.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

// The type codes as the platform numbers them.
enum TVariantType : std::uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varByte = 0x0011,
  varWord = 0x0012,
  varInt64 = 0x0014,
  varUString = 0x0102,
  varArray = 0x2000,  // a flag on the element kind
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
  // The narrower integer kinds; Variant(int) stays Int64.
  static Variant FromSmallint(std::int16_t value);
  static Variant FromInteger(std::int32_t value);
  static Variant FromWord(std::uint16_t value);
  static Variant FromWideString(const String& value);
  // varArray | varByte.
  static Variant FromBytes(TBytes value);
  // varArray | varVariant.
  static Variant FromArray(std::vector<Variant> items);

  TVariantType VarType() const { return fType; }
  bool IsNull() const { return fType == varNull; }
  bool IsEmpty() const { return fType == varEmpty; }
  bool IsArray() const { return (fType & varArray) != 0; }
  bool IsByteArray() const { return fType == (varArray | varByte); }
  // The bytes of a byte array; raises EVariantTypeCastError for any other kind.
  const TBytes& Bytes() const;
  // The items of a variant array; raises EVariantTypeCastError for any other kind.
  const std::vector<Variant>& Items() const;
  // Elements of either array kind; raises EVariantError "Variant is not an array" otherwise.
  int ArrayCount() const;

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

  // Null equals only Null and Empty only Empty; the numeric kinds (the integers, Double,
  // Currency, Date) compare by value; texts (String, OleStr) exactly; a text never equals a
  // number; byte arrays by their bytes, variant arrays item by item.
  bool operator==(const Variant& other) const;

 private:
  friend String VarToStr(const Variant& value);
  friend bool VarSameValue(const Variant& a, const Variant& b);
  [[noreturn]] void CastError(const char16_t* target) const;
  bool IsNumeric() const;
  bool IsInteger() const;
  bool IsText() const;

  TVariantType fType = varEmpty;
  std::variant<std::monostate, bool, std::int64_t, double, Currency, String, TBytes, std::vector<Variant>> fValue;
};

bool VarIsNull(const Variant& value);
bool VarIsEmpty(const Variant& value);
// Null or Empty.
bool VarIsClear(const Variant& value);
bool VarIsArray(const Variant& value);
// The last index of an array (ArrayCount - 1).
int VarArrayHighBound(const Variant& value);
// The platform's variant sameness, as lookups compare keys: Null and Empty equal only their own
// kind; a text and a number compare as numbers when the text reads as one ('.' as the decimal
// point, whatever the process settings), else they differ; anything else as operator==. Never
// raises.
bool VarSameValue(const Variant& a, const Variant& b);
// The platform's text of the value: '' for Null and Empty, "True"/"False", IntToStr, FloatToStr,
// CurrToStr, DateTimeToStr. An array has no text: EVariantTypeCastError.
String VarToStr(const Variant& value);
// Blobs as text: a byte array as one character per byte, and back, a text of characters 0..255 as
// one byte each (false, with the place of the first character above 255 in *badAt, otherwise).
String BytesToText(const TBytes& bytes);
bool TryTextToBytes(const String& text, TBytes& bytes, size_t* badAt = nullptr);
// VarToStr, but a byte array gives its BytesToText.
String VarToText(const Variant& value);
// The type's name as conversion messages show it ("Int64", "String", "Array Byte").
String VarTypeName(TVariantType type);

// Dates as data layers exchange them, independent of the process settings: "yyyy-mm-dd",
// "yyyy-mm-dd hh:nn[:ss[.zzz]]" (a 'T' may stand for the blank) or "hh:nn[:ss[.zzz]]" alone.
bool TryISOStrToDateTime(const String& text, TDateTime& value);
// The ISO text of a date-time: "yyyy-mm-dd" at midnight, else "yyyy-mm-dd hh:nn:ss", with ".zzz"
// when there are milliseconds.
String ISODateTimeToStr(TDateTime value);
