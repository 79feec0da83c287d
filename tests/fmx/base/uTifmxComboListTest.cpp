// Combo list rows: the builders, the display text of a row, and reading a list back.
#include "fmx/base/uTifmxComboList.h"

#include <gtest/gtest.h>

namespace {

using THelper = TifmxComboMultiColumnListHelper;

// Gathers only the cells of a row, so that one comparison with a plain vector checks their number,
// order and text. The row's Value is not part of the result and needs its own check.
std::vector<String> Texts(const TifmxComboMultiColumnListRow& aRow) {
  std::vector<String> texts;
  for (const TifmxComboListCell& cell : aRow.Columns) texts.push_back(CellToString(cell));
  return texts;
}

// The first separator ends the cells and the rest is the value, so "a||b=c=d" gives the cells "a",
// "" and "b" and the value "c=d". Without a separator the whole text, bars included, is also the
// value. An empty cell part still yields one empty cell.
TEST(TifmxComboListTest, DelimitedTextSplitsIntoCellsAndAValue) {
  const struct {
    const char16_t* Text;
    std::vector<String> Cells;
    const char16_t* Value;
  } cases[] = {
      {u"Red|Rot=R", {u"Red", u"Rot"}, u"R"},
      {u"Blue|Blau", {u"Blue", u"Blau"}, u"Blue|Blau"},
      {u"=X", {u""}, u"X"},
      {u"a||b=c=d", {u"a", u"", u"b"}, u"c=d"},
      {u"", {u""}, u""},
  };
  std::vector<String> strings;
  for (const auto& c : cases) strings.push_back(c.Text);
  const TifmxComboMultiColumnList rows = THelper::ParseMultiColumnStrings(strings, u'=', u'|');
  // Stops the test on a wrong count, because the loop uses the row index to read the cases array.
  ASSERT_EQ(rows.Count(), int(strings.size()));
  for (int i = 0; i < rows.Count(); ++i) {
    EXPECT_EQ(Texts(rows.Items(i)), cases[i].Cells) << ToUtf8(cases[i].Text);
    EXPECT_EQ(rows.Items(i).Value, cases[i].Value) << ToUtf8(cases[i].Text);
  }
}

TEST(TifmxComboListTest, BuildersMakeOneRowPerInputInOrder) {
  // A plain string serves as both display text and value, hence the equal halves of each pair.
  const TifmxComboMultiColumnList plain = THelper::FromStrings(std::vector<String>{u"a", u"b"});
  EXPECT_EQ(THelper::NameValuePairs(plain),
            (TimList<TPair<String, String>>::From({{u"a", u"a"}, {u"b", u"b"}})));

  const TifmxComboMultiColumnList pairs =
      THelper::FromStrings(std::vector<TPair<String, String>>{{u"One", u"1"}, {u"Two", u"2"}});
  EXPECT_EQ(THelper::Names(pairs), TimList<String>::From({u"One", u"Two"}));
  EXPECT_EQ(THelper::Values(pairs), TimList<String>::From({u"1", u"2"}));

  // The last string of an inner vector becomes the value and those before it the cells. A single
  // string therefore leaves no cells, and an empty vector still makes a row, with an empty value.
  const TifmxComboMultiColumnList arrays =
      THelper::FromStrings(std::vector<std::vector<String>>{{u"Red", u"Rot", u"R"}, {u"only"}, {}});
  EXPECT_EQ(Texts(arrays.Items(0)), (std::vector<String>{u"Red", u"Rot"}));
  EXPECT_EQ(arrays.Items(0).Value, u"R");
  EXPECT_EQ(arrays.Items(1).Columns.Count(), 0);
  EXPECT_EQ(arrays.Items(1).DisplayText(), u"only") << "without cells, the value shows";
  EXPECT_EQ(arrays.Items(2).DisplayText(), u"");
  EXPECT_EQ(arrays.Items(2).Value, u"");
}

TEST(TifmxComboListTest, IconCellsShowTheIconsName) {
  TifmxComboMultiColumnListRow row;
  row.Columns = TimList<TifmxComboListCell>::From({TifmxComboListCell(TifmxIconName::Checkmark),
                                                    TifmxComboListCell(String(u"Done"))});
  row.Value = u"D";
  // Only the first cell makes the display text; neither "Done" nor the value "D" takes part.
  EXPECT_EQ(row.DisplayText(), u"Checkmark");
  EXPECT_THROW(CellToString(TifmxComboListCell()), EiResultException);
}

TEST(TifmxComboListTest, MaxColumnCountIsTheWidestRow) {
  EXPECT_EQ(THelper::MaxColumnCount({}), 0);
  // The last string is the value and not a column, so the four strings of the middle row count as
  // three.
  const TifmxComboMultiColumnList rows =
      THelper::FromStrings(std::vector<std::vector<String>>{{u"a", u"v"}, {u"a", u"b", u"c", u"v"}, {u"a", u"b", u"v"}});
  EXPECT_EQ(THelper::MaxColumnCount(rows), 3);
}

}  // namespace
