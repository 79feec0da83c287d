/*
 * Runs the main loop's work behind an exception guard and tells listeners about presses in the
 * process's windows. Both rest on state kept here: one installed exception handler, and a list of
 * shared listener entries in the order they were added. The guard prefers the handler and falls
 * back to standard error.
 */
#include "platform/fmx/core/FmxWindow.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace fmx {

namespace {

TDispatchExceptionHandler gDispatchExceptionHandler = nullptr;

void WriteToStderr(const char* where, const char* what) {
  std::fputs(where, stderr);
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
}

struct TPressListenerEntry {
  int Id = 0;
  TWindowPressListener Listener;
  bool Removed = false;
};

// Entries are shared so that one erased from the list outlives the notification that is still
// walking its snapshot.
std::vector<std::shared_ptr<TPressListenerEntry>>& PressListeners() {
  static std::vector<std::shared_ptr<TPressListenerEntry>> listeners;
  return listeners;
}

}  // namespace

// --- The exception guard -----------------------------------------------------------------------

void SetDispatchExceptionHandler(TDispatchExceptionHandler handler) { gDispatchExceptionHandler = handler; }

void DispatchGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    // Chosen before the handler runs: with a handler installed, anything caught below came out of
    // the handler, otherwise it is the work's own exception.
    const char* where = gDispatchExceptionHandler ? "Unhandled exception in the exception handler: " : "Unhandled exception: ";
    try {
      // Without a handler the exception is thrown again only to reach the catches below, which can
      // read its text.
      if (gDispatchExceptionHandler) gDispatchExceptionHandler();
      else throw;
    } catch (const std::exception& e) {
      WriteToStderr(where, e.what());
    } catch (...) {
      WriteToStderr(where, "unknown exception");
    }
  }
}

// --- Press listeners ---------------------------------------------------------------------------

int AddWindowPressListener(TWindowPressListener listener) {
  // Ids start at 1 and count up, so a removed listener's id is not handed to a later one.
  static int lastId = 0;
  auto entry = std::make_shared<TPressListenerEntry>();
  entry->Id = ++lastId;
  entry->Listener = std::move(listener);
  PressListeners().push_back(entry);
  return entry->Id;
}

void RemoveWindowPressListener(int id) {
  auto& listeners = PressListeners();
  for (auto it = listeners.begin(); it != listeners.end(); ++it) {
    if ((*it)->Id != id) continue;
    // A notification under way holds the entry; the mark keeps it from being told.
    (*it)->Removed = true;
    listeners.erase(it);
    return;
  }
}

void NotifyWindowPress(HWND pressed) {
  // A snapshot: listeners come and go while they are told.
  const std::vector<std::shared_ptr<TPressListenerEntry>> listeners = PressListeners();
  for (const auto& entry : listeners)
    if (!entry->Removed && entry->Listener) entry->Listener(pressed);
}

}  // namespace fmx
