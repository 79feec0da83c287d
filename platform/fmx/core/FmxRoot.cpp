// TRoot's input side: hit testing, focus and tab order, key and mouse dispatch, hover and capture.
// (Geometry, layout and painting of the root are in FmxRoot.Paint.cpp.)
#include "platform/fmx/core/FmxRoot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/fmx/core/FmxMessages.h"
#include "platform/fmx/core/FmxPlatform.h"
#include "platform/rtl/SysScope.h"

namespace fmx {

namespace {

// Whether the key event being dispatched came from the keypad. Only the main thread dispatches;
// a nested dispatch (a handler sending another key) saves and restores it.
bool gKeyFromKeypad = false;

TControl* HitIn(TControl* c, TPointF abs) {
  if (!c->Visible() || !c->Enabled()) return nullptr;
  const bool inside = c->PointInObject(abs.X, abs.Y);
  if (c->ClipChildren() && !inside) return nullptr;
  const std::vector<TControl*> kids = c->Controls();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (TControl* hit = HitIn(*it, abs)) return hit;
  return c->HitTest() && inside ? c : nullptr;
}

// The slot holds `control` or one of its descendants.
bool Within(const TControl* slot, const TControl* control) {
  return slot == control || control->IsChild(slot);
}

TShiftState WithButton(TShiftState shift, TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft: return shift.Include(ssLeft);
    case TMouseButton::mbRight: return shift.Include(ssRight);
    case TMouseButton::mbMiddle: return shift.Include(ssMiddle);
  }
  return shift;
}

TCursor CursorOf(const TControl* c) {
  for (; c; c = c->ParentControl())
    if (c->Cursor() != TCursor::crDefault) return c->Cursor();
  return TCursor::crArrow;
}

}  // namespace

// --- Hit testing -------------------------------------------------------------------------------

TControl* TRoot::ObjectAtPoint(TPointF screenPoint) {
  const TPointF client = ScreenToClient(screenPoint);
  const std::vector<TControl*> kids = Controls();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (TControl* hit = HitIn(*it, client)) return hit;
  return nullptr;
}

// --- Focus -------------------------------------------------------------------------------------

template <class F>
void TRoot::AsFocusMove(F&& move) {
  ++fFocusMoves;
  try {
    move();
  } catch (...) {
    if (--fFocusMoves == 0) fExitError = nullptr;
    throw;
  }
  if (--fFocusMoves == 0 && fExitError) std::rethrow_exception(std::exchange(fExitError, nullptr));
}

void TRoot::RaiseAfterFocusMove(std::exception_ptr error) {
  if (!error) return;
  if (fFocusMoves == 0) std::rethrow_exception(error);
  if (!fExitError) fExitError = std::move(error);
}

void TRoot::SetFocused(TControl* control) {
  AsFocusMove([&] { MoveFocus(control); });
}

void TRoot::MoveFocus(TControl* control) {
  if (Dying(this)) return;
  if (control && (control->Root() != this || !control->CanFocusNow())) return;  // refused
  TControl* old = InTree(fFocused.Get());
  if (!old) fFocused.Reset();  // a dead or foreign control counts as none
  if (old == control) return;

  TWeak<TControl> oldWeak(old), newWeak(control);
  TMessageManager::DefaultManager().SendMessage(this, TFormChangingFocusControl{oldWeak, newWeak, false});
  if (old && !Dying(old)) {
    // While the old control exits nothing is focused, so its "IsFocused" state reads false.
    fFocused.Reset();
    try {
      old->DoExit();
    } catch (...) {
      if (!fFocused.Get() && oldWeak.Get()) fFocused = oldWeak.Get();
      throw;
    }
    // DoExit moved the focus itself: that move stands and this one is over.
    if (fFocused.Get()) return;
  }
  fFocused.Reset();
  control = newWeak.Get();
  if (control && (control->Root() != this || !control->CanFocusNow())) control = nullptr;
  if (control) {
    fFocused = control;
    control->DoEnter();
    if (InTree(fFocused.Get()) != control) return;  // DoEnter sent the focus on; that move reported
  }
  TMessageManager::DefaultManager().SendMessage(this, TFormChangingFocusControl{oldWeak, newWeak, true});
  FocusChanged();
}

void TRoot::SetActiveControl(TControl* control) {
  if (fActiveControl.Get() == control) return;
  fActiveControl = control;
  // As the platform does: outside loading, naming the active control focuses it.
  if (control && !ComponentState().Contains(csLoading) && control->Root() == this && control->CanFocusNow())
    SetFocused(control);
}

void TRoot::SetActive(bool active) {
  if (fActive == active) return;
  fActive = active;
  if (!active || InTree(fFocused.Get())) return;  // losing activity keeps the focus
  if (TControl* c = InTree(fActiveControl.Get()); c && c->CanFocusNow()) SetFocused(c);
}

std::vector<TControl*> TRoot::TabStops() const {
  std::vector<TControl*> all, stops;
  CollectTabOrder(Controls(), all);
  std::copy_if(all.begin(), all.end(), std::back_inserter(stops), IsTabStop);
  return stops;
}

