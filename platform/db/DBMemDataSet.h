// TMemDataSet: a dataset whose rows live in memory. Rows read from a store are added with AddRow
// (or by a descendant's LoadRows while opening); changes made through the dataset are kept with
// each row's status and the values it was read with, for a later step that sends them on (a
// delta handler, DBDeltaHandler.h). Closing drops the rows.
//
// Every row has a record id, unique for the dataset's life (across closing and opening too),
// kept across edits and moves; bookmarks hold it.
//
// Versioning (EnableVersioning, on by default): a row's status and original values change so:
//   operation          on unmodified                 on modified             on inserted
//   edit + post        modified, originals := old    modified, originals     inserted
//                      values                        kept
//   delete             deleted (hidden, originals    deleted (originals      removed at once,
//                      kept)                         kept)                   no trace
//   CheckPoint         unmodified; deleted rows go; originals := current values everywhere
// A post that changes nothing leaves the status alone. An inserted row has null originals. With
// versioning off a change counts as accepted at once (the row stays unmodified, its originals
// follow; a deletion leaves no trace); a change still pending from before keeps its status.
//
// Which statuses are visible is UpdateStatusFilter (by default unmodified, modified and
// inserted). Deleted rows are not asked for by default, so hiding them is the normal view, not a
// filter: IsFiltered() is true only when UpdateStatusFilter differs from the default or the
// dataset's filter rule says so. Deleted rows asked for come after the others, in the order of
// their deletion; they cannot be edited or deleted again ("Record was deleted").
#pragma once

#include <cstdint>
#include <vector>

#include "platform/db/DBDataSet.h"

class TDeltaHandler;
class TStreamFormat;

struct TMemRow {
  std::vector<Variant> Values;
  // The values as read (or as last accepted); all null for a row inserted here.
  std::vector<Variant> OriginalValues;
  TUpdateStatus Status = usUnmodified;
  std::uint64_t RecordId = 0;
};

class TMemDataSet : public TDataSet {
 public:
  explicit TMemDataSet(TComponent* owner = nullptr) : TDataSet(owner) {}
  // Lets go of its delta handler and stream format (neither is owned).
  ~TMemDataSet() override;

  // Adds a row as read from a store: unmodified, its values also its original values. Values go
  // in field order, each converted to its field's kind; missing trailing values are null.
  // Raises EDatabaseError when the dataset is closed (outside LoadRows) or given more values
  // than it has fields. A record being edited is posted or cancelled first.
  void AddRow(const std::vector<Variant>& values);
  // Removes every row, deleted ones included, without recording deletions.
  void EmptyDataSet();

  // The current row's status; usInserted while a new record is being inserted.
  TUpdateStatus UpdateStatus() const;
  // The current row's record id; 0 without one (and while inserting).
  std::uint64_t RecordID() const;
  // The rows that are not deleted, in order, and the deleted rows still to be sent (in the order
  // of deletion).
  const std::vector<TMemRow>& Rows() const { return fRows; }
  const std::vector<TMemRow>& DeletedRows() const { return fDeleted; }

  // --- Versioning ---
  bool EnableVersioning() const { return fVersioning; }
  void SetEnableVersioning(bool value) { fVersioning = value; }
  // Accepts every change: deleted rows go, originals := current values, every row unmodified.
  // A record being edited is posted or cancelled first.
  void CheckPoint();
  // The same for one row (a deleted one is purged); nothing for an id no row has (an inserted
  // row that was deleted is already gone).
  void CheckPointRecord(std::uint64_t recordId);
  TUpdateStatusSet UpdateStatusFilter() const { return fStatusFilter; }
  void SetUpdateStatusFilter(TUpdateStatusSet statuses);
  static constexpr TUpdateStatusSet DefaultStatusFilter() { return {usUnmodified, usModified, usInserted}; }

  // Moves the current record to position newRecNo (1-based, clamped to the visible records); the
  // cursor stays on it.
  void MoveCurRecord(int newRecNo);

  // The key fields of SetKey, GotoKey and FindKey, ';'-separated.
  const String& IndexFieldNames() const { return fIndexFieldNames; }
  void SetIndexFieldNames(const String& names) { fIndexFieldNames = names; }

  // --- Delta handler: walks the changed rows (TDeltaHandler::Resolve). Not owned; either side
  // forgets the other when it is destroyed. Setting it also sets the handler's dataset.
  TDeltaHandler* DeltaHandler() const { return fDeltaHandler; }
  void SetDeltaHandler(TDeltaHandler* handler);

  // --- All data: the visible rows (current values) as one byte array written by AllDataFormat.
  // Not owned; forgotten when it is destroyed.
  TStreamFormat* AllDataFormat() const { return fAllDataFormat; }
  void SetAllDataFormat(TStreamFormat* format);
  // Raises EDatabaseError "No stream format assigned" without a format, and when closed.
  Variant AllData() const;
  // Reads a packet written by the format and loads its rows as unmodified records:
  // - closed, the format's sfDef on and the packet with definitions: FieldDefs become the
  //   packet's, then the dataset opens through SetActive (a descendant's override runs);
  // - otherwise the values map by position onto the existing fields (a closed dataset is opened
  //   with its FieldDefs first); a different number of columns, or a value that does not convert
  //   to its field, raises EDatabaseError and nothing is loaded;
  // - an open dataset has its rows (deleted ones included) replaced.
  void SetAllData(const Variant& data);

 protected:
  // Called by Open once the fields exist; a dataset that fetches adds its rows here with AddRow.
  virtual void LoadRows() {}

  void InternalOpen() override;
  void InternalClose() override;
  int InternalRecordCount() const override;
  Variant InternalGetValue(int record, int field) const override;
  Variant InternalGetOldValue(int record, int field) const override;
  std::uint64_t InternalPost(bool inserting, int record, const std::vector<Variant>& values) override;
  void InternalDelete(int record) override;
  void InternalEdit(int record) override;
  std::uint64_t InternalRecordId(int record) const override;
  int InternalRecordOfId(std::uint64_t id) const override;
  String SearchKeyFieldNames() const override { return fIndexFieldNames; }
  // The base rule, and the status filter.
  bool FilterRecord() override;
  bool IsFiltered() const override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TDeltaHandler;
  bool ShowsDeleted() const { return fStatusFilter.Contains(usDeleted); }
  const TMemRow& Row(int record) const;
  TMemRow MakeRow(const std::vector<Variant>& values);
  // A row of a data packet: exactly a value per field, each converting to its field.
  TMemRow PacketRow(const std::vector<Variant>& values);
  void AcceptRow(TMemRow& row) const;

  std::vector<TMemRow> fRows, fDeleted;
  bool fLoading = false;
  bool fVersioning = true;
  TUpdateStatusSet fStatusFilter = DefaultStatusFilter();
  std::uint64_t fLastRecordId = 0;
  String fIndexFieldNames;
  TDeltaHandler* fDeltaHandler = nullptr;
  TStreamFormat* fAllDataFormat = nullptr;
  // Rows to load on the next InternalOpen (SetAllData on a closed dataset), already converted.
  std::vector<std::vector<Variant>> fPendingRows;
  bool fHasPendingRows = false;
};
