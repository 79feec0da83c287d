// What the framework's edit-like models share: the control's editing state (TqarnBase) and key
// filter (TqarnFilter), the select-all-on-entering switch, the defaults the controls call from
// their value setter, enter, exit and key handling, and the selection as one record that the
// edit and memo models read and write alike. Main thread only.
#pragma once

#include <functional>

#include "base/utils/iInterfaces.h"
#include "platform/fmx/draw/FmxTypes.h"

namespace fmx {
class TControl;
class TCustomEditModel;
class TCustomMemoModel;
}  // namespace fmx

// A selection; Length is negative for a selection made backwards.
struct TifmxRange {
  int Start = 0;
  int Length = 0;
  bool operator==(const TifmxRange&) const = default;
};

struct TifmxSelectionState {
  // A character index in the whole text.
  int CaretPosition = 0;
  TifmxRange SelRange;
  bool operator==(const TifmxSelectionState&) const = default;
};

// Owned and freed by the model that made it: its interfaces are not reference counted.
class TifmxEditCommon : public TObject, public IqarnGetiBase, public IqarnFilter, public TqarnBaseForwarding {
 public:
  using TProc = std::function<void()>;

  // aOnSetEditable runs whenever the editing state reports a change of Editable. The state does
  // not write the owner's ReadOnly itself: the owner keeps it in step through the callback.
  explicit TifmxEditCommon(TProc aOnSetEditable);
  ~TifmxEditCommon() override;
  TifmxEditCommon(const TifmxEditCommon&) = delete;
  TifmxEditCommon& operator=(const TifmxEditCommon&) = delete;

  // Replacing either frees the current object; the edit common owns the new one.
  TqarnBase* iBase() const { return FqarnBase; }
  void SetiBase(TqarnBase* aValue);
  TqarnFilter* iFilter() const { return FqarnFilter; }
  void SetiFilter(TqarnFilter* aValue);
  // The value saved on entering (iBase's OldValue).
  String iInitialValue() const { return FqarnBase->GetOldValue(); }
  void SetiInitialValue(const String& aValue) { FqarnBase->SetOldValue(aValue); }
  bool iHighlightText() const { return FHighlightText; }
  void SetiHighlightText(bool aValue) { FHighlightText = aValue; }
  // When > 0, DefaultSetiValue cuts values to this length; nothing in the program sets it.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int aValue) { FMaxLength = aValue; }

  // The value whole, or its first MaxLength characters.
  String DefaultSetiValue(const String& aValue) const;
  // Saves aCurrentValue as iBase's OldValue; true when the caller should select all text.
  bool DefaultDoEnter(const String& aCurrentValue);
  void DefaultDoExit() {}

  // A range made backwards turned forwards.
  static TifmxRange NormalizeSelRange(const TifmxRange& aRange);
  // Left (37) or Right (39) with nothing but Ctrl held and a selection: the caret goes to the
  // selection's start (Left) or end (Right), the selection is emptied and the result is true
  // (the caller writes the state back and consumes the key). Anything else: false, no change.
  static bool DefaultKeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift, TifmxSelectionState& aSelState);
  // False when read-only or when aControl is given and disabled.
  static bool ShouldShowArrowButton(bool aReadOnly, fmx::TControl* aControl);

  // --- IqarnGetiBase ---
  TqarnBase* GetiBase() override { return FqarnBase; }
  // --- IqarnFilter ---
  String GetAllowList() override { return FqarnFilter->GetAllowList(); }
  bool GetInvertList() override { return FqarnFilter->GetInvertList(); }
  TFilterType GetFilterType() override { return FqarnFilter->GetFilterType(); }
  void SetAllowList(const String& aValue) override { FqarnFilter->SetAllowList(aValue); }
  void SetInvertList(bool aValue) override { FqarnFilter->SetInvertList(aValue); }
  void SetFilterType(TFilterType aValue) override { FqarnFilter->SetFilterType(aValue); }
  bool IsValidChar(Char aValue) override { return FqarnFilter->IsValidChar(aValue); }

  // --- IInterface, not counted ---
  int QueryInterface(const TGUID& iid, TInterfaceCaster caster, void** out) override;
  int _AddRef() override { return -1; }
  int _Release() override { return -1; }
  TObject* ImplementingObject() override { return this; }

 private:
  TqarnBase& ForwardediBase() override { return *FqarnBase; }
  void OnBaseSetEditable(TObject* Sender);
  TqarnBase* MakeBase();

  TqarnBase* FqarnBase = nullptr;
  TqarnFilter* FqarnFilter = nullptr;
  TProc FOnSetEditable;
  bool FHighlightText = true;
  int FMaxLength = 0;
};

// The arrow-key rule applied to a model that reads and writes its selection as a state
// (SelState, SetSelState): true when it took the key, which is then cleared.
template <class TModel>
bool ApplyDefaultKeyDown(TModel& aModel, fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) {
  TifmxSelectionState selState = aModel.SelState();
  if (!TifmxEditCommon::DefaultKeyDown(Key, KeyChar, Shift, selState)) return false;
  aModel.SetSelState(selState);
  Key = 0;
  KeyChar = 0;
  return true;
}

// The selection of an edit model, read as (CaretPosition, SelStart, SelLength). Written as the
// caret position, then the selection: the layer keeps the caret at one end of the selection, so
// a state without a selection is the caret alone, and a selection is made from its other end to
// the caret (from its start when the caret lies outside it).
TifmxSelectionState GetEditSelectionState(const fmx::TCustomEditModel& aModel);
void SetEditSelectionState(fmx::TCustomEditModel& aModel, const TifmxSelectionState& aState);

// The same for a memo model: its line-and-column caret converts to an index of the whole text
// and back.
TifmxSelectionState GetMemoSelectionState(const fmx::TCustomMemoModel& aModel);
void SetMemoSelectionState(fmx::TCustomMemoModel& aModel, const TifmxSelectionState& aState);
