/*
 * Moves a cursor over a view of records supplied by the Internal methods, and takes records
 * through edit, post, cancel and delete. fState decides where field values come from: the edit
 * buffer, the search key, the record under the filter test or the current record. fCurrent is a
 * position in the view while the Internal methods take engine record numbers, so EngineRecord and
 * ViewOfEngine translate between the two. Cursor moves first settle a pending edit through
 * CheckBrowseMode, and record changes rebuild the view through Resync. DataEvent passes the news
 * to the attached sources unless DisableControls holds it back.
 */
#include "platform/db/DBDataSet.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/db/DBDataSource.h"

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

// The loop ends only because SetDataSet(nullptr) has to take the source off fDataSources through
// RemoveDataSource; a source that stayed on the list would keep it running.
TDataSet::~TDataSet() {
  // The sources see a nil dataset before their links are told, so nothing reaches back into this
  // half-destroyed object.
  while (!fDataSources.empty()) fDataSources.back()->SetDataSet(nullptr);
}

void TDataSet::SetLoading(bool value) {
  if (value)
    BeginLoading();
  else
    EndLoading();
}

// --- Data sources ----------------------------------------------------------------------------------

void TDataSet::AddDataSource(TDataSource* source) { fDataSources.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) {
  const auto it = std::find(fDataSources.begin(), fDataSources.end(), source);
  if (it != fDataSources.end()) fDataSources.erase(it);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  // Closing is always heard: the links let go of the fields it frees.
  const bool closing = event == deUpdateState && fState == dsInactive;
  // While controls are disabled, events are dropped and not queued. fHeldBack only remembers that
  // something changed, so EnableControls can send one refresh for all of it. The two excluded
  // events are requests to the sources, not changes they would have to show.
  if (fDisableCount > 0 && !closing) {
    if (event != deUpdateRecord && event != deCheckBrowseMode) fHeldBack = true;
    return;
  }
  // Remembers the state the sources last heard, which can lag behind fState while controls are
  // disabled. EnableControls compares the two.
  if (event == deUpdateState) fNotifiedState = fState;
  NotifySources(event, field);
}

void TDataSet::NotifySources(TDataEvent event, TField* field) {
  if (fDataSources.empty()) return;
  // A listener may attach or detach sources during the call, which would invalidate iterators of
  // the live list. The loop therefore walks a copy and looks each source up in the live list
  // before calling it, so a detached source is not called.
  const std::vector<TDataSource*> sources = fDataSources;
  for (TDataSource* source : sources)
    if (std::find(fDataSources.begin(), fDataSources.end(), source) != fDataSources.end())
      source->DataEvent(event, field);
}

// Calls nest, and only the outermost one clears fHeldBack, so an inner call does not forget
// changes held back earlier.
void TDataSet::DisableControls() {
  if (fDisableCount++ == 0) fHeldBack = false;
}

void TDataSet::EnableControls() {
  // A call without a matching DisableControls does nothing, and an inner call only lowers the
  // count.
  if (fDisableCount == 0 || --fDisableCount > 0) return;
  // Read before DataEvent overwrites it. If the dataset was closed and reopened while disabled,
  // the closing was still heard, so heard is dsInactive: the sources get deUpdateState but no
  // extra deDataSetChange.
  const TDataSetState heard = fNotifiedState;
  const bool heldBack = fHeldBack;
  fHeldBack = false;
  if (heard != fState) DataEvent(deUpdateState);
  // A source that was inactive shows the data on becoming active anyway.
  if (heldBack && heard != dsInactive && fState != dsInactive) DataEvent(deDataSetChange);
}

// --- Opening -------------------------------------------------------------------------------------

void TDataSet::SetActive(bool value) {
  // Setting the present value again fires no events. An exception from DoBeforeOpen or
  // DoBeforeClose stops the change before the cursor is touched.
  if (value == Active()) return;
  if (value) {
    DoBeforeOpen();
    OpenCursor();
    DoAfterOpen();
    DoAfterScroll();
  } else {
    DoBeforeClose();
    CloseCursor();
    DoAfterClose();
  }
}

