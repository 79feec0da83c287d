#include "platform/rtl/SysFloatFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Significant digits a double contributes; Currency's int64 needs up to 19.
constexpr int kDoubleDigits = 18;
constexpr int kCurrencyDigits = 19;
constexpr int kMaxDigits = 20;
// Integer digits beyond which a non-scientific format section gives up and shows general text.
constexpr int kMaxFixedExponent = 18;
constexpr int kGeneralPrecision = 15;

// value = 0.d1 d2 ... dn x 10^Exponent, with no trailing zeros; zero has no digits and is never
// negative, so a value that rounds away to nothing loses its sign.
struct TDecimal {
  char Digits[kMaxDigits];
  int Count = 0;
  int Exponent = 0;
  bool Negative = false;

  bool IsZero() const { return Count == 0; }
  char DigitAt(int index) const { return index >= 0 && index < Count ? Digits[index] : '0'; }
  // Place k >= 1 is the 10^(k-1) digit, place -j the 10^-j digit.
  char Place(int k) const { return DigitAt(k > 0 ? Exponent - k : Exponent - k - 1); }
  int Decimals() const { return std::max(0, Count - Exponent); }

  void SetZero() {
    Count = 0;
    Exponent = 0;
    Negative = false;
  }
  void StripTrailingZeros() {
    while (Count > 0 && Digits[Count - 1] == '0') --Count;
    if (Count == 0) SetZero();
  }
  // Keeps the first `keep` digits, rounding half away from zero on the digits held.
  void RoundTo(int keep) {
    if (keep >= Count) return;
    if (keep < 0) return SetZero();
    const bool up = Digits[keep] >= '5';
    Count = keep;
    if (up) {
      int i = keep - 1;
      while (i >= 0 && Digits[i] == '9') --i;
      if (i < 0) {
        Digits[0] = '1';
        Count = 1;
        ++Exponent;
      } else {
        ++Digits[i];
        Count = i + 1;
      }
    }
    StripTrailingZeros();
  }
};

TDecimal DecimalFromDouble(double v) {
  TDecimal d;
  if (v == 0) return d;
  // 18 significant digits, correctly rounded from the binary value: "d.ddddddddddddddddde-xx".
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 kDoubleDigits - 1);
  d.Digits[0] = buf[0];
  std::memcpy(d.Digits + 1, buf + 2, kDoubleDigits - 1);
  d.Count = kDoubleDigits;
  const char* e = buf + 2 + (kDoubleDigits - 1) + 1;  // after 'e'
  int exp = 0;
  std::from_chars(*e == '+' ? e + 1 : e, res.ptr, exp);
  d.Exponent = exp + 1;
  d.Negative = std::signbit(v);
  d.StripTrailingZeros();
  return d;
}

TDecimal DecimalFromCurrency(Currency c) {
  TDecimal d;
  const std::int64_t raw = c.Raw();
  const std::uint64_t mag = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
  if (mag == 0) return d;
  const auto res = std::to_chars(d.Digits, d.Digits + kMaxDigits, mag);
  d.Count = int(res.ptr - d.Digits);
  d.Exponent = d.Count - 4;
  d.Negative = raw < 0;
  d.StripTrailingZeros();
  return d;
}

// Collects the output in place and makes one String at the end; long texts spill to the heap.
class TTextBuilder {
 public:
  void Add(Char c) {
    if (fLen < kInline)
      fBuf[fLen++] = c;
    else
      Spill().push_back(c);
  }
  void Add(const Char* b, const Char* e) {
    for (; b != e; ++b) Add(*b);
  }
  void Add(const String& s) { Add(s.data(), s.data() + s.size()); }
  String Text() {
    if (fSpilled) return std::move(fSpill);
    return String(fBuf, fLen);
  }

 private:
  static constexpr int kInline = 64;
  String& Spill() {
    if (!fSpilled) {
      fSpill.reserve(2 * kInline);
      fSpill.assign(fBuf, fLen);
      fSpilled = true;
    }
    return fSpill;
  }
  Char fBuf[kInline];
  int fLen = 0;
  bool fSpilled = false;
  String fSpill;
};

void PutSeparator(TTextBuilder& out, Char c) {
  if (c != 0) out.Add(c);
}

// One integer digit; the thousands separator follows the digits of places 4, 7, 10...
void PutIntegerPlace(TTextBuilder& out, const TDecimal& d, int place, Char thousands) {
  out.Add(Char(d.Place(place)));
  if (thousands != 0 && place > 1 && (place - 1) % 3 == 0) out.Add(thousands);
}

