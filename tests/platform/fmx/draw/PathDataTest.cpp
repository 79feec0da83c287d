/*
 * Checks the path type that turns SVG path text into a flat list of typed points. The tests parse
 * strings or call the drawing methods, then compare the stored points, or the bounds where the
 * exact curve points don't matter. They also pin the rules around the list: a failed parse changes
 * nothing, OnChanged fires once for a real change and not for an equal one, and the written text
 * reads back to an equal path. The helpers at the top carry a label into each failure message,
 * since most tests loop over a table.
 */
#include "platform/fmx/draw/FmxPathData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace fmx {
namespace {

using K = TPathPointKind;

// One expected point. A curve takes three of these in a row, two controls and the end, each of
// kind CurveTo.
struct P {
  K kind;
  float x, y;
};

// Writes a path out for failure messages only.
std::string Describe(const TPathData& path) {
  std::string s;
  for (const TPathPoint& p : path.Points()) {
    // The kind is used as an index into the letters, so this relies on the enum's order being
    // move, line, curve, close. A reordered enum would print wrong letters without failing a test.
    s += "MLCZ"[int(p.Kind)];
    s += std::to_string(p.Point.X) + "," + std::to_string(p.Point.Y) + " ";
  }
  return s;
}

void ExpectPoints(const TPathData& path, const std::vector<P>& expected, const std::string& what) {
  // The assertion leaves this helper when the counts differ, which keeps the loop below from
  // reading past the end of the expected list. The calling test carries on with its next case.
  ASSERT_EQ(path.Count(), int(expected.size())) << what << ": " << Describe(path);
  for (int i = 0; i < path.Count(); ++i) {
    EXPECT_EQ(path[i].Kind, expected[size_t(i)].kind) << what << " point " << i << ": " << Describe(path);
    EXPECT_NEAR(path[i].Point.X, expected[size_t(i)].x, 1e-4f) << what << " point " << i;
    EXPECT_NEAR(path[i].Point.Y, expected[size_t(i)].y, 1e-4f) << what << " point " << i;
  }
}

// The tolerance is the caller's choice, because arcs are approximated by curves and need more room
// than straight lines or plain cubics.
void ExpectBounds(const TRectF& actual, const TRectF& expected, float tol, const std::string& what) {
  EXPECT_NEAR(actual.Left, expected.Left, tol) << what;
  EXPECT_NEAR(actual.Top, expected.Top, tol) << what;
  EXPECT_NEAR(actual.Right, expected.Right, tol) << what;
  EXPECT_NEAR(actual.Bottom, expected.Bottom, tol) << what;
}

// The expected points are absolute whatever the command's case. Reflection example: the first
// curve of "M1 1 c1 2 3 4 5 6 s1 1 2 2" has its second control at (4,5) and ends at (6,7), so S
// starts with the control (2*6-4, 2*7-5) = (8,9). Without a curve before it, S uses the current
// point. A quadratic's control Q gives cubic controls two thirds of the way from each end to Q:
// for ends (0,0) and (6,0) with Q (3,3) these are (2,2) and (4,2).
TEST(PathDataTest, ParsesSvgCommands) {
  const struct {
    const char16_t* svg;
    std::vector<P> points;
  } cases[] = {
      {u"M10 20 L30 40", {{K::MoveTo, 10, 20}, {K::LineTo, 30, 40}}},
      // Pairs after a move are lines; commas and blanks may stand anywhere between numbers.
      {u"M10,20 30,40 , 50 60", {{K::MoveTo, 10, 20}, {K::LineTo, 30, 40}, {K::LineTo, 50, 60}}},
      {u" ,M1,2\n\tL,3,4, ", {{K::MoveTo, 1, 2}, {K::LineTo, 3, 4}}},
      {u"m10 20 5 5 l5 5", {{K::MoveTo, 10, 20}, {K::LineTo, 15, 25}, {K::LineTo, 20, 30}}},
      // Compact numbers: a second point or a sign starts the next number.
      {u"M1.5.5", {{K::MoveTo, 1.5f, 0.5f}}},
      {u"M3 9.84 6.61 14l8.95-8.95", {{K::MoveTo, 3, 9.84f}, {K::LineTo, 6.61f, 14}, {K::LineTo, 15.56f, 5.05f}}},
      {u"M-.5-.5L1e1 2E-1 -1.5e+1,3",
       {{K::MoveTo, -0.5f, -0.5f}, {K::LineTo, 10, 0.2f}, {K::LineTo, -15, 3}}},
      {u"M0 0H10V10h-5v-5Z",
       {{K::MoveTo, 0, 0}, {K::LineTo, 10, 0}, {K::LineTo, 10, 10}, {K::LineTo, 5, 10}, {K::LineTo, 5, 5},
        {K::Close, 0, 0}}},
      {u"M0 0 H1 2 3", {{K::MoveTo, 0, 0}, {K::LineTo, 1, 0}, {K::LineTo, 2, 0}, {K::LineTo, 3, 0}}},
      {u"M0 0 C1 2 3 4 5 6",
       {{K::MoveTo, 0, 0}, {K::CurveTo, 1, 2}, {K::CurveTo, 3, 4}, {K::CurveTo, 5, 6}}},
      // S reflects the previous curve's second control point about the current point.
      {u"M1 1 c1 2 3 4 5 6 s1 1 2 2",
       {{K::MoveTo, 1, 1}, {K::CurveTo, 2, 3}, {K::CurveTo, 4, 5}, {K::CurveTo, 6, 7},
        {K::CurveTo, 8, 9}, {K::CurveTo, 7, 8}, {K::CurveTo, 8, 9}}},
      {u"M0 0 S1 1 2 2", {{K::MoveTo, 0, 0}, {K::CurveTo, 0, 0}, {K::CurveTo, 1, 1}, {K::CurveTo, 2, 2}}},
      // Quadratic curves become the equivalent cubic; T reflects the previous control.
      {u"M0 0 Q3 3 6 0 T12 0",
       {{K::MoveTo, 0, 0}, {K::CurveTo, 2, 2}, {K::CurveTo, 4, 2}, {K::CurveTo, 6, 0},
        {K::CurveTo, 8, -2}, {K::CurveTo, 10, -2}, {K::CurveTo, 12, 0}}},
      {u"M0 0 q3 3 6 0 t6 0",
       {{K::MoveTo, 0, 0}, {K::CurveTo, 2, 2}, {K::CurveTo, 4, 2}, {K::CurveTo, 6, 0},
        {K::CurveTo, 8, -2}, {K::CurveTo, 10, -2}, {K::CurveTo, 12, 0}}},
      // After a close the pen is back at the figure's start, and a new figure starts there.
      {u"M2 2 L10 2 Z l1 1",
       {{K::MoveTo, 2, 2}, {K::LineTo, 10, 2}, {K::Close, 2, 2}, {K::MoveTo, 2, 2}, {K::LineTo, 3, 3}}},
      {u"M1 1 z m5 5 l1 1", {{K::MoveTo, 1, 1}, {K::Close, 1, 1}, {K::MoveTo, 6, 6}, {K::LineTo, 7, 7}}},
      {u"M0 0 A0 5 0 0 1 10 10", {{K::MoveTo, 0, 0}, {K::LineTo, 10, 10}}},  // a zero radius is a line
      {u"", {}},
      {u"  \n ", {}},
  };
  for (const auto& c : cases) {
    TPathData path;
    path.SetPathString(c.svg);
    ExpectPoints(path, c.points, ToUtf8(c.svg));
  }
}

// Arcs are checked by their bounds, so the test doesn't depend on how many curves an arc is cut
// into. For the large arc from (0,0) to (10,10) the centre is (10,0), and going the long way round
// passes (10,-10) and (20,0), which gives the box from (0,-10) to (20,10).
TEST(PathDataTest, ArcsFollowTheirFlags) {
  const struct {
    const char16_t* svg;
    TRectF bounds;
  } cases[] = {
      // A half circle from (0,0) to (20,0); the sweep flag picks the side.
      {u"M0 0 A10 10 0 0 1 20 0", {0, -10, 20, 0}},
      {u"M0 0 A10 10 0 0 0 20 0", {0, 0, 20, 10}},
      {u"M0 0a10 10 0 0120 0", {0, -10, 20, 0}},  // flags written without separators
      // Radii too small to span the points grow until they do.
      {u"M0 0 A1 1 0 0 1 20 0", {0, -10, 20, 0}},
      // A quarter circle of radius 10 between (0,0) and (10,10): the large-arc flag decides.
      {u"M0 0 A10 10 0 0 0 10 10", {0, 0, 10, 10}},
      {u"M0 0 A10 10 0 1 1 10 10", {0, -10, 20, 10}},
      // Rotated ellipse: radii 20 by 10 turned a quarter, from its top to its bottom.
      {u"M0 -20 A20 10 90 0 1 0 20", {0, -20, 10, 20}},
  };
  for (const auto& c : cases) {
    TPathData path(c.svg);
    ExpectBounds(path.GetBounds(), c.bounds, 0.05f, ToUtf8(c.svg));
    // The arc must be stored as curves; a straight line in its place would end in a LineTo.
    EXPECT_EQ(path[path.Count() - 1].Kind, K::CurveTo);
  }
  // Only the MoveTo remains.
  TPathData same(u"M3 3 A5 5 0 0 1 3 3");  // an arc to its own start draws nothing
  EXPECT_EQ(same.Count(), 1);
}

TEST(PathDataTest, ArcEndsExactlyAtItsEndpoint) {
  TPathData path(u"M0.1 0.2 A7.3 3.1 33 1 0 12.7 -4.9");
  // No tolerance is spelled out here, unlike in the bounds checks. The end has to be the point as
  // written, not one worked out again from the centre and angles, or rounding would creep into
  // whatever continues from it.
  EXPECT_EQ(path.LastPoint(), TPointF(12.7f, -4.9f));
}

TEST(PathDataTest, MalformedDataNamesThePosition) {
  // Positions count characters from 1, and a missing number is reported where it should have
  // begun: "M10" has three characters, so position 4. In the last row each number fits a float,
  // but the relative step adds 3e38 to 3e38 and goes beyond the largest float, so it is the sum
  // that is refused.
  const struct {
    const char16_t* svg;
    const char* message;
  } cases[] = {
      {u"M10", "position 4: number expected"},
      {u"M10 20 L", "position 9: number expected"},
      {u"M1-", "position 3: number expected"},
      {u"M . 5", "position 3: number expected"},
      {u"X10", "position 1: unexpected character 'X'"},
      {u"M0 0 L5 5 #", "position 11: unexpected character '#'"},
      {u"M0 0 L5 5 é", "position 11: unexpected character"},
      {u"10 20", "position 1: command expected"},
      {u"M0 0 Z 5 5", "position 8: command expected"},
      {u"M0 0 L1 1e", "position 10: unexpected character 'e'"},
      {u"M1e999 0", "position 2: number out of range"},
      {u"M0 0 A10 10 0 2 1 5 5", "position 15: arc flag (0 or 1) expected"},
      {u"M3e38 0 l3e38 0", "coordinate out of range"},
  };
  for (const auto& c : cases) {
    // The path starts with two points so that the checks after the failed parse can tell an
    // untouched path from an emptied one. The handler is attached afterwards, so filling the path
    // isn't counted.
    TPathData path(u"M1 1 L2 2");
    int changes = 0;
    path.OnChanged = [&](TObject*) { ++changes; };
    try {
      path.SetPathString(c.svg);
      ADD_FAILURE() << ToUtf8(c.svg) << " was accepted: " << Describe(path);
    } catch (const EPathDataError& e) {
      // Only part of the message is looked for, so a row may leave out the text around it or the
      // offending character.
      EXPECT_NE(ToUtf8(e.Message()).find(c.message), std::string::npos) << ToUtf8(e.Message());
      EXPECT_EQ(e.ClassName(), u"EPathDataError");
    }
    // Several rows fail after valid commands have been read, as in "M0 0 L5 5 #". Those points
    // must not reach the path, and no change may be announced.
    EXPECT_EQ(path.Count(), 2) << "a failed parse leaves the path as it was";
    EXPECT_EQ(changes, 0);
  }
}

TEST(PathDataTest, DataWritesAbsoluteCommandsThatReadBack) {
  TPathData path(u"m1 2 l3 4 c1 1 2 2 3 0 z");
  // The relative input comes out absolute: the line's (3,4) from (1,2) becomes (4,6), and the
  // curve ends at (4+3, 6+0) = (7,6). One C covers its three points.
  EXPECT_EQ(path.Data(), u"M1,2 L4,6 C5,7 6,8 7,6 Z");
  const char16_t* sources[] = {u"M0.1 0.2 L1e-7 3e20 Z", u"M0 0 A10 7 30 1 0 3.3 -8 q1 1 2 0 t3 3",
                               u"M-1.5-2.25h3v4.125Z m1 1 s2 2 3 3"};
  for (const char16_t* svg : sources) {
    // The sources include very small and very large numbers and curves derived from arcs, whose
    // coordinates are not round. They only compare equal if the text keeps enough digits of each
    // float.
    TPathData original(svg), copy;
    copy.SetData(original.Data());
    EXPECT_EQ(copy, original) << ToUtf8(original.Data());
  }
}

TEST(PathDataTest, ChangesAreReportedOnceAndEqualDataIsSilent) {
  TPathData path;
  int changes = 0;
  path.OnChanged = [&](TObject*) { ++changes; };
  path.SetPathString(u"M0 0 L1 1");
  EXPECT_EQ(changes, 1);
  path.SetPathString(u"M0,0 1,1");  // the same points written differently
  EXPECT_EQ(changes, 1);
  // A rectangle adds many points but is reported as one change.
  path.AddRectangle({0, 0, 10, 10}, 2, 2, AllCorners);
  EXPECT_EQ(changes, 2);
  // Moving by nothing and scaling by one leave the points equal, so they stay silent.
  path.Translate(0, 0);
  path.Scale(1, 1);
  EXPECT_EQ(changes, 2);
  path.Clear();
  // The second Clear finds an empty path and isn't counted: the total goes from 2 to 3, not 4.
  path.Clear();
  EXPECT_EQ(changes, 3);
  TPathData other(u"M5 5");
  // The source has no handler of its own. Assignment takes over its points, reports the change
  // through the target's handler and leaves that handler in place.
  path = other;
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(static_cast<bool>(path.OnChanged)) << "assignment keeps the handler";
}

TEST(PathDataTest, DrawingWithoutAFigureStartsOne) {
  TPathData path;
  // With no figure open, a MoveTo to the origin is put in first.
  path.LineTo({5, 5});
  path.ClosePath();
  path.ClosePath();  // nothing left to close
  // After a close, the new figure starts where the closed one did, here (0,0), so a second MoveTo
  // appears before the curve.
  path.CurveTo({1, 1}, {2, 2}, {3, 3});
  ExpectPoints(path,
               {{K::MoveTo, 0, 0}, {K::LineTo, 5, 5}, {K::Close, 0, 0}, {K::MoveTo, 0, 0}, {K::CurveTo, 1, 1},
                {K::CurveTo, 2, 2}, {K::CurveTo, 3, 3}},
               "implicit figures");
}

TEST(PathDataTest, BoundsFollowTheCurveNotItsControls) {
  EXPECT_EQ(TPathData().GetBounds(), TRectF());
  // With both controls at y = 10 the curve's height is 30t(1-t), which peaks at 7.5 for t = 0.5.
  // Bounds taken from the control points would say 10.
  ExpectBounds(TPathData(u"M0 0 C0 10 10 10 10 0").GetBounds(), {0, 0, 10, 7.5f}, 1e-4f, "bulge");
  TPathData ellipse;
  ellipse.AddEllipse({2, 3, 12, 23});
  ExpectBounds(ellipse.GetBounds(), {2, 3, 12, 23}, 1e-4f, "ellipse");
  TPathData arc;
  // The arguments are centre, radii, start angle and sweep in degrees. Angle 0 is on the right at
  // (10,0), and a positive sweep goes towards larger y, so a quarter turn fills the box from (0,0)
  // to (10,10).
  arc.AddArc({0, 0}, {10, 10}, 0, 90);
  EXPECT_EQ(arc[0].Point, TPointF(10, 0));
  ExpectBounds(arc.GetBounds(), {0, 0, 10, 10}, 1e-3f, "arc");
}

TEST(PathDataTest, RectangleCornersFollowTheSet) {
  TPathData plain;
  plain.AddRectangle({0, 0, 10, 20}, 0, 0, AllCorners);
  ExpectPoints(plain,
               {{K::MoveTo, 0, 0}, {K::LineTo, 10, 0}, {K::LineTo, 10, 20}, {K::LineTo, 0, 20}, {K::Close, 0, 0}},
               "plain");
  auto hasPoint = [](const TPathData& p, TPointF at) {
    for (const TPathPoint& pt : p.Points())
      if (pt.Point == at) return true;
    return false;
  };
  TPathData two;
  // A square corner is itself a point of the path, while a rounded one is cut off and its corner
  // point never appears. The bounds stay those of the full rectangle, since the sides still touch
  // them.
  two.AddRectangle({0, 0, 10, 20}, 3, 3, {TCorner::TopRight, TCorner::BottomRight});
  EXPECT_TRUE(hasPoint(two, {0, 0}));
  EXPECT_TRUE(hasPoint(two, {0, 20}));
  EXPECT_FALSE(hasPoint(two, {10, 0}));
  EXPECT_FALSE(hasPoint(two, {10, 20}));
  ExpectBounds(two.GetBounds(), {0, 0, 10, 20}, 1e-4f, "rounded");
  // Radii beyond half a side shrink to half of it: the figure starts half-way down.
  TPathData big;
  // Radii of 20 shrink to 5 on a side of 10, leaving no straight part between the corners.
  big.AddRectangle({0, 0, 10, 10}, 20, 20, AllCorners);
  EXPECT_EQ(big[0].Point, TPointF(0, 5));
  ExpectBounds(big.GetBounds(), {0, 0, 10, 10}, 1e-4f, "big radii");
}

TEST(PathDataTest, TransformsMoveEveryPoint) {
  TPathData path(u"M1 1 L3 1 Z");
  // Order matters: (1,1) moves to (2,3) and then scales to (4,9). The point kept with the close
  // has to move too, or it would no longer match the figure's start.
  path.Translate(1, 2);
  path.Scale(2, 3);
  ExpectPoints(path, {{K::MoveTo, 4, 9}, {K::LineTo, 8, 9}, {K::Close, 4, 9}}, "translate then scale");
  path.ApplyMatrix(TMatrix::CreateTranslation(-4, -9));
  ExpectPoints(path, {{K::MoveTo, 0, 0}, {K::LineTo, 4, 0}, {K::Close, 0, 0}}, "matrix");
}

// The smaller of the two ratios is used and the rest is shared out evenly. A 20 by 5 shape in a 10
// by 10 target has ratios 0.5 and 2, so it becomes 10 by 2.5 and sits 3.75 from the top. A side of
// length zero can give no ratio and has to be left out.
TEST(PathDataTest, FitToRectScalesUniformlyAndCentres) {
  const struct {
    const char16_t* svg;
    TRectF target, expected;
  } cases[] = {
      {u"M0 0 L10 20", {0, 0, 100, 100}, {25, 0, 75, 100}},
      {u"M5 5 L25 10", {0, 0, 10, 10}, {0, 3.75f, 10, 6.25f}},
      {u"M0 0 L10 0", {0, 0, 100, 50}, {0, 25, 100, 25}},  // a flat line scales by its length
      {u"M3 3", {0, 0, 10, 10}, {5, 5, 5, 5}},             // a point only moves
  };
  for (const auto& c : cases) {
    TPathData path(c.svg);
    path.FitToRect(c.target);
    ExpectBounds(path.GetBounds(), c.expected, 1e-4f, ToUtf8(c.svg));
  }
}

}  // namespace
}  // namespace fmx
