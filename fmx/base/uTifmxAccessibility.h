// The accessible element tree of a window: for every control a screen reader may see, its
// name, control type, screen bounds, parent and children, and the element under a screen point.
// Nothing here speaks to an assistive technology; the providers that do build on these elements.
// Controls take part without code of their own and refine their element through the small
// optional interfaces below. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/utils/iTypes.h"
#include "base/utils/uTiWeakComponentDictionary.h"
#include "base/utils/uTiWeakComponentRef.h"
#include "platform/fmx/controls/FmxScrollBox.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysRtti.h"
#include "platform/rtl/SysString.h"

namespace fmx {
class TCommonCustomForm;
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

// --- The class-name rule ---------------------------------------------------------------------

// A fragment of a class name and the control type it stands for.
struct TiControlTypeMapping {
  const char16_t* Name;
  TifmxAccessibleControlType TypeID;
};

// Searched in order; the first row whose Name occurs in a class name (case-sensitive) wins, so a
// TComboEdit is a combo box before it is an edit and a TGridPanelLayout a group before a grid.
inline constexpr std::array<TiControlTypeMapping, 15> ControlTypeMappings{{
    {u"Label", TifmxAccessibleControlType::StaticText},
    {u"Button", TifmxAccessibleControlType::Button},
    {u"ComboEdit", TifmxAccessibleControlType::ComboBox},
    {u"ComboBox", TifmxAccessibleControlType::ComboBox},
    {u"Row", TifmxAccessibleControlType::List},
    {u"Edit", TifmxAccessibleControlType::Edit},
    {u"Memo", TifmxAccessibleControlType::Edit},
    {u"CheckBox", TifmxAccessibleControlType::CheckBox},
    {u"Layout", TifmxAccessibleControlType::Group},
    {u"Frame", TifmxAccessibleControlType::Group},
    {u"List", TifmxAccessibleControlType::List},
    {u"ScrollBar", TifmxAccessibleControlType::ScrollBar},
    {u"Calendar", TifmxAccessibleControlType::Calendar},
    {u"Grid", TifmxAccessibleControlType::Grid},
    {u"ScrollBox", TifmxAccessibleControlType::ScrollBox},
}};

// The type of the first matching row; Unknown when none matches.
TifmxAccessibleControlType ControlTypeOfClassName(const String& aClassName);

// --- Elements over FMX objects ------------------------------------------------------------------

// The element of one FMX object. It never keeps the object alive: once the object is freed it
// is dead (no object, no control, empty name, Unknown, zero identity, empty bounds, no
// children). The explicit parent, when given, is held and answers GetParent.
class TifmxAccessibleControlBase : public TInterfacedObject, public IifmxAccessibleControl {
 public:
  TifmxAccessibleControlBase(fmx::TFmxObject* aObject, const IPtr<IifmxAccessibleControl>& aExplicitParent);

  bool GetIsAlive() override;
  // (address of the object, 0); all zero once the object is gone.
  TifmxAccessibilityID GetUniqueID() override;
  // The object's Name, else "<class name>_<index among its parent's children>".
  String GetAutomationName() override;
  fmx::TFmxObject* GetFMXObject() override;
  fmx::TControl* GetFMXControl() override;
  // The object's own answer when it implements IifmxHasAccessibleControlType, else the
  // class-name rule.
  TifmxAccessibleControlType GetControlType() override;
  String GetDebugName() override;
  bool GetHitTest() override;
  // The control's rectangle on the screen; empty without a control.
  fmx::TRectF GetScreenBounds() override;
  // The explicit parent; else the element of the nearest accessible ancestor control, or, for a
  // control placed straight on a form, a new element over the form (not cached).
  IPtr<IifmxAccessibleControl> GetParent() override;

 private:
  TiWeakComponentRef<fmx::TFmxObject> FObject;
  IPtr<IifmxAccessibleControl> FExplicitParent;
};

// Its children are the FMX children of the object, accessible or not: a child that is not
// accessible leaves a hole (nullptr) at its position. A content container is no child of its
// own: its children stand in its place (their parent element is this one).
class TifmxAccessibleControlDirect : public TifmxAccessibleControlBase {
 public:
  using TifmxAccessibleControlBase::TifmxAccessibleControlBase;

