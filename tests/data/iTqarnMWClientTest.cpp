/*
 * Tests the client half of the request layer from plain texts up to whole requests. The first
 * groups need no server: they check how a database name becomes part of a function name, which
 * client a multi-fetch uses, and how packed parameter texts are read, written and masked. The
 * MultiFetchTest group then sends queries through a pool to a recording test server, which answers
 * from canned tables, and checks both the recorded request and the state of the queries
 * afterwards. Location, credentials, local server and trace hook are process-wide variables, so a
 * test that sets one can affect whatever runs after it.
 */
#include <gtest/gtest.h>

#include "data/iTqarnMWClient.h"
#include "tests/data/MWTestServer.h"

namespace {

// --- Function names -----------------------------------------------------------------------------

TEST(MWFunctionNameTest, DatabaseSuffixAndListPubRule) {
  struct Case {
    const char16_t* location;
    const char16_t* database;
    const char16_t* kind;
    const char16_t* expected;
  };
  // Only the exact name ListPub, in any case, gets a location: "Office2" gives LISTPUB, a star,
  // then OFFICE2, and the location "*" therefore ends in two stars. ListPubX shows that a mere
  // prefix does not match. An empty database adds no bar at all.
  const Case cases[] = {
      {u"*", u"ListPub", u"QARN-FETCH", u"QARN-FETCH|LISTPUB**"},
      {u"*", u"listpub", u"qarn-post", u"QARN-POST|LISTPUB**"},
      {u"Office2", u"LISTPUB", u"QARN-POSTNOLOG", u"QARN-POSTNOLOG|LISTPUB*OFFICE2"},
      {u"*", u"", u"QARN-FETCH", u"QARN-FETCH"},
      {u"*", u"Patients", u"qarn-fetch", u"QARN-FETCH|PATIENTS"},
      {u"*", u"ListPubX", u"QARN-FETCH", u"QARN-FETCH|LISTPUBX"},
  };
  for (const Case& c : cases) {
    // The location is not an argument: BuildMWFunctionName reads it from this global, so it has to
    // be set before the call.
    iMWLocation = c.location;
    EXPECT_EQ(BuildMWFunctionName(c.database, c.kind), String(c.expected)) << ToUtf8(c.database);
  }
  // Puts the global back for the tests that follow. The loop uses EXPECT, not ASSERT, so a failed
  // case still reaches this line.
  iMWLocation = u"*";
}

// --- Client components --------------------------------------------------------------------------

TEST(MWClientComponentTest, ActiveClientIsTheClientItsCopyOrTheInternalOne) {
  // Three states are walked through on one object: no client gives the internal one, a linked
  // client is used itself, and a linked client marked as template leaves the internal one active
  // with the template's values in it.
  TqarnMWMultiFetch fetch(nullptr);
  EXPECT_EQ(fetch.QueryService(), u"KBMMW_QUERY");
  EXPECT_EQ(fetch.QueryServiceVersion(), u"kbmMW_1.0");
  EXPECT_EQ(fetch.ActiveClient(), fetch.InternalClient());

  TMWSimpleClient client(nullptr);
  client.SetUserName(u"u");
  client.SetPassword(u"p");
  client.SetToken(u"t");
  client.SetLocation(u"l");
  client.SetStateID(u"s");
  fetch.SetClient(&client);
  EXPECT_EQ(fetch.ActiveClient(), &client);

  fetch.SetClientAsTemplate(true);
  TMWSimpleClient* active = fetch.ActiveClient();
  // As a template the linked client is not handed out, so a request made through the active client
  // works on a separate object that merely holds equal login values.
  EXPECT_EQ(active, fetch.InternalClient());
  EXPECT_EQ(active->UserName(), u"u");
  EXPECT_EQ(active->Password().Reveal(), u"p");
  EXPECT_EQ(active->Token(), u"t");
  EXPECT_EQ(active->Location(), u"l");
  EXPECT_EQ(active->StateID(), u"s");
}

// The fetch outlives the three components declared in the inner block. Its links must be null
// after the closing brace, or it would keep pointers to destroyed objects.
TEST(MWClientComponentTest, LinksAreClearedWhenTheirComponentsGoAndFormatsArePrepared) {
  TqarnMWMultiFetch fetch(nullptr);
  {
    TMWSimpleClient client(nullptr);
    TMWClientConnectionPool pool(nullptr);
    TMWBinaryStreamFormat format(nullptr);
    // The flags are emptied first so that the check below proves that linking the format switches
    // on both definitions and data.
    format.SetFlags({});
    fetch.SetClient(&client);
    fetch.SetConnectionPool(&pool);
    fetch.SetTransportStreamFormat(&format);
    EXPECT_TRUE(format.Flags().Contains(sfDef) && format.Flags().Contains(sfData));
  }
  EXPECT_EQ(fetch.Client(), nullptr);
  EXPECT_EQ(fetch.ConnectionPool(), nullptr);
  EXPECT_EQ(fetch.TransportStreamFormat(), nullptr);
  EXPECT_EQ(fetch.ActiveClient(), fetch.InternalClient());
}

// --- Reading packed parameter texts -------------------------------------------------------------

class UnpackParamsTest : public ::testing::Test {
 protected:
  // Returns the new parameter by reference so that a test can set a value in the same statement.
  // The default type ftUnknown lets the packed item decide the type.
  TParam& Add(const String& name, TFieldType type = ftUnknown) { return Params.CreateParam(type, name); }
  TParams Params;
};

TEST_F(UnpackParamsTest, SetsTypedValuesAndClearsItemsWithoutValue) {
  Add(u"A");
  Add(u"B").SetAsString(u"old");
  // An item reads name, parameter kind, data type, then an equals sign and the value. "A,1,3=5" is
  // input A of type 3, an integer, with value 5. "B,1,1" has no equals sign, which means null, so
  // the old text in B is removed.
  UnpackParams(u"\"A,1,3=5\";\"B,1,1\"", Params);
  EXPECT_EQ(Params.ParamByName(u"A").Value().VarType(), varInteger);
  EXPECT_EQ(Params.ParamByName(u"A").AsInteger(), 5);
  EXPECT_EQ(Params.ParamByName(u"A").DataType(), ftInteger);
  EXPECT_EQ(Params.ParamByName(u"A").ParamType(), ptInput);
  EXPECT_TRUE(Params.ParamByName(u"B").IsNull());
}

TEST_F(UnpackParamsTest, OnlyTheFirstEqualsSignSplitsAndQuotesAreUndoubled) {
  Add(u"S");
  // Without the C++ escapes the value part is a=b,c;""d"". Commas, semicolons and further equals
  // signs inside the quoted item are plain data, and each doubled quote becomes one.
  UnpackParams(u"\"S,1,1=a=b,c;\"\"d\"\"\"", Params);
  EXPECT_EQ(Params.ParamByName(u"S").AsString(), u"a=b,c;\"d\"");
}

// These texts must leave the list as it was, so the 7 set beforehand survives. "*" is also what a
// fetch sends for a query without parameters.
TEST_F(UnpackParamsTest, NoParametersForStarOrOneCharacter) {
  Add(u"A").SetAsInteger(7);
  for (const char16_t* text : {u"*", u"x", u""}) {
    UnpackParams(text, Params);
    EXPECT_EQ(Params.ParamByName(u"A").AsInteger(), 7);
  }
}

TEST_F(UnpackParamsTest, StoresEachDataTypeAsItsKind) {
  struct Case {
    int dataType;
    const char16_t* text;
    TVariantType kind;
    const char16_t* asText;
  };
  // Each row gives the type number, the text, the expected variant kind and, unless null, the
  // value's text. "yes" becomes False because only the word true, in any case, counts as true.
  // "1,5" shows that a decimal comma is accepted.
  const Case cases[] = {
      {2, u"-12", varSmallint, u"-12"},
      {3, u"70000", varInteger, u"70000"},
      {14, u"9", varInteger, u"9"},
      {4, u"65535", varWord, u"65535"},
      {5, u"tRuE", varBoolean, u"True"},
      {5, u"yes", varBoolean, u"False"},
      {6, u"1,5", varDouble, nullptr},
      {7, u"12.3456", varCurrency, nullptr},
      {8, u"-0.5", varCurrency, nullptr},
      {37, u"3", varCurrency, nullptr},
      {11, u"20261217143005123", varDate, nullptr},
      {24, u"wide", varOleStr, u"wide"},
      {25, u"9007199254740993", varInt64, u"9007199254740993"},
      {1, u"text", varUString, u"text"},
      {16, u"memo", varUString, u"memo"},
      {35, u"{GUID}", varUString, u"{GUID}"},
  };
  for (const Case& c : cases) {
    // Each case needs a new list: once a parameter has a type, that type wins over the one in the
    // item.
    TParams params;
    params.CreateParam(ftUnknown, u"P");
    UnpackParams(u"\"P,1," + IntToStr(c.dataType) + u"=" + c.text + u"\"", params);
    const TParam& p = params.ParamByName(u"P");
    EXPECT_EQ(p.Value().VarType(), c.kind) << c.dataType;
    if (c.asText) {
      EXPECT_EQ(VarToStr(p.Value()), String(c.asText)) << c.dataType;
    }
  }
  TParams params;
  params.CreateParam(ftUnknown, u"F");
  params.CreateParam(ftUnknown, u"D");
  // Checks the values of two kinds whose text the table leaves out. The date is 17 digits,
  // yyyymmddhhnnsszzz, so 20261217143005123 is 14:30:05.123 on 17 December 2026.
  UnpackParams(u"\"F,1,6=1,5\";\"D,1,11=20261217143005123\"", params);
  EXPECT_DOUBLE_EQ(params.ParamByName(u"F").AsFloat(), 1.5);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", params.ParamByName(u"D").AsDateTime()),
            u"2026-12-17 14:30:05.123");
}

