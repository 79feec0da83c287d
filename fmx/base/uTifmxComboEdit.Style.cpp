/*
 * Drives the drop-down side of the combo edit: it hands the model's rows to a platform list
 * picker, turns arrow presses, keys and messages into opening, closing and choosing, and completes
 * typed text from the rows. The model's DroppedDown flag decides where an index lives: while it is
 * set, CurrentIndex and SetCurrentIndex work on the picker's highlight, otherwise on the model,
 * where a new index is committed by Change. Code that closes the list but keeps its choice must
 * read the index before closing and write it afterwards. The picker's hide event restores the
 * caret, whether the user or CloseDropDown closed the list.
 */
#include "fmx/base/uTifmxComboEdit.Style.h"

#include <vector>

#include "base/utils/uTqarnComboSetUp.h"
#include "fmx/base/uTifmxComboEdit.h"
#include "fmx/base/uTifmxListPicker.h"
#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/core/FmxPlatformServices.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysScope.h"
#include "platform/rtl/SysString.h"
#include "platform/rtl/SysStringList.h"

using fmx::TControl;
using fmx::Word;

namespace {

// The press count of the control's root; 0 outside a tree.
std::uint64_t PressCountOf(const TControl* aControl) {
  const fmx::TRoot* root = aControl ? aControl->Root() : nullptr;
  return root ? root->PressCount() : 0;
}

}  // namespace

TifmxStyledComboEdit::TifmxStyledComboEdit(fmx::TPresentedControl* aControl, TifmxComboEditModel* aModel)
    : TifmxStyledEdit(aControl, aModel), FModel(aModel) {
  IPtr<fmx::IFMXPickerService> service = fmx::TPlatformServices::Current().GetPlatformService<fmx::IFMXPickerService>();
  // Without a picker service FListPicker stays null. CanShowList then refuses to open, and the
  // other methods test the pointer before using it.
  if (!service) return;
  FListPicker = service->CreateListPicker();
  FListPicker->SetParent(this);
  FListPicker->OnValueChanged = [this](TObject* Sender, int aIndex) { ListPickerValueChanged(Sender, aIndex); };
  FListPicker->OnShow = [this](TObject* Sender) { ListPickerShow(Sender); };
  FListPicker->OnHide = [this](TObject* Sender) { ListPickerHide(Sender); };
}

TifmxStyledComboEdit::~TifmxStyledComboEdit() {
  // The list goes first: its closing must not reach a presentation half gone.
  if (FListPicker) {
    FListPicker->OnHide = nullptr;
    FListPicker->OnValueChanged = nullptr;
  }
  FListPicker.reset();
}

TifmxComboEdit* TifmxStyledComboEdit::ComboEdit() const { return dynamic_cast<TifmxComboEdit*>(PresentedControl()); }

// A missing control counts as destroying too, so late picker events stop before they touch the
// model.
bool TifmxStyledComboEdit::Destroying() const {
  const TControl* control = PresentedControl();
  return ComponentState().Contains(csDestroying) || !control || control->ComponentState().Contains(csDestroying);
}

// --- Style ---------------------------------------------------------------------------------------

void TifmxStyledComboEdit::ApplyStyle() {
  TifmxStyledEdit::ApplyStyle();
  if (auto* arrow = dynamic_cast<TControl*>(FindStyleResource(u"arrow"))) {
    FArrowButton = arrow;
    // The arrow takes the mouse itself, so its presses and hovering arrive at the handlers below
    // and not at the edit around it.
    arrow->SetHitTest(true);
    arrow->SetCursor(fmx::TCursor::crArrow);
    arrow->OnMouseDown = [this](TObject* Sender, fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y) {
      ArrowMouseDown(Sender, Button, Shift, X, Y);
    };
    arrow->OnMouseEnter = [this](TObject* Sender) { Common().SubcontrolMouseOver(Sender); };
    arrow->OnMouseLeave = [this](TObject* Sender) { Common().SubcontrolMouseOver(Sender); };
    // This platform reports no touch screen, so the arrow's touch target is never widened.
    UpdateArrowButton();
  }
  // The colour is read from the model here because a colour message that arrives while there is no
  // status shape paints nothing.
  if (auto* status = dynamic_cast<fmx::TRectangle*>(FindStyleResource(u"statusShape"))) {
    FStatusRect = status;
    status->Fill().SetColor(FModel->iStatusColour());
  }
}

