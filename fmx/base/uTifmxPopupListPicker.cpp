/*
 * Turns strings or multi-column rows into list box items inside a popup, and turns mouse and key
 * input on them into a selection and a reported pick. Both fill routes end in FillItems, which
 * measures the columns, builds the items, selects one and sizes the picker, in that order, because
 * each step uses the result of the one before. The list box holds the selection, and its OnChange
 * leads to OnValueChanged; mouse presses and moves detach that handler for a moment, so with the
 * mouse only a release reports. An item keeps its row data apart from its cells, which exist only
 * while a style is applied. The style must be registered by the unit's start before items look it
 * up.
 */
#include "fmx/base/uTifmxPopupListPicker.h"

#include <algorithm>
#include <cmath>

#include "fmx/base/uFMXUtils.h"
#include "fmx/base/uTifmxIcon.h"
#include "fmx/base/uTifmxLabel.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "platform/fmx/controls/FmxCheckBox.h"
#include "platform/fmx/controls/FmxImgList.h"
#include "platform/rtl/SysScope.h"

using fmx::AddStateColorAnimation;
using fmx::AddStylePart;
using fmx::TAlignLayout;
using fmx::TCheckBox;
using fmx::TControl;
using fmx::TFmxObject;
using fmx::TFont;
using fmx::TGlyph;
using fmx::TLayout;
using fmx::TListBoxItem;
using fmx::TMouseButton;
using fmx::TPointF;
using fmx::TRectF;
using fmx::TScrollContent;
using fmx::TStyledSetting;
using fmx::TStyleDescription;
using fmx::TText;
using fmx::TTextAlign;
using fmx::Word;
namespace vk = fmx::vk;

// --- The style resource ----------------------------------------------------------------------------

TFmxObject* MakeTifmxPickerListBoxItemStyle(TComponent* aOwner) {
  auto* root = Create<TLayout>(aOwner);
  root->SetStyleName(PickerListBoxItemStyleResource.RootStyle);

  auto* glyph = AddStylePart<TGlyph>(aOwner, root, u"glyphstyle", TAlignLayout::Left);
  glyph->SetSize({16, 16});
  glyph->Margins().SetRect({2, 1, 2, 1});

  // "text" and "contents" both fill the client area, so only one may show at a time; SetRow
  // switches between them.
  auto* text = AddStylePart<TText>(aOwner, root, u"text", TAlignLayout::Client);
  text->Margins().SetRect({6, 1, 6, 1});
  text->SetWordWrap(false);
  text->TextSettings().SetHorzAlign(TTextAlign::Leading);
  AddStateColorAnimation(aOwner, text, u"Color", text->Color(), 0xFF000000u, u"IsSelected", 0);

  auto* contents = AddStylePart<TifmxLinearLayout>(aOwner, root, u"contents", TAlignLayout::Client);
  contents->SetDirection(TiDirection::Horizontal);
  contents->SetGap(8);
  contents->Margins().SetRect({6, 1, 6, 1});
  contents->SetVisible(false);

  auto* check = AddStylePart<TCheckBox>(aOwner, root, u"check", TAlignLayout::Left);
  check->SetSize({20, 19});
  check->SetCanFocus(false);
  check->SetVisible(false);

  // The accessories of a list item; no row of the framework shows one (nor the platform
  // bitmap their images come from elsewhere), so they stay hidden and empty.
  for (const char16_t* name : {u"accessorymore", u"accessorycheckmark", u"accessorydetail"}) {
    auto* accessory = AddStylePart<TLayout>(aOwner, root, name, TAlignLayout::MostRight);
    accessory->SetSize({22, 44});
    accessory->SetVisible(false);
  }
  return root;
}

// --- TifmxListBoxItem --------------------------------------------------------------------------------

