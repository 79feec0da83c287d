/*
 * Shows controls in floating forms and decides when those forms close. A form shown on its own
 * closes itself through DeactivateHandler, while one made by TifmxPopupPicker::CreatePopupForm has
 * that switched off and follows the picker's open state. The form's window hook is tied to its
 * handle, going on after creation and coming off before destruction. A picker loses its parent on
 * closing, so a caller sets the parent again before a showing that depends on it.
 */
#include "fmx/base/uTifmxPopupCommon.h"

#include "base/utils/uTiActivityManager.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysThreads.h"

using namespace fmx;

// --- TifmxPopupForm --------------------------------------------------------------------------

TifmxPopupForm::TifmxPopupForm(TComponent* aOwner, TStyleBook* aStyleBook, TControl* aPlacementTarget, bool AutoFree)
    : TCustomPopupForm(aOwner, aStyleBook, aPlacementTarget, AutoFree),
      FOpener(aOwner),
      FA11yFormControls(MakeInterfaced<IifmxAccessibleForm, TifmxAccessibleFormControls>()) {}

void TifmxPopupForm::BeforeDestruction() {
  if (HandleAllocated()) RemoveFormHook(Handle());
  TCustomPopupForm::BeforeDestruction();
}

void TifmxPopupForm::CreateHandle() {
  TCustomPopupForm::CreateHandle();
  // The hook needs a window, so it follows the inherited call and is skipped when that left no
  // handle; DestroyHandle takes the two steps in reverse order.
  if (HandleAllocated()) InstallFormHook(Handle(), this);
}

void TifmxPopupForm::DestroyHandle() {
  if (HandleAllocated()) RemoveFormHook(Handle());
  TCustomPopupForm::DestroyHandle();
}

void TifmxPopupForm::ApplyTransparencyProps() {
  SetFormStyle(TFormStyle::Normal);
  SetTransparency(true);
  Padding().SetRect({12, 12, 12, 12});
}

void TifmxPopupForm::ShowControlAtRect(TControl* aControl, const TRectF& aRect) {
  ApplyTransparencyProps();
  SetPreferredDisplayIndex(Screen->DisplayFromRect(aRect.Round()).Index);
  SetPlacementRectangle(aRect);
  CreatePopupShadow(aControl);
  SetSize(aControl->BoundsRect().Size());
  SetContentControl(aControl);
  Show();
}

// A counter rather than a flag lets calls nest: an inner call raises it from 1 to 2 and back to 1,
// so the outer one still suppresses closing. Only deactivations that arrive during aProc are
// dropped; a Close queued earlier still runs, because the queued step does not look at the
// counter.
void TifmxPopupForm::WithoutAutoClose(const std::function<void()>& aProc) {
  ++FDisableAutoClose;
  try {
    aProc();
  } catch (...) {
    --FDisableAutoClose;
    throw;
  }
  --FDisableAutoClose;
}

void TifmxPopupForm::DoShow() {
  TCustomPopupForm::DoShow();
  // This replaces any OnDeactivate set before. The flag is read here and again in the handler, so
  // clearing it while the form is shown takes effect, but setting it then installs nothing until
  // the next DoShow.
  if (FCloseOnDeactivate) OnDeactivate = [this](TObject* Sender) { DeactivateHandler(Sender); };
}

void TifmxPopupForm::DeactivateHandler(TObject* /*Sender*/) {
  if (!FCloseOnDeactivate || FDisableAutoClose != 0) return;
  // After the event that deactivated the form, never inside it.
  TWeak<TifmxPopupForm> self(this);
  // ForceQueue defers even on the main thread, where Queue would run the step at once. The weak
  // reference gives null if the form is freed meanwhile.
  TThread::ForceQueue([self] {
    if (TifmxPopupForm* form = self.Get()) form->Close();
  });
}

void TifmxPopupForm::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
  NoteUserActivity();
  TCustomPopupForm::MouseDown(Button, Shift, X, Y);
}

void TifmxPopupForm::MouseMove(TShiftState Shift, float X, float Y) {
  NoteUserActivity();
  TCustomPopupForm::MouseMove(Shift, X, Y);
}

void TifmxPopupForm::KeyDown(Word& Key, Char& KeyChar, TShiftState Shift) {
  NoteUserActivity();
  TCustomPopupForm::KeyDown(Key, KeyChar, Shift);
}

