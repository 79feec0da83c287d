// The text caret after the platform's TCaret: where the caret of a text control stands (Pos and
// Size in the control's units), its colour and whether it shows, and the flasher, the control
// that draws it. The flasher is made by a program-wide factory (the framework registers its
// own); the default one, TCaretRectangle, paints a solid rectangle and blinks with a timer,
// always starting a move in the visible phase so that typing never hides the caret.
#pragma once

#include <functional>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysInterfaces.h"
#include "platform/rtl/SysObjects.h"

namespace fmx {

class TCaret;
class TTimer;

// What a flasher answers, so that code above the layer tells the control that draws a caret
// from the controls a user sees. A flasher a factory makes should answer it; TCaretRectangle does.
struct IFlasher : virtual IInterface {};

// Makes the flasher of a caret: a control the caret places in its control (as a child, not
// stored, locked, not hit-testable) and shows or hides.
using TFlasherFactory = std::function<TControl*(TCaret&)>;

class TCaret : public TPersistent {
 public:
  // The width of a caret whose Size was not set.
  static constexpr float DefaultWidth = 1;

  // `control` is the text control the caret stands in; the flasher becomes its child.
  explicit TCaret(TControl* control);
  ~TCaret() override;
  TCaret(const TCaret&) = delete;
  TCaret& operator=(const TCaret&) = delete;

  TControl* Control() const { return fControl; }
  TPersistent* GetOwner() override { return fControl; }

  // The caret's top-left corner and size, in the control's units.
  TPointF Pos() const { return fPos; }
  void SetPos(TPointF pos);
  TSizeF Size() const { return fSize; }
  void SetSize(TSizeF size);
  // Null (the default) paints in DefaultColor, which the text control sets to its text colour.
  TAlphaColor Color() const { return fColor; }
  void SetColor(TAlphaColor color);
  TAlphaColor DefaultColor() const { return fDefaultColor; }
  void SetDefaultColor(TAlphaColor color);
  TAlphaColor DisplayColor() const;
  // Whether the caret may show at all (true by default).
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);
  // A read-only caret is not shown.
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool readOnly);
  // Milliseconds of one blink phase: the platform's caret blink time unless set; 0 is steady.
  int Interval() const;
  void SetInterval(int ms);

  // The text control shows the caret while it has the focus and hides it when it leaves.
  void Show();
  void Hide();
  bool Shown() const { return fShown; }
  // Shown, visible and not read-only.
  bool CanShow() const { return fShown && fVisible && !fReadOnly; }
  bool Displayed() const { return CanShow() && fControl && !fObscured; }
  // A caret its control has scrolled out of view hides until it is in view again.
  bool Obscured() const { return fObscured; }
  void SetObscured(bool obscured);

  // Brings the flasher up to date (bounds, visibility) and starts its visible phase again: the
  // text control calls it after every edit, also one that left the caret where it was.
  void UpdateFlasher();
  // The flasher, made when first asked for or first displayed; nullptr without a control.
  TControl* Flasher();

  // The factory later carets make their flashers with; an empty one gives TCaretRectangle.
  static void SetFlasherFactory(TFlasherFactory factory);
  static const TFlasherFactory& FlasherFactory();

 private:
  void Changed();

  TControl* fControl;
  TWeak<TControl> fFlasher;
  TPointF fPos;
  TSizeF fSize{DefaultWidth, 0};
  TAlphaColor fColor = 0;
  TAlphaColor fDefaultColor = 0xFF000000u;
  bool fVisible = true;
  bool fReadOnly = false;
  bool fShown = false;
  bool fObscured = false;
  int fInterval = -1;  // -1: the platform's
};

// The default flasher: a solid rectangle in the caret's display colour that blinks, one phase
// each Interval, while it is visible.
class TCaretRectangle : public TControl, public IFlasher {
 public:
  TCaretRectangle(TComponent* owner, TCaret& caret);

  TCaret& Caret() const { return fCaret; }
  // In the visible phase of its blink.
  bool BlinkOn() const { return fBlinkOn; }
  // Starts the visible phase now; the next change of phase is a full interval away.
  virtual void RestartBlink();

 protected:
  void Paint() override;
  void VisibleChanged() override;

 private:
  void Toggle();

  TCaret& fCaret;
  TTimer* fTimer;
  bool fBlinkOn = true;
};

}  // namespace fmx

DECLARE_INTERFACE_GUID(fmx::IFlasher, "{1A9163B4-47FD-45D6-A54F-70158CB01777}", u"IFlasher");
