// The running sums of row heights: tops and offsets against a plain walk over the rows, and the
// rows kept with their measurements when rows are taken out or put in.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/fmx/controls/FmxRowHeights.h"

using fmx::TRowHeights;

TEST(RowHeightsTest, TopsAndOffsetsMatchAWalkOverTheRows) {
  std::mt19937 random(7);
  TRowHeights heights;
  heights.SetDefaultHeight(48);
  heights.Resize(37);
  for (int i = 0; i < 37; ++i)
    if (random() % 3 != 0) heights.SetMeasured(i, float(random() % 60));  // some 0: not measured
  heights.SetMeasured(5, 30);
  heights.SetMeasured(5, 12);  // measured again

  std::vector<double> ends;
  double end = 0;
  for (int i = 0; i < heights.Count(); ++i) {
    EXPECT_DOUBLE_EQ(heights.Top(i), end) << i;
    end += heights.HeightOf(i);
    ends.push_back(end);
  }
  EXPECT_DOUBLE_EQ(heights.Top(heights.Count()), end);
  auto walk = [&](double aOffset, bool aStrict) {
    int i = 0;
    while (i < int(ends.size()) && (aStrict ? ends[size_t(i)] <= aOffset : ends[size_t(i)] < aOffset)) ++i;
    return i;
  };
  for (double offset : {-5.0, 0.0, 11.0, 12.0, ends[10], ends[10] + 0.5, end - 1, end, end + 10}) {
    EXPECT_EQ(heights.FirstEndingAt(offset, false), walk(offset, false)) << offset;
    EXPECT_EQ(heights.FirstEndingAt(offset, true), walk(offset, true)) << offset;
  }

  const float sixth = heights.HeightOf(6);
  heights.Erase(5);
  EXPECT_EQ(heights.Count(), 36);
  EXPECT_EQ(heights.HeightOf(5), sixth) << "the rows below move up with their measurements";
  heights.SetDefaultHeight(10);
  heights.Resize(40);
  EXPECT_DOUBLE_EQ(heights.Top(40) - heights.Top(36), 40) << "new rows are not measured";

  const float third = heights.HeightOf(3);
  heights.Insert(3, 2);
  EXPECT_EQ(heights.Count(), 42);
  EXPECT_EQ(heights.Measured(3), 0) << "inserted rows are not measured";
  EXPECT_EQ(heights.HeightOf(5), third) << "the rows below move down with their measurements";
  EXPECT_DOUBLE_EQ(heights.Top(5) - heights.Top(3), 20);
  heights.Insert(99);
  EXPECT_EQ(heights.Count(), 43) << "an index past the end appends";
}

// Rows added and cut off at the end update the sums in place: every top stays what a walk over
// the rows gives, through growing a few rows at a time (as a log does), measuring between, and
// shrinking.
TEST(RowHeightsTest, TopsStayRightAsRowsComeAndGoAtTheEnd) {
  std::mt19937 random(11);
  TRowHeights heights;
  heights.SetDefaultHeight(20);
  heights.Resize(200);
  heights.Top(0);  // the sums built, so the changes below go in place
  // A few rows at a time across the powers of two, cuts, and growths large enough to rebuild.
  for (const int count : {201, 203, 207, 212, 213, 224, 225, 240, 255, 256, 257, 250, 130, 131, 138, 0, 7, 100}) {
    heights.Resize(count);
    for (int i = 0; i < count; ++i)
      if (random() % 4 == 0) heights.SetMeasured(i, float(1 + random() % 50));
    double end = 0;
    for (int i = 0; i < count; ++i) {
      ASSERT_DOUBLE_EQ(heights.Top(i), end) << count << " rows, row " << i;
      end += heights.HeightOf(i);
    }
    ASSERT_DOUBLE_EQ(heights.Top(count), end) << count << " rows";
    if (count > 0) {
      EXPECT_EQ(heights.FirstEndingAt(end - 0.5, false), count - 1) << count << " rows";
    }
  }
}

// What a change at the end of a list costs, counted in the running sums it writes, the sums read
// after it: rows added a few at a time (a log's tick) write their own sums whatever the list's
// length, rows cut off write none, and many rows at once are summed by one rebuild.
TEST(RowHeightsTest, RowsAddedOrCutOffAtTheEndWriteOnlyTheirOwnSums) {
  struct Case {
    const char* what;
    int rows, count;  // before and after
    unsigned written;
  };
  const std::vector<Case> cases = {
      {"5 rows added to 1,000", 1000, 1005, 5},
      {"5 rows added to 20,000", 20000, 20005, 5},
      {"1 row added to 20,000", 20000, 20001, 1},
      {"1,000 rows cut off 20,000", 20000, 19000, 0},
      {"2,000 rows added to 1,000 in one rebuild", 1000, 3000, 3000},
  };
  for (const Case& c : cases) {
    TRowHeights heights;
    heights.SetDefaultHeight(20);
    heights.Resize(c.rows);
    for (int i = 0; i < c.rows; i += 7) heights.SetMeasured(i, 24);
    heights.Top(c.rows);  // the sums built
    const unsigned before = heights.SumsWritten();
    heights.Resize(c.count);
    heights.Top(c.count);  // a rebuild left due is made here
    EXPECT_EQ(heights.SumsWritten() - before, c.written) << c.what;
  }
}
