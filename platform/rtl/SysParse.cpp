#include "platform/rtl/SysParse.h"

#include <charconv>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/rtl/SysExceptions.h"

namespace {

// A decimal number as read from text: value = +-0.D1D2D3... x 10^Exp10, with the significant
// digits D free of leading zeros (empty for zero). Keeping the digits lets doubles be rounded
// once by from_chars and currency be scaled without any binary step.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  std::int64_t Exp10 = 0;
};

struct TScan {
  TDecimal Value;        // the longest valid prefix
  size_t Stop = 0;       // index of the first character not taken
  bool Complete = false; // false when the text stopped where a digit was still needed
};

// Exponents are clamped here: far beyond any representable value, far from int64 overflow.
constexpr std::int64_t kExponentClamp = 1'000'000'000'000;

// Reads sign, digits with one decimal separator, and an exponent, from index i on.
TScan ScanDecimal(const String& s, size_t i, Char separator) {
  TScan r;
  const size_t n = s.size();
  if (i < n && (s[i] == u'+' || s[i] == u'-')) r.Value.Negative = s[i++] == u'-';
  bool anyDigit = false, point = false;
  std::int64_t fractionDigits = 0;
  for (; i < n; ++i) {
    if (IsDigit(s[i])) {
      anyDigit = true;
      if (point) ++fractionDigits;
      if (!r.Value.Digits.empty() || s[i] != u'0') r.Value.Digits.push_back(char(s[i]));
    } else if (s[i] == separator && !point) {
      point = true;
    } else {
      break;
    }
  }
  r.Stop = i;
  if (!anyDigit) return r;
  r.Complete = true;
  const std::int64_t mantissaExp10 = std::int64_t(r.Value.Digits.size()) - fractionDigits;
  r.Value.Exp10 = mantissaExp10;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool negExp = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negExp = s[i++] == u'-';
    if (i >= n || !IsDigit(s[i])) {
      // "12e": the mantissa stands as the value read, the exponent's digit is missing.
      r.Stop = i;
      r.Complete = false;
      return r;
    }
    std::int64_t e = 0;
    for (; i < n && IsDigit(s[i]); ++i)
      if (e < kExponentClamp) e = e * 10 + (s[i] - u'0');
    r.Value.Exp10 = mantissaExp10 + (negExp ? -e : e);
    r.Stop = i;
  }
  return r;
}

double SignedZero(bool negative) { return negative ? -0.0 : 0.0; }

// False when the value is too large for a double; too small reads as (signed) zero.
bool DecimalToDouble(const TDecimal& d, double& v) {
  if (d.Digits.empty()) {
    v = SignedZero(d.Negative);
    return true;
  }
  // 0.D x 10^Exp10 lies in [10^(Exp10-1), 10^Exp10): decide the far cases without from_chars.
  if (d.Exp10 > 310) return false;
  if (d.Exp10 < -330) {
    v = SignedZero(d.Negative);
    return true;
  }
  std::string text;
  text.reserve(d.Digits.size() + 12);
  if (d.Negative) text += '-';
  text += "0.";
  text += d.Digits;
  text += 'e';
  text += std::to_string(d.Exp10);
  double out = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  if (res.ec == std::errc::result_out_of_range) {
    if (d.Exp10 > 0) return false;
    out = SignedZero(d.Negative);
  } else if (res.ec != std::errc()) {
    return false;
  }
  v = out;
  return true;
}

// Scales by 10^4 on the digits and rounds half to even; false outside the range of Currency.
bool DecimalToCurrency(const TDecimal& d, Currency& c) {
  if (d.Digits.empty()) {
    c = Currency();
    return true;
  }
  const std::int64_t whole = d.Exp10 + 4;  // digits before the point of the scaled value
  if (whole > 19) return false;
  const std::string& digits = d.Digits;
  const auto len = std::int64_t(digits.size());
  std::uint64_t mag = 0;
  for (std::int64_t k = 0; k < whole; ++k) mag = mag * 10 + (k < len ? digits[size_t(k)] - '0' : 0);
  // The first dropped digit decides; a 5 with nothing after it goes to the even neighbour.
  if (whole >= 0 && whole < len) {
    const char first = digits[size_t(whole)];
    bool up = first > '5';
    if (first == '5') {
      up = (mag & 1) != 0;
      for (size_t k = size_t(whole) + 1; k < digits.size() && !up; ++k) up = digits[k] != '0';
    }
    if (up) ++mag;
  }
  const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + (d.Negative ? 1 : 0);
  if (mag > limit) return false;
  c = Currency::FromRaw(d.Negative ? std::int64_t(0 - mag) : std::int64_t(mag));
  return true;
}

// TextToFloat: the whole text, blanks around it allowed, must be one number.
bool TextToDecimal(const String& s, Char separator, TDecimal& d) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  TScan r = ScanDecimal(s, i, separator);
  if (!r.Complete) return false;
  size_t j = r.Stop;
  while (j < s.size() && IsBlank(s[j])) ++j;
  if (j != s.size()) return false;
  d = std::move(r.Value);
  return true;
}

