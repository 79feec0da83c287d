// TDataSet: the abstract dataset, after Delphi's. It keeps the state (inactive, browse, edit,
// insert), the cursor, the fields and the buffer of the record being edited; a concrete dataset
// supplies the records through the Internal* operations.
//
// As on the platform: moving the cursor, appending or inserting while a record is being edited
// first posts it when a field was changed, else cancels it; Edit on an empty dataset inserts;
// Delete while inserting cancels. Operations on a closed dataset raise EDatabaseError "Cannot
// perform this operation on a closed dataset"; dataset errors carry the dataset's name in front
// when it has one ("Query1: Field 'X' not found").
//
// The data sources attached to a dataset (DBDataSource.h) hear of every change as a data event:
// the state (opened, closed, editing started or ended), the current record (moves, posts,
// cancels, deletions, rows added by the engine), a field written; before a record is posted, or
// left while being edited, they are asked to write what their controls hold (deUpdateRecord).
// While controls are disabled (DisableControls) they hear nothing, except that the dataset
// closed (a link must not keep the fields that closing frees); on the last EnableControls they
// hear the state when it changed, and one deDataSetChange when anything happened meanwhile.
//
// Opening and closing go through the virtual SetActive, so a descendant sees every Open and
// Close. Events, each fired by a protected virtual Do* step a descendant can extend:
//   Open     BeforeOpen, (open), AfterOpen, AfterScroll     Close   BeforeClose, (close), AfterClose
//   Insert   BeforeInsert, BeforeScroll, OnNewRecord (fields writable), AfterInsert, AfterScroll
//   Edit     BeforeEdit, AfterEdit        Post    BeforePost, (store), AfterPost
//   Cancel   BeforeCancel, AfterCancel    Delete  BeforeDelete, BeforeScroll, AfterDelete, AfterScroll
//   moves    BeforeScroll, AfterScroll (Next at the end and Prior at the start: BeforeScroll only)
// A failing store, edit or delete is offered to OnPostError, OnEditError or OnDeleteError, which
// may ask to fail (the default), abort silently (EAbort) or retry.
//
// Filtering: while IsFiltered() (Filtered, with a Filter text or an OnFilterRecord handler) the
// dataset shows only the records FilterRecord accepts: the cursor, RecordCount, RecNo, Locate,
// bookmarks and keys see those alone. A record that stops passing after it was posted stays
// stored but leaves the view; the cursor goes to the next visible record (else the last), so it
// always stands on a record that passes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/DBFields.h"
#include "platform/db/DBFilter.h"
#include "platform/rtl/SysObjects.h"

class TDataSource;
class TDataSet;

// The platform's data events, as far as this layer sends them.
enum TDataEvent {
  deFieldChange,      // a field of the current record was written (the field goes with it)
  deRecordChange,     // the current record changed as a whole (editing started)
  deDataSetChange,    // records or the cursor changed: show the current record again
  deDataSetScroll,    // the cursor moved by one record
  deLayoutChange,     // the fields changed
  deUpdateRecord,     // write pending control values into the record
  deUpdateState,      // the state changed
  deCheckBrowseMode,  // the dataset is about to leave the record
};

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;
using TDataSetErrorEvent = std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;

// A record's identity, to return to it later; stays valid while the record exists, across edits
// and moves. The empty bookmark stands for no record.
class TBookmark {
 public:
  TBookmark() = default;
  explicit TBookmark(std::uint64_t recordId) : fRecordId(recordId) {}
  bool IsEmpty() const { return fRecordId == 0; }
  std::uint64_t RecordId() const { return fRecordId; }
  bool operator==(const TBookmark&) const = default;

