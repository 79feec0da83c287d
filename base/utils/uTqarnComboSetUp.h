// How a multi-column drop-down list lays out its columns and matches typed text against its rows:
// the settings object a list's control streams, its column widths parsed from a text such as
// "120;60R;40", and the search for the row a typed text names. Columns inside a row are separated
// by ColTabChar (a tab).
#pragma once

#include <vector>

#include "base/utils/iInterfaces.h"
#include "base/utils/iTypes.h"

// One column: its width in pixels and whether its text is left-aligned (else right-aligned).
struct TComboColInfo {
  int AWidth = 0;
  bool ALeftJustified = true;
  bool operator==(const TComboColInfo&) const = default;
};
using TArrayOfComboColInfo = std::vector<TComboColInfo>;

class TqarnComboSetUp : public TqarnPersistent {
 public:
  explicit TqarnComboSetUp(TPersistent* AOwner);
  // RestrictToList, AutoDropDownWidth, DropDownMaxRowCount, ColWidths, ColTabChar, ColTabMargin.
  static const TPublishedClass& PublishedClass();

  // Only values of the list may be entered.
  bool RestrictToList() const { return FRestrictToList; }
  void SetRestrictToList(bool aValue) { FRestrictToList = aValue; }
  // The drop-down widens itself to fit its columns.
  bool AutoDropDownWidth() const { return FAutoDropDownWidth; }
  void SetAutoDropDownWidth(bool aValue) { FAutoDropDownWidth = aValue; }
  // Rows shown before the drop-down scrolls.
  int DropDownMaxRowCount() const { return FDropDownMaxRowCount; }
  void SetDropDownMaxRowCount(int aValue) { FDropDownMaxRowCount = aValue; }
  // Entries separated by ';', each a width in pixels, 'R' or 'r' after it for a right-aligned
  // column. Writing another text stores it trimmed and rebuilds DefaultColWidths; an entry that
  // does not read as a number is a column of width 0.
  const String& ColWidths() const { return FColWidthsText; }
  void SetColWidths(const String& Value);
  Char ColTabChar() const { return FColTabChar; }
  void SetColTabChar(Char aValue) { FColTabChar = aValue; }
  // Pixels added to a column's widest text when widths are measured.
  int ColTabMargin() const { return FColTabMargin; }
  void SetColTabMargin(int aValue) { FColTabMargin = aValue; }
  // The columns parsed from ColWidths.
  const TArrayOfComboColInfo& DefaultColWidths() const { return FDefaultColWidths; }

  // The widths in use: a list that measures its cells fills them from DefaultColWidths and widens
  // them.
  TArrayOfComboColInfo FColWidths;

 private:
  bool FRestrictToList = false;
  bool FAutoDropDownWidth = true;
  int FDropDownMaxRowCount = 10;
  String FColWidthsText;
  Char FColTabChar = u'\t';
  int FColTabMargin = 10;
  TArrayOfComboColInfo FDefaultColWidths;
};

// The index of the row that Text names, or -1. The key is Text's first column, trimmed and upper-
// cased (letters a-z only); an empty key names no row. With HasHeader row 0 is a header and never
// matches. A key starting with '-' in an fmtINTEGER, fmtSPHERE or fmtCYL list is searched from the
// last row backwards (so "-1" finds -1.00 before -1.25 further down); any other key from the
// first row on. Partial: the row's first column starts with the key; else it equals it.
int FindComboMatch(const TqarnComboSetUp& SetUp, const std::vector<String>& Items, TFmtType FmtType,
                   bool HasHeader, const String& Text, bool Partial);
