/*
 * Turns a value in a range into a thumb position, and mouse input back into a value. SetValue and
 * Reclamp keep the value clamped and report changes through DoChange, while ThumbSpan turns the
 * range into a start and length that UpdateThumb applies to the styled thumb. MouseDown either
 * starts a drag or pages, and MouseMove inverts ThumbSpan's mapping to reach SetValue. ApplyStyle
 * must have found the thumb part before UpdateThumb has something to place; FreeStyle drops it
 * again.
 */
#include "platform/fmx/FmxScrollBar.h"

#include <algorithm>

#include "platform/fmx/FmxAni.h"
#include "platform/fmx/FmxShapes.h"

namespace fmx {

// --- Default looks ---------------------------------------------------------------------------

namespace {

// The platform's light look: a pale track, a mid-grey thumb that darkens under the mouse.
constexpr TAlphaColor TrackColor = 0xFFF0F0F0u;
constexpr TAlphaColor ThumbColor = 0xFFCDCDCDu;
constexpr TAlphaColor ThumbHoverColor = 0xFFA6A6A6u;
constexpr float ThumbInset = 2;

TRectangle* StylePart(TComponent* owner, const String& name, TAlphaColor fill) {
  auto* r = Create<TRectangle>(owner);
  r->SetStyleName(name);
  r->SetHitTest(false);
  r->Fill().SetColor(fill);
  r->Stroke().SetKind(TBrushKind::None);
  return r;
}

// One tree serves both orientations: the bar places the thumb itself.
TFmxObject* BuildScrollBarStyle(TComponent* owner) {
  auto* root = Create<TLayout>(owner);
  TRectangle* track = StylePart(owner, u"track", TrackColor);
  track->SetAlign(TAlignLayout::Contents);
  // UpdateThumb lays the thumb inside this padding, so a bar 10 thick shows a thumb 6 thick.
  track->Padding().SetRect({ThumbInset, ThumbInset, ThumbInset, ThumbInset});
  track->SetParent(root);
  TRectangle* thumb = StylePart(owner, u"thumb", ThumbColor);
  thumb->SetParent(track);
  auto* hover = Create<TColorAnimation>(owner);
  hover->SetPropertyName(u"Fill.Color");
  hover->SetStartValue(ThumbColor);
  hover->SetStopValue(ThumbHoverColor);
  hover->SetDuration(0.1f);
  hover->SetTrigger(u"IsMouseOver=true");
  hover->SetTriggerInverse(u"IsMouseOver=false");
  hover->SetParent(thumb);
  return root;
}

}  // namespace

void RegisterScrollBarStyles() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const char16_t* name : {u"hscrollbarstyle", u"vscrollbarstyle", u"scrollbarstyle"})
    if (!TDefaultStyles::Contains(name)) TDefaultStyles::Register(name, BuildScrollBarStyle);
}

// --- TScrollBar ------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* owner) : TStyledControl(owner) { RegisterScrollBarStyles(); }

String TScrollBar::DefaultStyleLookupName() const {
  return fOrientation == TOrientation::Vertical ? u"vscrollbarstyle" : u"hscrollbarstyle";
}

TSizeF TScrollBar::GetDefaultSize() const {
  return fOrientation == TOrientation::Vertical ? TSizeF{DefaultThickness, 150} : TSizeF{150, DefaultThickness};
}

void TScrollBar::SetOrientation(TOrientation orientation) {
  if (orientation == fOrientation) return;
  fOrientation = orientation;
  // fDragOrigin was measured along the old axis, so a running drag cannot go on.
  fDragging = false;
  if (!ComponentState().Contains(csLoading)) SetSize({Height(), Width()});
  // The default look depends on the orientation.
  if (StyleLookup().empty()) NeedStyleLookup();
  UpdateThumb();
  Repaint();
}

void TScrollBar::SetMin(float value) {
  if (value == fMin) return;
  fMin = value;
  if (fMax < fMin) fMax = fMin;
  Reclamp();
  UpdateThumb();
}

void TScrollBar::SetMax(float value) {
  if (value == fMax) return;
  fMax = value;
  if (fMin > fMax) fMin = fMax;
  Reclamp();
  UpdateThumb();
}

void TScrollBar::SetViewportSize(float value) {
  value = std::max(0.f, value);
  if (value == fViewportSize) return;
  fViewportSize = value;
  Reclamp();
  UpdateThumb();
}

void TScrollBar::SetSmallChange(float value) { fSmallChange = value; }

void TScrollBar::SetValue(float value) {
  // With a range of 0 to 100 and a viewport of 25 the highest value is 75. The inner max matters
  // when the viewport exceeds the range: std::clamp requires an upper bound no lower than fMin.
  value = std::clamp(value, fMin, std::max(fMin, fMax - fViewportSize));
  if (value == fValue) return;
  fValue = value;
  UpdateThumb();
  DoChange();
}

// Leaves the thumb alone because the range setters call UpdateThumb afterwards, even when the
// value itself did not move.
void TScrollBar::Reclamp() {
  const float clamped = std::clamp(fValue, fMin, std::max(fMin, fMax - fViewportSize));
  if (clamped == fValue) return;
  fValue = clamped;
  DoChange();
}

void TScrollBar::DoChange() {
  if (OnChange) OnChange(this);
}

