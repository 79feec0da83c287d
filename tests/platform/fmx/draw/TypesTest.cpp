/*
 * Checks the geometry that drawing rests on: matrices that map points and rectangles, operations
 * on rectangles, distance and rounding. Matrix results go through the two ExpectNear overloads,
 * which compare field by field within kTol, because sines and products leave small float errors.
 * The RectTest cases use EXPECT_EQ instead, so there a result must match exactly. Each test builds
 * its own values and shares no state with the others.
 */
#include "platform/fmx/draw/FmxTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/rtl/SysExceptions.h"

namespace fmx {
namespace {

// An absolute tolerance that suits the small coordinates used here. Near 1000 a float already
// moves in steps of about 6e-5, so much larger expected values would need a wider bound.
constexpr float kTol = 1e-4f;

void ExpectNear(TPointF actual, TPointF expected) {
  EXPECT_NEAR(actual.X, expected.X, kTol);
  EXPECT_NEAR(actual.Y, expected.Y, kTol);
}

void ExpectNear(const TRectF& a, const TRectF& e) {
  EXPECT_NEAR(a.Left, e.Left, kTol);
  EXPECT_NEAR(a.Top, e.Top, kTol);
  EXPECT_NEAR(a.Right, e.Right, kTol);
  EXPECT_NEAR(a.Bottom, e.Bottom, kTol);
}

TEST(MatrixTest, ProductAppliesTheLeftMatrixFirst) {
  // Unequal factors keep the two orders apart: (1,1) moves to (11,1) and scales to (22,3), while
  // scaling first gives (2,3) and then (12,3).
  const TMatrix move = TMatrix::CreateTranslation(10, 0);
  const TMatrix twice = TMatrix::CreateScaling(2, 3);
  ExpectNear((move * twice).Transform({1, 1}), {22, 3});  // moved, then scaled
  ExpectNear((twice * move).Transform({1, 1}), {12, 3});  // scaled, then moved
  ExpectNear((move * twice).Transform({1, 1}), twice.Transform(move.Transform({1, 1})));
}

TEST(MatrixTest, RotationTurnsClockwiseOnScreen) {
  const TMatrix quarter = TMatrix::CreateRotation(float(std::numbers::pi / 2));
  ExpectNear(quarter.Transform({1, 0}), {0, 1});  // +x turns towards +y, which points down
  ExpectNear(quarter.Transform({0, 1}), {-1, 0});
}

TEST(MatrixTest, TransformedRectIsTheBoundsOfItsCorners) {
  const TMatrix quarter = TMatrix::CreateRotation(float(std::numbers::pi / 2));
  // A quarter turn maps (x, y) to (-y, x), so corner (10,20) lands on (-20,10) and the 10 x 20 box
  // becomes 20 x 10. The mirrored case must swap its edges: x = 1 and 3 become -1 and -3, and the
  // smaller one has to be Left.
  ExpectNear(quarter.Transform(TRectF(0, 0, 10, 20)), TRectF(-20, 0, 0, 10));
  ExpectNear(TMatrix::CreateScaling(-1, 1).Transform(TRectF(1, 2, 3, 4)), TRectF(-3, 2, -1, 4));
}

TEST(MatrixTest, InverseUndoesTheMatrix) {
  const TMatrix cases[] = {
      TMatrix::CreateTranslation(5, -7),
      TMatrix::CreateScaling(2, 0.5f),
      TMatrix::CreateRotation(0.3f) * TMatrix::CreateTranslation(3, 4),
      TMatrix::CreateScaling(-1, 3) * TMatrix::CreateRotation(2) * TMatrix::CreateTranslation(-8, 1),
  };
  for (const TMatrix& m : cases) {
    const TMatrix inv = m.Inverse();
    // The loop has no case names, so m11 and m31 in the message tell which matrix failed.
    EXPECT_TRUE((m * inv).IsIdentity()) << m.m11 << " " << m.m31;
    EXPECT_TRUE((inv * m).IsIdentity());
    ExpectNear(inv.Transform(m.Transform({3, -2})), {3, -2});
  }
}

TEST(MatrixTest, SingularMatrixHasNoInverse) {
  // No element is zero, yet the determinant is 1*4 - 2*2 = 0, so looking for a zero scale factor
  // would not be enough to find it.
  TMatrix collinear;
  collinear.m11 = 1;
  collinear.m12 = 2;
  collinear.m21 = 2;
  collinear.m22 = 4;
  for (const TMatrix& m : {TMatrix::CreateScaling(0, 1), TMatrix::CreateScaling(2, 0), collinear})
    EXPECT_THROW(m.Inverse(), EInvalidOp);
}

TEST(MatrixTest, IsIdentityWithinEpsilon) {
  TMatrix m;
  EXPECT_TRUE(m.IsIdentity());
  m.m31 = 1e-6f;
  EXPECT_TRUE(m.IsIdentity());
  EXPECT_FALSE(m.IsIdentity(1e-7f));
  EXPECT_FALSE(TMatrix::CreateTranslation(0, 0.01f).IsIdentity());
}

TEST(RectTest, IntersectRect) {
  struct Case {
    TRectF a, b, expected;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},      // contained
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}},   // touching edges share no area
      {{0, 0, 10, 10}, {30, 30, 40, 40}, {0, 0, 0, 0}},  // apart
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntersectRect(c.a, c.b), c.expected);
    EXPECT_EQ(IntersectRect(c.b, c.a), c.expected);
  }
}

