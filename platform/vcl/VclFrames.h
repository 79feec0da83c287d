// The VCL layer's frames, after Delphi's TFrame: a windowed container designed on its own and
// placed in a form or, as the framework's drop-downs are, shown as a popup over its owner control.
// Also the rule that places such a popup on the screen.
//
// Rules:
// - A new frame is 320 x 240 and accepts controls. Its scroll bars are never shown in this layer;
//   their Visible flags (on at the start, as the VCL's) are kept for the code that sets them.
// - DropDownRect: the popup goes below its owner, left edges aligned. When it does not fit below
//   and there is more room above the owner than below it, it goes above instead, its bottom on the
//   owner's top. Its height is cut to the room on the side it took (never below 0). It moves left
//   so as not to pass the work area's right edge, but never past the work area's left edge; its
//   width is kept.
#pragma once

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/vcl/VclControls.h"

namespace vcl {

using TSize = fmx::TSize;

// The stored part of a frame's scroll bar.
class TControlScrollBar {
 public:
  bool Visible() const { return fVisible; }
  void SetVisible(bool value) { fVisible = value; }

 private:
  bool fVisible = true;
};

class TFrame : public TWinControl {
 public:
  explicit TFrame(TComponent* owner);

  TControlScrollBar& HorzScrollBar() { return fHorzScrollBar; }
  const TControlScrollBar& HorzScrollBar() const { return fHorzScrollBar; }
  TControlScrollBar& VertScrollBar() { return fVertScrollBar; }
  const TControlScrollBar& VertScrollBar() const { return fVertScrollBar; }

 private:
  TControlScrollBar fHorzScrollBar, fVertScrollBar;
};

// Where a popup of dropSize goes for an owner at ownerScreenRect inside workArea (all in screen
// pixels); see the header.
TRect DropDownRect(const TRect& ownerScreenRect, TSize dropSize, const TRect& workArea);

}  // namespace vcl
