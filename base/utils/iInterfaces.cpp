/*
 * Implements the companion objects that controls own. Each constructor calls its class's
 * PublishedClass, so the published properties are registered by the time an instance exists. The
 * filter turns its settings into character sets in advance, which leaves two bit tests per key. In
 * the data link, events from the field data link pass a design-time check and reach DataChange,
 * which carries the field's value to the control, or UpdateData, which carries it back.
 */
#include "base/utils/iInterfaces.h"

namespace {

// Names are added in ordinal order, so a name's index is its enumerator's value. This requires the
// enumerators to run from 0 without gaps.
TEnumInfo FilterTypeInfo() {
  TEnumInfo info{u"TFilterType", {}};
  for (int t = 0; t < FilterTypeCount; ++t) info.Names.push_back(FilterTypeIdent(TFilterType(t)));
  return info;
}

TEnumInfo FmtTypeInfo() {
  TEnumInfo info{u"TFmtType", {}};
  for (int t = 0; t < FmtTypeCount; ++t) info.Names.push_back(FmtTypeIdent(TFmtType(t)));
  return info;
}

// Written by hand, so the order must follow the ordinals of TiShowFocusType.
TEnumInfo ShowFocusTypeInfo() {
  return {u"TiShowFocusType", {u"sfNever", u"sfEditable", u"sfAlways", u"sfParentEditable", u"sfParentAlways"}};
}

}  // namespace

// --- TqarnFilter ---------------------------------------------------------------------------

TqarnFilter::TqarnFilter(TPersistent* aOwner) : TqarnPersistent(aOwner) {
  PublishedClass();
  // Matches the initial filterNone, whose set is full. Without this a new filter would refuse each
  // key until a type was assigned.
  fFilterSet.set();
}

// The static reference makes registration run once, on the first call. FilterType is registered
// with its setter, so a value assigned through the property also rebuilds the character set.
const TPublishedClass& TqarnFilter::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TqarnFilter>(u"TqarnFilter", [](TPublishedBuilder<TqarnFilter>& p) {
        p.AddString(u"AllowList", &TqarnFilter::GetAllowList, &TqarnFilter::SetAllowList)
            .AddBoolean(u"InvertList", &TqarnFilter::GetInvertList, &TqarnFilter::SetInvertList)
            .AddEnum(u"FilterType", FilterTypeInfo(), &TqarnFilter::GetFilterType, &TqarnFilter::SetFilterType);
      });
  return published;
}

// Starts from an empty set, so a value outside the listed cases would leave just the control
// characters added at the end.
TqarnFilter::TCharSet TqarnFilter::FilterSetOf(TFilterType aFilterType) {
  const TCharSet digits = MakeCharRange('0', '9');
  const TCharSet letters = MakeCharRange('A', 'Z') | MakeCharRange('a', 'z');
  TCharSet set;
  switch (aFilterType) {
    case filterNone: set.set(); break;
    case filterAlpha: set = letters; break;
    case filterNumeric: set = MakeCharSet("+-.") | digits; break;
    case filterAlphaNum: set = MakeCharSet("+-.") | digits | letters; break;
    case filterInteger: set = MakeCharSet("+-") | digits; break;
    case filterNatural: set = digits; break;
    // The letters of the sphere words Plano, Sup and Bal.
    case filterSphere: set = MakeCharSet("+-.ABLNOPSUablnopsu") | digits; break;
    case filterCYL: set = MakeCharSet("+-.DSds") | digits; break;
    case filterPhora: set = MakeCharSet("-Xx") | digits; break;
    case filterAxis: set = MakeCharSet("-") | digits; break;
  }
  // Added for all types so that Backspace, Tab and Enter still pass in a digits-only edit.
  return set | MakeCharSet("\b\t\r");
}

// Type and set change together; IsValidChar looks only at the set.
void TqarnFilter::SetFilterType(TFilterType aValue) {
  fFilterType = aValue;
  fFilterSet = FilterSetOf(aValue);
}

void TqarnFilter::SetAllowList(const String& aValue) {
  fAllowSet.reset();
  // Only the low byte of each character counts, as in the one-byte set the list is held in.
  for (Char c : aValue) fAllowSet.set(size_t(c & 0xFF));
}

