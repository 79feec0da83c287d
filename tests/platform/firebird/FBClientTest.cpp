/*
 * Runs the Firebird database, transaction and statement classes against a real engine and checks
 * rows, counts and error texts. In the usual path a test starts a transaction, sets a statement's
 * text and parameters, executes or opens it, and ends the transaction before reading the outcome
 * back. FBClientRows does that reading in a transaction of its own, so it shows committed work and
 * nothing else. The first two tests build their own databases in a temporary folder because they
 * drop or destroy them; the others share the layout made by the fixture.
 */
#include <gtest/gtest.h>
#include <ibase.h>

#include <filesystem>
#include <memory>

#include "platform/firebird/FBClient.h"
#include "tests/platform/firebird/FBTestDatabase.h"
#include "tests/support/ErrorText.h"

namespace {

// The rows of a select, each as its values' texts joined by '|' (NULL as "<null>").
std::vector<String> FBClientRows(TFBDatabase& db, const String& sql) {
  // Firebird does not show one transaction the uncommitted changes of another, so a caller must
  // commit its own work before calling this, or the rows returned are the old ones.
  TFBTransaction t(db);
  t.StartTransaction();
  TFBStatement s(db, t);
  s.SetSQL(sql);
  s.Open();
  std::vector<String> rows;
  while (s.Next()) {
    String row;
    // The bar goes before each value but the first, so ID 2 and the text x:y:z give "2|x:y:z".
    // NULL is tested first to keep it distinct from an empty string.
    for (size_t i = 0; i < s.Row().size(); ++i)
      row += (i ? u"|" : u"") + (s.Row()[i].IsNull() ? String(u"<null>") : VarToStr(s.Row()[i]));
    rows.push_back(row);
  }
  t.Commit();
  return rows;
}

// Googletest constructs a new fixture, and with it a new fb, for each test. The expected numbers
// depend on the starting state: IDs 1 to 3, with FLAG and OK left NULL.
class FBClient : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table has a Run of its own because Firebird lets rows be stored in a new table only
    // after the statement creating it is committed.
    fb.Run({u"CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), FLAG SMALLINT, OK BOOLEAN)"});
    fb.Run({u"INSERT INTO ITEM (ID, NAME) VALUES (1, 'one')", u"INSERT INTO ITEM (ID, NAME) VALUES (2, 'two')",
            u"INSERT INTO ITEM (ID, NAME) VALUES (3, 'three')"});
  }
  TFBTestDatabase fb;
};

}  // namespace

TEST(FBDatabase, CreateCloseOpenDrop) {
  TTempFolder folder("lumetrix-fb");
  TFBAttachOptions options;
  options.Database = folder.Path() + u"life.fdb";
  options.ForcedWrites = false;
  const std::filesystem::path file = folder.Native() / "life.fdb";
  {
    TFBDatabase db;
    db.Create(options);
    EXPECT_TRUE(db.Connected());
    EXPECT_TRUE(std::filesystem::exists(file));
    // A connected object refuses Open even with the options it is already using; it has to be
    // closed first.
    EXPECT_EQ(ErrorText<EDatabaseError>([&] { db.Open(options); }), u"The database is already connected");
    db.Close();
    EXPECT_FALSE(db.Connected());
    db.Close();  // again: nothing

    db.Open(options);
    // The system column is a fixed-length CHAR padded with blanks, so without TRIM the text would
    // not equal "UTF8".
    EXPECT_EQ(FBClientRows(db, u"SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"), std::vector<String>{u"UTF8"});
    db.Drop();
    EXPECT_FALSE(db.Connected());
  }
  EXPECT_FALSE(std::filesystem::exists(file));

  TFBDatabase db;
  try {
    db.Open(options);
    ADD_FAILURE() << "a missing file opened";
  } catch (const EFBError& e) {
    EXPECT_NE(e.GdsCode(), 0);
    EXPECT_NE(e.Message().find(u"life.fdb"), String::npos) << ToUtf8(e.Message());
  }
  EXPECT_FALSE(db.Connected());
  // The embedded engine never reaches for a server, whatever the name looks like.
  options.Database = u"127.0.0.1:" + folder.Path() + u"x.fdb";
  EXPECT_THROW(db.Open(options), EFBError);
  // Database still holds the name that has just failed to open, so getting this text shows that
  // the character set is refused before the file is tried.
  options.Charset = u"WIN1252";
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { db.Create(options); }),
            u"Character set 'WIN1252' is not supported; use UTF8");
}

