// The provider side of UI Automation, after the platform's UIAutomationCore.h: the interfaces a
// program implements so that screen readers and test clients can walk and drive its windows,
// the identifiers they exchange, and the entry points of the core library (loaded on demand by
// the program, so their types are here and the functions themselves in the library).
//
// Interfaces follow COM: every operation answers an HRESULT and hands its result through an out
// parameter; an object offers more interfaces through QueryInterface (Supports).
//
// Coordinates: every rectangle and point exchanged here is in screen pixels, the space of the UI
// layer's screen coordinates (a form's Bounds, ClientToScreen), so no side converts them again.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "platform/fmx/core/WinApi.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysString.h"

// --- Results -----------------------------------------------------------------------------------

inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
inline constexpr HRESULT UIA_E_ELEMENTNOTENABLED = HRESULT(0x80040200u);
inline constexpr HRESULT UIA_E_ELEMENTNOTAVAILABLE = HRESULT(0x80040201u);
inline constexpr HRESULT UIA_E_NOCLICKABLEPOINT = HRESULT(0x80040202u);
inline constexpr HRESULT UIA_E_NOTSUPPORTED = HRESULT(0x80040204u);
inline constexpr HRESULT UIA_E_INVALIDOPERATION = HRESULT(0x80131509u);

// --- Identifiers ---------------------------------------------------------------------------------

using PROPERTYID = int;
using PATTERNID = int;
using CONTROLTYPEID = int;
using EVENTID = int;

inline constexpr PATTERNID UIA_InvokePatternId = 10000, UIA_SelectionPatternId = 10001, UIA_ValuePatternId = 10002,
                           UIA_RangeValuePatternId = 10003, UIA_ScrollPatternId = 10004,
                           UIA_ExpandCollapsePatternId = 10005, UIA_GridPatternId = 10006,
                           UIA_GridItemPatternId = 10007, UIA_TogglePatternId = 10015;

inline constexpr EVENTID UIA_AutomationFocusChangedEventId = 20005;

inline constexpr PROPERTYID UIA_RuntimeIdPropertyId = 30000, UIA_BoundingRectanglePropertyId = 30001,
                            UIA_ControlTypePropertyId = 30003, UIA_NamePropertyId = 30005,
                            UIA_HasKeyboardFocusPropertyId = 30008, UIA_IsKeyboardFocusablePropertyId = 30009,
                            UIA_IsEnabledPropertyId = 30010, UIA_AutomationIdPropertyId = 30011,
                            UIA_ClassNamePropertyId = 30012, UIA_HelpTextPropertyId = 30013,
                            UIA_IsControlElementPropertyId = 30016, UIA_IsContentElementPropertyId = 30017,
                            UIA_IsPasswordPropertyId = 30019, UIA_NativeWindowHandlePropertyId = 30020,
                            UIA_IsOffscreenPropertyId = 30022, UIA_FrameworkIdPropertyId = 30024,
                            UIA_IsRequiredForFormPropertyId = 30025, UIA_ItemStatusPropertyId = 30026,
                            UIA_AriaPropertiesPropertyId = 30102, UIA_ProviderDescriptionPropertyId = 30107;

inline constexpr CONTROLTYPEID UIA_ButtonControlTypeId = 50000, UIA_CalendarControlTypeId = 50001,
                               UIA_CheckBoxControlTypeId = 50002, UIA_ComboBoxControlTypeId = 50003,
                               UIA_EditControlTypeId = 50004, UIA_HyperlinkControlTypeId = 50005,
                               UIA_ImageControlTypeId = 50006, UIA_ListControlTypeId = 50008,
                               UIA_ScrollBarControlTypeId = 50014, UIA_TextControlTypeId = 50020,
                               UIA_CustomControlTypeId = 50025, UIA_GroupControlTypeId = 50026,
                               UIA_WindowControlTypeId = 50032, UIA_PaneControlTypeId = 50033,
                               UIA_HeaderControlTypeId = 50034, UIA_TableControlTypeId = 50036,
                               UIA_TitleBarControlTypeId = 50037;

// WM_GETOBJECT's lParam when UI Automation asks a window for its root provider.
inline constexpr LPARAM UiaRootObjectId = -25;
// The first element of a runtime id that the core completes with the host window's part.
inline constexpr std::int32_t UiaAppendRuntimeId = 3;

