// The rows of the combo edit and its drop-down list: each row has display cells (a text or an
// icon of the framework's set) and the value stored when the row is chosen. Row lists are
// immutable lists; the builders below make them from strings, name/value pairs, string arrays or
// delimited text, and read them back as names, values or pairs.
#pragma once

#include <vector>

#include "base/utils/iTypes.h"
#include "base/utils/uTiCollections.h"
#include "fmx/base/uTifmxIcon.h"
#include "platform/rtl/SysGenerics.h"

using TifmxComboListCell = TiOneOf<String, TifmxIconName>;

struct TifmxComboMultiColumnListRow {
  TimList<TifmxComboListCell> Columns;
  String Value;

  // One text cell with the pair's key; the pair's value.
  static TifmxComboMultiColumnListRow FromPair(const TPair<String, String>& aPair);
  // The first cell's text; the value when the row has no cells. The drop-down shows it and typed
  // text is matched against it.
  String DisplayText() const;
};

using TifmxComboMultiColumnList = TimList<TifmxComboMultiColumnListRow>;

// A text cell's text; an icon cell's name as the enumeration spells it ("Checkmark"). An empty
// cell raises EiResultException "Uninitialized TiOneOf".
String CellToString(const TifmxComboListCell& aCell);

class TifmxComboMultiColumnListHelper {
 public:
  TifmxComboMultiColumnListHelper() = delete;

  // One row per input element, in order. A string gives one text cell and itself as the value;
  // a pair gives FromPair; a string array gives text cells of all its elements but the last,
  // which is the value (an empty array: no cells, empty value).
  static TifmxComboMultiColumnList FromStrings(const std::vector<String>& aStrings);
  static TifmxComboMultiColumnList FromStrings(const std::vector<TPair<String, String>>& aPairs);
  static TifmxComboMultiColumnList FromStrings(const std::vector<std::vector<String>>& aRows);
  // Each string: the part before its first aNameValueDelimiter (the whole string without one)
  // split at every aColumnDelimeter into text cells (empty parts too); the value is the part
  // after the delimiter, else the whole string.
  static TifmxComboMultiColumnList ParseMultiColumnStrings(const std::vector<String>& aStrings,
                                                          Char aNameValueDelimiter, Char aColumnDelimeter);

  // (display text, value) of every row.
  static TimList<TPair<String, String>> NameValuePairs(const TifmxComboMultiColumnList& aList);
  static TimList<String> Names(const TifmxComboMultiColumnList& aList);
  static TimList<String> Values(const TifmxComboMultiColumnList& aList);
  // The most cells of any row; 0 for an empty list.
  static int MaxColumnCount(const TifmxComboMultiColumnList& aList);
};
