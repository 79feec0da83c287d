/*
 * Keeps a text caret's state and mirrors it into a separate child control that draws it. Setters
 * ignore an unchanged value and otherwise go through Changed to UpdateFlasher, which makes the
 * drawing control on first display, then sets its bounds, visibility and blink. The caret holds
 * that control weakly, because the parent may free it first; the default rectangle in turn reads
 * colour and interval back from the caret when it needs them.
 */
#include "platform/fmx/controls/FmxCaret.h"

#include <algorithm>

#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/core/FmxTimer.h"
#include "platform/fmx/draw/FmxGraphics.h"

namespace fmx {

namespace {

// A function-local static is built on first use, so a factory can be installed even while other
// globals are still being initialised.
TFlasherFactory& Factory() {
  static TFlasherFactory factory;
  return factory;
}

}  // namespace

// --- TCaret ----------------------------------------------------------------------------------

TCaret::TCaret(TControl* control) : fControl(control) {}

TCaret::~TCaret() {
  // Normally gone already with the control's children.
  if (TControl* flasher = fFlasher.Get()) flasher->Free();
}

void TCaret::SetPos(TPointF pos) {
  if (fPos == pos) return;
  fPos = pos;
  Changed();
}

void TCaret::SetSize(TSizeF size) {
  if (fSize == size) return;
  fSize = size;
  Changed();
}

void TCaret::SetColor(TAlphaColor color) {
  if (fColor == color) return;
  fColor = color;
  Changed();
}

void TCaret::SetDefaultColor(TAlphaColor color) {
  if (fDefaultColor == color) return;
  fDefaultColor = color;
  Changed();
}

TAlphaColor TCaret::DisplayColor() const { return fColor != 0 ? fColor : fDefaultColor; }

void TCaret::SetVisible(bool visible) {
  if (fVisible == visible) return;
  fVisible = visible;
  Changed();
}

void TCaret::SetReadOnly(bool readOnly) {
  if (fReadOnly == readOnly) return;
  fReadOnly = readOnly;
  Changed();
}

int TCaret::Interval() const { return fInterval >= 0 ? fInterval : std::max(0, Platform().Metrics().CaretBlinkTimeMs); }

void TCaret::SetInterval(int ms) {
  // Negative input becomes 0, a steady caret, so the -1 that stands for the platform's time cannot
  // be restored from here.
  ms = std::max(0, ms);
  if (fInterval == ms) return;
  fInterval = ms;
  Changed();
}

void TCaret::SetObscured(bool obscured) {
  if (fObscured == obscured) return;
  fObscured = obscured;
  Changed();
}

void TCaret::Show() {
  if (fShown) return;
  fShown = true;
  Changed();
}

void TCaret::Hide() {
  if (!fShown) return;
  fShown = false;
  Changed();
}

void TCaret::Changed() {
  // A caret that never showed has no flasher to keep current.
  if (fFlasher.Get() || Displayed()) UpdateFlasher();
}

void TCaret::UpdateFlasher() {
  if (!fControl || Dying(fControl)) return;
  TControl* flasher = fFlasher.Get();
  if (!flasher) {
    if (!Displayed()) return;
    flasher = Flasher();
    if (!flasher) return;
  }
  flasher->SetBounds(fPos.X, fPos.Y, fSize.cx, fSize.cy);
  flasher->SetVisible(Displayed());
  // A caret that only moved keeps its visibility, so SetVisible alone would not restart the blink.
  // The call comes after SetVisible because RestartBlink starts the timer only on a visible
  // control.
  if (auto* rectangle = dynamic_cast<TCaretRectangle*>(flasher)) rectangle->RestartBlink();
  flasher->Repaint();
}

TControl* TCaret::Flasher() {
  if (TControl* flasher = fFlasher.Get()) return flasher;
  if (!fControl || Dying(fControl)) return nullptr;
  const TFlasherFactory factory = Factory();  // a copy: the factory may replace itself
  TControl* flasher = factory ? factory(*this) : Create<TCaretRectangle>(nullptr, *this);
  if (!flasher) return nullptr;
  flasher->SetStored(false);
  flasher->SetLocked(true);
  flasher->SetHitTest(false);
  flasher->SetVisible(false);
  flasher->SetBounds(fPos.X, fPos.Y, fSize.cx, fSize.cy);
  try {
    fControl->AddObject(flasher);
  } catch (...) {
    flasher->Free();
    throw;
  }
  // Stored only once the control has taken the flasher; if AddObject throws, the caret stays
  // without one and a later call tries again.
  fFlasher = flasher;
  return flasher;
}

void TCaret::SetFlasherFactory(TFlasherFactory factory) { Factory() = std::move(factory); }

const TFlasherFactory& TCaret::FlasherFactory() { return Factory(); }

// --- TCaretRectangle -------------------------------------------------------------------------

TCaretRectangle::TCaretRectangle(TComponent* owner, TCaret& caret)
    : TControl(owner), fCaret(caret), fTimer(Create<TTimer>(this)) {
  SetHitTest(false);
  fTimer->SetEnabled(false);
  fTimer->OnTimer = [this](TObject*) { Toggle(); };
}

void TCaretRectangle::RestartBlink() {
  fBlinkOn = true;
  // Off and on again restarts the count: at an interval of 500, a toggle due in 10 ms moves a full
  // 500 ms away. At interval 0 the timer stays off with the blink on, which gives the steady
  // caret.
  fTimer->SetEnabled(false);
  const int interval = fCaret.Interval();
  if (interval > 0 && Visible()) {
    fTimer->SetInterval(unsigned(interval));
    fTimer->SetEnabled(true);
  }
  Repaint();
}

void TCaretRectangle::Toggle() {
  fBlinkOn = !fBlinkOn;
  Repaint();
}

void TCaretRectangle::VisibleChanged() {
  TControl::VisibleChanged();
  // The timer runs only while there is something to blink.
  if (Visible())
    RestartBlink();
  else
    fTimer->SetEnabled(false);
}

void TCaretRectangle::Paint() {
  TCanvas* canvas = Canvas();
  if (!fBlinkOn || !canvas) return;
  canvas->Fill().SetKind(TBrushKind::Solid);
  canvas->Fill().SetColor(fCaret.DisplayColor());
  canvas->FillRect(LocalRect(), 0, 0, AllCorners, AbsoluteOpacity());
}

}  // namespace fmx
