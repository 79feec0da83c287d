// Image lists and glyphs after the platform's FMX.ImgList, in their smallest form: an image list
// holds plain bitmaps by index (no sources, layers or sizes), and a glyph shows one entry of a
// list, or nothing. Buttons carry a hidden "glyphstyle" glyph in their looks.
#pragma once

#include <vector>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxBitmap.h"

namespace fmx {

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner) : TComponent(owner) {}

  // The index of the new entry. Glyphs that show the list repaint at their next frame only:
  // Repaint them after changing it.
  int Add(const TBitmap& bitmap);
  int Count() const { return int(fBitmaps.size()); }
  // nullptr outside 0..Count-1.
  const TBitmap* Bitmap(int index) const;
  void Clear() { fBitmaps.clear(); }

 private:
  std::vector<TBitmap> fBitmaps;
};

// Draws its image scaled to fit, keeping its proportions, and centred; nothing without a list,
// for an index outside it (-1 by default) or an empty bitmap. A freed list counts as none.
class TGlyph : public TControl {
 public:
  explicit TGlyph(TComponent* owner);

  TImageList* Images() const { return fImages.Get(); }
  void SetImages(TImageList* images);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int index);
  // The entry shown now; nullptr for none.
  const TBitmap* Image() const;

 protected:
  void Paint() override;
  TSizeF GetDefaultSize() const override { return {16, 16}; }

 private:
  TWeak<TImageList> fImages;
  int fImageIndex = -1;
};

}  // namespace fmx
