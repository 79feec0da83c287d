#include "platform/rtl/SysRtti.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace {

// The registered classes, and for each run-time class met so far its most derived registered
// class. Built on first use, so no static constructor runs.
struct TRegistry {
  std::mutex Lock;
  std::deque<TPublishedClass> Classes;  // entries never move: look-ups hand out their addresses
  std::unordered_map<std::type_index, const TPublishedClass*> ClassByType;
  std::unordered_map<std::type_index, const TPublishedClass*> Resolved;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

const char16_t* KindName(TPropKind kind) {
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

String GetEnumName(const TEnumInfo& info, std::int64_t value) {
  return value >= 0 && value < std::int64_t(info.Names.size()) ? info.Names[size_t(value)] : String();
}

int GetEnumValue(const TEnumInfo& info, const String& name) {
  for (size_t i = 0; i < info.Names.size(); ++i)
    if (SameText(info.Names[i], name)) return int(i);
  return -1;
}

// --- TPublishedClass -----------------------------------------------------------------------

const TPropInfo* TPublishedClass::Find(const String& name) const {
  for (const TPublishedClass* c = this; c; c = c->fParent)
    for (const TPropInfo& p : c->fProps)
      if (SameText(p.Name, name)) return &p;
  return nullptr;
}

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

void TPublishedClass::Add(TPropInfo info) {
  for (const TPropInfo& p : fProps)
    if (SameText(p.Name, info.Name)) throw EPropertyError(u"Duplicate property: " + info.Name);
  fProps.push_back(std::move(info));
}

const TPublishedClass& SysRttiDetail::Register(const std::type_info& type, String name, const TPublishedClass* parent,
                                               TPublishedClass::TInstanceTest isInstance,
                                               const std::function<void(TPublishedClass&)>& fill) {
  TRegistry& r = Registry();
  {
    std::lock_guard<std::mutex> lock(r.Lock);
    if (const auto it = r.ClassByType.find(type); it != r.ClassByType.end()) return *it->second;
  }
  // Filled outside the lock: a look-up never meets a half-made entry, and fill may use the registry.
  TPublishedClass entry(std::move(name), parent, isInstance);
  fill(entry);
  std::lock_guard<std::mutex> lock(r.Lock);
  if (const auto it = r.ClassByType.find(type); it != r.ClassByType.end()) return *it->second;
  r.Classes.push_back(std::move(entry));
  r.ClassByType.emplace(type, &r.Classes.back());
  r.Resolved.clear();  // a class met before may now have a more derived registered class
  return r.Classes.back();
}

// --- Look-up by object ---------------------------------------------------------------------

const TPublishedClass* FindPublishedClass(const TObject* object) {
  if (!object) return nullptr;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  const std::type_index type(typeid(*object));
  if (const auto it = r.Resolved.find(type); it != r.Resolved.end()) return it->second;
  const TPublishedClass* best = nullptr;
  for (const TPublishedClass& c : r.Classes)
    if (c.IsInstance(object) && (!best || c.Depth() > best->Depth())) best = &c;
  r.Resolved.emplace(type, best);
  return best;
}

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

void CheckKind(const TPropInfo& info, std::initializer_list<TPropKind> kinds) {
  if (std::find(kinds.begin(), kinds.end(), info.Kind) == kinds.end())
    throw EPropertyConvertError(String(u"Invalid property type: ") + KindName(info.Kind));
}

constexpr std::initializer_list<TPropKind> kOrdinalKinds = {pkInteger, pkEnumeration, pkBoolean};

}  // namespace

const TPropInfo& SysRttiDetail::CheckedProp(const TObject* object, const String& name,
                                            std::initializer_list<TPropKind> kinds) {
  const TPropInfo* info = GetPropInfo(object, name);
  if (!info) throw EPropertyError(u"Property " + name + u" does not exist");
  CheckKind(*info, kinds);
  return *info;
}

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

bool SetOrdProp(TObject* object, const String& name, std::int64_t value) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, kOrdinalKinds);
  if (info) info->Set(object, value);
  return info != nullptr;
}

String GetEnumProp(TObject* object, const String& name) {
  const TPropInfo& info = SysRttiDetail::CheckedProp(object, name, {pkEnumeration, pkBoolean});
  return GetEnumName(info.Enum, std::get<std::int64_t>(info.Get(object)));
}

bool SetEnumProp(TObject* object, const String& name, const String& ident) {
  const TPropInfo* info = SysRttiDetail::WritableProp(object, name, {pkEnumeration, pkBoolean});
  if (!info) return false;
  const int value = GetEnumValue(info->Enum, ident);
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
