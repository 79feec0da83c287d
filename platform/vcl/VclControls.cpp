/*
 * Implements a control tree that is laid out, painted, focused and driven by messages, with real
 * windows only for its top-level controls. Property setters store a value and Perform a message;
 * WndProc and Dispatch hand it to a handler, which repaints, passes the change to children or
 * raises an event. Handles are made on demand, parent before child, and the insets found then are
 * the base for coordinates, anchors, hit tests and painting. A form tracks the active control, the
 * holder of the keyboard and the control under the mouse, and its input methods turn positions and
 * keys into messages for them.
 */
#include "platform/vcl/VclControls.h"

#include <cairo.h>

#include <algorithm>
#include <climits>

#include "platform/rtl/SysExceptions.h"
#include "platform/vcl/VclFormWindow.h"

namespace vcl {
namespace {

// Shared by all forms. The input methods set it before they send a message and put it back or
// adjust it afterwards, so handlers can read the modifiers that a message itself does not carry.
TShiftState gVclKeyboardState;

// A child window's handle is a token: numbered, never dereferenced, never reused, and never a
// handle of the Win32 model (those are multiples of 16).
std::uintptr_t gVclLastHandle = 0x10008;

// Reaches the protected target and origin of any canvas, so a paint can hand its context on.
struct TVclCanvasAccess : TCanvas {
  // Naming the protected member through the derived struct is what grants access; the pointer
  // still has the base class's type, so it can be applied to a canvas that is no TVclCanvasAccess.
  static cairo_t* TargetOf(const TCanvas& c) { return (c.*(&TVclCanvasAccess::Target))(); }
  static TPoint OriginOf(const TCanvas& c) { return (c.*(&TVclCanvasAccess::Origin))(); }
};

// A canvas on a given context and origin (nullptr: one that paints nowhere).
class TVclPaintCanvas : public TCanvas {
 public:
  TVclPaintCanvas(cairo_t* target, TPoint origin) : TCanvas(target, origin) {}
};

// Restricts painting to a rectangle of the context's user space until it goes.
class TVclClip {
 public:
  // A null context makes the whole object do nothing. Otherwise the new rectangle is intersected
  // with the clip already set, so nested clips can shrink the painted area but not widen it. A
  // negative size becomes 0, which clips everything away.
  TVclClip(cairo_t* cr, int x, int y, int w, int h) : fCairo(cr) {
    if (!fCairo) return;
    cairo_save(fCairo);
    cairo_rectangle(fCairo, x, y, std::max(w, 0), std::max(h, 0));
    cairo_clip(fCairo);
  }
  ~TVclClip() {
    if (fCairo) cairo_restore(fCairo);
  }
  TVclClip(const TVclClip&) = delete;
  TVclClip& operator=(const TVclClip&) = delete;

 private:
  cairo_t* fCairo;
};

// A control counts as disabled when an ancestor is, though its own flag still says enabled. The
// mouse methods ask this before they send a move or a button message.
bool VclEnabledChain(const TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Enabled()) return false;
  return true;
}

}  // namespace

// Rounds halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3. The
// product is formed in 64 bits, so it cannot overflow before the division. A zero denominator or a
// result outside int gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long p = (long long)number * numerator;
  long long d = denominator;
  if (d < 0) {
    p = -p;
    d = -d;
  }
  long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  if (q > INT_MAX || q < INT_MIN) return -1;
  return int(q);
}

TShiftState KeyboardShiftState() { return gVclKeyboardState; }
void SetKeyboardShiftState(TShiftState state) { gVclKeyboardState = state; }

// Alt comes from bit 29 of the key data, where KeyDownAt and KeyUpAt put it. Shift and Ctrl have
// no bit there and come from the stored keyboard state; mouse buttons held in that state are
// masked out.
TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s = gVclKeyboardState * TShiftState{ssShift, ssCtrl};
  if (keyData & (LPARAM(1) << 29)) s.Include(ssAlt);
  return s;
}

// The mouse key flags have no bit for Alt, so it is taken from the keyboard state, which the
// window's mouse methods set before they send the message.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  if (gVclKeyboardState.Contains(ssAlt)) s.Include(ssAlt);
  return s;
}

// Climbs to the root of the tree and returns it if it is a form, else null. A form without a
// parent is its own result, which is why callers compare the result with this.
TCustomForm* GetParentForm(const TControl* control) {
  while (control && control->Parent()) control = control->Parent();
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

// --- TControl ----------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// A windowed control has already left its parent in its own destructor, so fParent is null by then
// and this applies to the other controls.
TControl::~TControl() {
  if (fParent) fParent->RemoveControl(this);
}

// Leaves the old parent before it joins the new one, so the control is in one child list at a
// time. The two parent messages then let it take over the new parent's colour and font where it
// inherits them, and the anchor rules are measured against the new client area.
void TControl::SetParent(TWinControl* parent) {
  if (parent == fParent) return;
  if (parent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (fParent) {
    InvalidateArea();  // what it covered shows the old parent again
    fParent->RemoveControl(this);
  }
  if (parent) {
    parent->InsertControl(this);
    Perform(CM_PARENTCOLORCHANGED);
    Perform(CM_PARENTFONTCHANGED);
    UpdateAnchorRules();
    Invalidate();
  }
}

// The old and the new area are both invalidated, so the fields must change between the two calls.
// BoundsChanged then sees the new bounds, moves the window if there is one and lets the children
// follow their anchors.
void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == fLeft && top == fTop && width == fWidth && height == fHeight) return;
  bool sizeChanged = width != fWidth || height != fHeight;
  InvalidateArea();  // the place it leaves
  fLeft = left;
  fTop = top;
  fWidth = width;
  fHeight = height;
  BoundsChanged(sizeChanged);
  UpdateAnchorRules();
  Invalidate();
}

TRect TControl::ClientRect() { return Rect(0, 0, fWidth, fHeight); }

// Adds up the offsets from this client area to the screen, creating handles on the way because
// insets are known only then. Example: a control without insets at 10,20 in a form at 100,50 with
// insets 4 and 24 gives 10 + 4 + 100 = 114 and 20 + 24 + 50 = 94. A tree without a top-level
// window stops at its root.
TPoint TControl::ClientOrigin() {
  TPoint p;
  TControl* c = this;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    w->HandleNeeded();
    p = {w->ClientInsets().Left, w->ClientInsets().Top};
  }
  for (;;) {
    // A top-level window lies on the screen where its bounds say.
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->IsTopLevel()) {
      p.X += c->Left();
      p.Y += c->Top();
      break;
    }
    TWinControl* parent = c->Parent();
    if (!parent) break;
    parent->HandleNeeded();
    p.X += c->Left() + parent->ClientInsets().Left;
    p.Y += c->Top() + parent->ClientInsets().Top;
    c = parent;
  }
  return p;
}

