/*
 * Runs a query dataset against a test server that answers from packets stored under the
 * statement's text. The fixture stores one packet of three exam records before each test;
 * OpenExams returns a query already opened on it, and the tests then compare records, cursor
 * position, events and the server's request list. Tests that need other data replace the packet or
 * open without fetching. The last part covers the timing log, first its text helpers and then its
 * files, which are steered by global settings that the test switches on and puts back.
 */
#include <gtest/gtest.h>

#include "data/iTqarnMWQuery.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFiles.h"
#include "tests/data/MWTestServer.h"
#include "tests/support/TempFolder.h"

namespace {

class QueryTest : public TMWClientFixture {
 protected:
  // The base part runs first because the packet goes into its Server.
  void SetUp() override {
    TMWClientFixture::SetUp();
    // The key must match the query's statement exactly. Only the second record has ExamDeleted
    // set, so hiding soft-deleted records leaves two of three, and its lower-case name serves the
    // text comparisons.
    Server->Tables[u"select * from Exam"] = Packet(
        {{u"ExamID", ftInteger}, {u"Name", ftString, 20}, {u"Code", ftLargeint}, {u"ExamDeleted", ftInteger}},
        {{1, u"Alpha", std::int64_t(10), 0}, {2, u"beta", std::int64_t(20), 1}, {3, u"Gamma", std::int64_t(30), 0}});
  }

  // The options are set before Open, and SetiLoadFieldDefs stands in for the field definitions
  // that other tests add by hand.
  std::unique_ptr<TqarnBaseQuery> OpenExams(bool softDelete = false) {
    auto query = MakeQuery(u"Exams", u"select * from Exam");
    query->SetiLoadFieldDefs(true);
    query->SetiTableName(u"Exam");
    query->SetiSoftDelete(softDelete);
    query->Open();
    return query;
  }
};

TEST_F(QueryTest, StartsWithItsDefaults) {
  TqarnBaseQuery query(nullptr);
  EXPECT_EQ(query.Database(), u"DB");
  EXPECT_EQ(static_cast<TCustomSQLDataSet&>(query).DatabaseName(), u"DB");  // where the settings code looks
  EXPECT_EQ(query.SessionName(), u"*");
  EXPECT_TRUE(query.SplitScripts());
  EXPECT_FALSE(query.iSoftDelete() || query.iLoadFieldDefs() || query.iFetchIfAllParamsAsNull());
  EXPECT_FALSE(query.AutoResolveOnChange() || query.AutoResolveOnClose() || query.RequeryDetails());
  EXPECT_TRUE(query.EnableVersioning());
  EXPECT_EQ(query.TransportStreamFormat(), iMWBinaryStreamFormat);
  EXPECT_EQ(query.BuildFunctionName(u"QARN-FETCH"), u"QARN-FETCH|DB");
  // With no database name the separator goes as well, not just the name.
  query.SetDatabase(u"");
  EXPECT_EQ(query.BuildFunctionName(u"QARN-FETCH"), u"QARN-FETCH");
}

TEST_F(QueryTest, OpeningFetchesOnceAndOnlyWhenAParameterHasAValue) {
  auto exams = OpenExams();
  EXPECT_EQ(Server->Requests.size(), 1u);
  EXPECT_EQ(exams->RecordCount(), 3);
  exams->Open();  // already open: no second request
  EXPECT_EQ(Server->Requests.size(), 1u);

  // The ID parameter gets no value, so Open succeeds without asking the server and the request
  // count stays at 1. The field is defined by hand because no packet arrives to describe it.
  auto byId = MakeQuery(u"ById", u"select * from Exam where ExamID = :ID");
  byId->FieldDefs().Add(u"ExamID", ftInteger);
  byId->Open();
  EXPECT_EQ(Server->Requests.size(), 1u);
  EXPECT_TRUE(byId->Active());
  EXPECT_TRUE(byId->IsEmpty());
}

TEST_F(QueryTest, OpenNoFetchGivesAnEmptyDatasetWithItsFields) {
  auto query = MakeQuery(u"Q", u"select * from Exam");
  query->FieldDefs().Add(u"ExamID", ftInteger);
  query->OpenNoFetch();
  EXPECT_TRUE(Server->Requests.empty());
  EXPECT_TRUE(query->Active());
  EXPECT_EQ(query->FieldCount(), 1);
  EXPECT_TRUE(query->iBOFandEOF());
  // On an empty dataset Bof alone is false, so a caller that wants to know about emptiness has to
  // ask iBOFandEOF.
  EXPECT_FALSE(query->Bof());
}

TEST_F(QueryTest, EventsOfAFetchedOpen) {
  auto query = MakeQuery(u"Q", u"select * from Exam");
  query->SetiLoadFieldDefs(true);
  std::vector<String> events;
  query->BeforeOpen = [&](TDataSet*) { events.push_back(u"before"); };
  // Reading the count inside the handler shows that the records are already loaded when AfterOpen
  // runs.
  query->AfterOpen = [&](TDataSet* d) { events.push_back(u"after " + IntToStr(d->RecordCount())); };
  query->AfterScroll = [&](TDataSet*) { events.push_back(u"scroll"); };
  query->Open();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), u"before");
  EXPECT_EQ(std::count(events.begin(), events.end(), u"before"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), u"after 3"), 1);
  // Only the last event is fixed as a scroll; how many scrolls come before it is left open.
  EXPECT_EQ(events.back(), u"scroll");
}

