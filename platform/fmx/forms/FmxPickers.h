// Pickers after the platform's FMX.Pickers: a list picker (a drop-down list of strings) and a
// date-time picker, made by the picker service registered in TPlatformServices under
// IFMXPickerService. The framework may put its own service there. A picker belongs to whoever
// asked the service for it.
//
// The layer's own service answers a list request with a popup holding a list box. It has no
// date-time picker of its own: a date-time request gets TInertDateTimePicker, which never shows,
// so code that asks for one (to learn its class, say) gets an object rather than nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysStringList.h"

namespace fmx {

class TCustomDateTimePicker;
class TCustomListPicker;
class TListBox;
class TPickerFactoryService;
class TPopup;

// The platform's class reference of date-time pickers: makes a picker of one class.
using TCustomDateTimePickerClass = TCustomDateTimePicker* (*)(TPickerFactoryService* pickerService);

struct IFMXPickerService : virtual IInterface {
  // Each returns a new picker the caller owns; never nullptr.
  virtual std::unique_ptr<TCustomDateTimePicker> CreateDateTimePicker() = 0;
  virtual std::unique_ptr<TCustomListPicker> CreateListPicker() = 0;
};

// The base of pickers: where it opens (the parent control and a target rectangle in the form's
// client units), and the show and hide notifications.
class TPicker : public TObject {
 public:
  explicit TPicker(TPickerFactoryService* pickerService) : fPickerService(pickerService) {}

  TPickerFactoryService* PickerService() const { return fPickerService; }
  // The control the picker opens for; nullptr once that control is gone.
  TControl* Parent() const { return fParent.Get(); }
  void SetParent(TControl* parent) { fParent = parent; }
  TRectF AbsoluteTargetRect() const { return fAbsoluteTargetRect; }
  // A different rectangle calls DoAbsoluteTargetRectChanged.
  void SetAbsoluteTargetRect(const TRectF& rect);
  // The display to open on; -1: the one the target lies on.
  int PreferedDisplayIndex() const { return fPreferedDisplayIndex; }
  void SetPreferedDisplayIndex(int index) { fPreferedDisplayIndex = index; }

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;

  TNotifyEvent OnShow, OnHide;

 protected:
  virtual void DoAbsoluteTargetRectChanged() {}
  // Raise OnShow and OnHide; a picker calls them when it opens and closes.
  void DoShow();
  void DoHide();

 private:
  TPickerFactoryService* fPickerService;
  TWeak<TControl> fParent;
  TRectF fAbsoluteTargetRect;
  int fPreferedDisplayIndex = -1;
};

class TCustomListPicker : public TPicker {
 public:
  using TOnValueChanged = std::function<void(TObject* sender, int valueIndex)>;
  static constexpr int DefaultCountVisibleItems = 8;

  using TPicker::TPicker;

  const TStrings& Values() const { return fValues; }
  virtual void SetValues(const TStrings& values) { fValues.Assign(const_cast<TStrings*>(&values)); }
  int ItemIndex() const { return fItemIndex; }
  virtual void SetItemIndex(int index) { fItemIndex = index; }
  // 0: as the picker decides.
  float ItemWidth() const { return fItemWidth; }
  void SetItemWidth(float width) { fItemWidth = width; }
  float ItemHeight() const { return fItemHeight; }
  void SetItemHeight(float height) { fItemHeight = height; }
  int CountVisibleItems() const { return fCountVisibleItems; }
  void SetCountVisibleItems(int count) { fCountVisibleItems = count; }

  // The user picked the value at that index.
  TOnValueChanged OnValueChanged;

 protected:
  // The user picked the value at `index`: it becomes the item index (without SetItemIndex),
  // then OnValueChanged.
  void DoItemChanged(int index) {
    fItemIndex = index;
    if (OnValueChanged) OnValueChanged(this, index);
  }

 private:
  TStringList fValues;
  int fItemIndex = -1;
  float fItemWidth = 0;
  float fItemHeight = 0;
  int fCountVisibleItems = DefaultCountVisibleItems;
};

class TCustomDateTimePicker : public TPicker {
 public:
  using TPicker::TPicker;
  // The class of this picker, to make more of its kind.
  virtual TCustomDateTimePickerClass PickerClass() const = 0;
};

// The date-time picker of a platform without one: it never shows.
class TInertDateTimePicker final : public TCustomDateTimePicker {
 public:
  using TCustomDateTimePicker::TCustomDateTimePicker;
  TCustomDateTimePickerClass PickerClass() const override;
  void Show() override {}
  void Hide() override {}
  bool IsShown() const override { return false; }
};

// The base of picker services; the defaults are the layer's own pickers.
class TPickerFactoryService : public TInterfacedObject, public IFMXPickerService {
 public:
  std::unique_ptr<TCustomDateTimePicker> CreateDateTimePicker() final;
  std::unique_ptr<TCustomListPicker> CreateListPicker() final;

 protected:
  // A TInertDateTimePicker.
  virtual std::unique_ptr<TCustomDateTimePicker> DoCreateDateTimePicker();
  // A TPopupListPicker.
  virtual std::unique_ptr<TCustomListPicker> DoCreateListPicker();
};

// The registry takes in a TPickerFactoryService the first time it is asked for the picker service.
template <>
struct TLayerPlatformService<IFMXPickerService> {
  static IPtr<IInterface> Create();
};

// The layer's list picker: a popup below the parent control (or at the target rectangle) with a
// list box of the values, CountVisibleItems rows high and at least as wide as the parent. A click
// on a row picks it and closes the popup.
class TPopupListPicker : public TCustomListPicker {
 public:
  explicit TPopupListPicker(TPickerFactoryService* pickerService);
  ~TPopupListPicker() override;

  void Show() override;
  void Hide() override;
  bool IsShown() const override;
  // The popup's list, for a look at what it shows.
  TListBox* ListBox() const { return fListBox; }

 private:
  // Never parented: the popup places itself against the parent control, so no control frees it.
  TPopup* fPopup;
  TListBox* fListBox;  // owned by the popup
};

}  // namespace fmx

DECLARE_INTERFACE_GUID(fmx::IFMXPickerService, "{8D3F9A26-C7B1-4E5C-9A31-5F0B2E7D4C18}", u"IFMXPickerService");
