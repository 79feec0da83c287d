// A control's bounds as a TBounds object, so a rectangle animation can move and resize the
// control: a TRectAnimation that is a child of the adapter and animates "Bounds" writes the
// adapter's bounds, and every change of them sets the target's bounds rectangle.
#pragma once

#include <memory>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxObject.h"

class TifmxBoundsAdapter : public fmx::TFmxObject {
 public:
  // Keeps aTarget and becomes its child (so it goes with it). EArgumentNilException "TifmxBoundsAdapter
  // target must not be nil" without a target.
  TifmxBoundsAdapter(TComponent* aOwner, fmx::TControl* aTarget);
  ~TifmxBoundsAdapter() override;

  fmx::TControl* Target() const { return FTarget; }
  // The target's bounds rectangle as it is now (Left, Top, Right, Bottom in the parent's units);
  // a change of it moves and resizes the target at once.
  fmx::TBounds& Bounds();

  // "Bounds", for animations; else TFmxObject's.
  fmx::TPropertyAccess<fmx::TRectF> RectProperty(const String& aPath) override;

 private:
  fmx::TControl* FTarget;
  std::unique_ptr<fmx::TBounds> FBounds;
  bool FReading = false;  // copying the target's bounds in, not a change to pass on
};
