// The elements over FMX objects, the virtual elements and the per-window cache.
#include <algorithm>
#include <vector>

#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "platform/fmx/controls/FmxContent.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysFormat.h"

using fmx::TCommonCustomForm;
using fmx::TControl;
using fmx::TFmxObject;

// --- TifmxAccessibleControlBase --------------------------------------------------------------------

TifmxAccessibleControlBase::TifmxAccessibleControlBase(TFmxObject* aObject,
                                                       const IPtr<IifmxAccessibleControl>& aExplicitParent)
    : FObject(aObject), FExplicitParent(aExplicitParent) {}

// An element can outlive its object. Deref then gives nullptr, and the getters here answer with
// empty values instead of failing.
bool TifmxAccessibleControlBase::GetIsAlive() { return FObject.Deref() != nullptr; }

// Built from the object's address, so two elements made for the same object have the same ID; once
// the object is gone the address part is 0.
TifmxAccessibilityID TifmxAccessibleControlBase::GetUniqueID() {
  return TifmxAccessibilityID::Create(std::uint64_t(reinterpret_cast<std::uintptr_t>(FObject.Deref())), 0);
}

// An unnamed object is told apart by class and index, such as TButton_2, so this name can change
// when the object's index does.
String TifmxAccessibleControlBase::GetAutomationName() {
  TFmxObject* object = FObject.Deref();
  if (!object) return {};
  if (!object->Name().empty()) return object->Name();
  return Format(u"%s_%d", {object->ClassName(), object->Index()});
}

TFmxObject* TifmxAccessibleControlBase::GetFMXObject() { return FObject.Deref(); }

TControl* TifmxAccessibleControlBase::GetFMXControl() { return dynamic_cast<TControl*>(FObject.Deref()); }

// What the object says about itself wins over the rule by class name, even when it says Unknown.
TifmxAccessibleControlType TifmxAccessibleControlBase::GetControlType() {
  TFmxObject* object = FObject.Deref();
  if (!object) return TifmxAccessibleControlType::Unknown;
  IPtr<IifmxHasAccessibleControlType> own;
  if (Supports(object, own)) return own->GetAccessibleControlType();
  return ControlTypeOfClassName(object->ClassName());
}

String TifmxAccessibleControlBase::GetDebugName() { return AccessibleDebugName(FObject.Deref()); }

bool TifmxAccessibleControlBase::GetHitTest() {
  TControl* control = GetFMXControl();
  return control && control->HitTest();
}

fmx::TRectF TifmxAccessibleControlBase::GetScreenBounds() {
  TControl* control = GetFMXControl();
  return control ? ControlScreenRect(control) : fmx::TRectF{};
}

// An explicit parent wins, even when the object is gone. Otherwise the parent is worked out from
// the FMX tree on each call: controls that are not accessible are skipped upwards, and an object
// directly on a form gets a new element over the form each time. Such parents have to be compared
// by their FMX object, as IndexOf does, not by pointer.
IPtr<IifmxAccessibleControl> TifmxAccessibleControlBase::GetParent() {
  if (FExplicitParent) return FExplicitParent;
  TFmxObject* object = FObject.Deref();
  if (!object) return nullptr;
  TFmxObject* parent = object->Parent();
  if (auto* control = dynamic_cast<TControl*>(parent)) {
    TControl* nearest = NearestAccessibleControl(control);
    return nearest ? AccessibleControlOf(nearest) : nullptr;
  }
  if (auto* form = dynamic_cast<TCommonCustomForm*>(parent))
    return MakeInterfaced<IifmxAccessibleControl, TifmxAccessibleControlDirect>(form, nullptr);
  return nullptr;
}

// --- TifmxAccessibleControlDirect --------------------------------------------------------------------

namespace {
// The objects an element lists as its children: the object's FMX children, with the children
// of a content container in the container's place. A control kept in an expander's content names
// the expander as its parent, so the expander must list it, or a screen reader walking the tree
// never reaches it.
std::vector<TFmxObject*> ListedChildren(TFmxObject* aObject) {
  // Children A, a content holding B and C, then D give A, B, C, D. Contents inside contents are
  // opened the same way by the recursion.
  std::vector<TFmxObject*> listed;
  if (!aObject) return listed;
  for (TFmxObject* child : aObject->Children()) {
    if (dynamic_cast<fmx::TContent*>(child)) {
      const std::vector<TFmxObject*> inner = ListedChildren(child);
      listed.insert(listed.end(), inner.begin(), inner.end());
    } else {
      listed.push_back(child);
    }
  }
  return listed;
}
}  // namespace

