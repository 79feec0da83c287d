// The styled presentation of the framework's combo edit: the edit's presentation with a drop-down
// arrow, a thin status bar along the bottom and the drop-down list, a list picker from the
// platform's picker service. It opens and closes the list, completes typed text from the rows,
// moves through the rows with Up and Down (wrapping around), and closes the list with Enter,
// Escape, Tab, leaving the field and a press outside it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "fmx/base/uTifmxComboEdit.Model.h"
#include "fmx/base/uTifmxEdit.Style.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/forms/FmxPickers.h"

class TifmxComboEdit;

// The name the presentation is registered under for the styled control type.
inline const String ComboEditStyledPresentationName = u"ifmxComboEdit-Styled";

// What the control sends its presentation: open (or close) the list, close it.
inline constexpr fmx::TMessageID PM_COMBO_DROP_DOWN = 4101;
inline constexpr fmx::TMessageID PM_COMBO_CLOSE_DROP_DOWN = 4102;

class TifmxStyledComboEdit : public TifmxStyledEdit {
 public:
  TifmxStyledComboEdit(fmx::TPresentedControl* aControl, TifmxComboEditModel* aModel);
  ~TifmxStyledComboEdit() override;

  TifmxComboEditModel* Model() const { return FModel; }
  // nullptr when the platform offers no picker service.
  fmx::TCustomListPicker* ListPicker() const { return FListPicker.get(); }
  // The style's "arrow" and "statusShape" while a style is applied.
  fmx::TControl* ArrowButton() const { return FArrowButton.Get(); }
  fmx::TRectangle* StatusRect() const { return FStatusRect.Get(); }

  // Opens the list (closes it when it is open); nothing for a read-only model. The list shows only
  // when it has rows.
  void DropDown();
  void CloseDropDown();
  // On Tab: when the text names a row (or is empty), the row highlighted in the open list becomes
  // the value.
  void CloseDropDownBeforeTabbing();

  void ReceiveMessage(fmx::TMessageID id, std::any& value) override;
  // Or the arrow is under the mouse.
  bool GetHovered() override;

 protected:
  // While the list is open only; with the list closed the wheel does nothing here.
  void MouseWheel(fmx::TShiftState Shift, int WheelDelta, bool& Handled) override;
  // The list keys, typing with completion and the list's opening; a key left untouched goes on to
  // the edit's own handling.
  void KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override;
  void ApplyStyle() override;
  void FreeStyle() override;

 private:
  TifmxComboEdit* ComboEdit() const;
  // The control's list settings load the rows, the row count follows the set-up, the control takes
  // the focus.
  void PrepareDropDown();
  void FillListPicker();
  // There are rows and a picker to show them.
  bool CanShowList() const;
  // Fills and shows the list when it can; false when it did not.
  bool ShowList();
  void UpdateArrowButton();
  void ArrowMouseDown(TObject* Sender, fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y);
  void ListPickerValueChanged(TObject* Sender, int AValueIndex);
  void ListPickerShow(TObject* Sender);
  void ListPickerHide(TObject* Sender);
  // The picker's index while the list is open, else the model's.
  int CurrentIndex() const;
  void SetCurrentIndex(int aIndex);
  void SyncItemIndex();
  // The list changed while open: it shows the new rows at once.
  void ListChanged();
  bool HandleListKey(fmx::Word Key, int& aIndex);
  void AfterListKey(int aIndex);
  // Replaces the text as typing would (a user change, committed when the field is left).
  void TypeWholeText(const String& aText);
  bool Destroying() const;

  TifmxComboEditModel* FModel;
  std::unique_ptr<fmx::TCustomListPicker> FListPicker;
  TWeak<fmx::TControl> FArrowButton;
  TWeak<fmx::TRectangle> FStatusRect;
  // Set while the arrow's press opens the list, so it opens on the display under the mouse.
  bool FPressed = false;
  // Set while a pick is reported, and while the open list is shown again with new rows.
  bool FPicking = false;
  bool FRefilling = false;
  // The press of the control's root during which the list last closed: a press on the arrow that
  // closed the open list (as a press outside it) does not open it again.
  std::uint64_t FClosedAtPress = 0;
};

void uTifmxComboEditStyle_Initialize();
void uTifmxComboEditStyle_Finalize();
