// Delphi-style interfaces: GUIDs, interface traits, the counted interface variable IPtr,
// TInterfacedObject, Supports and weak interface references. IInterface itself is declared in
// SysObjects.h (TComponent implements it); this header is the one to include for interface work.
//
// An interface is an abstract struct deriving virtually from IInterface, declared with
// DECLARE_INTERFACE_GUID or DECLARE_INTERFACE_NO_GUID at global scope:
//   struct IFoo : virtual IInterface { virtual int Foo() = 0; };
//   DECLARE_INTERFACE_GUID(IFoo, "{E39C84C2-5819-438E-9F4D-8CE6C6DB54E6}");
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/rtl/SysObjects.h"

// --- GUIDs ---------------------------------------------------------------------------------

struct TGUID {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::uint8_t D4[8] = {};

  friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
};

namespace SysGUIDDetail {
template <class C>
constexpr int HexDigit(C c) {
  if (c >= C('0') && c <= C('9')) return int(c - C('0'));
  if (c >= C('A') && c <= C('F')) return int(c - C('A')) + 10;
  if (c >= C('a') && c <= C('f')) return int(c - C('a')) + 10;
  return -1;
}
template <class C>
constexpr bool Hex(std::basic_string_view<C> text, size_t at, size_t digits, std::uint32_t& value) {
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int d = HexDigit(text[at + i]);
    if (d < 0) return false;
    value = value * 16 + std::uint32_t(d);
  }
  return true;
}
// Not constexpr: reaching it while evaluating GUIDLiteral makes a malformed literal a compile error.
void InvalidGUIDLiteral();
}  // namespace SysGUIDDetail

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case).
template <class C>
constexpr bool TryParseGUID(std::basic_string_view<C> text, TGUID& out) {
  using namespace SysGUIDDetail;
  if (text.size() != 38 || text[0] != C('{') || text[37] != C('}')) return false;
  constexpr size_t kDashes[4] = {9, 14, 19, 24};
  for (size_t dash : kDashes)
    if (text[dash] != C('-')) return false;
  TGUID g;
  std::uint32_t v = 0;
  if (!Hex(text, 1, 8, v)) return false;
  g.D1 = v;
  if (!Hex(text, 10, 4, v)) return false;
  g.D2 = std::uint16_t(v);
  if (!Hex(text, 15, 4, v)) return false;
  g.D3 = std::uint16_t(v);
  constexpr size_t kBytes[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (size_t i = 0; i < 8; ++i) {
    if (!Hex(text, kBytes[i], 2, v)) return false;
    g.D4[i] = std::uint8_t(v);
  }
  out = g;
  return true;
}

// A GUID from a literal, checked at compile time.
consteval TGUID GUIDLiteral(std::string_view text) {
  TGUID g;
  if (!TryParseGUID(text, g)) SysGUIDDetail::InvalidGUIDLiteral();
  return g;
}

// "{E39C84C2-5819-438E-9F4D-8CE6C6DB54E6}", upper-case hex.
String GUIDToString(const TGUID& guid);
// Raises EConvertError "'<text>' is not a valid GUID value".
TGUID StringToGUID(const String& text);
inline bool IsEqualGUID(const TGUID& a, const TGUID& b) { return a == b; }

// --- Interface traits ----------------------------------------------------------------------

// Specialised for every interface by the macros below; an interface without them does not compile
// where its GUID is needed.
template <class I>
struct TInterfaceTraits;

namespace SysInterfaceDetail {
constexpr const char16_t* DisplayName(const char16_t* declared) { return declared; }
constexpr const char16_t* DisplayName(const char16_t*, const char16_t* display) { return display; }
}  // namespace SysInterfaceDetail

// DECLARE_INTERFACE_GUID(IFoo, "{...}") or, for a generic instantiation, with its display name:
// DECLARE_INTERFACE_GUID(IiBindable<String>, "{...}", u"IiBindable<string>"). Use at global scope.
#define DECLARE_INTERFACE_GUID(I, guidText, ...)                                                  \
  template <>                                                                                     \
  struct TInterfaceTraits<I> {                                                                    \
    static constexpr bool HasGUID = true;                                                         \
    static constexpr TGUID IID = GUIDLiteral(guidText);                                           \
    static String Name() { return SysInterfaceDetail::DisplayName(u"" #I __VA_OPT__(, ) __VA_ARGS__); } \
  }

// An interface deliberately without a GUID: asking for it (GetGUID, Supports) is an error.
#define DECLARE_INTERFACE_NO_GUID(I, ...)                                                         \
  template <>                                                                                     \
  struct TInterfaceTraits<I> {                                                                    \
    static constexpr bool HasGUID = false;                                                        \
    static String Name() { return SysInterfaceDetail::DisplayName(u"" #I __VA_OPT__(, ) __VA_ARGS__); } \
  }

DECLARE_INTERFACE_GUID(IInterface, "{00000000-0000-0000-C000-000000000046}");

// Called with the interface's name when a GUID is asked of an interface that has none. The
// default raises EIntfCastError "<name> is missing a GUID"; the framework installs its own.
using TMissingGUIDHandler = void (*)(const String& typeName);
// Returns the previous handler; nullptr restores the default.
TMissingGUIDHandler SetMissingGUIDHandler(TMissingGUIDHandler handler);
TMissingGUIDHandler GetMissingGUIDHandler();
// Runs the handler; should it return, raises the default error.
[[noreturn]] void RaiseMissingGUID(const String& typeName);

template <class I>
constexpr TGUID GetGUID() {
  using Traits = TInterfaceTraits<std::remove_cv_t<I>>;
  if constexpr (Traits::HasGUID)
    return Traits::IID;
  else
    RaiseMissingGUID(Traits::Name());
}

template <class I>
void* InterfaceCaster(TObject* object) {
  return object ? static_cast<void*>(dynamic_cast<I*>(object)) : nullptr;
}

// --- IPtr ----------------------------------------------------------------------------------

// An interface variable: counts a reference while it holds one (AddRef on copy, Release on reset
// or destruction). A raw pointer assigned to it is counted, as in Delphi.
template <class I>
class IPtr {
 public:
  IPtr() = default;
  IPtr(std::nullptr_t) {}
  IPtr(I* p) : fPtr(p) {
    if (fPtr) fPtr->_AddRef();
  }
  IPtr(const IPtr& o) : IPtr(o.fPtr) {}
  IPtr(IPtr&& o) noexcept : fPtr(std::exchange(o.fPtr, nullptr)) {}
  template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
  IPtr(const IPtr<J>& o) : IPtr(static_cast<I*>(o.get())) {}
  template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
  IPtr(IPtr<J>&& o) noexcept : fPtr(o.Detach()) {}
  ~IPtr() { Reset(); }

  IPtr& operator=(const IPtr& o) {
    Assign(o.fPtr);
    return *this;
  }
  IPtr& operator=(IPtr&& o) noexcept {
    if (this != &o) {
      I* old = std::exchange(fPtr, std::exchange(o.fPtr, nullptr));
      if (old) old->_Release();
    }
    return *this;
  }
  IPtr& operator=(I* p) {
    Assign(p);
    return *this;
  }
  IPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  // Takes over a reference the caller already counted (QueryInterface's result).
  static IPtr Adopt(I* p) {
    IPtr r;
    r.fPtr = p;
    return r;
  }
  // Gives up the reference without releasing it.
  I* Detach() { return std::exchange(fPtr, nullptr); }
  void Reset() {
    if (I* old = std::exchange(fPtr, nullptr)) old->_Release();
  }

  I* get() const { return fPtr; }
  I* operator->() const { return fPtr; }
  I& operator*() const { return *fPtr; }
  explicit operator bool() const { return fPtr != nullptr; }
  friend bool operator==(const IPtr& a, const IPtr& b) { return a.fPtr == b.fPtr; }
  friend bool operator==(const IPtr& a, std::nullptr_t) { return a.fPtr == nullptr; }

 private:
  void Assign(I* p) {
    if (p) p->_AddRef();  // before the release, so assigning an object to itself is safe
    I* old = std::exchange(fPtr, p);
    if (old) old->_Release();
  }

  I* fPtr = nullptr;
};

// Interface variables hash by identity, as they compare, so they can key unordered containers.
namespace std {
template <class I>
struct hash<IPtr<I>> {
  size_t operator()(const IPtr<I>& p) const noexcept { return hash<I*>{}(p.get()); }
};
}  // namespace std

// --- TInterfacedObject ---------------------------------------------------------------------

// Lives while interface references count it; the last _Release destroys it at once. A new
// object's count is 0, so hand it to an IPtr straight away (and do not pass `this` as an
// interface from the constructor: the count would drop back to 0 and free it).
class TInterfacedObject : public TObject, public virtual IInterface {
 public:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;

  int RefCount() const { return fRefCount.load(std::memory_order_acquire); }

  int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) override;
  int _AddRef() override;
  // At zero the alive token dies first, so weak references read nil before any destructor runs.
  int _Release() override;
  TObject* ImplementingObject() override { return this; }
  // Raises EInvalidPointer when references still count the object (Free on a counted object).
  void BeforeDestruction() override;

 private:
  std::atomic<int> fRefCount{0};
};

template <class I, class T, class... A>
IPtr<I> MakeInterfaced(A&&... args) {
  static_assert(std::is_convertible_v<T*, I*>, "the class must implement the interface");
  return IPtr<I>(static_cast<I*>(Create<T>(std::forward<A>(args)...)));
}

// --- Supports ------------------------------------------------------------------------------

namespace SysInterfaceDetail {
template <class I>
bool Query(IInterface* source, const TGUID& iid, IPtr<I>& out) {
  void* raw = nullptr;
  const bool found = source && source->QueryInterface(iid, &InterfaceCaster<I>, &raw) == S_OK && raw;
  // Assigned after the query: out may be the very reference that keeps source alive.
  out = found ? IPtr<I>::Adopt(static_cast<I*>(raw)) : IPtr<I>();
  return found;
}
}  // namespace SysInterfaceDetail

template <class I>
bool TObject::GetInterface(IPtr<I>& out) {
  const TGUID iid = GetGUID<I>();
  return SysInterfaceDetail::Query(dynamic_cast<IInterface*>(this), iid, out);
}

// The interface I of an interface or object pointer (an object through its GetInterface).
// Every form asks for I's GUID first, so an interface without one always raises.
template <class I, class T>
bool Supports(T* instance, IPtr<I>& out) {
  const TGUID iid = GetGUID<I>();
  if constexpr (std::is_convertible_v<T*, IInterface*>) {
    return SysInterfaceDetail::Query(static_cast<IInterface*>(instance), iid, out);
  } else {
    static_assert(std::is_convertible_v<T*, TObject*>, "Supports takes an interface or an object");
    if (!instance) {
      out.Reset();
      return false;
    }
    return static_cast<TObject*>(instance)->GetInterface(out);
  }
}

template <class I, class J>
bool Supports(const IPtr<J>& source, IPtr<I>& out) {
  return Supports<I>(source.get(), out);
}

// As in Delphi, the probe counts a reference and releases it: an object whose count is still 0
// is destroyed by it.
template <class I, class T>
bool Supports(T* instance) {
  IPtr<I> probe;
  return Supports<I>(instance, probe);
}

template <class I, class J>
bool Supports(const IPtr<J>& source) {
  IPtr<I> probe;
  return Supports<I>(source.get(), probe);
}

// --- Weak interface references -------------------------------------------------------------

// Keeps the target's alive token and the raw interface; Get() is nil once the target's
// destruction has begun. Not safe against the target dying on another thread during Get().
template <class I>
class TWeakInterface {
 public:
  TWeakInterface() = default;
  TWeakInterface(I* target) { Assign(target); }
  TWeakInterface(const IPtr<I>& target) { Assign(target.get()); }
  TWeakInterface& operator=(I* target) {
    Assign(target);
    return *this;
  }
  TWeakInterface& operator=(const IPtr<I>& target) {
    Assign(target.get());
    return *this;
  }

  IPtr<I> Get() const { return Alive() ? IPtr<I>(fTarget) : IPtr<I>(); }
  bool Alive() const { return fToken && fToken->Alive(); }
  explicit operator bool() const { return Alive(); }
  void Reset() { Assign(nullptr); }

 private:
  void Assign(I* target) {
    TObject* object = target ? target->ImplementingObject() : nullptr;
    fToken = object ? object->AliveToken() : nullptr;
    fTarget = object ? target : nullptr;
  }

  std::shared_ptr<TAliveToken> fToken;
  I* fTarget = nullptr;
};
