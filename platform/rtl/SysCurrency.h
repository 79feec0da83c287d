// Currency (a 64-bit integer scaled by 10,000) and the platform's rounding primitives.
#pragma once

#include <cstdint>

#include "platform/rtl/SysString.h"

// Round to the nearest integer, ties to even; raises EInvalidOp when the result does not fit.
std::int64_t Round(double value);
// Toward zero; raises EInvalidOp when the result does not fit.
std::int64_t Trunc(double value);
double Int(double value);   // whole part, toward zero, as a double
double Frac(double value);  // value - Int(value)

class Currency {
 public:
  static constexpr std::int64_t Scale = 10000;

  constexpr Currency() = default;
  // Whole units.
  constexpr Currency(int units) : fRaw(std::int64_t(units) * Scale) {}
  // value x 10,000 rounded ties to even; raises EInvalidOp outside the range of Currency.
  static Currency FromDouble(double value);
  static constexpr Currency FromRaw(std::int64_t raw) {
    Currency c;
    c.fRaw = raw;
    return c;
  }
  constexpr std::int64_t Raw() const { return fRaw; }
  double ToDouble() const { return double(fRaw) / double(Scale); }

  // Exact addition and subtraction; raise EOverflow when the result leaves the range.
  Currency operator+(Currency o) const;
  Currency operator-(Currency o) const;
  Currency operator-() const;
  // Products and quotients are rounded to four decimals, ties to even.
  Currency operator*(Currency o) const;
  Currency operator/(Currency o) const;
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }

  constexpr auto operator<=>(const Currency&) const = default;

 private:
  std::int64_t fRaw = 0;
};
