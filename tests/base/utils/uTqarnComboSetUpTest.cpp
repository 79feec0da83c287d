// The combo set-up: its defaults, the column-width text, and the row a typed text names.
#include "base/utils/uTqarnComboSetUp.h"

#include <gtest/gtest.h>

namespace {

TEST(TqarnComboSetUpTest, StartsWithItsDefaults) {
  const TqarnComboSetUp setUp(nullptr);
  EXPECT_FALSE(setUp.RestrictToList());
  EXPECT_TRUE(setUp.AutoDropDownWidth());
  EXPECT_EQ(setUp.DropDownMaxRowCount(), 10);
  EXPECT_EQ(setUp.ColWidths(), u"");
  EXPECT_EQ(setUp.ColTabChar(), u'\t');
  EXPECT_EQ(setUp.ColTabMargin(), 10);
  EXPECT_TRUE(setUp.DefaultColWidths().empty());
  // A second set of widths besides DefaultColWidths(); both start empty.
  EXPECT_TRUE(setUp.FColWidths.empty());
}

TEST(TqarnComboSetUpTest, ColumnWidthTextsBecomeColumns) {
  // Each part between semicolons becomes a column: its digits give the width, 0 if there are none,
  // and a closing R or r turns the flag to false. An empty part in the middle still counts, so
  // "10;;20" gives three columns, but the semicolon that ends "80r;" adds none.
  const struct {
    const char16_t* Text;
    TArrayOfComboColInfo Columns;
    const char16_t* Stored;
  } cases[] = {
      {u"120;60R;40", {{120, true}, {60, false}, {40, true}}, u"120;60R;40"},
      {u"80r;", {{80, false}}, u"80r;"},
      {u"x", {{0, true}}, u"x"},
      {u"10;;20", {{10, true}, {0, true}, {20, true}}, u"10;;20"},
      {u"  50R ", {{50, false}}, u"50R"},
      {u"R", {{0, false}}, u"R"},
      {u"", {}, u""},
  };
  for (const auto& c : cases) {
    TqarnComboSetUp setUp(nullptr);
    // Leaves a column behind first, so every case, the empty text included, must replace the old
    // columns and not add to them.
    setUp.SetColWidths(u"999");
    setUp.SetColWidths(c.Text);
    EXPECT_EQ(setUp.DefaultColWidths(), c.Columns) << ToUtf8(c.Text);
    // The stored text loses only its outer blanks, as in "  50R "; it is not rebuilt from the
    // columns, so "80r;" keeps its small letter and semicolon.
    EXPECT_EQ(setUp.ColWidths(), c.Stored) << ToUtf8(c.Text);
  }
}

TEST(TqarnComboSetUpTest, PublishesItsSettings) {
  TqarnComboSetUp setUp(nullptr);
  const TPublishedClass& published = TqarnComboSetUp::PublishedClass();
  const TPropInfo* tab = published.Find(u"ColTabChar");
  ASSERT_TRUE(tab);
  // The property is written as a String although the getter returns a single character.
  tab->Set(&setUp, String(u";"));
  EXPECT_EQ(setUp.ColTabChar(), u';');
  for (const char16_t* name : {u"RestrictToList", u"AutoDropDownWidth", u"DropDownMaxRowCount", u"ColWidths",
                               u"ColTabMargin"})
    EXPECT_TRUE(published.Find(name)) << ToUtf8(name);
}

// Expected is a position in Items with the header row counted, or -1 when no row matches.
struct TMatchCase {
  std::vector<String> Items;
  TFmtType Fmt;
  bool Header;
  const char16_t* Text;
  bool Partial;
  int Expected;
  const char* What;
};

TEST(TqarnComboSetUpTest, FindsTheRowATextNames) {
  // The negative rows stand last with the largest minus at the end. A search for "-" therefore
  // finds row 3 from the end but row 2 from the start, which tells the two directions apart.
  const std::vector<String> spheres = {u"+1.00", u"0.00", u"-1.00", u"-2.00"};
  // Rows 1 and 4 have the same first column apart from case. The key "London\tCA" is cut at its
  // tab and so finds row 1, not the row 4 that it resembles as a whole.
  const std::vector<String> cities = {u"City", u"London\tUK", u" paris \tFR", u"Lisbon\tPT", u"london\tCA"};
  const std::vector<TMatchCase> cases = {
      {spheres, fmtSPHERE, false, u"-1", true, 2, "a negative sphere is searched from the end"},
      {spheres, fmtSPHERE, false, u"1", true, -1, "no row begins with 1"},
      {spheres, fmtSPHERE, false, u"-", true, 3, "the last negative row comes first backwards"},
      {spheres, fmtTEXT, false, u"-", true, 2, "a text list searches forwards"},
      {spheres, fmtINTEGER, false, u"-2.00", false, 3, "a whole match backwards"},
      {spheres, fmtCYL, true, u"+1", true, -1, "the header row never matches"},
      {cities, fmtTEXT, true, u"City", false, -1, "the header never matches even when equal"},
      {cities, fmtTEXT, true, u"lon", true, 1, "the first partial match, without regard to case"},
      {cities, fmtTEXT, true, u"London\tCA", false, 1, "only the text before the tab counts"},
      {cities, fmtTEXT, true, u"  LISBON ", false, 3, "the key is trimmed"},
      {cities, fmtTEXT, true, u"paris", false, -1, "a row is trimmed as a whole, so its column keeps the blank"},
      {cities, fmtTEXT, true, u"paris", true, 2, "which a partial match does not mind"},
      {cities, fmtTEXT, true, u"Lond", false, -1, "not partial: the whole column"},
      {cities, fmtTEXT, true, u"Londonderry", true, -1, "a key longer than the column"},
      {cities, fmtTEXT, false, u"  ", true, -1, "an empty key names no row"},
      {{}, fmtTEXT, false, u"a", true, -1, "no rows"},
  };
  // The rows above are split by the tab character that a new set-up starts with.
  const TqarnComboSetUp setUp(nullptr);
  for (const TMatchCase& c : cases)
    EXPECT_EQ(FindComboMatch(setUp, c.Items, c.Fmt, c.Header, c.Text, c.Partial), c.Expected) << c.What;
}

TEST(TqarnComboSetUpTest, MatchesOnlyAsciiLettersWithoutRegardToCase) {
  const TqarnComboSetUp setUp(nullptr);
  // The accented letters differ in case and are compared exactly, so nothing matches even though T
  // and t would.
  EXPECT_EQ(FindComboMatch(setUp, {u"\u00e9t\u00e9"}, fmtTEXT, false, u"\u00c9T\u00c9", false), -1);
  // Here only the T differs in case, so row 0 is found.
  EXPECT_EQ(FindComboMatch(setUp, {u"\u00e9t\u00e9"}, fmtTEXT, false, u"\u00e9T\u00e9", false), 0);
}

}  // namespace