TPoint TControl::ClientToScreen(TPoint p) {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetVisible(bool value) {
  if (value == fVisible) return;
  fVisible = value;
  Perform(CM_VISIBLECHANGED, value);
}

void TControl::SetEnabled(bool value) {
  if (value == fEnabled) return;
  fEnabled = value;
  Perform(CM_ENABLEDCHANGED);
}

// Setting a colour ends the inheritance from the parent even when the value is the one already
// shown; in that case nothing changes on the screen and no message is sent.
void TControl::SetColor(TColor value) {
  if (value == fColor && !fParentColor) return;
  fParentColor = false;
  if (value == fColor) return;
  fColor = value;
  Perform(CM_COLORCHANGED);
}

// Turning inheritance on fetches the parent's colour at once. Turning it off keeps the present
// colour as the control's own.
void TControl::SetParentColor(bool value) {
  if (value == fParentColor) return;
  fParentColor = value;
  if (value && fParent) Perform(CM_PARENTCOLORCHANGED);
}

// There is no test for an equal font, so each call sends CM_FONTCHANGED, and with it a repaint and
// a round through the children of a windowed control.
void TControl::SetFont(const TFont& value) {
  fParentFont = false;
  fFont = value;
  Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value) {
  if (value == fParentFont) return;
  fParentFont = value;
  if (value && fParent) Perform(CM_PARENTFONTCHANGED);
}

// Delivers the message at once, on the caller's stack, so its handlers have finished when this
// returns. They may have changed the tree, the focus or the window, and callers that go on using
// those check them again.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

// The wheel is left out because it has a route of its own: WMMouseWheel offers it to the parents
// and its position is in screen coordinates, not in the control's client.
bool IsMouseMessage(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
    default:
      return false;
  }
}

void TControl::Dispatch(TMessage& message) {
  if (IsMouseMessage(message.Msg)) {
    MouseMessage(message);
    return;
  }
  switch (message.Msg) {
    case WM_MOUSEWHEEL:
      WMMouseWheel(message);
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(message);
      break;
    case CM_COLORCHANGED:
      CMColorChanged(message);
      break;
    case CM_FONTCHANGED:
      CMFontChanged(message);
      break;
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged(message);
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(message);
      break;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(message);
      break;
    default:
      DefaultHandler(message);
  }
}

void TControl::DefaultHandler(TMessage& message) { message.Result = 0; }

void TControl::MouseMessage(TMessage& message) {
  TShiftState shift = KeysToShiftState(message.WParam);
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  // The button state first, then the window procedure (a system class's window places its
  // caret there), then the events, in the order of the VCL's WndProc and mouse handlers.
  if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) fControlState.Include(csLButtonDown);
  if (message.Msg == WM_LBUTTONUP) fControlState.Exclude(csLButtonDown);
  DefaultHandler(message);
  switch (message.Msg) {
    case WM_MOUSEMOVE:
      MouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
      MouseDown(mbLeft, shift, x, y);
      break;
    case WM_LBUTTONDBLCLK:
      // A double click is reported as a press with ssDouble added, and no plain press is reported
      // for the same message.
      MouseDown(mbLeft, shift + TShiftState{ssDouble}, x, y);
      break;
    case WM_LBUTTONUP:
      MouseUp(mbLeft, shift, x, y);
      break;
    case WM_RBUTTONDOWN:
      MouseDown(mbRight, shift, x, y);
      break;
    case WM_RBUTTONUP:
      MouseUp(mbRight, shift, x, y);
      break;
    case WM_MBUTTONDOWN:
      MouseDown(mbMiddle, shift, x, y);
      break;
    case WM_MBUTTONUP:
      MouseUp(mbMiddle, shift, x, y);
      break;
  }
  message.Result = 0;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void TControl::WMMouseWheel(TMessage& message) {
  // wParam: the keys held in the low word, the signed delta in the high word.
  const TShiftState shift = KeysToShiftState(LOWORD(message.WParam));
  // The cast restores the sign: a high word of 0xFF88 is read as -120, not as 65416.
  const int delta = std::int16_t(HIWORD(message.WParam));
  message.Result = 0;
  if (DoMouseWheel(shift, delta, {GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)})) {
    message.Result = 1;
    return;
  }
  // Not taken: the parent's turn, as the default window procedure passes it up a child window's
  // parents (a popup window has none).
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->IsTopLevel()) return;
  // The parameters go up unchanged because the position is a screen point, which means the same to
  // each parent. The result reports whether one of them took the wheel.
  if (fParent) message.Result = fParent->Perform(message.Msg, message.WParam, message.LParam);
}

void TControl::Invalidate() { InvalidateArea(); }

void TControl::InvalidateArea() {
  // Up to the top-level window, adding the offsets; a windowed control without a handle was
  // never painted, and a tree on no real window has nothing to paint again.
  int x = 0, y = 0;
  const TControl* c = this;
  for (;;) {
    if (auto* w = dynamic_cast<const TWinControl*>(c)) {
      if (!w->fHandle) return;
      if (w->fFormWindow) {
        w->fFormWindow->Invalidate(Rect(x, y, x + fWidth, y + fHeight));
        return;
      }
    }
    const TWinControl* parent = c->fParent;
    if (!parent) return;
    // Carries the corner into the parent's window. A control at 10,20 in a panel at 5,5 without
    // insets, in a form with insets 4 and 24, goes from 10,20 to 19,49 in the form's window. The
    // size stays that of the control the call began with.
    x += c->fLeft + parent->fInsets.Left;
    y += c->fTop + parent->fInsets.Top;
    c = parent;
  }
}

// --- Anchors -----------------------------------------------------------------------------------

namespace {

// The parent's client size as the anchors count it: the window's client once there is one.
TPoint VclAnchorClientSize(const TWinControl* parent) {
  const TRect insets = parent->ClientInsets();
  return {parent->Width() - insets.Left - insets.Right, parent->Height() - insets.Top - insets.Bottom};
}

// The rule along one axis: the distance to the far edge (far only), the distance that stretches
// the size (both) or the centre (neither); the near edge alone needs none.
int VclAnchorRule(bool nearEdge, bool farEdge, int pos, int size, int parentSize) {
  if (farEdge) return nearEdge ? parentSize - size : parentSize - pos;
  return nearEdge ? pos : pos + size / 2;
}

// The new position and size along one axis for the parent's new size.
void VclApplyAnchorRule(bool nearEdge, bool farEdge, int rule, int oldParentSize, int parentSize, int& pos, int& size) {
  if (farEdge) {
    if (nearEdge)
      size = std::max(0, parentSize - rule);
    else
      pos = parentSize - rule;
  } else if (!nearEdge && oldParentSize > 0) {
    pos = MulDiv(rule, parentSize, oldParentSize) - size / 2;
  }
}

}  // namespace

// New anchors do not move the control; its present place becomes the one they keep.
void TControl::SetAnchors(TAnchors value) {
  if (value == fAnchors) return;
  fAnchors = value;
  UpdateAnchorRules();
}

