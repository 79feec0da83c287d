/*
 * Keeps a process-wide registry of classes with their properties and fields, and uses it to read,
 * write, list and describe members of a live object by name. SysRttiDetail::Register fills and
 * stores an entry, and FindPublishedClass maps an object's run-time type to the closest entry. The
 * typed Get and Set functions go through that look-up and check a property's kind before touching
 * the value. MemberChain serves inspection: it also follows ancestors that a class did not name,
 * and MembersOf and FindMember build on it. MemberValueText and SetMemberValueText turn values
 * into text and back. One mutex guards the class list and its caches, and it is not held while a
 * property is read or written.
 */
#include "platform/rtl/SysRtti.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

namespace {

// The registered classes, and for each run-time class met so far its most derived registered
// class. Built on first use, so no static constructor runs.
struct TRegistry {
  // Guards all the containers below. It is not recursive, so code that runs while it is held must
  // not call back into the registry.
  std::mutex Lock;
  std::deque<TPublishedClass> Classes;  // entries never move: look-ups hand out their addresses
  // Holds exactly the registered types, whereas Resolved also has entries for unregistered
  // run-time types that were looked up.
  std::unordered_map<std::type_index, const TPublishedClass*> ClassByType;
  // A nullptr here is an answer too: the type was looked up and no registered class fits it.
  std::unordered_map<std::type_index, const TPublishedClass*> Resolved;
  // ImpliedParent's answers: each costs a walk over every class, testing inheritance by a throw.
  std::unordered_map<const TPublishedClass*, const TPublishedClass*> ImpliedParents;
};

// The language makes the first call initialise the static once, even when several threads arrive
// together.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

const char16_t* KindName(TPropKind kind) {
  if (kind == pkRecord) return u"Record";
  switch (kind) {
    case pkInteger: return u"Integer";
    case pkEnumeration: return u"Enumeration";
    case pkBoolean: return u"Boolean";
    case pkFloat: return u"Float";
    case pkString: return u"String";
    case pkClass: return u"Class";
    case pkMethod: return u"Method";
  }
  return u"Unknown";
}

}  // namespace

// A value outside the names gives an empty string instead of an error. MemberValueText relies on
// that to fall back to the number.
String GetEnumName(const TEnumInfo& info, std::int64_t value) {
  return value >= 0 && value < std::int64_t(info.Names.size()) ? info.Names[size_t(value)] : String();
}

// Case is ignored and the first match wins: with the names "False" and "True", "TRUE" gives 1.
// Callers test for a negative result, as 0 is a valid ordinal.
int GetEnumValue(const TEnumInfo& info, const String& name) {
  for (size_t i = 0; i < info.Names.size(); ++i)
    if (SameText(info.Names[i], name)) return int(i);
  return -1;
}

// --- TPublishedClass -----------------------------------------------------------------------

