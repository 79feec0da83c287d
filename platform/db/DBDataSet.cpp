#include "platform/db/DBDataSet.h"

#include <algorithm>
#include <exception>

#include "platform/db/DBDataSource.h"

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // The sources see a nil dataset before their links are told, so nothing reaches back into this
  // half-destroyed object.
  while (!fDataSources.empty()) fDataSources.back()->SetDataSet(nullptr);
}

// --- Data sources ----------------------------------------------------------------------------------

void TDataSet::AddDataSource(TDataSource* source) { fDataSources.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) {
  const auto it = std::find(fDataSources.begin(), fDataSources.end(), source);
  if (it != fDataSources.end()) fDataSources.erase(it);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  if (fDataSources.empty()) return;
  const std::vector<TDataSource*> sources = fDataSources;
  for (TDataSource* source : sources)
    if (std::find(fDataSources.begin(), fDataSources.end(), source) != fDataSources.end())
      source->DataEvent(event, field);
}

// --- Opening -------------------------------------------------------------------------------------

void TDataSet::Open() {
  if (Active()) return;
  InternalInitFieldDefs();
  CreateFields();
  try {
    InternalOpen();
  } catch (...) {
    DestroyFields();
    throw;
  }
  fState = dsBrowse;
  fCurrent = -1;
  PlaceCursor();
  DataEvent(deUpdateState);
}

void TDataSet::Close() {
  if (!Active()) return;
  EndEditing();
  fState = dsInactive;
  fCurrent = -1;
  fBof = fEof = true;
  // The links let go of the fields before they are freed; the dataset closes even when a
  // listener fails.
  std::exception_ptr error;
  try {
    DataEvent(deUpdateState);
  } catch (...) {
    error = std::current_exception();
  }
  InternalClose();
  DestroyFields();
  if (error) std::rethrow_exception(error);
}

void TDataSet::CreateFields() {
  DestroyFields();
  for (int i = 0; i < fFieldDefs.Count(); ++i) {
    const TFieldDef& def = fFieldDefs[i];
    std::unique_ptr<TField> field = CreateFieldForType(def.DataType);
    if (!field) {
      DestroyFields();
      Error(DBMessages::UnknownFieldType(def.Name));
    }
    field->fFieldName = def.Name;
    field->fSize = def.Size;
    field->fRequired = def.Required;
    field->fDataSet = this;
    field->fIndex = i;
    fFields.fItems.push_back(std::move(field));
  }
}

void TDataSet::DestroyFields() { fFields.fItems.clear(); }

void TDataSet::CheckActive() const {
  if (!Active()) Error(DBMessages::DataSetClosed);
}

TField& TDataSet::FieldByName(const String& name) const {
  TField* field = FindField(name);
  if (!field) Error(DBMessages::FieldNotFound(name));
  return *field;
}

// --- Field values ----------------------------------------------------------------------------------

Variant TDataSet::GetFieldValue(const TField& field) const {
  if (fState == dsEdit || fState == dsInsert) return fBuffer[size_t(field.fIndex)];
  if (fCurrent < 0) return Variant::Null();
  return InternalGetValue(fCurrent, field.fIndex);
}

Variant TDataSet::GetOldFieldValue(const TField& field) const {
  if (fState == dsInsert || fCurrent < 0) return Variant::Null();
  return InternalGetOldValue(fCurrent, field.fIndex);
}

void TDataSet::SetFieldValue(TField& field, const Variant& value) {
  if (fState != dsEdit && fState != dsInsert) Error(DBMessages::NotEditing);
  fBuffer[size_t(field.fIndex)] = value;
  fModified = true;
  DataEvent(deFieldChange, &field);
}

Variant TDataSet::CoerceFieldValue(int field, const Variant& value) const {
  return VarIsClear(value) ? Variant::Null() : fFields[field].Coerce(value);
}

// --- Cursor ------------------------------------------------------------------------------------------

void TDataSet::RecordsChanged() {
  PlaceCursor();
  DataEvent(deDataSetChange);
}

void TDataSet::PlaceCursor() {
  const int count = InternalRecordCount();
  if (count == 0) {
    fCurrent = -1;
    fBof = fEof = true;
  } else if (fCurrent < 0) {
    fCurrent = 0;
    fBof = true;
    fEof = false;
  } else if (fCurrent >= count) {
    fCurrent = count - 1;
  }
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (fState == dsEdit || fState == dsInsert) {
    UpdateRecord();
    if (fModified)
      Post();
    else
      Cancel();
  }
}

void TDataSet::First() {
  CheckBrowseMode();
  const int count = InternalRecordCount();
  fCurrent = count > 0 ? 0 : -1;
  fBof = true;
  fEof = count == 0;
  DataEvent(deDataSetChange);
}

void TDataSet::Last() {
  CheckBrowseMode();
  const int count = InternalRecordCount();
  fCurrent = count - 1;
  fEof = true;
  fBof = count == 0;
  DataEvent(deDataSetChange);
}

void TDataSet::Next() {
  CheckBrowseMode();
  const int count = InternalRecordCount();
  if (fCurrent < count - 1) {
    ++fCurrent;
    fBof = fEof = false;
    DataEvent(deDataSetScroll);
  } else {
    fEof = true;
    fBof = count == 0;
  }
}

void TDataSet::Prior() {
  CheckBrowseMode();
  const int count = InternalRecordCount();
  if (fCurrent > 0) {
    --fCurrent;
    fBof = fEof = false;
    DataEvent(deDataSetScroll);
  } else {
    fBof = true;
    fEof = count == 0;
  }
}

bool TDataSet::IsEmpty() const { return !Active() || (InternalRecordCount() == 0 && fState != dsInsert); }