// Does nothing while the anchors themselves move the control, so the rules stay those of the last
// deliberate placement. With the rule 160, a parent shrunk to 100 forces the size to 0, and a
// parent back at 200 restores 40; rules taken afresh in between would have lost that size.
void TControl::UpdateAnchorRules() {
  if (fAnchorMove || !fParent) return;
  const TPoint size = VclAnchorClientSize(fParent);
  fAnchorParentSize = size;
  fAnchorRules.X = VclAnchorRule(fAnchors.Contains(akLeft), fAnchors.Contains(akRight), fLeft, fWidth, size.X);
  fAnchorRules.Y = VclAnchorRule(fAnchors.Contains(akTop), fAnchors.Contains(akBottom), fTop, fHeight, size.Y);
}

// Left and top alone need no work, since the position already counts from that corner. For other
// anchors the move runs with fAnchorMove set, which must be cleared on an exception too, or the
// control would not measure its rules again.
void TControl::ApplyAnchors(TPoint parentClientSize) {
  if (fAnchors == TAnchors{akLeft, akTop}) return;
  int left = fLeft, top = fTop, width = fWidth, height = fHeight;
  VclApplyAnchorRule(fAnchors.Contains(akLeft), fAnchors.Contains(akRight), fAnchorRules.X, fAnchorParentSize.X,
                     parentClientSize.X, left, width);
  VclApplyAnchorRule(fAnchors.Contains(akTop), fAnchors.Contains(akBottom), fAnchorRules.Y, fAnchorParentSize.Y,
                     parentClientSize.Y, top, height);
  fAnchorMove = true;
  try {
    SetBounds(left, top, width, height);
  } catch (...) {
    fAnchorMove = false;
    throw;
  }
  fAnchorMove = false;
}

// Tells the parent first and names the child in LParam, so each ancestor hears of the entry before
// the control's event. Only a message with LParam 0 raises OnMouseEnter, so the ancestors' own
// events stay silent.
void TControl::CMMouseEnter(TMessage& message) {
  if (fParent) fParent->Perform(CM_MOUSEENTER, 0, LPARAM(this));
  if (message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& message) {
  if (fParent) fParent->Perform(CM_MOUSELEAVE, 0, LPARAM(this));
  if (message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMColorChanged(TMessage&) { Invalidate(); }
void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage&) {
  if (!fParentColor || !fParent) return;
  if (fParent->fColor != fColor) {
    // Written directly because SetColor would end the inheritance. CM_COLORCHANGED then repaints
    // and, in a windowed control, carries the colour on to its children.
    fColor = fParent->fColor;
    Perform(CM_COLORCHANGED);
  }
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!fParentFont || !fParent) return;
  fFont = fParent->fFont;
  Perform(CM_FONTCHANGED);
}

void TControl::CMVisibleChanged(TMessage&) { Invalidate(); }
void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::ScaleBy(int M, int D) { ChangeScale(M, D); }

void TControl::ChangeScale(int M, int D) {
  if (M == D) return;
  int x = MulDiv(fLeft, M, D), y = MulDiv(fTop, M, D);
  // Scales the right and bottom edges and subtracts, so controls that touch still touch. At 3/2, a
  // control at 5 with width 5 goes to 8 with right edge 15, width 7, and a neighbour at 10 also
  // goes to 15. Scaling the width alone would give 8 and overlap it by one.
  int w = MulDiv(fLeft + fWidth, M, D) - x, h = MulDiv(fTop + fHeight, M, D) - y;
  SetBounds(x, y, w, h);
  // An inherited font is left alone: it arrives from the parent, which scales its own, and would
  // otherwise be scaled twice.
  if (!fParentFont) {
    TFont f = fFont;
    f.Height = MulDiv(f.Height, M, D);
    SetFont(f);
  }
}

// --- TWinControl -------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // While this is still a TWinControl: the parent keeps it in its tab list too.
  if (Parent()) Parent()->RemoveControl(this);
  DestroyHandle();
  // Each child is removed before it is freed, so the list gets shorter each time and the child's
  // destructor finds no parent to call back.
  while (!fControls.empty()) {
    TControl* c = fControls.back();
    RemoveControl(c);
    c->Free();
  }
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
  return fControls[size_t(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (; control; control = control->Parent())
    if (control == this) return true;
  return false;
}

// A control contains itself, so the test also rejects inserting a control into itself. The newest
// child goes to the end of both lists: it is found first by the hit test, painted last and reached
// last by Tab. Only windowed controls enter the tab list.
void TWinControl::InsertControl(TControl* control) {
  if (auto* w = dynamic_cast<TWinControl*>(control); w && w->ContainsControl(this))
    throw EInvalidOperation(u"A control cannot be placed inside one of its own children");
  fControls.push_back(control);
  if (auto* w = dynamic_cast<TWinControl*>(control)) fTabList.push_back(w);
  control->fParent = this;
}

// The form lets go of focus, keyboard and mouse while the control still has its handle and its
// place in the tree. The window goes next, then the list entries, then the parent link. The
// control itself is not freed.
void TWinControl::RemoveControl(TControl* control) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(control, true);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    w->DestroyHandle();
    std::erase(fTabList, w);
  }
  std::erase(fControls, control);
  control->fParent = nullptr;
}

