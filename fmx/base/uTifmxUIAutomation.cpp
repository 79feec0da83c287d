/*
 * Answers UI Automation requests for a form's window by putting providers in front of the form and
 * its accessible controls. UIAutomationGetObject makes the form provider at the first request and
 * keeps it in the hook context, where later requests find it and UIAutomationReleaseWindow ends
 * it. Navigation, hit testing and focus lead from the form provider to control providers, which it
 * caches by control. A control provider turns pattern calls into calls on interfaces of the
 * element or its control, or into RTTI property access. The core library is loaded on demand and
 * shared through one global until finalization.
 */
#include "fmx/base/uTifmxUIAutomation.h"

#include <cmath>
#include <memory>

#include "base/utils/iInterfaces.h"
#include "base/utils/uTiLoggerDefault.h"
#include "platform/fmx/core/FmxMessages.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/rtl/SysFormat.h"

using fmx::TCommonCustomForm;
using fmx::TControl;

namespace {

// Null before the first successful load and again after Unload, so whoever takes the pointer from
// Get or LoadOrGet has to test it.
std::unique_ptr<TiUIAutomationCoreLibrary> gLibrary;

TiLogger& Log() { return DefaultLogger(); }

// The context holds the form only as an interface, so the cast goes through the implementing
// object. The result is null without a user context or when that object is not a form.
TCommonCustomForm* FormOf(TifmxPlatformHookContext& aContext) {
  const IPtr<IInterface>& user = aContext.UserContext();
  return user ? dynamic_cast<TCommonCustomForm*>(user->ImplementingObject()) : nullptr;
}

// The result tells whether the property could be read as a boolean, not what it holds. Read aValue
// only after true; a null object gives false.
bool RttiBoolean(TObject* aObject, const char16_t* aName, bool& aValue) {
  return aObject && GetRttiPropertyValue(aObject, aName).TryAsType(aValue);
}

// A control that takes clicks and has a click handler of its own (a label that opens a link):
// invoking it runs that handler.
TControl* ClickableControl(TObject* aObject) {
  // Without HitTest the control would not receive a mouse click either, so a handler alone does
  // not make it invokable.
  auto* control = dynamic_cast<TControl*>(aObject);
  return control && control->OnClick && control->HitTest() ? control : nullptr;
}

// The patterns an object can serve; Invoke only through an action of its own.
bool SupportsPattern(TObject* aObject, PATTERNID aPatternId) {
  if (!aObject) return false;
  switch (aPatternId) {
    case UIA_InvokePatternId:
      return Supports<IifmxHasAccessibleInvoke>(aObject) || ClickableControl(aObject);
    // Accessible text alone is enough to offer the pattern for reading. Writing needs IqarnValue,
    // so SetValue answers UIA_E_NOTSUPPORTED for a control that has only text.
    case UIA_ValuePatternId:
      return Supports<IqarnValue>(aObject) || Supports<IifmxHasAccessibleText>(aObject);
    case UIA_ScrollPatternId:
      return Supports<IifmxAccessibleScrollBox>(aObject);
    case UIA_ExpandCollapsePatternId:
      return Supports<IifmxAccessibleExpandCollapse>(aObject);
    // No interface marks a toggle: a readable boolean IsChecked is the sign. The value read here
    // is dropped, since an unchecked box supports the pattern as well.
    case UIA_TogglePatternId: {
      bool checked = false;
      return RttiBoolean(aObject, u"IsChecked", checked);
    }
    default:
      return false;
  }
}

// A large step is sixteen small ones. ScrollAmount_NoAmount falls to the default and gives 0, so
// the axis stays put: no horizontal amount with a small vertical increment becomes ScrollBy(0, 8,
// true).
float ScrollDelta(ScrollAmount aAmount) {
  switch (aAmount) {
    case ScrollAmount_LargeDecrement:
      return -128;
    case ScrollAmount_SmallDecrement:
      return -8;
    case ScrollAmount_LargeIncrement:
      return 128;
    case ScrollAmount_SmallIncrement:
      return 8;
    default:
      return 0;
  }
}

// UI Automation wants a width and height instead of the right and bottom edges: a rectangle from
// (10, 20) to (110, 50) becomes 10, 20, 100, 30.
UiaRect ToUiaRect(const fmx::TRectF& aRect) {
  return {double(aRect.Left), double(aRect.Top), double(aRect.Width()), double(aRect.Height())};
}

// The control provider behind a dictionary entry.
IPtr<TUIAutomationControlProvider> AsControlProvider(const IPtr<IRawElementProviderSimple>& aProvider) {
  // The dictionary stores the plain provider interface, so the class has to be recovered by a
  // cast. An entry of another class gives null.
  return aProvider ? IPtr<TUIAutomationControlProvider>(
                         dynamic_cast<TUIAutomationControlProvider*>(aProvider->ImplementingObject()))
                   : nullptr;
}

}  // namespace

// --- The core library -------------------------------------------------------------------------------------

TiUIAutomationCoreLibrary::TiUIAutomationCoreLibrary()
    : TiDynamicLibrary({LibraryNameAttribute(UIAutomationCoreLibraryName)}) {
  // The two disconnect functions are missing on older Windows systems, so their pointers can be
  // null and must be tested before a call. The required ones below are called without such a test.
  TI_EXTERN(UiaDisconnectProvider, ExternAttribute(dlrOptional));
  TI_EXTERN(UiaDisconnectAllProviders, ExternAttribute(dlrOptional));
  TI_EXTERN(UiaHostProviderFromHwnd, ExternAttribute(dlrRequired));
  TI_EXTERN(UiaReturnRawElementProvider, ExternAttribute(dlrRequired));
  TI_EXTERN(UiaRaiseAutomationEvent, ExternAttribute(dlrRequired));
}