  int GetChildrenCount() override;
  IPtr<IifmxAccessibleControl> GetChildren(int aIndex) override;
  // aControl's position among these children when aControl's parent wraps this element's object.
  int IndexOf(const IPtr<IifmxAccessibleControl>& aControl) override;
};

// Its children are those the control supplies through IifmxAccessibleContainer, which this
// element keeps only weakly.
class TifmxAccessibleControlContainer : public TifmxAccessibleControlBase {
 public:
  TifmxAccessibleControlContainer(const IPtr<IifmxAccessibleContainer>& aControl,
                                  const IPtr<IifmxAccessibleControl>& aExplicitParent);

  int GetChildrenCount() override;
  IPtr<IifmxAccessibleControl> GetChildren(int aIndex) override;
  int IndexOf(const IPtr<IifmxAccessibleControl>& aControl) override;

 private:
  TWeakInterface<IifmxAccessibleContainer> FAccContainer;
};

// --- Virtual elements ----------------------------------------------------------------------------

// An element without an FMX object (a grid cell). Its parent is held; it has no children.
class TifmxAccessibleVirtualControl : public TInterfacedObject, public IifmxAccessibleControl {
 public:
  explicit TifmxAccessibleVirtualControl(const IPtr<IifmxAccessibleControl>& aParent) : FParent(aParent) {}

  String GetAutomationName() override = 0;
  TifmxAccessibilityID GetUniqueID() override = 0;
  bool GetIsAlive() override = 0;
  TifmxAccessibleControlType GetControlType() override = 0;
  // The class name.
  String GetDebugName() override;
  bool GetHitTest() override { return true; }
  fmx::TRectF GetScreenBounds() override = 0;

  fmx::TFmxObject* GetFMXObject() final { return nullptr; }
  fmx::TControl* GetFMXControl() final { return nullptr; }
  IPtr<IifmxAccessibleControl> GetParent() final { return FParent; }
  int GetChildrenCount() final { return 0; }
  IPtr<IifmxAccessibleControl> GetChildren(int) final { return nullptr; }
  int IndexOf(const IPtr<IifmxAccessibleControl>&) final { return -1; }

 private:
  IPtr<IifmxAccessibleControl> FParent;
};

// A virtual text element: static text without bounds of its own, whose text a descendant gives.
class TifmxAccessibleVirtualStringControl : public TifmxAccessibleVirtualControl, public IifmxHasAccessibleText {
 public:
  using TifmxAccessibleVirtualControl::TifmxAccessibleVirtualControl;

  TifmxAccessibleControlType GetControlType() override { return TifmxAccessibleControlType::StaticText; }
  fmx::TRectF GetScreenBounds() override { return {}; }
  String GetAccessibleText() override = 0;
};

// --- The per-window cache ----------------------------------------------------------------------

// A window's elements by control. An entry disappears when its control is freed.
class TifmxAccessibleFormControls : public TInterfacedObject, public IifmxAccessibleForm {
 public:
  // Reuses the cached element only when its GetParent is the very interface aParent; otherwise
  // a new element (CreateAccessibleControlAdapter) replaces it. nullptr for a nil control.
  IPtr<IifmxAccessibleControl> CreateAccessibleControl(fmx::TControl* aControl,
                                                       const IPtr<IifmxAccessibleControl>& aParent) override;
  // The cached element, whatever its parent; nullptr when none is cached.
  IPtr<IifmxAccessibleControl> GetAccessibleControl(fmx::TControl* aControl) override;

  int Count() const { return FControls.Count(); }

