#include "platform/rtl/SysObjects.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <typeinfo>

namespace {

// Guards the lazy creation of alive tokens; std::mutex is constant-initialised, so no static
// constructor runs.
std::mutex gTokenMutex;

// "ns::TFoo<ns::Bar>" -> "TFoo<ns::Bar>": only the qualifier of the class itself goes.
String WithoutNamespace(const std::string& name) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') {
      ++depth;
    } else if (c == '>' || c == ')') {
      --depth;
    } else if (depth == 0 && c == ':' && name[i + 1] == ':') {
      start = i + 2;
      ++i;
    }
  }
  return FromUtf8(std::string_view(name).substr(start));
}

bool IsIdentStart(Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80; }
bool IsIdentChar(Char c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }

// Delphi's identifier rule for component names; letters outside ASCII are accepted.
bool IsValidIdent(const String& s) {
  if (s.empty() || !IsIdentStart(s[0])) return false;
  return std::all_of(s.begin() + 1, s.end(), IsIdentChar);
}

}  // namespace

// --- IInterface ----------------------------------------------------------------------------

int QueryInterfaceByCast(IInterface* self, TInterfaceCaster caster, void** out) {
  void* found = caster ? caster(self->ImplementingObject()) : nullptr;
  *out = found;
  if (!found) return E_NOINTERFACE;
  self->_AddRef();
  return S_OK;
}

// --- TObject -------------------------------------------------------------------------------

TObject::~TObject() { KillAliveToken(); }

String TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  const std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  return WithoutNamespace(name);
}

void TObject::Free() {
  BeforeDestruction();
  KillAliveToken();
  delete this;
}

std::shared_ptr<TAliveToken> TObject::AliveToken() const {
  std::lock_guard<std::mutex> lock(gTokenMutex);
  if (!fAliveToken) {
    // Asked for during destruction: the reference is born dead.
    fAliveToken = std::make_shared<TAliveToken>(!fDying.load(std::memory_order_acquire));
    fHasToken.store(true, std::memory_order_release);
  }
  return fAliveToken;
}

void TObject::KillAliveToken() {
  fDying.store(true, std::memory_order_release);
  // Most objects never hand out a token; they skip the lock.
  if (!fHasToken.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(gTokenMutex);
  fAliveToken->Kill();
}

// --- TPersistent ---------------------------------------------------------------------------

void TPersistent::Assign(TPersistent* source) {
  if (source)
    source->AssignTo(this);
  else
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) { dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* source) {
  const String sourceName = source ? source->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + sourceName + u" to a " + ClassName());
}

// --- TComponent ----------------------------------------------------------------------------

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Runs again here for components deleted without Free; it does nothing the second time.
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (fOwner) fOwner->RemoveComponent(this);
}

void TComponent::BeforeDestruction() { Destroying(); }

void TComponent::Destroying() {
  if (fState.Contains(csDestroying)) return;
  fState.Include(csDestroying);
  KillAliveToken();
  for (TComponent* c : fComponents) c->Destroying();
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fComponents[size_t(index)];
}

int TComponent::ComponentIndex() const {
  if (!fOwner) return -1;
  const auto& list = fOwner->fComponents;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->fOwner == this) return;
  // Checked before the component leaves its old owner, so a refused insert changes nothing.
  ValidateRename(component, String(), component->fName);
  if (component->fOwner) component->fOwner->RemoveComponent(component);
  Insert(component);
  if (fState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->fOwner != this) return;
  ValidateRename(component, component->fName, String());
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  fComponents.push_back(component);
  component->fOwner = this;
}

void TComponent::Remove(TComponent* component) {
  const auto it = std::find(fComponents.begin(), fComponents.end(), component);
  if (it != fComponents.end()) fComponents.erase(it);
  component->fOwner = nullptr;
}

TComponent* TComponent::FindComponent(const String& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : fComponents)
    if (SameText(c->fName, name)) return c;
  return nullptr;
}

void TComponent::ValidateRename(TComponent* component, const String& curName, const String& newName) {
  if (!component || newName.empty() || SameText(curName, newName)) return;
  const TComponent* found = FindComponent(newName);
  if (found && found != component) throw EComponentError(u"A component named " + newName + u" already exists");
}

void TComponent::SetName(const String& name) {
  if (fName == name) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(u"'" + name + u"' is not a valid component name");
  if (fOwner)
    fOwner->ValidateRename(this, fName, name);
  else
    ValidateRename(nullptr, fName, name);
  fName = name;
}

// --- Free notification ---------------------------------------------------------------------

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (!fOwner || component->fOwner != fOwner) {
    if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component) == fFreeNotifies.end()) {
      fFreeNotifies.push_back(component);
      component->FreeNotification(this);
    }
  }
  fState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
  const auto it = std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component);
  if (it != fFreeNotifies.end()) fFreeNotifies.erase(it);
}

void TComponent::RemoveFreeNotifications() {
  // Each link goes before the partner hears of it, so an override of Notification that does not
  // call the inherited one cannot keep the loop going or leave a dangling pointer behind.
  while (!fFreeNotifies.empty()) {
    TComponent* partner = fFreeNotifies.back();
    fFreeNotifies.pop_back();
    partner->RemoveNotification(this);
    partner->Notification(this, opRemove);
  }
}

void TComponent::DestroyComponents() {
  while (!fComponents.empty()) {
    TComponent* c = fComponents.back();
    // Siblings linked to it hear of it through this owner; the others need not.
    if (c->fState.Contains(csFreeNotification))
      RemoveComponent(c);
    else
      Remove(c);
    c->Free();
  }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Listeners may free components while they are told; the index follows a shrinking list.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    fComponents[size_t(i)]->Notification(component, operation);
    --i;
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

// --- Loading and designing -----------------------------------------------------------------

void TComponent::CollectTree(std::vector<TWeak<TComponent>>& out) {
  out.emplace_back(this);
  for (TComponent* c : fComponents) c->CollectTree(out);
}

void TComponent::BeginLoading() {
  fState.Include(csLoading);
  for (TComponent* c : fComponents) c->BeginLoading();
}

void TComponent::EndLoading() {
  // Loaded may create or free components; the tree is taken first and held weakly.
  std::vector<TWeak<TComponent>> tree;
  CollectTree(tree);
  for (const auto& weak : tree)
    if (TComponent* c = weak.Get(); c && c->fState.Contains(csLoading)) c->Loaded();
}

void TComponent::Loaded() { fState.Exclude(csLoading); }

void TComponent::SetDesigning(bool value) {
  if (value)
    fState.Include(csDesigning);
  else
    fState.Exclude(csDesigning);
  for (TComponent* c : fComponents) c->SetDesigning(value);
}

int TComponent::QueryInterface(const TGUID&, TInterfaceCaster caster, void** out) {
  return QueryInterfaceByCast(this, caster, out);
}