const TPropInfo* TPublishedClass::Find(const String& name) const {
  // Starting at the class itself makes a redeclared property hide the one of the same name in an
  // ancestor. Members that are not published are not searched; FindMember does that.
  for (const TPublishedClass* c = this; c; c = c->fParent)
    for (const TPropInfo& p : c->fProps)
      if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// Ancestors' properties come first. A redeclared one replaces the inherited entry in place, so it
// keeps the ancestor's position: a parent with A and B and a class with B and C give A, the
// class's own B, then C.
std::vector<const TPropInfo*> TPublishedClass::Properties() const {
  std::vector<const TPropInfo*> list = fParent ? fParent->Properties() : std::vector<const TPropInfo*>();
  for (const TPropInfo& p : fProps) {
    const auto same = std::find_if(list.begin(), list.end(), [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
    if (same != list.end())
      *same = &p;
    else
      list.push_back(&p);
  }
  return list;
}

// Names must be unique, ignoring case, across both lists of this class. Ancestors are not checked,
// because redeclaring an inherited name is how a class overrides it. The returned reference stays
// valid while more are added, since appending to a deque does not move its elements.
TPropInfo& TPublishedClass::Add(TPropInfo info) {
  for (const auto* list : {&fProps, &fMembers})
    for (const TPropInfo& p : *list)
      if (SameText(p.Name, info.Name)) throw EPropertyError(u"Duplicate property: " + info.Name);
  std::deque<TPropInfo>& target = info.Visibility == mvPublished ? fProps : fMembers;
  target.push_back(std::move(info));
  return target.back();
}

// Follows the named parents alone. The free function FindMember also crosses to implied parents.
const TPropInfo* TPublishedClass::FindMember(const String& name) const {
  for (const TPublishedClass* c = this; c; c = c->fParent)
    for (const auto* list : {&c->fProps, &c->fMembers})
      for (const TPropInfo& p : *list)
        if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// Tests C++ inheritance and not the fParent chain: this class's function throws and the other's
// tells whether it can catch that as its own type. When either function is absent, a class
// inherits from nothing but itself.
bool TPublishedClass::InheritsFrom(const TPublishedClass& other) const {
  if (&other == this) return true;
  return fThrowSelf && other.fCatchesAs && other.fCatchesAs(fThrowSelf);
}

// Registers without the throw and catch functions, so InheritsFrom can relate this entry to no
// other class, and FindPublishedClass can then rank it against others by depth alone.
const TPublishedClass& SysRttiDetail::Register(const std::type_info& type, String name, const TPublishedClass* parent,
                                               TPublishedClass::TInstanceTest isInstance,
                                               const std::function<void(TPublishedClass&)>& fill) {
  return Register(type, std::move(name), parent, isInstance, nullptr, nullptr, fill);
}

// The first registration of a type wins. A later one returns the existing entry and ignores its
// own name, parent and functions.
const TPublishedClass& SysRttiDetail::Register(const std::type_info& type, String name, const TPublishedClass* parent,
                                               TPublishedClass::TInstanceTest isInstance,
                                               TPublishedClass::TThrowSelf throwSelf,
                                               TPublishedClass::TCatchesAs catchesAs,
                                               const std::function<void(TPublishedClass&)>& fill) {
  TRegistry& r = Registry();
  {
    std::lock_guard<std::mutex> lock(r.Lock);
    if (const auto it = r.ClassByType.find(type); it != r.ClassByType.end()) return *it->second;
  }
  // Filled outside the lock: a look-up never meets a half-made entry, and fill may use the registry.
  TPublishedClass entry(std::move(name), parent, isInstance, throwSelf, catchesAs);
  // Two threads may both get here for the same type, so fill can run more than once and should do
  // nothing but describe the entry it is given.
  fill(entry);
  std::lock_guard<std::mutex> lock(r.Lock);
  // Checked again because another thread may have registered the type while the lock was free.
  // This thread's entry is then dropped, and both callers get the same address.
  if (const auto it = r.ClassByType.find(type); it != r.ClassByType.end()) return *it->second;
  r.Classes.push_back(std::move(entry));
  r.ClassByType.emplace(type, &r.Classes.back());
  r.Resolved.clear();  // a class met before may now have a more derived registered class
  r.ImpliedParents.clear();
  return r.Classes.back();
}

// --- Look-up by object ---------------------------------------------------------------------

const TPublishedClass* FindPublishedClass(const TObject* object) {
  if (!object) return nullptr;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  // typeid on the dereferenced object gives its run-time type, so objects of one class share a
  // cached answer whatever pointer type they came through.
  const std::type_index type(typeid(*object));
  if (const auto it = r.Resolved.find(type); it != r.Resolved.end()) return it->second;
  // A class derived from the best so far wins even when registered without naming its parent
  // (a base may register after its descendants did, at equal depth).
  const TPublishedClass* best = nullptr;
  for (const TPublishedClass& c : r.Classes) {
    // The instance and inheritance tests run with the lock held, so they must not use the
    // registry.
    if (!c.IsInstance(object)) continue;
    // Real inheritance decides first, and depth counts only between classes that InheritsFrom
    // cannot relate. A deeper c therefore never displaces a best that derives from it, and at
    // equal depth the one registered earlier stays.
    if (!best || c.InheritsFrom(*best) || (!best->InheritsFrom(c) && c.Depth() > best->Depth())) best = &c;
  }
  r.Resolved.emplace(type, best);
  return best;
}

// The nullptr does not tell a null object, an unregistered class and an unknown name apart.
const TPropInfo* GetPropInfo(const TObject* object, const String& name) {
  const TPublishedClass* c = FindPublishedClass(object);
  return c ? c->Find(name) : nullptr;
}

bool IsPublishedProp(const TObject* object, const String& name) { return GetPropInfo(object, name) != nullptr; }

std::vector<const TPropInfo*> GetPropList(const TObject* object) {
  const TPublishedClass* c = FindPublishedClass(object);
  return c ? c->Properties() : std::vector<const TPropInfo*>();
}

// --- Typed access --------------------------------------------------------------------------

namespace {

// The kind check is what lets the typed getters call std::get. A getter function that returned
// another alternative than its kind implies would end in std::bad_variant_access.
void CheckKind(const TPropInfo& info, std::initializer_list<TPropKind> kinds) {
  if (std::find(kinds.begin(), kinds.end(), info.Kind) == kinds.end())
    throw EPropertyConvertError(String(u"Invalid property type: ") + KindName(info.Kind));
}

constexpr std::initializer_list<TPropKind> kOrdinalKinds = {pkInteger, pkEnumeration, pkBoolean};

}  // namespace

// For reading: a missing property raises an error, unlike in WritableProp, because a getter has no
// value to return instead.
const TPropInfo& SysRttiDetail::CheckedProp(const TObject* object, const String& name,
                                            std::initializer_list<TPropKind> kinds) {
  const TPropInfo* info = GetPropInfo(object, name);
  if (!info) throw EPropertyError(u"Property " + name + u" does not exist");
  CheckKind(*info, kinds);
  return *info;
}

// For writing: a missing property is reported as nullptr, which the Set functions turn into false.
// A wrong kind or a read-only property still raises, and the kind is checked first.
const TPropInfo* SysRttiDetail::WritableProp(const TObject* object, const String& name,
                                             std::initializer_list<TPropKind> kinds) {
  const TPropInfo* info = GetPropInfo(object, name);
  if (!info) return nullptr;
  CheckKind(*info, kinds);
  if (!info->Writable()) throw EPropertyError(u"Property " + info->Name + u" is read-only");
  return info;
}

std::int64_t GetOrdProp(TObject* object, const String& name) {
  return std::get<std::int64_t>(SysRttiDetail::CheckedProp(object, name, kOrdinalKinds).Get(object));
}

// False means that the object has no such published property. The value is handed on without a
// range check here, also for an enumeration.
bool SetOrdProp(TObject* object, const String& name, std::int64_t value) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, kOrdinalKinds);
  if (info) info->Set(object, value);
  return info != nullptr;
}

// Gives an empty string when the current value has no name.
String GetEnumProp(TObject* object, const String& name) {
  const TPropInfo& info = SysRttiDetail::CheckedProp(object, name, {pkEnumeration, pkBoolean});
  return GetEnumName(info.Enum, std::get<std::int64_t>(info.Get(object)));
}

bool SetEnumProp(TObject* object, const String& name, const String& ident) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, {pkEnumeration, pkBoolean});
  if (!info) return false;
  const int value = GetEnumValue(info->Enum, ident);
  // Raised before Set is called, so an unknown name leaves the property as it was.
  if (value < 0) throw EPropertyConvertError(u"Invalid property element: " + ident);
  info->Set(object, std::int64_t(value));
  return true;
}

