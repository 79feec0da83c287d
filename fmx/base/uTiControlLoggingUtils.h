// The names with which the base form's logs show the objects input reaches: an object's log
// name, and the object and root object behind a control interface. (The texts of the input
// itself, keys, shift states and buttons, are in uTifmxLoggingUtils.)
#pragma once

#include "platform/fmx/core/FmxInterfaces.h"
#include "platform/fmx/core/FmxObject.h"
#include "platform/rtl/SysObjects.h"

// "nil" for nil; the component name when it is not empty; else, for an FMX object with a style
// name, style name + ":" + class name; else the class name.
String ObjectLogName(TObject* aObject);

// The object behind the control; nil for nil.
fmx::TFmxObject* ControlObject(fmx::IControl* aControl);
// The object of the control's root (its form); nil when the control, its object or its root is
// missing.
TObject* ControlRootObject(fmx::IControl* aControl);
