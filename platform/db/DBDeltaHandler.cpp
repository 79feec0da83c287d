/*
 * Collects copies of a dataset's deleted, inserted and modified rows and hands them one at a time
 * to the virtual callbacks. While a callback runs, fRow points at the current copy, and the
 * accessors go through CurrentRow, which raises when there is none.
 */
#include "platform/db/DBDeltaHandler.h"

TDeltaHandler::~TDeltaHandler() {
  if (fDataSet) fDataSet->SetDeltaHandler(nullptr);
}

// fDataSet is not assigned here: the dataset, as a friend, sets the back pointer, so both ends
// change in one place.
void TDeltaHandler::SetDataSet(TMemDataSet* dataSet) {
  if (dataSet == fDataSet) return;
  if (fDataSet) fDataSet->SetDeltaHandler(nullptr);
  if (dataSet) dataSet->SetDeltaHandler(this);
}

void TDeltaHandler::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == fDataSet) fDataSet = nullptr;
  TComponent::Notification(component, operation);
}

void TDeltaHandler::Resolve() {
  if (!fDataSet) DatabaseError(u"The delta handler has no dataset", this);
  // Copies: a callback may change the dataset without pulling the rows from under the walk.
  std::vector<TMemRow> changed(fDataSet->DeletedRows());
  // Unchanged rows are skipped. With A deleted, B modified, C untouched and D inserted, the calls
  // are DeleteRecord for A, ModifyRecord for B and InsertRecord for D.
  for (const TMemRow& row : fDataSet->Rows())
    if (row.Status == usInserted || row.Status == usModified) changed.push_back(row);
  // Resets fRow on a normal end and on an exception alike. It is declared after `changed`, so it
  // runs before the copies are freed and fRow never outlives them.
  struct TRowScope {
    const TMemRow*& row;
    ~TRowScope() { row = nullptr; }
  } scope{fRow};
  for (const TMemRow& row : changed) {
    fRow = &row;
    switch (row.Status) {
      case usDeleted:
        DeleteRecord();
        break;
      case usInserted:
        InsertRecord();
        break;
      default:
        ModifyRecord();
        break;
    }
  }
}

const TMemRow& TDeltaHandler::CurrentRow() const {
  if (!fRow || !fDataSet) DatabaseError(u"No record is being resolved", this);
  return *fRow;
}

int TDeltaHandler::FieldCount() const {
  CurrentRow();
  return fDataSet->FieldCount();
}

int TDeltaHandler::CheckedIndex(int index) const {
  const TMemRow& row = CurrentRow();
  // The sign is tested first, because a negative index cast to size_t would become a huge number.
  if (index < 0 || size_t(index) >= row.Values.size())
    throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return index;
}

int TDeltaHandler::IndexOfName(const String& name) const {
  CurrentRow();
  const int index = fDataSet->Fields().IndexOf(name);
  if (index < 0) DatabaseError(DBMessages::FieldNotFound(name), fDataSet);
  return index;
}

TField& TDeltaHandler::GetFields(int index) const { return fDataSet->Fields()[CheckedIndex(index)]; }

Variant TDeltaHandler::GetValues(int index) const {
  const int i = CheckedIndex(index);
  return fRow->Values[size_t(i)];
}

Variant TDeltaHandler::GetOrigValues(int index) const {
  const int i = CheckedIndex(index);
  return fRow->OriginalValues[size_t(i)];
}

Variant TDeltaHandler::GetValuesByName(const String& name) const { return GetValues(IndexOfName(name)); }

Variant TDeltaHandler::GetOrigValuesByName(const String& name) const { return GetOrigValues(IndexOfName(name)); }

TUpdateStatus TDeltaHandler::Status() const { return CurrentRow().Status; }
