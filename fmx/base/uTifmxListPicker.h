// The framework's picker service: from the unit's start to its end it takes the platform's place
// in the registry of platform services, so every list picker the platform or the framework asks
// for is a TifmxListPicker, which shows the framework's drop-down list with plain strings or
// multi-column rows. Date-time pickers stay the platform's kind. Main thread only.
#pragma once

#include <functional>

#include "base/utils/uTiCollections.h"
#include "fmx/base/uTifmxComboList.h"
#include "platform/fmx/forms/FmxPickers.h"

class TifmxPopupListPicker;

class TifmxPickerService : public fmx::TPickerFactoryService {
 public:
  explicit TifmxPickerService(const IPtr<fmx::IFMXPickerService>& aSystemPickerService)
      : FSystemPickerService(aSystemPickerService) {}

  const IPtr<fmx::IFMXPickerService>& SystemPickerService() const { return FSystemPickerService; }

 protected:
  // A picker of the platform's date-time class, learned from the platform's service at the first
  // request (the layer's inert picker when there is no platform service).
  std::unique_ptr<fmx::TCustomDateTimePicker> DoCreateDateTimePicker() override;
  std::unique_ptr<fmx::TCustomListPicker> DoCreateListPicker() override;

 private:
  IPtr<fmx::IFMXPickerService> FSystemPickerService;
  fmx::TCustomDateTimePickerClass FSystemDatePickerClass = nullptr;
};

class TifmxListPicker : public fmx::TCustomListPicker {
 public:
  explicit TifmxListPicker(fmx::TPickerFactoryService* aPickerService);
  ~TifmxListPicker() override;

  // Puts the framework's service in the platform's place (once; again only after Unregister).
  static void RegisterPickersService();
  // Puts the platform's service back.
  static void UnregisterPickersService();

  // These three fire no value change: only a user's pick is one.
  // The rows to show instead of Values, with the current item index.
  void SetComboListValues(const TimList<TifmxComboMultiColumnListRow>& aList);
  // Plain strings: any rows given before are dropped.
  void SetValues(const TStrings& aValues) override;
  void SetItemIndex(int aIndex) override;

  void Show() override;
  void Hide() override;
  bool IsShown() const override;

  int ItemsCount() const;
  fmx::TControl* GetItems(int aIndex) const;
  TifmxPopupListPicker* PopupListPicker() const { return FPopupListPicker; }

 protected:
  void DoAbsoluteTargetRectChanged() override;

 private:
  void AttachValueChanged();
  // Runs aProc with the popup's value handler off, so the popup's own selection is no pick.
  void WithoutValueChanged(const std::function<void()>& aProc);

  TifmxPopupListPicker* FPopupListPicker;  // owned
  TimList<TifmxComboMultiColumnListRow> FList;
};

void uTifmxListPicker_Initialize();
void uTifmxListPicker_Finalize();
