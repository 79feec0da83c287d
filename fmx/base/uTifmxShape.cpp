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

  if (result.Width() < aThickness) {
    aShouldFill = false;
    aThickness = std::min(result.Height(), result.Width());
    const float centre = (result.Left + result.Right) / 2;
    result.Left = centre - 0.005f;
    result.Right = centre + 0.005f;
  } else {
    result.Left += aThickness / 2;
    result.Right -= aThickness / 2;
  }
  if (result.Height() < aThickness) {
    aShouldFill = false;
    aThickness = std::min(result.Height(), result.Width());
    const float centre = (result.Top + result.Bottom) / 2;
    result.Top = centre - 0.005f;
    result.Bottom = centre + 0.005f;
  } else {
    result.Top += aThickness / 2;
    result.Bottom -= aThickness / 2;
  }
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
