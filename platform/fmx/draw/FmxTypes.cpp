/*
 * Does the arithmetic of the float rectangles and affine matrices, and the rounding of layout
 * values. Offset and Inflate change their rectangle in place; the other operations return new
 * values, and nothing is shared between calls. Matrices are built singly, chained with the
 * product, then applied to points, on which the rectangle form of Transform is built.
 */
#include "platform/fmx/draw/FmxTypes.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/SysExceptions.h"

namespace fmx {

float TPointF::Distance(const TPointF& p) const { return std::hypot(X - p.X, Y - p.Y); }

void TRectF::Offset(float dx, float dy) {
  Left += dx;
  Right += dx;
  Top += dy;
  Bottom += dy;
}

TRectF Inflated(const TRectF& r, float d) { return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

void TRectF::Inflate(float dx, float dy) {
  Left -= dx;
  Right += dx;
  Top -= dy;
  Bottom += dy;
}

TRectF TRectF::Normalized() const {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

namespace {
// Float to int without overflow: far-away coordinates stick to the int range.
int ClampToInt(float v) {
  if (std::isnan(v)) return 0;
  // Clamped as double because float cannot hold 2147483647: it would become 2147483648, which
  // overflows int.
  return int(std::clamp(double(v), -2147483648.0, 2147483647.0));
}
}  // namespace

TRect TRectF::Round() const {
  return {ClampToInt(std::floor(Left)), ClampToInt(std::floor(Top)), ClampToInt(std::ceil(Right)),
          ClampToInt(std::ceil(Bottom))};
}

TRectF IntersectRect(const TRectF& a, const TRectF& b) {
  const TRectF r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
  // Rectangles that only share an edge do not meet: 0..10 and 10..20 give Left = Right = 10, so
  // the result is all zero.
  return r.IsEmpty() ? TRectF() : r;
}

TRectF UnionRect(const TRectF& a, const TRectF& b) {
  // Without this, an all-zero rectangle would stretch the union to the origin.
  if (a.IsEmpty()) return b.IsEmpty() ? TRectF() : b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

TRectF RectF(const TRect& r) { return {float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)}; }

// --- TMatrix ----------------------------------------------------------------------------------

TMatrix TMatrix::CreateTranslation(float dx, float dy) {
  TMatrix m;
  m.m31 = dx;
  m.m32 = dy;
  return m;
}

TMatrix TMatrix::CreateScaling(float sx, float sy) {
  TMatrix m;
  m.m11 = sx;
  m.m22 = sy;
  return m;
}

// Positive angles turn clockwise on screen, where y grows downwards.
TMatrix TMatrix::CreateRotation(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  TMatrix m;
  m.m11 = c;
  m.m12 = s;
  m.m21 = -s;
  m.m22 = c;
  return m;
}

// The order matters: scaling by 2 times a translation by 10 takes x = 3 to 16, the reverse product
// takes it to 26.
TMatrix TMatrix::operator*(const TMatrix& b) const {
  TMatrix r;
  r.m11 = m11 * b.m11 + m12 * b.m21;
  r.m12 = m11 * b.m12 + m12 * b.m22;
  r.m21 = m21 * b.m11 + m22 * b.m21;
  r.m22 = m21 * b.m12 + m22 * b.m22;
  r.m31 = m31 * b.m11 + m32 * b.m21 + b.m31;
  r.m32 = m31 * b.m12 + m32 * b.m22 + b.m32;
  return r;
}

TPointF TMatrix::Transform(TPointF p) const {
  return {p.X * m11 + p.Y * m21 + m31, p.X * m12 + p.Y * m22 + m32};
}

TRectF TMatrix::Transform(const TRectF& r) const {
  const TPointF c[4] = {Transform(TPointF(r.Left, r.Top)), Transform(TPointF(r.Right, r.Top)),
                        Transform(TPointF(r.Left, r.Bottom)), Transform(TPointF(r.Right, r.Bottom))};
  // Starts from a real corner, since a zero rectangle would pull the origin into the bounds. All
  // four corners count because a rotation can make any of them the outermost.
  TRectF out(c[0].X, c[0].Y, c[0].X, c[0].Y);
  for (const TPointF& p : c) {
    out.Left = std::min(out.Left, p.X);
    out.Top = std::min(out.Top, p.Y);
    out.Right = std::max(out.Right, p.X);
    out.Bottom = std::max(out.Bottom, p.Y);
  }
  return out;
}

TMatrix TMatrix::Inverse() const {
  const float det = Determinant();
  // A determinant this small means the matrix squeezes the plane onto a line (or a point).
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) throw EInvalidOp(SysMessages::InvalidOp);
  TMatrix r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  // The last row undoes the translation after the inverted linear part: for x' = 2x + 10 it is -5,
  // so 16 goes back to 16 * 0.5 - 5 = 3.
  r.m31 = (m21 * m32 - m22 * m31) / det;
  r.m32 = (m12 * m31 - m11 * m32) / det;
  return r;
}

bool TMatrix::IsIdentity(float epsilon) const {
  return std::fabs(m11 - 1) <= epsilon && std::fabs(m12) <= epsilon && std::fabs(m21) <= epsilon &&
         std::fabs(m22 - 1) <= epsilon && std::fabs(m31) <= epsilon && std::fabs(m32) <= epsilon;
}

float RoundHalfEven(float value) {
  if (!std::isfinite(value)) return value;
  const float down = std::floor(value);
  const float diff = value - down;
  if (diff < 0.5f) return down;
  if (diff > 0.5f) return down + 1;
  // Only exact halves get here: 2.5 gives 2 and 3.5 gives 4. For -2.5, down is -3 and fmod gives
  // -1, so the test is against 0 and the result is -2.
  return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

}  // namespace fmx