TEST_F(QueryTest, SoftDeletedRecordsAreHiddenAfterAFetch) {
  auto exams = OpenExams(true);
  EXPECT_TRUE(exams->Filtered());
  EXPECT_EQ(exams->RecordCount(), 2);
  for (exams->First(); !exams->Eof(); exams->Next()) EXPECT_EQ(exams->FieldByName(u"ExamDeleted").AsInteger(), 0);

  auto plain = OpenExams(false);
  EXPECT_EQ(plain->RecordCount(), 3);
}

TEST_F(QueryTest, ASoftDeleteColumnThatIsMissingIsTheFieldError) {
  // Replaces the fixture's packet with one that lacks ExamDeleted, so the soft-delete open must
  // throw.
  Server->Tables[u"select * from Exam"] = Packet({{u"ExamID", ftInteger}}, {{1}});
  EXPECT_THROW(OpenExams(true), EDatabaseError);
}

TEST_F(QueryTest, ILocateComparesTextsWithoutCaseAndKeepsThePlaceWhenNothingMatches) {
  auto exams = OpenExams();
  exams->First();
  EXPECT_TRUE(exams->iLocate(u"Name", Variant(u"BETA")));
  EXPECT_EQ(exams->FieldByName(u"ExamID").AsInteger(), 2);
  EXPECT_TRUE(exams->iLocate(u"Code", Variant(u"30")));  // large integers compare as text
  EXPECT_EQ(exams->RecNo(), 3);
  // Field names split at the semicolon pair up with the array's values by position, and all of
  // them must match in the same record.
  EXPECT_TRUE(exams->iLocate(u"ExamID;Name", Variant::FromArray({Variant(1), Variant(u"alpha")})));
  EXPECT_EQ(exams->RecNo(), 1);
  exams->Next();
  // ID 1 and the name beta both exist but in different records, so nothing matches and the cursor
  // stays on record 2.
  EXPECT_FALSE(exams->iLocate(u"ExamID;Name", Variant::FromArray({Variant(1), Variant(u"beta")})));
  EXPECT_EQ(exams->RecNo(), 2);
  EXPECT_TRUE(exams->iLocate(u"ExamID", Variant(u"3")));  // a number text is the same value
  EXPECT_THROW(exams->iLocate(u"Nope", Variant(1)), EDatabaseError);
}

