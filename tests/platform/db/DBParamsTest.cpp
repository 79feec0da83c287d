/*
 * Pins down how named statement parameters are found, typed, converted and read out of SQL text,
 * and how a dataset uses them when it opens. The Params tests work on a bare TParam or TParams,
 * with no dataset behind them. The SQLDataSet tests go one layer up: text set through SQL() fills
 * Params(), Open() runs the statement with their values against tables held by the double, and
 * Executions shows what was sent. Values are set after the text, because it is the text that
 * creates the parameters.
 */
#include "platform/db/DBParams.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/db/SQLDataSetDouble.h"

TEST(Params, LookupIgnoresCase) {
  TParams params;
  // The reference stays comparable by address below, so both lookups are shown to return the
  // stored parameter and not a copy.
  TParam& group = params.CreateParam(ftString, u"IniGroup");
  EXPECT_EQ(&params.ParamByName(u"INIGROUP"), &group);
  EXPECT_EQ(params.FindParam(u"inigroup"), &group);
  EXPECT_EQ(params.FindParam(u"IniKey"), nullptr);
  try {
    params.ParamByName(u"IniKey");
    // Reached only when the lookup did not throw; without it a missing exception would let the
    // test pass.
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Parameter 'IniKey' not found");
  }
  // Indexes start at 0 and one parameter exists, so 1 is the first index past the end.
  EXPECT_THROW(params[1], EListError);
}

// The steps share one parameter, so each check depends on the setter just before it. A parameter
// without a value reads as empty text, 0 and False, whereas a bare Null variant throws from
// ToInt64.
TEST(Params, ValuesAndTypes) {
  TParam p(u"P");
  EXPECT_TRUE(p.IsNull());
  EXPECT_EQ(p.AsString(), u"");
  EXPECT_EQ(p.AsInteger(), 0);
  EXPECT_FALSE(p.AsBoolean());
  EXPECT_EQ(p.DataType(), ftUnknown);

  p.SetAsString(u"12");
  EXPECT_EQ(p.DataType(), ftString);
  EXPECT_EQ(p.AsInteger(), 12);
  p.SetAsInteger(7);
  EXPECT_EQ(p.DataType(), ftInteger);
  EXPECT_EQ(p.AsString(), u"7");
  // Raw currency counts ten-thousandths: 12345 is 1.2345.
  p.SetAsCurrency(Currency::FromRaw(12345));
  EXPECT_EQ(p.DataType(), ftCurrency);
  EXPECT_EQ(p.AsString(), u"1.2345");
  p.SetAsDateTime(EncodeDate(2024, 3, 5));
  EXPECT_EQ(p.DataType(), ftDateTime);
  EXPECT_EQ(p.Value().VarType(), varDate);
  p.SetAsBoolean(true);
  EXPECT_EQ(p.AsString(), u"True");
  // Clear drops the value but not the type, so ftBoolean from the setter above is still there.
  p.Clear();
  EXPECT_TRUE(p.IsNull());
  EXPECT_EQ(p.DataType(), ftBoolean);

  TParam untyped(u"Q");
  untyped.SetValue(2.5);
  EXPECT_EQ(untyped.DataType(), ftFloat);
  untyped.SetValue(u"x");  // a typed parameter keeps its type
  EXPECT_EQ(untyped.DataType(), ftFloat);
  // SetValue stored the text without converting it to the declared ftFloat; the mismatch shows up
  // when the value is read as a number.
  EXPECT_THROW(untyped.AsFloat(), EVariantTypeCastError);
}

