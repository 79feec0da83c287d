// The framework's UI Automation providers, which expose a window's accessible elements to
// screen readers. So far only the unit's switch is here: the providers come later, and until
// then the window hook answers a screen reader's request for a window's root with 0.
#pragma once

#include "platform/fmx/WinApi.h"

// On: the window hook answers WM_GETOBJECT for the root object with the window's provider. Off
// by default, and nothing in the program turns it on.
inline bool UIAutomationEnabled = false;

// WM_GETOBJECT's lParam when UI Automation asks for the window's root provider.
inline constexpr LPARAM UiaRootObjectId = -25;