String GetStrProp(TObject* object, const String& name) {
  return std::get<String>(SysRttiDetail::CheckedProp(object, name, {pkString}).Get(object));
}

bool SetStrProp(TObject* object, const String& name, const String& value) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, {pkString});
  if (info) info->Set(object, value);
  return info != nullptr;
}

double GetFloatProp(TObject* object, const String& name) {
  return std::get<double>(SysRttiDetail::CheckedProp(object, name, {pkFloat}).Get(object));
}

bool SetFloatProp(TObject* object, const String& name, double value) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, {pkFloat});
  if (info) info->Set(object, value);
  return info != nullptr;
}

TObject* GetObjectProp(TObject* object, const String& name) {
  return std::get<TObject*>(SysRttiDetail::CheckedProp(object, name, {pkClass}).Get(object));
}

bool SetObjectProp(TObject* object, const String& name, TObject* value) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, {pkClass});
  if (info) info->Set(object, value);
  return info != nullptr;
}

// --- Members for inspection ----------------------------------------------------------------

double TRecordValue::Member(const String& name) const {
  // Case is ignored. An absent member raises an error instead of reading as zero; when the text is
  // made by MemberValueText(object, info), that error becomes the text shown.
  for (const auto& [memberName, value] : Members)
    if (SameText(memberName, name)) return value;
  throw EPropertyError(u"Record member " + name + u" does not exist");
}

