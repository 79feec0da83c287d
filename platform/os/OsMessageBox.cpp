#include "platform/os/OsMessageBox.h"

#include <mutex>

#include "platform/os/OsIdentity.h"

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

TMessageBoxHandler& Handler() {
  static TMessageBoxHandler handler;
  return handler;
}

}  // namespace

void OsSetMessageBoxHandler(TMessageBoxHandler handler) {
  std::lock_guard<std::mutex> guard(HandlerLock());
  Handler() = std::move(handler);
}

void OsShowMessage(const String& caption, const String& text) {
  TMessageBoxHandler handler;
  {
    std::lock_guard<std::mutex> guard(HandlerLock());
    handler = Handler();
  }
  // Called unlocked: a modal dialog may run for long, and may itself show or replace messages.
  if (handler)
    handler(caption, text);
  else
    OsDebugOutput(caption + u": " + text);
}
