// The row digest: which fields a row's text covers, their value texts, and the MD5 text.
#include <gtest/gtest.h>

#include "QueryDouble.h"
#include "base/utils/iUtils.DBFormat.h"

namespace {

// Writes the high four bits of a byte before the low four, so the 16 bytes become 32 lowercase
// characters in the order used by the expected strings.
String HexOf(const TMD5Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  String hex;
  for (std::uint8_t b : digest) {
    hex.push_back(Char(kHex[b >> 4]));
    hex.push_back(Char(kHex[b & 15]));
  }
  return hex;
}

// One field and its value in the single test row. Name, type and value sit together, so the order
// of a column list fixes both the field order and the value order.
struct Column {
  const char16_t* name;
  TFieldType type;
  Variant value;
};

// A query opened on the columns, holding one row of their values.
void Fill(TQueryDouble& query, const std::vector<Column>& columns) {
  // The definitions must exist before Open. Strings get a size of 40, which is enough for the
  // longest text used here; the other types get 0.
  for (const Column& c : columns) query.FieldDefs().Add(c.name, c.type, c.type == ftString ? 40 : 0);
  query.Open();
  std::vector<Variant> values;
  // AddRow takes its values by position, so they are gathered in the same order as the
  // definitions.
  for (const Column& c : columns) values.push_back(c.value);
  query.AddRow(values);
}

// A TDateTime counts days, with the time as a fraction. Adding the two constants therefore gives 5
// March 2024 at 09:30:15.250, which the Stamp columns use.
const TDateTime kDay = EncodeDate(2024, 3, 5);
const TDateTime kTime = EncodeTime(9, 30, 15, 250);

}  // namespace

