/*
 * Ties the combo edit's row sources, its model and its drop-down presentation together. Each
 * LoadList of the list settings ends in the one that wraps the rows in a function and stores it on
 * the model through the control; the rows follow when the model is told to fetch, here on entering
 * the field, on preloading or by the control's LoadList. Opening and closing travel as messages to
 * the presentation, while the model's DroppedDown tells the control whether the list is open.
 */
#include "fmx/base/uTifmxComboEdit.h"

#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxComboEdit.Style.h"
#include "fmx/base/uTifmxEditShape.h"
#include "fmx/base/uTifmxListPicker.h"
#include "platform/fmx/controls/FmxShapes.h"

namespace {

TEnumInfo LoadTypeInfo() {
  return {u"TiLoadType", {u"ltOnEnterAddTo", u"ltOnEnterOverwrite", u"ltAutoAddTo", u"ltAutoOverwrite", u"ltManual"}};
}

TEnumInfo ValueListTypeInfo() {
  return {u"TiValueListType", {u"vltNone", u"vltShort", u"vltMapped", u"vltLookup", u"vltBytes", u"vltBlank"}};
}

// The lines of a text that ends each line with CR LF; empty lines count, an empty text has none.
std::vector<String> CrLfLines(const String& aText) {
  std::vector<String> lines;
  if (aText.empty()) return lines;
  size_t start = 0;
  for (size_t at = aText.find(u"\r\n"); at != String::npos; at = aText.find(u"\r\n", start)) {
    lines.push_back(aText.substr(start, at - start));
    start = at + 2;
  }
  // What follows the last CR LF is a line as well, so "a\r\n" gives "a" and an empty line; a lone
  // LF splits nothing.
  lines.push_back(aText.substr(start));
  return lines;
}

}  // namespace

// --- TifmxComboEditListSettings ---------------------------------------------------------------------

TifmxComboEditListSettings::TifmxComboEditListSettings(TifmxComboEdit* aComboEdit, bool aIsHiddenList)
    : FComboEdit(aComboEdit), FIsHiddenList(aIsHiddenList) {
  PublishedClass();
}

TifmxComboEditListSettings::~TifmxComboEditListSettings() { FComboEdit = nullptr; }

const TPublishedClass& TifmxComboEditListSettings::PublishedClass() {
  using C = TifmxComboEditListSettings;
  static const TPublishedClass& published =
      RegisterPublished<C>(u"TifmxComboEditListSettings", [](TPublishedBuilder<C>& p) {
        p.AddBoolean(u"Sorted", &C::Sorted, &C::SetSorted)
            .AddEnum(u"LoadType", LoadTypeInfo(), &C::LoadType, &C::SetLoadType)
            .AddEnum(u"ValueListType", ValueListTypeInfo(), &C::ValueListType, &C::SetValueListType);
      });
  return published;
}

void TifmxComboEditListSettings::LoadList(const TifmxComboMultiColumnList& aList) {
  if (!FComboEdit) return;
  // Sorting happens here, at loading time, so a later change of Sorted shows only after the next
  // LoadList.
  const TifmxComboMultiColumnList list =
      FSorted ? aList.Sorted(TiMappedComparer<TifmxComboMultiColumnListRow, String>::Create(
                    TiDefaultComparer<String>(),
                    [](const TifmxComboMultiColumnListRow& aRow) { return aRow.DisplayText(); }))
              : aList;
  // The function keeps its own list and returns the same rows at each fetch, whatever the caller
  // does with its source afterwards.
  TifmxComboListFunc fetch = [list] { return list; };
  if (FIsHiddenList)
    FComboEdit->SetOnGetHiddenList(std::move(fetch));
  else
    FComboEdit->SetOnGetList(std::move(fetch));
}

void TifmxComboEditListSettings::LoadList(const std::vector<String>& aArray) {
  LoadList(TifmxComboMultiColumnListHelper::FromStrings(aArray));
}

void TifmxComboEditListSettings::LoadList(const std::vector<TPair<String, String>>& aArray) {
  LoadList(TifmxComboMultiColumnListHelper::FromStrings(aArray));
}

void TifmxComboEditListSettings::LoadList(const std::vector<std::vector<String>>& aArray) {
  LoadList(TifmxComboMultiColumnListHelper::FromStrings(aArray));
}

void TifmxComboEditListSettings::LoadList(const String& aList) {
  // An empty text loads no rows, whereas a lone CR LF loads two, each with one empty cell and an
  // empty value.
  LoadList(TifmxComboMultiColumnListHelper::ParseMultiColumnStrings(CrLfLines(aList), u'\t', u'|'));
}

void TifmxComboEditListSettings::ClearList() { LoadList(std::vector<String>()); }

