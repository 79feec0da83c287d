// A container that lays out, draws and hit-tests its children at a fixed scale: children laid
// out for the unscaled size appear scaled to fill the layout. The calculator window's root
// layout.
#pragma once

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysRtti.h"

class TifmxFixedScaleLayout : public fmx::TControl {
 public:
  // A scale this close to 1 counts as none.
  static constexpr float UnscaledTolerance = 1e-5f;

  // ChildrenScale 1; takes no mouse hits itself.
  explicit TifmxFixedScaleLayout(TComponent* aOwner);
  // Publishes ChildrenScale.
  static const TPublishedClass& PublishedClass();

  float ChildrenScale() const { return FChildrenScale; }
  // A new scale lays the children out again and repaints. A scale that is not above zero is
  // refused: the children's area would be its size divided by it.
  void SetChildrenScale(float aValue);

  // A scale by ChildrenScale in both directions; the identity within UnscaledTolerance of 1.
  fmx::TMatrix ChildrenMatrix() const override;

 protected:
  // Aligns the children in the layout's size divided by ChildrenScale, less the padding.
  void DoRealign() override;

 private:
  float FChildrenScale = 1;
  fmx::TSizeF FLastAlignSize;  // the children's area at the previous pass (anchors)
};
