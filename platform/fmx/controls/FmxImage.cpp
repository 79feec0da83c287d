/*
 * Picks the bitmap that suits a canvas's scale and places it in the control. A bitmap item hands
 * its Scale on to its bitmap; a change there goes through the bitmap's OnChange to the item, from
 * there to the collection and on to the image's Repaint. Paint runs the other way: it asks the
 * collection for an entry, turns that entry's pixels into units with its BitmapScale and has
 * DestinationRect place the result.
 */
#include "platform/fmx/controls/FmxImage.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {

// --- TCustomBitmapItem -----------------------------------------------------------------------

TCustomBitmapItem::TCustomBitmapItem() {
  fBitmap.OnChange = [this](TObject*) { Changed(false); };
}

void TCustomBitmapItem::SetScale(float scale) {
  if (!(std::isfinite(scale) && scale > 0) || scale == fScale) return;
  fScale = scale;
  fBitmap.SetBitmapScale(scale);  // tells the collection through OnChange
}

void TCustomBitmapItem::SetBitmap(const TBitmap& bitmap) {
  fBitmap = bitmap;
  // Done after the copy, so that the item's scale holds whatever scale the source bitmap came
  // with.
  fBitmap.SetBitmapScale(fScale);
}

void TCustomBitmapItem::Assign(TPersistent* source) {
  if (auto* item = dynamic_cast<TCustomBitmapItem*>(source)) {
    // Set before SetBitmap, which stamps fScale on the copy; in the other order the copy would
    // keep this item's old scale.
    fScale = item->fScale;
    SetBitmap(item->fBitmap);
    return;
  }
  TCollectionItem::Assign(source);
}

// --- TFixedMultiResBitmap --------------------------------------------------------------------

TFixedBitmapItem* TFixedMultiResBitmap::Add(float scale) {
  TFixedBitmapItem* item = Add();
  item->SetScale(scale);
  return item;
}

TFixedBitmapItem* TFixedMultiResBitmap::ItemByScale(float scale, bool exactMatch, bool includeEmpty) const {
  TFixedBitmapItem *above = nullptr, *largest = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TFixedBitmapItem* item = Items(i);
    if (item->IsEmpty() && !includeEmpty) continue;
    if (exactMatch) {
      if (item->Scale() == scale) return item;
      continue;
    }
    // With items of scale 1, 1.5 and 3, a request for 1.25 ends with above = 1.5, and one for 4
    // finds nothing above and falls back on largest = 3. The strict comparisons let the first of
    // two equal scales win.
    if (item->Scale() >= scale && (!above || item->Scale() < above->Scale())) above = item;
    if (!largest || item->Scale() > largest->Scale()) largest = item;
  }
  return above ? above : largest;
}

TBitmap& TFixedMultiResBitmap::Bitmaps(float scale) {
  // Empty items count here; otherwise a second call before the bitmap is filled would add another
  // item of the same scale.
  TFixedBitmapItem* item = ItemByScale(scale, true, true);
  if (!item) item = Add(scale);
  return item->Bitmap();
}

const TBitmap* TFixedMultiResBitmap::Bitmap(float sceneScale) const {
  const TFixedBitmapItem* item = ItemByScale(sceneScale);
  return item ? &item->Bitmap() : nullptr;
}

// --- TImage ----------------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TControl(owner), fMultiResBitmap(this, [this](TCollectionItem*) { Repaint(); }) {}

TImage::~TImage() {
  // The collection's items report to the image; nothing must be reported while it goes.
  fMultiResBitmap.OnUpdate = nullptr;
}

void TImage::SetWrapMode(TImageWrapMode mode) {
  if (fWrapMode == mode) return;
  fWrapMode = mode;
  Repaint();
}

void TImage::SetDisableInterpolation(bool disable) {
  if (fDisableInterpolation == disable) return;
  fDisableInterpolation = disable;
  Repaint();
}

TRectF TImage::DestinationRect(TSizeF bitmapSize) const {
  const TRectF r = LocalRect();
  const float w = bitmapSize.cx, h = bitmapSize.cy;
  auto centred = [&r](float cw, float ch) {
    // A bitmap larger than the control gets a negative corner and hangs over equally on both
    // sides.
    const float x = (r.Width() - cw) / 2, y = (r.Height() - ch) / 2;
    return TRectF{x, y, x + cw, y + ch};
  };
  auto fitted = [&] {
    if (w <= 0 || h <= 0) return TRectF{};
    // The smaller ratio keeps both sides inside: 200 x 100 units in a 100 x 100 control give k =
    // 0.5, so 100 x 50 at (0, 25).
    const float k = std::min(r.Width() / w, r.Height() / h);
    return centred(w * k, h * k);
  };
  switch (fWrapMode) {
    case TImageWrapMode::Original: case TImageWrapMode::Tile: return {0, 0, w, h};
    case TImageWrapMode::Fit: return fitted();
    case TImageWrapMode::Stretch: return r;
    case TImageWrapMode::Center: return centred(w, h);
    case TImageWrapMode::Place: return w <= r.Width() && h <= r.Height() ? centred(w, h) : fitted();
  }
  return r;
}

void TImage::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const TBitmap* bitmap = fMultiResBitmap.Bitmap(canvas->Scale());
  if (!bitmap || bitmap->IsEmpty()) return;
  const float scale = bitmap->BitmapScale() > 0 ? bitmap->BitmapScale() : 1;
  // Units for placing, while src stays in pixels: 96 pixels at BitmapScale 2 take 48 units.
  const TSizeF size{bitmap->Width() / scale, bitmap->Height() / scale};
  const TRectF src{0, 0, float(bitmap->Width()), float(bitmap->Height())};
  const TRectF dst = DestinationRect(size);
  // In Tile mode dst is one tile, so an empty one ends here, before the loops that step by its
  // size.
  if (dst.IsEmpty()) return;
  const float opacity = AbsoluteOpacity();
  const auto saved = canvas->SaveState();
  canvas->IntersectClipRect(LocalRect());
  if (fWrapMode == TImageWrapMode::Tile) {
    for (float y = 0; y < Height(); y += size.cy)
      for (float x = 0; x < Width(); x += size.cx)
        canvas->DrawBitmap(*bitmap, src, {x, y, x + size.cx, y + size.cy}, opacity, fDisableInterpolation);
  } else {
    canvas->DrawBitmap(*bitmap, src, dst, opacity, fDisableInterpolation);
  }
  canvas->RestoreState(*saved);
}

}  // namespace fmx
