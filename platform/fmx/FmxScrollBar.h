// TScrollBar after the platform's FMX.StdCtrls: a value between Min and Max − ViewportSize shown
// by a thumb on a track. The bar takes the mouse itself (its style parts let it through): a press
// on the thumb drags it, a press on the track beside it pages by ViewportSize. The default looks
// ("hscrollbarstyle", "vscrollbarstyle", "scrollbarstyle") are a thin grey track with a "thumb".
#pragma once

#include <cstdint>

#include "platform/fmx/FmxStyles.h"

namespace fmx {

enum class TOrientation : std::uint8_t { Horizontal, Vertical };

// Registers the default scroll bar styles unless a style of that name exists already. Runs once;
// the first scroll bar constructed calls it.
void RegisterScrollBarStyles();

class TScrollBar : public TStyledControl {
 public:
  // The thickness of the default look and the shortest thumb it draws.
  static constexpr float DefaultThickness = 10;
  static constexpr float MinThumbLength = 16;

  explicit TScrollBar(TComponent* owner);

  // Changing it (outside loading) swaps width and height, and the default look follows.
  TOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TOrientation orientation);

  // Setting Min above Max moves Max up to it (and Max below Min moves Min down); Value is kept
  // within the new range. ViewportSize is the part of the range that shows (at least 0); the
  // thumb's length is its share of the range.
  float Min() const { return fMin; }
  void SetMin(float value);
  float Max() const { return fMax; }
  void SetMax(float value);
  float ViewportSize() const { return fViewportSize; }
  void SetViewportSize(float value);
  // Clamped to Min..Max − ViewportSize (Min when the viewport holds the whole range). OnChange
  // follows every change, also a programmatic one.
  float Value() const { return fValue; }
  void SetValue(float value);
  float SmallChange() const { return fSmallChange; }
  void SetSmallChange(float value);

  // Bar-local geometry: the area the thumb moves in (the track part's rectangle less its
  // padding, the whole bar without a style) and the thumb in it.
  TRectF TrackRect();
  TRectF ThumbRect();

  String DefaultStyleLookupName() const override;
  TSizeF GetDefaultSize() const override;

  TNotifyEvent OnChange;

 protected:
  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  virtual void DoChange();

 private:
  // The control the thumb moves in: the thumb part's parent, else the bar itself.
  TControl* TrackHost() const;
  float Along(TPointF p) const { return fOrientation == TOrientation::Vertical ? p.Y : p.X; }
  float Length(const TRectF& r) const { return fOrientation == TOrientation::Vertical ? r.Height() : r.Width(); }
  // The thumb's start and length along the track rectangle `track`.
  void ThumbSpan(const TRectF& track, float& start, float& length) const;
  // The page a track press moves by.
  float Page() const;
  // Puts Value back into range after a change of the range; OnChange when it moved.
  void Reclamp();
  void UpdateThumb();

  TOrientation fOrientation = TOrientation::Horizontal;
  float fMin = 0, fMax = 100, fViewportSize = 0, fValue = 0, fSmallChange = 5;
  TWeak<TControl> fThumb;
  bool fDragging = false;
  float fDragOrigin = 0;  // where along the track the drag began
  float fDragValue = 0;   // Value when it began
};

}  // namespace fmx
