// Fields: the typed view of one column of a dataset's current record, after Delphi's TField and
// its typed descendants. A field belongs to a dataset, which makes it on Open and frees it on
// Close; a field made on its own (no dataset) keeps its value itself, which is what code that
// only converts values needs.
//
// Conversions follow the platform: a null value reads as '', 0, False or 0.0; a typed field
// refuses a kind it does not hold with EDatabaseError "Cannot access field 'X' as type Boolean";
// text that does not read raises EDatabaseError "'x' is not a valid integer value for field 'X'"
// in a numeric or Boolean field, and the runtime's EConvertError ("'x' is not a valid integer
// value") when a string field is read as a number.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DB.h"
#include "platform/rtl/SysObjects.h"

class TDataSet;
class TField;

// Where a field's value comes from. Only data fields hold values of the rows; code that writes
// data back writes those alone.
enum TFieldKind : std::uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

using TFieldGetTextEvent = std::function<void(TField* sender, String& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField* sender, const String& text)>;

class TField : public TObject {
 public:
  explicit TField(TFieldType dataType);
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  // --- Identity ---
  const String& FieldName() const { return fFieldName; }
  void SetFieldName(const String& name) { fFieldName = name; }
  TFieldType DataType() const { return fDataType; }
  int Size() const { return fSize; }
  void SetSize(int size) { fSize = size; }
  std::intptr_t Tag() const { return fTag; }
  void SetTag(std::intptr_t tag) { fTag = tag; }
  // The field name while no label is set.
  String DisplayLabel() const { return fDisplayLabel.empty() ? fFieldName : fDisplayLabel; }
  void SetDisplayLabel(const String& label) { fDisplayLabel = label; }
  // Checked when the record is posted: "Field 'X' must have a value".
  bool Required() const { return fRequired; }
  void SetRequired(bool value) { fRequired = value; }
  // Writing raises "Field 'X' cannot be modified".
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool value) { fReadOnly = value; }
  TDataSet* DataSet() const { return fDataSet; }
  // Position among the dataset's fields; -1 for a field on its own.
  int Index() const { return fIndex; }
  TFieldKind FieldKind() const { return fFieldKind; }
  void SetFieldKind(TFieldKind kind) { fFieldKind = kind; }
  // The blob and memo fields, whose values code reads as a whole rather than as display text.
  virtual bool IsBlob() const { return false; }
  // How controls align the field's text: left by default, right for the number fields. A change
  // shows the open dataset's records again, so the controls take it.
  TAlignment Alignment() const { return fAlignment; }
  void SetAlignment(TAlignment value);

  // --- Value ---
  bool IsNull() const { return VarIsClear(GetData()); }
  void Clear() { SetData(Variant::Null()); }
  Variant Value() const { return GetData(); }
  // Null or Empty clears the field; anything else is converted to the kind the field holds.
  void SetValue(const Variant& value);
  // The value as it was read, before the changes not yet sent (Null for a new record).
  Variant OldValue() const;

  virtual String AsString() const;
  virtual void SetAsString(const String& value);
  // Raises ERangeError when the value does not fit an int.
  int AsInteger() const;
  void SetAsInteger(int value) { SetAsLargeInt(value); }
  virtual std::int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(std::int64_t value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  // Through AsFloat unless the field keeps currency itself.
  virtual Currency AsCurrency() const;
  virtual void SetAsCurrency(Currency value);
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);

  // --- Text: the edit text and the display text, through OnGetText when assigned, else GetText;
  // SetText goes through OnSetText when assigned, else AsString.
  String Text() const { return TextFor(false); }
  String DisplayText() const { return TextFor(true); }
  void SetText(const String& text);
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // --- The characters a data-aware control lets the user type into the field. Every one of the
  // 256 by default; the number fields narrow it to what their texts can hold. A character above
  // 255 is valid only while the set holds all 256 (a text field takes any text).
  const TSysCharSet& ValidChars() const { return fValidChars; }
  void SetValidChars(const TSysCharSet& chars) { fValidChars = chars; }
  bool IsValidChar(Char c) const { return c > 255 ? fValidChars.all() : fValidChars.test(c); }

 protected:
  virtual void GetText(String& text, bool displayText) const;
  // The stored value: the dataset's current record (or its edit buffer), or the field's own.
  Variant GetData() const;
  void SetData(const Variant& value);
  // The value as this field keeps it; raises when it cannot be converted.
  virtual Variant Coerce(const Variant& value) const { return value; }
  [[noreturn]] void AccessError(const char16_t* typeName) const;
  [[noreturn]] void InvalidText(const String& text, const char16_t* what) const;

 private:
  friend class TDataSet;
  String TextFor(bool displayText) const;

  String fFieldName, fDisplayLabel;
  TFieldType fDataType;
  TFieldKind fFieldKind = fkData;
  int fSize = 0;
  std::intptr_t fTag = 0;
  bool fRequired = false, fReadOnly = false;
  TDataSet* fDataSet = nullptr;
  int fIndex = -1;
  Variant fOwnValue = Variant::Null();
  TSysCharSet fValidChars = TSysCharSet().set();
  TAlignment fAlignment = taLeftJustify;
};