void TDataSet::OpenCursor() {
  InternalInitFieldDefs();
  CreateFields();
  try {
    InternalOpen();
  } catch (...) {
    DestroyFields();
    throw;
  }
  // Set before RebuildView, which switches to dsFilter for its run and then puts back the state it
  // found.
  fState = dsBrowse;
  try {
    RebuildView();
  } catch (...) {
    // A filter that cannot run (a missing field) fails the open.
    fState = dsInactive;
    // Undone in reverse order: the store is closed first, then the fields made for it are freed.
    InternalClose();
    DestroyFields();
    throw;
  }
  // The cursor starts on the first record of the view, or at -1 with both fBof and fEof set when
  // the view is empty. It is placed before the sources are told, since they may read fields at
  // once.
  fCurrent = ViewCount() > 0 ? 0 : -1;
  fBof = true;
  fEof = fCurrent < 0;
  DataEvent(deUpdateState);
}

void TDataSet::CloseCursor() {
  // Drops an unposted edit without storing it. It has to come before the next line because it sets
  // fState to dsBrowse.
  EndEditing();
  fState = dsInactive;
  fCurrent = -1;
  fBof = fEof = true;
  fViewFiltered = false;
  fView.clear();
  fKeyBuffer.clear();
  fSavedKey.clear();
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
      // Fields already made are removed before the error is raised, so a failed open leaves no
      // partial set behind.
      DestroyFields();
      Error(DBMessages::UnknownFieldType(def.Name));
    }
    field->fFieldName = def.Name;
    field->fSize = def.Size;
    field->fRequired = def.Required;
    field->fDataSet = this;
    // The index is the field's place in the definitions, and it also addresses fBuffer, fKeyBuffer
    // and the columns of InternalGetValue. The three must keep the same order.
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

// Splits names at semicolons, with positions counted from 1. For "A;B" the first separator is at
// 2, which gives "A", then start is 3, no separator follows and the rest is "B". Blank parts are
// skipped, so an empty text gives an empty list, and an unknown name raises through FieldByName.
std::vector<TField*> TDataSet::ParseFieldList(const String& names) const {
  std::vector<TField*> fields;
  for (int start = 1;;) {
    const int sep = Pos(u';', names, start);
    const String name = Trim(sep ? Copy(names, start, sep - start) : Copy(names, start));
    if (!name.empty()) fields.push_back(&FieldByName(name));
    if (!sep) break;
    start = sep + 1;
  }
  return fields;
}

// --- Field values ----------------------------------------------------------------------------------

int TDataSet::CurrentRecord() const {
  // While the filter runs, the record under test stands in for the current one, so field reads by
  // the expression or the handler reach it without moving the cursor.
  if (fState == dsFilter) return fFilterRecord;
  return fCurrent < 0 ? -1 : EngineRecord(fCurrent);
}

// In dsEdit and dsInsert the buffer answers, so unposted values are seen at once. In the remaining
// states the stored record answers, and without a record the value is null.
Variant TDataSet::GetFieldValue(const TField& field) const {
  switch (fState) {
    case dsEdit:
    case dsInsert:
      return fBuffer[size_t(field.fIndex)];
    case dsSetKey:
      return fKeyBuffer[size_t(field.fIndex)];
    default: {
      const int record = CurrentRecord();
      return record < 0 ? Variant::Null() : InternalGetValue(record, field.fIndex);
    }
  }
}

// A record being inserted has no stored version, and in dsSetKey the fields hold search values, so
// both give null.
Variant TDataSet::GetOldFieldValue(const TField& field) const {
  if (fState == dsInsert || fState == dsSetKey) return Variant::Null();
  const int record = CurrentRecord();
  return record < 0 ? Variant::Null() : InternalGetOldValue(record, field.fIndex);
}

void TDataSet::SetFieldValue(TField& field, const Variant& value) {
  if (fState == dsSetKey)
    fKeyBuffer[size_t(field.fIndex)] = value;
  else if (IsEditing())
    fBuffer[size_t(field.fIndex)] = value;
  else
    Error(DBMessages::NotEditing);
  // CheckBrowseMode relies on this flag to choose between posting and cancelling, so a write that
  // failed to set it would be lost on the next move.
  fModified = true;
  DataEvent(deFieldChange, &field);
}

Variant TDataSet::CoerceFieldValue(int field, const Variant& value) const {
  return VarIsClear(value) ? Variant::Null() : fFields[field].Coerce(value);
}

// --- The view --------------------------------------------------------------------------------------

int TDataSet::ViewCount() const { return fViewFiltered ? int(fView.size()) : InternalRecordCount(); }

