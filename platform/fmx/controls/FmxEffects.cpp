#include "platform/fmx/controls/FmxEffects.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Three box passes come close to a Gaussian; their spread adds up to the blur radius.
constexpr int kBlurPasses = 3;

// One box pass over a line of `n` alpha values `stride` apart; outside the line is transparent.
void BoxBlurLine(std::uint8_t* p, int n, int stride, int radius, std::vector<std::uint8_t>& line) {
  line.resize(size_t(n));
  for (int i = 0; i < n; ++i) line[size_t(i)] = p[i * stride];
  const int width = 2 * radius + 1;
  int sum = 0;
  for (int i = 0; i < std::min(radius, n); ++i) sum += line[size_t(i)];
  for (int x = 0; x < n; ++x) {
    if (x + radius < n) sum += line[size_t(x + radius)];
    p[x * stride] = std::uint8_t((sum + width / 2) / width);
    if (x - radius >= 0) sum -= line[size_t(x - radius)];
  }
}

void BoxBlur(std::uint8_t* data, int w, int h, int stride, int radius) {
  std::vector<std::uint8_t> line;
  for (int pass = 0; pass < kBlurPasses; ++pass) {
    for (int y = 0; y < h; ++y) BoxBlurLine(data + y * stride, w, 1, radius, line);
    for (int x = 0; x < w; ++x) BoxBlurLine(data + x, h, stride, radius, line);
  }
}

}  // namespace

TShadowEffect::TShadowEffect(TComponent* owner) : TEffect(owner) {}

TShadowEffect::~TShadowEffect() {
  if (fMask) cairo_surface_destroy(fMask);
}

template <class T>
void TShadowEffect::Change(T& field, T value) {
  if (field == value) return;
  EffectChanged();  // the area the old look covered
  field = value;
  EffectChanged();
}

void TShadowEffect::SetDirection(float degrees) { Change(fDirection, degrees); }
void TShadowEffect::SetDistance(float distance) { Change(fDistance, distance); }
void TShadowEffect::SetSoftness(float softness) { Change(fSoftness, std::max(0.f, softness)); }
void TShadowEffect::SetOpacity(float opacity) { Change(fOpacity, std::clamp(opacity, 0.f, 1.f)); }
void TShadowEffect::SetShadowColor(TAlphaColor color) { Change(fShadowColor, color); }

TPointF TShadowEffect::Offset() const {
  const double angle = double(fDirection) * kPi / 180;
  return {float(std::cos(angle) * fDistance), float(std::sin(angle) * fDistance)};
}

TRectF TShadowEffect::GetRect(const TRectF& controlRect) const {
  TRectF shadow = controlRect;
  const TPointF offset = Offset();
  shadow.Offset(offset.X, offset.Y);
  const float blur = BlurRadius();
  shadow.Inflate(blur, blur);
  return UnionRect(controlRect, shadow);
}

void TShadowEffect::BuildMask(int radiusPx) {
  cairo_surface_t* rendering = fRendering.Surface();
  const int w = fRendering.Width(), h = fRendering.Height();
  if (!fMask || cairo_image_surface_get_width(fMask) != w || cairo_image_surface_get_height(fMask) != h) {
    if (fMask) cairo_surface_destroy(fMask);
    fMask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  }
  cairo_surface_flush(rendering);
  cairo_surface_flush(fMask);
  const unsigned char* src = cairo_image_surface_get_data(rendering);
  const int srcStride = cairo_image_surface_get_stride(rendering);
  unsigned char* dst = cairo_image_surface_get_data(fMask);
  const int dstStride = cairo_image_surface_get_stride(fMask);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = src + y * srcStride;
    for (int x = 0; x < w; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + x * 4, 4);  // native-endian ARGB32: alpha is the top byte
      dst[y * dstStride + x] = std::uint8_t(pixel >> 24);
    }
  }
  if (radiusPx > 0) BoxBlur(dst, w, h, dstStride, radiusPx);
  cairo_surface_mark_dirty(fMask);
}