TControl* TifmxPopupForm::ObjectAtPoint(TPointF aScreenPoint) { return TCustomPopupForm::ObjectAtPoint(aScreenPoint); }

IPtr<IifmxAccessibleControl> TifmxPopupForm::CreateAccessibleControl(TControl* aControl,
                                                                     const IPtr<IifmxAccessibleControl>& aParent) {
  return FA11yFormControls->CreateAccessibleControl(aControl, aParent);
}

IPtr<IifmxAccessibleControl> TifmxPopupForm::GetAccessibleControl(TControl* aControl) {
  return FA11yFormControls->GetAccessibleControl(aControl);
}

// --- TifmxPopupPicker ------------------------------------------------------------------------

TifmxPopupPicker::TifmxPopupPicker(TComponent* AOwner) : TPopup(AOwner) {
  SetPlacementTarget(nullptr);
  SetPlacement(TPlacement::Bottom);
  SetStored(false);
  SetParent(nullptr);
  SetLocked(true);
  SetSize({186, 166});
  SetDragWithParent(true);
}

TCustomPopupForm* TifmxPopupPicker::CreatePopupForm() {
  TStyleBook* book = StyleBook();
  if (!book && Root()) book = Root()->StyleBook();
  auto* form = Create<TifmxPopupForm>(this, book, PlacementTarget(), true);
  form->SetCloseOnDeactivate(false);  // the popup closes itself
  return form;
}

void TifmxPopupPicker::Popup(bool /*AShowModal*/) {
  // Copied once per opening; later changes to the parent's opacity do not reach an open popup.
  if (auto* parent = dynamic_cast<TControl*>(Parent())) SetOpacity(parent->Opacity());
  TPopup::Popup(false);
}

void TifmxPopupPicker::DialogKey(Word& Key, TShiftState Shift) {
  TPopup::DialogKey(Key, Shift);
  // The key is tested after the inherited call, which gets it by reference: if that call sets it
  // to 0, the popup stays open.
  if (Key == vk::Tab || Key == vk::Return || Key == vk::Escape) ClosePopup();
}

void TifmxPopupPicker::DoClosePopup() {
  TPopup::DoClosePopup();
  SetParent(nullptr);
}

void TifmxPopupPicker::ShowPicker() {
  if (IsOpen()) SetIsOpen(false);
  SetIsOpen(true);
}

void TifmxPopupPicker::ClosePicker() { SetIsOpen(false); }

void TifmxPopupPicker::SetAbsoluteTargetRect(const TRectF& Value) {
  if (Value.IsEmpty()) {
    SetPlacementRectangle({0, 0, 0, 0});
    return;
  }
  // Only the corner is converted; width and height pass through unchanged. With an unscaled parent
  // at absolute (100, 50), a 80 × 20 target at (120, 80) becomes a 80 × 20 rectangle at (20, 30).
  // Set the parent first, since it selects the conversion; with neither parent nor active form the
  // corner stays as given.
  TPointF topLeft = Value.TopLeft();
  if (TControl* parent = ParentControl())
    topLeft = parent->AbsoluteToLocal(topLeft);
  else if (TCommonCustomForm* form = Screen->ActiveForm())
    topLeft = form->ClientToScreen(topLeft);
  SetPlacementRectangle({topLeft, Value.Width(), Value.Height()});
}

// --- The shared shadow -----------------------------------------------------------------------

TShadowEffect* CreatePopupShadow(TControl* aControl) {
  // Each call adds another effect without looking for an existing one.
  auto* shadow = Create<TShadowEffect>(aControl);
  shadow->SetStored(false);
  shadow->SetDirection(90);
  shadow->SetDistance(3);
  shadow->SetOpacity(0.22f);
  shadow->SetSoftness(0.25f);
  shadow->SetShadowColor(TAlphaColors::Black);
  shadow->SetParent(aControl);
  return shadow;
}

TifmxPopupPicker* CreateHelpPopup(TControl* aButton) {
  auto* popup = Create<TifmxPopupPicker>(aButton);
  popup->SetStored(false);
  popup->SetLocked(true);
  popup->SetDragWithParent(true);
  popup->SetSize({200, 200});
  CreatePopupShadow(popup);
  return popup;
}
