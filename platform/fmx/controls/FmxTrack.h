// TCustomTrack after the platform's FMX.StdCtrls: the common ground of the controls that show a
// value between Min and Max by a thumb on a track (the scroll bar and the track bar). It keeps the
// orientation, the range and the value, places the style's "thumb" part along the area it moves
// in, and takes the mouse itself (its style parts let it through): a press on the thumb drags it,
// a press on the track beside it is left to the control. The value grows from the left (or top)
// end towards the right (or bottom) one.
#pragma once

#include <cstdint>

#include "platform/fmx/core/FmxStyles.h"

namespace fmx {

enum class TOrientation : std::uint8_t { Horizontal, Vertical };

// Registers the default looks of a track control: "h<base>" and "<base>" built by `horizontal`,
// "v<base>" by `vertical`, each unless a style of that name exists already.
void RegisterTrackStyles(const String& base, const TStyleFactory& horizontal, const TStyleFactory& vertical);

class TCustomTrack : public TStyledControl {
 public:
  explicit TCustomTrack(TComponent* owner) : TStyledControl(owner) {}

  // Changing it (outside loading) swaps width and height, and the default look follows.
  TOrientation Orientation() const { return fOrientation; }
  void SetOrientation(TOrientation orientation);

  // Setting Min above Max moves Max up to it (and Max below Min moves Min down); Value is kept
  // within the new range.
  float Min() const { return fMin; }
  void SetMin(float value);
  float Max() const { return fMax; }
  void SetMax(float value);
  // Kept as Constrained makes it; OnChange follows every change, also a programmatic one.
  float Value() const { return fValue; }
  void SetValue(float value);

  // Control-local geometry: the area the thumb moves in (the rectangle of the thumb part's parent
  // less its padding, the whole control without a style) and the thumb in it.
  TRectF TrackRect();
  TRectF ThumbRect();

  // "h" or "v" before StyleBaseName: the default look of the orientation.
  String DefaultStyleLookupName() const override;
  // DefaultHorizontalSize, turned for a vertical one.
  TSizeF GetDefaultSize() const override;

  TNotifyEvent OnChange;

 protected:
  // The name the default looks of both orientations derive from ("scrollbarstyle").
  virtual String StyleBaseName() const = 0;
  virtual TSizeF DefaultHorizontalSize() const = 0;
  // The largest value the thumb can show (Max unless part of the range is not reachable).
  virtual float ValueLimit() const { return fMax; }
  // `value` within Min..ValueLimit (Min when the limit lies below it).
  virtual float Constrained(float value) const;
  // The thumb's length along a track `trackLength` long and `cross` thick.
  virtual float ThumbLength(float trackLength, float cross) const = 0;
  // A press on the track beside the thumb: after it (`forward`) or before it; `pressed` is the
  // value whose thumb would be centred on the press.
  virtual void TrackPressed(bool forward, float pressed) = 0;
  // The dragged thumb asks for `value`; by default SetValue.
  virtual void DragTo(float value) { SetValue(value); }
  // The drag ended: the button went up, or the control lost the mouse or its look.
  virtual void DragEnded() {}
  // Raises OnChange.
  virtual void DoChange();

  // Stores Constrained(value) and moves the thumb there, raising nothing; true when it moved.
  bool ChangeValue(float value);
  bool Dragging() const { return fDragging; }
  // Value when the drag began.
  float DragStartValue() const { return fDragValue; }
  // Places the thumb part for the value and the thumb's length.
  void UpdateThumb();

  void ApplyStyle() override;
  void FreeStyle() override;
  void DoRealign() override;
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

 private:
  // The control the thumb moves in: the thumb part's parent, else the control itself.
  TControl* TrackHost() const;
  float Along(TPointF p) const { return fOrientation == TOrientation::Vertical ? p.Y : p.X; }
  float Length(const TRectF& r) const { return fOrientation == TOrientation::Vertical ? r.Height() : r.Width(); }
  // The thumb's start and length along the track rectangle `track`.
  void ThumbSpan(const TRectF& track, float& start, float& length) const;
  void EndDrag();

  TOrientation fOrientation = TOrientation::Horizontal;
  float fMin = 0, fMax = 100, fValue = 0;
  TWeak<TControl> fThumb;
  bool fDragging = false;
  float fDragOrigin = 0;  // where along the track the drag began
  float fDragValue = 0;   // Value when it began
};

}  // namespace fmx
