/*
 * Holds a dataset's rows in memory, with the changes not yet sent. Live rows are in fRows and
 * deleted ones awaiting sending in fDeleted; a record number runs through fRows first and then on
 * into fDeleted. Each row carries its current values, its original values, a status and an id that
 * stays with it when its position changes. Editing updates the status, and the check point methods
 * accept changes and drop deleted rows. Methods that rearrange rows outside an edit first require
 * browse mode, then call RecordsChanged so the view follows.
 */
#include "platform/db/DBMemDataSet.h"

#include <algorithm>

#include "platform/db/DBDeltaHandler.h"
#include "platform/db/DBStreamFormat.h"

TMemDataSet::~TMemDataSet() {
  // The handler points back at this dataset and may outlive it.
  if (fDeltaHandler) fDeltaHandler->fDataSet = nullptr;
}

// --- Rows --------------------------------------------------------------------------------------------

TMemRow TMemDataSet::MakeRow(const std::vector<Variant>& values) {
  if (int(values.size()) > FieldCount())
    Error(u"Too many values for a row: " + IntToStr(std::int64_t(values.size())) + u" values, " +
          IntToStr(FieldCount()) + u" fields");
  TMemRow row;
  row.Values.reserve(size_t(FieldCount()));
  // Missing trailing values become Null: two values for three fields leave the third null.
  for (int i = 0; i < FieldCount(); ++i)
    row.Values.push_back(i < int(values.size()) ? CoerceFieldValue(i, values[size_t(i)]) : Variant::Null());
  row.OriginalValues = row.Values;
  row.RecordId = ++fLastRecordId;
  return row;
}

void TMemDataSet::AddRow(const std::vector<Variant>& values) {
  // While InternalOpen runs LoadRows, fLoading is set: the dataset is not yet browsing and has no
  // view to refresh, so both steps are skipped.
  if (!fLoading) CheckBrowseMode();
  fRows.push_back(MakeRow(values));
  if (!fLoading) RecordsChanged();
}

TMemRow TMemDataSet::PacketRow(const std::vector<Variant>& values) {
  // Stricter than MakeRow: a packet row must have exactly one value per field, matched by
  // position.
  if (int(values.size()) != FieldCount())
    Error(u"The data does not fit the dataset: " + IntToStr(std::int64_t(values.size())) + u" columns, " +
          IntToStr(FieldCount()) + u" fields");
  TMemRow row;
  for (int i = 0; i < FieldCount(); ++i) {
    try {
      row.Values.push_back(CoerceFieldValue(i, values[size_t(i)]));
    } catch (const EDatabaseError&) {
      // Passed on unchanged, ahead of the general handler; other conversion errors gain the value
      // and the field name.
      throw;
    } catch (const Exception& e) {
      Error(u"Cannot load '" + VarToStr(values[size_t(i)]) + u"' into field '" + Fields()[i].FieldName() + u"': " +
            e.Message());
    }
  }
  row.OriginalValues = row.Values;
  row.RecordId = ++fLastRecordId;
  return row;
}

// Drops the rows without moving them to fDeleted, so no deletions are left to send.
void TMemDataSet::EmptyDataSet() {
  CheckBrowseMode();
  fRows.clear();
  fDeleted.clear();
  RecordsChanged(0, 0);
}

// With 3 live rows, record 4 is fDeleted[1]. The deleted part is not range-checked, so the number
// must be below the two counts together and not negative; UpdateStatus and RecordID test for a
// negative one first.
const TMemRow& TMemDataSet::Row(int record) const {
  const size_t r = size_t(record);
  return r < fRows.size() ? fRows[r] : fDeleted[r - fRows.size()];
}

TUpdateStatus TMemDataSet::UpdateStatus() const {
  // A record being inserted has no row until InternalPost makes it, so its status cannot come from
  // Row.
  if (State() == dsInsert) return usInserted;
  const int current = CurrentRecord();
  return current < 0 ? usUnmodified : Row(current).Status;
}

