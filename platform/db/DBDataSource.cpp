/*
 * Passes a dataset's state and events to its data sources, and from each source to the links
 * attached to it. A source caches the dataset state, reduced to inactive while it is disabled or
 * unattached. A link derives its active and editing flags from that cache and calls its virtual
 * hooks only when a flag flips. State events are handled ahead of the checks that drop other
 * events while inactive, since they are what ends inactivity. The field link adds a field looked
 * up by name and a pending-change flag that decides whether anything is written back.
 */
#include "platform/db/DBDataSource.h"

#include <algorithm>

#include "platform/rtl/SysActions.h"

namespace {

// Compares addresses only and never reads through `item`, so it can be asked about a link that was
// destroyed during a notification.
template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// A key being entered counts as editing, as on the platform: controls write into the key.
bool IsEditState(TDataSetState state) { return state == dsEdit || state == dsInsert || state == dsSetKey; }

}  // namespace

// --- TDataSource ---------------------------------------------------------------------------

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  // The owner of the handlers may be going too: nothing is reported from here on but to links.
  OnStateChange = nullptr;
  OnDataChange = nullptr;
  OnUpdateData = nullptr;
  // Done while the links are still attached, so they hear of the closing through the usual state
  // event before the loop below cuts them off one by one.
  SetDataSet(nullptr);
  while (!fDataLinks.empty()) {
    TDataLink* link = fDataLinks.back();
    fDataLinks.pop_back();
    link->fDataSource = nullptr;
    // The link's source is already null, so this computes dsInactive. The loop rereads the live
    // list each time because a hook may detach further links.
    link->UpdateState();
  }
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == fDataSet) return;
  if (fDataSet) {
    fDataSet->RemoveDataSource(this);
    // Cleared before UpdateState so that the state drops to dsInactive. When both datasets are
    // browsing, going straight from one to the other would look like no change in SetState, and
    // field links would keep fields of the old dataset.
    fDataSet = nullptr;
    UpdateState();
  }
  if (dataSet) {
    dataSet->AddDataSource(this);
    fDataSet = dataSet;
    UpdateState();
  }
}

void TDataSource::SetEnabled(bool value) {
  fEnabled = value;
  UpdateState();
}

void TDataSource::Edit() {
  // UpdateState yields dsBrowse only with a dataset attached, so the state test also covers a null
  // fDataSet.
  if (fAutoEdit && fState == dsBrowse) fDataSet->Edit();
}

void TDataSource::UpdateState() { SetState(fEnabled && fDataSet ? fDataSet->State() : dsInactive); }

void TDataSource::SetState(TDataSetState value) {
  if (fState == value) return;
  const TDataSetState prior = fState;
  // Stored before anyone is told, because links read State() back while handling the event.
  fState = value;
  NotifyDataLinks(deUpdateState, nullptr);
  if (OnStateChange) OnStateChange(this);
  // Leaving dsInactive also counts as new data. Going from inactive to browse fires both handlers;
  // going from browse to edit fires only OnStateChange.
  if (prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
  if (event == deUpdateState) return UpdateState();
  if (fState == dsInactive) return;
  NotifyDataLinks(event, field);
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (OnDataChange) OnDataChange(this, field);
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::NotifyDataLinks(TDataEvent event, TField* field) {
  // A link may detach itself or others while it is told; each is told only while still attached.
  const std::vector<TDataLink*> links = fDataLinks;
  for (TDataLink* link : links)
    if (Contains(fDataLinks, link)) link->DataEvent(event, field);
}

// --- TDataLink -----------------------------------------------------------------------------

TDataLink::~TDataLink() {
  // The descendant's part is already destroyed here, so its hooks could no longer be reached; the
  // link is only taken off the list.
  if (fDataSource) Erase(fDataSource->fDataLinks, this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == fDataSource) return;
  if (fDataSource) Erase(fDataSource->fDataLinks, this);
  fDataSource = source;
  if (source) source->fDataLinks.push_back(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return fDataSource ? fDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool value) {
  if (fReadOnly == value) return;
  fReadOnly = value;
  UpdateState();
}

bool TDataLink::Edit() {
  if (!fReadOnly && fDataSource) fDataSource->Edit();
  // The flag is changed only by UpdateState, so the result is true when the state event has come
  // back through the source, and false when the dataset stayed in browse mode.
  return fEditing;
}

void TDataLink::UpdateRecord() {
  // A scope guard, so the flag is cleared even when UpdateData throws; left set, it would make the
  // link ignore later record changes.
  struct TUpdating {
    bool& flag;
    explicit TUpdating(bool& f) : flag(f) { flag = true; }
    ~TUpdating() { flag = false; }
  } updating(fUpdating);
  UpdateData();
}

bool TDataLink::ExecuteAction(TBasicAction* action) {
  if (!action || !fDataSource || !action->HandlesTarget(fDataSource)) return false;
  action->ExecuteTarget(fDataSource);
  return true;
}

bool TDataLink::UpdateAction(TBasicAction* action) {
  if (!action || !fDataSource || !action->HandlesTarget(fDataSource)) return false;
  action->UpdateTarget(fDataSource);
  return true;
}

void TDataLink::UpdateState() {
  const TDataSetState state = fDataSource ? fDataSource->State() : dsInactive;
  const bool active = state != dsInactive;
  // Each flag is set before its hook, since hooks read it. Activity comes first: when an edited
  // dataset closes, ActiveChanged runs while Editing() is still true, then EditingChanged follows.
  if (active != fActive) {
    fActive = active;
    ActiveChanged();
  }
  const bool editing = IsEditState(state) && !fReadOnly;
  if (editing != fEditing) {
    fEditing = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent event, TField* field) {
  if (event == deUpdateState) return UpdateState();
  if (!fActive) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!fUpdating) RecordChanged(field);
      break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deUpdateState: break;
  }
}

// --- TFieldDataLink ------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& name) {
  if (fFieldName == name) return;
  fFieldName = name;
  UpdateField();
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && fField && !fField->ReadOnly(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return Editing();
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::RecordChanged(TField* field) {
  if (field && field != fField) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler, so a Modified() call made while the control is being filled does
  // not count as a user change.
  fModified = false;
}

void TFieldDataLink::UpdateData() {
  if (!fModified) return;
  if (fField && OnUpdateData) OnUpdateData(this);
  // Not reached when the handler throws, so the change stays pending for the next attempt.
  fModified = false;
}

void TFieldDataLink::UpdateField() {
  if (Active() && !fFieldName.empty()) {
    // Cleared first so that the control is told even when the same field is found again.
    fField = nullptr;
    TField* field = DataSet()->FindField(fFieldName);
    // An unknown name leaves the link with no field, since fField was cleared above and SetField
    // is not reached.
    if (!field) DatabaseError(DBMessages::FieldNotFound(fFieldName), fControl);
    SetField(field);
  } else {
    SetField(nullptr);
  }
}

void TFieldDataLink::SetField(TField* field) {
  if (fField == field) return;
  fField = field;
  // Sent even if Editing() is unchanged, because CanModify depends on the field. The record change
  // that follows shows the new value and drops any change meant for the old field.
  EditingChanged();
  RecordChanged(nullptr);
}
