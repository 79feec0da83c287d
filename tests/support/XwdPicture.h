#pragma once
// A part of an xwd screen dump kept as a PNG file, for a person to look at what a smoke test saw.

#include <string>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/rtl/SysString.h"
#include "tests/support/XwdImage.h"

// The screen's rectangle at (aLeft, aTop) of aWidth x aHeight pixels, opaque, as a PNG file.
inline void SaveXwdPicture(const TXwdImage& aScreen, int aLeft, int aTop, int aWidth, int aHeight,
                           const std::string& aPath) {
  fmx::TBitmap picture(aWidth, aHeight);
  for (int y = 0; y < aHeight; ++y)
    for (int x = 0; x < aWidth; ++x) picture.SetPixel(x, y, 0xFF000000u | aScreen.At(aLeft + x, aTop + y));
  picture.SaveToFile(FromUtf8(aPath));
}
