#include "base/utils/iZLib.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr Char EscapedLineBreak = u'\x1e';
constexpr Char EscapedEquals = u'\x1f';
// Marks the next character, #30 or #31, as itself. The value's "=" is stored as #31, so no text
// written before this escape holds "=" inside a value, and such texts read as they always did.
constexpr Char Literal = u'=';
constexpr const Char* LineBreak = u"\r\n";
constexpr std::size_t LineBreakLength = 2;

bool IsEscape(Char c) { return c == EscapedLineBreak || c == EscapedEquals; }

// Blanks and control characters at the ends, as the platform's Trim takes them, except the
// escapes: a value that ends in one would otherwise lose its last line break or "=".
bool IsTrimmed(Char c) { return c <= u' ' && !IsEscape(c); }

String TrimLines(const String& s) {
  std::size_t first = 0, last = s.size();
  while (first < last && IsTrimmed(s[first])) ++first;
  while (last > first && IsTrimmed(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// Whether the text equals the upper-cased key without regard to case, as AnsiUpperCase compares.
bool SameFolded(std::u16string_view text, const String& upperKey) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (AnsiUpCase(text[i]) != upperKey[i]) return false;
  return true;
}

std::string_view AsChars(const TBytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

String EncodeKeyValue(const String& aValue) {
  String stored;
  stored.reserve(aValue.size());
  for (std::size_t i = 0; i < aValue.size(); ++i) {
    const Char c = aValue[i];
    if (c == u'\r' && i + 1 < aValue.size() && aValue[i + 1] == u'\n') {
      stored += EscapedLineBreak;
      ++i;
    } else if (c == u'=') {
      stored += EscapedEquals;
    } else {
      if (IsEscape(c)) stored += Literal;
      stored += c;
    }
  }
  return stored;
}

String DecodeKeyValue(const String& aStoredValue) {
  String value;
  value.reserve(aStoredValue.size());
  for (std::size_t i = 0; i < aStoredValue.size(); ++i) {
    const Char c = aStoredValue[i];
    if (c == Literal && i + 1 < aStoredValue.size() && IsEscape(aStoredValue[i + 1]))
      value += aStoredValue[++i];
    else if (c == EscapedLineBreak)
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
  const std::u16string_view text = aText;
  // Each line is looked at once and only up to its end, so the read is linear in the text.
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(LineBreak, start);
    if (end == String::npos) end = text.size();
    const std::u16string_view line = text.substr(start, end - start);
    if (line.size() > key.size() && line[key.size()] == u'=' && line.find(u'=') == key.size() &&
        SameFolded(line.substr(0, key.size()), key))
      return DecodeKeyValue(String(line.substr(key.size() + 1)));
    if (end == text.size()) return String();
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

String DecompressString(const String& aText) {
  if (aText.empty()) return String();
  // Each piece zlib writes is widened while it is still in the cache. Texts compress a few times
  // over: the result starts with room for that.
  String text;
  text.reserve(std::min(aText.size(), ZDecompressionLimit.load() / 4) * 4);
  ZDecompressBytes(ToCp1252(aText), [&text](std::string_view piece) { AppendFromCp1252(text, piece); });
  return text;
}
