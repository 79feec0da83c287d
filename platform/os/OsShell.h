// Opening a document or URL with the desktop's preferred application.
#pragma once

#include "platform/rtl/SysString.h"

// Starts the opener program (xdg-open) with the target as its single argument: no shell is
// involved, so quotes, spaces and metacharacters reach it literally. A target beginning with '-'
// is passed as "./-..." so it cannot be read as an option (no URL begins with '-'). The child is
// reaped in the background. Returns whether the program was started; an empty target is refused.
bool OsOpenDocument(const String& target);
// Replaces the opener program (searched in PATH unless it contains '/'); empty restores
// "xdg-open". Tests point it at a recorder.
void OsSetOpenCommand(const String& program);
