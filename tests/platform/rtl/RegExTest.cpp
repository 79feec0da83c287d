#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "platform/rtl/SysRegEx.h"

// Failures print matches as {index, length}.
void PrintTo(const TMatch& m, std::ostream* os) { *os << "{" << m.Index << ", " << m.Length << "}"; }

namespace {

// Every case runs with and without roCompiled: the JIT must not change a result.
const TRegExOptions kRegExJitModes[] = {{}, {roCompiled}};

String RegExModeName(TRegExOptions mode) { return mode.Contains(roCompiled) ? u"JIT" : u"interpreter"; }

struct RegExIsMatchCase {
  const char16_t* pattern;
  TRegExOptions options;
  String text;
  bool expected;
};

TEST(RegExIsMatch, OptionsChangeWhatMatches) {
  const RegExIsMatchCase cases[] = {
      {u"b.d", {}, u"abcde", true},
      {u"B.D", {}, u"abcde", false},
      {u"B.D", {roIgnoreCase}, u"abcde", true},
      // Case folding beyond ASCII: Latin-1, Cyrillic, the three Greek sigmas, and Deseret letters
      // outside the Basic Multilingual Plane (surrogate pairs).
      {u"caf\u00e9", {}, u"CAF\u00c9", false},
      {u"caf\u00e9", {roIgnoreCase}, u"CAF\u00c9", true},
      {u"\u0436\u0443\u043a", {roIgnoreCase}, u"\u0416\u0423\u041a", true},
      {u"\u03c3\u03c3", {roIgnoreCase}, u"\u03a3\u03c2", true},
      {u"\U00010428", {}, u"\U00010400", false},
      {u"\U00010428", {roIgnoreCase}, u"\U00010400", true},
      // Unicode word characters and boundaries.
      {u"^\\w+$", {}, u"\u00e9t\u00e9", true},
      {u"\\bt\\b", {}, u"\u00e9t\u00e9", false},
      // Lines: ^ and $ inside the text only with roMultiLine, before LF, CR LF or CR.
      {u"^b$", {}, u"a\nb\nc", false},
      {u"^b$", {roMultiLine}, u"a\nb\nc", true},
      {u"^b$", {roMultiLine}, u"a\r\nb\r\nc", true},
      {u"^b$", {roMultiLine}, u"a\rb\rc", true},
      {u"^a$", {}, u"a\r\n", true},  // $ also before a final line break
      // "." and line breaks: never a CR or LF, unless roSingleLine.
      {u"a.b", {}, u"a\rb", false},
      {u"a.b", {}, u"a\nb", false},
      {u"a.b", {roSingleLine}, u"a\nb", true},
      {u"a.b", {}, u"a\U0001F600b", true},  // one character, two code units
      // roIgnorePatternSpace: white space and # comments in the pattern are not part of it.
      {u"a b # a comment", {}, u"ab", false},
      {u"a b # a comment", {roIgnorePatternSpace}, u"ab", true},
      // roExplicitCapture: named groups still capture (plain ones do not; see the compile errors).
      {u"(?<x>a)\\k<x>", {roExplicitCapture}, u"aa", true},
      {u"(a)\\1", {}, u"aa", true},
      // roNotEmpty: a pattern that can only match empty matches nothing.
      {u"x*", {}, u"abc", true},
      {u"x*", {roNotEmpty}, u"abc", false},
      {u"x*", {roNotEmpty}, u"axc", true},
      {u"", {}, u"", true},
      // roNone is no option at all.
      {u"A", {roNone}, u"a", false},
  };
  for (const auto& c : cases)
    for (TRegExOptions mode : kRegExJitModes) {
      const TRegEx re(c.pattern, c.options + mode);
      EXPECT_EQ(re.IsMatch(c.text), c.expected)
          << ToUtf8(c.pattern) << " in " << ToUtf8(c.text) << " (" << ToUtf8(RegExModeName(mode)) << ")";
    }
}

struct RegExMatchesCase {
  const char16_t* pattern;
  TRegExOptions options;
  String text;
  TMatchCollection expected;
};

TEST(RegExMatches, StartAndLengthInUtf16Units) {
  const RegExMatchesCase cases[] = {
      {u"b+", {}, u"abbcb", {{1, 2}, {4, 1}}},
      {u"b+", {}, u"xyz", {}},
      // Characters outside the Basic Multilingual Plane count two units each.
      {u"b+", {}, u"\U0001F600a\U0001F600bb\U0001F600b", {{5, 2}, {9, 1}}},
      {u".", {}, u"a\U0001F600", {{0, 1}, {1, 2}}},
      {u"\U0001F600+", {}, u"x\U0001F600\U0001F600y", {{1, 4}}},
      {u"\u00e9", {roIgnoreCase}, u"\U00010400\u00c9\u00e9", {{2, 1}, {3, 1}}},
      // Lines ending in CR LF, CR and LF; $ sits before the whole CR LF.
      {u"^\\w+$", {roMultiLine}, u"ab\r\ncd\ref\ngh", {{0, 2}, {4, 2}, {7, 2}, {10, 2}}},
      {u".+", {}, u"ab\r\ncd", {{0, 2}, {4, 2}}},
      // Matches do not overlap.
      {u"aa", {}, u"aaaaa", {{0, 2}, {2, 2}}},
  };
  for (const auto& c : cases)
    for (TRegExOptions mode : kRegExJitModes)
      EXPECT_EQ(TRegEx(c.pattern, c.options + mode).Matches(c.text), c.expected)
          << ToUtf8(c.pattern) << " in " << ToUtf8(c.text) << " (" << ToUtf8(RegExModeName(mode)) << ")";
}

TEST(RegExMatches, EmptyMatchesMoveOnByWholeCharacters) {
  const RegExMatchesCase cases[] = {
      {u"x*", {}, u"", {{0, 0}}},
      {u"x*", {}, u"ab", {{0, 0}, {1, 0}, {2, 0}}},
      // After the empty match at 0 the search moves on; after "xx" an empty match at 3 is allowed.
      {u"x*", {}, u"axxb", {{0, 0}, {1, 2}, {3, 0}, {4, 0}}},
      {u"x*", {roNotEmpty}, u"axxb", {{1, 2}}},
      // Never between the halves of a surrogate pair...
      {u"x*", {}, u"a\U0001F600b", {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
      {u"x*", {}, u"\U0001F600\U0001F600", {{0, 0}, {2, 0}, {4, 0}}},
      // ...nor between the CR and LF of a line break.
      {u"x*", {}, u"a\r\nb", {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
      {u"x*", {}, u"\r\n", {{0, 0}, {2, 0}}},
      {u"x*", {}, u"a\n\rb", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      // Unless the pattern declares LF alone as the line break.
      {u"(*LF)x*", {}, u"a\r\nb", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {u"^", {roMultiLine}, u"a\r\nb\nc", {{0, 0}, {3, 0}, {5, 0}}},
      {u"$", {roMultiLine}, u"a\r\nb", {{1, 0}, {4, 0}}},
      {u"\\b", {}, u"ab cd", {{0, 0}, {2, 0}, {3, 0}, {5, 0}}},
      // An empty match and a non-empty one at the same place: the non-empty one follows.
      {u"(?=b)|b", {}, u"ab", {{1, 0}, {1, 1}}},
  };
  for (const auto& c : cases)
    for (TRegExOptions mode : kRegExJitModes)
      EXPECT_EQ(TRegEx(c.pattern, c.options + mode).Matches(c.text), c.expected)
          << ToUtf8(c.pattern) << " in " << ToUtf8(c.text) << " (" << ToUtf8(RegExModeName(mode)) << ")";
}

// Lone surrogates are matched as U+FFFD, one unit for one, so offsets stay those of the text.
TEST(RegExMatches, LoneSurrogatesInTheTextMatchAsReplacementCharacters) {
  const String text = String(u"a") + Char(0xD800) + u"b" + Char(0xDC00) + u"\U0001F600" + Char(0xD83D);
  const RegExMatchesCase cases[] = {
      {u".", {}, text, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {6, 1}}},
      {u"\\x{FFFD}", {}, text, {{1, 1}, {3, 1}, {6, 1}}},
      {u"x*", {}, text, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {6, 0}, {7, 0}}},
      {u"b\\x{FFFD}\U0001F600", {}, text, {{2, 4}}},
  };
  for (const auto& c : cases)
    for (TRegExOptions mode : kRegExJitModes)
      EXPECT_EQ(TRegEx(c.pattern, c.options + mode).Matches(c.text), c.expected)
          << ToUtf8(c.pattern) << " (" << ToUtf8(RegExModeName(mode)) << ")";
  EXPECT_TRUE(TRegEx(u"^a.b$").IsMatch(String(u"a") + Char(0xDFFF) + u"b"));
}

TEST(RegExEscape, TheResultMatchesTheTextLiterally) {
  const String texts[] = {
      u".*+?()[]{}|^$\\",
      u"a\\Eb\\Q.c\\E",
      u"\\",
      u"-/:=!<>,\"'&~`@%;#",
      u"a b\t#c\r\nd",  // white space and a comment sign, which roIgnorePatternSpace would drop
      u"\u0085\u200e\u200f\u2028\u2029\u00a0",
      u"\U0001F600x\u00e9_9",
      String(u"nul") + Char(0) + u"end",
      String(u"lone") + Char(0xD800) + u"x",
  };
  const TRegExOptions optionSets[] = {
      {}, {roIgnorePatternSpace}, {roIgnoreCase, roMultiLine, roSingleLine}, {roCompiled, roIgnorePatternSpace}};
  for (const String& text : texts)
    for (TRegExOptions options : optionSets) {
      const TRegEx re(TRegEx::Escape(text), options);
      EXPECT_EQ(re.Matches(u"<<" + text + u">>"), (TMatchCollection{{2, int(text.size())}})) << ToUtf8(text);
    }
  // Metacharacters lose their meaning.
  EXPECT_FALSE(TRegEx(TRegEx::Escape(u"a.c")).IsMatch(u"abc"));
  EXPECT_FALSE(TRegEx(TRegEx::Escape(u"a*")).IsMatch(u"aaa"));
  EXPECT_FALSE(TRegEx(TRegEx::Escape(u"(x|y)")).IsMatch(u"x"));
  EXPECT_FALSE(TRegEx(TRegEx::Escape(u"a b"), {roIgnorePatternSpace}).IsMatch(u"ab"));
  // Letters, digits and non-ASCII characters stay as they are; the rest get a backslash.
  EXPECT_EQ(TRegEx::Escape(u"a1_\u00e9 .\\"), u"a1_\u00e9\\ \\.\\\\");
  EXPECT_EQ(TRegEx::Escape(u""), u"");
}

struct RegExBadPattern {
  String pattern;
  const char16_t* message;
};

TEST(RegExCreate, APatternThatDoesNotCompileRaisesWithTheReasonAndOffset) {
  const RegExBadPattern cases[] = {
      {u"(", u"missing closing parenthesis at offset 1"},
      {u"[a", u"missing terminating ] for character class at offset 2"},
      {u"a{2,1}", u"numbers out of order in {} quantifier at offset 5"},
      {u"\U0001F600)", u"unmatched closing parenthesis at offset 2"},  // offsets in UTF-16 units
      {u"(a)\\2", u"reference to non-existent subpattern at offset 4"},
      {String(u"a") + Char(0xDC00), u"UTF-16 error: isolated low surrogate at offset 1"},
  };
  for (const auto& c : cases) {
    try {
      TRegEx re(c.pattern);
      ADD_FAILURE() << "compiled: " << ToUtf8(c.pattern);
    } catch (const ERegularExpressionLimit&) {
      ADD_FAILURE() << "a compile error is not a limit: " << ToUtf8(c.pattern);
    } catch (const ERegularExpressionError& e) {
      EXPECT_EQ(e.Message(), c.message) << ToUtf8(c.pattern);
      EXPECT_EQ(e.ClassName(), u"ERegularExpressionError");
    }
  }
  // Without automatic captures (a) is no group to refer to.
  EXPECT_THROW(TRegEx(u"(a)\\1", {roExplicitCapture}), ERegularExpressionError);
  // \C could end a match inside a surrogate pair.
  EXPECT_THROW(TRegEx(u"\\C"), ERegularExpressionError);
}

// The search ends at the match limit (these patterns backtrack exponentially, so without a limit
// they would run for ages), and the TRegEx can be used again afterwards.
TEST(RegExLimits, CatastrophicBacktrackingRaisesTheLimitError) {
  const String line = String(40, u'a') + u"!";
  const char16_t* patterns[] = {u"(a+)+$", u"(a|aa)+$", u"^(\\w+\\s?)*$"};
  for (const char16_t* pattern : patterns)
    for (TRegExOptions mode : kRegExJitModes) {
      const TRegEx re(pattern, mode);
      const std::string where = ToUtf8(pattern) + " (" + ToUtf8(RegExModeName(mode)) + ")";
      try {
        re.IsMatch(line);
        ADD_FAILURE() << "no limit: " << where;
      } catch (const ERegularExpressionLimit& e) {
        EXPECT_EQ(e.Message(), RegExTooComplexMessage) << where;
        EXPECT_EQ(e.ClassName(), u"ERegularExpressionLimit");
      }
      EXPECT_THROW(re.Matches(u"x" + line), ERegularExpressionLimit) << where;
      EXPECT_EQ(re.Matches(u"aaa"), (TMatchCollection{{0, 3}})) << where;
    }
}

// "(a+)+$" takes about 160 thousand steps to fail over 16 "a"s and "!", and over 21 about 5 million:
// within PCRE2's own limit of 10 million, beyond RegExMatchLimit (for the JIT's count as well).
TEST(RegExLimits, TheStepLimitIsFarBelowPcre2sOwn) {
  for (TRegExOptions mode : kRegExJitModes) {
    const TRegEx re(u"(a+)+$", mode);
    EXPECT_FALSE(re.IsMatch(String(16, u'a') + u"!")) << ToUtf8(RegExModeName(mode));
    EXPECT_THROW(re.IsMatch(String(21, u'a') + u"!"), ERegularExpressionLimit) << ToUtf8(RegExModeName(mode));
  }
}

// Each repetition of a group with alternatives nests backtracking two levels deeper; PCRE2's own
// depth limit would allow ten million levels. The JIT's small stack is full long before that; the
// interpreter then takes over, so the JIT gives the same answer.
TEST(RegExLimits, TheDepthLimitBoundsNestedBacktracking) {
  const int within = int(RegExDepthLimit / 4);
  for (TRegExOptions mode : kRegExJitModes)
    EXPECT_EQ(TRegEx(u"(?:a|b)*", mode).Matches(String(within, u'a')), (TMatchCollection{{0, within}, {within, 0}}))
        << ToUtf8(RegExModeName(mode));
  EXPECT_THROW(TRegEx(u"(?:a|b)*").IsMatch(String(RegExDepthLimit, u'a')), ERegularExpressionLimit);
}

TEST(RegExLifetime, AnEmptyTRegExMatchesNothing) {
  const TRegEx empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Pattern(), u"");
  EXPECT_FALSE(empty.IsMatch(u""));
  EXPECT_FALSE(empty.IsMatch(u"abc"));
  EXPECT_TRUE(empty.Matches(u"abc").empty());
  // The empty pattern is a different thing: it matches everywhere.
  const TRegEx emptyPattern(u"");
  EXPECT_FALSE(emptyPattern.IsEmpty());
  EXPECT_TRUE(emptyPattern.IsMatch(u""));
  EXPECT_EQ(emptyPattern.Matches(u"ab").size(), 3u);
}

TEST(RegExLifetime, CopiesShareThePatternAndOutliveTheOriginal) {
  for (TRegExOptions mode : kRegExJitModes) {
    auto original = std::make_unique<TRegEx>(u"b+", TRegExOptions{roIgnoreCase} + mode);
    TRegEx copy(*original);
    TRegEx assigned;
    assigned = *original;
    original.reset();
    EXPECT_EQ(copy.Pattern(), u"b+");
    EXPECT_EQ(copy.Options(), TRegExOptions{roIgnoreCase} + mode);
    EXPECT_EQ(copy.Matches(u"aBbab"), (TMatchCollection{{1, 2}, {4, 1}}));
    EXPECT_EQ(assigned.Matches(u"aBbab"), (TMatchCollection{{1, 2}, {4, 1}}));
  }
}

TEST(RegExLifetime, MovingAndReassigningAsASearchBoxDoes) {
  TRegEx search;
  for (const char16_t* pattern : {u"a", u"b+", u"[c", u"c"}) {
    try {
      search = TRegEx(pattern, {roIgnoreCase, roCompiled});
    } catch (const ERegularExpressionError&) {
      // An unfinished pattern keeps the previous search.
    }
  }
  EXPECT_EQ(search.Pattern(), u"c");
  EXPECT_TRUE(search.IsMatch(u"C"));
  search = TRegEx(u"b+");
  EXPECT_EQ(search.Pattern(), u"b+");
  TRegEx moved(std::move(search));
  EXPECT_TRUE(moved.IsMatch(u"abc"));
  EXPECT_TRUE(search.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from TRegEx is empty
  EXPECT_FALSE(search.IsMatch(u"abc"));
  search = std::move(moved);
  EXPECT_TRUE(search.IsMatch(u"abc"));
  TRegEx& self = search;
  search = self;
  EXPECT_TRUE(search.IsMatch(u"abc"));
  search = TRegEx();
  EXPECT_TRUE(search.IsEmpty());
  EXPECT_FALSE(search.IsMatch(u"abc"));
}

}  // namespace
