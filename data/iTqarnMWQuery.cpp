/*
 * Opens, filters and walks one table's rows on the client and can log how long an open took.
 * SetActive hands a run-time open to iMW_Fetch, whose fetch brackets the loading with
 * iExecuteBeforeOpen and iExecuteAfterOpen; between them FIniMW_Fetch keeps the nested open from
 * fetching again or firing the open events twice. Soft-deleted rows are hidden by a filter that
 * goes off before an open and on after it. iTqarnMWQuery_Initialize has to run before the first
 * query is constructed, because the constructor copies the shared stream format pointer.
 */
#include "data/iTqarnMWQuery.h"

#include <chrono>

#include "base/utils/iUtils.h"
#include "platform/rtl/SysDates.h"
#include "platform/rtl/SysFiles.h"
#include "platform/rtl/SysParse.h"

TMWBinaryStreamFormat* iMWBinaryStreamFormat = nullptr;
TqarnMWMultiFetch* iMWFetchClient = nullptr;
TqarnMWMultiPost* iMWPostClient = nullptr;
double iMWAuditTimeOffset = 0.0;
bool iMWDebug = false;
String iMWDebugFolder;

namespace {

// Steady clock, so a change of the system time cannot distort a measured duration; the value has
// meaning just as a difference between two calls.
std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Undoes DisableControls however the walk ends.
class TControlsDisabled {
 public:
  explicit TControlsDisabled(TDataSet& dataSet) : fDataSet(dataSet) { fDataSet.DisableControls(); }
  ~TControlsDisabled() { fDataSet.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TDataSet& fDataSet;
};

// From the first record forward until `matches` holds (true, the cursor stays there) or the end
// (false, the cursor back on the bookmarked record). An error during the walk is a no-match.
template <class F>
bool WalkToMatch(TDataSet& dataSet, F&& matches) {
  const TBookmark bookmark = dataSet.GetBookmark();
  TControlsDisabled disabled(dataSet);
  try {
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
      if (matches()) return true;
  } catch (const Exception&) {
  }
  // Reached without a match or after an error. A failing jump back is swallowed too, so the caller
  // gets false rather than an exception.
  try {
    if (dataSet.BookmarkValid(bookmark)) dataSet.GotoBookmark(bookmark);
  } catch (const Exception&) {
  }
  return false;
}

}  // namespace

// --- TqarnBaseQuery -----------------------------------------------------------------------------

TqarnBaseQuery::TqarnBaseQuery(TComponent* AOwner)
    : TMWCustomClientQuery(AOwner), FRequired_List(std::make_unique<TStringList>()) {
  SetDatabase(u"DB");
  SetAutoResolveOnChange(false);
  SetAutoResolveOnClose(false);
  SetEnableVersioning(true);
  SetProgressFlags({});
  SetRequeryDetails(false);
  SetAutoFieldDefsOnOpen(mwafoAlways);
  SetTransportStreamFormat(iMWBinaryStreamFormat);
  SetSessionName(u"*");
}

TqarnBaseQuery::~TqarnBaseQuery() = default;

String TqarnBaseQuery::BuildFunctionName(const String& AFunction) {
  const String name = TMWCustomClientQuery::BuildFunctionName(AFunction);
  // The upper-cased database rides behind a bar: ABC for the database main becomes ABC|MAIN, and
  // LocalMWRequest splits it there again.
  return Database().empty() ? name : name + u"|" + UpperCase(Database());
}

void TqarnBaseQuery::SetiMasterDataSet(TDataSet* Value) {
  if (Value == this) {
    FMasterDataSet = nullptr;
    throw Exception(u"Error MasterDataSet Cannot be Self");
  }
  // Works together with Notification, which clears the pointer when the master is destroyed first.
  SetFreeNotifiedLink(this, FMasterDataSet, Value);
}

void TqarnBaseQuery::Notification(TComponent* AComponent, TOperation Operation) {
  TMWCustomClientQuery::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMasterDataSet) FMasterDataSet = nullptr;
}

