#include "fmx/base/uTiExtraInfoUtils.h"

#include <string>
#include <vector>

#include "base/utils/iInterfaces.h"
#include "base/utils/iZLib.h"
#include "fmx/base/uTiAnyControlEnumerable.h"

namespace {

constexpr const char16_t* kLineBreak = u"\r\n";
constexpr const char16_t* kUtf8Mark = u"\u001CUTF-8\u001D";

// The lines of a text split at CR LF; a text ending in CR LF ends with an empty line.
std::vector<String> SplitLines(const String& aText) {
  std::vector<String> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = aText.find(kLineBreak, start);
    if (end == String::npos) {
      lines.push_back(aText.substr(start));
      return lines;
    }
    lines.push_back(aText.substr(start, end - start));
    start = end + 2;
  }
}

// Each line of aText replaced by what aLine makes of it.
String MapLines(const String& aText, const std::function<String(const String&)>& aLine) {
  String result;
  bool first = true;
  for (const String& line : SplitLines(aText)) {
    if (!first) result += kLineBreak;
    first = false;
    result += aLine(line);
  }
  return result;
}

// Calls aValue with the value of a name=value line (after its first "=") and puts the line
// together again with what it returns; a line without "=" stays as it is.
String MapValue(const String& aLine, const std::function<String(const String&)>& aValue) {
  const std::size_t eq = aLine.find(u'=');
  if (eq == String::npos) return aLine;
  return aLine.substr(0, eq + 1) + aValue(aLine.substr(eq + 1));
}

bool FitsCp1252(const String& aValue) { return FromCp1252(ToCp1252(aValue)) == aValue; }

String MarkedValue(const String& aValue) {
  if (FitsCp1252(aValue) && aValue.compare(0, std::char_traits<char16_t>::length(kUtf8Mark), kUtf8Mark) != 0)
    return aValue;
  return kUtf8Mark + FromCp1252(ToUtf8(aValue));
}

String UnmarkedValue(const String& aValue) {
  const std::size_t markLength = std::char_traits<char16_t>::length(kUtf8Mark);
  if (aValue.compare(0, markLength, kUtf8Mark) != 0) return aValue;
  const String bytes = aValue.substr(markLength);
  const AnsiString utf8 = ToCp1252(bytes);
  // Not a value this unit marked (or damaged): left as it is.
  if (FromCp1252(utf8) != bytes || !IsValidUtf8(utf8)) return aValue;
  return FromUtf8(utf8);
}

}  // namespace

String ExtraInfoKey(TComponent* aComponent, bool aIniOnly) {
  String key;
  IPtr<IqarnIni> ini;
  if (TqarnInterfaces::GetInterface(aComponent, ini)) {
    const String section = ini->GetIniSection(), iniKey = ini->GetIniKey();
    key = !section.empty() && !iniKey.empty() ? section + u"|" + iniKey : section + iniKey;
  }
  if (key.empty() && !aIniOnly && aComponent) key = aComponent->Name();
  return key;
}

String CollectControlValues(TComponent* aComponent, bool aIniOnly) {
  IPtr<IqarnValue> value;
  if (TqarnInterfaces::GetInterface(aComponent, value)) {
    const String key = ExtraInfoKey(aComponent, aIniOnly);
    return key.empty() ? String() : key + u"=" + EncodeKeyValue(value->GetiValue()) + kLineBreak;
  }
  String lines;
  for (TComponent* child : TiAnyControlEnumerable(aComponent)) lines += CollectControlValues(child, aIniOnly);
  return lines;
}

void ApplyControlValues(TComponent* aComponent, const TStrings& aValues, bool aIniOnly) {
  IPtr<IqarnValue> value;
  if (TqarnInterfaces::GetInterface(aComponent, value)) {
    const String key = ExtraInfoKey(aComponent, aIniOnly);
    if (!key.empty()) value->SetiValue(DecodeKeyValue(aValues.Values(key)));
    return;
  }
  for (TComponent* child : TiAnyControlEnumerable(aComponent)) ApplyControlValues(child, aValues, aIniOnly);
}

String MergeKeyValueText(const String& aText, const String& aLines) {
  String result = aText;
  for (const String& line : SplitLines(aLines)) {
    const std::size_t eq = line.find(u'=');
    if (eq != String::npos && eq > 0)
      result = SetKeyValueLine(result, line.substr(0, eq), DecodeKeyValue(line.substr(eq + 1)));
  }
  return result;
}

void ForEachDescendant(TComponent* aComponent, const std::function<void(TComponent*)>& aProc) {
  for (TComponent* child : TiAnyControlEnumerable(aComponent)) {
    ForEachDescendant(child, aProc);
    aProc(child);
  }
}

void SetKeyValueLines(TStrings& aList, const String& aText) {
  std::vector<String> lines = SplitLines(aText);
  // As a string list reads a text: a final line break adds no empty line.
  if (lines.back().empty()) lines.pop_back();
  aList.BeginUpdate();
  try {
    aList.Clear();
    aList.AddStrings(lines);
  } catch (...) {
    aList.EndUpdate();
    throw;
  }
  aList.EndUpdate();
}

String CompressKeyValueText(const String& aText) {
  return CompressString(MapLines(aText, [](const String& line) { return MapValue(line, MarkedValue); }));
}

String DecompressKeyValueText(const String& aText) {
  return MapLines(DecompressString(aText), [](const String& line) { return MapValue(line, UnmarkedValue); });
}
