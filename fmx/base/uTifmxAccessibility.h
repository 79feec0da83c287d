// The accessible element tree of a window: for every control a screen reader may see, its
// name, control type, screen bounds, parent and children, and the element under a screen point.
// Nothing here speaks to an assistive technology; the providers that do build on these elements.
// Controls take part without code of their own and refine their element through the small
// optional interfaces below. Main thread only.
#pragma once

#include <cstdint>

#include "platform/fmx/FmxScrollBox.h"
#include "platform/fmx/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

namespace fmx {
class TControl;
class TFmxObject;
}  // namespace fmx

enum class TifmxAccessibleControlType : std::uint8_t {
  Unknown,
  Button,
  Calendar,
  CheckBox,
  ComboBox,
  Edit,
  Grid,
  Group,
  Header,
  Image,
  Link,
  List,
  ScrollBar,
  StaticText,
  TitleBar,
  ScrollBox,
};

// An element's identity: for an element over an object, the object's address and 0; all zero
// for a dead element.
struct TifmxAccessibilityID {
  std::uint64_t Parts[2] = {0, 0};

  static TifmxAccessibilityID Create(std::uint64_t aPart1, std::uint64_t aPart2) {
    TifmxAccessibilityID id;
    id.Parts[0] = aPart1;
    id.Parts[1] = aPart2;
    return id;
  }
  bool IsZero() const { return Parts[0] == 0 && Parts[1] == 0; }
  bool operator==(const TifmxAccessibilityID&) const = default;
};

// --- Interfaces (operations in slot order) ---------------------------------------------------

// The element.
struct IifmxAccessibleControl : virtual IInterface {
  virtual bool GetIsAlive() = 0;
  virtual TifmxAccessibilityID GetUniqueID() = 0;
  virtual String GetAutomationName() = 0;
  // nullptr for virtual elements.
  virtual fmx::TFmxObject* GetFMXObject() = 0;
  // nullptr when there is no object or it is no control.
  virtual fmx::TControl* GetFMXControl() = 0;
  virtual TifmxAccessibleControlType GetControlType() = 0;
  virtual String GetDebugName() = 0;
  virtual bool GetHitTest() = 0;
  // In screen coordinates.
  virtual fmx::TRectF GetScreenBounds() = 0;
  virtual IPtr<IifmxAccessibleControl> GetParent() = 0;
  virtual int GetChildrenCount() = 0;
  // nullptr marks a child position that is not accessible.
  virtual IPtr<IifmxAccessibleControl> GetChildren(int aIndex) = 0;
  // -1 when aControl is not a child.
  virtual int IndexOf(const IPtr<IifmxAccessibleControl>& aControl) = 0;
};

// The per-window cache of elements.
struct IifmxAccessibleForm : virtual IInterface {
  virtual IPtr<IifmxAccessibleControl> CreateAccessibleControl(fmx::TControl* aControl,
                                                               const IPtr<IifmxAccessibleControl>& aParent) = 0;
  // nullptr when none is cached.
  virtual IPtr<IifmxAccessibleControl> GetAccessibleControl(fmx::TControl* aControl) = 0;
};

// Replaces the class-name rule for the control that answers it.
struct IifmxHasAccessibleControlType : virtual IInterface {
  virtual TifmxAccessibleControlType GetAccessibleControlType() = 0;
};

struct IifmxHasAccessibleText : virtual IInterface {
  virtual String GetAccessibleText() = 0;
};

// The element's default action.
struct IifmxHasAccessibleInvoke : virtual IInterface {
  virtual void AccessibleInvoke() = 0;
};

// A control that supplies its own accessible children.
struct IifmxAccessibleContainer : virtual IInterface {
  virtual int GetAccessibleChildCount() = 0;
  virtual IPtr<IifmxAccessibleControl> GetAccessibleChild(int aIndex) = 0;
  virtual int IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) = 0;
};

// 0 collapsed, 1 expanded, 2 partially expanded, 3 leaf (no children to show).
struct IifmxAccessibleExpandCollapse : virtual IInterface {
  virtual void SetExpandCollapseState(int aState) = 0;
  virtual int GetExpandCollapseState() = 0;
};

struct IifmxAccessibleScrollBox : virtual IInterface {
  virtual void ScrollBy(float aDx, float aDy, bool aAnimated) = 0;
  virtual fmx::TScrollDirections GetScrollDirections() = 0;
  // Horizontal, vertical.
  virtual fmx::TPointF GetScrollPercentage() = 0;
  virtual void SetScrollPercentage(const fmx::TPointF& aValue) = 0;
  // Width, height.
  virtual fmx::TSizeF GetViewportPercentage() = 0;
};

DECLARE_INTERFACE_GUID(IifmxAccessibleControl, "{35C73EA3-4FB7-48F2-8408-FA9452E03779}");
DECLARE_INTERFACE_GUID(IifmxAccessibleForm, "{8D6EDC26-E4E8-48DB-B333-C18A37D1ED2F}");
DECLARE_INTERFACE_GUID(IifmxHasAccessibleControlType, "{459015C9-007C-49C6-9E80-CB59E897BA77}");
DECLARE_INTERFACE_GUID(IifmxHasAccessibleText, "{11340F0F-9CE2-4B8C-A86F-06A3EF22FD72}");
DECLARE_INTERFACE_GUID(IifmxHasAccessibleInvoke, "{044C8FAE-B091-4F22-8A4A-3E2982A1C977}");
DECLARE_INTERFACE_GUID(IifmxAccessibleContainer, "{93ED7B8C-4B85-4547-8080-0A735D6D9627}");
DECLARE_INTERFACE_GUID(IifmxAccessibleExpandCollapse, "{B5D0E11C-5044-4A82-8048-E0FBF0DB07C6}");
DECLARE_INTERFACE_GUID(IifmxAccessibleScrollBox, "{EBEED173-E581-4DDE-82D1-FF507239AE47}");

// Asks the control's root (as IifmxAccessibleForm) for the control's element under aExplicitParent;
// a root without that interface fails with the interface-cast error.
IPtr<IifmxAccessibleControl> AccessibleControlFor(fmx::TControl* aControl,
                                                  const IPtr<IifmxAccessibleControl>& aExplicitParent);
// The cached element of the control, else a new one without an explicit parent.
IPtr<IifmxAccessibleControl> AccessibleControlOf(fmx::TControl* aControl);
