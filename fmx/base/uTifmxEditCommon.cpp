/*
 * Keeps the editing state and key filter that edit-like models share, and converts selections
 * between one record and the models' own setters. A change of Editable travels from the state
 * object through OnBaseSetEditable to the owner's callback. Key handling works on a copy of the
 * selection record, which the caller writes back through the functions at the end.
 */
#include "fmx/base/uTifmxEditCommon.h"

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxMemo.h"
#include "platform/fmx/core/FmxControl.h"

TifmxEditCommon::TifmxEditCommon(TProc aOnSetEditable) : FOnSetEditable(std::move(aOnSetEditable)) {
  FqarnBase = MakeBase();
  FqarnFilter = new TqarnFilter(nullptr);
}

TifmxEditCommon::~TifmxEditCommon() {
  delete FqarnFilter;
  delete FqarnBase;
}

TqarnBase* TifmxEditCommon::MakeBase() {
  auto* base = new TqarnBase(nullptr, [this](TObject* aSender) { OnBaseSetEditable(aSender); });
  // Stops the state from writing ReadOnly itself; the owner does that in the callback passed
  // above.
  base->SetShouldSetReadOnly(false);
  return base;
}

void TifmxEditCommon::SetiBase(TqarnBase* aValue) {
  // Assigning the current object must do nothing, since the delete below would free the very
  // object being kept.
  if (aValue == FqarnBase) return;
  delete FqarnBase;
  FqarnBase = aValue;
}

// Takes ownership. The new filter must not be null, because the forwarding methods use it
// unchecked.
void TifmxEditCommon::SetiFilter(TqarnFilter* aValue) {
  if (aValue == FqarnFilter) return;
  delete FqarnFilter;
  FqarnFilter = aValue;
}

void TifmxEditCommon::OnBaseSetEditable(TObject* /*Sender*/) {
  if (FOnSetEditable) FOnSetEditable();
}

String TifmxEditCommon::DefaultSetiValue(const String& aValue) const {
  if (FMaxLength <= 0) return aValue;
  // A shorter value comes back whole: with a limit of 3, "ABCDE" becomes "ABC" and "AB" stays.
  return aValue.substr(0, size_t(FMaxLength));
}

bool TifmxEditCommon::DefaultDoEnter(const String& aCurrentValue) {
  FqarnBase->SetOldValue(aCurrentValue);
  return FHighlightText;
}

TifmxRange TifmxEditCommon::NormalizeSelRange(const TifmxRange& aRange) {
  if (aRange.Length >= 0) return aRange;
  // A selection made backwards from 7, {7, -3}, becomes {4, 3}: the same characters counted from
  // the left.
  return {aRange.Start + aRange.Length, -aRange.Length};
}

bool TifmxEditCommon::DefaultKeyDown(fmx::Word& Key, Char& /*KeyChar*/, fmx::TShiftState Shift,
                                     TifmxSelectionState& aSelState) {
  if (Key != fmx::vk::Left && Key != fmx::vk::Right) return false;
  const TifmxRange range = NormalizeSelRange(aSelState.SelRange);
  const bool ctrlAtMost = Shift.Empty() || Shift == fmx::TShiftState{fmx::ssCtrl};
  // Shift must fall through to the layer, where it extends the selection; without a selection the
  // arrow moves the caret as usual.
  if (!ctrlAtMost || range.Length <= 0) return false;
  aSelState.CaretPosition = Key == fmx::vk::Left ? range.Start : range.Start + range.Length;
  // Start keeps its old value, which does no harm: WriteSelectionState ignores the range once its
  // length is 0.
  aSelState.SelRange.Length = 0;
  return true;
}

bool TifmxEditCommon::ShouldShowArrowButton(bool aReadOnly, fmx::TControl* aControl) {
  if (aReadOnly) return false;
  return !aControl || aControl->AbsoluteEnabled();
}

// The identifier is unused; the caster alone decides whether this object has the interface.
int TifmxEditCommon::QueryInterface(const TGUID& /*iid*/, TInterfaceCaster caster, void** out) {
  return QueryInterfaceByCast(this, caster, out);
}

TifmxSelectionState GetEditSelectionState(const fmx::TCustomEditModel& aModel) {
  return {aModel.CaretPosition(), {aModel.SelStart(), aModel.SelLength()}};
}

namespace {

// Writes a selection state through the model's own setters of indexes (the caret alone, or a
// selection from its other end to the caret).
template <class TSetCaret, class TSetSelection>
void WriteSelectionState(const TifmxSelectionState& aState, TSetCaret aSetCaret, TSetSelection aSetSelection) {
  // The caret goes first, and for an empty range it is the whole job.
  aSetCaret(aState.CaretPosition);
  const TifmxRange range = TifmxEditCommon::NormalizeSelRange(aState.SelRange);
  if (range.Length == 0) return;
  const int end = range.Start + range.Length;
  // The anchor is the end away from the caret. For {4, 3}, a caret at 4 gives anchor 7 and the
  // call (7, 4); a caret at 7 gives (4, 7), so the direction survives.
  const int anchor = aState.CaretPosition == range.Start ? end : range.Start;
  aSetSelection(anchor, aState.CaretPosition == anchor ? end : aState.CaretPosition);
}

}  // namespace

void SetEditSelectionState(fmx::TCustomEditModel& aModel, const TifmxSelectionState& aState) {
  WriteSelectionState(
      aState, [&](int aCaret) { aModel.SetCaretPosition(aCaret); },
      [&](int aAnchor, int aCaret) { aModel.SetSelection(aAnchor, aCaret); });
}

TifmxSelectionState GetMemoSelectionState(const fmx::TCustomMemoModel& aModel) {
  // Only the caret needs converting, as the memo's SelStart goes into the record unchanged.
  return {aModel.PosToTextPos(aModel.CaretPosition()), {aModel.SelStart(), aModel.SelLength()}};
}

void SetMemoSelectionState(fmx::TCustomMemoModel& aModel, const TifmxSelectionState& aState) {
  // The shared writer computes in whole-text indexes, so each position is converted only when it
  // is handed to the memo.
  WriteSelectionState(
      aState, [&](int aCaret) { aModel.SetCaretPosition(aModel.TextPosToPos(aCaret)); },
      [&](int aAnchor, int aCaret) { aModel.SetSelection(aModel.TextPosToPos(aAnchor), aModel.TextPosToPos(aCaret)); });
}