void TifmxListBoxItem::SetRow(const TifmxListBoxItemRow& Value) {
  // The row is stored even without a style; ApplyStyle then builds the cells from FRow once
  // "contents" exists.
  FRow = Value;
  if (!FContents) return;
  // Cells of the previous row go first, otherwise a second call would add its cells behind the old
  // ones.
  FContents->DeleteChildren();
  for (int i = 0; i < FRow.Columns.Count(); ++i) {
    TControl* cell = FRow.Columns.Items(i).Match<TControl*>(
        [this](const String& aText) -> TControl* {
          auto* label = Create<TifmxLabel>(this);
          label->SetText(aText);
          // Family and colour come from the style; size is left out of the set so that
          // CellFontSize below holds.
          label->SetStyledSettings({TStyledSetting::Family, TStyledSetting::FontColor});
          label->Font().SetSize(CellFontSize);
          return label;
        },
        [this](const TifmxIconName& aIcon) -> TControl* {
          auto* icon = Create<TifmxIcon>(this);
          icon->SetIconName(aIcon);
          icon->SetHeight(IconHeight);
          return icon;
        });
    // A column without a given width gets 0, so Widths may be shorter than Columns without reading
    // past its end.
    cell->SetWidth(i < FRow.Widths.Count() ? FRow.Widths.Items(i) : 0);
    // Cells let the mouse through, so the row beneath them receives it.
    cell->SetHitTest(false);
    cell->SetParent(FContents);
  }
  // A row without cells (plain strings) keeps showing the item's text.
  const bool cells = FRow.Columns.Count() > 0;
  if (TText* text = TextObject()) text->SetVisible(!cells);
  FContents->SetVisible(cells);
}

void TifmxListBoxItem::ApplyStyle() {
  TifmxResourceStyled<TListBoxItem>::ApplyStyle();
  FContents = FindStyleResource<TControl>(u"contents");
  // FRow is passed to its own setter: the point of the call is to rebuild the cells in the new
  // style's "contents".
  if (FContents) SetRow(FRow);
}

void TifmxListBoxItem::FreeStyle() {
  // The pointer is dropped before the base class frees the style objects; a SetRow after this only
  // stores the row.
  FContents = nullptr;
  TifmxResourceStyled<TListBoxItem>::FreeStyle();
}

// --- TifmxPickerListBox --------------------------------------------------------------------------------

IPtr<IifmxAccessibleControl> TifmxPickerListBox::GetAccessibleChild(int aIndex) {
  TListBoxItem* item = ItemByIndex(aIndex);
  return item ? AccessibleControlOf(item) : nullptr;
}

int TifmxPickerListBox::IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) {
  return IndexOf(dynamic_cast<TListBoxItem*>(aControl ? aControl->GetFMXControl() : nullptr));
}

void TifmxPickerListBox::MouseDown(TMouseButton aButton, fmx::TShiftState aShift, float X, float Y) {
  // The base class may change the selection during the press; with OnChange empty, that change
  // does not reach ListBoxChange.
  const TValueScope<TNotifyEvent> detached(OnChange, nullptr);
  TListBox::MouseDown(aButton, aShift, X, Y);
}

// --- TifmxPopupListPicker -----------------------------------------------------------------------------------

TifmxPopupListPicker::TifmxPopupListPicker(TComponent* AOwner) : TifmxPopupPicker(AOwner) {
  FListBox = Create<TifmxPickerListBox>(this);
  FListBox->SetStored(false);
  FListBox->SetAlign(TAlignLayout::Client);
  FListBox->SetShowCheckboxes(false);
  FListBox->SetParent(this);
  FListBox->OnChange = [this](TObject* Sender) { ListBoxChange(Sender); };
  FListBox->OnMouseMove = [this](TObject* Sender, fmx::TShiftState Shift, float X, float Y) {
    ListBoxMouseMove(Sender, Shift, X, Y);
  };
  FListBox->OnMouseUp = [this](TObject* Sender, TMouseButton Button, fmx::TShiftState Shift, float X, float Y) {
    ListBoxMouseUp(Sender, Button, Shift, X, Y);
  };
}

