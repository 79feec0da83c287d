// TRoot's geometry, layout and painting side: the client area, the frame, the update rectangles
// and the painting of the invalid parts. (Input, focus and hit testing are in FmxRoot.cpp.)
#include <algorithm>
#include <cmath>

#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {

namespace {

// More separate rectangles than this cost more in repeated tree walks than painting their
// union does.
constexpr size_t kMaxUpdateRects = 8;

// The root being laid out now: its children's size changes ask it to realign again, which the
// pass itself is about to settle.
TRoot* gAligningRoot = nullptr;

// Device pixels needed to hold `units` at `scale`; tiny float noise does not add a pixel. A frame
// never asks for more than an image surface holds: what lies beyond is not painted.
int PixelsFor(float units, float scale) {
  const float p = std::ceil(units * scale - 1e-3f);
  if (!(p > 0)) return 0;
  return p >= float(TBitmap::MaxSize) ? TBitmap::MaxSize : int(p);
}

// `r` widened to whole device pixels, so a repaint never leaves half-covered pixels blended
// with the old picture.
TRectF ToDevicePixels(const TRectF& r, float scale) {
  if (scale <= 0) return r;
  return {std::floor(r.Left * scale) / scale, std::floor(r.Top * scale) / scale,
          std::ceil(r.Right * scale) / scale, std::ceil(r.Bottom * scale) / scale};
}

}  // namespace

TRoot::TRoot(TComponent* owner) : TFmxObject(owner) {
  fPadding.OnChange = [this](TObject*) { Realign(); };
  // The base constructor could not see that this object is a root; with no parent this reads
  // the root again, which is now the object itself.
  SetParent(nullptr);
}

TRoot::~TRoot() {
  // The children go while the root's own members still exist: their destruction repaints,
  // realigns and tells the root about focus, all of which must find a whole (dying) root.
  Destroying();
  DeleteChildren();
}

void TRoot::BeforeDestruction() {
  TFmxObject::BeforeDestruction();
  fFocused.Reset();
  fHovered.Reset();
  fCaptured.Reset();
  fPressedOn.Reset();
}

// --- Geometry --------------------------------------------------------------------------------

void TRoot::SetClientSize(TSizeF size) {
  size = {std::max(0.f, size.cx), std::max(0.f, size.cy)};
  if (size == fClientSize) return;
  fClientSize = size;
  Realign();
  InvalidateAll();  // the frame is resized when it is next asked for
}

void TRoot::SetSceneScale(float scale) {
  if (scale <= 0 || scale == fSceneScale) return;
  fSceneScale = scale;
  InvalidateAll();
}

TPointF TRoot::ClientToScreen(TPointF p) const { return p + fScreenOrigin; }
TPointF TRoot::ScreenToClient(TPointF p) const { return p - fScreenOrigin; }

std::vector<TControl*> TRoot::Controls() const {
  std::vector<TControl*> controls;
  for (TFmxObject* child : Children())
    if (auto* c = dynamic_cast<TControl*>(child)) controls.push_back(c);
  return controls;
}

void TRoot::Realign() {
  if (Dying(this) || gAligningRoot == this) return;
  TRoot* const saved = gAligningRoot;
  gAligningRoot = this;
  try {
    const TRectF full{0, 0, fClientSize.cx, fClientSize.cy};
    AlignObjects(Controls(), fPadding.PaddingRect(full), full, fLastAlignSize);
  } catch (...) {
    gAligningRoot = saved;
    throw;
  }
  gAligningRoot = saved;
}

// The set of children changing realigns the root (see FmxObject.cpp); a control arriving
// repaints itself from its ParentChanged.
void TRoot::DoAddObject(TFmxObject* object) { TFmxObject::DoAddObject(object); }

void TRoot::DoRemoveObject(TFmxObject* object) {
  auto* c = dynamic_cast<TControl*>(object);
  if (!c || Dying(this)) {
    TFmxObject::DoRemoveObject(object);
    return;
  }
  const TRectF old = c->Visible() ? c->UpdateRect() : TRectF{};
  TFmxObject::DoRemoveObject(object);
  AddUpdateRect(old);
  // The control no longer belongs here: focus, hover and capture leave it.
  if (!Dying(c)) ControlStateChanged(c);
}

