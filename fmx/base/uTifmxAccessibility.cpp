// The class-name rule, finding elements, navigation, hit testing, texts and names, and the
// published-property helpers. The element classes are in uTifmxAccessibility.Elements.cpp.
#include "fmx/base/uTifmxAccessibility.h"

#include <variant>

#include "base/utils/bUtils.h"
#include "base/utils/uTiLoggerDefault.h"
#include "base/utils/uTiValidationIssue.h"
#include "platform/fmx/controls/FmxCaret.h"
#include "platform/fmx/controls/FmxContent.h"
#include "platform/fmx/controls/FmxPresented.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysFormat.h"

using fmx::TCommonCustomForm;
using fmx::TControl;
using fmx::TFmxObject;
using fmx::TPointF;

// The first row of the table whose name occurs anywhere in the class name decides, with case
// respected. A row named Button would match TSpeedButton too, so a longer name has to stand before
// a shorter one it contains.
TifmxAccessibleControlType ControlTypeOfClassName(const String& aClassName) {
  for (const TiControlTypeMapping& row : ControlTypeMappings)
    if (aClassName.find(row.Name) != String::npos) return row.TypeID;
  return TifmxAccessibleControlType::Unknown;
}

// --- Finding elements ------------------------------------------------------------------------------

IPtr<IifmxAccessibleControl> AccessibleControlFor(TControl* aControl,
                                                  const IPtr<IifmxAccessibleControl>& aExplicitParent) {
  // Asks the window for an element with this explicit parent, which may replace the cached one. A
  // control outside any window has no root and gives nullptr, while a root without
  // IifmxAccessibleForm raises.
  fmx::TRoot* root = aControl ? aControl->Root() : nullptr;
  if (!root) return nullptr;
  IPtr<IifmxAccessibleForm> form;
  if (!Supports(root, form)) throw EIntfCastError(u"Interface not supported");
  return form->CreateAccessibleControl(aControl, aExplicitParent);
}

IPtr<IifmxAccessibleControl> AccessibleControlOf(TControl* aControl) {
  fmx::TRoot* root = aControl ? aControl->Root() : nullptr;
  if (!root) return nullptr;
  IPtr<IifmxAccessibleForm> form;
  if (!Supports(root, form))
    throw Exception(Format(u"Form '%s' must implement IifmxAccessibleForm, but doesn't", {root->ClassName()}));
  // The cached element is taken whatever its parent is; only when there is none is one made
  // without an explicit parent, so that it finds its parent from the FMX tree.
  if (IPtr<IifmxAccessibleControl> cached = form->GetAccessibleControl(aControl)) return cached;
  return form->CreateAccessibleControl(aControl, nullptr);
}

IPtr<IifmxAccessibleControl> CreateAccessibleControlAdapter(TControl* aControl,
                                                            const IPtr<IifmxAccessibleControl>& aExplicitParent) {
  if (!aControl) return nullptr;
  IPtr<IifmxAccessibleContainer> container;
  // The container interface is tested first, because such a control supplies its own children,
  // where the direct element would list the FMX children. Nothing is cached here;
  // TifmxAccessibleFormControls does that.
  if (Supports(aControl, container))
    return MakeInterfaced<IifmxAccessibleControl, TifmxAccessibleControlContainer>(container, aExplicitParent);
  return MakeInterfaced<IifmxAccessibleControl, TifmxAccessibleControlDirect>(aControl, aExplicitParent);
}

bool IsAccessibleControl(TControl* aControl) {
  // A control with a style name counts as part of a look. Contents are refused below as well, but
  // ListedChildren puts their children in their place, so those are still reached.
  if (!aControl || !aControl->StyleName().empty()) return false;
  if (dynamic_cast<fmx::TStyledPresentation*>(aControl) || dynamic_cast<fmx::TContent*>(aControl)) return false;
  return !Supports<fmx::IFlasher>(aControl);
}

TControl* AccessibleControlOrNil(TFmxObject* aObject) {
  auto* control = dynamic_cast<TControl*>(aObject);
  return IsAccessibleControl(control) ? control : nullptr;
}

TControl* NearestAccessibleControl(TControl* aControl) {
  // Starts at the control itself, so an accessible control is its own answer; nullptr when the
  // parents run out.
  TControl* control = aControl;
  while (control && !IsAccessibleControl(control)) control = control->ParentControl();
  return control;
}