void TWinControl::NotifyControls(UINT msg) {
  // A copy: a handler may reparent controls.
  std::vector<TControl*> controls = fControls;
  for (TControl* c : controls) c->Perform(msg);
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->fTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

// The control is taken out first, so the value counts positions among the others: in A, B, C,
// moving A to 1 gives B, A, C. Negative values go to the front and large ones to the end.
void TWinControl::SetTabOrder(int value) {
  if (!Parent()) return;
  auto& list = Parent()->fTabList;
  std::erase(list, this);
  value = std::clamp(value, 0, int(list.size()));
  list.insert(list.begin() + value, this);
}

// Lists each control directly before its own descendants, so Tab enters a panel's children before
// it goes on to the panel's next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : fTabList) {
    // A popup window is a window of its own, outside its parent's dialog.
    if (c->IsTopLevel()) continue;
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int count = int(list.size());
  auto it = std::find(list.begin(), list.end(), current);
  // For an unknown or null current control, start is chosen so that the first step lands on the
  // natural end of the list: with three controls, going forward starts at 2 and tries 0, going
  // back starts at 0 and tries 2. The start itself is tried last, so a sole candidate can be its
  // own successor.
  int start = it != list.end() ? int(it - list.begin()) : goForward ? count - 1 : 0;
  int i = start;
  do {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

// The last argument is the opposite of checkTabStop: a search among tab stops goes to any depth,
// while one that ignores them stays with the direct children.
void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return fHandle;
}

void TWinControl::HandleNeeded() {
  if (fHandle) return;
  // The parent comes first because CreateParams takes its handle as the window's parent, and
  // CreateWnd refuses a child window without one.
  if (Parent()) Parent()->HandleNeeded();
  fControlState.Include(csCreating);
  try {
    CreateWnd();
  } catch (...) {
    fControlState.Exclude(csCreating);
    throw;
  }
  fControlState.Exclude(csCreating);
}

// Describes the window from the control's present properties and changes nothing in the control.
// IsTopLevel depends on that, since it calls this merely to learn the style before a handle
// exists.
void TWinControl::CreateParams(TCreateParams& params) {
  params = TCreateParams{};
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (ControlStyle().Contains(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (fTabStop) params.Style |= WS_TABSTOP;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  if (Parent()) params.WndParent = Parent()->fHandle;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW;
  if (ControlStyle().Contains(csDoubleClicks)) params.WindowClass.style |= CS_DBLCLKS;
  params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if ((params.Style & WS_CHILD) && !params.WndParent)
    throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  // Kept because IsTopLevel answers from this style as long as the handle lives, even if
  // properties that affect it change meanwhile.
  fWindowParams = params;
  if (dynamic_cast<TCustomForm*>(this) || !(params.Style & WS_CHILD)) {
    // A window of its own: the handle is its window's record in the Win32 model.
    fFormWindow = std::make_unique<TVclFormWindow>(*this);
    fHandle = fFormWindow->Wnd();
  } else {
    // Steps of 0x10 keep the last hexadecimal digit at 8: the first child window gets 0x10018, the
    // next 0x10028.
    gVclLastHandle += 0x10;
    fHandle = reinterpret_cast<HWND>(gVclLastHandle);
  }
  UpdateClientArea();
  // The children's anchors count from the new client; nobody moves.
  for (TControl* c : fControls) c->UpdateAnchorRules();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(&fFont), 1);
  // Comes last, so that the window is shown with its insets, its children's rules and its font in
  // place.
  UpdateShowing();
}

void TWinControl::DestroyHandle() {
  if (!fHandle) return;
  // The children's handles go before their parent's, as they were made after it. The children stay
  // in the tree and get new handles when one is next needed.
  for (TWinControl* c : fTabList) c->DestroyHandle();
  fControlState.Include(csDestroyingHandle);
  try {
    DestroyWnd();
  } catch (...) {
    fControlState.Exclude(csDestroyingHandle);
    throw;
  }
  fControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWnd() {
  if (fFormWindow) {
    // The keyboard goes with the window.
    if (auto* form = dynamic_cast<TCustomForm*>(this); form && form->fActive) form->WindowActivated(false);
    fFormWindow.reset();
  }
  fHandle = nullptr;
  // Without a window there is no frame, so the client area is the whole control until
  // UpdateClientArea measures it again.
  fInsets = {};
}

void TWinControl::RecreateWnd() {
  if (!fHandle) return;
  // The holder of the keyboard loses it with its window and has it again in the new one; a form
  // that had it takes it back.
  TCustomForm* form = GetParentForm(this);
  TWinControl* holder = form && form != this && form->fKeyboardHolder && ContainsControl(form->fKeyboardHolder)
                            ? form->fKeyboardHolder
                            : nullptr;
  // Noted before the handle goes, because DestroyWnd deactivates an active form and clears the
  // flag.
  const bool wasActive = form == this && form->fActive;
  if (holder) holder->Perform(WM_KILLFOCUS, 0);
  fControlState.Include(csRecreating);
  DestroyHandle();
  try {
    HandleNeeded();
  } catch (...) {
    fControlState.Exclude(csRecreating);
    throw;
  }
  fControlState.Exclude(csRecreating);
  // The focus messages may have moved the keyboard elsewhere, in which case it is not taken back.
  // Only this control's own window was recreated above; the holder's handle, if it is a child's,
  // is made when it is needed.
  if (holder && form->fKeyboardHolder == holder) holder->Perform(WM_SETFOCUS, 0);
  if (wasActive && fFormWindow && fFormWindow->Showing()) fFormWindow->Activate();
}

bool TWinControl::IsTopLevel() const {
  if (dynamic_cast<const TCustomForm*>(this)) return true;
  if (fHandle) return !(fWindowParams.Style & WS_CHILD);
  TCreateParams params;
  const_cast<TWinControl*>(this)->CreateParams(params);
  return !(params.Style & WS_CHILD);
}

// A child window has no shown state of its own: the question goes up through visible parents to
// the top-level window, which answers it. A top-level control whose window is not made yet is not
// showing.
bool TWinControl::Showing() const {
  if (fFormWindow) return fFormWindow->Showing();
  if (IsTopLevel()) return false;
  return Visible() && Parent() && Parent()->Showing();
}

// A window is shown when it was asked for and its control is visible; either one alone is not
// enough. The comparison with the present state keeps a repeated call from showing or hiding it
// twice.
void TWinControl::UpdateShowing() {
  if (!fFormWindow) return;
  const bool wanted = fWantShown && Visible();
  if (wanted == fFormWindow->Showing()) return;
  if (wanted)
    fFormWindow->Show();
  else
    fFormWindow->Hide();
}

void TWinControl::AnchorControls() {
  if (fAnchorsHeld) return;
  const TPoint size = VclAnchorClientSize(this);
  // A copy: a control that moves may move others.
  std::vector<TControl*> controls = fControls;
  for (TControl* c : controls) {
    // The parent is checked again because an earlier child's move may have taken this one
    // elsewhere since the copy was made.
    if (c->fAnchors == TAnchors{akLeft, akTop} || c->Parent() != this) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->IsTopLevel()) continue;
    c->ApplyAnchors(size);
  }
}

// Offers the window's rectangle to WM_NCCALCSIZE and reads back what is left for the client. For a
// window at 100,50 sized 200 by 100, an answer of 104,74 to 296,146 gives insets of 4, 24, 4 and
// 4. The insets are stored as distances from the edges, so moving the window leaves them valid.
void TWinControl::UpdateClientArea() {
  NCCALCSIZE_PARAMS p;
  RECT window{Left(), Top(), Left() + Width(), Top() + Height()};
  RECT oldClient{window.left + fInsets.Left, window.top + fInsets.Top, window.right - fInsets.Right,
                 window.bottom - fInsets.Bottom};
  p.rgrc[0] = window;
  p.rgrc[1] = window;
  p.rgrc[2] = oldClient;
  Perform(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
  RECT c = p.rgrc[0];
  // The client stays inside the window and never turns inside out.
  c.left = std::clamp(c.left, window.left, window.right);
  c.top = std::clamp(c.top, window.top, window.bottom);
  // The lower limit is the left edge as already clamped, so the two horizontal edges cannot cross;
  // the same holds for the bottom.
  c.right = std::clamp(c.right, c.left, window.right);
  c.bottom = std::clamp(c.bottom, c.top, window.bottom);
  fInsets = Rect(c.left - window.left, c.top - window.top, window.right - c.right, window.bottom - c.bottom);
}

TRect TWinControl::ClientRect() {
  HandleNeeded();
  return Rect(0, 0, Width() - fInsets.Left - fInsets.Right, Height() - fInsets.Top - fInsets.Bottom);
}

// The insets are measured before the anchors are applied, because the children are placed by the
// client size, not by the outer size. A mere move needs neither step.
void TWinControl::BoundsChanged(bool sizeChanged) {
  if (fHandle && sizeChanged) UpdateClientArea();
  if (fFormWindow) fFormWindow->SetBounds(BoundsRect());
  if (sizeChanged) AnchorControls();
}

bool TWinControl::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
  HandleNeeded();
  int left = flags & SWP_NOMOVE ? Left() : x, top = flags & SWP_NOMOVE ? Top() : y;
  int width = flags & SWP_NOSIZE ? Width() : cx, height = flags & SWP_NOSIZE ? Height() : cy;
  bool sizeChanged = width != Width() || height != Height();
  bool moved = sizeChanged || left != Left() || top != Top();
  const bool frameChanged = (flags & SWP_FRAMECHANGED) != 0;
  if (moved) InvalidateArea();
  // Stored directly: the window is what moves, the bounds follow it.
  fLeft = left;
  fTop = top;
  fWidth = width;
  fHeight = height;
  // A frame change is measured even at an unchanged size: a different border alters the client
  // area, and the children must then follow their anchors although the bounds are the same.
  if (sizeChanged || frameChanged) UpdateClientArea();
  if (moved) {
    if (fFormWindow) fFormWindow->SetBounds(BoundsRect());
    UpdateAnchorRules();
  }
  if (sizeChanged || frameChanged) AnchorControls();
  if (moved || frameChanged) Invalidate();
  // Without a canvas: the window procedure gets the window's device context.
  if (frameChanged && !(flags & SWP_NOREDRAW)) Perform(WM_NCPAINT, 1, 0);
  if (fFormWindow) {
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
      fWantShown = (flags & SWP_SHOWWINDOW) != 0;
      UpdateShowing();
    }
    // The window is tested again because showing or hiding it runs handlers, which may have
    // destroyed it.
    if (!(flags & SWP_NOZORDER) && fFormWindow && fFormWindow->Showing()) {
      auto* form = dynamic_cast<TCustomForm*>(this);
      if (!form)
        fFormWindow->Activate();  // a popup window is only raised
      else if (!(flags & SWP_NOACTIVATE))
        form->BringToFront();
    }
  }
  return true;
}

bool TWinControl::Focused() const {
  TCustomForm* form = GetParentForm(this);
  return form && form != this && form->ActiveControl() == this;
}

// One hidden or disabled control between this one and the form rules out the focus; the form then
// answers for itself. A control outside any form cannot have it.
bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (const TControl* c = this; c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return form->CanFocus();
}

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  TCustomForm* form = GetParentForm(this);
  // In a form that is not active this records the choice and sends the enter and exit messages,
  // but the keyboard stays where it is until the form is activated.
  form->SetActiveControl(this);
  // A shown form that does not have the keyboard takes it, as Windows' SetFocus activates.
  if (!form->Active() && form->Showing()) form->BringToFront();
}

