#include "platform/db/DBMemDataSet.h"

void TMemDataSet::AddRow(const std::vector<Variant>& values) {
  if (!fLoading) CheckBrowseMode();
  if (int(values.size()) > FieldCount())
    Error(u"Too many values for a row: " + IntToStr(std::int64_t(values.size())) + u" values, " +
          IntToStr(FieldCount()) + u" fields");
  TMemRow row;
  row.Values.reserve(size_t(FieldCount()));
  for (int i = 0; i < FieldCount(); ++i)
    row.Values.push_back(i < int(values.size()) ? CoerceFieldValue(i, values[size_t(i)]) : Variant::Null());
  row.OriginalValues = row.Values;
  fRows.push_back(std::move(row));
  if (!fLoading) RecordsChanged();
}

void TMemDataSet::EmptyDataSet() {
  CheckBrowseMode();
  fRows.clear();
  fDeleted.clear();
  RecordsChanged();
}

TUpdateStatus TMemDataSet::UpdateStatus() const {
  if (State() == dsInsert) return usInserted;
  const int current = CurrentRecord();
  return current < 0 ? usUnmodified : fRows[size_t(current)].Status;
}

void TMemDataSet::InternalOpen() {
  fRows.clear();
  fDeleted.clear();
  fLoading = true;
  try {
    LoadRows();
  } catch (...) {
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

Variant TMemDataSet::InternalGetValue(int record, int field) const { return fRows[size_t(record)].Values[size_t(field)]; }

Variant TMemDataSet::InternalGetOldValue(int record, int field) const {
  return fRows[size_t(record)].OriginalValues[size_t(field)];
}

void TMemDataSet::InternalPost(bool inserting, int record, const std::vector<Variant>& values) {
  if (inserting) {
    TMemRow row{values, std::vector<Variant>(values.size(), Variant::Null()), usInserted};
    fRows.insert(fRows.begin() + record, std::move(row));
    return;
  }
  TMemRow& row = fRows[size_t(record)];
  if (row.Values == values) return;
  row.Values = values;
  // The original values stay those read, however often the row is edited.
  if (row.Status == usUnmodified) row.Status = usModified;
}

void TMemDataSet::InternalDelete(int record) {
  TMemRow row = std::move(fRows[size_t(record)]);
  fRows.erase(fRows.begin() + record);
  if (row.Status == usInserted) return;  // never sent, so nothing to delete there
  row.Status = usDeleted;
  fDeleted.push_back(std::move(row));
}
