// Published properties: a small run-time type registry after Delphi's TypInfo unit. C++ has no
// published section, so a class that publishes properties registers them once, in declaration
// order, with RegisterPublished. Look-ups by object find the most derived registered class the
// object belongs to and walk its ancestors, so a derived class inherits what its bases publish.
//
// The convention: the class declares
//   static const TPublishedClass& PublishedClass();
// whose body keeps RegisterPublished's result in a function-local static, and calls it from its
// constructor, so every live object's properties are known and nothing runs at static
// construction. A derived class names its nearest publishing ancestor as RegisterPublished's
// second template argument.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysString.h"

DECLARE_EXCEPTION(EPropertyError, Exception);
DECLARE_EXCEPTION(EPropertyConvertError, Exception);

enum TPropKind : std::uint8_t { pkInteger, pkEnumeration, pkBoolean, pkFloat, pkString, pkClass, pkMethod };

// An enumeration's identifiers by ordinal, as form files store its values.
struct TEnumInfo {
  String TypeName;
  std::vector<String> Names;
};
// Empty for an ordinal outside the table.
String GetEnumName(const TEnumInfo& info, std::int64_t value);
// Case-insensitive; -1 for an unknown name.
int GetEnumValue(const TEnumInfo& info, const String& name);

// Ordinal kinds (integer, enumeration, Boolean) travel as int64, floats as double, strings as
// String, sub-objects as TObject*, events as the std::function they are, inside std::any.
using TPropValue = std::variant<std::int64_t, double, String, TObject*, std::any>;

struct TPropInfo {
  String Name;
  TPropKind Kind = pkInteger;
  TEnumInfo Enum;  // enumerations and Boolean (False, True)
  std::function<TPropValue(TObject*)> Get;
  std::function<void(TObject*, const TPropValue&)> Set;  // empty for a read-only property

  bool IsOrdinal() const { return Kind == pkInteger || Kind == pkEnumeration || Kind == pkBoolean; }
  bool Writable() const { return bool(Set); }
};

// One registered class: its own properties in declaration order and its publishing ancestor.
class TPublishedClass {
 public:
  using TInstanceTest = bool (*)(const TObject*);

  TPublishedClass(String name, const TPublishedClass* parent, TInstanceTest isInstance)
      : fName(std::move(name)), fParent(parent), fIsInstance(isInstance) {}

  const String& Name() const { return fName; }
  const TPublishedClass* Parent() const { return fParent; }
  int Depth() const { return fParent ? fParent->Depth() + 1 : 0; }
  bool IsInstance(const TObject* object) const { return object && fIsInstance(object); }
  const std::deque<TPropInfo>& OwnProperties() const { return fProps; }
  // This class's own property (case-insensitive), then its ancestors'; nullptr when none.
  const TPropInfo* Find(const String& name) const;
  // Ancestors' properties first; a redeclared name keeps its ancestor's place.
  std::vector<const TPropInfo*> Properties() const;

  // Raises EPropertyError "Duplicate property: X" for a name the class already declares.
  void Add(TPropInfo info);

 private:
  String fName;
  const TPublishedClass* fParent;
  TInstanceTest fIsInstance;
  std::deque<TPropInfo> fProps;  // addresses stay valid as properties are added
};

namespace SysRttiDetail {
// The checked cast every accessor goes through: EInvalidCast for an object of another class.
template <class C>
C& Self(TObject* object) {
  C* self = dynamic_cast<C*>(object);
  if (!self) throw EInvalidCast(SysMessages::InvalidCast);
  return *self;
}
template <class C>
bool IsInstanceOf(const TObject* object) {
  return dynamic_cast<const C*>(object) != nullptr;
}
// Keeps the entry registered for `type` (the first registration wins) and returns it.
const TPublishedClass& Register(const std::type_info& type, String name, const TPublishedClass* parent,
                                TPublishedClass::TInstanceTest isInstance,
                                const std::function<void(TPublishedClass&)>& fill);
}  // namespace SysRttiDetail