void TShadowEffect::PaintBehind(TCanvas& canvas, TControl& control,
                                const std::function<void(TCanvas&)>& paintControl) {
  if (!Enabled() || !paintControl) return;
  // The rendering carries the control's absolute opacity already (its painting applies it).
  const float opacity = fOpacity * (GetA(fShadowColor) / 255.f);
  if (opacity <= 0) return;
  // The canvas is set up for the control's own units; the shadow is placed in absolute units.
  const TMatrix local = control.AbsoluteMatrix();
  if (std::fabs(local.Determinant()) < 1e-12f) return;  // scaled to nothing: nothing shows
  const TMatrix base = local.Inverse() * canvas.Matrix();
  const float scale = canvas.Scale();
  const float blur = BlurRadius();
  // The control's rendering with room for the blur to spread on every side.
  TRectF area = control.UpdateRect();
  area.Inflate(blur + 1, blur + 1);
  const int w = int(std::ceil(area.Width() * scale));
  const int h = int(std::ceil(area.Height() * scale));
  if (w <= 0 || h <= 0 || w > TBitmap::MaxSize || h > TBitmap::MaxSize) return;
  if (fRendering.Width() != w || fRendering.Height() != h)
    fRendering.SetSize(w, h);  // a new size starts transparent
  else
    fRendering.Clear(TAlphaColors::Null);
  {
    TCanvas offscreen(fRendering.Surface(), scale);
    offscreen.SetMatrix(TMatrix::CreateTranslation(-area.Left, -area.Top));
    paintControl(offscreen);
  }
  const int radiusPx = int(std::lround(blur * scale / kBlurPasses));
  BuildMask(std::max(0, radiusPx));

  // The mask goes where the rendering came from, moved by the offset: absolute units through
  // the canvas's base matrix to its pixels, one mask pixel per device pixel.
  cairo_t* cr = canvas.Cairo();
  cairo_matrix_t device;
  cairo_matrix_init(&device, base.m11 * scale, base.m12 * scale, base.m21 * scale, base.m22 * scale,
                    base.m31 * scale, base.m32 * scale);
  const TPointF offset = Offset();
  cairo_save(cr);
  cairo_set_matrix(cr, &device);
  cairo_translate(cr, area.Left + offset.X, area.Top + offset.Y);
  cairo_scale(cr, 1 / scale, 1 / scale);
  cairo_set_source_rgba(cr, GetR(fShadowColor) / 255.0, GetG(fShadowColor) / 255.0, GetB(fShadowColor) / 255.0,
                        opacity);
  cairo_mask_surface(cr, fMask, 0, 0);
  cairo_restore(cr);
}

TPropertyAccess<float> TShadowEffect::FloatProperty(const String& path) {
  struct TEntry {
    const char16_t* Name;
    float (TShadowEffect::*Get)() const;
    void (TShadowEffect::*Set)(float);
  };
  static const TEntry entries[] = {
      {u"Opacity", &TShadowEffect::Opacity, &TShadowEffect::SetOpacity},
      {u"Distance", &TShadowEffect::Distance, &TShadowEffect::SetDistance},
      {u"Softness", &TShadowEffect::Softness, &TShadowEffect::SetSoftness},
      {u"Direction", &TShadowEffect::Direction, &TShadowEffect::SetDirection},
  };
  for (const TEntry& e : entries)
    if (SameText(path, e.Name))
      return {[this, get = e.Get] { return (this->*get)(); }, [this, set = e.Set](const float& v) { (this->*set)(v); }};
  return TEffect::FloatProperty(path);
}

TPropertyAccess<TAlphaColor> TShadowEffect::ColorProperty(const String& path) {
  if (SameText(path, u"ShadowColor"))
    return {[this] { return fShadowColor; }, [this](const TAlphaColor& c) { SetShadowColor(c); }};
  return TEffect::ColorProperty(path);
}

}  // namespace fmx
