/*
 * Converts text between UTF-16, UTF-8 and Windows-1252 and supplies position, case, comparison and
 * quoting helpers on top of it. Decoding goes through DecodeUtf8, which reports a malformed
 * sequence as length 0 and leaves the reaction to its caller: FromUtf8 falls back to Windows-1252
 * for that byte, IsValidUtf8 gives up. Case mapping and case-blind comparison share UpperOf and
 * LowerOf, which turn one unit into one unit, so lengths and positions survive folding. The
 * position helpers take 1-based int indexes and convert them to 0-based offsets only after range
 * checks. The functions keep no shared state.
 */
#include "platform/rtl/SysString.h"

#include <algorithm>

#include "platform/rtl/SysCp1252.h"
#include "platform/rtl/SysExceptions.h"

namespace {

// Expects a code point up to 0x10FFFF, which DecodeUtf8 has already checked. Above 0xFFFF it
// writes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give 0xD83D and
// whose low ten bits 0x200 give 0xDE00.
void AppendUtf16(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out += Char(cp);
  } else {
    cp -= 0x10000;
    out += Char(0xD800 + (cp >> 10));
    out += Char(0xDC00 + (cp & 0x3FF));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not well formed.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  // The unsigned cast matters: where char is signed, a byte from 0x80 up would be negative and
  // pass the ASCII test as text.
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t len;
  char32_t min;
  // The lead byte fixes the length, its own payload bits and the smallest code point that needs
  // that length. For E2 82 AC the payload is 2, then 0x82, then 0x20AC.
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2; cp = b0 & 0x1F; min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3; cp = b0 & 0x0F; min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4; cp = b0 & 0x07; min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed; this also keeps the loop below inside
  // s.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, values beyond Unicode and encoded surrogates. C0 80 decodes to 0,
  // which is below the two-byte minimum 0x80, so it is refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// One-to-one case pairs beyond ASCII: Latin-1, Latin Extended-A, Greek and Cyrillic.
Char UpperOf(Char c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? Char(c - 32) : c;
  // 0xF7 is the division sign; subtracting 32 would turn it into the multiplication sign 0xD7.
  // LowerOf leaves out 0xD7 for the same reason.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return Char(c - 32);
  // The capital of this Latin-1 letter lies in Latin Extended-A, so no fixed offset reaches it.
  if (c == 0xFF) return 0x0178;
  if (c >= 0x0100 && c <= 0x017F) {
    // Pairs alternate upper/lower; the ranges 0x0139..0x0148 and 0x0179..0x017E are shifted by one.
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return (c & 1) ? c : Char(c - 1);
    // These have no one-unit partner inside the block, and the even/odd rule below would pair them
    // with an unrelated neighbour.
    if (c == 0x0131 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
    return (c & 1) ? Char(c - 1) : c;
  }
  // 0x03C2 is the final sigma; 32 below it lies 0x03A2, which is not a letter.
  if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return Char(c - 32);
  if (c >= 0x0430 && c <= 0x044F) return Char(c - 32);
  if (c >= 0x0450 && c <= 0x045F) return Char(c - 80);
  return c;
}

// Mirrors UpperOf range by range; a pair changed in one must be changed in the other. It also
// leaves 0x0130 alone, because 0x0131 is not its lower-case form.
Char LowerOf(Char c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? Char(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return Char(c + 32);
  if (c == 0x0178) return 0xFF;
  if (c >= 0x0100 && c <= 0x017F) {
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return (c & 1) ? Char(c + 1) : c;
    if (c == 0x0130 || c == 0x0131 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
    return (c & 1) ? c : Char(c + 1);
  }
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return Char(c + 32);
  if (c >= 0x0410 && c <= 0x042F) return Char(c + 32);
  if (c >= 0x0400 && c <= 0x040F) return Char(c + 80);
  return c;
}

template <class F>
String MapChars(const String& s, F f) {
  String r(s);
  for (auto& c : r) c = f(c);
  return r;
}

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Compares the mapped units and stops at the first difference. When one text is a prefix of the
// other, the shorter sorts first: "ab" against "abc" gives -1. Callers may rely on the sign only,
// since a differing unit returns its raw distance.
template <class F>
int CompareMapped(const String& a, const String& b, F f) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const Char x = f(a[i]), y = f(b[i]);
    if (x != y) return int(x) - int(y);
  }
  return Sign(int(a.size()) - int(b.size()));
}

}  // namespace

bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Picks one to four bytes by the size of cp and checks neither surrogates nor the upper limit, so
// the caller must pass a real code point. ToUtf8 replaces lone halves before it calls this.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Converts the message on first use and keeps the result in the exception, so the returned pointer
// lives as long as the exception does. The conversion may run out of memory, and an exception
// leaving a noexcept function would end the program, hence the fixed fallback text.
const char* Exception::what() const noexcept {
  try {
    if (fUtf8.empty()) fUtf8 = ToUtf8(fMessage);
    return fUtf8.c_str();
  } catch (...) {
    return "Exception";
  }
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
      // Joins the two halves: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra ++i
      // skips the low half, which would otherwise be written again as a lone surrogate.
      AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

String FromUtf8(std::string_view s) {
  String out;
  // Enough for the whole result: no UTF-8 sequence yields more UTF-16 units than it has bytes, and
  // even four bytes give only two.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) {
      // Only the offending byte is consumed, so decoding resumes at the very next one. In "Caf"
      // followed by E9, the lead byte asks for three bytes that are not there, and it is read as
      // U+00E9.
      out += Cp1252ToChar(static_cast<std::uint8_t>(s[i]));
      ++i;
    } else {
      AppendUtf16(out, cp);
      i += len;
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

String TextFromBytes(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return FromUtf8(bytes);
}

AnsiString ToCp1252(const String& s) {
  AnsiString out(s.size(), '\0');
  // Starts with room for one byte per unit and then shrinks to the count written, which is smaller
  // when a surrogate pair becomes a single '?'.
  out.resize(Cp1252Narrow(s.data(), s.size(), out.data()));
  return out;
}

String FromCp1252(std::string_view s) {
  String out;
  out.reserve(s.size());
  AppendFromCp1252(out, s);
  return out;
}

void AppendFromCp1252(String& out, std::string_view s) {
  // A few kilobytes at a time: the string zero-fills what it grows by, and the characters then
  // go over those zeros while they are still in the cache.
  constexpr size_t kBlock = 2048;
  const auto* src = reinterpret_cast<const std::uint8_t*>(s.data());
  for (size_t i = 0; i < s.size(); i += kBlock) {
    const size_t count = std::min(kBlock, s.size() - i);
    const size_t at = out.size();
    out.resize(at + count);
    Cp1252Widen(src + i, count, out.data() + at);
  }
}

String Copy(const String& s, int index, int count) {
  // Raising the index does not shorten count: Copy(u"abc", 0, 2) gives "ab". A count past the end
  // is clipped by substr, while an index past the end returns early because substr would throw.
  if (index < 1) index = 1;
  if (count <= 0 || index > int(s.size())) return String();
  return s.substr(size_t(index - 1), size_t(count));
}

String Copy(const String& s, int index) { return Copy(s, index, int(s.size())); }

int Pos(const String& sub, const String& s, int offset) {
  // An empty sub is never found, though find itself would report a match. The result counts from
  // the start of s, not from offset: "a" in "banana" from 3 gives 4.
  if (sub.empty() || offset < 1 || offset > int(s.size())) return 0;
  const auto p = s.find(sub, size_t(offset - 1));
  return p == String::npos ? 0 : int(p) + 1;
}

int Pos(Char c, const String& s, int offset) { return Pos(String(1, c), s, offset); }

void Delete(String& s, int index, int count) {
  // An index outside the text deletes nothing, whereas Insert moves such an index to the nearest
  // end.
  if (index < 1 || index > int(s.size()) || count <= 0) return;
  s.erase(size_t(index - 1), size_t(count));
}

void Insert(const String& sub, String& s, int index) {
  if (index < 1) index = 1;
  if (index > int(s.size()) + 1) index = int(s.size()) + 1;
  s.insert(size_t(index - 1), sub);
}

int Length(const String& s) { return int(s.size()); }

String StringOfChar(Char c, int count) { return count > 0 ? String(size_t(count), c) : String(); }

String Trim(const String& s) { return TrimLeft(TrimRight(s)); }

String TrimLeft(const String& s) {
  size_t i = 0;
  while (i < s.size() && s[i] <= u' ') ++i;
  return s.substr(i);
}

String TrimRight(const String& s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] <= u' ') --n;
  return s.substr(0, n);
}

Char UpCase(Char c) { return (c >= u'a' && c <= u'z') ? Char(c - 32) : c; }
static Char LoCase(Char c) { return (c >= u'A' && c <= u'Z') ? Char(c + 32) : c; }
Char AnsiUpCase(Char c) { return UpperOf(c); }
Char AnsiLowCase(Char c) { return LowerOf(c); }

String UpperCase(const String& s) { return MapChars(s, UpCase); }
String LowerCase(const String& s) { return MapChars(s, LoCase); }
String AnsiUpperCase(const String& s) { return MapChars(s, UpperOf); }
String AnsiLowerCase(const String& s) { return MapChars(s, LowerOf); }

int CompareStr(const String& a, const String& b) { return CompareMapped(a, b, [](Char c) { return c; }); }
int CompareText(const String& a, const String& b) { return CompareMapped(a, b, UpCase); }
// Unequal lengths settle the answer without comparing, which is valid only because folding never
// changes the length.
bool SameText(const String& a, const String& b) { return a.size() == b.size() && CompareText(a, b) == 0; }
// Folds to upper case, which decides where the characters between the two ASCII letter ranges
// sort: "a" counts as 0x41 and so comes before "_" at 0x5F.
int AnsiCompareText(const String& a, const String& b) { return CompareMapped(a, b, UpperOf); }
bool AnsiSameText(const String& a, const String& b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

bool StartsStr(const String& sub, const String& s) { return s.compare(0, sub.size(), sub) == 0 && s.size() >= sub.size(); }
bool EndsStr(const String& sub, const String& s) {
  return s.size() >= sub.size() && s.compare(s.size() - sub.size(), sub.size(), sub) == 0;
}
bool StartsText(const String& sub, const String& s) {
  return s.size() >= sub.size() && AnsiSameText(s.substr(0, sub.size()), sub);
}
bool EndsText(const String& sub, const String& s) {
  return s.size() >= sub.size() && AnsiSameText(s.substr(s.size() - sub.size()), sub);
}
bool ContainsText(const String& s, const String& sub) {
  return AnsiUpperCase(s).find(AnsiUpperCase(sub)) != String::npos;
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlag flags) {
  // An empty pattern would match at every position without moving from forward, so the loop would
  // never end.
  if (oldPattern.empty()) return s;
  // Case folding is length-preserving, so positions in the folded text are positions in s.
  const bool ignoreCase = flags & rfIgnoreCase;
  const String hay = ignoreCase ? AnsiUpperCase(s) : s;
  const String needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
  String out;
  size_t from = 0;
  while (true) {
    const size_t p = hay.find(needle, from);
    if (p == String::npos) break;
    // Matches are located in hay, but the kept text is cut from s, so its case survives. Inserted
    // text is not searched again: replacing every "aa" in "aaa" by "a" gives "aa".
    out.append(s, from, p - from);
    out += newPattern;
    from = p + needle.size();
    if (!(flags & rfReplaceAll)) break;
  }
  out.append(s, from, String::npos);
  return out;
}

String QuotedStr(const String& s, Char quote) {
  String out(1, quote);
  for (Char c : s) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

// A doubled quote becomes one, and the first single quote ends the text; whatever follows it is
// dropped.
String AnsiDequotedStr(const String& s, Char quote) {
  if (s.empty() || s[0] != quote) return s;
  String out;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      return out;
    }
    out += s[i++];
  }
  return s;  // no closing quote: the text is not quoted
}

// Widens byte by byte without decoding, so it is correct for ASCII only.
String AsciiToString(std::string_view s) { return String(s.begin(), s.end()); }

String IntToStr(std::int64_t value) { return AsciiToString(std::to_string(value)); }
String UIntToStr(std::uint64_t value) { return AsciiToString(std::to_string(value)); }

String IntToHex(std::uint64_t value, int digits) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String out;
  // The body runs once even for 0, which yields "0". Padding only ever lengthens: 255 with 4
  // digits gives "00FF", and with 1 digit "FF".
  do {
    out.insert(out.begin(), kHex[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (int(out.size()) < digits) out.insert(0, size_t(digits) - out.size(), u'0');
  return out;
}

TSysCharSet MakeCharSet(std::string_view chars) {
  TSysCharSet set;
  for (char c : chars) set.set(static_cast<unsigned char>(c));
  return set;
}

TSysCharSet MakeCharRange(char first, char last) {
  TSysCharSet set;
  // The int counter can pass 255 and end the loop, which a one-byte counter could not. A range
  // whose first lies above last gives an empty set.
  for (int c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last); ++c) set.set(size_t(c));
  return set;
}
