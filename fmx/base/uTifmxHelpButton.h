// The small question-mark button of a control that has help: hovering it shows its target's hint
// beside the target; clicking it opens the help card in a popup, grown out of the hint bubble to
// its place beside the control. The help comes from the form-services provider, so without one
// the button has no help (and the edit look keeps it hidden). Main thread only.
#pragma once

#include "base/utils/iTypes.h"
#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiWeakComponentRef.h"
#include "fmx/base/uTiHintData.h"
#include "fmx/base/uTifmxButton.h"
#include "fmx/base/uTifmxHelpFrame.h"
#include "fmx/base/uTifmxHint.h"

class TifmxPopupPicker;

class TifmxHelpButton : public TifmxButton, public IiHasHintTarget {
 public:
  // Icon style, not focusable, hand cursor, the Help icon at 16, and the "Help Button"
  // calculation of the target's hint-data function.
  explicit TifmxHelpButton(TComponent* aOwner);
  ~TifmxHelpButton() override;

  // The documented control: the one assigned (nullptr once it is freed, or when nullptr was
  // assigned); the parent control while nothing was ever assigned. Reads are tracked.
  fmx::TControl* Target() const;
  void SetTarget(fmx::TControl* aValue);

  // IiHasHintTarget: Target.
  fmx::TControl* GetHintTarget() override { return Target(); }
  // The calculation gives a hint-data function.
  bool HasHelp();
  // The target's hint-data function (empty for none).
  TiHintDataFunc HintDataFunc();

  // The "en-CA" texts of the data: "Name|Title" with both, else the one there is; empty without.
  String GetHintString() const override;
  bool HasHint() const override { return !GetHintString().empty(); }

  // While open.
  TifmxPopupPicker* Popup() const { return FPopup; }
  TifmxHelpFrame* Frame() const;

 protected:
  fmx::TSizeF GetDefaultSize() const override { return {16, 16}; }
  // Closes an open card; else opens a fresh one for the target's data.
  void Click() override;
  // Escape without modifiers closes an open card (and is used up).
  void DialogKey(fmx::Word& Key, fmx::TShiftState Shift) override;
  // A press on the button closes an open card before the button sees it (a press outside a
  // popup closes it); the click that follows must not open the card again.
  void MouseDown(fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y) override;

 private:
  void PopupClosed(TObject* Sender);

  TiTracked<TiOption<TiWeakComponentRef<fmx::TControl>>> FTarget;
  IPtr<IiCalculated<TiHintDataFunc>> FDataCalc;
  TifmxPopupPicker* FPopup = nullptr;
  TiOption<TiWeakComponentRef<TifmxHelpFrame>> FFrame;
  std::uint64_t FClosedAtMs = 0;  // the platform clock when the card last closed
  bool FPressClosedCard = false;  // the press going on now closed the card
};