TEST(FBDatabase, TransactionsAndStatementsMayOutliveWhatTheyUse) {
  TTempFolder folder("lumetrix-fb");
  TFBAttachOptions options;
  options.Database = folder.Path() + u"order.fdb";
  options.ForcedWrites = false;
  // The database and the first transaction are held by pointers so that they can be destroyed
  // while objects that refer to them are still alive, the reverse of the usual scope order.
  auto db = std::make_unique<TFBDatabase>();
  db->Create(options);
  auto early = std::make_unique<TFBTransaction>(*db);
  early->StartTransaction();
  TFBStatement orphan(*db, *early);
  orphan.SetSQL(u"SELECT 1 FROM RDB$DATABASE");
  orphan.Open();
  // The statement must drop its cursor and its link to the transaction here. Executing it
  // afterwards gives the same error as an ended transaction would, instead of reaching into a
  // destroyed object.
  early.reset();  // the statement's transaction goes first
  EXPECT_FALSE(orphan.IsOpen());
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { orphan.ExecSQL(); }), u"The transaction is not active");

  TFBTransaction t(*db);
  t.StartTransaction();
  TFBStatement s(*db, t);
  s.SetSQL(u"SELECT 1 FROM RDB$DATABASE");
  s.Open();
  db.reset();  // then the database, with both still alive
  EXPECT_FALSE(t.InTransaction());
  EXPECT_FALSE(s.Prepared());
  // The transaction has ended too, yet the error names the connection: the statement checks the
  // database before the transaction.
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { s.Open(); }), u"The database is not connected");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { t.StartTransaction(); }), u"The database is not connected");
}

TEST_F(FBClient, RolledBackTransactionLeavesNothing) {
  {
    TFBTransaction t(fb.Database);
    t.StartTransaction();
    TFBStatement s(fb.Database, t);
    s.SetSQL(u"INSERT INTO ITEM (ID, NAME) VALUES (:ID, 'gone')");
    // Names are matched ignoring case, so "id" finds :ID.
    s.ParamByName(u"id").AsInteger(10);
    s.ExecSQL();
    s.ParamByName(u"ID").AsInteger(11);
    s.ExecSQL();
    // The count covers the last execution alone: two inserts have run, but the answer is 1.
    EXPECT_EQ(s.RowsAffected(), 1);
    t.RollBack();
    EXPECT_FALSE(t.InTransaction());
    EXPECT_EQ(ErrorText<EDatabaseError>([&] { t.Commit(); }), u"The transaction is not active");
    EXPECT_EQ(ErrorText<EDatabaseError>([&] { s.ExecSQL(); }), u"The transaction is not active");
  }
  {
    // The destructor rolls back what was not committed.
    TFBTransaction t(fb.Database);
    t.StartTransaction();
    TFBStatement s(fb.Database, t);
    s.SetSQL(u"DELETE FROM ITEM");
    s.ExecSQL();
    // Three and not five, since rows 10 and 11 were rolled back above. This delete is not
    // committed either, so the final select must still find the same three rows.
    EXPECT_EQ(s.RowsAffected(), 3);
  }
  EXPECT_EQ(FBClientRows(fb.Database, u"SELECT ID FROM ITEM ORDER BY ID"), (std::vector<String>{u"1", u"2", u"3"}));
}

TEST_F(FBClient, RowsAffectedOfUpdates) {
  // ID >= 2 matches rows 2 and 3. A comparison with NULL is not true for any row, so the last case
  // expects 0, which also shows that the 2 of the case before is not carried over.
  const struct {
    const char16_t* Where;
    std::int64_t Rows;
  } cases[] = {{u"ID > 100", 0}, {u"ID >= 2", 2}, {u"ID = NULL", 0}};
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  for (const auto& c : cases) {
    s.SetSQL(String(u"UPDATE ITEM SET NAME = NAME || 'x' WHERE ") + c.Where);
    s.ExecSQL();
    EXPECT_EQ(s.StatementType(), fbstUpdate);
    EXPECT_EQ(s.RowsAffected(), c.Rows) << ToUtf8(c.Where);
  }
  t.Commit();
}