TControl* TRoot::FindNextTabStop(TControl* current, bool forward) const {
  std::vector<TControl*> all;
  CollectTabOrder(Controls(), all);
  const int n = int(all.size());
  auto at = std::find(all.begin(), all.end(), current);
  // Without a current position the search starts just outside the list, so it finds the first
  // stop going forward and the last going backward.
  int i = at == all.end() ? (forward ? -1 : n) : int(at - all.begin());
  const int start = i;
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    if (i == start) break;
    if (IsTabStop(all[i])) return all[i];
  }
  // Only the current control itself is a stop: it stays.
  return at != all.end() && IsTabStop(current) ? current : nullptr;
}

// --- Capture, hover ---------------------------------------------------------------------------

void TRoot::SetCaptured(TControl* control) {
  if (control && control->Root() != this) control = nullptr;
  if (fCaptured.Get() == control) return;
  fCaptured = control;
}

void TRoot::ReleasePress() {
  TControl* c = fPressedOn.Get();
  fPressedOn.Reset();
  if (!c || !c->Pressed()) return;
  c->fPressed = false;
  if (!Dying(c)) c->StartTriggerAnimation(c, u"IsPressed");
}

// --- Keys --------------------------------------------------------------------------------------

bool TRoot::KeyFromKeypad() { return gKeyFromKeypad; }

void TRoot::HandleKeyDown(Word key, Char keyChar, TShiftState shift, bool fromKeypad) {
  if (!AcceptsInput(true)) return;
  const TValueScope<bool> scope(gKeyFromKeypad, fromKeypad);
  KeyDown(key, keyChar, shift);
}

void TRoot::HandleKeyUp(Word key, Char keyChar, TShiftState shift, bool fromKeypad) {
  if (!AcceptsInput(false)) return;
  const TValueScope<bool> scope(gKeyFromKeypad, fromKeypad);
  KeyUp(key, keyChar, shift);
}

void TRoot::KeyDown(Word& key, Char& keyChar, TShiftState shift) {
  if (TControl* f = InTree(fFocused.Get())) f->KeyDown(key, keyChar, shift);
  if (key == 0 && keyChar == 0) return;
  if (key != 0) {
    std::vector<TWeak<TControl>> kids;
    for (TControl* c : Controls()) kids.emplace_back(c);
    for (const TWeak<TControl>& w : kids) {
      TControl* c = InTree(w.Get());
      if (!c || !c->Visible() || !c->Enabled()) continue;
      c->DialogKey(key, shift);
      if (key == 0) break;
    }
  }
  if (key != 0) AfterDialogKey(key, keyChar, shift);
  if (key == vk::Tab && NavigatesWithTab()) {
    const bool forward = !shift.Contains(ssShift);
    if (TControl* next = FindNextTabStop(InTree(fFocused.Get()), forward)) SetFocused(next);
    key = 0;
  }
}

void TRoot::KeyUp(Word& key, Char& keyChar, TShiftState shift) {
  if (TControl* f = InTree(fFocused.Get())) f->KeyUp(key, keyChar, shift);
}

// --- Mouse entry points ------------------------------------------------------------------------

void TRoot::HandleMouseDown(TMouseButton button, TShiftState shift, TPointF client) {
  if (!AcceptsInput(true)) return;
  ++fPressCount;
  fMousePos = client;
  shift = WithButton(shift, button);
  const std::uint64_t now = Platform().NowMs();
  const TSystemMetrics metrics = Platform().Metrics();
  const bool isDouble = fLastClickMs != 0 && button == fLastClickButton &&
                        now - fLastClickMs <= std::uint64_t(std::max(0, metrics.DoubleClickTimeMs)) &&
                        std::fabs(client.X - fLastClickPos.X) <= metrics.DoubleClickDistance &&
                        std::fabs(client.Y - fLastClickPos.Y) <= metrics.DoubleClickDistance;
  if (isDouble) {
    shift.Include(ssDouble);
    fLastClickMs = 0;  // a third press starts a new pair, as the window system counts
  } else {
    fLastClickMs = now;
    fLastClickPos = client;
    fLastClickButton = button;
  }
  MouseDown(button, shift, client.X, client.Y);
}

void TRoot::HandleMouseMove(TShiftState shift, TPointF client) {
  if (!AcceptsInput(false)) return;
  fMousePos = client;
  MouseMove(shift, client.X, client.Y);
}

void TRoot::HandleMouseUp(TMouseButton button, TShiftState shift, TPointF client) {
  if (!AcceptsInput(false)) return;
  fMousePos = client;
  MouseUp(button, WithButton(shift, button), client.X, client.Y, true);
}

void TRoot::HandleMouseWheel(TShiftState shift, int wheelDelta, TPointF client) {
  if (!AcceptsInput(false)) return;
  fMousePos = client;
  bool handled = false;
  MouseWheel(shift, wheelDelta, handled);
}