void PutExponent(TTextBuilder& out, int exponent, bool plus, int minDigits) {
  if (exponent < 0)
    out.Add(u'-');
  else if (plus)
    out.Add(u'+');
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -std::int64_t(exponent) : exponent);
  for (int n = int(res.ptr - buf); n < minDigits; ++n) out.Add(u'0');
  for (const char* p = buf; p != res.ptr; ++p) out.Add(Char(*p));
}

// "ddd.dd" with exactly `decimals` decimals and at least one integer digit; no sign.
void PutFixed(TTextBuilder& out, const TDecimal& d, int decimals, Char thousands, const TFormatSettings& fs) {
  if (d.Exponent <= 0 || d.IsZero())
    out.Add(u'0');
  else
    for (int k = d.Exponent; k >= 1; --k) PutIntegerPlace(out, d, k, thousands);
  if (decimals <= 0) return;
  PutSeparator(out, fs.DecimalSeparator);
  for (int j = 1; j <= decimals; ++j) out.Add(Char(d.Place(-j)));
}

// General text of a value already rounded to `precision` digits: fixed while the integer digits
// fit and the value is at least 0.0001, otherwise "d.dddE[-]x"; no sign.
void PutGeneral(TTextBuilder& out, const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  if (d.IsZero()) return out.Add(u'0');
  if (d.Exponent > precision || d.Exponent < -3) {
    out.Add(Char(d.Digits[0]));
    if (d.Count > 1) {
      PutSeparator(out, fs.DecimalSeparator);
      for (int i = 1; i < d.Count; ++i) out.Add(Char(d.Digits[i]));
    }
    out.Add(u'E');
    PutExponent(out, d.Exponent - 1, false, expDigits);
  } else {
    PutFixed(out, d, d.Decimals(), 0, fs);
  }
}

// "d.dddE+xx" with `precision` digits; no sign.
void PutScientific(TTextBuilder& out, const TDecimal& d, int precision, int expDigits, const TFormatSettings& fs) {
  out.Add(Char(d.DigitAt(0)));
  if (precision > 1) {
    PutSeparator(out, fs.DecimalSeparator);
    for (int i = 1; i < precision; ++i) out.Add(Char(d.DigitAt(i)));
  }
  out.Add(u'E');
  PutExponent(out, d.IsZero() ? 0 : d.Exponent - 1, true, expDigits);
}

// Currency layouts: '$' stands for CurrencyString, '1' for the amount.
constexpr const char16_t* kPositiveCurrency[4] = {u"$1", u"1$", u"$ 1", u"1 $"};
constexpr const char16_t* kNegativeCurrency[16] = {
    u"($1)", u"-$1", u"$-1", u"$1-", u"(1$)", u"-1$", u"1-$", u"1$-",
    u"-1 $", u"-$ 1", u"1 $-", u"$ 1-", u"$ -1", u"1- $", u"($ 1)", u"(1 $)"};

String PlaceCurrency(const String& amount, bool negative, const TFormatSettings& fs) {
  const char16_t* layout = negative ? kNegativeCurrency[fs.NegCurrFormat >= 0 && fs.NegCurrFormat < 16 ? fs.NegCurrFormat : 1]
                                    : kPositiveCurrency[fs.CurrencyFormat >= 0 && fs.CurrencyFormat < 4 ? fs.CurrencyFormat : 0];
  TTextBuilder out;
  for (const char16_t* p = layout; *p; ++p) {
    if (*p == u'$')
      out.Add(fs.CurrencyString);
    else if (*p == u'1')
      out.Add(amount);
    else
      out.Add(*p);
  }
  return out.Text();
}

String FormatDecimal(TDecimal d, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  TTextBuilder out;
  switch (format) {
    case TFloatFormat::ffExponent:
      d.RoundTo(precision);
      if (d.Negative) out.Add(u'-');
      PutScientific(out, d, precision, std::clamp(digits, 0, 4), fs);
      return out.Text();
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      d.RoundTo(std::min(precision, d.Exponent + digits));
      const bool currency = format == TFloatFormat::ffCurrency;
      if (d.Negative && !currency) out.Add(u'-');
      if (d.Exponent > precision)
        PutGeneral(out, d, precision, 0, fs);
      else
        PutFixed(out, d, digits, format == TFloatFormat::ffFixed ? 0 : fs.ThousandSeparator, fs);
      return currency ? PlaceCurrency(out.Text(), d.Negative, fs) : out.Text();
    }
    case TFloatFormat::ffGeneral:
    default:
      d.RoundTo(precision);
      if (d.Negative) out.Add(u'-');
      PutGeneral(out, d, precision, std::clamp(digits, 0, 4), fs);
      return out.Text();
  }
}

