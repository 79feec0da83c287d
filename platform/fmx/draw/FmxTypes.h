// The UI layer's basic vocabulary: float geometry (points, sizes, rectangles, affine matrices),
// integer rectangles as window systems use them, shift states and virtual-key codes numbered as
// the Windows platform numbers them (the framework prints and compares those numbers), and the
// small enumerations the controls share.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/rtl/SysString.h"

namespace fmx {

using Word = std::uint16_t;
using TAlphaColor = std::uint32_t;  // $AARRGGBB, not premultiplied

// --- Geometry ----------------------------------------------------------------------------------

struct TPointF {
  float X = 0, Y = 0;
  constexpr TPointF() = default;
  constexpr TPointF(float x, float y) : X(x), Y(y) {}
  constexpr TPointF operator+(const TPointF& p) const { return {X + p.X, Y + p.Y}; }
  constexpr TPointF operator-(const TPointF& p) const { return {X - p.X, Y - p.Y}; }
  constexpr TPointF operator*(float f) const { return {X * f, Y * f}; }
  constexpr bool operator==(const TPointF&) const = default;
  float Distance(const TPointF& p) const;
};

struct TSizeF {
  float cx = 0, cy = 0;
  constexpr TSizeF() = default;
  constexpr TSizeF(float w, float h) : cx(w), cy(h) {}
  constexpr float Width() const { return cx; }
  constexpr float Height() const { return cy; }
  constexpr bool operator==(const TSizeF&) const = default;
};

struct TPoint {
  int X = 0, Y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};
struct TSize {
  int cx = 0, cy = 0;
  constexpr bool operator==(const TSize&) const = default;
};

// Right and bottom are exclusive, as window systems count them.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  constexpr bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool operator==(const TRect&) const = default;
};

struct TRectF {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr TRectF() = default;
  constexpr TRectF(float l, float t, float r, float b) : Left(l), Top(t), Right(r), Bottom(b) {}
  constexpr TRectF(TPointF topLeft, float w, float h)
      : Left(topLeft.X), Top(topLeft.Y), Right(topLeft.X + w), Bottom(topLeft.Y + h) {}
  constexpr float Width() const { return Right - Left; }
  constexpr float Height() const { return Bottom - Top; }
  constexpr TPointF TopLeft() const { return {Left, Top}; }
  constexpr TPointF BottomRight() const { return {Right, Bottom}; }
  constexpr TSizeF Size() const { return {Width(), Height()}; }
  constexpr TPointF CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  // The right and bottom edges belong to the rectangle, as the platform's PtInRect for floats.
  constexpr bool Contains(TPointF p) const { return p.X >= Left && p.X <= Right && p.Y >= Top && p.Y <= Bottom; }
  constexpr bool Contains(const TRectF& r) const {
    return r.Left >= Left && r.Right <= Right && r.Top >= Top && r.Bottom <= Bottom;
  }
  constexpr bool IntersectsWith(const TRectF& r) const {
    return Left < r.Right && r.Left < Right && Top < r.Bottom && r.Top < Bottom;
  }
  void Offset(float dx, float dy);
  void Inflate(float dx, float dy);
  TRectF Normalized() const;
  // The smallest integer rectangle holding this one.
  TRect Round() const;
  constexpr bool operator==(const TRectF&) const = default;
};

TRectF IntersectRect(const TRectF& a, const TRectF& b);  // empty (all zero) when they do not meet
TRectF UnionRect(const TRectF& a, const TRectF& b);      // an empty rectangle adds nothing
TRectF RectF(const TRect& r);
// The rectangle grown by d on every side (shrunk for a negative d).
TRectF Inflated(const TRectF& r, float d);

// A 2-D affine transform in the platform's row-vector form: p' = p * M, so A * B applies A first.
struct TMatrix {
  float m11 = 1, m12 = 0;  // first column pair: x' = x*m11 + y*m21 + m31
  float m21 = 0, m22 = 1;  //                     y' = x*m12 + y*m22 + m32
  float m31 = 0, m32 = 0;

