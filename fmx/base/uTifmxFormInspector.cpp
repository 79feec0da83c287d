#include "fmx/base/uTifmxFormInspector.h"

TifmxTargetRectangle::TifmxTargetRectangle(TComponent* aOwner) : fmx::TShape(aOwner) {}

void TifmxTargetRectangle::SetTargetRect(const fmx::TRectF& aValue) {
  if (FTargetRect == aValue) return;
  FTargetRect = aValue;
  Repaint();
}

void TifmxTargetRectangle::Paint() {
  fmx::TCanvas* canvas = Canvas();
  if (!canvas) return;
  const std::unique_ptr<fmx::TCanvasSaveState> state = canvas->SaveState();
  ApplyBrushes(*canvas);
  const fmx::TRectF all = LocalRect();
  const float opacity = AbsoluteOpacity();
  if (HasStroke()) {
    for (float x : {FTargetRect.Left, FTargetRect.Right}) canvas->DrawLine({x, all.Top}, {x, all.Bottom}, opacity);
    for (float y : {FTargetRect.Top, FTargetRect.Bottom}) canvas->DrawLine({all.Left, y}, {all.Right, y}, opacity);
  }
  if (HasFill()) canvas->FillRect(FTargetRect, 0, 0, fmx::AllCorners, opacity);
  canvas->RestoreState(*state);
}