// Without a filter, view positions and engine numbers are the same. With one, fView is in
// ascending order and can be searched by halves: for {2, 5, 9}, record 5 is at position 1 and
// record 6 gives -1.
int TDataSet::ViewOfEngine(int record) const {
  if (!fViewFiltered) return record >= 0 && record < InternalRecordCount() ? record : -1;
  const auto it = std::lower_bound(fView.begin(), fView.end(), record);
  return it != fView.end() && *it == record ? int(it - fView.begin()) : -1;
}

bool TDataSet::IsFiltered() const { return fFiltered && (!fFilterExpression.IsEmpty() || bool(OnFilterRecord)); }

// The expression is asked first, and the handler only sees records that passed it; both must
// accept. accept starts as true, so a handler that leaves it alone keeps the record.
bool TDataSet::FilterRecord() {
  if (!fFiltered) return true;
  if (!fFilterExpression.IsEmpty() &&
      !fFilterExpression.Evaluate([this](int i) { return fFields[fFilterFields[size_t(i)]].Value(); }, fFilterOptions))
    return false;
  if (OnFilterRecord) {
    bool accept = true;
    OnFilterRecord(this, accept);
    return accept;
  }
  return true;
}

void TDataSet::RebuildView() {
  if (!IsFiltered()) {
    fViewFiltered = false;
    fView.clear();
    return;
  }
  // Names are turned into field indexes once per rebuild, not for each record. FilterRecord then
  // maps the expression's own field numbers through this list.
  fFilterFields.clear();
  if (fFiltered)
    for (const String& name : fFilterExpression.FieldNames()) fFilterFields.push_back(FieldByName(name).Index());
  // Collected apart and moved into fView at the end, so a handler that looks at the view during
  // the run does not meet a half-filled one.
  std::vector<int> view;
  const TDataSetState saved = fState;
  fState = dsFilter;
  try {
    const int count = InternalRecordCount();
    // The counter is a member because CurrentRecord returns it in dsFilter. Counting upwards also
    // gives the ascending order that ViewOfEngine searches by.
    for (fFilterRecord = 0; fFilterRecord < count; ++fFilterRecord)
      if (FilterRecord()) view.push_back(fFilterRecord);
  } catch (...) {
    // A filter that fails shows every record rather than a view that no longer fits the records.
    fState = saved;
    fFilterRecord = -1;
    fViewFiltered = false;
    fView.clear();
    throw;
  }
  fState = saved;
  fFilterRecord = -1;
  fView = std::move(view);
  fViewFiltered = true;
}

// keepId names the record to stay on, 0 for none, and near is the engine number to fall back on.
// The id is looked up only in a filtered view; otherwise near already is the view position.
void TDataSet::Resync(std::uint64_t keepId, int near) {
  // The cursor is placed even when the filter fails (the view then holds every record).
  std::exception_ptr error;
  try {
    RebuildView();
  } catch (...) {
    error = std::current_exception();
  }
  const int count = ViewCount();
  if (count == 0) {
    fCurrent = -1;
    fBof = fEof = true;
  } else {
    int view = near;
    if (fViewFiltered) {
      view = -1;
      if (keepId) {
        const int record = InternalRecordOfId(keepId);
        if (record >= 0) view = ViewOfEngine(record);
      }
      // Takes the first visible record at or after near. With a view of {2, 5, 9}, near 6 gives
      // position 2, which is record 9; near 12 gives 3, which the clamp below brings back to 2.
      if (view < 0) view = int(std::lower_bound(fView.begin(), fView.end(), near) - fView.begin());
    }
    fCurrent = std::clamp(view, 0, count - 1);
  }
  if (error) std::rethrow_exception(error);
}

void TDataSet::RecordsChanged(std::uint64_t keepId, int near) {
  const bool hadRecord = fCurrent >= 0;
  std::exception_ptr error;
  try {
    Resync(keepId, near);
  } catch (...) {
    error = std::current_exception();
  }
  // An empty dataset has both fBof and fEof set. When records appear in it, the cursor stands at
  // the beginning and no longer at the end.
  if (fCurrent >= 0 && !hadRecord) {
    fBof = true;
    fEof = false;
  }
  // Sent even after a filter error, because the cursor may have moved by then; the error is raised
  // only once the sources know.
  DataEvent(deDataSetChange);
  if (error) std::rethrow_exception(error);
}

