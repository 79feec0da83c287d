// Typed views of Name=Value lines: TqarnStringList hands out one TqarnSLField per field name, and
// the field reads and writes its line as text, integer, Boolean, currency, date or time in fixed
// text layouts. The key-value store keeps its pairs in such a list.
#pragma once

#include <vector>

#include "platform/rtl/SysCurrency.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysStringList.h"

class TqarnStringList;

// The view of one Name=Value line. Reads take the line's value (empty when there is no line);
// every write stores through the list's Name=Value update, where an empty value removes the line,
// and clears IsNull.
class TqarnSLField : public TObject {
 public:
  TqarnSLField(TqarnStringList* AOwner, const String& AFieldName);

  // --- Writers ---
  // 0 or more: "YYYY-MM-DD"; a negative value removes the line.
  virtual void SetAsDateTime(TDateTime Value);
  // 0 removes the line; otherwise "0.####" with the process format settings.
  virtual void SetAsCurrency(Currency Value);
  // 0 removes the line; otherwise the decimal text.
  virtual void SetAsInteger(int Value);
  virtual void SetAsString(const String& Value);
  // 0 removes the line; otherwise "hhnn", "hhnnss" when there are seconds, "hhnnsszzz" when
  // there are milliseconds.
  virtual void SetAsTime(TDateTime Value);
  // True stores "T"; False removes the line.
  virtual void SetAsBoolean(bool Value);

  // --- Readers ---
  // Year-month-day cut at '-'; anything that is not a valid date gives 1 January 0001.
  virtual TDateTime AsDateTime() const;
  // The trimmed value with the process format settings; 0 when it does not convert.
  virtual Currency AsCurrency() const;
  // 0 when the value does not convert.
  virtual int AsInteger() const;
  virtual String AsString() const;
  // Hour in characters 1-2, minute 3-4, second 5-6, millisecond 7-9; an empty value is 0. A
  // non-numeric or out-of-range hour or minute raises EConvertError from EncodeTime; missing or
  // non-numeric seconds and milliseconds count as 0.
  virtual TDateTime AsTime() const;
  // True for a value starting with '1', 'T' or 'Y' (any case).
  virtual bool AsBoolean() const;

  // True from creation and after Clear; false after any write.
  bool IsNull() const { return FIsNull; }
  // Removes the line and marks the field null.
  void Clear();
  const String& FieldName() const { return FFieldName; }

 private:
  TqarnStringList* FOwner;  // not owned
  String FFieldName;
  bool FIsNull = true;
};

// A string list of Name=Value lines, unsorted and case-insensitive, that owns the field objects
// it hands out. Clearing the list or replacing its whole text frees every field: a field obtained
// before is invalid afterwards and must be asked for again.
class TqarnStringList : public TStringList {
 public:
  TqarnStringList();
  explicit TqarnStringList(const String& AText);
  ~TqarnStringList() override;

  // The field handed out before under this name (compared ignoring case), or a new one.
  TqarnSLField* FieldByName(const String& AFieldName);
  // True when a whole line equals aFieldName exactly; "Name=Value" does not match "Name".
  bool FieldExists(const String& aFieldName) const;
  // Adds every part of aFields between delimiters as a line; a trailing delimiter adds nothing.
  void AddDelimitedString(const String& aFields, Char aDelimiter);

  void Clear() override;

 protected:
  void SetTextStr(const String& text) override;

 private:
  void FreeFields();

  std::vector<TqarnSLField*> FFields;
};
