// The client side of UI Automation, as a screen reader or a test drives a program in this
// process: a window's root provider asked for through WM_GETOBJECT, the events the program
// raised, the ids of registered properties, and small helpers over the provider interfaces.
// Links the core library itself (a program only loads it on demand). Main thread only, like the
// windows it asks.
#pragma once

#include <vector>

#include "platform/uia/UIAutomationCore.h"

// An event as the core received it from UiaRaiseAutomationEvent.
struct TUiaRaisedEvent {
  IPtr<IRawElementProviderSimple> Provider;
  EVENTID EventId = 0;
};

inline constexpr int AutomationIdentifierType_Property = 0;

// The core library's entry points. A client links the library, so it may call the program's
// side as well (a program looks those up when it loads the library).
extern "C" {
HRESULT UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple** ppProvider);
LRESULT UiaReturnRawElementProvider(HWND hwnd, WPARAM wParam, LPARAM lParam, IRawElementProviderSimple* el);
HRESULT UiaRaiseAutomationEvent(IRawElementProviderSimple* pProvider, EVENTID id);
HRESULT UiaDisconnectProvider(IRawElementProviderSimple* pProvider);
HRESULT UiaDisconnectAllProviders();
HRESULT DllGetUIAutomationRegistrar(IUIAutomationRegistrar** ppRegistrar);

// For clients only:
// The provider behind a window's WM_GETOBJECT answer, counted for the caller; E_INVALIDARG for
// an answer the core did not give or has let go of.
HRESULT UiaProviderFromLresult(LRESULT result, IRawElementProviderSimple** ppProvider);
// Moves the events raised since the last call into *events, oldest first.
HRESULT UiaTakeRaisedEvents(std::vector<TUiaRaisedEvent>* events);
// The id a program registered for the property's GUID; 0 when none is registered.
int UiaLookupId(int type, const TGUID* guid);
// How many providers the core holds for windows that returned them.
int UiaReturnedProviderCount();
}

class TUiaClient {
 public:
  TUiaClient() = delete;

  // The window's root provider: WM_GETOBJECT for UiaRootObjectId, its answer resolved by the
  // core. Nil when the window answers 0.
  static IPtr<IRawElementProviderSimple> RootOf(HWND aWnd);
  static std::vector<TUiaRaisedEvent> TakeEvents();
  static PROPERTYID LookupProperty(const TGUID& aGuid);
  static int ReturnedProviderCount();

  // The element's property; empty when it has none or the provider fails.
  static UiaVariant Property(IInterface* aElement, PROPERTYID aPropertyId);
  template <class I>
  static UiaVariant Property(const IPtr<I>& aElement, PROPERTYID aPropertyId) {
    return Property(static_cast<IInterface*>(aElement.get()), aPropertyId);
  }
  // The property as text, "" unless it holds a string.
  static String Text(IInterface* aElement, PROPERTYID aPropertyId);
  template <class I>
  static String Text(const IPtr<I>& aElement, PROPERTYID aPropertyId) {
    return Text(static_cast<IInterface*>(aElement.get()), aPropertyId);
  }

  // The element's neighbour in that direction; nil when there is none.
  static IPtr<IRawElementProviderFragment> Navigate(IInterface* aElement, NavigateDirection aDirection);
  template <class I>
  static IPtr<IRawElementProviderFragment> Navigate(const IPtr<I>& aElement, NavigateDirection aDirection) {
    return Navigate(static_cast<IInterface*>(aElement.get()), aDirection);
  }

  // The pattern's interface when the element offers the pattern, else nil.
  template <class P, class I>
  static IPtr<P> Pattern(const IPtr<I>& aElement, PATTERNID aPatternId) {
    IPtr<IRawElementProviderSimple> simple;
    IPtr<IInterface> provider;
    IPtr<P> pattern;
    if (Supports<IRawElementProviderSimple>(aElement, simple) &&
        simple->GetPatternProvider(aPatternId, provider) == S_OK)
      Supports<P>(provider, pattern);
    return pattern;
  }
};
