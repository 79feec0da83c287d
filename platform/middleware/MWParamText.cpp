/*
 * Converts values to text and back for requests, and packs a parameter list into one string.
 * Writing runs from MWParamsToString through MWValueToText, which picks a layout by variant type,
 * to MWQuoteItem; MWSplitQuoted undoes the quoting and joining. The number readers share one path:
 * trim and check for ASCII, skip a leading plus, parse, then insist that the whole text was used
 * up. Parsing goes through an ASCII copy, while errors quote the text as it was given. The
 * functions keep no state between calls.
 */
#include "platform/middleware/MWParamText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "platform/middleware/MWRequest.h"
#include "platform/rtl/SysParse.h"

namespace {

// Being noreturn, it lets the readers call it in a failed test and go on below as if the text were
// good.
[[noreturn]] void MWTextRaise(const String& text, const char16_t* what) {
  throw EMWServerException(MWRequestErrorCode, u"'" + text + u"' is not a valid " + what + u" value");
}

// The shortest decimal digits that read back to the same double, laid out as the platform's
// general format does: plain digits from 1E-4 up to below 1E15, else mantissa 'E' exponent.
String MWFloatText(double value, Char decimalSeparator) {
  // NaN and infinities leave first, because the code below relies on a mantissa and an 'e' being
  // present in what to_chars writes.
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value < 0 ? u"-INF" : u"INF";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string sci(buf, res.ptr);  // "-d.ddde+xx"
  const size_t e = sci.find('e');
  const bool negative = sci[0] == '-';
  std::string digits;
  // Collects the bare significant digits: 1234.5 arrives as "1.2345e+03" and leaves digits "12345"
  // with exponent 3.
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  const int exponent = std::stoi(sci.substr(e + 1));  // of the first digit
  String out;
  if (negative) out += u'-';
  const int count = int(digits.size());
  if (exponent >= -4 && exponent < 15) {
    // 0.00015 has digits "15" and exponent -4, so three zeros follow the separator before the
    // digits.
    if (exponent < 0) {
      out += u'0';
      out += decimalSeparator;
      out.append(size_t(-exponent - 1), u'0');
      out += AsciiToString(digits);
    } else if (count <= exponent + 1) {
      // A whole number: 1200 has digits "12" and exponent 3, so two zeros fill it up to four
      // places.
      out += AsciiToString(digits);
      out.append(size_t(exponent + 1 - count), u'0');
    } else {
      // The point falls inside the digits: "12345" with exponent 3 is cut after four digits,
      // giving 1234.5.
      out += AsciiToString(digits.substr(0, size_t(exponent + 1)));
      out += decimalSeparator;
      out += AsciiToString(digits.substr(size_t(exponent + 1)));
    }
  } else {
    // One digit stands before the separator, and a lone digit gets no separator at all: 1E15, but
    // 1.5E-7.
    out += Char(digits[0]);
    if (count > 1) {
      out += decimalSeparator;
      out += AsciiToString(digits.substr(1));
    }
    out += u'E';
    out += IntToStr(exponent);
  }
  return out;
}

// Exact: the scaled integer's digits, at most four decimals, trailing zeros dropped.
String MWCurrencyText(Currency value, Char decimalSeparator) {
  const std::int64_t raw = value.Raw();
  // Negating as unsigned keeps the lowest 64-bit value well defined; its magnitude does not fit in
  // the signed type.
  const std::uint64_t magnitude = raw < 0 ? 0 - std::uint64_t(raw) : std::uint64_t(raw);
  String out = raw < 0 ? u"-" : u"";
  out += UIntToStr(magnitude / Currency::Scale);
  std::uint64_t fraction = magnitude % Currency::Scale;
  if (fraction != 0) {
    // Counts the decimals left after dropping zeros. A fraction of 500 becomes 5 with two places,
    // so one zero is put back in front and the text ends in "05".
    int places = 4;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --places;
    }
    String decimals = UIntToStr(fraction);
    out += decimalSeparator;
    out.append(size_t(places) - decimals.size(), u'0');
    out += decimals;
  }
  return out;
}

