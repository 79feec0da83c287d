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
//
// For inspection the same entry also holds members that are not published: public, protected
// and private properties and read-only views of fields, each with a visibility and a type name.
// The published look-ups (GetPropInfo, GetPropList, the typed readers and writers) never see
// them; MembersOf and FindMember do. A class lists them in its fill like a table:
//   p.AddString(u"Text", &C::Text, &C::SetText)           // published, as before
//       .Public(u"Model", &C::Model)                      // read-only public property
//       .Public(u"Size", &C::Size, &C::SetSize)           // record-typed, through TRecordTraits
//       .Public(u"Color", &C::Color, &C::SetColor).OfType(u"TAlphaColor")
//       .RTTI_FIELD(C, fMaxLength);                       // shown as "FMaxLength"
// The kind and type name follow the getter's type: integers, Booleans, floats, String,
// enumerations with a TEnumTraits specialisation, pointers to objects, and records with a
// TRecordTraits specialisation (the UI layer provides those for its points, sizes, rectangles
// and bounds). The members' chain is the published chain; a class registered without a parent
// continues with the most derived registered class it inherits from, so an inspector sees the
// base layer's members even where the published chain does not name them. The UI layer registers
// such members for TControl (geometry, state and its fields) and TCustomEdit (model, selection and
// its fields).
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
// A record value (TRecordValue inside std::any). Never published, so it stays out of the
// enumerator list: switches over the published kinds remain complete.
inline constexpr TPropKind pkRecord = TPropKind(pkMethod + 1);

enum TMemberVisibility : std::uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };
enum TMemberKind : std::uint8_t { mkProperty, mkField };
// How a record value reads as text: points "x,y", sizes "WxH", rectangles and bounds "x,y WxH".
enum TRecordKind : std::uint8_t { rkNone, rkPoint, rkSize, rkRect, rkBounds };

// A record's public members by name, in declaration order. Rectangles and bounds carry Left,
// Top, Right and Bottom; points X and Y; sizes cx and cy.
struct TRecordValue {
  TRecordKind Kind = rkPoint;
  String TypeName;
  std::vector<std::pair<String, double>> Members;

  // Case-insensitive; EPropertyError "Record member X does not exist" for another name.
  double Member(const String& name) const;
};

// Specialise for a record type T:
//   static constexpr TRecordKind Kind; static String TypeName();
//   static TRecordValue From(const T&);
//   using TValueType = ...; static TValueType To(const TRecordValue&);  // what setters take
template <class T>
struct TRecordTraits;
// Specialise for an enumeration E: static const TEnumInfo& Info();
template <class E>
struct TEnumTraits;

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
  TMemberVisibility Visibility = mvPublished;
  TMemberKind MemberKind = mkProperty;
  // "Integer", "Single", "string", "Boolean", an enumeration's, record's or class's name.
  String TypeName;
  TRecordKind Record = rkNone;  // set for pkRecord

  bool IsOrdinal() const { return Kind == pkInteger || Kind == pkEnumeration || Kind == pkBoolean; }
  bool Writable() const { return bool(Set); }
};
// A published property, or a member registered for inspection.
using TMemberInfo = TPropInfo;

// One registered class: its own properties in declaration order and its publishing ancestor.
class TPublishedClass {
 public:
  using TInstanceTest = bool (*)(const TObject*);
  // Type-level inheritance without an instance: ThrowSelf throws a null C*, CatchesAs tells
  // whether a handler for its own class's pointer takes what the thrower throws.
  using TThrowSelf = void (*)();
  using TCatchesAs = bool (*)(TThrowSelf);

  TPublishedClass(String name, const TPublishedClass* parent, TInstanceTest isInstance, TThrowSelf throwSelf = nullptr,
                  TCatchesAs catchesAs = nullptr)
      : fName(std::move(name)),
        fParent(parent),
        fIsInstance(isInstance),
        fThrowSelf(throwSelf),
        fCatchesAs(catchesAs) {}

  const String& Name() const { return fName; }
  const TPublishedClass* Parent() const { return fParent; }
  int Depth() const { return fParent ? fParent->Depth() + 1 : 0; }
  bool IsInstance(const TObject* object) const { return object && fIsInstance(object); }
  const std::deque<TPropInfo>& OwnProperties() const { return fProps; }
  // This class's own property (case-insensitive), then its ancestors'; nullptr when none.
  const TPropInfo* Find(const String& name) const;
  // Ancestors' properties first; a redeclared name keeps its ancestor's place.
  std::vector<const TPropInfo*> Properties() const;