[[noreturn]] void RaiseInvalidFloat(const String& s) {
  throw EConvertError(u"'" + s + u"' is not a valid floating point value");
}

[[noreturn]] void RaiseInvalidInteger(const String& s) {
  throw EConvertError(u"'" + s + u"' is not a valid integer value");
}

int HexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Delphi's integer Val. Returns the code; V receives the value read so far even on failure.
template <typename T>
int ValInteger(const String& s, T& v) {
  using U = std::make_unsigned_t<T>;
  constexpr int kBits = std::numeric_limits<U>::digits;
  const size_t n = s.size();
  size_t i = 0;
  while (i < n && s[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  U mag = 0;
  auto result = [&](int code) {
    v = T(negative ? U(0 - mag) : mag);  // modular, so hexadecimal keeps its bit pattern
    return code;
  };
  if (i >= n) return result(int(i) + 1);
  // A decimal magnitude may reach 2^(bits-1) only with a minus sign.
  const U limit = U(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
  for (; i < n; ++i) {
    const int pos = int(i) + 1;
    const int digit = hex ? HexDigit(s[i]) : (IsDigit(s[i]) ? s[i] - u'0' : -1);
    if (digit < 0) return result(pos);
    if (hex) {
      if ((mag >> (kBits - 4)) != 0) return result(pos);
      mag = U(mag << 4) | U(digit);
    } else {
      if (mag > (limit - U(digit)) / 10) return result(pos);
      mag = U(mag * 10 + U(digit));
    }
  }
  return result(0);
}

}  // namespace

// --- Floating point -----------------------------------------------------------------------------

bool TryStrToFloat(const String& s, double& value, const TFormatSettings& fs) {
  TDecimal d;
  double v;
  if (!TextToDecimal(s, fs.DecimalSeparator, d) || !DecimalToDouble(d, v)) return false;
  value = v;
  return true;
}

bool TryStrToFloat(const String& s, double& value) { return TryStrToFloat(s, value, FormatSettings); }

double StrToFloat(const String& s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) RaiseInvalidFloat(s);
  return v;
}

double StrToFloat(const String& s) { return StrToFloat(s, FormatSettings); }

double StrToFloatDef(const String& s, double def, const TFormatSettings& fs) {
  TryStrToFloat(s, def, fs);
  return def;
}

double StrToFloatDef(const String& s, double def) { return StrToFloatDef(s, def, FormatSettings); }

// --- Currency -------------------------------------------------------------------------------------

bool TryStrToCurr(const String& s, Currency& value, const TFormatSettings& fs) {
  TDecimal d;
  Currency c;
  if (!TextToDecimal(s, fs.DecimalSeparator, d) || !DecimalToCurrency(d, c)) return false;
  value = c;
  return true;
}

bool TryStrToCurr(const String& s, Currency& value) { return TryStrToCurr(s, value, FormatSettings); }

Currency StrToCurr(const String& s, const TFormatSettings& fs) {
  Currency c;
  if (!TryStrToCurr(s, c, fs)) RaiseInvalidFloat(s);
  return c;
}

Currency StrToCurr(const String& s) { return StrToCurr(s, FormatSettings); }

Currency StrToCurrDef(const String& s, Currency def, const TFormatSettings& fs) {
  TryStrToCurr(s, def, fs);
  return def;
}

Currency StrToCurrDef(const String& s, Currency def) { return StrToCurrDef(s, def, FormatSettings); }

// --- Integers -----------------------------------------------------------------------------------

bool TryStrToInt(const String& s, int& value) {
  int v, code;
  Val(s, v, code);
  if (code != 0) return false;
  value = v;
  return true;
}

int StrToInt(const String& s) {
  int v;
  if (!TryStrToInt(s, v)) RaiseInvalidInteger(s);
  return v;
}

int StrToIntDef(const String& s, int def) {
  TryStrToInt(s, def);
  return def;
}

bool TryStrToInt64(const String& s, std::int64_t& value) {
  std::int64_t v;
  int code;
  Val(s, v, code);
  if (code != 0) return false;
  value = v;
  return true;
}

std::int64_t StrToInt64(const String& s) {
  std::int64_t v;
  if (!TryStrToInt64(s, v)) RaiseInvalidInteger(s);
  return v;
}

std::int64_t StrToInt64Def(const String& s, std::int64_t def) {
  TryStrToInt64(s, def);
  return def;
}

// --- Val ----------------------------------------------------------------------------------------

void Val(const String& s, double& v, int& code) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  const TScan r = ScanDecimal(s, i, u'.');
  if (!DecimalToDouble(r.Value, v)) {
    v = 0;
    code = int(r.Stop) + 1;
    return;
  }
  code = r.Complete && r.Stop == s.size() ? 0 : int(r.Stop) + 1;
}

void Val(const String& s, int& v, int& code) { code = ValInteger(s, v); }

void Val(const String& s, std::int64_t& v, int& code) { code = ValInteger(s, v); }
