#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/iTqarnMWQuery.h"
#include "base/utils/uTiLoggerDefault.h"
#include "data/idmMWLocal.h"
#include "platform/rtl/SysDates.h"
#include "tests/platform/firebird/FBTestDatabase.h"

namespace {

const char16_t* const PatientTable =
    u"CREATE TABLE PATIENT (PATIENTID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(60), SMALLV SMALLINT, "
    u"BIGV BIGINT, REALV DOUBLE PRECISION, AMOUNT NUMERIC(18,4), BORN DATE, SEEN TIME, VISITED TIMESTAMP, "
    u"NOTE BLOB SUB_TYPE TEXT, PICTURE BLOB SUB_TYPE BINARY, ACTIVE SMALLINT)";

String Packed(std::initializer_list<const char16_t*> items) {
  String text;
  for (const char16_t* item : items) text += (text.empty() ? u"" : u";") + String(u"\"") + item + u"\"";
  return text.empty() ? String(u"*") : text;
}

Variant FetchItem(bool loadDefs, const String& sql, const String& params) {
  return Variant::FromArray({Variant(loadDefs), Variant(sql), Variant(params)});
}

// The in-process server over a scratch database registered as "Clinic", and the client side set
// up as the program does: the data units started, the server as the process's local server.
class LocalServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    iTqarnMWQuery_Initialize();
    fb.Run({PatientTable});
    auto server = std::make_unique<TdmMWLocal>(nullptr);
    server->RegisterDatabase(u"Clinic", fb.Database);
    Server = server.get();
    iMWLocalServer = std::move(server);
  }
  void TearDown() override {
    iTqarnMWQuery_Finalize();
    iTqarnMWClient_Finalize();
  }

  Variant Call(const String& function, const std::vector<Variant>& args) {
    Variant result;
    LocalMWRequest(*Server, u"KBMMW_QUERY", u"kbmMW_1.0", result, args, function);
    return result;
  }
  Variant Post(std::vector<Variant> args) { return Call(u"QARN-POST|CLINIC", args); }

  // A query of the local database; served locally, so the pool is never asked.
  std::unique_ptr<TqarnBaseQuery> Query(const String& sql) {
    auto query = std::make_unique<TqarnBaseQuery>(nullptr);
    query->SetName(u"Q");
    query->SetDatabase(u"Clinic");
    query->SetConnectionPool(&Pool);
    query->SetiLoadFieldDefs(true);
    query->SetSQLText(sql);
    return query;
  }

  std::vector<String> Names() {
    auto q = Query(u"select NAME from PATIENT order by PATIENTID");
    q->Open();
    std::vector<String> names;
    for (q->First(); !q->Eof(); q->Next()) names.push_back(q->Fields()[0].AsString());
    return names;
  }

  String ErrorOf(const std::function<void()>& run, int* code = nullptr) {
    try {
      run();
    } catch (const EMWException& e) {
      if (code) *code = e.Code();
      return e.Message();
    } catch (const Exception& e) {
      return u"(not a request error) " + e.Message();
    }
    return u"(no error)";
  }

  TFBTestDatabase fb;
  TdmMWLocal* Server = nullptr;
  TMWClientConnectionPool Pool{nullptr};
};

