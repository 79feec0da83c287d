/*
 * Builds the data layer's error texts, raises its database errors and keeps the list of field
 * definitions. Name lookups go through IndexOf, so the duplicate check in Add and the search in
 * Find agree on which names are equal. Failed name lookups end in DatabaseError, while a bad index
 * raises EListError.
 */
#include "platform/db/DB.h"

#include <utility>

#include "platform/rtl/SysObjects.h"

// A component named Query1 turns "Record not found" into "Query1: Record not found"; a null or
// unnamed one leaves the message as it is.
void DatabaseError(const String& message, const TComponent* component) {
  if (component && !component->Name().empty()) throw EDatabaseError(component->Name() + u": " + message);
  throw EDatabaseError(message);
}

namespace DBMessages {
String FieldNotFound(const String& name) { return u"Field '" + name + u"' not found"; }
String ParameterNotFound(const String& name) { return u"Parameter '" + name + u"' not found"; }
String DuplicateFieldName(const String& name) { return u"Duplicate field name '" + name + u"'"; }
String FieldRequired(const String& name) { return u"Field '" + name + u"' must have a value"; }
String FieldReadOnly(const String& name) { return u"Field '" + name + u"' cannot be modified"; }
String UnknownFieldType(const String& name) { return u"Field '" + name + u"' is of an unknown type"; }
String FieldAccessError(const String& name, const String& typeName) {
  return u"Cannot access field '" + name + u"' as type " + typeName;
}
}  // namespace DBMessages

TFieldDef& TFieldDefs::Add(const String& name, TFieldType dataType, int size, bool required) {
  // Checked before the insertion, so a refused name leaves the list unchanged.
  if (IndexOf(name) >= 0) DatabaseError(DBMessages::DuplicateFieldName(name));
  return fItems.emplace_back(TFieldDef{name, dataType, size, required});
}

const TFieldDef& TFieldDefs::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fItems[size_t(index)];
}

// Goes through the const operator for its range check. Casting const away is valid because this
// object is not const here.
TFieldDef& TFieldDefs::Items(int index) { return const_cast<TFieldDef&>(std::as_const(*this)[index]); }

int TFieldDefs::IndexOf(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(fItems[size_t(i)].Name, name)) return i;
  return -1;
}

const TFieldDef& TFieldDefs::Find(const String& name) const {
  const int i = IndexOf(name);
  if (i < 0) DatabaseError(DBMessages::FieldNotFound(name));
  return fItems[size_t(i)];
}
