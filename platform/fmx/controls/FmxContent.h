// TContent after the platform's FMX.Controls: the container a control keeps its children in
// (the scroll box's moving content, the expander's body). It belongs to the control that makes
// it: not stored, locked, and it lets the mouse through where it has no child. Code above the
// layer tells such containers from the controls a user sees by this class.
#pragma once

#include "platform/fmx/core/FmxControl.h"

namespace fmx {

class TContent : public TControl {
 public:
  explicit TContent(TComponent* owner);
};

}  // namespace fmx
