// The VCL layer's control model, after Delphi's Vcl.Controls and Vcl.Forms: controls that answer
// window messages through a virtual window procedure, windowed controls with a lazily created
// handle and a non-client frame, focus and tab order on a form, and painting onto a TCanvas.
//
// Top-level windows are real: a form, and a windowed control whose CreateParams has no WS_CHILD
// (a popup window: WS_POPUP, as a combo's drop-down whose Parent stays the combo), get a window
// of the installed fmx platform (SDL in the program, the headless one in tests) when their handle
// is created, with a client that turns its events into the calls below (VclFormWindow.h). Their
// handle is that window's HWND record in the Win32 model, so EnumThreadWindows sees VCL and FMX
// windows in one stacking order; a child control's handle is a token that no Win32 function
// knows. A form also takes keys, mouse and painting straight from its caller (KeyDownAt,
// MouseMoveAt, PaintToBitmap), as tests do, shown or not. The rules it keeps are the Windows and
// VCL ones the controls above it are written against:
// - Messages: Perform builds a TMessage and passes it to WndProc, which calls Dispatch; Dispatch
//   sends the messages this layer knows to virtual handlers (WMNCCalcSize, CMEnter, ...) and all
//   others to DefaultHandler. A descendant handles a new message by overriding Dispatch (or
//   WndProc) and passing on what it does not take. The default window procedure answers 0 and
//   leaves WM_NCCALCSIZE's rectangle as it is: a plain window has no frame and wants no keys.
// - Handles: HandleNeeded (and anything that needs the window: Handle, ClientRect, SetWindowPos)
//   creates the handle: the parent's first, then CreateParams, CreateWnd, the client area from
//   WM_NCCALCSIZE and WM_SETFONT. A control with WS_CHILD and no parent raises EInvalidOperation
//   "Control '<Name>' has no parent window". DestroyHandle takes the children's handles first.
// - Client area: WM_NCCALCSIZE (wParam TRUE, NCCALCSIZE_PARAMS in the parent's client
//   coordinates) runs when the handle is created, when its size changes and on SetWindowPos with
//   SWP_FRAMECHANGED; a client rectangle that would turn inside out is cut to an empty one.
// - Geometry: a top-level window's bounds are screen pixels (its window's, frame excluded), a
//   child's are in its parent's client coordinates; ClientOrigin and ClientToScreen give screen
//   pixels. The form's entry points take points in its window coordinates.
// - On screen: Show puts a form on screen (its window shown, raised and given the keyboard); from
//   then on its window follows Visible (Hide). A popup window is shown by SetWindowPos with
//   SWP_SHOWWINDOW (SWP_NOACTIVATE or not: it never takes the keyboard) and goes with
//   SWP_HIDEWINDOW or when it becomes invisible. It lies in screen pixels above the window of its
//   form, is neither painted inside its parent nor found there by the mouse, and is not in its
//   parent's tab order; TPopupCloser closes it on a press elsewhere. Showing tells what is on
//   screen.
// - Painting (PaintTo, TCustomForm::PaintToBitmap): each visible windowed control gets
//   WM_NCPAINT with its window canvas (origin its top-left, clipped to the window), then
//   WM_ERASEBKGND (filling the client with Color) and WM_PAINT with its client canvas (origin the
//   client's top-left, clipped to the client), then its children in the order they were
//   inserted, clipped to its client. Both paint messages carry the canvas as a TCanvas* in
//   lParam (PaintCanvas); one sent without a canvas (lParam 0: a control repainting its frame
//   after a state change, SWP_FRAMECHANGED's WM_NCPAINT) gets a device context for its time,
//   GetWindowDC for WM_NCPAINT and GetDC for WM_PAINT, so its drawing lands on the window (and
//   nowhere without one). Non-windowed controls are not painted. In a real window, Invalidate
//   collects the control's rectangle; the window is painted once for what was collected, from
//   the main-thread queue: PaintTo into its frame clipped to the rectangles, then presented.
//   WM_SETFONT (on creation and on a font change while the handle exists) carries the control's
//   const TFont* in wParam.
// - Focus: one control of a form is active. Moving the focus sends CM_EXIT to the old control
//   and its windowed parents below the control shared with the new one (innermost first), then
//   CM_ENTER from that shared parent down to the new control. When a handler moves the focus
//   elsewhere, or raises (the exception goes on to the caller, the old control staying
//   focused), the rest is not sent. Hiding, disabling or removing the focused control (or one
//   holding it) takes the focus away; hiding and disabling send CM_EXIT, removal does not.
// - Keyboard focus: the active control of the active form (the form itself when none: the form
//   whose window has the keyboard) holds the keyboard. When the holder changes, WM_KILLFOCUS goes
//   to the old one (wParam the new one's handle, 0 when the keyboard leaves the form) and then
//   WM_SETFOCUS to the new one (wParam the old one's handle or 0), as Windows sends them when the
//   focus actually moves: in a focus move, once the CM_EXITs went through and before the
//   CM_ENTERs; when the form's window gains the keyboard (after the form focused its first tab
//   stop, having none focused), then CM_ACTIVATE and OnActivate; when it loses it, then
//   CM_DEACTIVATE and OnDeactivate; around RecreateWnd of the holder. A form whose window does
//   not have the keyboard (never shown, or another window has it) moves its focus with CM_EXIT
//   and CM_ENTER alone; SetFocus in a shown form gives its window the keyboard.
// - Keys (TCustomForm::KeyDownAt): Tab, the arrows, Enter and Escape are first offered to the
//   active control through WM_GETDLGCODE; one it does not want goes to the form as CM_DIALOGKEY,
//   where Tab and Shift+Tab (without Ctrl and Alt) move the focus in tab order and end the
//   keystroke. Otherwise WM_KEYDOWN (KeyDown, whose changed key goes on to the default handler;
//   key 0 ends it) and, for Tab, Enter, Escape and Backspace without Ctrl and Alt, WM_CHAR, which
//   follows even when KeyDown cleared the key, as Windows translates before dispatching.
// - Mouse (TCustomForm::MouseMoveAt): the control under the point (the deepest visible one,
//   disabled ones included) is the mouse control; when it changes the old one gets
//   CM_MOUSELEAVE and the new one CM_MOUSEENTER (the old one CM_MOUSELEAVE too when the pointer
//   leaves the window). Each control passes those on to its parent with itself in lParam and
//   fires its own event only for lParam 0. Mouse messages go to the control
//   under the point only when it and its parents are enabled, in its client coordinates; each
//   reaches DefaultHandler (the window procedure) before the mouse events. A left press with
//   ssDouble is the second press of a double click: WM_LBUTTONDBLCLK for a control with
//   csDoubleClicks (MouseDown with ssDouble), a plain press for others. WM_MOUSEWHEEL
//   (MouseWheelAt) goes to the holder of the keyboard in a form and to the windowed control under
//   the pointer in a popup window; a control that does not take it (DoMouseWheel) passes it on to
//   its parent, up to its top-level window.
// - Anchors: a control keeps its distances to the parent's client edges it is anchored to. The
//   rule is taken with the parent's client size when the control is placed (SetBounds,
//   SetWindowPos, SetParent, SetAnchors, the parent's new handle, the parent's scaling) and
//   applied when the parent's client size changes: akRight alone keeps the distance to the right
//   edge, akLeft with akRight stretches the width (never below 0), neither keeps the control's
//   centre at its proportional place; the same vertically with akTop and akBottom.
// - Scaling: ScaleBy(M, D) calls ChangeScale, which scales the children first, then the
//   control's own bounds (edges through MulDiv, so neighbours stay neighbours) and, unless it
//   follows its parent's, its font height; fonts that follow the parent's come along through
//   CM_PARENTFONTCHANGED.
// Main thread only, like window procedures: the keyboard state below is one for the process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/fmx/core/WinApi.h"
#include "platform/fmx/draw/FmxTypes.h"
#include "platform/rtl/SysObjects.h"
#include "platform/vcl/VclGraphics.h"

