// X11 errors that SDL's own wake-up of a waiting loop can cause, kept from ending the program.
//
// While the loop waits, SDL wakes it by sending a client message to one of the program's windows
// over a second display connection. The server may take that message after the window's
// destruction on the main connection has arrived (the two connections are not ordered), and
// Xlib's default handler then ends the program over a message nobody needed. Such a BadWindow
// for a SendEvent is dropped; every other error goes to the handler that was there before.
#pragma once

// Xlib stays out of this header: its macros (None, Status, True...) clash with our names.

namespace fmx {

// Puts the filter in front of the present handler (once; again after the handler changed).
// Harmless when no X display is in use: Xlib's handler is process-wide and only ever called
// for an X connection's error.
void InstallX11ErrorFilter();

// The filter's verdict on an error's code and request code, for tests: true when it is the
// harmless one above.
bool IsHarmlessX11Error(int errorCode, int requestCode);

// Whether the filter is the process's X error handler now, for tests.
bool X11ErrorFilterIsCurrent();

}  // namespace fmx