  static constexpr TMatrix Identity() { return {}; }
  static TMatrix CreateTranslation(float dx, float dy);
  static TMatrix CreateScaling(float sx, float sy);
  static TMatrix CreateRotation(float radians);
  TMatrix operator*(const TMatrix& b) const;
  TPointF Transform(TPointF p) const;
  // The bounding rectangle of the transformed corners.
  TRectF Transform(const TRectF& r) const;
  float Determinant() const { return m11 * m22 - m12 * m21; }
  // Raises EInvalidOp for a singular matrix.
  TMatrix Inverse() const;
  bool IsIdentity(float epsilon = 1e-5f) const;
  bool operator==(const TMatrix&) const = default;
};

// --- Small sets with the platform's bit layout ----------------------------------------------
template <class E, class Bits = std::uint32_t>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) fBits |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (fBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) { fBits = Bits(fBits | Bit(e)); return *this; }
  constexpr TSet& Exclude(E e) { fBits = Bits(fBits & ~Bit(e)); return *this; }
  constexpr bool Empty() const { return fBits == 0; }
  constexpr Bits Value() const { return fBits; }
  static constexpr TSet FromValue(Bits v) { TSet s; s.fBits = v; return s; }
  constexpr TSet operator+(TSet o) const { return FromValue(Bits(fBits | o.fBits)); }
  constexpr TSet operator-(TSet o) const { return FromValue(Bits(fBits & ~o.fBits)); }
  constexpr TSet operator*(TSet o) const { return FromValue(Bits(fBits & o.fBits)); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr Bits Bit(E e) { return Bits(Bits(1) << unsigned(e)); }
  Bits fBits = 0;
};

// Ordinals as the platform declares them; the framework prints a whole set as its 16-bit value.
enum TShiftStateItem : std::uint8_t {
  ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch, ssPen, ssCommand, ssHorizontal
};
using TShiftState = TSet<TShiftStateItem, std::uint16_t>;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// --- Virtual-key codes (Windows numbering) ----------------------------------------------------
namespace vk {
inline constexpr Word Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
                      Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
                      Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46,
                      Key0 = 48, Key9 = 57, A = 65, Z = 90, LWin = 91, RWin = 92, Apps = 93,
                      Numpad0 = 96, Numpad9 = 105, Multiply = 106, Add = 107, Separator = 108,
                      Subtract = 109, Decimal = 110, Divide = 111, F1 = 112, F12 = 123, NumLock = 144,
                      Scroll = 145, OemSemicolon = 186, OemPlus = 187, OemComma = 188, OemMinus = 189,
                      OemPeriod = 190, OemSlash = 191, Tilde = 192, OemOpenBracket = 219,
                      OemBackslash = 220, OemCloseBracket = 221, OemQuote = 222;
}  // namespace vk

// --- Shared enumerations -------------------------------------------------------------------------

enum class TAlignLayout : std::uint8_t {
  None, Top, Left, Right, Bottom, MostTop, MostBottom, MostLeft, MostRight, Client, Contents,
  Center, VertCenter, HorzCenter, Horizontal, Vertical, Scale, Fit, FitLeft, FitRight
};

enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind, std::uint8_t>;
inline constexpr TAnchors AnchorAlign{akLeft, akTop};

enum class TCorner : std::uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };
using TCorners = TSet<TCorner, std::uint8_t>;
inline constexpr TCorners AllCorners{TCorner::TopLeft, TCorner::TopRight, TCorner::BottomLeft,
                                     TCorner::BottomRight};

enum class TSide : std::uint8_t { Top, Left, Bottom, Right };
using TSides = TSet<TSide, std::uint8_t>;
inline constexpr TSides AllSides{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right};

enum class TCornerType : std::uint8_t { Round, Bevel, InnerRound, InnerLine };

enum class TTextAlign : std::uint8_t { Center, Leading, Trailing };
enum class TTextTrimming : std::uint8_t { None, Character, Word };

enum class TCursor : std::int16_t {
  crDefault = 0, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6, crSizeNS = -7,
  crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crHSplit = -14, crVSplit = -15,
  crNo = -18, crHandPoint = -21, crSizeAll = -22
};

// What a modal form or a message box ended with.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                              mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10,
                              mrContinue = 11, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

// The platform's rounding of layout values: halves go to the even neighbour.
float RoundHalfEven(float value);

}  // namespace fmx
