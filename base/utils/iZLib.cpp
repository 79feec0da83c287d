#include "base/utils/iZLib.h"

#include <string_view>

namespace {

constexpr Char EscapedLineBreak = u'\x1e';
constexpr Char EscapedEquals = u'\x1f';
constexpr const Char* LineBreak = u"\r\n";
constexpr std::size_t LineBreakLength = 2;

// Blanks and control characters at the ends, as the platform's Trim takes them, except the
// escapes: a value that ends in one would otherwise lose its last line break or "=".
bool IsTrimmed(Char c) { return c <= u' ' && c != EscapedLineBreak && c != EscapedEquals; }

String TrimLines(const String& s) {
  std::size_t first = 0, last = s.size();
  while (first < last && IsTrimmed(s[first])) ++first;
  while (last > first && IsTrimmed(s[last - 1])) --last;
  return s.substr(first, last - first);
}

std::string_view AsChars(const TBytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

String EncodeKeyValue(const String& aValue) {
  String stored;
  stored.reserve(aValue.size());
  for (std::size_t i = 0; i < aValue.size(); ++i) {
    if (aValue[i] == u'\r' && i + 1 < aValue.size() && aValue[i + 1] == u'\n') {
      stored += EscapedLineBreak;
      ++i;
    } else {
      stored += aValue[i] == u'=' ? EscapedEquals : aValue[i];
    }
  }
  return stored;
}

String DecodeKeyValue(const String& aStoredValue) {
  String value;
  value.reserve(aStoredValue.size());
  for (Char c : aStoredValue) {
    if (c == EscapedLineBreak)
      value += LineBreak;
    else
      value += c == EscapedEquals ? u'=' : c;
  }
  return value;
}

String SetKeyValueLine(const String& aText, const String& aKey, const String& aValue) {
  if (aKey.empty()) return aText;
  const String value = EncodeKeyValue(aValue);
  if (aText.empty()) return value.empty() ? String() : aKey + u"=" + value;

  // Positions in the upper-cased text are positions in the text: the case mapping keeps lengths.
  const String upperText = AnsiUpperCase(aText);
  const String entry = AnsiUpperCase(aKey) + u"=";
  std::size_t start = upperText.find(LineBreak + entry);
  if (start != String::npos)
    start += LineBreakLength;
  else if (StartsStr(entry, upperText))
    start = 0;

  if (start == String::npos) {
    if (value.empty()) return TrimLines(aText);
    return TrimLines(aText) + LineBreak + aKey + u"=" + value;
  }

  const std::size_t end = aText.find(LineBreak, start + entry.size());
  const String before = TrimLines(aText.substr(0, start));
  const String after = end == String::npos ? String() : TrimLines(aText.substr(end));
  if (!value.empty()) {
    const String line = aKey + u"=" + value;
    if (start == 0) return TrimLines(line + LineBreak + after);
    return TrimLines(line + LineBreak + before + LineBreak + after);
  }
  if (start == 0) return after;
  return before + LineBreak + after;
}

String GetKeyValueLine(const String& aText, const String& aKey) {
  if (aKey.empty()) return String();
  const String key = AnsiUpperCase(aKey);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = aText.find(LineBreak, start);
    if (end == String::npos) end = aText.size();
    const std::size_t equals = aText.find(u'=', start);
    if (equals < end && equals - start == key.size() &&
        AnsiUpperCase(aText.substr(start, key.size())) == key)
      return DecodeKeyValue(aText.substr(equals + 1, end - equals - 1));
    if (end == aText.size()) return String();
    start = end + LineBreakLength;
  }
}

TBytes CompressStringBytes(const String& aText) {
  if (aText.empty()) return TBytes();
  return ZCompressBytes(ToCp1252(aText), zcFastest);
}

String CompressString(const String& aText) { return FromCp1252(AsChars(CompressStringBytes(aText))); }

TBytes DecompressStringBytes(const String& aText) {
  if (aText.empty()) return TBytes();
  return ZDecompressBytes(ToCp1252(aText));
}

String DecompressString(const String& aText) { return FromCp1252(AsChars(DecompressStringBytes(aText))); }
