// TSplitter after the platform's FMX.StdCtrls: a bar aligned to an edge of its parent that the
// user drags to resize the sibling it sits against, the one aligned to the same edge just before
// it in the alignment order (for a Right splitter, the control to its right). The resized control
// never gets smaller than MinSize, nor does what is left of the parent's area between the edges.
// While ShowGrip is on the bar paints itself (a flat strip, grip dots in the middle); without it
// the bar is a gap that paints nothing. It takes the mouse but never the focus.
#pragma once

#include "platform/fmx/core/FmxControl.h"

namespace fmx {

class TSplitter : public TControl {
 public:
  static constexpr float DefaultMinSize = 20;

  // Aligned Left, as on the platform.
  explicit TSplitter(TComponent* owner);

  float MinSize() const { return fMinSize; }
  void SetMinSize(float size) { fMinSize = size; }
  bool ShowGrip() const { return fShowGrip; }
  void SetShowGrip(bool show);
  // The sibling a drag resizes now; nullptr when none sits against the splitter (an align that
  // is no edge, no parent, no sibling aligned to the same edge before it).
  TControl* ResizedControl() const;

  TSizeF GetDefaultSize() const override { return {5, 100}; }
  // The cursor follows the axis (crHSplit across, crVSplit up and down) unless one was set.
  void SetBounds(float x, float y, float w, float h) override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  void Paint() override;

  TFmxObject* CreateClone(TComponent* owner) const override;
  void AssignClone(TFmxObject& clone) const override;

 private:
  bool Horizontal() const;  // the bar is dragged across (Left or Right)
  void UpdateCursor();
  // The mouse point in the parent's units, which stay put while the splitter moves.
  TPointF InParent(float x, float y) const;
  // The room the edge-aligned controls leave in the parent across the drag's direction.
  float RestLength() const;

  float fMinSize = DefaultMinSize;
  bool fShowGrip = true;
  TWeak<TControl> fResizing;
  float fDragOrigin = 0, fDragStartSize = 0, fDragMaxSize = 0;
};

}  // namespace fmx
