// The framework's shapes: TifmxShape, a shape base whose class function places a stroke inside a
// rectangle, and TifmxRectangle, a rectangle filled in a colour of the scheme (a shape
// appearance) that follows the scheme through its "Rectangle color" autorun.
#pragma once

#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxAppearance.h"
#include "platform/fmx/controls/FmxShapes.h"

class TifmxShape : public fmx::TShape {
 public:
  explicit TifmxShape(TComponent* aOwner) : fmx::TShape(aOwner) {}

  // The fill and the stroke under the names the framework's controls use.
  fmx::TBrush& GetBrush() { return Fill(); }
  void SetBrush(const fmx::TBrush& aBrush) { SetFill(aBrush); }
  fmx::TStrokeBrush& GetPen() { return Stroke(); }
  void SetPen(const fmx::TStrokeBrush& aPen) { SetStroke(aPen); }
  fmx::TBrush& Brush() { return GetBrush(); }
  fmx::TStrokeBrush& Pen() { return GetPen(); }

  // The rectangle to fill and to stroke (centred on its edges) so that the stroke lies inside
  // aRect: aRect inset by half the stroke. A side shorter than the stroke is not filled; the
  // stroke then becomes as thick as the shorter side and the rectangle collapses to a 0.01-wide
  // strip at that side's centre, so it draws as a line. aThickness receives the thickness to
  // stroke with; the brushes are never changed, so painting never changes a property.
  static fmx::TRectF GetDrawingShapeRectAndSetThickness(const fmx::TRectF& aRect, const fmx::TBrush* aFill,
                                                        const fmx::TStrokeBrush* aStroke, bool& aShouldFill,
                                                        bool& aShouldDraw, float& aThickness);
};

class TifmxRectangle : public TifmxShape {
 public:
  // A solid fill in the EditSectionBackground colour, no stroke.
  explicit TifmxRectangle(TComponent* aOwner);
  ~TifmxRectangle() override;

  TifmxShapeAppearance Appearance() const { return FAppearance; }
  // Applies a changed appearance at once; a value outside the enumeration raises and changes
  // nothing.
  void SetAppearance(TifmxShapeAppearance aAppearance);

 protected:
  // Fills and strokes the drawing rectangle, without corner rounding.
  void Paint() override;

 private:
  // The fill becomes solid in the appearance's colour, the stroke none. The brushes are silent
  // on equal values, so a scheme change repaints only rectangles whose colour changed.
  void ApplyAppearance(TifmxShapeAppearance aAppearance);

  TifmxShapeAppearance FAppearance = TifmxShapeAppearance::EditSectionBackground;
  IPtr<IiAutorunToken> FColorAutorun;
};
