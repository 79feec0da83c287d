// Fuzzes the float-to-text routines: FormatFloat and FormatCurr with fuzzed format texts and
// values, FloatToStrF and CurrToStrF with fuzzed formats, precisions and digits.
//
// Input: 8 bytes of value (a double's bits, also read as a Currency's raw int64), one selector
// byte (format kind, precision, digits), then the format text as UTF-8.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  double value;
  std::int64_t raw;
  std::memcpy(&value, data, 8);
  std::memcpy(&raw, data, 8);
  const uint8_t selector = data[8];
  const String format = FromUtf8(std::string_view(reinterpret_cast<const char*>(data + 9), size - 9));

  TFormatSettings fs = TFormatSettings::SystemProfile();
  if (selector & 0x80) {
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = (selector & 0x40) ? Char(0) : u'.';
  }
  fs.CurrencyFormat = selector & 3;
  fs.NegCurrFormat = selector & 15;

  FormatFloat(format, value, fs);
  FormatCurr(format, Currency::FromRaw(raw), fs);

  const auto kind = TFloatFormat(selector % 5);
  const int precision = int(selector % 23) - 2;  // includes out-of-range values
  const int digits = int(selector / 5 % 23) - 2;
  FloatToStrF(value, kind, precision, digits, fs);
  CurrToStrF(Currency::FromRaw(raw), kind, digits, fs);

  // A value rounded away to zero never keeps its sign.
  Check(FormatFloat(u"0.00", value) != u"-0.00");
  // Eighteen significant digits give back the same double.
  if (std::isfinite(value)) Check(StrToFloat(FloatToStrF(value, ffExponent, 18, 0)) == value);
  return 0;
}
