// When the user last did something, so that an idle time can be measured. Windows note activity
// on every key-down, mouse-down and mouse-move; the unit notes it once at start-up, so the clock
// runs from the start of the program. Main thread only; no locking.
#pragma once

#include <cstdint>

#include "platform/rtl/SysDates.h"

// Restarts the idle clock and records the local date and time, unless noting is paused. Called
// on every mouse move: it only restarts a stopwatch and reads the clock.
void NoteUserActivity();

// Milliseconds since the last noted activity (monotonic, unaffected by clock changes).
std::int64_t UserIdleMilliseconds();
// The local date and time of the last noted activity.
TDateTime LastUserActivityTime();

// While paused (calls nest) activity is not noted, so activity the program causes itself, such
// as a window moving under a still mouse, does not count. Resuming more often than pausing
// raises EInvalidOperation.
void PauseUserActivity();
void ResumeUserActivity();
int UserActivityPauseCount();

// Unit start-up: notes the first activity.
void uTiActivityManager_Initialize();