String TifmxComboEditListSettings::GetMapName(const String& aValue) const {
  if (!FComboEdit) return String();
  // Searches the rows the model holds now, so rows given to LoadList are found only once the model
  // has fetched them.
  const TifmxComboMultiColumnList rows = FComboEdit->Model()->ItemList();
  const int i = rows.Find([&](const TifmxComboMultiColumnListRow& aRow) { return aRow.Value == aValue; });
  return i < 0 ? String() : rows.Items(i).DisplayText();
}

String TifmxComboEditListSettings::GetMapValueByIndex(int aIndex) const {
  // Without a combo an empty list stands in, so an index is out of range just as in a combo with
  // no rows.
  const TifmxComboMultiColumnList rows = FComboEdit ? FComboEdit->Model()->ItemList() : TifmxComboMultiColumnList();
  return rows.Items(aIndex).Value;
}

// --- TifmxComboEdit ---------------------------------------------------------------------------------------

TifmxComboEdit::TifmxComboEdit(TComponent* aOwner)
    : TifmxCustomEdit(aOwner, std::make_unique<TifmxComboEditModel>(this)),
      FModel(GetModel<TifmxComboEditModel>()),
      FListSettings(std::make_unique<TifmxComboEditListSettings>(this, false)),
      FHiddenListSettings(std::make_unique<TifmxComboEditListSettings>(this, true)) {
  PublishedClass();
}

// The model was handed to the base edit as a unique_ptr; FModel is a plain pointer to it, and the
// list settings, being members, are destroyed before the base.
TifmxComboEdit::~TifmxComboEdit() = default;

const TPublishedClass& TifmxComboEdit::PublishedClass() {
  using C = TifmxComboEdit;
  static const TPublishedClass& published =
      RegisterPublished<C, TifmxCustomEdit>(u"TifmxComboEdit", [](TPublishedBuilder<C>& p) {
        p.AddClass(u"iList", &C::iList)
            .AddClass(u"iHiddenList", &C::iHiddenList)
            .AddClass(u"iComboBoxSetUp", &C::iComboBoxSetUp)
            .AddInteger(u"iStatusColour", &C::iStatusColour, &C::SetiStatusColour)
            .AddInteger(u"ItemIndex", &C::ItemIndex, &C::SetItemIndex);
      });
  return published;
}

// Names and values come from the same rows in the same order, so entry i here and entry i of
// ItemValues describe one row.
TimList<String> TifmxComboEdit::Items() const { return TifmxComboMultiColumnListHelper::Names(FModel->ItemList()); }

TimList<String> TifmxComboEdit::ItemValues() const {
  return TifmxComboMultiColumnListHelper::Values(FModel->ItemList());
}

void TifmxComboEdit::DropDown() {
  std::any none;
  SendPresentationMessage(PM_COMBO_DROP_DOWN, none);
}

void TifmxComboEdit::CloseDropDown() {
  std::any none;
  SendPresentationMessage(PM_COMBO_CLOSE_DROP_DOWN, none);
}

void TifmxComboEdit::LoadList() {
  // The message below carries no rows, so the model has to hold the new ones before it is sent.
  FModel->LoadList();
  // An open list shows the rows just loaded.
  if (FModel->DroppedDown()) {
    std::any none;
    SendPresentationMessage(MM_COMBO_LIST_CHANGED, none);
  }
}

void TifmxComboEdit::SetiValue(const String& aValue) {
  FModel->SetiValue(aValue);
  // A long text shows its start.
  if (TextSettings().HorzAlign() == fmx::TTextAlign::Leading) SetSelStart(0);
}

void TifmxComboEdit::PreloadList() {
  // Only the visible list's settings decide. Mapped and lookup values load whatever the load type:
  // ltManual with vltMapped fetches here, ltManual with vltNone does not.
  const TiLoadType load = FListSettings->LoadType();
  const TiValueListType values = FListSettings->ValueListType();
  if (load == ltAutoAddTo || load == ltAutoOverwrite || values == vltMapped || values == vltLookup) FModel->LoadList();
}

void TifmxComboEdit::WillTabOnEnter(const TShiftState& aShift) {
  if (aShift == fmx::TShiftState{fmx::ssCtrl}) FModel->ListValidator().SetIgnoreAutoCap(true);
}

TifmxListPicker* TifmxComboEdit::OpenListPicker() const {
  // The accessibility methods ask here on each call instead of keeping the picker, since it counts
  // only while the model is dropped down and the picker is shown. Without a picker service the
  // cast below yields nullptr too.
  auto* presentation = dynamic_cast<TifmxStyledComboEdit*>(Presentation());
  if (!presentation || !FModel->DroppedDown()) return nullptr;
  auto* picker = dynamic_cast<TifmxListPicker*>(presentation->ListPicker());
  return picker && picker->IsShown() ? picker : nullptr;
}

int TifmxComboEdit::GetAccessibleChildCount() {
  const TifmxListPicker* picker = OpenListPicker();
  return picker ? picker->ItemsCount() : 0;
}

