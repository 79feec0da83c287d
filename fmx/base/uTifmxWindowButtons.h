// The minimise, maximise/restore and close buttons of a window without the system's frame, in a
// row whose width the control takes. Which buttons show follows the border icons of the form the
// control is in; the maximise button shows "Restore" while the form is maximised. Main thread
// only.
#pragma once

#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxLinearLayout.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/forms/FmxForms.h"

class TifmxWindowButtons : public fmx::TControl {
 public:
  explicit TifmxWindowButtons(TComponent* aOwner);

  // Minimise shows with biMinimize, maximise with biMaximize, close always. [] at first, while
  // all three show.
  fmx::TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(fmx::TBorderIcons aValue);
  // The window calls it after its state changed: takes the form's border icons over when they
  // differ (or were never taken), and brings the maximise button up to date.
  void WindowStateChanged();

  // The buttons, parts of the control.
  TifmxButton* MinimizeButton() const { return FMinimize; }
  TifmxButton* MaximizeButton() const { return FMaximize; }
  TifmxButton* CloseButton() const { return FClose; }

 protected:
  // The platform's, then the control takes the width of its row of buttons.
  void DoRealign() override;
  void Loaded() override;
  // Placed into another form or taken out of one.
  void DoRootChanged() override;

 private:
  // The form the buttons act on; nullptr outside one.
  fmx::TCommonCustomForm* Form() const;
  TifmxButton* AddButton(const char16_t* aName, TifmxIconName aIcon);
  // Restore while maximised or without a form, Maximize otherwise.
  void UpdateMaximizeButton();
  bool IsGoing() const { return ComponentState().Contains(csDestroying); }

  TifmxLinearLayout* FLayout = nullptr;
  TifmxButton* FMinimize = nullptr;
  TifmxButton* FMaximize = nullptr;
  TifmxButton* FClose = nullptr;
  fmx::TBorderIcons FBorderIcons;
  // Whether the buttons shown follow FBorderIcons yet: at first all three show, which the empty
  // set does not stand for, so the first set is applied even when it is empty.
  bool FBorderIconsApplied = false;
};
