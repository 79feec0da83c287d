/*
 * Converts, compares and prints dataset values. A value pairs a type tag with a payload slot, and
 * the tag decides how the slot is read, so tags share payloads: the integer kinds a 64-bit
 * integer, Double and Date a double, String and OleStr one text. The factories set tag and payload
 * together; the conversions branch on the tag and end in CastError when the kind does not fit. The
 * ISO functions at the end handle dates without the process settings, and ToDateTime uses the
 * reader for texts.
 */
#include "platform/db/DBVariant.h"

#include <climits>
#include <cmath>

#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysParse.h"

namespace {

// Currency to the nearest integer, ties to even, without going through a double.
std::int64_t RoundCurrency(Currency c) {
  const std::int64_t raw = c.Raw();
  std::int64_t q = raw / Currency::Scale;
  const std::int64_t r = raw % Currency::Scale;
  const std::int64_t half = Currency::Scale / 2;
  // The remainder carries the sign of the value, so each direction has its own test, and a tie
  // moves only an odd quotient. 2.5 is raw 25000: q is 2, r is 5000, and the even 2 stays. 3.5
  // gives q 3 and becomes 4; -3.5 gives q -3 and becomes -4.
  if (r > half || (r == half && (q & 1)))
    ++q;
  else if (r < -half || (r == -half && (q & 1)))
    --q;
  return q;
}

// Reads exactly count digits and leaves i behind them. On failure i stays at the character that
// did not fit and value holds a partial number, so callers give up on false.
bool ReadDigits(const String& s, size_t& i, int count, int& value) {
  value = 0;
  for (int n = 0; n < count; ++n, ++i) {
    if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return false;
    value = value * 10 + (s[i] - u'0');
  }
  return true;
}

// Reads hh:nn with optional seconds and fraction from position i and leaves i at the first
// character not used. Trailing text is not refused here; the callers compare i with the length,
// which is also what rejects a fourth fraction digit. TryEncodeTime judges the ranges of the
// numbers.
bool ReadTime(const String& s, size_t& i, TDateTime& time) {
  int h, n, sec = 0, ms = 0;
  if (!ReadDigits(s, i, 2, h) || i >= s.size() || s[i++] != u':' || !ReadDigits(s, i, 2, n)) return false;
  if (i < s.size() && s[i] == u':') {
    ++i;
    if (!ReadDigits(s, i, 2, sec)) return false;
    if (i < s.size() && s[i] == u'.') {
      ++i;
      // Scales a short fraction up to milliseconds: ".5" reads 5 with one digit, then two
      // multiplications make it 500; ".25" becomes 250. A point with no digit after it fails.
      int digits = 0;
      while (i < s.size() && digits < 3 && s[i] >= u'0' && s[i] <= u'9') {
        ms = ms * 10 + (s[i++] - u'0');
        ++digits;
      }
      if (digits == 0) return false;
      while (digits++ < 3) ms *= 10;
    }
  }
  return TryEncodeTime(h, n, sec, ms, time);
}

}  // namespace

Variant Variant::Null() {
  Variant v;
  v.fType = varNull;
  return v;
}

Variant Variant::FromDate(TDateTime value) {
  Variant v(value);
  v.fType = varDate;
  return v;
}

// Widening first picks the 64-bit constructor, so the payload is an int64 under the narrower tag
// as well. Reads of an integer kind fetch std::int64_t and would throw std::bad_variant_access if
// the slot held anything else.
Variant Variant::FromSmallint(std::int16_t value) {
  Variant v(std::int64_t{value});
  v.fType = varSmallint;
  return v;
}

Variant Variant::FromInteger(std::int32_t value) {
  Variant v(std::int64_t{value});
  v.fType = varInteger;
  return v;
}

Variant Variant::FromWord(std::uint16_t value) {
  Variant v(std::int64_t{value});
  v.fType = varWord;
  return v;
}

Variant Variant::FromWideString(const String& value) {
  Variant v(value);
  v.fType = varOleStr;
  return v;
}

Variant Variant::FromBytes(TBytes value) {
  Variant v;
  v.fType = TVariantType(varArray | varByte);
  v.fValue = std::move(value);
  return v;
}

Variant Variant::FromArray(std::vector<Variant> items) {
  Variant v;
  v.fType = TVariantType(varArray | varVariant);
  v.fValue = std::move(items);
  return v;
}

const TBytes& Variant::Bytes() const {
  if (!IsByteArray()) CastError(u"Array Byte");
  return std::get<TBytes>(fValue);
}

const std::vector<Variant>& Variant::Items() const {
  if (fType != (varArray | varVariant)) CastError(u"Array Variant");
  return std::get<std::vector<Variant>>(fValue);
}

int Variant::ArrayCount() const {
  if (IsByteArray()) return int(std::get<TBytes>(fValue).size());
  if (IsArray()) return int(std::get<std::vector<Variant>>(fValue).size());
  throw EVariantError(u"Variant is not an array");
}

void Variant::CastError(const char16_t* target) const {
  throw EVariantTypeCastError(u"Could not convert variant of type (" + VarTypeName(fType) + u") into type (" +
                              target + u")");
}

