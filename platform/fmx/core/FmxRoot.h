// TRoot: the top of a control tree (a form derives from it). It owns what belongs to the whole
// tree: the focused, hovered and captured controls, key and mouse dispatch with their entry
// points (the window system and tests both call the Handle... methods), tab navigation, the
// focus-change messages, and painting of the invalid parts into the root's frame.
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxObject.h"

typedef struct _cairo_surface cairo_surface_t;

namespace fmx {

class TBitmap;
class TCanvas;
class TStyleBook;

// Sent through the default message manager by the root (as sender) before a focus move
// (IsChanged false) and after it (IsChanged true).
struct TFormChangingFocusControl {
  TWeak<TControl> PreviousFocusedControl;
  TWeak<TControl> NewFocusedControl;
  bool IsChanged = false;
};

class TRoot : public TFmxObject, public IRoot {
 public:
  explicit TRoot(TComponent* owner);
  ~TRoot() override;
  void BeforeDestruction() override;

  // --- Geometry ---
  // The client area in device-independent units; children align in it.
  TSizeF ClientSize() const { return fClientSize; }
  void SetClientSize(TSizeF size);
  TBounds& Padding() { return fPadding; }
  const TBounds& Padding() const { return fPadding; }
  // Device pixels per unit (the window's scale).
  float SceneScale() const { return fSceneScale; }
  void SetSceneScale(float scale);
  // Client units <-> screen units. The default places the client area at ScreenOrigin.
  TPointF ClientToScreen(TPointF p) const override;
  TPointF ScreenToClient(TPointF p) const override;
  TPointF ScreenOrigin() const { return fScreenOrigin; }
  void SetScreenOrigin(TPointF origin) { fScreenOrigin = origin; }
  // Lays the child controls out in the client area (padding applied).
  void Realign() override;
  std::vector<TControl*> Controls() const;

  // --- Hit testing ---
  // The deepest hit-testable control under a screen point, children tried last to first. An
  // invisible or disabled control hides its whole branch; a clipping parent hides what lies
  // outside it; a control with HitTest off is passed over but its children are not. nullptr
  // for none.
  virtual TControl* ObjectAtPoint(TPointF screenPoint);

  // --- Focus ---
  // The slots answer only for controls still in this tree (a move that did not tell this root
  // must not leave it dispatching into a foreign tree).
  TControl* Focused() const override { return InTree(fFocused.Get()); }
  // Moves the focus (nullptr clears it). The order, written once here: the before-message
  // (IsChanged false); the old control's DoExit; the new control's DoEnter; the after-message
  // (IsChanged true); FocusChanged. A control that cannot take the focus now is refused (no
  // change). When DoExit raises, the focus stays where it was and the exception propagates.
  void SetFocused(TControl* control) override;
  // For a control whose exit went through to the end although a step of it failed: the focus
  // move goes on, and `error` is raised once the move under way is complete (the first such
  // error of a move counts). Outside a move it is raised at once.
  void RaiseAfterFocusMove(std::exception_ptr error);
  // The control the root focuses when it becomes active with nothing focused.
  TControl* ActiveControl() const { return InTree(fActiveControl.Get()); }
  void SetActiveControl(TControl* control);
  // Whether this root is the active one (its window has the keyboard).
  bool Active() const { return fActive; }
  void SetActive(bool active);
  // Tab navigation over the focusable tab stops in pre-order (each container's children in the
  // order of its tab list), skipping invisible and disabled branches; wraps around.
  TControl* FindNextTabStop(TControl* current, bool forward) const;
  std::vector<TControl*> TabStops() const;

  TControl* Hovered() const { return InTree(fHovered.Get()); }
  TControl* Captured() const { return InTree(fCaptured.Get()); }
  void SetCaptured(TControl* control);

  // --- Input entry points (window system and tests) ---
  // `fromKeypad`: the key came from the numeric keypad (asked through KeyFromKeypad()).
  void HandleKeyDown(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false);
  void HandleKeyUp(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false);
  // Client coordinates.
  void HandleMouseDown(TMouseButton button, TShiftState shift, TPointF client);
  // The presses this tree was given so far, counted as each begins: what a press sets off can
  // tell the press under way from an earlier one.
  std::uint64_t PressCount() const { return fPressCount; }
  void HandleMouseMove(TShiftState shift, TPointF client);
  void HandleMouseUp(TMouseButton button, TShiftState shift, TPointF client);
  void HandleMouseWheel(TShiftState shift, int wheelDelta, TPointF client);
  // The pointer left the window: the hovered control is left.
  void HandleMouseLeave();
  // The mouse is taken away from the tree (its window stops taking input): the capture and the
  // press end without a click, and the hovered control is left.
  virtual void CancelMouse();
  // Whether the key event being dispatched now came from the numeric keypad.
  static bool KeyFromKeypad();

  // --- Looks ---
  // While a form builds its design and runs its OnCreate, realigning does not build the looks
  // of styled controls: much of a design is hidden by then (collapsed sections), and a look is
  // built when its control is shown, painted or asked for a part of it. When the deferral ends
  // the looks of the visible controls are built, parents first, as a paint would.
  bool LooksDeferred() const { return fLooksDeferred > 0; }
  void DeferLooks();
  void EndDeferLooks();

