/*
 * Keeps the named parameters of an SQL statement in step with its text. ParseSQL takes its names
 * from NamesInSQL, one left-to-right scan, and moves the TParam objects still named into the new
 * list, so their types and values survive a change of statement. The list owns each parameter on
 * the heap: a reference from ParamByName or CreateParam stays good while the list grows, but not
 * once ParseSQL or Clear drops that parameter.
 */
#include "platform/db/DBParams.h"

namespace {

// A null ends in the default, so a parameter given null first stays ftUnknown and takes its type
// from the next value.
TFieldType FieldTypeOfVariant(const Variant& value) {
  if (value.IsByteArray()) return ftBlob;
  switch (value.VarType()) {
    case varBoolean:
      return ftBoolean;
    case varSmallint:
    case varByte:
      return ftSmallint;
    case varInteger:
      return ftInteger;
    case varWord:
      return ftWord;
    case varInt64:
      return ftLargeint;
    case varDouble:
      return ftFloat;
    case varCurrency:
      return ftCurrency;
    case varDate:
      return ftDateTime;
    case varUString:
      return ftString;
    case varOleStr:
      return ftWideString;
    default:
      return ftUnknown;
  }
}

bool IsNameChar(Char c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c > 127;
}

}  // namespace

void TParam::SetValue(const Variant& value) {
  fValue = value;
  // A type already set stays, and the value is not converted to it: an ftInteger parameter given a
  // text holds that text.
  if (fDataType == ftUnknown) fDataType = FieldTypeOfVariant(value);
}

String TParam::AsString() const { return VarToText(fValue); }

void TParam::SetAsSmallInt(int value) {
  // Tested before the narrowing cast, which would turn 40000 into -25536; on an error the old
  // value and type remain.
  if (value < -32768 || value > 32767) throw ERangeError(SysMessages::RangeError);
  Assign(Variant::FromSmallint(std::int16_t(value)), ftSmallint);
}

void TParam::SetAsWord(int value) {
  if (value < 0 || value > 65535) throw ERangeError(SysMessages::RangeError);
  Assign(Variant::FromWord(std::uint16_t(value)), ftWord);
}

TBytes TParam::AsBytes() const {
  if (IsNull()) return {};
  if (fValue.IsByteArray()) return fValue.Bytes();
  if (fValue.VarType() == varUString || fValue.VarType() == varOleStr) {
    TBytes bytes;
    if (!TryTextToBytes(VarToStr(fValue), bytes)) return fValue.Bytes();  // raises the cast error that names both kinds
    return bytes;
  }
  return fValue.Bytes();
}

TParam& TParams::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return *fItems[size_t(index)];
}

TParam& TParams::CreateParam(TFieldType dataType, const String& name) {
  return *fItems.emplace_back(std::make_unique<TParam>(name, dataType));
}

TParam* TParams::FindParam(const String& name) const {
  for (const auto& p : fItems)
    if (AnsiSameText(p->Name(), name)) return p.get();
  return nullptr;
}

TParam& TParams::ParamByName(const String& name) const {
  TParam* p = FindParam(name);
  if (!p) DatabaseError(DBMessages::ParameterNotFound(name));
  return *p;
}

std::vector<String> TParams::NamesInSQL(const String& sql) {
  std::vector<String> names;
  const size_t n = sql.size();
  for (size_t i = 0; i < n; ++i) {
    const Char c = sql[i];
    if (c == u'\'' || c == u'"') {
      // A doubled quote inside the literal reads as the end and a new start: the same result.
      const size_t close = sql.find(c, i + 1);
      if (close == String::npos) break;
      i = close;
    } else if (c == u':') {
      if (i + 1 < n && sql[i + 1] == u':') {
        // Steps over the second colon, or "::int" would yield a parameter "int".
        ++i;
        continue;
      }
      size_t end = i + 1;
      while (end < n && IsNameChar(sql[end])) ++end;
      // A colon with no name after it, as in ":=", is passed over.
      if (end == i + 1) continue;
      const String name = sql.substr(i + 1, end - i - 1);
      bool known = false;
      for (const String& s : names) known = known || AnsiSameText(s, name);
      if (!known) names.push_back(name);
      // Stops on the name's last character because the loop's ++i moves on; ":a:b" thus gives both
      // a and b.
      i = end - 1;
    }
  }
  return names;
}

void TParams::ParseSQL(const String& sql) {
  std::vector<std::unique_ptr<TParam>> items;
  for (const String& name : NamesInSQL(sql)) {
    std::unique_ptr<TParam> param;
    // Entries already moved out are null until the list is replaced below, hence the test of old.
    for (auto& old : fItems)
      if (old && AnsiSameText(old->Name(), name)) param = std::move(old);
    if (!param) param = std::make_unique<TParam>(name);
    // A kept parameter takes the new statement's spelling: "id" becomes "ID" when the text now
    // says ":ID".
    param->SetName(name);
    items.push_back(std::move(param));
  }
  fItems = std::move(items);
}
