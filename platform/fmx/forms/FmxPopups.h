// Popup forms: small forms placed against a control or a screen rectangle (drop-downs, cards).
//
// Placement works in screen pixels. The placement rectangle is in the placement target's local
// units (the target's whole rectangle when it is empty), or in screen pixels without a target
// (the mouse pointer when it is empty too); Absolute puts the popup's top-left corner at the
// rectangle's, always in screen pixels, and Mouse at the pointer. Size is the content's size;
// the form is the content grown by its Padding (room for a shadow), and the content is what is
// placed. The content is then kept inside the work area of its display (the preferred one, else
// the one holding the placement rectangle): a popup below or above its rectangle that does not
// fit goes to the other side, one beside it likewise, then it is moved inside.
//
// While the content fits inside the owner's client area the popup is drawn as an overlay of the
// owner (painted after the owner's controls, taking the mouse first inside its rectangle); only
// a popup that must leave its owner gets a window of its own (a borderless popup window). An
// overlay is composed over its owner with alpha, so transparent parts (the padding, and the
// shadow drawn in it) show the owner; SDL2 windows have no per-pixel transparency, so a popup in
// its own window paints its transparent parts with its owner's background colour
// (BackdropColor): the content sits where the overlay would have put it and, over the owner,
// looks as the overlay would over a bare owner.
//
// A popup never takes the keyboard: a key pressed in its owner goes to the owner's focused
// control and along the owner's tree (DialogKey) first, as though the owner's last opened popup
// were a child of the control that opened it, so a drop-down's own control handles its list keys;
// what is left goes to that popup (DialogKey along its tree) before Tab moves the focus. Only a
// popup whose own control has the focus hears the key first. Either way the key goes on unless
// it was cleared. A press in any form of the program outside an open popup
// (and outside every popup opened from it), and its owner losing the keyboard, raise the popup's
// deactivation (OnDeactivate); a popup that does not stay open closes then as well. A popup
// closes when its owner form goes.
//
// TPopup is the control that opens a popup form with itself as the content.
#pragma once

#include "platform/fmx/core/FmxStyles.h"
#include "platform/fmx/forms/FmxForms.h"

namespace fmx {

// Where a popup goes relative to its placement rectangle.
enum class TPlacement : std::uint8_t { Bottom, Top, Left, Right, Center, BottomCenter, TopCenter, Absolute, Mouse };

class TCustomPopupForm : public TCustomForm {
 public:
  // `owner` owns the popup; its owner form is the placement target's form, else `owner` when it
  // is a form or lies in one. The style book is `styleBook`, else the target's form's. With
  // `autoFree` the popup frees itself (from the main-thread queue) once it is hidden.
  explicit TCustomPopupForm(TComponent* owner, TStyleBook* styleBook = nullptr, TControl* placementTarget = nullptr,
                            bool autoFree = true);
  ~TCustomPopupForm() override;
  // An open popup is closed first (OnClosePopup included), so its content goes back.
  void BeforeDestruction() override;

