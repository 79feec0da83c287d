// Companion objects that every edit-like control owns (the persistent base, the editing state,
// the key filter, the data settings and the field data link), and the interfaces through which a
// window treats all such controls alike: it asks any control for its value, its editing state or
// its key filter without knowing its class. Main thread only.
#pragma once

#include <bitset>
#include <functional>

#include "base/utils/iTypes.h"
#include "platform/db/DBDataSource.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysObjects.h"
#include "platform/rtl/SysRtti.h"

// Types of other layers that the interfaces only pass along.
class TCustomIniFile;
class TqarnExtraInfo;
class TShiftState;
struct TRect;

class TqarnBase;

// --- Combo list settings -------------------------------------------------------------------
// Stored in form files by identifier and ordinal.

// When and how a combo list is filled: on entering the control or at once, adding to the list or
// replacing it; or only when asked.
enum TiLoadType : std::uint8_t { ltOnEnterAddTo, ltOnEnterOverwrite, ltAutoAddTo, ltAutoOverwrite, ltManual };

// How a combo list's entries relate to the value it stores.
enum TiValueListType : std::uint8_t { vltNone, vltShort, vltMapped, vltLookup, vltBytes, vltBlank };

// --- Interfaces ----------------------------------------------------------------------------
// Methods in the order of their slots. Every interface but the two generic ones has a GUID (the
// block after the declarations). Parents are virtual bases: a class that implements
// IqarnWinControl answers IqarnGetiBase as well and lists only the former (listing both would make
// the parent ambiguous); likewise IqarnDBLink and IiBindable<T>.

// A control's editing state (its TqarnBase).
struct IqarnBase : virtual IInterface {
  virtual int GetBigTabOrder() = 0;
  virtual void SetBigTabOrder(int aValue) = 0;
  virtual bool GetBigTabStop() = 0;
  virtual void SetBigTabStop(bool aValue) = 0;
  virtual bool GetEditable() = 0;
  virtual void SetEditable(bool aValue) = 0;
  virtual TiShowFocusType GetShowFocusType() = 0;
  virtual void SetShowFocusType(TiShowFocusType aValue) = 0;
  virtual bool GetTabOnEnter() = 0;
  virtual void SetTabOnEnter(bool aValue) = 0;
  virtual String GetOldValue() = 0;
  virtual void SetOldValue(const String& aValue) = 0;
  virtual void InitializeEditable() = 0;
};

struct IqarnGetiBase : virtual IInterface {
  virtual TqarnBase* GetiBase() = 0;
};

// Marks the framework's own windowed controls.
struct IqarnWinControl : virtual IqarnGetiBase {};

// A control's value as text.
struct IqarnValue : virtual IInterface {
  virtual String GetiValue() = 0;
  virtual void SetiValue(const String& aValue) = 0;
};

// The value a control had when its window loaded it.
struct IqarnInitialValue : virtual IInterface {
  virtual String GetiInitialValue() = 0;
  virtual void SetiInitialValue(const String& aValue) = 0;
};

// A control's key filter (its TqarnFilter).
struct IqarnFilter : virtual IInterface {
  virtual String GetAllowList() = 0;
  virtual bool GetInvertList() = 0;
  virtual TFilterType GetFilterType() = 0;
  virtual void SetAllowList(const String& aValue) = 0;
  virtual void SetInvertList(bool aValue) = 0;
  virtual void SetFilterType(TFilterType aValue) = 0;
  virtual bool IsValidChar(Char aValue) = 0;
};

struct IqarnModalForm : virtual IInterface {
  // Ends the modal loop whatever the form's close checks would say.
  virtual void HardCloseModal() = 0;
};

struct IqarnWindowBounds : virtual IInterface {
  virtual TRect GetWindowBounds() = 0;
};

struct IqarnForm : virtual IInterface {
  virtual String GetFormDescription() = 0;
  virtual void SetFormDescription(const String& aValue) = 0;
};

struct IqarnPreloadList : virtual IInterface {
  // Fills the control's list ahead of use, as its load settings ask.
  virtual void PreloadList() = 0;
};