TEST_F(UnpackParamsTest, TypesComeFromTheItemOnlyWhereUnknown) {
  Add(u"K", ftLargeint).SetParamType(ptInputOutput);
  // The item says input and integer, but the parameter was declared as input-output and large
  // integer. The declared type also decides the storage, so the 5 is kept as varInt64.
  UnpackParams(u"\"K,1,3=5\"", Params);
  EXPECT_EQ(Params.ParamByName(u"K").DataType(), ftLargeint);
  EXPECT_EQ(Params.ParamByName(u"K").ParamType(), ptInputOutput);
  EXPECT_EQ(Params.ParamByName(u"K").Value().VarType(), varInt64);
}

TEST_F(UnpackParamsTest, SkipsOutputAndResultItemsAndShortNameParts) {
  Add(u"O").SetAsInteger(1);
  Add(u"R").SetAsInteger(2);
  Add(u"T", ftString);
  // Kinds 2 and 4 are output and result, so their 9s are ignored. The empty item between the two
  // semicolons is skipped. "T,1=x" has no type number, which is accepted because T was already
  // declared as a string.
  UnpackParams(u"\"O,2,3=9\";\"R,4,3=9\";;\"T,1=x\"", Params);
  EXPECT_EQ(Params.ParamByName(u"O").AsInteger(), 1);
  EXPECT_EQ(Params.ParamByName(u"R").AsInteger(), 2);
  EXPECT_EQ(Params.ParamByName(u"T").AsString(), u"x");
  EXPECT_EQ(Params.ParamByName(u"T").ParamType(), ptInput);
}

