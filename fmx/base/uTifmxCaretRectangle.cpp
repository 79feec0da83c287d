/*
 * Hides a read-only caret by reporting zero opacity rather than by removing its rectangle, and
 * installs that rectangle through the caret's flasher factory.
 */
#include "fmx/base/uTifmxCaretRectangle.h"

float TifmxCaretRectangle::AbsoluteOpacity() const {
  return Caret().ReadOnly() ? 0 : fmx::TCaretRectangle::AbsoluteOpacity();
}

void uTifmxCaretRectangle_Initialize() {
  fmx::TCaret::SetFlasherFactory(
      [](fmx::TCaret& aCaret) -> fmx::TControl* { return Create<TifmxCaretRectangle>(nullptr, aCaret); });
}

// An empty factory is the layer's own TCaretRectangle.
void uTifmxCaretRectangle_Finalize() { fmx::TCaret::SetFlasherFactory({}); }