TEST(Params, EachSetterStoresTheKindOfItsType) {
  // varType is an int because the blob row combines two constants, varArray | varByte.
  struct Case {
    std::function<void(TParam&)> set;
    TFieldType type;
    int varType;
    String text;
  };
  const Case cases[] = {
      {[](TParam& p) { p.SetAsSmallInt(-32768); }, ftSmallint, varSmallint, u"-32768"},
      {[](TParam& p) { p.SetAsWord(65535); }, ftWord, varWord, u"65535"},
      {[](TParam& p) { p.SetAsInteger(-7); }, ftInteger, varInteger, u"-7"},
      {[](TParam& p) { p.SetAsLargeInt(std::int64_t(1) << 40); }, ftLargeint, varInt64, u"1099511627776"},
      {[](TParam& p) { p.SetAsWideString(u"\u00fc\U0001F600"); }, ftWideString, varOleStr, u"\u00fc\U0001F600"},
      {[](TParam& p) { p.SetAsMemo(u"line 1\r\nline 2"); }, ftMemo, varUString, u"line 1\r\nline 2"},
      {[](TParam& p) {
         // Bytes read as text give one character per byte, so 0xE9 becomes U+00E9. The zero byte
         // stays inside the text, which is why the expected String has an explicit length of 3.
         p.SetAsBytes({'h', 0, 0xE9});
       },
       ftBlob, varArray | varByte, String(u"h\0\u00e9", 3)},
  };
  for (const auto& c : cases) {
    TParam p(u"P");
    c.set(p);
    EXPECT_EQ(p.DataType(), c.type) << ToUtf8(c.text);
    EXPECT_EQ(p.Value().VarType(), c.varType) << ToUtf8(c.text);
    EXPECT_EQ(p.AsString(), c.text) << ToUtf8(c.text);
    // The setters decide type and value, but leave the direction alone.
    EXPECT_EQ(p.ParamType(), ptUnknown);
  }
}

// The refused values are the nearest ones outside -32768..32767 and 0..65535. The setters must see
// the number before it is narrowed, or 65536 would arrive as 0 and be accepted.
TEST(Params, NarrowIntegersRefuseValuesOutsideTheirRange) {
  TParam p(u"P");
  p.SetAsInteger(5);
  EXPECT_THROW(p.SetAsSmallInt(32768), ERangeError);
  EXPECT_THROW(p.SetAsSmallInt(-32769), ERangeError);
  EXPECT_THROW(p.SetAsWord(-1), ERangeError);
  EXPECT_THROW(p.SetAsWord(65536), ERangeError);
  // A refused value leaves the parameter as it was.
  EXPECT_EQ(p.DataType(), ftInteger);
  EXPECT_EQ(p.AsInteger(), 5);
}

TEST(Params, BytesReadBackFromEveryKindThatHasThem) {
  TParam p(u"Pic");
  EXPECT_EQ(p.AsBytes(), TBytes());  // null: no bytes
  p.SetAsBytes({1, 2, 255});
  EXPECT_EQ(p.AsBytes(), (TBytes{1, 2, 255}));
  p.SetAsString(u"A\u00ff");  // a blob sent as text, a character per byte
  EXPECT_EQ(p.AsBytes(), (TBytes{'A', 255}));
  // U+0100 is the first character above 255, so it has no single byte; it is refused instead of
  // being cut to 0.
  p.SetAsWideString(u"\u0100");
  EXPECT_THROW(p.AsBytes(), EVariantTypeCastError);
  p.SetAsInteger(3);
  EXPECT_THROW(p.AsBytes(), EVariantTypeCastError);
}

// A fresh parameter is needed for each row, since a typed one keeps its type. A plain Variant(1)
// is an Int64 and so gives ftLargeint, while an array of variants has no matching field type and
// leaves ftUnknown.
TEST(Params, AnUntypedParameterTakesTheTypeOfTheValue) {
  struct Case {
    Variant value;
    TFieldType type;
  };
  const Case cases[] = {
      {Variant::FromSmallint(1), ftSmallint},
      {Variant::FromInteger(1), ftInteger},
      {Variant::FromWord(1), ftWord},
      {Variant(1), ftLargeint},
      {Variant::FromWideString(u"w"), ftWideString},
      {Variant::FromBytes({1}), ftBlob},
      {Variant::FromArray({}), ftUnknown},
  };
  for (const auto& c : cases) {
    TParam p(u"P");
    p.SetValue(c.value);
    EXPECT_EQ(p.DataType(), c.type) << c.value.VarType();
  }
}

