// Interfaces of the display tree that code holds instead of classes: a control (IControl, which
// every TControl answers), the top of a tree (IRoot, which every TRoot answers: the tree's
// objects and controls reach their root through it), an object that starts trigger animations
// (ITriggerAnimation, which every TFmxObject answers) and the marker of controls that edit or act
// inside an edit (IEditControl), a control with a read-only state (IReadOnly) and one whose text
// settings can be reached without knowing its class (ITextSettings). Components are not reference
// counted, so holding one of these never keeps the object alive; weak references
// (TWeakInterface) tell whether it still exists.
#pragma once

#include "platform/fmx/draw/FmxTextSettings.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

namespace fmx {

class TCanvas;
class TControl;
class TFmxObject;
class TRoot;

struct IControl : virtual IInterface {
  // The control behind the interface.
  virtual TFmxObject* GetObject() = 0;
  // Asks the root to repaint the control (at the next frame).
  virtual void Repaint() = 0;
};

// What the objects and controls of a tree ask of their root; the root is built on them, so they
// ask through this interface. Each method is the root's own (see TRoot).
struct IRoot : virtual IInterface {
  // The root behind the interface.
  virtual TFmxObject* GetObject() = 0;
  virtual TRoot* GetRoot() = 0;
  // Lays the child controls out in the client area.
  virtual void Realign() = 0;
  virtual TControl* Focused() const = 0;
  virtual void SetFocused(TControl* control) = 0;
  // A control of the tree changed visibility, enabled state, focusability or parent.
  virtual void ControlStateChanged(TControl* control) = 0;
  virtual TPointF ClientToScreen(TPointF p) const = 0;
  virtual TPointF ScreenToClient(TPointF p) const = 0;
  virtual void AddUpdateRect(const TRectF& r) = 0;
  virtual bool UpdatesCoverClient() const = 0;
  virtual TCanvas* Canvas() const = 0;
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
DECLARE_INTERFACE_GUID(fmx::IRoot, "{E4803F00-0D2B-4010-B474-5C756B6F1B0D}", u"IRoot");
DECLARE_INTERFACE_GUID(fmx::ITriggerAnimation, "{222202A8-BC86-48D0-B4A4-9885ECB0A132}", u"ITriggerAnimation");
DECLARE_INTERFACE_GUID(fmx::IEditControl, "{A4BA5882-7C72-4047-A02E-C3914F3207B0}", u"IEditControl");
DECLARE_INTERFACE_GUID(fmx::IReadOnly, "{3B5C6A21-8F4E-4B0D-9C1A-6E2F7D8B9A40}", u"IReadOnly");
DECLARE_INTERFACE_GUID(fmx::ITextSettings, "{7E1D2C3B-4A5F-4E6D-8B9C-0A1F2E3D4C5B}", u"ITextSettings");
