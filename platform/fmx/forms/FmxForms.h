// Forms: the top-level roots of control trees, each with a window of the installed platform.
// A form is built in two phases (Create<TForm>(owner) → AfterConstruction: the window handle,
// then the design inside a loading bracket, then OnCreate), keeps its bounds in screen pixels
// and its client area in units (bounds ÷ the window's scale), shows and hides its window,
// closes through OnCloseQuery/OnClose, runs modally, and keeps the window's record in the Win32
// model (WinApi.h) informed, so window hooks see the messages they expect.
//
// The window system (the SDL backend) and tests report what happened to the real window through
// the Handle... entry points below, the form's IWindowClient (the key and mouse ones are TRoot's,
// client units); each is called inside DispatchGuarded by the backend.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/core/FmxRoot.h"
#include "platform/fmx/core/FmxWindow.h"
#include "platform/fmx/forms/FmxHint.h"

namespace fmx {

class TCommonCustomForm;
class TCustomPopupForm;

enum class TFormPosition : std::uint8_t {
  Designed, Default, DefaultPosOnly, DefaultSizeOnly, ScreenCenter, DesktopCenter, MainFormCenter,
  OwnerFormCenter
};

enum TBorderIcon : std::uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon, std::uint8_t>;

enum class TFmxFormBorderStyle : std::uint8_t { None, Single, Sizeable, ToolWindow, SizeToolWin };
enum class TFormStyle : std::uint8_t { Normal, Popup, StayOnTop };

enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

enum class TFmxFormState : std::uint8_t {
  Recreating, Modal, Released, InDesigner, WasNotShown, Showing, UpdateBorder, ActivationEvent
};
using TFmxFormStates = TSet<TFmxFormState, std::uint16_t>;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// The application as the forms see it: the loop a modal form runs, the handling an event's
// exception is reported to, the main form whose close ends the program, and the title the
// boxes show. TApplication (FmxApplication.h) runs the forms and so is built on them: it
// implements this, and the forms reach it through the two functions below, defined with it.
class IFormsApplication {
 public:
  virtual TCommonCustomForm* MainForm() const = 0;
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
  // One step of the loop, waiting for events when nothing is due.
  virtual void HandleMessage() = 0;
  // Called inside a catch block.
  virtual void HandleException(TObject* sender) = 0;
  virtual const String& Title() const = 0;

 protected:
  virtual ~IFormsApplication() = default;
};

// The global application, made at the first use.
IFormsApplication& FormsApplication();
// The global application; nullptr while there is none (none is made).
IFormsApplication* AssignedFormsApplication();

class TCommonCustomForm : public TRoot, public IWindowClient {
 public:
  explicit TCommonCustomForm(TComponent* owner);
  ~TCommonCustomForm() override;
  // CreateHandle and the minimum size, then DesignForm inside a loading bracket (Loaded runs on
  // the form and every component it owns), then OnCreate.
  void AfterConstruction() override;
  // OnDestroy, then DestroyHandle, while the whole form still exists.
  void BeforeDestruction() override;

  // --- Window handle ---
  // Asks the platform for the window (not shown). Virtual so a framework can hook the window
  // after it exists; does nothing when the handle is allocated.
  virtual void CreateHandle();
  // Destroys the window's record (WM_DESTROY through its chain), then the window. Virtual so a
  // framework can unhook the window before it goes.
  virtual void DestroyHandle();
  // DestroyHandle + CreateHandle with Recreating in FormState; bounds, caption, state and
  // visibility carry over.
  void RecreateHandle();
  bool HandleAllocated() const { return fHandle != nullptr; }
  IPlatformWindow* Handle() const { return fHandle.get(); }
  HWND Wnd() const { return fHandle ? fHandle->Wnd() : nullptr; }
  // Asks WM_GETMINMAXINFO (ptMinTrackSize zero first) and gives a non-zero answer to the window.
  void UpdateMinimumSize();
  // The window's scale (device pixels per unit); 1 without a handle.
  float Scale() const { return fScale; }