// Never loads the library, which suits teardown: a process that has not loaded it has nothing to
// disconnect.
TiUIAutomationCoreLibrary* TiUIAutomationCoreLibrary::Get() { return gLibrary.get(); }

TiUIAutomationCoreLibrary* TiUIAutomationCoreLibrary::LoadOrGet() {
  if (!gLibrary) {
    // A failed load leaves gLibrary empty, so the next call tries again and logs again. Only
    // EiDynamicLibraryError is turned into a null result; other exceptions reach the caller.
    try {
      gLibrary.reset(Create<TiUIAutomationCoreLibrary>());
    } catch (const EiDynamicLibraryError& e) {
      Log().Error(LogMaskException, u"Failed to load UIAutomationCore: %s", {e.Message()});
      return nullptr;
    }
  }
  return gLibrary.get();
}

void TiUIAutomationCoreLibrary::Unload() {
  // The disconnect must come before the reset, because the function pointer belongs to the library
  // object that the reset destroys. A LoadOrGet after this would load the library anew.
  if (gLibrary && gLibrary->UiaDisconnectAllProviders) gLibrary->UiaDisconnectAllProviders();
  gLibrary.reset();
}

void uTifmxUIAutomation_Finalize() { TiUIAutomationCoreLibrary::Unload(); }

// --- Names ----------------------------------------------------------------------------------------------

CONTROLTYPEID ToUIAControlTypeId(TifmxAccessibleControlType aType) {
  using T = TifmxAccessibleControlType;
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new one. Unknown, and a value outside the enumeration, end as the custom control type.
  switch (aType) {
    case T::Button:
      return UIA_ButtonControlTypeId;
    case T::Calendar:
      return UIA_CalendarControlTypeId;
    case T::CheckBox:
      return UIA_CheckBoxControlTypeId;
    case T::ComboBox:
      return UIA_ComboBoxControlTypeId;
    case T::Edit:
      return UIA_EditControlTypeId;
    case T::Grid:
      return UIA_TableControlTypeId;
    case T::Group:
      return UIA_GroupControlTypeId;
    case T::Header:
      return UIA_HeaderControlTypeId;
    case T::Image:
      return UIA_ImageControlTypeId;
    case T::Link:
      return UIA_HyperlinkControlTypeId;
    case T::List:
      return UIA_ListControlTypeId;
    case T::ScrollBar:
      return UIA_ScrollBarControlTypeId;
    case T::StaticText:
      return UIA_TextControlTypeId;
    case T::TitleBar:
      return UIA_TitleBarControlTypeId;
    case T::ScrollBox:
      // UI Automation has no control type for a scroll box. A pane is the nearest, and the scroll
      // pattern tells clients that it scrolls.
      return UIA_PaneControlTypeId;
    case T::Unknown:
      break;
  }
  return UIA_CustomControlTypeId;
}

String NavigateDirectionName(int aDirection) {
  // The order must follow the NavigateDirection values, which start at 0 with Parent; index 3
  // gives FirstChild. The range test below keeps any other number from reading past the array.
  static const char16_t* const kNames[] = {u"Parent", u"NextSibling", u"PreviousSibling", u"FirstChild",
                                           u"LastChild"};
  return aDirection >= 0 && aDirection < 5 ? kNames[aDirection] : u"Unknown";
}

// --- The form provider ------------------------------------------------------------------------------------

TUIAutomationFormProvider::TUIAutomationFormProvider(TCommonCustomForm* aForm) : FForm(aForm) {
  // The registrar assigns the property id at run time, so it is stored for the control providers
  // to compare with. A failed registration throws out of the constructor; UIAutomationGetObject
  // catches and logs that, and the window gets no provider.
  if (!UIAutomationSkipPropertyRegistration) {
    IPtr<IUIAutomationRegistrar> registrar;
    PROPERTYID id = 0;
    if (CoCreateUIAutomationRegistrar(registrar, UIAutomationCoreLibraryName) != S_OK || !registrar ||
        registrar->RegisterProperty({TabStopPropertyGuid, TabStopPropertyName, UIAutomationType_Bool}, id) != S_OK)
      throw Exception(u"property registration failed");
    TabStopPropertyId = id;
  }
  // Subscribing comes last because a constructor that throws never gets its destructor run: an
  // earlier subscription would stay behind with a handler pointing at a dead object.
  FFocusSubscription = fmx::TMessageManager::DefaultManager().SubscribeToMessage<fmx::TFormChangingFocusControl>(
      [this](TObject* aSender, const fmx::TFormChangingFocusControl& aMessage) { FocusChanged(aSender, aMessage); });
}

TUIAutomationFormProvider::~TUIAutomationFormProvider() {
  // The handler captured this as a raw pointer, so it has to be gone before the object is.
  fmx::TMessageManager::DefaultManager().Unsubscribe(FFocusSubscription);
}

// Gives one provider per control, however often and by whatever route it is asked for. An element
// without a control has no key, so it gets a new provider at each call; the runtime id taken from
// the element's unique id lets clients recognise it as the same element.
IPtr<TUIAutomationControlProvider> TUIAutomationFormProvider::GetControlProvider(
    const IPtr<IifmxAccessibleControl>& aControl) {
  if (!aControl) return nullptr;
  TControl* control = aControl->GetFMXControl();
  if (control && FControlProviders.ContainsKey(control))
    return AsControlProvider(FControlProviders.Items(control));
  IPtr<TUIAutomationControlProvider> provider =
      MakeInterfaced<TUIAutomationControlProvider, TUIAutomationControlProvider>(
          IPtr<IUIAutomationFormProvider>(this), aControl);
  if (control) FControlProviders.Add(control, IPtr<IRawElementProviderSimple>(provider));
  return provider;
}

