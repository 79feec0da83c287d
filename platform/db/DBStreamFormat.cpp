/*
 * Turns a data packet, field definitions and rows of variants, into one byte array and back. The
 * layout is magic bytes, version, flags and field count, then the definitions and the rows, each
 * only if its flag is set; integers are little-endian on any host. Write and Read go through it in
 * the same order, by way of TPacketWriter and TPacketReader, so a change of layout has to be made
 * in both. Read holds counts and lengths against fixed limits or the bytes left before it reserves
 * storage for them. A breach of the format raises EStreamFormatError, and no partial packet is
 * returned.
 */
#include "platform/db/DBStreamFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "platform/db/DBFields.h"

namespace {

// The kind tag in front of every value that is not null.
enum TPacketValueKind : std::uint8_t {
  // These numbers are stored in packets, so a new kind goes at the end; one put in between would
  // make existing packets read as other kinds. Starting at 1 leaves a zero tag invalid.
  pvkBoolean = 1,
  pvkSmallint,
  pvkInteger,
  pvkWord,
  pvkInt64,
  pvkDouble,
  pvkCurrency,
  pvkDate,
  pvkString,
  pvkOleStr,
  pvkBytes,
};

constexpr std::uint8_t kPacketMagic[3] = {'Q', 'D', 'S'};
constexpr std::uint8_t kPacketHasDefinitions = 1, kPacketHasRows = 2;

// Being noreturn, it can end a branch that has no value to give, as in TextOf and ReadPacketValue.
[[noreturn]] void PacketError(const String& what) { throw EStreamFormatError(u"Data packet: " + what); }

String PacketCellName(std::size_t row, int field) {
  return u"row " + IntToStr(std::int64_t(row)) + u", field " + IntToStr(field);
}

// The checks Read makes of the definitions, made by Write as well so it never writes what cannot
// be read.
void CheckPacketDefinitions(const std::vector<TFieldDef>& defs) {
  std::set<String> names;
  for (const TFieldDef& def : defs) {
    // Asking for a field object is the test of the type: none comes back for a type that datasets
    // do not hold.
    if (!CreateFieldForType(def.DataType))
      PacketError(u"field '" + def.Name + u"' has the type " + IntToStr(int(def.DataType)) +
                  u", which datasets do not hold");
    if (def.Size < 0) PacketError(u"field '" + def.Name + u"' has a negative size");
    // Names are compared in upper case, so "Id" and "ID" clash.
    if (!names.insert(AnsiUpperCase(def.Name)).second) PacketError(u"duplicate field name '" + def.Name + u"'");
  }
}

void CheckPacketShape(std::size_t fieldCount, std::size_t rowCount) {
  if (fieldCount > std::size_t(TBinaryStreamFormat::MaxFieldCount))
    PacketError(IntToStr(std::int64_t(fieldCount)) + u" fields, more than " +
                IntToStr(TBinaryStreamFormat::MaxFieldCount));
  // Such rows would take no bytes, so their count could not be held against the packet's size;
  // Read also relies on this to avoid dividing by zero.
  if (fieldCount == 0 && rowCount > 0) PacketError(u"rows without fields");
  // Divides instead of multiplying, as the product could overflow. With a limit of 100 and 8
  // fields, say, 100 / 8 = 12: 12 rows (96 values) pass and 13 (104) do not.
  if (fieldCount && rowCount > TBinaryStreamFormat::MaxValueCount / fieldCount)
    PacketError(IntToStr(std::int64_t(rowCount)) + u" rows of " + IntToStr(std::int64_t(fieldCount)) +
                u" fields, more than " + IntToStr(std::int64_t(TBinaryStreamFormat::MaxValueCount)) + u" values");
}

class TPacketWriter {
 public:
  void U8(std::uint8_t v) { fOut.push_back(v); }
  void U16(std::uint16_t v) { Little(v, 2); }
  void U32(std::uint32_t v) { Little(v, 4); }
  void U64(std::uint64_t v) { Little(v, 8); }
  void F64(double v) {
    std::uint64_t bits;
    // Copies the bit pattern, so a double comes back exactly, negative zero and NaN included.
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
  }
  void Raw(const std::uint8_t* data, std::size_t size) { fOut.insert(fOut.end(), data, data + size); }
  void Length(std::size_t size) {
    if (size > TBinaryStreamFormat::MaxPacketBytes) PacketError(u"a value of more than 256 MiB");
    U32(std::uint32_t(size));
  }
  void Text(const String& s) {
    // Encoded first because the length prefix counts UTF-8 bytes, not characters.
    const std::string utf8 = Utf8Of(s);
    Length(utf8.size());
    Raw(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
  }
  // UTF-8, a lone surrogate as the three bytes of its code point.
  static std::string Utf8Of(const String& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
      char32_t cp = s[i];
      // Joins a surrogate pair into one code point, and ++i steps over its second half. D83D DE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]))
        cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
      AppendUtf8(out, cp);
    }
    return out;
  }
  // Moves the buffer out, so it has to be the last call on the writer.
  TBytes Take() { return std::move(fOut); }
  std::size_t Size() const { return fOut.size(); }