// --- Messages and constants of the Windows API beyond the UI layer's -----------------------------
inline constexpr UINT WM_ERASEBKGND = 0x0014, WM_SETFONT = 0x0030, WM_CONTEXTMENU = 0x007B, WM_NCPAINT = 0x0085,
                      WM_GETDLGCODE = 0x0087, WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303,
                      WM_UNDO = 0x0304;
inline constexpr UINT EM_SETREADONLY = 0x00CF;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                         DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
                         DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
                         DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;

// Mouse message wParam: the keys and buttons held.
inline constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                        MK_MBUTTON = 0x0010;

inline constexpr WORD VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
                      VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
                      VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46;

// Window and class styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_TABSTOP = 0x00010000, WS_BORDER = 0x00800000,
                       WS_CLIPCHILDREN = 0x02000000, WS_CLIPSIBLINGS = 0x04000000, WS_DISABLED = 0x08000000,
                       WS_VISIBLE = 0x10000000, WS_CHILD = 0x40000000, WS_POPUP = 0x80000000;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
// Scroll bars in the non-client area (the list box shows its vertical one when it needs it).
inline constexpr DWORD WS_HSCROLL = 0x00100000, WS_VSCROLL = 0x00200000;
// A tool window: no taskbar button (the drop-down frames ask for it).
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
// A top-level window's frame: a caption bar, a sizing border.
inline constexpr DWORD WS_CAPTION = 0x00C00000, WS_THICKFRAME = 0x00040000;
inline constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_SAVEBITS = 0x0800;