// Without a current record this passes id 0 and position -1, which Resync turns into the first
// record.
void TDataSet::RecordsChanged() {
  const int record = CurrentRecord();
  RecordsChanged(record >= 0 ? InternalRecordId(record) : 0, record);
}

void TDataSet::Refilter() {
  if (!Active()) return;
  CheckBrowseMode();
  RecordsChanged();
}

void TDataSet::ChangeFilter(const std::function<void()>& change, const std::function<void()>& undo) {
  // A pending edit is settled under the old filter. If that fails, change() has not run yet and
  // the filter stays as it was.
  if (Active()) CheckBrowseMode();
  change();
  try {
    // On a closed dataset Refilter returns at once, so the new filter is only stored and is first
    // run when the dataset opens.
    Refilter();
  } catch (...) {
    // A filter that cannot run is not kept: the view returns to what it was.
    const std::exception_ptr error = std::current_exception();
    undo();
    try {
      Refilter();
    } catch (...) {  // the error that matters is the first one
    }
    std::rethrow_exception(error);
  }
}

void TDataSet::SetFiltered(bool value) {
  if (fFiltered == value) return;
  ChangeFilter([&] { fFiltered = value; }, [&] { fFiltered = !value; });
}

void TDataSet::SetFilter(const String& text) {
  // Built before anything is replaced, so an exception here leaves the old filter in force.
  TFilterExpression expression(text);
  String oldText = fFilterText;
  TFilterExpression oldExpression;
  ChangeFilter(
      [&] {
        fFilterText = text;
        // The old expression is moved out, not copied, and kept for the undo step, which moves it
        // back together with the old text.
        oldExpression = std::exchange(fFilterExpression, std::move(expression));
      },
      [&] {
        fFilterText = oldText;
        fFilterExpression = std::move(oldExpression);
      });
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
  if (fFilterOptions == options) return;
  fFilterOptions = options;
  if (fFiltered) Refilter();
}

void TDataSet::SetOnFilterRecord(TFilterRecordEvent handler) {
  OnFilterRecord = std::move(handler);
  if (fFiltered) Refilter();
}

// --- Cursor ------------------------------------------------------------------------------------------

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (IsEditing()) {
    // Has to come before fModified is tested: a control may hand over its text only now, and
    // SetFieldValue then sets the flag.
    UpdateRecord();
    if (fModified)
      Post();
    else
      Cancel();
  } else if (fState == dsSetKey) {
    Post();
  }
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  const int count = ViewCount();
  fCurrent = count > 0 ? 0 : -1;
  fBof = true;
  fEof = count == 0;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  const int count = ViewCount();
  // On an empty view this gives -1, the mark for no current record.
  fCurrent = count - 1;
  fEof = true;
  fBof = count == 0;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Next() {
  CheckBrowseMode();
  DoBeforeScroll();
  if (fEof) return;
  const int count = ViewCount();
  if (fCurrent < count - 1) {
    ++fCurrent;
    fBof = fEof = false;
    DataEvent(deDataSetScroll);
  } else {
    // Stepping past the last record leaves the cursor on it and only sets fEof. With three
    // records, two calls reach position 2 and the third sets fEof, so a loop that runs until the
    // end handles the last record too.
    fEof = true;
    fBof = count == 0;
  }
  DoAfterScroll();
}

void TDataSet::Prior() {
  CheckBrowseMode();
  DoBeforeScroll();
  if (fBof) return;
  const int count = ViewCount();
  if (fCurrent > 0) {
    --fCurrent;
    fBof = fEof = false;
    DataEvent(deDataSetScroll);
  } else {
    fBof = true;
    fEof = count == 0;
  }
  DoAfterScroll();
}

// A record being inserted counts, although the store does not hold it yet.
bool TDataSet::IsEmpty() const { return !Active() || (ViewCount() == 0 && fState != dsInsert); }

int TDataSet::RecordCount() const { return Active() ? ViewCount() : 0; }

// Counts from 1, and gives 0 when there is no current record, because fCurrent is then -1.
int TDataSet::RecNo() const { return !Active() || fState == dsInsert ? 0 : fCurrent + 1; }

void TDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  const int count = ViewCount();
  if (count == 0) return;
  DoBeforeScroll();
  // Numbers out of range go to the nearest record: with five records, 0 goes to the first and 9 to
  // the fifth.
  fCurrent = std::clamp(value, 1, count) - 1;
  fBof = fEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

// --- Editing -----------------------------------------------------------------------------------------