void TifmxPopupListPicker::SelectClamped(int aIndex) {
  // In a list of 3 rows, index 9 becomes 2 and -5 becomes -1. An empty list gives the range -1 to
  // -1, so nothing is selected.
  SetItemIndex(std::clamp(aIndex, -1, FListBox->Count() - 1));
}

void TifmxPopupListPicker::SetValues(const TStrings* AValues, int AItemIndex) {
  Assert(AValues != nullptr, u"Can not set values. Values is null");
  // Rows from an earlier SetComboListValues are dropped, since plain strings have no cells to
  // keep.
  FList = {};
  // Plain strings are measured as one text column, so a picker without an item width still
  // shows them whole. No parent of this system carries images (the platform's glyph and
  // items-container interfaces), so the rows take none.
  std::vector<TifmxComboMultiColumnListRow> rows;
  for (int i = 0; i < AValues->Count(); ++i) rows.push_back({TimList<TifmxComboListCell>::From({AValues->Strings(i)}), {}});
  FillItems(TimList<TifmxComboMultiColumnListRow>::From(std::move(rows)), false, AItemIndex);
}

void TifmxPopupListPicker::SetComboListValues(const TimList<TifmxComboMultiColumnListRow>& aList, int aItemIndex) {
  FList = aList;
  FillItems(FList, true, aItemIndex);
}

void TifmxPopupListPicker::FillItems(const TimList<TifmxComboMultiColumnListRow>& aRows, bool aCells, int aItemIndex) {
  // Must come before the items are made, as each one takes a copy of FColumnWidths, and before
  // Clear, as the measuring borrows the font and height of the old first item.
  UpdateItemColumnWidths(aRows);
  FListBox->BeginUpdate();
  FListBox->Clear();
  for (const TifmxComboMultiColumnListRow& row : aRows) {
    auto* item = Create<TifmxListBoxItem>(FListBox);
    item->SetText(row.DisplayText());
    // Without cells the item keeps an empty row and shows the text set above; the measured widths
    // then only serve the picker's own width.
    if (aCells) item->SetRow({row.Columns, FColumnWidths});
    item->SetParent(FListBox);
  }
  FListBox->EndUpdate();
  // Selecting waits until the new items are in, because the clamp uses their count.
  SelectClamped(aItemIndex);
  UpdateSize();
}

void TifmxPopupListPicker::SetItemHeight(float AHeight) {
  Assert(AHeight >= 0, u"Item height must to be great then 0");
  FListBox->SetItemHeight(AHeight);
  UpdateSize();
}

void TifmxPopupListPicker::SetDropDownCount(int ACountItems) {
  FDropDownCount = ACountItems == 0 ? DefaultDropDownCount : ACountItems;
  UpdateSize();
}

void TifmxPopupListPicker::SetItemIndex(int Value) { FListBox->SetItemIndex(Value < 0 ? -1 : Value); }

void TifmxPopupListPicker::UpdateItemColumnWidths(const TimList<TifmxComboMultiColumnListRow>& aRows) {
  ApplyStyleLookup();
  // Sized for the row with the most columns, so shorter rows can index it by their own cell
  // number.
  std::vector<float> widths(size_t(TifmxComboMultiColumnListHelper::MaxColumnCount(aRows)), 0.f);
  TRectF frame{0, 0, MeasureTextLimit, MeasureTextLimit};
  TFont font;
  if (TListBoxItem* first = FListBox->ItemByIndex(0)) {
    font = first->Font();
    frame.Bottom = first->Height();
  }
  // The same size as CellFontSize of the cell labels. Change both together, or the columns no
  // longer match the text drawn in them.
  font.SetSize(MeasureFontSize);
  for (int r = 0; r < aRows.Count(); ++r) {
    const TimList<TifmxComboListCell>& cells = aRows.Items(r).Columns;
    for (int i = 0; i < cells.Count(); ++i) {
      const float width = cells.Items(i).Match<float>(
          [&](const String& aText) { return std::ceil(MeasureText(aText, font, frame).Width()); },
          [](const TifmxIconName&) { return IconColumnWidth; });
      widths[size_t(i)] = std::max(widths[size_t(i)], width);
    }
  }
  float total = 0;
  for (float w : widths) total += w;
  // Two columns of 40 and 18 give 58 + 8 + 37 = 103. Without columns the gap count is held at 0
  // instead of -1.
  FCalcItemWidth = total + ColumnGap * float(std::max(0, int(widths.size()) - 1)) + RowExtraWidth;
  if (TControl* parent = ParentControl()) {
    // The list is never measured narrower than its parent control. With the 103 above and a parent
    // 150 wide, the spare 47 goes to the first column, which grows from 40 to 87.
    const float extra = parent->Width() - FCalcItemWidth;
    if (extra > 0) {
      FCalcItemWidth = parent->Width();
      if (!widths.empty()) widths[0] += extra;
    }
  }
  FColumnWidths = TimList<float>::From(std::move(widths));
}