  // --- Bounds (screen pixels) and client size (units) ---
  // Every size is fitted to the desktop (FitWindowBounds), whoever sets it: the
  // program, saved settings or the window system; the window is kept at the form's size.
  TRect Bounds() const { return fBounds; }
  void SetBounds(const TRect& bounds);
  void SetBounds(int left, int top, int width, int height) { SetBounds(TRect{left, top, left + width, top + height}); }
  int Left() const { return fBounds.Left; }
  int Top() const { return fBounds.Top; }
  int Width() const { return fBounds.Width(); }
  int Height() const { return fBounds.Height(); }
  void SetLeft(int v) { SetBounds(v, fBounds.Top, Width(), Height()); }
  void SetTop(int v) { SetBounds(fBounds.Left, v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(fBounds.Left, fBounds.Top, v, Height()); }
  void SetHeight(int v) { SetBounds(fBounds.Left, fBounds.Top, Width(), v); }
  float ClientWidth() const { return ClientSize().cx; }
  float ClientHeight() const { return ClientSize().cy; }
  // Sizes the window to hold the client size at its scale (rounded to whole pixels); the client
  // size reads as set. These hide TRoot's SetClientSize, which leaves the window alone.
  void SetClientWidth(float w);
  void SetClientHeight(float h);
  void SetClientSize(float w, float h);
  void SetClientSize(TSizeF size) { SetClientSize(size.cx, size.cy); }
  // The same under the name the window backend's tests use.
  void SetClientSizeUnits(float w, float h) { SetClientSize(w, h); }
  TRectF ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  // Screen pixels: the window's top-left plus the client point times the scale.
  TPointF ClientToScreen(TPointF p) const override;
  TPointF ScreenToClient(TPointF p) const override;

  // --- Window attributes ---
  // Applied at the first show: centred on the screen's (primary work area), the desktop's, the
  // main form's or the owner form's rectangle, then moved inside the work area of the display
  // that holds it. Designed and the Default kinds keep the designed bounds.
  TFormPosition Position() const { return fPosition; }
  void SetPosition(TFormPosition position) { fPosition = position; }
  TWindowState WindowState() const { return fWindowState; }
  void SetWindowState(TWindowState state);
  TBorderIcons BorderIcons() const { return fBorderIcons; }
  void SetBorderIcons(TBorderIcons icons) { fBorderIcons = icons; }
  // Border style and form style shape the window: changing them re-creates an allocated handle
  // (at the end of loading when set while loading).
  TFmxFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFmxFormBorderStyle style);
  TFormStyle FormStyle() const { return fFormStyle; }
  void SetFormStyle(TFormStyle style);
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& caption);
  // The form whose window this form's window stays above (its owner window); nullptr for none,
  // also once that form is gone. Changing it re-creates an allocated handle (at the end of
  // loading when set while loading). A form cannot be its own parent form, nor that of one of
  // its parent forms: EInvalidOperation.
  TCommonCustomForm* ParentForm() const { return fParentForm.Get(); }
  void SetParentForm(TCommonCustomForm* form);
  TFmxFormStates FormState() const { return fFormState; }
  // The parameters the window is created with (from the attributes above). A form without a
  // system frame is resizable: its own hit testing offers the edges.
  virtual TWindowParams WindowParams() const;