TEST_F(FBClient, NamedParameters) {
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  // One name in two places, a colon in a string, a quoted identifier and a comment: only the
  // real names become parameters.
  fb.Run({u"CREATE TABLE \"Odd:Col\" (\"a:b\" INTEGER, C VARCHAR(20))"});
  s.SetSQL(
      u"INSERT INTO \"Odd:Col\" (\"a:b\", C) /* :NOTE */ SELECT :Id, 'x:y' || :Tag FROM ITEM -- :LATER\n"
      u"WHERE ID = :ID");
  // :Id and :ID are one parameter and :Tag is the other. With ID = 2 the value serves both the
  // select list and the WHERE, and 'x:y' joined to ":z" gives x:y:z.
  EXPECT_EQ(s.ParamCount(), 2);
  s.ParamByName(u"ID").AsInteger(2);
  s.ParamByName(u"tag").AsString(u":z");
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { s.ParamByName(u"NOTE"); }), u"Parameter 'NOTE' not found");
  // FindParam answers an unknown name with null, where ParamByName raises.
  EXPECT_EQ(s.FindParam(u"LATER"), nullptr);
  s.ExecSQL();
  EXPECT_EQ(s.RowsAffected(), 1);
  t.Commit();
  EXPECT_EQ(FBClientRows(fb.Database, u"SELECT \"a:b\", C FROM \"Odd:Col\""), std::vector<String>{u"2|x:y:z"});

  // A name never set binds NULL; a new text keeps the values of the names it still uses.
  t.StartTransaction();
  s.SetSQL(u"SELECT COUNT(*) FROM ITEM WHERE ID = :ID OR :NAME IS NULL");
  EXPECT_EQ(s.ParamCount(), 2);
  // ID is still 2 from the previous text. NAME is NULL, which makes the second condition true for
  // all rows, so the count is 3 rather than 1.
  s.Open();
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Row()[0].ToInt64(), 3);
  s.ParamByName(u"NAME").AsString(u"set");
  // The cursor is still open here, with its one row fetched. Opening again starts over with the
  // new value of NAME, without a Close in between.
  s.Open();
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Row()[0].ToInt64(), 1);  // ID = 2 still
  // Running past the last row closes the cursor by itself, as the next check shows.
  EXPECT_FALSE(s.Next());
  EXPECT_FALSE(s.IsOpen());
  t.Commit();
}

TEST_F(FBClient, ExecuteBlockKeepsItsVariables) {
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  s.SetSQL(
      u"EXECUTE BLOCK (FIRST INTEGER = :FIRST) RETURNS (TOTAL INTEGER) AS DECLARE V INTEGER; BEGIN TOTAL = 0; "
      u"FOR SELECT ID FROM ITEM WHERE ID >= :FIRST INTO :V DO TOTAL = TOTAL + :V; SUSPEND; END");
  // Only :FIRST in the block's header is a parameter. In the body :FIRST and :V are the block's
  // own variables and have to reach the engine as written. Starting from 2, the loop adds IDs 2
  // and 3 to 5.
  ASSERT_EQ(s.ParamCount(), 1);
  s.ParamByName(u"FIRST").AsInteger(2);
  s.Open();
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Row()[0].ToInt64(), 5);
  EXPECT_FALSE(s.Next());
  t.Commit();
}

TEST_F(FBClient, StatementTypes) {
  fb.Run({u"CREATE PROCEDURE TWICE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X * 2; END"});
  const struct {
    const char16_t* Sql;
    TFBStatementType Type;
  } cases[] = {
      {u"SELECT * FROM ITEM", fbstSelect},
      {u"SELECT * FROM ITEM WITH LOCK", fbstSelect},
      {u"INSERT INTO ITEM (ID) VALUES (:ID)", fbstInsert},
      {u"UPDATE ITEM SET NAME = :N", fbstUpdate},
      {u"DELETE FROM ITEM WHERE ID = :ID", fbstDelete},
      {u"EXECUTE PROCEDURE TWICE(:X)", fbstExecProcedure},
      {u"CREATE TABLE OTHER (A INTEGER)", fbstDDL},
      {u"SET GENERATOR G TO 1", fbstOther},
  };
  fb.Run({u"CREATE SEQUENCE G"});
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  for (const auto& c : cases) {
    s.SetSQL(c.Sql);
    // Setting a text forgets the type of the statement prepared in the pass before; the type is
    // known again only after Prepare.
    EXPECT_EQ(s.StatementType(), fbstUnknown);
    // Preparing does not execute, so the parameters may stay unset and no table OTHER comes into
    // being.
    s.Prepare();
    EXPECT_EQ(s.StatementType(), c.Type) << ToUtf8(c.Sql);
  }
  // A procedure's outputs are its one row.
  s.SetSQL(u"EXECUTE PROCEDURE TWICE(:X)");
  s.ParamByName(u"X").AsInteger(21);
  s.Open();
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Row(), std::vector<Variant>{Variant::FromInteger(42)});
  EXPECT_FALSE(s.Next());
  // Text the engine refuses.
  s.SetSQL(u"SELEKT 1 FROM RDB$DATABASE");
  try {
    s.Prepare();
    ADD_FAILURE();
  } catch (const EFBError& e) {
    // -104 is the SQL code Firebird gives for a token it does not expect, and its message names
    // that token.
    EXPECT_EQ(e.SqlCode(), -104);
    EXPECT_NE(e.Message().find(u"SELEKT"), String::npos) << ToUtf8(e.Message());
  }
  EXPECT_FALSE(s.Prepared());
  t.Commit();
}