std::uint64_t TMemDataSet::RecordID() const {
  const int current = CurrentRecord();
  // 0 stands for no stored row.
  return State() == dsInsert || current < 0 ? 0 : Row(current).RecordId;
}

// --- Engine ------------------------------------------------------------------------------------------

void TMemDataSet::InternalOpen() {
  fRows.clear();
  fDeleted.clear();
  fLoading = true;
  std::vector<std::vector<Variant>> pending;
  // Taken out before any conversion can throw, so a failed open leaves no rows behind for the next
  // one.
  pending.swap(fPendingRows);
  // The flag decides, not the number of rows: an empty packet must open an empty dataset rather
  // than call LoadRows.
  const bool fromPacket = fHasPendingRows;
  fHasPendingRows = false;
  try {
    if (fromPacket) {
      for (const auto& values : pending) fRows.push_back(PacketRow(values));
    } else {
      LoadRows();
    }
  } catch (...) {
    // Left set, the flag would make later AddRow calls skip their browse check and refresh.
    fLoading = false;
    fRows.clear();
    throw;
  }
  fLoading = false;
}

void TMemDataSet::InternalClose() {
  fRows.clear();
  fDeleted.clear();
}

int TMemDataSet::InternalRecordCount() const { return int(fRows.size() + (ShowsDeleted() ? fDeleted.size() : 0)); }

Variant TMemDataSet::InternalGetValue(int record, int field) const { return Row(record).Values[size_t(field)]; }

Variant TMemDataSet::InternalGetOldValue(int record, int field) const {
  return Row(record).OriginalValues[size_t(field)];
}

std::uint64_t TMemDataSet::InternalRecordId(int record) const { return Row(record).RecordId; }

int TMemDataSet::InternalRecordOfId(std::uint64_t id) const {
  for (size_t i = 0; i < fRows.size(); ++i)
    if (fRows[i].RecordId == id) return int(i);
  // Deleted rows are numbered after the live ones, as in Row, and are found only while they are
  // shown.
  if (ShowsDeleted())
    for (size_t i = 0; i < fDeleted.size(); ++i)
      if (fDeleted[i].RecordId == id) return int(fRows.size() + i);
  return -1;
}

void TMemDataSet::InternalEdit(int record) {
  // Shown deleted rows cannot be edited. The cast also turns a negative number into one that is
  // too large.
  if (size_t(record) >= fRows.size()) Error(DBMessages::RecordDeleted);
}

std::uint64_t TMemDataSet::InternalPost(bool inserting, int record, const std::vector<Variant>& values) {
  if (inserting) {
    // The originals of a new row are all Null, so its old values read as null until it is
    // accepted.
    TMemRow row{values, std::vector<Variant>(values.size(), Variant::Null()), usInserted, ++fLastRecordId};
    if (!fVersioning) AcceptRow(row);
    // Shown deleted rows come after the others: a new row goes no further than the live ones.
    fRows.insert(fRows.begin() + std::min(size_t(record), fRows.size()), row);
    return row.RecordId;
  }
  TMemRow& row = fRows[size_t(record)];
  // Posting without a change leaves the status alone, so the row does not become an update to
  // send.
  if (row.Values == values) return row.RecordId;
  // Originals are captured on the first change only: with versioning, 1 changed to 2 and then to 3
  // keeps 1 as the original. An inserted row stays inserted with null originals.
  if (row.Status == usUnmodified) {
    row.OriginalValues = row.Values;
    if (fVersioning) row.Status = usModified;
  }
  row.Values = values;
  // Still unmodified here means versioning is off: the new values become the originals at once.
  if (row.Status == usUnmodified) row.OriginalValues = row.Values;
  return row.RecordId;
}

void TMemDataSet::InternalDelete(int record) {
  if (size_t(record) >= fRows.size()) Error(DBMessages::RecordDeleted);
  TMemRow row = std::move(fRows[size_t(record)]);
  fRows.erase(fRows.begin() + record);
  // Never sent (or, without versioning, accepted at once): nothing to delete there.
  if (row.Status == usInserted || (!fVersioning && row.Status == usUnmodified)) return;
  // With versioning, unmodified and modified rows both come here, keeping their original values. A
  // row already marked modified comes here even with versioning off.
  row.Status = usDeleted;
  fDeleted.push_back(std::move(row));
}