void TqarnBaseQuery::SetiMasterFields(const String& Value) {
  FMasterFields = Value;
  SetMasterFields(Value);
}

void TqarnBaseQuery::SetSQLText(const String& Value) {
  // Compared as the list would hold it, so the same text again is no change.
  TStringList incoming;
  incoming.SetText(Value);
  if (SQL().Text() == incoming.Text()) return;
  Close();
  SQL().BeginUpdate();
  try {
    SQL().SetText(Value);
  } catch (...) {
    SQL().EndUpdate();
    throw;
  }
  SQL().EndUpdate();
}

void TqarnBaseQuery::OpenNoFetch() {
  // Makes SetActive skip the fetch and LoadRows load nothing, even at design time. It is cleared
  // on both ways out, or the next normal open would come up without rows.
  FNoFetch = true;
  try {
    SetActive(true);
  } catch (...) {
    FNoFetch = false;
    throw;
  }
  FNoFetch = false;
}

void TqarnBaseQuery::SetActive(bool Value) {
  if (Value && !Active()) FRunTime = NowMilliseconds();
  // FIniMW_Fetch is set during a multi-fetch, so an open from inside it does not start another
  // one. Closing, or opening an already active query, goes straight to the inherited method.
  if (Value && !Active() && !IsDesigning() && !FIniMW_Fetch && !FNoFetch) {
    iMW_Fetch({this});
    return;
  }
  TMWCustomClientQuery::SetActive(Value);
}

void TqarnBaseQuery::LoadRows() {
  if (IsDesigning() && !FNoFetch) TMWCustomClientQuery::LoadRows();
}

void TqarnBaseQuery::iExecuteBeforeOpen() {
  FRunTime = NowMilliseconds();
  // Must come before the flag is set: with FIniMW_Fetch still false, DoBeforeOpen drops the filter
  // and fires the inherited event, and the nested open's own call then returns early.
  DoBeforeOpen();
  FIniMW_Fetch = true;
}

void TqarnBaseQuery::iExecuteAfterOpen() {
  // The inherited method is called directly, since the override skips it while FIniMW_Fetch is
  // set.
  TMWCustomClientQuery::DoAfterOpen();
  if (SoftDeleteActive()) SetFiltered(true);
  FIniMW_Fetch = false;
  // Comes last, so scroll handlers meet the filtered rows and a query no longer marked as
  // fetching.
  DoAfterScroll();
}

void TqarnBaseQuery::DoBeforeOpen() {
  SetAutoFieldDefsOnOpen(IsDesigning() ? mwafoAlways : mwafoNever);
  if (FIniMW_Fetch) return;
  SetFiltered(false);
  TMWCustomClientQuery::DoBeforeOpen();
}

void TqarnBaseQuery::DoAfterOpen() {
  if (!FIniMW_Fetch) {
    if (SoftDeleteActive()) Refilter();
    TMWCustomClientQuery::DoAfterOpen();
  }
  WriteTimingLog();
}

void TqarnBaseQuery::DoAfterScroll() {
  if (FIgnoreAfterScroll) return;
  TMWCustomClientQuery::DoAfterScroll();
}

bool TqarnBaseQuery::SoftDeleteActive() const { return FSoftDelete && !TableName().empty() && !IsDesigning(); }

bool TqarnBaseQuery::FilterRecord() {
  if (!TMWCustomClientQuery::FilterRecord()) return false;
  // A missing column is the dataset's "field not found" error: the table says it soft-deletes.
  return !FSoftDelete || FieldByName(SoftDeleteFieldName()).AsLargeInt() == 0;
}

// The soft-delete test needs no other filter condition, so it is reported here; otherwise the
// dataset could take itself for unfiltered and never ask FilterRecord.
bool TqarnBaseQuery::IsFiltered() const { return TMWCustomClientQuery::IsFiltered() || (Filtered() && FSoftDelete); }

// --- Locating -----------------------------------------------------------------------------------

