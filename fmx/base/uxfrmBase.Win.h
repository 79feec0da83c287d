// The window hook of the framework's forms (the base form, popup forms): a custom frame for
// borderless windows (the whole window is client area, with resize zones along its edges and
// the header shape as the caption that drags it, and the composition frame reaching one pixel
// into the client), the minimum tracking size, and the form's reactions to changes of the work
// area, of the client-area animation setting and of the DPI. The form answers the hook's
// questions through IxfrmBaseWin. Main thread only.
#pragma once

#include "fmx/base/uTifmxPlatformHooks.Win.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxWindow.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"

struct IxfrmBaseWin : virtual IInterface {
  // The form's control under a screen point (device pixels), nil for none.
  virtual fmx::TControl* ObjectAtPoint(fmx::TPointF aScreenPoint) = 0;
  // The minimum tracking size in device pixels; (0, 0) for none.
  virtual fmx::TSize GetMinimumSize() = 0;
  virtual void DpiChanged(int aNewDpi) = 0;
  // Whether the hook gives the window its custom frame; asked anew for every message it decides.
  virtual bool UsesCustomFrame() = 0;
  virtual void WorkAreaChanged() = 0;
};
DECLARE_INTERFACE_GUID(IxfrmBaseWin, "{35BAA4EE-282D-428D-A6C6-B7E5652C09F3}");

// The name of the control that drags the window by the custom frame.
inline constexpr const char16_t* FrameHeaderName = u"shpHeader";

// Hooks the window with aForm as the hook's user context; when aForm uses the custom frame, the
// frame is recalculated at once (SetWindowPos with SWP_FRAMECHANGED). Returns what
// InstallWindowHook returned.
bool InstallFormHook(fmx::TWindowHandle* aHandle, const IPtr<IxfrmBaseWin>& aForm);
// Removes the hook and frees its context (with the window's UI Automation root provider). False
// when the window has no hook context.
bool RemoveFormHook(fmx::TWindowHandle* aHandle);
// The window handle's own DPI-change handling with the new DPI.
void FormDpiChanged(fmx::TWindowHandle* aHandle, int aNewDpi);

class TxfrmBase;
// Shows aForm modally above a VCL form: aWindowOwner when it is one, else aForm's owner when that
// is one, else the VCL screen's focused form. For the show the screen's focused form is put at
// the front of its saved list and the screen has none; a form placed OwnerFormCenter is centred
// on that VCL form. Afterwards, also when the show raised, its position is put back, the first
// saved entry is the focused form again (nil when the list is empty) and leaves the list, and the
// VCL form is brought to the front again while its window is there. Returns the modal result.
fmx::TModalResult ShowFormModalAboveVcl(TxfrmBase* aForm, TComponent* aWindowOwner);
