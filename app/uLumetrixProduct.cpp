/*
 * Holds the product's fixed texts and paints its logo into a new bitmap. LumetrixLogo scales the
 * canvas once and then draws in 48-unit coordinates from back to front, setting the brush through
 * Fill before each shape, so the order of the calls decides what stays visible.
 */
#include "app/uLumetrixProduct.h"

#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/draw/FmxPathData.h"

const String TLumetrixProduct::Phone = u"+1 555 0100";
const String TLumetrixProduct::Email = u"support@lumetrix.example";
const String TLumetrixProduct::WebsiteText = u"www.lumetrix.example";
const String TLumetrixProduct::WebsiteAddress = u"https://www.lumetrix.example/";
const String TLumetrixProduct::FooterNotice =
    u"Results support clinical judgement; they do not replace it.\nCheck every value before it is used.";
const String TLumetrixProduct::Version = u"Version LX.2.0";

namespace {

// The logo's drawing, in a 48-unit square.
constexpr float kLogoUnits = 48;
constexpr fmx::TAlphaColor kDisc = 0xFFFFFFFFu;
constexpr fmx::TAlphaColor kEye = 0xFF245677u;
constexpr fmx::TAlphaColor kIris = 0xFF6FB7E0u;
constexpr fmx::TAlphaColor kPupil = 0xFF10263Au;
// The almond of the eye, its corners on the disc's horizontal axis.
constexpr const char16_t* kEyePath = u"M7,24 C15,11.5 33,11.5 41,24 C33,36.5 15,36.5 7,24 Z";

// The brush belongs to the canvas and keeps this colour for later shapes until the next call.
void Fill(fmx::TCanvas& aCanvas, fmx::TAlphaColor aColor) {
  aCanvas.Fill().SetKind(fmx::TBrushKind::Solid);
  aCanvas.Fill().SetColor(aColor);
}

}  // namespace

fmx::TBitmap LumetrixLogo(int aPixels) {
  fmx::TBitmap bitmap(aPixels, aPixels);
  fmx::TCanvas& canvas = bitmap.Canvas();
  const float scale = float(aPixels) / kLogoUnits;
  // Must precede the shapes: at 96 pixels the scale is 2, and the disc from 2 to 46 covers 4 to
  // 92.
  canvas.SetMatrix(fmx::TMatrix::CreateScaling(scale, scale));
  Fill(canvas, kDisc);
  canvas.FillEllipse({2, 2, 46, 46}, 1);
  Fill(canvas, kEye);
  canvas.FillPath(fmx::TPathData(kEyePath), 1);
  Fill(canvas, kIris);
  canvas.FillEllipse({16.5f, 16.5f, 31.5f, 31.5f}, 1);
  Fill(canvas, kPupil);
  canvas.FillEllipse({20.5f, 20.5f, 27.5f, 27.5f}, 1);
  Fill(canvas, kDisc);
  // The highlight reuses the disc's white and comes last, as it overlaps the pupil's upper right.
  canvas.FillEllipse({25, 19, 28, 22}, 1);
  return bitmap;
}
