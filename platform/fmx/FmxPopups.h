// Popup forms: small forms placed against a control of their owner form (hints, drop-downs).
// While the popup's rectangle fits inside the owner's client area it is drawn as an overlay of
// the owner (painted after the owner's controls, taking the mouse first inside its rectangle,
// never taking the keyboard focus from the owner); only a popup that must leave its owner gets a
// window of its own (a borderless popup window). A press outside an open popup closes it.
// TPopup is the control that carries a popup's content in a form's tree.
#pragma once

#include "platform/fmx/FmxForms.h"

namespace fmx {

// Where a popup goes relative to its placement rectangle (the target's, or PlacementRect).
enum class TPlacement : std::uint8_t { Bottom, Top, Left, Right, Center, BottomCenter, TopCenter, Absolute, Mouse };

class TCustomPopupForm : public TCustomForm {
 public:
  // `owner` owns the popup; the owner form is the placement target's form, else `owner` when it
  // is a form.
  explicit TCustomPopupForm(TComponent* owner, TControl* placementTarget = nullptr);
  ~TCustomPopupForm() override;
  void BeforeDestruction() override;

  TCommonCustomForm* OwnerForm() const;
  void SetOwnerForm(TCommonCustomForm* form) { fOwnerForm = form; }
  TControl* PlacementTarget() const { return fPlacementTarget.Get(); }
  void SetPlacementTarget(TControl* target) { fPlacementTarget = target; }
  TPlacement Placement() const { return fPlacement; }
  void SetPlacement(TPlacement placement) { fPlacement = placement; }
  // Owner client units: the rectangle to place against when there is no target (Absolute: its
  // top-left is the popup's).
  TRectF PlacementRect() const { return fPlacementRect; }
  void SetPlacementRect(const TRectF& r) { fPlacementRect = r; }
  // Added to the placed position (units).
  TPointF Offset() const { return fOffset; }
  void SetOffset(TPointF offset) { fOffset = offset; }
  // The popup's client size (units).
  TSizeF PopupSize() const { return ClientSize(); }
  void SetPopupSize(TSizeF size);
  // Whether a press outside leaves the popup open.
  bool StaysOpen() const { return fStaysOpen; }
  void SetStaysOpen(bool stays) { fStaysOpen = stays; }

  // The rectangle the popup takes in its owner's client units (where it was placed).
  TRectF OwnerRect() const { return fOwnerRect; }
  // Drawn in the owner (true) or in a window of its own (false); meaningful while open.
  bool IsOverlay() const { return fOverlay; }
  bool IsOpen() const { return Visible(); }
  // Shows the popup (placing it again).
  void Popup() { Show(); }
  // Hides the popup; OnClosePopup follows.
  void ClosePopup();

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
  // The rectangle in owner client units for the placement.
  virtual TRectF PlacedRect() const;

 private:
  TWeak<TCommonCustomForm> fOwnerForm;
  TWeak<TControl> fPlacementTarget;
  TPlacement fPlacement = TPlacement::Bottom;
  TRectF fPlacementRect;
  TPointF fOffset;
  bool fStaysOpen = false;
  TRectF fOwnerRect;
  bool fOverlay = false;
  bool fAllowHandle = false;
};

// A control whose children are the popup's content: hidden in its parent, they move into a popup
// form while it is open and come back when it closes.
class TPopup : public TControl {
 public:
  explicit TPopup(TComponent* owner);
  ~TPopup() override;
  void BeforeDestruction() override;

  // The control to place against; the parent control when none is set.
  TControl* PlacementTarget() const { return fPlacementTarget.Get(); }
  void SetPlacementTarget(TControl* target) { fPlacementTarget = target; }
  TPlacement Placement() const { return fPlacement; }
  void SetPlacement(TPlacement placement) { fPlacement = placement; }
  TPointF Offset() const { return fOffset; }
  void SetOffset(TPointF offset) { fOffset = offset; }
  bool StaysOpen() const { return fStaysOpen; }
  void SetStaysOpen(bool stays) { fStaysOpen = stays; }

  bool IsOpen() const;
  void SetIsOpen(bool open);
  void Popup() { SetIsOpen(true); }
  void ClosePopup() { SetIsOpen(false); }
  // While open.
  TCustomPopupForm* PopupForm() const { return fForm.Get(); }

  TNotifyEvent OnPopup, OnClosePopup;

 private:
  void ContentBack();

  TWeak<TControl> fPlacementTarget;
  TPlacement fPlacement = TPlacement::Bottom;
  TPointF fOffset;
  bool fStaysOpen = false;
  TWeak<TCustomPopupForm> fForm;
  std::vector<TWeak<TControl>> fContent;
};

}  // namespace fmx