// ftString, ftFixedChar, ftWideString, ftFixedWideChar and ftGuid; the memo fields derive from it.
class TStringField : public TField {
 public:
  explicit TStringField(TFieldType dataType = ftString) : TField(dataType) {}
  String AsString() const override;
  void SetAsString(const String& value) override;
  // The text read with StrToInt64, StrToFloat, StrToCurr and the ISO date layout.
  std::int64_t AsLargeInt() const override;
  void SetAsLargeInt(std::int64_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  Currency AsCurrency() const override;
  void SetAsCurrency(Currency value) override;
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime value) override;
  // True when the text starts with T, t, Y or y; stored as "T" or "F".
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;

 protected:
  Variant Coerce(const Variant& value) const override { return VarToStr(value); }
};

// The common base of the number fields. DisplayFormat and EditFormat are FormatFloat texts for
// the display text and the edit text; an empty edit format falls back to the display format, and
// an empty display format leaves the field's own text.
class TNumericField : public TField {
 public:
  explicit TNumericField(TFieldType dataType) : TField(dataType) { SetAlignment(taRightJustify); }
  const String& DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(const String& format) { fDisplayFormat = format; }
  const String& EditFormat() const { return fEditFormat; }
  void SetEditFormat(const String& format) { fEditFormat = format; }

 protected:
  // The format text for the display or the edit text; empty for none.
  const String& TextFormat(bool displayText) const {
    return displayText || fEditFormat.empty() ? fDisplayFormat : fEditFormat;
  }

 private:
  String fDisplayFormat, fEditFormat;
};

// ftSmallint, ftInteger, ftWord, ftAutoInc and ftLargeint, kept as 64-bit values within the
// range of the type: "70000 is not a valid value for field 'X'. The allowed range is -32768 to 32767".
// Valid characters: the digits and the signs.
class TIntegerField : public TNumericField {
 public:
  explicit TIntegerField(TFieldType dataType = ftInteger);
  std::int64_t MinValue() const { return fMin; }
  std::int64_t MaxValue() const { return fMax; }
  String AsString() const override;
  void SetAsString(const String& value) override;
  std::int64_t AsLargeInt() const override;
  void SetAsLargeInt(std::int64_t value) override;
  double AsFloat() const override;
  // Rounded to the nearest integer, ties to even.
  void SetAsFloat(double value) override;

 protected:
  void GetText(String& text, bool displayText) const override;
  Variant Coerce(const Variant& value) const override;

 private:
  std::int64_t fMin, fMax;
};

// ftFloat. Without a format, and with Currency on, the display text is in the currency format
// and the edit text has the currency decimals. Valid characters: the digits, the signs, the
// decimal separator (as set when the field is made) and the exponent letter.
class TFloatField : public TNumericField {
 public:
  explicit TFloatField(TFieldType dataType = ftFloat);
  bool Currency() const { return fCurrency; }
  void SetCurrency(bool value) { fCurrency = value; }
  // Significant digits of the texts (15).
  int Precision() const { return fPrecision; }
  void SetPrecision(int value) { fPrecision = value; }
  String AsString() const override;
  void SetAsString(const String& value) override;
  // Rounded to the nearest integer, ties to even.
  std::int64_t AsLargeInt() const override;
  void SetAsLargeInt(std::int64_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;

 protected:
  void GetText(String& text, bool displayText) const override;
  Variant Coerce(const Variant& value) const override;

 private:
  bool fCurrency = false;
  int fPrecision = 15;
};

// ftCurrency, ftBCD and ftFMTBcd, kept exactly as Currency (four decimals) and formatted as such
// (FormatCurr); Currency display is on for ftCurrency. A BCD field takes no exponent letter.
class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(TFieldType dataType = ftCurrency);
  String AsString() const override;
  void SetAsString(const String& value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  ::Currency AsCurrency() const override;
  void SetAsCurrency(::Currency value) override;

 protected:
  void GetText(String& text, bool displayText) const override;
  Variant Coerce(const Variant& value) const override;
};

// ftBoolean; texts "True" and "False", and any start of them when written ("t", "FA").
class TBooleanField : public TField {
 public:
  TBooleanField() : TField(ftBoolean) {}
  String AsString() const override;
  void SetAsString(const String& value) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;

