/*
 * Moves values both ways between one text field and the registered controls. A data change sends
 * the field's text through SetiValue, which keeps it in FValue, splits it into FValueList and
 * applies that list to the controls. An update or SaveToDataSet calls GetiValue, which starts from
 * the field's current text and merges the controls' values into it. FValue and FValueList hold the
 * text uncompressed, whatever form the field has. FLoading is on while values are pushed into
 * controls, so that their change reports do not mark the record modified.
 */
#include "fmx/base/uTqarnExtraInfo.h"

#include "fmx/base/uTiExtraInfoUtils.h"
#include "platform/rtl/SysRtti.h"
#include "platform/rtl/SysScope.h"

TqarnExtraInfo::TqarnExtraInfo(TComponent* AOwner)
    : TComponent(AOwner), FDataLink(std::make_unique<TFieldDataLink>()), FValueList(std::make_unique<TStringList>()) {
  PublishedClass();
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject* aSender) { DataChange(aSender); };
  FDataLink->OnEditingChange = [](TObject*) {};
  FDataLink->OnUpdateData = [this](TObject* aSender) { UpdateData(aSender); };
}

TqarnExtraInfo::~TqarnExtraInfo() {
  // The link goes first, while the lists its events work on still exist. The pointer is null from
  // then on, which Notification and GetiValue test for.
  FDataLink.reset();
  FControls.Clear();
  FValueList.reset();
}

const TPublishedClass& TqarnExtraInfo::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TqarnExtraInfo>(u"TqarnExtraInfo", [](TPublishedBuilder<TqarnExtraInfo>& p) {
        p.AddString(u"DataField", &TqarnExtraInfo::GetDataField, &TqarnExtraInfo::SetDataField)
            .AddClass(u"DataSource", &TqarnExtraInfo::GetDataSource, &TqarnExtraInfo::SetDataSource)
            .AddBoolean(u"Compress", &TqarnExtraInfo::GetCompress, &TqarnExtraInfo::SetCompress)
            .AddBoolean(u"qarnIniOnly", &TqarnExtraInfo::GetqarnIniOnly, &TqarnExtraInfo::SetqarnIniOnly)
            .AddBoolean(u"UpdateOnAdd", &TqarnExtraInfo::GetUpdateOnAdd, &TqarnExtraInfo::SetUpdateOnAdd);
      });
  return published;
}

void TqarnExtraInfo::Notification(TComponent* Component, TOperation Operation) {
  TComponent::Notification(Component, Operation);
  if (Operation == opRemove && FDataLink && Component && Component == FDataLink->DataSource()) SetDataSource(nullptr);
}

void TqarnExtraInfo::SetDataSource(TDataSource* Value) {
  if (!(FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading))) FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
}

// --- The value -----------------------------------------------------------------------------------

String TqarnExtraInfo::GetiValue() {
  if (!FDataLink) throw Exception(u"GetiValue() - FDataLink not assigned for " + Name() + u".");
  TField* field = FDataLink->Field();
  if (!field) throw Exception(u"GetiValue() - FDataLink.Field not assigned for " + Name() + u".");
  String text = field->AsString();
  if (FCompress) text = DecompressKeyValueText(text);
  // By index, the count asked each time: a control's value may free another control.
  for (int i = 0; i < FControls.Count(); ++i)
    text = MergeKeyValueText(text, CollectControlValues(FControls.Items(i), FqarnIniOnly));
  // FValueList is rebuilt only together with FValue, so the two stay in step.
  if (text != FValue) {
    FValue = text;
    SetKeyValueLines(*FValueList, text);
  }
  return FCompress ? CompressKeyValueText(text) : text;
}

