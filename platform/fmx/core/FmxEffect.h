// The base of effects: an effect is a child of the control it decorates and paints behind it
// (a shadow) from a rendering of the control that the control's painting hands it.
#pragma once

#include <functional>

#include "platform/fmx/core/FmxObject.h"

namespace fmx {

class TCanvas;
class TControl;

class TEffect : public TFmxObject {
 public:
  explicit TEffect(TComponent* owner) : TFmxObject(owner) {}

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool enabled);

  // The absolute rectangle the effect paints, given the control's absolute rectangle.
  virtual TRectF GetRect(const TRectF& controlRect) const { return controlRect; }
  // Called by the control's painting before it paints itself. `paintControl` paints the control
  // and its children (without effects) on the canvas it is given, whose matrix maps absolute
  // units to that canvas's device units; `canvas` is the one the control is about to paint on.
  virtual void PaintBehind(TCanvas& canvas, TControl& control,
                           const std::function<void(TCanvas&)>& paintControl) = 0;

 protected:
  // Repaints the decorated control after a change of the effect.
  void EffectChanged();

 private:
  bool fEnabled = true;
};

}  // namespace fmx
