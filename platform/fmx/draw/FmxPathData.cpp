/*
 * Builds, measures, transforms and serialises vector outlines held as one flat list of points,
 * where a cubic curve takes three consecutive CurveTo entries and a Close entry carries its
 * figure's starting point. The public drawing calls append through the Push helpers, which insert
 * a missing MoveTo but notify nobody, and then raise OnChanged at most once per call. Rectangles,
 * ellipses, arcs and quadratic curves are reduced to lines and cubics on entry. The SVG parser
 * drives the same silent helpers on a scratch path, and its points replace the current ones only
 * after the whole text has parsed, so an error leaves the path untouched.
 */
#include "platform/fmx/draw/FmxPathData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace fmx {

namespace {

constexpr double kPi = std::numbers::pi;
// Control-point distance of a quarter circle drawn as one cubic curve.
constexpr float kEllipseKappa = 0.5522847498f;

TPointF Lerp(TPointF a, TPointF b, float t) { return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t}; }

// Adds to `lo`/`hi` the extremes of one coordinate of a cubic curve inside (0, 1).
void CubicExtremes(float p0, float p1, float p2, float p3, float& lo, float& hi) {
  // The slope of the curve, divided by 3, is a*t*t + b*t + c, and its roots are the turning
  // points. For 0, 1, 1, 0 this gives a = 0, b = -2, c = 1, so t = 0.5 and the extreme is 0.75,
  // not the control value 1.
  const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
  const double b = 2.0 * (p0 - 2.0 * p1 + p2);
  const double c = double(p1) - p0;
  double roots[2];
  int n = 0;
  // Without a squared term the slope is linear, and the quadratic formula would divide by almost
  // zero. If b vanishes as well, the slope is constant and there is no turning point to add.
  if (std::fabs(a) < 1e-12) {
    if (std::fabs(b) > 1e-12) roots[n++] = -c / b;
  } else {
    const double d = b * b - 4 * a * c;
    if (d >= 0) {
      const double q = std::sqrt(d);
      roots[n++] = (-b + q) / (2 * a);
      roots[n++] = (-b - q) / (2 * a);
    }
  }
  for (int i = 0; i < n; ++i) {
    const double t = roots[i];
    // Roots at or outside the ends add nothing, since the caller includes the end points itself.
    // The negated test also drops a NaN root.
    if (!(t > 0 && t < 1)) continue;
    const double u = 1 - t;
    const float v = float(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

// Writes the shortest digits that identify the float, with a decimal point in every locale. SVG
// has no spelling for infinity or NaN, so these are written as 0.
void AppendNumber(String& out, float v) {
  if (!std::isfinite(v)) v = 0;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out += AsciiToString(std::string_view(buf, size_t(r.ptr - buf)));
}

void AppendPoint(String& out, TPointF p) {
  AppendNumber(out, p.X);
  out += u',';
  AppendNumber(out, p.Y);
}

}  // namespace

// --- Building -------------------------------------------------------------------------------

TPathData& TPathData::operator=(const TPathData& p) {
  // Only the points are taken over; the target keeps its own OnChanged handler and stays silent
  // when the points are equal.
  if (this != &p && fPoints != p.fPoints) {
    fPoints = p.fPoints;
    Changed();
  }
  return *this;
}

void TPathData::Changed() {
  if (OnChanged) OnChanged(nullptr);
}

// A drawing command needs a figure to continue: after a close (or on an empty path) a new one
// starts where the pen is, so every figure begins with a MoveTo.
void TPathData::EnsureStart() {
  // A Close entry holds its figure's start, so LastPoint is the right pen position after it: with
  // M1,1 L5,5 Z, a further line to 9,9 first gets a MoveTo at 1,1.
  if (fPoints.empty() || fPoints.back().Kind == TPathPointKind::Close) Add(TPathPointKind::MoveTo, LastPoint());
}

TPointF TPathData::LastPoint() const { return fPoints.empty() ? TPointF() : fPoints.back().Point; }

void TPathData::PushLine(TPointF p) {
  EnsureStart();
  Add(TPathPointKind::LineTo, p);
}

void TPathData::PushCurve(TPointF control1, TPointF control2, TPointF end) {
  EnsureStart();
  Add(TPathPointKind::CurveTo, control1);
  Add(TPathPointKind::CurveTo, control2);
  Add(TPathPointKind::CurveTo, end);
}

// A quadratic curve is exactly a cubic whose controls lie two thirds of the way from each end to
// the quadratic control. From (0,0) by (3,3) to (6,0) the controls become (2,2) and (4,2).
void TPathData::PushQuad(TPointF control, TPointF end) {
  const TPointF start = LastPoint();
  PushCurve(Lerp(start, control, 2.0f / 3), Lerp(end, control, 2.0f / 3), end);
}

// Closing an empty figure, or one already closed, has nothing to close.
void TPathData::PushClose() {
  if (fPoints.empty() || fPoints.back().Kind == TPathPointKind::Close) return;
  // Searching backwards finds the MoveTo of the current figure rather than of an earlier one. Its
  // point is stored in the Close entry, which is what LastPoint returns afterwards.
  auto it = std::find_if(fPoints.rbegin(), fPoints.rend(),
                         [](const TPathPoint& p) { return p.Kind == TPathPointKind::MoveTo; });
  Add(TPathPointKind::Close, it == fPoints.rend() ? fPoints.front().Point : it->Point);
}

// A move begins a figure itself, so it skips EnsureStart. Consecutive moves are all kept.
void TPathData::MoveTo(TPointF p) {
  Add(TPathPointKind::MoveTo, p);
  Changed();
}

void TPathData::LineTo(TPointF p) {
  PushLine(p);
  Changed();
}

void TPathData::CurveTo(TPointF control1, TPointF control2, TPointF end) {
  PushCurve(control1, control2, end);
  Changed();
}

void TPathData::QuadCurveTo(TPointF control, TPointF end) {
  PushQuad(control, end);
  Changed();
}

void TPathData::ClosePath() {
  // PushClose may add nothing, so the count tells whether there is a change to report.
  const size_t before = fPoints.size();
  PushClose();
  if (fPoints.size() != before) Changed();
}

void TPathData::Clear() {
  if (fPoints.empty()) return;
  fPoints.clear();
  Changed();
}

// --- Shapes -----------------------------------------------------------------------------------

void TPathData::PushCorner(TPointF from, TPointF corner, TPointF to, TCornerType cornerType) {
  // The point opposite the corner: concave corners bend towards it.
  const TPointF inner = from + to - corner;
  // With from (0,10), corner (0,0) and to (10,0), inner is (10,10). Bevel cuts straight across,
  // and InnerLine passes (5,10) and (10,5). Round puts its controls halfway to the corner, so it
  // runs through (3.125, 3.125), slightly flatter than a circle's arc, which passes at about 2.93.
  switch (cornerType) {
    case TCornerType::Bevel:
      PushLine(to);
      break;
    case TCornerType::InnerRound:
      PushCurve(Lerp(from, inner, 0.5f), Lerp(to, inner, 0.5f), to);
      break;
    case TCornerType::InnerLine:
      PushLine(Lerp(from, inner, 0.5f));
      PushLine(Lerp(to, inner, 0.5f));
      PushLine(to);
      break;
    case TCornerType::Round:
      PushCurve(Lerp(from, corner, 0.5f), Lerp(to, corner, 0.5f), to);
      break;
  }
}

// The pen must already be at `from`: the point only shapes the corner and is not added to the
// path.
void TPathData::AddCorner(TPointF from, TPointF corner, TPointF to, TCornerType cornerType) {
  PushCorner(from, corner, to, cornerType);
  Changed();
}

void TPathData::AddRectangle(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                             TCornerType cornerType) {
  // Radii larger than half the side shrink to half the side.
  const float x = std::clamp(xRadius, 0.0f, std::max(r.Width() / 2, 0.0f));
  // The inner max keeps the upper limit from going negative on an inverted rectangle, as
  // std::clamp requires ordered limits. A side of 10 with a radius of 8 gives 5.
  const float y = std::clamp(yRadius, 0.0f, std::max(r.Height() / 2, 0.0f));
  if (x == 0 || y == 0 || corners.Empty()) {
    Add(TPathPointKind::MoveTo, r.TopLeft());
    PushLine({r.Right, r.Top});
    PushLine(r.BottomRight());
    PushLine({r.Left, r.Bottom});
    PushClose();
    Changed();
    return;
  }
  struct Corner {
    TCorner Which;
    TPointF At, From, To;
  };
  // Corners run clockwise from the top left. From is where the side leading in ends, To is where
  // the next side begins.
  const Corner order[4] = {
      {TCorner::TopLeft, {r.Left, r.Top}, {r.Left, r.Top + y}, {r.Left + x, r.Top}},
      {TCorner::TopRight, {r.Right, r.Top}, {r.Right - x, r.Top}, {r.Right, r.Top + y}},
      {TCorner::BottomRight, {r.Right, r.Bottom}, {r.Right, r.Bottom - y}, {r.Right - x, r.Bottom}},
      {TCorner::BottomLeft, {r.Left, r.Bottom}, {r.Left + x, r.Bottom}, {r.Left, r.Bottom - y}},
  };
  // Starting at the top-left corner's From leaves the left side to PushClose, which joins the
  // bottom-left corner's To back to this point.
  Add(TPathPointKind::MoveTo, order[0].From);
  for (int i = 0; i < 4; ++i) {
    const Corner& c = order[i];
    if (i > 0) PushLine(c.From);  // the side leading to this corner
    if (corners.Contains(c.Which)) {
      PushCorner(c.From, c.At, c.To, cornerType);
    } else {
      // A square corner goes through its real corner point. To lies on the next side, so visiting
      // it leaves the outline unchanged.
      PushLine(c.At);
      PushLine(c.To);
    }
  }
  PushClose();
  Changed();
}

void TPathData::AddEllipse(const TRectF& r) {
  const float cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  // Each axis has its own control distance, so one set of four curves serves circles and ellipses
  // alike: a width of 20 gives px of about 5.52. The curves run from the rightmost point through
  // bottom, left and top.
  const float px = r.Width() / 2 * kEllipseKappa, py = r.Height() / 2 * kEllipseKappa;
  Add(TPathPointKind::MoveTo, {r.Right, cy});
  PushCurve({r.Right, cy + py}, {cx + px, r.Bottom}, {cx, r.Bottom});
  PushCurve({cx - px, r.Bottom}, {r.Left, cy + py}, {r.Left, cy});
  PushCurve({r.Left, cy - py}, {cx - px, r.Top}, {cx, r.Top});
  PushCurve({cx + px, r.Top}, {r.Right, cy - py}, {r.Right, cy});
  PushClose();
  Changed();
}

// Angles are in radians. The start point is not added, so the pen must already be there, and even
// a zero sweep adds one curve.
void TPathData::PushArc(TPointF center, TPointF radius, float rotation, float start, float sweep) {
  // One cubic covers at most a quarter turn: 100 degrees takes two, a full circle four. The small
  // allowance stops rounding noise on an exact quarter turn from adding a needless piece.
  const int segments = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-6)));
  const double step = double(sweep) / segments;
  // The control distance for a piece of the unit circle; a 90 degree step gives about 0.5523, the
  // same as kEllipseKappa. It takes the sign of the step, so backward arcs bend the right way.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  // A point of the unit circle (plus an offset along its tangent) on the rotated ellipse.
  auto map = [&](double ux, double uy) {
    // Scaling comes before rotation, so the radii apply along the ellipse's own axes.
    const double x = ux * radius.X, y = uy * radius.Y;
    return TPointF(float(center.X + x * cr - y * sr), float(center.Y + x * sr + y * cr));
  };
  for (int i = 0; i < segments; ++i) {
    const double a = start + step * i, b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // The tangent at angle a is (-sin a, cos a). The first control goes forward along it from the
    // start, the second goes back from the end.
    PushCurve(map(ca - k * sa, sa + k * ca), map(cb + k * sb, sb - k * cb), map(cb, sb));
  }
}

