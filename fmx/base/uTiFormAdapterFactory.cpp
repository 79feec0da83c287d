/*
 * Picks a form's adapter by asking the registered kinds in list order, and visits visible forms in
 * window stacking order. The iterator first maps window handles to adapters, then lets
 * EnumThreadWindows supply the order and looks each window up in that map. Both read the one
 * shared list that registration changes.
 */
#include "fmx/base/uTiFormAdapterFactory.h"

#include <algorithm>
#include <map>

#include "fmx/base/uTiFormAdapter.FMX.h"
#include "fmx/base/uTiFormAdapter.Vcl.h"
#include "platform/rtl/SysExceptions.h"

namespace {

// Built on the first call, so even a kind registered during static initialisation finds the list
// filled.
std::vector<TiFormKind>& Kinds() {
  static std::vector<TiFormKind> kinds{VclFormKind(), FmxFormKind()};
  return kinds;
}

struct TVisit {
  const std::map<HWND, IPtr<IiFormAdapter>>* FormsByHandle;
  const TiFormIteratorFunc* Proc;
};

// The enumeration hands over only an LPARAM, so the map and the callback travel as a pointer to a
// TVisit. Returning FALSE ends the enumeration.
BOOL VisitWindow(HWND aWindow, LPARAM aVisit) {
  const TVisit& visit = *reinterpret_cast<const TVisit*>(aVisit);
  if (!IsWindowVisible(aWindow)) return TRUE;
  const auto found = visit.FormsByHandle->find(aWindow);
  if (found == visit.FormsByHandle->end()) return TRUE;
  return (*visit.Proc)(found->second) == TiFormIterator::StopIteration ? FALSE : TRUE;
}

}  // namespace

const std::vector<TiFormKind>& TiFormKinds::All() { return Kinds(); }

void TiFormKinds::Register(const TiFormKind& aKind) {
  Unregister(aKind.Name);
  auto& kinds = Kinds();
  // Before the layer's own kind, which stays last.
  const bool fmxLast = !kinds.empty() && SameText(kinds.back().Name, FmxFormKindName);
  // With VCL, FMX in the list, a new kind X gives VCL, X, FMX. Registering FMX again has just
  // removed the old entry, so the new one is appended last.
  kinds.insert(fmxLast ? kinds.end() - 1 : kinds.end(), aKind);
}

void TiFormKinds::Unregister(const String& aName) {
  auto& kinds = Kinds();
  kinds.erase(std::remove_if(kinds.begin(), kinds.end(), [&](const TiFormKind& k) { return SameText(k.Name, aName); }),
              kinds.end());
}

IPtr<IiFormAdapter> CreateAdapter(TComponent* aForm) {
  if (!aForm) throw Exception(u"CreateAdapter: nil form");
  // The first kind that recognises the form wins, so list order decides when two kinds would
  // accept it.
  for (const TiFormKind& kind : TiFormKinds::All())
    if (kind.IsKindOf(aForm)) return kind.CreateAdapter(aForm);
  throw Exception(u"CreateAdapter: Unknown form class: " + aForm->ClassName());
}

void TiFormIterator::ForEachVisibleForm(const TiFormAdapterFactoryFunc& aFactory, const TiFormIteratorFunc& aProc) {
  // Released when this returns or raises.
  std::map<HWND, IPtr<IiFormAdapter>> aFormsByHandle;
  // A copy: a factory may register or unregister kinds.
  const std::vector<TiFormKind> kinds = TiFormKinds::All();
  for (const TiFormKind& kind : kinds) {
    kind.ForEachVisibleForm([&](TComponent* aForm, HWND aHandle) {
      if (!aHandle) return;
      IPtr<IiFormAdapter> adapter = aFactory(aForm);
      if (adapter) aFormsByHandle[aHandle] = adapter;
    });
  }
  // The enumeration finishes before it returns, so pointers to these locals stay valid throughout.
  TVisit visit{&aFormsByHandle, &aProc};
  EnumThreadWindows(GetCurrentThreadId(), &VisitWindow, reinterpret_cast<LPARAM>(&visit));
}