// LParam carries the canvas of a paint message. PaintLevel supplies its own; a sender that passes
// 0 gets the window's device context for the length of the call. It is released on an exception as
// well, and LParam goes back to 0 so that no pointer to it outlives it.
void TWinControl::WndProc(TMessage& message) {
  if ((message.Msg == WM_NCPAINT || message.Msg == WM_PAINT) && message.LParam == 0) {
    TCanvas* dc = message.Msg == WM_NCPAINT ? GetWindowDC(this) : GetDC(this);
    message.LParam = reinterpret_cast<LPARAM>(dc);
    try {
      TControl::WndProc(message);
    } catch (...) {
      ReleaseDC(this, dc);
      throw;
    }
    message.LParam = 0;
    ReleaseDC(this, dc);
    return;
  }
  TControl::WndProc(message);
}

void TWinControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_NCCALCSIZE:
      WMNCCalcSize(message);
      break;
    case WM_NCPAINT:
      WMNCPaint(message);
      break;
    case WM_ERASEBKGND:
      WMEraseBkgnd(message);
      break;
    case WM_PAINT:
      WMPaint(message);
      break;
    case WM_GETDLGCODE:
      WMGetDlgCode(message);
      break;
    case WM_KEYDOWN:
      WMKeyDown(message);
      break;
    case WM_CHAR:
      WMChar(message);
      break;
    case CM_ENTER:
      CMEnter(message);
      break;
    case CM_EXIT:
      CMExit(message);
      break;
    default:
      TControl::Dispatch(message);
  }
}

void TWinControl::WMNCCalcSize(TMessage& message) { DefaultHandler(message); }
void TWinControl::WMNCPaint(TMessage& message) { DefaultHandler(message); }

void TWinControl::WMEraseBkgnd(TMessage& message) {
  TCanvas& canvas = PaintCanvas(message);
  canvas.Brush.Color = Color();
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(ClientRect());
  message.Result = 1;
}

void TWinControl::WMPaint(TMessage& message) {
  PaintWindow(PaintCanvas(message));
  message.Result = 0;
}

void TWinControl::PaintWindow(TCanvas& canvas) {
  // As the VCL hands the DC on: the window procedure paints the client (a system class's
  // window its content; the default one nothing).
  TMessage paint{WM_PAINT, 0, reinterpret_cast<LPARAM>(&canvas), 0};
  DefaultHandler(paint);
}

void TWinControl::WMGetDlgCode(TMessage& message) { DefaultHandler(message); }

// A form is not its own preview form, so a key sent to the form itself runs its handler once.
TWinControl* TWinControl::KeyPreviewForm() const {
  TCustomForm* form = GetParentForm(this);
  return form && form != this && form->KeyPreview() ? form : nullptr;
}

// The form's preview sees the key first, then the control, then the default handler. Each handler
// gets the key by reference: setting it to 0 ends the route with result 0, and another value
// replaces the key for everything after it.
void TWinControl::WMKeyDown(TMessage& message) {
  Word key = Word(message.WParam);
  if (TWinControl* form = KeyPreviewForm()) {
    form->KeyDown(key, KeyDataToShiftState(message.LParam));
    if (key == 0) {
      message.Result = 0;
      return;
    }
    message.WParam = key;
  }
  if (!ControlStyle().Contains(csNoStdEvents)) {
    KeyDown(key, KeyDataToShiftState(message.LParam));
    if (key == 0) {
      message.Result = 0;
      return;
    }
    message.WParam = key;
  }
  DefaultHandler(message);
}

