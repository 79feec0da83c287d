/*
 * Supplies the hashing and the notification relay behind the component-keyed dictionary. The
 * comparer passes a key's address to JenkinsHashLittle, which folds 12-byte blocks with Mix and
 * closes with Final. Separately, the listener relays notifications to the handler that drops a
 * freed key's entry.
 */
#include "base/utils/uTiWeakComponentDictionary.h"

#include <cstdint>
#include <cstring>

void TiComponentNotificationListener::Notification(TComponent* aComponent, TOperation aOperation) {
  TComponent::Notification(aComponent, aOperation);
  if (FOnNotification) FOnNotification(aComponent, aOperation);
}

namespace {

// k has to stay within 1..31: shifting a 32-bit value by 32 is undefined, and k = 0 would do that
// on the right.
constexpr std::uint32_t Rot(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

void Mix(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  a -= c; a ^= Rot(c, 4);  c += b;
  b -= a; b ^= Rot(a, 6);  a += c;
  c -= b; c ^= Rot(b, 8);  b += a;
  a -= c; a ^= Rot(c, 16); c += b;
  b -= a; b ^= Rot(a, 19); a += c;
  c -= b; c ^= Rot(b, 4);  b += a;
}

void Final(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) {
  c ^= b; c -= Rot(b, 14);
  a ^= c; a -= Rot(c, 11);
  b ^= a; b -= Rot(a, 25);
  c ^= b; c -= Rot(b, 16);
  a ^= c; a -= Rot(c, 4);
  b ^= a; b -= Rot(a, 14);
  c ^= b; c -= Rot(b, 24);
}

std::uint32_t LittleEndian32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Main thread only, like the dictionaries that use it.
TiComponentPointerComparer* gSharedComparer = nullptr;

}  // namespace

std::uint32_t JenkinsHashLittle(const void* aData, std::size_t aLength, std::uint32_t aInitVal) {
  std::uint32_t a, b, c;
  a = b = c = 0xDEADBEEFu + std::uint32_t(aLength) + aInitVal;
  const auto* k = static_cast<const unsigned char*>(aData);
  // Strictly greater, so the last block goes to Final, not Mix: 12 bytes skip the loop, and 24
  // take one round and leave 12.
  while (aLength > 12) {
    a += LittleEndian32(k);
    b += LittleEndian32(k + 4);
    c += LittleEndian32(k + 8);
    Mix(a, b, c);
    aLength -= 12;
    k += 12;
  }
  if (aLength == 0) return c;  // only an empty key ends here: lookup3 leaves it unmixed
  // The last 1..12 bytes, zero-padded: adding the padding's zero bytes changes nothing.
  unsigned char tail[12] = {};
  std::memcpy(tail, k, aLength);
  a += LittleEndian32(tail);
  b += LittleEndian32(tail + 4);
  c += LittleEndian32(tail + 8);
  Final(a, b, c);
  return c;
}

std::size_t TiComponentPointerComparer::GetHashCode(TComponent* const& aValue) const {
  // The component is not dereferenced, so a key already being destroyed can still be looked up and
  // removed.
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(aValue);
  return JenkinsHashLittle(&address, sizeof address, 0);
}

const TiComponentPointerComparer* SharedComponentPointerComparer() {
  if (!gSharedComparer) gSharedComparer = new TiComponentPointerComparer;
  return gSharedComparer;
}

void uTiWeakComponentDictionary_Finalize() {
  delete gSharedComparer;
  // Lets a later SharedComponentPointerComparer call build a new instance instead of returning the
  // freed one.
  gSharedComparer = nullptr;
}
