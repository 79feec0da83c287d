#include "platform/rtl/SysFormat.h"

#include <limits>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFloatFormat.h"

namespace {

// A number of the specifier: absent, written in digits, or "*" (taken from the arguments).
struct TSpecNumber {
  enum { Absent, Given, Star } Kind = Absent;
  int Value = 0;
};

struct TSpec {
  size_t Start = 0, End = 0;  // the specifier's text, '%' to the type letter inclusive
  TSpecNumber Index, Width, Precision;
  bool IndexGiven = false;
  bool Left = false;
  bool PrecisionGiven = false;
  Char Type = 0;  // upper case
};

bool IsKnownType(Char c) {
  switch (c) {
    case u'D': case u'U': case u'X': case u'S': case u'P':
    case u'E': case u'F': case u'G': case u'N': case u'M':
      return true;
    default:
      return false;
  }
}

class TFormatter {
 public:
  TFormatter(String& out, const String& fmt, const TVarRec* args, size_t count, const TFormatSettings& fs)
      : fFmt(fmt), fArgs(args), fCount(count), fFs(fs), fOut(out) {}

  void Run() {
    size_t i = 0;
    const size_t n = fFmt.size();
    while (i < n) {
      const size_t pct = fFmt.find(u'%', i);
      if (pct == String::npos) {
        fOut.append(fFmt, i, String::npos);
        break;
      }
      fOut.append(fFmt, i, pct - i);
      if (pct + 1 < n && fFmt[pct + 1] == u'%') {
        fOut += u'%';
        i = pct + 2;
        continue;
      }
      const TSpec spec = Parse(pct);
      Render(spec);
      i = spec.End;
    }
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(u"Format '" + fFmt + u"' invalid or incompatible with argument");
  }
  [[noreturn]] void Missing(const TSpec& spec) const {
    throw EConvertError(u"No argument for format '" + fFmt.substr(spec.Start, spec.End - spec.Start) + u"'");
  }

  Char At(size_t i) const { return i < fFmt.size() ? fFmt[i] : Char(0); }

  // Digits saturate far above MaxFormatWidth so a long run of them cannot overflow.
  TSpecNumber ReadNumber(size_t& i) const {
    TSpecNumber r;
    if (At(i) == u'*') {
      r.Kind = TSpecNumber::Star;
      ++i;
      return r;
    }
    while (At(i) >= u'0' && At(i) <= u'9') {
      r.Kind = TSpecNumber::Given;
      if (r.Value < std::numeric_limits<int>::max() / 10) r.Value = r.Value * 10 + (At(i) - u'0');
      ++i;
    }
    return r;
  }

  // The syntax alone; arguments are looked at once the whole specifier is known, so a missing
  // one can be reported with the specifier's full text.
  TSpec Parse(size_t pct) const {
    TSpec spec;
    spec.Start = pct;
    size_t i = pct + 1;
    TSpecNumber first = ReadNumber(i);
    if (At(i) == u':') {
      spec.IndexGiven = true;
      spec.Index = first;  // "%:d" reads as index 0
      first = TSpecNumber();
      ++i;
    }
    if (first.Kind == TSpecNumber::Absent) {
      if (At(i) == u'-') {
        spec.Left = true;
        ++i;
      }
      spec.Width = ReadNumber(i);
    } else {
      spec.Width = first;
    }
    if (At(i) == u'.') {
      ++i;
      spec.PrecisionGiven = true;
      spec.Precision = ReadNumber(i);  // "%.f" has precision 0
    }
    if (i >= fFmt.size()) Invalid();
    spec.Type = UpCase(fFmt[i]);
    if (!IsKnownType(spec.Type)) Invalid();
    spec.End = i + 1;
    return spec;
  }

  const TVarRec& NextArg(const TSpec& spec) {
    if (fArgPos >= fCount) Missing(spec);
    return fArgs[fArgPos++];
  }

  std::int64_t IntegerArg(const TVarRec& a) const {
    if (a.VType == vtInteger) return a.VInteger;
    if (a.VType == vtInt64) return a.VInt64;
    Invalid();
  }

  // A "*" number from the next argument; negative values are passed on for the caller to read.
  int Resolve(const TSpecNumber& num, const TSpec& spec) {
    if (num.Kind != TSpecNumber::Star) return num.Value;
    const std::int64_t v = IntegerArg(NextArg(spec));
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) Invalid();
    return int(v);
  }

  void Render(const TSpec& spec) {
    if (spec.IndexGiven) {
      const int index = Resolve(spec.Index, spec);
      if (index < 0) Invalid();
      fArgPos = size_t(index);
    }
    int width = spec.Width.Kind == TSpecNumber::Absent ? 0 : Resolve(spec.Width, spec);
    int precision = -1;  // none
    if (spec.PrecisionGiven) precision = Resolve(spec.Precision, spec);
    if (precision < 0) precision = -1;
    if (width > MaxFormatWidth) Invalid();
    const TVarRec& arg = NextArg(spec);
    // A string is appended from where it is, not copied first.
    if (spec.Type == u'S' && IsStringKind(arg.VType))
      Append(Truncated(arg.VUnicodeString, precision), width, spec.Left);
    else
      Append(Convert(spec.Type, arg, precision), width, spec.Left);
  }

