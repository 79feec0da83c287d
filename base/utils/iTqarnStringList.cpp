/*
 * Keeps named values as lines of text in a string list and gives typed access to them through
 * field objects. A field holds no value of its own: its setters format into the owner's line and
 * its getters parse that line again. Fields are made on first request, owned by the list, and
 * freed whenever its content is cleared or replaced.
 */
#include "base/utils/iTqarnStringList.h"

#include "base/utils/bUtils.h"
#include "platform/rtl/SysFloatFormat.h"
#include "platform/rtl/SysParse.h"

// --- TqarnSLField --------------------------------------------------------------------------

TqarnSLField::TqarnSLField(TqarnStringList* AOwner, const String& AFieldName)
    : FOwner(AOwner), FFieldName(AFieldName) {}

// Writing an empty text still counts as not null; Clear alone sets the null mark.
void TqarnSLField::SetAsString(const String& Value) {
  FOwner->SetValue(FFieldName, Value);
  FIsNull = false;
}

String TqarnSLField::AsString() const { return FOwner->Values(FFieldName); }

// Zero is stored as an empty text, which AsInteger reads back as 0.
void TqarnSLField::SetAsInteger(int Value) { SetAsString(Value == 0 ? String() : IntToStr(Value)); }

int TqarnSLField::AsInteger() const { return StrToIntDef(AsString(), 0); }

void TqarnSLField::SetAsBoolean(bool Value) { SetAsString(Value ? u"T" : u""); }

bool TqarnSLField::AsBoolean() const { return TextToBoolean(AsString(), false); }

void TqarnSLField::SetAsCurrency(Currency Value) {
  // Up to four decimals without padding: 2.50 is stored as "2.5".
  SetAsString(Value == Currency() ? String() : FormatCurr(u"0.####", Value));
}

Currency TqarnSLField::AsCurrency() const {
  Currency value;
  return TryStrToCurr(Trim(AsString()), value) ? value : Currency();
}

void TqarnSLField::SetAsDateTime(TDateTime Value) {
  // Only the date is written; a time of day in the value is lost.
  SetAsString(Value < 0 ? String() : FormatDateTime(u"yyyy-mm-dd", Value));
}

TDateTime TqarnSLField::AsDateTime() const {
  String text = AsString();
  const int year = CutIntegerToken(text, u"-", 0, false);
  const int month = CutIntegerToken(text, u"-", 0, false);
  const int day = CutIntegerToken(text, u"-", 0, false);
  TDateTime date;
  // "2024-03" leaves the day at 0 and "2024-02-30" is no real date; both fall through to 1 January
  // of year 1.
  if (year != 0 && month != 0 && day != 0 && TryEncodeDate(year, month, day, date)) return date;
  return EncodeDate(1, 1, 1);
}

void TqarnSLField::SetAsTime(TDateTime Value) {
  if (Value == 0) {
    SetAsString(String());
    return;
  }
  int hour, min, sec, msec;
  DecodeTime(Value, hour, min, sec, msec);
  // The shortest layout that loses nothing: 14:05 gives "1405", 14:05:09 gives "140509".
  // Milliseconds bring the seconds along even when 0, because AsTime reads by position.
  const String layout = msec != 0 ? u"hhnnsszzz" : sec != 0 ? u"hhnnss" : u"hhnn";
  SetAsString(FormatDateTime(layout, Value));
}

TDateTime TqarnSLField::AsTime() const {
  const String text = AsString();
  if (text.empty()) return 0;
  const int hour = StrToIntDef(Copy(text, 1, 2), -1);
  const int min = StrToIntDef(Copy(text, 3, 2), -1);
  const int sec = StrToIntDef(Copy(text, 5, 2), 0);
  const int msec = StrToIntDef(Copy(text, 7, 3), 0);
  return EncodeTime(hour, min, sec, msec);
}

void TqarnSLField::Clear() {
  // Goes to the owner directly, as SetAsString would mark the field not null.
  FOwner->SetValue(FFieldName, String());
  FIsNull = true;
}

// --- TqarnStringList -----------------------------------------------------------------------

TqarnStringList::TqarnStringList() {
  SetSorted(false);
  SetCaseSensitive(false);
}

TqarnStringList::TqarnStringList(const String& AText) : TqarnStringList() { SetText(AText); }

TqarnStringList::~TqarnStringList() { FreeFields(); }

void TqarnStringList::FreeFields() {
  while (!FFields.empty()) {
    TqarnSLField* field = FFields.back();
    // Removed from the vector before it is freed, so FFields never holds a dead pointer.
    FFields.pop_back();
    field->Free();
  }
}

// Names match regardless of case. The field stays the list's property, and a pointer kept by a
// caller dies with Clear or SetTextStr.
TqarnSLField* TqarnStringList::FieldByName(const String& AFieldName) {
  for (TqarnSLField* field : FFields)
    if (AnsiSameText(field->FieldName(), AFieldName)) return field;
  FFields.reserve(FFields.size() + 1);  // room first, so the push cannot fail and leak the field
  TqarnSLField* field = ::Create<TqarnSLField>(this, AFieldName);
  FFields.push_back(field);
  return field;
}

bool TqarnStringList::FieldExists(const String& aFieldName) const {
  for (int i = 0; i < Count(); ++i)
    if (Get(i) == aFieldName) return true;
  return false;
}

void TqarnStringList::AddDelimitedString(const String& aFields, Char aDelimiter) {
  const String delimiter(1, aDelimiter);
  String rest = aFields, token;
  // Appends to the lines already there. "a,,b" adds "a", an empty line and "b"; a trailing
  // delimiter adds nothing.
  while (!rest.empty()) {
    CutToken(rest, delimiter, false, token);
    Add(token);
  }
}

void TqarnStringList::Clear() {
  TStringList::Clear();
  FreeFields();
}

void TqarnStringList::SetTextStr(const String& text) {
  TStringList::SetTextStr(text);
  FreeFields();
}