  // --- Showing and closing ---
  bool Visible() const { return fVisible; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Raises the window and asks for the keyboard.
  void BringToFront();
  void Activate();
  // OnCloseQuery, then OnClose (caHide by default); then per the action: nothing, hide,
  // minimise, or free through the main-thread queue. Closing the main form terminates the
  // application instead. A modal form only gets ModalResult mrCancel (the modal loop closes it).
  void Close();
  // Shows the form and runs the loop until ModalResult is set and the close is allowed; hides it,
  // activates again the form that was active before (its focused control keeps the focus) and
  // returns the result. EInvalidOperation for a form already visible or modal.
  TModalResult ShowModal();
  void SetModalResult(TModalResult result) override;
  // Frees the form from the main-thread queue (Released in FormState until then).
  void Release();
  // While a form runs modally, the forms that were visible when it began (apart from it) take
  // no keys, mouse or activation: their input is dropped, a key or button press on one raises
  // the modal form instead, and activating one activates the modal form. Forms made or first
  // shown while it runs (its boxes and popups) take input as usual. Ends when the modal form
  // stops running, before the form that was active gets the keyboard back.
  bool DisabledByModal() const { return fDisabledByModal; }
  // The innermost form running modally; nullptr when none is.
  static TCommonCustomForm* ModalForm();

  // --- Painting ---
  void Invalidate() { InvalidateAll(); }
  // Paints the update rectangles into the frame and presents it (dirty rectangles in device
  // pixels); nothing without pending rectangles or a visible window. The loop calls it. A paint
  // that fails drops its rectangles and raises; further failures before a paint succeeds are
  // only logged (TApplication::LogException). It does nothing when called while it runs.
  virtual void PaintAndPresent();
  // Whether PaintAndPresent has work: a shown window with update rectangles here or in an open
  // overlay popup, and no paint of this form running.
  bool NeedsPresent() const;
  // How many frames PaintAndPresent has handed to the window.
  int FramesPresented() const { return fFramesPresented; }

  // --- Hints (FmxHint.h) ---
  // The form's hint: made at creation from the first registered hint class (none: no hint),
  // owned by the form and freed before its window goes. While the application's ShowHint holds,
  // the form drives it as the hovered control changes: a control with ShowHint (or the nearest
  // ancestor with it) whose hint text is not empty gives the hint its text and the pointer's
  // screen position and enables it; a control without a hint disables it. A mouse press or a key
  // disables it too, and the same control does not show it again until the pointer leaves it.
  // The application's Hint follows the hovered control's hint text.
  THint* SharedHint() const { return fSharedHint.get(); }
  // Frees the present hint (when another) and takes `hint`; nullptr leaves the form without one.
  void SetSharedHint(THint* hint);
  // The control whose hint the form's hint was last given (the form's or a framework's choice);
  // nullptr once that control is freed.
  TComponent* LastHinted() const { return fLastHinted.Get(); }
  void SetLastHinted(TComponent* c) { fLastHinted = c; }
  // The control whose hint shows over `hovered` (see SharedHint) and its text; nullptr for none.
  static TControl* HintedControl(TControl* hovered, String* text = nullptr);

  // --- Entry points for the window system (and tests): IWindowClient ---
  // TRoot's key and mouse entry points; a press first tells NotifyWindowPress of the window.
  void HandleKeyDown(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false) override {
    TRoot::HandleKeyDown(key, keyChar, shift, fromKeypad);
  }
  void HandleKeyUp(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false) override {
    TRoot::HandleKeyUp(key, keyChar, shift, fromKeypad);
  }
  void HandleMouseDown(TMouseButton button, TShiftState shift, TPointF client) override;
  void HandleMouseMove(TShiftState shift, TPointF client) override { TRoot::HandleMouseMove(shift, client); }
  void HandleMouseUp(TMouseButton button, TShiftState shift, TPointF client) override {
    TRoot::HandleMouseUp(button, shift, client);
  }
  void HandleMouseWheel(TShiftState shift, int wheelDelta, TPointF client) override {
    TRoot::HandleMouseWheel(shift, wheelDelta, client);
  }
  void HandleMouseLeave() override { TRoot::HandleMouseLeave(); }
  // The window got (true) or lost the keyboard: WM_ACTIVATE to the chain, then
  // OnActivate/OnDeactivate; losing it closes the form's popups. Silent when nothing changes.
  void HandleActivate(bool active) override;
  // The window's new bounds (screen pixels, frame excluded); the client size follows. A size the
  // frame cannot hold is fitted and the window is sized back to it.
  void HandleBoundsChanged(const TRect& bounds) override;
  void HandleStateChanged(TWindowState state) override;
  // The user asked to close the window: Close.
  void HandleCloseRequest() override;
  // The window moved to a display of another scale: WM_DPICHANGED, new client size, new minimum.
  void HandleScaleChanged(float scale) override;
  // The window's own DPI-change handling (IPlatformWindow::DpiChanged), for a hook that takes
  // WM_DPICHANGED: the window is sized so the client keeps its size in units at `newDpi`, as
  // following the message's suggested rectangle would. The layer takes a new scale before it
  // sends the message (HandleScaleChanged), so `newDpi` is the window's; another is not and does
  // nothing.
  void HandleDpiChanged(int newDpi) override;
  // The work area of a display changed: WM_SETTINGCHANGE (SPI_SETWORKAREA) to every window.
  // Call it once for a change, on any form.
  void HandleWorkAreaChanged() override;
  // The window must be painted again entirely.
  void HandleExposed() override;
  // Also ends the routing of the mouse to an overlay popup.
  void CancelMouse() override;

  // --- Popups shown as an overlay of this form (FmxPopups.h) ---
  const std::vector<TWeak<TCustomPopupForm>>& Overlays() const { return fOverlays; }

  // --- Events ---
  TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnResize, OnFocusChanged;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  // Raised before the focused control sees the key (forms see keys first); clearing the key
  // and the character ends the dispatch.
  TKeyEvent OnKeyDown, OnKeyUp;

 protected:
  // A form object that stands for a window of another toolkit (as a parent for real forms): it
  // is none of the screen's forms, makes and destroys no window, and its construction and
  // destruction run none of a form's steps (no handle, design, OnCreate or OnDestroy). Its
  // handle comes from SetForeignHandle and must leave the window alone when it is freed.
  struct TForeignWindow {};
  TCommonCustomForm(TComponent* owner, TForeignWindow);
  // Frees the handle object such a form has and takes `handle` (may be null).
  void SetForeignHandle(std::unique_ptr<IPlatformWindow> handle);

  // Builds the form's tree; runs inside the loading bracket of AfterConstruction.
  virtual void DesignForm() {}
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoActivate();    // OnActivate
  virtual void DoDeactivate();  // OnDeactivate
  // A completed focus move: DoFocusChanged, OnFocusChanged, then text input.
  void FocusChanged() override;
  // The step before OnFocusChanged that a framework overrides.
  virtual void DoFocusChanged() {}
  // Gives the hint the hovered control's hint (see SharedHint).
  void HoveredChanged() override;
  // Disables an enabled hint (a press or a key).
  void CancelHint();
  virtual bool CloseQuery();
  virtual void DoClose(TCloseAction& action);
  virtual void Resize();  // OnResize, when the client size changed
  // Places the form at its first show (Position).
  virtual void ApplyPosition();
  // What showing and hiding do to the window; a popup that is drawn in its owner overrides them.
  virtual void ShowWindow();
  virtual void HideWindow();
  // Whether showing the form gives it the keyboard (a popup never takes it).
  virtual bool TakesKeyboardOnShow() const { return fFormStyle != TFormStyle::Popup; }

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // False while a modal form disables this one; a press then raises the modal form.
  bool AcceptsInput(bool press) override;
  // OnKeyDown, then the tree, with the last opened popup of this form in its place (FmxPopups.h).
  void KeyDown(Word& key, Char& keyChar, TShiftState shift) override;
  // Offers the key to the last opened popup of this form when the keyboard is not in it.
  void AfterDialogKey(Word& key, Char& keyChar, TShiftState shift) override;
  void KeyUp(Word& key, Char& keyChar, TShiftState shift) override;
  // Overlay popups take the mouse first inside their rectangles; a press elsewhere deactivates
  // the popups it is outside of.
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y, bool doClick = true) override;
  // The controls, then the overlay popups over them.
  void PaintRects(TCanvas& canvas, const std::vector<TRectF>& rects) override;