template <class F>
void TDataSet::CheckOperation(F&& operation, const TDataSetErrorEvent& onError) {
  // Runs the operation until it succeeds or an error leaves the loop. Without a handler the action
  // stays daFail and the original error goes on; daRetry falls through to another pass. Exceptions
  // other than EDatabaseError never reach the handler.
  for (;;) {
    try {
      operation();
      return;
    } catch (EDatabaseError& error) {
      TDataAction action = daFail;
      if (onError) onError(this, error, action);
      if (action == daFail) throw;
      if (action == daAbort) throw EAbort(u"Operation aborted");
    }
  }
}

void TDataSet::StartNewRecord(int position) {
  // Cancel puts the cursor back here when the insert is given up.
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

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::Append() {
  BeginInsertAppend();
  // The engine number one past the last record, so the new record is posted at the end whatever
  // the filter shows.
  StartNewRecord(InternalRecordCount());
  fBof = false;
  fEof = true;
  DataEvent(deUpdateState);
  try {
    DoOnNewRecord();
  } catch (...) {
    Cancel();
    throw;
  }
  // Values filled in by DoOnNewRecord do not count as changes. Leaving a new record that nobody
  // touched therefore cancels it.
  fModified = false;
  DataEvent(deDataSetChange);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // The new record goes in front of the current one, or to place 0 when there is none.
  StartNewRecord(fCurrent < 0 ? 0 : EngineRecord(fCurrent));
  fBof = fEof = false;
  DataEvent(deUpdateState);
  try {
    DoOnNewRecord();
  } catch (...) {
    Cancel();
    throw;
  }
  fModified = false;
  DataEvent(deDataSetChange);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Edit() {
  CheckActive();
  if (IsEditing()) return;
  if (ViewCount() == 0) return Insert();
  if (fState == dsSetKey) EndSetKey(true);
  DoBeforeEdit();
  const int record = EngineRecord(fCurrent);
  // Comes before the buffer and the state are touched, so a refused edit leaves the dataset
  // browsing the same record.
  CheckOperation([&] { InternalEdit(record); }, OnEditError);
  fBuffer.clear();
  for (int i = 0; i < FieldCount(); ++i) fBuffer.push_back(InternalGetValue(record, i));
  fEditRecord = record;
  fModified = false;
  fState = dsEdit;
  DataEvent(deUpdateState);
  DataEvent(deRecordChange);
  DoAfterEdit();
}

// Asks the sources to write what they hold into the fields. The request travels through DataEvent,
// so while controls are disabled nothing is collected.
void TDataSet::UpdateRecord() {
  if (!IsEditing() && fState != dsSetKey) Error(DBMessages::NotEditing);
  DataEvent(deUpdateRecord);
}

void TDataSet::Post() {
  CheckActive();
  if (fState == dsSetKey) {
    UpdateRecord();
    return EndSetKey(true);
  }
  if (!IsEditing()) Error(DBMessages::NotEditing);
  // What the controls hold goes in before the required fields are checked.
  UpdateRecord();
  DoBeforePost();
  // A failing store leaves the record in edit, as the platform does.
  std::uint64_t id = 0;
  // The required fields are checked inside the operation, so an OnPostError handler can fill in a
  // missing value and answer daRetry; the next pass reads fBuffer again.
  CheckOperation(
      [&] {
        for (int i = 0; i < FieldCount(); ++i)
          if (fFields[i].Required() && VarIsClear(fBuffer[size_t(i)]))
            DatabaseError(DBMessages::FieldRequired(fFields[i].DisplayLabel()));
        id = InternalPost(fState == dsInsert, fEditRecord, fBuffer);
      },
      OnPostError);
  // Read before EndEditing resets fEditRecord to -1.
  const int near = fEditRecord;
  EndEditing();
  fBof = fEof = false;
  std::exception_ptr error;
  try {
    // The record is already stored at this point. A filter error is therefore held until the
    // sources have heard of the new state, and DoAfterPost is then skipped.
    Resync(id, near);
  } catch (...) {
    error = std::current_exception();
  }
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
  if (error) std::rethrow_exception(error);
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (fState == dsSetKey) return EndSetKey(false);
  if (!IsEditing()) return;
  DoBeforeCancel();
  // Read before EndEditing, which sets the state to dsBrowse.
  const bool inserting = fState == dsInsert;
  EndEditing();
  if (inserting) fCurrent = fSavedCurrent;
  fBof = fEof = false;
  const int count = ViewCount();
  if (count == 0) {
    fCurrent = -1;
    fBof = fEof = true;
  } else {
    fCurrent = std::clamp(fCurrent, 0, count - 1);
  }
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  // A new record or a search key is not in the store, so there is nothing to delete and dropping
  // the input is enough.
  if (fState == dsInsert || fState == dsSetKey) return Cancel();
  if (ViewCount() == 0) Error(DBMessages::DataSetEmpty);
  DoBeforeDelete();
  DoBeforeScroll();
  const int record = EngineRecord(fCurrent);
  CheckOperation([&] { InternalDelete(record); }, OnDeleteError);
  const bool wasEditing = fState == dsEdit;
  EndEditing();
  if (wasEditing) DataEvent(deUpdateState);
  fBof = fEof = false;
  // The deleted record cannot be kept, so the id is 0. Its old number serves as the nearest place,
  // and Resync falls back to the last record when it lies past the end.
  RecordsChanged(0, record);
  DoAfterDelete();
  DoAfterScroll();
}

// --- Locate --------------------------------------------------------------------------------------------

bool TDataSet::Locate(const String& keyFields, const Variant& keyValue, TLocateOptions options) {
  return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

// Searches from the first record of the view, not from the cursor, and sees only records that pass
// the filter. A miss leaves the cursor where it was, though a pending edit has been settled by
// then.
bool TDataSet::Locate(const String& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  const std::vector<TField*> fields = ParseFieldList(keyFields);
  if (fields.size() != keyValues.size())
    Error(u"Locate needs one value for each key field (" + IntToStr(std::int64_t(fields.size())) + u" fields, " +
          IntToStr(std::int64_t(keyValues.size())) + u" values)");

  // Keys in the form they are compared in: texts for string fields, the field's kind otherwise.
  const bool caseInsensitive = options.Contains(loCaseInsensitive);
  // Converted once, before the scan. Matches folds only the stored text and expects a key that is
  // already in upper case when case is ignored.
  std::vector<Variant> keys;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (VarIsClear(keyValues[i]))
      keys.push_back(Variant::Null());
    else if (dynamic_cast<const TStringField*>(fields[i]))
      keys.push_back(caseInsensitive ? AnsiUpperCase(VarToStr(keyValues[i])) : VarToStr(keyValues[i]));
    else
      keys.push_back(CoerceFieldValue(fields[i]->Index(), keyValues[i]));
  }

  DoBeforeScroll();
  const int count = ViewCount();
  for (int v = 0; v < count; ++v) {
    if (Matches(EngineRecord(v), fields, keys, options)) {
      ArriveAt(v);
      return true;
    }
  }
  return false;
}

void TDataSet::ArriveAt(int view) {
  fCurrent = view;
  fBof = fEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

bool TDataSet::Matches(int record, const std::vector<TField*>& fields, const std::vector<Variant>& keys,
                       TLocateOptions options) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    const Variant stored = InternalGetValue(record, fields[i]->Index());
    // Null matches null and nothing else, so a null key finds records without a value.
    if (VarIsClear(keys[i]) || VarIsClear(stored)) {
      if (VarIsClear(keys[i]) != VarIsClear(stored)) return false;
      continue;
    }
    if (dynamic_cast<const TStringField*>(fields[i])) {
      const String value = options.Contains(loCaseInsensitive) ? AnsiUpperCase(VarToStr(stored)) : VarToStr(stored);
      const String key = VarToStr(keys[i]);
      // A partial key is a prefix: "Sm" finds "Smith". The option has no effect on fields that are
      // not strings.
      if (options.Contains(loPartialKey) ? !StartsStr(key, value) : value != key) return false;
    } else if (!(stored == keys[i])) {
      return false;
    }
  }
  return true;
}

// --- Bookmarks -----------------------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || fState == dsInsert || fCurrent < 0) return TBookmark();
  // Holds the record's id and not its position, so it can still be resolved after the view is
  // rebuilt.
  return TBookmark(InternalRecordId(EngineRecord(fCurrent)));
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
  if (!Active() || bookmark.IsEmpty()) return false;
  const int record = InternalRecordOfId(bookmark.RecordId());
  // A record that exists but is hidden by the filter is not valid, because the cursor could not
  // stand on it.
  return record >= 0 && ViewOfEngine(record) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.IsEmpty()) return;
  // Comes before the lookup, since settling an edit can change the view and the record positions
  // in it.
  CheckBrowseMode();
  const int record = InternalRecordOfId(bookmark.RecordId());
  const int view = record < 0 ? -1 : ViewOfEngine(record);
  if (view < 0) Error(DBMessages::RecordNotFound);
  DoBeforeScroll();
  fCurrent = view;
  fBof = fEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