  TCommonCustomForm* OwnerForm() const;
  void SetOwnerForm(TCommonCustomForm* form) { fOwnerForm = form; }
  TControl* PlacementTarget() const { return fPlacementTarget.Get(); }
  void SetPlacementTarget(TControl* target) { fPlacementTarget = target; }
  TPlacement Placement() const { return fPlacement; }
  void SetPlacement(TPlacement placement) { fPlacement = placement; }
  // The placement the popup took at its last placing (Bottom becomes Top when there is no room
  // below, ...).
  TPlacement RealPlacement() const { return fRealPlacement; }
  TRectF PlacementRectangle() const { return fPlacementRectangle; }
  void SetPlacementRectangle(const TRectF& r) { fPlacementRectangle = r; }
  // Added to the placed position (units); mirrored when the popup goes to the other side.
  TPointF Offset() const { return fOffset; }
  void SetOffset(TPointF offset) { fOffset = offset; }
  // The display whose work area holds the popup; -1 (or an index no display has): the display
  // holding the placement rectangle.
  int PreferredDisplayIndex() const { return fPreferredDisplayIndex; }
  void SetPreferredDisplayIndex(int index) { fPreferredDisplayIndex = index; }
  // The content's size (units); the client area is this grown by Padding.
  TSizeF Size() const { return fSize; }
  void SetSize(TSizeF size);
  // The control the popup shows: put in the form, aligned to its client area less the padding.
  // One that is replaced leaves the form.
  TControl* ContentControl() const { return fContentControl.Get(); }
  void SetContentControl(TControl* control);
  bool AutoFree() const { return fAutoFree; }
  // Whether an open popup window is placed again when its owner form moves (an overlay always
  // moves with its owner).
  bool DragWithParent() const { return fDragWithParent; }
  void SetDragWithParent(bool drag) { fDragWithParent = drag; }
  // Whether the popup stays open when it is deactivated (a press outside, the owner losing the
  // keyboard); the deactivation is raised either way.
  bool StaysOpen() const { return fStaysOpen; }
  void SetStaysOpen(bool stays) { fStaysOpen = stays; }
  // A transparent popup ignores its Fill: only its content is drawn.
  bool Transparency() const { return fTransparency; }
  void SetTransparency(bool transparent);
  // The look a floating popup needs; here: transparency on.
  virtual void ApplyTransparencyProps();

  // Where the last placing put the placement rectangle and the content (screen pixels).
  TRectF ScreenPlacementRect() const { return fScreenPlacementRect; }
  TRectF ScreenContentRect() const { return fScreenContentRect; }
  // The rectangle the popup takes in its owner's client units (where it was placed).
  TRectF OwnerRect() const { return fOwnerRect; }
  // Drawn in the owner (true) or in a window of its own (false); meaningful while open.
  bool IsOverlay() const { return fOverlay; }
  bool IsOpen() const { return Visible(); }
  // Shows the popup (placing it again).
  void Popup() { Show(); }
  // Hides the popup (OnClosePopup follows OnHide however the popup is hidden).
  void ClosePopup();
  // Places an open popup again (its target or owner moved).
  void ApplyPlacement();
  // The opaque colour a popup window shows where the popup is transparent: the first opaque
  // background of its owner forms, else white.
  TAlphaColor BackdropColor() const;

  // An overlay is painted by its owner; a popup with its own window presents to it.
  void PaintAndPresent() override;
  TWindowParams WindowParams() const override;
  // The overlay's client points sit at OwnerRect's top-left in the owner's client area.
  TPointF ClientToScreen(TPointF p) const override;
  TPointF ScreenToClient(TPointF p) const override;

  TNotifyEvent OnClosePopup;

 protected:
  // A popup has a window only while it is open outside its owner.
  void CreateHandle() override;
  void ApplyPosition() override;
  void ShowWindow() override;
  void HideWindow() override;
  void DoHide() override;
  bool TakesKeyboardOnShow() const override { return false; }
  // The owner navigates with Tab: a popup leaves the key to it.
  bool NavigatesWithTab() const override { return false; }
  void PaintBackground(TCanvas& canvas, const TRectF& clip) override;

 private:
  friend class TCommonCustomForm;
  // A press outside or the owner losing the keyboard: OnDeactivate, then the close unless the
  // popup stays open.
  void Deactivated();
  // Where an overlay takes the mouse (owner client units): its rectangle less the padding, which
  // is as transparent for the mouse as for the eye.
  TRectF InputRect() const { return Padding().PaddingRect(fOwnerRect); }
  void UpdateClientSize();
  // The placement rectangle in screen pixels.
  TRectF ScreenAnchor() const;
  // Places the content at `scale` against `anchor`, inside the work area (screen pixels).
  TRectF PlacedContent(const TRectF& anchor, float scale);
  // Computes the place and shows the popup there, as an overlay or in its window.
  void Place();

