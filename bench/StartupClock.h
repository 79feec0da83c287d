// The clock of the start-up benchmark: the benchmark takes the monotonic time just before it
// starts a program and passes it as the program's first argument; the program reports how long
// it took from there to its first frame on the screen.
#pragma once

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

inline std::int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Prints "elapsed_ms=<ms>" measured from the start time in argv[1] (nanoseconds of
// CLOCK_MONOTONIC); without it, from this call (a run by hand), so the line is always there.
inline void ReportStartup(int argc, char** argv) {
  const std::int64_t now = MonotonicNs();
  const std::int64_t start = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : now;
  std::printf("elapsed_ms=%.3f\n", double(now - start) / 1e6);
  std::fflush(stdout);
}
