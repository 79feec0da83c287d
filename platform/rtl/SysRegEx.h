// Regular expressions as the platform's TRegEx offers them to a search box: compile a pattern
// with a few options, ask whether a text matches, list every match as a zero-based UTF-16 range,
// and escape a text into a pattern that matches it literally. The engine is the system's PCRE2
// (16-bit code units, UTF and Unicode properties on); this is the option mapping, the match loop,
// the resource limits and the error mapping.
//
// Patterns use PCRE2's syntax. Deliberate settings:
//  - Line breaks are CR, LF or CR LF (as TStrings splits lines), so with roMultiLine "$" matches
//    before a CR LF too and "." never matches the CR of one. A pattern may choose otherwise with a
//    leading (*LF), (*CRLF)...
//  - \w, \d, \b and the POSIX classes use Unicode properties; roIgnoreCase folds every script.
//  - \C (one code unit) is refused when compiling: it could end a match inside a surrogate pair.
//  - A lone surrogate in a text is matched as U+FFFD (one unit for one, so offsets are unchanged);
//    a lone surrogate in a pattern is a compile error.
//
// Threads: one TRegEx is used by one thread at a time, also through its const members (it keeps
// its match buffer between calls). Copies share the compiled pattern, which is read-only, and may
// be used on different threads at once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

// A pattern that does not compile: PCRE2's message and the pattern offset (in UTF-16 units) where
// it gave up, e.g. "missing closing parenthesis at offset 1".
DECLARE_EXCEPTION(ERegularExpressionError, Exception);
// A match abandoned at a resource limit (RegExMatchLimit, RegExDepthLimit, RegExHeapLimitKiB) or
// for any other engine failure that is not "no match". Callers treat it as no match and tell the
// user once: the pattern backtracks too much for this text.
DECLARE_EXCEPTION(ERegularExpressionLimit, ERegularExpressionError);

// The text of ERegularExpressionLimit for the resource limits.
inline constexpr const char16_t* RegExTooComplexMessage = u"The regular expression is too complex to match";

// Limits of one search step (one call into PCRE2; Matches makes one per match). PCRE2's own
// defaults (ten million steps, 20 GB of backtracking memory) let a pattern such as "(a+)+$" hang
// the viewer on one long log line; these end it in a few milliseconds. The depth limit bounds how
// deeply backtracking nests, e.g. how often a group repeats within one match: "(?:a|b)*" takes
// two levels a repetition, so it is too complex over 5,000 characters. The JIT ignores the depth
// limit and counts steps its own way.
inline constexpr std::uint32_t RegExMatchLimit = 1'000'000;
inline constexpr std::uint32_t RegExDepthLimit = 10'000;
inline constexpr std::uint32_t RegExHeapLimitKiB = 64 * 1024;  // 64 MiB of backtracking frames

// Ordinals as the platform declares them. roNone stands for "no option" and changes nothing.
//  roIgnoreCase         case-insensitive, with Unicode case folding
//  roMultiLine          ^ and $ also match at line breaks inside the text
//  roExplicitCapture    plain (...) groups do not capture; only named groups do
//  roCompiled           JIT-compiles the pattern when the library can (silently not otherwise);
//                       results are the same, as a limit the JIT hits is tried again without it
//                       (only near the limits may the JIT complete what the interpreter abandons)
//  roSingleLine         "." matches line breaks too
//  roIgnorePatternSpace unescaped white space in the pattern is ignored and "#" starts a comment
//  roNotEmpty           empty matches are not reported
enum TRegExOption : std::uint8_t {
  roNone,
  roIgnoreCase,
  roMultiLine,
  roExplicitCapture,
  roCompiled,
  roSingleLine,
  roIgnorePatternSpace,
  roNotEmpty
};

// A set of TRegExOption: TRegEx(pattern, {roIgnoreCase, roMultiLine}).
class TRegExOptions {
 public:
  constexpr TRegExOptions() = default;
  constexpr TRegExOptions(std::initializer_list<TRegExOption> items) {
    for (TRegExOption o : items) fBits = std::uint8_t(fBits | Bit(o));
  }
  constexpr bool Contains(TRegExOption o) const { return (fBits & Bit(o)) != 0; }
  constexpr TRegExOptions& Include(TRegExOption o) {
    fBits = std::uint8_t(fBits | Bit(o));
    return *this;
  }
  constexpr TRegExOptions operator+(TRegExOptions o) const {
    TRegExOptions s;
    s.fBits = std::uint8_t(fBits | o.fBits);
    return s;
  }
  constexpr bool operator==(const TRegExOptions&) const = default;

 private:
  static constexpr std::uint8_t Bit(TRegExOption o) { return std::uint8_t(1u << unsigned(o)); }
  std::uint8_t fBits = 0;
};

// One match: its first UTF-16 code unit (zero-based) and its length in code units, ready to
// highlight in the String that was searched (texts are shorter than 2^31 units).
struct TMatch {
  int Index = 0;
  int Length = 0;
  bool operator==(const TMatch&) const = default;
};
using TMatchCollection = std::vector<TMatch>;

class TRegEx {
 public:
  // Empty: no pattern, matches nothing (unlike the empty pattern, which matches everywhere).
  // A moved-from TRegEx is empty too.
  TRegEx() noexcept;
  // Raises ERegularExpressionError when the pattern does not compile.
  explicit TRegEx(const String& pattern, TRegExOptions options = {});
  static TRegEx Create(const String& pattern, TRegExOptions options = {}) { return TRegEx(pattern, options); }
  // Copies share the compiled pattern and have a match buffer of their own.
  TRegEx(const TRegEx& other);
  TRegEx& operator=(const TRegEx& other);
  TRegEx(TRegEx&& other) noexcept;
  TRegEx& operator=(TRegEx&& other) noexcept;
  ~TRegEx();

  bool IsEmpty() const { return fCompiled == nullptr; }
  String Pattern() const;
  TRegExOptions Options() const;

  // Both raise ERegularExpressionLimit when a search step hits a limit; nothing is returned then.
  bool IsMatch(const String& text) const;
  // Every match from left to right, not overlapping. After an empty match the next one may start
  // at the same place only if it is not empty; otherwise the search moves on one character (a
  // surrogate pair, or a CR LF when that is a line break, counts as one), as Perl does: "x*"
  // over "ab" matches empty at 0, 1 and 2.
  TMatchCollection Matches(const String& text) const;

  // A pattern that matches the text literally, also under roIgnorePatternSpace: a backslash goes
  // before every ASCII character other than a letter, digit or "_" and before the five non-ASCII
  // characters that roIgnorePatternSpace ignores; a lone surrogate becomes U+FFFD, as it matches.
  static String Escape(const String& text);

 private:
  struct TCompiled;
  struct TScratch;
  struct TScratchFree {
    void operator()(TScratch* scratch) const noexcept;
  };
  // The match buffer is refilled by every search step, hence mutable (and one thread at a time).
  bool Search(const char16_t* subject, std::size_t length, std::size_t start, std::uint32_t options) const;

  std::shared_ptr<const TCompiled> fCompiled;
  std::unique_ptr<TScratch, TScratchFree> fScratch;
};