// The handlers capture this presentation, so they are detached while the arrow can still be
// reached through FArrowButton; the base then frees the rest.
void TifmxStyledComboEdit::FreeStyle() {
  if (TControl* arrow = FArrowButton.Get()) {
    arrow->OnMouseDown = nullptr;
    arrow->OnMouseEnter = nullptr;
    arrow->OnMouseLeave = nullptr;
  }
  FArrowButton.Reset();
  FStatusRect.Reset();
  TifmxStyledEdit::FreeStyle();
}

// The arrow has its own hit test, so a pointer over it has to be counted here for the whole edit
// to look hovered.
bool TifmxStyledComboEdit::GetHovered() {
  if (TifmxStyledEdit::GetHovered()) return true;
  const TControl* arrow = FArrowButton.Get();
  return arrow && arrow->IsMouseOver();
}

void TifmxStyledComboEdit::UpdateArrowButton() {
  TControl* arrow = FArrowButton.Get();
  if (!arrow) return;
  arrow->SetVisible(TifmxEditCommon::ShouldShowArrowButton(FModel->ReadOnly(), PresentedControl()));
  const bool borderless = Common().Options().Borderless();
  // Borderless gives b = 1 and t = 0, a margin of 1 on all four sides; with a border b = 0 and t =
  // 8, so 8 at the top and 0 elsewhere.
  const float b = borderless ? 1 : 0, t = borderless ? 0 : 8;
  arrow->Margins().SetRect({b, b + t, b, b});
}

// --- Opening and closing ------------------------------------------------------------------------------

void TifmxStyledComboEdit::PrepareDropDown() {
  if (TifmxComboEdit* combo = ComboEdit()) combo->LoadList();
  FModel->SetDropDownCount(FModel->iComboBoxSetUp()->DropDownMaxRowCount());
  if (TControl* control = PresentedControl(); control && !control->IsFocused() && control->CanFocusNow())
    control->SetFocus();
}

void TifmxStyledComboEdit::FillListPicker() {
  if (!FListPicker) return;
  const TControl* control = PresentedControl();
  // An opening by mouse puts the list on the display under the pointer; an opening by key passes
  // -1, which names no display.
  const bool pressed = FPressed || (control && control->Pressed());
  FListPicker->SetPreferedDisplayIndex(pressed ? fmx::Screen->DisplayFromPoint(fmx::Platform().MousePos()).Index : -1);
  const TifmxComboMultiColumnList rows = FModel->ItemList();
  // The framework's own picker takes the rows with all their columns; another picker gets just the
  // display texts, in the same order, so an index means the same row in both.
  if (auto* framework = dynamic_cast<TifmxListPicker*>(FListPicker.get())) {
    framework->SetComboListValues(rows);
  } else {
    TStringList strings;
    for (const String& text : TifmxComboMultiColumnListHelper::Names(rows).ToArray()) strings.Add(text);
    FListPicker->SetValues(strings);
  }
  // Set after the rows, because it counts in the ItemList just handed over, the added row
  // included.
  FListPicker->SetItemIndex(FModel->ItemIndex());
  FListPicker->SetItemWidth(FModel->ItemWidth());
  FListPicker->SetCountVisibleItems(FModel->DropDownCount());
}

bool TifmxStyledComboEdit::CanShowList() const {
  // The list is open only while it shows: an empty one never opens.
  return FModel->Count() > 0 && FListPicker;
}

