// The UI Automation core library: what a program's providers are handed to and what clients in
// the same process ask for them. It keeps the root provider each window returned (until the
// window withdraws it or the provider is disconnected), the events raised, and the registered
// properties. It links nothing of the program's: its few objects count their own references.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/uia/UIAutomationCore.h"
#include "platform/uia/client/UiaClient.h"

#define UIA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Custom properties get ids far above the platform's own.
constexpr PROPERTYID kFirstCustomPropertyId = 100000;

// An object of the core: no TObject behind it, so QueryInterface answers by identifier alone.
template <class I>
class TCoreObject : public I {
 public:
  int QueryInterface(const TGUID& iid, TInterfaceCaster, void** out) override {
    if (iid == GetGUID<IInterface>() || iid == GetGUID<I>()) {
      _AddRef();
      *out = static_cast<I*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int _AddRef() override { return ++fCount; }
  int _Release() override {
    const int count = --fCount;
    if (count == 0) delete this;
    return count;
  }
  TObject* ImplementingObject() override { return nullptr; }

 protected:
  virtual ~TCoreObject() = default;

 private:
  std::atomic<int> fCount{0};
};

// The window's own element as the core knows it: its handle.
class THostProvider final : public TCoreObject<IRawElementProviderSimple> {
 public:
  explicit THostProvider(HWND aWnd) : fWnd(aWnd) {}

  HRESULT Get_ProviderOptions(int& pRetVal) override {
    pRetVal = ProviderOptions_ClientSideProvider;
    return S_OK;
  }
  HRESULT GetPatternProvider(PATTERNID, IPtr<IInterface>& pRetVal) override {
    pRetVal = nullptr;
    return S_OK;
  }
  HRESULT GetPropertyValue(PROPERTYID propertyId, UiaVariant& pRetVal) override {
    pRetVal = std::monostate{};
    if (propertyId == UIA_NativeWindowHandlePropertyId)
      pRetVal = std::int32_t(reinterpret_cast<std::intptr_t>(fWnd));
    return S_OK;
  }
  HRESULT Get_HostRawElementProvider(IPtr<IRawElementProviderSimple>& pRetVal) override {
    pRetVal = nullptr;
    return S_OK;
  }

 private:
  HWND fWnd;
};

struct TRegisteredProperty {
  UIAutomationPropertyInfo Info;
  PROPERTYID Id;
};

struct TCoreState {
  std::mutex Lock;
  std::map<LRESULT, IPtr<IRawElementProviderSimple>> Returned;
  std::map<HWND, LRESULT> WindowAnswers;
  LRESULT NextAnswer = 1;
  std::vector<TUiaRaisedEvent> Events;
  std::vector<TRegisteredProperty> Properties;
};

// Never destroyed: providers still held at exit must not be released after the program's own
// objects are gone.
TCoreState& Core() {
  static TCoreState* state = new TCoreState;
  return *state;
}

class TRegistrar final : public TCoreObject<IUIAutomationRegistrar> {
 public:
  HRESULT RegisterProperty(const UIAutomationPropertyInfo& property, PROPERTYID& propertyId) override {
    propertyId = 0;
    if (property.pProgrammaticName.empty()) return E_INVALIDARG;
    TCoreState& core = Core();
    std::lock_guard guard(core.Lock);
    for (const TRegisteredProperty& known : core.Properties)
      if (known.Info.guid == property.guid) {
        if (known.Info.pProgrammaticName != property.pProgrammaticName || known.Info.type != property.type)
          return E_INVALIDARG;
        propertyId = known.Id;
        return S_OK;
      }
    propertyId = kFirstCustomPropertyId + PROPERTYID(core.Properties.size());
    core.Properties.push_back({property, propertyId});
    return S_OK;
  }
};

}  // namespace

UIA_EXPORT HRESULT UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple** ppProvider) {
  if (!ppProvider) return E_INVALIDARG;
  *ppProvider = nullptr;
  if (!hwnd) return E_INVALIDARG;
  *ppProvider = IPtr<IRawElementProviderSimple>(new THostProvider(hwnd)).Detach();
  return S_OK;
}