TEST_F(LocalServerTest, EveryMappedTypeTravelsThroughAPostAndAFetch) {
  const String insert =
      u"insert into PATIENT (PATIENTID, NAME, SMALLV, BIGV, REALV, AMOUNT, BORN, SEEN, VISITED, NOTE, PICTURE, "
      u"ACTIVE) values (:PATIENTID, :NAME, :SMALLV, :BIGV, :REALV, :AMOUNT, :BORN, :SEEN, :VISITED, :NOTE, "
      u":PICTURE, :ACTIVE)";
  const String params =
      Packed({u"PATIENTID,1,3=1", u"NAME,1,24=Zo\u00eb \U0001F600 O'Brien", u"SMALLV,1,2=-32768",
              u"BIGV,1,25=9007199254740993", u"REALV,1,6=0.30000000000000004", u"AMOUNT,1,8=12345678901234.5678",
              u"BORN,1,9=19991231000000000", u"SEEN,1,10=18991230235958999", u"VISITED,1,11=20261217143005123",
              u"NOTE,1,16=line 1\r\nline 2", u"PICTURE,1,15=\x01\x02\xff", u"ACTIVE,1,5=True"});
  EXPECT_EQ(VarToStr(Post({Variant(insert), Variant(params), Variant(u"audit")})), u"");

  auto q = Query(u"select * from PATIENT");
  q->Open();
  ASSERT_EQ(q->RecordCount(), 1);
  struct Column {
    const char16_t* name;
    TFieldType type;
    const char16_t* text;
  };
  const Column columns[] = {
      {u"PATIENTID", ftInteger, u"1"},       {u"NAME", ftString, u"Zo\u00eb \U0001F600 O'Brien"},
      {u"SMALLV", ftSmallint, u"-32768"},    {u"BIGV", ftLargeint, u"9007199254740993"},
      {u"AMOUNT", ftBCD, nullptr},           {u"NOTE", ftMemo, u"line 1\r\nline 2"},
      {u"PICTURE", ftBlob, u"\x01\x02\xff"}, {u"ACTIVE", ftSmallint, u"-1"},
  };
  for (const Column& c : columns) {
    const TField& field = q->FieldByName(c.name);
    EXPECT_EQ(field.DataType(), c.type) << ToUtf8(c.name);
    if (c.text) {
      EXPECT_EQ(field.AsString(), String(c.text)) << ToUtf8(c.name);
    }
  }
  EXPECT_EQ(q->FieldByName(u"AMOUNT").AsCurrency(), Currency::FromRaw(123456789012345678));
  EXPECT_EQ(q->FieldByName(u"REALV").AsFloat(), 0.1 + 0.2);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd", q->FieldByName(u"BORN").AsDateTime()), u"1999-12-31");
  EXPECT_EQ(FormatDateTime(u"hh:nn:ss.zzz", q->FieldByName(u"SEEN").AsDateTime()), u"23:59:58.999");
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", q->FieldByName(u"VISITED").AsDateTime()),
            u"2026-12-17 14:30:05.123");
}

TEST_F(LocalServerTest, AFetchSendsOneResultPerQueryWithOrWithoutDefinitions) {
  fb.Run({u"insert into PATIENT (PATIENTID, NAME) values (1, 'Ann')",
          u"insert into PATIENT (PATIENTID, NAME) values (2, 'Bob')"});
  const Variant reply =
      Call(u"qarn-fetch|clinic",
           {FetchItem(true, u"select NAME from PATIENT", u"*"),
            FetchItem(false, u"select NAME from PATIENT where PATIENTID = :ID", Packed({u"ID,1,3=2"}))});
  ASSERT_EQ(reply.ArrayCount(), 2);
  TBinaryStreamFormat format;
  const TDataPacket all = format.Read(reply.Items()[0].Bytes());
  EXPECT_TRUE(all.HasDefinitions);
  EXPECT_EQ(all.Rows.size(), 2u);
  const TDataPacket one = format.Read(reply.Items()[1].Bytes());
  EXPECT_FALSE(one.HasDefinitions);
  ASSERT_EQ(one.Rows.size(), 1u);
  EXPECT_EQ(VarToStr(one.Rows[0][0]), u"Bob");
}

