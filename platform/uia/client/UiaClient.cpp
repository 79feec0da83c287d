/*
 * Asks windows and provider interfaces for UI Automation data and turns a failed call or a missing
 * interface into an empty result, so a caller chains calls without checking codes.
 */
#include "platform/uia/client/UiaClient.h"

IPtr<IRawElementProviderSimple> TUiaClient::RootOf(HWND aWnd) {
  const LRESULT answer = SendMessageW(aWnd, WM_GETOBJECT, 0, UiaRootObjectId);
  if (answer == 0) return nullptr;
  IRawElementProviderSimple* raw = nullptr;
  if (UiaProviderFromLresult(answer, &raw) != S_OK) return nullptr;
  // The core has counted this reference for the caller, so Adopt takes it over without adding one,
  // which would keep the provider alive.
  return IPtr<IRawElementProviderSimple>::Adopt(raw);
}

std::vector<TUiaRaisedEvent> TUiaClient::TakeEvents() {
  std::vector<TUiaRaisedEvent> events;
  UiaTakeRaisedEvents(&events);
  return events;
}

PROPERTYID TUiaClient::LookupProperty(const TGUID& aGuid) { return UiaLookupId(AutomationIdentifierType_Property, &aGuid); }

int TUiaClient::ReturnedProviderCount() { return UiaReturnedProviderCount(); }

UiaVariant TUiaClient::Property(IInterface* aElement, PROPERTYID aPropertyId) {
  IPtr<IRawElementProviderSimple> simple;
  UiaVariant value;
  // Supports runs first because it fills simple, which the second test calls. A call that fails
  // may have written value, so a fresh empty one is returned.
  if (!Supports<IRawElementProviderSimple>(aElement, simple) || simple->GetPropertyValue(aPropertyId, value) != S_OK)
    return {};
  return value;
}

String TUiaClient::Text(IInterface* aElement, PROPERTYID aPropertyId) {
  const UiaVariant value = Property(aElement, aPropertyId);
  const String* text = std::get_if<String>(&value);
  return text ? *text : String();
}

IPtr<IRawElementProviderFragment> TUiaClient::Navigate(IInterface* aElement, NavigateDirection aDirection) {
  IPtr<IRawElementProviderFragment> fragment, target;
  if (!Supports<IRawElementProviderFragment>(aElement, fragment) || fragment->Navigate(aDirection, target) != S_OK)
    return nullptr;
  return target;
}