// Follows the same route as WMKeyDown for a character, with the same rule that 0 swallows it.
void TWinControl::WMChar(TMessage& message) {
  Char key = Char(message.WParam);
  if (TWinControl* form = KeyPreviewForm()) {
    form->KeyPress(key);
    if (key == 0) {
      message.Result = 0;
      return;
    }
    message.WParam = key;
  }
  if (!ControlStyle().Contains(csNoStdEvents)) {
    KeyPress(key);
    if (key == 0) {
      message.Result = 0;
      return;
    }
    message.WParam = key;
  }
  DefaultHandler(message);
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(Char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMColorChanged(TMessage& message) {
  TControl::CMColorChanged(message);
  // Each child that inherits takes the colour and sends the same message to its own children, so
  // the change runs down the tree and ends at controls with a colour of their own.
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& message) {
  TControl::CMFontChanged(message);
  // Without a window nothing is lost, as CreateWnd sends the font when it makes one. The window
  // gets it before the children are told, so it already has the new font when they react.
  if (fHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(&fFont), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMVisibleChanged(TMessage& message) {
  TControl::CMVisibleChanged(message);
  if (!Visible())
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, false);
  // A form's window follows Visible; a popup window that becomes invisible is closed.
  if (fFormWindow && !Visible() && !dynamic_cast<TCustomForm*>(this)) fWantShown = false;
  UpdateShowing();
}

void TWinControl::CMEnabledChanged(TMessage& message) {
  TControl::CMEnabledChanged(message);
  if (!Enabled())
    if (TCustomForm* form = GetParentForm(this); form && form != this) form->DefocusControl(this, false);
}

void TWinControl::ChangeScale(int M, int D) {
  if (M == D) return;
  // The children are scaled before this control: its new size is no resize for their anchors,
  // whose rules are taken afresh at the end.
  fAnchorsHeld = true;
  try {
    std::vector<TControl*> controls = fControls;
    for (TControl* c : controls) c->ChangeScale(M, D);
    TControl::ChangeScale(M, D);
  } catch (...) {
    fAnchorsHeld = false;
    throw;
  }
  fAnchorsHeld = false;
  // While the children were scaled, their new places were measured against this control's old
  // size. Measuring again against the final size keeps the next resize from moving them by that
  // difference.
  for (TControl* c : fControls) c->UpdateAnchorRules();
}

// The canvas's own origin is added, so x and y count from where that canvas draws, not from the
// corner of the context.
void TWinControl::PaintTo(TCanvas& canvas, int x, int y) {
  TPoint o = TVclCanvasAccess::OriginOf(canvas);
  PaintLevel(TVclCanvasAccess::TargetOf(canvas), o.X + x, o.Y + y);
}

// Paints the frame, the background, the content and then the child windows, each over what came
// before. The canvas for the frame starts at the window's corner, the others at the client's. Both
// clips last until the end, so children are cut at this client area, and each child adds its own
// clip inside it.
void TWinControl::PaintLevel(cairo_t* cr, int x, int y) {
  HandleNeeded();
  TVclClip window(cr, x, y, Width(), Height());
  {
    TVclPaintCanvas canvas(cr, {x, y});
    canvas.Font = Font();
    Perform(WM_NCPAINT, 1, reinterpret_cast<LPARAM>(&canvas));
  }
  int cx = x + fInsets.Left, cy = y + fInsets.Top;
  TRect client = ClientRect();
  TVclClip clientClip(cr, cx, cy, client.Width(), client.Height());
  {
    TVclPaintCanvas canvas(cr, {cx, cy});
    canvas.Font = Font();
    Perform(WM_ERASEBKGND, 0, reinterpret_cast<LPARAM>(&canvas));
  }
  {
    TVclPaintCanvas canvas(cr, {cx, cy});
    canvas.Font = Font();
    Perform(WM_PAINT, 0, reinterpret_cast<LPARAM>(&canvas));
  }
  std::vector<TControl*> controls = fControls;
  for (TControl* c : controls) {
    // Children are painted in insertion order, so the newest ends on top, which is also the one
    // WindowControlAt finds first.
    auto* w = dynamic_cast<TWinControl*>(c);
    // A popup window is painted in its own window.
    if (w && w->Visible() && !w->IsTopLevel()) w->PaintLevel(cr, cx + w->Left(), cy + w->Top());
  }
}

// --- TControlCanvas ----------------------------------------------------------------------------

void TControlCanvas::Attach(const TCanvas& deviceContext) {
  SetTarget(TVclCanvasAccess::TargetOf(deviceContext), TVclCanvasAccess::OriginOf(deviceContext));
}

void TControlCanvas::Detach() { SetTarget(nullptr, {}); }

// --- TCustomForm -------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // The colour and font are set through the setters, which also ends their inheritance, so a form
  // placed in a parent keeps its own.
  SetColor(clBtnFace);
  SetFont(TFont{});
  SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
  Screen().fForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  // A form that goes is told nothing of its keyboard.
  fActive = false;
  fKeyboardHolder = nullptr;
  // Done here, while the object is still a form. With fActive already false, DestroyWnd does not
  // call WindowActivated, so no handler runs on a form that is being destroyed.
  DestroyHandle();
  TScreen& screen = Screen();
  std::erase(screen.fForms, this);
  if (screen.fFocusedForm == this) screen.fFocusedForm = nullptr;
  // The entries are set to null instead of removed, so the other entries keep their positions.
  std::ranges::replace(screen.fSaveFocusedList, this, static_cast<TCustomForm*>(nullptr));
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Clearing WS_CHILD makes the form a window of its own even inside a parent control, and without
  // that style CreateWnd does not ask for a parent window.
  params.Style = (params.Style & ~WS_CHILD) | WS_CLIPCHILDREN;
  params.WndParent = nullptr;
  params.Caption = fCaption;
  switch (fBorderStyle) {
    case bsNone:
      params.Style |= WS_POPUP;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      params.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    default:
      params.Style |= WS_CAPTION;
  }
  if (fBorderStyle == bsToolWindow || fBorderStyle == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
  if (fFormStyle == fsStayOnTop) params.ExStyle |= DWORD(WS_EX_TOPMOST);
}

void TCustomForm::Dispatch(TMessage& message) {
  if (message.Msg == CM_DIALOGKEY) {
    CMDialogKey(message);
    return;
  }
  TWinControl::Dispatch(message);
}

// Tab moves to the next tab stop and Shift+Tab to the previous one. The result is 1 even when no
// control can take the focus, so KeyDownAt does not deliver the Tab as an ordinary key.
void TCustomForm::CMDialogKey(TMessage& message) {
  TShiftState shift = KeyDataToShiftState(message.LParam);
  if (message.WParam == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    SelectNext(fActiveControl, !shift.Contains(ssShift), true);
    message.Result = 1;
    return;
  }
  DefaultHandler(message);
}

// Sends CM_EXIT from the old control outwards, changes the focus, moves the keyboard, then sends
// CM_ENTER from the outside in. From A to B in one panel, only A exits and B enters; from A to a
// control directly on the form, A and the panel exit. Null leaves the form without an active
// control. False means a handler moved the focus elsewhere, and that newer move stands.
bool TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == this) control = nullptr;
  if (control && (GetParentForm(control) != this || !control->CanFocus()))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  TWinControl* old = fActiveControl;
  if (control == old) return true;
  // The innermost control from the new one up that holds the old one (the form at the latest):
  // the focus moves below it, so it neither exits nor enters.
  TWinControl* shared = this;
  if (old)
    for (TWinControl* p = control; p; p = p->Parent())
      if (p->ContainsControl(old)) {
        shared = p;
        break;
      }
  for (TWinControl* c = old; c && c != shared && c != this; c = c->Parent()) {
    // A control already exiting (its handler moves the focus) is not told again.
    if (c->fControlState.Contains(csFocusing)) continue;
    c->fControlState.Include(csFocusing);
    try {
      c->Perform(CM_EXIT);
    } catch (...) {
      c->fControlState.Exclude(csFocusing);
      throw;
    }
    c->fControlState.Exclude(csFocusing);
    // Until here fActiveControl is still the old control, so a different value shows that an exit
    // handler has already completed a move of its own.
    if (fActiveControl != old) return false;
  }
  fActiveControl = control;
  // The focus moves now: the keyboard goes with it in an active form.
  if (fActive) {
    MoveKeyboard(control ? control : this);
    if (fActiveControl != control) return false;
  }
  std::vector<TWinControl*> enters;
  // Collected from the inside out and sent in reverse, so that a panel is entered before the
  // control in it.
  for (TWinControl* c = control; c && c != shared && c != this; c = c->Parent()) enters.push_back(c);
  for (auto it = enters.rbegin(); it != enters.rend(); ++it) {
    (*it)->Perform(CM_ENTER);
    if (fActiveControl != control) return false;
  }
  return true;
}

// When the control is being removed, its pointers are dropped without exit or focus messages to
// it. When it is merely hidden or disabled, SetActiveControl lets it exit in the usual way. Both
// cases also cover a control that only contains the active one.
void TCustomForm::DefocusControl(TControl* control, bool removing) {
  auto* w = dynamic_cast<TWinControl*>(control);
  const bool hadKeyboard = removing && w && fKeyboardHolder && w->ContainsControl(fKeyboardHolder);
  // A window that goes is not told it lost the keyboard.
  if (hadKeyboard) fKeyboardHolder = nullptr;
  if (w && fActiveControl && w->ContainsControl(fActiveControl)) {
    if (removing)
      fActiveControl = nullptr;
    else
      SetActiveControl(nullptr);
  }
  // Asked after fActiveControl is cleared, so the keyboard is not given back to the control that
  // goes.
  if (hadKeyboard && fActive) MoveKeyboard(KeyTarget());
  TControl* mouse = fMouseControl.Get();
  // Forgotten here so that the next mouse move sends no CM_MOUSELEAVE to a control that has left
  // or cannot be used.
  if (mouse && (mouse == control || (w && w->ContainsControl(mouse)))) fMouseControl.Reset();
}

void TCustomForm::MoveKeyboard(TWinControl* holder) {
  TWinControl* old = fKeyboardHolder;
  if (holder == old) return;
  if (holder) holder->HandleNeeded();  // the keyboard goes to a window
  // Set before the messages go out. A handler of WM_KILLFOCUS that moves the keyboard again
  // therefore starts from the new holder, and the test below notices that this move is out of
  // date.
  fKeyboardHolder = holder;
  if (old) old->Perform(WM_KILLFOCUS, holder ? reinterpret_cast<WPARAM>(holder->Handle()) : 0);
  // A handler that moved the keyboard on has sent what follows itself.
  if (holder && fKeyboardHolder == holder)
    holder->Perform(WM_SETFOCUS, old ? reinterpret_cast<WPARAM>(old->fHandle) : 0);
}

void TCustomForm::WindowActivated(bool active) {
  if (active == fActive) return;
  // The handlers called from here may free the form or switch it back, so after each one the weak
  // reference is checked before any field is read, and the rest is skipped if the state no longer
  // fits.
  TWeak<TCustomForm> self(this);
  fActive = active;
  if (active) {
    Screen().fFocusedForm = this;
    // Nothing focused: the first tab stop takes the focus, as an activated form gives it.
    if (!fActiveControl)
      if (TWinControl* first = FindNextControl(nullptr, true, true, false)) SetActiveControl(first);
    if (!self.Get() || !fActive) return;
    // The keyboard is in place before CM_ACTIVATE and OnActivate, so their handlers find the focus
    // settled. MoveKeyboard does nothing if SetActiveControl has already put it there.
    MoveKeyboard(KeyTarget());
    if (!self.Get() || !fActive) return;
    Perform(CM_ACTIVATE);
    if (self.Get() && fActive && OnActivate) OnActivate(this);
  } else {
    MoveKeyboard(nullptr);
    if (!self.Get() || fActive) return;
    Perform(CM_DEACTIVATE);
    if (self.Get() && !fActive && OnDeactivate) OnDeactivate(this);
  }
}

TControl* TCustomForm::ControlAtPos(int x, int y) { return WindowControlAt(x, y); }

// Takes a point counted from the window's corner, frame included, and descends to the innermost
// visible control. With insets 4 and 24, the point 20,50 is 16,26 in the client; a child at 10,20
// is hit and the search goes on at 6,6 inside it. A point on a frame belongs to the control that
// has the frame. Disabled controls are found too, so they block the mouse instead of letting it
// through to what lies below.
TControl* TWinControl::WindowControlAt(int x, int y) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return nullptr;
  HandleNeeded();
  TControl* found = this;
  TPoint p{x - ClientInsets().Left, y - ClientInsets().Top};  // in found's client coordinates
  for (;;) {
    auto* parent = dynamic_cast<TWinControl*>(found);
    if (!parent) return found;
    TRect client = parent->ClientRect();
    if (p.X < 0 || p.Y < 0 || p.X >= client.Right || p.Y >= client.Bottom) return found;
    TControl* hit = nullptr;
    // The last inserted lies on top; a popup window inside lies in a window of its own.
    for (auto it = parent->fControls.rbegin(); it != parent->fControls.rend() && !hit; ++it) {
      TControl* c = *it;
      // The right and bottom edges are outside, so two controls that touch do not both claim the
      // pixel between them.
      if (c->Visible() && p.X >= c->Left() && p.Y >= c->Top() && p.X < c->Left() + c->Width() &&
          p.Y < c->Top() + c->Height())
        if (auto* w = dynamic_cast<TWinControl*>(c); !w || !w->IsTopLevel()) hit = c;
    }
    if (!hit) return found;
    p = {p.X - hit->Left(), p.Y - hit->Top()};
    if (auto* w = dynamic_cast<TWinControl*>(hit)) {
      w->HandleNeeded();
      p = {p.X - w->ClientInsets().Left, p.Y - w->ClientInsets().Top};
    }
    found = hit;
  }
}