TEST_F(UnpackParamsTest, ErrorsCarryTheRequestCodeAndTheirTexts) {
  struct Case {
    const char16_t* text;
    const char16_t* message;
  };
  // The first three rows give no usable type: the number is absent or is 0, the unknown type. The
  // others give a number that the reader does not support. P must be created as ftUnknown, since a
  // declared type would stand in for a missing one.
  const Case cases[] = {
      {u"\"P=1\"", u"Unknown field type for parameter P"},
      {u"\"P,1=1\"", u"Unknown field type for parameter P"},
      {u"\"P,1,0=1\"", u"Unknown field type for parameter P"},
      {u"\"P,1,19=1\"", u"Unsupported parameter datatype for parameter P"},
      {u"\"P,1,30=1\"", u"Unsupported parameter datatype for parameter P"},
      {u"\"P,1,38=1\"", u"Unsupported parameter datatype for parameter P"},
      {u"\"P,1,39=1\"", u"Unsupported parameter datatype for parameter P"},
      {u"\"P,1,44=1\"", u"Unsupported parameter datatype for parameter P"},
  };
  for (const Case& c : cases) {
    TParams params;
    params.CreateParam(ftUnknown, u"P");
    try {
      UnpackParams(c.text, params);
      ADD_FAILURE() << ToUtf8(c.text);
    } catch (const EMWServerException& e) {
      EXPECT_EQ(e.Code(), MWRequestErrorCode);
      EXPECT_EQ(e.Message(), String(c.message));
    }
  }
}