bool TifmxStyledComboEdit::ShowList() {
  if (!CanShowList()) return false;
  // Set before the picker shows, so an OnPopup handler already finds the list marked as open.
  FModel->SetDroppedDown(true);
  FillListPicker();
  FListPicker->Show();
  return true;
}

void TifmxStyledComboEdit::DropDown() {
  if (FModel->ReadOnly()) return;
  if (FModel->DroppedDown()) {
    // The call toggles; the list is loaded again all the same.
    CloseDropDown();
    PrepareDropDown();
    return;
  }
  PrepareDropDown();
  // Checked before the selection and caret are touched: with no rows nothing opens, and no hide
  // event would follow to bring the caret back.
  if (!CanShowList()) return;
  FModel->SetSelLength(0);
  FModel->Caret().SetVisible(false);
  ShowList();
}

void TifmxStyledComboEdit::CloseDropDown() {
  if (!FModel->DroppedDown()) return;
  // Cleared before Hide, so a call that comes back here from the hide event or an OnClosePopup
  // handler returns at once.
  FModel->SetDroppedDown(false);
  if (FListPicker && FListPicker->IsShown()) FListPicker->Hide();
}

void TifmxStyledComboEdit::CloseDropDownBeforeTabbing() {
  // Goes on when the text is empty or begins a cached row. Any other text stays as it is and is
  // not replaced by the highlighted row.
  if (!(FModel->FindMatch(FModel->Text(), true) >= 0 || FModel->Text().empty())) return;
  // Read while the list is open, this is the picker's highlight. After CloseDropDown the same
  // index goes to the model and is committed; read later, it would be the model's old row.
  const int index = CurrentIndex();
  CloseDropDown();
  SetCurrentIndex(index);
}

void TifmxStyledComboEdit::ArrowMouseDown(TObject* /*Sender*/, fmx::TMouseButton Button, fmx::TShiftState /*Shift*/,
                                          float /*X*/, float /*Y*/) {
  if (Button != fmx::TMouseButton::mbLeft) return;
  TControl* control = PresentedControl();
  if (control && control->CanFocusNow()) control->SetFocus();
  // This very press closed the open list (a press outside a list closes it first): the arrow
  // toggles, so it stays closed.
  if (!FModel->DroppedDown() && FClosedAtPress != 0 && FClosedAtPress == PressCountOf(control)) return;
  // Tells FillListPicker that the mouse opened the list; the scope puts the flag back even when
  // DropDown throws.
  const TValueScope<bool> pressed(FPressed, true);
  DropDown();
}

// --- The picker's events ---------------------------------------------------------------------------

void TifmxStyledComboEdit::ListPickerShow(TObject* /*Sender*/) {
  // While ListChanged shows the list again with new rows, the user's list never closed, so OnPopup
  // is not raised twice.
  if (FRefilling) return;
  if (FModel->OnPopup) FModel->OnPopup(PresentedControl());
}

void TifmxStyledComboEdit::ListPickerHide(TObject* /*Sender*/) {
  if (Destroying() || FRefilling) return;
  // Kept for ArrowMouseDown, which compares it with its own press to tell whether that press
  // closed the list.
  FClosedAtPress = PressCountOf(PresentedControl());
  // DisableNotify needs its EnableNotify on both ways out, hence the catch that enables and throws
  // again.
  FModel->DisableNotify();
  try {
    FModel->SetDroppedDown(false);
    FModel->SetCaretPosition(int(FModel->Text().size()));
  } catch (...) {
    FModel->EnableNotify();
    throw;
  }
  FModel->EnableNotify();
  // The caret moved while the presentation was not told.
  UpdateCaret();
  FModel->Caret().SetVisible(true);
  Repaint();
  if (FModel->OnClosePopup) FModel->OnClosePopup(PresentedControl());
}