struct IqarnWillTabOnEnter : virtual IInterface {
  // Called just before the window turns Enter into Tab; no result is used.
  virtual void WillTabOnEnter(const TShiftState& aShift) = 0;
};

// A control that keeps its value in an INI file.
struct IqarnIni : virtual IInterface {
  virtual void LoadFromIni(TCustomIniFile* aIni) = 0;
  virtual void SaveToIni(TCustomIniFile* aIni) = 0;
  virtual String GetIniFileName() = 0;
  virtual void SetIniFileName(const String& aValue) = 0;
  // Section and key: with the file name they locate the value; joined they key the extra info.
  virtual String GetIniSection() = 0;
  virtual void SetIniSection(const String& aValue) = 0;
  virtual String GetIniKey() = 0;
  virtual void SetIniKey(const String& aValue) = 0;
  // The value a missing key reads as.
  virtual String GetIniDefault() = 0;
  virtual void SetIniDefault(const String& aValue) = 0;
  virtual TqarnExtraInfo* GetExtraInfo() = 0;
  virtual void SetExtraInfo(TqarnExtraInfo* aValue) = 0;
};

// A data-aware control's data settings (its TqarnDB).
struct IqarnDB : virtual IInterface {
  virtual TFmtType GetFMTType() = 0;
  virtual void SetFMTType(TFmtType aValue) = 0;
  virtual bool GetRequired() = 0;
  virtual void SetRequired(bool aValue) = 0;
  // Applies the value format and the required flag to the control's linked field.
  virtual void SetUpDBField() = 0;
};

struct IqarnUpdateData : virtual IInterface {
  // Writes the control's value into its linked field.
  virtual void iUpdateData() = 0;
};

// A control's link to a dataset field (its TqarnDBLink).
struct IqarnDBLink : virtual IqarnUpdateData {
  virtual TDataSource* GetDataSource() = 0;
  virtual void SetDataSource(TDataSource* aValue) = 0;
  virtual String GetDataField() = 0;
  virtual void SetDataField(const String& aValue) = 0;
};

// Told by the window when the mouse enters or leaves the implementer's bounds.
struct IiMouseEnterBounds : virtual IInterface {
  virtual void MouseEnteredBounds() = 0;
  virtual void MouseLeftBounds() = 0;
};

template <class T>
struct IiHasTypedValue : virtual IInterface {
  virtual T GetiTypedValue() = 0;
  virtual void SetiTypedValue(const T& aValue) = 0;
};

// A typed value whose changes can be followed.
template <class T>
struct IiBindable : virtual IiHasTypedValue<T> {
  virtual TNotifyEvent GetOnChange() = 0;
  virtual void SetOnChange(TNotifyEvent aOnChange) = 0;
};

