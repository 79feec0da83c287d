// The runtime's string vocabulary: UTF-16 `String`, 1-based position helpers, trimming,
// case mapping and the conversions used at every operating-system boundary.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Char = char16_t;
using String = std::u16string;
using AnsiString = std::string;  // bytes in the ANSI code page (Windows-1252)
using TBytes = std::vector<std::uint8_t>;

// --- Conversions -------------------------------------------------------------------------------
// UTF-8 at OS boundaries. Lone surrogates are written as U+FFFD; invalid UTF-8 input bytes are
// read as Windows-1252 so no byte is silently dropped.
std::string ToUtf8(std::u16string_view s);
String FromUtf8(std::string_view s);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view s);
// UTF-16 surrogate halves, and one code point appended to UTF-8 text (for code that keeps its
// own offset tables, such as text layout).
bool IsHighSurrogate(Char c);
bool IsLowSurrogate(Char c);
void AppendUtf8(std::string& out, char32_t codePoint);
// Text file contents: a UTF-8 byte-order mark is skipped; bytes that are not valid UTF-8 are
// read as Windows-1252.
String TextFromBytes(std::string_view bytes);

// The ANSI code page is Windows-1252. Characters outside it become '?' (no best-fit mapping:
// a look-alike letter would silently change names). A surrogate pair gives one '?'.
AnsiString ToCp1252(const String& s);
String FromCp1252(std::string_view s);
// The characters of the bytes appended to out, for a text that arrives in pieces.
void AppendFromCp1252(String& out, std::string_view s);
Char Cp1252ToChar(std::uint8_t b);

// --- 1-based positions, as the platform counts them --------------------------------------------
// Copy: Count characters from Index (1-based); out-of-range parts are clipped.
String Copy(const String& s, int index, int count);
String Copy(const String& s, int index);  // from Index to the end
// Pos: 1-based position of the first occurrence of Sub at or after Offset, 0 when absent.
int Pos(const String& sub, const String& s, int offset = 1);
int Pos(Char c, const String& s, int offset = 1);
void Delete(String& s, int index, int count);
void Insert(const String& sub, String& s, int index);
int Length(const String& s);
String StringOfChar(Char c, int count);

// --- Trimming: characters at or below the blank (#32) ----------------------------------------
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);

// --- Case -----------------------------------------------------------------------------------
// UpperCase/LowerCase change only 'a'..'z' / 'A'..'Z'.
String UpperCase(const String& s);
String LowerCase(const String& s);
// AnsiUpperCase/AnsiLowerCase map letters of Latin-1, Latin Extended-A, Greek and Cyrillic one
// UTF-16 unit to one unit, so the length never changes (callers match by position).
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);
// ASCII digits, and the blanks that trimming removes (the space and every control character).
inline bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }
inline bool IsBlank(Char c) { return c <= u' '; }
Char UpCase(Char c);          // ASCII only
Char AnsiUpCase(Char c);
Char AnsiLowCase(Char c);

// --- Comparison -----------------------------------------------------------------------------
// CompareText/SameText ignore ASCII case; the Ansi forms ignore case by AnsiUpperCase.
// Results are <0, 0 or >0, ordered by UTF-16 code unit.
int CompareStr(const String& a, const String& b);
int CompareText(const String& a, const String& b);
bool SameText(const String& a, const String& b);
int AnsiCompareText(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);
bool StartsStr(const String& sub, const String& s);
bool EndsStr(const String& sub, const String& s);
bool StartsText(const String& sub, const String& s);
bool EndsText(const String& sub, const String& s);
bool ContainsText(const String& s, const String& sub);

// --- Replacing and quoting ------------------------------------------------------------------
enum class TReplaceFlag : unsigned { None = 0, ReplaceAll = 1, IgnoreCase = 2 };
constexpr TReplaceFlag operator|(TReplaceFlag a, TReplaceFlag b) {
  return TReplaceFlag(unsigned(a) | unsigned(b));
}
constexpr bool operator&(TReplaceFlag a, TReplaceFlag b) { return (unsigned(a) & unsigned(b)) != 0; }
constexpr TReplaceFlag rfReplaceAll = TReplaceFlag::ReplaceAll;
constexpr TReplaceFlag rfIgnoreCase = TReplaceFlag::IgnoreCase;
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlag flags = TReplaceFlag::None);
// QuotedStr: the text in quotes, every quote inside doubled.
String QuotedStr(const String& s, Char quote = u'\'');
// AnsiDequotedStr: the reverse of QuotedStr when the text starts with the quote; otherwise the text.
String AnsiDequotedStr(const String& s, Char quote);

// --- Integers to text -----------------------------------------------------------------------
String IntToStr(std::int64_t value);
String UIntToStr(std::uint64_t value);
// Upper-case hexadecimal, at least Digits digits.
String IntToHex(std::uint64_t value, int digits);

// --- Sets of one-byte characters ------------------------------------------------------------
// A character above 255 is never a member.
using TSysCharSet = std::bitset<256>;
TSysCharSet MakeCharSet(std::string_view chars);
TSysCharSet MakeCharRange(char first, char last);
inline bool CharInSet(Char c, const TSysCharSet& set) { return c <= 255 && set.test(c); }

// ASCII text to String (for literals built from std::string, e.g. numbers from to_chars).
String AsciiToString(std::string_view s);
