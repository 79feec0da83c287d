/*
 * Keeps a combo edit's text, its cached rows and one optional added row in step. The text is the
 * state: the value and the row index are worked out from it through ItemList whenever they are
 * asked for. A value written by the program reloads the rows and selects by value; a committed
 * text, unless restricted to the list, selects by name. Both use SelectByText, which tries the
 * rows, then the hidden list, then adds the text itself. The validator reads its format and rows
 * back from the model through a plain pointer, so the destructor cuts that link first.
 */
#include "fmx/base/uTifmxComboEdit.Model.h"

#include <algorithm>

#include "base/utils/iUtils.h"

namespace {

const TiOption<TPair<String, String>> kNoAddedItem = TiOption<TPair<String, String>>::None();

std::vector<String> DisplayTexts(const TifmxComboMultiColumnList& aList) {
  return TifmxComboMultiColumnListHelper::Names(aList).ToArray();
}

}  // namespace

// --- The list validator --------------------------------------------------------------------------------

TFmtType TifmxComboListValidator::FMTType() const {
  return FModel ? FModel->FMTValidator().GetFMTType() : fmtTEXT;
}

void TifmxComboListValidator::SetFMTType(TFmtType aValue) {
  if (FModel) FModel->FMTValidator().SetFMTType(aValue);
}

String TifmxComboListValidator::Validate(const String& Value, TiValidationIssueList&) {
  if (!FModel) return Value;
  TFmtType format = FMTType();
  if (FIgnoreAutoCap && (format == fmtAUTOCAP || format == fmtAutoCapGPC)) format = fmtTEXT;
  if (FModel->iComboBoxSetUp()->RestrictToList()) {
    // The rows searched include the added one, so a text shown from it also counts as being in the
    // list.
    const bool found = FindComboMatch(*FModel->iComboBoxSetUp(), DisplayTexts(FModel->ItemList()), FModel->iFMTType(),
                                      FModel->iHeader(), Value, false) >= 0;
    return found ? Value : String();
  }
  const int selected = FModel->SelLength();
  // Part of the text must be selected, not all of it: 4 of 6 characters count as a completion, 6
  // of 6 do not and the text is formatted.
  const bool completing = selected >= 1 && selected < int(FModel->Text().size());
  if (completing && format != fmtAUTOCAP && format != fmtAutoCapGPC) return Value;
  String error, formatted;
  ValidateAndFormat(Value, format, error, formatted);
  return error.empty() ? formatted : Value;
}

// --- The model ----------------------------------------------------------------------------------------------

TifmxComboEditModel::TifmxComboEditModel(TComponent* aOwner)
    : TifmxEditModel(aOwner), FOwnSetUp(std::make_unique<TqarnComboSetUp>(aOwner)), FCboSetUp(FOwnSetUp.get()) {
  FListValidator = MakeInterfaced<TifmxComboListValidator, TifmxComboListValidator>(this);
  Validation().Validators().Add(IPtr<IiValidator<String>>(FListValidator));
}

TifmxComboEditModel::~TifmxComboEditModel() {
  // The chain holds the last reference; the validator must not reach a model that is gone.
  FListValidator->SetModel(nullptr);
  FListValidator = nullptr;
}

void TifmxComboEditModel::SetiStatusColour(fmx::TAlphaColor aValue) {
  if (FiStatusColour == aValue) return;
  FiStatusColour = aValue;
  SendMessage<fmx::TAlphaColor>(MM_COMBO_STATUS_COLOUR_CHANGED, aValue);
}

void TifmxComboEditModel::LoadList() {
  if (FOnGetList) FCachedList = FOnGetList();
  if (FAddedItem == kNoAddedItem) return;
  const String added = FAddedItem.UnwrapOrRaise().Value;
  const int found = FCachedList.Find([&](const TifmxComboMultiColumnListRow& aRow) { return aRow.Value == added; });
  if (found < 0) return;
  // Dropped before the text is set, so code that reads ItemList on that change finds the value
  // once.
  FAddedItem = kNoAddedItem;
  SetText(FCachedList.Items(found).DisplayText());
}

// The added row shifts the others: cached row 0 becomes index 1. FCachedList itself stays as it
// was.
TifmxComboMultiColumnList TifmxComboEditModel::ItemList() const {
  if (FAddedItem == kNoAddedItem) return FCachedList;
  return FCachedList.Insert(TifmxComboMultiColumnListRow::FromPair(FAddedItem.UnwrapOrRaise()), 0);
}