void TifmxPopupListPicker::UpdateSize() {
  ApplyStyleLookup();
  // A list shorter than the drop-down count shrinks the popup: 3 rows of 24 need 72 plus padding
  // and border, even with a count of 8.
  const int rows = std::min(FDropDownCount, FListBox->Count());
  const float padding = Padding().Top() + Padding().Bottom();
  // The frame counts once: the popup is exactly its rows high inside it.
  const float rowHeight = FListBox->ItemHeight() == 0 && FListBox->Count() > 0 ? FListBox->ItemByIndex(0)->Height()
                                                                                : FListBox->ItemHeight();
  SetHeight(padding + rowHeight * float(rows) + FListBox->BorderHeight());
  // SetItemWidth only stores its value, so a new width takes effect here, at the latest when Popup
  // runs.
  SetWidth(FItemWidth > 0 ? FItemWidth : FCalcItemWidth);
}

bool TifmxPopupListPicker::IsItemVisible(const TListBoxItem* aItem) const {
  TScrollContent* content = FListBox->Content();
  if (!aItem || !content) return false;
  // Item bounds are relative to the content, so the content's top is added to bring them into the
  // list's view. Rounding ignores slivers: without a margin, a row from 0 to 24 in content at
  // -23.5 leaves floor(0.5) = 0 and counts as hidden.
  const TRectF item = aItem->BoundsRect();
  const TRectF bounds = content->BoundsRect();
  // A row that begins at the bottom edge shows nothing of itself: it is not visible.
  return std::floor(item.Bottom + bounds.Top - content->Margins().Top()) > 0 &&
         std::ceil(item.Top + bounds.Top - FListBox->ClientHeight()) < 0;
}

void TifmxPopupListPicker::Popup(bool AShowModal) {
  FListBox->ApplyStyleLookup();
  UpdateSize();
  // The list takes its size now, so the rows are laid out for the scrolling below.
  Realign();
  FListBox->RealignContent();
  const int index = FListBox->ItemIndex();
  if (index >= 0) {
    // ScrollBy below is relative, so the view starts from the top; otherwise the earlier scroll
    // position would be added to the row's offset.
    FListBox->SetViewportPosition({FListBox->ViewportPosition().X, 0});
    // With 8 rows shown and index 10, first is 10 - 3 = 7 and last is 14. If the list has only 12
    // rows, last drops to 11 and first to 4, so the view stays full.
    int first = std::max(0, index - (FDropDownCount - 1) / 2);
    int last = first + FDropDownCount - 1;
    if (last >= 0 && last > FListBox->Count() - 1) {
      last = FListBox->Count() - 1;
      first = std::max(0, last - FDropDownCount + 1);
    }
    FListBox->ScrollBy(0, -FListBox->ItemByIndex(first)->Position().Y());
  } else {
    FListBox->SetViewportPosition({0, 0});
  }
  auto* parent = dynamic_cast<TControl*>(Parent());
  // HasMetropolisUIStyle is false for a null control, so parent is set inside this block.
  if (index >= 0 && HasMetropolisUIStyle(parent)) {
    // Read after the scrolling, which moves the selected row. With a control 30 high and the row
    // 48 below the popup's top, the offset is -78.
    const float top = AbsoluteToLocal(FListBox->Selected()->LocalToAbsolute(TPointF{0, 0})).Y;
    SetVerticalOffset(-parent->Height() - top);
  }
  WatchOpener(parent);
  TifmxPopupPicker::Popup(AShowModal);
}

