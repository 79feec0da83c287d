#include "platform/rtl/SysRegEx.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <climits>

// PCRE2's 16-bit code unit is uint16_t; String's is char16_t, the same size and representation.
static_assert(sizeof(PCRE2_UCHAR) == sizeof(Char));

struct TRegEx::TCompiled {
  String pattern;
  TRegExOptions options;
  pcre2_code* code = nullptr;
  pcre2_match_context* context = nullptr;
  std::uint32_t matchOptions = 0;  // added to every search step
  bool jit = false;
  // After a failed retry at an empty match, a CR LF is stepped over as one line break.
  bool crlfIsNewline = false;

  TCompiled() = default;
  TCompiled(const TCompiled&) = delete;
  TCompiled& operator=(const TCompiled&) = delete;
  ~TCompiled() {
    pcre2_match_context_free(context);
    pcre2_code_free(code);
  }
};

struct TRegEx::TScratch {
  pcre2_match_data* data = nullptr;
  ~TScratch() { pcre2_match_data_free(data); }
};

void TRegEx::TScratchFree::operator()(TScratch* scratch) const noexcept { delete scratch; }

namespace {

PCRE2_SPTR RegExUnits(const char16_t* s) { return reinterpret_cast<PCRE2_SPTR>(s); }

String RegExErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
  if (n < 0) return u"unknown error " + IntToStr(code);
  return String(reinterpret_cast<const char16_t*>(buffer), std::size_t(n));
}

std::uint32_t RegExCompileOptions(TRegExOptions options) {
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C;
  if (options.Contains(roIgnoreCase)) flags |= PCRE2_CASELESS;
  if (options.Contains(roMultiLine)) flags |= PCRE2_MULTILINE;
  if (options.Contains(roExplicitCapture)) flags |= PCRE2_NO_AUTO_CAPTURE;
  if (options.Contains(roSingleLine)) flags |= PCRE2_DOTALL;
  if (options.Contains(roIgnorePatternSpace)) flags |= PCRE2_EXTENDED;
  return flags;
}

bool RegExIsLoneSurrogate(const String& s, std::size_t i) {
  if (IsHighSurrogate(s[i])) return i + 1 >= s.size() || !IsLowSurrogate(s[i + 1]);
  if (IsLowSurrogate(s[i])) return i == 0 || !IsHighSurrogate(s[i - 1]);
  return false;
}

// The subject as PCRE2 may read it without its UTF check: lone surrogates become U+FFFD. The text
// itself is used when it is valid, which is nearly always.
const String& RegExValidSubject(const String& text, String& copy) {
  std::size_t i = 0;
  while (i < text.size() && !RegExIsLoneSurrogate(text, i)) ++i;
  if (i == text.size()) return text;
  copy = text;
  for (; i < copy.size(); ++i)
    if (RegExIsLoneSurrogate(text, i)) copy[i] = u'\uFFFD';
  return copy;
}

// The offset one character after `pos` (pos < length).
std::size_t RegExNextCharacter(const char16_t* s, std::size_t length, std::size_t pos, bool crlfIsNewline) {
  const bool pair = pos + 1 < length && ((crlfIsNewline && s[pos] == u'\r' && s[pos + 1] == u'\n') ||
                                         (IsHighSurrogate(s[pos]) && IsLowSurrogate(s[pos + 1])));
  return pos + (pair ? 2 : 1);
}

bool RegExIsResourceError(int rc) {
  return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
         rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_NOMEMORY;
}

}  // namespace

TRegEx::TRegEx() noexcept = default;
TRegEx::TRegEx(TRegEx&& other) noexcept = default;
TRegEx& TRegEx::operator=(TRegEx&& other) noexcept = default;
TRegEx::~TRegEx() = default;

TRegEx::TRegEx(const String& pattern, TRegExOptions options) {
  auto compiled = std::make_shared<TCompiled>();
  compiled->pattern = pattern;
  compiled->options = options;

  pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
  if (cc == nullptr) throw ERegularExpressionError(RegExErrorText(PCRE2_ERROR_NOMEMORY));
  pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  compiled->code =
      pcre2_compile(RegExUnits(pattern.data()), pattern.size(), RegExCompileOptions(options), &error, &errorOffset, cc);
  pcre2_compile_context_free(cc);
  if (compiled->code == nullptr)
    throw ERegularExpressionError(RegExErrorText(error) + u" at offset " + UIntToStr(errorOffset));

  // Without the JIT (not built in, or no executable memory) the interpreter gives the same results.
  if (options.Contains(roCompiled)) compiled->jit = pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE) == 0;

  compiled->context = pcre2_match_context_create(nullptr);
  if (compiled->context == nullptr) throw ERegularExpressionError(RegExErrorText(PCRE2_ERROR_NOMEMORY));
  pcre2_set_match_limit(compiled->context, RegExMatchLimit);
  pcre2_set_depth_limit(compiled->context, RegExDepthLimit);
  pcre2_set_heap_limit(compiled->context, RegExHeapLimitKiB);

  if (options.Contains(roNotEmpty)) compiled->matchOptions |= PCRE2_NOTEMPTY;
  // The pattern may set its own line breaks with (*CRLF) and the like.
  std::uint32_t newline = 0;
  pcre2_pattern_info(compiled->code, PCRE2_INFO_NEWLINE, &newline);
  compiled->crlfIsNewline =
      newline == PCRE2_NEWLINE_CRLF || newline == PCRE2_NEWLINE_ANY || newline == PCRE2_NEWLINE_ANYCRLF;

  std::unique_ptr<TScratch, TScratchFree> scratch(new TScratch);
  scratch->data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
  if (scratch->data == nullptr) throw ERegularExpressionError(RegExErrorText(PCRE2_ERROR_NOMEMORY));

  fCompiled = std::move(compiled);
  fScratch = std::move(scratch);
}