int TifmxAccessibleControlDirect::GetChildrenCount() { return int(ListedChildren(GetFMXObject()).size()); }

// The index counts listed objects, not accessible ones: a style part keeps its place and gives
// nullptr here, so callers must skip empty places instead of stopping at one. GetChildrenCount and
// IndexOf count over the same list and must stay in step.
IPtr<IifmxAccessibleControl> TifmxAccessibleControlDirect::GetChildren(int aIndex) {
  const std::vector<TFmxObject*> children = ListedChildren(GetFMXObject());
  if (aIndex < 0 || aIndex >= int(children.size())) return nullptr;
  TControl* child = AccessibleControlOrNil(children[size_t(aIndex)]);
  return child ? AccessibleControlFor(child, nullptr) : nullptr;
}

// Compares objects, not elements, since one control may have several elements. A control inside a
// skipped style part can name this object as its parent and still give -1, because it is not in
// the list.
int TifmxAccessibleControlDirect::IndexOf(const IPtr<IifmxAccessibleControl>& aControl) {
  TFmxObject* object = GetFMXObject();
  if (!object || !aControl) return -1;
  const IPtr<IifmxAccessibleControl> parent = aControl->GetParent();
  if (!parent || parent->GetFMXObject() != object) return -1;
  TFmxObject* child = aControl->GetFMXObject();
  if (!child) return -1;
  const std::vector<TFmxObject*> children = ListedChildren(object);
  const auto at = std::find(children.begin(), children.end(), child);
  return at == children.end() ? -1 : int(at - children.begin());
}

// --- TifmxAccessibleControlContainer ------------------------------------------------------------------

namespace {
// Gives nullptr when the container is not implemented by a control; the base then has no object
// and the element reports itself as not alive.
TControl* ControlBehind(const IPtr<IifmxAccessibleContainer>& aContainer) {
  return aContainer ? dynamic_cast<TControl*>(aContainer->ImplementingObject()) : nullptr;
}
}  // namespace

TifmxAccessibleControlContainer::TifmxAccessibleControlContainer(const IPtr<IifmxAccessibleContainer>& aControl,
                                                                 const IPtr<IifmxAccessibleControl>& aExplicitParent)
    : TifmxAccessibleControlBase(ControlBehind(aControl), aExplicitParent), FAccContainer(aControl) {}

// Count, child and index all come from the container itself, not from the FMX children. When the
// reference yields no container, the answers are 0, nullptr and -1.
int TifmxAccessibleControlContainer::GetChildrenCount() {
  const IPtr<IifmxAccessibleContainer> container = FAccContainer.Get();
  return container ? container->GetAccessibleChildCount() : 0;
}

IPtr<IifmxAccessibleControl> TifmxAccessibleControlContainer::GetChildren(int aIndex) {
  const IPtr<IifmxAccessibleContainer> container = FAccContainer.Get();
  return container ? container->GetAccessibleChild(aIndex) : nullptr;
}

int TifmxAccessibleControlContainer::IndexOf(const IPtr<IifmxAccessibleControl>& aControl) {
  const IPtr<IifmxAccessibleContainer> container = FAccContainer.Get();
  return container ? container->IndexOfAccessibleChild(aControl) : -1;
}

// --- Virtual elements ------------------------------------------------------------------------------

String TifmxAccessibleVirtualControl::GetDebugName() { return ClassName(); }

// --- TifmxAccessibleFormControls ------------------------------------------------------------------

IPtr<IifmxAccessibleControl> TifmxAccessibleFormControls::CreateAccessibleControl(
    TControl* aControl, const IPtr<IifmxAccessibleControl>& aParent) {
  if (!aControl) return nullptr;
  // A copy: asking the cached element for its parent may cache the parent's element and so
  // move the entries of the table.
  IPtr<IifmxAccessibleControl> cached;
  // A cached element is reused only if its current parent is aParent. Otherwise a new one takes
  // its place in the table, and GetAccessibleControl returns that one from then on.
  if (FControls.TryGetValue(aControl, cached) && cached && cached->GetParent() == aParent) return cached;
  IPtr<IifmxAccessibleControl> element = CreateAccessibleControlAdapter(aControl, aParent);
  FControls.AddOrSetValue(aControl, element);
  return element;
}

// Only looks up: a control without an entry gives nullptr, and AccessibleControlOf then has the
// element created.
IPtr<IifmxAccessibleControl> TifmxAccessibleFormControls::GetAccessibleControl(TControl* aControl) {
  IPtr<IifmxAccessibleControl> cached;
  FControls.TryGetValue(aControl, cached);
  return cached;
}