bool TMemDataSet::FilterRecord() {
  // The status is tested first, so the base filter runs only for rows whose status is wanted.
  return fStatusFilter.Contains(Row(CurrentRecord()).Status) && TDataSet::FilterRecord();
}

// A status filter other than the default counts as filtering even without a filter text.
bool TMemDataSet::IsFiltered() const { return !(fStatusFilter == DefaultStatusFilter()) || TDataSet::IsFiltered(); }

// --- Versioning --------------------------------------------------------------------------------------

void TMemDataSet::AcceptRow(TMemRow& row) const {
  row.OriginalValues = row.Values;
  row.Status = usUnmodified;
}

void TMemDataSet::CheckPoint() {
  if (!Active()) return;
  CheckBrowseMode();
  // The id is read before the rows change, while the record number still fits them. With 5 live
  // rows and the cursor on shown deleted record 7, near is 5, the end of the live rows.
  const std::uint64_t id = RecordID();
  const int near = std::min(CurrentRecord(), int(fRows.size()));
  for (TMemRow& row : fRows) AcceptRow(row);
  fDeleted.clear();
  RecordsChanged(id, near);
}

void TMemDataSet::CheckPointRecord(std::uint64_t recordId) {
  if (!Active()) return;
  CheckBrowseMode();
  const std::uint64_t id = RecordID();
  int near = std::min(CurrentRecord(), int(fRows.size()));
  const auto hasId = [recordId](const TMemRow& row) { return row.RecordId == recordId; };
  if (const auto it = std::find_if(fRows.begin(), fRows.end(), hasId); it != fRows.end()) {
    AcceptRow(*it);
  } else if (const auto del = std::find_if(fDeleted.begin(), fDeleted.end(), hasId); del != fDeleted.end()) {
    fDeleted.erase(del);
  } else {
    // An unknown id changes nothing, so the view is not refreshed.
    return;
  }
  RecordsChanged(id, near);
}

void TMemDataSet::SetUpdateStatusFilter(TUpdateStatusSet statuses) {
  if (statuses == fStatusFilter) return;
  if (!Active()) {
    // A closed dataset has no records to show again.
    fStatusFilter = statuses;
    return;
  }
  CheckBrowseMode();
  // The current record is found by its id afterwards: the shown deleted rows may come or go.
  const std::uint64_t id = RecordID();
  const int near = std::min(CurrentRecord(), int(fRows.size()));
  fStatusFilter = statuses;
  RecordsChanged(id, near);
}

void TMemDataSet::MoveCurRecord(int newRecNo) {
  CheckBrowseMode();
  const int from = CurrentRecord();
  if (from < 0 || size_t(from) >= fRows.size()) return;  // no record, or a deleted one
  // newRecNo counts from 1 in the view; EngineRecord turns it into a row number. The view may end
  // in deleted rows, so the target is then held to the last live row.
  const int target = EngineRecord(std::clamp(newRecNo, 1, ViewCount()) - 1);
  const int to = std::min(target, int(fRows.size()) - 1);
  const auto first = fRows.begin();
  // Rotating moves one row and keeps the order of the others: in A B C D, moving 0 to 2 gives B C
  // A D, and moving 3 to 1 gives A D B C. Statuses are not touched.
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else if (to < from)
    std::rotate(first + to, first + from, first + from + 1);
  else
    return;
  RecordsChanged(fRows[size_t(to)].RecordId, to);
}

// --- Delta handler and stream format -----------------------------------------------------------------

