// The framework's expander: a platform expander that the keyboard opens and closes as well as a
// click on its header. Main thread only.
#pragma once

#include "fmx/base/uTifmxAccessibility.h"
#include "platform/fmx/controls/FmxExpander.h"

class TifmxExpander : public fmx::TExpander, public IifmxHasAccessibleInvoke {
 public:
  using fmx::TExpander::TExpander;

  // A screen reader's invoke opens or closes it, as a click on the header does.
  void AccessibleInvoke() override { SetIsExpanded(!IsExpanded()); }

 protected:
  // The control's own key handling first; then Enter or Space, with no Shift, Ctrl or Alt held,
  // toggles IsExpanded and takes the key (Shift+Enter stays free for the form).
  void KeyDown(fmx::Word& aKey, Char& aKeyChar, fmx::TShiftState aShift) override;
};