bool Variant::IsInteger() const {
  return fType == varInt64 || fType == varInteger || fType == varSmallint || fType == varWord || fType == varByte;
}

bool Variant::IsNumeric() const {
  return IsInteger() || fType == varDouble || fType == varCurrency || fType == varDate;
}

bool Variant::IsText() const { return fType == varUString || fType == varOleStr; }

// Tries a text first as True or False, then as a number, so "0" is False and "2.5" is True. Null,
// arrays and texts that read as neither leave the switch and raise.
bool Variant::ToBoolean() const {
  if (IsInteger()) return std::get<std::int64_t>(fValue) != 0;
  switch (fType) {
    case varEmpty:
      return false;
    case varBoolean:
      return std::get<bool>(fValue);
    case varDouble:
    case varDate:
      return std::get<double>(fValue) != 0;
    case varCurrency:
      return std::get<Currency>(fValue).Raw() != 0;
    case varUString:
    case varOleStr: {
      const String& s = std::get<String>(fValue);
      if (SameText(s, u"True")) return true;
      if (SameText(s, u"False")) return false;
      double d;
      if (TryStrToFloat(s, d)) return d != 0;
      break;
    }
    default:
      break;
  }
  CastError(u"Boolean");
}

std::int64_t Variant::ToInt64() const {
  if (IsInteger()) return std::get<std::int64_t>(fValue);
  switch (fType) {
    case varEmpty:
      return 0;
    case varBoolean:
      return std::get<bool>(fValue) ? -1 : 0;
    case varDouble:
    case varDate:
      return Round(std::get<double>(fValue));
    case varCurrency:
      return RoundCurrency(std::get<Currency>(fValue));
    case varUString:
    case varOleStr: {
      std::int64_t v;
      if (TryStrToInt64(std::get<String>(fValue), v)) return v;
      break;
    }
    default:
      break;
  }
  CastError(u"Int64");
}

int Variant::ToInteger() const {
  const std::int64_t v = ToInt64();
  // Checked before the narrowing cast, which would otherwise turn 3000000000 into a different
  // number instead of raising.
  if (v < INT_MIN || v > INT_MAX) throw ERangeError(SysMessages::RangeError);
  return int(v);
}

double Variant::ToDouble() const {
  if (IsInteger()) return double(std::get<std::int64_t>(fValue));
  switch (fType) {
    case varEmpty:
      return 0;
    case varBoolean:
      return std::get<bool>(fValue) ? -1 : 0;
    case varDouble:
    case varDate:
      return std::get<double>(fValue);
    case varCurrency:
      return std::get<Currency>(fValue).ToDouble();
    case varUString:
    case varOleStr: {
      double v;
      if (TryStrToFloat(std::get<String>(fValue), v)) return v;
      break;
    }
    default:
      break;
  }
  CastError(u"Double");
}

Currency Variant::ToCurrency() const {
  if (fType == varCurrency) return std::get<Currency>(fValue);
  if (IsText()) {
    Currency v;
    if (TryStrToCurr(std::get<String>(fValue), v)) return v;
    CastError(u"Currency");
  }
  if (fType == varNull || IsArray()) CastError(u"Currency");
  return Currency::FromDouble(ToDouble());
}

TDateTime Variant::ToDateTime() const {
  if (IsText()) {
    TDateTime v;
    if (TryISOStrToDateTime(std::get<String>(fValue), v)) return v;
    CastError(u"Date");
  }
  if (fType == varNull || IsArray()) CastError(u"Date");
  return ToDouble();
}

// Two integers and two Currency values compare exactly, because a double holds whole numbers
// without gaps only up to 2^53: 9007199254740993 and 9007199254740992 would look equal there.
// Mixed numeric kinds do meet as doubles. A Boolean is not numeric here, so True differs from both
// -1 and 1.
bool Variant::operator==(const Variant& other) const {
  if (IsNumeric() && other.IsNumeric()) {
    if (IsInteger() && other.IsInteger()) return std::get<std::int64_t>(fValue) == std::get<std::int64_t>(other.fValue);
    if (fType == varCurrency && other.fType == varCurrency)
      return std::get<Currency>(fValue) == std::get<Currency>(other.fValue);
    return ToDouble() == other.ToDouble();
  }
  if (IsText() && other.IsText()) return std::get<String>(fValue) == std::get<String>(other.fValue);
  if (fType != other.fType) return false;
  return fValue == other.fValue;
}

bool VarIsNull(const Variant& value) { return value.IsNull(); }
bool VarIsEmpty(const Variant& value) { return value.IsEmpty(); }
bool VarIsClear(const Variant& value) { return value.IsNull() || value.IsEmpty(); }
bool VarIsArray(const Variant& value) { return value.IsArray(); }
int VarArrayHighBound(const Variant& value) { return value.ArrayCount() - 1; }

