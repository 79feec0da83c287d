#include "platform/middleware/MWCredentials.h"

#include <string.h>

namespace {

// explicit_bzero is a write the compiler may not drop as dead, unlike memset before a free. The
// whole capacity is cleared: characters of an earlier, longer value may linger past size().
void MWCredentialsClear(String& value) noexcept {
  explicit_bzero(value.data(), (value.capacity() + 1) * sizeof(Char));
  value.clear();
}

}  // namespace

TMWSecret::TMWSecret(TMWSecret&& other) noexcept : fValue(std::move(other.fValue)) { other.Wipe(); }

TMWSecret& TMWSecret::operator=(const TMWSecret& other) {
  if (this != &other) Assign(other.fValue);
  return *this;
}

TMWSecret& TMWSecret::operator=(TMWSecret&& other) noexcept {
  if (this != &other) {
    Wipe();
    fValue = std::move(other.fValue);
    other.Wipe();
  }
  return *this;
}

void TMWSecret::Assign(const String& value) {
  if (&value == &fValue) return;
  // Wiped first: a growing assignment would move the old characters to a buffer it frees as is.
  Wipe();
  fValue.reserve(value.size());
  fValue.assign(value);
}

void TMWSecret::Wipe() noexcept { MWCredentialsClear(fValue); }