// Names come in order of first appearance, and a repeat that differs in case is dropped, so :A and
// :a give just A. Colons within single or double quotes, a doubled colon and a colon followed by a
// blank start no name. A quote that is never closed hides the rest of the statement.
TEST(Params, NamesInStatements) {
  struct Case {
    const char16_t* sql;
    std::vector<String> names;
  };
  const Case cases[] = {
      {u"Select IniValue From Ini WHERE IniGroup = :IniGroup AND IniSection = :IniSection AND IniKey = :IniKey",
       {u"IniGroup", u"IniSection", u"IniKey"}},
      {u"select * from t where a = :A or b = :a or c=:c_2", {u"A", u"c_2"}},
      {u"select ':x', \"y:z\" from t where a = :real", {u"real"}},
      {u"select a::int from t where b = :b", {u"b"}},
      {u"select a from t where b = : b", {}},
      {u"select ':unterminated from t where a = :a", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TParams::NamesInSQL(c.sql), c.names) << ToUtf8(c.sql);
}

TEST(Params, ParseSQLKeepsTheValuesOfNamesThatStay) {
  TParams params;
  params.ParseSQL(u"select * from t where a = :A and b = :B");
  params.ParamByName(u"A").SetAsInteger(1);
  // The pointer is held across the second parse on purpose: it proves that the parameter object
  // itself moves to index 0, with value, type and direction, while its name takes the new
  // spelling.
  TParam* b = &params.ParamByName(u"B");
  b->SetAsString(u"two");
  b->SetParamType(ptInputOutput);
  params.ParseSQL(u"select * from t where b = :b and c = :C");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0].Name(), u"b");
  EXPECT_EQ(&params[0], b);
  EXPECT_EQ(params[0].AsString(), u"two");
  EXPECT_EQ(params[0].ParamType(), ptInputOutput);
  EXPECT_EQ(params[0].DataType(), ftString);
  EXPECT_EQ(params[1].ParamType(), ptUnknown);
  EXPECT_TRUE(params[1].IsNull());
  EXPECT_EQ(params.FindParam(u"A"), nullptr);
}

TEST(SQLDataSet, ChangingTheStatementClosesAndRereadsTheParameters) {
  TSQLDataSetDouble query;
  // Two rows share the name Bob, so the first statement finds IDs 2 and 3 and the later condition
  // on ID leaves one of them.
  query.SetTable(u"", u"People", {{{u"ID", ftInteger}, {u"Name", ftString, 20}}, {{1, u"Anna"}, {2, u"Bob"}, {3, u"Bob"}}});
  query.SQL().SetText(u"Select * From People WHERE Name = :Name");
  ASSERT_EQ(query.Params().Count(), 1);
  query.ParamByName(u"name").SetAsString(u"BOB");
  query.SetDatabaseName(u"Main");
  query.Open();
  // The value is BOB and the rows hold Bob, so the double compares texts without regard to case.
  EXPECT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(query.FieldByName(u"ID").AsInteger(), 2);
  ASSERT_EQ(query.Executions.size(), 1u);
  EXPECT_EQ(query.Executions[0].Database, u"Main");
  EXPECT_EQ(query.Executions[0].SQL, u"Select * From People WHERE Name = :Name");
  ASSERT_EQ(query.Executions[0].Params.size(), 1u);
  EXPECT_EQ(query.Executions[0].Params[0].second, Variant(u"BOB"));

  // Editing the list of an open dataset closes it and parses the text again. Name keeps its value
  // through that, but ID is new and has to be filled before the next Open.
  query.SQL().Add(u"AND ID = :ID");
  EXPECT_FALSE(query.Active());
  ASSERT_EQ(query.Params().Count(), 2);
  EXPECT_EQ(query.ParamByName(u"Name").AsString(), u"BOB");
  query.ParamByName(u"ID").SetAsInteger(3);
  query.Open();
  EXPECT_EQ(query.RecordCount(), 1);
  EXPECT_EQ(query.FieldByName(u"ID").AsInteger(), 3);
  // The two lines of the list reach the database joined by one blank.
  EXPECT_EQ(query.Executions.back().SQL, u"Select * From People WHERE Name = :Name AND ID = :ID");
}

// The first failure comes from a table the double does not have, the second from FailWith although
// the table now exists. Neither spoils the dataset: once FailWith is cleared, the same object
// opens on the empty table.
TEST(SQLDataSet, ErrorsOfTheDatabasePassThrough) {
  TSQLDataSetDouble query;
  query.SQL().SetText(u"Select Name From Nowhere");
  EXPECT_THROW(query.Open(), EDatabaseError);
  EXPECT_FALSE(query.Active());
  query.SetTable(u"", u"Nowhere", {{{u"Name", ftString}}, {}});
  query.FailWith = u"Connection lost";
  try {
    query.Open();
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Connection lost");
  }
  query.FailWith.clear();
  query.Open();
  EXPECT_TRUE(query.IsEmpty());
}
