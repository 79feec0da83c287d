// TCommonCustomForm's window side: the entry points the window system calls, the Win32
// bookkeeping that goes with them, keys seen by the form first, mouse routing to overlay popups,
// and painting with presentation to the window.
#include <algorithm>
#include <cmath>

#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/forms/FmxPopups.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

// --- Entry points ------------------------------------------------------------------------------

void TCommonCustomForm::HandleActivate(bool active) {
  if (active && fDisabledByModal) {
    // The window system gave the keyboard to a window under a modal form: it goes back there.
    RaiseModalForm();
    return;
  }
  if (active == Active()) return;
  TWeak<TCommonCustomForm> self(this);
  SetActive(active);
  if (HWND wnd = Wnd()) SendMessageW(wnd, WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, 0), 0);
  if (!self.Get()) return;
  fFormState.Include(TFmxFormState::ActivationEvent);
  try {
    if (active)
      DoActivate();
    else
      DoDeactivate();
  } catch (...) {
    if (self.Get()) fFormState.Exclude(TFmxFormState::ActivationEvent);
    throw;
  }
  if (!self.Get()) return;
  fFormState.Exclude(TFmxFormState::ActivationEvent);
  UpdateTextInput();
  // A form that loses the keyboard deactivates its popups, as a press outside them would.
  if (!active) DeactivateOwnPopups();
}

void TCommonCustomForm::DoActivate() {
  if (OnActivate) OnActivate(this);
}

void TCommonCustomForm::DoDeactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCommonCustomForm::HandleBoundsChanged(const TRect& reported) {
  // A window manager or another program may size the window past the desktop; the
  // window goes back to the size the form keeps, so the two never differ.
  const TRect bounds = FitWindowBounds(reported);
  if (bounds != reported && fHandle) fHandle->SetBounds(bounds);
  if (HWND wnd = Wnd()) SetWinWindowBounds(wnd, bounds);
  if (bounds == fBounds) return;
  fBounds = bounds;
  ApplyClientSizeFromBounds();
  MovePopups();
}

void TCommonCustomForm::HandleStateChanged(TWindowState state) {
  if (HWND wnd = Wnd()) {
    SetWinWindowZoomed(wnd, state == TWindowState::wsMaximized);
    SetWinWindowIconic(wnd, state == TWindowState::wsMinimized);
  }
  fWindowState = state;
}

void TCommonCustomForm::HandleCloseRequest() { Close(); }

void TCommonCustomForm::HandleMouseDown(TMouseButton button, TShiftState shift, TPointF client) {
  // What closes on a press elsewhere (another toolkit's popup) goes before the press is handled.
  TWeak<TCommonCustomForm> self(this);
  NotifyWindowPress(Wnd());
  if (self.Get()) TRoot::HandleMouseDown(button, shift, client);
}

void TCommonCustomForm::HandleScaleChanged(float scale) {
  if (scale <= 0 || scale == fScale) return;
  fScale = scale;
  SetSceneScale(scale);
  // WM_DPICHANGED: a hook may move the window to the suggested rectangle (it comes back through
  // the window's SetWindowPos owner as new bounds).
  if (HWND wnd = Wnd()) SetWinWindowScale(wnd, scale);
  ApplyClientSizeFromBounds();
  UpdateMinimumSize();
  InvalidateAll();
}

void TCommonCustomForm::HandleDpiChanged(int newDpi) {
  HWND wnd = Wnd();
  if (!wnd || newDpi <= 0 || UINT(newDpi) != GetDpiForWindow(wnd)) return;
  // While WM_DPICHANGED runs the client still has its size in units from before; outside it
  // the window already holds that size, and this changes nothing.
  SetClientSize(ClientSize());
}

void TCommonCustomForm::HandleWorkAreaChanged() { SendMessageToAllWinWindows(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0); }

void TCommonCustomForm::HandleExposed() { InvalidateAll(); }

bool TCommonCustomForm::AcceptsInput(bool press) {
  if (!fDisabledByModal) return true;
  if (press) RaiseModalForm();
  return false;
}

void TCommonCustomForm::CancelMouse() {
  fMouseOverlay.Reset();
  if (TCustomPopupForm* p = fHoverOverlay.Get()) static_cast<TCommonCustomForm*>(p)->CancelMouse();
  fHoverOverlay.Reset();
  TRoot::CancelMouse();
}

// --- Focus and text input ----------------------------------------------------------------------

void TCommonCustomForm::FocusChanged() {
  TRoot::FocusChanged();
  DoFocusChanged();
  if (OnFocusChanged) OnFocusChanged(this);
  UpdateTextInput();
}

void TCommonCustomForm::UpdateTextInput() {
  if (!fHandle) return;
  TControl* focused = Focused();
  fHandle->SetTextInput(Active() && focused && focused->NeedsTextInput());
}

// --- Keys --------------------------------------------------------------------------------------

