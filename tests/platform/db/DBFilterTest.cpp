/*
 * Runs filter expressions over four fixed rows and compares the names of the accepted ones. The
 * text is parsed when a TFilterExpression is constructed, so syntax errors surface there; Evaluate
 * then asks a callback for field values by index, and values that cannot be compared raise only at
 * that point. No dataset is involved.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/db/DBFilter.h"
#include "tests/support/ErrorText.h"

namespace {

// Four rows of named columns; Note is null in two of them.
struct TFilterRow {
  std::map<String, Variant> Values;
};

std::vector<TFilterRow> FilterRows() {
  const auto date = [](int y, int m, int d) { return Variant::FromDate(EncodeDate(y, m, d)); };
  return {
      {{{u"NAME", u"Anna"}, {u"AGE", 34}, {u"SCORE", 7.5}, {u"BORN", date(1990, 1, 2)}, {u"NOTE", u"it's"}}},
      {{{u"NAME", u"bob"}, {u"AGE", 12}, {u"SCORE", 6.0}, {u"BORN", date(2012, 6, 1)}, {u"NOTE", Variant::Null()}}},
      {{{u"NAME", u"Bobby"}, {u"AGE", 40}, {u"SCORE", 9.25}, {u"BORN", date(1984, 3, 3)}, {u"NOTE", u"x*"}}},
      {{{u"NAME", u"Carla"}, {u"AGE", 12}, {u"SCORE", -1.5}, {u"BORN", date(2012, 6, 2)}, {u"NOTE", Variant::Null()}}},
  };
}

// The names of the rows the expression accepts, joined by blanks.
std::string Accepted(const String& text, TFilterOptions options = {}) {
  // Parsed once and evaluated for every row; the expression keeps no row data of its own.
  const TFilterExpression expression(text);
  std::string names;
  for (const TFilterRow& row : FilterRows()) {
    // The index refers to the expression's FieldNames(), not to a column. Names are uppercased to
    // match the keys of the rows, and at() throws std::out_of_range for a name no row has.
    const auto valueOf = [&](int i) { return row.Values.at(UpperCase(expression.FieldNames()[size_t(i)])); };
    if (expression.Evaluate(valueOf, options))
      names += (names.empty() ? "" : " ") + ToUtf8(VarToStr(row.Values.at(u"NAME")));
  }
  return names;
}

}  // namespace

TEST(FilterExpression, SelectsTheRowsItDescribes) {
  struct Case {
    const char16_t* text;
    TFilterOptions options;
    const char* accepted;
  };
  // The precedence case shows in its result: Age = 12 accepts bob and Carla, while Anna fails
  // Score > 8 with 7.5. Were OR to bind first, the score would apply to all three and none would
  // remain. An empty filter accepts every row.
  const Case cases[] = {
      {u"", {}, "Anna bob Bobby Carla"},
      {u"Name = 'bob'", {}, "bob"},
      {u"name = 'BOB'", {}, ""},
      {u"Name = 'BOB'", {foCaseInsensitive}, "bob"},
      {u"Name <> 'bob'", {}, "Anna Bobby Carla"},
      {u"[Name] = 'Anna'", {}, "Anna"},
      {u"Name = 'Bo*'", {}, "Bobby"},
      {u"Name = 'bo*'", {foCaseInsensitive}, "bob Bobby"},
      {u"Name <> 'Bo*'", {}, "Anna bob Carla"},
      {u"Note = 'x*'", {foNoPartialCompare}, "Bobby"},  // the star is a character then
      {u"Name = 'B*'", {foNoPartialCompare}, ""},
      {u"Note = 'it''s'", {}, "Anna"},
      {u"Name < 'C'", {}, "Anna Bobby"},  // texts compare by character: 'b' > 'C'
      {u"Age = 12", {}, "bob Carla"},
      {u"Age > 12 AND Age <= 40", {}, "Anna Bobby"},
      {u"Age >= 34", {}, "Anna Bobby"},
      {u"Age < 34", {}, "bob Carla"},
      {u"Age = '12'", {}, "bob Carla"},  // a text read as the other side's kind
      {u"Score > 7.5", {}, "Bobby"},
      {u"Score < -1", {}, "Carla"},
      {u"Score = 6", {}, "bob"},
      {u"Born = '2012-06-01'", {}, "bob"},
      {u"Born > '2000-01-01'", {}, "bob Carla"},
      {u"Note IS NULL", {}, "bob Carla"},
      {u"Note is not null", {}, "Anna Bobby"},
      {u"Note = 'x*' OR Note <> 'x*'", {foNoPartialCompare}, "Anna Bobby"},  // null compares as nothing
      {u"NOT Note = 'it''s'", {}, "bob Bobby Carla"},
      {u"Age = 12 OR Name = 'Anna' AND Score > 8", {}, "bob Carla"},  // AND binds tighter
      {u"(Age = 12 OR Name = 'Anna') AND Score > 0", {}, "Anna bob"},
      {u"NOT (Age = 12) AND NOT Name = 'Anna'", {}, "Bobby"},
      {u"Age = Age", {}, "Anna bob Bobby Carla"},
      {u"Score > Age", {}, ""},
      {u"  Age=12and Name='bob'  ", {}, "bob"},  // blanks are needed only between names
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(Accepted(c.text, c.options), c.accepted);
  }
}

TEST(FilterExpression, BadTextIsRefusedWithTheReason) {
  struct Case {
    const char16_t* text;
    const char16_t* reason;
  };
  // Each reason names the point where parsing stopped. In "Age == 1" the first sign is taken as
  // the comparison, so the second stands where a value belongs; in "1.2.3" the whole run is read
  // as one number and then refused.
  const Case cases[] = {
      {u"Name = 'bob", u"unterminated text"},
      {u"[Name = 'bob'", u"missing ']'"},
      {u"(Age = 1", u"missing ')'"},
      {u"Age = 1)", u"unexpected ')'"},
      {u"Age", u"a comparison expected instead of end of text"},
      {u"Age 12", u"a comparison expected instead of '12'"},
      {u"Age =", u"a field or value expected instead of end of text"},
      {u"Age = AND", u"a field or value expected instead of 'AND'"},
      {u"Note IS 'x'", u"NULL expected after IS"},
      {u"Age == 1", u"a field or value expected instead of '='"},
      {u"Age = 1.2.3", u"'1.2.3' is not a number"},
      {u"Age ! 1", u"unexpected character '!'"},
      {u"Age = 1 Name = 'x'", u"unexpected 'Name'"},
      {u"[] = 1", u"empty field name"},
  };
  // Constructing the expression is enough to raise; nothing is evaluated. The message quotes the
  // filter text in full.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorText<EDatabaseError>([&] { TFilterExpression e(c.text); }),
              u"Invalid filter expression '" + String(c.text) + u"': " + c.reason)
        << ToUtf8(c.text);
}

TEST(FilterExpression, ValuesThatDoNotCompareRaiseWhenEvaluated) {
  // What 'old' should be converted to depends on the field's value, here a number, so the mismatch
  // cannot be seen while parsing.
  EXPECT_EQ(ErrorText<EDatabaseError>([] { Accepted(u"Age = 'old'"); }),
            u"Type mismatch in filter expression 'Age = 'old'': 'old'");
  // The text looks like a date, but there is no month 13.
  EXPECT_THROW(Accepted(u"Born = '2012-13-01'"), EDatabaseError);
}

TEST(FilterExpression, ReportsTheFieldsItReads) {
  const TFilterExpression e(u"(A = 1 OR [B c] IS NULL) AND a <> 'x'");
  // Names are listed in order of appearance and as written, without brackets; "A" and "a" stay
  // separate entries.
  EXPECT_EQ(e.FieldNames(), (std::vector<String>{u"A", u"B c", u"a"}));
  // Blanks alone count as no filter.
  EXPECT_TRUE(TFilterExpression(u"   ").IsEmpty());
  EXPECT_FALSE(e.IsEmpty());
}