// Pads with zeros on the left up to width; the min keeps the unsigned subtraction from wrapping
// when the number is already wider, and such a number is written whole.
void MWPutDigits(String& out, int value, int width) {
  String digits = IntToStr(value);
  out.append(size_t(width) - std::min(size_t(width), digits.size()), u'0');
  out += digits;
}

// Fixed widths stand in for separators: 5 March 2024, 07:08:09.045 becomes "20240305070809045",
// which MWTextToDateTime cuts apart by position.
String MWDateTimeText(TDateTime value) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  String out;
  MWPutDigits(out, y, 4);
  MWPutDigits(out, m, 2);
  MWPutDigits(out, d, 2);
  MWPutDigits(out, h, 2);
  MWPutDigits(out, n, 2);
  MWPutDigits(out, s, 2);
  MWPutDigits(out, ms, 3);
  return out;
}

// The text without surrounding blanks as ASCII, or false when it holds any other character.
bool MWNumberChars(const String& text, std::string& out) {
  const String trimmed = Trim(text);
  out.clear();
  for (Char c : trimmed) {
    if (c > 0x7F) return false;
    out += char(c);
  }
  return true;
}

// The first ',' or '.' becomes the decimal point; the rest must be a plain decimal number.
bool MWReadDecimalText(const String& text, std::string& ascii) {
  if (!MWNumberChars(text, ascii)) return false;
  const size_t sep = ascii.find_first_of(",.");
  if (sep != std::string::npos) ascii[sep] = '.';
  for (char c : ascii)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
  return !ascii.empty();
}

// Case-insensitive against an upper-case word.
bool MWSameUpper(const std::string& ascii, const char* word) {
  size_t i = 0;
  for (; word[i] != 0; ++i) {
    if (i >= ascii.size()) return false;
    const char c = ascii[i] >= 'a' && ascii[i] <= 'z' ? char(ascii[i] - 'a' + 'A') : ascii[i];
    if (c != word[i]) return false;
  }
  return i == ascii.size();
}

// from_chars takes a '-' but no '+': skips one '+' that a digit follows.
const char* MWNumberStart(const std::string& ascii) {
  if (ascii.size() > 1 && ascii[0] == '+' && ascii[1] != '+' && ascii[1] != '-') return ascii.data() + 1;
  return ascii.data();
}

// The caller must have checked that the range lies inside the text and holds only digits; nothing
// is tested here.
int MWDigitsAt(const String& text, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - u'0');
  return value;
}

}  // namespace

// Changes a local copy, so the process-wide settings stay as they are. Of the fields set here,
// MWValueToText itself uses only DecimalSeparator.
TFormatSettings MWPrivateFormatSettings() {
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = Char(0);
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 1;
  fs.CurrencyDecimals = 4;
  fs.CurrencyString = String();
  return fs;
}

String MWValueToText(const Variant& value, const TFormatSettings& fs) {
  // Byte arrays are taken out before the switch, where an array ends in the exception.
  if (value.IsByteArray()) return BytesToText(value.Bytes());
  switch (value.VarType()) {
    case varEmpty:
    case varNull:
      return String();
    case varBoolean:
      return value.ToBoolean() ? u"True" : u"False";
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
    case varInt64:
      return IntToStr(value.ToInt64());
    case varDouble:
      return MWFloatText(value.ToDouble(), fs.DecimalSeparator);
    case varCurrency:
      return MWCurrencyText(value.ToCurrency(), fs.DecimalSeparator);
    case varDate:
      return MWDateTimeText(value.ToDateTime());
    case varOleStr:
    case varUString:
      return VarToStr(value);
    case varVariant:
    case varArray:
      break;
  }
  throw EMWException(MWRequestErrorCode, u"A value of type " + VarTypeName(value.VarType()) + u" has no text form");
}

double MWTextToFloat(const String& text) {
  std::string ascii;
  if (!MWNumberChars(text, ascii)) MWTextRaise(text, u"floating point");
  // The special words are compared before MWReadDecimalText, whose character check refuses their
  // letters; that call then fills ascii afresh from the text.
  if (MWSameUpper(ascii, "NAN")) return std::nan("");
  if (MWSameUpper(ascii, "INF") || MWSameUpper(ascii, "+INF")) return HUGE_VAL;
  if (MWSameUpper(ascii, "-INF")) return -HUGE_VAL;
  if (!MWReadDecimalText(text, ascii)) MWTextRaise(text, u"floating point");
  const char* first = MWNumberStart(ascii);
  const char* last = ascii.data() + ascii.size();
  double value = 0;
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
  // Both tests are needed: ec reports no number or one out of range, while the end pointer catches
  // leftovers, as in "1.2.3", where parsing stops at the second point.
  if (res.ec != std::errc() || res.ptr != last) MWTextRaise(text, u"floating point");
  return value;
}

