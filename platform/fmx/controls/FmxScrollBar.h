// TScrollBar after the platform's FMX.StdCtrls: a value between Min and Max − ViewportSize shown
// by a thumb on a track. The bar takes the mouse itself (its style parts let it through): a press
// on the thumb drags it, a press on the track beside it pages by ViewportSize. The default looks
// ("hscrollbarstyle", "vscrollbarstyle", "scrollbarstyle") are a thin grey track with a "thumb".
#pragma once

#include "platform/fmx/controls/FmxTrack.h"

namespace fmx {

// Registers the default scroll bar styles unless a style of that name exists already. Runs once;
// the first scroll bar constructed calls it.
void RegisterScrollBarStyles();

class TScrollBar : public TCustomTrack {
 public:
  // The thickness of the default look and the shortest thumb it draws.
  static constexpr float DefaultThickness = 10;
  static constexpr float MinThumbLength = 16;

  explicit TScrollBar(TComponent* owner);

  // ViewportSize is the part of the range that shows (at least 0); the thumb's length is its
  // share of the range, and Value stays within Min..Max − ViewportSize (Min when the viewport
  // holds the whole range).
  float ViewportSize() const { return fViewportSize; }
  void SetViewportSize(float value);
  float SmallChange() const { return fSmallChange; }
  void SetSmallChange(float value);

 protected:
  String StyleBaseName() const override { return u"scrollbarstyle"; }
  TSizeF DefaultHorizontalSize() const override { return {150, DefaultThickness}; }
  float ValueLimit() const override { return Max() - fViewportSize; }
  float ThumbLength(float trackLength, float cross) const override;
  // Pages by ViewportSize (SmallChange without a viewport) towards the press.
  void TrackPressed(bool forward, float pressed) override;

 private:
  float fViewportSize = 0, fSmallChange = 5;
};

}  // namespace fmx