// Returns null for a control that has no accessible element, because GetControlProvider passes a
// null element through as null.
IPtr<TUIAutomationControlProvider> TUIAutomationFormProvider::ProviderForControl(TControl* aControl) {
  if (!aControl) return nullptr;
  // The cached provider first, so no element is looked up for it.
  if (FControlProviders.ContainsKey(aControl)) return AsControlProvider(FControlProviders.Items(aControl));
  return GetControlProvider(AccessibleControlOf(aControl));
}

// Asks for the element even when aControl has a cached provider. The cache is then searched by the
// control that the element reports, not by aControl itself.
IPtr<TUIAutomationControlProvider> TUIAutomationFormProvider::ProviderForFocusedControl(TControl* aControl) {
  return aControl ? GetControlProvider(AccessibleControlOf(aControl)) : nullptr;
}

void TUIAutomationFormProvider::FocusChanged(TObject* aSender, const fmx::TFormChangingFocusControl& aMessage) {
  // The root sends the message before the move and after it; a screen reader hears of it once,
  // naming the control that has the focus now.
  if (aSender != FForm.Get() || !aMessage.IsChanged) return;
  try {
    // When the focus goes to nothing, or to a control without an accessible element, there is no
    // provider to name and no event is raised.
    const IPtr<TUIAutomationControlProvider> provider = ProviderForFocusedControl(aMessage.NewFocusedControl.Get());
    if (!provider) return;
    if (TiUIAutomationCoreLibrary* library = TiUIAutomationCoreLibrary::LoadOrGet())
      library->UiaRaiseAutomationEvent(provider.get(), UIA_AutomationFocusChangedEventId);
  } catch (const Exception& e) {
    // The focus has moved already: a screen reader missing the event must not undo it.
    Log().Error(LogMaskException, u"UI Automation focus event failed: %s", {e.Message()});
  }
}

HRESULT TUIAutomationFormProvider::Get_ProviderOptions(int& pRetVal) {
  pRetVal = UIAProviderOptions;
  return S_OK;
}

HRESULT TUIAutomationFormProvider::GetPatternProvider(PATTERNID, IPtr<IInterface>& pRetVal) {
  // A null provider with S_OK is how UI Automation is told that a pattern is not supported; an
  // error code would mean that the request itself failed.
  pRetVal = nullptr;
  return S_OK;
}

