/*
 * Keeps a list of control classes, each with its hook classes in registration order, searched
 * linearly by run-time type. Registering appends a hook class and unregistering removes one; a
 * duplicate or missing pair throws. An entry exists only while it holds at least one hook class,
 * and HookFor relies on that.
 */
#include "platform/vcl/VclThemes.h"

#include <algorithm>

namespace vcl {

const TCustomStyleEngine::TEntry* TCustomStyleEngine::Find(const TClassRef& controlClass) const {
  auto it = std::find_if(fEntries.begin(), fEntries.end(), [&](const TEntry& e) { return e.Control == controlClass; });
  return it == fEntries.end() ? nullptr : &*it;
}

void TCustomStyleEngine::RegisterStyleHook(const TClassRef& controlClass, const TStyleHookClass& hookClass) {
  // Checked before anything is inserted, so a refused duplicate leaves the registry unchanged.
  if (IsStyleHookRegistered(controlClass, hookClass.Class))
    throw EStyleEngineException(u"Style hook already registered");
  auto entry =
      std::find_if(fEntries.begin(), fEntries.end(), [&](const TEntry& e) { return e.Control == controlClass; });
  if (entry == fEntries.end()) entry = fEntries.insert(fEntries.end(), TEntry{controlClass, {}});
  entry->Hooks.push_back(hookClass);
}

void TCustomStyleEngine::UnRegisterStyleHook(const TClassRef& controlClass, const TClassRef& hookClass) {
  auto entry =
      std::find_if(fEntries.begin(), fEntries.end(), [&](const TEntry& e) { return e.Control == controlClass; });
  if (entry != fEntries.end()) {
    auto& hooks = entry->Hooks;
    auto hook =
        std::find_if(hooks.begin(), hooks.end(), [&](const TStyleHookClass& h) { return h.Class == hookClass; });
    if (hook != hooks.end()) {
      hooks.erase(hook);
      // An entry left empty would make HookFor call back() on an empty vector, which is undefined.
      if (hooks.empty()) fEntries.erase(entry);
      return;
    }
  }
  throw EStyleEngineException(u"Style hook not registered");
}

bool TCustomStyleEngine::IsStyleHookRegistered(const TClassRef& controlClass, const TClassRef& hookClass) const {
  const TEntry* entry = Find(controlClass);
  return entry && std::any_of(entry->Hooks.begin(), entry->Hooks.end(),
                              [&](const TStyleHookClass& h) { return h.Class == hookClass; });
}

// With A then B registered this gives B, and A again once B is unregistered. The pointer leads
// into the registry's vectors, so don't keep it across a registration or removal.
const TStyleHookClass* TCustomStyleEngine::HookFor(const TClassRef& controlClass) const {
  const TEntry* entry = Find(controlClass);
  return entry ? &entry->Hooks.back() : nullptr;
}

TCustomStyleEngine& TStyleManager::Engine() {
  // Never deleted, so code running in static destructors can still unregister its hooks.
  static TCustomStyleEngine* engine = new TCustomStyleEngine;  // lives as long as the process
  return *engine;
}

}  // namespace vcl
