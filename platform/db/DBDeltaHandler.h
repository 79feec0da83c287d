// TDeltaHandler: walks the changed rows of an in-memory dataset (DBMemDataSet.h) so that a
// descendant can send them on, one callback per row: InsertRecord, ModifyRecord or DeleteRecord.
// During a callback the row's current and original values are read by field index or name.
//
// Walk order: the deleted rows first (in the order of their deletion), then the inserted and
// modified rows in record order. Deletions go first so that a key freed by a deletion can be
// taken again by an insert sent in the same batch; record order keeps a parent appended before
// its child ahead of it. A row inserted and then deleted yields nothing; one modified and then
// deleted yields one deletion with the values it was read with.
//
// Resolve changes nothing in the dataset: accepting the changes is the dataset's CheckPoint.
// Attach with TMemDataSet::SetDeltaHandler (or SetDataSet here); neither side owns the other and
// each forgets the other when it is destroyed.
#pragma once

#include "platform/db/DBMemDataSet.h"
#include "platform/rtl/SysObjects.h"

class TDeltaHandler : public TComponent {
 public:
  explicit TDeltaHandler(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TDeltaHandler() override;

  TMemDataSet* DataSet() const { return fDataSet; }
  // The same as dataSet->SetDeltaHandler(this); nil detaches.
  void SetDataSet(TMemDataSet* dataSet);

  // One callback per changed row of the dataset, in the order above. Raises EDatabaseError
  // without a dataset.
  virtual void Resolve();

  // --- The row being resolved; outside a callback these raise EDatabaseError ---
  int FieldCount() const;
  // Raise EListError for an index outside 0..FieldCount-1.
  TField& GetFields(int index) const;
  Variant GetValues(int index) const;
  Variant GetOrigValues(int index) const;
  // Raise EDatabaseError "Field 'X' not found".
  Variant GetValuesByName(const String& name) const;
  Variant GetOrigValuesByName(const String& name) const;
  // usInserted, usModified or usDeleted.
  TUpdateStatus Status() const;

 protected:
  virtual void InsertRecord() {}
  virtual void ModifyRecord() {}
  virtual void DeleteRecord() {}
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TMemDataSet;
  const TMemRow& CurrentRow() const;
  int CheckedIndex(int index) const;
  int IndexOfName(const String& name) const;

  TMemDataSet* fDataSet = nullptr;
  const TMemRow* fRow = nullptr;
};
