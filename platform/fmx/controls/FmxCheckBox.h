// TCheckBox after the platform's FMX.StdCtrls: a checked state that a click or Space toggles and
// that OnChange reports for every real change, the program's writes included. The default look
// is "checkboxstyle": a "background" box holding a "check" mark that an opacity animation shows
// while "IsChecked" holds, a "focus" ring round the box while the box has the focus, and the
// "text" beside it.
#pragma once

#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx {

class TCheckBox : public TTextControl {
 public:
  explicit TCheckBox(TComponent* owner);
  // Publishes IsChecked, after the text control's properties.
  static const TPublishedClass& PublishedClass();

  bool IsChecked() const { return fIsChecked; }
  // Silent on an equal value; a change starts the "IsChecked" trigger, repaints and raises
  // OnChange (through DoChange), whoever made it.
  virtual void SetIsChecked(bool checked);

  // "IsChecked" answers IsChecked, else the control's states.
  std::optional<bool> TriggerState(const String& name) const override;

  TNotifyEvent OnChange;

 protected:
  // Raises OnChange.
  virtual void DoChange();
  // Toggles (while enabled), then raises OnClick.
  void Click() override;
  // Space toggles the focused box.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  String ParentClassStyleLookupName() const override { return u"checkboxstyle"; }
  TSizeF GetDefaultSize() const override { return {120, 19}; }

 private:
  bool fIsChecked = false;
};

// The default "checkboxstyle" tree.
TFmxObject* MakeCheckBoxStyle(TComponent* owner);

}  // namespace fmx