void TMemDataSet::SetDeltaHandler(TDeltaHandler* handler) {
  if (handler == fDeltaHandler) return;
  if (fDeltaHandler) {
    fDeltaHandler->fDataSet = nullptr;
    RemoveFreeNotification(fDeltaHandler);
  }
  fDeltaHandler = handler;
  if (!handler) return;
  // A handler serves one dataset at a time. The previous one must let go before fDataSet is set,
  // because its own detaching sets that pointer to null.
  if (handler->fDataSet) handler->fDataSet->SetDeltaHandler(nullptr);
  handler->fDataSet = this;
  FreeNotification(handler);
}

void TMemDataSet::SetAllDataFormat(TStreamFormat* format) { SetFreeNotifiedLink(this, fAllDataFormat, format); }

void TMemDataSet::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    // The component is going away, so the pointer is just dropped; kept, it would be written
    // through by the destructor or the next SetDeltaHandler.
    if (component == fDeltaHandler) fDeltaHandler = nullptr;
    if (component == fAllDataFormat) fAllDataFormat = nullptr;
  }
  TDataSet::Notification(component, operation);
}

Variant TMemDataSet::AllData() const {
  if (!fAllDataFormat) Error(DBMessages::NoStreamFormat);
  CheckActive();
  TDataPacket packet;
  packet.HasDefinitions = true;
  packet.FieldCount = FieldCount();
  for (int i = 0; i < FieldCount(); ++i) {
    const TField& f = Fields()[i];
    packet.FieldDefs.push_back(TFieldDef{f.FieldName(), f.DataType(), f.Size(), f.Required()});
  }
  const int count = ViewCount();
  packet.Rows.reserve(size_t(count));
  // Writes the records of the view in view order, with their current values; statuses and original
  // values are not included.
  for (int v = 0; v < count; ++v) packet.Rows.push_back(Row(EngineRecord(v)).Values);
  return Variant::FromBytes(fAllDataFormat->Write(packet));
}

void TMemDataSet::SetAllData(const Variant& data) {
  if (!fAllDataFormat) Error(DBMessages::NoStreamFormat);
  if (!data.IsByteArray()) Error(u"All data must be a byte array");
  TDataPacket packet = fAllDataFormat->Read(data.Bytes());
  // The packet's definitions count only when the format is also set to carry them; otherwise a
  // closed dataset must already have field definitions matching the column count.
  const bool defined = fAllDataFormat->Flags().Contains(sfDef) && packet.HasDefinitions;
  if (!Active()) {
    if (defined) {
      FieldDefs().Clear();
      for (const TFieldDef& def : packet.FieldDefs) FieldDefs().Add(def.Name, def.DataType, def.Size, def.Required);
    } else if (packet.FieldCount != FieldDefs().Count()) {
      Error(u"The data does not fit the dataset: " + IntToStr(packet.FieldCount) + u" columns, " +
            IntToStr(FieldDefs().Count()) + u" fields");
    }
    // InternalOpen picks these rows up in place of LoadRows, with the flag telling it to.
    fPendingRows = std::move(packet.Rows);
    fHasPendingRows = true;
    try {
      SetActive(true);
    } catch (...) {
      // Otherwise a later open would load this packet's rows.
      fPendingRows.clear();
      fHasPendingRows = false;
      throw;
    }
    // A descendant's SetActive may not have opened (or may have loaded rows of its own).
    fPendingRows.clear();
    fHasPendingRows = false;
    return;
  }
  CheckBrowseMode();
  // An open dataset keeps its fields: definitions in the packet are ignored and just the column
  // count is compared.
  if (packet.FieldCount != FieldCount())
    Error(u"The data does not fit the dataset: " + IntToStr(packet.FieldCount) + u" columns, " +
          IntToStr(FieldCount()) + u" fields");
  // Converted in full before anything is replaced.
  std::vector<TMemRow> rows;
  rows.reserve(packet.Rows.size());
  for (const auto& values : packet.Rows) rows.push_back(PacketRow(values));
  // Changes not yet sent are lost here, and the rows have new ids, so there is no old record to
  // return to and the cursor goes to the first.
  fRows = std::move(rows);
  fDeleted.clear();
  RecordsChanged(0, 0);
  First();
}
