// The framework's UI Automation providers, which expose a window's accessible elements to screen
// readers: one fragment-root provider per window and one provider per element, living in the
// program's process and called on the main thread. The core library is loaded on demand, the
// first time a window is asked for its provider while UIAutomationEnabled is on; nothing in the
// program turns it on, so until something does no provider exists and nothing is loaded.
//
// Rectangles and points are the UI layer's screen coordinates, which are screen pixels: they go
// to the core as they are.
//
// Actions through a provider are those the element has of its own: Invoke only where the element
// or its control has an invoke (buttons, check boxes, expanders), and Invoke, SetValue, Toggle,
// Expand and Collapse only on an enabled control; SetValue and Toggle also not on a read-only
// one. No click is ever simulated.
#pragma once

#include "base/utils/uTiDynamicLibrary.h"
#include "base/utils/uTiWeakComponentDictionary.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxPlatformHooks.Win.h"
#include "platform/uia/UIAutomationCore.h"

namespace fmx {
class TCommonCustomForm;
class TControl;
}  // namespace fmx

// --- Unit switches ---------------------------------------------------------------------------------
// Off by default; nothing in the program sets them.

// The window hook answers WM_GETOBJECT for the root object with the window's provider.
inline bool UIAutomationEnabled = false;
// Name answers the automation name and ItemStatus the accessible text.
inline bool UIAutomationNameFromId = false;
// The form provider registers no "TabStop" property.
inline bool UIAutomationSkipPropertyRegistration = false;
// The core library's file name (the platform's soname); tests point it elsewhere.
inline String UIAutomationCoreLibraryName = UIAutomationCoreLibraryFileName;

// The id the "TabStop" property was registered with; 0 until registered.
inline PROPERTYID TabStopPropertyId = 0;
inline constexpr TGUID TabStopPropertyGuid = GUIDLiteral("{E9D2CADC-DE51-4356-85DD-45BF3458440E}");
inline constexpr const char16_t* TabStopPropertyName = u"TabStop";

inline constexpr int UIAProviderOptions = ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading;

// --- The core library ------------------------------------------------------------------------------------

class TiUIAutomationCoreLibrary : public TiDynamicLibrary {
 public:
  TiUIAutomationCoreLibrary();

  // The shared instance, or nil while it is not loaded; never loads.
  static TiUIAutomationCoreLibrary* Get();
  // The shared instance, loaded on first use. A library that cannot be bound is logged ("Failed
  // to load UIAutomationCore: <message>", Error, Exception tag) and answers nil; the next call
  // tries again. Other errors pass on.
  static TiUIAutomationCoreLibrary* LoadOrGet();
  // Disconnects every provider (when that entry point is bound) and frees the shared instance.
  static void Unload();

  TUiaDisconnectProvider UiaDisconnectProvider = nullptr;
  TUiaDisconnectAllProviders UiaDisconnectAllProviders = nullptr;
  TUiaHostProviderFromHwnd UiaHostProviderFromHwnd = nullptr;
  TUiaReturnRawElementProvider UiaReturnRawElementProvider = nullptr;
  TUiaRaiseAutomationEvent UiaRaiseAutomationEvent = nullptr;
};

// --- Providers ------------------------------------------------------------------------------------------

class TUIAutomationControlProvider;

struct IUIAutomationFormProvider : virtual IRawElementProviderFragmentRoot {
  // The provider of the element: nil for nil; the cached one for an element over a control
  // that has one; else a new one, cached under its control when it has one.
  virtual IPtr<TUIAutomationControlProvider> GetControlProvider(const IPtr<IifmxAccessibleControl>& aControl) = 0;
};
DECLARE_INTERFACE_NO_GUID(IUIAutomationFormProvider);