enum ProviderOptions : int {
  ProviderOptions_ClientSideProvider = 1,
  ProviderOptions_ServerSideProvider = 2,
  ProviderOptions_NonClientAreaProvider = 4,
  ProviderOptions_OverrideProvider = 8,
  ProviderOptions_ProviderOwnsSetFocus = 16,
  ProviderOptions_UseComThreading = 32,
};

enum NavigateDirection : int {
  NavigateDirection_Parent = 0,
  NavigateDirection_NextSibling = 1,
  NavigateDirection_PreviousSibling = 2,
  NavigateDirection_FirstChild = 3,
  NavigateDirection_LastChild = 4,
};

enum ToggleState : int { ToggleState_Off = 0, ToggleState_On = 1, ToggleState_Indeterminate = 2 };

enum ExpandCollapseState : int {
  ExpandCollapseState_Collapsed = 0,
  ExpandCollapseState_Expanded = 1,
  ExpandCollapseState_PartiallyExpanded = 2,
  ExpandCollapseState_LeafNode = 3,
};

enum ScrollAmount : int {
  ScrollAmount_LargeDecrement = 0,
  ScrollAmount_SmallDecrement = 1,
  ScrollAmount_NoAmount = 2,
  ScrollAmount_LargeIncrement = 3,
  ScrollAmount_SmallIncrement = 4,
};

enum UIAutomationType : int { UIAutomationType_Int = 1, UIAutomationType_Bool = 2, UIAutomationType_String = 3 };

// --- Values ----------------------------------------------------------------------------------------

// A property's value: empty (VT_EMPTY), VT_I4, VT_BOOL, VT_R8 or VT_BSTR.
using UiaVariant = std::variant<std::monostate, std::int32_t, bool, double, String>;

struct UiaRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const UiaRect&) const = default;
};

// A SAFEARRAY of VT_I4, or none.
using UiaIntArray = std::optional<std::vector<std::int32_t>>;

// --- Provider interfaces -----------------------------------------------------------------------------

struct IRawElementProviderSimple : virtual IInterface {
  virtual HRESULT Get_ProviderOptions(int& pRetVal) = 0;
  // The object that implements the pattern's interface, or nil when the element has no such pattern.
  virtual HRESULT GetPatternProvider(PATTERNID patternId, IPtr<IInterface>& pRetVal) = 0;
  virtual HRESULT GetPropertyValue(PROPERTYID propertyId, UiaVariant& pRetVal) = 0;
  // The provider of the window that hosts the element (a window's root asks the core for it).
  virtual HRESULT Get_HostRawElementProvider(IPtr<IRawElementProviderSimple>& pRetVal) = 0;
};

struct IRawElementProviderFragmentRoot;

struct IRawElementProviderFragment : virtual IInterface {
  virtual HRESULT Navigate(NavigateDirection direction, IPtr<IRawElementProviderFragment>& pRetVal) = 0;
  virtual HRESULT GetRuntimeId(UiaIntArray& pRetVal) = 0;
  virtual HRESULT get_BoundingRectangle(UiaRect& pRetVal) = 0;
  virtual HRESULT GetEmbeddedFragmentRoots(std::optional<std::vector<IPtr<IRawElementProviderSimple>>>& pRetVal) = 0;
  virtual HRESULT SetFocus() = 0;
  virtual HRESULT Get_FragmentRoot(IPtr<IRawElementProviderFragmentRoot>& pRetVal) = 0;
};

struct IRawElementProviderFragmentRoot : virtual IInterface {
  virtual HRESULT ElementProviderFromPoint(double x, double y, IPtr<IRawElementProviderFragment>& pRetVal) = 0;
  virtual HRESULT GetFocus(IPtr<IRawElementProviderFragment>& pRetVal) = 0;
};

struct IInvokeProvider : virtual IInterface {
  virtual HRESULT Invoke() = 0;
};

struct IValueProvider : virtual IInterface {
  virtual HRESULT SetValue(const String& val) = 0;
  virtual HRESULT Get_Value(String& pRetVal) = 0;
  virtual HRESULT Get_IsReadOnly(BOOL& pRetVal) = 0;
};

struct IToggleProvider : virtual IInterface {
  virtual HRESULT Toggle() = 0;
  virtual HRESULT Get_ToggleState(ToggleState& pRetVal) = 0;
};

