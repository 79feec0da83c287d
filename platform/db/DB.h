// The dataset layer's vocabulary, after Delphi's Data.DB: field types, dataset states, the
// database error and field definitions. The classes have their own headers: DBVariant.h,
// DBFields.h, DBParams.h, DBFilter.h, DBDataSet.h, DBMemDataSet.h, DBDeltaHandler.h,
// DBStreamFormat.h and DBSQLDataSet.h.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>

#include "platform/db/DBVariant.h"
#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysString.h"

class TComponent;

// The platform's numbering; stored and exchanged as these ordinals.
enum TFieldType : std::uint8_t {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
  ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle,
  ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference,
  ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd,
  ftFixedWideChar, ftWideMemo,
};
static_assert(ftWideMemo == 39, "field type ordinals are fixed");

DECLARE_EXCEPTION(EDatabaseError, Exception);

// Raises EDatabaseError; the name of a named component goes in front ("Query1: ..."), as the
// platform reports dataset errors.
[[noreturn]] void DatabaseError(const String& message, const TComponent* component = nullptr);

// The platform's dataset messages; a name or value is put between the quotes.
namespace DBMessages {
String FieldNotFound(const String& name);           // Field 'X' not found
String ParameterNotFound(const String& name);       // Parameter 'X' not found
String DuplicateFieldName(const String& name);      // Duplicate field name 'X'
String FieldRequired(const String& name);           // Field 'X' must have a value
String FieldReadOnly(const String& name);           // Field 'X' cannot be modified
String UnknownFieldType(const String& name);        // Field 'X' is of an unknown type
String FieldAccessError(const String& name, const String& typeName);  // Cannot access field 'X' as type T
inline constexpr const char16_t* NotEditing = u"Dataset not in edit or insert mode";
inline constexpr const char16_t* DataSetClosed = u"Cannot perform this operation on a closed dataset";
inline constexpr const char16_t* DataSetEmpty = u"Cannot perform this operation on an empty dataset";
inline constexpr const char16_t* RecordNotFound = u"Record not found";
inline constexpr const char16_t* NoIndexActive = u"No index currently active";
inline constexpr const char16_t* RecordDeleted = u"Record was deleted";
inline constexpr const char16_t* NoStreamFormat = u"No stream format assigned";
}  // namespace DBMessages

// Raised to end an operation without an error message (an error handler chose daAbort).

// dsSetKey: field writes go to the search key (SetKey); dsFilter: field reads give the record
// being tested by the filter.
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsFilter };

// What an error handler of a dataset operation asks for: raise the error, end silently
// (EAbort) or run the operation again.
enum TDataAction { daFail, daAbort, daRetry };

// A row's standing against what was read: the change resolver of the data layer reads it.
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// A small set of values of an enumeration (at most 32 of them).
template <class E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> items) {
    for (auto e : items) Include(e);
  }
  constexpr bool Contains(E e) const { return (fBits & (1u << unsigned(e))) != 0; }
  constexpr void Include(E e) { fBits |= 1u << unsigned(e); }
  constexpr void Exclude(E e) { fBits &= ~(1u << unsigned(e)); }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  unsigned fBits = 0;
};

using TUpdateStatusSet = TEnumSet<TUpdateStatus>;

enum TFilterOption : std::uint8_t { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TEnumSet<TFilterOption>;

enum TLocateOption : std::uint8_t { loCaseInsensitive, loPartialKey };

using TLocateOptions = TEnumSet<TLocateOption>;

// --- Field definitions: the columns a dataset makes its fields from -----------------------------

struct TFieldDef {
  String Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;  // characters of a string column; 0 elsewhere
  bool Required = false;
};

class TFieldDefs {
 public:
  // Raises EDatabaseError "Duplicate field name 'X'" for a name already defined (ignoring case).
  TFieldDef& Add(const String& name, TFieldType dataType, int size = 0, bool required = false);
  int Count() const { return int(fItems.size()); }
  // Raises EListError for an index outside 0..Count-1.
  const TFieldDef& operator[](int index) const;
  TFieldDef& Items(int index);
  // Case-insensitive; -1 when absent.
  int IndexOf(const String& name) const;
  // Raises EDatabaseError "Field 'X' not found".
  const TFieldDef& Find(const String& name) const;
  void Clear() { fItems.clear(); }

 private:
  std::deque<TFieldDef> fItems;  // references stay valid as definitions are added
};