TEST_F(LocalServerTest, APostIsOneTransaction) {
  const String insert = u"insert into PATIENT (PATIENTID, NAME) values (:PATIENTID, :NAME)";
  int code = 0;
  const String message = ErrorOf(
      [&] {
        Post({Variant(insert), Variant(Packed({u"PATIENTID,1,3=1", u"NAME,1,1=Ann"})), Variant(u"bad sql here"),
              Variant(u"*")});
      },
      &code);
  EXPECT_EQ(code, MWRequestErrorCode);
  EXPECT_NE(Pos(u"\r\nbad sql here", message), 0) << ToUtf8(message);
  EXPECT_TRUE(Names().empty());

  // Three arguments are one statement and the audit key; four are two statements.
  Post({Variant(insert), Variant(Packed({u"PATIENTID,1,3=1", u"NAME,1,1=Ann"})), Variant(u"audit")});
  EXPECT_EQ(Names(), std::vector<String>{u"Ann"});
  Post({Variant(insert), Variant(Packed({u"PATIENTID,1,3=2", u"NAME,1,1=Bob"})), Variant(insert),
        Variant(Packed({u"PATIENTID,1,3=3", u"NAME,1,1=Cy"}))});
  EXPECT_EQ(Names(), (std::vector<String>{u"Ann", u"Bob", u"Cy"}));
}

TEST_F(LocalServerTest, AStatementRunAgainTakesOnlyTheValuesItsTextGives) {
  const String insert = u"insert into PATIENT (PATIENTID, NAME) values (:PATIENTID, :NAME)";
  Post({Variant(insert), Variant(Packed({u"PATIENTID,1,3=1", u"NAME,1,1=Ann"})), Variant(insert),
        Variant(Packed({u"PATIENTID,1,3=2"}))});
  auto q = Query(u"select NAME from PATIENT where PATIENTID = 2");
  q->Open();
  EXPECT_TRUE(q->Fields()[0].IsNull());
  // And across requests: the prepared statement is used again in the next transaction.
  Post({Variant(insert), Variant(Packed({u"PATIENTID,1,3=3", u"NAME,1,1=Cy"}))});
  EXPECT_EQ(Names(), (std::vector<String>{u"Ann", u"", u"Cy"}));
}

TEST_F(LocalServerTest, ADuplicateKeyIsToldByItsCode) {
  fb.Run({u"insert into PATIENT (PATIENTID, NAME) values (1, 'Ann')"});
  int code = 0;
  const String message = ErrorOf(
      [&] {
        Post({Variant(u"insert into PATIENT (PATIENTID) values (:PATIENTID)"), Variant(Packed({u"PATIENTID,1,3=1"}))});
      },
      &code);
  EXPECT_EQ(code, MWDuplicateKeyErrorCode);
  EXPECT_NE(Pos(u"violation of PRIMARY or UNIQUE KEY constraint", message), 0) << ToUtf8(message);
}

TEST_F(LocalServerTest, AStatementThatMustTouchARowFailsWhenTheRowIsGone) {
  fb.Run({u"insert into PATIENT (PATIENTID, NAME) values (1, 'Ann')"});
  const String update = u"update PATIENT set NAME = :NAME where PATIENTID = :W_PATIENTID";
  const auto post = [&](const char16_t* key) {
    Post({Variant(update), Variant(Packed({u"NAME,1,1=Changed", key, u"$ROWS,4,3=1"}))});
  };
  post(u"W_PATIENTID,1,3=1");
  EXPECT_EQ(Names(), std::vector<String>{u"Changed"});
  fb.Run({u"delete from PATIENT"});
  const String message = ErrorOf([&] { post(u"W_PATIENTID,1,3=1"); });
  EXPECT_NE(Pos(u"changed 0 rows instead of 1", message), 0) << ToUtf8(message);
  // Without the expectation an update of nothing is no error (action scripts may do so).
  Post({Variant(update), Variant(Packed({u"NAME,1,1=x", u"W_PATIENTID,1,3=9"}))});
}

TEST_F(LocalServerTest, BooleansAreSmallintMinusOne) {
  Post({Variant(u"insert into PATIENT (PATIENTID, ACTIVE) values (1, :A)"), Variant(Packed({u"A,1,5=true"}))});
  Post({Variant(u"insert into PATIENT (PATIENTID, ACTIVE) values (2, :A)"), Variant(Packed({u"A,1,5=no"}))});
  auto q = Query(u"select ACTIVE from PATIENT order by PATIENTID");
  q->Open();
  EXPECT_EQ(q->Fields()[0].AsInteger(), -1);
  q->Next();
  EXPECT_EQ(q->Fields()[0].AsInteger(), 0);
}