  // --- Painting ---
  // Collects update rectangles (client units); merged and painted by PaintRects.
  void AddUpdateRect(const TRectF& r) override;
  void InvalidateAll();
  const std::vector<TRectF>& UpdateRects() const { return fUpdateRects; }
  bool NeedsPaint() const { return !fUpdateRects.empty(); }
  // Whether a further update rectangle would add nothing: the client area is empty or already
  // wholly due. Callers skip measuring what they would add (a window being built is the case).
  bool UpdatesCoverClient() const override;
  // The frame: an ARGB32 surface of ClientSize x SceneScale pixels (each side at most
  // TBitmap::MaxSize), kept by the root.
  TBitmap& Frame();
  // Paints the collected rectangles into the frame and clears them. Invalidations raised while
  // painting are kept for the next frame.
  void PaintPending();
  // Paints the whole tree into `canvas` (used for offscreen renderings).
  void PaintAll(TCanvas& canvas);
  TCanvas* Canvas() const override { return fCanvas; }  // the canvas while painting, else nullptr
  TAlphaColor Fill() const { return fFill; }   // the background colour
  void SetFill(TAlphaColor color);

  // --- Modal result ---
  // A button with a modal result sets it here when clicked; a modal form ends when it is set.
  TModalResult ModalResult() const { return fModalResult; }
  virtual void SetModalResult(TModalResult result) { fModalResult = result; }

  // --- Styles ---
  // Where styled controls of this tree look for their styles first (defined with the styles).
  TStyleBook* StyleBook() const;
  void SetStyleBook(TStyleBook* book);

 protected:
  // --- Overridable steps (a form overrides these) ---
  // Whether the window system's keys and mouse may reach the tree now; `press` is a key or a
  // button going down. Asked by each Handle... input entry point before anything else.
  virtual bool AcceptsInput(bool press) {
    (void)press;
    return true;
  }
  // The form-level key handling: the focused control's KeyDown, then DialogKey along the tree,
  // then AfterDialogKey, then Tab/Shift+Tab navigation for a Tab still unhandled.
  virtual void KeyDown(Word& key, Char& keyChar, TShiftState shift);
  // A key the tree's DialogKey left, before Tab moves the focus (a form offers it to its open
  // popup here).
  virtual void AfterDialogKey(Word& key, Char& keyChar, TShiftState shift) {
    (void)key, (void)keyChar, (void)shift;
  }
  virtual void KeyUp(Word& key, Char& keyChar, TShiftState shift);
  // Whether KeyDown moves the focus for an unhandled Tab (a popup leaves Tab to its owner).
  virtual bool NavigatesWithTab() const { return true; }
  // Client coordinates. MouseDown finds the control under the point, captures it and passes the
  // press on (it focuses itself if it can); MouseUp releases the capture and clicks when the
  // release is over the pressed control (`doClick`).
  virtual void MouseDown(TMouseButton button, TShiftState shift, float x, float y);
  virtual void MouseMove(TShiftState shift, float x, float y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, float x, float y, bool doClick = true);
  virtual void MouseWheel(TShiftState shift, int wheelDelta, bool& handled);
  // After a completed focus move (before OnFocusChanged of a form).
  virtual void FocusChanged() {}
  // After another control (or none) became the hovered one.
  virtual void HoveredChanged() {}
  // The client point of the last mouse event.
  TPointF LastMousePos() const { return fMousePos; }
  // Painting steps: the background, then the controls, for the clip.
  virtual void PaintBackground(TCanvas& canvas, const TRectF& clip);
  virtual void PaintRects(TCanvas& canvas, const std::vector<TRectF>& rects);

  void DoAddObject(TFmxObject* object) override;
  void DoRemoveObject(TFmxObject* object) override;

 private:
  // What only the tree asks through IRoot (the rest of IRoot is public above).
  TFmxObject* GetObject() override { return this; }
  TRoot* GetRoot() override { return this; }
  // A control of this tree changed visibility, enabled state or parent: focus, hover and
  // capture must not stay on a control that can no longer have them.
  void ControlStateChanged(TControl* control) override;
  TControl* InTree(TControl* c) const { return c && c->Root() == this ? c : nullptr; }
  // Makes `next` the one hovered control, leaving the old one first.
  void MoveHover(TControl* next);
  // Ends the pressed state of the control the left button went down on.
  void ReleasePress();
  // SetFocused's move, inside the bracket that raises a postponed exit error at its end.
  void MoveFocus(TControl* control);
  // Runs `move` as a focus move: an error handed to RaiseAfterFocusMove meanwhile is raised
  // when the outermost move returns (and dropped when the move itself raises).
  template <class F>
  void AsFocusMove(F&& move);

  TSizeF fClientSize{640, 480};
  TSizeF fLastAlignSize;
  TBounds fPadding;
  float fSceneScale = 1;
  TPointF fScreenOrigin;
  TWeak<TControl> fFocused, fActiveControl, fHovered, fCaptured, fPressedOn;
  bool fHoverSet = false;  // fHovered was given a control (which may have been freed since)
  bool fActive = false;
  std::vector<TRectF> fUpdateRects;
  std::unique_ptr<TBitmap> fFrame;
  TCanvas* fCanvas = nullptr;
  bool fPainting = false;
  int fLooksDeferred = 0;
  TAlphaColor fFill = 0xFFFFFFFFu;
  TWeak<TComponent> fStyleBook;
  TModalResult fModalResult = mrNone;
  std::uint64_t fLastClickMs = 0;  // 0: no press to pair a double click with
  std::uint64_t fPressCount = 0;
  TPointF fLastClickPos;
  TMouseButton fLastClickButton = TMouseButton::mbLeft;
  TPointF fMousePos;  // client point of the last mouse event (the wheel goes there)
  int fFocusMoves = 0;  // focus moves under way
  std::exception_ptr fExitError;
};

}  // namespace fmx
