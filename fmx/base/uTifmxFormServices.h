// The form-services provider: one process-wide interface through which a host application
// supplies the help texts of controls and may take over mouse clicks on the framework's windows.
// No provider is installed in this system, so every wrapper answers "not handled" and "no hint
// data" until a host assigns FormServices. Also the choice of a control's texts by language:
// the language is fixed to "en-CA", which is also the fallback of every lookup.
#pragma once

#include "fmx/base/uTiHintData.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

namespace fmx {
class TCommonCustomForm;
class TControl;
}  // namespace fmx

struct IifmxFormServices : virtual IInterface {
  // True when the provider handled the mouse-down.
  virtual bool FormMouseDown(fmx::TCommonCustomForm* aForm, fmx::TMouseButton aButton, fmx::TShiftState aShift,
                             float X, float Y) = 0;
  // True when the provider handled the mouse-up (the click).
  virtual bool FormMouseUp(fmx::TCommonCustomForm* aForm, fmx::TMouseButton aButton, fmx::TShiftState aShift,
                           float X, float Y) = 0;
  // The control's hint-data function; empty when the control has no help.
  virtual TiHintDataFunc GetHintData(fmx::TControl* aControl) = 0;
};
DECLARE_INTERFACE_GUID(IifmxFormServices, "{09F3AD5F-4C63-4564-BFF3-6F592F7C3C7C}");

// The provider: empty at start, assigned by a host, released at the unit's finalization.
extern IPtr<IifmxFormServices> FormServices;

// False without a provider, else the provider's answer.
bool FormServicesMouseDown(fmx::TCommonCustomForm* aForm, fmx::TMouseButton aButton, fmx::TShiftState aShift, float X,
                           float Y);
bool FormServicesMouseUp(fmx::TCommonCustomForm* aForm, fmx::TMouseButton aButton, fmx::TShiftState aShift, float X,
                         float Y);
// Empty without a provider, else the provider's hint-data function for the control.
TiHintDataFunc FormServicesHintData(fmx::TControl* aControl);

// Always "en-CA".
String CurrentLanguage();

// The texts of aData in aLanguage, else in "en-CA", else empty (Links nullptr), as is the
// result for no data at all. The title is Title when preferred or when Name is empty, else Name;
// the description likewise LongDescription or Description.
TiHintTextSimple GetHintTextSimple(const TiHintData* aData, const String& aLanguage, bool aPreferTitle,
                                   bool aPreferLongDescription);

// aAlternative when it is not empty and either preferred or aPrimary is empty; else aPrimary.
String ChooseText(const String& aPrimary, const String& aAlternative, bool aPreferAlternative);

// Releases the provider.
void uTifmxFormServices_Finalize();
