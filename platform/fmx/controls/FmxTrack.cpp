/*
 * Keeps a value within a range and turns it into a thumb's place along a track, and mouse
 * positions back into values. ChangeValue is where the value is stored; it clamps, moves the thumb
 * and leaves notifying to its caller. ThumbSpan gives the geometry for both drawing and dragging,
 * so the two agree. A press on the thumb starts a drag that moves continue and EndDrag closes,
 * while a press elsewhere goes to TrackPressed.
 */
#include "platform/fmx/controls/FmxTrack.h"

#include <algorithm>

#include "platform/fmx/core/FmxRoot.h"

namespace fmx {

void RegisterTrackStyles(const String& base, const TStyleFactory& horizontal, const TStyleFactory& vertical) {
  // The bare base name gets the horizontal look as well. Names already registered are left alone,
  // so a look registered earlier wins.
  for (const String& name : {u"h" + base, base})
    if (!TDefaultStyles::Contains(name)) TDefaultStyles::Register(name, horizontal);
  if (!TDefaultStyles::Contains(u"v" + base)) TDefaultStyles::Register(u"v" + base, vertical);
}

// --- Orientation, range and value -------------------------------------------------------------------------

void TCustomTrack::SetOrientation(TOrientation orientation) {
  if (orientation == fOrientation) return;
  fOrientation = orientation;
  fDragging = false;
  // Turning the control swaps its sides, 100 by 20 becoming 20 by 100; while loading, the size is
  // left as it is.
  if (!ComponentState().Contains(csLoading)) SetSize({Height(), Width()});
  // The default look depends on the orientation.
  if (StyleLookup().empty()) NeedStyleLookup();
  UpdateThumb();
  Repaint();
}

String TCustomTrack::DefaultStyleLookupName() const {
  return (fOrientation == TOrientation::Vertical ? u"v" : u"h") + StyleBaseName();
}

TSizeF TCustomTrack::GetDefaultSize() const {
  const TSizeF size = DefaultHorizontalSize();
  return fOrientation == TOrientation::Vertical ? TSizeF{size.cy, size.cx} : size;
}

// A minimum above the maximum pushes the maximum along: with 0 to 10, SetMin(12) gives 12 to 12.
// SetValue then clamps the value and notifies only if it moved, so the thumb is updated separately
// for the changed range.
void TCustomTrack::SetMin(float value) {
  if (value == fMin) return;
  fMin = value;
  if (fMax < fMin) fMax = fMin;
  SetValue(fValue);
  UpdateThumb();
}

void TCustomTrack::SetMax(float value) {
  if (value == fMax) return;
  fMax = value;
  if (fMin > fMax) fMin = fMax;
  SetValue(fValue);
  UpdateThumb();
}

// std::clamp needs an upper bound no lower than the lower one, hence the max when ValueLimit()
// falls below fMin.
float TCustomTrack::Constrained(float value) const { return std::clamp(value, fMin, std::max(fMin, ValueLimit())); }

bool TCustomTrack::ChangeValue(float value) {
  value = Constrained(value);
  if (value == fValue) return false;
  fValue = value;
  UpdateThumb();
  return true;
}

void TCustomTrack::SetValue(float value) {
  if (ChangeValue(value)) DoChange();
}

void TCustomTrack::DoChange() {
  if (OnChange) OnChange(this);
}

// --- Geometry --------------------------------------------------------------------------------

TControl* TCustomTrack::TrackHost() const {
  // The thumb's parent counts only while it is this control or lies inside it; otherwise the
  // control itself serves as the track.
  if (TControl* thumb = fThumb.Get())
    if (TControl* host = thumb->ParentControl(); host && (host == this || IsChild(host))) return host;
  return const_cast<TCustomTrack*>(this);
}

TRectF TCustomTrack::TrackRect() {
  // The style has to be applied first, as the thumb that leads to the host comes from it.
  ApplyStyleLookup();
  TControl* host = TrackHost();
  const TRectF inHost = host->Padding().PaddingRect(host->LocalRect());
  return host == this ? inHost : AbsoluteToLocal(host->LocalToAbsolute(inHost));
}

// The thumb's start can travel only the track's length less its own. On a track of 200 from 0 with
// a thumb of 40, a minimum of 0 and a limit of 100, the value 25 puts the start at 160 * 0.25 =
// 40. Without a range to scroll the thumb stays at the track's start.
void TCustomTrack::ThumbSpan(const TRectF& track, float& start, float& length) const {
  const float trackLength = std::max(0.f, Length(track));
  const float cross = fOrientation == TOrientation::Vertical ? track.Width() : track.Height();
  length = std::clamp(ThumbLength(trackLength, cross), 0.f, trackLength);
  const float scroll = ValueLimit() - fMin;
  const float fraction = scroll > 0 ? (fValue - fMin) / scroll : 0;
  start = Along(track.TopLeft()) + (trackLength - length) * fraction;
}

TRectF TCustomTrack::ThumbRect() {
  const TRectF track = TrackRect();
  float start = 0, length = 0;
  ThumbSpan(track, start, length);
  if (fOrientation == TOrientation::Vertical) return {track.Left, start, track.Right, start + length};
  return {start, track.Top, start + length, track.Bottom};
}

void TCustomTrack::UpdateThumb() {
  TControl* thumb = fThumb.Get();
  if (!thumb) return;
  TControl* host = TrackHost();
  if (host == this) return;
  // Stays in the host's coordinates, unlike TrackRect, because the thumb's bounds are relative to
  // its parent.
  const TRectF track = host->Padding().PaddingRect(host->LocalRect());
  float start = 0, length = 0;
  ThumbSpan(track, start, length);
  if (fOrientation == TOrientation::Vertical)
    thumb->SetBounds(track.Left, start, track.Width(), length);
  else
    thumb->SetBounds(start, track.Top, length, track.Height());
}

// --- Style -------------------------------------------------------------------------------------

void TCustomTrack::ApplyStyle() {
  TStyledControl::ApplyStyle();
  if (auto* thumb = FindStyleResource<TControl>(u"thumb")) {
    // The control places the thumb; an alignment would fight it.
    thumb->SetAlign(TAlignLayout::None);
    fThumb = thumb;
  }
}

void TCustomTrack::FreeStyle() {
  fThumb.Reset();
  EndDrag();
  TStyledControl::FreeStyle();
}

void TCustomTrack::DoRealign() {
  TStyledControl::DoRealign();
  UpdateThumb();
}

// --- Mouse -------------------------------------------------------------------------------------

void TCustomTrack::EndDrag() {
  // The flag is cleared before DragEnded runs, so the several paths that end a drag report it
  // once.
  if (!fDragging) return;
  fDragging = false;
  DragEnded();
}

void TCustomTrack::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TStyledControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  const TRectF thumb = ThumbRect();
  const float at = Along({x, y});
  if (at >= Along(thumb.TopLeft()) && at <= Along(thumb.BottomRight())) {
    // The root keeps sending the moves here while the button is down, wherever they go.
    fDragging = true;
    // Moves are measured from the press and its value, not from the last move, so clamping on the
    // way does not shift the thumb under the pointer.
    fDragOrigin = at;
    fDragValue = fValue;
    return;
  }
  const TRectF track = TrackRect();
  const float travel = Length(track) - Length(thumb);
  const float scroll = ValueLimit() - fMin;
  // The value that would centre the thumb on the press. With the track of 200, thumb of 40 and
  // range 0 to 100, a press at 100 gives (100 - 20) * 100 / 160 = 50. It is not clamped here: a
  // press near either end can fall outside the range.
  const float pressed =
      travel > 0 && scroll > 0 ? fMin + (at - Along(track.TopLeft()) - Length(thumb) / 2) * scroll / travel : fValue;
  // Presses on the thumb have returned already, so lying past its start means lying past its end.
  TrackPressed(at > Along(thumb.TopLeft()), pressed);
}

void TCustomTrack::MouseMove(TShiftState shift, float x, float y) {
  TStyledControl::MouseMove(shift, x, y);
  if (!fDragging) return;
  // The root took the mouse away (the window lost it, the control was disabled): the drag is over.
  if (!Root() || Root()->Captured() != this) {
    EndDrag();
    return;
  }
  const TRectF track = TrackRect();
  float start = 0, length = 0;
  ThumbSpan(track, start, length);
  const float travel = Length(track) - length;
  const float scroll = ValueLimit() - fMin;
  if (travel <= 0 || scroll <= 0) return;
  // The inverse of ThumbSpan's scaling: with a travel of 160 and a range of 100, moving 16 units
  // adds 10 to the value at the press.
  DragTo(fDragValue + (Along({x, y}) - fDragOrigin) * scroll / travel);
}

void TCustomTrack::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TStyledControl::MouseUp(button, shift, x, y);
  if (button == TMouseButton::mbLeft) EndDrag();
}

}  // namespace fmx
