/*
 * Converts between plain strings and the combo's rows. The builders collect rows in a vector, one
 * for each input element and in input order, and turn it into an immutable list at the end. Going
 * back, names and name/value pairs both rely on DisplayText, so they show a row as the drop-down
 * does.
 */
#include "fmx/base/uTifmxComboList.h"

#include <algorithm>

#include "base/utils/bUtils.h"

using TRow = TifmxComboMultiColumnListRow;
using THelper = TifmxComboMultiColumnListHelper;

TRow TRow::FromPair(const TPair<String, String>& aPair) {
  return TRow{TimList<TifmxComboListCell>::From({TifmxComboListCell(aPair.Key)}), aPair.Value};
}

// The number of cells decides, not their text: a row whose first cell is empty shows an empty text
// even when it has a value.
String TRow::DisplayText() const { return Columns.Count() > 0 ? CellToString(Columns.Items(0)) : Value; }

String CellToString(const TifmxComboListCell& aCell) {
  return aCell.Match<String>([](const String& aText) { return aText; },
                             [](const TifmxIconName& aIcon) {
                               return GetEnumName(TifmxIconNameInfo(), std::int64_t(aIcon));
                             });
}

TifmxComboMultiColumnList THelper::FromStrings(const std::vector<String>& aStrings) {
  std::vector<TRow> rows;
  rows.reserve(aStrings.size());
  for (const String& s : aStrings) rows.push_back(TRow{TimList<TifmxComboListCell>::From({TifmxComboListCell(s)}), s});
  return TifmxComboMultiColumnList::From(std::move(rows));
}

TifmxComboMultiColumnList THelper::FromStrings(const std::vector<TPair<String, String>>& aPairs) {
  std::vector<TRow> rows;
  rows.reserve(aPairs.size());
  for (const TPair<String, String>& pair : aPairs) rows.push_back(TRow::FromPair(pair));
  return TifmxComboMultiColumnList::From(std::move(rows));
}

TifmxComboMultiColumnList THelper::FromStrings(const std::vector<std::vector<String>>& aRows) {
  std::vector<TRow> rows;
  rows.reserve(aRows.size());
  for (const std::vector<String>& strings : aRows) {
    TRow row;
    // An empty array has no last element to step back to, yet it still yields a row. An array of
    // just "R" gives no cells and the value "R", which DisplayText then shows.
    if (!strings.empty()) {
      std::vector<TifmxComboListCell> cells(strings.begin(), strings.end() - 1);
      row.Columns = TimList<TifmxComboListCell>::From(std::move(cells));
      row.Value = strings.back();
    }
    rows.push_back(std::move(row));
  }
  return TifmxComboMultiColumnList::From(std::move(rows));
}

TifmxComboMultiColumnList THelper::ParseMultiColumnStrings(const std::vector<String>& aStrings,
                                                          Char aNameValueDelimiter, Char aColumnDelimeter) {
  std::vector<TRow> rows;
  rows.reserve(aStrings.size());
  for (const String& s : aStrings) {
    TRow row;
    // Both parts start as the whole string, which is the result without a delimiter. With '=' as
    // the delimiter, "Red|Rot=R" is cut into the column text "Red|Rot" and the value "R".
    row.Value = s;
    String columnText = s;
    if (s.find(aNameValueDelimiter) != String::npos) CutToken(row.Value, String(1, aNameValueDelimiter), true, columnText);
    std::vector<TifmxComboListCell> cells;
    // Each part is added before the end is tested, so there is at least one cell: "a||b" gives
    // "a", "" and "b", and an empty string gives one empty cell.
    for (size_t from = 0;;) {
      const size_t at = columnText.find(aColumnDelimeter, from);
      cells.emplace_back(columnText.substr(from, at == String::npos ? String::npos : at - from));
      if (at == String::npos) break;
      from = at + 1;
    }
    row.Columns = TimList<TifmxComboListCell>::From(std::move(cells));
    rows.push_back(std::move(row));
  }
  return TifmxComboMultiColumnList::From(std::move(rows));
}

TimList<TPair<String, String>> THelper::NameValuePairs(const TifmxComboMultiColumnList& aList) {
  return aList.Map<TPair<String, String>>(
      [](const TRow& aRow) { return TPair<String, String>{aRow.DisplayText(), aRow.Value}; });
}

TimList<String> THelper::Names(const TifmxComboMultiColumnList& aList) {
  return aList.Map<String>([](const TRow& aRow) { return aRow.DisplayText(); });
}

TimList<String> THelper::Values(const TifmxComboMultiColumnList& aList) {
  return aList.Map<String>([](const TRow& aRow) { return aRow.Value; });
}

int THelper::MaxColumnCount(const TifmxComboMultiColumnList& aList) {
  int most = 0;
  for (const TRow& row : aList) most = std::max(most, row.Columns.Count());
  return most;
}
