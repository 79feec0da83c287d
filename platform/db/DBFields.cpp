/*
 * Converts between the variant a field stores and the typed or text values callers use. Reads go
 * through GetData and writes through SetData, which reach the attached dataset's record or,
 * without a dataset, the field's own value. SetValue first runs the virtual Coerce, which turns
 * any variant into the field's storage type. The base class refuses most typed access, and each
 * descendant overrides the conversions it supports. A factory picks the class for a data type, and
 * TFields finds fields by position or name.
 */
#include "platform/db/DBFields.h"

#include <climits>

#include "platform/db/DBDataSet.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysFormatSettings.h"
#include "platform/rtl/SysParse.h"

namespace {

// A null value is read as nothing, which the typed accessors give as 0 or False.
Variant ValueOrEmpty(const Variant& value) { return value.IsNull() ? Variant() : value; }

// The characters of a number field's texts: digits, signs and, for real numbers, the decimal
// separator and (unless decimal-only) the exponent letter.
TSysCharSet NumberChars(bool real, bool exponent) {
  // With '.' as separator, a real field with exponent accepts 0-9, '+', '-', '.', 'E' and 'e'; an
  // integer field accepts only digits and signs. A separator above 255 is left out because the set
  // is indexed by single-byte codes.
  TSysCharSet chars = MakeCharRange('0', '9') | MakeCharSet("+-");
  if (real && FormatSettings.DecimalSeparator <= 255) chars.set(FormatSettings.DecimalSeparator);
  if (exponent) chars |= MakeCharSet("Ee");
  return chars;
}

}  // namespace

// --- TField ----------------------------------------------------------------------------------

TField::TField(TFieldType dataType) : fDataType(dataType) {}

void TField::SetAlignment(TAlignment value) {
  if (value == fAlignment) return;
  fAlignment = value;
  // Alignment is not data, but a dataset change makes attached controls show the field again. A
  // closed dataset has nothing to refresh.
  if (fDataSet && fDataSet->Active()) fDataSet->DataEvent(deDataSetChange);
}

void TField::SetValue(const Variant& value) {
  // A clear value bypasses Coerce, which would otherwise have to turn it into some number or date;
  // the field becomes null instead.
  if (VarIsClear(value))
    Clear();
  else
    SetData(Coerce(value));
}

// A field without a dataset keeps one value only, so its old and current values are the same.
Variant TField::OldValue() const { return fDataSet ? fDataSet->GetOldFieldValue(*this) : fOwnValue; }

Variant TField::GetData() const { return fDataSet ? fDataSet->GetFieldValue(*this) : fOwnValue; }

void TField::SetData(const Variant& value) {
  // The check sits here because SetValue and the typed setters that store something all end in
  // SetData, so a new setter gets it by doing the same.
  if (fReadOnly) DatabaseError(DBMessages::FieldReadOnly(DisplayLabel()));
  if (fDataSet)
    fDataSet->SetFieldValue(*this, value);
  else
    fOwnValue = value;
}

void TField::AccessError(const char16_t* typeName) const {
  DatabaseError(DBMessages::FieldAccessError(DisplayLabel(), typeName));
}

void TField::InvalidText(const String& text, const char16_t* what) const {
  DatabaseError(u"'" + text + u"' is not a valid " + what + u" value for field '" + DisplayLabel() + u"'");
}

String TField::AsString() const { return VarToStr(GetData()); }
void TField::SetAsString(const String&) { AccessError(u"String"); }

int TField::AsInteger() const {
  // Narrowing is checked rather than wrapped: 2147483648 in a 64-bit field raises ERangeError
  // instead of coming back as -2147483648.
  const std::int64_t v = AsLargeInt();
  if (v < INT_MIN || v > INT_MAX) throw ERangeError(SysMessages::RangeError);
  return int(v);
}

// The defaults for types a field does not support. The getters have no return statement because
// AccessError raises and does not come back.
std::int64_t TField::AsLargeInt() const { AccessError(u"Integer"); }
void TField::SetAsLargeInt(std::int64_t) { AccessError(u"Integer"); }
double TField::AsFloat() const { AccessError(u"Float"); }
void TField::SetAsFloat(double) { AccessError(u"Float"); }
// The default goes through a double; descendants that can convert without that detour override the
// pair.
Currency TField::AsCurrency() const { return Currency::FromDouble(AsFloat()); }
void TField::SetAsCurrency(Currency value) { SetAsFloat(value.ToDouble()); }
TDateTime TField::AsDateTime() const { AccessError(u"DateTime"); }
void TField::SetAsDateTime(TDateTime) { AccessError(u"DateTime"); }
bool TField::AsBoolean() const { AccessError(u"Boolean"); }
void TField::SetAsBoolean(bool) { AccessError(u"Boolean"); }

void TField::GetText(String& text, bool) const { text = AsString(); }

