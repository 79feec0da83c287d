/*
 * Realigning makes one pass over the children and then settles those set aside. Sizes are turned
 * into (cross, main) pairs on the way in and back on the way out, so the same code serves both
 * directions. The first loop moves a running position along the stacked children and, under
 * auto-size, finds the extent of the content. Then the layout takes its own size, the children
 * that fill it are placed, and a changed size is passed up to the parent.
 */
#include "fmx/base/uTifmxLinearLayout.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/fmx/core/FmxRoot.h"
#include "platform/rtl/SysScope.h"

using fmx::TControl;
using fmx::TPointF;
using fmx::TRectF;
using fmx::TSizeF;

namespace {

// The realign works along a main axis (the stacking direction) and a cross axis. Sizes and
// points are kept as (cross, main) and distances as (cross start, main start, cross end, main
// end); a horizontal layout reads and writes every value with X and Y swapped.
struct TAxes {
  bool Swap;

  // Swapping is its own inverse, so the same call converts both ways: a horizontal layout turns
  // 100 by 30 into cross 30, main 100, and back.
  TSizeF Size(TSizeF s) const { return Swap ? TSizeF{s.cy, s.cx} : s; }
  TPointF Point(TPointF p) const { return Swap ? TPointF{p.Y, p.X} : p; }
  TRectF Distances(const TRectF& d) const { return Swap ? TRectF{d.Top, d.Left, d.Bottom, d.Right} : d; }
};

}  // namespace

TifmxLinearLayout::TifmxLinearLayout(TComponent* aOwner) : fmx::TControl(aOwner) { PublishedClass(); }

const TPublishedClass& TifmxLinearLayout::PublishedClass() {
  using C = TifmxLinearLayout;
  static const TPublishedClass& published = RegisterPublished<C>(u"TifmxLinearLayout", [](TPublishedBuilder<C>& p) {
    p.AddFloat(u"Gap", &C::Gap, &C::SetGap)
        .AddEnum(u"Direction", TEnumInfo{u"TiDirection", {u"Vertical", u"Horizontal"}}, &C::Direction,
                 &C::SetDirection)
        .AddBoolean(u"AutoSizeChildren", &C::AutoSizeChildren, &C::SetAutoSizeChildren);
  });
  return published;
}

void TifmxLinearLayout::SetGap(float aValue) {
  if (aValue == FGap) return;
  FGap = aValue;
  Realign();
}

void TifmxLinearLayout::SetAutoSize(TiDirections aValue) {
  if (aValue == FAutoSize) return;
  FAutoSize = aValue;
  // Emptying the set starts no pass, so the layout stays at the size it last took.
  if (!aValue.Empty()) Realign();
}

void TifmxLinearLayout::SetDirection(TiDirection aValue) {
  if (aValue == FDirection) return;
  FDirection = aValue;
  Realign();
}

void TifmxLinearLayout::SetAutoSizeChildren(bool aValue) {
  if (aValue == FAutoSizeChildren) return;
  FAutoSizeChildren = aValue;
  if (aValue) Realign();
}

void TifmxLinearLayout::DoRealign() {
  if (ChildrenCount() == 0) return;
  // Placing the children must not start another pass of this one.
  const bool wasDisabled = DisableAlign();
  SetDisableAlign(true);
  // Puts the earlier value back on return and on an exception; it holds through the parent's
  // realign at the end.
  struct TRestore {
    TifmxLinearLayout* Layout;
    bool Value;
    ~TRestore() { Layout->SetDisableAlign(Value); }
  } restore{this, wasDisabled};

  const TAxes axes{FDirection == TiDirection::Horizontal};
  const TiDirection mainDirection = FDirection;
  const TiDirection crossDirection = axes.Swap ? TiDirection::Vertical : TiDirection::Horizontal;
  const bool mainAuto = FAutoSize.Contains(mainDirection), crossAuto = FAutoSize.Contains(crossDirection);
  constexpr float unbounded = std::numeric_limits<float>::infinity();

  const TSizeF oldSize = Size();
  TSizeF layout = axes.Size(oldSize);  // (cross, main)
  // Starts from nothing so the widest child decides, and the layout can shrink as well as grow.
  if (crossAuto) layout.cx = 0;
  const TRectF padding = axes.Distances(Padding().Rect());
  float y = padding.Top;
  // Added when another child follows, so there is no gap before the first or after the last. With
  // padding 5, gap 8 and heights 20 and 30, the children start at 5 and 33, and y ends at 63.
  float pendingGap = 0;
  std::vector<TControl*> clients, contents;

  for (TControl* child : Controls()) {
    if (!child->Visible()) continue;
    if (child->Align() == fmx::TAlignLayout::Contents) {
      contents.push_back(child);
      continue;
    }
    // When the stack decides the main size there is no remainder to fill, so such a child is
    // stacked like the others.
    if (child->Align() == fmx::TAlignLayout::Client && !mainAuto) {
      clients.push_back(child);
      continue;
    }
    const TRectF margins = axes.Distances(child->Margins().Rect());
    const float crossSpace = padding.Left + padding.Right + margins.Left + margins.Right;
    y += pendingGap;
    TSizeF size = axes.Size(child->Size());
    IPtr<IifmxSizable> sizable;
    if (FAutoSizeChildren && Supports(child, sizable)) {
      // The child works in real axes, hence the swap on both sides of the call.
      TSizeF proposed{unbounded, unbounded};
      if (!crossAuto) proposed.cx = layout.cx - crossSpace;
      if (!mainAuto) proposed.cy = layout.cy - y - margins.Top - margins.Bottom;
      size = axes.Size(sizable->SizeThatFits(axes.Size(proposed)));
    }
    // A child keeps its own cross size while the layout measures itself; otherwise it is
    // stretched: 200 wide with padding 10 and margins 5 on both sides leaves 170.
    if (crossAuto)
      layout.cx = std::max(layout.cx, size.cx + crossSpace);
    else
      size.cx = layout.cx - crossSpace;
    y += margins.Top;
    const TPointF at = axes.Point({padding.Left + margins.Left, y});
    const TSizeF bounds = axes.Size(size);
    child->SetBounds(at.X, at.Y, bounds.cx, bounds.cy);
    // What the child made of it: a layout that sizes itself answers with its own size.
    y += axes.Size(child->Size()).cy + margins.Bottom;
    pendingGap = FGap;
  }

  if (!FAutoSize.Empty()) {
    if (mainAuto) layout.cy = y + padding.Bottom;
    // A cross size of zero would leave the waiting Client children no room, so the old one stays.
    if (crossAuto && layout.cx == 0 && !clients.empty()) layout.cx = axes.Size(oldSize).cx;
    SetSize(axes.Size(layout));
  }

  for (TControl* child : clients) {
    const TRectF margins = axes.Distances(child->Margins().Rect());
    const float top = y + pendingGap + margins.Top;
    const TPointF at = axes.Point({padding.Left + margins.Left, top});
    const TSizeF bounds =
        axes.Size({layout.cx - padding.Left - padding.Right - margins.Left - margins.Right, layout.cy - top});
    child->SetBounds(at.X, at.Y, bounds.cx, bounds.cy);
  }
  for (TControl* child : contents) child->SetBounds(0, 0, Width(), Height());

  // Comparing with the size at the start ends the upward chain once a pass changes nothing. A
  // layout directly under a root has no parent control, so the root is asked instead.
  if (!FAutoSize.Empty() && Size() != oldSize) {
    if (TControl* parent = ParentControl())
      parent->Realign();
    else if (auto* root = dynamic_cast<fmx::TRoot*>(Parent()))
      root->Realign();
  }
}