void TqarnExtraInfo::SetiValue(const String& Value) {
  const String text = FCompress ? DecompressKeyValueText(Value) : Value;
  // Equal text is passed over, except when it is empty: "a=1" after "a=1" stops here, while ""
  // after "" goes on, so a record with an empty field still reaches the controls, even as the
  // first one loaded.
  if (text == FValue && !FValue.empty()) return;
  FValue = text;
  const TValueScope<bool> loading(FLoading, true);
  SetKeyValueLines(*FValueList, text);
  for (int i = 0; i < FControls.Count(); ++i) ApplyControlValues(FControls.Items(i), *FValueList, FqarnIniOnly);
}

// --- Controls ------------------------------------------------------------------------------------

void TqarnExtraInfo::RegisterControl(TComponent* aControl) {
  if (!aControl || FControls.IndexOf(aControl) >= 0) return;
  FControls.Add(aControl);
  AssignExtraInfo(aControl);
  // Without UpdateOnAdd the control waits for the next SetiValue that gets past the test for equal
  // text.
  if (!FUpdateOnAdd) return;
  const TValueScope<bool> loading(FLoading, true);
  ApplyControlValues(aControl, *FValueList, FqarnIniOnly);
}

void TqarnExtraInfo::AssignExtraInfo(TComponent* aControl) {
  // A descendant that offers its editing state through a further interface would keep this
  // object there as well; no control answers such an interface, so only IqarnIni is asked.
  ForEachDescendant(aControl, [this](TComponent* descendant) {
    IPtr<IqarnIni> ini;
    if (TqarnInterfaces::GetInterface(descendant, ini)) ini->SetExtraInfo(this);
  });
}

void TqarnExtraInfo::AddControl(TComponent* aControl) { RegisterControl(aControl); }
void TqarnExtraInfo::AddWinControl(TComponent* aControl) { RegisterControl(aControl); }

void TqarnExtraInfo::AddControls(const std::vector<TComponent*>& aControls) {
  for (TComponent* c : aControls) RegisterControl(c);
}

void TqarnExtraInfo::AddWinControls(const std::vector<TComponent*>& aControls) {
  for (TComponent* c : aControls) RegisterControl(c);
}

// --- The field -----------------------------------------------------------------------------------

void TqarnExtraInfo::DataChange(TObject* /*aSender*/) {
  if (Designing() || ComponentState().Contains(csLoading)) return;
  const TField* field = FDataLink->Field();
  // Without a field the controls get the empty text, so they do not keep the values of the record
  // shown before.
  SetiValue(field ? field->AsString() : String());
}

void TqarnExtraInfo::UpdateData(TObject* /*aSender*/) {
  if (Designing()) return;
  // GetiValue raises without a field, so the field is tested first.
  if (TField* field = FDataLink->Field()) field->SetAsString(GetiValue());
}

void TqarnExtraInfo::ReloadData() { DataChange(FDataLink.get()); }

void TqarnExtraInfo::SaveToDataSet() {
  if (!FDataLink) return;
  TField* field = FDataLink->Field();
  if (!field) return;
  const String value = GetiValue();
  // Both sides are in the field's own form, compressed or not, so an unchanged record is not put
  // into edit mode.
  if (field->AsString() == value) return;
  // Must come before the assignment, as a dataset refuses changes to a field outside an edit or
  // insert state.
  if (!FDataLink->Editing()) FDataLink->Edit();
  field->SetAsString(value);
}

void TqarnExtraInfo::SetDefault(const String& AValue) {
  // SetiValue would otherwise try to decompress the plain default. The field is not written here,
  // and as FLoading is on during the push, the record is not marked modified either.
  const TValueScope<bool> plain(FCompress, false);
  SetiValue(AValue);
}

void TqarnExtraInfo::iExtraInfoChange() {
  if (!FLoading && FDataLink->DataSet()) FDataLink->Modified();
}

std::intptr_t TqarnExtraInfo::Perform(std::uint32_t aMessage) {
  // The link stays owned by this object, so the address is good only as long as the object lives.
  return aMessage == CM_GETDATALINK ? reinterpret_cast<std::intptr_t>(FDataLink.get()) : 0;
}