void TifmxStyledComboEdit::ListPickerValueChanged(TObject* /*Sender*/, int AValueIndex) {
  if (FModel->ReadOnly()) return;
  // The list closes right after a pick: a list loaded meanwhile (by a change handler) is not
  // refilled under the row being released.
  const TValueScope<bool> picking(FPicking, true);
  // SetItemIndex does nothing when the row is already the current one, but Change below commits in
  // either case.
  FModel->SetItemIndex(AValueIndex);
  FModel->Change();
}

int TifmxStyledComboEdit::CurrentIndex() const {
  if (FModel->DroppedDown() && FListPicker) return FListPicker->ItemIndex();
  return FModel->ItemIndex();
}

void TifmxStyledComboEdit::SetCurrentIndex(int aIndex) {
  // With the list open just the highlight moves; the value follows when the list is closed with
  // Return or Tab.
  if (FModel->DroppedDown() && FListPicker) {
    FListPicker->SetItemIndex(aIndex);
    return;
  }
  if (aIndex == FModel->ItemIndex()) return;
  FModel->SetItemIndex(aIndex);
  FModel->Change();
}

void TifmxStyledComboEdit::SyncItemIndex() {
  const int index = FModel->ItemIndex();
  if (FListPicker) FListPicker->SetItemIndex(index);
  // With no row chosen the text is left alone, so a text the list does not know survives the
  // message.
  if (index < 0 || index >= FModel->Count()) return;
  FModel->SetText(FModel->ItemList().Items(index).DisplayText());
  FModel->SetCaretPosition(int(FModel->Text().size()));
  FModel->Caret().SetVisible(true);
  if (!FModel->ReadOnly()) FModel->SetSelection(0, int(FModel->Text().size()));
  Repaint();
}

void TifmxStyledComboEdit::ListChanged() {
  if (Destroying() || ComponentState().Contains(csLoading) || FPicking) return;
  if (FModel->DroppedDown() && FListPicker && FListPicker->IsShown()) {
    // An open list that has lost all its rows is closed, in keeping with CanShowList, which would
    // not open it.
    if (FModel->Count() == 0) {
      CloseDropDown();
    } else {
      // Shown again, the popup takes the new rows' size; for the user the list stayed open.
      const TValueScope<bool> refilling(FRefilling, true);
      FillListPicker();
      FListPicker->Show();
    }
  }
  // The value behind the text is looked up in the new rows; when no row has it, the text stays.
  const int index = FModel->ItemIndex();
  if (index >= 0 && index < FModel->Count()) FModel->SetText(FModel->ItemList().Items(index).DisplayText());
}

// --- Keys ------------------------------------------------------------------------------------------------

void TifmxStyledComboEdit::TypeWholeText(const String& aText) {
  FModel->SetSelection(0, int(FModel->Text().size()));
  if (aText.empty())
    FModel->DeleteText(0, int(FModel->Text().size()));
  else
    FModel->TypeText(aText);
}