float TScrollBar::Page() const { return fViewportSize > 0 ? fViewportSize : fSmallChange; }

// --- Geometry --------------------------------------------------------------------------------

TControl* TScrollBar::TrackHost() const {
  // A thumb outside this bar's tree would give a host in unrelated coordinates, so the bar itself
  // serves then.
  if (TControl* thumb = fThumb.Get())
    if (TControl* host = thumb->ParentControl(); host && (host == this || IsChild(host))) return host;
  return const_cast<TScrollBar*>(this);
}

TRectF TScrollBar::TrackRect() {
  // Applied first because TrackHost depends on fThumb, which ApplyStyle sets.
  ApplyStyleLookup();
  TControl* host = TrackHost();
  const TRectF inHost = host->Padding().PaddingRect(host->LocalRect());
  return host == this ? inHost : AbsoluteToLocal(host->LocalToAbsolute(inHost));
}

// On a track 100 long that starts at 2, with range 0 to 100, viewport 25 and value 30, the length
// is 25, the scrollable part 75 and the fraction 0.4, so the thumb starts at 2 + 75 * 0.4 = 32.
void TScrollBar::ThumbSpan(const TRectF& track, float& start, float& length) const {
  const float trackLength = std::max(0.f, Length(track));
  const float cross = fOrientation == TOrientation::Vertical ? track.Width() : track.Height();
  const float range = fMax - fMin;
  if (range <= 0)
    length = trackLength;
  else if (fViewportSize > 0)
    length = trackLength * std::min(1.f, fViewportSize / range);
  else
    length = cross;  // nothing says how much shows: a square thumb
  // A share of 5 is raised to MinThumbLength, 16; a track shorter than that caps the minimum,
  // which keeps the clamp bounds in order.
  length = std::clamp(length, std::min(MinThumbLength, trackLength), trackLength);
  const float scroll = range - fViewportSize;
  const float fraction = scroll > 0 ? (fValue - fMin) / scroll : 0;
  start = Along(track.TopLeft()) + (trackLength - length) * fraction;
}

TRectF TScrollBar::ThumbRect() {
  const TRectF track = TrackRect();
  float start = 0, length = 0;
  ThumbSpan(track, start, length);
  if (fOrientation == TOrientation::Vertical) return {track.Left, start, track.Right, start + length};
  return {start, track.Top, start + length, track.Bottom};
}

void TScrollBar::UpdateThumb() {
  TControl* thumb = fThumb.Get();
  if (!thumb) return;
  TControl* host = TrackHost();
  if (host == this) return;
  // Kept in the host's own coordinates, unlike TrackRect, because SetBounds places the thumb
  // relative to its parent.
  const TRectF track = host->Padding().PaddingRect(host->LocalRect());
  float start = 0, length = 0;
  ThumbSpan(track, start, length);
  if (fOrientation == TOrientation::Vertical)
    thumb->SetBounds(track.Left, start, track.Width(), length);
  else
    thumb->SetBounds(start, track.Top, length, track.Height());
}

// --- Style -------------------------------------------------------------------------------------

void TScrollBar::ApplyStyle() {
  TStyledControl::ApplyStyle();
  if (auto* thumb = FindStyleResource<TControl>(u"thumb")) {
    // The bar places the thumb; an alignment would fight it.
    thumb->SetAlign(TAlignLayout::None);
    fThumb = thumb;
  }
}

void TScrollBar::FreeStyle() {
  // Let go before the base class frees the style, so nothing places a thumb that is going away.
  fThumb.Reset();
  fDragging = false;
  TStyledControl::FreeStyle();
}

void TScrollBar::DoRealign() {
  TStyledControl::DoRealign();
  UpdateThumb();
}

// --- Mouse -------------------------------------------------------------------------------------

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TStyledControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  const TRectF thumb = ThumbRect();
  const float at = Along({x, y});
  if (at >= Along(thumb.TopLeft()) && at <= Along(thumb.BottomRight())) {
    // The root keeps sending the moves here while the button is down, wherever they go.
    fDragging = true;
    fDragOrigin = at;
    fDragValue = fValue;
  } else if (at < Along(thumb.TopLeft())) {
    // With a page of 25 and fMin at 0, a value of 30 goes to 5, and the next press is clamped to
    // 0.
    SetValue(fValue - Page());
  } else {
    SetValue(fValue + Page());
  }
}

void TScrollBar::MouseMove(TShiftState shift, float x, float y) {
  TStyledControl::MouseMove(shift, x, y);
  if (!fDragging) return;
  const TRectF track = TrackRect();
  float start = 0, length = 0;
  ThumbSpan(track, start, length);
  const float travel = Length(track) - length;
  const float scroll = fMax - fMin - fViewportSize;
  // No travel or nothing to scroll leaves the value alone and avoids dividing by zero.
  if (travel <= 0 || scroll <= 0) return;
  // Counts from the value at the press, not the last move, so clamping at an end loses no
  // distance. With scroll 300 over a travel of 75, moving 10 along the bar adds 40.
  SetValue(fDragValue + (Along({x, y}) - fDragOrigin) * scroll / travel);
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TStyledControl::MouseUp(button, shift, x, y);
  if (button == TMouseButton::mbLeft) fDragging = false;
}

}  // namespace fmx