TEST(UnpackParamsBadInputTest, IsAClearError) {
  const auto fails = [](const char16_t* text) {
    TParams params;
    params.CreateParam(ftUnknown, u"P");
    UnpackParams(text, params);
  };
  // An unknown name raises the database error, not the server exception that the malformed items
  // below raise, so a caller catching only EMWServerException would miss it.
  EXPECT_THROW(fails(u"\"Q,1,3=1\""), EDatabaseError);  // not a parameter of the list
  // In order: a kind that is not a number, a value that is not a number, 40000 above the smallint
  // limit of 32767, a negative word, an integer beyond 32 bits, a date of 16 digits instead of 17,
  // and a kind outside the known ones.
  for (const char16_t* text : {u"\"P,x,3=1\"", u"\"P,1,3=abc\"", u"\"P,1,2=40000\"", u"\"P,1,4=-1\"",
                               u"\"P,1,3=99999999999\"", u"\"P,1,11=2026121714300512\"", u"\"P,9,3=1\""})
    EXPECT_THROW(fails(text), EMWServerException) << ToUtf8(text);
}

// Values are picked where a text form easily loses something: the smallest 64-bit integer, 0.1 +
// 0.2, which needs 17 significant digits, milliseconds, and a string holding quotes, separators
// and a character outside the basic plane. N has a type but no value and must arrive as null.
TEST_F(UnpackParamsTest, ReadsWhatPackParamsWrites) {
  TParams sent;
  sent.CreateParam(ftUnknown, u"I").SetAsInteger(-42);
  sent.CreateParam(ftUnknown, u"L").SetAsLargeInt(INT64_MIN);
  sent.CreateParam(ftUnknown, u"F").SetAsFloat(0.1 + 0.2);
  sent.CreateParam(ftUnknown, u"C").SetAsCurrency(Currency::FromRaw(-12345678901234));
  sent.CreateParam(ftUnknown, u"B").SetAsBoolean(true);
  sent.CreateParam(ftUnknown, u"D").SetAsDateTime(EncodeDateTime(2026, 2, 28, 23, 59, 58, 999));
  sent.CreateParam(ftUnknown, u"S").SetAsString(u"a \"quoted\"; =,text \U0001F600");
  sent.CreateParam(ftUnknown, u"W").SetAsWideString(u"wide");
  sent.CreateParam(ftInteger, u"N");
  const String packed = PackParams(sent);
  TParams received;
  // The receiving parameters get names but no types, so whatever type they end up with was read
  // from the packed text.
  for (int i = 0; i < sent.Count(); ++i) received.CreateParam(ftUnknown, sent[i].Name());
  UnpackParams(packed, received);
  for (int i = 0; i < sent.Count(); ++i) {
    const TParam& a = sent[i];
    const TParam& b = received.ParamByName(a.Name());
    EXPECT_TRUE(a.IsNull() ? b.IsNull() : a.Value() == b.Value()) << ToUtf8(a.Name()) << " in " << ToUtf8(packed);
  }
  EXPECT_EQ(received.ParamByName(u"W").DataType(), ftString);  // wide strings travel as strings
}

