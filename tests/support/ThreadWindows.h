#pragma once
// The shown top-level windows of a thread, topmost first, as EnumThreadWindows gives them, so a
// test compares a whole stacking order in one assertion.

#include <vector>

#include "platform/fmx/core/WinApi.h"

inline std::vector<HWND> ThreadWindows(DWORD threadId = GetCurrentThreadId()) {
  std::vector<HWND> windows;
  EnumThreadWindows(
      threadId,
      [](HWND hwnd, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}
