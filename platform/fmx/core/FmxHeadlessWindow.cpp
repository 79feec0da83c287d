/*
 * Keeps the headless window's fields in step with two sources of change. Calls from the client
 * side store the new value and pass it to the window record without calling the client back. The
 * User... methods and the window record's own callbacks store first and then notify the client, so
 * a handler that reads the window back already sees the new value.
 */
#include "platform/fmx/core/FmxHeadlessWindow.h"

#include <algorithm>

namespace fmx {

THeadlessWindow::THeadlessWindow(IWindowClient& client, const TWindowParams& params, IHeadlessWindowTracker* platform)
    : fClient(client), fPlatform(platform), fParams(params), fBounds(params.Bounds) {
  fWnd = CreateWinWindow({params.Bounds, params.Scale, this, StacksAsTopmost(params),
                          params.Owner ? params.Owner->Wnd() : nullptr, FramedBySystem(params)});
  // Told last, when Wnd() already returns the new handle.
  if (fPlatform) fPlatform->WindowCreated(this);
}

THeadlessWindow::~THeadlessWindow() {
  // Told while the handle still exists; the record goes only afterwards.
  if (fPlatform) fPlatform->WindowDestroyed(this);
  DestroyWinWindow(fWnd);
}

void THeadlessWindow::SetBounds(const TRect& bounds) {
  if (bounds == fBounds) return;
  fBounds = bounds;
  SetWinWindowBounds(fWnd, bounds);
}

void THeadlessWindow::Show() {
  fVisible = true;
  SetWinWindowVisible(fWnd, true);
}

void THeadlessWindow::Hide() {
  // The tracker hears of a deactivation only when a shown window becomes hidden.
  if (!fVisible) return;
  fVisible = false;
  SetWinWindowVisible(fWnd, false);
  if (fPlatform) fPlatform->WindowDeactivated(this);
}

void THeadlessWindow::SetWindowState(TWindowState state) {
  if (state == fState) return;
  fState = state;
  // Both flags are written each time, so wsNormal clears both.
  SetWinWindowZoomed(fWnd, state == TWindowState::wsMaximized);
  SetWinWindowIconic(fWnd, state == TWindowState::wsMinimized);
}

void THeadlessWindow::Activate() {
  // Counts requests, including those on a hidden window.
  ++fActivations;
  if (!fVisible) return;
  BringWinWindowToTop(fWnd);
  if (fParams.Popup) return;
  if (fPlatform) fPlatform->WindowActivated(this);
}

void THeadlessWindow::Present(const TBitmap& frame, const std::vector<TRect>& dirty) {
  fLastFrame = frame;
  fLastDirty = dirty;
  ++fPresents;
}

void THeadlessWindow::DpiChanged(int newDpi) { fClient.HandleDpiChanged(newDpi); }

void THeadlessWindow::UserSetBounds(const TRect& bounds) {
  TRect r = bounds;
  // The top left corner stays put: with a minimum of 200 x 100, (10, 10, 110, 60) becomes (10, 10,
  // 210, 110).
  r.Right = r.Left + std::max(r.Width(), fMinimumSize.cx);
  r.Bottom = r.Top + std::max(r.Height(), fMinimumSize.cy);
  fBounds = r;
  fClient.HandleBoundsChanged(r);
}

void THeadlessWindow::UserSetState(TWindowState state) {
  fState = state;
  fClient.HandleStateChanged(state);
}

void THeadlessWindow::UserClose() { fClient.HandleCloseRequest(); }

void THeadlessWindow::UserSetScale(float scale) {
  if (scale <= 0 || scale == fParams.Scale) return;
  fParams.Scale = scale;
  fClient.HandleScaleChanged(scale);
}

void THeadlessWindow::Close(HWND /*hwnd*/) { fClient.HandleCloseRequest(); }

void THeadlessWindow::WindowPosChanged(HWND /*hwnd*/, const TRect& bounds) {
  fBounds = bounds;
  fClient.HandleBoundsChanged(bounds);
}

}  // namespace fmx
