// X11 errors that SDL's own wake-up of a waiting loop can cause, kept from ending the program.
//
// While the loop waits, SDL wakes it by sending a client message to one of the program's windows
// over a second display connection. The server may take that message after the window's
// destruction on the main connection has arrived (the two connections are not ordered), and
// Xlib's default handler then ends the program over a message nobody needed. Such a BadWindow
// for a SendEvent is dropped; every other error goes to the handler that was there before.
#pragma once

#include <X11/Xlib.h>

namespace fmx {

// Puts the filter in front of the present handler (once; again after the handler changed).
// Harmless when no X display is in use: Xlib's handler is process-wide and only ever called
// for an X connection's error.
void InstallX11ErrorFilter();

// The filter's verdict, for tests: true when the error is the harmless one above.
bool IsHarmlessX11Error(const XErrorEvent& error);

}  // namespace fmx