// The VCL's own control messages.
inline constexpr UINT CM_BASE = 0xB000, CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1,
                      CM_DIALOGKEY = CM_BASE + 5, CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7,
                      CM_PARENTFONTCHANGED = CM_BASE + 8, CM_PARENTCOLORCHANGED = CM_BASE + 9,
                      CM_VISIBLECHANGED = CM_BASE + 11, CM_ENABLEDCHANGED = CM_BASE + 12,
                      CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14, CM_TEXTCHANGED = CM_BASE + 18,
                      CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20, CM_ENTER = CM_BASE + 26,
                      CM_EXIT = CM_BASE + 27, CM_GETDATALINK = CM_BASE + 45;
static_assert(CM_GETDATALINK == 0xB02D, "the VCL numbers its messages from CM_BASE");

namespace vcl {

using Word = std::uint16_t;
using fmx::TSet;
using TShiftState = fmx::TShiftState;
using TShiftStateItem = fmx::TShiftStateItem;
using enum fmx::TShiftStateItem;
using TMouseButton = fmx::TMouseButton;
using enum fmx::TMouseButton;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Windows' MulDiv: number × numerator ÷ denominator in 64 bits, rounded to the nearest with halves
// away from zero; -1 for a zero denominator or a result outside int.
int MulDiv(int number, int numerator, int denominator);

// The keys and mouse buttons held, as GetKeyState reports them (ssShift, ssCtrl, ssAlt, ssLeft,
// ssRight, ssMiddle). The form's entry points set it for the time of each event.
TShiftState KeyboardShiftState();
void SetKeyboardShiftState(TShiftState state);
// The shift state for a key message: the keyboard's Shift and Ctrl, Alt from bit 29 of keyData.
TShiftState KeyDataToShiftState(LPARAM keyData);
// The shift state for a mouse message's wParam (MK_*); Alt from the keyboard.
TShiftState KeysToShiftState(WPARAM keys);

// A move, press or release of a mouse button in the client area (not the wheel).
bool IsMouseMessage(UINT msg);

// The canvas a WM_NCPAINT or WM_PAINT message carries in lParam.
inline TCanvas& PaintCanvas(const TMessage& message) { return *reinterpret_cast<TCanvas*>(message.LParam); }

// Horizontal alignment of a control's text.
using ::TAlignment;
using enum ::TAlignment;

// A window's border as the VCL names it; controls (list box, edit) take only bsNone and bsSingle.
enum TFormBorderStyle : std::uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TControlStyleItem : std::uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
  csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint,
  csNeedsDesignDisabledState
};
using TControlStyle = TSet<TControlStyleItem, std::uint32_t>;

// What a control is doing; csCustomPaint is set by a control while it paints by its own rules.
enum TControlStateItem : std::uint8_t {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking,
  csDesignerHide,
  csPanning,
  csRecreating,
  csAligning,
  csGlassPaint,
  csPrintClient
};
using TControlState = TSet<TControlStateItem, std::uint32_t>;

