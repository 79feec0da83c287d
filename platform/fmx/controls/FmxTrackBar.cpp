/*
 * Builds the horizontal and vertical default looks of a slider, snaps its value to whole steps and
 * turns the user's input into moves and events. Clicks and keys go through StepTo and drags
 * through DragTo; both call ChangeValue, which stores the constrained value without raising
 * anything, so OnTracking can come before OnChange. With fTracking off, a drag holds OnChange back
 * until DragEnded. The ticks are computed from the same track rectangle and thumb length that
 * place the thumb, so the two must change together.
 */
#include "platform/fmx/controls/FmxTrackBar.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx {

// --- Default looks ---------------------------------------------------------------------------

namespace {

constexpr TAlphaColor TrackBarLineColor = 0xFFC4C4C4u;
constexpr TAlphaColor TrackBarThumbColor = FocusRingColor;
constexpr TAlphaColor TrackBarThumbHoverColor = 0xFF005A9Eu;
// Room round the thumb for the focus ring, which frames the whole bar.
constexpr float TrackBarThumbInset = 3;
constexpr float TrackBarLineThickness = 4;
constexpr TAlphaColor TrackBarTickColor = 0xFF8A8A8Au;
constexpr float TrackBarTickLength = 10;  // across the line, which it passes on both sides

TFmxObject* BuildTrackBarStyle(TComponent* owner, TOrientation orientation) {
  const bool vertical = orientation == TOrientation::Vertical;
  auto* root = Create<TLayout>(owner);
  // In a bar of DefaultThickness 20 this leaves 20 - 2 * 3 = 14 across, exactly ThumbSize, so the
  // thumb keeps its full size.
  root->Padding().SetRect({TrackBarThumbInset, TrackBarThumbInset, TrackBarThumbInset, TrackBarThumbInset});
  // The line runs between the thumb's centres at Min and at Max.
  auto* track = AddStylePart<TRectangle>(owner, root, u"track", vertical ? TAlignLayout::HorzCenter : TAlignLayout::VertCenter);
  // Half the thumb less half the line: 7 - 2 = 5. The line's rounded end has radius 2, so the
  // centre of its curve falls on the thumb's centre at Min or Max.
  const float toCentre = TTrackBar::ThumbSize / 2 - TrackBarLineThickness / 2;
  if (vertical) {
    track->SetWidth(TrackBarLineThickness);
    track->Margins().SetRect({0, toCentre, 0, toCentre});
  } else {
    track->SetHeight(TrackBarLineThickness);
    track->Margins().SetRect({toCentre, 0, toCentre, 0});
  }
  track->SetXRadius(TrackBarLineThickness / 2);
  track->SetYRadius(TrackBarLineThickness / 2);
  track->Fill().SetColor(TrackBarLineColor);
  track->Stroke().SetKind(TBrushKind::None);
  // The bar places the thumb itself.
  auto* thumb = AddStylePart<TCircle>(owner, root, u"thumb");
  thumb->Fill().SetColor(TrackBarThumbColor);
  thumb->Stroke().SetKind(TBrushKind::None);
  AddStateColorAnimation(owner, thumb, u"Fill.Color", TrackBarThumbColor, TrackBarThumbHoverColor, u"IsMouseOver", 0.1f);
  AddFocusRing(owner, root, TAlignLayout::Contents, 3);
  return root;
}

TFmxObject* BuildHorizontalStyle(TComponent* owner) { return BuildTrackBarStyle(owner, TOrientation::Horizontal); }
TFmxObject* BuildVerticalStyle(TComponent* owner) { return BuildTrackBarStyle(owner, TOrientation::Vertical); }

}  // namespace

void RegisterTrackBarStyles() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The base name has to equal StyleBaseName, from which DefaultStyleLookupName forms the name to
  // look up.
  RegisterTrackStyles(u"trackbarstyle", BuildHorizontalStyle, BuildVerticalStyle);
}

// --- TTrackBar -------------------------------------------------------------------------------

TTrackBar::TTrackBar(TComponent* owner) : TCustomTrack(owner) {
  RegisterTrackBarStyles();
  SetCanFocus(true);
}

void TTrackBar::SetFrequency(float value) {
  value = std::max(0.f, value);
  if (value == fFrequency) return;
  // Stored before SetValue, because Constrained reads fFrequency to snap the present value.
  // OnChange follows if the snap moves it.
  fFrequency = value;
  SetValue(Value());
  Repaint();  // the ticks
}

float TTrackBar::Constrained(float value) const {
  value = TCustomTrack::Constrained(value);
  if (fFrequency <= 0) return value;
  // Adding a half before the floor rounds to the nearest step. With Min 0, Max 10 and Frequency 4,
  // the value 10 gives step 3, which would be 12; lastStep is 2, so the result is 8.
  const float steps = std::floor((value - Min()) / fFrequency + 0.5f);
  const float lastStep = std::floor((Max() - Min()) / fFrequency);
  return Min() + std::min(steps, lastStep) * fFrequency;
}

