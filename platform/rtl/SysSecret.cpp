#include "platform/rtl/SysSecret.h"

#include <string.h>

namespace {

// explicit_bzero is a write the compiler may not drop as dead, unlike memset before a free. The
// whole capacity is cleared: characters of an earlier, longer value may linger past size().
void ClearSecretText(String& value) noexcept {
  WipeBytes(value.data(), (value.capacity() + 1) * sizeof(Char));
  value.clear();
}

}  // namespace

void WipeBytes(void* data, std::size_t size) noexcept { explicit_bzero(data, size); }

TSecret::TSecret(TSecret&& other) noexcept : fValue(std::move(other.fValue)) { other.Wipe(); }

TSecret& TSecret::operator=(const TSecret& other) {
  if (this != &other) Assign(other.fValue);
  return *this;
}

TSecret& TSecret::operator=(TSecret&& other) noexcept {
  if (this != &other) {
    Wipe();
    fValue = std::move(other.fValue);
    other.Wipe();
  }
  return *this;
}

void TSecret::Assign(const String& value) {
  if (&value == &fValue) return;
  // Wiped first: a growing assignment would move the old characters to a buffer it frees as is.
  Wipe();
  fValue.reserve(value.size());
  fValue.assign(value);
}

void TSecret::Wipe() noexcept { ClearSecretText(fValue); }
