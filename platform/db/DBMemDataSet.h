// TMemDataSet: a dataset whose rows live in memory. Rows read from a store are added with AddRow
// (or by a descendant's LoadRows while opening); changes made through the dataset are kept with
// each row's status and the values it was read with, for a later step that sends them on.
// Closing drops the rows.
#pragma once

#include <vector>

#include "platform/db/DBDataSet.h"

struct TMemRow {
  std::vector<Variant> Values;
  // The values as read; all null for a row inserted here.
  std::vector<Variant> OriginalValues;
  TUpdateStatus Status = usUnmodified;
};

class TMemDataSet : public TDataSet {
 public:
  explicit TMemDataSet(TComponent* owner = nullptr) : TDataSet(owner) {}

  // Adds a row as read from a store: unmodified, its values also its original values. Values go
  // in field order, each converted to its field's kind; missing trailing values are null.
  // Raises EDatabaseError when the dataset is closed (outside LoadRows) or given more values
  // than it has fields. A record being edited is posted or cancelled first.
  void AddRow(const std::vector<Variant>& values);
  // Removes every row, deleted ones included, without recording deletions.
  void EmptyDataSet();

  // The current row's status; usInserted while a new record is being inserted.
  TUpdateStatus UpdateStatus() const;
  // The rows in order, and the rows deleted since they were read (in the order of deletion).
  // A row inserted here and then deleted leaves no trace.
  const std::vector<TMemRow>& Rows() const { return fRows; }
  const std::vector<TMemRow>& DeletedRows() const { return fDeleted; }

 protected:
  // Called by Open once the fields exist; a dataset that fetches adds its rows here with AddRow.
  virtual void LoadRows() {}

  void InternalOpen() override;
  void InternalClose() override;
  int InternalRecordCount() const override { return int(fRows.size()); }
  Variant InternalGetValue(int record, int field) const override;
  Variant InternalGetOldValue(int record, int field) const override;
  void InternalPost(bool inserting, int record, const std::vector<Variant>& values) override;
  void InternalDelete(int record) override;

 private:
  std::vector<TMemRow> fRows, fDeleted;
  bool fLoading = false;
};
