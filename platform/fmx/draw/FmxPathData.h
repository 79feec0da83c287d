// Vector paths as the platform keeps them: a list of points, each with a kind. A cubic curve is
// three CurveTo points (two controls, then the end); a Close point holds the start of the figure
// it closes. Paths are built in code or read from SVG path data ("M10 10 L20 20 Z").
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysObjects.h"

namespace fmx {

// Malformed SVG path data; the message names the 1-based position of the offending character.
DECLARE_EXCEPTION(EPathDataError, Exception);

enum class TPathPointKind : std::uint8_t { MoveTo, LineTo, CurveTo, Close };

struct TPathPoint {
  TPathPointKind Kind = TPathPointKind::MoveTo;
  TPointF Point;
  bool operator==(const TPathPoint&) const = default;
};

// Every change raises OnChanged (a setter given equal data stays silent).
class TPathData {
 public:
  TPathData() = default;
  explicit TPathData(const String& svg) { SetPathString(svg); }
  TPathData(const TPathData& p) : fPoints(p.fPoints) {}
  TPathData& operator=(const TPathData& p);  // copies the points, keeps OnChanged

  // Figures. A drawing command on an empty path starts from (0,0), as in SVG.
  void MoveTo(TPointF p);
  void LineTo(TPointF p);
  void CurveTo(TPointF control1, TPointF control2, TPointF end);
  void QuadCurveTo(TPointF control, TPointF end);  // stored as the equivalent cubic
  void ClosePath();
  // The end of the last command (the figure's start after a close); (0,0) for an empty path.
  TPointF LastPoint() const;

  void Clear();
  bool IsEmpty() const { return fPoints.empty(); }
  int Count() const { return int(fPoints.size()); }
  const TPathPoint& operator[](int index) const { return fPoints[size_t(index)]; }
  const std::vector<TPathPoint>& Points() const { return fPoints; }

  // Shapes, each a closed figure of its own. Corners as the platform's rounded rectangle: the
  // radii shrink to fit, Round corners are cubic curves with controls half-way to the corner.
  void AddRectangle(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                    TCornerType cornerType = TCornerType::Round);
  void AddEllipse(const TRectF& r);
  // An elliptic arc around `center` with radii (X, Y), angles in degrees, clockwise on screen
  // from the positive x axis. It continues the current figure with a line to its start, or starts
  // a figure when there is none.
  void AddArc(TPointF center, TPointF radius, float startAngle, float sweepAngle);
  // Appends the corner of a rectangle from `from` (the end of one side) to `to` (the start of
  // the next) around `corner`; the current point must be `from`.
  void AddCorner(TPointF from, TPointF corner, TPointF to, TCornerType cornerType);

  // The bounds of the outline: curves by their true extremes, not their control points; all
  // zero for an empty path.
  TRectF GetBounds() const;
  void Translate(float dx, float dy);
  void Scale(float sx, float sy);
  void ApplyMatrix(const TMatrix& m);
  // Scales the path uniformly so its bounds fit `r` and centres it there.
  void FitToRect(const TRectF& r);

  // SVG path data: M m L l H h V v C c S s Q q T t A a Z z, with implicit repeated commands,
  // compact numbers ("1.5.5" is 1.5 then .5; "14l8.95-8.95") and commas or blanks anywhere
  // between numbers. Raises EPathDataError on malformed data, leaving the path unchanged.
  void SetPathString(const String& svg);
  void SetData(const String& svg) { SetPathString(svg); }
  // The path as absolute SVG commands (M, L, C, Z) with the shortest round-trip numbers.
  String PathString() const;
  String Data() const { return PathString(); }

  bool operator==(const TPathData& p) const { return fPoints == p.fPoints; }

  TNotifyEvent OnChanged;

 private:
  void Changed();
  // Appending without raising OnChanged; each public call raises it once.
  void Add(TPathPointKind kind, TPointF p) { fPoints.push_back({kind, p}); }
  void EnsureStart();
  void PushLine(TPointF p);
  void PushCurve(TPointF control1, TPointF control2, TPointF end);
  void PushQuad(TPointF control, TPointF end);
  void PushClose();
  void PushCorner(TPointF from, TPointF corner, TPointF to, TCornerType cornerType);
  // An elliptic arc as cubic curves (radians); the current point must be its start.
  void PushArc(TPointF center, TPointF radius, float rotation, float start, float sweep);
  friend class TPathParser;

  std::vector<TPathPoint> fPoints;
};

}  // namespace fmx