// A handler replaces GetText entirely and starts from an empty string. The cast is needed because
// the event takes a non-const sender although reading the text is a const operation.
String TField::TextFor(bool displayText) const {
  String text;
  if (OnGetText)
    OnGetText(const_cast<TField*>(this), text, displayText);
  else
    GetText(text, displayText);
  return text;
}

void TField::SetText(const String& text) {
  if (OnSetText)
    OnSetText(this, text);
  else
    SetAsString(text);
}

// --- TStringField ------------------------------------------------------------------------------

String TStringField::AsString() const { return VarToStr(GetData()); }
void TStringField::SetAsString(const String& value) { SetData(value); }
// Unlike the numeric fields, there is no shortcut for null here: the parser receives whatever text
// AsString gives, and its errors reach the caller.
std::int64_t TStringField::AsLargeInt() const { return StrToInt64(AsString()); }
void TStringField::SetAsLargeInt(std::int64_t value) { SetAsString(IntToStr(value)); }
double TStringField::AsFloat() const { return StrToFloat(AsString()); }
void TStringField::SetAsFloat(double value) { SetAsString(FloatToStr(value)); }
Currency TStringField::AsCurrency() const { return StrToCurr(AsString()); }
void TStringField::SetAsCurrency(Currency value) { SetAsString(CurrToStr(value)); }

TDateTime TStringField::AsDateTime() const {
  const String s = AsString();
  TDateTime value;
  if (!TryISOStrToDateTime(s, value)) throw EConvertError(u"'" + s + u"' is not a valid date and time");
  return value;
}

// Written in the layout AsDateTime reads back.
void TStringField::SetAsDateTime(TDateTime value) { SetAsString(ISODateTimeToStr(value)); }

bool TStringField::AsBoolean() const {
  const String s = AsString();
  // Only the first letter counts: "Yes" and "true" read as true, while "1", "on" and an empty text
  // read as false. SetAsBoolean writes "T" or "F", which fits this test.
  return !s.empty() && (s[0] == u'T' || s[0] == u't' || s[0] == u'Y' || s[0] == u'y');
}

void TStringField::SetAsBoolean(bool value) { SetAsString(value ? u"T" : u"F"); }

// --- TIntegerField -----------------------------------------------------------------------------

TIntegerField::TIntegerField(TFieldType dataType) : TNumericField(dataType) {
  SetValidChars(NumberChars(false, false));
  // Limits for Coerce. Integer and auto-increment fields take the 32-bit default; for ftLargeint
  // the limits span the whole of int64, so the range check always passes.
  switch (dataType) {
    case ftSmallint:
      fMin = -32768, fMax = 32767;
      break;
    case ftWord:
      fMin = 0, fMax = 65535;
      break;
    case ftLargeint:
      fMin = INT64_MIN, fMax = INT64_MAX;
      break;
    default:
      fMin = INT_MIN, fMax = INT_MAX;
      break;
  }
}

Variant TIntegerField::Coerce(const Variant& value) const {
  const std::int64_t v = value.ToInt64();
  // Writing 70000 to an ftWord field raises an error naming the range 0 to 65535; nothing is
  // stored.
  if (v < fMin || v > fMax)
    DatabaseError(IntToStr(v) + u" is not a valid value for field '" + DisplayLabel() + u"'. The allowed range is " +
                  IntToStr(fMin) + u" to " + IntToStr(fMax));
  return v;
}

// Null is tested first, since AsLargeInt reads it as 0 and the text would be "0".
String TIntegerField::AsString() const { return IsNull() ? String() : IntToStr(AsLargeInt()); }

void TIntegerField::SetAsString(const String& value) {
  if (value.empty()) return Clear();
  std::int64_t v;
  if (!TryStrToInt64(value, v)) InvalidText(value, u"integer");
  // Goes through SetAsLargeInt so that text input meets the same range check as numbers: "40000"
  // parses, but an ftSmallint field refuses it.
  SetAsLargeInt(v);
}

std::int64_t TIntegerField::AsLargeInt() const { return ValueOrEmpty(GetData()).ToInt64(); }
void TIntegerField::SetAsLargeInt(std::int64_t value) { SetData(Coerce(value)); }
double TIntegerField::AsFloat() const { return double(AsLargeInt()); }
// Rounded first, then range checked: 2.7 is stored as 3.
void TIntegerField::SetAsFloat(double value) { SetAsLargeInt(Round(value)); }

void TIntegerField::GetText(String& text, bool displayText) const {
  // Without a format the int64 is printed directly, so large values keep all their digits; only
  // the formatted branch converts to double.
  const String& format = TextFormat(displayText);
  if (IsNull())
    text.clear();
  else if (format.empty())
    text = IntToStr(AsLargeInt());
  else
    text = FormatFloat(format, double(AsLargeInt()));
}

