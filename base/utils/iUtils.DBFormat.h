// Data-field formats and the row digest: a dataset field set up for a value format shows and
// accepts its value in the same forms as the edit controls, and the digest fingerprints the
// current row of a query from its field values. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/utils/iTypes.h"
#include "platform/db/DBDataSet.h"
#include "platform/rtl/SysInterfaces.h"

// What the field set-up and the digest need of a query dataset; the data layer's query
// implements it.
struct IiQueryFieldInfo : virtual IInterface {
  // The table the query edits.
  virtual String iTableName() = 0;
  // ';'-separated names of the fields that take no part in SQL.
  virtual String iNoSQLFields() = 0;
  // Adds the field to the fields the query requires.
  virtual void iAddRequiredField(const String& aFieldName) = 0;
};
DECLARE_INTERFACE_GUID(IiQueryFieldInfo, "{BC46FD85-A599-43CA-9207-B543C8277F99}");

// The fields' text handlers. The class holds nothing: the value format travels in the field's
// Tag, as -(100 + ordinal), so one shared instance serves every field.
class TiDBFormat {
 public:
  // A null field gives an empty text; otherwise the text by the field's value format.
  static void iOnGetText(TField* Sender, String& Text, bool DisplayText);
  // Stores the trimmed text by the field's value format; an empty text clears the field. Raises
  // EDatabaseError with the format's message, leaving the field as it was.
  static void iOnSetText(TField* Sender, const String& Text);
};
// Created at start-up, freed at the end.
extern TiDBFormat* DBFormat;

// The Tag of a field set up for the format, and the format read back from a Tag (false for a
// Tag that holds no format).
std::intptr_t FmtTypeTag(TFmtType fmtType);
bool TryFmtTypeOfTag(std::intptr_t tag, TFmtType& fmtType);

// Nothing for nil. Keeps the format in the Tag, then gives the field the display and edit
// formats, valid characters and text handlers of the format; a non-empty label becomes the
// display label; a required field is added to the query's required fields when the field's
// dataset offers IiQueryFieldInfo.
void SetUpFmtField(TField* Field, TFmtType FmtType, bool Required, const String& DisplayLabel);

// --- Row digest ---------------------------------------------------------------------------------
using TMD5Digest = std::array<std::uint8_t, 16>;

// The MD5 (RFC 1321) of the text's Windows-1252 bytes, fed in blocks of 4096. Characters outside
// the code page count as '?': stored digests were made that way.
TMD5Digest MD5OfAnsiText(const String& text);
// Twenty characters of codes 40 to 124: each big-endian 32-bit word of the digest as five
// base-85 digits, least significant first.
String MD5DigestToText(const TMD5Digest& digest);
// The text of the query's current row that the digest covers: the value texts of its fields in
// the order of the field definitions, without the fields named MD5, those of iNoSQLFields, those
// beginning with Z_ (but for Z_INVENTORYACTIVITYID of the table INVENTORYACTIVITY) and
// HEADOFFAMILY of the table FAMILY. A query without IiQueryFieldInfo has no table and no such
// fields.
String RowDigestText(TDataSet& Query);
// MD5DigestToText of the MD5 of RowDigestText.
String RowDigest(TDataSet& Query);

// The process-wide slot through which code asks for the digest of a query's current row; filled
// at start-up with RowDigest, empty before and after.
using TRowDigestHook = std::function<void(TDataSet* query, String& text)>;
extern TRowDigestHook RowDigestHook;

// Start-up: creates DBFormat and fills the row-digest hook. Shut-down: empties the hook and frees
// DBFormat.
void iUtils_InitializeDBFormat();
void iUtils_FinalizeDBFormat();
