/*
 * Publishes a combo list's settings for streaming, turns its widths text into columns, and finds
 * the row that a typed text means. A streamed widths text goes through the same setter as one set
 * in code, so text and parsed columns change together. The search takes only the separator from
 * the settings; rows, list type and header flag come from the caller.
 */
#include "base/utils/uTqarnComboSetUp.h"

#include "base/utils/bUtils.h"
#include "platform/rtl/SysParse.h"

TqarnComboSetUp::TqarnComboSetUp(TPersistent* AOwner) : TqarnPersistent(AOwner) {}

const TPublishedClass& TqarnComboSetUp::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TqarnComboSetUp>(u"TqarnComboSetUp", [](TPublishedBuilder<TqarnComboSetUp>& p) {
        p.AddBoolean(u"RestrictToList", &TqarnComboSetUp::RestrictToList, &TqarnComboSetUp::SetRestrictToList)
            .AddBoolean(u"AutoDropDownWidth", &TqarnComboSetUp::AutoDropDownWidth,
                        &TqarnComboSetUp::SetAutoDropDownWidth)
            .AddInteger(u"DropDownMaxRowCount", &TqarnComboSetUp::DropDownMaxRowCount,
                        &TqarnComboSetUp::SetDropDownMaxRowCount)
            .AddString(u"ColWidths", &TqarnComboSetUp::ColWidths, &TqarnComboSetUp::SetColWidths)
            // The registry has no character kind: the separator travels as a one-character text.
            .AddString(
                u"ColTabChar", [](TqarnComboSetUp& s) { return String(1, s.ColTabChar()); },
                [](TqarnComboSetUp& s, const String& v) {
                  // An empty text leaves the separator as it was; of a longer one only the first
                  // character counts.
                  if (!v.empty()) s.SetColTabChar(v[0]);
                })
            .AddInteger(u"ColTabMargin", &TqarnComboSetUp::ColTabMargin, &TqarnComboSetUp::SetColTabMargin);
      });
  return published;
}

void TqarnComboSetUp::SetColWidths(const String& Value) {
  if (Value == FColWidthsText) return;
  FColWidthsText = Trim(Value);
  FDefaultColWidths.clear();
  String rest = FColWidthsText;
  // Each pass cuts one entry off the front of rest: "120;60R" gives 120 left-aligned, then 60
  // right-aligned.
  while (!rest.empty()) {
    String entry;
    CutToken(rest, u";", false, entry);
    TComboColInfo column;
    // back() needs a non-empty entry, so an empty one skips this test and becomes a left-aligned
    // column of width 0.
    if (!entry.empty() && (entry.back() == u'R' || entry.back() == u'r')) {
      column.ALeftJustified = false;
      entry.pop_back();
    }
    column.AWidth = StrToIntDef(entry, 0);
    FDefaultColWidths.push_back(column);
  }
}

namespace {

String FirstColumn(const String& aText, Char aTab) { return aText.substr(0, aText.find(aTab)); }

}  // namespace

int FindComboMatch(const TqarnComboSetUp& SetUp, const std::vector<String>& Items, TFmtType FmtType,
                   bool HasHeader, const String& Text, bool Partial) {
  const Char tab = SetUp.ColTabChar();
  const String key = Trim(FirstColumn(UpperCase(Text), tab));
  if (key.empty()) return -1;
  const int first = HasHeader ? 1 : 0;
  // With the cast before the subtraction an empty list gives -1, and neither loop runs.
  const int last = int(Items.size()) - 1;
  const bool backwards = key[0] == u'-' && (FmtType == fmtINTEGER || FmtType == fmtSPHERE || FmtType == fmtCYL);
  auto matches = [&](const String& aColumn) {
    const String column = UpperCase(aColumn);
    return Partial ? column.size() >= key.size() && column.compare(0, key.size(), key) == 0 : column == key;
  };
  if (backwards) {
    // With the rows -1.25, -1.00, -0.75 and the partial key "-1" this returns index 1; a search
    // from the front would return 0.
    for (int i = last; i >= first; --i)
      if (matches(FirstColumn(Items[size_t(i)], tab))) return i;
  } else {
    for (int i = first; i <= last; ++i)
      if (matches(FirstColumn(Trim(Items[size_t(i)]), tab))) return i;
  }
  return -1;
}