TEST_F(LocalServerTest, RepeatedAndQuotedParameterNames) {
  Post({Variant(u"insert into PATIENT (PATIENTID, SMALLV, NAME) values (:ID, :ID, ':ID -- not a parameter')"),
        Variant(Packed({u"id,1,3=7"}))});
  auto q = Query(u"select PATIENTID, SMALLV, NAME from PATIENT");
  q->Open();
  EXPECT_EQ(q->Fields()[0].AsInteger(), 7);
  EXPECT_EQ(q->Fields()[1].AsInteger(), 7);
  EXPECT_EQ(q->Fields()[2].AsString(), u":ID -- not a parameter");
}

TEST_F(LocalServerTest, ValuesAndNamesCannotChangeTheStatement) {
  const char16_t* evil = u"NAME,1,1=x'); delete from PATIENT; --";
  Post({Variant(u"insert into PATIENT (PATIENTID, NAME) values (1, :NAME)"), Variant(Packed({evil}))});
  Post({Variant(u"insert into PATIENT (PATIENTID, NAME) values (2, 'two')"), Variant(u"*")});
  EXPECT_EQ(Names(), (std::vector<String>{u"x'); delete from PATIENT; --", u"two"}));
  // An item naming no parameter of the statement is refused, whatever it holds.
  EXPECT_NE(
      ErrorOf([&] {
        Post({Variant(u"insert into PATIENT (PATIENTID) values (3)"), Variant(Packed({u"ID) values (4); --,1,3=1"}))});
      }),
      u"(no error)");
  EXPECT_EQ(Names().size(), 2u);
}

TEST_F(LocalServerTest, StatementsOfTheWrongKindAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"delete as a fetch", [&] { Call(u"QARN-FETCH|Clinic", {FetchItem(true, u"delete from PATIENT", u"*")}); }},
      {"DDL as a post",
       [&] {
         Post({Variant(u"drop table PATIENT"), Variant(u"*")});
       }},
      {"select as a post",
       [&] {
         Post({Variant(u"select * from PATIENT"), Variant(u"*")});
       }},
      {"unknown function", [&] { Call(u"QARN-DROP|Clinic", {}); }},
      {"unregistered database", [&] { Call(u"QARN-FETCH|Other", {}); }},
      {"a fetch item that is no item", [&] { Call(u"QARN-FETCH|Clinic", {Variant(u"select 1")}); }},
      {"an array as statement text",
       [&] {
         Post({Variant::FromArray({Variant(1)}), Variant(u"*")});
       }},
  };
  fb.Run({u"insert into PATIENT (PATIENTID, NAME) values (1, 'Ann')"});
  for (const Case& c : cases) {
    int code = 0;
    const String message = ErrorOf(c.run, &code);
    EXPECT_EQ(code, MWRequestErrorCode) << c.what << ": " << ToUtf8(message);
  }
  EXPECT_EQ(Names(), std::vector<String>{u"Ann"});
}

TEST_F(LocalServerTest, ArgumentTexts) {
  EXPECT_EQ(iMWArgumentText(Variant::Null()), u"");
  EXPECT_EQ(iMWArgumentText(Variant(12)), u"12");
  EXPECT_EQ(iMWArgumentText(Variant::FromBytes({' ', 'a', 0xE9, ' '})), u"a\u00e9");
  EXPECT_EQ(ErrorOf([] { iMWArgumentText(Variant::FromArray({})); }),
            u"ByteVariant: passed variant does not contain a 1-dimensional array!");
}