void TCommonCustomForm::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  CancelHint();
  if (OnKeyDown) {
    OnKeyDown(this, key, keyChar, shift);
    if (key == 0 && keyChar == 0) return;
  }
  // A popup whose own control has the focus hears the key first; any other hears it where
  // it would as a child of the control it opened for: after the focused control and the tree.
  if (TCommonCustomForm* popup = LastOpenPopup(); popup && popup->Focused() &&
                                                  OfferKeyToPopup(*popup, key, keyChar, shift))
    return;
  TRoot::KeyDown(key, keyChar, shift);
}

void TCommonCustomForm::AfterDialogKey(Word& key, Char& keyChar, TShiftState shift) {
  if (TCommonCustomForm* popup = LastOpenPopup(); popup && !popup->Focused())
    OfferKeyToPopup(*popup, key, keyChar, shift);
}

void TCommonCustomForm::KeyUp(Word& key, Char& keyChar, TShiftState shift) {
  if (OnKeyUp) {
    OnKeyUp(this, key, keyChar, shift);
    if (key == 0 && keyChar == 0) return;
  }
  TRoot::KeyUp(key, keyChar, shift);
}

// --- Overlay popups ----------------------------------------------------------------------------

void TCommonCustomForm::AddOverlay(TCustomPopupForm* popup) {
  RemoveOverlay(popup);
  fOverlays.emplace_back(popup);
  AddUpdateRect(popup->OwnerRect());
}

void TCommonCustomForm::RemoveOverlay(TCustomPopupForm* popup) {
  const auto before = fOverlays.size();
  fOverlays.erase(std::remove_if(fOverlays.begin(), fOverlays.end(),
                                 [popup](const TWeak<TCustomPopupForm>& w) { return !w.Get() || w.Get() == popup; }),
                  fOverlays.end());
  if (fOverlays.size() != before) AddUpdateRect(popup->OwnerRect());
}

TCustomPopupForm* TCommonCustomForm::OverlayAt(TPointF client) const {
  for (auto it = fOverlays.rbegin(); it != fOverlays.rend(); ++it)
    if (TCustomPopupForm* p = it->Get(); p && p->IsOpen() && p->IsOverlay() && p->InputRect().Contains(client))
      return p;
  return nullptr;
}

namespace {

// Whether `form` is `from` or a popup opened from it, directly or through other popups.
bool OpenedFrom(const TCommonCustomForm* form, const TCommonCustomForm* from) {
  while (form) {
    if (form == from) return true;
    const auto* p = dynamic_cast<const TCustomPopupForm*>(form);
    form = p ? p->OwnerForm() : nullptr;
  }
  return false;
}

// The open popups for which `pick` answers true, each held weakly: closing one may free others.
template <class P>
std::vector<TWeak<TCustomPopupForm>> OpenPopups(P pick) {
  std::vector<TWeak<TCustomPopupForm>> popups;
  for (int i = 0; i < Screen->PopupFormCount(); ++i)
    if (TCustomPopupForm* p = Screen->PopupForms(i); p->IsOpen() && pick(p)) popups.emplace_back(p);
  return popups;
}

bool Listed(const TCustomPopupForm* popup) {
  for (int i = 0; i < Screen->PopupFormCount(); ++i)
    if (Screen->PopupForms(i) == popup) return true;
  return false;
}

}  // namespace

void TCommonCustomForm::DeactivatePopupsOutside() {
  for (const auto& w : OpenPopups([this](TCustomPopupForm* p) { return !OpenedFrom(this, p); }))
    if (TCustomPopupForm* p = w.Get()) p->Deactivated();
}

void TCommonCustomForm::DeactivateOwnPopups() {
  for (const auto& w : OpenPopups([this](TCustomPopupForm* p) { return p != this && OpenedFrom(p, this); }))
    if (TCustomPopupForm* p = w.Get()) p->Deactivated();
}

TCommonCustomForm* TCommonCustomForm::LastOpenPopup() const {
  const auto popups = OpenPopups([this](TCustomPopupForm* p) { return p->OwnerForm() == this; });
  return popups.empty() ? nullptr : popups.back().Get();
}

bool TCommonCustomForm::OfferKeyToPopup(TCommonCustomForm& popup, Word& key, Char& keyChar, TShiftState shift) {
  TWeak<TCommonCustomForm> self(this);
  popup.KeyDown(key, keyChar, shift);
  return !self.Get() || (key == 0 && keyChar == 0);
}

void TCommonCustomForm::ClosePopups() {
  for (const auto& w : OpenPopups([this](TCustomPopupForm* p) { return p->OwnerForm() == this; }))
    if (TCustomPopupForm* p = w.Get()) p->ClosePopup();
}

void TCommonCustomForm::ClosePopupsAsItGoes() {
  std::vector<TCustomPopupForm*> popups;
  for (int i = 0; i < Screen->PopupFormCount(); ++i)
    if (TCustomPopupForm* p = Screen->PopupForms(i); p->OwnerForm() == this) popups.push_back(p);
  Destroying();
  // Held by address (the popups this form owns are marked as going too): one that left the
  // screen's list meanwhile is closed, or gone.
  for (TCustomPopupForm* p : popups)
    if (Listed(p)) p->ClosePopup();
}

void TCommonCustomForm::MovePopups() {
  for (const auto& w : OpenPopups([this](TCustomPopupForm* p) {
         return p->OwnerForm() == this && !p->IsOverlay() && p->DragWithParent();
       }))
    if (TCustomPopupForm* p = w.Get()) p->ApplyPlacement();
}

