// The data-access layer's dataset: a client query that knows the table it edits, its key fields,
// the fields never written, its master dataset, its required fields and an optional soft-delete
// column. At run time it never fetches by itself: opening an inactive query runs a one-query
// multi-fetch, and its changes are posted by the multi-post client. The unit also holds the shared
// fetch and post clients and the settings of the timing log. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/utils/iUtils.DBFormat.h"
#include "data/iTqarnMWClient.h"
#include "platform/middleware/MWBinaryStreamFormat.h"
#include "platform/middleware/MWClientQuery.h"
#include "platform/rtl/SysStringList.h"

enum TiChildDataSetOption : std::uint8_t {
  icdsReadOnly,
  icdsNoFetch,
  icdsOneToMany,
  icdsDontAppendOnEdit,
  icdsDontPostWithMaster
};
using TiChildDataSetOptions = std::vector<TiChildDataSetOption>;

class TqarnBaseQuery;
using TArrayOfDataSet = std::vector<TqarnBaseQuery*>;

// One field of a recorded modification.
struct TiModifiedField {
  TFieldType FieldType = ftUnknown;
  String FieldName;
  Variant OrigValue;
  Variant NewValue;
};

// The modifications of one record of a table, as an audit run records them instead of posting.
class TiModifiedTable : public TObject {
 public:
  String TableName;
  String TableID;
  bool NewRecord = false;
  std::vector<TiModifiedField> Fields;
};

class TqarnBaseQuery : public TMWCustomClientQuery, public IiQueryFieldInfo {
 public:
  explicit TqarnBaseQuery(TComponent* AOwner = nullptr);
  ~TqarnBaseQuery() override;

  // --- Published ---
  // The SQL dataset's database name, where the settings code finds it too.
  const String& Database() const { return DatabaseName(); }
  void SetDatabase(const String& Value) { SetDatabaseName(Value); }
  // ';'-separated fields never written by a post and left out of the row digest.
  String iNoSQLFields() override { return FNoSQLFields; }
  void SetiNoSQLFields(const String& Value) { FNoSQLFields = Value; }
  bool iSoftDelete() const { return FSoftDelete; }
  void SetiSoftDelete(bool Value) { FSoftDelete = Value; }
  TDataSet* iMasterDataSet() const { return FMasterDataSet; }
  // Raises "Error MasterDataSet Cannot be Self" for the query itself, clearing the link.
  void SetiMasterDataSet(TDataSet* Value);
  const String& iMasterFields() const { return FMasterFields; }
  void SetiMasterFields(const String& Value);
  String iTableName() override { return TableName(); }
  void SetiTableName(const String& Value) { SetTableName(Value); }
  // ';'-separated; "*" or empty means the table name + "ID".
  const String& iKeyFields() const { return KeyFieldNames(); }
  void SetiKeyFields(const String& Value) { SetKeyFieldNames(Value); }
  bool iLoadFieldDefs() const { return FLoadFieldDefs; }
  void SetiLoadFieldDefs(bool Value) { FLoadFieldDefs = Value; }
  bool iFetchIfAllParamsAsNull() const { return FFetchIfAllParamsAreNull; }
  void SetiFetchIfAllParamsAsNull(bool Value) { FFetchIfAllParamsAreNull = Value; }
  const TiChildDataSetOptions& iChildDataSetOptions() const { return FChildDataSetOptions; }
  void SetiChildDataSetOptions(TiChildDataSetOptions Value) { FChildDataSetOptions = std::move(Value); }
  // The statement; a different text closes the query and replaces the old one in one update.
  void SetSQLText(const String& Value);

  // --- Public ---
  TDataSetNotifyEvent iAfterMoveRecord;
  // At its beginning and with records.
  bool Bof() const { return TDataSet::Bof() && !IsEmpty(); }
  bool SplitScripts() const { return FSplitScripts; }
  void SetSplitScripts(bool Value) { FSplitScripts = Value; }
  TArrayOfDataSet ChildDataSets;

  String BuildFunctionName(const String& AFunction) override;
  // An empty dataset with its fields, without a fetch.
  void OpenNoFetch();
  void SetActive(bool Value) override;

  // The steps a multi-fetch runs around loading the query.
  void iExecuteBeforeOpen();
  void iExecuteAfterOpen();
  void iResetThreadedQuery() { FIniMW_Fetch = false; }
  bool iInMultiFetch() const { return FIniMW_Fetch; }

  // Moves to the record whose KeyFields (';'-separated) hold KeyValues (one value, or an array of
  // one per field); false, with the cursor where it was, when none does.
  bool iLocate(const String& KeyFields, const Variant& KeyValues);
  // Moves to the record whose field AField holds AID (a text that is not a number looks for 0).
  bool iGotoID(const String& AField, const String& AID);
  bool iGotoID(const String& AField, std::int64_t AID);
  void MoveCurrentRecord(int By, const String& SortFieldName);
  void AddChildDataSet(TqarnBaseQuery* AChild);
  void iAddRequiredField(const String& AFieldName) override;
  void iRemoveRequiredField(const String& AFieldName);
  const TStringList& iRequiredFields() const { return *FRequired_List; }
  void iSetModified();
  bool iInserting() const { return UpdateStatus() == usInserted; }
  // Deletes the current record and accepts the deletion at once, leaving no pending change.
  void iRemoveCurrentRecord();
  // No records, and not editing, inserting or entering a key.
  bool iBOFandEOF() const;
  String DebugString() const;
  void iDisableControls();
  void iEnableControls();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoBeforeOpen() override;
  void DoAfterOpen() override;
  void DoAfterScroll() override;
  bool FilterRecord() override;
  bool IsFiltered() const override;
  void LoadRows() override;

 private:
  String SoftDeleteFieldName() const { return TableName() + u"Deleted"; }
  bool SoftDeleteActive() const;
  std::int64_t CurrentTableID() const;
  void WriteTimingLog();

  std::int64_t FRunTime = 0;
  bool FNoFetch = false;
  bool FSoftDelete = false;
  String FNoSQLFields;
  bool FLoadFieldDefs = false;
  bool FFetchIfAllParamsAreNull = false;
  std::unique_ptr<TStringList> FRequired_List;
  bool FSplitScripts = true;
  bool FIniMW_Fetch = false;
  TDataSet* FMasterDataSet = nullptr;
  String FMasterFields;
  TiChildDataSetOptions FChildDataSetOptions;
  bool FIgnoreAfterScroll = false;
  std::int64_t FIgnoreAfterScrollID = 0;
};

// --- Unit state ---------------------------------------------------------------------------------

// The binary stream format every query and the shared clients use, and the shared clients.
extern TMWBinaryStreamFormat* iMWBinaryStreamFormat;
extern TqarnMWMultiFetch* iMWFetchClient;
extern TqarnMWMultiPost* iMWPostClient;
// Days added to the time of an audit key.
extern double iMWAuditTimeOffset;
// The timing log: written after every open while on and while its folder exists. An empty folder
// means the "Debug" folder under the user's workstation folder.
extern bool iMWDebug;
extern String iMWDebugFolder;
// The folder the timing log goes to, with a trailing path separator.
String iMWDebugFolderPath();
// The elapsed-time text of the timing log: "m Min s Sec z MS", each part only when not 0, or
// "Optimal".
String iMWElapsedText(std::int64_t AMilliseconds);
// The database name as it may stand in a file name: path separators and ".." removed.
String iMWSafeFileNamePart(const String& ADatabase);

void iTqarnMWQuery_Initialize();
void iTqarnMWQuery_Finalize();