// Known answers: the RFC 1321 test suite and digests of the exact bytes computed elsewhere.
TEST(RowDigest, MD5OfTheWindows1252Bytes) {
  struct Case {
    String text;
    const char16_t* hex;
  };
  const Case cases[] = {
      {u"", u"d41d8cd98f00b204e9800998ecf8427e"},
      {u"a", u"0cc175b9c0f1b6a831c399e269772661"},
      {u"abc", u"900150983cd24fb0d6963f7d28e17f72"},
      {u"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
      {u"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       u"57edf4a22be3c955ac49da2e2107b67a"},
      // Ten thousand letters cross several 4096-byte blocks.
      {String(10000, u'a'), u"0d0c9c4db6953fee9e03f528cafd7d3e"},
      // One byte 0xE9 in the code page, not the two bytes of UTF-8.
      {u"\u00E9", u"3406877694691ddd1dfb0aca54681407"},
      // Outside the code page a character counts as '?'.
      {u"\u0416", u"d1457b72c3fb323a2671125aef3eab5d"},
      {u"?", u"d1457b72c3fb323a2671125aef3eab5d"},
  };
  // The printed text is cut to 20 characters so that a failure on the ten thousand letters stays
  // readable.
  for (const Case& c : cases) EXPECT_EQ(HexOf(MD5OfAnsiText(c.text)), c.hex) << ToUtf8(c.text.substr(0, 20));
}

TEST(RowDigest, DigestTextIsFiveBase85DigitsPerBigEndianWord) {
  // 900150983cd24fb0d6963f7d28e17f72: the first word 0x90015098 = 2416005272 gives the digits
  // 37, 16, 5, 24, 46, each plus 40.
  const String text = MD5DigestToText(MD5OfAnsiText(u"abc"));
  // The lowest digit comes first: 37 gives 'M', 16 gives '8', 5 gives '-', 24 gives '@' and 46
  // gives 'V'. Four words of five digits make 20 characters.
  EXPECT_EQ(text, u"M8-@V7+YV;RV?zly`m35");
  EXPECT_EQ(text.substr(0, 5), String({Char(40 + 37), Char(40 + 16), Char(40 + 5), Char(40 + 24), Char(40 + 46)}));
  EXPECT_EQ(MD5DigestToText(MD5OfAnsiText(u"")), u"+Th6lnOayU40z+syug5t");

  // 4294967295 = 82 * 85^4 + 23 * 85^3 + 54 * 85^2 + 12 * 85 + 0: the widest word.
  TMD5Digest extremes{};
  extremes.fill(0xFF);
  // The digits of the widest word, lowest first, are 0, 12, 54, 23 and 82, which become '(', '4',
  // '^', '?' and 'z'.
  EXPECT_EQ(MD5DigestToText(extremes), u"(4^?z(4^?z(4^?z(4^?z");
  TMD5Digest zero{};
  // Zero digits are written out as '(', so the text keeps its width of 20 whatever the digest
  // holds.
  EXPECT_EQ(MD5DigestToText(zero), String(20, u'('));
}

TEST(RowDigest, RowTextHasTheValueTextOfEachKindOfField) {
  TQueryDouble query;
  // Currency::FromRaw takes ten-thousandths, so 22500 is 2.25 and 1250 is 0.125.
  Fill(query, {{u"ID", ftInteger, 7},
               {u"Name", ftString, u"Ann"},
               {u"Price", ftFloat, 1.5},
               {u"Third", ftFloat, 1.0 / 3},
               {u"Amount", ftCurrency, Currency::FromRaw(22500)},
               {u"Rate", ftBCD, Currency::FromRaw(1250)},
               {u"Born", ftDate, Variant::FromDate(kDay)},
               {u"At", ftTime, Variant::FromDate(kTime)},
               {u"Stamp", ftDateTime, Variant::FromDate(kDay + kTime)},
               {u"Flag", ftBoolean, true},
               {u"Note", ftString, Variant::Null()}});
  // The value texts follow one another with no separator and no field names. Dates and times stand
  // in single quotes, and a null adds its own mark, which keeps it apart from an empty string.
  EXPECT_EQ(RowDigestText(query),
            u"7Ann1.50.33333333332.250.125'2024-03-05''09:30:15.250''2024-03-05 09:30:15.250'True<*null*>");
}

// Ties the two steps together: the row text is hashed, then written in base 85. The first word
// 0x12f5ab62 = 318090082 has the digits 22, 26, 81, 7 and 6, lowest first, giving ">By/.". The MD5
// and Z_Note columns add nothing to the hashed text.
TEST(RowDigest, KnownDigestOfAFixedRow) {
  TQueryDouble query;
  Fill(query, {{u"ID", ftInteger, 7},
               {u"Name", ftString, u"Ann"},
               {u"Price", ftFloat, 1.5},
               {u"Amount", ftCurrency, Currency::FromRaw(22500)},
               {u"Rate", ftBCD, Currency::FromRaw(1250)},
               {u"Born", ftDate, Variant::FromDate(kDay)},
               {u"At", ftTime, Variant::FromDate(kTime)},
               {u"Stamp", ftDateTime, Variant::FromDate(kDay + kTime)},
               {u"Flag", ftBoolean, true},
               {u"Note", ftString, Variant::Null()},
               {u"MD5", ftString, u"previous digest"},
               {u"Z_Note", ftString, u"kept out"}});
  // MD5 of the cp1252 bytes of 7Ann1.52.250.125'2024-03-05''09:30:15.250''2024-03-05 09:30:15.250'True<*null*>:
  // 12f5ab62ec6700a07f8b2b28fb2fd16d.
  EXPECT_EQ(RowDigest(query), u">By/.rC={s1nE|P=F4fx");
}

TEST(RowDigest, FieldsLeftOutOfTheDigest) {
  struct Case {
    const char16_t* table;
    const char16_t* noSQL;
    const char16_t* field;
    bool included;
  };
  // Names match without regard to case. A Z_ prefix leaves a field out, but a bare Z does not.
  // NoSQLFields is a semicolon list of whole names, so Age does not catch AgeGroup. Two rules
  // depend on the table: InventoryActivity keeps its Z_InventoryActivityID, and Family drops
  // HeadOfFamily.
  const Case cases[] = {
      {u"PATIENT", u"", u"MD5", false},
      {u"PATIENT", u"", u"md5", false},
      {u"PATIENT", u"", u"Z_NOTE", false},
      {u"PATIENT", u"", u"z_note", false},
      {u"PATIENT", u"", u"ZNOTE", true},
      {u"PATIENT", u"Total;Age", u"age", false},
      {u"PATIENT", u"total;Age", u"TOTAL", false},
      {u"PATIENT", u"Total;Age", u"AgeGroup", true},
      {u"InventoryActivity", u"", u"Z_InventoryActivityID", true},
      {u"INVENTORYACTIVITY", u"", u"Z_NOTE", false},
      {u"PATIENT", u"", u"Z_INVENTORYACTIVITYID", false},
      {u"Family", u"", u"HeadOfFamily", false},
      {u"PATIENT", u"", u"HEADOFFAMILY", true},
  };
  for (const Case& c : cases) {
    TQueryDouble query;
    query.TableName = c.table;
    query.NoSQLFields = c.noSQL;
    // The ID in front makes the two outcomes plain: "1x" when the field counts, "1" when it leaves
    // no trace.
    Fill(query, {{u"ID", ftInteger, 1}, {c.field, ftString, u"x"}});
    EXPECT_EQ(RowDigestText(query), c.included ? u"1x" : u"1")
        << ToUtf8(c.table) << " [" << ToUtf8(c.noSQL) << "] " << ToUtf8(c.field);
  }
}

// The hashed texts are "xy", "yx" and "xz", so swapping two fields changes the digest just as a
// new value does.
TEST(RowDigest, FieldOrderAndValuesChangeTheDigest) {
  TQueryDouble first, second, third;
  Fill(first, {{u"A", ftString, u"x"}, {u"B", ftString, u"y"}});
  Fill(second, {{u"B", ftString, u"y"}, {u"A", ftString, u"x"}});
  Fill(third, {{u"A", ftString, u"x"}, {u"B", ftString, u"z"}});
  EXPECT_NE(RowDigest(first), RowDigest(second));
  EXPECT_NE(RowDigest(first), RowDigest(third));
  EXPECT_EQ(RowDigest(first).size(), 20u);

  // A field that is left out never moves the digest, whatever it holds.
  TQueryDouble withNote;
  Fill(withNote, {{u"A", ftString, u"x"}, {u"Z_NOTE", ftString, u"anything"}, {u"B", ftString, u"y"}});
  EXPECT_EQ(RowDigest(withNote), RowDigest(first));
}

// With no table name to go by, HEADOFFAMILY counts and gives "3", while Z_X is still left out,
// because the prefix rule needs no table.
TEST(RowDigest, DatasetWithoutQueryInfoHasNoTableRules) {
  TMemDataSet rows;
  rows.FieldDefs().Add(u"HEADOFFAMILY", ftInteger);
  rows.FieldDefs().Add(u"Z_X", ftInteger);
  rows.Open();
  rows.AddRow({3, 4});
  EXPECT_EQ(RowDigestText(rows), u"3");
}