// NAN, INF and -INF; empty for finite values.
String SpecialText(double v) {
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return v < 0 ? u"-INF" : u"INF";
  return String();
}

// --- Format text ------------------------------------------------------------------------------

enum class TTokenKind { Zero, Hash, Point, Comma, Exponent, Quoted, Literal };

struct TToken {
  TTokenKind Kind;
  const Char* End;        // where the next token starts
  const Char* TextBegin;  // Quoted: the text between the quotes; Literal: the character
  const Char* TextEnd;
  bool Plus = false;      // Exponent: "E+" shows the sign of positive exponents
  int ZeroCount = 0;      // Exponent: the '0's after the sign, the minimum exponent digits
};

// The one reading of a format text, shared by section splitting, scanning and output so the
// three always agree on what is a placeholder.
TToken NextToken(const Char* p, const Char* end) {
  const Char c = *p;
  switch (c) {
    case u'0': return {TTokenKind::Zero, p + 1, p, p + 1};
    case u'#': return {TTokenKind::Hash, p + 1, p, p + 1};
    case u'.': return {TTokenKind::Point, p + 1, p, p + 1};
    case u',': return {TTokenKind::Comma, p + 1, p, p + 1};
    case u'"':
    case u'\'': {
      const Char* q = std::find(p + 1, end, c);
      return {TTokenKind::Quoted, q == end ? end : q + 1, p + 1, q};
    }
    case u'E':
    case u'e':
      if (p + 1 < end && (p[1] == u'+' || p[1] == u'-')) {
        TToken t{TTokenKind::Exponent, p + 2, p, p + 1, p[1] == u'+'};
        while (t.End < end && *t.End == u'0') {
          ++t.End;
          ++t.ZeroCount;
        }
        return t;
      }
      break;
    default:
      break;
  }
  return {TTokenKind::Literal, p + 1, p, p + 1};
}

bool IsSectionBreak(const TToken& t) { return t.Kind == TTokenKind::Literal && *t.TextBegin == u';'; }

struct TSection {
  const Char* Begin;
  const Char* End;
  int DigitCount = 0;    // placeholders
  int DecimalIndex = 0;  // placeholders before the decimal point
  int FirstZero = 0;     // index of the first '0' placeholder (DigitCount when none)
  int LastZero = 0;      // index after the last '0' placeholder
  bool Grouping = false;
  bool Scientific = false;
};

// The bounds of section `index` (0 positive, 1 negative, 2 zero); an absent or empty section is
// the first one.
TSection FindSection(const Char* begin, const Char* end, int index) {
  const Char* start = begin;
  int current = 0;
  const Char* p = begin;
  while (p < end) {
    const TToken t = NextToken(p, end);
    if (IsSectionBreak(t)) {
      if (current == index) break;
      ++current;
      start = t.End;
    }
    p = t.End;
  }
  TSection s{start, p};
  if (current != index || (index > 0 && start == p)) {
    // Absent or empty: the first section.
    s.Begin = begin;
    s.End = begin;
    while (s.End < end) {
      const TToken t = NextToken(s.End, end);
      if (IsSectionBreak(t)) break;
      s.End = t.End;
    }
  }
  return s;
}

void ScanSection(TSection& s) {
  int decimalIndex = -1;
  int firstZero = -1;
  for (const Char* p = s.Begin; p < s.End;) {
    const TToken t = NextToken(p, s.End);
    switch (t.Kind) {
      case TTokenKind::Zero:
        if (firstZero < 0) firstZero = s.DigitCount;
        s.LastZero = ++s.DigitCount;
        break;
      case TTokenKind::Hash: ++s.DigitCount; break;
      case TTokenKind::Point:
        if (decimalIndex < 0) decimalIndex = s.DigitCount;
        break;
      case TTokenKind::Comma: s.Grouping = true; break;
      case TTokenKind::Exponent: s.Scientific = true; break;
      default: break;
    }
    p = t.End;
  }
  s.DecimalIndex = decimalIndex < 0 ? s.DigitCount : decimalIndex;
  s.FirstZero = firstZero < 0 ? s.DigitCount : firstZero;
}

// Rounds the value to what the section shows: its placeholder count in significant digits when
// scientific, else its decimal placeholders.
void RoundForSection(TDecimal& d, const TSection& s) {
  if (s.Scientific)
    d.RoundTo(std::clamp(s.DigitCount, 1, kMaxDigits));
  else
    d.RoundTo(d.Exponent + (s.DigitCount - s.DecimalIndex));
}

