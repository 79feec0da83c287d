// The foundation's readers of typed text: nothing may crash, trip a sanitizer or raise anything
// but their documented errors.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/utils/bUtils.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void Exercise(const String& s) {
  // When the text parses, the value must be finite and the default-taking reader must return the
  // same number. When it doesn't, the error text is fixed and that reader must fall back to the 7
  // it was given.
  try {
    const double v = ParseNumericText(s);
    Check(std::isfinite(v));
    Check(ParseNumericTextDef(s, 7) == v);
  } catch (const EConvertError& e) {
    Check(e.Message() == u"Invalid Numeric Value");
    Check(ParseNumericTextDef(s, 7) == 7);
  }
  (void)ParseIntegerTextDef(s, -1);
  Check(AutoCapitalize(s).size() == Trim(s).size());
  Check(CompareTextFolded(s, s) == 0);

  String text = s, token;
  // The count is taken before the loop because CutToken shortens text. Cutting exactly that many
  // tokens must use up the whole text.
  const int count = CountTokens(s, u",", false);
  for (int i = 0; i < count; ++i) CutToken(text, u",", false, token);
  Check(text.empty());
  String replaced = s;
  ReplaceAllText(u"xx", u"x", replaced);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Exercise(FromUtf8(bytes));
  if (size >= sizeof(double)) {
    double v;
    std::memcpy(&v, data, sizeof v);
    // The ninth byte, read as signed, gives -19 to 19 digits: 0xFF is -1 and 0x80 is -128, whose
    // remainder is -8. With exactly eight bytes the count is -2.
    const int digits = size > sizeof v ? int(int8_t(data[sizeof v])) % 20 : -2;
    try {
      const double r = RoundDecimal(digits, (size & 1) != 0, v);
      Check(std::isfinite(r));
    } catch (const EIntOverflow&) {
    } catch (const EInvalidOp&) {
    }
    try {
      (void)IsMultipleOfEighth(v);
    } catch (const EIntOverflow&) {
    } catch (const EInvalidOp&) {
    }
  }
  return 0;
}
