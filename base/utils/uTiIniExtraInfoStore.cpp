#include "base/utils/uTiIniExtraInfoStore.h"

#include "base/utils/iUtils.h"

TiIniExtraInfoStore::TiIniExtraInfoStore(const String& aIniName, const String& aSection)
    : FIniName(aIniName), FSection(aSection) {}

void TiIniExtraInfoStore::Load(const String& aText) {
  if (!aText.empty()) {
    List().SetText(aText);
    return;
  }
  TStringList values;
  OpenIniFile(FIniName)->ReadSectionValues(FSection, values);
  TqarnStringList& list = List();
  list.BeginUpdate();
  list.Clear();
  list.AddStrings(&values);
  list.EndUpdate();
}

void TiIniExtraInfoStore::Save() {
  const std::unique_ptr<TIniFile> ini = OpenIniFile(FIniName);
  TqarnStringList& list = List();
  // The file trims key names and compares them without regard to case; the kept keys are
  // matched the same way, so a key written with blanks around it is not taken as removed.
  TStringList kept;
  for (int i = 0; i < list.Count(); ++i) {
    const String key = list.Names(i);
    if (Trim(key).empty()) continue;
    ini->WriteString(FSection, key, list.ValueFromIndex(i));
    kept.Add(Trim(key));
  }
  TStringList fileKeys;
  ini->ReadSection(FSection, fileKeys);
  for (int i = 0; i < fileKeys.Count(); ++i)
    if (kept.IndexOf(fileKeys[i]) < 0) ini->DeleteKey(FSection, fileKeys[i]);
  ini->UpdateFile();
}

String TiIniExtraInfoStore::GetText() { return List().Text(); }