// Generated once; never change them, and give a new interface a new one.
DECLARE_INTERFACE_GUID(IqarnBase, "{699B4486-97D9-4BA2-AFD4-E98067D2D4FC}");
DECLARE_INTERFACE_GUID(IqarnGetiBase, "{5BB3BDDA-B1EB-4390-84F1-30E305185F13}");
DECLARE_INTERFACE_GUID(IqarnWinControl, "{8F6743E0-3196-4138-B18E-89945057B9BD}");
DECLARE_INTERFACE_GUID(IqarnValue, "{D4459438-5C7C-4250-8161-18573FCAAEF6}");
DECLARE_INTERFACE_GUID(IqarnInitialValue, "{FE206AC6-8B5A-4B27-ACE4-E63420A577CE}");
DECLARE_INTERFACE_GUID(IqarnFilter, "{24CBF8B5-53D8-4DAE-B803-88B743D5C5C5}");
DECLARE_INTERFACE_GUID(IqarnModalForm, "{AE82EB6F-2C09-4ED7-B58D-706AA060D159}");
DECLARE_INTERFACE_GUID(IqarnWindowBounds, "{0F9B8CBE-1080-41B3-B8FA-6936C94D9C1A}");
DECLARE_INTERFACE_GUID(IqarnForm, "{311FD5AE-E602-41B5-8985-5D3F0AE44E4D}");
DECLARE_INTERFACE_GUID(IqarnPreloadList, "{CEB0DEA1-C842-4333-A7A1-FF222302EDB8}");
DECLARE_INTERFACE_GUID(IqarnWillTabOnEnter, "{5E990148-EFF1-43D5-8480-FCEC80A5A6D0}");
DECLARE_INTERFACE_GUID(IqarnIni, "{0CF9B7FB-6F1E-4C48-B79A-C9D7E817E688}");
DECLARE_INTERFACE_GUID(IqarnDB, "{E8650F2F-BDEC-4E65-9434-95B15FB09D26}");
DECLARE_INTERFACE_GUID(IqarnUpdateData, "{0AB9985D-073D-468A-B22E-7AE37F3F473A}");
DECLARE_INTERFACE_GUID(IqarnDBLink, "{9531CBFC-94B0-4961-9078-448EE3A0A753}");
DECLARE_INTERFACE_GUID(IiMouseEnterBounds, "{9099EEEA-D17B-4329-BBCA-830DB61D994C}");
// Generic instantiations have no GUID: asking for one is a programming error.
DECLARE_INTERFACE_NO_GUID(IiHasTypedValue<String>, u"IiHasTypedValue<string>");
DECLARE_INTERFACE_NO_GUID(IiBindable<String>, u"IiBindable<string>");

// --- Companion objects ---------------------------------------------------------------------

// A persistent sub-object that knows the object owning it (a control streams it as a property).
class TqarnPersistent : public TPersistent {
 public:
  explicit TqarnPersistent(TPersistent* aOwner) : FOwner(aOwner) {}

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// The set of characters an edit accepts per key press. The filter type selects a base set; the
// allow list adds characters to it, or, with InvertList, removes them.
class TqarnFilter : public TqarnPersistent {
 public:
  using TCharSet = TSysCharSet;

  explicit TqarnFilter(TPersistent* aOwner);
  // AllowList, InvertList, FilterType: the streaming order.
  static const TPublishedClass& PublishedClass();

  // Published, in streaming order.
  String GetAllowList() const;
  void SetAllowList(const String& aValue);
  bool GetInvertList() const { return fInvertList; }
  void SetInvertList(bool aValue) { fInvertList = aValue; }
  TFilterType GetFilterType() const { return fFilterType; }
  void SetFilterType(TFilterType aValue);

  bool IsValidChar(Char aValue) const;

  // The base character set of a filter type, the control characters #8, #9 and #13 included.
  static TCharSet FilterSetOf(TFilterType aFilterType);

 private:
  TCharSet fFilterSet;
  TCharSet fAllowSet;
  bool fInvertList = false;
  TFilterType fFilterType = filterNone;
};

// The editing state of one control, owned by it and streamed as its iBase property.
class TqarnBase : public TqarnPersistent {
 public:
  using TGetTabOnEnterEvent = std::function<bool()>;

  // aOnSetEditable is told (with the owner as sender) whenever the editable state is applied.
  TqarnBase(TComponent* aOwner, TNotifyEvent aOnSetEditable);
  // BigTabStop, Editable, TabOnEnter, ShowFocusType.
  static const TPublishedClass& PublishedClass();

  // --- Published ---
  bool GetBigTabStop() const { return FBigTabStop; }
  void SetBigTabStop(bool aValue) { FBigTabStop = aValue; }
  bool GetEditable() const { return FEditable; }
  // Nothing for the current value. Else stores it; with ShouldSetReadOnly, sets the owner's
  // published ReadOnly (when it has one) to the opposite; then tells OnSetEditable.
  void SetEditable(bool aValue);
  // False while the flag is off; else what OnGetTabOnEnter says, True without it.
  bool GetTabOnEnter() const;
  void SetTabOnEnter(bool aValue) { FTabOnEnter = aValue; }
  TiShowFocusType GetShowFocusType() const { return FShowFocusType; }
  void SetShowFocusType(TiShowFocusType aValue) { FShowFocusType = aValue; }