using TKeyEvent = std::function<void(TObject* sender, Word& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, Char& key)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
// `mousePos` in screen pixels; setting `handled` ends the message.
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;

// The parent's client edges a control keeps its distance to (see the header).
enum TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind, std::uint8_t>;

class TWinControl;
class TCustomForm;
class TVclFormWindow;

// A control: bounds in its parent's client coordinates, visibility, colour and font (each either
// its own or its parent's), and a window procedure. New controls are visible and enabled, with
// Color clWindow and the parent's colour and font, ControlStyle csCaptureMouse, csClickEvents,
// csSetCaption and csDoubleClicks.
class TControl : public TComponent {
  friend class TWinControl;
  friend class TCustomForm;
  friend class TVclFormWindow;

 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return fParent; }
  // Leaves the old parent (which gives up the focus and the mouse if this control held them)
  // and joins the new one at the end of its controls, taking its colour and font where it
  // follows them.
  virtual void SetParent(TWinControl* parent);

  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetLeft(int value) { SetBounds(value, fTop, fWidth, fHeight); }
  void SetTop(int value) { SetBounds(fLeft, value, fWidth, fHeight); }
  void SetWidth(int value) { SetBounds(fLeft, fTop, value, fHeight); }
  void SetHeight(int value) { SetBounds(fLeft, fTop, fWidth, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Rect(fLeft, fTop, fLeft + fWidth, fTop + fHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // (0, 0, width, height) of the client area; a plain control is all client.
  virtual TRect ClientRect();
  int ClientWidth() { return ClientRect().Width(); }
  int ClientHeight() { return ClientRect().Height(); }
  // The client area's top-left in screen pixels (see Geometry in the header), and conversions
  // between those and this control's client. A control on no top-level window counts from the
  // top-left of its topmost parent.
  TPoint ClientOrigin();
  TPoint ClientToScreen(TPoint p);
  TPoint ScreenToClient(TPoint p);

  bool Visible() const { return fVisible; }
  void SetVisible(bool value);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool value);
  TColor Color() const { return fColor; }
  // Own colour: ParentColor becomes false.
  void SetColor(TColor value);
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool value);
  const TFont& Font() const { return fFont; }
  // Own font: ParentFont becomes false.
  void SetFont(const TFont& value);
  bool ParentFont() const { return fParentFont; }
  void SetParentFont(bool value);
  TControlStyle ControlStyle() const { return fControlStyle; }
  void SetControlStyle(TControlStyle value) { fControlStyle = value; }
  TControlState ControlState() const { return fControlState; }
  void SetControlState(TControlState value) { fControlState = value; }
  // [akLeft, akTop] for a new control; see the header. Setting them takes the rule afresh.
  TAnchors Anchors() const { return fAnchors; }
  void SetAnchors(TAnchors value);

  virtual void WndProc(TMessage& message);
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  // Asks for a repaint of the control's rectangle in the real window it lies in; nothing happens
  // outside one (see Painting in the header).
  virtual void Invalidate();
  void ScaleBy(int M, int D);

  TNotifyEvent OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;

 protected:
  virtual void ChangeScale(int M, int D);
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // OnMouseWheel; true when the wheel was taken (else the parent gets WM_MOUSEWHEEL).
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);

  virtual void WMMouseWheel(TMessage& message);
  virtual void CMMouseEnter(TMessage& message);
  virtual void CMMouseLeave(TMessage& message);
  virtual void CMColorChanged(TMessage& message);
  virtual void CMFontChanged(TMessage& message);
  virtual void CMParentColorChanged(TMessage& message);
  virtual void CMParentFontChanged(TMessage& message);
  virtual void CMVisibleChanged(TMessage& message);
  virtual void CMEnabledChanged(TMessage& message);
  // Moves the window when there is one; called by SetBounds after the new bounds are stored.
  virtual void BoundsChanged(bool sizeChanged) { (void)sizeChanged; }

 private:
  void MouseMessage(TMessage& message);
  // The rectangle to paint again in the real window the control lies in, if any.
  void InvalidateArea();
  // Takes the anchor rule with the parent's client size now.
  void UpdateAnchorRules();
  // Places the control by its rule for the parent's new client size.
  void ApplyAnchors(TPoint parentClientSize);

  TWinControl* fParent = nullptr;
  int fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
  bool fVisible = true, fEnabled = true;
  TColor fColor = clWindow;
  bool fParentColor = true;
  TFont fFont;
  bool fParentFont = true;
  TControlStyle fControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState fControlState;
  TAnchors fAnchors{akLeft, akTop};
  // The distances the anchors keep (or the centre) and the parent's client size they were
  // taken with.
  TPoint fAnchorRules, fAnchorParentSize;
  bool fAnchorMove = false;  // the anchors place the control: no new rule
};

