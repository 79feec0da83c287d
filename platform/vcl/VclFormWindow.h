// The real window of a VCL top-level window (a form, a popup window): a window of the installed
// fmx platform, made with the control's handle and gone with it, and the client that turns its
// events into the VCL layer's calls (VclControls.h):
// - Keys (forms only; a popup window never has the keyboard): a key is KeyDownAt, then WM_CHAR
//   for a printable character it types; a character alone (text input) is WM_CHAR; a key-up is
//   KeyUpAt.
// - Mouse: client units times the window's scale are window pixels. Moves, presses, releases
//   and the wheel go to the form's entry points, or through the same rules to a popup window's
//   controls. A press first tells fmx::NotifyWindowPress (popups close), and the second press of
//   the left button within the platform's double-click time and distance carries ssDouble. The
//   pointer leaving the window is CM_MOUSELEAVE for the control it was over.
// - Activation: the form's keyboard focus; a popup window ignores it. Bounds from the window
//   system are SetBounds; a close request is the form's Close; scale and DPI changes are left
//   alone: the layer counts in pixels.
// - Painting: Invalidate collects rectangles of the window and queues one paint on the
//   main-thread queue; the paint (PaintNow) paints the control with PaintTo into the frame, a
//   bitmap of the window's size, clipped to the rectangles, and presents them. A window that is
//   shown or exposed is painted whole. An exception of a paint goes to the application's
//   exception handling.
#pragma once

#include <memory>
#include <vector>

#include "platform/fmx/core/FmxWindow.h"
#include "platform/fmx/draw/FmxBitmap.h"
#include "platform/vcl/VclControls.h"

namespace vcl {

class TVclFormWindow final : public fmx::IWindowClient {
 public:
  // Asks the installed platform for the window (hidden) with the control's window parameters:
  // a form's frame from its style, a popup window borderless above its form's window.
  explicit TVclFormWindow(TWinControl& control);
  ~TVclFormWindow() override;
  TVclFormWindow(const TVclFormWindow&) = delete;
  TVclFormWindow& operator=(const TVclFormWindow&) = delete;

  // The window of a handle, nullptr for one that is no VCL window.
  static TVclFormWindow* Find(HWND wnd);

  TWinControl& Control() const { return fControl; }
  bool IsPopup() const { return fPopup; }
  fmx::IPlatformWindow& Window() const { return *fWindow; }
  HWND Wnd() const { return fWindow->Wnd(); }
  bool Showing() const { return fWindow->Visible(); }
  // Shows the window and paints it whole.
  void Show();
  void Hide();
  // Raises a shown window; a form's also takes the keyboard.
  void Activate();
  void SetBounds(const TRect& screen);
  void SetCaption(const String& caption) { fWindow->SetCaption(caption); }
  void SetWindowState(fmx::TWindowState state) { fWindow->SetWindowState(state); }

  // --- Painting ---
  // `r` in window coordinates; nothing while the window is hidden.
  void Invalidate(const TRect& r);
  void InvalidateAll() { Invalidate(Rect(0, 0, fControl.Width(), fControl.Height())); }
  // The rectangles waiting for the queued paint.
  const std::vector<TRect>& UpdateRects() const { return fUpdateRects; }
  // Paints what is due into the frame and presents it; nothing while hidden or painting.
  void PaintNow();
  // The window's picture, the window's size (made on first use).
  fmx::TBitmap& Frame();
  // Shows `r` of the frame (window coordinates) as it is now.
  void PresentRect(const TRect& r);

  // --- fmx::IWindowClient ---
  void HandleKeyDown(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false) override;
  void HandleKeyUp(Word key, Char keyChar, TShiftState shift, bool fromKeypad = false) override;
  void HandleMouseDown(TMouseButton button, TShiftState shift, fmx::TPointF client) override;
  void HandleMouseMove(TShiftState shift, fmx::TPointF client) override;
  void HandleMouseUp(TMouseButton button, TShiftState shift, fmx::TPointF client) override;
  void HandleMouseWheel(TShiftState shift, int wheelDelta, fmx::TPointF client) override;
  void HandleMouseLeave() override;
  void HandleActivate(bool active) override;
  void HandleBoundsChanged(const fmx::TRect& bounds) override;
  void HandleStateChanged(fmx::TWindowState) override {}
  void HandleCloseRequest() override;
  void HandleScaleChanged(float) override {}
  void HandleDpiChanged(int) override {}
  void HandleWorkAreaChanged() override {}
  void HandleExposed() override { InvalidateAll(); }

 private:
  TCustomForm* Form() const;
  TPoint WindowPoint(fmx::TPointF client) const;
  void QueuePaint();

  TWinControl& fControl;
  bool fPopup;
  std::unique_ptr<fmx::IPlatformWindow> fWindow;
  fmx::TBitmap fFrame;
  fmx::TSize fFrameFor{-1, -1};  // the control's size the frame was fitted to
  std::vector<TRect> fUpdateRects;
  bool fPaintQueued = false;
  bool fPainting = false;
  TWeak<TControl> fMouseControl;  // a popup window's; a form keeps its own
  // The last press, for telling a double click.
  std::uint64_t fLastPressMs = 0;
  TPoint fLastPressPos;
  TMouseButton fLastPressButton = mbLeft;
};

}  // namespace vcl
