/*
 * Narrowing to 64 bits is checked, so a result that does not fit raises instead of wrapping.
 * Doubles go through CheckedToInt64; products and quotients are formed in 128 bits and rounded
 * once by DivRoundEven.
 */
#include "platform/rtl/SysCurrency.h"

#include <cmath>
#include <limits>

#include "platform/rtl/SysExceptions.h"

namespace {
// The largest double below 2^63, so the conversion to int64 is defined.
constexpr double kInt64Limit = 9223372036854775807.0;

std::int64_t CheckedToInt64(double v) {
  // Negated so that NaN raises too; the limit rounds to 2^63, hence the strict upper bound.
  if (!(v >= -kInt64Limit && v < kInt64Limit)) throw EInvalidOp(SysMessages::InvalidOp);
  return static_cast<std::int64_t>(v);
}

// Rounds a 128-bit quotient n / d to the nearest integer, ties to even.
std::int64_t DivRoundEven(__int128 n, __int128 d) {
  if (d == 0) throw EZeroDivide(SysMessages::DivByZero);
  if (d < 0) { n = -n; d = -d; }
  __int128 q = n / d, r = n % d;
  // For -5 / 2, q = -2 and r = -1 become -3 and 1; the tie below then lifts odd -3 to -2.
  if (r < 0) { r += d; --q; }  // floor division
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
    throw EOverflow(u"Floating point overflow");
  return static_cast<std::int64_t>(q);
}
}  // namespace

// Ties go to even only under the default rounding mode, which nearbyint follows.
std::int64_t Round(double value) { return CheckedToInt64(std::nearbyint(value)); }
std::int64_t Trunc(double value) { return CheckedToInt64(std::trunc(value)); }
double Int(double value) { return std::trunc(value); }
double Frac(double value) { return value - std::trunc(value); }

Currency Currency::FromDouble(double value) { return FromRaw(CheckedToInt64(std::nearbyint(value * double(Scale)))); }

Currency Currency::operator+(Currency o) const {
  std::int64_t r;
  if (__builtin_add_overflow(fRaw, o.fRaw, &r)) throw EOverflow(u"Floating point overflow");
  return FromRaw(r);
}

Currency Currency::operator-(Currency o) const {
  std::int64_t r;
  if (__builtin_sub_overflow(fRaw, o.fRaw, &r)) throw EOverflow(u"Floating point overflow");
  return FromRaw(r);
}

// Subtracting from zero makes the lowest raw value raise EOverflow.
Currency Currency::operator-() const { return Currency() - *this; }

// Both raws carry Scale, so one is divided out.
Currency Currency::operator*(Currency o) const { return FromRaw(DivRoundEven(__int128(fRaw) * o.fRaw, Scale)); }

// Scaling first keeps four decimals: 1 / 3 is 100000000 / 30000, raw 3333.
Currency Currency::operator/(Currency o) const { return FromRaw(DivRoundEven(__int128(fRaw) * Scale, o.fRaw)); }