// What a window is created with: CreateParams fills it in, descendants change it.
struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  struct {
    UINT style = 0;
  } WindowClass;
  String WinClassName;
};

// A control with a window: children, tab order, a handle, a non-client frame, focus and keys.
class TWinControl : public TControl {
  friend class TControl;
  friend class TCustomForm;
  friend class TVclFormWindow;

 public:
  explicit TWinControl(TComponent* owner);
  // Leaves the parent, the handle goes (DestroyWnd overrides do not run here: a descendant that
  // needs its own calls DestroyHandle in its destructor; a form destroys its handle while it is
  // whole), then the children still parented here are freed.
  ~TWinControl() override;

  int ControlCount() const { return int(fControls.size()); }
  // Raises EListError "List index out of bounds (<index>)" outside 0..ControlCount-1.
  TControl* Controls(int index) const;
  bool ContainsControl(const TControl* control) const;

  bool TabStop() const { return fTabStop; }
  void SetTabStop(bool value) { fTabStop = value; }
  // The place among the parent's windowed controls (-1 without a parent); a new one goes last.
  // Setting it moves the control there, cut to the list.
  int TabOrder() const;
  void SetTabOrder(int value);
  // Every windowed control inside, in tab order, each followed by those inside it.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // The one after (or before) `current` in GetTabOrderList, round to the start, that can take
  // the focus, is a tab stop (checkTabStop) and a direct child (checkParent); nullptr if none.
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const;
  // Focuses FindNextControl(current, goForward, checkTabStop, !checkTabStop), if any.
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  HWND Handle();
  bool HandleAllocated() const { return fHandle != nullptr; }
  void HandleNeeded();
  void DestroyHandle();
  // A new window with the current parameters, when there is one now.
  void RecreateWnd();
  // The parameters of the current window (those of the last one after it went).
  const TCreateParams& WindowParams() const { return fWindowParams; }
  // A window of its own on the platform (see the header): a form, or CreateParams without
  // WS_CHILD (a popup window).
  bool IsTopLevel() const;
  // On screen: a top-level window whose window is shown; a child that is visible on a parent
  // that is showing.
  bool Showing() const;
  // The client of a top-level window's real window while it has a handle (VclFormWindow.h);
  // nullptr otherwise.
  TVclFormWindow* FormWindow() const { return fFormWindow.get(); }

  TRect ClientRect() override;
  // The window's frame widths as WM_NCCALCSIZE gave them: Left, Top, Right, Bottom insets.
  TRect ClientInsets() const { return fInsets; }
  // Moves and sizes the window unless SWP_NOMOVE / SWP_NOSIZE, in the parent's client
  // coordinates (a top-level window's in screen pixels). A new size or SWP_FRAMECHANGED
  // recomputes the client area; SWP_FRAMECHANGED then sends WM_NCPAINT (lParam 0) unless
  // SWP_NOREDRAW. For a top-level window SWP_SHOWWINDOW and SWP_HIDEWINDOW show and hide it,
  // and without SWP_NOZORDER a shown one is raised (a form also given the keyboard unless
  // SWP_NOACTIVATE). Creates the handle.
  bool SetWindowPos(int x, int y, int cx, int cy, UINT flags);

  bool Focused() const;
  // Visible and enabled, and so are its parents up to a form.
  virtual bool CanFocus() const;
  // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when it cannot.
  virtual void SetFocus();

  // Paints this control and its children with this control's top-left at (x, y) of the canvas.
  void PaintTo(TCanvas& canvas, int x = 0, int y = 0);

  // WM_NCPAINT and WM_PAINT without a canvas get a device context for their time (see
  // Painting in the header); every message then goes to Dispatch.
  void WndProc(TMessage& message) override;
  void Dispatch(TMessage& message) override;

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

