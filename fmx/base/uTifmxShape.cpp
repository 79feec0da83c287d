#include "fmx/base/uTifmxShape.h"

#include <algorithm>

using fmx::TBrushKind;
using fmx::TRectF;

TRectF TifmxShape::GetDrawingShapeRectAndSetThickness(const TRectF& aRect, const fmx::TBrush* aFill,
                                                     const fmx::TStrokeBrush* aStroke, bool& aShouldFill,
                                                     bool& aShouldDraw, float& aThickness) {
  aShouldFill = aFill && aFill->Kind() != TBrushKind::None;
  aShouldDraw = aStroke && aStroke->Kind() != TBrushKind::None;
  aThickness = aStroke ? aStroke->Thickness() : 0;
  TRectF result = aRect;
  if (!aShouldDraw) return result;

  // One axis at a time, the second with the thickness the first left: a side shorter than the
  // stroke collapses to a hairline at its centre and nothing is filled.
  auto fitAxis = [&](float& aLow, float& aHigh) {
    if (aHigh - aLow < aThickness) {
      aShouldFill = false;
      aThickness = std::min(result.Height(), result.Width());
      const float centre = (aLow + aHigh) / 2;
      aLow = centre - 0.005f;
      aHigh = centre + 0.005f;
    } else {
      aLow += aThickness / 2;
      aHigh -= aThickness / 2;
    }
  };
  fitAxis(result.Left, result.Right);
  fitAxis(result.Top, result.Bottom);
  return result;
}

// --- TifmxRectangle ------------------------------------------------------------------------------

TifmxRectangle::TifmxRectangle(TComponent* aOwner) : TifmxShape(aOwner) {
  ApplyAppearance(FAppearance);
  // The token is cancelled in the destructor, before this object goes.
  FColorAutorun = Autorun(u"Rectangle color", [this] { ApplyAppearance(FAppearance); });
}

TifmxRectangle::~TifmxRectangle() {
  if (FColorAutorun) FColorAutorun->Cancel();
}

void TifmxRectangle::SetAppearance(TifmxShapeAppearance aAppearance) {
  if (aAppearance == FAppearance) return;
  ApplyAppearance(aAppearance);
  FAppearance = aAppearance;
}

void TifmxRectangle::ApplyAppearance(TifmxShapeAppearance aAppearance) {
  ApplyShapeAppearanceFill(aAppearance, Fill());
  ApplyShapeAppearanceStroke(aAppearance, Stroke());
}

void TifmxRectangle::Paint() {
  fmx::TCanvas* canvas = Canvas();
  if (!canvas) return;
  bool shouldFill = false, shouldDraw = false;
  float thickness = 0;
  const TRectF r = GetDrawingShapeRectAndSetThickness(LocalRect(), &Fill(), &Stroke(), shouldFill, shouldDraw, thickness);
  const float opacity = AbsoluteOpacity();
  if (shouldFill) {
    canvas->Fill() = Fill();
    canvas->FillRect(r, 0, 0, fmx::AllCorners, opacity);
  }
  if (shouldDraw) {
    // The canvas's own copy of the stroke takes the thickness; the shape's stays as it is.
    canvas->Stroke() = Stroke();
    canvas->Stroke().SetThickness(thickness);
    canvas->DrawRect(r, 0, 0, fmx::AllCorners, opacity);
  }
}
