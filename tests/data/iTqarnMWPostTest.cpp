/*
 * Drives datasets held in memory through the code that turns their row changes into SQL and sends
 * it. A test opens a table without fetching, edits, appends or deletes rows, then either lets a
 * delta handler write the statements directly or posts through the fixture's multi-post and reads
 * the requests the test server recorded. Changes stay pending on the rows until a post is accepted
 * or CheckPoint is called, and many tests rely on that to reuse a dataset. Parameter mode, clock,
 * local server and trace hook are globals, so a test that sets one affects whatever runs while it
 * stays set. Script splitting is tested by itself, without the fixture.
 */
#include <gtest/gtest.h>

#include "data/iTqarnMWClient.h"
#include "data/iTqarnMWQuery.h"
#include "platform/db/DBFields.h"
#include "platform/rtl/SysDates.h"
#include "tests/data/MWTestServer.h"

namespace {

using TPostChange = std::function<void(TqarnBaseQuery&)>;

// A patient table as fetched: two unchanged rows over fields of most kinds, one calculated, one
// never written (Skip) and one required (Req).
class PostTest : public TMWClientFixture {
 protected:
  // An empty text is the reply a post takes as success, so posts succeed unless a test replaces
  // Reply. The stream format has to be set as well, because a post without one is refused before
  // any request goes out.
  void SetUp() override {
    TMWClientFixture::SetUp();
    Server->Reply = [](const std::vector<Variant>&) { return Variant(u""); };
    Post.SetTransportStreamFormat(iMWBinaryStreamFormat);
  }
  // Parameter mode and clock are globals that outlive the fixture; left set, they would change the
  // parameter encoding and audit times of later tests.
  void TearDown() override {
    iMWParamMode = 0;
    SetNowOverride({});
    TMWClientFixture::TearDown();
  }

  // Extra fields come after the ten standard ones. The rows below are added with ten values, so a
  // test that needs a value in an extra field sets it by editing.
  std::unique_ptr<TqarnBaseQuery> Patients(const std::vector<TFieldDef>& extra = {}) {
    auto query = MakeQuery(u"Patients", u"select * from Patient");
    query->SetiTableName(u"Patient");
    query->SetiKeyFields(u"PatientID");
    query->SetiNoSQLFields(u"Skip");
    TFieldDefs& defs = query->FieldDefs();
    defs.Add(u"PatientID", ftInteger);
    defs.Add(u"Name", ftString, 60);
    defs.Add(u"Note", ftMemo);
    defs.Add(u"Born", ftDate);
    defs.Add(u"Photo", ftBlob);
    defs.Add(u"Score", ftFloat);
    defs.Add(u"Active", ftBoolean);
    defs.Add(u"Calc", ftInteger);
    defs.Add(u"Skip", ftString, 10);
    defs.Add(u"Req", ftString, 10, true);
    for (const TFieldDef& def : extra) defs.Add(def.Name, def.DataType, def.Size, def.Required);
    // The definitions have to be complete before the open, while the field kind is set on the
    // field itself, which is looked up afterwards.
    query->OpenNoFetch();
    query->FieldByName(u"Calc").SetFieldKind(fkCalculated);
    const Variant born = Variant::FromDate(EncodeDate(2000, 1, 2));
    // Rows from AddRow count as read, not as inserted: posting this table untouched sends nothing.
    // Bob's Photo is null so that a test can give a blob its first value. First() leaves the
    // cursor on PatientID 1, the row that changes without a Next() apply to.
    query->AddRow({1, u"Ann", u"note", born, Variant::FromBytes({1, 2}), 1.5, true, 9, u"s", u"r"});
    query->AddRow({2, u"Bob", u"", born, Variant::Null(), 2.5, false, 9, u"s", u"r"});
    query->First();
    return query;
  }

  // The statement pairs a delta handler writes for the dataset's changes.
  static std::vector<String> Statements(TqarnBaseQuery& query) {
    // The result is a flat list, each statement followed by its packed parameter text, and it is
    // empty when there is nothing to write. The query is detached before the return because the
    // handler is a local whose address it would otherwise keep.
    TqarnMWDeltaHandler handler(nullptr);
    query.SetDeltaHandler(&handler);
    handler.Resolve();
    query.SetDeltaHandler(nullptr);
    return handler.SQLData();
  }

  // Changes the current row in memory and leaves it pending. The Post() here ends the edit of the
  // row and sends nothing to the server.
  static void Edit(TqarnBaseQuery& query, const char16_t* field, const Variant& value) {
    query.Edit();
    query.FieldByName(field).SetValue(value);
    query.Post();
  }

  static std::vector<String> Texts(const std::vector<Variant>& args) {
    std::vector<String> texts;
    for (const Variant& arg : args) texts.push_back(VarToStr(arg));
    return texts;
  }

  // Deleted rows are kept in a list of their own, so looking at the status of the remaining rows
  // would miss a delete.
  static bool HasPendingChanges(const TqarnBaseQuery& query) {
    if (!query.DeletedRows().empty()) return true;
    for (const TMemRow& row : query.Rows())
      if (row.Status != usUnmodified) return true;
    return false;
  }