 protected:
  Variant Coerce(const Variant& value) const override { return value.ToBoolean(); }
};

// ftDateTime and ftTimeStamp. Texts are DateTimeToStr's; written texts are read in the ISO layout
// (TryISOStrToDateTime), else EConvertError "'x' is not a valid date and time". A DisplayFormat
// (FormatDateTime text) shapes the display text only.
class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TFieldType dataType = ftDateTime) : TField(dataType) {}
  const String& DisplayFormat() const { return fDisplayFormat; }
  void SetDisplayFormat(const String& format) { fDisplayFormat = format; }
  String AsString() const override;
  void SetAsString(const String& value) override;
  double AsFloat() const override { return AsDateTime(); }
  void SetAsFloat(double value) override { SetAsDateTime(value); }
  TDateTime AsDateTime() const override;
  void SetAsDateTime(TDateTime value) override;

 protected:
  void GetText(String& text, bool displayText) const override;
  Variant Coerce(const Variant& value) const override;
  // What of a date-time this field keeps, and how it shows it.
  virtual TDateTime Keep(TDateTime value) const { return value; }
  virtual String FormatValue(TDateTime value) const;
  virtual const char16_t* InvalidTextKind() const { return u"date and time"; }

 private:
  String fDisplayFormat;
};

// ftDate: the day only, shown with DateToStr.
class TDateField : public TDateTimeField {
 public:
  TDateField() : TDateTimeField(ftDate) {}

 protected:
  TDateTime Keep(TDateTime value) const override { return DateOf(value); }
  String FormatValue(TDateTime value) const override { return DateToStr(value); }
  const char16_t* InvalidTextKind() const override { return u"date"; }
};

// ftTime: the time of day only, shown with TimeToStr.
class TTimeField : public TDateTimeField {
 public:
  TTimeField() : TDateTimeField(ftTime) {}

 protected:
  TDateTime Keep(TDateTime value) const override { return TimeOf(value); }
  String FormatValue(TDateTime value) const override { return TimeToStr(value); }
  const char16_t* InvalidTextKind() const override { return u"time"; }
};

// ftMemo, ftFmtMemo and ftOraClob: a text kept as a whole, a string field otherwise.
class TMemoField : public TStringField {
 public:
  explicit TMemoField(TFieldType dataType = ftMemo) : TStringField(dataType) {}
  bool IsBlob() const override { return true; }
};

// ftWideMemo.
class TWideMemoField : public TMemoField {
 public:
  TWideMemoField() : TMemoField(ftWideMemo) {}
};

// ftBlob, ftGraphic, ftTypedBinary and ftOraBlob, and the byte columns ftBytes and ftVarBytes
// (which are not blobs: IsBlob is false for them). The value is a byte array; a null field has
// no bytes. As a text each byte is one character (0-255); a text written into the field is
// stored a character per byte, and a character above 255 raises EDatabaseError "Field 'X' holds
// bytes: character #N does not fit" rather than being altered. Other values are written as
// their text.
class TBlobField : public TField {
 public:
  explicit TBlobField(TFieldType dataType = ftBlob) : TField(dataType) {}
  bool IsBlob() const override { return DataType() != ftBytes && DataType() != ftVarBytes; }
  TBytes AsBytes() const;
  void SetAsBytes(const TBytes& value) { SetData(Variant::FromBytes(value)); }
  int BlobSize() const;
  String AsString() const override;
  void SetAsString(const String& value) override { SetData(Coerce(value)); }

 protected:
  Variant Coerce(const Variant& value) const override;
};

// The field class for a column type; nullptr for the types the layer does not hold (arrays,
// references, datasets ...).
std::unique_ptr<TField> CreateFieldForType(TFieldType dataType);

// A dataset's fields in column order; owns them.
class TFields {
 public:
  int Count() const { return int(fItems.size()); }
  // Raises EListError for an index outside 0..Count-1.
  TField& operator[](int index) const;
  // Case-insensitive; nullptr when absent.
  TField* FindField(const String& name) const;
  int IndexOf(const String& name) const;

 private:
  friend class TDataSet;
  std::vector<std::unique_ptr<TField>> fItems;
};
