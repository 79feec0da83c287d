// Named parameters of an SQL statement, after Delphi's TParam and TParams.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/DB.h"

// What a parameter carries to and from the statement; the ordinals travel on the wire.
enum TParamType : std::uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
 public:
  explicit TParam(const String& name = String(), TFieldType dataType = ftUnknown) : fName(name), fDataType(dataType) {}

  const String& Name() const { return fName; }
  void SetName(const String& name) { fName = name; }
  TFieldType DataType() const { return fDataType; }
  void SetDataType(TFieldType dataType) { fDataType = dataType; }
  TParamType ParamType() const { return fParamType; }
  void SetParamType(TParamType paramType) { fParamType = paramType; }

  const Variant& Value() const { return fValue; }
  // A parameter without a type takes the one of the value.
  void SetValue(const Variant& value);
  // Null (or never given a value).
  bool IsNull() const { return VarIsClear(fValue); }
  // Null; the type stays.
  void Clear() { fValue = Variant::Null(); }

  // A null parameter reads as '', 0, 0.0 or False; other values convert as variants do
  // (EVariantTypeCastError when they cannot). Each setter also sets the type, and stores the
  // variant kind of that type (Integer 32-bit, Smallint, Word, OleStr for a wide string). The
  // text of a blob's bytes is a character per byte.
  String AsString() const;
  void SetAsString(const String& value) { Assign(value, ftString); }
  void SetAsWideString(const String& value) { Assign(Variant::FromWideString(value), ftWideString); }
  void SetAsMemo(const String& value) { Assign(value, ftMemo); }
  int AsInteger() const { return IsNull() ? 0 : fValue.ToInteger(); }
  void SetAsInteger(int value) { Assign(Variant::FromInteger(value), ftInteger); }
  // Raise ERangeError for a value outside -32768..32767 / 0..65535.
  void SetAsSmallInt(int value);
  void SetAsWord(int value);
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
  // A blob's bytes. Read back from a byte array, a null value (no bytes), or a text one byte per
  // character (EVariantTypeCastError for a character above 255: it has no byte).
  TBytes AsBytes() const;
  void SetAsBytes(const TBytes& value) { Assign(Variant::FromBytes(value), ftBlob); }

 private:
  void Assign(const Variant& value, TFieldType dataType) {
    fValue = value;
    fDataType = dataType;
  }

  String fName;
  TFieldType fDataType;
  TParamType fParamType = ptUnknown;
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
