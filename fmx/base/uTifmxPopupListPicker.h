// The framework's drop-down list: a popup picker holding a list box of plain strings or of
// multi-column rows whose cells are texts or icons. It is as high as a number of rows, measures
// its columns so every cell fits, selects the row under the mouse, reports a pick when the button
// is released over a row, and moves the selection with the arrow, Home and End keys. Main thread
// only.
//
// One owner frees the picker (the list picker that shows it, or the component given as its
// owner); a parent control never does: a parent that goes lets it go first, and an open picker
// closes when the control it opened for goes.
#pragma once

#include <functional>

#include "base/utils/uTiCollections.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxComboList.h"
#include "fmx/base/uTifmxPopupCommon.h"
#include "fmx/base/uTifmxStyleResources.h"
#include "platform/fmx/controls/FmxListBox.h"
#include "platform/rtl/SysStringList.h"

class TifmxLinearLayout;

// The cells of a row and the width of each column.
struct TifmxListBoxItemRow {
  TimList<TifmxComboListCell> Columns;
  TimList<float> Widths;
};

// A row of the list: its cells in the style's "contents" (texts as labels, icons), each as wide
// as its column; a row without cells shows the item's own text.
class TifmxListBoxItem : public TifmxResourceStyled<fmx::TListBoxItem>, public IifmxHasAccessibleInvoke {
 public:
  static constexpr float CellFontSize = 13;
  static constexpr float IconHeight = 18;

  explicit TifmxListBoxItem(TComponent* aOwner) : TifmxResourceStyled<fmx::TListBoxItem>(aOwner) {}

  fmx::TSizeF GetDefaultSize() const override { return {24, 24}; }
  const TifmxListBoxItemRow& Row() const { return FRow; }
  void SetRow(const TifmxListBoxItemRow& Value);

  // Selects this item in its list box.
  void AccessibleInvoke() override { SetIsSelected(true); }

 protected:
  String DefaultStyleResourceName() const override { return PickerListBoxItemStyleResource.RootStyle; }
  void ApplyStyle() override;
  void FreeStyle() override;

 private:
  fmx::TControl* FContents = nullptr;  // the style's "contents", while a style is applied
  TifmxListBoxItemRow FRow;
};

// The picker's list box; its accessible children are its items.
class TifmxPickerListBox : public fmx::TListBox, public IifmxAccessibleContainer {
 public:
  using fmx::TListBox::TListBox;

  int GetAccessibleChildCount() override { return Count(); }
  IPtr<IifmxAccessibleControl> GetAccessibleChild(int aIndex) override;
  int IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) override;

 protected:
  // A press shows where it is without reporting a change: the pick is the release.
  void MouseDown(fmx::TMouseButton aButton, fmx::TShiftState aShift, float X, float Y) override;
};

class TifmxPopupListPicker : public TifmxPopupPicker {
 public:
  using TOnValueChanged = std::function<void(TObject* Sender, int AValueIndex)>;
  static constexpr int DefaultDropDownCount = 8;
  // What a row takes beside its columns: the gap between two columns and the room around them.
  static constexpr float ColumnGap = 8;
  static constexpr float RowExtraWidth = 37;
  static constexpr float IconColumnWidth = 18;
  static constexpr float MeasureFontSize = 13;

  explicit TifmxPopupListPicker(TComponent* AOwner);

  TifmxPickerListBox* ListBox() const { return FListBox; }

  // AValues nullptr fails the assertion "Can not set values. Values is null".
  void SetValues(const TStrings* AValues, int AItemIndex);
  void SetComboListValues(const TimList<TifmxComboMultiColumnListRow>& aList, int aItemIndex);
  // 0: each row its own height; negative fails the assertion "Item height must to be great then 0".
  void SetItemHeight(float AHeight);
  int DropDownCount() const { return FDropDownCount; }
  // 0 means the default.
  void SetDropDownCount(int ACountItems);
  // 0: the measured width.
  float ItemWidth() const { return FItemWidth; }
  void SetItemWidth(float Value) { FItemWidth = Value < 0 ? 0 : Value; }
  int ItemIndex() const { return FListBox->ItemIndex(); }
  // Negative values become -1; the list box's change follows.
  void SetItemIndex(int Value);
  const TimList<float>& ColumnWidths() const { return FColumnWidths; }
  float CalcItemWidth() const { return FCalcItemWidth; }

  // Places the selected row as near the middle as the rows allow, then opens.
  void Popup(bool AShowModal = false) override;
  // The item shows at least partly in the list's visible area.
  bool IsItemVisible(const fmx::TListBoxItem* aItem) const;

  TOnValueChanged OnValueChanged;

 protected:
  // Tab, Enter and Escape close; End, Home, Left/Up and Right/Down move the selection.
  void DialogKey(fmx::Word& Key, fmx::TShiftState Shift) override;
  // Its own lifetime is its owner's business.
  bool FreedWithParent() const override { return false; }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void ListBoxChange(TObject* Sender);
  void ListBoxMouseMove(TObject* Sender, fmx::TShiftState Shift, float X, float Y);
  void ListBoxMouseUp(TObject* Sender, fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y);
  void UpdateItemColumnWidths(const TimList<TifmxComboMultiColumnListRow>& aRows);
  void UpdateSize();
  void SelectClamped(int aIndex);
  // Measures the rows, makes one item per row (with its cells when aCells), selects and sizes.
  void FillItems(const TimList<TifmxComboMultiColumnListRow>& aRows, bool aCells, int aItemIndex);
  // Watches the control the picker opens for, so it closes before that control goes.
  void WatchOpener(fmx::TControl* aControl);

  TifmxPickerListBox* FListBox;
  float FItemWidth = 0;
  int FDropDownCount = DefaultDropDownCount;
  TimList<TifmxComboMultiColumnListRow> FList;
  TimList<float> FColumnWidths;
  float FCalcItemWidth = 0;
  TComponent* FOpener = nullptr;  // linked by free notification while set
};

// The "TifmxPickerListBoxItemStyle" resource.
fmx::TFmxObject* MakeTifmxPickerListBoxItemStyle(TComponent* aOwner);

// Whether the control's style is meant for the Metro look ("[METROPOLISUI]" in its platform
// target): its list rows are then as high as the control and open over it.
bool HasMetropolisUIStyle(const fmx::TControl* aControl);

void uTifmxPopupListPicker_Initialize();
void uTifmxPopupListPicker_Finalize();
