// Collecting the values of a window's controls into one name=value text and applying such a text
// back, by key. A control takes part when it offers its value as text (IqarnValue); its key comes
// from its INI section and key (IqarnIni), else, when not only INI controls count, from its name.
// The lines are kept as SetKeyValueLine (iZLib.h) keeps them: values escaped, keys compared
// without regard to case. Main thread only.
#pragma once

#include <functional>

#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysStringList.h"

// The key of a component: for one that implements IqarnIni, its INI section and INI key joined
// with "|" when both are set, else whichever is set; when that is empty and aIniOnly is false,
// the component's Name; otherwise empty.
String ExtraInfoKey(TComponent* aComponent, bool aIniOnly);

// For a component that implements IqarnValue: key "=" value CR LF when its key is not empty
// (empty otherwise; its children are not visited), the value escaped as SetKeyValueLine stores
// it, so a value holding a line break stays on its line. For any other component the lines of
// its children (TiAnyControlEnumerable), depth first.
String CollectControlValues(TComponent* aComponent, bool aIniOnly);

// For a component that implements IqarnValue and has a key: SetiValue with the unescaped value of
// that key in aValues (empty when the key is missing). Its children are not visited, whether it
// has a key or not, as CollectControlValues does not visit them: a value never collected is
// never overwritten. For any other component, the same for each of its children.
void ApplyControlValues(TComponent* aComponent, const TStrings& aValues, bool aIniOnly);

// aText with each line of aLines (split at CR LF) applied by SetKeyValueLine: the text before
// the line's first "=" is the key, the rest the value as CollectControlValues escapes it. Lines
// without "=" or with an empty key are passed over.
String MergeKeyValueText(const String& aText, const String& aLines);

// For each child of the component (TiAnyControlEnumerable): first the child's own descendants,
// then aProc(child).
void ForEachDescendant(TComponent* aComponent, const std::function<void(TComponent*)>& aProc);

// Fills aList with the lines of a name=value text, split at CR LF only: a lone CR or LF belongs
// to its value, as SetKeyValueLine leaves them there.
void SetKeyValueLines(TStrings& aList, const String& aText);

// The compressed form of a name=value text and back (CompressString and DecompressString, which
// carry the text in Windows-1252). The bytes of every value that Windows-1252 can hold are
// exactly those CompressString gives, as stored texts and other installations read them. A value
// holding any other character (or beginning with the mark) is carried as the mark U+001C "UTF-8"
// U+001D followed by its UTF-8 bytes, one character per byte, so it comes back unchanged;
// DecompressKeyValueText turns every marked value whose bytes are valid UTF-8 back into its text.
// Keys are carried as CompressString carries them (outside Windows-1252, "?").
String CompressKeyValueText(const String& aText);
// Raises the decompression error of DecompressString (EZDecompressionError) for corrupt input.
String DecompressKeyValueText(const String& aText);
