// What the framework's layouts ask of the controls they size.
#pragma once

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"

// A control that knows the size it wants: the linear layout gives it that size. A dimension of
// +infinity in the proposed size means unbounded.
struct IifmxSizable : virtual IInterface {
  virtual fmx::TSizeF SizeThatFits(const fmx::TSizeF& aProposedSize) = 0;
};
DECLARE_INTERFACE_GUID(IifmxSizable, "{5F0C7E1A-3B8D-4C62-9A41-7D2E8B6F0C13}");
