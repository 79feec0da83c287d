// Format: Delphi's checked formatting over typed arguments. Every specifier is matched against the
// kind of its argument, and a specifier without an argument raises instead of reading beyond
// them, so any text (a translated message, say) is safe as a format text.
//
// Specifier: "%" [index ":"] ["-"] [width] ["." prec] type, where index, width and prec are decimal
// numbers or "*" (the next argument, an integer). Index is 0-based and moves the argument
// position for this and the following specifiers ("%:" is index 0). Width pads with blanks on
// the left, or on the right after "-"; a negative "*" width pads nothing and a negative "*"
// precision counts as none. "%%" is a percent sign. Types (either case):
//   d  integer; prec = minimum digits ("-007")        u  as d, unsigned (32 bits for an int)
//   x  upper-case hexadecimal, prec = minimum digits   p  pointer, 16 hexadecimal digits
//   s  string or character; prec = maximum characters (a surrogate pair is never split)
//   f  fixed, prec decimals (2)       e  scientific, prec digits (15), 3 exponent digits
//   g  general, prec digits (15)      n  as f with thousands separators
//   m  money (fs.CurrencyString...), prec decimals (fs.CurrencyDecimals)
// Floats accept double and Currency arguments; Currency is exact for f, n and m.
// d, u and x accept only vtInteger and vtInt64 (not Boolean); s accepts the string and character
// kinds. Extra arguments are ignored.
//
// Errors raise EConvertError: "No argument for format '%5d'" (the specifier) when an argument
// is missing, and "Format '<format text>' invalid or incompatible with argument" for a wrong
// kind, an unknown type, a text ending inside a specifier, or a width or integer precision
// above MaxFormatWidth (so a text cannot ask for gigabytes of blanks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysString.h"

// Delphi's argument kind codes; the numbering is the platform's.
enum TVarType : std::uint8_t {
  vtInteger = 0,
  vtBoolean = 1,
  vtChar = 2,
  vtExtended = 3,
  vtString = 4,
  vtPointer = 5,
  vtPChar = 6,
  vtObject = 7,
  vtClass = 8,
  vtWideChar = 9,
  vtPWideChar = 10,
  vtAnsiString = 11,
  vtCurrency = 12,
  vtVariant = 13,
  vtInterface = 14,
  vtWideString = 15,
  vtInt64 = 16,
  vtUnicodeString = 17,
};

// The kinds whose text a TVarRec keeps in VUnicodeString.
constexpr bool IsStringKind(TVarType t) {
  switch (t) {
    case vtString: case vtPChar: case vtPWideChar: case vtAnsiString: case vtWideString: case vtUnicodeString:
      return true;
    default:
      return false;
  }
}

inline constexpr int MaxFormatWidth = 4096;

// One Format argument. The constructors are implicit so arguments are written as they are:
// Format(u"%s: %d", {name, count}). Unsigned and 64-bit integers are vtInt64 (a uint64_t keeps
// its bit pattern), `char` is an ANSI (Windows-1252) character, null pointers are vtPointer.
// Narrow strings do not compile: they are not text of this platform and must not turn into bool.
// Every string kind keeps its text in VUnicodeString.
struct TVarRec {
  TVarRec(int v) : VType(vtInteger), VInteger(v) {}
  TVarRec(unsigned v) : VType(vtInt64), VInt64(v) {}
  TVarRec(long v) : VType(vtInt64), VInt64(v) {}
  TVarRec(unsigned long v) : VType(vtInt64), VInt64(std::int64_t(v)) {}
  TVarRec(long long v) : VType(vtInt64), VInt64(v) {}
  TVarRec(unsigned long long v) : VType(vtInt64), VInt64(std::int64_t(v)) {}
  TVarRec(bool v) : VType(vtBoolean), VBoolean(v) {}
  TVarRec(char v) : VType(vtChar), VChar(v) {}
  TVarRec(char16_t v) : VType(vtWideChar), VWideChar(v) {}
  TVarRec(double v) : VType(vtExtended), VExtended(v) {}
  TVarRec(Currency v) : VType(vtCurrency), VCurrencyRaw(v.Raw()) {}
  TVarRec(const char16_t* s) : VType(vtUnicodeString), VPointer(nullptr), VUnicodeString(s ? s : u"") {}
  TVarRec(const String& s) : VType(vtUnicodeString), VPointer(nullptr), VUnicodeString(s) {}
  TVarRec(String&& s) : VType(vtUnicodeString), VPointer(nullptr), VUnicodeString(std::move(s)) {}
  TVarRec(std::u16string_view s) : VType(vtUnicodeString), VPointer(nullptr), VUnicodeString(s) {}
  TVarRec(const void* p) : VType(vtPointer), VPointer(p) {}
  TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}
  TVarRec(const char*) = delete;

  Currency VCurrency() const { return Currency::FromRaw(VCurrencyRaw); }

  TVarType VType;
  // The member named after VType holds the value.
  union {
    int VInteger;
    bool VBoolean;
    char VChar;
    Char VWideChar;
    double VExtended;
    std::int64_t VInt64;
    std::int64_t VCurrencyRaw;
    const void* VPointer;
  };
  String VUnicodeString;
};

String Format(const String& fmt, std::initializer_list<TVarRec> args);
String Format(const String& fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs);
String Format(const String& fmt, const std::vector<TVarRec>& args);
String Format(const String& fmt, const std::vector<TVarRec>& args, const TFormatSettings& fs);
// Format's text appended to `out`, from `count` arguments at `args`: a caller that formats again
// and again into one string it keeps allocates nothing once the string is long enough. On an
// exception `out` may hold part of the text.
void FormatAppend(String& out, const String& fmt, const TVarRec* args, size_t count, const TFormatSettings& fs);
