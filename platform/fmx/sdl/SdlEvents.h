// The translation of SDL's events into the calls a window's client (IWindowClient) expects of
// its window system: keys and text with Windows virtual-key codes, the mouse in client units,
// and what happened to the window (activation, bounds, state, close, exposure, display and
// scale).
#pragma once

#include <SDL_events.h>

#include "platform/fmx/draw/FmxTypes.h"
#include "platform/fmx/sdl/SdlKeys.h"

namespace fmx {

class ISdlWindowHost;

// Hands one event to the client of the window it concerns; events of windows that are not the
// layer's, and kinds the layer has no use for, are dropped. A key-down takes its text input
// from `takeText`. SDL_QUIT (the session or a signal asks the program to end) terminates the
// application.
void DispatchSdlEvent(ISdlWindowHost& platform, const SDL_Event& event,
                      const TSdlTextSource& takeText = TakeQueuedSdlTextInput);

// Left, right and middle; false for the buttons the layer has no name for (X1, X2).
bool MouseButtonFromSdl(Uint8 button, TMouseButton& out);
// The keyboard's shift state with ssLeft/ssRight/ssMiddle for the buttons held (SDL_BUTTON masks).
TShiftState MouseShiftFromSdl(Uint16 mod, Uint32 buttons);

}  // namespace fmx
