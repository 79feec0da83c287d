/*
 * Shows small forms beside a control and lends them a control's content while they are open.
 * TPopup::SetIsOpen creates the form on first use, copies its settings into it and moves its
 * children there; showing the form reaches ShowWindow, which computes the placed rectangle and
 * picks an overlay in the owner or a separate window. That choice, kept in fOverlay together with
 * fOwnerRect, then steers painting and coordinate conversion. ClosePopup hides the form and fires
 * OnClosePopup, through which TPopup takes its children back.
 */
#include "platform/fmx/FmxPopups.h"

#include <cmath>

#include "platform/fmx/FmxPlatform.h"
#include "platform/fmx/FmxScreen.h"

namespace fmx {

// --- TCustomPopupForm ----------------------------------------------------------------------------

TCustomPopupForm::TCustomPopupForm(TComponent* owner, TControl* placementTarget)
    : TCustomForm(owner), fPlacementTarget(placementTarget) {
  // No handle exists yet: these only set the attributes a window would be made with.
  SetFormStyle(TFormStyle::Popup);
  SetBorderStyle(TFmxFormBorderStyle::None);
  SetBorderIcons({});
  SetPosition(TFormPosition::Designed);
  SetFill(0);  // transparent: the content draws the popup's shape
  SetClientSize(100, 100);
}

TCustomPopupForm::~TCustomPopupForm() { Screen->RemovePopup(this); }

void TCustomPopupForm::BeforeDestruction() {
  Screen->RemovePopup(this);
  if (TCommonCustomForm* owner = OwnerForm()) owner->RemoveOverlay(this);
  TCustomForm::BeforeDestruction();
}

// Tries the form set explicitly, then the placement target's form, then Owner itself as a form,
// then the form Owner sits in. A popup that resolves to itself gets null, so it cannot become its
// own overlay.
TCommonCustomForm* TCustomPopupForm::OwnerForm() const {
  TCommonCustomForm* form = fOwnerForm.Get();
  if (!form) form = GetParentForm(fPlacementTarget.Get());
  if (!form) form = dynamic_cast<TCommonCustomForm*>(Owner());
  if (!form) form = GetParentForm(dynamic_cast<TFmxObject*>(Owner()));
  return form == this ? nullptr : form;
}

void TCustomPopupForm::SetPopupSize(TSizeF size) { SetClientSize(size.cx, size.cy); }

TWindowParams TCustomPopupForm::WindowParams() const {
  TWindowParams p = TCustomForm::WindowParams();
  p.SystemFrame = false;
  p.Resizable = false;
  p.Popup = true;
  p.Scale = Scale();
  return p;
}

// Works in owner client units and adds the offset last. For a target from (10, 20) to (110, 40)
// and a 60 by 30 popup, BottomCenter gives X = 60 - 30 = 30 and Y = 40, so with no offset the
// result spans (30, 40) to (90, 70).
TRectF TCustomPopupForm::PlacedRect() const {
  TCommonCustomForm* owner = OwnerForm();
  TRectF target = fPlacementRect;
  // A target in another form has coordinates that mean nothing in this owner, so fPlacementRect
  // stays in force for it.
  if (TControl* t = PlacementTarget(); t && owner && GetParentForm(t) == owner) target = t->AbsoluteRect();
  const TSizeF s = ClientSize();
  const TPointF c = target.CenterPoint();
  TPointF p;
  switch (fPlacement) {
    case TPlacement::Bottom: p = {target.Left, target.Bottom}; break;
    case TPlacement::Top: p = {target.Left, target.Top - s.cy}; break;
    case TPlacement::Left: p = {target.Left - s.cx, target.Top}; break;
    case TPlacement::Right: p = {target.Right, target.Top}; break;
    case TPlacement::Center: p = {c.X - s.cx / 2, c.Y - s.cy / 2}; break;
    case TPlacement::BottomCenter: p = {c.X - s.cx / 2, target.Bottom}; break;
    case TPlacement::TopCenter: p = {c.X - s.cx / 2, target.Top - s.cy}; break;
    case TPlacement::Absolute: p = target.TopLeft(); break;
    case TPlacement::Mouse:
      p = owner ? owner->ScreenToClient(Platform().MousePos()) : Platform().MousePos();
      break;
  }
  p = p + fOffset;
  return {p, s.cx, s.cy};
}

void TCustomPopupForm::CreateHandle() {
  if (fAllowHandle) TCustomForm::CreateHandle();
}

void TCustomPopupForm::ApplyPosition() {
  // Placed at every showing (ShowWindow), not once.
}

void TCustomPopupForm::ShowWindow() {
  TCommonCustomForm* owner = OwnerForm();
  fOwnerRect = PlacedRect();
  Screen->AddPopup(this);
  if (owner && owner->ClientRect().Contains(fOwnerRect)) {
    fOverlay = true;
    fAllowHandle = false;
    DestroyHandle();  // a window from an earlier showing outside the owner
    fScale = owner->Scale();
    SetSceneScale(owner->SceneScale());
    owner->AddOverlay(this);
    InvalidateAll();
    return;
  }
  // Outside its owner: a borderless popup window at the same place on the screen.
  fOverlay = false;
  if (owner) {
    owner->RemoveOverlay(this);
    fScale = owner->Scale();
    SetSceneScale(fScale);
  }
  const TPointF topLeft = owner ? owner->ClientToScreen(fOwnerRect.TopLeft()) : fOwnerRect.TopLeft();
  const TSizeF size = ClientSize();
  const int left = int(std::lround(topLeft.X)), top = int(std::lround(topLeft.Y));
  // Position and size are rounded apart, so the window's size does not vary with the fraction in
  // its position. A width of 100 at scale 1.5 from left 200.4 gives 200 to 350.
  fBounds = {left, top, left + int(std::lround(size.cx * fScale)), top + int(std::lround(size.cy * fScale))};
  fAllowHandle = true;
  if (HandleAllocated())
    Handle()->SetBounds(fBounds);
  else {
    CreateHandle();
    UpdateMinimumSize();
  }
  if (HandleAllocated()) Handle()->Show();
  InvalidateAll();
}

void TCustomPopupForm::HideWindow() {
  Screen->RemovePopup(this);
  if (TCommonCustomForm* owner = OwnerForm()) owner->RemoveOverlay(this);
  if (HandleAllocated()) Handle()->Hide();
}

void TCustomPopupForm::ClosePopup() {
  if (!IsOpen()) return;
  // Hiding can run handlers that destroy this form, so the weak reference is checked before a
  // member is touched again.
  TWeak<TCustomPopupForm> self(this);
  Hide();
  if (self.Get() && OnClosePopup) OnClosePopup(this);
}

void TCustomPopupForm::PaintAndPresent() {
  if (fOverlay && IsOpen()) return;  // the owner paints it
  TCustomForm::PaintAndPresent();
}

TPointF TCustomPopupForm::ClientToScreen(TPointF p) const {
  // With the overlay placed at (30, 40), its point (5, 5) is the owner's (35, 45); ScreenToClient
  // subtracts the same corner.
  if (TCommonCustomForm* owner = OwnerForm(); owner && fOverlay) return owner->ClientToScreen(p + fOwnerRect.TopLeft());
  return TCustomForm::ClientToScreen(p);
}

TPointF TCustomPopupForm::ScreenToClient(TPointF p) const {
  if (TCommonCustomForm* owner = OwnerForm(); owner && fOverlay) return owner->ScreenToClient(p) - fOwnerRect.TopLeft();
  return TCustomForm::ScreenToClient(p);
}

// --- TPopup --------------------------------------------------------------------------------------

TPopup::TPopup(TComponent* owner) : TControl(owner) { SetVisible(false); }

TPopup::~TPopup() = default;

void TPopup::BeforeDestruction() {
  if (TCustomPopupForm* form = fForm.Get()) {
    // Clearing the handler and calling Hide instead of ClosePopup keeps the close event from
    // firing during destruction.
    form->OnClosePopup = nullptr;
    form->Hide();
  }
  ContentBack();
  TControl::BeforeDestruction();
}

bool TPopup::IsOpen() const {
  TCustomPopupForm* form = fForm.Get();
  return form && form->IsOpen();
}

void TPopup::SetIsOpen(bool open) {
  if (open == IsOpen()) return;
  if (!open) {
    if (TCustomPopupForm* form = fForm.Get()) form->ClosePopup();
    return;
  }
  TControl* target = PlacementTarget() ? PlacementTarget() : ParentControl();
  TCustomPopupForm* form = fForm.Get();
  if (!form) {
    form = Create<TCustomPopupForm>(this, target);
    fForm = form;
  }
  // Copied at each opening because the form is reused; a setting changed on TPopup while open
  // applies from the next opening.
  form->SetPlacementTarget(target);
  form->SetOwnerForm(GetParentForm(target ? static_cast<TFmxObject*>(target) : this));
  form->SetPlacement(fPlacement);
  form->SetOffset(fOffset);
  form->SetStaysOpen(fStaysOpen);
  form->SetPopupSize(Size());
  TWeak<TPopup> self(this);
  form->OnClosePopup = [self](TObject*) {
    if (TPopup* popup = self.Get()) {
      // Content returns first, so the handler already finds the children under the TPopup.
      popup->ContentBack();
      if (popup->OnClosePopup) popup->OnClosePopup(popup);
    }
  };
  for (TControl* c : Controls()) {
    fContent.emplace_back(c);
    c->SetParent(form);
  }
  form->Popup();
  if (self.Get() && OnPopup) OnPopup(this);
}

void TPopup::ContentBack() {
  std::vector<TWeak<TControl>> content;
  // Emptying fContent before reparenting makes a repeated call a no-op. The weak entries skip
  // controls freed while the popup was open.
  content.swap(fContent);
  for (const auto& w : content)
    if (TControl* c = w.Get()) c->SetParent(this);
}

}  // namespace fmx
