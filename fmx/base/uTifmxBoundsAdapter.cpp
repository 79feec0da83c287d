/*
 * Lets an animation move a control through a bounds object. Reading copies the target's rectangle
 * in while passing on is switched off; a later change of the copy runs the change handler, which
 * writes the rectangle to the target.
 */
#include "fmx/base/uTifmxBoundsAdapter.h"

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysScope.h"

namespace {

// Runs in the initializer of FTarget, which is declared ahead of FBounds, so a null target raises
// before its BoundsRect is read.
fmx::TControl* CheckedTarget(fmx::TControl* aTarget) {
  if (!aTarget) throw EArgumentNilException(u"TifmxBoundsAdapter target must not be nil");
  return aTarget;
}

}  // namespace

TifmxBoundsAdapter::TifmxBoundsAdapter(TComponent* aOwner, fmx::TControl* aTarget)
    : fmx::TFmxObject(aOwner), FTarget(CheckedTarget(aTarget)),
      FBounds(std::make_unique<fmx::TBounds>(aTarget->BoundsRect())) {
  FBounds->OnChange = [this](TObject*) {
    if (!FReading) FTarget->SetBoundsRect(FBounds->Rect());
  };
  FTarget->AddObject(this);
}

TifmxBoundsAdapter::~TifmxBoundsAdapter() = default;

fmx::TBounds& TifmxBoundsAdapter::Bounds() {
  {
    // Without the flag the handler would write back the rectangle just read.
    TValueScope<bool> reading(FReading, true);
    FBounds->SetRect(FTarget->BoundsRect());
  }
  return *FBounds;
}

fmx::TPropertyAccess<fmx::TRectF> TifmxBoundsAdapter::RectProperty(const String& aPath) {
  if (SameText(aPath, u"Bounds")) {
    fmx::TPropertyAccess<fmx::TRectF> access;
    access.Get = [this] { return Bounds().Rect(); };
    // Read afresh first: a rectangle equal to a stale copy must still move a target placed
    // otherwise since.
    access.Set = [this](const fmx::TRectF& aRect) { Bounds().SetRect(aRect); };
    return access;
  }
  return fmx::TFmxObject::RectProperty(aPath);
}