// Takes its own path only when one side is a text and the other a number, in either order. Two
// texts, two numbers or a Boolean fall back to operator==.
bool VarSameValue(const Variant& a, const Variant& b) {
  const Variant* text = a.IsText() ? &a : b.IsText() ? &b : nullptr;
  const Variant* number = a.IsNumeric() ? &a : b.IsNumeric() ? &b : nullptr;
  if (!text || !number) return a == b;
  // A key typed as text meets a number: read the text the way data layers write numbers.
  const String& s = std::get<String>(text->fValue);
  const TFormatSettings fs = TFormatSettings::Invariant();
  // An integer or Currency is compared in its own type first to keep its digits. A text that does
  // not parse that way, such as "5.5" against an integer, goes on to the comparison as doubles.
  if (number->IsInteger()) {
    std::int64_t i;
    if (TryStrToInt64(s, i)) return i == std::get<std::int64_t>(number->fValue);
  } else if (number->fType == varCurrency) {
    Currency c;
    if (TryStrToCurr(s, c, fs)) return c == std::get<Currency>(number->fValue);
  }
  double d;
  if (!TryStrToFloat(s, d, fs)) return false;
  return d == number->ToDouble();
}

String VarToStr(const Variant& value) {
  switch (value.fType) {
    case varBoolean:
      return std::get<bool>(value.fValue) ? u"True" : u"False";
    case varInt64:
    case varInteger:
    case varSmallint:
    case varWord:
    case varByte:
      return IntToStr(std::get<std::int64_t>(value.fValue));
    case varDouble:
      return FloatToStr(std::get<double>(value.fValue));
    case varCurrency:
      return CurrToStr(std::get<Currency>(value.fValue));
    case varDate:
      return DateTimeToStr(std::get<double>(value.fValue));
    case varUString:
    case varOleStr:
      return std::get<String>(value.fValue);
    default:
      if (value.IsArray()) value.CastError(u"String");
      return String();
  }
}

String BytesToText(const TBytes& bytes) { return String(bytes.begin(), bytes.end()); }

// On failure bytes keeps the characters converted so far, and its size equals the place reported
// in badAt. On success badAt is left alone.
bool TryTextToBytes(const String& text, TBytes& bytes, size_t* badAt) {
  bytes.clear();
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 255) {
      if (badAt) *badAt = i;
      return false;
    }
    bytes.push_back(std::uint8_t(text[i]));
  }
  return true;
}

String VarToText(const Variant& value) { return value.IsByteArray() ? BytesToText(value.Bytes()) : VarToStr(value); }

// Takes the array flag off and names the element kind by a second call: 0x2011 becomes "Array "
// plus the name of 0x0011, "Byte".
String VarTypeName(TVariantType type) {
  if (type & varArray) return u"Array " + VarTypeName(TVariantType(type & ~varArray));
  switch (type) {
    case varEmpty:
      return u"Empty";
    case varNull:
      return u"Null";
    case varSmallint:
      return u"Smallint";
    case varInteger:
      return u"Integer";
    case varDouble:
      return u"Double";
    case varCurrency:
      return u"Currency";
    case varDate:
      return u"Date";
    case varOleStr:
      return u"OleStr";
    case varBoolean:
      return u"Boolean";
    case varVariant:
      return u"Variant";
    case varByte:
      return u"Byte";
    case varWord:
      return u"Word";
    case varInt64:
      return u"Int64";
    case varUString:
      return u"String";
    default:
      break;
  }
  return u"Unknown";
}

bool TryISOStrToDateTime(const String& text, TDateTime& value) {
  const String s = Trim(text);
  size_t i = 0;
  TDateTime date = 0, time = 0;
  // A colon in the third place marks a time without a date, since a four-digit year has a digit
  // there. The result then has day 0.
  if (s.size() >= 3 && s[2] == u':') {
    if (!ReadTime(s, i, time) || i != s.size()) return false;
    value = time;
    return true;
  }
  int y, m, d;
  if (!ReadDigits(s, i, 4, y) || i >= s.size() || s[i++] != u'-' || !ReadDigits(s, i, 2, m) || i >= s.size() ||
      s[i++] != u'-' || !ReadDigits(s, i, 2, d) || !TryEncodeDate(y, m, d, date))
    return false;
  // A date may end here; otherwise one blank or 'T' and a complete time have to follow. value is
  // written only after the whole text has been accepted.
  if (i < s.size()) {
    if (s[i] != u' ' && s[i] != u'T') return false;
    ++i;
    if (!ReadTime(s, i, time) || i != s.size()) return false;
  }
  // Before 1899-12-30 the fraction counts forward from the day, as the platform's dates do.
  value = date < 0 ? date - time : date + time;
  return true;
}

String ISODateTimeToStr(TDateTime value) {
  int y, m, d, h, n, sec, ms;
  DecodeDateTime(value, y, m, d, h, n, sec, ms);
  const TFormatSettings fs = TFormatSettings::Invariant();  // ':' whatever the process settings say
  if (h == 0 && n == 0 && sec == 0 && ms == 0) return FormatDateTime(u"yyyy-mm-dd", value, fs);
  return FormatDateTime(ms ? u"yyyy-mm-dd hh:nn:ss.zzz" : u"yyyy-mm-dd hh:nn:ss", value, fs);
}
