// The framework's combo edit: the framework's edit with the combo model and its styled
// presentation, two list settings that load the visible and the hidden rows (from strings, pairs,
// string arrays, delimited text or rows), an item index and a status colour. The base form preloads
// its list and tells it of Enter-as-Tab; accessibility sees an expandable combo box whose children
// are the open list's rows. Its default look is built in code. Main thread only.
#pragma once

#include <vector>

#include "base/utils/iInterfaces.h"
#include "fmx/base/iInterfaces.Fmx.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxComboEdit.Model.h"
#include "fmx/base/uTifmxEdit.h"
#include "platform/rtl/SysGenerics.h"

class TifmxComboEdit;
class TifmxListPicker;

// Where one of the combo's row lists comes from; the list loaded last is what the combo fetches
// until the next load.
class TifmxComboEditListSettings : public TPersistent {
 public:
  TifmxComboEditListSettings(TifmxComboEdit* aComboEdit, bool aIsHiddenList);
  ~TifmxComboEditListSettings() override;
  // Sorted, LoadType and ValueListType.
  static const TPublishedClass& PublishedClass();

  TifmxComboEdit* ComboEdit() const { return FComboEdit; }
  bool IsHiddenList() const { return FIsHiddenList; }
  // By display text, ordinal and case-sensitive (the order of equal texts is not kept).
  bool Sorted() const { return FSorted; }
  void SetSorted(bool aValue) { FSorted = aValue; }
  TiLoadType LoadType() const { return FLoadType; }
  void SetLoadType(TiLoadType aValue) { FLoadType = aValue; }
  TiValueListType ValueListType() const { return FValueListType; }
  void SetValueListType(TiValueListType aValue) { FValueListType = aValue; }

  // The rows (sorted when Sorted) become what the combo's list function returns; the model fetches
  // them at its next LoadList.
  void LoadList(const TifmxComboMultiColumnList& aList);
  void LoadList(const std::vector<String>& aArray);
  void LoadList(const std::vector<TPair<String, String>>& aArray);
  void LoadList(const std::vector<std::vector<String>>& aArray);
  // One row per line (lines end at CR LF; empty lines are rows too): columns separated by "|", then
  // a Tab and the value ("Red|Rot<Tab>R").
  void LoadList(const String& aList);
  void ClearList();

  // The display text of the first row whose value is aValue (case-sensitive); empty when none.
  String GetMapName(const String& aValue) const;
  // The value of row aIndex of the combo's rows; ERangeError outside them.
  String GetMapValueByIndex(int aIndex) const;

 private:
  TifmxComboEdit* FComboEdit;
  const bool FIsHiddenList;
  bool FSorted = true;
  TiLoadType FLoadType = ltOnEnterAddTo;
  TiValueListType FValueListType = vltNone;
};

class TifmxComboEdit : public TifmxCustomEdit,
                       public IifmxAccessibleExpandCollapse,
                       public IifmxAccessibleContainer,
                       public IifmxHasAccessibleControlType,
                       public IqarnWillTabOnEnter,
                       public IqarnPreloadList,
                       public IifmxComboEditModelOwner {
 public:
  explicit TifmxComboEdit(TComponent* aOwner);
  ~TifmxComboEdit() override;
  // iList, iHiddenList, iComboBoxSetUp, iStatusColour and ItemIndex, after the edit's.
  static const TPublishedClass& PublishedClass();

  TifmxComboEditModel* Model() const { return FModel; }
  TifmxComboEditListSettings* iList() const { return FListSettings.get(); }
  TifmxComboEditListSettings* iHiddenList() const { return FHiddenListSettings.get(); }
  TqarnComboSetUp* iComboBoxSetUp() const { return FModel->iComboBoxSetUp(); }
  fmx::TAlphaColor iStatusColour() const { return FModel->iStatusColour(); }
  void SetiStatusColour(fmx::TAlphaColor aValue) { FModel->SetiStatusColour(aValue); }
  int ItemIndex() const { return FModel->ItemIndex(); }
  void SetItemIndex(int aValue) { FModel->SetItemIndex(aValue); }
  const TifmxComboListFunc& OnGetList() const { return FModel->OnGetList(); }
  void SetOnGetList(TifmxComboListFunc aValue) { FModel->SetOnGetList(std::move(aValue)); }
  const TifmxComboListFunc& OnGetHiddenList() const { return FModel->OnGetHiddenList(); }
  void SetOnGetHiddenList(TifmxComboListFunc aValue) { FModel->SetOnGetHiddenList(std::move(aValue)); }
  TNotifyEvent& OnPopup() { return FModel->OnPopup; }
  TNotifyEvent& OnClosePopup() { return FModel->OnClosePopup; }
  // The display texts and the values of the rows.
  TimList<String> Items() const;
  TimList<String> ItemValues() const;

  // Sent to the presentation: open (or close) the list, close it.
  void DropDown();
  void CloseDropDown();
  // The model fetches its rows.
  void LoadList();

  // The value of the row the text shows; written, it shows that value's row (or an added row), and
  // a Leading-aligned text shows its start.
  String GetiValue() override { return FModel->iValue(); }
  void SetiValue(const String& aValue) override;

  // --- IqarnPreloadList: only the lists that load themselves or map values ---
  void PreloadList() override;
  // --- IqarnWillTabOnEnter: Ctrl+Enter stops the list's auto-capitalisation from then on ---
  void WillTabOnEnter(const TShiftState& aShift) override;
  // --- IifmxComboEditModelOwner: after each change notification, for descendants ---
  void ModelChanged() override {}
  // --- Accessibility: a combo box whose children are the open list's rows ---
  TifmxAccessibleControlType GetAccessibleControlType() override { return TifmxAccessibleControlType::ComboBox; }
  int GetAccessibleChildCount() override;
  IPtr<IifmxAccessibleControl> GetAccessibleChild(int aIndex) override;
  int IndexOfAccessibleChild(const IPtr<IifmxAccessibleControl>& aControl) override;
  // 1 drops the list down, 0 closes it.
  void SetExpandCollapseState(int aState) override;
  int GetExpandCollapseState() override { return FModel->DroppedDown() ? 1 : 0; }

  // Without a StyleLookup: the shared look with the background, the buttons, the arrow, the status
  // bar, the outline and "content".
  fmx::TFmxObject* CreatePresentationStyle() override;

 protected:
  // Tab while focused: the open list's highlighted row is committed, the caret goes to the start.
  void DialogKey(fmx::Word& Key, fmx::TShiftState Shift) override;
  // The list loads first unless the field is read-only.
  void DoEnter() override;
  // "ifmxComboEdit-Styled".
  String DefinePresentationName() const override;

 private:
  // The open list's picker when it is the framework's; nullptr otherwise.
  TifmxListPicker* OpenListPicker() const;

  TifmxComboEditModel* FModel;
  std::unique_ptr<TifmxComboEditListSettings> FListSettings;
  std::unique_ptr<TifmxComboEditListSettings> FHiddenListSettings;
};

void uTifmxComboEdit_Initialize();
