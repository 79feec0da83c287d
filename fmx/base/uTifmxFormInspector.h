// The Form Inspector's pieces: the highlight it lays over the inspected window's hovered or
// selected control. Main thread only.
#pragma once

#include "platform/fmx/FmxShapes.h"

// Covers the whole inspected window: lines through the target rectangle's edges run across it
// (two vertical, two horizontal), so the control stands out wherever it sits, and the rectangle
// itself is filled.
class TifmxTargetRectangle : public fmx::TShape {
 public:
  explicit TifmxTargetRectangle(TComponent* aOwner);

  // In this shape's coordinates.
  fmx::TRectF TargetRect() const { return FTargetRect; }
  void SetTargetRect(const fmx::TRectF& aValue);

 protected:
  void Paint() override;

 private:
  fmx::TRectF FTargetRect;
};