TEST(MaskPackedParamValuesTest, HidesValuesKeepsNamesAndTypes) {
  // Everything after the first equals sign is replaced by three stars, whatever its length,
  // including further equals signs and doubled quotes. B has no value, and its item stays
  // unchanged so that a null can still be told from a hidden value.
  EXPECT_EQ(MaskPackedParamValues(u"\"A,1,3=5\";\"B,1,1\";\"C,1,1=x=\"\"y\"\"\""),
            u"\"A,1,3=***\";\"B,1,1\";\"C,1,1=***\"");
  EXPECT_EQ(MaskPackedParamValues(u"*"), u"*");
}

// --- Multi-fetch --------------------------------------------------------------------------------

class MultiFetchTest : public TMWClientFixture {
 protected:
  void SetUp() override {
    TMWClientFixture::SetUp();
    // The replies are fixed per statement text. The server does not evaluate :ID, so the second
    // statement returns the row with key 2 whatever value is sent.
    Server->Tables[u"select * from Exam"] =
        Packet({{u"ExamID", ftInteger}, {u"Name", ftString, 20}}, {{1, u"one"}, {2, u"two"}});
    Server->Tables[u"select * from Exam where ExamID = :ID"] =
        Packet({{u"ExamID", ftInteger}, {u"Name", ftString, 20}}, {{2, u"two"}});
  }

  TqarnMWMultiFetch& Client() {
    // The fetch member is constructed before SetUp runs, so the shared format is linked here, at
    // the time of use.
    fetch.SetTransportStreamFormat(iMWBinaryStreamFormat);
    return fetch;
  }

  TqarnMWMultiFetch fetch{nullptr};
};

TEST_F(MultiFetchTest, SendsOneRequestWithAnItemPerQueryAndLoadsEachResult) {
  auto all = MakeQuery(u"All", u"select * from Exam");
  all->SetiLoadFieldDefs(true);
  auto one = MakeQuery(u"One", u"select * from Exam where ExamID = :ID");
  one->SetiLoadFieldDefs(true);
  one->ParamByName(u"ID").SetAsInteger(2);
  all->SetDatabase(u"Clinic");

  EXPECT_TRUE(Client().MultiFetch({all.get(), one.get()}));

  ASSERT_EQ(Server->Requests.size(), 1u);
  const TRecordedRequest& request = Server->Requests[0];
  EXPECT_EQ(request.Service, u"KBMMW_QUERY");
  EXPECT_EQ(request.Version, u"kbmMW_1.0");
  EXPECT_EQ(request.Function, u"QARN-FETCH|CLINIC");
  ASSERT_EQ(request.Args.size(), 2u);
  // An item holds three values: whether definitions are wanted, the statement and the packed
  // parameters. The statement carries a trailing line break from the query's text. In "ID,0,3=2"
  // the kind is 0 because the test never set one.
  const auto& item = request.Args[1].Items();
  ASSERT_EQ(item.size(), 3u);
  EXPECT_TRUE(item[0].ToBoolean());
  EXPECT_EQ(VarToStr(item[1]), u"select * from Exam where ExamID = :ID\r\n");
  EXPECT_EQ(VarToStr(item[2]), u"\"ID,0,3=2\"");
  EXPECT_EQ(VarToStr(request.Args[0].Items()[2]), u"*");

  ASSERT_TRUE(all->Active());
  EXPECT_EQ(all->RecordCount(), 2);
  EXPECT_EQ(one->RecordCount(), 1);
  EXPECT_EQ(one->FieldByName(u"Name").AsString(), u"two");
  EXPECT_FALSE(one->iInMultiFetch());
}

