// TxfrmBase: the base class of every window of the system. On top of the layer's form it logs
// its creation and destruction, opens with its saved bounds fitted into the work area of the
// display it lands on, keeps the window hook with the custom frame, an overlay layer over the
// client area with the focus indicator and the shared hint bubble, the window's accessibility
// adapter, an editable state with a modified flag, and can be shown modally above a window
// owner. Its input handling (uxfrmBase.Input.cpp) notes user activity, turns Enter into Tab,
// moves between big tab stops on PageUp and PageDown, shows errors of key and mouse handling to
// the user, shows help hints and logs the input. Main thread only.
//
// A window's design is built in code: a descendant overrides DesignForm, which the layer runs
// inside the loading bracket; nothing is read from form files.
#pragma once

#include <functional>
#include <memory>

#include "fmx/base/iInterfaces.Fmx.h"
#include "base/utils/iTypes.h"
#include "base/utils/uTiAutotracking.h"
#include "base/utils/uTiCollections.h"
#include "fmx/base/uTifmxAccessibility.h"
#include "fmx/base/uTifmxBoundsAdapter.h"
#include "fmx/base/uTifmxHint.h"
#include "fmx/base/uxfrmBase.Win.h"
#include "platform/fmx/core/FmxAni.h"
#include "platform/fmx/forms/FmxForms.h"
#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/controls/FmxShapes.h"

class TxfrmBase;

// What the Form Inspector sees of a window.
struct IifmxInspectableForm : virtual IInterface {
  virtual void BringToFront() = 0;
  // Whether the inspector waits for a click on a control of this window.
  virtual bool GetInspectorSelecting() = 0;
  virtual void SetInspectorSelecting(bool aValue) = 0;
};
DECLARE_INTERFACE_GUID(IifmxInspectableForm, "{C4736EEB-5C8D-4710-A9D6-5ED7FD146451}");

// What the base forms ask of the Form Inspector. The inspector fills these in when it starts;
// until then they are empty and the base forms do nothing in their place (the developer hotkey
// works only on a developer machine, which this program never is).
struct TxfrmBaseInspectorHooks {
  // Ctrl+accent: the inspector targets the form and shows itself.
  std::function<void(TxfrmBase* aForm)> InspectForm;
  // The control under the pointer while the inspector waits for a click (nil for none).
  std::function<void(fmx::TControl* aControl)> HoverObject;
  // The control clicked while the inspector waited for a click.
  std::function<void(fmx::TControl* aControl)> SelectObject;
};
TxfrmBaseInspectorHooks& FormInspectorHooks();