void ApplySection(TTextBuilder& out, const TSection& s, const TDecimal& value, bool minus, const TFormatSettings& fs) {
  if (minus) out.Add(u'-');
  // Scientific sections show the digits as if the value had DecimalIndex integer digits.
  TDecimal d = value;
  if (s.Scientific && !d.IsZero()) d.Exponent = s.DecimalIndex;
  const int exponent = value.IsZero() ? 0 : value.Exponent - s.DecimalIndex;
  const int intPlaces = s.DecimalIndex;
  const int valueInt = d.IsZero() ? 0 : std::max(d.Exponent, 0);
  const int requiredInt = std::max(0, intPlaces - s.FirstZero);
  const int requiredDec = std::max(0, s.LastZero - intPlaces);
  const int valueDec = d.Decimals();
  const Char thousands = s.Grouping && !s.Scientific ? fs.ThousandSeparator : Char(0);
  bool pointShown = false;
  int placeholder = 0;
  for (const Char* p = s.Begin; p < s.End;) {
    const TToken t = NextToken(p, s.End);
    p = t.End;
    switch (t.Kind) {
      case TTokenKind::Zero:
      case TTokenKind::Hash:
        // Integer digits beyond the placeholders all go out at the first one.
        if (placeholder == 0)
          for (int k = valueInt; k > intPlaces; --k) PutIntegerPlace(out, d, k, thousands);
        if (placeholder < intPlaces) {
          const int k = intPlaces - placeholder;
          if (k <= valueInt || k <= requiredInt) PutIntegerPlace(out, d, k, thousands);
        } else {
          const int j = placeholder - intPlaces + 1;
          if (j <= requiredDec || j <= valueDec) {
            if (!pointShown) PutSeparator(out, fs.DecimalSeparator);
            pointShown = true;
            out.Add(Char(d.Place(-j)));
          }
        }
        ++placeholder;
        break;
      case TTokenKind::Point:
      case TTokenKind::Comma: break;
      case TTokenKind::Exponent:
        out.Add(*t.TextBegin);
        PutExponent(out, exponent, t.Plus, std::min(t.ZeroCount, 4));
        break;
      case TTokenKind::Quoted:
      case TTokenKind::Literal: out.Add(t.TextBegin, t.TextEnd); break;
    }
  }
}

// The format-text engine for both doubles and Currency; `generalPrecision` is the precision of
// the general text used when the format is empty or the value is too large for it.
String FormatWithPattern(const String& format, const TDecimal& value, int generalPrecision,
                         const TFormatSettings& fs) {
  if (format.empty()) return FormatDecimal(value, TFloatFormat::ffGeneral, generalPrecision, 0, fs);
  const Char* begin = format.data();
  const Char* end = begin + format.size();
  const int index = value.IsZero() ? 2 : value.Negative ? 1 : 0;
  TSection s = FindSection(begin, end, index);
  ScanSection(s);
  TDecimal d = value;
  RoundForSection(d, s);
  if (d.IsZero() && index != 2) {
    // Rounded away: shown as zero, never as "-0.00".
    s = FindSection(begin, end, 2);
    ScanSection(s);
  }
  if (!s.Scientific && d.Exponent > kMaxFixedExponent)
    return FormatDecimal(value, TFloatFormat::ffGeneral, generalPrecision, 0, fs);
  TTextBuilder out;
  ApplySection(out, s, d, d.Negative && s.Begin == begin, fs);
  return out.Text();
}

}  // namespace

String FloatToStr(double value) { return FloatToStr(value, FormatSettings); }
String FloatToStr(double value, const TFormatSettings& fs) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, kGeneralPrecision, 0, fs);
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}
String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  return FormatDecimal(DecimalFromDouble(value), format, std::clamp(precision, 1, kDoubleDigits), digits, fs);
}

String FormatFloat(const String& format, double value) { return FormatFloat(format, value, FormatSettings); }
String FormatFloat(const String& format, double value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  return FormatWithPattern(format, DecimalFromDouble(value), kGeneralPrecision, fs);
}

String FormatCurr(const String& format, Currency value) { return FormatCurr(format, value, FormatSettings); }
String FormatCurr(const String& format, Currency value, const TFormatSettings& fs) {
  return FormatWithPattern(format, DecimalFromCurrency(value), kCurrencyDigits, fs);
}

String CurrToStr(Currency value) { return CurrToStr(value, FormatSettings); }
String CurrToStr(Currency value, const TFormatSettings& fs) {
  return CurrToStrF(value, TFloatFormat::ffGeneral, 0, fs);
}

String CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings);
}
String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
  return FormatDecimal(DecimalFromCurrency(value), format, kCurrencyDigits, digits, fs);
}