void TPathData::AddArc(TPointF center, TPointF radius, float startAngle, float sweepAngle) {
  if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;  // no arc to draw
  const float start = float(startAngle * kPi / 180);
  // The sweep is limited to one full turn either way, which also bounds the number of curves
  // PushArc adds.
  const float sweep = float(std::clamp(sweepAngle, -360.0f, 360.0f) * kPi / 180);
  const TPointF first(center.X + radius.X * std::cos(start), center.Y + radius.Y * std::sin(start));
  // An open figure is joined to the arc by a line. Otherwise the figure starts on the arc itself;
  // going through PushLine would start it at the old pen position and draw a stray line.
  if (fPoints.empty() || fPoints.back().Kind == TPathPointKind::Close)
    Add(TPathPointKind::MoveTo, first);
  else
    PushLine(first);
  PushArc(center, radius, 0, start, sweep);
  Changed();
}

// --- Geometry -------------------------------------------------------------------------------

TRectF TPathData::GetBounds() const {
  if (fPoints.empty()) return {};
  // Seeding from the first point rather than zero keeps the origin out of the bounds of a path
  // that lies away from it.
  float left = fPoints[0].Point.X, right = left, top = fPoints[0].Point.Y, bottom = top;
  auto include = [&](TPointF p) {
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  };
  for (size_t i = 0; i < fPoints.size(); ++i) {
    const TPathPoint& pt = fPoints[i];
    if (pt.Kind == TPathPointKind::Close) continue;
    // A CurveTo without a preceding point or its two followers cannot be evaluated as a curve, so
    // it counts as a plain point.
    if (pt.Kind != TPathPointKind::CurveTo || i == 0 || i + 2 >= fPoints.size()) {
      include(pt.Point);
    } else {
      // Control points are not included themselves, which keeps the bounds tight: a curve (0,0)
      // (0,10) (10,10) (10,0) reaches down to 7.5, not 10.
      const TPointF p0 = fPoints[i - 1].Point, p1 = pt.Point, p2 = fPoints[i + 1].Point, p3 = fPoints[i + 2].Point;
      include(p3);
      CubicExtremes(p0.X, p1.X, p2.X, p3.X, left, right);
      CubicExtremes(p0.Y, p1.Y, p2.Y, p3.Y, top, bottom);
      i += 2;
    }
  }
  return {left, top, right, bottom};
}

