/*
 * Places popup forms against an anchor rectangle and shows them either as an overlay painted by
 * the owner form or in a borderless window. Showing a form runs ShowWindow, which registers it
 * with Screen and calls Place; that finds the anchor and scale, fits the content into the work
 * area and picks overlay or window. TPopup lends itself to such a form as the content: Popup
 * copies its settings over, saves its parent, index, alignment and bounds, and opens the form. The
 * form's OnClosePopup leads back to FormClosed, which restores what was saved. Weak references are
 * checked after event handlers, which may free the form or the control.
 */
#include "platform/fmx/forms/FmxPopups.h"

#include <algorithm>
#include <cmath>

#include "platform/fmx/core/FmxPlatform.h"
#include "platform/fmx/draw/FmxGraphics.h"
#include "platform/fmx/forms/FmxApplication.h"
#include "platform/fmx/forms/FmxScreen.h"
#include "platform/rtl/SysThreads.h"

namespace fmx {

namespace {

// The top-left corner of content of size `s` placed against `a`.
TPointF PlaceAgainst(TPlacement placement, const TRectF& a, TSizeF s) {
  // Sizes and rectangles are all in screen pixels here. Absolute and Mouse share the final return,
  // the anchor's top-left corner, which for Mouse is the pointer itself.
  const TPointF c = a.CenterPoint();
  switch (placement) {
    case TPlacement::Bottom: return {a.Left, a.Bottom};
    case TPlacement::Top: return {a.Left, a.Top - s.cy};
    case TPlacement::Left: return {a.Left - s.cx, a.Top};
    case TPlacement::Right: return {a.Right, a.Top};
    case TPlacement::Center: return {c.X - s.cx / 2, c.Y - s.cy / 2};
    case TPlacement::BottomCenter: return {c.X - s.cx / 2, a.Bottom};
    case TPlacement::TopCenter: return {c.X - s.cx / 2, a.Top - s.cy};
    case TPlacement::Absolute:
    case TPlacement::Mouse: break;
  }
  return a.TopLeft();
}

// The placement on the other side of the rectangle, and whether there is one.
bool Opposite(TPlacement placement, TPlacement& other) {
  switch (placement) {
    case TPlacement::Bottom: other = TPlacement::Top; return true;
    case TPlacement::Top: other = TPlacement::Bottom; return true;
    case TPlacement::BottomCenter: other = TPlacement::TopCenter; return true;
    case TPlacement::TopCenter: other = TPlacement::BottomCenter; return true;
    case TPlacement::Left: other = TPlacement::Right; return true;
    case TPlacement::Right: other = TPlacement::Left; return true;
    default: return false;
  }
}

bool Beside(TPlacement placement) { return placement == TPlacement::Left || placement == TPlacement::Right; }

// `colour` drawn over the opaque `backdrop`.
TAlphaColor Over(TAlphaColor colour, TAlphaColor backdrop) {
  const unsigned a = colour >> 24;
  auto channel = [&](int shift) {
    const unsigned top = (colour >> shift) & 0xFFu, bottom = (backdrop >> shift) & 0xFFu;
    // Adding 127 rounds to the nearest value instead of down: 10 at alpha 128 over 1 gives 1407 /
    // 255, about 5.5, which becomes 6.
    return ((top * a + bottom * (255u - a) + 127u) / 255u) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

// --- TCustomPopupForm: life cycle and attributes ---------------------------------------------

TCustomPopupForm::TCustomPopupForm(TComponent* owner, TStyleBook* styleBook, TControl* placementTarget,
                                   bool autoFree)
    : TCustomForm(owner), fPlacementTarget(placementTarget), fAutoFree(autoFree) {
  // No handle exists yet: these only set the attributes a window would be made with.
  SetFormStyle(TFormStyle::Popup);
  SetBorderStyle(TFmxFormBorderStyle::None);
  SetBorderIcons({});
  SetPosition(TFormPosition::Designed);
  SetFill(0);  // the content draws the popup's shape
  if (!styleBook && placementTarget && placementTarget->Root()) styleBook = placementTarget->Root()->StyleBook();
  SetStyleBook(styleBook);
  // Padding grows the form instead of shrinking the content, so a change of it recomputes the
  // client area.
  Padding().OnChange = [this](TObject*) { UpdateClientSize(); };
  UpdateClientSize();
}

TCustomPopupForm::~TCustomPopupForm() { Screen->RemovePopup(this); }

void TCustomPopupForm::BeforeDestruction() {
  // Closing comes first, while the form is still whole and its OnClosePopup handler can take the
  // content back.
  if (IsOpen()) ClosePopup();
  Screen->RemovePopup(this);
  if (TCommonCustomForm* owner = OwnerForm()) owner->RemoveOverlay(this);
  TCustomForm::BeforeDestruction();
}

// Looks for the form set explicitly, then the placement target's, then the owner itself, then the
// form the owner lies in. A TPopup owns its form and also sits inside it while open, so the last
// lookup can find this very form; nullptr is returned then, which keeps the popup from being its
// own owner and the coordinate methods from calling themselves without end.
TCommonCustomForm* TCustomPopupForm::OwnerForm() const {
  TCommonCustomForm* form = fOwnerForm.Get();
  if (!form) form = GetParentForm(fPlacementTarget.Get());
  if (!form) form = dynamic_cast<TCommonCustomForm*>(Owner());
  if (!form) form = GetParentForm(dynamic_cast<TFmxObject*>(Owner()));
  return form == this ? nullptr : form;
}

void TCustomPopupForm::SetSize(TSizeF size) {
  fSize = {std::max(0.f, size.cx), std::max(0.f, size.cy)};
  UpdateClientSize();
}

void TCustomPopupForm::UpdateClientSize() {
  const TRectF pad = Padding().Rect();
  // A size of 100 by 100 with a padding of 8 on each side gives a client area of 116 by 116.
  SetClientSize(fSize.cx + pad.Left + pad.Right, fSize.cy + pad.Top + pad.Bottom);
  Realign();  // the padding may have changed alone
}

void TCustomPopupForm::SetContentControl(TControl* control) {
  TControl* old = fContentControl.Get();
  if (control == old) return;
  // Content that has since been given another parent is left where it is.
  if (old && old->Parent() == this) old->SetParent(nullptr);
  fContentControl = control;
  if (!control) return;
  control->SetParent(this);
  control->SetAlign(TAlignLayout::Client);
}

void TCustomPopupForm::SetTransparency(bool transparent) {
  if (transparent == fTransparency) return;
  fTransparency = transparent;
  InvalidateAll();
}

void TCustomPopupForm::ApplyTransparencyProps() { SetTransparency(true); }

TWindowParams TCustomPopupForm::WindowParams() const {
  TWindowParams p = TCustomForm::WindowParams();
  p.SystemFrame = false;
  p.Resizable = false;
  p.Popup = true;  // whatever the form style: a popup window never takes the keyboard
  p.Scale = Scale();
  return p;
}

TAlphaColor TCustomPopupForm::BackdropColor() const {
  // The walk climbs through owners that are popups themselves; an ordinary form ends it, whatever
  // its fill. A transparent popup counts as having no colour, so one opened from another
  // transparent popup over a form filled with 0xFF202020 gets 0xFF202020.
  for (const TCommonCustomForm* f = OwnerForm(); f;) {
    const auto* popup = dynamic_cast<const TCustomPopupForm*>(f);
    const TAlphaColor colour = popup && popup->Transparency() ? 0 : f->Fill();
    if ((colour >> 24) == 0xFFu) return colour;
    f = popup ? popup->OwnerForm() : nullptr;
  }
  return TAlphaColors::White;
}

// --- Placing ---------------------------------------------------------------------------------

TRectF TCustomPopupForm::ScreenAnchor() const {
  const TPointF mouse = Platform().MousePos();
  switch (fPlacement) {
    case TPlacement::Absolute: return fPlacementRectangle;
    case TPlacement::Mouse: return {mouse, 0, 0};
    default: break;
  }
  // A target that lies in no form has no place on the screen, so it is treated as if there were no
  // target.
  if (TControl* target = PlacementTarget(); target && GetParentForm(target)) {
    const TRectF local = fPlacementRectangle.IsEmpty() ? target->LocalRect() : fPlacementRectangle;
    // Mapping both corners brings the target's scale into the result. Normalized puts the edges
    // back in order should the mapping swap them.
    const TPointF a = target->LocalToScreen(local.TopLeft()), b = target->LocalToScreen(local.BottomRight());
    return TRectF{a.X, a.Y, b.X, b.Y}.Normalized();
  }
  if (!fPlacementRectangle.IsEmpty()) return fPlacementRectangle;
  return {mouse, 0, 0};
}

TRectF TCustomPopupForm::PlacedContent(const TRectF& anchor, float scale) {
  const TRect area = fPreferredDisplayIndex >= 0 && fPreferredDisplayIndex < Screen->DisplayCount()
                         ? Screen->Displays(fPreferredDisplayIndex).WorkArea
                         : Screen->DisplayFromRect(anchor.Round()).WorkArea;
  const TRectF wa = RectF(area);
  // The anchor and the work area are in pixels while size and offset are in units, so both are
  // scaled before they are combined: 200 by 300 at scale 1.5 takes 300 by 450 pixels.
  const TSizeF s{fSize.cx * scale, fSize.cy * scale};
  const TPointF offset{fOffset.X * scale, fOffset.Y * scale};
  fRealPlacement = fPlacement;
  TPointF p = PlaceAgainst(fPlacement, anchor, s) + offset;
  TPlacement other;
  if (Opposite(fPlacement, other)) {
    // The other side, with the offset mirrored across the rectangle, when this side has no room
    // and that one has.
    const bool beside = Beside(fPlacement);
    const TPointF mirrored{beside ? -offset.X : offset.X, beside ? offset.Y : -offset.Y};
    const TPointF q = PlaceAgainst(other, anchor, s) + mirrored;
    // Room is tested along the axis of the flip alone; overflow on the other axis is left to the
    // clamping at the end.
    const bool noRoom = beside ? p.X < wa.Left || p.X + s.cx > wa.Right : p.Y < wa.Top || p.Y + s.cy > wa.Bottom;
    const bool room = beside ? q.X >= wa.Left && q.X + s.cx <= wa.Right : q.Y >= wa.Top && q.Y + s.cy <= wa.Bottom;
    // With an anchor from 900 to 930, a height of 200, an offset of 4 and a work area ending at
    // 1080, Bottom would span 934 to 1134. Top starts at 900 - 200 - 4 = 696 and fits, so it is
    // taken. When neither side fits, the requested one stays and is pushed inside.
    if (noRoom && room) {
      p = q;
      fRealPlacement = other;
    }
  }
  // Inside the work area; content larger than it keeps its top-left corner inside.
  p.X = std::max(wa.Left, std::min(p.X, wa.Right - s.cx));
  p.Y = std::max(wa.Top, std::min(p.Y, wa.Bottom - s.cy));
  return {p, s.cx, s.cy};
}

void TCustomPopupForm::Place() {
  TCommonCustomForm* owner = OwnerForm();
  const TRectF anchor = ScreenAnchor();
  // The owner's scale is used even when another display is preferred, as the popup is measured in
  // the owner's units. The negated comparison below also turns a NaN into 1.
  float scale = owner ? owner->Scale() : Screen->DisplayFromRect(anchor.Round()).Scale;
  if (!(scale > 0)) scale = 1;
  fScreenPlacementRect = anchor;
  fScreenContentRect = PlacedContent(anchor, scale);
  const TRectF pad = Padding().Rect();
  const TPointF topLeft{fScreenContentRect.Left - pad.Left * scale, fScreenContentRect.Top - pad.Top * scale};
  const int left = int(std::lround(topLeft.X)), top = int(std::lround(topLeft.Y));
  // The corner and the size are rounded separately, so the window keeps the same pixel size
  // wherever it is placed.
  fBounds = {left, top, left + int(std::lround(ClientWidth() * scale)), top + int(std::lround(ClientHeight() * scale))};
  fScale = scale;
  SetSceneScale(scale);

  bool overlay = false;
  if (owner) {
    const TPointF at = owner->ScreenToClient(topLeft);
    fOwnerRect = {at, ClientWidth(), ClientHeight()};
    // Just the content has to fit: padding, and a shadow in it, may reach past the owner's edge
    // without forcing a separate window.
    const TPointF content = owner->ScreenToClient(fScreenContentRect.TopLeft());
    overlay = owner->ClientRect().Contains(TRectF{content, fSize.cx, fSize.cy});
  } else {
    fOwnerRect = {topLeft, ClientWidth(), ClientHeight()};
  }
  if (overlay) {
    fOverlay = true;
    // Closes the gate in CreateHandle, so that a request for a handle makes no window while the
    // popup is an overlay.
    fAllowHandle = false;
    DestroyHandle();  // a window from an earlier showing outside the owner
    owner->AddOverlay(this);
    InvalidateAll();
    return;
  }
  // Outside its owner: a borderless popup window at the same place on the screen.
  fOverlay = false;
  // Taken off the owner's overlays before its window shows, or the owner would go on painting it
  // too.
  if (owner) owner->RemoveOverlay(this);
  fAllowHandle = true;
  // A window left from an earlier showing is moved and used again.
  if (HandleAllocated()) {
    Handle()->SetBounds(fBounds);
  } else {
    CreateHandle();
    UpdateMinimumSize();
  }
  if (HandleAllocated()) Handle()->Show();
  InvalidateAll();
}

void TCustomPopupForm::ApplyPlacement() {
  if (IsOpen()) Place();
}

void TCustomPopupForm::CreateHandle() {
  if (fAllowHandle) TCustomForm::CreateHandle();
}

void TCustomPopupForm::ApplyPosition() {
  // Placed at every showing (ShowWindow), not once.
}

void TCustomPopupForm::ShowWindow() {
  Screen->AddPopup(this);
  Place();
}

void TCustomPopupForm::HideWindow() {
  // Popups opened from this one close before it leaves Screen's list and its owner. The window is
  // merely hidden: the next Place either reuses it or, for an overlay, destroys it.
  ClosePopups();  // the popups opened from this one
  Screen->RemovePopup(this);
  if (TCommonCustomForm* owner = OwnerForm()) owner->RemoveOverlay(this);
  if (HandleAllocated()) Handle()->Hide();
}

void TCustomPopupForm::DoHide() {
  // The inherited call and OnClosePopup both run handlers that can free this form, so it is looked
  // up again after each before a member is touched.
  TWeak<TCustomPopupForm> self(this);
  TCustomForm::DoHide();
  // However it was hidden (ClosePopup, Close, Hide), a popup that was open has closed.
  if (self.Get() && OnClosePopup) OnClosePopup(this);
  if (!self.Get() || !fAutoFree) return;
  // Freed once the event that hid it is over; shown again before that, it stays.
  TThread::ForceQueue([self] {
    if (TCustomPopupForm* popup = self.Get(); popup && !popup->IsOpen()) popup->Free();
  });
}

void TCustomPopupForm::ClosePopup() {
  if (IsOpen()) Hide();
}

void TCustomPopupForm::Deactivated() {
  if (!IsOpen()) return;
  TWeak<TCustomPopupForm> self(this);
  // The event is raised even when the popup stays open, and its handler may change StaysOpen or
  // free the form before the close is decided.
  DoDeactivate();
  if (self.Get() && !fStaysOpen) ClosePopup();
}

// --- Painting and coordinates ----------------------------------------------------------------

void TCustomPopupForm::PaintAndPresent() {
  if (fOverlay && IsOpen()) return;  // the owner paints it
  TCustomForm::PaintAndPresent();
}

void TCustomPopupForm::PaintBackground(TCanvas& canvas, const TRectF& /*clip*/) {
  const TAlphaColor colour = fTransparency ? 0 : Fill();
  // An overlay may be cleared to a transparent colour because it is composed over its owner. A
  // window of its own needs an opaque one, so the colour is blended over the backdrop first.
  canvas.Clear(fOverlay ? colour : Over(colour, BackdropColor()));
}

TPointF TCustomPopupForm::ClientToScreen(TPointF p) const {
  // With the overlay at (40, 60) in its owner, the popup's point (5, 5) is the owner's (45, 65).
  // ScreenToClient subtracts the same corner, so the two stay inverse.
  if (TCommonCustomForm* owner = OwnerForm(); owner && fOverlay) return owner->ClientToScreen(p + fOwnerRect.TopLeft());
  return TCustomForm::ClientToScreen(p);
}

TPointF TCustomPopupForm::ScreenToClient(TPointF p) const {
  if (TCommonCustomForm* owner = OwnerForm(); owner && fOverlay) return owner->ScreenToClient(p) - fOwnerRect.TopLeft();
  return TCustomForm::ScreenToClient(p);
}

// --- TPopup ----------------------------------------------------------------------------------

TPopup::TPopup(TComponent* owner) : TStyledControl(owner) { SetVisible(false); }

TPopup::~TPopup() = default;

void TPopup::BeforeDestruction() {
  if (TCustomPopupForm* form = fForm.Get()) {
    // Without its handler the form cannot call FormClosed, which would put a control that is being
    // destroyed back into its old parent.
    form->OnClosePopup = nullptr;
    form->Hide();
  }
  TStyledControl::BeforeDestruction();
}

bool TPopup::IsOpen() const {
  TCustomPopupForm* form = fForm.Get();
  return form && form->IsOpen();
}

void TPopup::SetIsOpen(bool open) {
  if (open)
    Popup();
  else
    ClosePopup();
}

TCustomPopupForm* TPopup::CreatePopupForm() {
  TStyleBook* book = StyleBook();
  // Runs before this control moves into the form, so Root is still that of its usual place. If
  // this finds no book either, the form's constructor tries the placement target's.
  if (!book && Root()) book = Root()->StyleBook();
  return Create<TCustomPopupForm>(this, book, PlacementTarget(), true);
}

void TPopup::Popup(bool showModal) {
  if (IsOpen()) return;
  // Settled before SetContentControl moves this control, since ParentControl would no longer give
  // the original parent afterwards.
  TControl* target = PlacementTarget() ? PlacementTarget() : ParentControl();
  TCustomPopupForm* form = fForm.Get();
  if (!form) {
    form = CreatePopupForm();
    fForm = form;
  }
  form->SetPlacementTarget(target);
  form->SetOwnerForm(GetParentForm(target ? static_cast<TFmxObject*>(target) : this));
  form->SetPlacement(fPlacement);
  form->SetPlacementRectangle(fPlacementRectangle);
  form->SetOffset(fOffset);
  form->SetPreferredDisplayIndex(fPreferredDisplayIndex);
  form->SetStaysOpen(fStaysOpen);
  form->SetDragWithParent(fDragWithParent);
  form->SetSize(Size());
  TWeak<TPopup> self(this);
  // FormClosed clears this handler, so it is set again at each opening. It holds a weak reference
  // because the form may still be around when the popup is gone.
  form->OnClosePopup = [self](TObject*) {
    if (TPopup* popup = self.Get()) popup->FormClosed();
  };
  // Saved before SetContentControl, which changes the parent and sets the alignment to Client.
  fSavedParent = Parent();
  fSavedIndex = Index();
  fSavedAlign = Align();
  fSavedBounds = BoundsRect();
  form->SetContentControl(this);
  SetVisible(true);
  form->Popup();
  // Showing the form runs handlers, and one of them may have freed this control.
  if (!self.Get()) return;
  DoPopup();
  if (!showModal) return;
  TApplication& app = Application();
  // Messages are handled here until the popup closes, is freed or the application terminates; the
  // weak reference is tested first because a handled message may have destroyed this object.
  while (self.Get() && IsOpen()) {
    if (app.Terminated()) {
      ClosePopup();
      break;
    }
    app.HandleMessage();
  }
}

void TPopup::ClosePopup() {
  // The form does the hiding and its event brings FormClosed, so this takes the same path as a
  // close caused by a press outside.
  if (TCustomPopupForm* form = fForm.Get(); form && form->IsOpen()) form->ClosePopup();
}

void TPopup::FormClosed() {
  TCustomPopupForm* form = fForm.Get();
  if (form) {
    form->OnClosePopup = nullptr;
    form->SetContentControl(nullptr);  // leaves the form
  }
  // A parent that is going takes nothing back: this popup stays with its owner alone.
  TFmxObject* parent = fSavedParent.Get();
  // Siblings may have gone while the popup was open, so the saved index is clamped: 5 with 3
  // children left inserts at 3, the end.
  if (parent && !Dying(parent))
    parent->InsertObject(std::clamp(fSavedIndex, 0, parent->ChildrenCount()), this);
  else
    SetParent(nullptr);
  SetVisible(false);
  // The alignment is still Client from the form; it goes back before the bounds, so these are set
  // under the alignment they were saved with.
  SetAlign(fSavedAlign);
  SetBoundsRect(fSavedBounds);
  fSavedParent.Reset();
  // A form that frees itself is going: the next opening makes a new one.
  if (form && form->AutoFree()) fForm.Reset();
  // Comes last, so that a handler finds the control back in its parent with its old bounds, and
  // IsOpen false.
  DoClosePopup();
}

void TPopup::DoPopup() {
  if (OnPopup) OnPopup(this);
}

void TPopup::DoClosePopup() {
  if (OnClosePopup) OnClosePopup(this);
}

}  // namespace fmx