// --- Update rectangles -----------------------------------------------------------------------

void TRoot::AddUpdateRect(const TRectF& r) {
  if (Dying(this)) return;
  TRectF rect = IntersectRect(ToDevicePixels(r.Normalized(), fSceneScale),
                              TRectF{0, 0, fClientSize.cx, fClientSize.cy});
  if (rect.IsEmpty()) return;
  // Overlapping rectangles become one; a merge may reach others, so look again.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < fUpdateRects.size(); ++i) {
      const TRectF& existing = fUpdateRects[i];
      if (existing.Contains(rect)) return;
      if (existing.IntersectsWith(rect)) {
        rect = UnionRect(existing, rect);
        fUpdateRects.erase(fUpdateRects.begin() + std::ptrdiff_t(i));
        merged = true;
        break;
      }
    }
  }
  fUpdateRects.push_back(rect);
  if (fUpdateRects.size() > kMaxUpdateRects) {
    TRectF all;
    for (const TRectF& u : fUpdateRects) all = UnionRect(all, u);
    fUpdateRects.assign(1, all);
  }
}

void TRoot::DeferLooks() { ++fLooksDeferred; }

void TRoot::EndDeferLooks() {
  if (fLooksDeferred == 0 || --fLooksDeferred > 0 || Dying(this)) return;
  TControl::PrepareVisibleTree(*this);
}

bool TRoot::UpdatesCoverClient() const {
  const TRectF client{0, 0, fClientSize.cx, fClientSize.cy};
  if (client.IsEmpty()) return true;
  return fUpdateRects.size() == 1 && fUpdateRects[0].Contains(client);
}

void TRoot::InvalidateAll() {
  fUpdateRects.clear();
  AddUpdateRect({0, 0, fClientSize.cx, fClientSize.cy});
}

// --- Painting --------------------------------------------------------------------------------

TBitmap& TRoot::Frame() {
  const int w = PixelsFor(fClientSize.cx, fSceneScale);
  const int h = PixelsFor(fClientSize.cy, fSceneScale);
  if (!fFrame)
    fFrame = std::make_unique<TBitmap>(w, h);
  else if (fFrame->Width() != w || fFrame->Height() != h)
    fFrame->SetSize(w, h);
  return *fFrame;
}

void TRoot::PaintPending() {
  if (fPainting || fUpdateRects.empty()) return;
  // Taken out first: rectangles added while painting belong to the next frame, and a paint that
  // fails (even to get its frame) is not tried again until something asks for it.
  std::vector<TRectF> rects;
  rects.swap(fUpdateRects);
  TBitmap& frame = Frame();
  if (frame.IsEmpty()) return;
  TCanvas canvas(frame.Surface(), fSceneScale);
  fPainting = true;
  fCanvas = &canvas;
  try {
    PaintRects(canvas, rects);
  } catch (...) {
    fCanvas = nullptr;
    fPainting = false;
    throw;
  }
  fCanvas = nullptr;
  fPainting = false;
}

void TRoot::PaintAll(TCanvas& canvas) {
  TCanvas* const saved = fCanvas;
  const bool wasPainting = fPainting;
  fCanvas = &canvas;
  fPainting = true;
  try {
    PaintRects(canvas, {TRectF{0, 0, fClientSize.cx, fClientSize.cy}});
  } catch (...) {
    fCanvas = saved;
    fPainting = wasPainting;
    throw;
  }
  fCanvas = saved;
  fPainting = wasPainting;
}

void TRoot::PaintBackground(TCanvas& canvas, const TRectF& /*clip*/) { canvas.Clear(fFill); }

void TRoot::PaintRects(TCanvas& canvas, const std::vector<TRectF>& rects) {
  for (const TRectF& r : rects) {
    const auto state = canvas.SaveState();
    canvas.IntersectClipRect(r);
    PaintBackground(canvas, r);
    for (size_t i = 0; i < Children().size(); ++i)
      if (auto* c = dynamic_cast<TControl*>(Children()[i]); c && c->Visible()) c->PaintTo(canvas, r);
    canvas.RestoreState(*state);
  }
}

void TRoot::SetFill(TAlphaColor color) {
  if (color == fFill) return;
  fFill = color;
  InvalidateAll();
}

}  // namespace fmx