bool TqarnBaseQuery::iLocate(const String& KeyFields, const Variant& KeyValues) {
  std::vector<TField*> fields;
  for (const String& name : iSplitNames(KeyFields)) fields.push_back(&FieldByName(name));
  const auto keyValue = [&](size_t i) -> const Variant& {
    // With the fields A;B and the array [7, x], A is held against 7 and B against x. A single
    // value, which includes a byte array, is held against every field.
    return KeyValues.IsArray() && !KeyValues.IsByteArray() ? KeyValues.Items().at(i) : KeyValues;
  };
  const auto matches = [&] {
    for (size_t i = 0; i < fields.size(); ++i) {
      const TField& field = *fields[i];
      const Variant& key = keyValue(i);
      // Strings and 64-bit integers are compared as text without regard to case, so the number 42
      // and the text 42 find the same row.
      if (field.DataType() == ftString || field.DataType() == ftLargeint) {
        if (!SameText(field.AsString(), VarToStr(key))) return false;
      } else if (!VarSameValue(field.Value(), key)) {
        return false;
      }
    }
    return true;
  };
  if (!IsEmpty() && matches()) return true;
  return WalkToMatch(*this, matches);
}

bool TqarnBaseQuery::iGotoID(const String& AField, const String& AID) {
  std::int64_t id = 0;
  if (!TryStrToInt64(AID, id)) id = 0;
  return iGotoID(AField, id);
}

bool TqarnBaseQuery::iGotoID(const String& AField, std::int64_t AID) {
  TField* field = FindField(AField);
  if (!field) throw Exception(u"TqarnBaseQuery.iGotoID-AField Not Found");
  if (!IsEmpty() && field->AsLargeInt() == AID) return true;
  return WalkToMatch(*this, [&] { return field->AsLargeInt() == AID; });
}

void TqarnBaseQuery::MoveCurrentRecord(int By, const String& /*SortFieldName*/) {
  MoveCurRecord(RecNo() + By);
  if (iAfterMoveRecord) iAfterMoveRecord(this);
}

void TqarnBaseQuery::AddChildDataSet(TqarnBaseQuery* AChild) {
  for (TqarnBaseQuery* child : ChildDataSets)
    if (child == AChild) return;
  ChildDataSets.push_back(AChild);
}

void TqarnBaseQuery::iAddRequiredField(const String& AFieldName) {
  const String name = UpperCase(AFieldName);
  if (FRequired_List->IndexOf(name) < 0) FRequired_List->Add(name);
}

void TqarnBaseQuery::iRemoveRequiredField(const String& AFieldName) {
  const int index = FRequired_List->IndexOf(UpperCase(AFieldName));
  if (index >= 0) FRequired_List->Delete(index);
}

void TqarnBaseQuery::iSetModified() {
  const TDataSetState state = State();
  if (state != dsEdit && state != dsInsert && state != dsSetKey) return;
  SetModified(true);
  // The link may point at any TDataSet, but just a TqarnBaseQuery master is marked, whatever its
  // state; the mark does not travel on to that master's own master.
  if (auto* master = dynamic_cast<TqarnBaseQuery*>(FMasterDataSet)) master->SetModified(true);
}

void TqarnBaseQuery::iRemoveCurrentRecord() {
  // Read before Delete, which leaves another row, or none, current; CheckPointRecord needs the id
  // of the deleted one.
  const std::uint64_t id = RecordID();
  Delete();
  CheckPointRecord(id);
}

bool TqarnBaseQuery::iBOFandEOF() const {
  const TDataSetState state = State();
  return state != dsEdit && state != dsInsert && state != dsSetKey && IsEmpty();
}

String TqarnBaseQuery::DebugString() const {
  String result;
  for (int i = 0; i < FieldCount(); ++i) {
    const TField& field = Fields()[i];
    if (i > 0) result += u"\r\n";
    result += field.FieldName() + u" = (" + field.AsString() + u")";
  }
  return result;
}

