// A dataset link that lets code walk every record of a dataset with a for loop:
//   std::unique_ptr<TEnumerator<int>> records(link.GetEnumerator());
//   for (int record : *records) ... the dataset stands on that record ...
// The walk moves the dataset's cursor record by record and puts it back where it was when the
// enumerator goes. The link keeps no copy of the records (the dataset holds them), so a dataset
// of a million rows costs the walk nothing up front. Main thread only.
#pragma once

#include <memory>

#include "platform/db/DBDataSource.h"
#include "platform/rtl/SysEnumerators.h"

class TiEnumerableDataLink : public TDataLink {
 public:
  explicit TiEnumerableDataLink(TDataSource* aDataSource);

  // The records a walk passes: the dataset's record count while the link is active, else 0;
  // brought up to date whenever the dataset changes.
  int RecordCount() const { return FRecordCount; }
  // The record the dataset stands on (0-based); -1 without one.
  int ActiveRecord() const;
  // Moves the dataset to that record (0..RecordCount-1; anything else is left alone).
  void SetActiveRecord(int aRecord);
  // A new walker over the records, owned by the caller.
  std::unique_ptr<TEnumerator<int>> GetEnumerator();

 protected:
  void ActiveChanged() override { DataSetChanged(); }
  void DataSetChanged() override;

 private:
  int FRecordCount = 0;
};

class TiDataLinkEnumerator : public TEnumerator<int> {
 public:
  // Remembers the link's active record and stands before the first record.
  explicit TiDataLinkEnumerator(TiEnumerableDataLink* aDataLink);
  // Puts the link's active record back.
  ~TiDataLinkEnumerator() override;

  bool MoveNext() override;
  int Current() const override { return FDataLink->ActiveRecord(); }

 private:
  TiEnumerableDataLink* FDataLink;
  int FOrigRow;
  int FRow = -1;
};
