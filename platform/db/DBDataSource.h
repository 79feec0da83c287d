// Data sources and data links, after Delphi's TDataSource, TDataLink and TFieldDataLink: the path
// by which a dataset tells data-aware controls that its state, its current record or a field
// changed, and by which a control writes its edited value back.
//
// A dataset tells its data sources (TDataSet::DataEvent); a source passes the news on to its links
// while it is active. A link learns that it became active or inactive, that editing started or
// ended, that a record or a field changed; before a record is posted it is asked to write what it
// holds (UpdateData). Links and sources let go of each other when either is destroyed, and a
// dataset lets go of its sources when it is destroyed, so no side keeps a dangling pointer.
#pragma once

#include <functional>
#include <vector>

#include "platform/db/DBDataSet.h"
#include "platform/rtl/SysObjects.h"

class TDataLink;

using TDataChangeEvent = std::function<void(TObject* sender, TField* field)>;

class TDataSource : public TComponent {
 public:
  explicit TDataSource(TComponent* owner = nullptr);
  // Leaves its dataset and lets go of its links (they become inactive).
  ~TDataSource() override;

  TDataSet* DataSet() const { return fDataSet; }
  // Links see the old dataset go inactive, then the new one's state.
  void SetDataSet(TDataSet* dataSet);
  // A disabled source reads as inactive to its links. On by default.
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  // Whether Edit may put a browsing dataset into edit mode. On by default.
  bool AutoEdit() const { return fAutoEdit; }
  void SetAutoEdit(bool value) { fAutoEdit = value; }
  // The dataset's state; dsInactive without a dataset or while disabled.
  TDataSetState State() const { return fState; }
  // Puts the dataset into edit mode when AutoEdit is on and it is browsing.
  void Edit();

  // After the links: the state changed; a record or field changed (field nil: any field); the
  // dataset is about to post.
  TNotifyEvent OnStateChange;
  TDataChangeEvent OnDataChange;
  TNotifyEvent OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;
  // From the dataset.
  void DataEvent(TDataEvent event, TField* field);
  void NotifyDataLinks(TDataEvent event, TField* field);
  void UpdateState();
  void SetState(TDataSetState value);

  TDataSet* fDataSet = nullptr;
  std::vector<TDataLink*> fDataLinks;
  TDataSetState fState = dsInactive;
  bool fEnabled = true, fAutoEdit = true;
};

// A data-aware object's connection to a data source. Descendants override the notifications.
class TDataLink : public TPersistent {
 public:
  TDataLink() = default;
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;
  // Leaves its source; no notification runs.
  ~TDataLink() override;

  TDataSource* DataSource() const { return fDataSource; }
  void SetDataSource(TDataSource* source);
  // The source's dataset; nil without a source.
  TDataSet* DataSet() const;
  // The source is attached to an open dataset and enabled.
  bool Active() const { return fActive; }
  // The dataset is in edit, insert or set-key mode and the link is not read-only.
  bool Editing() const { return fEditing; }
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool value);
  // Set by a container that supplies the link's source itself: the owner of a fixed link leaves
  // its source alone. Off by default.
  bool DataSourceFixed() const { return fDataSourceFixed; }
  void SetDataSourceFixed(bool value) { fDataSourceFixed = value; }

  // Asks the source to put its dataset into edit mode (unless read-only); whether the link is
  // editing afterwards.
  virtual bool Edit();
  // Writes the object's pending change (UpdateData). News of field changes do not come back to
  // this link meanwhile, so what it writes is not read back into it.
  void UpdateRecord();
  // Runs (updates) `action` on the link's data source when the action takes it as a target;
  // false when it does not or there is no source.
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);

 protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  // The record or the dataset as a whole changed.
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled() { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  // One field changed, or (nil) the whole record.
  virtual void RecordChanged(TField*) {}
  virtual void UpdateData() {}
  // The dataset is about to leave the record.
  virtual void CheckBrowseMode() {}

 private:
  friend class TDataSource;
  // From the source.
  void DataEvent(TDataEvent event, TField* field);
  void UpdateState();

  TDataSource* fDataSource = nullptr;
  bool fActive = false, fEditing = false, fReadOnly = false, fUpdating = false, fDataSourceFixed = false;
};

// A link to one field of the dataset, for a control that shows and edits that field.
class TFieldDataLink : public TDataLink {
 public:
  // The control the link serves; a missing field is reported with its name.
  TComponent* Control() const { return fControl; }
  void SetControl(TComponent* control) { fControl = control; }
  const String& FieldName() const { return fFieldName; }
  // While active the field is looked up at once: EDatabaseError "<control>: Field 'X' not found".
  void SetFieldName(const String& name);
  // nil while inactive or without a field name.
  TField* Field() const { return fField; }
  // Neither the link nor its field is read-only.
  bool CanModify() const;
  // Edit mode only for a link that can modify its field.
  bool Edit() override;
  // The control's value changed: the next UpdateRecord writes it through OnUpdateData.
  void Modified() { fModified = true; }
  // Shows the field's value again (OnDataChange) and drops a pending change.
  void Reset() { RecordChanged(nullptr); }

  // Each with the link as sender. OnDataChange: show the field's value. OnUpdateData: write the
  // control's value into the field.
  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  void SetField(TField* field);

  TComponent* fControl = nullptr;
  String fFieldName;
  TField* fField = nullptr;
  bool fModified = false;
};
