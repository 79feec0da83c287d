/*
 * Turns typed text into numbers, flags, tokens and tidied names, rounds values with integer
 * arithmetic, and writes time-stamped messages to lists supplied from outside. The rounding
 * routines work on a 64-bit integer holding value x 10,000, so ties are decided exactly and
 * overflow raises instead of wrapping. The typed token cutters go through CutToken, which consumes
 * the front of the caller's string, so repeated calls walk a delimited text from left to right.
 * TranslationHook and MessageLists are shared globals that bUtils_Initialize clears, so anything
 * assigned to them before that call is lost.
 */
#include "base/utils/bUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/utils/bUtils.Capitalize.h"
#include "platform/os/OsShell.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysParse.h"

TTranslationHook TranslationHook;
String CylinderDisplayFormat;
TMessageLists MessageLists;

namespace {

const String kCRLF = u"\r\n";

// --- Checked 64-bit arithmetic for the scaled rounding routines -------------------------------

[[noreturn]] void RaiseOverflow() { throw EIntOverflow(SysMessages::IntOverflow); }

// Value x 10,000 rounded to the nearest integer, ties to even.
std::int64_t ScaleTimes10000(double value) {
  // NaN needs its own test, as rounding would pass it on; infinities fail the range test below and
  // raise an overflow.
  if (std::isnan(value)) throw EInvalidOp(SysMessages::InvalidOp);
  const double scaled = std::nearbyint(value * 10000.0);
  // Strictly inside the range, so the magnitude of the result is representable too.
  constexpr double kLimit = 9223372036854775807.0;
  // The limit, as a double, is 2^63. Leaving out -2^63 as well lets callers negate a negative
  // result without overflow.
  if (!(scaled > -kLimit && scaled < kLimit)) RaiseOverflow();
  return static_cast<std::int64_t>(scaled);
}

std::int64_t CheckedMul(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) RaiseOverflow();
  return r;
}

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) RaiseOverflow();
  return r;
}

// A non-negative n divided by d, rounded to the nearest integer, ties to even.
std::int64_t DivRoundEven(std::int64_t n, std::int64_t d) {
  // 25 / 10 leaves remainder 5, an exact tie, and the even quotient 2 stays; 35 / 10 ties as well,
  // and the odd 3 becomes 4. Doubling the remainder cannot overflow for the small divisors used
  // here, 10 and 100.
  std::int64_t q = n / d;
  const std::int64_t r = n % d;
  if (r * 2 > d || (r * 2 == d && (q & 1) != 0)) ++q;
  return q;
}

bool IsWordSeparator(Char c) {
  // Digits count as separators, so in "1ST" the word starts at the S and the digit stands just
  // before it. The ordinal test in CapitalizeWords depends on this.
  static const TSysCharSet kSeparators = MakeCharSet("\t #&'()-.<>") | MakeCharRange('0', '9');
  return CharInSet(c, kSeparators);
}

bool IsUpperLetter(Char c) { return c >= u'A' && c <= u'Z'; }
Char ToLowerAscii(Char c) { return IsUpperLetter(c) ? Char(c + 32) : c; }

// Splits a text into lines at CR, LF or CR LF, as a string list reads it.
std::vector<String> SplitLines(const String& text) {
  TStringList lines;
  lines.SetText(text);
  std::vector<String> r;
  for (int i = 0; i < lines.Count(); ++i) r.push_back(lines[i]);
  return r;
}

// Keeps a message list from growing without bound: past 1,600 lines only the newest 800 stay.
void CutMessageList(TStrings& list) {
  // The 1,601st line triggers the cut to 800, so another 801 lines can arrive before the next one.
  // Deleting from the front is therefore done in batches and not on each addition.
  constexpr int kMaxLines = 1600, kKeptLines = 800;
  if (list.Count() <= kMaxLines) return;
  while (list.Count() > kKeptLines) list.Delete(0);
}

