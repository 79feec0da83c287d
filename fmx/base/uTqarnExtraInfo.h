// TqarnExtraInfo: keeps the values of many controls of a window in one text field of a dataset.
// Each registered control (or the controls inside it) that offers its value as text contributes
// a key=value line (uTiExtraInfoUtils.h); the lines are merged into the field's name=value text,
// optionally compressed, and loading the field sets the controls back. A non-visual component,
// bound to the field through its own field data link. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/utils/iInterfaces.h"
#include "platform/db/DBDataSource.h"
#include "platform/rtl/SysContnrs.h"
#include "platform/rtl/SysStringList.h"
#include "platform/vcl/VclControls.h"  // CM_GETDATALINK, which asks a data-aware component for its field data link

class TqarnExtraInfo : public TComponent, public IqarnValue {
 public:
  // qarnIniOnly on; the value list, the control list and the field data link, with the link's
  // data-change, editing-change and update-data events connected.
  explicit TqarnExtraInfo(TComponent* AOwner);
  ~TqarnExtraInfo() override;
  // DataField, DataSource, Compress, qarnIniOnly, UpdateOnAdd.
  static const TPublishedClass& PublishedClass();

  // --- Published ---
  const String& GetDataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TDataSource* GetDataSource() const { return FDataLink->DataSource(); }
  // Sets the link's source unless the link's source is fixed while this component loads; asks
  // to be told when the source is destroyed.
  void SetDataSource(TDataSource* Value);
  // The field holds the text compressed (CompressKeyValueText).
  bool GetCompress() const { return FCompress; }
  void SetCompress(bool Value) { FCompress = Value; }
  // Only controls with an INI key take part. On by default.
  bool GetqarnIniOnly() const { return FqarnIniOnly; }
  void SetqarnIniOnly(bool Value) { FqarnIniOnly = Value; }
  // A control gets its value as soon as it is registered. Off by default.
  bool GetUpdateOnAdd() const { return FUpdateOnAdd; }
  void SetUpdateOnAdd(bool Value) { FUpdateOnAdd = Value; }

  // --- The value (IqarnValue) ---
  // The field's text (decompressed when Compress is on) with the lines of every registered
  // control merged in, compressed again when Compress is on. Raises Exception "GetiValue() -
  // FDataLink not assigned for <Name>." without a link and "GetiValue() - FDataLink.Field not
  // assigned for <Name>." without a field.
  String GetiValue() override;
  // Decompresses Value when Compress is on; when the text differs from the last one, or the last
  // one is empty, keeps it and applies it to every registered control (Loading meanwhile).
  void SetiValue(const String& Value) override;

  // --- Controls ---
  // Register each control once (one already registered is passed over). A new control's
  // descendants that implement IqarnIni get this object (SetExtraInfo); with UpdateOnAdd the
  // control's values are applied from the value list at once. The Win forms are the VCL-style
  // layer's spelling; both take any component.
  void AddControl(TComponent* aControl);
  void AddWinControl(TComponent* aControl);
  void AddControls(const std::vector<TComponent*>& aControls);
  void AddWinControls(const std::vector<TComponent*>& aControls);
  void ClearWinControls() { FControls.Clear(); }
  const TComponentList& Controls() const { return FControls; }

  // --- The field ---
  // Runs the data-change handling: the field's text applied to the controls.
  void ReloadData();
  // With a link and a field: when the field's text differs from GetiValue, the link goes into
  // edit mode (unless it is editing) and the field gets it.
  void SaveToDataSet();
  // SetiValue with Compress off for the call.
  void SetDefault(const String& AValue);
  // Controls call this when their value changes: unless values are being pushed into them, the
  // link is marked modified (when it has a dataset), so the next record update writes the text.
  void iExtraInfoChange();

  // The last text set or read, and its lines.
  const String& Value() const { return FValue; }
  const TStrings& ValueList() const { return *FValueList; }
  bool Loading() const { return FLoading; }
  TFieldDataLink* DataLink() const { return FDataLink.get(); }
  // Answers CM_GETDATALINK with the field data link (as an address); any other message with 0.
  std::intptr_t Perform(std::uint32_t aMessage);

 protected:
  // The data source going away leaves no link to it.
  void Notification(TComponent* Component, TOperation Operation) override;

 private:
  void RegisterControl(TComponent* aControl);
  // Hands this object to the descendants of a registered control that implement IqarnIni.
  void AssignExtraInfo(TComponent* aControl);
  void DataChange(TObject* aSender);
  void UpdateData(TObject* aSender);
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  std::unique_ptr<TFieldDataLink> FDataLink;
  TComponentList FControls;
  String FValue;
  std::unique_ptr<TStringList> FValueList;
  bool FCompress = false;
  bool FqarnIniOnly = true;
  bool FUpdateOnAdd = false;
  bool FLoading = false;
};