TEST_F(LocalServerTest, QueriesAndPostsOfTheClientAreServedLocally) {
  fb.Run({u"insert into PATIENT (PATIENTID, NAME) values (1, 'Ann')"});
  auto q = Query(u"select PATIENTID, NAME from PATIENT");
  q->SetiTableName(u"PATIENT");
  q->SetiKeyFields(u"PATIENTID");
  q->Open();
  q->Edit();
  q->FieldByName(u"NAME").SetAsString(u"Anna");
  q->Post();
  q->Append();
  q->FieldByName(u"PATIENTID").SetAsInteger(2);
  q->FieldByName(u"NAME").SetAsString(u"Bob");
  q->Post();
  ASSERT_NE(iMWPostClient, nullptr);
  EXPECT_TRUE(iMWPostClient->MultiPost({q.get()}, true));
  EXPECT_EQ(Names(), (std::vector<String>{u"Anna", u"Bob"}));

  // The row changed by someone else meanwhile: the post fails, nothing is lost on our side.
  q->First();
  q->Edit();
  q->FieldByName(u"NAME").SetAsString(u"Ann again");
  q->Post();
  fb.Run({u"delete from PATIENT where PATIENTID = 1"});
  EXPECT_THROW(iMWPostClient->MultiPost({q.get()}, true), EMWException);
  EXPECT_EQ(q->UpdateStatus(), usModified);
  EXPECT_EQ(Names(), std::vector<String>{u"Bob"});
}

// --- The remote target through a Firebird server ----------------------------------------------
// These run only under the script that starts a private server (the data_remote_tests test).

class RemoteTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* remote = std::getenv("LUMETRIX_FB_REMOTE");
    const char* password = std::getenv("LUMETRIX_FB_REMOTE_PASSWORD");
    if (!remote || !password) GTEST_SKIP() << "no Firebird server: run through data/with_firebird_server.sh";
    // A database of each test's own: the server's folder outlives the tests.
    Remote = FromUtf8(remote) + FromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + u".fdb";
    iTqarnMWQuery_Initialize();
    iMWCredentials().UserName = u"SYSDBA";
    iMWCredentials().Password.Assign(FromUtf8(password));
    Direct.Database = Remote;
    Direct.Embedded = false;
    Direct.ForcedWrites = false;
    Direct.Password.Assign(FromUtf8(password));
    Setup.Create(Direct);
    TFBTransaction t(Setup);
    t.StartTransaction();
    TFBStatement s(Setup, t);
    s.SetSQL(PatientTable);
    s.ExecSQL();
    t.Commit();
    Pool.SetConnectionFactory([this] { return std::make_unique<TiMWFirebirdTarget>(u"Clinic", Remote); });
    iMWFetchClient->SetConnectionPool(&Pool);
  }
  void TearDown() override {
    if (Remote.empty()) return;  // skipped
    // A test that stopped the server leaves it running for the next one.
    Server("resume");
    Server("start");
    iTqarnMWQuery_Finalize();
    iTqarnMWClient_Finalize();
  }

  // The query of the remote tests over the pool.
  std::unique_ptr<TqarnBaseQuery> RemoteQuery() {
    auto q = std::make_unique<TqarnBaseQuery>(nullptr);
    q->SetName(u"Remote");
    q->SetDatabase(u"Clinic");
    q->SetConnectionPool(&Pool);
    q->SetiLoadFieldDefs(true);
    q->SetiTableName(u"PATIENT");
    q->SetiKeyFields(u"PATIENTID");
    q->SetSQLText(u"select PATIENTID, NAME from PATIENT order by PATIENTID");
    return q;
  }
  static void AddPatient(TqarnBaseQuery& q, int id, const String& name) {
    q.Append();
    q.FieldByName(u"PATIENTID").SetAsInteger(id);
    q.FieldByName(u"NAME").SetAsString(name);
    q.Post();
  }
  // The names in the table as the server has them, read over an attachment of its own.
  std::vector<String> NamesOnTheServer() {
    TFBDatabase fresh;
    fresh.Open(Direct);
    TFBTransaction t(fresh);
    t.StartTransaction();
    TFBStatement s(fresh, t);
    s.SetSQL(u"select NAME from PATIENT order by PATIENTID");
    s.Open();
    std::vector<String> names;
    while (s.Next()) names.push_back(VarToStr(s.Row()[0]));
    return names;
  }
  // Runs the script's control of the server (kill, start, pause, resume).
  // Posts the query's changes over a connection the server has lost: the post must fail and say
  // so. The error's message, for what else a test expects of it.
  String PostOverALostConnection(TqarnBaseQuery& q) {
    try {
      iMWPostClient->MultiPost({&q}, false);
      ADD_FAILURE() << "a post on a lost connection succeeded";
    } catch (const EMWConnectionLost& e) {
      EXPECT_NE(e.Message().find(u"The connection to the database server was lost."), String::npos)
          << ToUtf8(e.Message());
      return e.Message();
    }
    return String();
  }
  static void Server(const char* what) {
    const char* control = std::getenv("LUMETRIX_FB_CONTROL");
    ASSERT_NE(control, nullptr) << "run through data/with_firebird_server.sh";
    ASSERT_EQ(std::system((std::string(control) + " " + what).c_str()), 0) << what;
  }

  String Remote;
  TFBAttachOptions Direct;  // the test's own attachments to its database, past the data layer
  TFBDatabase Setup;
  TMWClientConnectionPool Pool{nullptr};
};

