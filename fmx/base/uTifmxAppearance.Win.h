// The desktop's client-area animation setting, cached for the appearance's animation durations.
// Reading it is a tracked read, so the durations a control took re-run when the setting is
// invalidated (the window hook does that when the desktop announces a change).
#pragma once

// The cached answer; otherwise the platform is asked: a successful answer is cached and
// returned, a failed query counts as on and caches nothing, so the next read asks again.
bool ClientAreaAnimationEnabled();
// Drops the cached answer and dirties the unit's tag, so tracked readers run again.
void InvalidateClientAreaAnimation();

// Makes the unit's tag; the cache starts empty.
void uTifmxAppearanceWin_Initialize();
// Releases the tag and empties the cache.
void uTifmxAppearanceWin_Finalize();