 private:
  std::uint64_t fRecordId = 0;
};

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  // Lets go of its data sources (their links become inactive), then frees the fields; a
  // dataset's own storage goes with its members (no engine call from here).
  ~TDataSet() override;

  // --- Opening: the fields are made from FieldDefs on Open and freed on Close ---
  void Open() { SetActive(true); }
  // Drops a record being edited.
  void Close() { SetActive(false); }
  bool Active() const { return fState != dsInactive; }
  // Opens (events, then OpenCursor) or closes (events, then CloseCursor); nothing when the
  // dataset already is so.
  virtual void SetActive(bool value);
  TDataSetState State() const { return fState; }

  // The component is being designed / read from a stream. Never so in this system; settable for
  // code that branches on them.
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  void SetDesigning(bool value) { TComponent::SetDesigning(value); }
  void SetLoading(bool value);

  TFieldDefs& FieldDefs() { return fFieldDefs; }
  const TFieldDefs& FieldDefs() const { return fFieldDefs; }
  const TFields& Fields() const { return fFields; }
  int FieldCount() const { return fFields.Count(); }
  // Case-insensitive; FieldByName raises EDatabaseError "Field 'X' not found".
  TField* FindField(const String& name) const { return fFields.FindField(name); }
  TField& FieldByName(const String& name) const;

  // --- Cursor. A closed dataset reads as empty: no records, Bof and Eof true ---
  void First();
  void Last();
  // At the last record Next only sets Eof; at the first Prior only sets Bof.
  void Next();
  void Prior();
  bool Bof() const { return fBof; }
  bool Eof() const { return fEof; }
  // No records, and no new one being inserted.
  bool IsEmpty() const;
  // The visible records.
  int RecordCount() const;
  // 1-based; 0 without a current record or while a new record is being inserted.
  int RecNo() const;
  // Clamped to 1..RecordCount.
  void SetRecNo(int value);

  // --- Editing ---
  // A new record at the end / before the current record; its fields are null.
  void Append();
  void Insert();
  void Edit();
  // Raises EDatabaseError "Dataset not in edit or insert mode" outside edit, insert and set-key
  // (where it ends the key's entry), and "Field 'X' must have a value" for a required field
  // left null.
  void Post();
  // Ends editing, inserting or the key's entry (the key returns to what it was); nothing else.
  void Cancel();
  // Raises "Cannot perform this operation on an empty dataset" without records.
  void Delete();
  // A field was written since Edit, Append, Insert or SetKey.
  bool Modified() const { return fModified; }
  void SetModified(bool value) { fModified = value; }
  // Asks the data links to write what they hold into the record (deUpdateRecord); Post and
  // leaving an edited record do it first. Raises "Dataset not in edit or insert mode" outside
  // edit, insert and set-key.
  void UpdateRecord();

  // Moves to the first record whose fields (names separated by ';') hold the values; false and
  // the cursor unchanged when none does. loCaseInsensitive and loPartialKey (the key is the
  // start of the value) apply to string fields; other fields compare the key converted to their
  // type. A null key matches a null value.
  bool Locate(const String& keyFields, const Variant& keyValue, TLocateOptions options = {});
  bool Locate(const String& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options = {});

  // --- Controls: a nesting count; see the header comment ---
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return fDisableCount > 0; }

  // --- Bookmarks ---
  // The current record's; empty without one (or while inserting).
  TBookmark GetBookmark() const;
  // Raises EDatabaseError "Record not found" when the record is gone or filtered out; an empty
  // bookmark does nothing.
  void GotoBookmark(const TBookmark& bookmark);
  // The record exists and is visible.
  bool BookmarkValid(const TBookmark& bookmark) const;
  void FreeBookmark(TBookmark& bookmark) { bookmark = TBookmark(); }
  // -1, 0 or 1 by the records' order in the view; an empty or invalid bookmark comes first.
  int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

  // --- Search by key: the key fields are the descendant's (SearchKeyFieldNames) ---
  // Enters dsSetKey with an empty key: field writes go into the key.
  void SetKey();
  // Leaves dsSetKey and moves to the first visible record whose key fields hold the key's
  // values (null matches null); false and the cursor unchanged when none does.
  bool GotoKey();
  // The key from values for the first key fields, then GotoKey on those fields. Raises
  // EDatabaseError for more values than key fields.
  bool FindKey(const std::vector<Variant>& keyValues);

  // --- Filtering ---
  bool Filtered() const { return fFiltered; }
  void SetFiltered(bool value);
  const String& Filter() const { return fFilterText; }
  // Raises EDatabaseError for text that is not a filter expression, or (while open and Filtered)
  // that cannot be evaluated (a missing field, a value that does not compare); the filter stays
  // as it was then. SetFiltered(true) likewise.
  void SetFilter(const String& text);
  TFilterOptions FilterOptions() const { return fFilterOptions; }
  void SetFilterOptions(TFilterOptions options);
  // Handler changes made through SetOnFilterRecord re-filter an open dataset; assigning the slot
  // directly takes effect at the next Refilter.
  void SetOnFilterRecord(TFilterRecordEvent handler);
  // Tests every record again (a descendant calls it when its own rule changed). The cursor stays
  // on its record while that one still passes.
  void Refilter();

  // --- Events ---
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit, AfterEdit,
      BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll,
      OnNewRecord;
  TFilterRecordEvent OnFilterRecord;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

 protected:
  // --- The engine a concrete dataset implements. Records are addressed 0..InternalRecordCount-1
  // in the engine's order, hidden ones included.
  // Before the fields are made: a dataset that learns its columns on opening fills FieldDefs.
  virtual void InternalInitFieldDefs() {}
  // The fields exist; the records become readable.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual int InternalRecordCount() const = 0;
  virtual Variant InternalGetValue(int record, int field) const = 0;
  // The value as read before unsent changes; by default the current one.
  virtual Variant InternalGetOldValue(int record, int field) const { return InternalGetValue(record, field); }
  // Stores the buffer: over record `record` when editing, or as a new record at position
  // `record` (0..count) when inserting. Gives the stored record's identity.
  virtual std::uint64_t InternalPost(bool inserting, int record, const std::vector<Variant>& values) = 0;
  virtual void InternalDelete(int record) = 0;
  // Before record `record` goes into edit mode; raises to refuse.
  virtual void InternalEdit(int /*record*/) {}
  // A record's identity, unique for the dataset's life (never 0), and the record of an identity
  // (-1 when there is none).
  virtual std::uint64_t InternalRecordId(int record) const = 0;
  virtual int InternalRecordOfId(std::uint64_t id) const = 0;
  // The key fields of SetKey, GotoKey and FindKey, ';'-separated; none by default.
  virtual String SearchKeyFieldNames() const { return String(); }

  // The steps of opening and closing, run by SetActive between the events.
  void OpenCursor();
  void CloseCursor();

  // --- Event steps ---
  virtual void DoBeforeOpen() { Fire(BeforeOpen); }
  virtual void DoAfterOpen() { Fire(AfterOpen); }
  virtual void DoBeforeClose() { Fire(BeforeClose); }
  virtual void DoAfterClose() { Fire(AfterClose); }
  virtual void DoBeforeInsert() { Fire(BeforeInsert); }
  virtual void DoAfterInsert() { Fire(AfterInsert); }
  virtual void DoBeforeEdit() { Fire(BeforeEdit); }
  virtual void DoAfterEdit() { Fire(AfterEdit); }
  virtual void DoBeforePost() { Fire(BeforePost); }
  virtual void DoAfterPost() { Fire(AfterPost); }
  virtual void DoBeforeCancel() { Fire(BeforeCancel); }
  virtual void DoAfterCancel() { Fire(AfterCancel); }
  virtual void DoBeforeDelete() { Fire(BeforeDelete); }
  virtual void DoAfterDelete() { Fire(AfterDelete); }
  virtual void DoBeforeScroll() { Fire(BeforeScroll); }
  virtual void DoAfterScroll() { Fire(AfterScroll); }
  virtual void DoOnNewRecord() { Fire(OnNewRecord); }

  // Whether the record being tested is shown. Field reads give that record's values meanwhile
  // (state dsFilter). The base accepts every record when not Filtered, else those the Filter
  // expression (when there is one) and OnFilterRecord (when assigned) both accept.
  virtual bool FilterRecord();
  // Whether records are tested at all: Filtered with a filter text or an OnFilterRecord handler.
  virtual bool IsFiltered() const;

  // The record field reads give (engine index): the one being tested while filtering, else the
  // current one; -1 when there is none.
  int CurrentRecord() const;
  // The engine added, removed or reordered records outside editing: filters again, keeps the
  // cursor on record `keepId` while it is visible (else on the first visible record at or after
  // engine position `near`, else the last) and tells the data sources (deDataSetChange).
  void RecordsChanged(std::uint64_t keepId, int near);
  // The same, keeping the current record.
  void RecordsChanged();
  // The visible records (RecordCount of an open dataset), and the engine record of one of them
  // (0-based in the view).
  int ViewCount() const;
  int EngineRecord(int view) const { return fViewFiltered ? fView[size_t(view)] : view; }
  // Asks the data links to write, then posts a record being edited when a field was changed,
  // else cancels it; ends the entry of a key.
  void CheckBrowseMode();
  // Tells every attached data source; a source that detaches meanwhile is not told again.
  virtual void DataEvent(TDataEvent event, TField* field = nullptr);
  void CheckActive() const;
  // The value as the field keeps it (conversion and range checks of its class).
  Variant CoerceFieldValue(int field, const Variant& value) const;
  [[noreturn]] void Error(const String& message) const { DatabaseError(message, this); }
  void Fire(const TDataSetNotifyEvent& event) {
    if (event) event(this);
  }

 private:
  friend class TField;
  friend class TDataSource;
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  void NotifySources(TDataEvent event, TField* field);
  Variant GetFieldValue(const TField& field) const;
  Variant GetOldFieldValue(const TField& field) const;
  void SetFieldValue(TField& field, const Variant& value);
  void CreateFields();
  void DestroyFields();
  void BeginInsertAppend();
  void StartNewRecord(int position);
  void EndEditing();
  void EndSetKey(bool keep);
  bool IsEditing() const { return fState == dsEdit || fState == dsInsert; }
  // Runs an engine step, offering a failure to the error handler.
  template <class F>
  void CheckOperation(F&& operation, const TDataSetErrorEvent& onError);
  void PostRecord();
  int ViewOfEngine(int record) const;
  void RebuildView();
  void Resync(std::uint64_t keepId, int near);
  // A search found the record at that place of the view: the cursor goes there.
  void ArriveAt(int view);
  bool Matches(int record, const std::vector<TField*>& fields, const std::vector<Variant>& keys,
               TLocateOptions options) const;
  std::vector<TField*> ParseFieldList(const String& names) const;
  bool GotoKeyFields(size_t fieldCount);
  // Makes a change to the filter and re-filters; undoes the change when the filter cannot run.
  void ChangeFilter(const std::function<void()>& change, const std::function<void()>& undo);

  TFieldDefs fFieldDefs;
  TFields fFields;
  TDataSetState fState = dsInactive;
  // The current record as an index into the view, -1 without one.
  int fCurrent = -1;
  bool fBof = true, fEof = true;
  // The record being edited or inserted, its place (engine index), and the record to return to
  // on Cancel (view index).
  std::vector<Variant> fBuffer;
  int fEditRecord = -1, fSavedCurrent = -1;
  bool fModified = false;
  std::vector<TDataSource*> fDataSources;
  // Controls: the nesting count, the state the sources last heard, whether news were held back.
  int fDisableCount = 0;
  TDataSetState fNotifiedState = dsInactive;
  bool fHeldBack = false;
  // Keys: the key entered (a value per field) and the one before SetKey, for Cancel.
  std::vector<Variant> fKeyBuffer, fSavedKey;
  // Filtering.
  bool fFiltered = false;
  String fFilterText;
  TFilterExpression fFilterExpression;
  std::vector<int> fFilterFields;  // the field of each name the expression reads
  TFilterOptions fFilterOptions;
  bool fViewFiltered = false;
  std::vector<int> fView;
  int fFilterRecord = -1;  // the record being tested
};
