/*
 * Checks that values keep their type and exact content on the way from a bound parameter through
 * Firebird into the fields of a TFBQuery. Rows are stored through TFBStatement or fb.Run and
 * committed first, because the query reads in a read-only transaction of its own. Other tests need
 * no table: they cast one parameter to a chosen type in a select from RDB$DATABASE, so a single
 * row covers both binding and reading. The query is reused by giving it a new text, setting its
 * parameters and opening it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/db/DBStreamFormat.h"
#include "platform/firebird/FBQuery.h"
#include "tests/platform/firebird/FBTestDatabase.h"
#include "tests/support/ErrorText.h"

namespace {

// Compares the stored bits, so a difference in the last one fails. EXPECT_DOUBLE_EQ would let
// neighbouring values pass.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One column for each type under test. The order of the columns matters: the first test inserts
// without a column list and matches the field definitions by position. Only ID is NOT NULL, which
// lets the second row be NULL everywhere else.
class FBQueryTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    fb.Run(
        {u"CREATE TABLE TYPES (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, F FLOAT, "
         u"D DOUBLE PRECISION, N NUMERIC(18,4), DC DECIMAL(9,2), N6 NUMERIC(18,6), DT DATE, TM TIME, TS TIMESTAMP, "
         u"C CHAR(5), V VARCHAR(10), MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY, BOOL BOOLEAN, "
         u"RAW VARCHAR(4) CHARACTER SET OCTETS)"});
  }
  TFBTestDatabase fb;
};

}  // namespace

TEST_F(FBQueryTypes, EveryMappedTypeRoundTrips) {
  String memo;
  // One line takes 13 bytes in UTF-8, so the memo has 117000 bytes, more than the 65535 that a
  // single blob segment can hold.
  for (int i = 0; i < 9000; ++i) memo += u"line \U0001F600 é\n";  // several blob segments
  TBytes bin;
  // 300 runs of all 256 byte values make 76800 bytes, again more than one segment, with zero bytes
  // throughout.
  for (int r = 0; r < 300; ++r)
    for (int b = 0; b < 256; ++b) bin.push_back(std::uint8_t(b));
  // The next double above 0.1 differs from it in the last bit only. Passing through a text of 15
  // digits would turn it back into 0.1.
  const double tricky = std::nextafter(0.1, 1.0);
  const TDateTime stamp = EncodeDateTime(1999, 12, 31, 23, 59, 59, 987);
  {
    TFBTransaction t(fb.Database);
    t.StartTransaction();
    TFBStatement s(fb.Database, t);
    s.SetSQL(
        u"INSERT INTO TYPES VALUES (:ID, :S, :I, :B, :F, :D, :N, :DC, :N6, :DT, :TM, :TS, :C, :V, :MEMO, :BIN, "
        u":BOOL, :RAW)");
    s.ParamByName(u"ID").AsInteger(1);
    s.ParamByName(u"S").AsSmallint(-32768);
    s.ParamByName(u"I").AsInteger(2147483647);
    s.ParamByName(u"B").AsInt64(INT64_MIN);
    s.ParamByName(u"F").AsDouble(0.1);
    s.ParamByName(u"D").AsDouble(tricky);
    // Eighteen digits are more than a double can hold exactly. Read back as Currency, which counts
    // ten-thousandths, the value must be -987654321098765432.
    s.ParamByName(u"N").AsBCD(u"-98765432109876.5432");
    // The raw value counts ten-thousandths, so this is 123.45. The column keeps two decimals, and
    // reading scales them back up to 1234500.
    s.ParamByName(u"DC").AsCurrency(Currency::FromRaw(1234500));
    // The whole number and its scale are given apart: 123456789012 with 6 decimals is
    // 123456.789012.
    s.ParamByName(u"N6").AsBCD(123456789012, 6);
    s.ParamByName(u"DT").AsDateTime(EncodeDate(2024, 2, 29));
    s.ParamByName(u"TM").AsDateTime(EncodeTime(23, 59, 59, 999));
    s.ParamByName(u"TS").AsDateTime(stamp);
    s.ParamByName(u"C").AsString(u"é\U0001F600");
    s.ParamByName(u"V").AsUnicodeString(u"a'\U0001F600\u00e9\u20ac");
    s.ParamByName(u"MEMO").AsBlobText(memo);
    s.ParamByName(u"BIN").AsBlob(bin);
    s.ParamByName(u"BOOL").AsBoolean(true);
    s.ParamByName(u"RAW").AsString(u"\x01\x7f");
    s.ExecSQL();
    s.ParamByName(u"ID").AsInteger(2);
    // Parameter 0 is ID, the first name in the text, and has just been set to 2. All the others
    // are cleared and bind NULL.
    for (int i = 1; i < s.ParamCount(); ++i) s.Params(i).Clear();
    s.ExecSQL();
    t.Commit();
  }

  TFBQuery q;
  q.SetDatabase(&fb.Database);
  q.SQL().SetText(u"SELECT * FROM TYPES WHERE ID >= :MINID ORDER BY ID");
  q.ParamByName(u"MINID").SetAsInteger(1);
  q.Open();

  // The scale decides the field type of exact numbers: two or four decimals fit Currency and give
  // ftBCD, while the six of N6 do not and give ftFloat. OCTETS turns a VARCHAR into ftVarBytes.
  const struct {
    const char16_t* Name;
    TFieldType Type;
    int Size;
  } defs[] = {{u"ID", ftInteger, 0},   {u"S", ftSmallint, 0},  {u"I", ftInteger, 0}, {u"B", ftLargeint, 0},
              {u"F", ftFloat, 0},      {u"D", ftFloat, 0},     {u"N", ftBCD, 0},     {u"DC", ftBCD, 0},
              {u"N6", ftFloat, 0},     {u"DT", ftDate, 0},     {u"TM", ftTime, 0},   {u"TS", ftDateTime, 0},
              {u"C", ftString, 5},     {u"V", ftString, 10},   {u"MEMO", ftMemo, 0}, {u"BIN", ftBlob, 0},
              {u"BOOL", ftBoolean, 0}, {u"RAW", ftVarBytes, 4}};
  // Fatal on a mismatch, because the loop below indexes defs by field number and would run past
  // its end.
  ASSERT_EQ(q.FieldDefs().Count(), int(std::size(defs)));
  for (int i = 0; i < q.FieldDefs().Count(); ++i) {
    SCOPED_TRACE(ToUtf8(defs[i].Name));
    EXPECT_EQ(q.FieldDefs()[i].Name, defs[i].Name);
    EXPECT_EQ(q.FieldDefs()[i].DataType, defs[i].Type);
    EXPECT_EQ(q.FieldDefs()[i].Size, defs[i].Size);
    EXPECT_EQ(q.FieldDefs()[i].Required, i == 0);
  }
  ASSERT_EQ(q.RecordCount(), 2);

  EXPECT_EQ(q.FieldByName(u"S").Value(), Variant::FromSmallint(-32768));
  EXPECT_EQ(q.FieldByName(u"I").AsInteger(), 2147483647);
  EXPECT_EQ(q.FieldByName(u"B").AsLargeInt(), INT64_MIN);
  // The column holds a 32-bit float, so the value to expect is 0.1 rounded to float and widened
  // again, not the double 0.1.
  EXPECT_TRUE(SameBits(q.FieldByName(u"F").AsFloat(), double(0.1f)));
  EXPECT_TRUE(SameBits(q.FieldByName(u"D").AsFloat(), tricky));
  EXPECT_EQ(q.FieldByName(u"N").AsCurrency(), Currency::FromRaw(-987654321098765432));
  EXPECT_EQ(q.FieldByName(u"DC").AsCurrency(), Currency::FromRaw(1234500));
  EXPECT_TRUE(SameBits(q.FieldByName(u"N6").AsFloat(), 123456.789012));
  EXPECT_EQ(q.FieldByName(u"DT").AsDateTime(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(MilliSecondsBetween(q.FieldByName(u"TM").AsDateTime(), EncodeTime(23, 59, 59, 999)), 0);
  EXPECT_EQ(MilliSecondsBetween(q.FieldByName(u"TS").AsDateTime(), stamp), 0);
  EXPECT_EQ(ISODateTimeToStr(q.FieldByName(u"TS").AsDateTime()), u"1999-12-31 23:59:59.987");
  // CHAR(5) is padded to five characters, not five UTF-16 units: the emoji takes two units but
  // counts once, so three blanks follow.
  EXPECT_EQ(q.FieldByName(u"C").AsString(), u"é\U0001F600   ");
  EXPECT_EQ(q.FieldByName(u"V").AsString(), u"a'\U0001F600\u00e9\u20ac");
  EXPECT_EQ(q.FieldByName(u"MEMO").AsString(), memo);
  EXPECT_EQ(q.FieldByName(u"BIN").Value(), Variant::FromBytes(bin));
  EXPECT_TRUE(q.FieldByName(u"BOOL").AsBoolean());
  EXPECT_EQ(q.FieldByName(u"RAW").Value(), Variant::FromBytes(TBytes{1, 0x7f}));
  EXPECT_EQ(q.UpdateStatus(), usUnmodified);

  q.Next();
  EXPECT_EQ(q.FieldByName(u"ID").AsInteger(), 2);
  for (int i = 1; i < q.FieldCount(); ++i) EXPECT_TRUE(q.Fields()[i].IsNull()) << ToUtf8(q.Fields()[i].FieldName());

  // The whole result as one value, read back by another dataset.
  TBinaryStreamFormat format;
  q.SetAllDataFormat(&format);
  TMemDataSet copy;
  copy.SetAllDataFormat(&format);
  // The copy has no field definitions of its own; they arrive with the data, which is why its
  // fields can be found by name afterwards. Both datasets need the same format, one to write and
  // the other to read.
  copy.SetAllData(q.AllData());
  ASSERT_EQ(copy.RecordCount(), 2);
  EXPECT_EQ(copy.FieldByName(u"N").AsCurrency(), Currency::FromRaw(-987654321098765432));
  EXPECT_EQ(copy.FieldByName(u"MEMO").AsString(), memo);
}

TEST_F(FBQueryTypes, DateTimesKeepTheirMilliseconds) {
  // Day zero of TDateTime, a date before it whose day count is negative, both ends of Firebird's
  // date range, and times one millisecond after or before midnight.
  const TDateTime values[] = {
      EncodeDateTime(1899, 12, 30, 0, 0, 0, 0),     EncodeDateTime(1850, 6, 15, 12, 30, 0, 250),
      EncodeDateTime(1, 1, 1, 0, 0, 0, 1),          EncodeDateTime(9999, 12, 31, 23, 59, 59, 999),
      EncodeDateTime(2024, 2, 29, 13, 14, 15, 678), EncodeDateTime(1900, 1, 1, 0, 0, 0, 1)};
  {
    TFBTransaction t(fb.Database);
    t.StartTransaction();
    TFBStatement s(fb.Database, t);
    s.SetSQL(u"INSERT INTO TYPES (ID, TS, TM) VALUES (:ID, :TS, :TS)");
    for (int i = 0; i < int(std::size(values)); ++i) {
      // The index serves as the key, so ORDER BY ID returns the rows in the order of the array.
      s.ParamByName(u"ID").AsInteger(i);
      // One parameter fills two columns. The TIME column keeps only the time of day, so it is
      // compared with TimeOf of the same value.
      s.ParamByName(u"TS").AsDateTime(values[i]);
      s.ExecSQL();
    }
    t.Commit();
  }
  TFBQuery q;
  q.SetDatabase(&fb.Database);
  q.SQL().SetText(u"SELECT TS, TM FROM TYPES ORDER BY ID");
  q.Open();
  for (const TDateTime expected : values) {
    SCOPED_TRACE(ToUtf8(ISODateTimeToStr(expected)));
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields()[0].AsDateTime(), expected);
    EXPECT_EQ(q.Fields()[1].AsDateTime(), TimeOf(expected));
    q.Next();
  }
}

TEST_F(FBQueryTypes, ParamsBindByTypeOrValue) {
  auto setTo = [](auto f) { return std::function<void(TParam&)>(f); };
  // Expected follows the type of the cast, not of the setter: a smallint -5 cast to INTEGER comes
  // back as an integer. 9007199254740993 is 2^53 + 1, which a double cannot represent, so a detour
  // through floating point would show.
  const struct {
    const char16_t* Cast;
    std::function<void(TParam&)> Set;
    Variant Expected;
  } cases[] = {
      {u"INTEGER", setTo([](TParam& p) { p.SetAsSmallInt(-5); }), Variant::FromInteger(-5)},
      {u"BIGINT", setTo([](TParam& p) { p.SetAsLargeInt(9007199254740993); }), Variant(std::int64_t(9007199254740993))},
      {u"BIGINT", setTo([](TParam& p) { p.SetValue(Variant(std::int64_t(-7))); }), Variant(std::int64_t(-7))},
      {u"DOUBLE PRECISION", setTo([](TParam& p) { p.SetAsFloat(0.1); }), Variant(0.1)},
      {u"NUMERIC(18,4)", setTo([](TParam& p) { p.SetAsCurrency(Currency::FromRaw(-12345678901234567)); }),
       Variant(Currency::FromRaw(-12345678901234567))},
      {u"NUMERIC(18,4)", setTo([](TParam& p) {
         // With the type set to ftBCD, the text is bound as a decimal and all 18 digits survive:
         // 12345678901234.5678 becomes the raw value 123456789012345678.
         p.SetDataType(ftBCD);
         p.SetValue(u"12345678901234.5678");
       }),
       Variant(Currency::FromRaw(123456789012345678))},
      {u"TIMESTAMP", setTo([](TParam& p) { p.SetAsDateTime(EncodeDateTime(2001, 2, 3, 4, 5, 6, 789)); }),
       Variant::FromDate(EncodeDateTime(2001, 2, 3, 4, 5, 6, 789))},
      {u"VARCHAR(10)", setTo([](TParam& p) { p.SetAsString(u"é\U0001F600"); }), Variant(u"é\U0001F600")},
      {u"VARCHAR(10)", setTo([](TParam& p) { p.SetAsWideString(u"\u20ac"); }), Variant(u"\u20ac")},
      {u"BLOB SUB_TYPE TEXT", setTo([](TParam& p) { p.SetAsMemo(u"memo \U0001F600"); }), Variant(u"memo \U0001F600")},
      {u"BLOB SUB_TYPE BINARY", setTo([](TParam& p) {
         p.SetAsBytes(TBytes{0, 255, 10});
       }),
       Variant::FromBytes(TBytes{0, 255, 10})},
      {u"SMALLINT", setTo([](TParam& p) { p.SetAsBoolean(true); }), Variant::FromSmallint(-1)},
      {u"BOOLEAN", setTo([](TParam& p) { p.SetAsBoolean(true); }), Variant(true)},
      {u"INTEGER", setTo([](TParam& p) { p.Clear(); }), Variant::Null()},
  };
  TFBQuery q;
  q.SetDatabase(&fb.Database);
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Cast));
    // The cast tells the engine which type the parameter has, and RDB$DATABASE supplies exactly
    // one row.
    q.SQL().SetText(String(u"SELECT CAST(:P AS ") + c.Cast + u") AS P FROM RDB$DATABASE");
    TParam& p = q.ParamByName(u"P");
    // The query and the name P are used again in each pass. Resetting the type keeps the case
    // before from influencing how this value is bound.
    p.SetDataType(ftUnknown);
    c.Set(p);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.Fields()[0].Value(), c.Expected);
    q.Close();
  }
}

TEST_F(FBQueryTypes, StatementTypeBeforeOpenAndReadOnlyRuns) {
  fb.Run({u"INSERT INTO TYPES (ID) VALUES (1)"});
  TFBQuery q;
  // Without a database the query fails with its own message before any statement is run.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { q.Open(); }), u"No connected database");
  q.SetDatabase(&fb.Database);
  q.SQL().SetText(u"UPDATE TYPES SET I = 5");
  q.Prepare();
  EXPECT_EQ(q.StatementType(), fbstUpdate);
  // A changed text is no longer what was prepared.
  q.SQL().SetText(u"SELECT ID, ID FROM TYPES");
  EXPECT_EQ(q.StatementType(), fbstUnknown);
  q.Prepare();
  EXPECT_EQ(q.StatementType(), fbstSelect);
  q.Open();
  // Field names have to be unique to be found by name, so the second ID gets a numbered suffix.
  EXPECT_EQ(q.FieldDefs()[1].Name, u"ID_1");
  q.Close();

  // The query's own transaction is read-only: nothing is changed through it.
  q.SQL().SetText(u"UPDATE TYPES SET I = 5");
  EXPECT_THROW(q.Open(), EFBError);
  // A refused Open leaves the query closed and usable: the next text is set and opened on the same
  // object.
  EXPECT_FALSE(q.Active());
  q.SQL().SetText(u"SELECT COUNT(*) FROM TYPES WHERE I IS NULL");
  q.Open();
  // The one row still has I NULL, so neither preparing the update nor trying to open it has
  // changed anything.
  EXPECT_EQ(q.Fields()[0].AsInteger(), 1);
  // Another open sees what was committed meanwhile.
  q.Close();
  fb.Run({u"INSERT INTO TYPES (ID) VALUES (2)"});
  q.Open();
  // Row 2 also has I NULL and was committed after the first Open. A transaction kept from that
  // Open could still answer 1.
  EXPECT_EQ(q.Fields()[0].AsInteger(), 2);
}

TEST_F(FBQueryTypes, DecimalsStayExact) {
  // Accepted forms include a plus sign, no digits on one side of the point, and leading zeros,
  // which do not count towards the limit of 18 digits. For example .25 becomes 2500
  // ten-thousandths.
  const struct {
    const char16_t* Text;
    std::int64_t Raw;  // as Currency, after NUMERIC(18,4)
  } valid[] = {{u"0", 0},
               {u"-0.5", -5000},
               {u"+12", 120000},
               {u"123.", 1230000},
               {u".25", 2500},
               {u"00000000000000000000001.5", 15000},
               {u"99999999999999.9999", 999999999999999999}};
  // At least one digit is required, and blanks, exponents and a decimal comma are refused. The
  // long number has 19 digits and is refused although it would fit a 64-bit integer.
  const char16_t* invalid[] = {u"", u"-", u".", u"1.2.3", u"1e5", u" 1", u"1234567890123456789", u"0,5"};
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  s.SetSQL(u"SELECT CAST(:P AS NUMERIC(18,4)) FROM RDB$DATABASE");
  for (const auto& c : valid) {
    SCOPED_TRACE(ToUtf8(c.Text));
    s.ParamByName(u"P").AsBCD(c.Text);
    s.Open();
    ASSERT_TRUE(s.Next());
    EXPECT_EQ(s.Row()[0], Variant(Currency::FromRaw(c.Raw)));
  }
  // The setter itself raises, so a bad text is caught before anything is sent to the engine.
  for (const char16_t* text : invalid)
    EXPECT_EQ(ErrorText<EConvertError>([&] { s.ParamByName(u"P").AsBCD(text); }),
              u"'" + String(text) + u"' is not a valid BCD value");
  // The scale has a limit too: 19 is refused even for a value as small as 1.
  EXPECT_THROW(s.ParamByName(u"P").AsBCD(1, 19), EDatabaseError);

  // A value Currency cannot hold fails instead of being cut.
  s.SetSQL(u"SELECT CAST(:P AS NUMERIC(18,2)) FROM RDB$DATABASE");
  s.ParamByName(u"P").AsBCD(u"90000000000000000.5");
  s.Open();
  // With two decimals the value fits the column's 64-bit integer, but in ten-thousandths it would
  // be about 9 * 10^20, past the 9.2 * 10^18 such an integer can hold. The error comes from Next,
  // when the row is converted, and not from Open. CAST is the name Firebird gives the unnamed
  // column.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { s.Next(); }),
            u"The value 90000000000000000.50 of field 'CAST' is out of the range of Currency");
  t.Commit();
}
