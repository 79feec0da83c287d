// The UI Automation core library: the providers windows return and withdraw, disconnection, the
// events raised, the host provider and the registrar.
#include <gtest/gtest.h>

#include "platform/uia/client/UiaClient.h"

namespace {

// A provider that counts how many of it are alive.
class TFakeProvider : public TInterfacedObject, public IRawElementProviderSimple {
 public:
  // Shared by all tests of the fixture, so each has to bring it back to 0.
  static inline int Alive = 0;
  TFakeProvider() { ++Alive; }
  ~TFakeProvider() override { --Alive; }

  HRESULT Get_ProviderOptions(int& pRetVal) override {
    pRetVal = ProviderOptions_ServerSideProvider;
    return S_OK;
  }
  // S_OK with a null result says that the pattern is not supported, which is not an error.
  HRESULT GetPatternProvider(PATTERNID, IPtr<IInterface>& pRetVal) override {
    pRetVal = nullptr;
    return S_OK;
  }
  HRESULT GetPropertyValue(PROPERTYID, UiaVariant& pRetVal) override {
    pRetVal = String(u"fake");
    return S_OK;
  }
  HRESULT Get_HostRawElementProvider(IPtr<IRawElementProviderSimple>& pRetVal) override {
    pRetVal = nullptr;
    return S_OK;
  }
};

// The handle is just a number here; no real window stands behind it.
HWND Window(std::intptr_t aId) { return reinterpret_cast<HWND>(aId); }

// Adopt takes over the reference that the call hands out. Adding another would keep the provider
// alive and upset the count in TearDown. An answer that no longer resolves gives null.
IPtr<IRawElementProviderSimple> Resolve(LRESULT aAnswer) {
  IRawElementProviderSimple* raw = nullptr;
  return UiaProviderFromLresult(aAnswer, &raw) == S_OK ? IPtr<IRawElementProviderSimple>::Adopt(raw) : nullptr;
}

class UiaCoreTest : public ::testing::Test {
 protected:
  // The test's own references are gone by now, so a provider still alive after the disconnect is
  // held by the core.
  void TearDown() override {
    UiaDisconnectAllProviders();
    EXPECT_EQ(TFakeProvider::Alive, 0) << "the core let go of every provider";
  }
};

TEST_F(UiaCoreTest, AWindowsAnswerResolvesToItsProviderUntilWithdrawn) {
  const IPtr<IRawElementProviderSimple> provider = MakeInterfaced<IRawElementProviderSimple, TFakeProvider>();
  // Only a request for the root object is answered with a provider; 0 means that there is nothing
  // to resolve.
  EXPECT_EQ(UiaReturnRawElementProvider(Window(1), 0, -4, provider.get()), 0) << "not the root object";
  EXPECT_EQ(UiaReturnRawElementProvider(Window(1), 0, UiaRootObjectId, nullptr), 0) << "no provider";

  const LRESULT first = UiaReturnRawElementProvider(Window(1), 0, UiaRootObjectId, provider.get());
  ASSERT_NE(first, 0);
  EXPECT_EQ(Resolve(first), provider);
  // Asked again, the window's new answer replaces the old one.
  const LRESULT second = UiaReturnRawElementProvider(Window(1), 0, UiaRootObjectId, provider.get());
  EXPECT_NE(second, first);
  EXPECT_FALSE(Resolve(first));
  EXPECT_EQ(Resolve(second), provider);
  // The second answer replaced the first, so one window counts once however often it is asked.
  EXPECT_EQ(UiaReturnedProviderCount(), 1);

  // A null provider with both message parameters 0 withdraws what the window had returned.
  EXPECT_EQ(UiaReturnRawElementProvider(Window(1), 0, 0, nullptr), 0);
  EXPECT_FALSE(Resolve(second));
  EXPECT_EQ(UiaReturnedProviderCount(), 0);
}

TEST_F(UiaCoreTest, DisconnectingAProviderDropsEveryReferenceTheCoreHeld) {
  IPtr<IRawElementProviderSimple> gone = MakeInterfaced<IRawElementProviderSimple, TFakeProvider>();
  const IPtr<IRawElementProviderSimple> kept = MakeInterfaced<IRawElementProviderSimple, TFakeProvider>();
  // The core now holds this provider through the window's answer, and the event raised below adds
  // a second hold; disconnecting must release both.
  const LRESULT answer = UiaReturnRawElementProvider(Window(2), 0, UiaRootObjectId, gone.get());
  UiaReturnRawElementProvider(Window(3), 0, UiaRootObjectId, kept.get());
  EXPECT_EQ(UiaRaiseAutomationEvent(gone.get(), UIA_AutomationFocusChangedEventId), S_OK);
  EXPECT_EQ(UiaRaiseAutomationEvent(kept.get(), UIA_AutomationFocusChangedEventId), S_OK);
  EXPECT_EQ(UiaRaiseAutomationEvent(nullptr, UIA_AutomationFocusChangedEventId), E_INVALIDARG);

  EXPECT_EQ(UiaDisconnectProvider(gone.get()), S_OK);
  // The test's own reference has to go before counting; the one provider left is kept.
  gone = nullptr;
  EXPECT_EQ(TFakeProvider::Alive, 1) << "nothing in the core kept it";
  EXPECT_FALSE(Resolve(answer));

  const std::vector<TUiaRaisedEvent> events = TUiaClient::TakeEvents();
  // Two events were raised, but the disconnected provider's went away with it.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Provider, kept);
  EXPECT_EQ(events[0].EventId, UIA_AutomationFocusChangedEventId);
  EXPECT_TRUE(TUiaClient::TakeEvents().empty()) << "taken once";
}

TEST_F(UiaCoreTest, TheHostProviderNamesItsWindow) {
  IRawElementProviderSimple* raw = nullptr;
  EXPECT_EQ(UiaHostProviderFromHwnd(nullptr, &raw), E_INVALIDARG);
  // The refused call leaves no pointer behind that would have to be released.
  EXPECT_FALSE(raw);
  ASSERT_EQ(UiaHostProviderFromHwnd(Window(42), &raw), S_OK);
  const IPtr<IRawElementProviderSimple> host = IPtr<IRawElementProviderSimple>::Adopt(raw);
  // The handle is reported as a 32-bit integer, so 42 comes back as that number and not as a
  // pointer.
  EXPECT_EQ(TUiaClient::Property(host, UIA_NativeWindowHandlePropertyId), UiaVariant(std::int32_t(42)));
  // A property the host does not supply yields an empty value.
  EXPECT_EQ(TUiaClient::Property(host, UIA_NamePropertyId), UiaVariant());
  EXPECT_TRUE(Supports<IRawElementProviderSimple>(host)) << "it answers QueryInterface";
  EXPECT_FALSE(Supports<IRawElementProviderFragment>(host));
}

TEST_F(UiaCoreTest, TheRegistrarGivesAPropertyOneIdAndRefusesAConflictingOne) {
  IPtr<IUIAutomationRegistrar> registrar;
  ASSERT_EQ(CoCreateUIAutomationRegistrar(registrar), S_OK);
  ASSERT_TRUE(registrar);
  const TGUID guid = GUIDLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  // 0 means that the GUID is not registered yet.
  EXPECT_EQ(TUiaClient::LookupProperty(guid), 0);

  // refused starts at -1 so that the 0 written by a failed registration can be seen.
  PROPERTYID id = 0, again = 0, refused = -1;
  EXPECT_EQ(registrar->RegisterProperty({guid, u"Flag", UIAutomationType_Bool}, id), S_OK);
  EXPECT_GE(id, 100000) << "far from the platform's own ids";
  EXPECT_EQ(registrar->RegisterProperty({guid, u"Flag", UIAutomationType_Bool}, again), S_OK);
  EXPECT_EQ(again, id);
  // Same GUID and name but another type: giving out the existing id would let two callers disagree
  // about the value it carries.
  EXPECT_EQ(registrar->RegisterProperty({guid, u"Flag", UIAutomationType_Int}, refused), E_INVALIDARG);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(registrar->RegisterProperty({GUIDLiteral("{11111111-2222-3333-4444-555555555555}"), u"", UIAutomationType_Int}, refused),
            E_INVALIDARG);
  // The refused attempts have not disturbed the first registration.
  EXPECT_EQ(TUiaClient::LookupProperty(guid), id);

  IPtr<IUIAutomationRegistrar> none;
  // The library is looked up by name; when it cannot be loaded, the caller gets an error code and
  // a null registrar.
  EXPECT_EQ(CoCreateUIAutomationRegistrar(none, u"libUIAutomationCore-missing.so"), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(none);
}

}  // namespace
