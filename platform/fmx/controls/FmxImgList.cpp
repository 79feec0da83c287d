/*
 * Keeps bitmaps in a vector and draws one of them, chosen by index, in a control. The glyph looks
 * its bitmap up again at each paint, so an index that has fallen out of range after a Clear simply
 * draws nothing.
 */
#include "platform/fmx/controls/FmxImgList.h"

#include <algorithm>

#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {

// --- TImageList --------------------------------------------------------------------------------

int TImageList::Add(const TBitmap& bitmap) {
  fBitmaps.push_back(bitmap);
  return Count() - 1;
}

const TBitmap* TImageList::Bitmap(int index) const {
  // Points into the vector, so a later Add or Clear can leave it dangling; fetch it again rather
  // than keep it.
  return index >= 0 && index < Count() ? &fBitmaps[size_t(index)] : nullptr;
}

// --- TGlyph ------------------------------------------------------------------------------------

TGlyph::TGlyph(TComponent* owner) : TControl(owner) { SetHitTest(false); }

void TGlyph::SetImages(TImageList* images) {
  if (fImages.Get() == images) return;
  fImages = images;
  Repaint();
}

void TGlyph::SetImageIndex(int index) {
  if (index == fImageIndex) return;
  fImageIndex = index;
  Repaint();
}

const TBitmap* TGlyph::Image() const {
  const TImageList* images = fImages.Get();
  const TBitmap* bitmap = images ? images->Bitmap(fImageIndex) : nullptr;
  return bitmap && !bitmap->IsEmpty() ? bitmap : nullptr;
}

void TGlyph::Paint() {
  TCanvas* canvas = Canvas();
  const TBitmap* bitmap = Image();
  if (!canvas || !bitmap) return;
  const float w = float(bitmap->Width()), h = float(bitmap->Height());
  // A 32 x 16 image in a 16 x 16 glyph gives k = 0.5, so 16 x 8 at (0, 4).
  const float k = std::min(Width() / w, Height() / h);
  const float x = (Width() - w * k) / 2, y = (Height() - h * k) / 2;
  canvas->DrawBitmap(*bitmap, {0, 0, w, h}, {x, y, x + w * k, y + h * k}, AbsoluteOpacity());
}

}  // namespace fmx