// The window's provider: the fragment root of its elements.
class TUIAutomationFormProvider : public TInterfacedObject,
                                  public IRawElementProviderSimple,
                                  public IRawElementProviderFragment,
                                  public IUIAutomationFormProvider {
 public:
  // Registers the "TabStop" property first (unless UIAutomationSkipPropertyRegistration), which
  // raises Exception "property registration failed" when the registrar cannot be made or refuses.
  explicit TUIAutomationFormProvider(fmx::TCommonCustomForm* aForm);
  ~TUIAutomationFormProvider() override;

  // Nil once the window is gone; the provider then answers UIA_E_ELEMENTNOTAVAILABLE, since a
  // client may hold it longer than the window lives.
  fmx::TCommonCustomForm* Form() const { return FForm.Get(); }
  int ControlProviderCount() const { return FControlProviders.Count(); }

  IPtr<TUIAutomationControlProvider> GetControlProvider(const IPtr<IifmxAccessibleControl>& aControl) override;
  IPtr<TUIAutomationControlProvider> ProviderForControl(fmx::TControl* aControl);
  IPtr<TUIAutomationControlProvider> ProviderForFocusedControl(fmx::TControl* aControl);

  // IRawElementProviderSimple
  HRESULT Get_ProviderOptions(int& pRetVal) override;
  HRESULT GetPatternProvider(PATTERNID patternId, IPtr<IInterface>& pRetVal) override;
  HRESULT GetPropertyValue(PROPERTYID propertyId, UiaVariant& pRetVal) override;
  HRESULT Get_HostRawElementProvider(IPtr<IRawElementProviderSimple>& pRetVal) override;
  // IRawElementProviderFragment
  HRESULT Navigate(NavigateDirection direction, IPtr<IRawElementProviderFragment>& pRetVal) override;
  HRESULT GetRuntimeId(UiaIntArray& pRetVal) override;
  HRESULT get_BoundingRectangle(UiaRect& pRetVal) override;
  HRESULT GetEmbeddedFragmentRoots(std::optional<std::vector<IPtr<IRawElementProviderSimple>>>& pRetVal) override;
  HRESULT SetFocus() override;
  HRESULT Get_FragmentRoot(IPtr<IRawElementProviderFragmentRoot>& pRetVal) override;
  // IRawElementProviderFragmentRoot
  HRESULT ElementProviderFromPoint(double x, double y, IPtr<IRawElementProviderFragment>& pRetVal) override;
  HRESULT GetFocus(IPtr<IRawElementProviderFragment>& pRetVal) override;

 private:
  // After a focus move of this window, once: the new focused control's focus event.
  void FocusChanged(TObject* aSender, const fmx::TFormChangingFocusControl& aMessage);

  TWeak<fmx::TCommonCustomForm> FForm;
  TiWeakComponentDictionary<IPtr<IRawElementProviderSimple>> FControlProviders;
  int FFocusSubscription = 0;
};