class TxfrmBase : public fmx::TForm,
                  public IiHasSharedHint,
                  public IifmxInspectableForm,
                  public IifmxAccessibleForm,
                  public IqarnModalForm,
                  public IxfrmBaseWin,
                  public IqarnWindowBounds,
                  public IqarnForm {
 public:
  explicit TxfrmBase(TComponent* aOwner);
  ~TxfrmBase() override;

  // A form of class F (a TxfrmBase) made to be shown modally above aWindowOwner, else above
  // aOwner, else above the topmost normal window's form; the window owner becomes the parent
  // form of its window (see CreateHandle).
  template <class F = TxfrmBase>
  static F* CreateModal(TComponent* aOwner, TComponent* aWindowOwner) {
    F* form = new F(aOwner);
    form->SetUpWindowOwner(aOwner, aWindowOwner);
    try {
      form->AfterConstruction();
    } catch (...) {
      delete form;
      throw;
    }
    return form;
  }

  // Resets the form's state (focus indicator, editable, modified, first controls, overlay), logs
  // the creation, makes the accessible-controls list and centres the form on its owner, then the
  // layer's steps (window, design, OnCreate; the base form's remaining steps run in DoCreate,
  // before OnCreate).
  void AfterConstruction() override;
  // Cancels the form's autoruns and unhooks the window, then the layer's steps (OnDestroy, the
  // base form's destruction steps in DoDestroy, the window, the children).
  void BeforeDestruction() override;

  // --- Properties ---
  // The smallest size the user can give the window, in design units (0, 0: none); the window
  // hook asks GetMinimumSize, which gives it in device pixels at the window's scale, so the
  // design keeps its size on displays of every scale. Setting it tells an existing window.
  fmx::TSize MinimumSize() { return GetMinimumSize(); }
  void SetMinimumSize(fmx::TSize aValue);
  // Kept only; nothing applies it.
  fmx::TSize MaximumSize() const { return FMaximumSize; }
  void SetMaximumSize(fmx::TSize aValue) { FMaximumSize = aValue; }
  // A window of another toolkit that this window lives in; 0 for none. Only kept: the layer's
  // windows are always top-level.
  void SetParentPlatformWindow(HWND aValue) { FPlatformWindowParentHandle = aValue; }
  // The window on which this one is centred when it is first shown (for the two centring
  // positions); not kept alive, and nil once it is gone.
  IPtr<IqarnWindowBounds> ParentWindowBounds() const { return FParentWindowBounds.Get(); }
  void SetParentWindowBounds(const IPtr<IqarnWindowBounds>& aValue) { FParentWindowBounds = aValue; }
  // The window this one is shown modally above (CreateModal); nil for none or once it is gone.
  TComponent* WindowOwner() const { return FWindowOwner.Get(); }
  bool Modified() const { return FModified; }
  bool Editable() { return GetEditable(); }
  fmx::TRect WindowBounds() const { return Bounds(); }
  bool InspectorSelecting() const { return FInspectorSelecting; }
  // The control focused after every change of Editable; nil for none.
  fmx::TControl* FirstControl() const { return FFirstControl.Get(); }
  void SetFirstControl(fmx::TControl* aControl) { FFirstControl = aControl; }
  // The layer that lies over the whole client area and carries the focus indicator and the
  // hint bubble.
  fmx::TLayout* OverlayLayout() const { return FOverlayLayout.Get(); }
  fmx::TRectangle* FocusIndicator() const { return FFocusIndicator.Get(); }
  // The form's shared hint, as the hint settings want it: while EnableHints holds, the
  // framework's hint with its bubble in the overlay layer, installed as the form's hint in place
  // of the layer's own on the first read; when EnableHints is off, none (a shared hint made
  // before is freed). nullptr too while the form goes.
  TifmxHint* SharedHint();

  // --- Hints (uxfrmBase.Input.cpp) ---
  // Shows the help hint of aControl, a control without a hint text of its own, when hints are
  // shown at all and the control has something to show (TifmxHint::ShouldShowHelpHint); nothing
  // for the control hinted last.
  void ShowHelpHint(fmx::TControl* aControl);

  // --- Modal showing ---
  // Shows the form modally above its window owner, a VCL form (ShowFormModalAboveVcl).
  fmx::TModalResult ShowModalFromVcl();
  // ShowModalFromVcl when the window owner or the owner is a VCL form, else the layer's modal
  // show.
  fmx::TModalResult ShowModalFromVclOrFmx();
  // Ends the modal loop whatever the close checks say: an OnCloseQuery handler is replaced by
  // one that allows closing, and the modal result becomes mrCancel.
  void HardCloseModal() override;

  // --- Placement ---
  // The form's bounds replaced by FitRectInWorkArea(bounds, work area of the display that holds
  // their centre, else the nearest display).
  void MakeFullyVisible();
  static fmx::TRect FitRectInWorkArea(const fmx::TRect& aRect, const fmx::TRect& aWorkArea);

  // --- Focus moves (uxfrmBase.Input.cpp) ---
  // To the next tab stop in the form's tab order (backwards for false), wrapping around; the
  // control found gets the focus when it can take it.
  void FocusNextTab(bool aMoveForward);
  // FocusNextTab until a control whose IqarnBase says BigTabStop is focused, or one focused
  // before in this search (a form without big tab stops is cycled through once).
  void FocusNextBigTab(bool aMoveForward);

  // --- New virtual operations ---
  fmx::TSize GetMinimumSize() override;
  // False here; a window with the custom frame answers true.
  bool UsesCustomFrame() override { return false; }
  // Passes the DPI to the window's own handling; ignored while that runs.
  void DpiChanged(int aNewDpi) override;
  // MakeFullyVisible.
  void WorkAreaChanged() override;
  // Logs the focus move and marks the window modified when the control left changed its value.
  virtual void FocusChanging(fmx::TControl* aPrevious, fmx::TControl* aNew);
  virtual bool GetEditable();
  virtual void SetEditable(bool aValue);
  virtual void SetModified(bool aValue) { FModified = aValue; }
  // Called after every change of Editable.
  virtual void EditableChanged() {}
  // Called at the end of the bounds restore with whether saved bounds were applied.
  virtual void BoundsRestored(bool /*aFound*/) {}
  // What the overlay layer is parented to: the form itself.
  virtual fmx::TFmxObject* OverlayParent() { return this; }

  // --- Interfaces ---
  TifmxHint* GetSharedHint() override { return SharedHint(); }
  void BringToFront() override { TForm::BringToFront(); }
  bool GetInspectorSelecting() override { return FInspectorSelecting; }
  void SetInspectorSelecting(bool aValue) override { FInspectorSelecting = aValue; }
  IPtr<IifmxAccessibleControl> CreateAccessibleControl(fmx::TControl* aControl,
                                                       const IPtr<IifmxAccessibleControl>& aParent) override;
  IPtr<IifmxAccessibleControl> GetAccessibleControl(fmx::TControl* aControl) override;
  fmx::TControl* ObjectAtPoint(fmx::TPointF aScreenPoint) override { return TForm::ObjectAtPoint(aScreenPoint); }
  TRect GetWindowBounds() override { return Bounds(); }
  String GetFormDescription() override { return FFormDescription; }
  void SetFormDescription(const String& aValue) override { FFormDescription = aValue; }

  // Unit start-up and shut-down: the inspector hooks are emptied at the end.
  friend void uxfrmBase_Finalize();

 protected:
  // --- The layer's steps ---
  // What the construction does once the design has run: the overlay layout, the focus indicator
  // and the autorun that keeps its colour, read-only until the form is made editable, the
  // autoload lists, the controls' INI values, the focus-change subscription and the saved
  // bounds; then OnCreate.
  void DoCreate() override;
  // OnDestroy, then the destruction steps (log, unsubscribe, INI values, the indicator).
  void DoDestroy() override;
  // The layer's, then InitializeEditable of each direct child that is a framework control.
  void Loaded() override;
  // Unless designing: the window owner becomes the parent form (EiDebugException for one that
  // is not a form); the window is made, a zero size gets the kept bounds, and the window is
  // hooked with this form as its IxfrmBaseWin.
  void CreateHandle() override;
  // Unhooks the window and keeps the bounds for a new window, then the layer's.
  void DestroyHandle() override;
  // The first show centres the form on ParentWindowBounds, then OnShow.
  void DoShow() override;
  // Pending autoruns run before painting, so their changes land in the same frame.
  void PaintRects(fmx::TCanvas& aCanvas, const std::vector<fmx::TRectF>& aRects) override;
  void PaintBackground(fmx::TCanvas& aCanvas, const fmx::TRectF& aClip) override;
  // The focus indicator follows the layout and the focus.
  void Realign() override;
  void DoFocusChanged() override;

  // --- Input (uxfrmBase.Input.cpp) ---
  void KeyDown(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override;
  void KeyUp(fmx::Word& Key, Char& KeyChar, fmx::TShiftState Shift) override;
  void MouseDown(fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y) override;
  void MouseUp(fmx::TMouseButton Button, fmx::TShiftState Shift, float X, float Y, bool DoClick = true) override;
  void MouseMove(fmx::TShiftState Shift, float X, float Y) override;

  // Moves the focus indicator to the focused control, or hides it.
  void UpdateFocusIndicator();
  // Each control that keeps its value in an INI file loads or saves it.
  void LoadControlsFromIni();
  void SaveControlsToIni();

  // Descendants may set it in their constructor: the controls' INI values are then loaded at
  // creation and saved at destruction.
  bool FSaveAndLoadControlsToIni = false;
  // For descendants; cleared at creation.
  TWeak<fmx::TControl> FFirstChildControl;

 private:
  void SetUpWindowOwner(TComponent* aOwner, TComponent* aWindowOwner);
  void CreateFocusIndicator();
  void ApplyFocusIndicatorLook();
  bool TryUpdateFocusIndicator();
  // The queued part of the indicator's move.
  void MoveFocusIndicator(const fmx::TRectF& aTarget);
  // The hint bubble goes above the focus indicator.
  void BringSharedHintToFront();
  void SetUpAutoloadLists();
  void RestoreBounds();
  void CenterOnParentWindowBounds();
  void CancelAutoruns();
  void RemoveHook();
  void Unsubscribe();
  // Runs aAction; an Exception is shown to the user and the form brought to the front.
  template <class F>
  void Guarded(F&& aAction);
  void LogKey(const char16_t* aEvent, fmx::Word Key, Char KeyChar, fmx::TShiftState Shift);
  void UpdateMouseEnterStack(fmx::TShiftState Shift, float X, float Y);
  // The help-hint part of a mouse move to aScreenPoint.
  void ShowHelpHintAt(fmx::TPointF aScreenPoint);
  // The framework's hint when it is the form's hint now (never makes one).
  TifmxHint* InstalledSharedHint() const;

  // Held weakly: the layer frees the form's children before the form is destroyed.
  TWeak<fmx::TRectangle> FFocusIndicator;
  TWeak<TifmxBoundsAdapter> FFocusIndicatorBoundsAdapter;
  bool FChangingDPI = false;
  fmx::TSize FMinimumSize;
  fmx::TSize FMaximumSize;
  TWeak<fmx::TRectAnimation> FFocusIndicatorAnimation;
  HWND FPlatformWindowParentHandle = nullptr;
  IPtr<TifmxAccessibleFormControls> FA11yFormControls;
  // The controls under the mouse at the last move, outermost first, and the scratch list for
  // the next chain (swapped, so no list is made per move).
  TiList<TWeak<fmx::TControl>> FMouseEnterStack;
  TiList<TWeak<fmx::TControl>> FMouseEnterStackNew;
  bool FKeyDownIsEnterAsTab = false;
  bool FInspectorSelecting = false;
  String FFormDescription;
  TiTracked<bool> FEditable;
  bool FCreating = false;
  bool FModified = false;
  TWeak<TComponent> FWindowOwner;
  TWeak<fmx::TControl> FFirstControl;
  TiList<IPtr<IiAutorunToken>> FAutoruns;
  TWeakInterface<IqarnWindowBounds> FParentWindowBounds;
  fmx::TRect FSavedFormBounds;
  TWeak<fmx::TLayout> FOverlayLayout;
  int FFocusSubscription = 0;  // 0: not subscribed
  bool FHooked = false;
};

void uxfrmBase_Finalize();
