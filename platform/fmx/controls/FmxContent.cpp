/*
 * Sets the flags that keep a control's inner container out of hit testing and storage.
 */
#include "platform/fmx/controls/FmxContent.h"

namespace fmx {

TContent::TContent(TComponent* owner) : TControl(owner) {
  SetHitTest(false);
  SetStored(false);
  SetLocked(true);
}

}  // namespace fmx