TEST(RectTest, UnionRectIgnoresEmptyRectangles) {
  EXPECT_EQ(UnionRect({0, 0, 10, 10}, {5, -5, 20, 5}), TRectF(0, -5, 20, 10));
  EXPECT_EQ(UnionRect({}, {5, 5, 20, 20}), TRectF(5, 5, 20, 20));  // not stretched to the origin
  // The second rectangle is 10 high but runs from 30 to 30 in x, so zero width alone makes it
  // empty.
  EXPECT_EQ(UnionRect({5, 5, 20, 20}, {30, 30, 30, 40}), TRectF(5, 5, 20, 20));
  EXPECT_EQ(UnionRect({3, 3, 3, 3}, {}), TRectF());
}

TEST(RectTest, OffsetInflateNormalize) {
  TRectF r(1, 2, 3, 4);
  r.Offset(10, 20);
  EXPECT_EQ(r, TRectF(11, 22, 13, 24));
  // Each edge moves outward by the amount, so the 2 x 2 rectangle grows to 4 x 6.
  r.Inflate(1, 2);
  EXPECT_EQ(r, TRectF(10, 20, 14, 26));
  r.Inflate(-3, 0);  // inward past the middle leaves a reversed rectangle
  EXPECT_EQ(r, TRectF(13, 20, 11, 26));
  EXPECT_EQ(r.Normalized(), TRectF(11, 20, 13, 26));
}

TEST(RectTest, RoundGivesTheSmallestHoldingIntegerRect) {
  struct Case {
    TRectF r;
    TRect expected;
  } cases[] = {
      {{0.5f, 0.5f, 10.5f, 10.5f}, {0, 0, 11, 11}},
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{-1.5f, -0.2f, -0.5f, 0.2f}, {-2, -1, 0, 1}},
  };
  // Left and Top round down while Right and Bottom round up: -1.5 gives -2, -0.2 gives -1, -0.5
  // gives 0 and 0.2 gives 1.
  for (const Case& c : cases) EXPECT_EQ(c.r.Round(), c.expected);
  EXPECT_EQ(RectF(TRect{1, 2, 3, 4}), TRectF(1, 2, 3, 4));
}

TEST(GeometryTest, Distance) { EXPECT_FLOAT_EQ(TPointF(1, 1).Distance({4, 5}), 5); }

TEST(GeometryTest, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
  const std::pair<float, float> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0},  {-1.5f, -2},
                                           {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {7, 7}};
  for (auto [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

}  // namespace
}  // namespace fmx