// Adds C's properties to its entry. Getters are callables on C& (member functions included);
// setters take C& and the value, or are nullptr for read-only properties.
template <class C>
class TPublishedBuilder {
 public:
  explicit TPublishedBuilder(TPublishedClass& target) : fTarget(target) {}

  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddInteger(const String& name, G get, S set = nullptr) {
    return AddOrdinal(name, pkInteger, TEnumInfo{}, get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddEnum(const String& name, TEnumInfo info, G get, S set = nullptr) {
    return AddOrdinal(name, pkEnumeration, std::move(info), get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddBoolean(const String& name, G get, S set = nullptr) {
    return AddOrdinal(name, pkBoolean, TEnumInfo{u"Boolean", {u"False", u"True"}}, get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddFloat(const String& name, G get, S set = nullptr) {
    return AddConverted<double>(name, pkFloat, get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddString(const String& name, G get, S set = nullptr) {
    return AddConverted<String>(name, pkString, get, set);
  }
  // A sub-object; the setter receives the object cast to the getter's class (EInvalidCast when
  // it is of another class; nil passes).
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddClass(const String& name, G get, S set = nullptr) {
    using P = std::decay_t<std::invoke_result_t<G, C&>>;
    static_assert(std::is_pointer_v<P>, "a class property's getter returns a pointer");
    using T = std::remove_cv_t<std::remove_pointer_t<P>>;
    TPropInfo info = Named(name, pkClass);
    info.Get = [get](TObject* o) -> TPropValue {
      return static_cast<TObject*>(const_cast<T*>(std::invoke(get, SysRttiDetail::Self<C>(o))));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      info.Set = [set](TObject* o, const TPropValue& v) {
        TObject* value = std::get<TObject*>(v);
        T* typed = dynamic_cast<T*>(value);
        if (value && !typed) throw EInvalidCast(SysMessages::InvalidCast);
        std::invoke(set, SysRttiDetail::Self<C>(o), typed);
      };
    fTarget.Add(std::move(info));
    return *this;
  }
  // An event: the getter returns the std::function, which GetMethodProp<F> reads back.
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddMethod(const String& name, G get, S set = nullptr) {
    using F = std::decay_t<std::invoke_result_t<G, C&>>;
    TPropInfo info = Named(name, pkMethod);
    info.Get = [get](TObject* o) -> TPropValue { return std::any(F(std::invoke(get, SysRttiDetail::Self<C>(o)))); };
    if constexpr (!std::is_null_pointer_v<S>)
      info.Set = [set](TObject* o, const TPropValue& v) {
        const F* value = std::any_cast<F>(&std::get<std::any>(v));
        if (!value) throw EPropertyConvertError(u"Invalid property value");
        std::invoke(set, SysRttiDetail::Self<C>(o), *value);
      };
    fTarget.Add(std::move(info));
    return *this;
  }

 private:
  static TPropInfo Named(const String& name, TPropKind kind) {
    TPropInfo info;
    info.Name = name;
    info.Kind = kind;
    return info;
  }

  // Values outside the property's type (an enumeration's table, 0..1 for Boolean, the integer
  // type's range) raise ERangeError instead of being cut down.
  template <class G, class S>
  TPublishedBuilder& AddOrdinal(const String& name, TPropKind kind, TEnumInfo enumInfo, G get, S set) {
    using V = std::decay_t<std::invoke_result_t<G, C&>>;
    static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "an ordinal property's getter returns an ordinal");
    std::int64_t low = 0, high = std::int64_t(enumInfo.Names.size()) - 1;
    if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
      static_assert(sizeof(V) < 8 || std::is_signed_v<V>, "ordinal values travel as int64");
      low = std::int64_t(std::numeric_limits<V>::min());
      high = std::int64_t(std::numeric_limits<V>::max());
    }
    TPropInfo info = Named(name, kind);
    info.Enum = std::move(enumInfo);
    info.Get = [get](TObject* o) -> TPropValue {
      return static_cast<std::int64_t>(std::invoke(get, SysRttiDetail::Self<C>(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      info.Set = [set, low, high](TObject* o, const TPropValue& v) {
        const std::int64_t value = std::get<std::int64_t>(v);
        if (value < low || value > high) throw ERangeError(SysMessages::RangeError);
        std::invoke(set, SysRttiDetail::Self<C>(o), static_cast<V>(value));
      };
    fTarget.Add(std::move(info));
    return *this;
  }

  template <class V, class G, class S>
  TPublishedBuilder& AddConverted(const String& name, TPropKind kind, G get, S set) {
    TPropInfo info = Named(name, kind);
    info.Get = [get](TObject* o) -> TPropValue { return V(std::invoke(get, SysRttiDetail::Self<C>(o))); };
    if constexpr (!std::is_null_pointer_v<S>)
      info.Set = [set](TObject* o, const TPropValue& v) { std::invoke(set, SysRttiDetail::Self<C>(o), std::get<V>(v)); };
    fTarget.Add(std::move(info));
    return *this;
  }

  TPublishedClass& fTarget;
};

// Registers class C under its class name, its properties added by fill(TPublishedBuilder<C>&).
// Parent is C's nearest ancestor that publishes properties (it must offer PublishedClass()), or
// void. Registering a class again returns the first entry and does not call fill.
template <class C, class Parent = void, class F>
const TPublishedClass& RegisterPublished(const String& className, F fill) {
  const TPublishedClass* parent = nullptr;
  if constexpr (!std::is_void_v<Parent>) {
    static_assert(std::is_base_of_v<Parent, C>, "the parent must be an ancestor");
    parent = &Parent::PublishedClass();
  }
  return SysRttiDetail::Register(typeid(C), className, parent, &SysRttiDetail::IsInstanceOf<C>,
                                 [&fill](TPublishedClass& target) {
                                   TPublishedBuilder<C> builder(target);
                                   fill(builder);
                                 });
}

// --- Look-up by object ---------------------------------------------------------------------

// The most derived registered class the object is an instance of; nullptr for nil or none.
// Among unrelated registered classes of equal depth the first registered wins.
const TPublishedClass* FindPublishedClass(const TObject* object);
// nullptr when the object does not publish the property (nil object included).
const TPropInfo* GetPropInfo(const TObject* object, const String& name);
bool IsPublishedProp(const TObject* object, const String& name);
// In declaration order, ancestors' properties first; empty for nil.
std::vector<const TPropInfo*> GetPropList(const TObject* object);

// Readers raise EPropertyError "Property X does not exist" when the object has no such
// property and EPropertyConvertError "Invalid property type: X" for a property of another kind.
// Writers return false when there is no such property; a property without a setter raises
// EPropertyError "Property X is read-only".
std::int64_t GetOrdProp(TObject* object, const String& name);
// A value outside the property's type raises ERangeError.
bool SetOrdProp(TObject* object, const String& name, std::int64_t value);
// The identifier of an enumeration or Boolean property's value.
String GetEnumProp(TObject* object, const String& name);
// An unknown identifier raises EPropertyConvertError "Invalid property element: X".
bool SetEnumProp(TObject* object, const String& name, const String& ident);
String GetStrProp(TObject* object, const String& name);
bool SetStrProp(TObject* object, const String& name, const String& value);
double GetFloatProp(TObject* object, const String& name);
bool SetFloatProp(TObject* object, const String& name, double value);
TObject* GetObjectProp(TObject* object, const String& name);
bool SetObjectProp(TObject* object, const String& name, TObject* value);

namespace SysRttiDetail {
const TPropInfo& CheckedProp(const TObject* object, const String& name, std::initializer_list<TPropKind> kinds);
// nullptr when absent; raises for a wrong kind or a read-only property.
const TPropInfo* WritableProp(const TObject* object, const String& name, std::initializer_list<TPropKind> kinds);
}  // namespace SysRttiDetail

// An event property's handler as its std::function type F; EPropertyConvertError "Invalid
// property value" when the property holds another type.
template <class F>
F GetMethodProp(TObject* object, const String& name) {
  const TPropInfo& info = SysRttiDetail::CheckedProp(object, name, {pkMethod});
  const std::any value = std::get<std::any>(info.Get(object));
  const F* typed = std::any_cast<F>(&value);
  if (!typed) throw EPropertyConvertError(u"Invalid property value");
  return *typed;
}
template <class F>
bool SetMethodProp(TObject* object, const String& name, F handler) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, {pkMethod});
  if (!info) return false;
  info->Set(object, TPropValue(std::any(std::move(handler))));
  return true;
}

// --- Values --------------------------------------------------------------------------------

// A property value as Delphi's TValue carries it: empty, or one TPropValue with the kind of the
// property it belongs to (a Boolean travels as an int64 of kind pkBoolean).
class TValue {
 public:
  TValue() = default;
  TValue(TPropKind kind, TPropValue value) : fKind(kind), fValue(std::move(value)) {}

  static TValue From(const String& value) { return {pkString, value}; }
  static TValue From(const char16_t* value) { return {pkString, String(value)}; }
  static TValue From(bool value) { return {pkBoolean, std::int64_t(value)}; }
  static TValue From(std::int64_t value) { return {pkInteger, value}; }
  static TValue From(int value) { return {pkInteger, std::int64_t(value)}; }
  static TValue From(double value) { return {pkFloat, value}; }
  static TValue From(TObject* value) { return {pkClass, value}; }
  // The value of one property of the object, read through its getter.
  static TValue Of(TObject* object, const TPropInfo& info) { return {info.Kind, info.Get(object)}; }

  bool IsEmpty() const { return !fValue.has_value(); }
  // Meaningful only when not empty.
  TPropKind Kind() const { return fKind; }
  // nullptr when empty.
  const TPropValue* Value() const { return fValue ? &*fValue : nullptr; }

  // Reads the value as T: String, std::int64_t (any ordinal), bool (a Boolean only), double or
  // TObject*; false (out untouched) when it is empty or holds something else.
  template <class T>
  bool TryAsType(T& out) const {
    if (!fValue) return false;
    if constexpr (std::is_same_v<T, bool>) {
      const std::int64_t* v = std::get_if<std::int64_t>(&*fValue);
      if (!v || fKind != pkBoolean) return false;
      out = *v != 0;
      return true;
    } else {
      const T* v = std::get_if<T>(&*fValue);
      if (!v) return false;
      out = *v;
      return true;
    }
  }
  template <class T>
  bool IsType() const {
    T probe{};
    return TryAsType(probe);
  }
  // As TryAsType; EInvalidCast when the value is not a T.
  template <class T>
  T AsType() const {
    T out{};
    if (!TryAsType(out)) throw EInvalidCast(SysMessages::InvalidCast);
    return out;
  }

 private:
  TPropKind fKind = pkInteger;
  std::optional<TPropValue> fValue;
};