  TWeak<TCommonCustomForm> fOwnerForm;
  TWeak<TControl> fPlacementTarget;
  TWeak<TControl> fContentControl;
  TPlacement fPlacement = TPlacement::Bottom;
  TPlacement fRealPlacement = TPlacement::Bottom;
  TRectF fPlacementRectangle;
  TPointF fOffset;
  int fPreferredDisplayIndex = -1;
  TSizeF fSize{100, 100};
  bool fAutoFree = true;
  bool fDragWithParent = true;
  bool fStaysOpen = true;
  bool fTransparency = true;
  TRectF fScreenPlacementRect, fScreenContentRect;
  TRectF fOwnerRect;
  bool fOverlay = false;
  bool fAllowHandle = false;
};

// A control that opens a popup form showing itself: hidden in its parent while closed, it moves
// into the popup form (aligned to it) while open and goes back when it closes.
class TPopup : public TStyledControl {
 public:
  explicit TPopup(TComponent* owner);
  ~TPopup() override;
  // An open popup is closed without events.
  void BeforeDestruction() override;

  // The control to place against; without one the parent control (as it was at the opening).
  TControl* PlacementTarget() const { return fPlacementTarget.Get(); }
  void SetPlacementTarget(TControl* target) { fPlacementTarget = target; }
  TPlacement Placement() const { return fPlacement; }
  void SetPlacement(TPlacement placement) { fPlacement = placement; }
  // In the local units of the control placed against (its whole rectangle when empty); in
  // screen pixels for Absolute and without such a control.
  TRectF PlacementRectangle() const { return fPlacementRectangle; }
  void SetPlacementRectangle(const TRectF& r) { fPlacementRectangle = r; }
  float HorizontalOffset() const { return fOffset.X; }
  void SetHorizontalOffset(float offset) { fOffset.X = offset; }
  float VerticalOffset() const { return fOffset.Y; }
  void SetVerticalOffset(float offset) { fOffset.Y = offset; }
  int PreferredDisplayIndex() const { return fPreferredDisplayIndex; }
  void SetPreferredDisplayIndex(int index) { fPreferredDisplayIndex = index; }
  // Whether a press outside leaves the popup open (by default it closes).
  bool StaysOpen() const { return fStaysOpen; }
  void SetStaysOpen(bool stays) { fStaysOpen = stays; }
  bool DragWithParent() const { return fDragWithParent; }
  void SetDragWithParent(bool drag) { fDragWithParent = drag; }
  // The style book the popup form gets; without one the popup's form's.
  TStyleBook* StyleBook() const { return dynamic_cast<TStyleBook*>(fStyleBook.Get()); }
  void SetStyleBook(TStyleBook* book) { fStyleBook = book; }

  bool IsOpen() const;
  void SetIsOpen(bool open);
  // Opens the popup: a form from CreatePopupForm (kept while it lives; one that frees itself is
  // made anew at each opening), placed as set here, with this control as its content; then
  // DoPopup. Modal: returns once the popup has closed (or the application ends). Nothing
  // happens while it is open.
  virtual void Popup(bool showModal = false);
  // Closes the popup: the form hides, this control goes back, DoClosePopup.
  void ClosePopup();
  // While open.
  TCustomPopupForm* PopupForm() const { return fForm.Get(); }

  TNotifyEvent OnPopup, OnClosePopup;

 protected:
  // The popup form: owned by this popup, with its style book (else its form's), its placement
  // target, freeing itself when hidden.
  virtual TCustomPopupForm* CreatePopupForm();
  virtual void DoPopup();       // OnPopup
  virtual void DoClosePopup();  // OnClosePopup

 private:
  // The form closed: back into the parent this popup had, at its place and size, hidden.
  void FormClosed();

  TWeak<TControl> fPlacementTarget;
  TPlacement fPlacement = TPlacement::Bottom;
  TRectF fPlacementRectangle;
  TPointF fOffset;
  int fPreferredDisplayIndex = -1;
  bool fStaysOpen = false;
  bool fDragWithParent = false;
  TWeak<TComponent> fStyleBook;
  TWeak<TCustomPopupForm> fForm;
  // Where this control was before it opened.
  TWeak<TFmxObject> fSavedParent;
  int fSavedIndex = -1;
  TAlignLayout fSavedAlign = TAlignLayout::None;
  TRectF fSavedBounds;
};

}  // namespace fmx