void TRoot::HandleMouseLeave() { MoveHover(nullptr); }

void TRoot::CancelMouse() {
  fCaptured.Reset();
  ReleasePress();
  MoveHover(nullptr);
}

// --- Mouse steps -------------------------------------------------------------------------------

void TRoot::MoveHover(TControl* next) {
  TControl* old = fHovered.Get();
  // A hovered control that was freed reads nullptr; leaving it is still a change.
  if (old == next && !(fHoverSet && !old)) return;
  fHovered.Reset();
  fHoverSet = next != nullptr;
  if (old) {
    old->fIsMouseOver = false;
    if (!Dying(old)) old->DoMouseLeave();
  }
  if (next) {
    fHovered = next;
    next->fIsMouseOver = true;
    next->DoMouseEnter();
  }
  HoveredChanged();
}

void TRoot::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  const TPointF client{x, y};
  TControl* c = InTree(fCaptured.Get());
  if (!c) c = ObjectAtPoint(ClientToScreen(client));
  if (!c) return;
  TWeak<TControl> target(c);
  SetCaptured(c);
  if (button == TMouseButton::mbLeft) {
    fPressedOn = c;
    c->fPressed = true;
    c->StartTriggerAnimation(c, u"IsPressed");
  }
  const TPointF local = c->AbsoluteToLocal(client);
  c->MouseDown(button, shift, local.X, local.Y);
  if (shift.Contains(ssDouble) && InTree(target.Get())) c->DblClick();
}

void TRoot::MouseMove(TShiftState shift, float x, float y) {
  const TPointF client{x, y};
  if (TControl* c = InTree(fCaptured.Get())) {
    const TPointF local = c->AbsoluteToLocal(client);
    c->MouseMove(shift, local.X, local.Y);
    return;
  }
  TControl* c = ObjectAtPoint(ClientToScreen(client));
  MoveHover(c);
  Platform().SetCursor(CursorOf(c));
  if (TControl* h = InTree(fHovered.Get())) {
    const TPointF local = h->AbsoluteToLocal(client);
    h->MouseMove(shift, local.X, local.Y);
  }
}

void TRoot::MouseUp(TMouseButton button, TShiftState shift, float x, float y, bool doClick) {
  const TPointF client{x, y};
  TControl* c = InTree(fCaptured.Get());
  if (!c) c = ObjectAtPoint(ClientToScreen(client));
  if (c) {
    TWeak<TControl> target(c);
    const TPointF local = c->AbsoluteToLocal(client);
    c->MouseUp(button, shift, local.X, local.Y);
    // A click is a left press and release on the same control.
    if (doClick && button == TMouseButton::mbLeft && InTree(target.Get()) && c->Pressed() &&
        c->PointInObject(x, y))
      c->MouseClick(button, shift, local.X, local.Y);
  }
  fCaptured.Reset();
  ReleasePress();
  TControl* under = ObjectAtPoint(ClientToScreen(client));
  MoveHover(under);
  Platform().SetCursor(CursorOf(under));
}

void TRoot::MouseWheel(TShiftState shift, int wheelDelta, bool& handled) {
  TControl* c = ObjectAtPoint(ClientToScreen(fMousePos));
  while (c && !handled) {
    TWeak<TControl> parent(c->ParentControl());
    c->MouseWheel(shift, wheelDelta, handled);
    c = InTree(parent.Get());
  }
}

// --- Keeping the slots valid ------------------------------------------------------------------

void TRoot::ControlStateChanged(TControl* control) {
  if (!control) return;
  if (Dying(this)) {
    fFocused.Reset();
    fHovered.Reset();
    fCaptured.Reset();
    fPressedOn.Reset();
    return;
  }
  // Called for the control whose state changed; a slot on it or inside it is checked, and any
  // slot that already points into another tree is dropped as well.
  auto lost = [&](TControl* slot, bool focus) {
    if (!slot) return false;
    if (slot->Root() != this) return true;
    if (!Within(slot, control)) return false;
    return focus ? !slot->CanFocusNow() : !(slot->ParentedVisible() && slot->AbsoluteEnabled());
  };

  if (TControl* f = fFocused.Get(); lost(f, true)) {
    // The move with its messages and DoExit; the control lost the focus whatever DoExit does.
    TWeak<TControl> oldWeak(f);
    AsFocusMove([&] {
      fFocused.Reset();
      TMessageManager::DefaultManager().SendMessage(this, TFormChangingFocusControl{oldWeak, {}, false});
      if (!Dying(f)) f->DoExit();
      if (!fFocused.Get()) {
        TMessageManager::DefaultManager().SendMessage(this, TFormChangingFocusControl{oldWeak, {}, true});
        FocusChanged();
      }
    });
  }
  if (TControl* h = fHovered.Get(); lost(h, false)) MoveHover(nullptr);
  if (TControl* c = fCaptured.Get(); lost(c, false)) fCaptured.Reset();
  if (lost(fPressedOn.Get(), false)) ReleasePress();
}

}  // namespace fmx