String SysRttiDetail::TypeNameOf(const std::type_info& type) {
  int status = 0;
  // The demangled text is allocated with malloc and belongs to the caller. It is copied into
  // `name` before the free below, which accepts the null pointer of a failed call.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  // Keeps what follows the last "::", so "ns::TItem" becomes "TItem".
  const size_t colon = name.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return FromUtf8(name);
}

String SysRttiDetail::FieldName(const char16_t* identifier) {
  String name(identifier);
  // "fCount" becomes "FCount", while a lone "f" stays as it is. Only the first letter is looked
  // at.
  if (name.size() > 1 && name[0] == u'f') name[0] = u'F';
  return name;
}

namespace {

// The registered class C inherits from with the most derived type, for a class whose published
// chain ends without naming one; nullptr when none.
const TPublishedClass* ImpliedParent(const TPublishedClass& root) {
  // Takes the registry lock itself, so a caller must not hold it. MemberChain calls this after
  // FindPublishedClass has released it.
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  if (const auto it = r.ImpliedParents.find(&root); it != r.ImpliedParents.end()) return it->second;
  const TPublishedClass* best = nullptr;
  // A candidate replaces the best only when it derives from it, so registration order does not
  // matter along one line of descent: with A, B derived from A, and a root derived from B, the
  // result is B either way.
  for (const TPublishedClass& c : r.Classes)
    if (&c != &root && root.InheritsFrom(c) && (!best || c.InheritsFrom(*best))) best = &c;
  r.ImpliedParents.emplace(&root, best);
  return best;
}

}  // namespace

// The most derived class comes first; a null object or an unregistered class gives an empty chain.
std::vector<const TPublishedClass*> MemberChain(const TObject* object) {
  std::vector<const TPublishedClass*> chain;
  for (const TPublishedClass* c = FindPublishedClass(object); c;) {
    if (std::find(chain.begin(), chain.end(), c) != chain.end()) break;  // a cycle cannot arise, but stop anyway
    chain.push_back(c);
    // A parent named at registration takes precedence. The costlier implied one is sought only
    // where the named chain ends.
    c = c->Parent() ? c->Parent() : ImpliedParent(*c);
  }
  return chain;
}