std::int64_t TqarnBaseQuery::CurrentTableID() const {
  const TField* field = FindField(TableName() + u"ID");
  return field ? field->AsLargeInt() : 0;
}

void TqarnBaseQuery::iDisableControls() {
  // Mutes DoAfterScroll until iEnableControls and remembers the current id for the comparison
  // there. A second call before that would overwrite the remembered id.
  FIgnoreAfterScroll = true;
  FIgnoreAfterScrollID = CurrentTableID();
  DisableControls();
}

void TqarnBaseQuery::iEnableControls() {
  EnableControls();
  // Cleared before DoAfterScroll, which would otherwise return at once. Starting on id 7 and
  // ending on 9 fires one event for the whole stretch; ending on 7 again fires none.
  FIgnoreAfterScroll = false;
  if (FindField(TableName() + u"ID") && CurrentTableID() != FIgnoreAfterScrollID) DoAfterScroll();
  FIgnoreAfterScrollID = 0;
}

// --- Timing log ---------------------------------------------------------------------------------

String iMWElapsedText(std::int64_t AMilliseconds) {
  // 61005 gives 1 minute, 61 % 60 = 1 second and 5 milliseconds: "1 Min 1 Sec 5 MS".
  const std::int64_t minutes = AMilliseconds / 60000, seconds = AMilliseconds / 1000 % 60,
                     milliseconds = AMilliseconds % 1000;
  String text;
  if (minutes != 0) text += IntToStr(minutes) + u" Min ";
  if (seconds != 0) text += IntToStr(seconds) + u" Sec ";
  if (milliseconds != 0) text += IntToStr(milliseconds) + u" MS";
  return text.empty() ? String(u"Optimal") : text;
}

String iMWSafeFileNamePart(const String& ADatabase) {
  String name;
  for (Char c : ADatabase)
    if (c != u'/' && c != u'\\') name += c;
  // Runs after the separators are gone, because removing them can create a new "..": "./." first
  // becomes ".." and then nothing.
  return StringReplace(name, u"..", u"", rfReplaceAll);
}

String iMWDebugFolderPath() {
  return IncludeTrailingPathDelimiter(iMWDebugFolder.empty() ? WorkstationPath(false) + u"Debug" : iMWDebugFolder);
}

void TqarnBaseQuery::WriteTimingLog() {
  if (!iMWDebug) return;
  const String folder = iMWDebugFolderPath();
  if (!DirectoryExists(folder)) return;
  const String line = u"RUNTIME:" + iMWElapsedText(NowMilliseconds() - FRunTime) + u"\r\n";
  const String date = FormatDateTime(u"DDDD.DD.MMM.YYYY", Now());
  AppendTextFile(folder + u"debug." + iMWSafeFileNamePart(Database()) + u"." + date + u".log", line);
  AppendTextFile(folder + u"debug.ALL." + date + u".log", line);
}

// --- Start-up -----------------------------------------------------------------------------------

void iTqarnMWQuery_Initialize() {
  // The stream format comes first because both clients are handed it.
  iMWBinaryStreamFormat = new TMWBinaryStreamFormat(nullptr);
  iMWFetchClient = new TqarnMWMultiFetch(nullptr);
  iMWFetchClient->SetTransportStreamFormat(iMWBinaryStreamFormat);
  iMWPostClient = new TqarnMWMultiPost(nullptr);
  iMWPostClient->SetTransportStreamFormat(iMWBinaryStreamFormat);
  iMWLocation = u"*";
  iMWAuditTimeOffset = 0.0;
  iMWDebug = false;
  iMWDebugFolder.clear();
}

void iTqarnMWQuery_Finalize() {
  // The clients go before the stream format they refer to. The pointers are nulled, so a repeated
  // call deletes nothing.
  delete iMWPostClient;
  iMWPostClient = nullptr;
  delete iMWFetchClient;
  iMWFetchClient = nullptr;
  delete iMWBinaryStreamFormat;
  iMWBinaryStreamFormat = nullptr;
}
