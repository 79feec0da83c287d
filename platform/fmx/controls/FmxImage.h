// Images after the platform's FMX.Objects TImage: a multi-resolution bitmap (one bitmap per
// screen scale, e.g. a 48-pixel logo for scale 1 and a 96-pixel one for scale 2) drawn with the
// entry that suits the scale of the canvas, placed by a wrap mode.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/fmx/core/FmxCollections.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxBitmap.h"

namespace fmx {

// One bitmap of a multi-resolution bitmap and the screen scale it is drawn for. The bitmap's
// BitmapScale follows the item's Scale.
class TCustomBitmapItem : public TCollectionItem {
 public:
  TCustomBitmapItem();

  // Positive; other values are ignored.
  float Scale() const { return fScale; }
  void SetScale(float scale);
  // Changing the bitmap's size, scale or image tells the collection; drawing on its canvas does
  // not (repaint the image afterwards).
  TBitmap& Bitmap() { return fBitmap; }
  const TBitmap& Bitmap() const { return fBitmap; }
  void SetBitmap(const TBitmap& bitmap);
  bool IsEmpty() const { return fBitmap.IsEmpty(); }

  // Another bitmap item: its scale and a copy of its bitmap.
  void Assign(TPersistent* source) override;

 private:
  float fScale = 1;
  TBitmap fBitmap;
};

class TFixedBitmapItem : public TCustomBitmapItem {
 public:
  TFixedBitmapItem() = default;
};

class TFixedMultiResBitmap : public TOwnedCollection<TFixedBitmapItem> {
 public:
  explicit TFixedMultiResBitmap(TPersistent* owner, std::function<void(TCollectionItem*)> onUpdate = {})
      : TOwnedCollection<TFixedBitmapItem>(owner, std::move(onUpdate)) {}

  using TOwnedCollection<TFixedBitmapItem>::Add;
  // A new item for `scale` (with an empty bitmap).
  TFixedBitmapItem* Add(float scale);

  // exactMatch: the item of exactly `scale`. Otherwise the item for a screen of that scale: the
  // one with the smallest scale not below it, else the one with the largest scale. Empty items
  // count only with includeEmpty. nullptr when none fits.
  TFixedBitmapItem* ItemByScale(float scale, bool exactMatch = false, bool includeEmpty = false) const;
  // The bitmap of exactly `scale`, made (empty) when there is none, to load or draw into.
  TBitmap& Bitmaps(float scale);
  // The non-empty bitmap to draw on a screen of `sceneScale`, as ItemByScale picks it; nullptr
  // when there is none.
  const TBitmap* Bitmap(float sceneScale) const;
};

// How a TImage places its bitmap (at its own size in units: pixels / BitmapScale) in the control:
// at the top-left corner (Original); scaled to fit keeping its proportions, centred (Fit);
// scaled to the control's size (Stretch); repeated from the top-left corner (Tile); centred at
// its own size (Center); centred at its own size when it fits, else as Fit (Place). Nothing is
// drawn outside the control.
enum class TImageWrapMode : std::uint8_t { Original, Fit, Stretch, Tile, Center, Place };

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TFixedMultiResBitmap& MultiResBitmap() { return fMultiResBitmap; }
  const TFixedMultiResBitmap& MultiResBitmap() const { return fMultiResBitmap; }
  // The bitmap for scale 1 (made when missing).
  TBitmap& Bitmap() { return fMultiResBitmap.Bitmaps(1); }
  void SetBitmap(const TBitmap& bitmap) { Bitmap() = bitmap; }

  TImageWrapMode WrapMode() const { return fWrapMode; }
  void SetWrapMode(TImageWrapMode mode);
  // Nearest-pixel scaling instead of smoothing.
  bool DisableInterpolation() const { return fDisableInterpolation; }
  void SetDisableInterpolation(bool disable);

  // Where the bitmap lands (local units) for a bitmap of `bitmapSize` units.
  TRectF DestinationRect(TSizeF bitmapSize) const;

 protected:
  // Draws the entry that suits the canvas's scale (the root's SceneScale for its frame).
  void Paint() override;
  TSizeF GetDefaultSize() const override { return {100, 100}; }

 private:
  TFixedMultiResBitmap fMultiResBitmap;
  TImageWrapMode fWrapMode = TImageWrapMode::Fit;
  bool fDisableInterpolation = false;
};

}  // namespace fmx