 private:
  void Little(std::uint64_t v, int bytes) {
    // Lowest byte first: 0x0102 in two bytes goes out as 02 01.
    for (int i = 0; i < bytes; ++i) fOut.push_back(std::uint8_t(v >> (8 * i)));
  }
  TBytes fOut;
};

// Every read passes through Take, the one place that checks the bounds and moves the position. The
// array is held by reference and must outlive the reader.
class TPacketReader {
 public:
  explicit TPacketReader(const TBytes& data) : fData(data) {}
  std::size_t Remaining() const { return fData.size() - fPos; }
  std::uint8_t U8() { return std::uint8_t(Little(1)); }
  std::uint16_t U16() { return std::uint16_t(Little(2)); }
  std::uint32_t U32() { return std::uint32_t(Little(4)); }
  std::uint64_t U64() { return Little(8); }
  double F64() {
    const std::uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // The pointer goes into the caller's array; nothing is copied.
  const std::uint8_t* Take(std::size_t size) {
    Need(size);
    const std::uint8_t* p = fData.data() + fPos;
    fPos += size;
    return p;
  }
  TBytes Bytes() {
    const std::size_t size = U32();
    // Checked before the copy is made, so a false length fails without allocating for it.
    const std::uint8_t* p = Take(size);
    return TBytes(p, p + size);
  }
  String Text(std::size_t size) { return TextOf(Take(size), size); }
  String Text() { return Text(U32()); }

 private:
  void Need(std::size_t size) const {
    // Compares with what is left, since fPos + size could overflow; fPos never passes the end, so
    // Remaining cannot wrap.
    if (size > Remaining())
      PacketError(u"ends early (" + IntToStr(std::int64_t(size)) + u" bytes wanted at offset " +
                  IntToStr(std::int64_t(fPos)) + u", " + IntToStr(std::int64_t(Remaining())) + u" left)");
  }
  std::uint64_t Little(int bytes) {
    const std::uint8_t* p = Take(std::size_t(bytes));
    std::uint64_t v = 0;
    // Widened before the shift, as a byte promoted to int could not be shifted by up to 56 bits.
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(p[i]) << (8 * i);
    return v;
  }
  // Strict UTF-8 (no overlong forms, nothing above U+10FFFF), plus the three-byte form of a lone
  // surrogate; an encoded pair of surrogates is refused, as the writer never makes one.
  static String TextOf(const std::uint8_t* p, std::size_t size) {
    String out;
    out.reserve(size);
    bool afterLoneHigh = false;
    for (std::size_t i = 0; i < size;) {
      const std::uint8_t b = p[i];
      int extra;
      // min is the lowest code point that needs this many bytes, which exposes overlong forms: E0
      // 80 80 decodes to 0, below 0x800.
      char32_t cp, min;
      if (b < 0x80)
        extra = 0, cp = b, min = 0;
      else if (b >= 0xC2 && b <= 0xDF)
        extra = 1, cp = b & 0x1F, min = 0x80;
      else if (b >= 0xE0 && b <= 0xEF)
        extra = 2, cp = b & 0x0F, min = 0x800;
      else if (b >= 0xF0 && b <= 0xF4)
        extra = 3, cp = b & 0x07, min = 0x10000;
      else
        PacketError(u"a text is not valid UTF-8");
      // The lead byte itself counts in size - i, hence <=: a text ending in E2 82 has 2 bytes left
      // where 3 are needed.
      if (size - i <= std::size_t(extra)) PacketError(u"a text is not valid UTF-8");
      for (int k = 1; k <= extra; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) PacketError(u"a text is not valid UTF-8");
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (p[i + k] & 0x3F);
      }
      if (cp < min || cp > 0x10FFFF) PacketError(u"a text is not valid UTF-8");
      const bool low = cp >= 0xDC00 && cp <= 0xDFFF;
      // Accepting the two halves would give one text two encodings, as the writer joins such a
      // pair into a four-byte form.
      if (afterLoneHigh && low) PacketError(u"a text is not valid UTF-8");
      afterLoneHigh = cp >= 0xD800 && cp <= 0xDBFF;
      if (cp >= 0x10000) {
        // The reverse of the joining in Utf8Of: 0x1F600 less 0x10000 is 0xF600, which splits into
        // D83D and DE00.
        out += Char(0xD800 + ((cp - 0x10000) >> 10));
        out += Char(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        out += Char(cp);
      }
      i += std::size_t(extra) + 1;
    }
    return out;
  }

  const TBytes& fData;
  std::size_t fPos = 0;
};

// Expects a value that is not null, as nulls travel only in the row's bitmap. A kind without a tag
// raises an error instead of being converted to a similar one.
void WritePacketValue(TPacketWriter& w, const Variant& v, std::size_t row, int field) {
  if (v.IsByteArray()) {
    w.U8(pvkBytes);
    w.Length(v.Bytes().size());
    w.Raw(v.Bytes().data(), v.Bytes().size());
    return;
  }
  switch (v.VarType()) {
    case varBoolean:
      w.U8(pvkBoolean);
      w.U8(v.ToBoolean() ? 1 : 0);
      return;
    case varSmallint:
      w.U8(pvkSmallint);
      // Negative numbers travel as two's complement: -2 goes out as FE FF, and the reader's cast
      // to int16 restores it.
      w.U16(std::uint16_t(v.ToInt64()));
      return;
    case varInteger:
      w.U8(pvkInteger);
      w.U32(std::uint32_t(v.ToInt64()));
      return;
    case varWord:
      w.U8(pvkWord);
      w.U16(std::uint16_t(v.ToInt64()));
      return;
    case varInt64:
      w.U8(pvkInt64);
      w.U64(std::uint64_t(v.ToInt64()));
      return;
    case varDouble:
      w.U8(pvkDouble);
      w.F64(v.ToDouble());
      return;
    case varCurrency:
      w.U8(pvkCurrency);
      // The raw integer is sent, so no amount is rounded through a double.
      w.U64(std::uint64_t(v.ToCurrency().Raw()));
      return;
    case varDate:
      w.U8(pvkDate);
      // The same eight bytes as a double; only the tag makes it a date again.
      w.F64(v.ToDouble());
      return;
    case varUString:
      w.U8(pvkString);
      w.Text(VarToStr(v));
      return;
    case varOleStr:
      w.U8(pvkOleStr);
      w.Text(VarToStr(v));
      return;
    default:
      PacketError(PacketCellName(row, field) + u" holds a value of type " + VarTypeName(v.VarType()) +
                  u", which does not travel");
  }
}

// The tag alone decides the kind of the result; it is not compared with the field's DataType.
Variant ReadPacketValue(TPacketReader& r, std::size_t row, int field) {
  const std::uint8_t kind = r.U8();
  switch (kind) {
    case pvkBoolean: {
      const std::uint8_t b = r.U8();
      // Only 0 and 1 are accepted, so a Boolean has a single encoding.
      if (b > 1) PacketError(PacketCellName(row, field) + u" has the Boolean byte " + IntToStr(int(b)));
      return Variant(b == 1);
    }
    case pvkSmallint:
      return Variant::FromSmallint(std::int16_t(r.U16()));
    case pvkInteger:
      return Variant::FromInteger(std::int32_t(r.U32()));
    case pvkWord:
      return Variant::FromWord(r.U16());
    case pvkInt64:
      return Variant(std::int64_t(r.U64()));
    case pvkDouble:
      return Variant(r.F64());
    case pvkCurrency:
      return Variant(Currency::FromRaw(std::int64_t(r.U64())));
    case pvkDate:
      return Variant::FromDate(r.F64());
    case pvkString:
      return Variant(r.Text());
    case pvkOleStr:
      return Variant::FromWideString(r.Text());
    case pvkBytes:
      return Variant::FromBytes(r.Bytes());
    default:
      PacketError(PacketCellName(row, field) + u" has the unknown value kind " + IntToStr(int(kind)));
  }
}

}  // namespace

TBytes TBinaryStreamFormat::Write(const TDataPacket& packet) const {
  // Definitions need both the format's flag and a packet that has them; rows depend on the flag
  // alone, and with it off packet.Rows is ignored.
  const bool defs = Flags().Contains(sfDef) && packet.HasDefinitions;
  const bool rows = Flags().Contains(sfData);
  // Tested before the cast, which would turn a negative count into a huge one.
  if (packet.FieldCount < 0) PacketError(u"a negative field count");
  const std::size_t fieldCount = std::size_t(packet.FieldCount);
  CheckPacketShape(fieldCount, rows ? packet.Rows.size() : 0);
  if (defs) {
    if (packet.FieldDefs.size() != fieldCount)
      PacketError(IntToStr(std::int64_t(packet.FieldDefs.size())) + u" definitions for " + IntToStr(packet.FieldCount) +
                  u" fields");
    CheckPacketDefinitions(packet.FieldDefs);
  }

  TPacketWriter w;
  w.Raw(kPacketMagic, sizeof kPacketMagic);
  w.U8(Version);
  w.U8(std::uint8_t((defs ? kPacketHasDefinitions : 0) | (rows ? kPacketHasRows : 0)));
  w.U32(std::uint32_t(fieldCount));
  if (defs) {
    for (const TFieldDef& def : packet.FieldDefs) {
      const std::string name = TPacketWriter::Utf8Of(def.Name);
      if (name.size() > std::size_t(MaxNameBytes))
        PacketError(u"the name of field '" + def.Name + u"' is longer than " + IntToStr(MaxNameBytes) + u" bytes");
      w.U16(std::uint16_t(name.size()));
      w.Raw(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
      // The type travels as its ordinal, so the order of TFieldType is part of the format.
      w.U8(def.DataType);
      w.U32(std::uint32_t(def.Size));
      w.U8(def.Required ? 1 : 0);
    }
  }
  if (rows) {
    w.U32(std::uint32_t(packet.Rows.size()));
    // One bit per field, rounded up to whole bytes: 10 fields take (10 + 7) / 8 = 2, and field 9
    // is bit 1 of byte 1.
    std::vector<std::uint8_t> nulls((fieldCount + 7) / 8);
    for (std::size_t r = 0; r < packet.Rows.size(); ++r) {
      const std::vector<Variant>& row = packet.Rows[r];
      if (row.size() != fieldCount)
        PacketError(u"row " + IntToStr(std::int64_t(r)) + u" has " + IntToStr(std::int64_t(row.size())) +
                    u" values for " + IntToStr(packet.FieldCount) + u" fields");
      // The bitmap is reused for each row; without clearing, a null would carry over to the rows
      // after it.
      std::fill(nulls.begin(), nulls.end(), 0);
      for (std::size_t f = 0; f < fieldCount; ++f)
        if (VarIsClear(row[f])) nulls[f / 8] = std::uint8_t(nulls[f / 8] | (1u << (f % 8)));
      // Goes ahead of the values, since a null field has no bytes of its own and the reader must
      // know which to expect.
      w.Raw(nulls.data(), nulls.size());
      for (std::size_t f = 0; f < fieldCount; ++f)
        if (!VarIsClear(row[f])) WritePacketValue(w, row[f], r, int(f));
      // Tested after each row so that an oversized packet stops early; the test after the loop
      // also covers packets without rows.
      if (w.Size() > MaxPacketBytes) PacketError(u"more than 256 MiB");
    }
  }
  if (w.Size() > MaxPacketBytes) PacketError(u"more than 256 MiB");
  return w.Take();
}

TDataPacket TBinaryStreamFormat::Read(const TBytes& data) const {
  if (data.size() > MaxPacketBytes) PacketError(u"more than 256 MiB");
  TPacketReader r(data);
  // The size is tested first, so a short array is reported as a foreign format and not as a packet
  // that ends early.
  if (data.size() < sizeof kPacketMagic || std::memcmp(r.Take(sizeof kPacketMagic), kPacketMagic, sizeof kPacketMagic))
    PacketError(u"not in the binary stream format");
  const int version = r.U8();
  if (version != Version) PacketError(u"version " + IntToStr(version) + u" is not supported");
  const std::uint8_t flags = r.U8();
  // An unknown flag may announce data that this reader could not find its way past.
  if (flags & ~(kPacketHasDefinitions | kPacketHasRows)) PacketError(u"unknown flags (" + IntToStr(int(flags)) + u")");
  const std::size_t fieldCount = r.U32();
  // The row count is not known yet, so this bounds the fields alone, before the cast to int below.
  CheckPacketShape(fieldCount, 0);

  TDataPacket packet;
  packet.HasDefinitions = (flags & kPacketHasDefinitions) != 0;
  packet.FieldCount = int(fieldCount);
  // Those 8 bytes, with an empty name, are its length (2), the type (1), the size (4) and the
  // required flag (1).
  if (packet.HasDefinitions) {
    // Every definition takes at least 8 bytes: a count beyond that is refused before the list grows.
    if (fieldCount > r.Remaining() / 8) PacketError(u"ends early (" + IntToStr(packet.FieldCount) + u" definitions)");
    packet.FieldDefs.reserve(fieldCount);
    for (std::size_t f = 0; f < fieldCount; ++f) {
      TFieldDef def;
      const std::size_t nameBytes = r.U16();
      if (nameBytes > std::size_t(MaxNameBytes))
        PacketError(u"a field name of " + IntToStr(int(nameBytes)) + u" bytes, more than " + IntToStr(MaxNameBytes));
      def.Name = r.Text(nameBytes);
      const std::uint8_t type = r.U8();
      // Refused before the cast to the enum; CheckPacketDefinitions then decides whether a field
      // can be made of the type.
      if (type > ftWideMemo)
        PacketError(u"field '" + def.Name + u"' has the type " + IntToStr(int(type)) + u", which datasets do not hold");
      def.DataType = TFieldType(type);
      // A value with the top bit set becomes negative here and is refused by
      // CheckPacketDefinitions.
      def.Size = std::int32_t(r.U32());
      const std::uint8_t required = r.U8();
      if (required > 1) PacketError(u"field '" + def.Name + u"' has the required flag " + IntToStr(int(required)));
      def.Required = required == 1;
      packet.FieldDefs.push_back(std::move(def));
    }
    CheckPacketDefinitions(packet.FieldDefs);
  }
  if (flags & kPacketHasRows) {
    const std::size_t rowCount = r.U32();
    CheckPacketShape(fieldCount, rowCount);
    const std::size_t nullBytes = (fieldCount + 7) / 8;
    // A row takes at least its bitmap: with 10 fields and 100 bytes left, no more than 50 rows are
    // believed. Testing rowCount first avoids the division when there are no fields and nullBytes
    // is 0.
    if (rowCount && rowCount > r.Remaining() / nullBytes)
      PacketError(IntToStr(std::int64_t(rowCount)) + u" rows do not fit in the " +
                  IntToStr(std::int64_t(r.Remaining())) + u" bytes left");
    packet.Rows.reserve(rowCount);
    for (std::size_t row = 0; row < rowCount; ++row) {
      const std::uint8_t* nulls = r.Take(nullBytes);
      // Spare bits of the last byte must be zero: with 10 fields, byte 1 uses bits 0 and 1, so
      // byte >> 2 has to be 0. A multiple of 8 has no spare bits.
      if (fieldCount % 8 && (nulls[nullBytes - 1] >> (fieldCount % 8)))
        PacketError(u"row " + IntToStr(std::int64_t(row)) + u" has null bits beyond its fields");
      std::vector<Variant> values;
      values.reserve(fieldCount);
      for (std::size_t f = 0; f < fieldCount; ++f) {
        if (nulls[f / 8] & (1u << (f % 8)))
          values.push_back(Variant::Null());
        else
          values.push_back(ReadPacketValue(r, row, int(f)));
      }
      packet.Rows.push_back(std::move(values));
    }
  }
  // The packet must fill the array exactly; anything left over is an error.
  if (r.Remaining()) PacketError(IntToStr(std::int64_t(r.Remaining())) + u" bytes after the end");
  return packet;
}
