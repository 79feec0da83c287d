/*
 * Mirrors bounds and state changes into a window record that lives exactly as long as the object;
 * presenting only stores the frame and counts it.
 */
#include "platform/fmx/FmxHeadlessWindow.h"

namespace fmx {

THeadlessWindow::THeadlessWindow(const TWindowParams& params) : fParams(params), fBounds(params.Bounds) {
  fWnd = CreateWinWindow({params.Bounds, params.Scale, nullptr});
}

THeadlessWindow::~THeadlessWindow() { DestroyWinWindow(fWnd); }

void THeadlessWindow::SetBounds(const TRect& bounds) {
  if (bounds == fBounds) return;
  fBounds = bounds;
  SetWinWindowBounds(fWnd, bounds);
}

void THeadlessWindow::SetWindowState(TWindowState state) {
  if (state == fState) return;
  fState = state;
  // Both flags are written on each change, so going from maximized to minimized clears zoomed.
  SetWinWindowZoomed(fWnd, state == TWindowState::wsMaximized);
  SetWinWindowIconic(fWnd, state == TWindowState::wsMinimized);
}

void THeadlessWindow::Present(const TBitmap& frame, const std::vector<TRect>& /*dirty*/) {
  fLastFrame = frame;
  ++fPresents;
}

}  // namespace fmx
