/*
 * Lets an unmodified Enter or Space toggle the expander, clearing the key so it goes no further.
 */
#include "fmx/base/uTifmxExpander.h"

void TifmxExpander::KeyDown(fmx::Word& aKey, Char& aKeyChar, fmx::TShiftState aShift) {
  fmx::TExpander::KeyDown(aKey, aKeyChar, aShift);
  if ((aKey == fmx::vk::Return || aKeyChar == u' ') && aShift.Empty()) {
    SetIsExpanded(!IsExpanded());
    aKey = 0;
    aKeyChar = 0;
  }
}
