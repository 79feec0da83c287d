// Named parameters of an SQL statement, after Delphi's TParam and TParams.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/DB.h"

class TParam {
 public:
  explicit TParam(const String& name = String(), TFieldType dataType = ftUnknown) : fName(name), fDataType(dataType) {}

  const String& Name() const { return fName; }
  void SetName(const String& name) { fName = name; }
  TFieldType DataType() const { return fDataType; }
  void SetDataType(TFieldType dataType) { fDataType = dataType; }

  const Variant& Value() const { return fValue; }
  // A parameter without a type takes the one of the value.
  void SetValue(const Variant& value);
  // Null (or never given a value).
  bool IsNull() const { return VarIsClear(fValue); }
  // Null; the type stays.
  void Clear() { fValue = Variant::Null(); }

  // A null parameter reads as '', 0, 0.0 or False; other values convert as variants do
  // (EVariantTypeCastError when they cannot). Each setter also sets the type.
  String AsString() const { return VarToStr(fValue); }
  void SetAsString(const String& value) { Assign(value, ftString); }
  int AsInteger() const { return IsNull() ? 0 : fValue.ToInteger(); }
  void SetAsInteger(int value) { Assign(value, ftInteger); }
  std::int64_t AsLargeInt() const { return IsNull() ? 0 : fValue.ToInt64(); }
  void SetAsLargeInt(std::int64_t value) { Assign(value, ftLargeint); }
  double AsFloat() const { return IsNull() ? 0 : fValue.ToDouble(); }
  void SetAsFloat(double value) { Assign(value, ftFloat); }
  Currency AsCurrency() const { return IsNull() ? Currency() : fValue.ToCurrency(); }
  void SetAsCurrency(Currency value) { Assign(value, ftCurrency); }
  TDateTime AsDateTime() const { return IsNull() ? 0 : fValue.ToDateTime(); }
  void SetAsDateTime(TDateTime value) { Assign(Variant::FromDate(value), ftDateTime); }
  bool AsBoolean() const { return !IsNull() && fValue.ToBoolean(); }
  void SetAsBoolean(bool value) { Assign(value, ftBoolean); }

 private:
  void Assign(const Variant& value, TFieldType dataType) {
    fValue = value;
    fDataType = dataType;
  }

  String fName;
  TFieldType fDataType;
  Variant fValue;
};

class TParams {
 public:
  TParams() = default;
  TParams(const TParams&) = delete;
  TParams& operator=(const TParams&) = delete;

  int Count() const { return int(fItems.size()); }
  // Raises EListError for an index outside 0..Count-1.
  TParam& operator[](int index) const;
  TParam& CreateParam(TFieldType dataType, const String& name);
  // Case-insensitive; nullptr when absent.
  TParam* FindParam(const String& name) const;
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam& ParamByName(const String& name) const;
  void Clear() { fItems.clear(); }

  // Makes the list the parameters the statement names (":Name", each name once, in order of
  // first use), keeping the type and value of a parameter that was already there. Text in
  // quotes is not searched, and "::" is a colon, not a parameter.
  void ParseSQL(const String& sql);
  // The parameter names of a statement, as ParseSQL finds them.
  static std::vector<String> NamesInSQL(const String& sql);

 private:
  std::vector<std::unique_ptr<TParam>> fItems;
};
