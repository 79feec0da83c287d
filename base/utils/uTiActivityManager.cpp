/*
 * Keeps a stopwatch for idle time and a wall-clock time beside it, which NoteUserActivity renews
 * together unless the pause count is above zero.
 */
#include "base/utils/uTiActivityManager.h"

#include "platform/rtl/SysExceptions.h"
#include "platform/rtl/SysThreads.h"

namespace {

TStopwatch LastActivityStopwatch;
TDateTime LastActivityTime = 0;
int PauseCount = 0;

}  // namespace

void NoteUserActivity() {
  if (PauseCount != 0) return;
  LastActivityStopwatch = TStopwatch::StartNew();
  LastActivityTime = Now();
}

std::int64_t UserIdleMilliseconds() { return LastActivityStopwatch.ElapsedMilliseconds(); }

TDateTime LastUserActivityTime() { return LastActivityTime; }

void PauseUserActivity() { ++PauseCount; }

void ResumeUserActivity() {
  // A count below zero would also read as paused, so an unmatched resume raises before it
  // decrements.
  if (PauseCount == 0) throw EInvalidOperation(u"User activity is not paused");
  --PauseCount;
}

int UserActivityPauseCount() { return PauseCount; }

void uTiActivityManager_Initialize() { NoteUserActivity(); }