  // --- Public ---
  int GetBigTabOrder() const { return FBigTabOrder; }
  void SetBigTabOrder(int aValue) { FBigTabOrder = aValue; }
  // The value the control had when it got the focus; the window compares it to detect changes.
  const String& GetOldValue() const { return FOldValue; }
  void SetOldValue(const String& aValue) { FOldValue = aValue; }
  // Whether Editable drives the owner's ReadOnly. On by default.
  bool GetShouldSetReadOnly() const { return FSetReadOnly; }
  void SetShouldSetReadOnly(bool aValue) { FSetReadOnly = aValue; }
  TGetTabOnEnterEvent OnGetTabOnEnter;

  // The owner calls these after streaming; both tell OnSetEditable.
  void Loaded();
  void InitializeEditable();

 private:
  void NotifySetEditable();
  // The extra-info object; reached only through an interface no class of this system
  // implements, so nothing sets it here.
  void SetMemoDataSet(TObject* aValue) { FMemoDataSet = aValue; }

  bool FBigTabStop = false;
  bool FEditable = false;
  bool FSetReadOnly = true;
  bool FTabOnEnter = true;
  TiShowFocusType FShowFocusType = sfEditable;
  int FBigTabOrder = 0;
  String FOldValue;
  TObject* FMemoDataSet = nullptr;
  TNotifyEvent FOnSetEditable;
};

// IqarnBase answered by the TqarnBase a control holds: the one forwarding that every control
// owning one (edits, check boxes, multi-controls) shares.
struct TqarnBaseForwarding : virtual IqarnBase {
  int GetBigTabOrder() override { return ForwardediBase().GetBigTabOrder(); }
  void SetBigTabOrder(int aValue) override { ForwardediBase().SetBigTabOrder(aValue); }
  bool GetBigTabStop() override { return ForwardediBase().GetBigTabStop(); }
  void SetBigTabStop(bool aValue) override { ForwardediBase().SetBigTabStop(aValue); }
  bool GetEditable() override { return ForwardediBase().GetEditable(); }
  void SetEditable(bool aValue) override { ForwardediBase().SetEditable(aValue); }
  TiShowFocusType GetShowFocusType() override { return ForwardediBase().GetShowFocusType(); }
  void SetShowFocusType(TiShowFocusType aValue) override { ForwardediBase().SetShowFocusType(aValue); }
  bool GetTabOnEnter() override { return ForwardediBase().GetTabOnEnter(); }
  void SetTabOnEnter(bool aValue) override { ForwardediBase().SetTabOnEnter(aValue); }
  String GetOldValue() override { return ForwardediBase().GetOldValue(); }
  void SetOldValue(const String& aValue) override { ForwardediBase().SetOldValue(aValue); }
  void InitializeEditable() override { ForwardediBase().InitializeEditable(); }

 protected:
  virtual TqarnBase& ForwardediBase() = 0;
};

// The data settings of a data-aware control.
class TqarnDB : public TqarnPersistent {
 public:
  explicit TqarnDB(TPersistent* aOwner);
  // FMTType, Required.
  static const TPublishedClass& PublishedClass();

  TFmtType GetFMTType() const { return FFMTType; }
  // Only stores: a spin-type owner would take the format and its step on (SetFmtIncrement), but
  // no control of that kind owns one.
  void SetFMTType(TFmtType aValue) { FFMTType = aValue; }
  bool GetRequired() const { return FRequired; }
  void SetRequired(bool aValue) { FRequired = aValue; }

 private:
  TFmtType FFMTType = fmtTEXT;
  bool FRequired = false;
};

// Holds a control's field data link, whose control is the owner. The link's data-change and
// update-data events run the two handlers, except while the owner is being designed.
class TqarnDBLinkBase : public TqarnPersistent {
 public:
  // The owner must be a component (or nil): else EInvalidCast "Invalid class typecast".
  explicit TqarnDBLinkBase(TPersistent* aOwner);
  TqarnDBLinkBase(const TqarnDBLinkBase&) = delete;
  TqarnDBLinkBase& operator=(const TqarnDBLinkBase&) = delete;
  // DataSource, DataField.
  static const TPublishedClass& PublishedClass();

