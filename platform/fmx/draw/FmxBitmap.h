// Raster images: a cairo ARGB32 image surface with a lazily created canvas, pixel access in
// unpremultiplied colours and PNG files.
#pragma once

#include <memory>
#include <string>

#include "platform/fmx/draw/FmxColors.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysObjects.h"

typedef struct _cairo_surface cairo_surface_t;

namespace fmx {

class TCanvas;

// A size the image surface cannot have (either side above 32767 pixels).
DECLARE_EXCEPTION(EBitmapSizeTooBig, Exception);
// The bytes are not an image the bitmap can read; the message names the file when there is one.
DECLARE_EXCEPTION(EBitmapLoadingFailed, Exception);

class TBitmap {
 public:
  static constexpr int MaxSize = 32767;

  TBitmap();
  TBitmap(int width, int height);  // transparent
  ~TBitmap();
  TBitmap(const TBitmap& b);  // a deep copy of the pixels and the scale
  TBitmap& operator=(const TBitmap& b);
  TBitmap(TBitmap&& b) noexcept;
  TBitmap& operator=(TBitmap&& b) noexcept;
  void Assign(const TBitmap& source) { *this = source; }

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  bool IsEmpty() const { return fWidth == 0 || fHeight == 0; }
  // A new size clears the pixels to transparent (an equal size keeps them); negative sides count
  // as 0. Raises EBitmapSizeTooBig above MaxSize.
  void SetSize(int width, int height);

  // Pixels per device-independent unit: 2 for an image drawn for a 2x screen.
  float BitmapScale() const { return fBitmapScale; }
  void SetBitmapScale(float scale);

  // A canvas (scale 1) drawing on the pixels; created on first use. It stays valid until the size
  // changes, an image is loaded or another bitmap is assigned: those replace the surface.
  TCanvas& Canvas();

  // Every pixel becomes `color`.
  void Clear(TAlphaColor color);
  // The colour of a pixel, unpremultiplied; Null outside the bitmap. SetPixel ignores pixels
  // outside it.
  TAlphaColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TAlphaColor color);

  // PNG files. LoadFromFile raises EFOpenError when the file cannot be read and
  // EBitmapLoadingFailed when it is not a PNG image; SaveToFile raises EFCreateError.
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
  void LoadFromPngBytes(const std::string& bytes);
  std::string SaveToPngBytes() const;

  // The image surface (ARGB32, premultiplied), for the layer's drawing code. Flushed on access.
  cairo_surface_t* Surface() const;

  // Raised when the size, the scale or the whole image changes (not for drawing on the canvas).
  TNotifyEvent OnChange;

 private:
  // The canvas draws bitmaps and so stands above them: a bitmap's canvas is made and freed
  // where the canvas is known (Canvas and the deleter are defined in FmxGraphics.cpp).
  struct TCanvasDeleter {
    void operator()(TCanvas* canvas) const;
  };
  using TCanvasPtr = std::unique_ptr<TCanvas, TCanvasDeleter>;

  void Replace(cairo_surface_t* surface);  // takes ownership
  void Changed();

  cairo_surface_t* fSurface = nullptr;
  int fWidth = 0, fHeight = 0;
  float fBitmapScale = 1;
  TCanvasPtr fCanvas;
};

}  // namespace fmx
