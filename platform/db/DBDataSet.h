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
#pragma once

#include <vector>

#include "platform/db/DB.h"
#include "platform/db/DBFields.h"
#include "platform/rtl/SysObjects.h"

class TDataSource;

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

class TDataSet : public TComponent {
 public:
  explicit TDataSet(TComponent* owner = nullptr);
  // Lets go of its data sources (their links become inactive), then frees the fields; a
  // dataset's own storage goes with its members (no engine call from here).
  ~TDataSet() override;

  // --- Opening: the fields are made from FieldDefs on Open and freed on Close ---
  void Open();
  // Drops a record being edited.
  void Close();
  bool Active() const { return fState != dsInactive; }
  void SetActive(bool value) { value ? Open() : Close(); }
  TDataSetState State() const { return fState; }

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
  // Raises EDatabaseError "Dataset not in edit or insert mode" outside edit and insert, and
  // "Field 'X' must have a value" for a required field left null.
  void Post();
  // Nothing outside edit and insert.
  void Cancel();
  // Raises "Cannot perform this operation on an empty dataset" without records.
  void Delete();
  // A field was written since Edit, Append or Insert.
  bool Modified() const { return fModified; }
  // Asks the data links to write what they hold into the record (deUpdateRecord); Post and
  // leaving an edited record do it first. Raises "Dataset not in edit or insert mode" outside
  // edit and insert.
  void UpdateRecord();

  // Moves to the first record whose fields (names separated by ';') hold the values; false and
  // the cursor unchanged when none does. loCaseInsensitive and loPartialKey (the key is the
  // start of the value) apply to string fields; other fields compare the key converted to their
  // type. A null key matches a null value.
  bool Locate(const String& keyFields, const Variant& keyValue, TLocateOptions options = {});
  bool Locate(const String& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options = {});

 protected:
  // --- The engine a concrete dataset implements. Records are addressed 0..InternalRecordCount-1.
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
  // `record` (0..count) when inserting.
  virtual void InternalPost(bool inserting, int record, const std::vector<Variant>& values) = 0;
  virtual void InternalDelete(int record) = 0;

  // The current record (0-based), -1 when there is none.
  int CurrentRecord() const { return fCurrent; }
  // The engine added or removed records outside editing: keeps the cursor on a record and tells
  // the data sources (deDataSetChange).
  void RecordsChanged();
  // Asks the data links to write, then posts a record being edited when a field was changed,
  // else cancels it.
  void CheckBrowseMode();
  // Tells every attached data source; a source that detaches meanwhile is not told again.
  virtual void DataEvent(TDataEvent event, TField* field = nullptr);
  void CheckActive() const;
  // The value as the field keeps it (conversion and range checks of its class).
  Variant CoerceFieldValue(int field, const Variant& value) const;
  [[noreturn]] void Error(const String& message) const { DatabaseError(message, this); }

 private:
  friend class TField;
  friend class TDataSource;
  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  void PlaceCursor();
  Variant GetFieldValue(const TField& field) const;
  Variant GetOldFieldValue(const TField& field) const;
  void SetFieldValue(TField& field, const Variant& value);
  void CreateFields();
  void DestroyFields();
  void StartNewRecord(int position);
  void EndEditing();
  bool Matches(int record, const std::vector<TField*>& fields, const std::vector<Variant>& keys,
               TLocateOptions options) const;

  TFieldDefs fFieldDefs;
  TFields fFields;
  TDataSetState fState = dsInactive;
  int fCurrent = -1;
  bool fBof = true, fEof = true;
  // The record being edited or inserted, its place, and the record to return to on Cancel.
  std::vector<Variant> fBuffer;
  int fEditRecord = -1, fSavedCurrent = -1;
  bool fModified = false;
  std::vector<TDataSource*> fDataSources;
};