TEST_F(QueryTest, IGotoIDFindsTheRecordAndANonNumberLooksForZero) {
  auto exams = OpenExams();
  EXPECT_TRUE(exams->iGotoID(u"ExamID", u"3"));
  EXPECT_EQ(exams->RecNo(), 3);
  // A text that is no number is looked up as 0, which no record has yet; the same call succeeds
  // once a record with ID 0 is appended below.
  EXPECT_FALSE(exams->iGotoID(u"ExamID", u"abc"));
  EXPECT_EQ(exams->RecNo(), 3);
  exams->Append();
  exams->FieldByName(u"ExamID").SetAsInteger(0);
  exams->Post();
  exams->First();
  EXPECT_TRUE(exams->iGotoID(u"ExamID", u"abc"));
  EXPECT_EQ(exams->FieldByName(u"ExamID").AsInteger(), 0);
  try {
    exams->iGotoID(u"Missing", 1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TqarnBaseQuery.iGotoID-AField Not Found");
  }
}

TEST_F(QueryTest, EnablingControlsScrollsOnceOnlyAfterANetMove) {
  auto exams = OpenExams();
  exams->First();
  int scrolls = 0;
  // Attached after First, so that move is not counted.
  exams->AfterScroll = [&](TDataSet*) { ++scrolls; };
  exams->iDisableControls();
  exams->Next();
  exams->Next();
  // Two steps forward and a return to the start add up to no move, so enabling fires nothing; the
  // later jump to the last record fires once.
  exams->First();
  exams->iEnableControls();
  EXPECT_EQ(scrolls, 0);

  exams->iDisableControls();
  exams->Last();
  exams->iEnableControls();
  EXPECT_EQ(scrolls, 1);
}

TEST_F(QueryTest, MasterDataSetCannotBeItself) {
  auto exams = OpenExams();
  TqarnBaseQuery master(nullptr);
  exams->SetiMasterDataSet(&master);
  try {
    exams->SetiMasterDataSet(exams.get());
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Error MasterDataSet Cannot be Self");
  }
  // The refused assignment also drops the master set before it, rather than keeping it.
  EXPECT_EQ(exams->iMasterDataSet(), nullptr);
  {
    TqarnBaseQuery gone(nullptr);
    // The master is destroyed at the end of this block while still assigned, and the detail must
    // then report none instead of a dangling pointer.
    exams->SetiMasterDataSet(&gone);
  }
  EXPECT_EQ(exams->iMasterDataSet(), nullptr);
}

TEST_F(QueryTest, ChangingTheStatementClosesOnlyWhenItDiffers) {
  auto exams = OpenExams();
  exams->SetSQLText(u"select * from Exam");
  EXPECT_TRUE(exams->Active());
  exams->SetSQLText(u"select * from Exam where ExamID = :ID");
  EXPECT_FALSE(exams->Active());
  EXPECT_NE(exams->Params().FindParam(u"ID"), nullptr);
}

TEST_F(QueryTest, RemovingTheCurrentRecordLeavesNoPendingChange) {
  auto exams = OpenExams();
  exams->First();
  exams->Edit();
  exams->FieldByName(u"Name").SetAsString(u"changed");
  // Posting an edit first gives the record a pending modification, so the removal has to discard
  // that too.
  exams->Post();
  exams->iRemoveCurrentRecord();
  EXPECT_EQ(exams->RecordCount(), 2);
  int changes = 0;
  // Including usDeleted makes a removal that was merely marked as deleted show up as a record
  // here.
  TUpdateStatusSet all{usUnmodified, usModified, usInserted, usDeleted};
  exams->SetUpdateStatusFilter(all);
  for (exams->First(); !exams->Eof(); exams->Next())
    if (exams->UpdateStatus() != usUnmodified) ++changes;
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(exams->RecordCount(), 2);
}

TEST_F(QueryTest, InsertingAndModifiedFlags) {
  auto exams = OpenExams();
  TqarnBaseQuery master(nullptr);
  master.FieldDefs().Add(u"X", ftInteger);
  // Opened without a fetch just to be active; iSetModified on the detail then marks this master
  // too.
  master.OpenNoFetch();
  exams->SetiMasterDataSet(&master);
  exams->iSetModified();  // browsing: nothing
  EXPECT_FALSE(exams->Modified());
  exams->Append();
  EXPECT_TRUE(exams->iInserting());
  exams->iSetModified();
  EXPECT_TRUE(exams->Modified());
  EXPECT_TRUE(master.Modified());
  exams->Cancel();
  exams->First();
  EXPECT_FALSE(exams->iInserting());
  EXPECT_TRUE(exams->Bof());
}

TEST_F(QueryTest, RequiredFieldsAreKeptUpperCasedOnce) {
  TqarnBaseQuery query(nullptr);
  query.iAddRequiredField(u"ExamID");
  // Differs from the first name only in case, so it adds nothing.
  query.iAddRequiredField(u"examid");
  query.iAddRequiredField(u"Name");
  EXPECT_EQ(query.iRequiredFields().Count(), 2);
  EXPECT_EQ(query.iRequiredFields()[0], u"EXAMID");
  query.iRemoveRequiredField(u"name");
  query.iRemoveRequiredField(u"absent");
  EXPECT_EQ(query.iRequiredFields().Count(), 1);
}

TEST_F(QueryTest, DebugStringListsEveryField) {
  auto exams = OpenExams();
  exams->First();
  EXPECT_EQ(exams->DebugString(), u"ExamID = (1)\r\nName = (Alpha)\r\nCode = (10)\r\nExamDeleted = (0)");
}

TEST_F(QueryTest, MoveCurrentRecordTellsTheHandler) {
  auto exams = OpenExams();
  exams->First();
  int moved = 0;
  exams->iAfterMoveRecord = [&](TDataSet*) { ++moved; };
  exams->MoveCurrentRecord(2, u"unused");
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(exams->RecNo(), 3);
  EXPECT_EQ(exams->FieldByName(u"ExamID").AsInteger(), 1);
  exams->First();
  // The moved record takes the cursor along, and the order of IDs is now 2, 3, 1.
  EXPECT_EQ(exams->FieldByName(u"ExamID").AsInteger(), 2);
}

TEST_F(QueryTest, ItOffersTheFieldInfoOfItsTable) {
  auto exams = OpenExams();
  exams->SetiNoSQLFields(u"Code;Name");
  IiQueryFieldInfo* info = exams.get();
  EXPECT_EQ(info->iTableName(), u"Exam");
  EXPECT_EQ(info->iNoSQLFields(), u"Code;Name");
}

// --- Timing log ---------------------------------------------------------------------------------

TEST(QueryTimingLogTest, ElapsedTexts) {
  struct Case {
    std::int64_t ms;
    const char16_t* text;
  };
  // Parts that are zero are left out, and minutes and seconds bring their own trailing space:
  // 61001 is 60000 + 1000 + 1, while 120000 leaves only "2 Min " with the space. Zero as a whole
  // has its own word.
  const Case cases[] = {
      {0, u"Optimal"},     {7, u"7 MS"},
      {1000, u"1 Sec "},   {61001, u"1 Min 1 Sec 1 MS"},
      {120000, u"2 Min "}, {3599999, u"59 Min 59 Sec 999 MS"},
  };
  for (const Case& c : cases) EXPECT_EQ(iMWElapsedText(c.ms), String(c.text)) << c.ms;
}

TEST(QueryTimingLogTest, DatabaseNamesCannotLeaveTheFolder) {
  EXPECT_EQ(iMWSafeFileNamePart(u"DB"), u"DB");
  // Dots and both kinds of slash are dropped, and the rest is joined together.
  EXPECT_EQ(iMWSafeFileNamePart(u"../../etc/passwd"), u"etcpasswd");
  EXPECT_EQ(iMWSafeFileNamePart(u"a\\..\\b"), u"ab");
  EXPECT_EQ(iMWSafeFileNamePart(u"...."), u"");
}

TEST_F(QueryTest, TheTimingLogGetsALinePerOpenWhileSwitchedOn) {
  TTempFolder folder;
  iMWDebugFolder = folder.Path();
  auto first = OpenExams();
  EXPECT_TRUE(folder.Entries().empty());  // switched off

  iMWDebug = true;
  // Open does nothing on an open dataset, so it must be closed first to produce a log line.
  first->Close();
  // The path part is stripped for the file name, which therefore contains just Clinic.
  first->SetDatabase(u"../Clinic");
  first->Open();
  const String date = FormatDateTime(u"DDDD.DD.MMM.YYYY", Now());
  const String own = IncludeTrailingPathDelimiter(folder.Path()) + u"debug.Clinic." + date + u".log";
  const String all = IncludeTrailingPathDelimiter(folder.Path()) + u"debug.ALL." + date + u".log";
  ASSERT_TRUE(FileExists(own)) << ToUtf8(own);
  EXPECT_EQ(Copy(ReadTextFile(own), 1, 8), u"RUNTIME:");
  first->Close();
  first->Open();
  const String text = ReadTextFile(all);
  // A line break followed by RUNTIME: appears only when a second entry follows the first, so this
  // proves that the log is appended to and not rewritten.
  EXPECT_EQ(Pos(u"\r\nRUNTIME:", text) > 0, true);
  EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");

  iMWDebugFolder = IncludeTrailingPathDelimiter(folder.Path()) + u"missing";
  first->Close();
  first->Open();  // no folder, no log, no error
  // Both settings are global and outlive the test, so they are put back for the tests that follow.
  iMWDebug = false;
  iMWDebugFolder.clear();
}

}  // namespace