  // Turns text input on exactly while this form is active and its focused control needs it.
  void UpdateTextInput();
  // Moves the client size to the bounds at the scale (no window call).
  void ApplyClientSizeFromBounds();

 private:
  friend class TCustomPopupForm;
  friend class TModalInputLock;
  // Activates the running modal form, when it is another one.
  void RaiseModalForm();
  void AddOverlay(TCustomPopupForm* popup);
  void RemoveOverlay(TCustomPopupForm* popup);
  TCustomPopupForm* OverlayAt(TPointF client) const;
  // --- This form's part in the popups' rules (FmxPopups.h) ---
  // A press in this form, outside its overlays: every open popup that is neither this form nor
  // one this form was opened from is deactivated.
  void DeactivatePopupsOutside();
  // This form lost the keyboard: the popups opened from it (and from those) are deactivated.
  void DeactivateOwnPopups();
  // The last opened popup of this form; nullptr when none is open.
  TCommonCustomForm* LastOpenPopup() const;
  // Offers the key to `popup`; true when the key is used up (or this form went).
  bool OfferKeyToPopup(TCommonCustomForm& popup, Word& key, Char& keyChar, TShiftState shift);
  // The popups opened from this form close (as it hides, when it is a popup itself).
  void ClosePopups();
  // This form is going: marked so (csDestroying, as its destruction would do next), so that a
  // popup closing gives nothing back to a control of it, then its popups close.
  void ClosePopupsAsItGoes();
  // This form moved: its popup windows that drag with it are placed again.
  void MovePopups();
  TRect CenteredBounds() const;
  // The body of PaintAndPresent: the overlays' pictures, the frame, the window.
  void PresentPending();

