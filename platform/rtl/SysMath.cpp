#include "platform/rtl/SysMath.h"

#include <cfloat>
#include <cmath>

#include "platform/rtl/SysExceptions.h"

namespace {
// The smallest magnitude that rounds to infinity as a single: FLT_MAX plus half its last place.
constexpr double kSingleOverflow = 0x1.ffffffp127;
}  // namespace

double FloatDivide(double dividend, double divisor) {
  if (divisor == 0) {
    if (dividend == 0 || std::isnan(dividend)) throw EInvalidOp(SysMessages::InvalidOp);
    throw EZeroDivide(SysMessages::ZeroDivide);
  }
  const double quotient = dividend / divisor;
  if (std::isnan(quotient) && !std::isnan(dividend) && !std::isnan(divisor))
    throw EInvalidOp(SysMessages::InvalidOp);
  if (std::isinf(quotient) && std::isfinite(dividend) && std::isfinite(divisor))
    throw EOverflow(SysMessages::Overflow);
  return quotient;
}

float ToSingle(double value) {
  if (!std::isfinite(value)) return static_cast<float>(value);
  if (std::fabs(value) >= kSingleOverflow) throw EOverflow(SysMessages::Overflow);
  // Between FLT_MAX and the overflow bound the value rounds to FLT_MAX; the cast alone is not
  // defined there.
  if (std::fabs(value) > FLT_MAX) return value < 0 ? -FLT_MAX : FLT_MAX;
  return static_cast<float>(value);
}