// A query whose parameters are all null is opened empty, with its fields built from its own
// definitions, and nothing is sent. Changing this would turn each such open into a round trip.
TEST_F(MultiFetchTest, QueriesWithOnlyNullParametersOpenEmptyUnlessAsked) {
  auto one = MakeQuery(u"One", u"select * from Exam where ExamID = :ID");
  one->FieldDefs().Add(u"ExamID", ftInteger);
  one->FieldDefs().Add(u"Name", ftString, 20);
  Client().MultiFetch({one.get()});
  EXPECT_TRUE(Server->Requests.empty());
  EXPECT_TRUE(one->Active());
  EXPECT_EQ(one->RecordCount(), 0);
  EXPECT_EQ(one->FieldCount(), 2);

  one->Close();
  one->SetiFetchIfAllParamsAsNull(true);
  Client().MultiFetch({one.get()});
  ASSERT_EQ(Server->Requests.size(), 1u);
  // The parameter has neither type nor value, hence 0,0 and no equals sign. The single row is the
  // canned reply and shows that the request was made.
  EXPECT_EQ(VarToStr(Server->Requests[0].Args[0].Items()[2]), u"\"ID,0,0\"");
  EXPECT_EQ(one->RecordCount(), 1);
}

TEST_F(MultiFetchTest, WithoutDefinitionsTheDataFillsTheQuerysOwnFields) {
  auto all = MakeQuery(u"All", u"select * from Exam");
  all->FieldDefs().Add(u"ExamID", ftInteger, 0, true);
  // Without definitions in the reply, columns are matched by position: the server's second column
  // is called Name, yet its values land in Label.
  all->FieldDefs().Add(u"Label", ftString, 20);
  Client().MultiFetch({all.get()});
  ASSERT_EQ(Server->Requests.size(), 1u);
  EXPECT_FALSE(Server->Requests[0].Args[0].Items()[0].ToBoolean());
  ASSERT_EQ(all->RecordCount(), 2);
  EXPECT_EQ(all->FieldByName(u"Label").AsString(), u"one");
  EXPECT_TRUE(all->FieldByName(u"ExamID").Required());  // relaxed for the load only
}

TEST_F(MultiFetchTest, NumericParametersWithEmptyTextAreSentAsNull) {
  auto one = MakeQuery(u"One", u"select * from Exam where ExamID = :ExamID");
  one->FieldDefs().Add(u"ExamID", ftInteger);
  one->FieldDefs().Add(u"Name", ftString, 20);
  one->OpenNoFetch();
  // An empty string is not null, so the rule about all-null parameters does not stop this request.
  // The value is nevertheless sent as null: "ExamID,0,1" keeps the string type but has no equals
  // sign.
  one->ParamByName(u"ExamID").SetAsString(u"");
  // This reply is used instead of the canned tables. It has no definitions, matching what the
  // query asks for, and its field count of 2 agrees with the two fields defined above.
  Server->Reply = [](const std::vector<Variant>&) {
    TBinaryStreamFormat format;
    TDataPacket packet;
    packet.HasDefinitions = false;
    packet.FieldCount = 2;
    return Variant::FromArray({Variant::FromBytes(format.Write(packet))});
  };
  Client().MultiFetch({one.get()});
  ASSERT_EQ(Server->Requests.size(), 1u);
  EXPECT_EQ(VarToStr(Server->Requests[0].Args[0].Items()[2]), u"\"ExamID,0,1\"");
}

