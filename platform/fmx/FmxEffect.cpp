#include "platform/fmx/FmxEffect.h"

#include "platform/fmx/FmxControl.h"

namespace fmx {

void TEffect::SetEnabled(bool enabled) {
  if (fEnabled == enabled) return;
  // Both the area painted before and the one painted after need a repaint.
  EffectChanged();
  fEnabled = enabled;
  EffectChanged();
}

void TEffect::EffectChanged() {
  if (auto* control = dynamic_cast<TControl*>(Parent())) control->Repaint();
}

}  // namespace fmx