std::vector<float> TTrackBar::TickPositions() {
  std::vector<float> positions;
  if (fFrequency <= 0 || Max() <= Min()) return positions;
  const TRectF track = TrackRect();
  const bool vertical = Orientation() == TOrientation::Vertical;
  const float trackLength = std::max(0.f, vertical ? track.Height() : track.Width());
  const float cross = vertical ? track.Width() : track.Height();
  const float thumb = std::clamp(ThumbLength(trackLength, cross), 0.f, trackLength);
  // The first tick stands half a thumb in, and the ticks share the length the thumb's centre can
  // travel. A track from 3 to 97 with a thumb of 14 and a Frequency of 25 over 0..100 gives 10,
  // 30, 50, 70 and 90.
  const float start = (vertical ? track.Top : track.Left) + thumb / 2;
  const float steps = std::floor((Max() - Min()) / fFrequency);
  for (float i = 0; i <= steps; ++i)
    positions.push_back(start + (trackLength - thumb) * (i * fFrequency) / (Max() - Min()));
  return positions;
}

void TTrackBar::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const TRectF track = TrackRect();
  const bool vertical = Orientation() == TOrientation::Vertical;
  const float middle = vertical ? (track.Left + track.Right) / 2 : (track.Top + track.Bottom) / 2;
  canvas->Fill().SetKind(TBrushKind::Solid);
  canvas->Fill().SetColor(TrackBarTickColor);
  for (const float at : TickPositions()) {
    // Whole pixels: a one-unit mark between two would blur into two faint ones.
    const float p = std::floor(at);
    const TRectF mark = vertical ? TRectF{middle - TrackBarTickLength / 2, p, middle + TrackBarTickLength / 2, p + 1}
                                 : TRectF{p, middle - TrackBarTickLength / 2, p + 1, middle + TrackBarTickLength / 2};
    canvas->FillRect(mark, 0, 0, AllCorners, AbsoluteOpacity());
  }
}

float TTrackBar::LineStep() const { return fFrequency > 0 ? fFrequency : 1; }

float TTrackBar::PageStep() const {
  const float line = LineStep();
  // A range of 100 with Frequency 4 gives round(2.5) = 3 steps, so 12. With Frequency 25 the
  // quotient 0.4 rounds to 0, and the lower bound of 1 keeps a page at 25.
  return line * std::max(1.f, std::round((Max() - Min()) / 10 / line));
}

float TTrackBar::ThumbLength(float /*trackLength*/, float cross) const { return std::min(cross, ThumbSize); }

// --- User moves ------------------------------------------------------------------------------

void TTrackBar::DoTracking() {
  if (OnTracking) OnTracking(this);
}

void TTrackBar::StepTo(float value) {
  if (!ChangeValue(value)) return;
  // OnTracking may free the bar.
  const TWeak<TTrackBar> self(this);
  DoTracking();
  if (self.Get()) DoChange();
}

void TTrackBar::TrackPressed(bool forward, float pressed) {
  // From 20 with a page of 10, a press at 75 goes to 30 and a press at 24 stops at 24, so the
  // thumb doesn't jump past the pointer.
  StepTo(forward ? std::min(Value() + PageStep(), pressed) : std::max(Value() - PageStep(), pressed));
}

void TTrackBar::DragTo(float value) {
  if (!ChangeValue(value)) return;
  const TWeak<TTrackBar> self(this);
  DoTracking();
  // The weak reference is tested first, since fTracking can't be read once an OnTracking handler
  // has freed the bar.
  if (self.Get() && fTracking) DoChange();
}

void TTrackBar::DragEnded() {
  // With Tracking on, DragTo has already reported each move. With it off, a drag that returns to
  // its starting value raises no OnChange.
  if (!fTracking && Value() != DragStartValue()) DoChange();
}

void TTrackBar::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  TCustomTrack::KeyDown(key, keyChar, shift);
  float target = 0;
  switch (key) {
    case vk::Left:
    case vk::Down:
      target = Value() - LineStep();
      break;
    case vk::Right:
    case vk::Up:
      target = Value() + LineStep();
      break;
    case vk::Next:
      target = Value() - PageStep();
      break;
    case vk::Prior:
      target = Value() + PageStep();
      break;
    case vk::Home:
      target = Min();
      break;
    case vk::End:
      target = Max();
      break;
    default:
      return;
  }
  // The key counts as used even when the value can't move, as with Right at the last step. Targets
  // may lie outside the range here; ChangeValue constrains them.
  key = 0;
  keyChar = 0;
  StepTo(target);
}

}  // namespace fmx
