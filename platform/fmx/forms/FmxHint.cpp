/*
 * Makes hints through a shared list of factory functions; the hint itself just stores what its
 * setters receive.
 */
#include "platform/fmx/forms/FmxHint.h"

#include <algorithm>

namespace fmx {

THint::THint(IPlatformWindow* handle) : fHandle(handle) {}

THint::~THint() = default;

void THint::SetEnabled(bool value) { fEnabled = value; }

void THint::SetHint(const String& text) { fHint = text; }

void THint::SetPosition(float x, float y) { fPosition = {x, y}; }

std::vector<THintClass>& THint::Registry() {
  // Built on the first call, so a class can register from another file's static initialiser,
  // whatever the initialisation order.
  static std::vector<THintClass> registry{ClassOf<THint>()};
  return registry;
}

void THint::RegisterClass(THintClass cls) {
  auto& registry = Registry();
  if (cls && std::find(registry.begin(), registry.end(), cls) == registry.end()) registry.push_back(cls);
}

void THint::UnregisterClass(THintClass cls) {
  auto& registry = Registry();
  registry.erase(std::remove(registry.begin(), registry.end(), cls), registry.end());
}

bool THint::ContainsRegisteredHintClasses() { return !Registry().empty(); }

THint* THint::CreateNewInstance(IPlatformWindow* handle) {
  const auto& registry = Registry();
  // With THint and then X registered, THint is made; X takes over after THint is unregistered.
  return registry.empty() ? nullptr : registry.front()(handle);
}

}  // namespace fmx