 protected:
  // Style WS_CHILD | WS_CLIPSIBLINGS (| WS_CLIPCHILDREN with csAcceptsControls, | WS_DISABLED,
  // | WS_TABSTOP), the bounds, the parent's handle, class style CS_VREDRAW | CS_HREDRAW
  // (| CS_DBLCLKS with csDoubleClicks) and the class name as WinClassName.
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  virtual void DoEnter();
  virtual void DoExit();
  // OnKeyDown; clearing the key ends the message.
  virtual void KeyDown(Word& key, TShiftState shift);
  // OnKeyPress; clearing the key ends the message.
  virtual void KeyPress(Char& key);
  // The client part of WM_PAINT: WM_PAINT with the canvas in lParam to DefaultHandler, where a
  // window of a system class (EDIT) paints its content; the default window procedure paints
  // nothing.
  virtual void PaintWindow(TCanvas& canvas);

  virtual void WMNCCalcSize(TMessage& message);
  virtual void WMNCPaint(TMessage& message);
  virtual void WMEraseBkgnd(TMessage& message);
  virtual void WMPaint(TMessage& message);
  virtual void WMGetDlgCode(TMessage& message);
  virtual void WMKeyDown(TMessage& message);
  virtual void WMChar(TMessage& message);
  virtual void CMEnter(TMessage& message);
  virtual void CMExit(TMessage& message);
  void CMColorChanged(TMessage& message) override;
  void CMFontChanged(TMessage& message) override;
  void CMVisibleChanged(TMessage& message) override;
  void CMEnabledChanged(TMessage& message) override;
  void ChangeScale(int M, int D) override;
  void BoundsChanged(bool sizeChanged) override;

 private:
  // The form that previews this control's keys (KeyPreview on), nullptr when none.
  TWinControl* KeyPreviewForm() const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void NotifyControls(UINT msg);
  void UpdateClientArea();
  void PaintLevel(cairo_t* cairo, int x, int y);
  // The children follow their anchors to the client size now.
  void AnchorControls();
  // Shows or hides the real window as wanted (Show, SWP_SHOWWINDOW) and visible.
  void UpdateShowing();
  // --- A top-level window's input, points in its window coordinates (a form's entry points, a
  //     popup window's client) ---
  // The deepest visible control under the point (the window itself when no child is there,
  // nullptr outside it); popup windows inside are windows of their own and not found.
  TControl* WindowControlAt(int x, int y);
  void WindowMouseMove(TWeak<TControl>& mouseControl, int x, int y, TShiftState shift);
  void WindowMouseButton(int x, int y, TMouseButton button, TShiftState shift, bool down);
  // WM_MOUSEWHEEL to `target`; the message carries the point in screen pixels.
  void WindowMouseWheel(TWinControl* target, int x, int y, int wheelDelta, TShiftState shift);

  std::vector<TControl*> fControls;
  std::vector<TWinControl*> fTabList;
  bool fTabStop = false;
  HWND fHandle = nullptr;
  TCreateParams fWindowParams;
  TRect fInsets;
  std::unique_ptr<TVclFormWindow> fFormWindow;  // a top-level window's, with the handle
  bool fWantShown = false;                      // Show (a form) or SWP_SHOWWINDOW (a popup) asked for the screen
  bool fAnchorsHeld = false;                    // while scaling: the children's rules are taken afresh after it
};

// A canvas for a control's client area, as the control's own drawing code keeps one. It paints
// where the device context given to Attach paints (in a paint handler: the message's canvas)
// and nowhere while detached.
class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control = nullptr) : fControl(control) {}
  TControl* Control() const { return fControl; }
  void SetControl(TControl* control) { fControl = control; }
  void Attach(const TCanvas& deviceContext);
  void Detach();
  bool HandleAllocated() const { return Target() != nullptr; }
  // Drawing from other threads is kept out while locked; here the count is kept for the code
  // that brackets its painting.
  void Lock() { ++fLockCount; }
  void Unlock() { --fLockCount; }
  int LockCount() const { return fLockCount; }

 private:
  TControl* fControl;
  int fLockCount = 0;
};