// --- Navigation ------------------------------------------------------------------------------------

IPtr<IifmxAccessibleControl> FindAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl, int aStart,
                                                 int aStep) {
  if (!aControl) return nullptr;
  const int count = aControl->GetChildrenCount();
  // Negative starts count from the end: with 5 children, -1 becomes 4, while -6 becomes -1 and is
  // refused.
  const int start = aStart < 0 ? aStart + count : aStart;
  if (start < 0 || start >= count) return nullptr;
  // Step 0 asks for exactly this child, which may be nullptr; the loop below would never advance
  // with it.
  if (aStep == 0) return aControl->GetChildren(start);
  const int end = aStep > 0 ? count : -1;
  // Empty places are passed over: from 4 with step -1 and nothing at 4 and 3, the answer is child
  // 2.
  for (int i = start; aStep > 0 ? i < end : i > end; i += aStep)
    if (IPtr<IifmxAccessibleControl> child = aControl->GetChildren(i)) return child;
  return nullptr;
}

IPtr<IifmxAccessibleControl> FindAccessibleSibling(const IPtr<IifmxAccessibleControl>& aControl, int aStep) {
  if (!aControl) return nullptr;
  const IPtr<IifmxAccessibleControl> parent = aControl->GetParent();
  if (!parent) return nullptr;
  const int index = parent->IndexOf(aControl);
  // Without the second test, a step back from the first child, 0 - 1 = -1, would be read by
  // FindAccessibleChild as the last child. A step past the end needs no test, as
  // FindAccessibleChild refuses it.
  if (index < 0 || index + aStep < 0) return nullptr;
  return FindAccessibleChild(parent, index + aStep, aStep);
}

// --- Hit testing -----------------------------------------------------------------------------------

IPtr<IifmxAccessibleControl> AccessibleHitTest(const IPtr<IifmxAccessibleControl>& aControl, const TPointF& aPoint,
                                               bool aInContainer) {
  if (!aControl) throw EiDebugException(u"AccessibleHitTest needs an element");
  TControl* control = aControl->GetFMXControl();
  // Ends the search for the whole subtree. An element without a control skips the visibility test.
  if (!aControl->GetIsAlive() || (control && !control->Visible())) return nullptr;
  // Bounds rule out the subtree only when children are clipped; otherwise a child may lie outside
  // its parent and still be hit.
  if (control && control->ClipChildren() && !aControl->GetScreenBounds().Contains(aPoint)) return nullptr;
  const bool container = dynamic_cast<TifmxAccessibleControlContainer*>(aControl->ImplementingObject()) != nullptr;
  // From last to first, since FMX paints later children on top. Children are asked before the
  // element itself, so the deepest hit wins.
  for (int i = aControl->GetChildrenCount() - 1; i >= 0; --i)
    if (const IPtr<IifmxAccessibleControl> child = aControl->GetChildren(i))
      if (IPtr<IifmxAccessibleControl> hit = AccessibleHitTest(child, aPoint, container)) return hit;
  // An element handed out by a container counts even with hit testing off; others need it on.
  if ((aInContainer || aControl->GetHitTest()) && aControl->GetScreenBounds().Contains(aPoint)) return aControl;
  return nullptr;
}

IPtr<IifmxAccessibleControl> ForEachVisibleFormControl(TCommonCustomForm* aForm, const TPointF& aPoint,
                                                       const TifmxVisibleFormControlProc& aCallback) {
  if (!aForm) return nullptr;
  const std::vector<TFmxObject*> children = aForm->Children();
  // Topmost first; a callback that returns nullptr lets the next control below be tried.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* control = dynamic_cast<TControl*>(*it);
    if (!control || !control->Visible()) continue;
    if (IPtr<IifmxAccessibleControl> element = aCallback(control, aPoint)) return element;
  }
  return nullptr;
}

