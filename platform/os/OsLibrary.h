// Dynamic libraries: load, look up a symbol, unload.
#pragma once

#include "platform/rtl/SysString.h"

using TLibHandle = void*;

// Loads the library with its symbols resolved now and kept local to it. Returns nullptr and the
// loader's message in Error on failure; an empty name is refused (the loader would hand back the
// main program). Error is cleared on success.
TLibHandle OsLoadLibrary(const String& name, String& error);
// The address of the named symbol; nullptr and a message in Error when the library has no such
// symbol or the handle is null. Error is cleared on success.
void* OsGetProcAddress(TLibHandle handle, const String& name, String& error);
// Releases a handle from OsLoadLibrary; a null handle is ignored.
void OsFreeLibrary(TLibHandle handle);
