/*
 * Checks that FloatDivide and ToSingle raise exceptions for division by zero, invalid operations
 * and overflow, while underflow and ordinary rounding pass without an error.
 */
#include "platform/rtl/SysMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "platform/rtl/SysExceptions.h"
#include "tests/support/ErrorText.h"

namespace {

TEST(SysMath, FloatDivideRaisesWhereTheProcessorTraps) {
  EXPECT_EQ(FloatDivide(337.5, 45), 7.5);
  EXPECT_EQ(FloatDivide(-1, 8), -0.125);
  EXPECT_EQ(FloatDivide(0, -3), 0);
  EXPECT_EQ(FloatDivide(1e-300, 1e10), 1e-310) << "underflow stays masked";

  EXPECT_EQ(ToUtf8(ErrorText<EZeroDivide>([] { FloatDivide(337.5, 0); })), "Floating point division by zero");
  EXPECT_THROW(FloatDivide(-1, -0.0), EZeroDivide);
  // Zero divided by zero has no defined result, so it counts as an invalid operation and not as a
  // division by zero.
  EXPECT_EQ(ToUtf8(ErrorText<EInvalidOp>([] { FloatDivide(0, 0); })), "Invalid floating point operation");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(FloatDivide(inf, inf), EInvalidOp);
  EXPECT_EQ(ToUtf8(ErrorText<EOverflow>([] { FloatDivide(1e308, 1e-10); })), "Floating point overflow");
  EXPECT_THROW(FloatDivide(-1e308, 0.5), EOverflow);
}

TEST(SysMath, ToSingleRoundsAndOverflowsAtTheSinglesRange) {
  EXPECT_EQ(ToSingle(1.5), 1.5f);
  EXPECT_EQ(ToSingle(0.1), 0.1f);
  EXPECT_EQ(ToSingle(-12.3), -12.3f);
  EXPECT_EQ(ToSingle(FLT_MAX), FLT_MAX);
  // Up to half a last place above FLT_MAX the value still rounds to it.
  EXPECT_EQ(ToSingle(0x1.fffffefffffffp127), FLT_MAX);
  EXPECT_EQ(ToSingle(-0x1.fffffefffffffp127), -FLT_MAX);
  // This value lies exactly halfway between FLT_MAX and 2^128. The tie goes to the even neighbour,
  // which is upwards, so it overflows, while the double just below it still gave FLT_MAX.
  EXPECT_EQ(ToUtf8(ErrorText<EOverflow>([] { ToSingle(0x1.ffffffp127); })), "Floating point overflow");
  EXPECT_THROW(ToSingle(-1e39), EOverflow);
  EXPECT_THROW(ToSingle(1e300), EOverflow);
}

}  // namespace