  // --- Published; a changed value goes to the link and the data-change handler runs at once ---
  TDataSource* GetDataSource() const { return FDataLink.DataSource(); }
  void SetDataSource(TDataSource* aValue);
  const String& GetDataField() const { return FDataLink.FieldName(); }
  // While the link is active the link checks the name: EDatabaseError "<owner>: Field 'X' not
  // found" for an unknown one.
  void SetDataField(const String& aValue);

  // The field named DataField in the data source's dataset; nil without either.
  TField* iField() const;
  // Runs the update-data handler.
  void iUpdateData() { UpdateData(&FDataLink); }
  // The control's value changed / write it now: passed on to the link.
  void Modified() { FDataLink.Modified(); }
  void UpdateRecord() { FDataLink.UpdateRecord(); }

 protected:
  // Shows the field's value in the control.
  virtual void DataChange(TObject* aSender) = 0;
  // Writes the control's value into the field.
  virtual void UpdateData(TObject* aSender) = 0;

  TFieldDataLink& DataLink() { return FDataLink; }

 private:
  bool Designing() const;

  TComponent* FOwnerComponent;
  TFieldDataLink FDataLink;
};

// Moves the value between the field and the owner's IqarnValue.
class TqarnDBLink : public TqarnDBLinkBase {
 public:
  explicit TqarnDBLink(TPersistent* aOwner);

  // Blob, memo and wide memo fields carry their value as their string; other fields as their
  // display text (which their text handlers may shape). Empty for nil.
  static bool IsStringValueField(TFieldType aDataType);
  static String FieldValueText(const TField* aField);
  // Through the string for blob, memo and wide memo fields, else through the field's text.
  static void SetFieldValueText(TField& aField, const String& aValue);

 protected:
  // Without IqarnValue nothing; else the field's value text (empty without a field).
  void DataChange(TObject* aSender) override;
  // With a field and IqarnValue, when the field's string differs from the value: edit mode,
  // then the value written.
  void UpdateData(TObject* aSender) override;

 private:
  IPtr<IqarnValue> FValue;
};

// --- Interface look-up ---------------------------------------------------------------------

// The framework's interface look-ups, over the runtime's Supports and GetGUID.
class TqarnInterfaces {
 public:
  TqarnInterfaces() = delete;

  // The QueryInterface a class can delegate to: S_OK and the counted interface when the object
  // implements it, else E_NOINTERFACE and nil.
  static int DefaultQueryInterface(TObject* aObject, const TGUID& aIID, TInterfaceCaster aCaster, void** aIntf);

  // An interface type without a GUID raises EiDebugException "<name> is missing a GUID" (once
  // bUtils is initialised; the runtime's EIntfCastError before).
  template <class T>
  static TGUID GetGUID() {
    return ::GetGUID<T>();
  }
  // The object's T; nil (and no GUID asked) for a nil object.
  template <class T>
  static bool GetInterface(TObject* aObject, IPtr<T>& aIntf) {
    if (!aObject) {
      aIntf = nullptr;
      return false;
    }
    return aObject->GetInterface(aIntf);
  }
  // The T of an interface reference; nil when it does not support it.
  template <class T>
  static bool Supports(IInterface* aSource, IPtr<T>& aIntf) {
    return ::Supports<T>(aSource, aIntf);
  }
  template <class T, class J>
  static bool Supports(const IPtr<J>& aSource, IPtr<T>& aIntf) {
    return ::Supports<T>(aSource, aIntf);
  }

  static bool QueryiBase(TObject* aObject, IPtr<IqarnBase>& aBase) { return GetInterface(aObject, aBase); }
  static bool SupportsiBase(IInterface* aIntf, IPtr<IqarnBase>& aBase) { return Supports(aIntf, aBase); }
};

// The object as a T when it is one (or descends from T); nil otherwise, and for nil.
template <class T, class S>
T* CastOrNil(S* aObject) {
  return dynamic_cast<T*>(aObject);
}