  void Append(std::u16string_view text, int width, bool left) {
    const size_t pad = width > int(text.size()) ? size_t(width) - text.size() : 0;
    if (!left) fOut.append(pad, u' ');
    fOut += text;
    if (left) fOut.append(pad, u' ');
  }

  String Convert(Char type, const TVarRec& arg, int precision) const {
    switch (type) {
      case u'D': {
        const std::int64_t v = IntegerArg(arg);
        const std::uint64_t mag = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
        return (v < 0 ? u"-" : u"") + MinimumDigits(UIntToStr(mag), precision);
      }
      case u'U':
        return MinimumDigits(UIntToStr(UnsignedArg(arg)), precision);
      case u'X':
        return MinimumDigits(IntToHex(UnsignedArg(arg), 1), precision);
      case u'S':
        return String(Truncated(StringArg(arg), precision));
      case u'P':
        if (arg.VType != vtPointer) Invalid();
        return IntToHex(std::uint64_t(reinterpret_cast<std::uintptr_t>(arg.VPointer)), 16);
      case u'E': return FloatText(arg, ffExponent, precision < 0 ? 15 : precision, 3);
      case u'F': return FloatText(arg, ffFixed, 18, precision < 0 ? 2 : precision);
      case u'G': return FloatText(arg, ffGeneral, precision < 0 ? 15 : precision, 3);
      case u'N': return FloatText(arg, ffNumber, 18, precision < 0 ? 2 : precision);
      case u'M': return FloatText(arg, ffCurrency, 18, precision < 0 ? fFs.CurrencyDecimals : precision);
      default: Invalid();
    }
  }

  // An int shows as its 32-bit pattern, a 64-bit value as its 64-bit one.
  std::uint64_t UnsignedArg(const TVarRec& a) const {
    if (a.VType == vtInteger) return std::uint32_t(a.VInteger);
    if (a.VType == vtInt64) return std::uint64_t(a.VInt64);
    Invalid();
  }

  String MinimumDigits(String digits, int precision) const {
    if (precision > MaxFormatWidth) Invalid();
    if (precision > int(digits.size())) digits.insert(0, size_t(precision) - digits.size(), u'0');
    return digits;
  }

  String StringArg(const TVarRec& a) const {
    if (IsStringKind(a.VType)) return a.VUnicodeString;
    if (a.VType == vtWideChar) return String(1, a.VWideChar);
    if (a.VType == vtChar) return String(1, Cp1252ToChar(std::uint8_t(a.VChar)));
    Invalid();
  }

  static std::u16string_view Truncated(std::u16string_view s, int precision) {
    if (precision < 0 || size_t(precision) >= s.size()) return s;
    size_t keep = size_t(precision);
    // Cutting between the halves of a pair would leave half a character.
    if (keep > 0 && s[keep - 1] >= 0xD800 && s[keep - 1] <= 0xDBFF && s[keep] >= 0xDC00 && s[keep] <= 0xDFFF) --keep;
    return s.substr(0, keep);
  }

  // Doubles go through FloatToStrF; Currency keeps its exact decimals where the digits after the
  // point are what is asked for (f, n, m) and is read as a double for e and g.
  String FloatText(const TVarRec& a, TFloatFormat format, int precision, int digits) const {
    if (a.VType == vtExtended) return FloatToStrF(a.VExtended, format, precision, digits, fFs);
    if (a.VType != vtCurrency) Invalid();
    if (format == ffExponent || format == ffGeneral)
      return FloatToStrF(a.VCurrency().ToDouble(), format, precision, digits, fFs);
    return CurrToStrF(a.VCurrency(), format, digits, fFs);
  }

  const String& fFmt;
  const TVarRec* fArgs;
  size_t fCount;
  const TFormatSettings& fFs;
  size_t fArgPos = 0;
  String& fOut;
};

}  // namespace

void FormatAppend(String& out, const String& fmt, const TVarRec* args, size_t count, const TFormatSettings& fs) {
  TFormatter(out, fmt, args, count, fs).Run();
}

String Format(const String& fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs) {
  String out;
  FormatAppend(out, fmt, args.data(), args.size(), fs);
  return out;
}

String Format(const String& fmt, const std::vector<TVarRec>& args) { return Format(fmt, args, FormatSettings); }

String Format(const String& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  String out;
  FormatAppend(out, fmt, args.begin(), args.size(), fs);
  return out;
}

String Format(const String& fmt, std::initializer_list<TVarRec> args) { return Format(fmt, args, FormatSettings); }