// Kills the server in the middle of the session and starts it again: the post that meets the dead
// connection fails clearly and keeps its changes, and once the server is back the same pool fetches
// and posts again (a fetch on a dead pooled connection is sent once more on a fresh one).
TEST_F(RemoteTargetTest, ThePoolRecoversAfterTheServerRestarts) {
  Setup.Close();  // the server's restart would cut it anyway
  auto q = RemoteQuery();
  q->Open();
  AddPatient(*q, 1, u"Ann");
  ASSERT_TRUE(iMWPostClient->MultiPost({q.get()}, false));
  ASSERT_EQ(Pool.ConnectionCount(), 1);

  Server("kill");
  AddPatient(*q, 2, u"Bob");
  const String lost = PostOverALostConnection(*q);
  EXPECT_NE(lost.find(u"The changes are kept"), String::npos) << ToUtf8(lost);
  EXPECT_EQ(Pool.ConnectionCount(), 0);  // dropped
  EXPECT_EQ(q->UpdateStatus(), usInserted);
  // While the server is down, a fetch fails at once and clearly.
  auto other = RemoteQuery();
  EXPECT_THROW(other->Open(), EMWConnectionLost);

  Server("start");
  // The post is not sent again by itself; the next one goes through on a fresh connection.
  ASSERT_TRUE(iMWPostClient->MultiPost({q.get()}, false));
  EXPECT_EQ(q->UpdateStatus(), usUnmodified);

  // Another restart between requests: the fetch meets the dead pooled connection and is retried.
  Server("kill");
  Server("start");
  q->Close();
  q->Open();
  ASSERT_EQ(q->RecordCount(), 2);
  q->Last();
  EXPECT_EQ(q->FieldByName(u"NAME").AsString(), u"Bob");
  EXPECT_EQ(Pool.ConnectionCount(), 1);
}

// A post is never sent twice. Between two posts the server is killed and started again: the
// post meets the connection the server lost and fails, and writes nothing, though a fresh
// connection to the server that is back would take it. Posted again, its row is written once.
TEST_F(RemoteTargetTest, APostOnALostConnectionIsNotSentAgain) {
  Setup.Close();  // the server's restart would cut it anyway
  auto q = RemoteQuery();
  q->Open();
  AddPatient(*q, 1, u"Ann");
  ASSERT_TRUE(iMWPostClient->MultiPost({q.get()}, false));

  Server("kill");
  Server("start");
  AddPatient(*q, 2, u"Bob");
  PostOverALostConnection(*q);
  EXPECT_EQ(NamesOnTheServer(), std::vector<String>{u"Ann"});
  EXPECT_EQ(q->UpdateStatus(), usInserted);

  ASSERT_TRUE(iMWPostClient->MultiPost({q.get()}, false));
  EXPECT_EQ(NamesOnTheServer(), (std::vector<String>{u"Ann", u"Bob"}));
}

