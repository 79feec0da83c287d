#include "platform/db/DBParams.h"

#include <gtest/gtest.h>

#include "tests/platform/db/SQLDataSetDouble.h"

TEST(Params, LookupIgnoresCase) {
  TParams params;
  TParam& group = params.CreateParam(ftString, u"IniGroup");
  EXPECT_EQ(&params.ParamByName(u"INIGROUP"), &group);
  EXPECT_EQ(params.FindParam(u"inigroup"), &group);
  EXPECT_EQ(params.FindParam(u"IniKey"), nullptr);
  try {
    params.ParamByName(u"IniKey");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Parameter 'IniKey' not found");
  }
  EXPECT_THROW(params[1], EListError);
}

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
  p.SetAsCurrency(Currency::FromRaw(12345));
  EXPECT_EQ(p.DataType(), ftCurrency);
  EXPECT_EQ(p.AsString(), u"1.2345");
  p.SetAsDateTime(EncodeDate(2024, 3, 5));
  EXPECT_EQ(p.DataType(), ftDateTime);
  EXPECT_EQ(p.Value().VarType(), varDate);
  p.SetAsBoolean(true);
  EXPECT_EQ(p.AsString(), u"True");
  p.Clear();
  EXPECT_TRUE(p.IsNull());
  EXPECT_EQ(p.DataType(), ftBoolean);

  TParam untyped(u"Q");
  untyped.SetValue(2.5);
  EXPECT_EQ(untyped.DataType(), ftFloat);
  untyped.SetValue(u"x");  // a typed parameter keeps its type
  EXPECT_EQ(untyped.DataType(), ftFloat);
  EXPECT_THROW(untyped.AsFloat(), EVariantTypeCastError);
}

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
  TParam* b = &params.ParamByName(u"B");
  b->SetAsString(u"two");
  params.ParseSQL(u"select * from t where b = :b and c = :C");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params[0].Name(), u"b");
  EXPECT_EQ(&params[0], b);
  EXPECT_EQ(params[0].AsString(), u"two");
  EXPECT_TRUE(params[1].IsNull());
  EXPECT_EQ(params.FindParam(u"A"), nullptr);
}

TEST(SQLDataSet, ChangingTheStatementClosesAndRereadsTheParameters) {
  TSQLDataSetDouble query;
  query.SetTable(u"", u"People", {{{u"ID", ftInteger}, {u"Name", ftString, 20}}, {{1, u"Anna"}, {2, u"Bob"}, {3, u"Bob"}}});
  query.SQL().SetText(u"Select * From People WHERE Name = :Name");
  ASSERT_EQ(query.Params().Count(), 1);
  query.ParamByName(u"name").SetAsString(u"BOB");
  query.SetDatabaseName(u"Main");
  query.Open();
  EXPECT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(query.FieldByName(u"ID").AsInteger(), 2);
  ASSERT_EQ(query.Executions.size(), 1u);
  EXPECT_EQ(query.Executions[0].Database, u"Main");
  EXPECT_EQ(query.Executions[0].SQL, u"Select * From People WHERE Name = :Name");
  ASSERT_EQ(query.Executions[0].Params.size(), 1u);
  EXPECT_EQ(query.Executions[0].Params[0].second, Variant(u"BOB"));

  query.SQL().Add(u"AND ID = :ID");
  EXPECT_FALSE(query.Active());
  ASSERT_EQ(query.Params().Count(), 2);
  EXPECT_EQ(query.ParamByName(u"Name").AsString(), u"BOB");
  query.ParamByName(u"ID").SetAsInteger(3);
  query.Open();
  EXPECT_EQ(query.RecordCount(), 1);
  EXPECT_EQ(query.FieldByName(u"ID").AsInteger(), 3);
  EXPECT_EQ(query.Executions.back().SQL, u"Select * From People WHERE Name = :Name AND ID = :ID");
}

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