// Orders by position in the view. A bookmark that is not valid gets -1 and sorts before the valid
// ones; two such bookmarks are ordered by id, so 0 comes back only for equal ids.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  const auto place = [this](const TBookmark& m) {
    return BookmarkValid(m) ? ViewOfEngine(InternalRecordOfId(m.RecordId())) : -1;
  };
  const int pa = place(a), pb = place(b);
  if (pa != pb) return pa < pb ? -1 : 1;
  if (a.RecordId() != b.RecordId()) return a.RecordId() < b.RecordId() ? -1 : 1;
  return 0;
}

// --- Keys ------------------------------------------------------------------------------------------------

void TDataSet::SetKey() {
  CheckBrowseMode();
  if (ParseFieldList(SearchKeyFieldNames()).empty()) Error(DBMessages::NoIndexActive);
  // Kept so that EndSetKey(false) can bring the previous key back when the input is cancelled.
  fSavedKey = fKeyBuffer;
  fKeyBuffer.assign(size_t(FieldCount()), Variant::Null());
  fModified = false;
  fState = dsSetKey;
  DataEvent(deUpdateState);
}

void TDataSet::EndSetKey(bool keep) {
  if (!keep) fKeyBuffer = fSavedKey;
  fSavedKey.clear();
  fState = dsBrowse;
  fModified = false;
  DataEvent(deUpdateState);
}