void TPathData::ApplyMatrix(const TMatrix& m) {
  if (fPoints.empty() || m == TMatrix::Identity()) return;
  // An affine map of a cubic is the cubic of its mapped points, so controls need no special care.
  // Close entries move too, which keeps LastPoint correct.
  for (TPathPoint& p : fPoints) p.Point = m.Transform(p.Point);
  Changed();
}

void TPathData::Translate(float dx, float dy) { ApplyMatrix(TMatrix::CreateTranslation(dx, dy)); }

void TPathData::Scale(float sx, float sy) { ApplyMatrix(TMatrix::CreateScaling(sx, sy)); }

void TPathData::FitToRect(const TRectF& r) {
  if (fPoints.empty()) return;
  const TRectF b = GetBounds();
  // A flat path (a line) scales by the dimension it has; a single point only moves.
  float s = 1;
  // One factor serves both axes, so proportions hold. A 10 by 20 path fitted to 100 by 100 scales
  // by min(10, 5) = 5 and ends up 50 by 100, centred.
  if (b.Width() > 0 && b.Height() > 0)
    s = std::min(r.Width() / b.Width(), r.Height() / b.Height());
  else if (b.Width() > 0)
    s = r.Width() / b.Width();
  else if (b.Height() > 0)
    s = r.Height() / b.Height();
  const TPointF from = b.CenterPoint(), to = r.CenterPoint();
  // Moving the centre to the origin first makes it the fixed point of the scaling; the last step
  // then puts it at the target's centre.
  ApplyMatrix(TMatrix::CreateTranslation(-from.X, -from.Y) * TMatrix::CreateScaling(s, s) *
              TMatrix::CreateTranslation(to.X, to.Y));
}