TEST_F(FBClient, DuplicateKeyIsAUniqueViolation) {
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  s.SetSQL(u"INSERT INTO ITEM (ID, NAME) VALUES (:ID, :NAME)");
  s.ParamByName(u"ID").AsInteger(4);
  s.ParamByName(u"NAME").AsString(u"four");
  s.ExecSQL();
  // Only ID changes; NAME keeps "four". The clash is therefore with the primary key of row 1.
  s.ParamByName(u"ID").AsInteger(1);
  try {
    s.ExecSQL();
    ADD_FAILURE() << "a duplicate key was stored";
  } catch (const EFBError& e) {
    EXPECT_TRUE(IsUniqueViolation(e));
    EXPECT_EQ(e.GdsCode(), isc_unique_key_violation);
    EXPECT_EQ(e.ClassName(), u"EFBError");
  }
  // Other errors are not.
  s.SetSQL(u"INSERT INTO ITEM (ID, NAME) VALUES (NULL, 'x')");
  try {
    s.ExecSQL();
    ADD_FAILURE();
  } catch (const EFBError& e) {
    // A NULL key breaks a constraint on the same column, but it is no duplicate and must not be
    // taken for one.
    EXPECT_FALSE(IsUniqueViolation(e));
    EXPECT_NE(e.GdsCode(), 0);
  }
  t.RollBack();
}

TEST_F(FBClient, BooleanBindsBySmallintOrBooleanColumn) {
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  s.SetSQL(u"UPDATE ITEM SET FLAG = :F, OK = :B WHERE ID = :ID");
  const struct {
    int Id;
    bool Value;
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    s.ParamByName(u"ID").AsInteger(c.Id);
    // The same call serves both columns, and the type of the target decides what is sent: true
    // becomes -1 in the SMALLINT and True in the BOOLEAN. Row 3 is not updated and stays NULL.
    s.ParamByName(u"F").AsBoolean(c.Value);
    s.ParamByName(u"B").AsBoolean(c.Value);
    s.ExecSQL();
    EXPECT_EQ(s.RowsAffected(), 1);
  }
  t.Commit();
  EXPECT_EQ(FBClientRows(fb.Database, u"SELECT FLAG, OK FROM ITEM ORDER BY ID"),
            (std::vector<String>{u"-1|True", u"0|False", u"<null>|<null>"}));
}

TEST_F(FBClient, ClosingTheDatabaseEndsItsWork) {
  TFBTransaction t(fb.Database);
  t.StartTransaction();
  TFBStatement s(fb.Database, t);
  s.SetSQL(u"INSERT INTO ITEM (ID) VALUES (9)");
  s.ExecSQL();
  s.SetSQL(u"SELECT ID FROM ITEM");
  s.Open();
  ASSERT_TRUE(s.Next());
  // Row 9 is uncommitted and a cursor is open at this point. Close rolls the work back rather than
  // committing it, hence the count of 3 after reopening.
  fb.Database.Close();
  EXPECT_FALSE(t.InTransaction());
  EXPECT_FALSE(s.Prepared());
  EXPECT_EQ(ErrorText<EDatabaseError>([&] { s.Open(); }), u"The database is not connected");
  fb.Database.Open(fb.Options);
  EXPECT_EQ(FBClientRows(fb.Database, u"SELECT COUNT(*) FROM ITEM"), std::vector<String>{u"3"});
}
