/*
 * Checks the binary form of data packets: what survives a trip through Write and Read, and which
 * packets either side refuses. Round trips build a packet with StreamPacketOf and compare the
 * result through ExpectSameStreamPacket, which is stricter than Variant's own equality. Damaged
 * input is assembled byte by byte with TStreamBytesBuilder, as Write would refuse to produce it,
 * and the error text is compared to show which rule stopped it. The flags held by the format
 * object decide whether definitions, rows or both are written, so tests that change them call
 * PrepareForData to get both back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/db/DBStreamFormat.h"
#include "tests/support/ErrorText.h"
#include "tests/support/HeapPeak.h"

namespace {

// Bit for bit: the kind, and a double's bits (NaN and -0.0 as well).
bool SameStreamCell(const Variant& a, const Variant& b) {
  // Variant's == treats an Int64 1 and a Double 1.0 as equal, so a value that came back as another
  // kind would go unnoticed without this check.
  if (a.VarType() != b.VarType()) return false;
  if (a.VarType() == varDouble || a.VarType() == varDate) {
    const double x = a.ToDouble(), y = b.ToDouble();
    // With == on doubles, a NaN would differ from itself and -0.0 would pass for 0.0.
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

// The sizes use ASSERT because the loops index both packets by the length of the first. A failed
// ASSERT leaves this helper but not the calling test, which carries on with its next statement.
void ExpectSameStreamPacket(const TDataPacket& a, const TDataPacket& b) {
  EXPECT_EQ(a.HasDefinitions, b.HasDefinitions);
  EXPECT_EQ(a.FieldCount, b.FieldCount);
  ASSERT_EQ(a.FieldDefs.size(), b.FieldDefs.size());
  for (size_t i = 0; i < a.FieldDefs.size(); ++i) {
    EXPECT_EQ(a.FieldDefs[i].Name, b.FieldDefs[i].Name) << i;
    EXPECT_EQ(a.FieldDefs[i].DataType, b.FieldDefs[i].DataType) << i;
    EXPECT_EQ(a.FieldDefs[i].Size, b.FieldDefs[i].Size) << i;
    EXPECT_EQ(a.FieldDefs[i].Required, b.FieldDefs[i].Required) << i;
  }
  ASSERT_EQ(a.Rows.size(), b.Rows.size());
  for (size_t r = 0; r < a.Rows.size(); ++r) {
    ASSERT_EQ(a.Rows[r].size(), b.Rows[r].size()) << r;
    for (size_t f = 0; f < a.Rows[r].size(); ++f)
      EXPECT_TRUE(SameStreamCell(a.Rows[r][f], b.Rows[r][f]))
          << "row " << r << " field " << f << ": " << a.Rows[r][f].VarType() << " / " << b.Rows[r][f].VarType();
  }
}

// The bits are copied, not converted: a cast of the integer would give a number near its magnitude
// instead of the double with that bit pattern.
double StreamDoubleOfBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The type goes into the field definition and the value into the row. The two are independent, so
// one type can be paired with values of several kinds.
struct TStreamTypedValue {
  TFieldType type;
  Variant value;
};

// Every field type the layer holds, with the values that are easiest to get wrong.
std::vector<TStreamTypedValue> EveryStreamValue() {
  // All 256 byte values, so zero bytes and bytes above 127 are covered in one blob.
  TBytes all(256);
  for (int i = 0; i < 256; ++i) all[size_t(i)] = std::uint8_t(i);
  const double inf = std::numeric_limits<double>::infinity();
  // Field type and value kind need not match one to one: ftInteger occurs with an Integer and with
  // an Int64, and ftBCD holds a Currency. As the comparison includes the kind, a value has to
  // bring its own kind along instead of having it derived from the column. Number rows sit at the
  // edges, such as raw currency 1, which is 0.0001, the smallest step.
  return {
      {ftString, Variant(u"")},
      {ftString, Variant(String(100000, u'a'))},
      {ftString, Variant(u"\u00e9\u4e2d\U0001F600")},        // two, three and four UTF-8 bytes
      {ftString, Variant(String(u"a\xD800") + u"b\xDC00")},  // lone surrogates stay as they are
      {ftString, Variant(String(u"nul\0inside", 10))},
      {ftFixedChar, Variant(u"AB")},
      {ftWideString, Variant::FromWideString(u"\U0001F600")},
      {ftFixedWideChar, Variant::FromWideString(u"")},
      {ftMemo, Variant(u"line 1\r\nline 2")},
      {ftFmtMemo, Variant(u"{\\rtf1}")},
      {ftWideMemo, Variant(u"\u0100")},
      {ftOraClob, Variant(u"clob")},
      {ftGuid, Variant(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
      {ftSmallint, Variant::FromSmallint(-32768)},
      {ftSmallint, Variant::FromSmallint(32767)},
      {ftInteger, Variant::FromInteger(std::numeric_limits<std::int32_t>::min())},
      {ftInteger, Variant(std::int64_t(7))},  // an integer field's value is an Int64
      {ftWord, Variant::FromWord(65535)},
      {ftAutoInc, Variant(std::int64_t(1))},
      {ftLargeint, Variant(std::numeric_limits<std::int64_t>::min())},
      {ftLargeint, Variant(std::numeric_limits<std::int64_t>::max())},
      {ftBoolean, Variant(true)},
      {ftBoolean, Variant(false)},
      {ftFloat, Variant(0.1)},
      {ftFloat, Variant(-0.0)},
      {ftFloat, Variant(inf)},
      {ftFloat, Variant(-inf)},
      {ftFloat, Variant(std::numeric_limits<double>::quiet_NaN())},
      {ftFloat, Variant(StreamDoubleOfBits(0xFFF4000000000001))},  // a NaN with a payload and the sign bit
      {ftFloat, Variant(std::numeric_limits<double>::denorm_min())},
      {ftCurrency, Variant(Currency::FromRaw(std::numeric_limits<std::int64_t>::min()))},
      {ftBCD, Variant(Currency::FromRaw(1))},
      {ftFMTBcd, Variant(Currency::FromRaw(-123456789012345))},
      {ftDate, Variant::FromDate(EncodeDate(2024, 2, 29))},
      {ftTime, Variant::FromDate(EncodeTime(23, 59, 59, 999))},
      {ftDateTime, Variant::FromDate(-1.25)},  // before 1899-12-30
      {ftTimeStamp, Variant::FromDate(45000.123456789)},
      {ftBlob, Variant::FromBytes(all)},
      {ftBlob, Variant::FromBytes({})},
      {ftGraphic, Variant::FromBytes({0x89, 'P', 'N', 'G'})},
      {ftTypedBinary, Variant::FromBytes({0})},
      {ftOraBlob, Variant::FromBytes({1, 2})},
      {ftBytes, Variant::FromBytes({0xFF, 0xFE})},
      {ftVarBytes, Variant::FromBytes({7})},
  };
}

// Little-endian bytes by hand, for packets the writer would never make.
class TStreamBytesBuilder {
 public:
  // The header takes nine bytes: three signature bytes, the version, the flags and a four-byte
  // field count. Flag 1 announces definitions, 2 announces rows, and the default 3 both. The count
  // is written even when no definitions follow.
  TStreamBytesBuilder& Header(int fields, int flags = 3, int version = 1) {
    Raw({'Q', 'D', 'S'});
    U8(version);
    U8(flags);
    return U32(std::uint32_t(fields));
  }
  // A definition is a two-byte name length, the name, a type byte, a four-byte size and the
  // required byte, so an empty name would still take 8 bytes. The length counts UTF-8 bytes, not
  // characters. A negative size goes out in two's complement: -5 becomes 0xFFFFFFFB.
  TStreamBytesBuilder& Def(const std::string& name, int type, std::int32_t size = 0, int required = 0) {
    U16(std::uint16_t(name.size()));
    for (char c : name) U8(std::uint8_t(c));
    U8(type);
    U32(std::uint32_t(size));
    return U8(required);
  }
  // Keeps the low eight bits of v. Like the other writing methods it returns the builder, so a
  // packet can be written as one chain.
  TStreamBytesBuilder& U8(int v) {
    fBytes.push_back(std::uint8_t(v));
    return *this;
  }
  // The low byte goes first: 1025 is 0x0401 and becomes 01 04.
  TStreamBytesBuilder& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  TStreamBytesBuilder& U32(std::uint32_t v) { return U16(std::uint16_t(v)).U16(std::uint16_t(v >> 16)); }
  TStreamBytesBuilder& Raw(std::initializer_list<std::uint8_t> bytes) {
    fBytes.insert(fBytes.end(), bytes);
    return *this;
  }
  // Returns a copy, so the bytes outlive the temporary builder at the head of a chain.
  TBytes Bytes() const { return fBytes; }

 private:
  TBytes fBytes;
};

TDataPacket StreamPacketOf(std::vector<TFieldDef> defs, std::vector<std::vector<Variant>> rows) {
  TDataPacket p;
  // The count has to be taken before defs is moved from, since the vector's size cannot be relied
  // on afterwards. HasDefinitions keeps the packet's default, which the round trips expect to be
  // true.
  p.FieldCount = int(defs.size());
  p.FieldDefs = std::move(defs);
  p.Rows = std::move(rows);
  return p;
}

}  // namespace

TEST(StreamFormat, FlagsSayWhatIsWritten) {
  TBinaryStreamFormat format;
  EXPECT_EQ(format.Flags(), (TStreamFlags{sfDef, sfData}));
  TStreamFlags flags = format.Flags();
  flags.Exclude(sfDef);
  // The set edited above is a local one; the format takes the change here.
  format.SetFlags(flags);
  EXPECT_FALSE(format.Flags().Contains(sfDef));
  EXPECT_TRUE(format.Flags().Contains(sfData));
  // Emptying the set first shows that PrepareForData switches both parts on, instead of merely
  // finding them on.
  format.SetFlags({});
  format.PrepareForData();
  EXPECT_EQ(format.Flags(), (TStreamFlags{sfDef, sfData}));
}

TEST(StreamFormat, EveryFieldTypeAndValueRoundTrips) {
  TBinaryStreamFormat format;
  const std::vector<TStreamTypedValue> values = EveryStreamValue();
  // One column per value, so the null bitmap spans several bytes; a null row and a mixed row.
  std::vector<TFieldDef> defs;
  std::vector<Variant> full, nulls, mixed;
  for (size_t i = 0; i < values.size(); ++i) {
    defs.push_back({u"F\u00e9" + IntToStr(int(i)), values[i].type, int(i % 3) * 10, i % 2 == 0});
    full.push_back(values[i].value);
    nulls.push_back(Variant::Null());
    // Columns 0, 3, 6 and so on are null, so null bits and values alternate within one row. A bit
    // read for the wrong column would shift the values after it.
    mixed.push_back(i % 3 ? values[i].value : Variant::Null());
  }
  const TDataPacket packet = StreamPacketOf(defs, {full, nulls, mixed});
  ExpectSameStreamPacket(format.Read(format.Write(packet)), packet);

  // And each value alone, to name the one that breaks.
  for (const TStreamTypedValue& v : values) {
    const TDataPacket single = StreamPacketOf({{u"V", v.type}}, {{v.value}});
    // Adds the field type to failure messages, which otherwise could not tell the single-value
    // packets apart.
    SCOPED_TRACE(int(v.type));
    ExpectSameStreamPacket(format.Read(format.Write(single)), single);
  }
}

TEST(StreamFormat, SwitchesLeaveOutDefinitionsOrRows) {
  TBinaryStreamFormat format;
  const TDataPacket packet = StreamPacketOf({{u"ID", ftInteger, 0, true}, {u"Name", ftString, 20}},
                                            {{Variant(1), Variant(u"Anna")}, {Variant(2), Variant::Null()}});
  // Without definitions the reader still needs to know how many values make up a row, so
  // FieldCount must come back as 2 although FieldDefs is empty.
  format.SetFlags({sfData});
  TDataPacket read = format.Read(format.Write(packet));
  EXPECT_FALSE(read.HasDefinitions);
  EXPECT_TRUE(read.FieldDefs.empty());
  EXPECT_EQ(read.FieldCount, 2);
  // The expectation is the original packet minus what the switch leaves out, so the rows are
  // compared in full as well.
  TDataPacket expected = packet;
  expected.HasDefinitions = false;
  expected.FieldDefs.clear();
  ExpectSameStreamPacket(read, expected);

  // A packet that has no definitions is written without them whatever the switch says.
  format.PrepareForData();
  ExpectSameStreamPacket(format.Read(format.Write(expected)), expected);

  format.SetFlags({sfDef});
  read = format.Read(format.Write(packet));
  EXPECT_TRUE(read.Rows.empty());
  expected = packet;
  expected.Rows.clear();
  ExpectSameStreamPacket(read, expected);

  // Empty travels as null, the one clear value the rows keep.
  format.PrepareForData();
  // Variant() is Empty, a kind of its own that does not equal Null, so this is one value that a
  // round trip changes.
  read = format.Read(format.Write(StreamPacketOf({{u"A", ftString}}, {{Variant()}})));
  ASSERT_EQ(read.Rows.size(), 1u);
  EXPECT_TRUE(read.Rows[0][0].IsNull());
}

// Write applies the reader's limits up front, so a bad packet fails where it is made and not where
// it is received. A null message in the table means that some EStreamFormatError is enough.
TEST(StreamFormat, WriteRefusesWhatReadWouldRefuse) {
  struct Case {
    const char* what;
    TDataPacket packet;
    const char16_t* message;
  };
  TDataPacket wrongCount = StreamPacketOf({{u"A", ftString}}, {});
  // Overrides the 1 that StreamPacketOf derived from the single definition.
  wrongCount.FieldCount = 2;
  TDataPacket tooMany;
  // With definitions claimed, the packet would also break the rule of one definition per field;
  // without them the limit of 4096 is the rule left to fail.
  tooMany.HasDefinitions = false;
  tooMany.FieldCount = 4097;
  // The limit on names counts encoded bytes: 513 characters of two bytes each make 1026, above the
  // 1024 allowed. Names that differ in case alone count as duplicates, because fields are looked
  // up without regard to case.
  const Case cases[] = {
      {"short row", StreamPacketOf({{u"A", ftString}, {u"B", ftString}}, {{Variant(u"x")}}),
       u"Data packet: row 0 has 1 values for 2 fields"},
      {"definitions", wrongCount, u"Data packet: 1 definitions for 2 fields"},
      {"type", StreamPacketOf({{u"A", ftADT}}, {}),
       u"Data packet: field 'A' has the type 26, which datasets do not hold"},
      {"duplicate", StreamPacketOf({{u"Name", ftString}, {u"NAME", ftInteger}}, {}),
       u"Data packet: duplicate field name 'NAME'"},
      {"size", StreamPacketOf({{u"A", ftString, -1}}, {}), u"Data packet: field 'A' has a negative size"},
      {"name", StreamPacketOf({{String(513, u'\u00e9'), ftString}}, {}), nullptr},
      {"array", StreamPacketOf({{u"A", ftString}}, {{Variant::FromArray({Variant(1)})}}),
       u"Data packet: row 0, field 0 holds a value of type Array Variant, which does not travel"},
      {"fields", tooMany, u"Data packet: 4097 fields, more than 4096"},
      {"rows", StreamPacketOf({}, {{}}), u"Data packet: rows without fields"},
  };
  TBinaryStreamFormat format;
  for (const auto& c : cases) {
    const String message = ErrorText<EStreamFormatError>([&] { format.Write(c.packet); });
    if (c.message)
      EXPECT_EQ(message, c.message) << c.what;
    else
      EXPECT_NE(message, u"(no error)") << c.what;
  }
}

TEST(StreamFormat, EveryPrefixOfAPacketFailsCleanly) {
  TBinaryStreamFormat format;
  // Nulls, an empty text, a blob and dates are mixed so that the cuts fall inside the header, the
  // definitions, the null bits, the lengths and the values.
  const TDataPacket packet = StreamPacketOf(
      {{u"ID", ftInteger}, {u"Name", ftString, 20}, {u"Pic", ftBlob}, {u"When", ftDateTime}},
      {{Variant::FromInteger(1), Variant(u"\u00e9t\u00e9"), Variant::FromBytes({1, 2, 3}), Variant::FromDate(2.5)},
       {Variant::Null(), Variant(u""), Variant::Null(), Variant::FromDate(-3)}});
  const TBytes bytes = format.Write(packet);
  // The loop stops one short of the full size, since the whole packet is valid. Prefix 0 covers
  // empty input.
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A copy of exactly n bytes, so the sanitizer sees any read past the data.
    const TBytes prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    EXPECT_THROW(format.Read(prefix), EStreamFormatError) << n;
  }
  TBytes longer = bytes;
  // The opposite of a cut: a packet has to end exactly where its last value ends, so even a single
  // zero byte is refused.
  longer.push_back(0);
  EXPECT_EQ(ErrorText<EStreamFormatError>([&] { format.Read(longer); }), u"Data packet: 1 bytes after the end");
}

// The filler bytes bring a packet as far as the rule under test. After the name length 1025, six
// zeros make up the 8 bytes of a shortest definition, so it is the length that is refused. In
// "rows beyond the data", nine fields need two bytes of null bits per row, so three rows take at
// least 6 bytes and 4 are there. In "null bits", 0x03 sets two bits where one field has just one.
TEST(StreamFormat, MalformedPacketsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    TBytes bytes;
    const char16_t* message;
  };
  using B = TStreamBytesBuilder;
  // Among the text rows, C0 80 spells U+0000 in two bytes instead of one, E4 B8 lacks its third
  // byte, and F4 90 80 80 would be U+110000. ED A0 80 ED B0 80 holds a high and a low surrogate
  // encoded apart: the pair stands for U+10000, which has its own four-byte form. A surrogate
  // without a partner is accepted, as the round trips show.
  const Case cases[] = {
      {"magic", B().Raw({'Q', 'D', 'X', 1, 3, 0, 0, 0, 0}).Bytes(), u"Data packet: not in the binary stream format"},
      {"version", B().Header(0, 3, 2).Bytes(), u"Data packet: version 2 is not supported"},
      {"flags", B().Header(0, 7).Bytes(), u"Data packet: unknown flags (7)"},
      {"field count", B().Header(5000).Bytes(), u"Data packet: 5000 fields, more than 4096"},
      {"definitions beyond the data", B().Header(4000, 1).Bytes(), u"Data packet: ends early (4000 definitions)"},
      {"name length", B().Header(1, 1).U16(1025).Raw({0, 0, 0, 0, 0, 0}).Bytes(),
       u"Data packet: a field name of 1025 bytes, more than 1024"},
      {"name beyond the data", B().Header(1, 1).U16(9).Raw({'A', 0, 0, 0, 0, 0, 0, 0}).Bytes(), nullptr},
      {"type not held", B().Header(1, 1).Def("C", ftCursor).Bytes(),
       u"Data packet: field 'C' has the type 22, which datasets do not hold"},
      {"type unknown", B().Header(1, 1).Def("C", 40).Bytes(),
       u"Data packet: field 'C' has the type 40, which datasets do not hold"},
      {"size", B().Header(1, 1).Def("C", ftString, -5).Bytes(), u"Data packet: field 'C' has a negative size"},
      {"required", B().Header(1, 1).Def("C", ftString, 0, 2).Bytes(),
       u"Data packet: field 'C' has the required flag 2"},
      {"duplicate", B().Header(2, 1).Def("c", ftString).Def("C", ftString).Bytes(),
       u"Data packet: duplicate field name 'C'"},
      {"rows without fields", B().Header(0, 2).U32(1).Bytes(), u"Data packet: rows without fields"},
      {"row count", B().Header(1, 2).U32(0xFFFFFFFF).U8(1).Bytes(),
       u"Data packet: 4294967295 rows of 1 fields, more than 8388608 values"},
      {"rows beyond the data", B().Header(9, 2).U32(3).Raw({0xFF, 1, 0xFF, 1}).Bytes(),
       u"Data packet: 3 rows do not fit in the 4 bytes left"},
      {"null bits", B().Header(1, 2).U32(1).U8(0x03).Bytes(), u"Data packet: row 0 has null bits beyond its fields"},
      {"value kind", B().Header(1, 2).U32(1).U8(0).U8(12).Bytes(),
       u"Data packet: row 0, field 0 has the unknown value kind 12"},
      {"no value kind", B().Header(1, 2).U32(1).U8(0).U8(0).Bytes(),
       u"Data packet: row 0, field 0 has the unknown value kind 0"},
      {"Boolean", B().Header(1, 2).U32(1).U8(0).U8(1).U8(2).Bytes(),
       u"Data packet: row 0, field 0 has the Boolean byte 2"},
      {"text length", B().Header(1, 2).U32(1).U8(0).U8(9).U32(0xFFFFFFF0).Raw({'a'}).Bytes(), nullptr},
      {"bytes length", B().Header(1, 2).U32(1).U8(0).U8(11).U32(2).Raw({'a'}).Bytes(), nullptr},
      {"overlong UTF-8", B().Header(1, 2).U32(1).U8(0).U8(9).U32(2).Raw({0xC0, 0x80}).Bytes(),
       u"Data packet: a text is not valid UTF-8"},
      {"cut UTF-8", B().Header(1, 2).U32(1).U8(0).U8(9).U32(2).Raw({0xE4, 0xB8}).Bytes(),
       u"Data packet: a text is not valid UTF-8"},
      {"beyond U+10FFFF", B().Header(1, 2).U32(1).U8(0).U8(9).U32(4).Raw({0xF4, 0x90, 0x80, 0x80}).Bytes(),
       u"Data packet: a text is not valid UTF-8"},
      {"encoded pair", B().Header(1, 2).U32(1).U8(0).U8(9).U32(6).Raw({0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80}).Bytes(),
       u"Data packet: a text is not valid UTF-8"},
      {"name UTF-8", B().Header(1, 1).U16(1).U8(0xFF).U8(ftString).U32(0).U8(0).Bytes(),
       u"Data packet: a text is not valid UTF-8"},
  };
  TBinaryStreamFormat format;
  for (const auto& c : cases) {
    const String message = ErrorText<EStreamFormatError>([&] { format.Read(c.bytes); });
    // A null message stands for lengths that run past the data; for these the start of the text is
    // compared and the details after it are left open.
    if (c.message)
      EXPECT_EQ(message, c.message) << c.what;
    else
      EXPECT_TRUE(StartsStr(u"Data packet: ends early", message)) << c.what << ": " << ToUtf8(message);
  }
  // No bytes at all fail on the signature, with the same message as a wrong one.
  EXPECT_EQ(ErrorText<EStreamFormatError>([&] { format.Read({}); }), u"Data packet: not in the binary stream format");
}

TEST(StreamFormat, HugeCountsFailBeforeAnythingIsMadeFromThem) {
  // The peak can only be measured when the allocator hooks are there; GTEST_SKIP ends the test
  // here, so the loop never compares a meaningless number.
  if (!THeapPeak::Available()) GTEST_SKIP() << "needs the sanitizer's allocator hooks";
  TBinaryStreamFormat format;
  // The counts are chosen to pass the fixed limits: 4096 is the highest field count, and 4096
  // fields times 2048 rows is 8388608, the highest number of values. What is left to stop them is
  // a comparison with the bytes that remain, which has to come before memory is reserved.
  const TBytes packets[] = {
      TStreamBytesBuilder().Header(4096, 1).Bytes(),                                   // definitions
      TStreamBytesBuilder().Header(4096, 2).U32(2048).Bytes(),                         // rows
      TStreamBytesBuilder().Header(1, 2).U32(1).U8(0).U8(11).U32(0xFFFFFFFF).Bytes(),  // bytes
      TStreamBytesBuilder().Header(1, 2).U32(1).U8(0).U8(10).U32(0x7FFFFFFF).Bytes(),  // text
  };
  for (const TBytes& bytes : packets) {
    // A new object for each packet, made after the packets themselves are built, so that their
    // memory and the previous round stay out of the measurement.
    THeapPeak peak;
    EXPECT_THROW(format.Read(bytes), EStreamFormatError);
    // 64 KiB leaves room for the exception and its message. Reserving just 16 bytes for each of
    // 4096 definitions would already take 65536 bytes and fail.
    EXPECT_LT(peak.Peak(), 64u * 1024) << bytes.size();
  }
}
