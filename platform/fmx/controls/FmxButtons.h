// Buttons after the platform's FMX.StdCtrls: TCustomButton with its pressed state, modal result
// and default/cancel keys; TButton; TSpeedButton, which never takes the focus. The default look
// is the "buttonstyle" style: a rounded "background" rectangle whose colours follow the mouse
// and the press, a "focus" ring along its edge while the button has the focus, and a centred
// "text". Style parts the control reads: "background", "text", "glyphstyle" (a glyph, kept
// hidden: the buttons here show no images) and "iconlayout".
#pragma once

#include "platform/fmx/controls/FmxTextControl.h"

namespace fmx {

class TCustomButton : public TTextControl {
 public:
  explicit TCustomButton(TComponent* owner);

  // A button that stays pressed toggles IsPressed at every click; turning StaysPressed off
  // releases it.
  bool StaysPressed() const { return fStaysPressed; }
  void SetStaysPressed(bool staysPressed);
  // True while the left button is held on the button, or while a button that stays pressed is
  // pressed, or after SetIsPressed(true). A change starts the "IsPressed" trigger.
  bool IsPressed() const;
  virtual void SetIsPressed(bool pressed);
  // A click sets it as the root's (the form's) modal result unless it is mrNone.
  TModalResult ModalResult() const { return fModalResult; }
  void SetModalResult(TModalResult result) { fModalResult = result; }
  // Return (Default) or Escape (Cancel) left unhandled by the focused control clicks the button.
  bool Default() const { return fDefault; }
  void SetDefault(bool value) { fDefault = value; }
  bool Cancel() const { return fCancel; }
  void SetCancel(bool value) { fCancel = value; }

  // "IsPressed" answers IsPressed, else the control's states.
  std::optional<bool> TriggerState(const String& name) const override;

 protected:
  // Toggles a button that stays pressed, raises OnClick, then hands the modal result to the root.
  void Click() override;
  // Return or Space clicks the focused button.
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  void DialogKey(Word& key, TShiftState shift) override;
  void ApplyStyle() override;
  String ParentClassStyleLookupName() const override { return u"buttonstyle"; }
  TSizeF GetDefaultSize() const override { return {80, 22}; }

 private:
  bool fStaysPressed = false;
  bool fIsPressed = false;
  TModalResult fModalResult = mrNone;
  bool fDefault = false;
  bool fCancel = false;
};

class TButton : public TCustomButton {
 public:
  explicit TButton(TComponent* owner) : TCustomButton(owner) {}
};

// Takes no focus (a click leaves the focus where it was), as on the platform; styled by
// "speedbuttonstyle" when one is registered, else by "buttonstyle".
class TSpeedButton : public TCustomButton {
 public:
  explicit TSpeedButton(TComponent* owner);
};

// The default "buttonstyle" tree.
TFmxObject* MakeButtonStyle(TComponent* owner);
// The "text" part of a button's look, a child of `parent`: client-aligned, centred both ways, on
// one line, trimmed at a character; no margins.
TText* AddButtonText(TComponent* owner, TFmxObject* parent);

}  // namespace fmx