// --- TFloatField ---------------------------------------------------------------------------------

TFloatField::TFloatField(TFieldType dataType) : TNumericField(dataType) { SetValidChars(NumberChars(true, true)); }

Variant TFloatField::Coerce(const Variant& value) const { return value.ToDouble(); }

String TFloatField::AsString() const { return IsNull() ? String() : FloatToStr(AsFloat()); }

void TFloatField::SetAsString(const String& value) {
  if (value.empty()) return Clear();
  double v;
  if (!TryStrToFloat(value, v)) InvalidText(value, u"floating point");
  SetAsFloat(v);
}

std::int64_t TFloatField::AsLargeInt() const { return ValueOrEmpty(GetData()).ToInt64(); }
void TFloatField::SetAsLargeInt(std::int64_t value) { SetAsFloat(double(value)); }
double TFloatField::AsFloat() const { return ValueOrEmpty(GetData()).ToDouble(); }
// Already in the storage type, so Coerce is not needed.
void TFloatField::SetAsFloat(double value) { SetData(value); }

void TFloatField::GetText(String& text, bool displayText) const {
  const String& format = TextFormat(displayText);
  if (IsNull()) {
    text.clear();
  } else if (!format.empty()) {
    text = FormatFloat(format, AsFloat());
  } else if (fCurrency) {
    // The edit text uses the fixed style because the user's text is parsed again, and a currency
    // symbol or thousands separators would get in the way. With two currency decimals, 1234.5 is
    // edited as 1234.50.
    text = FloatToStrF(AsFloat(), displayText ? ffCurrency : ffFixed, fPrecision, FormatSettings.CurrencyDecimals);
  } else {
    text = FloatToStrF(AsFloat(), ffGeneral, fPrecision, 0);
  }
}

// --- TCurrencyField ------------------------------------------------------------------------------

TCurrencyField::TCurrencyField(TFieldType dataType) : TFloatField(dataType) {
  // Only ftCurrency is shown in currency style. The decimal types sharing this class show as plain
  // numbers, and their character set replaces the one from the base constructor so that the
  // exponent letter is not accepted.
  SetCurrency(dataType == ftCurrency);
  if (dataType != ftCurrency) SetValidChars(NumberChars(true, false));
}

// Stored as a currency value, not as the double the base class would use, so decimal fractions are
// not turned into binary ones.
Variant TCurrencyField::Coerce(const Variant& value) const { return value.ToCurrency(); }

String TCurrencyField::AsString() const { return IsNull() ? String() : CurrToStr(AsCurrency()); }

void TCurrencyField::SetAsString(const String& value) {
  if (value.empty()) return Clear();
  ::Currency v;
  if (!TryStrToCurr(value, v)) InvalidText(value, u"floating point");
  SetAsCurrency(v);
}

double TCurrencyField::AsFloat() const { return ValueOrEmpty(GetData()).ToDouble(); }
// The leading :: is needed because the plain name means the Currency() method inside this class.
// The double is converted before storing, so this setter stores the same type as Coerce.
void TCurrencyField::SetAsFloat(double value) { SetAsCurrency(::Currency::FromDouble(value)); }
::Currency TCurrencyField::AsCurrency() const { return ValueOrEmpty(GetData()).ToCurrency(); }
void TCurrencyField::SetAsCurrency(::Currency value) { SetData(value); }

