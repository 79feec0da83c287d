// The framework's text caret: the layer's blinking rectangle, invisible while its caret is read
// only. The unit's start installs it as the flasher every caret makes; its end puts the layer's
// default back.
#pragma once

#include "platform/fmx/controls/FmxCaret.h"

class TifmxCaretRectangle : public fmx::TCaretRectangle {
 public:
  TifmxCaretRectangle(TComponent* aOwner, fmx::TCaret& aCaret) : fmx::TCaretRectangle(aOwner, aCaret) {}

  // 0 while the caret is read only, else the layer's.
  float AbsoluteOpacity() const override;
};

void uTifmxCaretRectangle_Initialize();
void uTifmxCaretRectangle_Finalize();