struct IScrollProvider : virtual IInterface {
  virtual HRESULT Scroll(ScrollAmount horizontalAmount, ScrollAmount verticalAmount) = 0;
  virtual HRESULT SetScrollPercent(double horizontalPercent, double verticalPercent) = 0;
  virtual HRESULT Get_HorizontalScrollPercent(double& pRetVal) = 0;
  virtual HRESULT Get_VerticalScrollPercent(double& pRetVal) = 0;
  virtual HRESULT Get_HorizontalViewSize(double& pRetVal) = 0;
  virtual HRESULT Get_VerticalViewSize(double& pRetVal) = 0;
  virtual HRESULT Get_HorizontallyScrollable(BOOL& pRetVal) = 0;
  virtual HRESULT Get_VerticallyScrollable(BOOL& pRetVal) = 0;
};

struct IExpandCollapseProvider : virtual IInterface {
  virtual HRESULT Expand() = 0;
  virtual HRESULT Collapse() = 0;
  virtual HRESULT Get_ExpandCollapseState(ExpandCollapseState& pRetVal) = 0;
};

DECLARE_INTERFACE_GUID(IRawElementProviderSimple, "{D6DD68D1-86FD-4332-8666-9ABEDEA2D24C}");
DECLARE_INTERFACE_GUID(IRawElementProviderFragment, "{F7063DA8-8359-439C-9297-BBC5299A7D87}");
DECLARE_INTERFACE_GUID(IRawElementProviderFragmentRoot, "{620CE2A5-AB8F-40A9-86CB-DE3C75599B58}");
DECLARE_INTERFACE_GUID(IInvokeProvider, "{54FCB24B-E18E-47A2-B4D3-ECCBE77599A2}");
DECLARE_INTERFACE_GUID(IValueProvider, "{C7935180-6FB3-4201-B174-7DF73ADBF64A}");
DECLARE_INTERFACE_GUID(IToggleProvider, "{56D00BD0-C4F4-433C-A836-1A52A57E0892}");
DECLARE_INTERFACE_GUID(IScrollProvider, "{B38B8077-1FC3-42A5-8CAE-D40C2215055A}");
DECLARE_INTERFACE_GUID(IExpandCollapseProvider, "{D847D3A5-CAB0-4A98-8C32-ECB45C59AD24}");

// --- The registrar -------------------------------------------------------------------------------------

struct UIAutomationPropertyInfo {
  TGUID guid;
  String pProgrammaticName;
  UIAutomationType type = UIAutomationType_Int;
};

// Registers the program's own properties. A GUID registered again with the same name and type
// gets its first id; with another name or type the registration fails (E_INVALIDARG).
struct IUIAutomationRegistrar : virtual IInterface {
  virtual HRESULT RegisterProperty(const UIAutomationPropertyInfo& property, PROPERTYID& propertyId) = 0;
};
DECLARE_INTERFACE_GUID(IUIAutomationRegistrar, "{8609C4EC-4A1A-4D88-A357-5A66E060E1CF}");

// --- The core library's entry points ----------------------------------------------------------------------
// The soname the program loads on demand (the test tree builds it). Both sides are built by the
// project with one compiler, so the entry points take the interfaces above; an interface handed
// out is counted for the receiver, as in COM.

inline constexpr const char16_t* UIAutomationCoreLibraryFileName = u"libUIAutomationCore.so";

extern "C" {
// A provider for the window itself, answering its native handle; counted for the caller.
using TUiaHostProviderFromHwnd = HRESULT (*)(HWND hwnd, IRawElementProviderSimple** ppProvider);
// The answer a window gives to WM_GETOBJECT: a result the client turns back into the provider.
// A nil provider with wParam and lParam 0 tells the core the window has no provider any more.
using TUiaReturnRawElementProvider = LRESULT (*)(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                                 IRawElementProviderSimple* el);
using TUiaRaiseAutomationEvent = HRESULT (*)(IRawElementProviderSimple* pProvider, EVENTID id);
// The core lets go of every reference it holds to the provider.
using TUiaDisconnectProvider = HRESULT (*)(IRawElementProviderSimple* pProvider);
using TUiaDisconnectAllProviders = HRESULT (*)();
// The in-process class factory of the registrar (CLSID_CUIAutomationRegistrar); counted for the caller.
using TDllGetUIAutomationRegistrar = HRESULT (*)(IUIAutomationRegistrar** ppRegistrar);
}

// Creates the registrar as COM creates an in-process server: from the core library, loaded by
// its file name (loaded once and kept). REGDB_E_CLASSNOTREG when the library or its factory is
// missing.
HRESULT CoCreateUIAutomationRegistrar(IPtr<IUIAutomationRegistrar>& aRegistrar,
                                      const String& aLibraryName = UIAutomationCoreLibraryFileName);
