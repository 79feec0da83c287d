// The texts with which the base form logs input events of the UI layer: mouse buttons, shift
// states and key shortcuts. (The names of the objects involved are in uTiControlLoggingUtils.)
#pragma once

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysString.h"

// "Left", "Right", "Middle"; any other value as its ordinal in decimal.
String MouseButtonToText(fmx::TMouseButton aButton);

// The mouse buttons and ssDouble are dropped first (only ssShift, ssAlt, ssCtrl and the members
// from ssTouch upward count). Then: "" for none; "Shift", "Ctrl", "Alt", "Cmd" alone;
// "Ctrl+Shift", "Alt+Shift", "Ctrl+Alt", "Ctrl+Alt+Shift"; any other set as its 16-bit value in
// decimal ([ssAlt, ssCommand] is "514").
String ShiftStateToText(fmx::TShiftState aShift);

// ssShift $2000, ssCtrl $4000, ssAlt $8000, ssCommand $1000, or-ed; other members add nothing.
fmx::Word ShiftStateToShortCutBits(fmx::TShiftState aShift);

// The platform menu service's text for the shortcut of aKey or-ed with aShift's shortcut bits;
// "MissingIFMXMenuService" when no menu service is registered.
String KeyToShortcutText(fmx::Word aKey, fmx::TShiftState aShift);