// Rebuilds the text from the set, so it comes back in code order without duplicates: "ba-a"
// returns as "-ab".
String TqarnFilter::GetAllowList() const {
  String r;
  for (size_t c = 0; c < fAllowSet.size(); ++c)
    if (fAllowSet.test(c)) r += Char(c);
  return r;
}

bool TqarnFilter::IsValidChar(Char aValue) const {
  // The sets cover one-byte characters, so a larger code has no bit to test.
  if (aValue > 255) return false;
  const bool inFilter = fFilterSet.test(aValue);
  const bool inAllow = fAllowSet.test(aValue);
  // With filterInteger and the allow list "-", the normal mode accepts "+", "-" and digits, while
  // the inverted mode drops "-". A listed character outside the base set has no effect when
  // inverted.
  return fInvertList ? (inFilter && !inAllow) : (inFilter || inAllow);
}

// --- TqarnBase -----------------------------------------------------------------------------

TqarnBase::TqarnBase(TComponent* aOwner, TNotifyEvent aOnSetEditable)
    : TqarnPersistent(aOwner), FOnSetEditable(std::move(aOnSetEditable)) {
  PublishedClass();
}

const TPublishedClass& TqarnBase::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TqarnBase>(u"TqarnBase", [](TPublishedBuilder<TqarnBase>& p) {
        p.AddBoolean(u"BigTabStop", &TqarnBase::GetBigTabStop, &TqarnBase::SetBigTabStop)
            .AddBoolean(u"Editable", &TqarnBase::GetEditable, &TqarnBase::SetEditable)
            .AddBoolean(u"TabOnEnter", &TqarnBase::GetTabOnEnter, &TqarnBase::SetTabOnEnter)
            .AddEnum(u"ShowFocusType", ShowFocusTypeInfo(), &TqarnBase::GetShowFocusType,
                     &TqarnBase::SetShowFocusType);
      });
  return published;
}

void TqarnBase::SetEditable(bool aValue) {
  // A new object is not editable, so assigning False to it neither touches ReadOnly nor notifies.
  // Loaded and InitializeEditable notify regardless of any change.
  if (FEditable == aValue) return;
  // Stored before the owner is touched, so code run by its setter sees the new state, and a nested
  // call with the same value returns above.
  FEditable = aValue;
  // Through the published property, so that the owner's own setter does its work.
  if (FSetReadOnly) SetOrdProp(GetOwner(), u"ReadOnly", !FEditable);
  NotifySetEditable();
}

// The handler can only narrow the result: it is not asked while the flag is off.
bool TqarnBase::GetTabOnEnter() const {
  if (!FTabOnEnter) return false;
  return OnGetTabOnEnter ? OnGetTabOnEnter() : true;
}

void TqarnBase::Loaded() { NotifySetEditable(); }

void TqarnBase::InitializeEditable() { NotifySetEditable(); }

void TqarnBase::NotifySetEditable() {
  if (FOnSetEditable) FOnSetEditable(GetOwner());
}

// --- TqarnDB -------------------------------------------------------------------------------

TqarnDB::TqarnDB(TPersistent* aOwner) : TqarnPersistent(aOwner) { PublishedClass(); }

const TPublishedClass& TqarnDB::PublishedClass() {
  static const TPublishedClass& published = RegisterPublished<TqarnDB>(u"TqarnDB", [](TPublishedBuilder<TqarnDB>& p) {
    p.AddEnum(u"FMTType", FmtTypeInfo(), &TqarnDB::GetFMTType, &TqarnDB::SetFMTType)
        .AddBoolean(u"Required", &TqarnDB::GetRequired, &TqarnDB::SetRequired);
  });
  return published;
}

// --- TqarnDBLinkBase -----------------------------------------------------------------------

namespace {

// A null owner passes through as null; only an existing object that is not a component throws.
// This happens in the initialiser list, before the data link is constructed.
TComponent* AsComponent(TPersistent* aOwner) {
  TComponent* component = dynamic_cast<TComponent*>(aOwner);
  if (aOwner && !component) throw EInvalidCast(SysMessages::InvalidCast);
  return component;
}

}  // namespace