int TDataSet::RecordCount() const { return Active() ? InternalRecordCount() : 0; }

int TDataSet::RecNo() const { return !Active() || fState == dsInsert ? 0 : fCurrent + 1; }

void TDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  const int count = InternalRecordCount();
  if (count == 0) return;
  fCurrent = std::clamp(value, 1, count) - 1;
  fBof = fEof = false;
  DataEvent(deDataSetChange);
}

// --- Editing -----------------------------------------------------------------------------------------

void TDataSet::StartNewRecord(int position) {
  fSavedCurrent = fCurrent;
  fEditRecord = position;
  fBuffer.assign(size_t(FieldCount()), Variant::Null());
  fModified = false;
  fState = dsInsert;
}

void TDataSet::EndEditing() {
  fState = dsBrowse;
  fBuffer.clear();
  fEditRecord = -1;
  fModified = false;
}

void TDataSet::Append() {
  CheckBrowseMode();
  StartNewRecord(InternalRecordCount());
  fBof = false;
  fEof = true;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::Insert() {
  CheckBrowseMode();
  StartNewRecord(fCurrent < 0 ? 0 : fCurrent);
  fBof = fEof = false;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::Edit() {
  CheckActive();
  if (fState == dsEdit || fState == dsInsert) return;
  if (InternalRecordCount() == 0) return Insert();
  fBuffer.clear();
  for (int i = 0; i < FieldCount(); ++i) fBuffer.push_back(InternalGetValue(fCurrent, i));
  fEditRecord = fCurrent;
  fModified = false;
  fState = dsEdit;
  DataEvent(deUpdateState);
  DataEvent(deRecordChange);
}

void TDataSet::UpdateRecord() {
  if (fState != dsEdit && fState != dsInsert) Error(DBMessages::NotEditing);
  DataEvent(deUpdateRecord);
}

void TDataSet::Post() {
  CheckActive();
  if (fState != dsEdit && fState != dsInsert) Error(DBMessages::NotEditing);
  // What the controls hold goes in before the required fields are checked.
  UpdateRecord();
  for (int i = 0; i < FieldCount(); ++i)
    if (fFields[i].Required() && VarIsClear(fBuffer[size_t(i)]))
      DatabaseError(DBMessages::FieldRequired(fFields[i].DisplayLabel()));
  const bool inserting = fState == dsInsert;
  // A failing store leaves the record in edit, as the platform does.
  InternalPost(inserting, fEditRecord, fBuffer);
  if (inserting) fCurrent = fEditRecord;
  EndEditing();
  fBof = fEof = false;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::Cancel() {
  if (fState != dsEdit && fState != dsInsert) return;
  const bool inserting = fState == dsInsert;
  EndEditing();
  if (inserting) fCurrent = fSavedCurrent;
  fBof = fEof = false;
  PlaceCursor();
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::Delete() {
  CheckActive();
  if (fState == dsInsert) return Cancel();
  if (InternalRecordCount() == 0) Error(DBMessages::DataSetEmpty);
  const bool wasEditing = fState == dsEdit;
  EndEditing();
  if (wasEditing) DataEvent(deUpdateState);
  InternalDelete(fCurrent);
  fBof = fEof = false;
  RecordsChanged();
}

// --- Locate --------------------------------------------------------------------------------------------

bool TDataSet::Locate(const String& keyFields, const Variant& keyValue, TLocateOptions options) {
  return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

bool TDataSet::Locate(const String& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  for (int start = 1;;) {
    const int sep = Pos(u';', keyFields, start);
    const String name = Trim(sep ? Copy(keyFields, start, sep - start) : Copy(keyFields, start));
    if (!name.empty()) fields.push_back(&FieldByName(name));
    if (!sep) break;
    start = sep + 1;
  }
  if (fields.size() != keyValues.size())
    Error(u"Locate needs one value for each key field (" + IntToStr(std::int64_t(fields.size())) + u" fields, " +
          IntToStr(std::int64_t(keyValues.size())) + u" values)");

  // Keys in the form they are compared in: texts for string fields, the field's kind otherwise.
  const bool caseInsensitive = options.Contains(loCaseInsensitive);
  std::vector<Variant> keys;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (VarIsClear(keyValues[i]))
      keys.push_back(Variant::Null());
    else if (dynamic_cast<const TStringField*>(fields[i]))
      keys.push_back(caseInsensitive ? AnsiUpperCase(VarToStr(keyValues[i])) : VarToStr(keyValues[i]));
    else
      keys.push_back(CoerceFieldValue(fields[i]->Index(), keyValues[i]));
  }

  const int count = InternalRecordCount();
  for (int r = 0; r < count; ++r) {
    if (Matches(r, fields, keys, options)) {
      fCurrent = r;
      fBof = fEof = false;
      DataEvent(deDataSetChange);
      return true;
    }
  }
  return false;
}

bool TDataSet::Matches(int record, const std::vector<TField*>& fields, const std::vector<Variant>& keys,
                       TLocateOptions options) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    const Variant stored = InternalGetValue(record, fields[i]->Index());
    if (VarIsClear(keys[i]) || VarIsClear(stored)) {
      if (VarIsClear(keys[i]) != VarIsClear(stored)) return false;
      continue;
    }
    if (dynamic_cast<const TStringField*>(fields[i])) {
      const String value = options.Contains(loCaseInsensitive) ? AnsiUpperCase(VarToStr(stored)) : VarToStr(stored);
      const String key = VarToStr(keys[i]);
      if (options.Contains(loPartialKey) ? !StartsStr(key, value) : value != key) return false;
    } else if (!(stored == keys[i])) {
      return false;
    }
  }
  return true;
}
