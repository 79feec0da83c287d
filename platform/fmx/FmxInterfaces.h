// Interfaces of the display tree that code above the layer holds instead of classes: a control
// (IControl, which every TControl answers), an object that starts trigger animations
// (ITriggerAnimation, which every TFmxObject answers) and the marker of controls that edit or act
// inside an edit (IEditControl), a control with a read-only state (IReadOnly) and one whose text
// settings can be reached without knowing its class (ITextSettings). Components are not reference counted, so
// holding one of these never keeps the object alive; weak references (TWeakInterface) tell
// whether it still exists.
#pragma once

#include "platform/fmx/FmxTextSettings.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

namespace fmx {

class TFmxObject;

struct IControl : virtual IInterface {
  // The control behind the interface.
  virtual TFmxObject* GetObject() = 0;
  // Asks the root to repaint the control (at the next frame).
  virtual void Repaint() = 0;
};

struct ITriggerAnimation : virtual IInterface {
  // Offers `trigger` to the object's animations and effects; `instance` is the object whose
  // state the trigger reads.
  virtual void StartTriggerAnimation(TFmxObject* instance, const String& trigger) = 0;
};

// A marker without methods: a control that answers it is an edit control, or a control such
// as a button that works inside one.
struct IEditControl : virtual IInterface {};

struct IReadOnly : virtual IInterface {
  virtual bool GetReadOnly() = 0;
  virtual void SetReadOnly(bool value) = 0;
};

// The control's own text settings and which of them its style decides instead.
struct ITextSettings : virtual IInterface {
  virtual TTextSettings& GetTextSettings() = 0;
  virtual TStyledSettings GetStyledSettings() = 0;
  virtual void SetStyledSettings(TStyledSettings settings) = 0;
};

}  // namespace fmx

DECLARE_INTERFACE_GUID(fmx::IControl, "{09306DCB-A938-4F04-9A2B-14633408D29F}", u"IControl");
DECLARE_INTERFACE_GUID(fmx::ITriggerAnimation, "{222202A8-BC86-48D0-B4A4-9885ECB0A132}", u"ITriggerAnimation");
DECLARE_INTERFACE_GUID(fmx::IEditControl, "{A4BA5882-7C72-4047-A02E-C3914F3207B0}", u"IEditControl");
DECLARE_INTERFACE_GUID(fmx::IReadOnly, "{3B5C6A21-8F4E-4B0D-9C1A-6E2F7D8B9A40}", u"IReadOnly");
DECLARE_INTERFACE_GUID(fmx::ITextSettings, "{7E1D2C3B-4A5F-4E6D-8B9C-0A1F2E3D4C5B}", u"ITextSettings");