// Tab, arrows, Return and Escape are first offered to the form as a dialog key, unless the control
// claims them in its WM_GETDLGCODE answer. A Tab that the control does not want moves the focus
// and sends no WM_KEYDOWN; arrows the form does not handle go on as ordinary keys. The keyboard
// state holds shift for the handlers and is restored even after an exception.
void TCustomForm::KeyDownAt(Word key, TShiftState shift) {
  TShiftState saved = KeyboardShiftState();
  SetKeyboardShiftState(shift);
  try {
    LPARAM keyData = 1 | (shift.Contains(ssAlt) ? LPARAM(1) << 29 : 0);
    LRESULT mask = 0;
    if (key == VK_TAB)
      mask = DLGC_WANTTAB;
    else if (key >= VK_LEFT && key <= VK_DOWN)
      mask = DLGC_WANTARROWS;
    else if (key == VK_RETURN || key == VK_ESCAPE)
      mask = DLGC_WANTALLKEYS;
    bool done =
        mask != 0 && (KeyTarget()->Perform(WM_GETDLGCODE) & mask) == 0 && Perform(CM_DIALOGKEY, key, keyData) != 0;
    if (!done) {
      KeyTarget()->Perform(WM_KEYDOWN, key, keyData);
      bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
      // The codes of these four keys are also their characters, such as 13 for Return, so the key
      // can be sent as it is. KeyTarget is asked again because the key-down handler may have moved
      // the focus.
      if (plain && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_BACK))
        KeyTarget()->Perform(WM_CHAR, key, keyData);
    }
  } catch (...) {
    SetKeyboardShiftState(saved);
    throw;
  }
  SetKeyboardShiftState(saved);
}

