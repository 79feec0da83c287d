// The control-value text: any text, key and value (three parts of the input, split at the first
// two NUL bytes, read as UTF-8 with stray bytes as Windows-1252). Editing and reading must never
// crash or trip a sanitizer, every value survives its escaping, and a value that is set reads
// back as it was given (less what trimming may take at the very end of the text).
#include <cstdint>
#include <string_view>

#include "base/utils/iZLib.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A key that the text form can hold and trimming cannot touch.
bool IsPlainKey(const String& key) {
  if (key.empty()) return false;
  for (Char c : key)
    if (c <= u' ' || c == u'=') return false;
  return true;
}

// Trimming may take blanks and control characters after the last entry, escapes excepted.
String WithoutTrailingBlanks(String s) {
  while (!s.empty() && s.back() <= u' ' && s.back() != u'\x1e' && s.back() != u'\x1f') s.pop_back();
  return s;
}

int CountKeyLines(const String& text, const String& key) {
  const String upperKey = AnsiUpperCase(key) + u"=";
  const String upper = u"\r\n" + AnsiUpperCase(text);
  int count = 0;
  for (std::size_t at = upper.find(u"\r\n" + upperKey); at != String::npos; at = upper.find(u"\r\n" + upperKey, at + 2))
    ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  for (int i = 0; i < 2; ++i) {
    const std::size_t nul = input.find('\0');
    parts[i] = input.substr(0, nul);
    input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  }
  parts[2] = input;
  const String text = FromUtf8(parts[0]), key = FromUtf8(parts[1]), value = FromUtf8(parts[2]);

  const String result = SetKeyValueLine(text, key, value);
  (void)GetKeyValueLine(text, key);
  (void)GetKeyValueLine(result, key);
  if (key.empty()) Check(result == text);
  Check(DecodeKeyValue(EncodeKeyValue(value)) == value);

  // Leading blanks of the text would be trimmed into a line that starts with the key.
  const bool wellFormed = text.empty() || !(text[0] <= u' ' && text[0] != u'\x1e' && text[0] != u'\x1f');
  if (IsPlainKey(key) && wellFormed) {
    if (!value.empty()) {
      const String stored = EncodeKeyValue(GetKeyValueLine(result, key));
      const String expected = EncodeKeyValue(value);
      Check(WithoutTrailingBlanks(stored) == WithoutTrailingBlanks(expected));
      Check(expected.compare(0, stored.size(), stored) == 0);
    }
    if (value.empty()) Check(CountKeyLines(result, key) <= CountKeyLines(text, key));
  }
  return 0;
}
