/*
 * Walks a dataset by moving its own cursor: the link translates 0-based records to the dataset's
 * RecNo, and the enumerator steps through the link and restores the starting record in its
 * destructor.
 */
#include "fmx/base/uTiEnumerableDataLink.h"

#include <algorithm>

#include "platform/db/DBDataSet.h"

TiEnumerableDataLink::TiEnumerableDataLink(TDataSource* aDataSource) {
  SetDataSource(aDataSource);
  DataSetChanged();
}

void TiEnumerableDataLink::DataSetChanged() {
  const TDataSet* dataSet = DataSet();
  // A negative count becomes 0, so the first MoveNext already ends the walk.
  FRecordCount = dataSet && Active() ? std::max(0, dataSet->RecordCount()) : 0;
}

int TiEnumerableDataLink::ActiveRecord() const {
  const TDataSet* dataSet = DataSet();
  // RecNo counts from 1: RecNo 1 gives record 0, and RecNo 0 gives -1.
  return dataSet && Active() ? dataSet->RecNo() - 1 : -1;
}

void TiEnumerableDataLink::SetActiveRecord(int aRecord) {
  TDataSet* dataSet = DataSet();
  if (!dataSet || !Active() || aRecord < 0 || aRecord >= FRecordCount || aRecord == ActiveRecord()) return;
  dataSet->SetRecNo(aRecord + 1);
}

std::unique_ptr<TEnumerator<int>> TiEnumerableDataLink::GetEnumerator() {
  return std::make_unique<TiDataLinkEnumerator>(this);
}

TiDataLinkEnumerator::TiDataLinkEnumerator(TiEnumerableDataLink* aDataLink)
    : FDataLink(aDataLink), FOrigRow(aDataLink->ActiveRecord()) {}

TiDataLinkEnumerator::~TiDataLinkEnumerator() { FDataLink->SetActiveRecord(FOrigRow); }

bool TiDataLinkEnumerator::MoveNext() {
  ++FRow;
  if (FRow >= FDataLink->RecordCount()) return false;
  FDataLink->SetActiveRecord(FRow);
  return true;
}