// The form's states; the layer sets only fsModal (through SetFormState, for the code that runs
// a form modally).
enum TFormStateItem : std::uint8_t { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem, std::uint8_t>;
// A stay-on-top form's window stacks above every normal window.
enum TFormStyle : std::uint8_t { fsNormal, fsStayOnTop };
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// The topmost control: it holds the focus (ActiveControl) and takes the keyboard and mouse
// events and the painting its window's client or a test gives it. Color clBtnFace, its own
// colour and font, visible from the start (a form that is never shown works headless); Show
// puts it on screen. The forms are listed by Screen() in the order they were made.
class TCustomForm : public TWinControl {
  friend class TControl;
  friend class TWinControl;
  friend class TVclFormWindow;

 public:
  explicit TCustomForm(TComponent* owner);
  // The window goes while the form is whole, then the form leaves the screen's lists.
  ~TCustomForm() override;

  // --- On screen (see the header) ---
  // Visible, the window shown (it is made with the handle), raised and given the keyboard.
  void Show();
  void Hide() { SetVisible(false); }
  // Raises a shown form's window and gives it the keyboard.
  void BringToFront();
  // OnClose (caHide unless changed), then: nothing, Hide, minimise, or Hide and free the form
  // from the main-thread queue.
  void Close();
  // Whether the form's window has the keyboard.
  bool Active() const { return fActive; }
  const String& Caption() const { return fCaption; }
  void SetCaption(const String& value);
  // bsSizeable for a new form: a caption and a sizing frame; bsNone: no frame at all; the others
  // a caption without sizing. A change re-creates an existing window.
  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  // fsNormal for a new form; a change re-creates an existing window.
  TFormStyle FormStyle() const { return fFormStyle; }
  void SetFormStyle(TFormStyle value);
  TFormState FormState() const { return fFormState; }
  // Off for a new form. On: the form's own KeyDown and KeyPress (its OnKeyDown, OnKeyPress) see
  // each key and character before the focused control; clearing it there ends the message.
  bool KeyPreview() const { return fKeyPreview; }
  void SetKeyPreview(bool value) { fKeyPreview = value; }

  TWinControl* ActiveControl() const { return fActiveControl; }
  // Moves the focus there (nullptr: to the form itself); see the header for the messages.
  // False when a handler moved it elsewhere on the way. Raises EInvalidOperation "Cannot focus
  // a disabled or invisible window" for a control that cannot take the focus or lies elsewhere.
  bool SetActiveControl(TWinControl* control);
  // The deepest visible control under the point (disabled ones included), the form itself when
  // no child is there, nullptr outside the form. The entry points below take points the same
  // way: in the form's window coordinates, the pixels of PaintToBitmap.
  TControl* ControlAtPos(int x, int y);
  TControl* MouseControl() const { return fMouseControl.Get(); }