IPtr<IifmxAccessibleControl> TifmxComboEdit::GetAccessibleChild(int aIndex) {
  const TifmxListPicker* picker = OpenListPicker();
  // An index kept from before the list closed or shrank gets nullptr and never reaches GetItems.
  if (!picker || aIndex < 0 || aIndex >= picker->ItemsCount()) return nullptr;
  return AccessibleControlFor(picker->GetItems(aIndex), AccessibleControlOf(this));
}

int TifmxComboEdit::IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) {
  const TifmxListPicker* picker = OpenListPicker();
  const fmx::TControl* row = aControl ? aControl->GetFMXControl() : nullptr;
  if (!picker || !row) return -1;
  for (int i = 0; i < picker->ItemsCount(); ++i)
    if (picker->GetItems(i) == row) return i;
  return -1;
}

void TifmxComboEdit::SetExpandCollapseState(int aState) {
  // Dropping down toggles: an open list stays open.
  if (aState == 1 && !FModel->DroppedDown())
    DropDown();
  else if (aState == 0)
    CloseDropDown();
}

void TifmxComboEdit::DialogKey(fmx::Word& Key, fmx::TShiftState Shift) {
  if (Key == fmx::vk::Tab && IsFocused())
    if (auto* presentation = dynamic_cast<TifmxStyledComboEdit*>(Presentation())) {
      // The list is dealt with before the base sees the key; Key stays Tab, so the base still
      // handles it.
      presentation->CloseDropDownBeforeTabbing();
      SetCaretPosition(0);
    }
  TifmxCustomEdit::DialogKey(Key, Shift);
}

void TifmxComboEdit::DoEnter() {
  // LoadType is not asked here: each entry into an editable field calls for the rows, before the
  // base's enter handling runs.
  if (!ReadOnly()) LoadList();
  TifmxCustomEdit::DoEnter();
}

String TifmxComboEdit::DefinePresentationName() const {
  return ControlType() == fmx::TControlType::Styled ? ComboEditStyledPresentationName
                                                    : String(u"ifmxComboEdit-Platform");
}

fmx::TFmxObject* TifmxComboEdit::CreatePresentationStyle() {
  // Siblings paint in the order they are parented: the background goes first, and the outline
  // after the arrow and the status bar, so it is drawn over them.
  return TifmxEditStyleCommon::CreateStyleObject([](fmx::TControl* aEditLayout) {
    TifmxEditShape::CreateBackground(nullptr)->SetParent(aEditLayout);
    TifmxEditStyleCommon::CreateButtonsLayout(nullptr)->SetParent(aEditLayout);

    auto* arrow = Create<TifmxButton>(nullptr);
    // The presentation knows its arrow by this style name and the status bar by "statusShape", so
    // the names must stay in step with it.
    arrow->SetStyleName(u"arrow");
    arrow->SetAlign(fmx::TAlignLayout::Right);
    arrow->SetButtonStyle(TifmxButton::TStyle::Edit);
    arrow->SetCanFocus(false);
    arrow->Margins().SetTop(8);
    arrow->SetWidth(25);
    arrow->SetIconName(TifmxIconName::DropdownArrow);
    arrow->SetIconPrimaryColor(TifmxIconColor::Dropdown);
    arrow->SetParent(aEditLayout);

    auto* statusLayout = Create<fmx::TLayout>(nullptr);
    // A layer of its own over the whole edit: Contents alignment takes no room from the other
    // parts, and without hit testing the mouse reaches the arrow beneath.
    statusLayout->SetAlign(fmx::TAlignLayout::Contents);
    statusLayout->SetHitTest(false);
    auto* status = Create<fmx::TRectangle>(nullptr);
    status->SetStyleName(u"statusShape");
    status->SetAlign(fmx::TAlignLayout::Bottom);
    status->SetHitTest(false);
    status->Fill().SetColor(0);
    status->Stroke().SetKind(fmx::TBrushKind::None);
    status->SetHeight(4);
    status->Margins().SetRect({-5, 1, 1, 1});
    status->SetCorners({fmx::TCorner::BottomLeft, fmx::TCorner::BottomRight});
    status->SetXRadius(2);
    status->SetYRadius(2);
    status->SetParent(statusLayout);
    statusLayout->SetParent(aEditLayout);

    TifmxEditShape::CreateOutline(nullptr)->SetParent(aEditLayout);

    auto* content = Create<fmx::TLayout>(nullptr);
    content->SetStyleName(u"content");
    content->SetAlign(fmx::TAlignLayout::Contents);
    content->SetHitTest(false);
    // Contents alignment ignores the arrow, so the right margin of 25 repeats its width; change
    // both together or the text runs under the arrow.
    content->Margins().SetRect({8, 13, 25, 5});
    content->SetParent(aEditLayout);
  });
}

// --- Unit ---------------------------------------------------------------------------------------------------

void uTifmxComboEdit_Initialize() {
  TifmxComboEditListSettings::PublishedClass();
  TifmxComboEdit::PublishedClass();
}
