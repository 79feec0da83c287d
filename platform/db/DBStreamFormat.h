// Stream formats: a dataset's rows as one value ("all data"), so a whole result set travels as
// one byte array. A format writes and reads a TDataPacket: the column definitions (unless left
// out) and the rows, each a value per column. The sfDef and sfData switches say what Write puts
// in; Read takes what the bytes hold.
//
// TBinaryStreamFormat's layout (all numbers little-endian):
//   "QDS"                       magic, 3 bytes
//   u8   version                1
//   u8   flags                  bit 0: definitions present, bit 1: rows present; no other bits
//   u32  field count            values per row, at most 4096
//   definitions, when present, one per field:
//     u16  name length in bytes (at most 1024), then the name in UTF-8
//     u8   field type ordinal   a type the dataset layer holds (CreateFieldForType)
//     i32  size                 0 or more
//     u8   required             0 or 1
//   rows, when present:
//     u32  row count            a packet without fields has no rows
//     per row: a null bitmap of (field count + 7) / 8 bytes, bit i (bit i % 8 of byte i / 8) set
//     for a null value of field i, the unused bits clear; then per value that is not null a u8
//     kind tag and the value:
//       1 Boolean   u8 0 or 1         7 Currency  i64 (value x 10000)
//       2 Smallint  i16               8 Date      IEEE double (days since 1899-12-30)
//       3 Integer   i32               9 String    u32 byte length + UTF-8
//       4 Word      u16              10 OleStr    u32 byte length + UTF-8
//       5 Int64     i64              11 Bytes     u32 length + the bytes
//       6 Double    IEEE double (bit for bit: NaN, infinities and -0.0 come back as they were)
//   nothing after the last row.
// A lone UTF-16 surrogate, which a String may hold, is written as its own three-byte sequence
// so that no text is altered on the way. Empty values travel as Null; variant arrays do not
// travel (Write raises).
//
// Read takes bytes from a peer: every length and count is checked against what remains before
// anything is made from it, and packets beyond the limits (256 MiB, 4096 fields, 8,388,608
// values) are refused. Anything malformed raises EStreamFormatError, never reading past the data;
// Write raises it too for a packet Read would refuse, so whatever is written can be read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/db/DB.h"
#include "platform/rtl/SysObjects.h"

enum TStreamFlag : std::uint8_t { sfDef, sfData };

using TStreamFlags = TEnumSet<TStreamFlag>;

struct TDataPacket {
  bool HasDefinitions = true;        // false when written without definitions
  std::vector<TFieldDef> FieldDefs;  // empty when !HasDefinitions
  int FieldCount = 0;                // values per row (== FieldDefs.size() when defined)
  std::vector<std::vector<Variant>> Rows;
};

DECLARE_EXCEPTION(EStreamFormatError, EDatabaseError);

class TStreamFormat : public TComponent {
 public:
  explicit TStreamFormat(TComponent* owner = nullptr) : TComponent(owner) {}

  // {sfDef, sfData} by default.
  TStreamFlags Flags() const { return fFlags; }
  void SetFlags(TStreamFlags flags) { fFlags = flags; }
  // Both switches on: ready to carry definitions and data.
  void PrepareForData() { fFlags = {sfDef, sfData}; }

  // The packet as bytes; definitions only while sfDef is on (and the packet has them), rows only
  // while sfData is on.
  virtual TBytes Write(const TDataPacket& packet) const = 0;
  // Reads bytes written by Write; raises EStreamFormatError for anything malformed or beyond the
  // limits, never reading past the data.
  virtual TDataPacket Read(const TBytes& data) const = 0;

 private:
  TStreamFlags fFlags{sfDef, sfData};
};

// The layout above.
class TBinaryStreamFormat : public TStreamFormat {
 public:
  static constexpr int Version = 1;
  static constexpr int MaxFieldCount = 4096;
  static constexpr int MaxNameBytes = 1024;
  static constexpr std::size_t MaxPacketBytes = std::size_t(256) << 20;
  static constexpr std::size_t MaxValueCount = std::size_t(1) << 23;

  explicit TBinaryStreamFormat(TComponent* owner = nullptr) : TStreamFormat(owner) {}
  TBytes Write(const TDataPacket& packet) const override;
  TDataPacket Read(const TBytes& data) const override;
};