// --- Mouse -------------------------------------------------------------------------------------

void TCommonCustomForm::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  const TPointF client{x, y};
  CancelHint();
  if (TCustomPopupForm* p = OverlayAt(client)) {
    fMouseOverlay = p;
    const TPointF local = client - p->OwnerRect().TopLeft();
    static_cast<TCommonCustomForm*>(p)->MouseDown(button, shift, local.X, local.Y);
    return;
  }
  TWeak<TCommonCustomForm> self(this);
  DeactivatePopupsOutside();
  if (self.Get()) TRoot::MouseDown(button, shift, x, y);
}

void TCommonCustomForm::MouseMove(TShiftState shift, float x, float y) {
  const TPointF client{x, y};
  TCustomPopupForm* target = fMouseOverlay.Get();
  if (!target) target = OverlayAt(client);
  if (target != fHoverOverlay.Get()) {
    if (TCustomPopupForm* old = fHoverOverlay.Get())
      old->HandleMouseLeave();
    else
      HandleMouseLeave();  // the pointer went from this form's controls onto a popup
    fHoverOverlay = target;
  }
  if (!target) {
    TRoot::MouseMove(shift, x, y);
    return;
  }
  const TPointF local = client - target->OwnerRect().TopLeft();
  static_cast<TCommonCustomForm*>(target)->MouseMove(shift, local.X, local.Y);
}

void TCommonCustomForm::MouseUp(TMouseButton button, TShiftState shift, float x, float y, bool doClick) {
  if (TCustomPopupForm* p = fMouseOverlay.Get()) {
    fMouseOverlay.Reset();
    const TPointF local = TPointF{x, y} - p->OwnerRect().TopLeft();
    static_cast<TCommonCustomForm*>(p)->MouseUp(button, shift, local.X, local.Y, doClick);
    return;
  }
  fMouseOverlay.Reset();
  TRoot::MouseUp(button, shift, x, y, doClick);
}

// --- Painting ----------------------------------------------------------------------------------

void TCommonCustomForm::PaintRects(TCanvas& canvas, const std::vector<TRectF>& rects) {
  TRoot::PaintRects(canvas, rects);
  for (const auto& w : fOverlays) {
    TCustomPopupForm* p = w.Get();
    if (!p || !p->IsOpen() || !p->IsOverlay()) continue;
    const TRectF where = p->OwnerRect();
    const TBitmap& picture = p->Frame();
    if (picture.IsEmpty()) continue;
    const TRectF src{0, 0, float(picture.Width()), float(picture.Height())};
    for (const TRectF& r : rects) {
      const TRectF clip = IntersectRect(r, where);
      if (clip.IsEmpty()) continue;
      const auto state = canvas.SaveState();
      canvas.IntersectClipRect(clip);
      canvas.DrawBitmap(picture, src, where, 1, true);
      canvas.RestoreState(*state);
    }
  }
}

bool TCommonCustomForm::NeedsPresent() const {
  if (fPresenting || !fVisible || !fHandle || !fHandle->Visible()) return false;
  if (NeedsPaint()) return true;
  return std::any_of(fOverlays.begin(), fOverlays.end(), [](const TWeak<TCustomPopupForm>& w) {
    TCustomPopupForm* p = w.Get();
    return p && p->IsOpen() && p->IsOverlay() && p->NeedsPaint();
  });
}

void TCommonCustomForm::PaintAndPresent() {
  // Never re-entered: a handler that runs a loop while the form paints (a box) must not paint
  // the form inside its own paint.
  if (fPresenting || !fVisible || !fHandle || !fHandle->Visible()) return;
  try {
    const TValueScope<bool> presenting(fPresenting, true);
    PresentPending();
  } catch (...) {
    // The first failure goes on to be reported; while the paints go on failing they are only
    // logged, so a failure that stays shows one box, not one for every paint.
    if (!fPaintFailed) {
      fPaintFailed = true;
      throw;
    }
    Application->LogException(this);
    return;
  }
  fPaintFailed = false;
}

void TCommonCustomForm::PresentPending() {
  // The overlays' pictures first: what changed in them is to be painted again here.
  for (const auto& w : fOverlays) {
    TCustomPopupForm* p = w.Get();
    if (!p || !p->IsOpen() || !p->IsOverlay() || !p->NeedsPaint()) continue;
    const TPointF at = p->OwnerRect().TopLeft();
    for (TRectF r : p->UpdateRects()) {
      r.Offset(at.X, at.Y);
      AddUpdateRect(r);
    }
    p->PaintPending();
  }
  if (!NeedsPaint()) return;
  std::vector<TRect> dirty;
  for (const TRectF& r : UpdateRects())
    dirty.push_back({int(std::floor(r.Left * fScale)), int(std::floor(r.Top * fScale)),
                     int(std::ceil(r.Right * fScale)), int(std::ceil(r.Bottom * fScale))});
  PaintPending();
  fHandle->Present(Frame(), dirty);
  ++fFramesPresented;
}

}  // namespace fmx