  std::unique_ptr<IPlatformWindow> fHandle;
  TRect fBounds{0, 0, 640, 480};
  float fScale = 1;
  TFormPosition fPosition = TFormPosition::DefaultPosOnly;
  TWindowState fWindowState = TWindowState::wsNormal;
  TBorderIcons fBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFmxFormBorderStyle fBorderStyle = TFmxFormBorderStyle::Sizeable;
  TFormStyle fFormStyle = TFormStyle::Normal;
  String fCaption;
  TWeak<TCommonCustomForm> fParentForm;
  TFmxFormStates fFormState{TFmxFormState::WasNotShown};
  bool fVisible = false;
  bool fNeedsRecreate = false;
  bool fForeign = false;      // stands for a window of another toolkit
  bool fPresenting = false;   // PaintAndPresent is running
  bool fPaintFailed = false;  // the last paint failed (and was reported)
  int fFramesPresented = 0;
  bool fDisabledByModal = false;
  THintPtr fSharedHint;
  TWeak<TComponent> fLastHinted;
  std::vector<TWeak<TCustomPopupForm>> fOverlays;
  TWeak<TCustomPopupForm> fMouseOverlay;  // the overlay that took the press, until the release
  TWeak<TCustomPopupForm> fHoverOverlay;  // the overlay the pointer is over
};

class TCustomForm : public TCommonCustomForm {
 public:
  using TCommonCustomForm::TCommonCustomForm;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// The form a control belongs to (nullptr outside a form).
TCommonCustomForm* GetParentForm(const TFmxObject* object);

// The largest size a window has, in pixels: the desktop's (the rectangle all displays span, asked
// afresh), as a window system keeps a window within it, and never past TBitmap::MaxSize. A
// window's frame and the window system's copy of it then cost no more than the screen does,
// whatever size a window manager or a program asks for.
TSize MaxWindowSize();

// `bounds` with each side brought within 0 to MaxWindowSize() pixels; the top-left corner stays
// (unless the far side would pass the largest coordinate).
TRect FitWindowBounds(const TRect& bounds);

}  // namespace fmx
