/*
 * Sets up a frame's starting style and size, and places a drop-down against its owner, cut to the
 * height free on the chosen side.
 */
#include "platform/vcl/VclFrames.h"

#include <algorithm>

namespace vcl {

TFrame::TFrame(TComponent* owner) : TWinControl(owner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csParentBackground);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 320, 240);
}

TRect DropDownRect(const TRect& ownerScreenRect, TSize dropSize, const TRect& workArea) {
  const int width = std::max(dropSize.cx, 0), height = std::max(dropSize.cy, 0);
  const int below = workArea.Bottom - ownerScreenRect.Bottom, above = ownerScreenRect.Top - workArea.Top;
  int top, shown;
  // Equal room goes below; with 100 below and 300 above, a height of 400 opens upwards, cut to
  // 300.
  if (height > below && above > below) {
    shown = std::clamp(height, 0, std::max(above, 0));
    top = ownerScreenRect.Top - shown;
  } else {
    shown = std::clamp(height, 0, std::max(below, 0));
    top = ownerScreenRect.Bottom;
  }
  int left = ownerScreenRect.Left;
  if (left + width > workArea.Right) left = workArea.Right - width;
  // Comes last so that a drop wider than the work area keeps its left edge inside and overruns on
  // the right.
  if (left < workArea.Left) left = workArea.Left;
  return Rect(left, top, left + width, top + shown);
}

}  // namespace vcl