  // Members that are not published, in registration order.
  const std::deque<TPropInfo>& OwnMembers() const { return fMembers; }
  // This class's own member (published ones included), then its ancestors'; nullptr when none.
  const TPropInfo* FindMember(const String& name) const;
  // Whether this class is `other` or derives from it; false when either cannot tell.
  bool InheritsFrom(const TPublishedClass& other) const;

  // Raises EPropertyError "Duplicate property: X" for a name the class already declares. A
  // member whose visibility is not mvPublished goes with the inspection members.
  TPropInfo& Add(TPropInfo info);

 private:
  String fName;
  const TPublishedClass* fParent;
  TInstanceTest fIsInstance;
  TThrowSelf fThrowSelf;
  TCatchesAs fCatchesAs;
  std::deque<TPropInfo> fProps;    // addresses stay valid as properties are added
  std::deque<TPropInfo> fMembers;  // the same for the members that are not published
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
template <class C>
void ThrowSelf() {
  throw static_cast<const C*>(nullptr);
}
template <class C>
bool CatchesAs(TPublishedClass::TThrowSelf thrower) {
  try {
    thrower();
  } catch (const C*) {
    return true;
  } catch (...) {
  }
  return false;
}
// Keeps the entry registered for `type` (the first registration wins) and returns it.
const TPublishedClass& Register(const std::type_info& type, String name, const TPublishedClass* parent,
                                TPublishedClass::TInstanceTest isInstance,
                                const std::function<void(TPublishedClass&)>& fill);
const TPublishedClass& Register(const std::type_info& type, String name, const TPublishedClass* parent,
                                TPublishedClass::TInstanceTest isInstance, TPublishedClass::TThrowSelf throwSelf,
                                TPublishedClass::TCatchesAs catchesAs,
                                const std::function<void(TPublishedClass&)>& fill);
// The type's name without namespaces ("TControl" for fmx::TControl).
String TypeNameOf(const std::type_info& type);
// A field's name as the platform spells it: a leading lowercase 'f' raised ("fMaxLength" ->
// "FMaxLength").
String FieldName(const char16_t* identifier);

template <class V>
constexpr bool kIsRecord = requires {
  TRecordTraits<V>::Kind;
};

// The platform's name for an integer or float type.
template <class V>
const char16_t* NumberTypeName() {
  if constexpr (std::is_same_v<V, bool>)
    return u"Boolean";
  else if constexpr (std::is_same_v<V, char16_t>)
    return u"Char";
  else if constexpr (std::is_same_v<V, float>)
    return u"Single";
  else if constexpr (std::is_floating_point_v<V>)
    return u"Double";
  else if constexpr (sizeof(V) == 1)
    return std::is_signed_v<V> ? u"ShortInt" : u"Byte";
  else if constexpr (sizeof(V) == 2)
    return std::is_signed_v<V> ? u"SmallInt" : u"Word";
  else if constexpr (sizeof(V) == 4)
    return std::is_signed_v<V> ? u"Integer" : u"Cardinal";
  else
    return u"Int64";
}
}  // namespace SysRttiDetail

// A member declared by a field of the class being registered: RTTI_FIELD(C, fMaxLength) adds a
// private field "FMaxLength". The registering code must be able to name the field.
#define RTTI_FIELD(C, field) Field(SysRttiDetail::FieldName(u"" #field), &C::field)