void TifmxPopupListPicker::WatchOpener(TControl* aControl) {
  // Opening again for the same control keeps the one existing link. The link also outlasts
  // closing, until another parent is used or the control goes.
  if (FOpener == aControl) return;
  if (FOpener) RemoveFreeNotification(FOpener);
  FOpener = aControl;
  if (FOpener) FreeNotification(FOpener);
}

void TifmxPopupListPicker::Notification(TComponent* AComponent, TOperation Operation) {
  TifmxPopupPicker::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FOpener) return;
  // Cleared before closing, so nothing run by ClosePicker finds a pointer to the control that is
  // going.
  FOpener = nullptr;
  ClosePicker();
}

void TifmxPopupListPicker::DialogKey(Word& Key, fmx::TShiftState Shift) {
  TifmxPopupPicker::DialogKey(Key, Shift);
  const int last = FListBox->Count() - 1;
  // Without a selection the index is -1, so in a filled list Up and Down both lead to row 0.
  // OnChange stays attached here, so unlike mouse moves, key moves can report.
  const int index = ItemIndex();
  switch (Key) {
    case vk::End: SetItemIndex(last); break;
    case vk::Home: SetItemIndex(0); break;
    case vk::Left:
    case vk::Up: SetItemIndex(std::max(0, index - 1)); break;
    case vk::Right:
    case vk::Down: SetItemIndex(std::min(last, index + 1)); break;
    default: return;
  }
  // The new selection stays in sight.
  FListBox->ScrollToItem(FListBox->Selected());
}

void TifmxPopupListPicker::ListBoxChange(TObject* /*Sender*/) {
  if (OnValueChanged) OnValueChanged(FListBox, FListBox->ItemIndex());
}

void TifmxPopupListPicker::ListBoxMouseMove(TObject* /*Sender*/, fmx::TShiftState /*Shift*/, float X, float Y) {
  TListBoxItem* item = FListBox->ItemByPoint(X, Y);
  if (!item || !IsItemVisible(item)) return;
  // Hovering moves the selection silently; ListBoxMouseUp later reports whatever index is selected
  // by then.
  const TValueScope<TNotifyEvent> detached(FListBox->OnChange, nullptr);
  FListBox->SetItemIndex(FListBox->IndexOf(item));
}

void TifmxPopupListPicker::ListBoxMouseUp(TObject* Sender, TMouseButton /*Button*/, fmx::TShiftState /*Shift*/, float X,
                                          float Y) {
  // Called directly rather than through OnChange, since hovering has usually selected the row
  // already and no change would follow. A release away from the rows closes without reporting.
  if (FListBox->ItemByPoint(X, Y)) ListBoxChange(Sender);
  ClosePicker();
}

bool HasMetropolisUIStyle(const TControl* aControl) {
  const TStyleDescription* description = aControl ? fmx::GetStyleDescriptionForControl(aControl) : nullptr;
  return description && description->PlatformTarget.find(u"[METROPOLISUI]") != String::npos;
}

// --- Unit ----------------------------------------------------------------------------------------------

void uTifmxPopupListPicker_Initialize() {
  fmx::TStyleResources::Register(PickerListBoxItemStyleResource.Resource, MakeTifmxPickerListBoxItemStyle);
}

void uTifmxPopupListPicker_Finalize() { fmx::TStyleResources::Unregister(PickerListBoxItemStyleResource.Resource); }