// --- SVG text -------------------------------------------------------------------------------

String TPathData::PathString() const {
  String out;
  for (size_t i = 0; i < fPoints.size(); ++i) {
    if (!out.empty()) out += u' ';
    const TPathPoint& p = fPoints[i];
    switch (p.Kind) {
      case TPathPointKind::MoveTo:
        out += u'M';
        AppendPoint(out, p.Point);
        break;
      case TPathPointKind::LineTo:
        out += u'L';
        AppendPoint(out, p.Point);
        break;
      case TPathPointKind::CurveTo:
        out += u'C';
        // Three points share one C. This loop advances the outer index itself, and the step back
        // after it offsets the outer loop's own increment.
        for (size_t k = 0; k < 3 && i < fPoints.size(); ++k, ++i) {
          if (k > 0) out += u' ';
          AppendPoint(out, fPoints[i].Point);
        }
        --i;
        break;
      case TPathPointKind::Close:
        out += u'Z';
        break;
    }
  }
  return out;
}

// Reads SVG path data into a path. Positions in messages are 1-based UTF-16 indexes.
class TPathParser {
 public:
  TPathParser(const String& text, TPathData& path) : fText(text), fPath(path) {}

  // Each pass runs one command with one set of arguments. A number where a letter could stand
  // repeats the previous command.
  void Run() {
    SkipSeparators();
    Char command = 0;
    while (fPos < fText.size()) {
      const Char c = fText[fPos];
      if (IsCommand(c)) {
        command = c;
        ++fPos;
      } else if (!IsNumberStart(c)) {
        Fail(u"unexpected character '" + String(1, c) + u"'");
      } else if (command == 0 || command == u'Z' || command == u'z') {
        // A close takes no arguments. Repeating it on a number would consume nothing, and the loop
        // would never end.
        Fail(u"command expected");
      } else if (command == u'M') {
        // M1,2 3,4 is therefore a move to 1,2 and a line to 3,4.
        command = u'L';  // further pairs after a move are lines
      } else if (command == u'm') {
        command = u'l';
      }
      Execute(command);
      SkipSeparators();
    }
  }

