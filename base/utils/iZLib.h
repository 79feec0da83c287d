// The control-value text and its compression. The values of a window's controls are kept
// together in one text of name=value lines separated by CR LF; SetKeyValueLine sets, replaces or
// removes one entry. Keys are compared without regard to letter case. Inside a value, CR LF is
// stored as #30 and "=" as #31, so every value stays on its line and the first "=" of a line ends
// its key; a #30 or #31 of the value itself is stored after an "=" ("=" #30, "=" #31), which no
// value held before, so every value comes back as it was. Keys are stored as given: a key
// holding "=" or a line break does not survive.
//
// The compressed form of a text is its Windows-1252 bytes deflated at zlib's fastest level in
// the zlib format, carried either as bytes or as a string of one character per byte (decoded
// through Windows-1252 again). Stored texts and other installations read exactly this form.
// Characters outside Windows-1252 become "?" before compressing; every byte value survives the
// trip through a string, as Windows-1252 maps each of the 256 bytes to its own character.
// Decompression raises EZDecompressionError (platform/rtl/SysZLib.h) for corrupt input and for a
// result beyond ZDecompressionLimit.
#pragma once

#include "platform/rtl/SysString.h"
#include "platform/rtl/SysZLib.h"

// Rebuilds the text with Key set to Value (or removed, for an empty Value); an empty key returns
// the text unchanged. The key's line is the one after the first CR LF + key + "=" of the text,
// else a first line starting with key + "="; any other occurrence does not count. An entry that
// is set moves to the first line; a new entry is appended; removing keeps the other lines in
// order. The text around the changed line is trimmed of blanks and control characters, but never
// of the #30 and #31 that end an escaped value, so a value ending in a line break or "=" keeps it;
// a value ending in another blank or control character (a lone CR or LF too) loses those when
// its line ends the text.
String SetKeyValueLine(const String& aText, const String& aKey, const String& aValue);

// The value as SetKeyValueLine stores it (CR LF as #30, "=" as #31, #30 and #31 after an "=")
// and back; DecodeKeyValue(EncodeKeyValue(v)) is v for every v.
String EncodeKeyValue(const String& aValue);
String DecodeKeyValue(const String& aStoredValue);

// The decoded value of the first line whose key (the text before its first "=") equals Key
// without regard to case, as a string list's Values reads it; empty when there is none. The
// line SetKeyValueLine sets is always the first, so this reads back what it wrote. Linear in
// the text's length.
String GetKeyValueLine(const String& aText, const String& aKey);

// Empty text gives no bytes.
TBytes CompressStringBytes(const String& aText);
String CompressString(const String& aText);
// aText is a compressed string; empty text gives no bytes.
TBytes DecompressStringBytes(const String& aText);
String DecompressString(const String& aText);