  TqarnMWMultiPost Post{nullptr};
};

// --- Generated statements -----------------------------------------------------------------------

TEST_F(PostTest, StatementsAndPackedTextsFollowTheChanges) {
  // Each case starts from a fresh table, so its expected list holds the statement and parameter
  // text of that one change, or nothing.
  struct Case {
    const char* what;
    TPostChange change;
    std::vector<String> expected;
  };
  const String fiftyOne(51, u'a');
  const Case cases[] = {
      {"insert leaves out null, ignored, calculated and required-but-empty fields",
       [](TqarnBaseQuery& q) {
         // Null fields such as Note and Born are left out, and so is Req, which is required but
         // holds an empty text. Active is kept, since False is a value and not a missing one.
         q.Append();
         q.FieldByName(u"PatientID").SetAsInteger(3);
         q.FieldByName(u"Name").SetAsString(u"Cy");
         q.FieldByName(u"Skip").SetAsString(u"x");
         q.FieldByName(u"Calc").SetAsInteger(4);
         q.FieldByName(u"Req").SetAsString(u"");
         q.FieldByName(u"Active").SetAsBoolean(false);
         q.Post();
       },
       {u"Insert Into Patient(PatientID,Name,Active) Values (:PatientID,:Name,:Active)",
        u"\"PatientID,1,3=3\";\"Name,1,1=Cy\";\"Active,1,5=False\""}},
      {"every value is a parameter with its own text, whatever its length or characters",
       [&](TqarnBaseQuery& q) {
         // In the packed text each entry stands in quotes and entries are joined by semicolons. A
         // quote inside a value is therefore doubled, while semicolons and equals signs in it stay
         // as they are.
         q.Append();
         q.FieldByName(u"Name").SetAsString(fiftyOne);
         q.FieldByName(u"Note").SetAsString(u"O'Hara \"Jr\"; x=1 Zo\u00eb \u03a9 \U0001F600");
         // A date is packed as year, month and day followed by nine time digits down to
         // milliseconds, here all zero.
         q.FieldByName(u"Born").SetAsDateTime(EncodeDate(2026, 12, 17));
         // Each blob byte becomes one character, so 0, 255 and the quote give U+0000, U+00FF and a
         // doubled quote. The expected text builds the zero character with String(1, Char(0))
         // because a plain literal would end there.
         static_cast<TBlobField&>(q.FieldByName(u"Photo")).SetAsBytes({0, 255, '"'});
         q.FieldByName(u"Score").SetAsFloat(0.1);
         q.FieldByName(u"Req").SetAsString(u"r");
         q.Post();
       },
       {u"Insert Into Patient(Name,Note,Born,Photo,Score,Req) Values (:Name,:Note,:Born,:Photo,:Score,:Req)",
        u"\"Name,1,1=" + fiftyOne + u"\";\"Note,1,16=O'Hara \"\"Jr\"\"; x=1 Zo\u00eb \u03a9 \U0001F600\";" +
            u"\"Born,1,9=20261217000000000\";\"Photo,1,15=" + String(1, Char(0)) + u"\u00ff\"\"\";" +
            u"\"Score,1,6=0.1\";\"Req,1,1=r\""}},
      {"update sends the changed fields only, NULL as such, the key as it was read",
       [](TqarnBaseQuery& q) {
         // The key changes from 1 to 10, so Set carries 10 while the condition must still find the
         // row by 1. The cleared Note is written as NULL in the statement and has no parameter.
         // Set follows the order of the field definitions, not that of the assignments.
         q.Edit();
         q.FieldByName(u"Name").SetAsString(u"Ann-Marie");
         q.FieldByName(u"Note").Clear();
         q.FieldByName(u"PatientID").SetAsInteger(10);
         q.Post();
       },
       {u"Update Patient Set PatientID=:PatientID,Name=:Name,Note=NULL WHERE PatientID=:W_PatientID",
        u"\"PatientID,1,3=10\";\"Name,1,1=Ann-Marie\";\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\""}},
      {"a change in ignored or calculated fields only is no statement",
       [](TqarnBaseQuery& q) {
         // The row does count as modified here, yet no field is left to send, and an Update with
         // an empty Set would not be valid SQL.
         q.Edit();
         q.FieldByName(u"Skip").SetAsString(u"y");
         q.FieldByName(u"Calc").SetAsInteger(10);
         q.Post();
       },
       {}},
      {"a blob set to the bytes it had is unchanged",
       [](TqarnBaseQuery& q) {
         // Skip is changed too, so the row holds a real change and the outcome rests on comparing
         // the blob by content.
         q.Edit();
         q.FieldByName(u"Skip").SetAsString(u"y");
         q.FieldByName(u"Photo").SetValue(Variant::FromBytes({1, 2}));
         q.Post();
       },
       {}},
      {"a blob with other bytes of the same length is changed",
       [](TqarnBaseQuery& q) {
         // {1, 2} becomes {1, 3}: comparing lengths alone would lose this change.
         Edit(q, u"Photo", Variant::FromBytes({1, 3}));
       },
       {u"Update Patient Set Photo=:Photo WHERE PatientID=:W_PatientID",
        u"\"Photo,1,15=\u0001\u0003\";\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\""}},
      {"a blob first given a value is changed",
       [](TqarnBaseQuery& q) {
         // Moves to Bob, whose Photo was null when read.
         q.Next();
         Edit(q, u"Photo", Variant::FromBytes({7}));
       },
       {u"Update Patient Set Photo=:Photo WHERE PatientID=:W_PatientID",
        u"\"Photo,1,15=\u0007\";\"W_PatientID,1,3=2\";\"$ROWS,4,3=1\""}},
      {"delete",
       [](TqarnBaseQuery& q) { q.Delete(); },
       {u"Delete From Patient WHERE PatientID=:W_PatientID", u"\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\""}},
  };
  for (const Case& c : cases) {
    auto query = Patients();
    c.change(*query);
    EXPECT_EQ(Statements(*query), c.expected) << c.what;
  }
}

// A key parameter is W_ plus the field name, with underscores added until no field has that name,
// ignoring case. With fields w_patientid and W_PatientID_ present, the key PatientID ends up as
// W_PatientID__. Without this a key value and a field value could share one parameter. A trailing
// semicolon in the key list adds no key, and both "*" and an empty list give PatientID here.
TEST_F(PostTest, KeyConditionsNameTheirParametersApartFromEveryField) {
  struct Case {
    const char16_t* keys;
    std::vector<TFieldDef> extra;
    const char16_t* sql;
    const char16_t* params;
  };
  const Case cases[] = {
      {u"*", {}, u"Delete From Patient WHERE PatientID=:W_PatientID", u"\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\""},
      {u"", {}, u"Delete From Patient WHERE PatientID=:W_PatientID", u"\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\""},
      {u"PatientID;Visit;",
       {{u"Visit", ftLargeint}},
       u"Delete From Patient WHERE PatientID=:W_PatientID AND Visit=:W_Visit",
       u"\"W_PatientID,1,3=1\";\"W_Visit,1,25=7\";\"$ROWS,4,3=1\""},
      {u"PatientID",
       {{u"w_patientid", ftInteger}, {u"W_PatientID_", ftInteger}},
       u"Delete From Patient WHERE PatientID=:W_PatientID__",
       u"\"W_PatientID__,1,3=1\";\"$ROWS,4,3=1\""},
      {u"Visit;W_Visit",
       {{u"Visit", ftLargeint}, {u"W_Visit", ftInteger}},
       u"Delete From Patient WHERE Visit=:W_Visit_ AND W_Visit=:W_W_Visit",
       u"\"W_Visit_,1,25=7\";\"W_W_Visit,1,3=8\";\"$ROWS,4,3=1\""},
  };
  for (const Case& c : cases) {
    auto query = Patients(c.extra);
    query->SetiKeyFields(c.keys);
    // Visit gets 7 and the others 8, so the expected texts show which value went to which
    // parameter. CheckPoint then makes these the values as read, which are the ones the key
    // condition uses.
    for (const TFieldDef& def : c.extra) Edit(*query, def.Name.c_str(), def.Name == u"Visit" ? 7 : 8);
    query->CheckPoint();
    query->Delete();
    EXPECT_EQ(Statements(*query), (std::vector<String>{c.sql, c.params})) << ToUtf8(c.keys);
  }
}

// The request error's message, or "(no error)".
String PostErrorOf(const std::function<void()>& run) {
  // Exceptions of other classes are not caught here and fail the calling test.
  try {
    run();
  } catch (const EMWException& e) {
    // An EXPECT, since the ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(e.Code(), MWRequestErrorCode);
    return e.Message();
  }
  return u"(no error)";
}

// CheckPoint turns the appended row into one that counts as read, with PatientID still null. An
// edit or delete of it then needs a key condition that can't be built. The change itself goes
// through; the refusal comes when the statements are written, and it names both the key field and
// the dataset.
TEST_F(PostTest, ARecordWithoutItsKeyIsRefused) {
  const TPostChange changes[] = {
      [](TqarnBaseQuery& q) { Edit(q, u"Name", u"Nobody"); },
      [](TqarnBaseQuery& q) { q.Delete(); },
  };
  for (const TPostChange& change : changes) {
    auto query = Patients();
    query->Append();
    query->FieldByName(u"Name").SetAsString(u"new");
    query->FieldByName(u"Req").SetAsString(u"r");
    query->Post();
    query->CheckPoint();  // read back without its key
    change(*query);
    const String message = PostErrorOf([&] { Statements(*query); });
    EXPECT_TRUE(Pos(u"PatientID", message) > 0 && Pos(u"Patients", message) > 0) << ToUtf8(message);
  }
}

// Table and field names become part of the SQL text and can't travel as parameters, so a space, a
// leading digit, a hyphen or an empty name is refused. The leading semicolon in ";PatientID"
// yields such an empty name, shown as ''.
TEST_F(PostTest, NamesThatAreNotPlainIdentifiersAreRefused) {
  struct Case {
    const char16_t* table;
    const char16_t* keys;
    const char16_t* field;  // an extra field given a value, or null
    const char16_t* name;   // the name the error shows
  };
  const Case cases[] = {
      {u"Patient Data", u"*", nullptr, u"'Patient Data'"},        {u"1Patient", u"PatientID", nullptr, u"'1Patient'"},
      {u"Patient", u"Patient-ID", nullptr, u"'Patient-ID'"},      {u"Patient", u";PatientID", nullptr, u"''"},
      {u"Patient", u"PatientID", u"First Name", u"'First Name'"}, {u"Patient", u"PatientID", u"X=1--", u"'X=1--'"},
  };
  for (const Case& c : cases) {
    std::vector<TFieldDef> extra;
    if (c.field) extra.push_back({c.field, ftString, 10});
    auto query = Patients(extra);
    query->SetiTableName(c.table);
    query->SetiKeyFields(c.keys);
    // Some change is needed for a statement to be written at all; cases without an extra field
    // change Name instead.
    Edit(*query, c.field ? c.field : u"Name", u"v");
    const String message = PostErrorOf([&] { Statements(*query); });
    EXPECT_TRUE(Pos(c.name, message) > 0 && Pos(u"Patients", message) > 0) << ToUtf8(message);
  }
  // A missing table name is reported even though no row has changed. It is caught as the base
  // Exception, and only its message is compared.
  auto query = Patients();
  query->SetiTableName(u"");
  try {
    Statements(*query);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Patients TableName Not Set");
  }
}

// --- Script splitting ---------------------------------------------------------------------------

TEST(SplitSQLScriptTest, CutsAtSemicolonsOutsideTextsNamesCommentsAndBlocks) {
  // Statements are expected without their closing semicolon and without surrounding blanks. Pieces
  // that are empty or hold only comments are dropped, but a comment in front of a statement stays
  // with it.
  struct Case {
    const char16_t* script;
    std::vector<String> statements;
  };
  // A text that is never closed runs to the end of the script. In an execute block, semicolons
  // don't cut until the outer begin has met its end, including those before the begin. Each case
  // counts as an opening too: begin 1, inner begin 2, end 1, case 2, end 1, end 0. Counting only
  // begins would close the block at the end of the case. The word block without a preceding
  // execute starts no block.
  const Case cases[] = {
      {u"insert into A values (1);\r\ninsert into B values ('x;y')",
       {u"insert into A values (1)", u"insert into B values ('x;y')"}},
      {u"insert into T values ('it''s;');x", {u"insert into T values ('it''s;')", u"x"}},
      {u"update \"T;1\" set \"a\"\"b;\" = 1; b", {u"update \"T;1\" set \"a\"\"b;\" = 1", u"b"}},
      {u"a; -- b; c\nd; /* e; f */ g", {u"a", u"-- b; c\nd", u"/* e; f */ g"}},
      {u";; a ;  ; -- end;\n /* x; */ ;", {u"a"}},
      {u"a; 'b; c", {u"a", u"'b; c"}},
      {u"execute block as declare x int = 0; begin x = 1; if (x = 1) then begin x = 2; end "
       u"x = case x when 2 then 3 else 4 end; end; delete from T",
       {u"execute block as declare x int = 0; begin x = 1; if (x = 1) then begin x = 2; end "
        u"x = case x when 2 then 3 else 4 end; end",
        u"delete from T"}},
      {u"EXECUTE /* c; */ BLOCK (P INT = ?) AS BEGIN P = 1; END;b",
       {u"EXECUTE /* c; */ BLOCK (P INT = ?) AS BEGIN P = 1; END", u"b"}},
      {u"execute procedure P; select block from T; end; b",
       {u"execute procedure P", u"select block from T", u"end", u"b"}},
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(iSplitSQLScript(c.script), c.statements) << ToUtf8(c.script);
}

// --- Multi-post ---------------------------------------------------------------------------------

TEST_F(PostTest, OneChangedRowSendsItsStatementItsParametersAndTheAuditKey) {
  // The clock is fixed so that the whole audit key can be compared. The offset counts in days: 1.0
  // moves 17 December 14:30:05.123 to the 18th, giving 20261218143005123.
  SetNowOverride([] { return EncodeDateTime(2026, 12, 17, 14, 30, 5, 123); });
  iMWAuditTimeOffset = 1.0;
  auto query = Patients({{u"MainID", ftInteger}});
  query->SetDatabase(u"Clinic");
  query->Edit();
  // MainID is assigned before Name but follows it in the statement, as the extra field is defined
  // last.
  query->FieldByName(u"MainID").SetAsInteger(77);
  query->FieldByName(u"Name").SetAsString(u"Ann B");  // still being edited: the post posts it

  EXPECT_TRUE(Post.MultiPost({query.get()}, true));
  ASSERT_EQ(Server->Requests.size(), 1u);
  // The second argument of MultiPost picks the function: true gives QARN-POST, false gives
  // QARN-POSTNOLOG as below. The database name follows in upper case.
  EXPECT_EQ(Server->Requests[0].Function, u"QARN-POST|CLINIC");
  // The request holds the statement, its parameters and last the audit key, which consists of the
  // MainID value, table name and key value, then a backspace character and the time.
  EXPECT_EQ(Texts(Server->Requests[0].Args),
            (std::vector<String>{u"Update Patient Set Name=:Name,MainID=:MainID WHERE PatientID=:W_PatientID",
                                 u"\"Name,1,1=Ann B\";\"MainID,1,3=77\";\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\"",
                                 u"*|77|Patient|1\b20261218143005123"}));
  // After an accepted post the rows count as unmodified, and the dataset is released: its controls
  // are enabled again and it no longer points to the post's delta handler.
  EXPECT_FALSE(HasPendingChanges(*query));
  EXPECT_FALSE(query->ControlsDisabled());
  EXPECT_EQ(query->DeltaHandler(), nullptr);

  // Accepted: nothing is left to send, and no request goes.
  EXPECT_TRUE(Post.MultiPost({query.get()}, false));
  EXPECT_EQ(Server->Requests.size(), 1u);
  query->Delete();
  Post.MultiPost({query.get()}, false);
  ASSERT_EQ(Server->Requests.size(), 2u);
  EXPECT_EQ(Server->Requests[1].Function, u"QARN-POSTNOLOG|CLINIC");
}

TEST_F(PostTest, AReplyOtherThanTheEmptyTextFailsAndLeavesTheChangesPending) {
  struct Case {
    Variant reply;
    const char16_t* message;
  };
  // A text that isn't empty is itself the error message. A reply of another type is an error
  // naming that type, and an integer shows as Int64. For the array any request error will do, so
  // its message is null.
  const Case cases[] = {
      {Variant(u"lock conflict on no wait transaction"), u"lock conflict on no wait transaction"},
      {Variant(0), u"The post reply is not a text but Int64."},
      {Variant::Null(), u"The post reply is not a text but Null."},
      {Variant::FromArray({}), nullptr},
  };
  for (const Case& c : cases) {
    auto query = Patients();
    Edit(*query, u"Name", u"Ann B");
    Server->Reply = [&](const std::vector<Variant>&) { return c.reply; };
    const String message = PostErrorOf([&] { Post.MultiPost({query.get()}, true); });
    if (c.message) {
      EXPECT_EQ(message, String(c.message));
    } else {
      EXPECT_NE(message, u"(no error)");
    }
    EXPECT_TRUE(HasPendingChanges(*query));
    EXPECT_EQ(query->DeltaHandler(), nullptr);
    // The post object is shared by all cases, so statements left in its handler after a failure
    // could end up in the next request.
    EXPECT_TRUE(Post.DeltaHandler()->SQLData().empty());
  }
}

TEST_F(PostTest, ADuplicateKeyCarriesTheActionScriptOnBothPaths) {
  struct Case {
    const char* what;
    bool local;
    std::function<Variant(const std::vector<Variant>&)> fail;
    bool rewrapped;
    int code;
    const char16_t* message;
  };
  const String phrase = u"violation of PRIMARY or UNIQUE KEY constraint \"PK_PATIENT\"";
  // A duplicate key is recognised by its code or by the phrase in the message. It is rethrown as
  // ikbmMWException with the action scripts added to the message, so a reader can see what was
  // posted along with the row. The code is kept, except that a plain exception, which has none,
  // gets the duplicate key code. Other failures pass through unchanged.
  const Case cases[] = {
      {"remote, by code", false,
       [](const std::vector<Variant>&) -> Variant { throw EMWException(MWDuplicateKeyErrorCode, u"PK_PATIENT"); }, true,
       MWDuplicateKeyErrorCode, u"PK_PATIENT"},
      {"remote, older peer by message", false,
       [&](const std::vector<Variant>&) -> Variant { throw EMWException(MWRequestErrorCode, phrase); }, true,
       MWRequestErrorCode, phrase.c_str()},
      {"local, by code", true,
       [](const std::vector<Variant>&) -> Variant { throw EMWException(MWDuplicateKeyErrorCode, u"PK_PATIENT"); }, true,
       MWDuplicateKeyErrorCode, u"PK_PATIENT"},
      {"local, plain exception", true, [&](const std::vector<Variant>&) -> Variant { throw Exception(phrase); }, true,
       MWDuplicateKeyErrorCode, phrase.c_str()},
      {"another failure", false,
       [](const std::vector<Variant>&) -> Variant { throw EMWException(335544345, u"lock conflict"); }, false,
       335544345, u"lock conflict"},
  };
  for (const Case& c : cases) {
    auto localState = std::make_shared<TMWTestServerState>();
    // While a local server is set, posts go to it and not to the remote one, so the failing reply
    // is put on whichever of the two this case uses.
    if (c.local) iMWLocalServer = std::make_unique<TMWTestLocalServer>(localState, u"DB");
    (c.local ? localState : Server)->Reply = c.fail;
    auto action = MakeQuery(u"Counter", u"update Stats set N = N + 1");
    auto query = Patients();
    Edit(*query, u"Name", u"Ann B");
    try {
      Post.MultiPost({action.get(), query.get()}, true);
      ADD_FAILURE() << c.what;
    } catch (const EMWException& e) {
      // The rewrapped class is caught as EMWException as well, so only the dynamic type tells the
      // two apart.
      EXPECT_EQ(dynamic_cast<const ikbmMWException*>(&e) != nullptr, c.rewrapped) << c.what;
      EXPECT_EQ(e.Code(), c.code) << c.what;
      const String script = u"update Stats set N = N + 1\r\n;\r\n";
      EXPECT_EQ(e.Message(), c.rewrapped ? c.message + String(u"\r\n") + script : String(c.message)) << c.what;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.what << ": " << ToUtf8(e.Message());
    }
    EXPECT_TRUE(HasPendingChanges(*query)) << c.what;
    // Removed after each case, or the next remote case would still be served locally.
    iMWLocalServer.reset();
  }
}

// A script is split only if splitting is on and it has no parameters. Each statement is followed
// by its parameter text, with "*" where it has none, so two statements make four arguments. A
// script with parameters goes whole, because its one parameter list belongs to the entire text.
TEST_F(PostTest, ActionDatasetsGoAsTheirTextAsTheirStatementsOrWithTheirParameters) {
  struct Case {
    const char16_t* sql;
    bool split;
    std::vector<String> args;  // before the audit key
  };
  const Case cases[] = {
      {u"update Stats set N = N + 1; delete from Log where Kind = 'a;b';\r\n",
       true,
       {u"update Stats set N = N + 1", u"*", u"delete from Log where Kind = 'a;b'", u"*"}},
      {u"update Stats set N = N + 1; delete from Log",
       false,
       {u"update Stats set N = N + 1; delete from Log\r\n", u"*"}},
      {u"update Exam set Name = :Name where ExamID = :ID; delete from Log",
       true,
       {u"update Exam set Name = :Name where ExamID = :ID; delete from Log\r\n", u"\"Name,0,1=Zed\";\"ID,0,3=5\""}},
  };
  for (const Case& c : cases) {
    Server->Requests.clear();
    auto action = MakeQuery(u"Action", c.sql);
    action->SetSplitScripts(c.split);
    if (action->Params().Count() > 0) {
      action->ParamByName(u"Name").SetAsString(u"Zed");
      action->ParamByName(u"ID").SetAsInteger(5);
    }
    EXPECT_TRUE(Post.MultiPost({action.get()}, true));
    ASSERT_EQ(Server->Requests.size(), 1u);
    std::vector<String> sent = Texts(Server->Requests[0].Args);
    ASSERT_FALSE(sent.empty());
    // No table takes part, so MainID, table and key are empty. Only the start is compared since
    // the time after the backspace varies, and the key is then removed to leave the statements.
    EXPECT_TRUE(StartsStr(u"*|||\b", sent.back())) << ToUtf8(sent.back());
    sent.pop_back();
    EXPECT_EQ(sent, c.args) << ToUtf8(c.sql);
  }
}

TEST_F(PostTest, TheTraceHookHearsOfTheFirstGeneratedStatementAndEveryScriptStatement) {
  auto trace = std::make_shared<TRecordingTrace>();
  iMWTraceHook = trace;
  auto action = MakeQuery(u"Action", u"update A set X = 1; update B set Y = 2");
  auto query = Patients();
  query->Delete();
  // The cursor is on the second row after the first delete, so this makes a second generated
  // statement, which the expected trace doesn't contain.
  query->Delete();
  Post.MultiPost({action.get(), query.get()}, true);
  // Parameter values are masked in the trace, even that of $ROWS, while names and statement text
  // stay readable.
  EXPECT_EQ(trace->Lines, (std::vector<String>{u"POST|update A set X = 1|*", u"POST|update B set Y = 2|*",
                                               u"POST|Delete From Patient WHERE PatientID=:W_PatientID|"
                                               u"\"W_PatientID,1,3=***\";\"$ROWS,4,3=***\""}));
}

TEST_F(PostTest, StatementsKeepEveryCharacterAndGoAsBytesInParameterModeTwo) {
  auto query = Patients();
  Edit(*query, u"Name", u"Zo\u00eb \u03a9");
  Post.MultiPost({query.get()}, true);
  ASSERT_EQ(Server->Requests.size(), 1u);
  EXPECT_EQ(VarToStr(Server->Requests[0].Args[1]),
            u"\"Name,1,1=Zo\u00eb \u03a9\";\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\"");

  iMWParamMode = 2;
  Edit(*query, u"Name", u"Zo\u00eb");
  Post.MultiPost({query.get()}, true);
  ASSERT_EQ(Server->Requests.size(), 2u);
  const std::vector<Variant>& args = Server->Requests[1].Args;
  ASSERT_EQ(args.size(), 3u);
  ASSERT_TRUE(args[0].IsByteArray() && args[1].IsByteArray());
  const String params = u"\"Name,1,1=Zo\u00eb\";\"W_PatientID,1,3=1\";\"$ROWS,4,3=1\"";
  EXPECT_EQ(args[1].Bytes(), TBytes(params.begin(), params.end()));
  EXPECT_FALSE(args[2].IsByteArray());  // the audit key

  // Omega is U+03A9, decimal 937, which doesn't fit in a byte. The post is refused before a
  // request goes out, the error shows the character's number and the dataset, and the change stays
  // pending.
  Edit(*query, u"Name", u"\u03a9");
  const String message = PostErrorOf([&] { Post.MultiPost({query.get()}, true); });
  EXPECT_TRUE(Pos(u"#937", message) > 0 && Pos(u"Patients", message) > 0) << ToUtf8(message);
  EXPECT_EQ(Server->Requests.size(), 2u);
  EXPECT_TRUE(HasPendingChanges(*query));
}

// Lines comes before its master in the post, and Exams has no change of its own, yet the key is
// taken from Exams: MainID 77, key 5. The list order therefore doesn't decide, and a dataset can
// take part just to supply the audit key.
TEST_F(PostTest, TheAuditKeyComesFromTheMainDatasetOfTheMasterChains) {
  auto exams = MakeQuery(u"Exams", u"select * from Exam");
  exams->SetiTableName(u"Exam");
  exams->FieldDefs().Add(u"ExamID", ftInteger);
  exams->FieldDefs().Add(u"MainID", ftInteger);
  exams->OpenNoFetch();
  exams->AddRow({5, 77});
  auto lines = MakeQuery(u"Lines", u"select * from ExamLine");
  lines->SetiTableName(u"ExamLine");
  lines->FieldDefs().Add(u"ExamLineID", ftInteger);
  lines->FieldDefs().Add(u"MainID", ftInteger);
  lines->OpenNoFetch();
  lines->AddRow({9, 1});
  lines->AddRow({10, 1});
  lines->SetiMasterDataSet(exams.get());
  lines->First();
  lines->Delete();
  auto other = MakeQuery(u"Other", u"select * from Other");  // no MainID, not in a chain
  other->SetiTableName(u"Other");
  other->FieldDefs().Add(u"OtherID", ftInteger);
  other->OpenNoFetch();

  Post.MultiPost({other.get(), lines.get(), exams.get()}, true);
  ASSERT_EQ(Server->Requests.size(), 1u);
  EXPECT_TRUE(StartsStr(u"*|77|Exam|5\b", VarToStr(Server->Requests[0].Args.back())));

  // Without its master in the post, the first chain top that has a MainID.
  Edit(*lines, u"MainID", 2);
  Post.MultiPost({other.get(), lines.get()}, true);
  ASSERT_EQ(Server->Requests.size(), 2u);
  EXPECT_TRUE(StartsStr(u"*|2|ExamLine|10\b", VarToStr(Server->Requests[1].Args.back())));

  // With none that has one, the top of the first dataset's chain.
  auto visits = MakeQuery(u"Visits", u"select * from Visit");
  visits->SetiTableName(u"Visit");
  visits->FieldDefs().Add(u"VisitID", ftInteger);
  visits->OpenNoFetch();
  visits->AddRow({4});
  other->SetiMasterDataSet(visits.get());
  // The delete gives the post something to send but leaves Visits without a row. The row added
  // next supplies the current key, 3, while the MainID part stays empty.
  visits->Delete();
  visits->AddRow({3});
  Post.MultiPost({other.get(), visits.get()}, true);
  ASSERT_EQ(Server->Requests.size(), 3u);
  EXPECT_TRUE(StartsStr(u"*||Visit|3\b", VarToStr(Server->Requests[2].Args.back())))
      << ToUtf8(VarToStr(Server->Requests[2].Args.back()));
}

TEST_F(PostTest, NothingToSendIsSuccessWithoutARequestAndSettingsAreRequired) {
  auto query = Patients();
  EXPECT_TRUE(Post.MultiPost({query.get()}, true));
  EXPECT_TRUE(Post.MultiPost({}, true));
  EXPECT_TRUE(Server->Requests.empty());

  Edit(*query, u"Name", u"Ann B");
  // Each of the two refusals lacks just one setting, first the stream format and then the
  // connection pool. The same edited dataset serves both, since a refused post keeps its changes.
  TqarnMWMultiPost noFormat(nullptr);
  EXPECT_EQ(PostErrorOf([&] { noFormat.MultiPost({query.get()}, true); }), u"TransportStreamFormat not specified.");
  query->SetConnectionPool(nullptr);
  EXPECT_EQ(PostErrorOf([&] { Post.MultiPost({query.get()}, true); }), u"No Session Or Connection Pool Defined");
  EXPECT_TRUE(Server->Requests.empty());
  EXPECT_TRUE(HasPendingChanges(*query));
}

TEST_F(PostTest, TheAuditRunRecordsModificationsInsteadOfPosting) {
  auto query = Patients({{u"Code", ftString, 60}});
  Edit(*query, u"Code", u"abc");
  query->Next();
  Edit(*query, u"Code", u"bcd");
  // Makes abc and bcd the codes as read, so that the later edit to abd has an original key to be
  // recorded under.
  query->CheckPoint();
  query->First();
  query->SetiKeyFields(u"Code");
  query->Edit();
  query->FieldByName(u"Name").SetAsString(u"Ann B");
  query->FieldByName(u"Skip").SetAsString(u"ignored");
  query->FieldByName(u"Code").SetAsString(u"abd");
  query->Post();
  query->Next();
  query->Delete();  // deletions are not recorded
  for (const char16_t* name : {u"Cy", u"Di"}) {
    query->Append();
    query->FieldByName(u"Name").SetAsString(name);
    query->FieldByName(u"Req").SetAsString(u"r");
    query->Post();
  }
  auto action = MakeQuery(u"Action", u"update Stats set N = N + 1");

  // One update and two inserts make three entries; the delete and the action dataset add none, and
  // nothing is sent.
  const auto tables = Post.GetDeltaHandlerForAudit({action.get(), query.get()});
  EXPECT_TRUE(Server->Requests.empty());
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0]->TableName, u"Patient");
  // The original key value identifies the record, although the same edit changed Code to abd.
  EXPECT_EQ(tables[0]->TableID, u"'abc'");
  EXPECT_FALSE(tables[0]->NewRecord);
  ASSERT_EQ(tables[0]->Fields.size(), 2u);
  EXPECT_EQ(tables[0]->Fields[0].FieldName, u"Name");
  EXPECT_EQ(tables[0]->Fields[0].FieldType, ftString);
  EXPECT_EQ(tables[0]->Fields[0].OrigValue, Variant(u"Ann"));
  EXPECT_EQ(tables[0]->Fields[0].NewValue, Variant(u"Ann B"));
  EXPECT_EQ(tables[0]->Fields[1].FieldName, u"Code");
  for (size_t i = 1; i < 3; ++i) {  // each new record has its own entry
    EXPECT_TRUE(tables[i]->NewRecord);
    // Code is the key and was left empty, so both new records show NULL. They must still not be
    // merged into one entry.
    EXPECT_EQ(tables[i]->TableID, u"NULL");
    ASSERT_EQ(tables[i]->Fields.size(), 2u);
    EXPECT_EQ(tables[i]->Fields[0].NewValue, Variant(i == 1 ? u"Cy" : u"Di"));
  }
  EXPECT_TRUE(HasPendingChanges(*query));
  EXPECT_FALSE(Post.DeltaHandler()->StoresModifications());
  EXPECT_TRUE(Post.DeltaHandler()->ModifiedFields().empty());