 private:
  static bool IsCommand(Char c) {
    // The range test must precede the narrowing to char: U+014D would otherwise be cut down to
    // 0x4D and pass for M.
    return c < 128 && std::string_view("MmLlHhVvCcSsQqTtAaZz").find(char(c)) != std::string_view::npos;
  }
  static bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }
  static bool IsNumberStart(Char c) { return IsDigit(c) || c == u'.' || c == u'-' || c == u'+'; }
  static bool IsSeparator(Char c) {
    return c == u' ' || c == u',' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
  }

  [[noreturn]] void Fail(const String& what, size_t pos) const {
    throw EPathDataError(u"Invalid path data at position " + IntToStr(std::int64_t(pos) + 1) + u": " + what);
  }
  [[noreturn]] void Fail(const String& what) const { Fail(what, fPos); }

  void SkipSeparators() {
    while (fPos < fText.size() && IsSeparator(fText[fPos])) ++fPos;
  }

  // Takes the longest number at the position, so numbers may touch: 10-5 reads as 10 and -5, and
  // 1.5.5 as 1.5 and .5.
  float Number() {
    SkipSeparators();
    const size_t start = fPos;
    std::string digits;
    auto take = [&] { digits += char(fText[fPos++]); };
    if (fPos < fText.size() && (fText[fPos] == u'-' || fText[fPos] == u'+')) take();
    // Counts digits on both sides of the point, so 5. and .5 are numbers but a lone sign or point
    // is not.
    size_t mantissa = 0;
    while (fPos < fText.size() && IsDigit(fText[fPos])) take(), ++mantissa;
    if (fPos < fText.size() && fText[fPos] == u'.') {
      take();
      while (fPos < fText.size() && IsDigit(fText[fPos])) take(), ++mantissa;
    }
    if (mantissa == 0) Fail(u"number expected", start);
    bool negativeExponent = false;
    // An exponent needs a digit; otherwise the 'e' is left for the caller to reject.
    if (fPos < fText.size() && (fText[fPos] == u'e' || fText[fPos] == u'E')) {
      size_t k = fPos + 1;
      if (k < fText.size() && (fText[k] == u'-' || fText[k] == u'+')) ++k;
      if (k < fText.size() && IsDigit(fText[k])) {
        negativeExponent = fText[fPos + 1] == u'-';
        while (fPos < k) take();
        while (fPos < fText.size() && IsDigit(fText[fPos])) take();
      }
    }
    // std::from_chars does not accept a leading plus.
    const char* first = digits.data() + (digits[0] == '+' ? 1 : 0);
    double value = 0;
    const auto r = std::from_chars(first, digits.data() + digits.size(), value);
    // The error code is the same for too large and too small, so the exponent's sign decides:
    // 1e-400 becomes 0, 1e400 fails.
    if (r.ec == std::errc::result_out_of_range && negativeExponent) value = 0;  // too small: zero
    else if (r.ec != std::errc() || std::fabs(value) > 3.4028234e38) Fail(u"number out of range", start);
    return float(value);
  }

  bool Flag() {
    SkipSeparators();
    // Takes a single character, as flags may be written without separators: in 0110 the flags are
    // 0 and 1, and 10 is the next number.
    if (fPos < fText.size() && (fText[fPos] == u'0' || fText[fPos] == u'1')) return fText[fPos++] == u'1';
    Fail(u"arc flag (0 or 1) expected");
  }

  // Every computed point must stay representable, so the path's text reads back the same.
  TPointF Checked(TPointF p) const {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) Fail(u"coordinate out of range", fCommandPos);
    return p;
  }
  TPointF Pair(bool relative) {
    // Separate statements fix the reading order; as two arguments of one call, x and y could be
    // read in either order.
    const float x = Number();
    const float y = Number();
    return Checked(relative ? TPointF(fCur.X + x, fCur.Y + y) : TPointF(x, y));
  }

  void Execute(Char command) {
    fCommandPos = fPos;
    // Lower-case letters are relative. The current point changes only once all of a command's
    // pairs are read, so the controls and end of a relative curve share one base.
    const bool rel = command >= u'a';
    const Char upper = rel ? Char(command - 32) : command;
    bool cubic = false, quad = false;
    switch (upper) {
      case u'M':
        fCur = Pair(rel);
        fPath.Add(TPathPointKind::MoveTo, fCur);
        break;
      case u'L':
        fCur = Pair(rel);
        fPath.PushLine(fCur);
        break;
      case u'H': {
        const float x = Number();
        fCur = Checked({rel ? fCur.X + x : x, fCur.Y});
        fPath.PushLine(fCur);
        break;
      }
      case u'V': {
        const float y = Number();
        fCur = Checked({fCur.X, rel ? fCur.Y + y : y});
        fPath.PushLine(fCur);
        break;
      }
      case u'C': {
        const TPointF c1 = Pair(rel), c2 = Pair(rel), end = Pair(rel);
        Curve(c1, c2, end);
        cubic = true;
        break;
      }
      case u'S': {
        // Mirrors the last control about the current point for a smooth join: at (10,0) with
        // control (8,5) it is (12,-5). After anything but a cubic, the current point itself
        // serves.
        const TPointF c1 = Checked(fLastCubic ? fCur + (fCur - fControl) : fCur);
        const TPointF c2 = Pair(rel), end = Pair(rel);
        Curve(c1, c2, end);
        cubic = true;
        break;
      }
      case u'Q': {
        const TPointF c = Pair(rel), end = Pair(rel);
        Quad(c, end);
        quad = true;
        break;
      }
      case u'T': {
        const TPointF c = Checked(fLastQuad ? fCur + (fCur - fControl) : fCur);
        Quad(c, Pair(rel));
        quad = true;
        break;
      }
      case u'A': {
        const float rx = Number(), ry = Number(), rotation = Number();
        const bool large = Flag(), sweep = Flag();
        Arc(rx, ry, rotation, large, sweep, Pair(rel));
        break;
      }
      case u'Z':
        fPath.PushClose();
        // Later relative commands count from the figure's start: M10,10 l5,0 z l0,5 ends at 10,15.
        fCur = fPath.LastPoint();
        break;
    }
    // Any other command clears these, so S mirrors only a cubic's control and T only a
    // quadratic's.
    fLastCubic = cubic;
    fLastQuad = quad;
  }

  void Curve(TPointF c1, TPointF c2, TPointF end) {
    fPath.PushCurve(c1, c2, end);
    fControl = c2;
    fCur = end;
  }

  void Quad(TPointF c, TPointF end) {
    fPath.PushQuad(c, end);
    // The controls are derived by subtraction, which can overflow even between finite points, so
    // the three new entries are checked again.
    for (int k = 1; k <= 3; ++k) Checked(fPath[fPath.Count() - k].Point);
    // Keeps the quadratic control, not the derived cubic ones, because T mirrors that.
    fControl = c;
    fCur = end;
  }

  // The endpoint form of an elliptic arc turned into centre form, as SVG's implementation
  // notes describe it; radii too small to reach the endpoint grow until they do.
  void Arc(float rxIn, float ryIn, float rotationDeg, bool large, bool sweep, TPointF end) {
    const TPointF start = fCur;
    // Set before the early returns, so the next command continues from the end even if no curve is
    // added.
    fCur = end;
    if (start == end) return;  // no arc at all
    double rx = std::fabs(double(rxIn)), ry = std::fabs(double(ryIn));
    if (rx == 0 || ry == 0) {
      fPath.PushLine(end);
      return;
    }
    const double phi = std::fmod(double(rotationDeg), 360.0) * kPi / 180;
    const double c = std::cos(phi), s = std::sin(phi);
    // Half the chord, then turned into the ellipse's own axes: (x1, y1) is the start as seen from
    // the chord's midpoint.
    const double dx = (double(start.X) - end.X) / 2, dy = (double(start.Y) - end.Y) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    // Above 1, the chord is longer than the ellipse can span. Radii of 5 over a chord of 20 give
    // 4, so both double to 10 and just reach.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
      rx *= std::sqrt(lambda);
      ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push the numerator slightly below zero when the radii only just reach; the max
    // avoids the root of a negative number.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two centres fit the same ends and radii, and the flags pick one. From (10,0) to (0,10) with
    // radius 10 and sweep set, the small arc centres on (0,0), the large one on (10,10).
    if (large == sweep) coef = -coef;
    const double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
    const double cx = c * cxp - s * cyp + (double(start.X) + end.X) / 2;
    const double cy = s * cxp + c * cyp + (double(start.Y) + end.Y) / 2;
    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry, vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double theta = std::atan2(uy, ux);
    // Cross and dot product give the signed angle from start to end, within half a turn. The next
    // two lines add or remove a full turn to match the sweep flag: the large arc above gets -90,
    // which becomes 270.
    double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!sweep && delta > 0) delta -= 2 * kPi;
    if (sweep && delta < 0) delta += 2 * kPi;
    const TPointF centre = Checked({float(cx), float(cy)}), radius = Checked({float(rx), float(ry)});
    // The angles are not points, so Checked does not cover them. PushArc turns the sweep into an
    // integer count, which is undefined for NaN.
    if (!std::isfinite(theta) || !std::isfinite(delta)) Fail(u"coordinate out of range", fCommandPos);
    const int first = fPath.Count();
    fPath.PushArc(centre, radius, float(phi), float(theta), float(delta));
    // Starts from the old count, so a MoveTo inserted by PushArc is checked as well.
    for (int k = first; k < fPath.Count(); ++k) Checked(fPath[k].Point);
    // The last segment ends exactly where the command says, whatever the rounding on the way.
    fPath.fPoints.back().Point = end;
  }

  const String& fText;
  TPathData& fPath;
  size_t fPos = 0;
  size_t fCommandPos = 0;
  TPointF fCur;      // the current point
  TPointF fControl;  // the last curve's second control point, for S and T
  bool fLastCubic = false, fLastQuad = false;
};

void TPathData::SetPathString(const String& svg) {
  // The scratch path has no OnChanged handler, so nothing is reported while parsing.
  TPathData parsed;
  TPathParser(svg, parsed).Run();
  // Points are compared, not text: the same path in different spelling or spacing raises no event.
  if (parsed.fPoints == fPoints) return;
  fPoints = std::move(parsed.fPoints);
  Changed();
}

}  // namespace fmx