int TifmxComboEditModel::Count() const { return FCachedList.Count() + (FAddedItem == kNoAddedItem ? 0 : 1); }

// With an added row the result is one lower than the same row's index in ItemList, so do not pass
// it to SetItemIndex.
int TifmxComboEditModel::FindMatch(const String& s, bool aPartial) const {
  return FindComboMatch(*FCboSetUp, DisplayTexts(FCachedList), iFMTType(), FHeader, s, aPartial);
}

String TifmxComboEditModel::GetiValueOf(const String& aName) const {
  for (const TifmxComboMultiColumnListRow& row : ItemList())
    if (row.DisplayText() == aName) return row.Value;
  return String();
}

void TifmxComboEditModel::SetiValue(const String& aValue) {
  LoadList();
  SelectByText(aValue, TMatchBy::Values);
}

// Goes from text to value to row, so with rows A and B both valued 1, a text of B gives index 0.
int TifmxComboEditModel::ItemIndex() const {
  const String value = iValue();
  return ItemList().Find([&](const TifmxComboMultiColumnListRow& aRow) { return aRow.Value == value; });
}

void TifmxComboEditModel::SetItemIndex(int aValue) {
  if (aValue == ItemIndex()) return;
  // With 3 rows, 7 becomes 2; with none, both bounds are -1. The row is then passed on by its
  // value, because SetiValue reloads the list and may shift the indexes.
  const int index = std::clamp(aValue, -1, Count() - 1);
  SetiValue(index < 0 ? String() : ItemList().Items(index).Value);
  SendMessage(MM_COMBO_ITEM_INDEX_CHANGED);
}

// The owner is told last, so it finds the text already matched to a row.
void TifmxComboEditModel::DoChange() {
  TifmxEditModel::DoChange();
  if (!FCboSetUp->RestrictToList() && !Text().empty()) SelectByText(Text(), TMatchBy::Names);
  IPtr<IifmxComboEditModelOwner> owner;
  if (Supports<IifmxComboEditModelOwner>(Owner(), owner)) owner->ModelChanged();
}

void TifmxComboEditModel::SelectByText(const String& aText, TMatchBy aMatch) {
  if (aText.empty()) {
    SetText(String());
    FAddedItem = kNoAddedItem;
    return;
  }
  auto keys = [aMatch](const TifmxComboMultiColumnList& aList) {
    return (aMatch == TMatchBy::Names ? TifmxComboMultiColumnListHelper::Names(aList)
                                      : TifmxComboMultiColumnListHelper::Values(aList))
        .ToArray();
  };
  const TifmxComboMultiColumnList list = ItemList();
  const int i = FindComboMatch(*FCboSetUp, keys(list), fmtTEXT, false, aText, false);
  if (i >= 0) {
    // Row 0 is the added row only while its value is the added one.
    const bool rowIsAdded = i == 0 && FAddedItem != kNoAddedItem && FAddedItem.UnwrapOrRaise().Value == list.Items(0).Value;
    // The index refers to the copy in list, so dropping the added row here does not shift row i.
    if (!rowIsAdded) FAddedItem = kNoAddedItem;
    SetText(list.Items(i).DisplayText());
    return;
  }
  // Fetched after a miss in the rows above, since it may call the host's function.
  const TifmxComboMultiColumnList hidden = GetHiddenList();
  const int j = FindComboMatch(*FCboSetUp, keys(hidden), fmtTEXT, false, aText, false);
  if (j >= 0) {
    AddItem(hidden.Items(j).DisplayText(), hidden.Items(j).Value);
    return;
  }
  // Restricted, an unknown X9 is shown as *X9 while its row still holds the value X9;
  // unrestricted, text and value are both X9.
  AddItem(FCboSetUp->RestrictToList() ? u"*" + aText : aText, aText);
}

// The row is stored before the text, so the new text already names a row when the change is heard.
void TifmxComboEditModel::AddItem(const String& aKey, const String& aValue) {
  FAddedItem = TiOption<TPair<String, String>>::Some({aKey, aValue});
  SetText(aKey);
}

TifmxComboMultiColumnList TifmxComboEditModel::GetHiddenList() const {
  return FOnGetHiddenList ? FOnGetHiddenList() : TifmxComboMultiColumnList();
}