void TCurrencyField::GetText(String& text, bool displayText) const {
  // An explicit format wins over the currency style. Each branch works on the currency value
  // itself, unlike the inherited version, which formats a double.
  const String& format = TextFormat(displayText);
  if (IsNull())
    text.clear();
  else if (!format.empty())
    text = FormatCurr(format, AsCurrency());
  else if (Currency())
    text = CurrToStrF(AsCurrency(), displayText ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
  else
    text = CurrToStr(AsCurrency());
}

// --- TBooleanField -------------------------------------------------------------------------------

String TBooleanField::AsString() const {
  // Keeps null distinct from false: AsBoolean gives false for both, but the text of a null is
  // empty.
  if (IsNull()) return String();
  return AsBoolean() ? u"True" : u"False";
}

void TBooleanField::SetAsString(const String& value) {
  // Must come before the prefix tests, since an empty text is a prefix of both words and would be
  // taken for false.
  if (value.empty()) return Clear();
  const String upper = AnsiUpperCase(value);
  // The input may be shortened: "f" and "Fal" give false, "tr" gives true, while "yes" or "truest"
  // is rejected.
  if (StartsStr(upper, u"FALSE"))
    SetAsBoolean(false);
  else if (StartsStr(upper, u"TRUE"))
    SetAsBoolean(true);
  else
    InvalidText(value, u"boolean");
}

bool TBooleanField::AsBoolean() const { return ValueOrEmpty(GetData()).ToBoolean(); }
void TBooleanField::SetAsBoolean(bool value) { SetData(value); }

// --- TDateTimeField ------------------------------------------------------------------------------

Variant TDateTimeField::Coerce(const Variant& value) const { return Variant::FromDate(Keep(value.ToDateTime())); }

String TDateTimeField::FormatValue(TDateTime value) const { return DateTimeToStr(value); }

String TDateTimeField::AsString() const { return IsNull() ? String() : FormatValue(AsDateTime()); }

void TDateTimeField::GetText(String& text, bool displayText) const {
  // The display format applies to shown text only. Null falls through to AsString, which returns
  // an empty text.
  if (displayText && !fDisplayFormat.empty() && !IsNull())
    text = FormatDateTime(fDisplayFormat, AsDateTime());
  else
    text = AsString();
}

void TDateTimeField::SetAsString(const String& value) {
  if (value.empty()) return Clear();
  TDateTime v;
  // InvalidTextKind supplies the end of the message, so the wording can follow the kind of field.
  if (!TryISOStrToDateTime(value, v)) throw EConvertError(u"'" + value + u"' is not a valid " + InvalidTextKind());
  SetAsDateTime(v);
}

TDateTime TDateTimeField::AsDateTime() const { return ValueOrEmpty(GetData()).ToDateTime(); }
// Keep is applied here as well as in Coerce because this path bypasses Coerce; otherwise a value
// set directly could differ from the same value set as a variant.
void TDateTimeField::SetAsDateTime(TDateTime value) { SetData(Variant::FromDate(Keep(value))); }

// --- TBlobField ----------------------------------------------------------------------------------

Variant TBlobField::Coerce(const Variant& value) const {
  // Byte arrays are stored unchanged; anything else is taken as text and turned into bytes. On
  // failure the message gives the character's code, not its position: a refused euro sign is
  // reported as #8364.
  if (value.IsByteArray()) return value;
  const String text = VarToStr(value);
  TBytes bytes;
  size_t bad = 0;
  if (!TryTextToBytes(text, bytes, &bad))
    DatabaseError(u"Field '" + DisplayLabel() + u"' holds bytes: character #" + IntToStr(int(text[bad])) +
                  u" does not fit");
  return Variant::FromBytes(std::move(bytes));
}

// A dataset may hand the field a text it was filled with; it reads as those bytes.
TBytes TBlobField::AsBytes() const {
  const Variant value = GetData();
  if (VarIsClear(value)) return TBytes();
  // Text goes through the same conversion as on writing, so reading can raise the same error when
  // a character does not fit.
  return value.IsByteArray() ? value.Bytes() : Coerce(value).Bytes();
}

int TBlobField::BlobSize() const {
  const Variant value = GetData();
  // A byte array is counted in place, without building a TBytes. Text is converted first, and a
  // null gives 0.
  return value.IsByteArray() ? value.ArrayCount() : int(AsBytes().size());
}

String TBlobField::AsString() const { return VarToText(GetData()); }

// --- Field classes and TFields -------------------------------------------------------------------

std::unique_ptr<TField> CreateFieldForType(TFieldType dataType) {
  // Types stored alike share a class, and the type is passed on where the class serves several. An
  // unsupported type gives nullptr, so callers must test the result before using it.
  switch (dataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftGuid:
      return std::make_unique<TStringField>(dataType);
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return std::make_unique<TMemoField>(dataType);
    case ftWideMemo:
      return std::make_unique<TWideMemoField>();
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
    case ftBytes:
    case ftVarBytes:
      return std::make_unique<TBlobField>(dataType);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
      return std::make_unique<TIntegerField>(dataType);
    case ftFloat:
      return std::make_unique<TFloatField>(dataType);
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return std::make_unique<TCurrencyField>(dataType);
    case ftBoolean:
      return std::make_unique<TBooleanField>();
    case ftDate:
      return std::make_unique<TDateField>();
    case ftTime:
      return std::make_unique<TTimeField>();
    case ftDateTime:
    case ftTimeStamp:
      return std::make_unique<TDateTimeField>(dataType);
    default:
      return nullptr;
  }
}

TField& TFields::operator[](int index) const {
  // Returns a reference, so there is no way to report a missing field other than raising; this
  // also turns a -1 from IndexOf into an error.
  if (index < 0 || index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return *fItems[size_t(index)];
}

// A linear search that ignores case: "id" finds "ID". If two names differ only in case, the one
// with the lower index is returned.
int TFields::IndexOf(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(fItems[size_t(i)]->FieldName(), name)) return i;
  return -1;
}

TField* TFields::FindField(const String& name) const {
  const int i = IndexOf(name);
  // The list keeps ownership; the caller gets a plain pointer that is valid only as long as the
  // field stays in the list.
  return i < 0 ? nullptr : fItems[size_t(i)].get();
}