Currency MWTextToCurrency(const String& text) {
  std::string ascii;
  // The separator matches what MWReadDecimalText produces, so the result does not depend on the
  // process settings.
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = u'.';
  Currency value;
  if (!MWReadDecimalText(text, ascii) || !TryStrToCurr(AsciiToString(ascii), value, fs)) MWTextRaise(text, u"currency");
  return value;
}

std::int64_t MWTextToInt64(const String& text) {
  std::string ascii;
  if (!MWNumberChars(text, ascii)) MWTextRaise(text, u"integer");
  const char* first = MWNumberStart(ascii);
  const char* last = ascii.data() + ascii.size();
  std::int64_t value = 0;
  const auto res = std::from_chars(first, last, value, 10);
  if (ascii.empty() || res.ec != std::errc() || res.ptr != last) MWTextRaise(text, u"integer");
  return value;
}

TDateTime MWTextToDateTime(const String& text) {
  const size_t n = text.size();
  bool digits = n == 17 || n == 14 || n == 8;
  for (size_t i = 0; digits && i < n; ++i) digits = IsDigit(text[i]);
  TDateTime value = 0;
  // The digit check must come first: it short-circuits the fixed-position reads, which would
  // otherwise run past a short text. Parts that a shorter form lacks count as zero, so "20240305"
  // is midnight.
  if (!digits ||
      !TryEncodeDateTime(MWDigitsAt(text, 0, 4), MWDigitsAt(text, 4, 2), MWDigitsAt(text, 6, 2),
                         n >= 14 ? MWDigitsAt(text, 8, 2) : 0, n >= 14 ? MWDigitsAt(text, 10, 2) : 0,
                         n >= 14 ? MWDigitsAt(text, 12, 2) : 0, n == 17 ? MWDigitsAt(text, 14, 3) : 0, value))
    MWTextRaise(text, u"date and time");
  return value;
}

bool MWTextToBoolean(const String& text) { return SameText(text, u"TRUE"); }

String MWQuoteItem(const String& item) { return u"\"" + StringReplace(item, u"\"", u"\"\"", rfReplaceAll) + u"\""; }

String MWParamsToString(const TParams& params, const TFormatSettings& fs) {
  if (params.Count() == 0) return u"*";
  String out;
  for (int i = 0; i < params.Count(); ++i) {
    const TParam& p = params[i];
    const int dataType = p.DataType() == ftWideString ? int(ftString) : int(p.DataType()) & 127;
    String item = p.Name() + u"," + IntToStr(int(p.ParamType())) + u"," + IntToStr(dataType);
    // A NULL gets no '=' at all, which keeps it apart from an empty string, whose item ends in
    // '='.
    if (!p.IsNull()) item += u"=" + MWValueToText(p.Value(), fs);
    if (i > 0) out += u';';
    out += MWQuoteItem(item);
  }
  return out;
}

std::vector<String> MWSplitQuoted(const String& text, Char quote, Char separator) {
  std::vector<String> items;
  const size_t n = text.size();
  size_t pos = 0;
  // The test for n > 0 guards the unsigned n - 1 against wrapping on an empty text. The "*" of an
  // empty parameter list yields no items.
  while (n > 0 && pos < n - 1) {
    String item;
    if (text[pos] == quote) {
      ++pos;
      while (pos < n) {
        if (text[pos] == quote) {
          // A doubled quote adds one quote and stays inside the item; a single one closes it. So
          // "a""b";"c" splits at ';' into a"b and c.
          if (pos + 1 < n && text[pos + 1] == quote) {
            item += quote;
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        item += text[pos++];
      }
    }
    while (pos < n && text[pos] != separator) item += text[pos++];
    ++pos;  // the separator, or past the end
    items.push_back(std::move(item));
  }
  return items;
}
