// Format with a fuzzed format text over fuzzed arguments of every kind: an EConvertError is an
// accepted answer, anything else (a crash, a read past the arguments, another exception) is not.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysFormat.h"

namespace {

String Text(const std::string& bytes) { return FromUtf8(bytes); }

TVarRec Argument(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: return in.ConsumeIntegral<int>();
    case 1: return in.ConsumeIntegral<std::int64_t>();
    case 2: return in.ConsumeIntegralInRange<int>(-8, 8);  // small: plausible "*" widths
    case 3: return in.ConsumeBool();
    case 4: return Char(in.ConsumeIntegral<std::uint16_t>());
    case 5: return char(in.ConsumeIntegral<std::uint8_t>());
    case 6: {
      // Raw bits, so NaN, infinities and subnormals all turn up.
      const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    case 7: return in.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
    case 8: return Currency::FromRaw(in.ConsumeIntegral<std::int64_t>());
    case 9: return Text(in.ConsumeRandomLengthString(24));
    case 10: return reinterpret_cast<const void*>(in.ConsumeIntegral<std::uintptr_t>());
    default: return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TFormatSettings dot = TFormatSettings::SystemProfile();
  static const TFormatSettings comma = [] {
    TFormatSettings fs = TFormatSettings::SystemProfile();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    fs.CurrencyString = u"\u20AC";
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 8;
    fs.CurrencyDecimals = 3;
    return fs;
  }();
  FuzzedDataProvider in(data, size);
  const String fmt = Text(in.ConsumeRandomLengthString(512));
  std::vector<TVarRec> args;
  const int count = in.ConsumeIntegralInRange<int>(0, 8);
  for (int k = 0; k < count; ++k) args.push_back(Argument(in));
  for (const TFormatSettings* fs : {&dot, &comma}) {
    try {
      (void)Format(fmt, args, *fs);
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
