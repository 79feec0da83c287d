// A message box the foundation can show before (and without knowing) the user interface: the UI
// layer installs the real dialog; until then the message goes to stderr.
#pragma once

#include <functional>

#include "platform/rtl/SysString.h"

using TMessageBoxHandler = std::function<void(const String& caption, const String& text)>;

// Installs the handler; an empty one restores the stderr fallback.
void OsSetMessageBoxHandler(TMessageBoxHandler handler);
// Shows the message through the installed handler, or writes "caption: text" to stderr.
void OsShowMessage(const String& caption, const String& text);