void AddToMessageList(TStrings& list, const std::vector<String>& entries) {
  list.BeginUpdate();
  try {
    for (const auto& e : entries) {
      list.Add(e);
      CutMessageList(list);
    }
  } catch (...) {
    // Every BeginUpdate needs its EndUpdate, also when adding fails, or the list would stay in its
    // updating state.
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

}  // namespace

// --- Numbers ---------------------------------------------------------------------------------

String WithPlainMinus(const String& text) {
  String result = text;
  for (Char& c : result)
    if (c == u'\u2212' || c == u'\u2013') c = u'-';
  return result;
}

double ParseNumericText(const String& text) {
  if (text.empty()) return 0;
  // The parentheses are looked for in the unfiltered text, since the filter below drops them. They
  // must be the very first and last characters.
  const double sign = (text.front() == u'(' && text.back() == u')') ? -1.0 : 1.0;
  // Every field validation reads its number here, so the usual case (the point as the decimal
  // separator, a short text) reads the kept characters from a buffer on the stack. The reader
  // takes exactly the texts of '-', '.' and digits that TryStrToFloat takes, with the same
  // correctly rounded result; anything else goes the long way below.
  if (FormatSettings.DecimalSeparator == u'.') {
    char kept[64];
    std::size_t n = 0;
    for (Char c : text) {
      if (c == u'\u2212' || c == u'\u2013') c = u'-';
      if (c != u'-' && c != u'.' && (c < u'0' || c > u'9')) continue;
      // A full buffer leaves n at 64, which fails the test after the loop, so at most 63 kept
      // characters are read here. A longer number is never read cut short.
      if (n == sizeof kept) break;
      kept[n++] = char(c);
    }
    if (n < sizeof kept) {
      // Text without any kept character, such as "abc", counts as 0 and not as an error, so
      // ParseNumericTextDef gives 0 for it too, not its default.
      if (n == 0) return 0;
      double value = 0;
      const auto read = std::from_chars(kept, kept + n, value);
      // The whole buffer must be consumed: "1-2" stops after the 1 and is rejected. Only an
      // out-of-range result goes on to the slower reader.
      if (read.ec == std::errc() && read.ptr == kept + n) return value * sign;
      if (read.ec != std::errc::result_out_of_range) throw EConvertError(u"Invalid Numeric Value");
    }
  }
  static const TSysCharSet kKept = MakeCharSet("-.") | MakeCharRange('0', '9');
  const String kept = FilterChars(WithPlainMinus(text), kKept);
  if (kept.empty()) return 0;
  double value;
  if (!TryStrToFloat(kept, value, FormatSettings)) throw EConvertError(u"Invalid Numeric Value");
  return value * sign;
}

double ParseNumericTextDef(const String& text, double defaultValue) {
  try {
    return ParseNumericText(text);
  } catch (const Exception&) {
    return defaultValue;
  }
}

// Unlike ParseNumericTextDef, blank text and text without digits give the default. The point is
// kept by the filter, so "1.5" fails as an integer and gives the default too, where dropping it
// would read 15.
int ParseIntegerTextDef(const String& text, int defaultValue) {
  const String trimmed = Trim(text);
  if (trimmed.empty()) return defaultValue;
  static const TSysCharSet kKept = MakeCharSet("-.") | MakeCharRange('0', '9');
  const String kept = FilterChars(trimmed, kKept);
  if (kept.empty()) return defaultValue;
  int value;
  return TryStrToInt(kept, value) ? value : defaultValue;
}

Currency CurrencyAbs(Currency value) { return value < Currency() ? -value : value; }

int IntegerAbs(int value) {
  // The lowest int has no positive counterpart, so negating it would overflow.
  if (value == std::numeric_limits<int>::min()) RaiseOverflow();
  return value < 0 ? -value : value;
}

// Works on the magnitude and puts the sign back last, so negative values round as mirror images of
// positive ones. The value is shifted until the wanted digit is the units digit, made whole, and
// shifted back. Digits = -2 with 1.125: 11250 becomes 1125000, adding 5000 and dividing gives 113,
// and the way back gives 11300, which is 1.13. Truncating gives 1.12.
double RoundDecimal(int digits, bool truncate, double value) {
  std::int64_t s = ScaleTimes10000(value);
  const int sign = s < 0 ? -1 : 1;
  s = s < 0 ? -s : s;
  for (int i = 0; i < digits; ++i) s = DivRoundEven(s, 10);
  for (int i = 0; i < -digits; ++i) s = CheckedMul(s, 10);
  // Adding half a unit before the integer division rounds ties away from zero, unlike
  // DivRoundEven: with Digits = 1, 25 becomes 30, or 20 when truncating.
  const std::int64_t whole = truncate ? s / 10000 : CheckedAdd(s, 5000) / 10000;
  s = CheckedMul(whole, 10000);
  for (int i = 0; i < digits; ++i) s = CheckedMul(s, 10);
  for (int i = 0; i < -digits; ++i) s = DivRoundEven(s, 10);
  return sign * (double(s) / 10000.0);
}

bool IsMultipleOfEighth(double value) {
  std::int64_t s = ScaleTimes10000(value);
  s = s < 0 ? -s : s;
  // |S| x 100 / 10,000 is |S| / 100: no product that could overflow.
  const std::int64_t hundredths = DivRoundEven(s, 100) % 100;
  switch (hundredths) {
    case 0: case 12: case 13: case 25: case 37: case 38: case 50: case 62: case 63: case 75: case 87: case 88:
      return true;
    default:
      return false;
  }
}

double EighthOfDisplay(double value) {
  // Far below the overflow of the scaled value, far above any power or price.
  if (!(std::fabs(value) < 1e12)) return value;
  // NaN and infinities have already been returned by the test above, so the scaling cannot raise
  // here.
  const std::int64_t s = ScaleTimes10000(value);
  const std::int64_t a = s < 0 ? -s : s;
  if (a % 100 != 0) return value;  // more than two decimals: not a display
  const std::int64_t hundredths = a / 100;
  // Only endings of odd eighths need repair; 00, 25, 50 and 75 are exact in two decimals already.
  switch (hundredths % 100) {
    case 12: case 13: case 37: case 38: case 62: case 63: case 87: case 88: {
      // Whole units give 8 eighths each, each full quarter adds 2, and the odd eighth adds 1. For
      // 1.38 that is 8 + 2 + 1 = 11, and 11 / 8 = 1.375.
      const double eighths = double(hundredths / 100 * 8 + hundredths % 100 / 25 * 2 + 1);  // the odd eighths
      return (s < 0 ? -eighths : eighths) / 8;
    }
    default:
      return value;
  }
}

std::uint32_t NextPowerOfTwo(std::uint32_t value) {
  if (value == 0) return 0;
  // Above 2^31 the doubling below would shift the only bit out, leaving 0 and an endless loop.
  if (value > (std::uint32_t(1) << 31)) RaiseOverflow();
  std::uint32_t p = 1;
  while (p < value) p <<= 1;
  return p;
}

// --- Tokens ----------------------------------------------------------------------------------

void CutToken(String& text, const String& separator, bool onlyIfFound, String& token) {
  token.clear();
  if (text.empty()) return;
  const int p = Pos(separator, text);
  if (p > 0) {
    token = Copy(text, 1, p - 1);
    Delete(text, 1, p - 1 + Length(separator));
  } else if (!onlyIfFound) {
    token = text;
    text.clear();
  }
}

String PeekToken(const String& text, const String& separator, bool onlyIfFound) {
  String copy = text, token;
  CutToken(copy, separator, onlyIfFound, token);
  return token;
}

// The token is removed from Text even when it cannot be read as a value and the default is
// returned; the integer and currency versions do the same.
bool CutBooleanToken(String& text, const String& separator, bool defaultValue, bool onlyIfFound) {
  String token;
  CutToken(text, separator, onlyIfFound, token);
  return TextToBoolean(token, defaultValue);
}

int CutIntegerToken(String& text, const String& separator, int defaultValue, bool onlyIfFound) {
  String token;
  CutToken(text, separator, onlyIfFound, token);
  return StrToIntDef(token, defaultValue);
}

Currency CutCurrencyToken(String& text, const String& separator, bool onlyIfFound, Currency defaultValue) {
  String token;
  CutToken(text, separator, onlyIfFound, token);
  Currency value;
  return TryStrToCurr(token, value, FormatSettings) ? value : defaultValue;
}

// A separator at the end adds no empty token: "a,b," counts 2. "a,b,c" counts 3, or 2 with
// OnlyIfFound.
int CountTokens(const String& text, const String& separator, bool onlyIfFound) {
  String copy = text, token;
  int count = 0;
  // With OnlyIfFound a last part without separator is never cut; the count stops there
  // instead of looping forever.
  while (!copy.empty()) {
    const size_t before = copy.size();
    CutToken(copy, separator, onlyIfFound, token);
    if (copy.size() == before) break;
    ++count;
  }
  return count;
}

// --- Text ------------------------------------------------------------------------------------

bool TextToBoolean(const String& text, bool defaultValue) {
  if (text.empty()) return defaultValue;
  const Char c = UpCase(text.front());
  // Only the first character decides. Each default accepts just the letters that contradict it, so
  // an unknown text such as "maybe" gives the default either way.
  if (defaultValue) return !(c == u'0' || c == u'F' || c == u'N');
  return c == u'1' || c == u'T' || c == u'Y';
}

// Control characters count as blank like the space, and so does an empty text.
bool IsBlankText(const String& text) {
  for (Char c : text)
    if (c > u' ') return false;
  return true;
}

String FilterChars(const String& text, const std::function<bool(Char)>& predicate) {
  String r;
  for (Char c : text)
    if (predicate(c)) r += c;
  return r;
}

String FilterChars(const String& text, const TSysCharSet& chars) {
  String r;
  for (Char c : text)
    if (CharInSet(c, chars)) r += c;
  return r;
}

String TakeLeadingChars(String& text, const TSysCharSet& chars) {
  size_t n = 0;
  while (n < text.size() && CharInSet(text[n], chars)) ++n;
  String lead = text.substr(0, n);
  text.erase(0, n);
  return lead;
}

String SeparatorsToLineBreaks(const String& text, const String& separator) {
  // Text already separated by CR LF comes back untouched, without the trimming the other path
  // does.
  if (separator == kCRLF) return text;
  return StringReplace(Trim(text), separator, kCRLF, rfReplaceAll);
}

void ReplaceAllText(const String& newText, const String& oldText, String& text) {
  if (newText == oldText || oldText.empty()) return;
  // The search resumes after the inserted text, so a new text that contains the old one
  // cannot make the replacement run forever.
  size_t from = 0;
  // From never passes the end of the text, so this unsigned subtraction cannot wrap.
  while (text.size() - from >= oldText.size()) {
    const size_t p = text.find(oldText, from);
    if (p == String::npos) break;
    text.replace(p, oldText.size(), newText);
    from = p + newText.size();
  }
}

// Compares without regard to case or vowel accents, so "Émile" equals "emile". The trip through
// code page 1252 limits both texts to its characters before folding; accented consonants such as ñ
// and ç keep their own identity.
int CompareTextFolded(const String& a, const String& b) {
  auto fold = [](const String& s) {
    String r = FromCp1252(ToCp1252(s));
    for (Char& c : r) {
      if (c >= 0xC0 && c <= 0xC5) c = u'A';
      else if (c >= 0xC8 && c <= 0xCB) c = u'E';
      else if (c >= 0xCC && c <= 0xCF) c = u'I';
      else if (c >= 0xD2 && c <= 0xD6) c = u'O';
      else if (c >= 0xD9 && c <= 0xDC) c = u'U';
      else if (c >= 0xE0 && c <= 0xE5) c = u'a';
      else if (c >= 0xE8 && c <= 0xEB) c = u'e';
      else if (c >= 0xEC && c <= 0xEF) c = u'i';
      else if (c >= 0xF2 && c <= 0xF6) c = u'o';
      else if (c >= 0xF9 && c <= 0xFC) c = u'u';
    }
    return r;
  };
  return AnsiCompareText(fold(a), fold(b));
}

String CapitalizeWords(const String& typed, bool apostropheSeparates) {
  // Everything starts in capitals and the loop lowers letters by their place in the word. Since it
  // runs from left to right, tests on earlier letters see their final case.
  String w = UpperCase(typed);
  const size_t n = w.size();

  size_t wordStart = 0;
  for (size_t i = 0; i < n; ++i) {
    if (IsWordSeparator(w[i]) && (apostropheSeparates || w[i] != u'\'')) {
      wordStart = i + 1;
      continue;
    }
    const size_t place = i - wordStart;
    if (place == 0 || !IsUpperLetter(w[i])) continue;
    if (place == 1) {
      const Char before = wordStart > 0 ? w[wordStart - 1] : Char(0);
      const Char first = w[i - 1], second = w[i];
      // Ordinals lose the capital on their first letter as well: "3RD" becomes "3rd". The lowered
      // r then also misses the R test below, so the D is lowered too.
      if ((first == u'S' && second == u'T' && before == u'1') ||
          (first == u'N' && second == u'D' && before == u'2') ||
          (first == u'R' && second == u'D' && before == u'3') ||
          (first == u'T' && second == u'H' && IsDigit(before)))
        w[i - 1] = ToLowerAscii(w[i - 1]);
      if (w[i - 1] == u'R') {
        // RR 2, RR#3 and a closing RD stay in capitals.
        const bool last = i + 1 == n;
        const Char next = last ? Char(0) : w[i + 1];
        if (!(last || next == u' ' || next == u'#' || next == u'-' || IsDigit(next))) w[i] = ToLowerAscii(w[i]);
      } else {
        w[i] = ToLowerAscii(w[i]);
      }
    } else if (place == 2) {
      // The third letter stays a capital after "Mc", which gives "McDonald".
      if (!(w[wordStart] == u'M' && w[wordStart + 1] == u'c')) w[i] = ToLowerAscii(w[i]);
    } else if (place == 3) {
      if (w[wordStart] == u'M' && w[wordStart + 1] == u'a' && w[wordStart + 2] == u'c')
        w[i] = typed[i];
      else
        w[i] = ToLowerAscii(w[i]);
    } else {
      w[i] = ToLowerAscii(w[i]);
    }
  }

  // Compass endings.
  for (const char16_t* ending : {u" Ne", u" Nw", u" Se", u" Sw"}) {
    const String e(ending);
    const size_t p = w.find(e);
    if (p != String::npos && p + e.size() == n) {
      // "Oak St ne" arrives here as "Oak St Ne" and leaves as "Oak St NE".
      w[n - 2] = UpCase(w[n - 2]);
      w[n - 1] = UpCase(w[n - 1]);
    }
  }
  return w;
}

String AutoCapitalize(const String& text) {
  // Trimming comes first so that positions in the capitalised text also fit the typed text, from
  // which letters are copied back below.
  const String typed = Trim(text);
  String w = CapitalizeWords(typed, true);
  const size_t n = w.size();

  // Particles keep the case they were typed in: "van Dyke".
  const String upper = UpperCase(w);
  size_t p = upper.find(u"VAN");
  // VON is looked for only when VAN occurs nowhere, and just the first occurrence found is
  // considered. It must start the text or follow a space.
  if (p == String::npos) p = upper.find(u"VON");
  if (p != String::npos && (p == 0 || w[p - 1] == u' ')) {
    // Four characters are restored: the particle and the one after it, normally the space.
    for (size_t i = p; i < p + 4 && i < n; ++i) w[i] = typed[i];
  }
  return w;
}

String TranslateText(const String& text) { return TranslationHook ? TranslationHook(text) : text; }

// --- Shell -----------------------------------------------------------------------------------

void ShellOpen(const String& path) { OsOpenDocument(path); }

void OpenWebAddress(const String& address) {
  if (StartsText(u"https://", address) || StartsText(u"http://", address))
    ShellOpen(address);
  else
    ShellOpen(u"https://" + address);
}

// --- Message lists ---------------------------------------------------------------------------

void AddLogMessage(const String& text, int kind, const String& extra) {
  if (kind < 0 || kind >= int(MessageLists.Kinds.size())) return;
  TStrings* list = MessageLists.Kinds[size_t(kind)];
  // Without a list for its kind the message is dropped altogether; the list of all messages does
  // not get it either.
  if (!list) return;

  const String stamp = FormatDateTime(u"dd mmm '@' hh:nn", NowAdjusted());
  String entry;
  if (text.find_first_of(u"\r\n") == String::npos) {
    entry = stamp + u" - " + text;
  } else if (kind == 0) {
    // Kind 0 stamps every line of the message. The other kinds write the stamp once, underline it
    // and indent the lines; the extra dash covers the colon, so "05 Mar @ 14:30" gets 15.
    for (const auto& line : SplitLines(text)) {
      if (!entry.empty()) entry += kCRLF;
      entry += stamp + u" - " + line;
    }
  } else {
    entry = stamp + u":" + kCRLF + StringOfChar(u'-', Length(stamp) + 1);
    for (const auto& line : SplitLines(text)) entry += kCRLF + u"  " + line;
  }

  // Kind 3 puts an empty line between messages, but none at the top of an empty list.
  if (kind == 3 && list->Count() > 0)
    AddToMessageList(*list, {String(), entry});
  else
    AddToMessageList(*list, {entry});

  if (MessageLists.All) {
    // Extra goes only to the list of all messages, never to the list of the kind.
    if (extra.empty())
      AddToMessageList(*MessageLists.All, {entry});
    else
      AddToMessageList(*MessageLists.All, {entry, extra});
  }
}

// --- Unit start-up ---------------------------------------------------------------------------

void bUtils_Initialize() {
  // The hook is cleared before the date step, which passes the month and day names through it.
  TranslationHook = nullptr;
  MessageLists = TMessageLists();
  QARN_iniQuery = nullptr;
  bUtils_InitializeDates();
  // Interfaces without an identifier are programming errors of the framework's own kind.
  SetMissingGUIDHandler([](const String& typeName) { throw EiDebugException(typeName + u" is missing a GUID"); });
}

void bUtils_Finalize() {
  bUtils_FinalizeSettings();
  SetMissingGUIDHandler(nullptr);
  TranslationHook = nullptr;
  // Only the pointers are dropped; the lists themselves are left to their owners.
  MessageLists = TMessageLists();
}