// A server that takes longer than the request time-out: the connection is cut, the error says so,
// and the next request, once the server answers again, works on a fresh connection.
TEST_F(RemoteTargetTest, ARequestTheServerDoesNotAnswerTimesOut) {
  Pool.SetConnectionFactory([this] {
    auto target = std::make_unique<TiMWFirebirdTarget>(u"Clinic", Remote);
    target->SetRequestTimeout(1);
    return target;
  });
  auto q = RemoteQuery();
  q->Open();
  Server("pause");
  q->Close();
  const auto started = std::chrono::steady_clock::now();
  try {
    q->Open();
    ADD_FAILURE() << "a fetch from a paused server succeeded";
  } catch (const EMWTimeout& e) {
    EXPECT_EQ(e.Message(), u"The database server did not answer within 1 second; the connection was closed.");
  }
  Server("resume");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(Pool.ConnectionCount(), 0);
  q->Close();
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
}

// The client is told that the database is not there; the server's path of it goes to the log.
TEST_F(RemoteTargetTest, AMissingDatabaseIsNotAvailableWithoutItsPath) {
  uTiLogger_Initialize();
  uTiLoggerDefault_Initialize();
  TMWClientConnectionPool missing(nullptr);
  const String path = Remote + u".missing.fdb";
  missing.SetConnectionFactory([&] { return std::make_unique<TiMWFirebirdTarget>(u"Clinic", path); });
  auto q = RemoteQuery();
  q->SetConnectionPool(&missing);
  try {
    q->Open();
    ADD_FAILURE() << "opened a missing database";
  } catch (const EMWException& e) {
    EXPECT_EQ(e.Message(), u"The database \"Clinic\" is not available.");
  }
  const String serverPath = Copy(path, Pos(u"/tmp/", path));
  bool logged = false;
  for (int i = 0; i < 200 && !logged; ++i) {  // the logger's worker writes a moment later
    std::vector<String> lines;
    if (DefaultLogger().TryGetRingBufferLogs(100, lines))
      for (const String& line : lines) logged = logged || line.find(serverPath) != String::npos;
    if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(logged) << ToUtf8(serverPath);
  uTiLoggerDefault_Finalize();
  uTiLogger_Finalize();
}

// A listener on loopback that takes connections and never answers: the connection attempt gives
// up after the connect time-out with an error that says so.
TEST(SilentServerTest, AServerThatNeverAnswersTimesOutOnConnecting) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const String remote = u"inet://127.0.0.1:" + IntToStr(ntohs(address.sin_port)) + u"//nowhere/clinic.fdb";

  TiMWFirebirdTarget target(u"Clinic", remote);
  EXPECT_EQ(target.ConnectTimeout(), TiMWFirebirdTarget::DefaultConnectTimeout);
  target.SetConnectTimeout(1);
  TSecret password;
  password.Assign(u"x");
  TMWRequestContext context;
  context.UserName = u"SYSDBA";
  context.Password = &password;
  const auto started = std::chrono::steady_clock::now();
  try {
    target.Request(context, u"KBMMW_QUERY", u"kbmMW_1.0", u"QARN-FETCH|CLINIC", {});
    ADD_FAILURE() << "a silent server answered";
  } catch (const EMWTimeout& e) {
    EXPECT_EQ(e.Message().find(u"The database server did not answer within 1 second."), 0u) << ToUtf8(e.Message());
  }
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(10));
  ::close(listener);
}

TEST_F(RemoteTargetTest, FetchesAndPostsThroughTheServer) {
  auto q = RemoteQuery();
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
  AddPatient(*q, 1, u"Zo\u00eb");
  EXPECT_TRUE(iMWPostClient->MultiPost({q.get()}, false));
  q->Close();
  q->Open();
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName(u"NAME").AsString(), u"Zo\u00eb");

  // A wrong password is the server's refusal, not a silent success.
  iMWCredentials().Password.Assign(u"wrong");
  TMWClientConnectionPool other(nullptr);
  other.SetConnectionFactory([this] { return std::make_unique<TiMWFirebirdTarget>(u"Clinic", Remote); });
  q->SetConnectionPool(&other);
  q->Close();
  EXPECT_THROW(q->Open(), Exception);
}

}  // namespace
