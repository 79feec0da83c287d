// The platform's effects: TShadowEffect paints a soft shadow of its control's shape behind it.
#pragma once

#include <memory>

#include "platform/fmx/core/FmxEffect.h"
#include "platform/fmx/draw/FmxBitmap.h"

namespace fmx {

// The control's rendering, its alpha blurred, filled with ShadowColor and offset by Distance in
// Direction. The blur is a few box passes, close to the platform's look rather than equal to it.
class TShadowEffect : public TEffect {
 public:
  explicit TShadowEffect(TComponent* owner);
  ~TShadowEffect() override;

  // Degrees clockwise from the positive x axis on the screen: 0 right, 90 down.
  float Direction() const { return fDirection; }
  void SetDirection(float degrees);
  // The offset in device-independent units.
  float Distance() const { return fDistance; }
  void SetDistance(float distance);
  // 0 is a sharp shadow; each 0.1 spreads it by about one unit.
  float Softness() const { return fSoftness; }
  void SetSoftness(float softness);
  float Opacity() const { return fOpacity; }
  void SetOpacity(float opacity);
  TAlphaColor ShadowColor() const { return fShadowColor; }
  void SetShadowColor(TAlphaColor color);

  // The shadow's offset and blur radius in device-independent units.
  TPointF Offset() const;
  float BlurRadius() const { return fSoftness * 10; }

  // The control's rectangle grown by the offset shadow and its blur.
  TRectF GetRect(const TRectF& controlRect) const override;
  void PaintBehind(TCanvas& canvas, TControl& control,
                   const std::function<void(TCanvas&)>& paintControl) override;

  // "Opacity", "Distance", "Softness", "Direction"; "ShadowColor".
  TPropertyAccess<float> FloatProperty(const String& path) override;
  TPropertyAccess<TAlphaColor> ColorProperty(const String& path) override;

 private:
  template <class T>
  void Change(T& field, T value);
  // Blurs the alpha of fRendering into fMask (an A8 surface of the same size).
  void BuildMask(int radiusPx);

  float fDirection = 45;
  float fDistance = 3;
  float fSoftness = 0.3f;
  float fOpacity = 0.6f;
  TAlphaColor fShadowColor = TAlphaColors::Black;
  // Kept between frames; replaced only when the size changes.
  TBitmap fRendering;
  cairo_surface_t* fMask = nullptr;
};

}  // namespace fmx