HRESULT TUIAutomationFormProvider::GetPropertyValue(PROPERTYID propertyId, UiaVariant& pRetVal) {
  TCommonCustomForm* form = FForm.Get();
  if (!form) return UIA_E_ELEMENTNOTAVAILABLE;
  Log().Debug(LogMaskA11y, u"FormProvider(%s).GetPropertyValue(%d)", {AccessibleDebugName(form), propertyId});
  // An empty variant with S_OK means that this provider has no value for the property. UI
  // Automation can then take it from the host window's provider, as with the name, which is not
  // among the cases below.
  pRetVal = std::monostate{};
  switch (propertyId) {
    case UIA_ControlTypePropertyId:
      // The cast settles which alternative of the variant is filled, whatever type the constant
      // has.
      pRetVal = std::int32_t(UIA_WindowControlTypeId);
      break;
    case UIA_AutomationIdPropertyId:
      pRetVal = form->Name();
      break;
    case UIA_ClassNamePropertyId:
      pRetVal = form->ClassName();
      break;
    case UIA_IsOffscreenPropertyId:
      pRetVal = !form->Visible();
      break;
    case UIA_ProviderDescriptionPropertyId:
      pRetVal = String(u"TUIAutomationFormProvider");
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT TUIAutomationFormProvider::Get_HostRawElementProvider(IPtr<IRawElementProviderSimple>& pRetVal) {
  pRetVal = nullptr;
  TiUIAutomationCoreLibrary* library = TiUIAutomationCoreLibrary::LoadOrGet();
  if (!library) return E_FAIL;
  TCommonCustomForm* form = FForm.Get();
  // The host provider is built from the window handle, so a form whose window has not been created
  // counts as not available.
  if (!form || !form->Handle()) return UIA_E_ELEMENTNOTAVAILABLE;
  IRawElementProviderSimple* host = nullptr;
  const HRESULT result = library->UiaHostProviderFromHwnd(form->Handle()->Wnd(), &host);
  // The function hands over a reference already counted for the caller. Adopt takes it without
  // adding another; a plain assignment would leak one. On failure host is still null and so is the
  // result.
  pRetVal = IPtr<IRawElementProviderSimple>::Adopt(host);
  return result;
}

HRESULT TUIAutomationFormProvider::Navigate(NavigateDirection direction, IPtr<IRawElementProviderFragment>& pRetVal) {
  TCommonCustomForm* form = FForm.Get();
  if (!form) return UIA_E_ELEMENTNOTAVAILABLE;
  pRetVal = nullptr;
  TControl* found = nullptr;
  // Only the ways down are answered here. The form is the fragment root, so its parent and
  // siblings are those of the host window, and UI Automation finds them itself.
  if (direction == NavigateDirection_FirstChild || direction == NavigateDirection_LastChild) {
    const std::vector<fmx::TFmxObject*>& children = form->Children();
    const int count = int(children.size());
    const bool first = direction == NavigateDirection_FirstChild;
    // Searches from the end that was asked for and skips children that are not accessible. With
    // four children, LastChild tries the indexes 3, 2, 1, 0 and stops at the first hit.
    for (int i = 0; i < count && !found; ++i) found = AccessibleControlOrNil(children[first ? i : count - 1 - i]);
  }
  if (found) {
    pRetVal = ProviderForControl(found);
    Log().Info(LogMaskA11y, u"FormProvider(%s).Navigate(%s) -> %s",
               {AccessibleDebugName(form), NavigateDirectionName(direction), AccessibleDebugName(found)});
  } else {
    Log().Info(LogMaskA11y, u"FormProvider(%s).Navigate(%s) -> nil",
               {AccessibleDebugName(form), NavigateDirectionName(direction)});
  }
  return S_OK;
}

HRESULT TUIAutomationFormProvider::GetRuntimeId(UiaIntArray& pRetVal) {
  // The host window supplies it.
  pRetVal.reset();
  return S_OK;
}

HRESULT TUIAutomationFormProvider::get_BoundingRectangle(UiaRect& pRetVal) {
  TCommonCustomForm* form = FForm.Get();
  if (!form) return UIA_E_ELEMENTNOTAVAILABLE;
  const fmx::TRect bounds = form->Bounds();
  pRetVal = {double(bounds.Left), double(bounds.Top), double(bounds.Width()), double(bounds.Height())};
  return S_OK;
}

HRESULT TUIAutomationFormProvider::GetEmbeddedFragmentRoots(
    std::optional<std::vector<IPtr<IRawElementProviderSimple>>>& pRetVal) {
  // An empty optional, not an empty array, says that no other fragment roots are embedded in the
  // form.
  pRetVal.reset();
  return S_OK;
}

HRESULT TUIAutomationFormProvider::SetFocus() {
  TCommonCustomForm* form = FForm.Get();
  if (!form) return UIA_E_ELEMENTNOTAVAILABLE;
  form->BringToFront();
  // The focus is meant for the form itself, so none of its controls is left as the focused one.
  form->SetFocused(nullptr);
  return S_OK;
}

HRESULT TUIAutomationFormProvider::Get_FragmentRoot(IPtr<IRawElementProviderFragmentRoot>& pRetVal) {
  pRetVal = this;
  return S_OK;
}

HRESULT TUIAutomationFormProvider::ElementProviderFromPoint(double x, double y,
                                                           IPtr<IRawElementProviderFragment>& pRetVal) {
  TCommonCustomForm* form = FForm.Get();
  if (!form) return UIA_E_ELEMENTNOTAVAILABLE;
  // UI Automation passes screen coordinates, narrowed here to the float that FMX points use. A
  // point that hits no element yields a null provider with S_OK, not an error.
  const IPtr<IifmxAccessibleControl> element = AccessibleHitTestForm(form, fmx::TPointF(float(x), float(y)));
  Log().Info(LogMaskA11y, u"FormProvider(%s).ElementProviderFromPoint(%f, %f) -> %s",
             {AccessibleDebugName(form), x, y, element ? element->GetDebugName() : String(u"nil")});
  pRetVal = GetControlProvider(element);
  return S_OK;
}

HRESULT TUIAutomationFormProvider::GetFocus(IPtr<IRawElementProviderFragment>& pRetVal) {
  TCommonCustomForm* form = FForm.Get();
  if (!form) return UIA_E_ELEMENTNOTAVAILABLE;
  // With no control focused the answer is null and S_OK. The same lookup as in FocusChanged is
  // used, so the event and this query name the same provider.
  pRetVal = ProviderForFocusedControl(form->Focused());
  return S_OK;
}

// --- The control provider -------------------------------------------------------------------------------

TUIAutomationControlProvider::TUIAutomationControlProvider(const IPtr<IUIAutomationFormProvider>& aRoot,
                                                           const IPtr<IifmxAccessibleControl>& aControl)
    : FControl(aControl), FRoot(aRoot), FID(aControl->GetUniqueID()) {
  // The initializers call aControl without a test, so it must not be null; GetControlProvider sees
  // to that. The unique id is read once, which keeps the runtime id constant for the provider's
  // lifetime.
  Log().Info(LogMaskA11y, u"ControlProvider(%s).Create -> %x,%x",
             {FControl->GetDebugName(), FID.Parts[0], FID.Parts[1]});
}

// Looks for an interface first on the element and then on its control, so an element can override
// what the control offers. aTarget may be used only after S_OK. A missing control gives
// UIA_E_ELEMENTNOTAVAILABLE, a control without the interface UIA_E_NOTSUPPORTED.
template <class I>
HRESULT TUIAutomationControlProvider::Target(IPtr<I>& aTarget) {
  if (Supports<I>(FControl, aTarget)) return S_OK;
  TControl* control = FControl->GetFMXControl();
  if (!control) return UIA_E_ELEMENTNOTAVAILABLE;
  return Supports<I>(control, aTarget) ? S_OK : UIA_E_NOTSUPPORTED;
}

// AbsoluteEnabled takes the parents into account: a button that is enabled itself but sits on a
// disabled panel is refused.
HRESULT TUIAutomationControlProvider::CheckEnabled() {
  TControl* control = FControl->GetFMXControl();
  if (!control) return UIA_E_ELEMENTNOTAVAILABLE;
  return control->AbsoluteEnabled() ? S_OK : UIA_E_ELEMENTNOTENABLED;
}

HRESULT TUIAutomationControlProvider::Get_ProviderOptions(int& pRetVal) {
  pRetVal = UIAProviderOptions;
  return S_OK;
}

HRESULT TUIAutomationControlProvider::GetPatternProvider(PATTERNID patternId, IPtr<IInterface>& pRetVal) {
  Log().Debug(LogMaskA11y, u"ControlProvider(%s).GetPatternProvider(%d)", {FControl->GetDebugName(), patternId});
  TControl* control = FControl->GetFMXControl();
  // Asks the element and then the control, in the order Target uses, so that a pattern offered
  // here can be served when its methods are called.
  const bool supported =
      SupportsPattern(FControl->ImplementingObject(), patternId) || (control && SupportsPattern(control, patternId));
  // This object implements the pattern interfaces itself, so it returns itself. It has several
  // interface bases, and the cast picks one of them to make the conversion unambiguous.
  pRetVal = supported ? IPtr<IInterface>(static_cast<IRawElementProviderSimple*>(this)) : nullptr;
  return S_OK;
}

HRESULT TUIAutomationControlProvider::GetPropertyValue(PROPERTYID propertyId, UiaVariant& pRetVal) {
  Log().Debug(LogMaskA11y, u"ControlProvider(%s).GetPropertyValue(%d)", {FControl->GetDebugName(), propertyId});
  pRetVal = std::monostate{};
  TControl* control = FControl->GetFMXControl();
  bool flag = false;
  // This first switch holds the properties that can be answered without a control, and each case
  // returns. The second switch is reached only by the others and needs the control; without one,
  // their value stays empty.
  switch (propertyId) {
    case UIA_ControlTypePropertyId:
      pRetVal = std::int32_t(ToUIAControlTypeId(FControl->GetControlType()));
      return S_OK;
    case UIA_NamePropertyId:
      // With UIAutomationNameFromId the automation name takes the place of the readable text. The
      // text is then not lost: it moves to the item status below.
      pRetVal = UIAutomationNameFromId ? FControl->GetAutomationName() : AccessibleText(FControl);
      return S_OK;
    case UIA_AutomationIdPropertyId:
      pRetVal = FControl->GetAutomationName();
      return S_OK;
    case UIA_ClassNamePropertyId:
      // The control's class tells a client more than that of the element wrapping it, so the
      // element's own class is used only when there is no control.
      if (control)
        pRetVal = control->ClassName();
      else if (TObject* object = FControl->ImplementingObject())
        pRetVal = object->ClassName();
      return S_OK;
    case UIA_IsControlElementPropertyId:
    case UIA_IsContentElementPropertyId:
      pRetVal = true;
      return S_OK;
    case UIA_FrameworkIdPropertyId:
      pRetVal = String(u"FMX");
      return S_OK;
    case UIA_ItemStatusPropertyId:
      if (UIAutomationNameFromId) pRetVal = AccessibleText(FControl);
      return S_OK;
    case UIA_ProviderDescriptionPropertyId:
      pRetVal = String(u"TUIAutomationControlProvider");
      return S_OK;
    case UIA_IsKeyboardFocusablePropertyId:
      // Answered in the first switch so that an element without a control reports a definite false
      // instead of an empty value.
      pRetVal = control && control->CanFocus();
      return S_OK;
    default:
      break;
  }
  if (!control) return S_OK;
  switch (propertyId) {
    case UIA_IsEnabledPropertyId:
      pRetVal = control->Enabled();
      break;
    case UIA_HelpTextPropertyId:
      pRetVal = control->Hint();
      break;
    case UIA_IsPasswordPropertyId:
      // The property must be read before flag is looked at, so the order of the operands matters.
      // A control without a Password property reports false.
      pRetVal = RttiBoolean(control, u"Password", flag) && flag;
      break;
    case UIA_IsOffscreenPropertyId:
      pRetVal = !(control->Visible() && control->ParentedVisible());
      break;
    case UIA_IsRequiredForFormPropertyId:
      pRetVal = RttiBoolean(control, u"Required", flag) && flag;
      break;
    case UIA_AriaPropertiesPropertyId:
      // ARIA properties travel as name=value text: a tab order of 3 gives "tabindex=3".
      pRetVal = Format(u"tabindex=%d", {control->TabOrder()});
      break;
    default:
      // The id is known only at run time and so cannot be a case label. Zero means that the
      // property was not registered and must not match a request.
      if (TabStopPropertyId != 0 && propertyId == TabStopPropertyId) pRetVal = control->TabStop();
      break;
  }
  return S_OK;
}

HRESULT TUIAutomationControlProvider::Get_HostRawElementProvider(IPtr<IRawElementProviderSimple>& pRetVal) {
  Log().Debug(LogMaskA11y, u"ControlProvider(%s).Get_HostRawElementProvider", {FControl->GetDebugName()});
  // Only the form has a window to host it. A null host tells UI Automation that this element lives
  // inside the fragment.
  pRetVal = nullptr;
  return S_OK;
}

HRESULT TUIAutomationControlProvider::GetEmbeddedFragmentRoots(
    std::optional<std::vector<IPtr<IRawElementProviderSimple>>>& pRetVal) {
  Log().Debug(LogMaskA11y, u"ControlProvider(%s).GetEmbeddedFragmentRoots", {FControl->GetDebugName()});
  pRetVal.reset();
  return S_OK;
}

HRESULT TUIAutomationControlProvider::GetRuntimeId(UiaIntArray& pRetVal) {
  // A zero identity cannot tell elements apart, so no runtime id is built from it.
  if (FID.IsZero()) {
    Log().Info(LogMaskA11y, u"ControlProvider(%s).GetRuntimeId -> UIA_E_ELEMENTNOTAVAILABLE",
               {FControl->GetDebugName()});
    pRetVal.reset();
    return UIA_E_ELEMENTNOTAVAILABLE;
  }
  Log().Info(LogMaskA11y, u"ControlProvider(%s).GetRuntimeId -> %x,%x",
             {FControl->GetDebugName(), FID.Parts[0], FID.Parts[1]});
  // The identity's four 32-bit words in memory order: each 64-bit part low word first.
  std::vector<std::int32_t> id{UiaAppendRuntimeId};
  // The leading UiaAppendRuntimeId makes UI Automation add the part that identifies the window. A
  // part of 0x0000000100000002 then adds 2 and 1. Words with the top bit set become negative
  // numbers with the same bits: 0xFFFFFFFF is stored as -1.
  for (const std::uint64_t part : FID.Parts) {
    id.push_back(std::int32_t(std::uint32_t(part)));
    id.push_back(std::int32_t(std::uint32_t(part >> 32)));
  }
  pRetVal = std::move(id);
  return S_OK;
}

HRESULT TUIAutomationControlProvider::get_BoundingRectangle(UiaRect& pRetVal) {
  // The element supplies its own bounds, so this also works for one without a control. UI
  // Automation expects them in screen coordinates.
  pRetVal = ToUiaRect(FControl->GetScreenBounds());
  Log().Info(LogMaskA11y, u"ControlProvider(%s).get_BoundingRectangle -> x:%f y:%f w:%f h:%f",
             {FControl->GetDebugName(), pRetVal.left, pRetVal.top, pRetVal.width, pRetVal.height});
  return S_OK;
}

HRESULT TUIAutomationControlProvider::Get_FragmentRoot(IPtr<IRawElementProviderFragmentRoot>& pRetVal) {
  pRetVal = FRoot.Get();
  return S_OK;
}

HRESULT TUIAutomationControlProvider::Navigate(NavigateDirection direction,
                                               IPtr<IRawElementProviderFragment>& pRetVal) {
  pRetVal = nullptr;
  // Held in a local so that the form provider stays alive during the call. If it is null, every
  // direction answers nil with S_OK.
  const IPtr<IUIAutomationFormProvider> root = FRoot.Get();
  IPtr<IifmxAccessibleControl> target;
  String targetName = u"nil";
  switch (direction) {
    case NavigateDirection_Parent: {
      const IPtr<IifmxAccessibleControl> parent = FControl->GetParent();
      TControl* control = FControl->GetFMXControl();
      // A parent element counts only if it has a control. Otherwise the step up leads to the form,
      // provided that the control sits directly on it; in the remaining cases the parent is null.
      if (parent && parent->GetFMXControl()) {
        target = parent;
      } else if (auto* form = control ? dynamic_cast<TCommonCustomForm*>(control->Parent()) : nullptr; form && root) {
        // The form provider is known here by another interface, so a cross cast is needed to reach
        // its fragment interface. target stays null, so the common code below leaves this result
        // alone.
        pRetVal = IPtr<IRawElementProviderFragment>(dynamic_cast<IRawElementProviderFragment*>(root.get()));
        targetName = AccessibleDebugName(form);
      }
      break;
    }
    case NavigateDirection_NextSibling:
      target = FindAccessibleSibling(FControl, 1);
      break;
    case NavigateDirection_PreviousSibling:
      target = FindAccessibleSibling(FControl, -1);
      break;
    case NavigateDirection_FirstChild:
      target = FindAccessibleChild(FControl, 0, 1);
      break;
    case NavigateDirection_LastChild:
      // The last child is sought backwards, from start index -1 with step -1; the first one
      // forwards from 0.
      target = FindAccessibleChild(FControl, -1, -1);
      break;
  }
  if (target && root) {
    // Going through the form provider returns the cached provider of a control that was visited
    // before, instead of a second one for it.
    pRetVal = root->GetControlProvider(target);
    targetName = target->GetDebugName();
  }
  Log().Debug(LogMaskA11y, u"ControlProvider(%s).Navigate(%s) -> %s",
              {FControl->GetDebugName(), NavigateDirectionName(direction), pRetVal ? targetName : String(u"nil")});
  return S_OK;
}

HRESULT TUIAutomationControlProvider::SetFocus() {
  TControl* control = FControl->GetFMXControl();
  if (!control) return UIA_E_ELEMENTNOTAVAILABLE;
  control->SetFocus();
  return S_OK;
}

HRESULT TUIAutomationControlProvider::Invoke() {
  TControl* control = FControl->GetFMXControl();
  // A control taken off its form can outlive it in a client's hands, so it must still have a form
  // as its root to be invoked.
  if (!control || !dynamic_cast<TCommonCustomForm*>(control->Root())) return UIA_E_ELEMENTNOTAVAILABLE;
  IPtr<IifmxHasAccessibleInvoke> invoke;
  const HRESULT found = Target(invoke);
  // The click handler is only the fallback: where IifmxHasAccessibleInvoke is found, OnClick is
  // not called from here.
  TControl* clickable = found == S_OK ? nullptr : ClickableControl(control);
  if (found != S_OK && !clickable) return found;
  // Support is tested before the enabled state, so a disabled control that cannot be invoked at
  // all reports UIA_E_NOTSUPPORTED, not UIA_E_ELEMENTNOTENABLED.
  if (const HRESULT enabled = CheckEnabled(); enabled != S_OK) return enabled;
  // invoke is set only if Target succeeded. Otherwise clickable is not null, because the test
  // above has returned when both were missing.
  if (invoke)
    invoke->AccessibleInvoke();
  else
    clickable->OnClick(clickable);
  return S_OK;
}

// --- Value ---

bool TUIAutomationControlProvider::IsReadOnly() {
  // The first source that has an answer decides: the Editable state of IqarnBase, then a boolean
  // ReadOnly property, then whether there is a value interface to write to. A control with
  // Editable false is read-only even if its ReadOnly property says false.
  IPtr<IqarnValue> value;
  const bool hasValue = Target(value) == S_OK;
  TControl* control = FControl->GetFMXControl();
  if (!control) return !hasValue;
  IPtr<IqarnBase> base;
  if (TqarnInterfaces::QueryiBase(control, base) && base) return !base->GetEditable();
  bool readOnly = false;
  if (RttiBoolean(control, u"ReadOnly", readOnly)) return readOnly;
  return !hasValue;
}

HRESULT TUIAutomationControlProvider::Get_Value(String& pRetVal) {
  IPtr<IqarnValue> value;
  // Tries three sources in turn: the typed value, the accessible text, and last the control's Text
  // property.
  HRESULT result = Target(value);
  if (result == S_OK) {
    pRetVal = value->GetiValue();
    return S_OK;
  }
  IPtr<IifmxHasAccessibleText> text;
  result = Target(text);
  if (result == S_OK) {
    pRetVal = text->GetAccessibleText();
    return S_OK;
  }
  if (TControl* control = FControl->GetFMXControl()) {
    String property;
    // The outcome of the conversion is ignored on purpose of the fallback: a control without a
    // Text property yields an empty string and S_OK.
    GetRttiPropertyValue(control, u"Text").TryAsType(property);
    pRetVal = property;
    return S_OK;
  }
  // Reached only for an element without a control, so the error is UIA_E_ELEMENTNOTAVAILABLE from
  // Target.
  return result;
}

HRESULT TUIAutomationControlProvider::SetValue(const String& val) {
  IPtr<IqarnValue> value;
  // Unlike Get_Value there is no fallback to text, since only IqarnValue can be written. The
  // enabled test that follows needs a control, so an element without one is refused even if it has
  // a value.
  const HRESULT result = Target(value);
  if (result != S_OK) return result;
  // Result fields and other read-only or disabled controls keep their value.
  if (const HRESULT enabled = CheckEnabled(); enabled != S_OK) return enabled;
  if (IsReadOnly()) return UIA_E_INVALIDOPERATION;
  value->SetiValue(val);
  return S_OK;
}

HRESULT TUIAutomationControlProvider::Get_IsReadOnly(BOOL& pRetVal) {
  pRetVal = IsReadOnly() ? TRUE : FALSE;
  return S_OK;
}

// --- Toggle ---

HRESULT TUIAutomationControlProvider::ToggleObject(TObject* aObject) {
  // Reads the state and writes its opposite, so only two states exist. A property that can be read
  // but not set ends in the same UIA_E_NOTSUPPORTED as a missing one.
  bool checked = false;
  if (!RttiBoolean(aObject, u"IsChecked", checked)) return UIA_E_NOTSUPPORTED;
  return SetRttiPropertyValue(aObject, u"IsChecked", TValue::From(!checked)) ? S_OK : UIA_E_NOTSUPPORTED;
}

HRESULT TUIAutomationControlProvider::Toggle() {
  TControl* control = FControl->GetFMXControl();
  bool checked = false;
  TObject* target = FControl->ImplementingObject();
  // Finds the object that owns IsChecked, the element before the control. The value read is
  // dropped, because ToggleObject reads it again just before the change.
  if (!RttiBoolean(target, u"IsChecked", checked)) {
    if (!control) return UIA_E_ELEMENTNOTAVAILABLE;
    if (!RttiBoolean(control, u"IsChecked", checked)) return UIA_E_NOTSUPPORTED;
    target = control;
  }
  // Both tests depend on the control. An element that has its own IsChecked and no control is
  // toggled without them.
  if (control) {
    if (const HRESULT enabled = CheckEnabled(); enabled != S_OK) return enabled;
    if (IsReadOnly()) return UIA_E_INVALIDOPERATION;
  }
  return ToggleObject(target);
}

HRESULT TUIAutomationControlProvider::Get_ToggleState(ToggleState& pRetVal) {
  bool checked = false;
  // Searches in the same order as Toggle, so the state reported belongs to the object that Toggle
  // would change.
  if (!RttiBoolean(FControl->ImplementingObject(), u"IsChecked", checked)) {
    TControl* control = FControl->GetFMXControl();
    if (!control) return UIA_E_ELEMENTNOTAVAILABLE;
    if (!RttiBoolean(control, u"IsChecked", checked)) return UIA_E_NOTSUPPORTED;
  }
  pRetVal = checked ? ToggleState_On : ToggleState_Off;
  return S_OK;
}

// --- Expand and collapse ---

HRESULT TUIAutomationControlProvider::SetExpandCollapse(ExpandCollapseState aState) {
  IPtr<IifmxAccessibleExpandCollapse> target;
  HRESULT result = Target(target);
  // Each step runs only if the one before gave S_OK, so target is not touched when it was not
  // found and the first error is the one returned.
  if (result == S_OK) result = CheckEnabled();
  if (result == S_OK) target->SetExpandCollapseState(aState);
  return result;
}

HRESULT TUIAutomationControlProvider::Expand() { return SetExpandCollapse(ExpandCollapseState_Expanded); }

HRESULT TUIAutomationControlProvider::Collapse() { return SetExpandCollapse(ExpandCollapseState_Collapsed); }

HRESULT TUIAutomationControlProvider::Get_ExpandCollapseState(ExpandCollapseState& pRetVal) {
  IPtr<IifmxAccessibleExpandCollapse> target;
  const HRESULT result = Target(target);
  // Without the interface the state is set to leaf node, while the error is still returned.
  const int state = result == S_OK ? target->GetExpandCollapseState() : ExpandCollapseState_LeafNode;
  // The element reports its state as a plain int, so the range is tested before the cast.
  // Collapsed to PartiallyExpanded are 0 to 2; a 7 or a -1 becomes a leaf node.
  pRetVal = state >= ExpandCollapseState_Collapsed && state <= ExpandCollapseState_PartiallyExpanded
                ? ExpandCollapseState(state)
                : ExpandCollapseState_LeafNode;
  return result;
}

// --- Scroll ---

template <class F>
HRESULT TUIAutomationControlProvider::WithScrollBox(F&& aAction) {
  // Runs the action only when a scroll box was found. Otherwise the error is returned and the
  // getters below leave their output parameter as the caller had it.
  IPtr<IifmxAccessibleScrollBox> target;
  const HRESULT result = Target(target);
  if (result == S_OK) aAction(*target);
  return result;
}

HRESULT TUIAutomationControlProvider::Scroll(ScrollAmount horizontalAmount, ScrollAmount verticalAmount) {
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) {
    aBox.ScrollBy(ScrollDelta(horizontalAmount), ScrollDelta(verticalAmount), true);
  });
}