TEST_F(MultiFetchTest, RequestErrorsHaveTheirTexts) {
  auto all = MakeQuery(u"All", u"select * from Exam");
  // Returns the error's text, or a marker when nothing was thrown, so a missing error shows up as
  // a text mismatch.
  const auto messageOf = [&](const std::function<void()>& run) -> String {
    try {
      run();
    } catch (const EMWException& e) {
      EXPECT_EQ(e.Code(), MWRequestErrorCode);
      return e.Message();
    }
    return u"(no error)";
  };
  EXPECT_EQ(messageOf([&] { Client().MultiFetch({all.get()}); }),
            u"Error Query:All iLoadFieldDefs=False + FieldDefs.Count=0");
  EXPECT_FALSE(all->iInMultiFetch());

  TqarnMWMultiFetch noFormat(nullptr);
  // The query still lacks field definitions here and in the pool case below, yet other errors are
  // reported. The format and the pool are therefore checked before the definitions.
  EXPECT_EQ(messageOf([&] { noFormat.MultiFetch({all.get()}); }), u"TransportStreamFormat not specified.");

  all->SetConnectionPool(nullptr);
  EXPECT_EQ(messageOf([&] { Client().MultiFetch({all.get()}); }), u"No Session Or Connection Pool Defined");

  TMemDataSet table(nullptr);
  EXPECT_EQ(messageOf([&] { iMW_Fetch({&table}); }), u"iMW_Fetch Item not a TqarnBaseQuery");
}

TEST_F(MultiFetchTest, ASessionLendsItsPoolToQueriesWithoutOne) {
  TMWClientSession session(nullptr);
  // The session is never handed to the query or the fetch; it is found by its name, and its pool
  // fills the gap left by the null one.
  session.SetSessionName(u"*");
  session.SetConnectionPool(Pool.get());
  auto all = MakeQuery(u"All", u"select * from Exam");
  all->SetConnectionPool(nullptr);
  all->SetiLoadFieldDefs(true);
  Client().MultiFetch({all.get()});
  EXPECT_EQ(all->RecordCount(), 2);
}

TEST_F(MultiFetchTest, AMalformedReplyIsTheRequestErrorAndEveryQueryIsClosedOut) {
  struct Case {
    const char* what;
    std::function<Variant(const std::vector<Variant>&)> reply;
  };
  // The replies fail at successive depths: no array at all, fewer results than the two queries,
  // results that are not byte arrays, and bytes that are not a valid packet.
  const Case cases[] = {
      {"not an array", [](const std::vector<Variant>&) { return Variant(u""); }},
      {"too few", [](const std::vector<Variant>&) { return Variant::FromArray({}); }},
      {"not bytes",
       [](const std::vector<Variant>&) {
         return Variant::FromArray({Variant(1), Variant(2)});
       }},
      {"garbage",
       [](const std::vector<Variant>&) {
         return Variant::FromArray({Variant::FromBytes({1, 2, 3}), Variant::FromBytes({4})});
       }},
  };
  for (const Case& c : cases) {
    auto a = MakeQuery(u"A", u"select * from Exam");
    a->SetiLoadFieldDefs(true);
    auto b = MakeQuery(u"B", u"select * from Exam");
    b->SetiLoadFieldDefs(true);
    int afterOpen = 0;
    a->AfterOpen = b->AfterOpen = [&](TDataSet*) { ++afterOpen; };
    Server->Reply = c.reply;
    EXPECT_THROW(Client().MultiFetch({a.get(), b.get()}), EMWException) << c.what;
    // AfterOpen must fire for both queries even though the fetch throws. Handlers that rely on it
    // would otherwise be left waiting, and a flag left set would keep a query marked as being in a
    // multi-fetch.
    EXPECT_EQ(afterOpen, 2) << c.what;
    EXPECT_FALSE(a->iInMultiFetch() || b->iInMultiFetch()) << c.what;
  }
}