bool TDataSet::GotoKey() {
  CheckActive();
  if (fState == dsSetKey) Post();  // what the controls hold goes into the key first
  // Compares all the key fields. One that was left unset is null and matches only records where
  // that field is null.
  return GotoKeyFields(ParseFieldList(SearchKeyFieldNames()).size());
}

// Fewer values than key fields are allowed, and only the leading fields are then compared: with
// the key "A;B" and one value, B may hold anything. A value that is refused restores the previous
// key.
bool TDataSet::FindKey(const std::vector<Variant>& keyValues) {
  CheckActive();
  const std::vector<TField*> fields = ParseFieldList(SearchKeyFieldNames());
  if (fields.empty()) Error(DBMessages::NoIndexActive);
  if (keyValues.size() > fields.size())
    Error(u"Too many key values (" + IntToStr(std::int64_t(keyValues.size())) + u" values, " +
          IntToStr(std::int64_t(fields.size())) + u" key fields)");
  // Sets dsSetKey, the state in which SetFieldValue writes to fKeyBuffer instead of demanding an
  // edit.
  SetKey();
  try {
    for (size_t i = 0; i < keyValues.size(); ++i) fields[i]->SetValue(keyValues[i]);
  } catch (...) {
    EndSetKey(false);
    throw;
  }
  EndSetKey(true);
  return GotoKeyFields(keyValues.size());
}

bool TDataSet::GotoKeyFields(size_t fieldCount) {
  CheckBrowseMode();
  const std::vector<TField*> fields = ParseFieldList(SearchKeyFieldNames());
  if (fields.empty()) Error(DBMessages::NoIndexActive);
  fieldCount = std::min(fieldCount, fields.size());
  const auto key = [this](const TField* f) {
    // The key buffer is empty until a key has been set, so an index past its end counts as null.
    return size_t(f->Index()) < fKeyBuffer.size() ? fKeyBuffer[size_t(f->Index())] : Variant::Null();
  };
  DoBeforeScroll();
  const int count = ViewCount();
  // Tests the records one after another from the start, so the view need not be sorted by the key
  // fields. The first match wins when several records share the key.
  for (int v = 0; v < count; ++v) {
    bool match = true;
    for (size_t i = 0; i < fieldCount && match; ++i) {
      const Variant stored = InternalGetValue(EngineRecord(v), fields[i]->Index()), wanted = key(fields[i]);
      match = VarIsClear(stored) || VarIsClear(wanted) ? VarIsClear(stored) == VarIsClear(wanted) : stored == wanted;
    }
    if (match) {
      ArriveAt(v);
      return true;
    }
  }
  return false;
}