// Adds C's properties to its entry. Getters are callables on C& (member functions included);
// setters take C& and the value, or are nullptr for read-only properties.
template <class C>
class TPublishedBuilder {
 public:
  explicit TPublishedBuilder(TPublishedClass& target) : fTarget(target) {}

  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddInteger(const String& name, G get, S set = nullptr) {
    return Added(Ordinal(name, pkInteger, TEnumInfo{}, get, set));
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddEnum(const String& name, TEnumInfo info, G get, S set = nullptr) {
    return Added(Ordinal(name, pkEnumeration, std::move(info), get, set));
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddBoolean(const String& name, G get, S set = nullptr) {
    return Added(Ordinal(name, pkBoolean, TEnumInfo{u"Boolean", {u"False", u"True"}}, get, set));
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddFloat(const String& name, G get, S set = nullptr) {
    return Added(Converted<double>(name, pkFloat, get, set));
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddString(const String& name, G get, S set = nullptr) {
    return Added(Converted<String>(name, pkString, get, set));
  }
  // A sub-object; the setter receives the object cast to the getter's class (EInvalidCast when
  // it is of another class; nil passes).
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddClass(const String& name, G get, S set = nullptr) {
    return Added(Class(name, get, set));
  }
  // An event: the getter returns the std::function, which GetMethodProp<F> reads back.
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& AddMethod(const String& name, G get, S set = nullptr) {
    using F = std::decay_t<std::invoke_result_t<G, C&>>;
    TPropInfo info = Named(name, pkMethod);
    info.TypeName = u"Method";
    info.Get = [get](TObject* o) -> TPropValue { return std::any(F(std::invoke(get, SysRttiDetail::Self<C>(o)))); };
    if constexpr (!std::is_null_pointer_v<S>)
      info.Set = [set](TObject* o, const TPropValue& v) {
        const F* value = std::any_cast<F>(&std::get<std::any>(v));
        if (!value) throw EPropertyConvertError(u"Invalid property value");
        std::invoke(set, SysRttiDetail::Self<C>(o), *value);
      };
    return Added(std::move(info));
  }

  // --- Members for inspection: kind and type name follow the getter's type ---
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& Property(TMemberVisibility visibility, const String& name, G get, S set = nullptr) {
    TPropInfo info = Deduced(name, get, set);
    info.Visibility = visibility;
    return Added(std::move(info));
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& Published(const String& name, G get, S set = nullptr) {
    return Property(mvPublished, name, get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& Public(const String& name, G get, S set = nullptr) {
    return Property(mvPublic, name, get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& Protected(const String& name, G get, S set = nullptr) {
    return Property(mvProtected, name, get, set);
  }
  template <class G, class S = std::nullptr_t>
  TPublishedBuilder& Private(const String& name, G get, S set = nullptr) {
    return Property(mvPrivate, name, get, set);
  }
  // A read-only view of a member variable: `get` is a data member pointer or a getter.
  template <class G>
  TPublishedBuilder& Field(const String& name, G get, TMemberVisibility visibility = mvPrivate) {
    TPropInfo info = Deduced(name, get, nullptr);
    info.Visibility = visibility;
    info.MemberKind = mkField;
    return Added(std::move(info));
  }
  // Renames the type of the member added last: C++ cannot tell a TAlphaColor from a Cardinal.
  TPublishedBuilder& OfType(const String& typeName) {
    if (fLast) fLast->TypeName = typeName;
    return *this;
  }

 private:
  static TPropInfo Named(const String& name, TPropKind kind) {
    TPropInfo info;
    info.Name = name;
    info.Kind = kind;
    return info;
  }
  TPublishedBuilder& Added(TPropInfo info) {
    fLast = &fTarget.Add(std::move(info));
    return *this;
  }

  template <class G, class S>
  static TPropInfo Deduced(const String& name, G get, S set) {
    using V = std::decay_t<std::invoke_result_t<G, C&>>;
    if constexpr (SysRttiDetail::kIsRecord<V>) {
      return Record<V>(name, get, set);
    } else if constexpr (std::is_same_v<V, bool>) {
      return Ordinal(name, pkBoolean, TEnumInfo{u"Boolean", {u"False", u"True"}}, get, set);
    } else if constexpr (std::is_enum_v<V>) {
      return Ordinal(name, pkEnumeration, TEnumTraits<V>::Info(), get, set);
    } else if constexpr (std::is_integral_v<V>) {
      return Ordinal(name, pkInteger, TEnumInfo{}, get, set);
    } else if constexpr (std::is_floating_point_v<V>) {
      return Converted<double>(name, pkFloat, get, set);
    } else if constexpr (std::is_pointer_v<V>) {
      return Class(name, get, set);
    } else {
      static_assert(std::is_convertible_v<V, String>, "no member kind for the getter's type");
      return Converted<String>(name, pkString, get, set);
    }
  }

  // Values outside the property's type (an enumeration's table, 0..1 for Boolean, the integer
  // type's range) raise ERangeError instead of being cut down.
  template <class G, class S>
  static TPropInfo Ordinal(const String& name, TPropKind kind, TEnumInfo enumInfo, G get, S set) {
    using V = std::decay_t<std::invoke_result_t<G, C&>>;
    static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "an ordinal property's getter returns an ordinal");
    std::int64_t low = 0, high = std::int64_t(enumInfo.Names.size()) - 1;
    if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
      static_assert(sizeof(V) < 8 || std::is_signed_v<V>, "ordinal values travel as int64");
      low = std::int64_t(std::numeric_limits<V>::min());
      high = std::int64_t(std::numeric_limits<V>::max());
    }
    TPropInfo info = Named(name, kind);
    if constexpr (std::is_enum_v<V>)
      info.TypeName = enumInfo.TypeName;
    else
      info.TypeName = SysRttiDetail::NumberTypeName<V>();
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
    return info;
  }

  template <class V, class G, class S>
  static TPropInfo Converted(const String& name, TPropKind kind, G get, S set) {
    using R = std::decay_t<std::invoke_result_t<G, C&>>;
    TPropInfo info = Named(name, kind);
    if constexpr (std::is_floating_point_v<R>)
      info.TypeName = SysRttiDetail::NumberTypeName<R>();
    else
      info.TypeName = u"string";
    info.Get = [get](TObject* o) -> TPropValue { return V(std::invoke(get, SysRttiDetail::Self<C>(o))); };
    if constexpr (!std::is_null_pointer_v<S>)
      info.Set = [set](TObject* o, const TPropValue& v) { std::invoke(set, SysRttiDetail::Self<C>(o), std::get<V>(v)); };
    return info;
  }

  template <class G, class S>
  static TPropInfo Class(const String& name, G get, S set) {
    using P = std::decay_t<std::invoke_result_t<G, C&>>;
    static_assert(std::is_pointer_v<P>, "a class property's getter returns a pointer");
    using T = std::remove_cv_t<std::remove_pointer_t<P>>;
    TPropInfo info = Named(name, pkClass);
    info.TypeName = SysRttiDetail::TypeNameOf(typeid(T));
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
    return info;
  }

  // Records travel as TRecordValue inside std::any; a setter takes the traits' value type.
  template <class V, class G, class S>
  static TPropInfo Record(const String& name, G get, S set) {
    using Traits = TRecordTraits<V>;
    TPropInfo info = Named(name, pkRecord);
    info.Record = Traits::Kind;
    info.TypeName = Traits::TypeName();
    info.Get = [get](TObject* o) -> TPropValue {
      return std::any(Traits::From(std::invoke(get, SysRttiDetail::Self<C>(o))));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      info.Set = [set](TObject* o, const TPropValue& v) {
        const TRecordValue* value = std::any_cast<TRecordValue>(&std::get<std::any>(v));
        if (!value) throw EPropertyConvertError(u"Invalid property value");
        std::invoke(set, SysRttiDetail::Self<C>(o), Traits::To(*value));
      };
    return info;
  }

  TPublishedClass& fTarget;
  TPropInfo* fLast = nullptr;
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
                                 &SysRttiDetail::ThrowSelf<C>, &SysRttiDetail::CatchesAs<C>,
                                 [&fill](TPublishedClass& target) {
                                   TPublishedBuilder<C> builder(target);
                                   fill(builder);
                                 });
}

// --- Look-up by object ---------------------------------------------------------------------

// The most derived registered class the object is an instance of; nullptr for nil or none.
// A registered class derived from another wins over it even when it names no parent; among
// unrelated registered classes of equal depth the first registered wins.
const TPublishedClass* FindPublishedClass(const TObject* object);
// nullptr when the object does not publish the property (nil object included).
const TPropInfo* GetPropInfo(const TObject* object, const String& name);
bool IsPublishedProp(const TObject* object, const String& name);
// In declaration order, ancestors' properties first; empty for nil.
std::vector<const TPropInfo*> GetPropList(const TObject* object);

// --- Members for inspection ----------------------------------------------------------------

// The object's classes for members, most derived first: the published chain, and past a class
// registered without a parent the most derived registered class it inherits from.
std::vector<const TPublishedClass*> MemberChain(const TObject* object);
// The members of one visibility in declaration order, ancestors' first, properties before
// fields; a name a derived class declares again keeps its ancestor's place but shows in the
// derived declaration's visibility. Empty for nil.
std::vector<const TMemberInfo*> MembersOf(const TObject* object, TMemberVisibility visibility);
// The most derived declaration of the name (case-insensitive), any visibility; nullptr if none.
const TMemberInfo* FindMember(const TObject* object, const String& name);

// The member's value as an inspector shows it: "nil" for no value or a nil object; a "string"
// as a JSON string (\", \\, and characters below 32 or above 127 as \uXXXX); a TAlphaColor as 8
// uppercase hex digits; points "x,y"; sizes "WxH"; rectangles and bounds "x,y WxH", except
// members named Margins or Padding: "T t, R r, B b, L l"; otherwise integers in decimal, floats
// by FloatToStr, enumerations and Booleans by name, objects by class name ("Name: ClassName"
// for a named component), events "(method)".
String MemberValueText(const TMemberInfo& info, const TPropValue& value);
// Reads the member first; a getter that raises gives "EClassName: message".
String MemberValueText(TObject* object, const TMemberInfo& info);
// The value a text stands for, per the member's type: integers, floats in the process number
// format, Booleans "True"/"False" in any case, enumerations by name, strings as they are,
// TAlphaColor as 8 hex digits after an optional "#" or "$", points "x,y", sizes "WxH". Raises
// EConvertError for a text that does not convert or a type that has no text form.
TPropValue MemberValueFromText(const TMemberInfo& info, const String& text);
// Writes the member from text. EPropertyError for a read-only member; EConvertError (nothing
// changed) for a text that does not convert or a value outside the member's type.
void SetMemberValueText(TObject* object, const TMemberInfo& info, const String& text);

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