HRESULT TUIAutomationControlProvider::SetScrollPercent(double horizontalPercent, double verticalPercent) {
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) {
    // Both axes are set in one call, X for horizontal and Y for vertical. The percentages are
    // passed on as received, with no range test here.
    aBox.SetScrollPercentage(fmx::TPointF(float(horizontalPercent), float(verticalPercent)));
  });
}

HRESULT TUIAutomationControlProvider::Get_HorizontalScrollPercent(double& pRetVal) {
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) { pRetVal = aBox.GetScrollPercentage().X; });
}

HRESULT TUIAutomationControlProvider::Get_VerticalScrollPercent(double& pRetVal) {
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) { pRetVal = aBox.GetScrollPercentage().Y; });
}

HRESULT TUIAutomationControlProvider::Get_HorizontalViewSize(double& pRetVal) {
  // The size is the visible share of the content as a percentage, not a length in pixels.
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) { pRetVal = aBox.GetViewportPercentage().Width(); });
}

HRESULT TUIAutomationControlProvider::Get_VerticalViewSize(double& pRetVal) {
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) { pRetVal = aBox.GetViewportPercentage().Height(); });
}

HRESULT TUIAutomationControlProvider::Get_HorizontallyScrollable(BOOL& pRetVal) {
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) {
    const fmx::TScrollDirections directions = aBox.GetScrollDirections();
    // Both has to be tested for each axis on its own, since the directions are single values and
    // not flags combined by bits.
    pRetVal = directions == fmx::TScrollDirections::Both || directions == fmx::TScrollDirections::Horizontal;
  });
}

