/*
 * Scales the children by one factor: DoRealign gives them an area divided by the scale, and
 * ChildrenMatrix multiplies their coordinates back up. A 300 x 200 layout at scale 2 aligns its
 * children in 150 x 100, which then fills the layout.
 */
#include "fmx/base/uTifmxFixedScaleLayout.h"

#include <cmath>

using fmx::TMatrix;
using fmx::TRectF;

TifmxFixedScaleLayout::TifmxFixedScaleLayout(TComponent* aOwner) : fmx::TControl(aOwner) {
  PublishedClass();
  SetHitTest(false);
}

const TPublishedClass& TifmxFixedScaleLayout::PublishedClass() {
  using C = TifmxFixedScaleLayout;
  static const TPublishedClass& published = RegisterPublished<C>(
      u"TifmxFixedScaleLayout",
      [](TPublishedBuilder<C>& p) { p.AddFloat(u"ChildrenScale", &C::ChildrenScale, &C::SetChildrenScale); });
  return published;
}

void TifmxFixedScaleLayout::SetChildrenScale(float aValue) {
  // Written as !(aValue > 0) so that NaN, for which the comparison is false, is refused along with
  // zero and negatives.
  if (aValue == FChildrenScale || !(aValue > 0) || !std::isfinite(aValue)) return;
  Repaint();  // where the children were drawn
  FChildrenScale = aValue;
  RecalcAbsolute();
  Realign();
  Repaint();
}

TMatrix TifmxFixedScaleLayout::ChildrenMatrix() const {
  if (std::fabs(FChildrenScale - 1) < UnscaledTolerance) return TMatrix::Identity();
  return TMatrix::CreateScaling(FChildrenScale, FChildrenScale);
}

void TifmxFixedScaleLayout::DoRealign() {
  const TRectF full{0, 0, Width() / FChildrenScale, Height() / FChildrenScale};
  fmx::AlignObjects(Controls(), Padding().PaddingRect(full), full, FLastAlignSize);
  RecalcAbsolute();
  Repaint();
}
