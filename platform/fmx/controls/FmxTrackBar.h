// TTrackBar after the platform's FMX.StdCtrls: a value the user picks between Min and Max by
// moving a round thumb along a thin track, with the mouse (a press on the thumb drags it, a press
// on the track beside it steps towards the press) or, while the bar has the focus, the keyboard.
// With a Frequency the value keeps to whole steps of it from Min. OnTracking follows every move
// the user makes; OnChange follows every change the program makes and, for the user's, every
// move while Tracking holds, else only the end of a drag and each keyboard or click step. The
// default looks are "htrackbarstyle" (also registered as "trackbarstyle") and "vtrackbarstyle":
// a grey "track" line, an accent-coloured "thumb" that darkens under the mouse, and a "focus"
// ring round the bar while it has the focus.
#pragma once

#include <vector>

#include "platform/fmx/controls/FmxTrack.h"

namespace fmx {

// Registers the default track bar styles unless a style of that name exists already. Runs once;
// the first track bar constructed calls it.
void RegisterTrackBarStyles();

class TTrackBar : public TCustomTrack {
 public:
  // The thickness of the default look, and the length of its thumb.
  static constexpr float DefaultThickness = 20;
  static constexpr float ThumbSize = 14;

  explicit TTrackBar(TComponent* owner);

  // The step of the value and the spacing of its ticks; 0 (the default) leaves the value
  // continuous. Setting it snaps Value to it.
  float Frequency() const { return fFrequency; }
  void SetFrequency(float value);
  // Whether OnChange follows every move the user makes (true, the default) or only the end of one.
  bool Tracking() const { return fTracking; }
  void SetTracking(bool value) { fTracking = value; }

  // Where the tick marks stand along the bar, in control-local units: one at every Frequency step
  // from Min up to Max, where the thumb's centre stands for that value; none when continuous.
  // They are drawn as short marks across the line, under the thumb.
  std::vector<float> TickPositions();

  // What one arrow key moves the value by: Frequency, 1 when continuous.
  float LineStep() const;
  // What PageUp and PageDown move it by, and a press on the track at most: a tenth of the range
  // in whole line steps, at least one.
  float PageStep() const;

  TNotifyEvent OnTracking;

 protected:
  String StyleBaseName() const override { return u"trackbarstyle"; }
  TSizeF DefaultHorizontalSize() const override { return {100, DefaultThickness}; }
  // Within the range, on the nearest whole step from Min (halves go up) that is not past Max.
  float Constrained(float value) const override;
  // ThumbSize long, shorter only where the track is thinner.
  float ThumbLength(float trackLength, float cross) const override;
  // One page step towards the press, stopping at the pressed value.
  void TrackPressed(bool forward, float pressed) override;
  void DragTo(float value) override;
  // Without Tracking, OnChange once for the whole drag when it moved the value.
  void DragEnded() override;
  // Left and Down step back, Right and Up forward, PageDown and PageUp by a page, Home and End
  // go to Min and Max.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  // Raises OnTracking.
  virtual void DoTracking();
  void Paint() override;

 private:
  // A finished move of the user's: OnTracking, then OnChange, when the value moved.
  void StepTo(float value);

  float fFrequency = 0;
  bool fTracking = true;
};

}  // namespace fmx
