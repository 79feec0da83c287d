/*
 * Swaps the platform's picker service for one whose list pickers drive a popup list, and undoes
 * the swap at the end. The new service keeps the one it replaced, both to put it back and to learn
 * the platform's date-time class from it. A list picker keeps its values and index in its base
 * class and mirrors them into its popup, whose events come back as picks, shows and hides. Fills
 * made by the picker itself run with the value handler off.
 */
#include "fmx/base/uTifmxListPicker.h"

#include "fmx/base/uTifmxPopupListPicker.h"
#include "platform/fmx/core/FmxPlatformServices.h"

using fmx::IFMXPickerService;
using fmx::TControl;
using fmx::TCustomDateTimePicker;
using fmx::TCustomListPicker;
using fmx::TPickerFactoryService;
using fmx::TPlatformServices;

namespace {

// The installed service; empty while none is.
IPtr<IFMXPickerService>& InstalledService() {
  static IPtr<IFMXPickerService> service;
  return service;
}

}  // namespace

// --- TifmxPickerService ----------------------------------------------------------------------------

std::unique_ptr<TCustomDateTimePicker> TifmxPickerService::DoCreateDateTimePicker() {
  if (!FSystemPickerService) return TPickerFactoryService::DoCreateDateTimePicker();
  // A picker made by the platform's service serves only to read its class; the one returned is
  // built from that class with this service as its own, and later requests reuse the class.
  if (!FSystemDatePickerClass) FSystemDatePickerClass = FSystemPickerService->CreateDateTimePicker()->PickerClass();
  return std::unique_ptr<TCustomDateTimePicker>(FSystemDatePickerClass(this));
}

std::unique_ptr<TCustomListPicker> TifmxPickerService::DoCreateListPicker() {
  return std::make_unique<TifmxListPicker>(this);
}

// --- TifmxListPicker ---------------------------------------------------------------------------------

TifmxListPicker::TifmxListPicker(TPickerFactoryService* aPickerService)
    : TCustomListPicker(aPickerService), FPopupListPicker(Create<TifmxPopupListPicker>(nullptr)) {}

// Created without an owner, so it must be freed here.
TifmxListPicker::~TifmxListPicker() { FPopupListPicker->Free(); }

void TifmxListPicker::RegisterPickersService() {
  if (InstalledService()) return;
  TPlatformServices& services = TPlatformServices::Current();
  // The platform's service is fetched before its entry is removed, since afterwards the registry
  // could no longer give it.
  IPtr<IFMXPickerService> service(new TifmxPickerService(services.GetPlatformService<IFMXPickerService>()));
  InstalledService() = service;
  services.RemovePlatformService(GetGUID<IFMXPickerService>());
  services.AddPlatformService(GetGUID<IFMXPickerService>(), service);
}

void TifmxListPicker::UnregisterPickersService() {
  IPtr<IFMXPickerService>& installed = InstalledService();
  if (!installed) return;
  TPlatformServices& services = TPlatformServices::Current();
  services.RemovePlatformService(GetGUID<IFMXPickerService>());
  if (auto* service = dynamic_cast<TifmxPickerService*>(installed.get()))
    services.AddPlatformService(GetGUID<IFMXPickerService>(), service->SystemPickerService());
  // Cleared last: the service read above holds the platform's one, and an empty reference lets a
  // later registration run.
  installed = nullptr;
}

void TifmxListPicker::AttachValueChanged() {
  FPopupListPicker->OnValueChanged = [this](TObject*, int aIndex) { DoItemChanged(aIndex); };
}

void TifmxListPicker::WithoutValueChanged(const std::function<void()>& aProc) {
  // The constructor attaches no handler; the first call through here does, and Show makes one, so
  // the popup has its handler before it opens. It is put back on an exception too.
  FPopupListPicker->OnValueChanged = nullptr;
  try {
    aProc();
  } catch (...) {
    AttachValueChanged();
    throw;
  }
  AttachValueChanged();
}

void TifmxListPicker::SetComboListValues(const TimList<TifmxComboMultiColumnListRow>& aList) {
  FList = aList;
  WithoutValueChanged([this] { FPopupListPicker->SetComboListValues(FList, ItemIndex()); });
}

void TifmxListPicker::SetValues(const TStrings& aValues) {
  // The popup is handed the base class's list, not the caller's, so the base must take the values
  // first.
  TCustomListPicker::SetValues(aValues);
  FList = {};
  WithoutValueChanged([this] { FPopupListPicker->SetValues(&Values(), ItemIndex()); });
}

void TifmxListPicker::SetItemIndex(int aIndex) {
  TCustomListPicker::SetItemIndex(aIndex);
  WithoutValueChanged([this, aIndex] { FPopupListPicker->SetItemIndex(aIndex); });
}

void TifmxListPicker::DoAbsoluteTargetRectChanged() {
  TCustomListPicker::DoAbsoluteTargetRectChanged();
  FPopupListPicker->SetAbsoluteTargetRect(AbsoluteTargetRect());
}

void TifmxListPicker::Show() {
  TControl* parent = Parent();
  FPopupListPicker->SetPreferredDisplayIndex(PreferedDisplayIndex());
  FPopupListPicker->SetPlacementTarget(parent);
  FPopupListPicker->SetAbsoluteTargetRect(AbsoluteTargetRect());
  FPopupListPicker->SetParent(parent);

  // DoShow and DoHide follow the popup's own events, so a popup that closes without a call to Hide
  // is reported too.
  FPopupListPicker->OnPopup = [this](TObject*) { DoShow(); };
  FPopupListPicker->OnClosePopup = [this](TObject*) { DoHide(); };

  // The picker's own index is no pick.
  WithoutValueChanged([this] {
    if (FList.Count() > 0)
      FPopupListPicker->SetComboListValues(FList, ItemIndex());
    else
      FPopupListPicker->SetValues(&Values(), ItemIndex());
  });

  FPopupListPicker->SetDropDownCount(CountVisibleItems());
  FPopupListPicker->SetItemWidth(ItemWidth());

  // Under this style an item is as tall as the control it opens from, and the picker's item height
  // is not used.
  if (HasMetropolisUIStyle(parent))
    FPopupListPicker->SetItemHeight(parent->Height());
  else
    FPopupListPicker->SetItemHeight(ItemHeight());

  FPopupListPicker->ShowPicker();
}

void TifmxListPicker::Hide() { FPopupListPicker->ClosePicker(); }

bool TifmxListPicker::IsShown() const { return FPopupListPicker->IsOpen(); }

int TifmxListPicker::ItemsCount() const { return FPopupListPicker->ListBox()->Count(); }

TControl* TifmxListPicker::GetItems(int aIndex) const { return FPopupListPicker->ListBox()->ItemByIndex(aIndex); }

// --- Unit ----------------------------------------------------------------------------------------------

void uTifmxListPicker_Initialize() { TifmxListPicker::RegisterPickersService(); }

void uTifmxListPicker_Finalize() { TifmxListPicker::UnregisterPickersService(); }
