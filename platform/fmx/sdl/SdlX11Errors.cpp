/*
 * Chains a filter into Xlib's process-wide error handling: installing it saves the displaced
 * handler in gPrevious, and the filter forwards there whatever it does not drop.
 */
#include "platform/fmx/sdl/SdlX11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace fmx {

namespace {

using TErrorHandler = int (*)(Display*, XErrorEvent*);
// Must not become FilterX11Error itself, or forwarding would recurse without end.
TErrorHandler gPrevious = nullptr;

int FilterX11Error(Display* display, XErrorEvent* error) {
  if (IsHarmlessX11Error(error->error_code, error->request_code)) return 0;
  return gPrevious ? gPrevious(display, error) : 0;
}

}  // namespace

bool IsHarmlessX11Error(int errorCode, int requestCode) {
  return errorCode == BadWindow && requestCode == X_SendEvent;
}

bool X11ErrorFilterIsCurrent() {
  // Xlib names the present handler only in exchange for a new one, so the filter is swapped in and
  // the answer put straight back.
  const TErrorHandler present = XSetErrorHandler(FilterX11Error);
  XSetErrorHandler(present);
  return present == FilterX11Error;
}

void InstallX11ErrorFilter() {
  const TErrorHandler present = XSetErrorHandler(FilterX11Error);
  // Already in front: keep the handler it forwards to.
  if (present != FilterX11Error) gPrevious = present;
}

}  // namespace fmx
