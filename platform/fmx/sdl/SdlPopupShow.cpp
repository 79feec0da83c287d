// Xlib lives in this file alone: its macros (None, Bool, Status) would clash with the layer's names.
#include "platform/fmx/sdl/SdlPopupShow.h"

#include <SDL_syswm.h>

namespace fmx {

void ShowSdlPopupWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    SDL_ShowWindow(window);
    return;
  }
  Display* display = info.info.x11.display;
  Window before = 0, after = 0;
  int revert = RevertToParent, ignored = 0;
  XGetInputFocus(display, &before, &revert);
  SDL_ShowWindow(window);
  XGetInputFocus(display, &after, &ignored);  // a round trip: SDL's own focus request is in
  if (after == info.info.x11.window && before != after) {
    XSetInputFocus(display, before, revert, CurrentTime);
    // Every focus event of the two changes is in before SDL next reads the queue, so it reads
    // them together and knows the keyboard came back (see the focus events' handling).
    XSync(display, False);
  }
}

}  // namespace fmx