TqarnDBLinkBase::TqarnDBLinkBase(TPersistent* aOwner)
    : TqarnPersistent(aOwner), FOwnerComponent(AsComponent(aOwner)) {
  PublishedClass();
  FDataLink.SetControl(FOwnerComponent);
  // The handlers capture this object's address, which is why the class cannot be copied.
  // DataChange and UpdateData are pure virtual here, so no event may fire until the derived
  // constructor has taken over.
  FDataLink.OnDataChange = [this](TObject* aSender) {
    if (!Designing()) DataChange(aSender);
  };
  FDataLink.OnUpdateData = [this](TObject* aSender) {
    if (!Designing()) UpdateData(aSender);
  };
}

const TPublishedClass& TqarnDBLinkBase::PublishedClass() {
  static const TPublishedClass& published =
      RegisterPublished<TqarnDBLinkBase>(u"TqarnDBLinkBase", [](TPublishedBuilder<TqarnDBLinkBase>& p) {
        p.AddClass(u"DataSource", &TqarnDBLinkBase::GetDataSource, &TqarnDBLinkBase::SetDataSource)
            .AddString(u"DataField", &TqarnDBLinkBase::GetDataField, &TqarnDBLinkBase::SetDataField);
      });
  return published;
}

// Without an owner the answer is False, so the events run.
bool TqarnDBLinkBase::Designing() const {
  return FOwnerComponent && FOwnerComponent->ComponentState().Contains(csDesigning);
}

void TqarnDBLinkBase::SetDataSource(TDataSource* aValue) {
  if (aValue == FDataLink.DataSource()) return;
  FDataLink.SetDataSource(aValue);
  // Called directly, not through the link's event, so the design-time check does not apply. The
  // link already holds the new source, which iField reads.
  DataChange(&FDataLink);
}

void TqarnDBLinkBase::SetDataField(const String& aValue) {
  if (aValue == FDataLink.FieldName()) return;
  // If the link rejects the name by throwing, the handler below does not run.
  FDataLink.SetFieldName(aValue);
  DataChange(&FDataLink);
}

// Looked up on each call and not cached, so a replaced source or dataset leaves no stale field
// pointer here.
TField* TqarnDBLinkBase::iField() const {
  const TDataSource* source = FDataLink.DataSource();
  const TDataSet* dataSet = source ? source->DataSet() : nullptr;
  return dataSet ? dataSet->FindField(FDataLink.FieldName()) : nullptr;
}

// --- TqarnDBLink ---------------------------------------------------------------------------

TqarnDBLink::TqarnDBLink(TPersistent* aOwner) : TqarnDBLinkBase(aOwner) {
  TqarnInterfaces::GetInterface<IqarnValue>(aOwner, FValue);
}

bool TqarnDBLink::IsStringValueField(TFieldType aDataType) {
  return aDataType == ftBlob || aDataType == ftMemo || aDataType == ftWideMemo;
}

String TqarnDBLink::FieldValueText(const TField* aField) {
  if (!aField) return String();
  return IsStringValueField(aField->DataType()) ? aField->AsString() : aField->DisplayText();
}

// Mirrors FieldValueText: a value goes back by the same kind of route it came.
void TqarnDBLink::SetFieldValueText(TField& aField, const String& aValue) {
  if (IsStringValueField(aField.DataType()))
    aField.SetAsString(aValue);
  else
    aField.SetText(aValue);
}

void TqarnDBLink::DataChange(TObject*) {
  // Without a field the text is empty, so the control is cleared instead of keeping the previous
  // value.
  if (FValue) FValue->SetiValue(FieldValueText(iField()));
}

void TqarnDBLink::UpdateData(TObject*) {
  TField* field = iField();
  if (!field || !FValue) return;
  const String value = FValue->GetiValue();
  // An unchanged value returns here, so the dataset is not put into edit mode for nothing.
  if (field->AsString() == value) return;
  // Must precede the write, because a dataset accepts field changes only in an editing state.
  DataLink().Edit();
  SetFieldValueText(*field, value);
}

// --- TqarnInterfaces -----------------------------------------------------------------------

int TqarnInterfaces::DefaultQueryInterface(TObject* aObject, const TGUID&, TInterfaceCaster aCaster, void** aIntf) {
  *aIntf = nullptr;
  // A cross-cast from the object to its interface side. IInterface is a virtual base of the
  // interfaces, so a class implementing several still has one such part and the cast is
  // unambiguous. A null object gives null and ends in E_NOINTERFACE.
  IInterface* self = dynamic_cast<IInterface*>(aObject);
  return self ? QueryInterfaceByCast(self, aCaster, aIntf) : E_NOINTERFACE;
}
