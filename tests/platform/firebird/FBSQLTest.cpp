#include <gtest/gtest.h>

#include "platform/firebird/FBSQL.h"

namespace {

struct TFBParseCase {
  const char16_t* Sql;
  const char* Engine;
  std::vector<String> Names;
  std::vector<int> Positions;
};

}  // namespace

TEST(FBParseSQL, RewritesNamesOutsideLiteralsAndComments) {
  const TFBParseCase cases[] = {
      {u"SELECT * FROM T WHERE A = :A AND B = :b", "SELECT * FROM T WHERE A = ? AND B = ?", {u"A", u"B"}, {0, 1}},
      // One name in several places binds each of them.
      {u"UPDATE T SET X = :Val WHERE Y = :id OR Z = :VAL",
       "UPDATE T SET X = ? WHERE Y = ? OR Z = ?",
       {u"VAL", u"ID"},
       {0, 1, 0}},
      {u"SELECT 'a:b '':c' FROM T WHERE A = :P", "SELECT 'a:b '':c' FROM T WHERE A = ?", {u"P"}, {0}},
      {u"SELECT \"Odd:Name\", \"a\"\":x\" FROM T WHERE A=:P",
       "SELECT \"Odd:Name\", \"a\"\":x\" FROM T WHERE A=?",
       {u"P"},
       {0}},
      {u"SELECT A -- :NOT here\nFROM T /* nor :HERE */ WHERE A=:P",
       "SELECT A -- :NOT here\nFROM T /* nor :HERE */ WHERE A=?",
       {u"P"},
       {0}},
      {u"SELECT '::' FROM T WHERE A = '1' || '::' || :X_1$",
       "SELECT '::' FROM T WHERE A = '1' || '::' || ?",
       {u"X_1$"},
       {0}},
      // "::" outside literals is a colon; a colon with no name after it stays.
      {u"SELECT A::B, : FROM T", "SELECT A:B, : FROM T", {}, {}},
      // An unterminated literal runs to the end: nothing inside it is a name.
      {u"SELECT ':A", "SELECT ':A", {}, {}},
      {u"INSERT INTO T VALUES (:Größe)", "INSERT INTO T VALUES (?)", {u"GRÖßE"}, {0}},
  };
  for (const TFBParseCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Sql));
    const TFBParsedSQL parsed = FBParseSQL(c.Sql);
    EXPECT_EQ(parsed.Text, c.Engine);
    EXPECT_EQ(parsed.Names, c.Names);
    EXPECT_EQ(parsed.Positions, c.Positions);
  }
}

TEST(FBParseSQL, LeavesProceduralTextAlone) {
  const TFBParseCase cases[] = {
      // The block's parameter list takes parameters; its body's ":V" are PSQL variables.
      {u"EXECUTE BLOCK (ID INTEGER = :ID, S VARCHAR(10) = :S) RETURNS (R INTEGER) AS DECLARE V INTEGER; BEGIN "
       u"V = :ID; R = :V; SUSPEND; END",
       "EXECUTE BLOCK (ID INTEGER = ?, S VARCHAR(10) = ?) RETURNS (R INTEGER) AS DECLARE V INTEGER; BEGIN "
       "V = :ID; R = :V; SUSPEND; END",
       {u"ID", u"S"},
       {0, 1}},
      {u"/* lead */ execute block as begin insert into t values (:x); end",
       "/* lead */ execute block as begin insert into t values (:x); end",
       {},
       {}},
      // A column named like the keyword is not the body's start.
      {u"EXECUTE BLOCK (\"AS\" INTEGER = :A) AS BEGIN END",
       "EXECUTE BLOCK (\"AS\" INTEGER = ?) AS BEGIN END",
       {u"A"},
       {0}},
      {u"CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = :A; SUSPEND; END",
       "CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = :A; SUSPEND; END",
       {},
       {}},
      {u"  -- trigger\nRECREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = :B; END",
       "  -- trigger\nRECREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = :B; END",
       {},
       {}},
      // A select whose alias is AS is not a block.
      {u"SELECT A AS X FROM T WHERE B = :B", "SELECT A AS X FROM T WHERE B = ?", {u"B"}, {0}},
  };
  for (const TFBParseCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Sql));
    const TFBParsedSQL parsed = FBParseSQL(c.Sql);
    EXPECT_EQ(parsed.Text, c.Engine);
    EXPECT_EQ(parsed.Names, c.Names);
    EXPECT_EQ(parsed.Positions, c.Positions);
  }
}