std::vector<const TMemberInfo*> MembersOf(const TObject* object, TMemberVisibility visibility) {
  const std::vector<const TPublishedClass*> chain = MemberChain(object);
  std::vector<const TMemberInfo*> all;
  // Walks from the base down, so a descendant's redeclaration replaces the inherited entry while
  // keeping its place in the list.
  for (auto c = chain.rbegin(); c != chain.rend(); ++c)
    for (const auto* list : {&(*c)->OwnProperties(), &(*c)->OwnMembers()})
      for (const TPropInfo& p : *list) {
        const auto same =
            std::find_if(all.begin(), all.end(), [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
        if (same != all.end())
          *same = &p;
        else
          all.push_back(&p);
      }
  // Visibility is filtered only after the merge, so the most derived declaration decides. A member
  // that is protected in a base and published in a descendant is listed as published and not as
  // protected. Properties come before fields.
  std::vector<const TMemberInfo*> result;
  for (const TMemberKind kind : {mkProperty, mkField})
    for (const TMemberInfo* m : all)
      if (m->Visibility == visibility && m->MemberKind == kind) result.push_back(m);
  return result;
}

// Picks the same declaration as MembersOf does, the most derived one, but whatever its visibility.
const TMemberInfo* FindMember(const TObject* object, const String& name) {
  for (const TPublishedClass* c : MemberChain(object))
    for (const auto* list : {&c->OwnProperties(), &c->OwnMembers()})
      for (const TPropInfo& p : *list)
        if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// --- Value text ----------------------------------------------------------------------------

namespace {

String JsonQuoted(const String& text) {
  String out = u"\"";
  for (const Char c : text) {
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c < 32 || c > 127) {
      out += u"\\u" + IntToHex(std::uint16_t(c), 4);
    } else {
      out += c;
    }
  }
  out += u'"';
  return out;
}

// A single-precision number as its shortest text: 0.6f shows as "0.6", not as the double it
// widens to (0.600000023841858). Records of the layer hold singles, as do "Single" members.
String SingleText(double value) {
  const float single = float(value);
  // A value that a single cannot hold exactly was not widened from one, so it keeps its digits as
  // a double. Infinities and NaN leave here too, before the digit round trip.
  if (!std::isfinite(single) || double(single) != value) return FloatToStr(value);
  char digits[32];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, single);
  // to_chars writes the fewest digits that identify the single. Reading them back as a double
  // gives the double nearest to that short decimal, which FloatToStr then shows without the
  // widening noise.
  double shortest = value;
  std::from_chars(digits, written.ptr, shortest);
  return FloatToStr(shortest);
}

String PointText(double x, double y) { return SingleText(x) + u"," + SingleText(y); }
String SizeText(double w, double h) { return SingleText(w) + u"x" + SingleText(h); }

String RecordText(const TMemberInfo& info, const TRecordValue& r) {
  switch (r.Kind) {
    case rkPoint:
      return PointText(r.Member(u"X"), r.Member(u"Y"));
    case rkSize:
      return SizeText(r.Member(u"cx"), r.Member(u"cy"));
    case rkBounds:
      // Bounds are edge widths under these two names and are listed edge by edge, clockwise from
      // the top. Under other names they describe an area and are shown as a rectangle.
      if (SameText(info.Name, u"Margins") || SameText(info.Name, u"Padding"))
        return u"T " + SingleText(r.Member(u"Top")) + u", R " + SingleText(r.Member(u"Right")) + u", B " +
               SingleText(r.Member(u"Bottom")) + u", L " + SingleText(r.Member(u"Left"));
      [[fallthrough]];
    case rkRect: {
      const double left = r.Member(u"Left"), top = r.Member(u"Top");
      // Position, then size: Left 10, Top 20, Right 110 and Bottom 70 give "10,20 100x50".
      return PointText(left, top) + u" " + SizeText(r.Member(u"Right") - left, r.Member(u"Bottom") - top);
    }
    case rkNone:
      break;
  }
  return r.TypeName;
}

String ObjectText(const TObject* object) {
  if (!object) return u"nil";
  // A component with a name shows as "Button1: TButton"; one without shows its class alone.
  if (const auto* component = dynamic_cast<const TComponent*>(object); component && !component->Name().empty())
    return component->Name() + u": " + object->ClassName();
  return object->ClassName();
}

}  // namespace

// The alternative held by the value chooses the branch, and `info` only refines the text. The
// ordinal comes last because it is the one alternative left, so the std::get there cannot fail.
String MemberValueText(const TMemberInfo& info, const TPropValue& value) {
  if (const auto* object = std::get_if<TObject*>(&value)) return ObjectText(*object);
  if (const auto* any = std::get_if<std::any>(&value)) {
    if (!any->has_value()) return u"nil";
    // The pointer form of any_cast returns nullptr for other contents instead of throwing, so
    // values that are not records go on to the next line.
    if (const auto* record = std::any_cast<TRecordValue>(any)) return RecordText(info, *record);
    return info.Kind == pkMethod ? u"(method)" : info.TypeName;
  }
  // Only the type named "string" is quoted. Other types whose value arrives as text are shown as
  // they stand.
  if (const auto* text = std::get_if<String>(&value)) return info.TypeName == u"string" ? JsonQuoted(*text) : *text;
  if (const auto* number = std::get_if<double>(&value))
    return info.TypeName == u"Single" ? SingleText(*number) : FloatToStr(*number);
  const std::int64_t ordinal = std::get<std::int64_t>(value);
  // Eight hexadecimal digits without a prefix, a form that ColorFromText reads back.
  if (info.TypeName == u"TAlphaColor") return IntToHex(std::uint32_t(ordinal), 8);
  if (info.Kind == pkEnumeration || info.Kind == pkBoolean) {
    const String name = GetEnumName(info.Enum, ordinal);
    if (!name.empty()) return name;
  }
  return IntToStr(ordinal);
}

// A getter that raises gives the error's text instead of a value, so one failing member does not
// stop a caller that lists many.
String MemberValueText(TObject* object, const TMemberInfo& info) {
  try {
    return MemberValueText(info, info.Get(object));
  } catch (const Exception& e) {
    return e.ClassName() + u": " + e.Message();
  } catch (const std::exception& e) {
    return u"Exception: " + FromUtf8(e.what());
  }
}

// --- Writing from text ---------------------------------------------------------------------

namespace {

// Callers rely on this not returning: they use the converted value straight after the check.
[[noreturn]] void NotConvertible(const TMemberInfo& info, const String& text) {
  throw EConvertError(u"'" + text + u"' is not a valid " + info.TypeName + u" value for " + info.Name);
}

// The error quotes the whole text and not just the failing half, so for "10,abc" the user sees
// what was typed. An empty half, as in "10,", fails as well.
double FloatFromText(const TMemberInfo& info, const String& whole, const String& part) {
  double value = 0;
  if (!TryStrToFloat(Trim(part), value)) NotConvertible(info, whole);
  return value;
}

// Splits at the one `separator` (either case for a letter); false when there is not exactly one.
bool SplitPair(const String& text, Char separator, String& first, String& second) {
  size_t at = String::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const Char c = text[i];
    const bool hit = c == separator || (separator == u'x' && c == u'X');
    if (!hit) continue;
    // A second separator makes the split ambiguous, so "1,2,3" is refused. The outputs are
    // untouched whenever the result is false.
    if (at != String::npos) return false;
    at = i;
  }
  if (at == String::npos) return false;
  first = text.substr(0, at);
  second = text.substr(at + 1);
  return true;
}

// Takes its argument by value because the optional "#" or "$" is cut off.
std::optional<std::uint32_t> ColorFromText(String text) {
  if (!text.empty() && (text[0] == u'#' || text[0] == u'$')) text.erase(0, 1);
  // Exactly eight digits are required, so "#FF0000" is refused rather than given an assumed alpha.
  // Eight digits of four bits also fill the 32-bit result without overflow.
  if (text.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const Char c : text) {
    int digit = -1;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + std::uint32_t(digit);
  }
  return value;
}

}  // namespace

