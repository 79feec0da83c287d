#include "platform/fmx/controls/FmxScrollBar.h"

#include <algorithm>

#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxAni.h"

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
  RegisterTrackStyles(u"scrollbarstyle", BuildScrollBarStyle, BuildScrollBarStyle);
}

// --- TScrollBar ------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* owner) : TCustomTrack(owner) { RegisterScrollBarStyles(); }

void TScrollBar::SetViewportSize(float value) {
  value = std::max(0.f, value);
  if (value == fViewportSize) return;
  fViewportSize = value;
  // Puts Value back into the smaller range and places the thumb for the new share.
  SetValue(Value());
  UpdateThumb();
}

void TScrollBar::SetSmallChange(float value) { fSmallChange = value; }

float TScrollBar::ThumbLength(float trackLength, float cross) const {
  const float range = Max() - Min();
  float length = 0;
  if (range <= 0)
    length = trackLength;
  else if (fViewportSize > 0)
    length = trackLength * std::min(1.f, fViewportSize / range);
  else
    length = cross;  // nothing says how much shows: a square thumb
  return std::clamp(length, std::min(MinThumbLength, trackLength), trackLength);
}

void TScrollBar::TrackPressed(bool forward, float /*pressed*/) {
  const float page = fViewportSize > 0 ? fViewportSize : fSmallChange;
  SetValue(Value() + (forward ? page : -page));
}

}  // namespace fmx