HRESULT TUIAutomationControlProvider::Get_VerticallyScrollable(BOOL& pRetVal) {
  return WithScrollBox([&](IifmxAccessibleScrollBox& aBox) {
    const fmx::TScrollDirections directions = aBox.GetScrollDirections();
    pRetVal = directions == fmx::TScrollDirections::Both || directions == fmx::TScrollDirections::Vertical;
  });
}

// --- The window hook's part -------------------------------------------------------------------------------

LRESULT UIAutomationGetObject(HWND aWnd, WPARAM wParam, LPARAM lParam, TifmxPlatformHookContext& aContext) {
  // lParam names the kind of object wanted, and other kinds, such as those of the older
  // accessibility interface, are not served here. A result of 0 says that no provider was
  // returned.
  if (lParam != UiaRootObjectId || !UIAutomationEnabled) return 0;
  try {
    // The library comes first, so a system that lacks it gets no form provider and no focus
    // subscription.
    TiUIAutomationCoreLibrary* library = TiUIAutomationCoreLibrary::LoadOrGet();
    if (!library) return 0;
    IPtr<IRawElementProviderSimple> provider;
    // Reusing the stored provider keeps its cache of control providers and a single focus
    // subscription for the window. A new one for each request would announce every focus change
    // several times.
    if (!Supports<IRawElementProviderSimple>(aContext.AccessibilityInterface(), provider)) {
      TCommonCustomForm* form = FormOf(aContext);
      if (!form) return 0;
      provider = MakeInterfaced<IRawElementProviderSimple, TUIAutomationFormProvider>(form);
      aContext.SetAccessibilityInterface(IPtr<IInterface>(provider));
    }
    // The result is an encoded value that UI Automation expects back from the window procedure, so
    // it must be returned unchanged.
    return library->UiaReturnRawElementProvider(aWnd, wParam, lParam, provider.get());
  } catch (const Exception& e) {
    // A window procedure is a platform callback: nothing may escape it.
    Log().Error(LogMaskException, u"No UI Automation provider for the window: %s", {e.Message()});
  } catch (const std::exception& e) {
    Log().Error(LogMaskException, u"No UI Automation provider for the window: %s", {FromUtf8(e.what())});
  }
  return 0;
}

void UIAutomationReleaseWindow(HWND aWnd, TifmxPlatformHookContext& aContext) {
  IPtr<IRawElementProviderSimple> provider;
  // Without a provider in the context no client has asked for this window, and there is nothing to
  // release.
  if (!Supports<IRawElementProviderSimple>(aContext.AccessibilityInterface(), provider)) return;
  if (TiUIAutomationCoreLibrary* library = TiUIAutomationCoreLibrary::Get()) {
    // A call with zeros and a null provider tells UI Automation that the window is going away and
    // that it can drop what it holds for it.
    library->UiaReturnRawElementProvider(aWnd, 0, 0, nullptr);
    // The local reference keeps the provider alive through the disconnect and until this function
    // ends, even after the context has let go of it.
    if (library->UiaDisconnectProvider) library->UiaDisconnectProvider(provider.get());
  }
  aContext.SetAccessibilityInterface(nullptr);
}