TPropValue MemberValueFromText(const TMemberInfo& info, const String& text) {
  // Comes before the switch because a colour is an ordinal by kind, and its digits would otherwise
  // be read as a decimal number or looked up as a name.
  if (info.TypeName == u"TAlphaColor" && info.IsOrdinal()) {
    const std::optional<std::uint32_t> color = ColorFromText(text);
    if (!color) NotConvertible(info, text);
    // Widened from unsigned, so "FFFFFFFF" gives 4294967295 and not -1.
    return std::int64_t(*color);
  }
  switch (info.Kind) {
    case pkInteger: {
      std::int64_t value = 0;
      // Follows the integer text rules, so "$FF" gives 255 and a trailing blank is refused. Only
      // the 64-bit range is checked here; a narrower type is left to the setter.
      if (!TryStrToInt64(text, value)) NotConvertible(info, text);
      return value;
    }
    case pkEnumeration:
    case pkBoolean: {
      // Only names are accepted. The number that MemberValueText shows for a value without a name
      // cannot be entered again.
      const int value = GetEnumValue(info.Enum, text);
      if (value < 0) NotConvertible(info, text);
      return std::int64_t(value);
    }
    case pkFloat: {
      double value = 0;
      if (!TryStrToFloat(text, value)) NotConvertible(info, text);
      return value;
    }
    case pkString:
      // Stored as typed: quotes and escapes such as JsonQuoted writes are not removed.
      return text;
    case pkClass:
    case pkMethod:
      break;
  }
  // Points and sizes are the only records that can be typed: "10,20" gives X 10 and Y 20, and
  // "10x20" gives cx 10 and cy 20. Rectangles and bounds go on to the error at the end.
  if (info.Kind == pkRecord && (info.Record == rkPoint || info.Record == rkSize)) {
    String first, second;
    if (!SplitPair(text, info.Record == rkPoint ? u',' : u'x', first, second)) NotConvertible(info, text);
    TRecordValue record;
    record.Kind = info.Record;
    record.TypeName = info.TypeName;
    const bool point = info.Record == rkPoint;
    record.Members = {{point ? u"X" : u"cx", FloatFromText(info, text, first)},
                      {point ? u"Y" : u"cy", FloatFromText(info, text, second)}};
    // Wrapped in std::any because that is the form in which MemberValueText looks for a record.
    return std::any(std::move(record));
  }
  throw EConvertError(u"A " + info.TypeName + u" value cannot be written as text (" + info.Name + u")");
}

void SetMemberValueText(TObject* object, const TMemberInfo& info, const String& text) {
  // Tested before the text is converted, so a read-only member is reported as such even when the
  // text is bad too.
  if (!info.Writable()) throw EPropertyError(u"Property " + info.Name + u" is read-only");
  // Converted in full before Set is called, so text that does not convert leaves the object
  // unchanged.
  const TPropValue value = MemberValueFromText(info, text);
  try {
    info.Set(object, value);
  } catch (const ERangeError&) {
    throw EConvertError(u"'" + text + u"' is out of range for " + info.TypeName + u" (" + info.Name + u")");
  }
}
