// The UI layer's types that the foundation's control interfaces (base/utils/iInterfaces.h) name
// but cannot know: the foundation sits below the UI layer, so it only declares TRect and
// TShiftState, and this header completes them as the UI layer's own rectangle and shift state.
// Include it wherever IqarnWindowBounds or IqarnWillTabOnEnter is implemented or called.
#pragma once

#include "base/utils/iInterfaces.h"
#include "platform/fmx/draw/FmxTypes.h"

// A window rectangle in screen pixels.
struct TRect : fmx::TRect {
  TRect() = default;
  TRect(const fmx::TRect& aRect) : fmx::TRect(aRect) {}
};

class TShiftState : public fmx::TShiftState {
 public:
  TShiftState() = default;
  TShiftState(fmx::TShiftState aShift) : fmx::TShiftState(aShift) {}
};