IPtr<IifmxAccessibleControl> AccessibleHitTestForm(TCommonCustomForm* aForm, const TPointF& aPoint) {
  return ForEachVisibleFormControl(aForm, aPoint, [](TControl* aTop, const TPointF& aAt) {
    // Top controls are tested as lying in no container, so one with hit testing off answers only
    // through its children.
    const IPtr<IifmxAccessibleControl> top = AccessibleControlOf(aTop);
    IPtr<IifmxAccessibleControl> hit = top ? AccessibleHitTest(top, aAt, false) : nullptr;
    // A container may supply an element over a part of a look: it answers as the control the
    // part belongs to.
    if (TControl* control = hit ? hit->GetFMXControl() : nullptr)
      if (TControl* nearest = NearestAccessibleControl(control); nearest != control) hit = AccessibleControlOf(nearest);
    return hit;
  });
}

// --- Texts and names --------------------------------------------------------------------------------

String AccessibleText(const IPtr<IifmxAccessibleControl>& aControl) {
  // The first source that applies ends the search: the element's own text, the control's text, its
  // validation caption, then the published properties. An answer from one of the interfaces counts
  // even when it is empty.
  if (!aControl) return {};
  IPtr<IifmxHasAccessibleText> text;
  if (Supports(aControl, text)) return text->GetAccessibleText();
  TControl* control = aControl->GetFMXControl();
  if (!control) return {};
  if (Supports(control, text)) return text->GetAccessibleText();
  IPtr<IiHasValidationIssues> validated;
  if (Supports(control, validated)) return validated->GetValidationCaption();
  String value;
  if (ValueAsOption<String>(GetRttiPropertyValue(control, u"TextPrompt")).TryUnwrap(value)) return value;
  if (ValueAsOption<String>(GetRttiPropertyValue(control, u"Text")).TryUnwrap(value)) return value;
  return {};
}

String AccessibleDebugName(TFmxObject* aObject) {
  if (!aObject) return u"nil";
  // Tested before the name, so class and address are formatted only when accessibility logging is
  // on.
  if (!DefaultLogger().GetAnyEnabled(TiLogLevel::Info, LogMaskA11y)) return u"(A11y logging not enabled)";
  if (!aObject->Name().empty()) return aObject->Name();
  return Format(u"%s(%p)", {aObject->ClassName(), static_cast<const void*>(aObject)});
}

// --- Published properties by name -----------------------------------------------------------------

const TPropInfo* FindRttiProperty(TObject* aObject, const String& aName) { return GetPropInfo(aObject, aName); }

TValue GetRttiPropertyValue(TObject* aObject, const String& aName) {
  const TPropInfo* info = FindRttiProperty(aObject, aName);
  return info ? TValue::Of(aObject, *info) : TValue();
}

namespace {
// The value in the form the property's setter takes; nothing when it cannot take it.
std::optional<TPropValue> ValueForProperty(const TPropInfo& aInfo, const TPropValue& aValue) {
  switch (aInfo.Kind) {
    case pkInteger:
    case pkEnumeration:
    case pkBoolean:
      // These three kinds share the 64-bit integer form; a double is refused even when whole, such
      // as 2.0.
      if (std::holds_alternative<std::int64_t>(aValue)) return aValue;
      break;
    case pkFloat:
      if (std::holds_alternative<double>(aValue)) return aValue;
      // The one conversion made here: an integer 5 becomes 5.0.
      if (const auto* i = std::get_if<std::int64_t>(&aValue)) return TPropValue(double(*i));
      break;
    case pkString:
      if (std::holds_alternative<String>(aValue)) return aValue;
      break;
    case pkClass:
      if (std::holds_alternative<TObject*>(aValue)) return aValue;
      break;
    case pkMethod:
      if (std::holds_alternative<std::any>(aValue)) return aValue;
      break;
  }
  return std::nullopt;
}
}  // namespace

bool SetRttiPropertyValue(TObject* aObject, const String& aName, const TValue& aValue) {
  const TPropInfo* info = FindRttiProperty(aObject, aName);
  // The empty check has to come before Value() is dereferenced below.
  if (!info || !info->Writable() || aValue.IsEmpty()) return false;
  const std::optional<TPropValue> value = ValueForProperty(*info, *aValue.Value());
  if (!value) return false;
  // These three exceptions mean that the value does not suit the property and become false; any
  // other exception from the setter reaches the caller.
  try {
    info->Set(aObject, *value);
  } catch (const ERangeError&) {  // outside the property's type
    return false;
  } catch (const EInvalidCast&) {  // an object of another class
    return false;
  } catch (const EPropertyConvertError&) {  // an event handler of another type
    return false;
  }
  return true;
}
