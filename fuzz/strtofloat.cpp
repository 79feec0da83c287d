// Text-to-number conversions on arbitrary text: nothing may crash or trip a sanitizer, and the
// conversions must agree with each other where their rules overlap.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysParse.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Exercise(const String& s, const TFormatSettings& dot, const TFormatSettings& comma) {
  double d = 0;
  const bool isFloat = TryStrToFloat(s, d, dot);
  if (isFloat) Check(std::isfinite(d));
  (void)StrToFloatDef(s, 0.0, comma);
  try {
    Check(StrToFloat(s, dot) == d || std::isnan(d));
    Check(isFloat);
  } catch (const EConvertError&) {
    Check(!isFloat);
  }

  // Val reads '.' always; where it accepts the whole text, TextToFloat must agree.
  double vd = 0;
  int code = 0;
  Val(s, vd, code);
  Check(code >= 0 && code <= int(s.size()) + 1);
  if (code == 0) Check(isFloat && vd == d);

  Currency c;
  if (TryStrToCurr(s, c, dot)) {
    Check(isFloat);
    // Both are read from the same decimal digits: within half a unit of the fourth decimal
    // plus the double's own rounding.
    Check(std::fabs(c.ToDouble() - d) <= 0.00005 + std::fabs(d) * 1e-15);
  }
  try {
    (void)StrToCurr(s, comma);
  } catch (const EConvertError&) {
  }

  int i = 0;
  std::int64_t i64 = 0;
  const bool isInt = TryStrToInt(s, i);
  const bool isInt64 = TryStrToInt64(s, i64);
  if (isInt) Check(isInt64);
  int vi = 0, codeI = 0;
  Val(s, vi, codeI);
  Check((codeI == 0) == isInt && (!isInt || vi == i));
  Check(codeI >= 0 && codeI <= int(s.size()) + 1);
  std::int64_t vi64 = 0;
  Val(s, vi64, codeI);
  Check((codeI == 0) == isInt64);
  try {
    Check(StrToInt(s) == i && isInt);
  } catch (const EConvertError&) {
    Check(!isInt);
  }
  (void)StrToInt64Def(s, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TFormatSettings dot = TFormatSettings::SystemProfile();
  static const TFormatSettings comma = [] {
    TFormatSettings fs = TFormatSettings::SystemProfile();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    return fs;
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The same bytes read as UTF-8 text and as raw UTF-16 units (lone surrogates included).
  Exercise(FromUtf8(bytes), dot, comma);
  String units;
  for (size_t k = 0; k + 1 < size; k += 2) units.push_back(Char(data[k] | (data[k + 1] << 8)));
  Exercise(units, dot, comma);
  return 0;
}
