// Showing a popup window without it taking the keyboard. SDL gives a window it shows on an X
// server without a window manager the input focus; a popup would take it from its owner, whose
// losing the keyboard closes the popup again at once.
#pragma once

#include <SDL_video.h>

namespace fmx {

// Shows `window`; where showing moved the keyboard to it, the keyboard goes back to the window
// (of this program or another) that had it.
void ShowSdlPopupWindow(SDL_Window* window);

}  // namespace fmx