  // One keystroke (see the header) with the given shift keys held.
  void KeyDownAt(Word key, TShiftState shift = {});
  // WM_CHAR for each character, to the active control (the form when there is none).
  void Type(const String& text);
  void MouseMoveAt(int x, int y, TShiftState shift = {});
  void MouseDownAt(int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
  void MouseUpAt(int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
  // WM_KEYUP to the active control (the form when there is none).
  void KeyUpAt(Word key, TShiftState shift = {});
  // WM_MOUSEWHEEL to the active control (the form when there is none), with the point in screen
  // pixels.
  void MouseWheelAt(int x, int y, int wheelDelta, TShiftState shift = {});
  void PaintToBitmap(TBitmapCanvas& canvas) { PaintTo(canvas, 0, 0); }

  bool CanFocus() const override { return Visible() && Enabled(); }
  void SetFocus() override { SetActiveControl(nullptr); }
  void Dispatch(TMessage& message) override;

  TNotifyEvent OnActivate, OnDeactivate;
  TCloseEvent OnClose;

 protected:
  // A top-level window: no WS_CHILD, no parent needed; the caption, the frame of the border
  // style (WS_CAPTION, | WS_THICKFRAME when sizeable, WS_POPUP for bsNone; WS_EX_TOOLWINDOW
  // for the tool windows) and WS_EX_TOPMOST for fsStayOnTop.
  void CreateParams(TCreateParams& params) override;
  // Tab without Ctrl and Alt: SelectNext in the direction Shift gives; result 1.
  virtual void CMDialogKey(TMessage& message);
  void SetFormState(TFormState value) { fFormState = value; }

 private:
  // The control (or one inside it) leaves: the focus and the mouse let go of it.
  void DefocusControl(TControl* control, bool removing);
  TWinControl* KeyTarget() { return fActiveControl ? fActiveControl : this; }
  void MouseButton(int x, int y, TMouseButton button, TShiftState shift, bool down);
  // The keyboard goes to `holder` (nullptr: it leaves the form): WM_KILLFOCUS, WM_SETFOCUS.
  void MoveKeyboard(TWinControl* holder);
  // The window got (true) or lost the keyboard (see the header).
  void WindowActivated(bool active);

  TWinControl* fActiveControl = nullptr;
  TWeak<TControl> fMouseControl;
  TWinControl* fKeyboardHolder = nullptr;  // what got WM_SETFOCUS last; nullptr while inactive
  bool fActive = false;
  String fCaption;
  TFormBorderStyle fBorderStyle = bsSizeable;
  TFormStyle fFormStyle = fsNormal;
  TFormState fFormState;
  bool fKeyPreview = false;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// The form a control lies on (itself when it is one), nullptr when none.
TCustomForm* GetParentForm(const TControl* control);

// The VCL layer's forms and the screen they are shown on (that of the installed fmx platform).
class TScreen {
 public:
  int FormCount() const { return int(fForms.size()); }
  // In the order they were made; EListError "List index out of bounds (<index>)" outside
  // 0..FormCount-1.
  TCustomForm* Forms(int index) const;
  // The form whose window has the keyboard; nullptr when none has.
  TCustomForm* ActiveForm() const;
  // The form whose window had the keyboard last: set when a form's window gains it, kept while
  // a window of another kind has it, nullptr once that form goes. Code that shows a window
  // modally sets it too.
  TCustomForm* FocusedForm() const { return fFocusedForm; }
  void SetFocusedForm(TCustomForm* value) { fFocusedForm = value; }
  // The focused forms that modal shows put aside, the latest first. An entry whose form goes
  // becomes nullptr, so that every show still takes back its own entry.
  std::vector<TCustomForm*>& SaveFocusedList() { return fSaveFocusedList; }
  // The primary display's work area and size, in screen pixels.
  TRect WorkAreaRect() const;
  int Width() const;
  int Height() const;

 private:
  friend class TCustomForm;
  std::vector<TCustomForm*> fForms;
  TCustomForm* fFocusedForm = nullptr;
  std::vector<TCustomForm*> fSaveFocusedList;
};

TScreen& Screen();

// --- Device contexts -----------------------------------------------------------------------------
// A canvas onto a windowed control's window (GetWindowDC: origin at its top-left) or client area
// (GetDC: origin at the client's top-left) for drawing outside WM_PAINT, clipped to it and to its
// parents' client areas; the drawing lands in the frame of the real window it lies in and is
// presented when the context is released. It paints nowhere for a control without a handle or a
// real window, and from when its window goes. The font is the control's. Every context is
// released once with ReleaseDC, which frees it.
TCanvas* GetWindowDC(TWinControl* control);
TCanvas* GetDC(TWinControl* control);
// 1 when `dc` came from GetWindowDC or GetDC for `control` (it is freed), 0 otherwise.
int ReleaseDC(TWinControl* control, TCanvas* dc);

// Closes a popup window on a press elsewhere: while the popup's window is shown, a mouse press in
// any window of the process (VCL or FMX) that is neither the popup's nor that of a popup window
// inside it calls `close` (a combo's CloseUp) before the press goes on to its window. The popup
// may go before the closer.
class TPopupCloser {
 public:
  TPopupCloser(TWinControl* popup, std::function<void()> close);
  ~TPopupCloser();
  TPopupCloser(const TPopupCloser&) = delete;
  TPopupCloser& operator=(const TPopupCloser&) = delete;

 private:
  void Pressed(HWND pressed);

  TWeak<TWinControl> fPopup;
  std::function<void()> fClose;
  int fListener = 0;
};

}  // namespace vcl