UIA_EXPORT LRESULT UiaReturnRawElementProvider(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                               IRawElementProviderSimple* el) {
  TCoreState& core = Core();
  // What the core lets go of is released after the lock: releasing a provider may run the
  // program's code, which may call the core again.
  std::vector<IPtr<IRawElementProviderSimple>> released;
  LRESULT answer = 0;
  {
    std::lock_guard guard(core.Lock);
    const auto previous = core.WindowAnswers.find(hwnd);
    const bool withdraw = !el && wParam == 0 && lParam == 0;
    if (withdraw || (el && lParam == UiaRootObjectId)) {
      if (previous != core.WindowAnswers.end()) {
        const auto held = core.Returned.find(previous->second);
        if (held != core.Returned.end()) {
          released.push_back(std::move(held->second));
          core.Returned.erase(held);
        }
        core.WindowAnswers.erase(previous);
      }
      if (!withdraw) {
        answer = core.NextAnswer++;
        core.Returned.emplace(answer, IPtr<IRawElementProviderSimple>(el));
        core.WindowAnswers.emplace(hwnd, answer);
      }
    }
  }
  return answer;
}

UIA_EXPORT HRESULT UiaRaiseAutomationEvent(IRawElementProviderSimple* pProvider, EVENTID id) {
  if (!pProvider) return E_INVALIDARG;
  TCoreState& core = Core();
  std::lock_guard guard(core.Lock);
  core.Events.push_back({IPtr<IRawElementProviderSimple>(pProvider), id});
  return S_OK;
}

UIA_EXPORT HRESULT UiaDisconnectProvider(IRawElementProviderSimple* pProvider) {
  if (!pProvider) return E_INVALIDARG;
  TCoreState& core = Core();
  // Released after the lock, as above.
  std::vector<IPtr<IRawElementProviderSimple>> released;
  {
    std::lock_guard guard(core.Lock);
    for (auto it = core.Returned.begin(); it != core.Returned.end();) {
      if (it->second.get() != pProvider) {
        ++it;
        continue;
      }
      std::erase_if(core.WindowAnswers, [&](const auto& entry) { return entry.second == it->first; });
      released.push_back(std::move(it->second));
      it = core.Returned.erase(it);
    }
    for (TUiaRaisedEvent& event : core.Events)
      if (event.Provider.get() == pProvider) released.push_back(std::move(event.Provider));
    std::erase_if(core.Events, [](const TUiaRaisedEvent& event) { return !event.Provider; });
  }
  return S_OK;
}

UIA_EXPORT HRESULT UiaDisconnectAllProviders() {
  TCoreState& core = Core();
  // Released after the lock, as above.
  std::map<LRESULT, IPtr<IRawElementProviderSimple>> returned;
  std::vector<TUiaRaisedEvent> events;
  {
    std::lock_guard guard(core.Lock);
    returned.swap(core.Returned);
    events.swap(core.Events);
    core.WindowAnswers.clear();
  }
  return S_OK;
}

UIA_EXPORT HRESULT DllGetUIAutomationRegistrar(IUIAutomationRegistrar** ppRegistrar) {
  if (!ppRegistrar) return E_INVALIDARG;
  *ppRegistrar = IPtr<IUIAutomationRegistrar>(new TRegistrar).Detach();
  return S_OK;
}

// --- For clients -------------------------------------------------------------------------------------

UIA_EXPORT HRESULT UiaProviderFromLresult(LRESULT result, IRawElementProviderSimple** ppProvider) {
  if (!ppProvider) return E_INVALIDARG;
  *ppProvider = nullptr;
  TCoreState& core = Core();
  std::lock_guard guard(core.Lock);
  const auto held = core.Returned.find(result);
  if (held == core.Returned.end()) return E_INVALIDARG;
  *ppProvider = IPtr<IRawElementProviderSimple>(held->second).Detach();
  return S_OK;
}

UIA_EXPORT HRESULT UiaTakeRaisedEvents(std::vector<TUiaRaisedEvent>* events) {
  if (!events) return E_INVALIDARG;
  TCoreState& core = Core();
  std::vector<TUiaRaisedEvent> taken;
  {
    std::lock_guard guard(core.Lock);
    taken.swap(core.Events);
  }
  events->insert(events->end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
  return S_OK;
}

UIA_EXPORT int UiaLookupId(int type, const TGUID* guid) {
  if (type != AutomationIdentifierType_Property || !guid) return 0;
  TCoreState& core = Core();
  std::lock_guard guard(core.Lock);
  for (const TRegisteredProperty& known : core.Properties)
    if (known.Info.guid == *guid) return known.Id;
  return 0;
}

UIA_EXPORT int UiaReturnedProviderCount() {
  TCoreState& core = Core();
  std::lock_guard guard(core.Lock);
  return int(core.Returned.size());
}