// The provider of one element.
class TUIAutomationControlProvider : public TInterfacedObject,
                                     public IValueProvider,
                                     public IToggleProvider,
                                     public IScrollProvider,
                                     public IInvokeProvider,
                                     public IExpandCollapseProvider,
                                     public IRawElementProviderFragment,
                                     public IRawElementProviderSimple {
 public:
  TUIAutomationControlProvider(const IPtr<IUIAutomationFormProvider>& aRoot,
                               const IPtr<IifmxAccessibleControl>& aControl);

  const IPtr<IifmxAccessibleControl>& Control() const { return FControl; }

  // IInvokeProvider
  virtual HRESULT Invoke() override;
  // IRawElementProviderSimple
  HRESULT Get_ProviderOptions(int& pRetVal) override;
  HRESULT GetPatternProvider(PATTERNID patternId, IPtr<IInterface>& pRetVal) override;
  HRESULT GetPropertyValue(PROPERTYID propertyId, UiaVariant& pRetVal) override;
  HRESULT Get_HostRawElementProvider(IPtr<IRawElementProviderSimple>& pRetVal) override;
  // IRawElementProviderFragment
  HRESULT Navigate(NavigateDirection direction, IPtr<IRawElementProviderFragment>& pRetVal) override;
  HRESULT GetRuntimeId(UiaIntArray& pRetVal) override;
  HRESULT get_BoundingRectangle(UiaRect& pRetVal) override;
  HRESULT GetEmbeddedFragmentRoots(std::optional<std::vector<IPtr<IRawElementProviderSimple>>>& pRetVal) override;
  HRESULT SetFocus() override;
  HRESULT Get_FragmentRoot(IPtr<IRawElementProviderFragmentRoot>& pRetVal) override;
  // IValueProvider
  HRESULT SetValue(const String& val) override;
  HRESULT Get_Value(String& pRetVal) override;
  HRESULT Get_IsReadOnly(BOOL& pRetVal) override;
  // IToggleProvider
  HRESULT Toggle() override;
  HRESULT Get_ToggleState(ToggleState& pRetVal) override;
  // IScrollProvider
  HRESULT Scroll(ScrollAmount horizontalAmount, ScrollAmount verticalAmount) override;
  HRESULT SetScrollPercent(double horizontalPercent, double verticalPercent) override;
  HRESULT Get_HorizontalScrollPercent(double& pRetVal) override;
  HRESULT Get_VerticalScrollPercent(double& pRetVal) override;
  HRESULT Get_HorizontalViewSize(double& pRetVal) override;
  HRESULT Get_VerticalViewSize(double& pRetVal) override;
  HRESULT Get_HorizontallyScrollable(BOOL& pRetVal) override;
  HRESULT Get_VerticallyScrollable(BOOL& pRetVal) override;
  // IExpandCollapseProvider
  HRESULT Expand() override;
  HRESULT Collapse() override;
  HRESULT Get_ExpandCollapseState(ExpandCollapseState& pRetVal) override;

 private:
  // The element's pattern interface, else its control's: S_OK when found, UIA_E_NOTSUPPORTED
  // when the control lacks it, UIA_E_ELEMENTNOTAVAILABLE without a control.
  template <class I>
  HRESULT Target(IPtr<I>& aTarget);
  // S_OK when the control may act now: UIA_E_ELEMENTNOTAVAILABLE without one,
  // UIA_E_ELEMENTNOTENABLED when it (or an ancestor) is disabled.
  HRESULT CheckEnabled();
  bool IsReadOnly();
  HRESULT ToggleObject(TObject* aObject);
  // Target, then CheckEnabled, then the new state.
  HRESULT SetExpandCollapse(ExpandCollapseState aState);
  // aAction on the scroll-box target when there is one; the lookup's result.
  template <class F>
  HRESULT WithScrollBox(F&& aAction);

  IPtr<IifmxAccessibleControl> FControl;
  TWeakInterface<IUIAutomationFormProvider> FRoot;
  TifmxAccessibilityID FID;
};

// The UI Automation control type of an element's type.
CONTROLTYPEID ToUIAControlTypeId(TifmxAccessibleControlType aType);
// "Parent", "NextSibling", "PreviousSibling", "FirstChild", "LastChild", else "Unknown".
String NavigateDirectionName(int aDirection);

// --- The window hook's part --------------------------------------------------------------------------------

// WM_GETOBJECT: for UiaRootObjectId while UIAutomationEnabled is on, the answer of the core for
// the window's provider (made on the first request and kept in the hook context); 0 otherwise,
// when the library cannot be loaded, and when the provider cannot be made (logged; nothing
// raises out of the window procedure).
LRESULT UIAutomationGetObject(HWND aWnd, WPARAM wParam, LPARAM lParam, TifmxPlatformHookContext& aContext);
// As the hook leaves the window: while the library is loaded, the window withdraws its provider
// and the provider is disconnected; the context lets go of it.
void UIAutomationReleaseWindow(HWND aWnd, TifmxPlatformHookContext& aContext);

// Disconnects every provider and frees the library, when it is loaded.
void uTifmxUIAutomation_Finalize();