void TCustomForm::Type(const String& text) {
  // Sends characters alone, without key-down or key-up messages. The target is looked up for each
  // one, so text goes on in another control if a handler moves the focus midway.
  for (Char c : text) KeyTarget()->Perform(WM_CHAR, c, 1);
}

void TCustomForm::MouseMoveAt(int x, int y, TShiftState shift) { WindowMouseMove(fMouseControl, x, y, shift); }

void TCustomForm::MouseDownAt(int x, int y, TMouseButton button, TShiftState shift) {
  MouseButton(x, y, button, shift, true);
}

void TCustomForm::MouseUpAt(int x, int y, TMouseButton button, TShiftState shift) {
  MouseButton(x, y, button, shift, false);
}

void TCustomForm::MouseButton(int x, int y, TMouseButton button, TShiftState shift, bool down) {
  WindowMouseButton(x, y, button, shift, down);
}

void TCustomForm::KeyUpAt(Word key, TShiftState shift) {
  TShiftState saved = KeyboardShiftState();
  SetKeyboardShiftState(shift);
  try {
    // The previous key state and the transition bits are set in a key-up's keyData.
    LPARAM keyData = 1 | (LPARAM(3) << 30) | (shift.Contains(ssAlt) ? LPARAM(1) << 29 : 0);
    KeyTarget()->Perform(WM_KEYUP, key, keyData);
  } catch (...) {
    SetKeyboardShiftState(saved);
    throw;
  }
  SetKeyboardShiftState(saved);
}

void TCustomForm::MouseWheelAt(int x, int y, int wheelDelta, TShiftState shift) {
  // The wheel goes to the holder of the focus, not to the control under the pointer; the position
  // is merely reported.
  WindowMouseWheel(KeyTarget(), x, y, wheelDelta, shift);
}

// --- A top-level window's mouse ----------------------------------------------------------------

namespace {

// The counterpart of KeysToShiftState. Alt has no flag here and travels in the keyboard state, and
// ssDouble is expressed by the message itself.
WPARAM VclMouseKeys(TShiftState shift) {
  return (shift.Contains(ssShift) ? MK_SHIFT : 0) | (shift.Contains(ssCtrl) ? MK_CONTROL : 0) |
         (shift.Contains(ssLeft) ? MK_LBUTTON : 0) | (shift.Contains(ssRight) ? MK_RBUTTON : 0) |
         (shift.Contains(ssMiddle) ? MK_MBUTTON : 0);
}

}  // namespace

// Sends the leave message before the enter message when the control under the mouse changes. Enter
// and leave also reach disabled controls, while WM_MOUSEMOVE needs the control and its parents
// enabled. The caller owns the weak reference, so a control freed since the last move reads as
// null and gets no leave message.
void TWinControl::WindowMouseMove(TWeak<TControl>& mouseControl, int x, int y, TShiftState shift) {
  TShiftState saved = KeyboardShiftState();
  SetKeyboardShiftState(shift);
  try {
    TControl* target = WindowControlAt(x, y);
    if (target != mouseControl.Get()) {
      if (TControl* old = mouseControl.Get()) old->Perform(CM_MOUSELEAVE);
      mouseControl = target;
      if (target) target->Perform(CM_MOUSEENTER);
    }
    if (target && VclEnabledChain(target)) {
      // The window's point on the screen, in the target's client.
      TPoint p = target->ScreenToClient({x + Left(), y + Top()});
      target->Perform(WM_MOUSEMOVE, VclMouseKeys(shift), MAKELPARAM(p.X, p.Y));
    }
  } catch (...) {
    SetKeyboardShiftState(saved);
    throw;
  }
  SetKeyboardShiftState(saved);
}

// A left press with Shift held sends WM_LBUTTONDOWN with the Shift and left-button flags; the
// release sends WM_LBUTTONUP with Shift alone, because the button is no longer held.
void TWinControl::WindowMouseButton(int x, int y, TMouseButton button, TShiftState shift, bool down) {
  fmx::TShiftStateItem held = button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
  // ssDouble: the second press of a double click, a message of its own for a control that takes
  // double clicks (its class has CS_DBLCLKS), as Windows sends it.
  const bool doubled = down && button == mbLeft && shift.Contains(ssDouble);
  shift.Exclude(ssDouble);
  // The message reports the buttons held after the change, as Windows does.
  if (down)
    shift.Include(held);
  else
    shift.Exclude(held);
  TShiftState saved = KeyboardShiftState();
  SetKeyboardShiftState(shift);
  try {
    TControl* target = WindowControlAt(x, y);
    if (target && VclEnabledChain(target)) {
      TPoint p = target->ScreenToClient({x + Left(), y + Top()});
      // A control that does not take double clicks gets the second press as a plain
      // WM_LBUTTONDOWN, so it sees two ordinary clicks.
      const bool dblClick = doubled && target->ControlStyle().Contains(csDoubleClicks);
      UINT msg = dblClick            ? WM_LBUTTONDBLCLK
                 : button == mbLeft  ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                 : button == mbRight ? (down ? WM_RBUTTONDOWN : WM_RBUTTONUP)
                                     : (down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
      target->Perform(msg, VclMouseKeys(shift), MAKELPARAM(p.X, p.Y));
    }
  } catch (...) {
    SetKeyboardShiftState(saved);
    throw;
  }
  // The button stays held (or released) after the event, as the keyboard state would show.
  SetKeyboardShiftState(down ? saved + TShiftState{held} : saved - TShiftState{held});
}

void TWinControl::WindowMouseWheel(TWinControl* target, int x, int y, int wheelDelta, TShiftState shift) {
  if (!target) return;
  TShiftState saved = KeyboardShiftState();
  SetKeyboardShiftState(shift);
  try {
    // The position is sent in screen coordinates, unlike in the button and move messages, so it
    // stays valid as WMMouseWheel passes the message from parent to parent. The signed distance
    // goes in the high word, where that handler reads it.
    target->Perform(WM_MOUSEWHEEL, MAKEWPARAM(int(VclMouseKeys(shift)), wheelDelta), MAKELPARAM(x + Left(), y + Top()));
  } catch (...) {
    SetKeyboardShiftState(saved);
    throw;
  }
  SetKeyboardShiftState(saved);
}

}  // namespace vcl
