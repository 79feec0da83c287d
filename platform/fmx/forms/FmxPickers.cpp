/*
 * Makes pickers through a factory service and implements the list picker as a list box inside a
 * popup. Show refills the list from the picker's values, sizes and places the popup, then opens
 * it; a mouse release over the list reports the row through DoItemChanged and hides the popup.
 * OnShow and OnHide are raised from the popup's own open and close events, so OnHide also follows
 * a close that did not come through Hide, such as a press outside.
 */
#include "platform/fmx/forms/FmxPickers.h"

#include <algorithm>

#include "platform/fmx/controls/FmxListBox.h"
#include "platform/fmx/forms/FmxPopups.h"

namespace fmx {

// --- TPicker ----------------------------------------------------------------------------------------

void TPicker::SetAbsoluteTargetRect(const TRectF& rect) {
  if (fAbsoluteTargetRect == rect) return;
  fAbsoluteTargetRect = rect;
  DoAbsoluteTargetRectChanged();
}

void TPicker::DoShow() {
  if (OnShow) OnShow(this);
}

void TPicker::DoHide() {
  if (OnHide) OnHide(this);
}

// --- Date-time pickers ------------------------------------------------------------------------------

TCustomDateTimePickerClass TInertDateTimePicker::PickerClass() const {
  // A lambda without captures converts to the plain function pointer the class reference is. Its
  // caller owns the raw pointer it returns.
  return [](TPickerFactoryService* service) -> TCustomDateTimePicker* { return new TInertDateTimePicker(service); };
}

// --- TPickerFactoryService ----------------------------------------------------------------------------

std::unique_ptr<TCustomDateTimePicker> TPickerFactoryService::CreateDateTimePicker() {
  // The public call is final and just forwards, so a derived service changes the picker by
  // overriding DoCreateDateTimePicker.
  return DoCreateDateTimePicker();
}

std::unique_ptr<TCustomListPicker> TPickerFactoryService::CreateListPicker() { return DoCreateListPicker(); }

std::unique_ptr<TCustomDateTimePicker> TPickerFactoryService::DoCreateDateTimePicker() {
  return std::make_unique<TInertDateTimePicker>(this);
}

std::unique_ptr<TCustomListPicker> TPickerFactoryService::DoCreateListPicker() {
  return std::make_unique<TPopupListPicker>(this);
}

IPtr<IInterface> TLayerPlatformService<IFMXPickerService>::Create() {
  return IPtr<IInterface>(static_cast<IFMXPickerService*>(new TPickerFactoryService));
}

// --- TPopupListPicker ---------------------------------------------------------------------------------

TPopupListPicker::TPopupListPicker(TPickerFactoryService* pickerService)
    : TCustomListPicker(pickerService), fPopup(Create<TPopup>(nullptr)) {
  fPopup->SetStored(false);
  fListBox = Create<TListBox>(fPopup);
  fListBox->SetStored(false);
  fListBox->SetAlign(TAlignLayout::Client);
  fListBox->SetParent(fPopup);
  // A release that hits no row still closes the list, without reporting a value. DoItemChanged
  // comes first, so OnValueChanged runs while the popup is still open.
  fListBox->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, float x, float y) {
    if (TListBoxItem* item = fListBox->ItemByPoint(x, y)) {
      DoItemChanged(fListBox->IndexOf(item));
    }
    Hide();
  };
  fPopup->OnPopup = [this](TObject*) { DoShow(); };
  fPopup->OnClosePopup = [this](TObject*) { DoHide(); };
}

TPopupListPicker::~TPopupListPicker() {
  // Both handlers capture this picker, so they are cut before the popup goes; destroying an open
  // picker raises no OnHide. The popup has no owner and must be freed here, and the list box goes
  // with it.
  fPopup->OnPopup = nullptr;
  fPopup->OnClosePopup = nullptr;
  fPopup->Free();
}

void TPopupListPicker::Show() {
  fListBox->BeginUpdate();
  fListBox->Clear();
  for (int i = 0; i < Values().Count(); ++i) {
    auto* item = Create<TListBoxItem>(fListBox);
    item->SetText(Values().Strings(i));
    if (ItemHeight() > 0) item->SetHeight(ItemHeight());
    item->SetParent(fListBox);
  }
  fListBox->EndUpdate();
  // The index refers to rows, so it is set once they exist.
  fListBox->SetItemIndex(ItemIndex());

  TControl* parent = Parent();
  const float row = ItemHeight() > 0 ? ItemHeight() : TListBoxItem::DefaultHeight;
  // At least one row is shown, even for an empty list, and the inner max keeps the clamp's upper
  // bound from falling below 1. With 20 values, 8 visible items and an item height of 20, the
  // popup becomes 8 * 20 + 2 = 162 high.
  const int rows = std::clamp(Values().Count(), 1, std::max(1, CountVisibleItems()));
  const float width = ItemWidth() > 0 ? ItemWidth() : (parent ? parent->Width() : 0);
  // The frame of the list's look is one unit on each side.
  fPopup->SetSize({std::max(width, 50.f), row * float(rows) + 2});
  fPopup->SetPlacementTarget(parent);
  fPopup->SetPreferredDisplayIndex(PreferedDisplayIndex());
  if (!parent) {
    fPopup->SetPlacement(TPlacement::Absolute);
    fPopup->SetPlacementRectangle(AbsoluteTargetRect());
  }
  fPopup->Popup();
  fListBox->ScrollToItem(fListBox->Selected());
}

void TPopupListPicker::Hide() { fPopup->ClosePopup(); }

bool TPopupListPicker::IsShown() const { return fPopup->IsOpen(); }

}  // namespace fmx
