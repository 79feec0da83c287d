#include "platform/fmx/core/FmxEffect.h"

#include "platform/fmx/core/FmxInterfaces.h"

namespace fmx {

void TEffect::SetEnabled(bool enabled) {
  if (fEnabled == enabled) return;
  // Both the area painted before and the one painted after need a repaint.
  EffectChanged();
  fEnabled = enabled;
  EffectChanged();
}

// The decorated control is reached through its interface: the control's painting is built on
// effects.
void TEffect::EffectChanged() {
  if (auto* control = dynamic_cast<IControl*>(Parent())) control->Repaint();
}

}  // namespace fmx
