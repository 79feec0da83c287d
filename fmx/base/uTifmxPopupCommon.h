// The framework's popups: TifmxPopupForm, the borderless transparent form a popup floats in,
// which closes (later, from the main-thread queue) when it loses activation, counts as user
// activity, is hooked as the framework's windows are and takes part in accessibility;
// TifmxPopupPicker, the base popup that opens in one and places itself by an absolute target
// rectangle; and the drop shadow every floating surface of the framework carries. Main thread
// only.
#pragma once

#include <functional>

#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uxfrmBase.Win.h"
#include "platform/fmx/controls/FmxEffects.h"
#include "platform/fmx/forms/FmxPopups.h"

class TifmxPopupForm : public fmx::TCustomPopupForm, public IxfrmBaseWin, public IifmxAccessibleForm {
 public:
  TifmxPopupForm(TComponent* aOwner, fmx::TStyleBook* aStyleBook, fmx::TControl* aPlacementTarget, bool AutoFree);
  // The hook goes before the window does.
  void BeforeDestruction() override;

  // The owner the form was made with.
  TComponent* Opener() const { return FOpener.Get(); }
  bool CloseOnDeactivate() const { return FCloseOnDeactivate; }
  void SetCloseOnDeactivate(bool aValue) { FCloseOnDeactivate = aValue; }

  // Normal form style, transparency on, padding 12 on every side (room for the shadow).
  void ApplyTransparencyProps() override;
  // Shows aControl, with the shared shadow and at its own size, placed against aRect (screen
  // pixels) on the display that holds aRect.
  void ShowControlAtRect(fmx::TControl* aControl, const fmx::TRectF& aRect);
  // Runs aProc; deactivations while it runs do not close the form, also when it raises.
  void WithoutAutoClose(const std::function<void()>& aProc);

  // --- IxfrmBaseWin: no minimum size and no custom frame; the notifications are ignored ---
  fmx::TControl* ObjectAtPoint(fmx::TPointF aScreenPoint) override;
  fmx::TSize GetMinimumSize() override { return {0, 0}; }
  void DpiChanged(int /*aNewDpi*/) override {}
  bool UsesCustomFrame() override { return false; }
  void WorkAreaChanged() override {}

  // --- IifmxAccessibleForm, answered by the form's accessible-controls object ---
  IPtr<IifmxAccessibleControl> CreateAccessibleControl(fmx::TControl* aControl,
                                                       const IPtr<IifmxAccessibleControl>& aParent) override;
  IPtr<IifmxAccessibleControl> GetAccessibleControl(fmx::TControl* aControl) override;

 protected:
  // The framework's window hook is on the form's window while it has one.
  void CreateHandle() override;
  void DestroyHandle() override;
  // OnShow; then, with CloseOnDeactivate, OnDeactivate becomes the form's own handler.
  void DoShow() override;
  // Each notes user activity first.
  void MouseDown(fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y) override;
  void MouseMove(fmx::TShiftState Shift, float X, float Y) override;
  void KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override;

 private:
  // Queues Close, unless automatic closing is off or suppressed; a form freed before the queue
  // runs is left alone.
  void DeactivateHandler(TObject* Sender);

  TWeak<TComponent> FOpener;
  int FDisableAutoClose = 0;
  bool FCloseOnDeactivate = true;
  IPtr<IifmxAccessibleForm> FA11yFormControls;
};

// The framework's base popup: opens in a TifmxPopupForm that leaves closing to it, never modal,
// as transparent as its parent, closed by Tab, Enter and Escape, and without a parent once
// closed.
class TifmxPopupPicker : public fmx::TPopup {
 public:
  // No placement target, placement Bottom, not stored, no parent, locked, 186 × 166, dragged
  // with its parent.
  explicit TifmxPopupPicker(TComponent* AOwner);

  // The parent's opacity first (when the parent is a control); then opens, never modally.
  void Popup(bool AShowModal = false) override;
  // Closes an open picker first, so every showing places and sizes it anew.
  void ShowPicker();
  void ClosePicker();
  // In form client units: the placement rectangle becomes this rectangle moved to its top-left
  // corner in the parent control's units, or without a parent control on the screen (through
  // the active form); an empty one makes it (0, 0, 0, 0).
  void SetAbsoluteTargetRect(const fmx::TRectF& Value);

 protected:
  // Tab, Enter and Escape close the picker; the key goes on.
  void DialogKey(fmx::Word& Key, fmx::TShiftState Shift) override;
  // None: the picker's content is what is added to it.
  fmx::TFmxObject* GetStyleObject() override { return nullptr; }
  // Then no parent.
  void DoClosePopup() override;
  // A TifmxPopupForm owned by the picker, with its style book (else its form's), its placement
  // target, freeing itself, not closing on deactivation.
  fmx::TCustomPopupForm* CreatePopupForm() override;
};

// The drop shadow of the framework's floating surfaces: a new shadow effect owned by and put in
// aControl, not stored: direction 90, distance 3, opacity 0.22, softness 0.25, black.
fmx::TShadowEffect* CreatePopupShadow(fmx::TControl* aControl);

// The help button's popup: a picker owned by aButton (the help button), not stored, locked,
// dragged with its parent, 200 × 200, with the shared shadow.
TifmxPopupPicker* CreateHelpPopup(fmx::TControl* aButton);