TRegEx::TRegEx(const TRegEx& other) : fCompiled(other.fCompiled) {
  if (fCompiled == nullptr) return;
  fScratch.reset(new TScratch);
  fScratch->data = pcre2_match_data_create_from_pattern(fCompiled->code, nullptr);
  if (fScratch->data == nullptr) throw ERegularExpressionError(RegExErrorText(PCRE2_ERROR_NOMEMORY));
}

TRegEx& TRegEx::operator=(const TRegEx& other) {
  if (this != &other) *this = TRegEx(other);
  return *this;
}

String TRegEx::Pattern() const { return fCompiled != nullptr ? fCompiled->pattern : String(); }

TRegExOptions TRegEx::Options() const { return fCompiled != nullptr ? fCompiled->options : TRegExOptions(); }

bool TRegEx::Search(const char16_t* subject, std::size_t length, std::size_t start, std::uint32_t options) const {
  const TCompiled& c = *fCompiled;
  // The subject has been made valid UTF-16 and every start is at a character's first unit, so
  // PCRE2 need not check the whole text again on each step.
  options |= c.matchOptions | PCRE2_NO_UTF_CHECK;
  int rc = pcre2_match(c.code, RegExUnits(subject), length, start, options, fScratch->data, c.context);
  // The JIT counts steps its own way and has a small stack; the interpreter decides whether the
  // pattern is really too complex, so roCompiled never turns a match into an error. (An anchored
  // step never ran on the JIT.)
  if (c.jit && (options & PCRE2_ANCHORED) == 0 && (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT))
    rc = pcre2_match(c.code, RegExUnits(subject), length, start, options | PCRE2_NO_JIT, fScratch->data, c.context);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (RegExIsResourceError(rc)) throw ERegularExpressionLimit(RegExTooComplexMessage);
  if (rc < 0) throw ERegularExpressionLimit(u"The regular expression could not be matched: " + RegExErrorText(rc));
  return true;
}

bool TRegEx::IsMatch(const String& text) const {
  if (fCompiled == nullptr) return false;
  String copy;
  const String& subject = RegExValidSubject(text, copy);
  return Search(subject.data(), subject.size(), 0, 0);
}

TMatchCollection TRegEx::Matches(const String& text) const {
  TMatchCollection result;
  if (fCompiled == nullptr) return result;
  String copy;
  const String& subject = RegExValidSubject(text, copy);
  const char16_t* s = subject.data();
  const std::size_t length = subject.size();
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(fScratch->data);

  std::size_t start = 0;
  std::uint32_t options = 0;
  for (;;) {
    if (!Search(s, length, start, options)) {
      if (options == 0) break;
      // Nothing but the empty match starts here: move on one character.
      start = RegExNextCharacter(s, length, start, fCompiled->crlfIsNewline);
      options = 0;
      continue;
    }
    const std::size_t from = ovector[0], to = ovector[1];
    // \K in a lookaround could set the start after the end; PCRE2 refuses it when compiling, and
    // the loop would not advance, so such a match ends the search.
    if (from > to) break;
    result.push_back(TMatch{int(from), int(to - from)});
    options = 0;
    if (from == to) {
      if (to == length) break;
      // A non-empty match may still start here; only if there is none does the search move on.
      options = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
      start = to;
    } else if (const std::size_t startChar = pcre2_get_startchar(fScratch->data); to <= startChar) {
      // A match that ends where its search began (\K in a lookbehind) would be found again forever.
      if (startChar >= length) break;
      start = RegExNextCharacter(s, length, startChar, false);
    } else {
      start = to;
    }
  }
  return result;
}

String TRegEx::Escape(const String& text) {
  String result;
  result.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    const bool word = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    // U+0085, U+200E, U+200F, U+2028 and U+2029 are white space to roIgnorePatternSpace.
    const bool patternSpace = c == u'\u0085' || c == u'\u200E' || c == u'\u200F' || c == u'\u2028' || c == u'\u2029';
    if ((c < 0x80 && !word) || patternSpace) result += u'\\';
    result += RegExIsLoneSurrogate(text, i) ? u'\uFFFD' : c;
  }
  return result;
}