// Offers the key to the edit's default handling, then to the list keys, then treats it as typing
// to be completed. A consumed key is set to 0 in both forms, so later handlers ignore it; a key
// left alone goes on to the edit.
void TifmxStyledComboEdit::KeyDown(Word& Key, Char& KeyChar, fmx::TShiftState Shift) {
  if (ApplyDefaultKeyDown(*FModel, Key, KeyChar, Shift)) return;
  // Read before HandleListKey can close the list, so Return commits the row highlighted at that
  // moment.
  int index = CurrentIndex();
  const TControl* control = PresentedControl();
  if (FModel->ReadOnly() || (control && !control->AbsoluteEnabled())) return;
  if (FModel->Count() > 0 && HandleListKey(Key, index)) {
    AfterListKey(index);
    Key = 0;
    KeyChar = 0;
    return;
  }
  // Only a character that types something: here the control keys carry their control characters
  // (Tab 9, Enter 13, Escape 27, Backspace 8), and those are keys, not typing.
  if (KeyChar < u' ' || KeyChar == 127) return;
  // Opens through ShowList and not DropDown, which would set the selection length to 0. The code
  // below needs that selection to tell typed text from completion.
  if (!FModel->DroppedDown() && FModel->Count() > 0) {
    PrepareDropDown();
    ShowList();
  }
  TifmxComboEdit* combo = ComboEdit();
  if (combo && !combo->iFilter()->IsValidChar(KeyChar)) {
    Key = 0;
    KeyChar = 0;
    return;
  }
  // What was typed: the text without the completion still selected at its end, and the key.
  const String& text = FModel->Text();
  const int selStart = FModel->SelStart(), selLength = FModel->SelLength();
  // With London shown and ndon selected, selStart is 2 and 2 + 4 equals 6, so the prefix is Lo and
  // typing n gives Lon.
  const bool tailSelected = selLength > 0 && selStart + selLength == int(text.size());
  const String prefix = tailSelected ? text.substr(0, size_t(selStart)) : text;
  const String typed = prefix + KeyChar;
  // Searches ItemList, added row included, so the row found can be used directly as an index for
  // Items and SetCurrentIndex.
  const int row =
      FindComboMatch(*FModel->iComboBoxSetUp(), TifmxComboMultiColumnListHelper::Names(FModel->ItemList()).ToArray(),
                     FModel->iFMTType(), FModel->iHeader(), typed, true);
  if (row < 0) {
    // Under the restriction an unknown start is refused; otherwise the edit types the key.
    if (FModel->iComboBoxSetUp()->RestrictToList()) {
      Key = 0;
      KeyChar = 0;
    }
    return;
  }
  const String completed = FModel->ItemList().Items(row).DisplayText();
  TypeWholeText(completed);
  // The completion is selected; the caret stands after what was typed.
  FModel->SetSelection(int(completed.size()), std::min(int(typed.size()), int(FModel->Text().size())));
  index = row;
  AfterListKey(index);
  Key = 0;
  KeyChar = 0;
}

// True means the key is used up and aIndex is the row to apply; false lets KeyDown go on. The
// caller makes sure there is at least one row, which the wrap-around below relies on.
bool TifmxStyledComboEdit::HandleListKey(Word Key, int& aIndex) {
  switch (Key) {
    case fmx::vk::Back: {
      if (!FModel->iComboBoxSetUp()->RestrictToList()) return false;
      const String& text = FModel->Text();
      const int length = int(text.size());
      const int selStart = FModel->SelStart(), selLength = FModel->SelLength();
      if (FModel->CaretPosition() == length || (selLength > 0 && selStart + selLength == length)) {
        // A restricted text only shrinks from its end: one more character goes back into the
        // selection, which the next key typed replaces.
        int start = selLength > 0 ? selStart : FModel->CaretPosition();
        // From London with the selection starting at 2, start becomes 1 and L stays. A surrogate
        // pair counts as one character and moves by 2, so it is not split. When start reaches 0,
        // or the caret is inside the text, the whole text is cleared below.
        start -= start >= 2 && IsLowSurrogate(text[size_t(start) - 1]) ? 2 : 1;
        if (start > 0) {
          FModel->SetSelection(length, start);
          return true;
        }
      }
      TypeWholeText(String());
      return false;
    }
    case fmx::vk::Return:
      CloseDropDown();
      return true;
    case fmx::vk::Escape: {
      TifmxComboEdit* combo = ComboEdit();
      if (combo) combo->SetiValue(combo->GetiInitialValue());
      CloseDropDown();
      FModel->SetSelection(0, int(FModel->Text().size()));
      // The restored value's own row: the list's highlight must not replace it afterwards.
      aIndex = FModel->ItemIndex();
      return true;
    }
    case fmx::vk::Up:
    case fmx::vk::Down: {
      const int count = FModel->Count();
      const int step = Key == fmx::vk::Up ? -1 : 1;
      if (FModel->DroppedDown()) {
        // Wraps at both ends: with 3 rows, Down from 2 gives 0 and Up from 0 gives 2. From -1,
        // Down gives 0 and Up gives 2.
        aIndex += step;
        if (aIndex < 0) aIndex = count - 1;
        if (aIndex >= count) aIndex = 0;
        TypeWholeText(FModel->ItemList().Items(aIndex).DisplayText());
        FModel->SetSelection(0, int(FModel->Text().size()));
      } else {
        DropDown();
        // The first press opens the list without moving from the current row; with no row chosen,
        // Down starts at the first and Up at the last.
        if (aIndex == -1 && count > 0) aIndex = Key == fmx::vk::Up ? count - 1 : 0;
      }
      return true;
    }
    default:
      return false;
  }
}