  // The audit run leaves the handler writing statements again.
  EXPECT_TRUE(Post.MultiPost({query.get()}, true));
  ASSERT_EQ(Server->Requests.size(), 1u);
  // One update, one delete and two inserts, each with its parameter text, plus the audit key: nine
  // arguments.
  EXPECT_EQ(Server->Requests[0].Args.size(), 4u * 2 + 1);
}

TEST_F(PostTest, TheAuditTableIDShowsTheFirstKeyAsAnInlineLiteral) {
  struct Case {
    TFieldType type;
    Variant value;
    const char16_t* expected;
  };
  // Texts of up to 50 characters appear as quoted literals. A longer text, one with a quote or a
  // character beyond ASCII, and a boolean show the parameter name instead. 9007199254740993 is
  // 2^53 + 1, which a double can't hold, so a detour through floating point would show.
  // Milliseconds are padded to three digits: 7 gives .007.
  const Case cases[] = {
      {ftString, Variant(String(50, u'x')), nullptr},
      {ftString, Variant(String(51, u'x')), u":W_K"},
      {ftString, Variant(u"O'Hara"), u":W_K"},
      {ftString, Variant(u"Zo\u00eb"), u":W_K"},
      {ftInteger, Variant(42), u"42"},
      {ftLargeint, Variant(std::int64_t(9007199254740993)), u"9007199254740993"},
      {ftFloat, Variant(1.25), u"1.25"},
      {ftDate, Variant::FromDate(EncodeDate(2026, 12, 17)), u"'2026-12-17'"},
      {ftDateTime, Variant::FromDate(EncodeDateTime(2026, 12, 17, 8, 5, 9, 7)), u"'2026-12-17 08:05:09.007'"},
      {ftBoolean, Variant(true), u":W_K"},
  };
  for (const Case& c : cases) {
    auto owned = MakeQuery(u"Q", u"select * from T");
    TqarnBaseQuery& query = *owned;
    query.SetiTableName(u"T");
    query.SetiKeyFields(u"K");
    query.FieldDefs().Add(u"K", c.type, c.type == ftString ? 60 : 0);
    query.FieldDefs().Add(u"V", ftInteger);
    query.OpenNoFetch();
    query.AddRow({c.value, 1});
    query.Edit();
    // Changing a field other than the key produces an audit entry while K keeps the value under
    // test.
    query.FieldByName(u"V").SetAsInteger(2);
    query.Post();
    const auto tables = Post.GetDeltaHandlerForAudit({&query});
    ASSERT_EQ(tables.size(), 1u);
    // The null case stands for the 50-character text, whose literal is built here rather than
    // written out in the table.
    const String expected = c.expected ? String(c.expected) : u"'" + String(50, u'x') + u"'";
    EXPECT_EQ(tables[0]->TableID, expected) << int(c.type);
  }
}

}  // namespace
