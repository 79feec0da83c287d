// Floating-point arithmetic as the platform's runtime does it: the processor runs with division by
// zero, invalid operations and overflow unmasked, so these raise the runtime's floating-point
// errors where plain C++ arithmetic would give an infinity or a NaN.
#pragma once

// Dividend / divisor. Raises EZeroDivide for a non-zero dividend over zero, EInvalidOp for 0 / 0
// (and for a NaN over zero or infinity over infinity), EOverflow when finite operands give a
// quotient beyond the range of a double.
double FloatDivide(double dividend, double divisor);

// The value stored in a single-precision variable (rounded to nearest). Raises EOverflow when it
// rounds beyond the range of a single.
float ToSingle(double value);
