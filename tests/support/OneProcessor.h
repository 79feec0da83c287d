// Holds the calling thread to one processor of its affinity mask for a scope, as `taskset -c`
// would a whole process; threads started meanwhile inherit it. The mask it found comes back at
// the end of the scope.
#pragma once

#include <sched.h>

class TOneProcessorScope {
 public:
  TOneProcessorScope() {
    fHeld = sched_getaffinity(0, sizeof fSaved, &fSaved) == 0;
    if (!fHeld) return;
    // The processor it runs on now, which the scheduler found free enough for it, rather than
    // always the first (which takes a share of the interrupts on many machines).
    int cpu = sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &fSaved)) {
      cpu = 0;
      while (cpu < CPU_SETSIZE - 1 && !CPU_ISSET(cpu, &fSaved)) ++cpu;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    fHeld = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~TOneProcessorScope() {
    if (fHeld) sched_setaffinity(0, sizeof fSaved, &fSaved);
  }
  TOneProcessorScope(const TOneProcessorScope&) = delete;
  TOneProcessorScope& operator=(const TOneProcessorScope&) = delete;

  // False when the mask could not be read or set: the thread runs as before.
  bool Held() const { return fHeld; }

 private:
  cpu_set_t fSaved;
  bool fHeld = false;
};