void TifmxStyledComboEdit::AfterListKey(int aIndex) { SetCurrentIndex(aIndex); }

// --- Input and messages -------------------------------------------------------------------------------

void TifmxStyledComboEdit::MouseWheel(fmx::TShiftState Shift, int WheelDelta, bool& Handled) {
  // With the list closed the wheel is not passed on and Handled stays as it came.
  if (FModel->DroppedDown()) TifmxStyledEdit::MouseWheel(Shift, WheelDelta, Handled);
}

// The first switch takes over messages completely: they return and the base does not see them, key
// presses included. The second runs after the base has handled the message, so the arrow is
// updated and the list closed on the state the base left.
void TifmxStyledComboEdit::ReceiveMessage(fmx::TMessageID id, std::any& value) {
  switch (id) {
    case fmx::PM_KEY_DOWN:
      // The pointer form of any_cast gives null for another type, so a message with an unexpected
      // payload is ignored instead of throwing.
      if (auto* const* key = std::any_cast<fmx::TPresentationKey*>(&value); key && *key)
        KeyDown((*key)->Key, (*key)->KeyChar, (*key)->Shift);
      return;
    case PM_COMBO_DROP_DOWN:
      DropDown();
      return;
    case PM_COMBO_CLOSE_DROP_DOWN:
      CloseDropDown();
      return;
    case MM_COMBO_STATUS_COLOUR_CHANGED:
      if (fmx::TRectangle* status = FStatusRect.Get())
        if (const auto* colour = std::any_cast<fmx::TAlphaColor>(&value)) status->Fill().SetColor(*colour);
      return;
    case MM_COMBO_ITEM_INDEX_CHANGED:
      SyncItemIndex();
      return;
    case MM_COMBO_ITEM_WIDTH_CHANGED:
      if (FListPicker) FListPicker->SetItemWidth(FModel->ItemWidth());
      return;
    case MM_COMBO_LIST_CHANGED:
      ListChanged();
      return;
    default:
      break;
  }
  TifmxStyledEdit::ReceiveMessage(id, value);
  switch (id) {
    case fmx::PM_ABSOLUTE_ENABLED_CHANGED:
    case fmx::MM_EDIT_READONLY_CHANGED:
    case MM_STYLE_OPTIONS_CHANGED:
      UpdateArrowButton();
      break;
    case fmx::PM_DO_EXIT:
      CloseDropDown();
      break;
    default:
      break;
  }
}

// --- Unit --------------------------------------------------------------------------------------------------

void uTifmxComboEditStyle_Initialize() {
  fmx::TPresentationProxyFactory::Register(
      ComboEditStyledPresentationName,
      [](fmx::TPresentedControl& aControl, fmx::TDataModel& aModel) -> fmx::TStyledPresentation* {
        auto* model = dynamic_cast<TifmxComboEditModel*>(&aModel);
        // A model of another kind gives null, since the presentation uses the combo's rows and
        // set-up throughout.
        return model ? Create<TifmxStyledComboEdit>(&aControl, model) : nullptr;
      });
}

void uTifmxComboEditStyle_Finalize() { fmx::TPresentationProxyFactory::Unregister(ComboEditStyledPresentationName); }