TEST_F(MultiFetchTest, RemoteRequestsCarryTheCredentialsAndPutTheClientBack) {
  iMWCredentials().UserName = u"optom";
  iMWCredentials().Password.Assign(u"s3cret");
  // The query brings its own client, with its own transport and no login. The request borrows that
  // client: it carries the global credentials, and afterwards the transport, user name and
  // password must be as they were.
  TMWSimpleClient own(nullptr);
  TMWTestTransport ownTransport(Server);
  own.SetTransport(&ownTransport);
  auto all = MakeQuery(u"All", u"select * from Exam");
  all->SetiLoadFieldDefs(true);
  all->SetClient(&own);

  Client().MultiFetch({all.get()});
  ASSERT_EQ(Server->Requests.size(), 1u);
  EXPECT_EQ(Server->Requests[0].UserName, u"optom");
  EXPECT_EQ(Server->Requests[0].Password, u"s3cret");
  EXPECT_EQ(own.Transport(), &ownTransport);
  EXPECT_TRUE(own.Password().IsEmpty());
  EXPECT_TRUE(own.UserName().empty());

  // A failing request unlocks the connection as well: the one connection serves the next request.
  Server->FailWith = u"server down";
  all->Close();
  try {
    Client().MultiFetch({all.get()});
    ADD_FAILURE();
  } catch (const EMWException& e) {
    // The server's own code and text reach the caller unchanged, not replaced by
    // MWRequestErrorCode.
    EXPECT_EQ(e.Code(), 42);
    EXPECT_EQ(e.Message(), u"server down");
  }
  EXPECT_EQ(own.Transport(), &ownTransport);
  Server->FailWith.clear();
  all->Close();
  Client().MultiFetch({all.get()});
  EXPECT_EQ(all->RecordCount(), 2);
}

TEST_F(MultiFetchTest, NoConnectionIsTheRequestError) {
  auto all = MakeQuery(u"All", u"select * from Exam");
  all->SetiLoadFieldDefs(true);
  // Takes the pool's one connection and keeps it locked, so the fetch finds none free. It is given
  // back at the end of the test.
  TMWClientConnection* held = Pool->GetBestConnection(0);
  ASSERT_NE(held, nullptr);
  try {
    Client().MultiFetch({all.get()});
    ADD_FAILURE();
  } catch (const EMWException& e) {
    EXPECT_EQ(e.Message(), u"No connection could be obtained.");
  }
  Pool->UnlockConnection(held);
}

TEST_F(MultiFetchTest, ADatabaseServedLocallyGoesToTheLocalServer) {
  auto localState = std::make_shared<TMWTestServerState>();
  // This copies the tables, so the two servers share no state and their request lists show which
  // of them was asked.
  localState->Tables = Server->Tables;
  auto local = std::make_unique<TMWTestLocalServer>(localState, u"LISTPUB**");
  // Ownership moves to the global on the next line. The raw pointer is kept to read what was asked
  // and is valid only while the global holds this server.
  TMWTestLocalServer* server = local.get();
  iMWLocalServer = std::move(local);

  auto pub = MakeQuery(u"Pub", u"select * from Exam");
  pub->SetiLoadFieldDefs(true);
  pub->SetDatabase(u"ListPub");
  Client().MultiFetch({pub.get()});
  // The local server is asked with the upper-case name including the location suffix, not with
  // ListPub as the query has it. A server registered under the bare name would not match.
  EXPECT_EQ(server->Asked, std::vector<String>{u"LISTPUB**"});
  ASSERT_EQ(localState->Requests.size(), 1u);
  EXPECT_EQ(localState->Requests[0].Function, u"QARN-FETCH|LISTPUB**");
  EXPECT_TRUE(Server->Requests.empty());

  auto other = MakeQuery(u"Other", u"select * from Exam");
  other->SetiLoadFieldDefs(true);
  other->SetDatabase(u"Clinic");
  Client().MultiFetch({other.get()});
  EXPECT_EQ(Server->Requests.size(), 1u);
}

TEST_F(MultiFetchTest, TheTraceHookHearsOfFetchesWithValuesMasked) {
  auto trace = std::make_shared<TRecordingTrace>();
  iMWTraceHook = trace;
  // The spaces in front and the line break at the end are there to show that the trace gets the
  // statement trimmed. The value 12345 must appear as stars while its name and type stay readable.
  auto one = MakeQuery(u"One", u"  select * from Exam where ExamID = :ID\r\n");
  one->SetiLoadFieldDefs(true);
  one->ParamByName(u"ID").SetAsInteger(12345);
  Client().MultiFetch({one.get()});
  EXPECT_EQ(trace->Lines, std::vector<String>{u"FETCH|select * from Exam where ExamID = :ID|\"ID,0,3=***\""});
}

}  // namespace