 private:
  TiWeakComponentDictionary<IPtr<IifmxAccessibleControl>> FControls;
};

// --- Finding elements ------------------------------------------------------------------------------
// A control outside any window (no root) has no element: these answer nullptr for it and for a
// nil control.

// Asks the control's root (as IifmxAccessibleForm) for the control's element under aExplicitParent;
// a root without that interface fails with the interface-cast error (EIntfCastError).
IPtr<IifmxAccessibleControl> AccessibleControlFor(fmx::TControl* aControl,
                                                  const IPtr<IifmxAccessibleControl>& aExplicitParent);
// The cached element of the control, else a new one without an explicit parent. A root without
// IifmxAccessibleForm raises Exception "Form '<root class>' must implement IifmxAccessibleForm,
// but doesn't".
IPtr<IifmxAccessibleControl> AccessibleControlOf(fmx::TControl* aControl);
// A container element for a control that implements IifmxAccessibleContainer, else a direct one.
IPtr<IifmxAccessibleControl> CreateAccessibleControlAdapter(fmx::TControl* aControl,
                                                            const IPtr<IifmxAccessibleControl>& aExplicitParent);

// False for a style element (non-empty StyleName), a presentation, a content container and a
// caret's flasher (and for nil); true otherwise.
bool IsAccessibleControl(fmx::TControl* aControl);
// The object as a control when it is one and accessible, else nullptr.
fmx::TControl* AccessibleControlOrNil(fmx::TFmxObject* aObject);
// aControl or its nearest accessible ancestor control; nullptr when there is none.
fmx::TControl* NearestAccessibleControl(fmx::TControl* aControl);

// --- Navigation ------------------------------------------------------------------------------------

// The first non-nil child from position aStart (a negative one counts from the end) moving by
// aStep; nullptr when aStart lies outside the children or every position passed is a hole. A
// step of 0 looks at aStart alone.
IPtr<IifmxAccessibleControl> FindAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl, int aStart,
                                                 int aStep);
// The first non-nil sibling after (aStep 1) or before (aStep -1) aControl; nullptr at either end
// and when aControl is no child of its parent.
IPtr<IifmxAccessibleControl> FindAccessibleSibling(const IPtr<IifmxAccessibleControl>& aControl, int aStep);

// --- Hit testing (screen points) ---------------------------------------------------------------------

// The deepest element under the point, later children before earlier ones. Children that a
// container supplies are found even when they take no mouse hits (aInContainer). A nil element
// raises EiDebugException.
IPtr<IifmxAccessibleControl> AccessibleHitTest(const IPtr<IifmxAccessibleControl>& aControl,
                                               const fmx::TPointF& aPoint, bool aInContainer);
// The element under the point over the form's visible top-level controls, the last first; an
// element over a control that is not accessible itself answers as its nearest accessible
// ancestor. nullptr when none is hit.
IPtr<IifmxAccessibleControl> AccessibleHitTestForm(fmx::TCommonCustomForm* aForm, const fmx::TPointF& aPoint);

using TifmxVisibleFormControlProc =
    std::function<IPtr<IifmxAccessibleControl>(fmx::TControl* aControl, const fmx::TPointF& aPoint)>;
// Calls aCallback for the form's visible child controls from the last to the first, until one
// returns an element, which is the result (nullptr when none does).
IPtr<IifmxAccessibleControl> ForEachVisibleFormControl(fmx::TCommonCustomForm* aForm, const fmx::TPointF& aPoint,
                                                       const TifmxVisibleFormControlProc& aCallback);

// --- Texts and names --------------------------------------------------------------------------------

// The element's text for a screen reader, the first that answers: the element's own
// IifmxHasAccessibleText, its control's; nothing without a control; the control's validation
// caption (IiHasValidationIssues); its string property "TextPrompt"; its string property
// "Text"; else empty.
String AccessibleText(const IPtr<IifmxAccessibleControl>& aControl);
// "nil" for nil; "(A11y logging not enabled)" unless the default logger writes the A11y tag at
// Info level, so that log calls that are not written cost no names; the Name; else
// "<class name>(<address>)".
String AccessibleDebugName(fmx::TFmxObject* aObject);

// --- Published properties by name (never raising) ----------------------------------------------

// The property of that name the object publishes; nullptr when it has none (or for nil).
const TPropInfo* FindRttiProperty(TObject* aObject, const String& aName);
// Its value; the empty value when the property does not exist.
TValue GetRttiPropertyValue(TObject* aObject, const String& aName);
// Writes the value and returns true when the property exists, is writable and takes a value of
// this kind and range; false otherwise.
bool SetRttiPropertyValue(TObject* aObject, const String& aName, const TValue& aValue);

// None when the value is empty or does not hold a T, else Some(the value).
template <class T>
TiOption<T> ValueAsOption(const TValue& aValue) {
  T value{};
  if (!aValue.TryAsType(value)) return TiOption<T>::None();
  return TiOption<T>::Some(std::move(value));
}
